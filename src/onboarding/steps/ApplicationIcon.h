#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace olvarin::onboarding {

// The running application's own icon, as the desktop shows it; nothing
// while the application has none.
class ApplicationIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ApplicationIcon(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
};

} // namespace olvarin::onboarding
