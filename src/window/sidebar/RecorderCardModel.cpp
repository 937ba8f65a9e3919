/*
 * Gathers the four sources into one RecorderInputs value and derives the card from it. Each setter
 * stores its source, connects the signals that matter to update() and updates at once. update()
 * takes a snapshot with inputs() and hands it to show(), which works out the summary and the main
 * button and emits changed(). The decisions themselves are made by free functions such as
 * summary() and mainButton().
 */
#include "RecorderCardModel.h"

namespace olvarin::window {

// actions() casts one enum to the other by number, so both must list the same cases in the same
// order. The check on the last entry catches a case added before it to just one of them.
static_assert(int(RecorderCardModel::Actions::Main) == int(RecorderActions::main));
static_assert(int(RecorderCardModel::Actions::RetryEngineAndCopy) ==
              int(RecorderActions::retryEngineAndCopy));

void RecorderCardModel::setModel(Dictation* model)
{
    if (model == m_model)
        return;
    m_model = model;
    if (m_model) {
        connect(m_model, &Dictation::phaseChanged, this, &RecorderCardModel::update);
        connect(m_model, &Dictation::guidedSavePendingChanged, this, &RecorderCardModel::update);
        connect(m_model, &Dictation::guidedSelectionChanged, this, &RecorderCardModel::update);
        // The guided prompt is not part of RecorderInputs, but locked() reads it from the model
        // and needs changed() to be read again.
        connect(m_model, &Dictation::guidedPromptChanged, this, &RecorderCardModel::update);
    }
    emit sourcesChanged();
    update();
}

void RecorderCardModel::setEngine(LocalEngine* engine)
{
    if (engine == m_engine)
        return;
    m_engine = engine;
    if (m_engine)
        connect(m_engine, &LocalEngine::stateChanged, this, &RecorderCardModel::update);
    emit sourcesChanged();
    update();
}

void RecorderCardModel::setShortcut(GlobalShortcut* shortcut)
{
    if (shortcut == m_shortcut)
        return;
    m_shortcut = shortcut;
    if (m_shortcut)
        connect(m_shortcut, &GlobalShortcut::capturingChanged, this, &RecorderCardModel::update);
    emit sourcesChanged();
    update();
}

void RecorderCardModel::setTests(TestStore* tests)
{
    if (tests == m_tests)
        return;
    m_tests = tests;
    if (m_tests)
        connect(m_tests, &TestStore::changed, this, &RecorderCardModel::update);
    emit sourcesChanged();
    update();
}

RecorderInputs RecorderCardModel::inputs() const
{
    // An absent source leaves its defaults: without an engine the status stays starting, so an
    // otherwise idle card says "Starting engine".
    RecorderInputs in;
    if (m_model) {
        in.phase = m_model->phase();
        in.guidedSavePending = m_model->guidedSavePending();
        in.guidedSelection = m_model->hasGuidedSelection();
    }
    if (m_engine) {
        in.engine = m_engine->status();
        in.engineMessage = m_engine->failureMessage();
    }
    if (m_tests) {
        in.comparing = m_tests->comparing();
        in.progress = m_tests->progress();
        in.savingEnabled = m_tests->savingEnabled();
    }
    if (m_shortcut)
        in.capturing = m_shortcut->capturing();
    return in;
}

QString RecorderCardModel::markKind() const
{
    switch (m_summary.mark.kind) {
    case RecorderMark::Kind::dot:
        return QStringLiteral("dot");
    case RecorderMark::Kind::spinner:
        return QStringLiteral("spinner");
    case RecorderMark::Kind::icon:
        return QStringLiteral("icon");
    case RecorderMark::Kind::check:
        return QStringLiteral("check");
    }
    return {};
}

void RecorderCardModel::update()
{
    show(inputs());
}

void RecorderCardModel::show(const RecorderInputs& inputs)
{
    m_inputs = inputs;
    // Both results come from the same snapshot before changed() goes out, so handlers read a label
    // and a button that agree.
    m_summary = summary(m_inputs);
    m_main = mainButton(m_inputs);
    emit changed();
}

} // namespace olvarin::window
