#pragma once

#include <QList>
#include <QObject>

namespace olvarin {

// The four key events of a synthetic paste chord.
enum class PasteKey { modifierDown, modifierUp, vDown, vUp };

// Synthetic key events for the paste chord (Control-V here), and the keys
// the user physically holds. Main thread only.
class PasteKeys : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Shift, Control, Alt and Meta as held on the keyboard right now.
    virtual Qt::KeyboardModifiers heldModifiers() = 0;
    // Some key other than a modifier is down right now (a shortcut's own
    // key, while the user still holds it).
    virtual bool otherKeyHeld() = 0;
    // Whether the chord's events can be made on this desktop; false when
    // synthetic input is unavailable or the keys have no key code.
    virtual bool prepareChord() = 0;
    // Sends one event of the chord to the application with this process id.
    // On X11 the events go to the focused window; callers check first that
    // it belongs to pid.
    virtual void post(PasteKey key, qint64 pid) = 0;
};

class FakePasteKeys final : public PasteKeys {
    Q_OBJECT
public:
    using PasteKeys::PasteKeys;

    void setHeldModifiers(Qt::KeyboardModifiers modifiers) { m_held = modifiers; }
    void setOtherKeyHeld(bool held) { m_otherKeyHeld = held; }
    void setChordAvailable(bool available) { m_available = available; }
    const QList<PasteKey>& posted() const { return m_posted; }

    Qt::KeyboardModifiers heldModifiers() override { return m_held; }
    bool otherKeyHeld() override { return m_otherKeyHeld; }
    bool prepareChord() override { return m_available; }
    void post(PasteKey key, qint64 pid) override
    {
        m_posted.append(key);
        emit keyPosted(key, pid);
    }

signals:
    void keyPosted(olvarin::PasteKey key, qint64 pid);

private:
    Qt::KeyboardModifiers m_held;
    bool m_otherKeyHeld = false;
    bool m_available = true;
    QList<PasteKey> m_posted;
};

} // namespace olvarin
