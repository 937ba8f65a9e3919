#pragma once

#include "InterfaceFormats.h"
#include "Permissions.h"

#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

namespace olvarin::pages {

// The formats and permissions handed to an engine with its view services,
// which its views see as the singletons Formats and Permissions.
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
