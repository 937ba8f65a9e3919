#pragma once

#include <QObject>
#include <QQmlEngine>

namespace olvarin {

// Services of one kind kept by a QML engine for the view objects it makes,
// handed by whoever makes the engine before it loads a view. They go with the
// engine.
template <typename Services> class HandedServices : public QObject {
public:
    // Replaces what the engine was handed before.
    static void handTo(QQmlEngine& engine, const Services& services)
    {
        if (HandedServices* handed = heldBy(&engine))
            handed->m_services = services;
        else
            new HandedServices(engine, services);
    }

    // What the engine was handed, or null.
    static const Services* of(QQmlEngine* engine)
    {
        HandedServices* handed = heldBy(engine);
        return handed ? &handed->m_services : nullptr;
    }

    // What the engine of a view object was handed, which the view cannot work
    // without: stops the program naming the kind (say "view services") when
    // the object is outside an engine or the engine was handed nothing.
    static const Services& required(const QObject* viewObject, const char* kind)
    {
        QQmlEngine* engine = qmlEngine(viewObject);
        if (!engine)
            qFatal("A view object outside a QML engine asked for its %s", kind);
        return required(engine, kind);
    }

    static const Services& required(QQmlEngine* engine, const char* kind)
    {
        const Services* handed = of(engine);
        if (!handed)
            qFatal("The QML engine was not handed its %s before loading a view", kind);
        return *handed;
    }

private:
    HandedServices(QQmlEngine& engine, const Services& services) : QObject(&engine), m_services(services) {}

    static HandedServices* heldBy(QQmlEngine* engine)
    {
        if (!engine)
            return nullptr;
        for (QObject* child : engine->children()) {
            if (auto* handed = dynamic_cast<HandedServices*>(child))
                return handed;
        }
        return nullptr;
    }

    Services m_services;
};

[[noreturn]] void missingViewService(const char* name);

// The service, which a view cannot work without: stops the program naming it
// when it was not handed down.
template <typename Service> Service& requiredService(Service* service, const char* name)
{
    if (!service)
        missingViewService(name);
    return *service;
}

} // namespace olvarin
