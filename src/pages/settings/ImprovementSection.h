#pragma once

#include "SharingControl.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace olvarin::pages {

// The "Help improve Olvarin" section: the sharing switch, and the deletion
// of everything shared, asked for once more before it starts.
class ImprovementSection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(olvarin::pages::SharingControl* sharing READ sharing WRITE setSharing NOTIFY sharingChanged)
    // The result of the last deletion made here; empty before any.
    Q_PROPERTY(QString deleteNote READ deleteNote NOTIFY deleteNoteChanged)
    // The deletion waits for its confirmation.
    Q_PROPERTY(bool confirming READ confirming NOTIFY confirmingChanged)
public:
    explicit ImprovementSection(QObject* parent = nullptr) : QObject(parent) {}

    SharingControl* sharing() const { return m_sharing; }
    void setSharing(SharingControl* sharing);
    QString deleteNote() const { return m_deleteNote; }
    bool confirming() const { return m_confirming; }

    // The switch changed.
    Q_INVOKABLE void setShared(bool share);
    // The Delete button: asks for confirmation first.
    Q_INVOKABLE void askToDelete();
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void confirmDelete();

signals:
    void sharingChanged();
    void deleteNoteChanged();
    void confirmingChanged();

private:
    QCoro::Task<void> runDeletion();
    void setConfirming(bool confirming);

    QPointer<SharingControl> m_sharing;
    QString m_deleteNote;
    bool m_confirming = false;
};

} // namespace olvarin::pages
