#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace olvarin::window {

// The window that last hosted a WindowChrome, held weakly: it empties when
// that window goes. The appearance reveal snapshots it.
class OlvarinWindow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QQuickWindow* main READ main NOTIFY mainChanged)
public:
    // Not default-constructible, so that QML takes the one instance from
    // create() instead of making its own.
    explicit OlvarinWindow(QObject* parent) : QObject(parent) {}
    static OlvarinWindow& instance();
    static OlvarinWindow* create(QQmlEngine*, QJSEngine*);

    QQuickWindow* main() const { return m_main; }
    void setMain(QQuickWindow* window);

signals:
    void mainChanged();

private:
    QPointer<QQuickWindow> m_main;
};

// An invisible item that makes the window hosting it the main window. The
// window manager draws the frame and title bar, so there is nothing to
// style beyond that.
class WindowChrome : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit WindowChrome(QQuickItem* parent = nullptr);

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
};

} // namespace olvarin::window
