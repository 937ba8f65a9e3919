/*
 * Builds QML items from a URL or from source text, shows them in a window that the harness owns
 * and turns them into images. Both loaders end in place, which reports a failure to the test and
 * returns nullptr. The window and the root object are shared by successive loads, so a newly
 * created root replaces the one before it. Rendering grabs an item while a nested event loop runs,
 * and saving builds on that.
 */
#include "QmlHarness.h"

#include "core/LineBreaks.h"

#include <QDir>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQuickItemGrabResult>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace olvarin::test {

bool drawNextFrame(QQuickWindow& window)
{
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    window.contentItem()->polish();
    window.update();
    // The wait runs the event loop, without which no frame would be drawn; after 5 s without a
    // swap it gives false.
    return swapped.wait(5000);
}

QmlHarness::QmlHarness() : m_window(std::make_unique<QQuickWindow>())
{
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // As the application does.
    text::setDisplayLineBreaking(true);
}

QmlHarness::~QmlHarness()
{
    // The item goes first, while the window that shows it still exists.
    m_root.reset();
    m_window.reset();
}

QQuickItem* QmlHarness::load(const QUrl& url, const QVariantMap& properties, QSize size)
{
    QQmlComponent component(&m_engine, url);
    return place(component, properties, size);
}

QQuickItem* QmlHarness::loadInline(const QByteArray& source, const QVariantMap& properties, QSize size)
{
    QQmlComponent component(&m_engine);
    component.setData(source, QUrl(QStringLiteral("qrc:/inline/Test.qml")));
    return place(component, properties, size);
}

QQuickItem* QmlHarness::place(QQmlComponent& component, const QVariantMap& properties, QSize size)
{
    if (component.isError()) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    QObject* object = component.createWithInitialProperties(properties);
    if (!object) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    // Deletes the root of an earlier load, so pointers which that load returned are dangling from
    // here on. The harness owns the new object even if it turns out not to be an Item.
    m_root.reset(object);
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        ADD_FAILURE() << "the component is not an Item";
        return nullptr;
    }
    m_window->resize(size);
    item->setParentItem(m_window->contentItem());
    // An item that sets its own size keeps it; without one it would be empty and have nothing to
    // grab.
    if (item->width() <= 0)
        item->setWidth(size.width());
    if (item->height() <= 0)
        item->setHeight(size.height());
    m_window->show();
    return item;
}

QImage QmlHarness::render(QQuickItem* item)
{
    const QSharedPointer<QQuickItemGrabResult> result = item->grabToImage();
    if (!result) {
        ADD_FAILURE() << "the item could not be grabbed";
        return {};
    }
    QEventLoop loop;
    QObject::connect(result.data(), &QQuickItemGrabResult::ready, &loop, &QEventLoop::quit);
    // Ends the loop if the grab never reports ready; the image is then null.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    return result->image();
}

QString QmlHarness::renderToPng(QQuickItem* item, const QString& name)
{
    const QImage image = render(item);
    QString folder = qEnvironmentVariable("OLVARIN_RENDER_DIR");
    if (folder.isEmpty())
        folder = QDir::currentPath() + QStringLiteral("/renders");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

} // namespace olvarin::test
