/*
 * Presents the recorder card to QML as flat properties. The state properties read three cached
 * values, the inputs, the summary and the main button, or compute from the inputs when called;
 * only locked() also asks the model. They share the changed() signal, so one update makes the
 * bindings on them read again.
 */
#pragma once

#include "RecorderCardState.h"

#include "system/shortcut/GlobalShortcut.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace olvarin::window {

// The recorder card's state for its view, kept up to date from the session,
// the engine, the shortcut and the voice-test store.
class RecorderCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(olvarin::Dictation* model READ model WRITE setModel NOTIFY sourcesChanged)
    Q_PROPERTY(olvarin::LocalEngine* engine READ engine WRITE setEngine NOTIFY sourcesChanged)
    Q_PROPERTY(olvarin::GlobalShortcut* shortcut READ shortcut WRITE setShortcut NOTIFY sourcesChanged)
    Q_PROPERTY(olvarin::TestStore* tests READ tests WRITE setTests NOTIFY sourcesChanged)

    Q_PROPERTY(QString stateKey READ stateKey NOTIFY changed)
    Q_PROPERTY(bool listening READ listening NOTIFY changed)
    // "dot", "spinner", "icon" or "check".
    Q_PROPERTY(QString markKind READ markKind NOTIFY changed)
    Q_PROPERTY(QString markIcon READ markIcon NOTIFY changed)
    Q_PROPERTY(QString markColor READ markColor NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(bool showsKey READ showsKey NOTIFY changed)
    Q_PROPERTY(Actions actions READ actions NOTIFY changed)
    Q_PROPERTY(QString mainTitle READ mainTitle NOTIFY changed)
    Q_PROPERTY(QString mainIcon READ mainIcon NOTIFY changed)
    Q_PROPERTY(bool mainDark READ mainDark NOTIFY changed)
    Q_PROPERTY(bool mainEnabled READ mainEnabled NOTIFY changed)
    Q_PROPERTY(bool dictateEnabled READ dictateEnabled NOTIFY changed)
    // The sidebar's page rows and Settings button are locked.
    Q_PROPERTY(bool locked READ locked NOTIFY changed)
public:
    // The cases of RecorderActions in a form QML can read. actions() converts by number, so a new
    // case goes at the same place in both enums.
    enum class Actions {
        RetryOrDiscardTake,
        CancelComparison,
        CancelSession,
        RetryEngine,
        RetryEngineAndCopy,
        DictateOrCopy,
        Main
    };
    Q_ENUM(Actions)

    using QObject::QObject;

    Dictation* model() const { return m_model; }
    void setModel(Dictation* model);
    LocalEngine* engine() const { return m_engine; }
    void setEngine(LocalEngine* engine);
    GlobalShortcut* shortcut() const { return m_shortcut; }
    void setShortcut(GlobalShortcut* shortcut);
    TestStore* tests() const { return m_tests; }
    void setTests(TestStore* tests);

    // Builds a fresh snapshot from the sources and leaves the shown state alone.
    RecorderInputs inputs() const;
    // Shows the given state until a source changes (previews and renders).
    void show(const RecorderInputs& inputs);
    // The member hides the free function of the same name, so the namespace must be written out;
    // the same holds for actions() and listeningLabel().
    QString stateKey() const { return window::stateKey(m_inputs); }
    bool listening() const { return m_inputs.phase == Dictation::Phase::listening; }
    QString markKind() const;
    QString markIcon() const { return m_summary.mark.icon; }
    QString markColor() const { return m_summary.mark.color; }
    QString label() const { return m_summary.label; }
    bool showsKey() const { return m_summary.showsKey; }
    Actions actions() const { return Actions(int(window::actions(m_inputs))); }
    QString mainTitle() const { return m_main.title; }
    QString mainIcon() const { return m_main.icon; }
    bool mainDark() const { return m_main.dark; }
    bool mainEnabled() const { return m_main.enabled; }
    bool dictateEnabled() const { return dictateBesideCopyEnabled(m_inputs); }
    // The prompt is read at the time of the call, so a state passed to show() without a model
    // counts as having no prompt.
    bool locked() const { return pageRowsLocked(m_inputs, m_model && m_model->hasGuidedPrompt()); }

    // The spoken label of the listening line.
    Q_INVOKABLE QString listeningLabel(double elapsed) const { return window::listeningLabel(elapsed); }

signals:
    // Shared by the four source properties: setting one makes bindings on the others read again
    // too.
    void sourcesChanged();
    // Emitted after every update, even when the new state equals the old.
    void changed();

private:
    void update();

    // The sources are not owned; one that is destroyed reads as null from then on.
    QPointer<Dictation> m_model;
    QPointer<LocalEngine> m_engine;
    QPointer<GlobalShortcut> m_shortcut;
    QPointer<TestStore> m_tests;
    RecorderInputs m_inputs;
    // Initialized from m_inputs, so it must be declared after it, as must m_main. The defaults,
    // idle with a starting engine, give the "Starting engine" spinner and a disabled Dictate
    // button.
    RecorderSummary m_summary = summary(m_inputs);
    RecorderMainButton m_main = mainButton(m_inputs);
};

} // namespace olvarin::window
