#pragma once

#include "InterfaceFormats.h"
#include "Permissions.h"

#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

namespace olvarin::pages {

// The process-wide helpers every page reads, installed by the composition
// root (or a test) before QML is loaded; QML sees them as the singletons
// Formats and Permissions of Olvarin.Pages.
class PageServices {
public:
    static void install(InterfaceFormats* formats, Permissions* permissions);
    static InterfaceFormats* formats();
    static Permissions* permissions();
};

struct FormatsForeign {
    Q_GADGET
    QML_FOREIGN(olvarin::pages::InterfaceFormats)
    QML_NAMED_ELEMENT(Formats)
    QML_SINGLETON
public:
    static InterfaceFormats* create(QQmlEngine*, QJSEngine*);
};

struct PermissionsForeign {
    Q_GADGET
    QML_FOREIGN(olvarin::pages::Permissions)
    QML_NAMED_ELEMENT(Permissions)
    QML_SINGLETON
public:
    static Permissions* create(QQmlEngine*, QJSEngine*);
};

} // namespace olvarin::pages
