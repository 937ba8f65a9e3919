#include "Application.h"

#include <QCoreApplication>

namespace olvarin {

Application::Application(QObject* parent)
    : QObject(parent),
      m_localization(m_settings, Localization::systemPreferredLanguages()),
      m_translator(m_localization)
{
    Localization::setShared(&m_localization);
    QCoreApplication::installTranslator(&m_translator);
    connect(&m_localization, &Localization::languageChanged, &m_engine, &QQmlEngine::retranslate);
    // Qt 6.4 does not search the resource import path by itself.
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

Application::~Application()
{
    QCoreApplication::removeTranslator(&m_translator);
}

bool Application::start()
{
    m_engine.load(mainWindowUrl());
    return !m_engine.rootObjects().isEmpty();
}

} // namespace olvarin
