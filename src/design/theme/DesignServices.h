#pragma once

#include "HandedServices.h"
#include "core/Localization.h"
#include "platform/systemprefs/SystemPrefs.h"

#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

namespace olvarin {
class Clock;
}

namespace olvarin::design {

// The services every view works with, from the design's controls up to the
// pages, handed to a QML engine by whoever makes it (the application, a
// test) before it loads a view. A view object reads them from the engine that
// made it, from its classBegin() on; one it needs and was not handed stops
// the program with the service's name, instead of showing the real desktop's
// look or running on the system clock.
struct DesignServices {
    // What the views' timers, flashes, pictures and animations run on.
    Clock* clock = nullptr;
    // The desktop's colour scheme, contrast, motion and scroll bar settings.
    SystemPrefs* systemPrefs = nullptr;

    // Replaces what the engine was handed before.
    static void handTo(QQmlEngine& engine, const DesignServices& services);
    // The services of the engine that made the view object.
    static const DesignServices& of(const QObject* viewObject);
    static const DesignServices& of(QQmlEngine* engine);
};

// The handed desktop settings (QML: SystemPrefs).
struct SystemPrefsForeign {
    Q_GADGET
    QML_FOREIGN(olvarin::SystemPrefs)
    QML_NAMED_ELEMENT(SystemPrefs)
    QML_SINGLETON
public:
    static SystemPrefs* create(QQmlEngine* engine, QJSEngine*);
};

// The shared interface language (Localization::shared()), installed by the
// composition root before QML is loaded.
struct LocalizationForeign {
    Q_GADGET
    QML_FOREIGN(olvarin::Localization)
    QML_NAMED_ELEMENT(Localization)
    QML_SINGLETON
public:
    static Localization* create(QQmlEngine*, QJSEngine*);
};

} // namespace olvarin::design
