#pragma once

#include "platform/workspaces/WorkspaceSwitches.h"

namespace olvarin::platform {

// Workspace switches made by the test.
class FakeWorkspaceSwitches final : public WorkspaceSwitches {
    Q_OBJECT
public:
    explicit FakeWorkspaceSwitches(QObject* parent = nullptr) : WorkspaceSwitches(parent) {}

    void switchWorkspace() { emit activeWorkspaceChanged(); }
};

} // namespace olvarin::platform
