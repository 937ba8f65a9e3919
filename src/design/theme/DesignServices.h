#pragma once

#include "core/Localization.h"
#include "platform/systemprefs/SystemPrefs.h"

#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

namespace olvarin::design {

// The process-wide services the design module's views read. The composition
// root installs the real ones before loading QML; tests install fakes.
class DesignServices {
public:
    static void setSystemPrefs(SystemPrefs* prefs);
    // The installed preferences, or a fixed light, full-motion default when
    // none was installed.
    static SystemPrefs* systemPrefs();
};

struct SystemPrefsForeign {
    Q_GADGET
    QML_FOREIGN(olvarin::SystemPrefs)
    QML_NAMED_ELEMENT(SystemPrefs)
    QML_SINGLETON
public:
    static SystemPrefs* create(QQmlEngine*, QJSEngine*);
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
