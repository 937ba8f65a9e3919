#include "ViewServices.h"

#include <QQmlEngine>
#include <QtGlobal>

namespace olvarin {

namespace {

const QString handedName = QStringLiteral("olvarinViewServices");

// Kept by the engine, so the services go with it.
class HandedServices : public QObject {
public:
    HandedServices(const ViewServices& services, QQmlEngine& engine) : QObject(&engine), services(services)
    {
        setObjectName(handedName);
    }

    ViewServices services;
};

HandedServices* handedTo(QQmlEngine* engine)
{
    if (!engine)
        return nullptr;
    return dynamic_cast<HandedServices*>(engine->findChild<QObject*>(handedName, Qt::FindDirectChildrenOnly));
}

} // namespace

void ViewServices::handTo(QQmlEngine& engine, const ViewServices& services)
{
    if (HandedServices* handed = handedTo(&engine))
        handed->services = services;
    else
        new HandedServices(services, engine);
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
    HandedServices* handed = handedTo(engine);
    if (!handed)
        qFatal("The QML engine was not handed its view services before loading a view");
    return handed->services;
}

void missingViewService(const char* name)
{
    qFatal("The views were not handed %s", name);
}

} // namespace olvarin
