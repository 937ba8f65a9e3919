#pragma once

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <QVariantMap>
#include <memory>

namespace olvarin::test {

// Draws the window's next frame, its items polished first: what a person
// sees once the changes made so far have reached the screen. False when no
// frame came.
bool drawNextFrame(QQuickWindow& window);

// Loads a QML item (by qrc URL or inline source) into an offscreen window
// so a test can inspect it and render it to PNG.
class QmlHarness {
public:
    QmlHarness();
    ~QmlHarness();

    QQmlEngine& engine() { return m_engine; }

    // Creates the component with the given initial properties and places it in
    // the window; nullptr (and a test failure) when it does not load.
    QQuickItem* load(const QUrl& url, const QVariantMap& properties = {}, QSize size = {800, 600});
    QQuickItem* loadInline(const QByteArray& source, const QVariantMap& properties = {},
                           QSize size = {800, 600});

    QQuickWindow& window() { return *m_window; }

    // Renders the item and writes it to $OLVARIN_RENDER_DIR (default
    // "renders" in the working folder) as name.png. Returns the file path.
    QString renderToPng(QQuickItem* item, const QString& name);
    QImage render(QQuickItem* item);

private:
    QQuickItem* place(QQmlComponent& component, const QVariantMap& properties, QSize size);

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QObject> m_root;
};

} // namespace olvarin::test
