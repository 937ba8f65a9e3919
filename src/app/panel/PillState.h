#pragma once

#include "session/Dictation.h"

#include <QFont>
#include <QObject>
#include <QString>
#include <optional>

namespace olvarin::panel {

// What the dictation pill shows, derived from the session's phase, the
// length of the take, its status line and the word just learned. The view
// binds to it; its buttons call the action slots, which the owner connects
// to the session.
class PillState : public QObject {
    Q_OBJECT
    Q_PROPERTY(olvarin::Dictation::Phase phase READ phase NOTIFY stateChanged)
    Q_PROPERTY(bool live READ live NOTIFY stateChanged)
    Q_PROPERTY(bool processing READ processing NOTIFY stateChanged)
    Q_PROPERTY(QString row READ rowName NOTIFY stateChanged)
    Q_PROPERTY(int countdown READ countdownOrNone NOTIFY stateChanged)
    Q_PROPERTY(QString countdownText READ countdownText NOTIFY stateChanged)
    Q_PROPERTY(QString layout READ layout NOTIFY stateChanged)
    Q_PROPERTY(int horizontalPadding READ horizontalPadding NOTIFY stateChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY stateChanged)
    Q_PROPERTY(QString outcomeText READ outcomeText NOTIFY stateChanged)
    Q_PROPERTY(QString learnedText READ learnedText NOTIFY stateChanged)
    Q_PROPERTY(QString cancelLabel READ cancelLabel NOTIFY stateChanged)
    Q_PROPERTY(QString finishLabel READ finishLabel NOTIFY stateChanged)
    Q_PROPERTY(QString closeLabel READ closeLabel NOTIFY stateChanged)
    Q_PROPERTY(QString copyText READ copyText NOTIFY stateChanged)
    Q_PROPERTY(QString copyTip READ copyTip NOTIFY stateChanged)
    Q_PROPERTY(QString undoText READ undoText NOTIFY stateChanged)
    Q_PROPERTY(QString undoTip READ undoTip NOTIFY stateChanged)
    Q_PROPERTY(double voiceLevel READ voiceLevel NOTIFY voiceLevelChanged)
public:
    using Phase = Dictation::Phase;
    // Which row the pill shows.
    enum class Row { live, processing, readyToCopy, delivered, learned, failed, idle };
    Q_ENUM(Row)

    static constexpr int countdownSeconds = 15;

    explicit PillState(QObject* parent = nullptr);

    // The whole seconds left of the take when 15 or fewer remain.
    static std::optional<int> countdown(double elapsed);
    // The key of the pill's shape: it changes exactly when the shape should
    // animate, so listening counts as preparing.
    static QString layoutKey(Phase phase, std::optional<int> countdown);
    static QString phaseName(Phase phase);

    Phase phase() const { return m_phase; }
    void setPhase(Phase phase);
    double elapsed() const { return m_elapsed; }
    void setElapsed(double elapsed);
    void setStatus(const QString& status);
    // The word the dictionary learned last, if it holds a record of one.
    void setLearnedWord(const std::optional<QString>& word);
    double voiceLevel() const { return m_voiceLevel; }
    void setVoiceLevel(double level);

    bool live() const;
    bool processing() const;
    Row row() const;
    QString rowName() const;
    int countdownOrNone() const { return countdown(m_elapsed).value_or(-1); }
    QString countdownText() const;
    QString layout() const { return layoutKey(m_phase, countdown(m_elapsed)); }
    int horizontalPadding() const;
    QString accessibleName() const;
    QString outcomeText() const;
    QString learnedText() const;
    // learnedText within width pixels of font: a long word is elided in its
    // middle, so that the sentence around it (and the Undo chip beside it)
    // shows whole in every language.
    Q_INVOKABLE QString learnedTextWithin(qreal width, const QFont& font) const;
    QString cancelLabel() const;
    QString finishLabel() const;
    QString closeLabel() const;
    QString copyText() const;
    QString copyTip() const;
    QString undoText() const;
    QString undoTip() const;

public slots:
    // The pill's buttons.
    void cancelDictation() { emit dismissRequested(); }
    void finishDictation() { emit finishRequested(); }
    void copyTranscript() { emit copyRequested(); }
    void close() { emit dismissRequested(); }
    void undoLearnedWord() { emit undoRequested(); }

signals:
    void stateChanged();
    void voiceLevelChanged();
    void dismissRequested();
    void finishRequested();
    void copyRequested();
    void undoRequested();

private:
    Phase m_phase = Phase::idle;
    double m_elapsed = 0;
    QString m_status;
    std::optional<QString> m_learnedWord;
    double m_voiceLevel = 0;
};

} // namespace olvarin::panel
