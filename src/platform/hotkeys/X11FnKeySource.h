#pragma once

#include "FnKeySource.h"

#include <QSocketNotifier>
#include <memory>
#include <set>

typedef struct _XDisplay Display;

namespace olvarin::platform {

// Watches the whole session's keyboard through XInput2 raw key events on a
// connection of its own (event selections are per connection, so Qt's own
// XInput2 selections on the root window stay untouched). The keyboard sends
// Fn as the key symbol XF86Fn where it sends it at all. Raw events cannot be
// withheld from other applications: the filter's answer is not acted on.
class X11FnKeySource final : public FnKeySource {
    Q_OBJECT
public:
    explicit X11FnKeySource(QObject* parent = nullptr);
    ~X11FnKeySource() override;

    bool permissionGranted() const override;
    bool create(Filter filter) override;
    bool exists() const override { return m_display != nullptr; }
    bool isValid() const override;
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    void invalidate() override;

private:
    void readEvents();
    void handleRawKey(int keycode, bool pressed, bool repeat);

    Display* m_display = nullptr;
    int m_xiOpcode = 0;
    bool m_enabled = false;
    Filter m_filter;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::set<quint32> m_heldModifierKeys;
};

} // namespace olvarin::platform
