#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

namespace olvarin {
class ImprovementSharing;
}

namespace olvarin::pages {

// What the Settings page uses of improvement sharing.
class SharingControl : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given to the Settings page.")
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletingChanged)
public:
    using QObject::QObject;

    virtual bool available() const = 0;
    virtual bool enabled() const = 0;
    virtual bool deleting() const = 0;
    // The sharing switch: also answers the consent question.
    virtual void answer(bool share) = 0;
    // True when the service confirmed that everything shared is deleted.
    virtual QCoro::Task<bool> deleteShared() = 0;

signals:
    void enabledChanged();
    void deletingChanged();
};

// The control over the application's sharing service.
class ImprovementSharingControl final : public SharingControl {
    Q_OBJECT
public:
    explicit ImprovementSharingControl(ImprovementSharing& sharing, QObject* parent = nullptr);

    bool available() const override;
    bool enabled() const override;
    bool deleting() const override;
    void answer(bool share) override;
    QCoro::Task<bool> deleteShared() override;

private:
    ImprovementSharing& m_sharing;
};

} // namespace olvarin::pages
