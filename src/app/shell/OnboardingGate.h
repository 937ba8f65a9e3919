#pragma once

#include <QObject>
#include <functional>
#include <optional>

namespace olvarin {
class Settings;
}

namespace olvarin::shell {

// Decides, once per appearance of the main window's content, whether it
// shows the first-run onboarding or the main content, and records when the
// onboarding is finished ("onboardingDone").
class OnboardingGate : public QObject {
    Q_OBJECT
    // Undecided counts as not showing: the main content is the default.
    Q_PROPERTY(bool showing READ showing NOTIFY showingChanged)
public:
    static constexpr auto doneKey = "onboardingDone";

    OnboardingGate(Settings& settings, std::function<bool()> historyHasEntries, QObject* parent = nullptr);

    bool showing() const { return m_showing.value_or(false); }
    bool decided() const { return m_showing.has_value(); }

    // The content appeared: a user who already has dictations never sees the
    // onboarding. Later calls change nothing.
    Q_INVOKABLE void decide();
    // The onboarding's closing action.
    Q_INVOKABLE void finish();

signals:
    void showingChanged();
    // The main content should open on its Home page.
    void homeRequested();

private:
    Settings& m_settings;
    std::function<bool()> m_historyHasEntries;
    std::optional<bool> m_showing;
};

} // namespace olvarin::shell
