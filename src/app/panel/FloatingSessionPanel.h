#pragma once

#include "DictationPanel.h"
#include "PillShape.h"
#include "PillState.h"
#include "QuickPanelWindow.h"

#include "session/SessionServices.h"

#include <QObject>
#include <memory>

class QQmlEngine;

namespace olvarin {
class Dictation;
class SystemPrefs;
class WordDictionary;
} // namespace olvarin

namespace olvarin::panel {

// The session's floating panel on the desktop: the pill view in its panel
// window, kept in step with the controller, whose actions it calls.
class FloatingSessionPanel final : public QObject, public SessionPanel {
    Q_OBJECT
public:
    static QUrl viewUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Olvarin/App/DictationHUD.qml")); }

    struct Environment {
        Dictation& dictation;
        QQmlEngine& engine;
        Clock& clock;
        SystemPrefs& prefs;
        // Announces the words learned from the user's edits; may be null.
        WordDictionary* dictionary = nullptr;
        // Whether transparent parts of the window show what is below; the
        // window is cut to the pill where they do not. May be null.
        platform::Compositing* compositing = nullptr;
    };

    explicit FloatingSessionPanel(Environment environment, QObject* parent = nullptr);
    ~FloatingSessionPanel() override;

    void show() override { m_panel.show(); }
    void hide() override { m_panel.hide(); }
    bool isVisible() const override { return m_panel.isVisible(); }
    // The desktop switched to another workspace.
    void activeWorkspaceChanged() { m_panel.activeDesktopChanged(); }

    PillState& pill() { return m_pill; }
    QQuickWindow& window() { return m_surface.window(); }
    // The view could not be made; the panel then shows an empty window.
    const QString& viewError() const { return m_viewError; }

private:
    void createView(QQmlEngine& engine, platform::Compositing* compositing);
    void followDictation();
    void followPreferences();

    Dictation& m_dictation;
    SystemPrefs& m_prefs;
    WordDictionary* m_dictionary;
    QuickPanelWindow m_surface;
    PillState m_pill;
    DictationPanel m_panel;
    std::unique_ptr<QObject> m_view;
    std::unique_ptr<PillShape> m_shape;
    QString m_viewError;
};

} // namespace olvarin::panel
