/*
 * Passes storage and lookup on to HandedServices; the two of() overloads give it the same label
 * and differ only in starting from an object or an engine.
 */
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
    return HandedServices<ViewServices>::required(viewObject, "view services");
}

const ViewServices& ViewServices::of(QQmlEngine* engine)
{
    return HandedServices<ViewServices>::required(engine, "view services");
}

} // namespace olvarin
