#pragma once

#include "platform/compositing/Compositing.h"

#include <QObject>
#include <QPointer>

class QQuickItem;
class QWindow;

namespace olvarin::panel {

// Keeps the panel window cut to the pill's outline (what it draws and where
// it takes clicks) while no compositing manager draws its transparent parts,
// which would otherwise show as a black box over what lies below. Follows
// the pill's size and a compositing manager that starts or stops.
class PillShape final : public QObject {
    Q_OBJECT
public:
    PillShape(QWindow& window, QQuickItem& pill, platform::Compositing& compositing,
              QObject* parent = nullptr);

private:
    void update();

    QWindow& m_window;
    QPointer<QQuickItem> m_pill;
    platform::Compositing& m_compositing;
};

} // namespace olvarin::panel
