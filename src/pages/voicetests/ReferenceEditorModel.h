#pragma once

#include "pages/voicetests/GuidedRecorder.h"
#include "voicetests/TestRecordings.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace olvarin {

// The guided review of one take: the text being written (every change is
// kept as the take's draft at once), the starting texts it may be filled
// with, confirming it as the reference, and the review badge.
class ReferenceEditorModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(olvarin::TestRecordings* store READ store WRITE setStore NOTIFY changed)
    Q_PROPERTY(QString takeId READ takeId WRITE setTakeId NOTIFY changed)
    // Moves on after "Save & next".
    Q_PROPERTY(olvarin::GuidedRecorder* recorder READ recorder WRITE setRecorder NOTIFY changed)
    Q_PROPERTY(bool locked READ locked WRITE setLocked NOTIFY changed)
    Q_PROPERTY(bool lastPrompt READ lastPrompt WRITE setLastPrompt NOTIFY changed)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY changed)

    Q_PROPERTY(QString originalTranscript READ originalTranscript NOTIFY changed)
    Q_PROPERTY(bool offersRecognized READ offersRecognized NOTIFY changed)
    Q_PROPERTY(bool offersPrompt READ offersPrompt NOTIFY changed)
    Q_PROPERTY(bool startingEnabled READ startingEnabled NOTIFY changed)
    Q_PROPERTY(bool saveEnabled READ saveEnabled NOTIFY changed)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY changed)
    Q_PROPERTY(bool reviewed READ reviewed NOTIFY changed)
    Q_PROPERTY(QString badge READ badge NOTIFY changed)
public:
    using QObject::QObject;

    void classBegin() override {}
    void componentComplete() override;

    TestRecordings* store() const { return m_store; }
    void setStore(TestRecordings* store);
    const QString& takeId() const { return m_takeId; }
    void setTakeId(const QString& take);
    GuidedRecorder* recorder() const { return m_recorder; }
    void setRecorder(GuidedRecorder* recorder);
    bool locked() const { return m_locked; }
    void setLocked(bool locked);
    bool lastPrompt() const { return m_lastPrompt; }
    void setLastPrompt(bool last);
    const QString& draft() const { return m_draft; }
    // Keeps the text as the take's unsaved draft and writes it; the unsaved
    // entry goes once the write succeeded.
    void setDraft(const QString& text);

    const TestRecording* take() const;
    QString originalTranscript() const;
    bool offersRecognized() const;
    bool offersPrompt() const;
    bool startingEnabled() const { return !m_locked && m_draft.isEmpty(); }
    bool saveEnabled() const { return !m_locked && !m_draft.trimmed().isEmpty(); }
    QString confirmTitle() const
    {
        return m_lastPrompt ? QStringLiteral("Save & finish") : QStringLiteral("Save & next");
    }
    bool unsaved() const;
    bool reviewed() const;
    QString badge() const;

    Q_INVOKABLE void useRecognized();
    Q_INVOKABLE void usePrompt();
    // "Save & next" / "Save & finish": confirms, stops playback and, unless
    // this is the pack's last prompt, moves on. Nothing more when refused.
    Q_INVOKABLE void confirmAndMove();
    // "Save": confirms only.
    Q_INVOKABLE void save();

signals:
    void changed();

private:
    void loadDraft();

    QPointer<TestRecordings> m_store;
    QPointer<GuidedRecorder> m_recorder;
    QString m_takeId;
    bool m_locked = false;
    bool m_lastPrompt = false;
    bool m_complete = false;
    QString m_draft;
    QMetaObject::Connection m_connection;
};

} // namespace olvarin
