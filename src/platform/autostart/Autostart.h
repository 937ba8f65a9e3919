#pragma once

#include <QObject>

namespace olvarin {

// Starting the application when the user logs in.
class Autostart : public QObject {
    Q_OBJECT
public:
    enum class State {
        notRegistered,
        enabled,
        // Registered, waiting for the user's approval (not used on Linux).
        requiresApproval,
        // The application cannot be registered (its executable is unknown).
        notFound,
    };

    using QObject::QObject;

    virtual State state() = 0;
    // Each returns false when the change could not be made.
    virtual bool registerApplication() = 0;
    virtual bool unregisterApplication() = 0;
};

class FakeAutostart final : public Autostart {
    Q_OBJECT
public:
    using Autostart::Autostart;

    void setState(State state) { m_state = state; }
    void setFails(bool fails) { m_fails = fails; }
    int registrations() const { return m_registrations; }

    State state() override { return m_state; }
    bool registerApplication() override
    {
        ++m_registrations;
        if (m_fails)
            return false;
        m_state = State::enabled;
        return true;
    }
    bool unregisterApplication() override
    {
        if (m_fails)
            return false;
        m_state = State::notRegistered;
        return true;
    }

private:
    State m_state = State::notRegistered;
    bool m_fails = false;
    int m_registrations = 0;
};

} // namespace olvarin
