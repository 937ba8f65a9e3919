#pragma once

#include <QString>
#include <QStringList>

namespace olvarin::platform {

// Shows a file selected in a window of the desktop's file manager.
class FileReveal {
public:
    virtual ~FileReveal() = default;
    // Never blocks; failures are not reported.
    virtual void reveal(const QString& filePath) = 0;
};

// Records what it was asked to show, for tests.
class FakeFileReveal final : public FileReveal {
public:
    void reveal(const QString& filePath) override { revealed << filePath; }
    QStringList revealed;
};

} // namespace olvarin::platform
