#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace olvarin {

// What the voice-test pages allow while a dictation, a pending save, a
// comparison or a shortcut capture is under way. The views bind the
// session's state to the inputs and the controls' enabled states and the
// take controls' state to the outputs.
class VoiceTestLocks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool listening READ listening WRITE setListening NOTIFY inputsChanged)
    Q_PROPERTY(bool working READ working WRITE setWorking NOTIFY inputsChanged)
    Q_PROPERTY(bool transcribing READ transcribing WRITE setTranscribing NOTIFY inputsChanged)
    Q_PROPERTY(bool savePending READ savePending WRITE setSavePending NOTIFY inputsChanged)
    Q_PROPERTY(bool comparing READ comparing WRITE setComparing NOTIFY inputsChanged)
    Q_PROPERTY(bool capturing READ capturing WRITE setCapturing NOTIFY inputsChanged)
    // A guided take is being recorded or transcribed.
    Q_PROPERTY(bool guidedTake READ guidedTake WRITE setGuidedTake NOTIFY inputsChanged)
    Q_PROPERTY(bool hasTakes READ hasTakes WRITE setHasTakes NOTIFY inputsChanged)

    Q_PROPERTY(bool busy READ busy NOTIFY inputsChanged)
    Q_PROPERTY(bool modeLocked READ modeLocked NOTIFY inputsChanged)
    Q_PROPERTY(bool guidedLocked READ guidedLocked NOTIFY inputsChanged)
    Q_PROPERTY(bool saveSwitchEnabled READ saveSwitchEnabled NOTIFY inputsChanged)
    Q_PROPERTY(bool kindEnabled READ kindEnabled NOTIFY inputsChanged)
    Q_PROPERTY(bool compareEnabled READ compareEnabled NOTIFY inputsChanged)
    Q_PROPERTY(bool folderEnabled READ folderEnabled NOTIFY inputsChanged)
    Q_PROPERTY(bool playEnabled READ playEnabled NOTIFY inputsChanged)
    Q_PROPERTY(bool recordEnabled READ recordEnabled NOTIFY inputsChanged)
    Q_PROPERTY(TakeControls takeControls READ takeControls NOTIFY inputsChanged)
    Q_PROPERTY(QString busyButtonTitle READ busyButtonTitle NOTIFY inputsChanged)
public:
    enum class TakeControls { Recording, SaveFailed, Busy, Ready };
    Q_ENUM(TakeControls)

    using QObject::QObject;

    bool listening() const { return m_listening; }
    bool working() const { return m_working; }
    bool transcribing() const { return m_transcribing; }
    bool savePending() const { return m_savePending; }
    bool comparing() const { return m_comparing; }
    bool capturing() const { return m_capturing; }
    bool guidedTake() const { return m_guidedTake; }
    bool hasTakes() const { return m_hasTakes; }
    void setListening(bool value) { set(m_listening, value); }
    void setWorking(bool value) { set(m_working, value); }
    void setTranscribing(bool value) { set(m_transcribing, value); }
    void setSavePending(bool value) { set(m_savePending, value); }
    void setComparing(bool value) { set(m_comparing, value); }
    void setCapturing(bool value) { set(m_capturing, value); }
    void setGuidedTake(bool value) { set(m_guidedTake, value); }
    void setHasTakes(bool value) { set(m_hasTakes, value); }

    // A dictation records or is being prepared, transcribed or polished.
    bool busy() const { return m_listening || m_working; }
    bool modeLocked() const { return busy() || m_savePending || m_comparing; }
    // The guided recorder's prompt, take, playback and reference controls.
    bool guidedLocked() const { return modeLocked(); }
    bool saveSwitchEnabled() const { return !busy() && !m_comparing; }
    bool kindEnabled() const { return !m_comparing; }
    bool compareEnabled() const { return m_hasTakes && !busy(); }
    bool folderEnabled() const { return m_hasTakes; }
    bool playEnabled() const { return !busy() && !m_comparing; }
    bool recordEnabled() const { return !m_comparing && !m_capturing; }
    TakeControls takeControls() const;
    // "Skip transcription" while a guided take is transcribed, else "Cancel".
    QString busyButtonTitle() const;

signals:
    void inputsChanged();

private:
    void set(bool& field, bool value)
    {
        if (field == value)
            return;
        field = value;
        emit inputsChanged();
    }

    bool m_listening = false;
    bool m_working = false;
    bool m_transcribing = false;
    bool m_savePending = false;
    bool m_comparing = false;
    bool m_capturing = false;
    bool m_guidedTake = false;
    bool m_hasTakes = false;
};

} // namespace olvarin
