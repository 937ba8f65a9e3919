#pragma once

#include <QIcon>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace olvarin {

// An application's icon as its desktop entry names it: an absolute file, or
// a name looked up in the icon theme. Draws nothing when neither is found.
class DesktopEntryIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool found READ found NOTIFY nameChanged)
public:
    explicit DesktopEntryIcon(QQuickItem* parent = nullptr);

    // The icon a desktop entry names, null when it cannot be found.
    static QIcon lookUp(const QString& name);

    const QString& name() const { return m_name; }
    void setName(const QString& name);
    bool found() const { return !m_icon.isNull(); }

    void paint(QPainter* painter) override;

signals:
    void nameChanged();

private:
    QString m_name;
    QIcon m_icon;
};

} // namespace olvarin
