#pragma once

#include "core/BlockingWork.h"
#include "core/Cancellation.h"
#include "session/sounds/PillSound.h"
#include "voicetests/TestRecording.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// What the session controller needs of each service it drives. Each is a
// small interface so the controller can be exercised with scripted fakes;
// thin adapters bind them to the real services.
namespace olvarin {

// The local speech engine.
class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;
    virtual bool isReady() const = 0;
    // Returns when the engine is ready or has failed; never throws.
    virtual QCoro::Task<void> start(CancellationToken cancel) = 0;
    // The engine's runtime folder, when it has one.
    virtual std::optional<QString> runtimeRoot() const = 0;
    // The raw transcript of a WAV file. Throws EngineError (a message for the
    // user), TransportError (the engine could not be reached) or
    // CancellationError.
    virtual QCoro::Task<QString> transcribe(QString recording, CancellationToken cancel) = 0;
    virtual void shutdown() = 0;
};

// The smart formatter. changed() is re-published by the controller.
class TranscriptFormatter : public QObject {
    Q_OBJECT
public:
    struct Result {
        QString text;
        // Why the text from before polishing was kept, when it was.
        std::optional<QString> note;
    };

    using QObject::QObject;
    virtual bool enabled() const = 0;
    virtual QCoro::Task<void> prepare(std::optional<QString> root) = 0;
    // While formatting is off: the text unchanged, without a note. Throws
    // only CancellationError.
    virtual QCoro::Task<Result> format(QString text, QStringList vocabulary, CancellationToken cancel) = 0;
    virtual void shutdown() = 0;

signals:
    void changed();
};

enum class DeliveryOutcome {
    // The text is verifiably in the field.
    inserted,
    // Nothing was pasted: the field changed or lost the focus.
    focusChanged,
    // A paste was attempted and could not be verified.
    unconfirmed,
};

// The text field that had the focus when a dictation began.
class CapturedField {
public:
    virtual ~CapturedField() = default;
    virtual QCoro::Task<DeliveryOutcome> insert(QString text, CancellationToken cancel) = 0;
    // Whether the captured selection lets the inserted words be found again.
    virtual bool hasInsertedRegion() const = 0;
    // What lies where the text was inserted, within the field's whole text;
    // nullopt when the text around the insertion changed.
    virtual std::optional<QString> insertedText(const QString& fieldText) const = 0;
    // The field's whole text, read away from the main thread; nullopt when
    // it is no longer the focused editable field of the frontmost window.
    virtual QCoro::Task<std::optional<QString>> currentText() = 0;
};

// Finds the focused field of another application and answers whether this
// application may use the accessibility service.
class TextTargets {
public:
    virtual ~TextTargets() = default;
    // nullptr when no editable field of another application has the focus.
    virtual QCoro::Task<std::shared_ptr<CapturedField>> captureFocusedField() = 0;
    virtual bool accessibilityTrusted() const = 0;
};

enum class FunctionKeyEvent { pressed, released, chorded };

// The global dictation shortcut and the session hot keys.
class SessionShortcut {
public:
    struct Callbacks {
        std::function<void()> press;
        std::function<void(FunctionKeyEvent)> functionKey;
        std::function<void()> escape;
        std::function<void()> finish;
    };

    virtual ~SessionShortcut() = default;
    virtual void setCallbacks(Callbacks callbacks) = 0;
    // A new shortcut is being recorded.
    virtual bool capturing() const = 0;
    virtual void setEscapeRequested(bool requested) = 0;
    // Return and keypad Enter.
    virtual void setFinishRequested(bool requested) = 0;
    virtual void shutdown() = 0;
};

struct HistoryEntry {
    QUuid id;
    QDateTime createdAt;
    QString text;
    std::optional<double> duration;
    std::optional<QString> originalText;
    std::optional<QString> formattingNote;
    bool operator==(const HistoryEntry&) const = default;
};

// The transcript history, newest entry first.
class HistoryStore {
public:
    virtual ~HistoryStore() = default;
    // Calls read once the stored entries are in, at once when they are
    // already; until then newest() knows only the entries added since.
    virtual void whenRead(std::function<void()> read) = 0;
    virtual std::optional<HistoryEntry> newest() const = 0;
    virtual void add(HistoryEntry entry) = 0;
    virtual void update(const QUuid& id, const QString& text) = 0;
    virtual void deleteEntry(const QUuid& id) = 0;
    virtual void undoDelete() = 0;
    // Returns once every change is in the file.
    virtual void flush() = 0;
};

// The word dictionary. changed() is re-published by the controller.
class DictionaryStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Every word, in the dictionary's order.
    virtual QStringList vocabulary() const = 0;
    // The text with every misheard form replaced by its word.
    virtual QString applyReplacements(const QString& text) const = 0;
    // Learns from the user's edit; the word learned, if any.
    virtual std::optional<QString> learn(const QString& recognized, const QString& corrected) = 0;
    virtual void undoLearned() = 0;

signals:
    void changed();
};

// The voice-test store. changed() is re-published by the controller.
class TestStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool savingEnabled READ savingEnabled NOTIFY changed)
    Q_PROPERTY(bool comparing READ comparing NOTIFY changed)
    Q_PROPERTY(QString progress READ progress NOTIFY changed)
public:
    using QObject::QObject;
    // Every finished dictation is also kept as a take.
    virtual bool savingEnabled() const = 0;
    virtual bool comparing() const = 0;
    virtual QString progress() const = 0;
    virtual void stopPlayback() = 0;
    Q_INVOKABLE virtual void cancelComparison() = 0;
    // Copies the audio into a new take; its id, or nullopt when it could not
    // (the store shows its own error). The caller's file stays.
    virtual std::optional<QUuid> save(const QString& audio, const QDateTime& date, double duration,
                                      const std::optional<RecordingPrompt>& prompt) = 0;
    virtual void setOriginal(const QUuid& take, const QString& text) = 0;

signals:
    void changed();
};

// The opt-in sharing of recordings and corrections.
class ImprovementChannel {
public:
    virtual ~ImprovementChannel() = default;
    // What the onboarding practice asks the user to read.
    virtual std::optional<QString> practicePrompt() const = 0;
    // Copies the audio before it returns when it keeps the take.
    virtual void capture(const QString& audio, const std::optional<QUuid>& entry,
                         const std::optional<QString>& prompt, const QString& recognized,
                         const QString& finalText) = 0;
    virtual void correct(const QUuid& entry, const QString& text) = 0;
};

// The floating dictation panel.
class SessionPanel {
public:
    virtual ~SessionPanel() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
};

// The panel's two chimes.
class SessionChimes {
public:
    virtual ~SessionChimes() = default;
    virtual void prepare() = 0;
    virtual void play(PillSound::Chime chime) = 0;
};

class PillSoundChimes final : public SessionChimes {
public:
    explicit PillSoundChimes(PillSound& sound) : m_sound(sound) {}
    void prepare() override { m_sound.prepare(); }
    void play(PillSound::Chime chime) override { m_sound.play(chime); }

private:
    PillSound& m_sound;
};

} // namespace olvarin
