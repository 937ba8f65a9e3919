#pragma once

#include "Compositing.h"

#include <QSocketNotifier>
#include <memory>

typedef struct _XDisplay Display;

namespace olvarin::platform {

// A compositing manager on X11 owns the selection _NET_WM_CM_S<screen>;
// its owner is followed through XFixes on an X connection of its own.
// Without an X display it reports compositing (nothing to cut out).
class X11Compositing final : public Compositing {
    Q_OBJECT
public:
    explicit X11Compositing(QObject* parent = nullptr);
    ~X11Compositing() override;

    bool isActive() const override { return m_active; }

private:
    void readEvents();
    bool selectionOwned() const;

    Display* m_display = nullptr;
    unsigned long m_selection = 0;
    int m_fixesEventBase = 0;
    bool m_active = true;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace olvarin::platform
