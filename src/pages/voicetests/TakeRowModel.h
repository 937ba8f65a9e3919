#pragma once

#include "voicetests/TestRecordings.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace olvarin {

// One take as its row in the comparison list shows it: the meta line, the
// reference, and per comparison model its result column and its raw and
// polished pair, all composed from the store's current record.
class TakeRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(olvarin::TestRecordings* store READ store WRITE setStore NOTIFY changed)
    Q_PROPERTY(QString takeId READ takeId WRITE setTakeId NOTIFY changed)
    Q_PROPERTY(bool exists READ exists NOTIFY changed)
    Q_PROPERTY(QDateTime createdAt READ createdAt NOTIFY changed)
    Q_PROPERTY(QString meta READ meta NOTIFY changed)
    Q_PROPERTY(QString originalTranscript READ originalTranscript NOTIFY changed)
    Q_PROPERTY(bool hasReference READ hasReference NOTIFY changed)
    Q_PROPERTY(QString draftText READ draftText NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(bool hasResults READ hasResults NOTIFY changed)
    // Per model, in page order: label; state "none", "text" or "failed";
    // text; failure; timing; cer (empty when hidden); createdAt.
    Q_PROPERTY(QVariantList columns READ columns NOTIFY changed)
    // Per model: label; compared; createdAt; rawText (undefined when
    // absent); rawFailure; rawTiming; polishedLabel; polishedText
    // (undefined when absent); polishedTiming; note (empty when none).
    Q_PROPERTY(QVariantList pairs READ pairs NOTIFY changed)
public:
    // Composes its texts again when the interface language changes.
    explicit TakeRowModel(QObject* parent = nullptr);

    TestRecordings* store() const { return m_store; }
    void setStore(TestRecordings* store);
    const QString& takeId() const { return m_takeId; }
    void setTakeId(const QString& take);

    const TestRecording* take() const;
    bool exists() const { return take() != nullptr; }
    QDateTime createdAt() const;
    QString meta() const;
    QString originalTranscript() const;
    bool hasReference() const;
    QString draftText() const;
    bool playing() const;
    bool hasResults() const;
    QVariantList columns() const;
    QVariantList pairs() const;

    // Saves the reference as typed; on success the take's unsaved draft is
    // dropped. False when the store could not write it.
    Q_INVOKABLE bool saveReference(const QString& text);

signals:
    void changed();

private:
    bool unsavedDraft() const;

    QPointer<TestRecordings> m_store;
    QString m_takeId;
    QMetaObject::Connection m_connection;
};

} // namespace olvarin
