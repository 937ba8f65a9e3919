#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <functional>

class QQuickItem;

namespace olvarin::design {

// Calls focusMoved whenever the keyboard focus moves in the window `item` is
// shown in, following the item into any other window.
class WindowFocusWatch : public QObject {
    Q_OBJECT
public:
    explicit WindowFocusWatch(std::function<void()> focusMoved) : m_focusMoved(std::move(focusMoved)) {}

    void setItem(QQuickItem* item);
    QQuickWindow* window() const { return m_window; }

private slots:
    void followWindow(QQuickWindow* window);

private:
    std::function<void()> m_focusMoved;
    QPointer<QQuickItem> m_item;
    QPointer<QQuickWindow> m_window;
};

// The item a Flickable or a ListView scrolls, none for any other item.
QQuickItem* scrolledContent(QQuickItem* view);

} // namespace olvarin::design
