#pragma once

#include "pages/voicetests/GuidedPlaces.h"
#include "voicetests/TestRecordings.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace olvarin {

// The guided recorder's state: the chosen pack and prompt, the takes of the
// prompt and the one under review, and the pack's review progress. While it
// exists it keeps the session's guidedSelection equal to its prompt, and
// takes it back (and stops playback) when it goes away.
class GuidedRecorder : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(olvarin::TestRecordings* store READ store WRITE setStore NOTIFY changed)
    Q_PROPERTY(olvarin::GuidedPlaces* places READ places WRITE setPlaces NOTIFY changed)
    // The session controller; its guidedSelection is written.
    Q_PROPERTY(QObject* session READ session WRITE setSession NOTIFY changed)
    Q_PROPERTY(bool locked READ locked WRITE setLocked NOTIFY changed)
    // The session's newest saved guided take; each change selects it.
    Q_PROPERTY(QString latestSaved READ latestSaved WRITE setLatestSaved NOTIFY changed)

    Q_PROPERTY(bool trainingPack READ trainingPack WRITE setTrainingPack NOTIFY changed)
    Q_PROPERTY(int packCount READ packCount NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(bool atFirst READ atFirst NOTIFY changed)
    Q_PROPERTY(bool atLast READ atLast NOTIFY changed)
    Q_PROPERTY(QVariant prompt READ promptValue NOTIFY changed)
    Q_PROPERTY(QString promptId READ promptId NOTIFY changed)
    Q_PROPERTY(QString promptText READ promptText NOTIFY changed)
    Q_PROPERTY(QString promptHint READ promptHint NOTIFY changed)
    Q_PROPERTY(QString instruction READ instruction NOTIFY changed)
    Q_PROPERTY(QStringList promptRows READ promptRows NOTIFY changed)
    Q_PROPERTY(QString infoText READ infoText NOTIFY changed)

    Q_PROPERTY(QStringList takeIds READ takeIds NOTIFY changed)
    Q_PROPERTY(QStringList takeRows READ takeRows NOTIFY changed)
    Q_PROPERTY(QString selectedTakeId READ selectedTakeId NOTIFY changed)
    Q_PROPERTY(int selectedTakeRow READ selectedTakeRow NOTIFY changed)
    Q_PROPERTY(QDateTime selectedCreatedAt READ selectedCreatedAt NOTIFY changed)
    Q_PROPERTY(QString selectedDuration READ selectedDuration NOTIFY changed)
    Q_PROPERTY(bool selectedPlaying READ selectedPlaying NOTIFY changed)
    Q_PROPERTY(QString recordTitle READ recordTitle NOTIFY changed)
    // The take under review as a list of none or one id, announced only when
    // another take comes under review: one editor per take.
    Q_PROPERTY(QStringList reviewTakes READ reviewTakes NOTIFY reviewTakeChanged)

    Q_PROPERTY(int reviewedCount READ reviewedCount NOTIFY changed)
    Q_PROPERTY(double reviewedFraction READ reviewedFraction NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(QString progressLabel READ progressLabel NOTIFY changed)
    Q_PROPERTY(bool allReviewed READ allReviewed NOTIFY changed)
    Q_PROPERTY(QString completionText READ completionText NOTIFY changed)
public:
    explicit GuidedRecorder(QObject* parent = nullptr);
    ~GuidedRecorder() override;

    void classBegin() override {}
    void componentComplete() override;

    TestRecordings* store() const { return m_store; }
    void setStore(TestRecordings* store);
    GuidedPlaces* places() const { return m_places; }
    void setPlaces(GuidedPlaces* places);
    QObject* session() const { return m_session; }
    void setSession(QObject* session);
    bool locked() const { return m_locked; }
    void setLocked(bool locked);
    const QString& latestSaved() const { return m_latestSaved; }
    void setLatestSaved(const QString& take);

    bool trainingPack() const;
    void setTrainingPack(bool training);
    const std::vector<RecordingPrompt>& pack() const;
    int packCount() const { return int(pack().size()); }
    int index() const;
    bool atFirst() const { return index() == 0; }
    bool atLast() const { return index() == packCount() - 1; }
    const RecordingPrompt& prompt() const { return pack()[size_t(index())]; }
    QVariant promptValue() const { return QVariant::fromValue(prompt()); }
    QString promptId() const { return prompt().id; }
    QString promptText() const { return prompt().text; }
    QString promptHint() const;
    QString instruction() const;
    QStringList promptRows() const;
    QString infoText() const;

    // The current prompt's takes, newest first.
    std::vector<const TestRecording*> takes() const;
    const TestRecording* selectedTake() const;
    QStringList takeIds() const;
    QStringList takeRows() const;
    QString selectedTakeId() const;
    int selectedTakeRow() const;
    QDateTime selectedCreatedAt() const;
    QString selectedDuration() const;
    bool selectedPlaying() const;
    QString recordTitle() const;
    QStringList reviewTakes() const
    {
        return m_reviewTake.isEmpty() ? QStringList() : QStringList{m_reviewTake};
    }

    int reviewedCount() const;
    double reviewedFraction() const;
    QString progressText() const;
    QString progressLabel() const;
    bool allReviewed() const { return reviewedCount() == packCount(); }
    QString completionText() const;

    // Moves to another prompt of the chosen pack; nothing while locked or
    // outside the pack.
    Q_INVOKABLE void changePrompt(int position);
    Q_INVOKABLE void next() { changePrompt(index() + 1); }
    // Reviews another take of the prompt; playback stops.
    Q_INVOKABLE void selectTake(const QString& take);

signals:
    void changed();
    void reviewTakeChanged();

private:
    void publishSelection();
    void stopPlayback();

    QPointer<TestRecordings> m_store;
    QPointer<GuidedPlaces> m_places;
    QPointer<QObject> m_session;
    bool m_locked = false;
    bool m_complete = false;
    QString m_latestSaved;
    QString m_reviewTake;
    std::optional<QUuid> m_selected;
    QMetaObject::Connection m_storeConnection;
    QMetaObject::Connection m_placesConnection;
};

} // namespace olvarin
