#include "Application.h"

namespace olvarin {

Application::Application(QObject* parent) : QObject(parent)
{
    // Qt 6.4 does not search the resource import path by itself.
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

bool Application::start()
{
    m_engine.load(mainWindowUrl());
    return !m_engine.rootObjects().isEmpty();
}

} // namespace olvarin
