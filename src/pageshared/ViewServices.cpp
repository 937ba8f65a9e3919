#include "ViewServices.h"

#include <QQmlEngine>
#include <QtGlobal>

namespace olvarin {

void ViewServices::handTo(QQmlEngine& engine, const ViewServices& services)
{
    HandedServices<ViewServices>::handTo(engine, services);
}

const ViewServices& ViewServices::of(const QObject* viewObject)
{
    QQmlEngine* engine = qmlEngine(viewObject);
    if (!engine)
        qFatal("A view object outside a QML engine asked for its view services");
    return of(engine);
}

const ViewServices& ViewServices::of(QQmlEngine* engine)
{
    const ViewServices* handed = HandedServices<ViewServices>::of(engine);
    if (!handed)
        qFatal("The QML engine was not handed its view services before loading a view");
    return *handed;
}

} // namespace olvarin
