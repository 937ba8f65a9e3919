/*
 * Bundles the session's services into one object that QML reads through constant properties. The
 * composition root fills Parts with references, the constructor copies them, and each getter hands
 * out the address of the service behind its reference. Nothing here owns a service. The small
 * foreign structs at the end register the service types with QML, so that views can name them but
 * not create them.
 */
#pragma once

#include "SessionServices.h"

#include "engine/LocalEngine.h"
#include "formatting/SmartFormatter.h"
#include "stores/TranscriptHistory.h"
#include "stores/WordDictionary.h"
#include "system/shortcut/GlobalShortcut.h"
#include "voicetests/TestRecordings.h"

#include <QObject>
#include <QQmlEngine>

namespace olvarin {

// The services the session controller owns, as the window and its pages
// observe them. Made by the composition root next to the controller and
// outlived by it.
class Services : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application hands the services to the window.")
    Q_PROPERTY(olvarin::GlobalShortcut* shortcut READ shortcut CONSTANT)
    Q_PROPERTY(olvarin::LocalEngine* engine READ engine CONSTANT)
    Q_PROPERTY(olvarin::SmartFormatter* formatter READ formatter CONSTANT)
    Q_PROPERTY(olvarin::TranscriptHistory* history READ history CONSTANT)
    Q_PROPERTY(olvarin::WordDictionary* dictionary READ dictionary CONSTANT)
    Q_PROPERTY(olvarin::TestStore* tests READ tests CONSTANT)
    // The same store with everything the Voice tests page reads and edits.
    Q_PROPERTY(olvarin::TestRecordings* recordings READ recordings CONSTANT)
public:
    // References rather than pointers, so every service has to exist before this object is made,
    // and no getter returns null. Each service must also outlive it.
    struct Parts {
        GlobalShortcut& shortcut;
        LocalEngine& engine;
        SmartFormatter& formatter;
        TranscriptHistory& history;
        WordDictionary& dictionary;
        TestStore& tests;
        TestRecordings& recordings;
    };

    // Copying the parts copies references only; the services themselves are not duplicated.
    explicit Services(Parts parts, QObject* parent = nullptr) : QObject(parent), m_parts(parts) {}

    // The getters are const yet return mutable pointers, since constness of the holder does not
    // extend to what a reference member refers to. Their results never change, which is what
    // CONSTANT promises to QML bindings.
    GlobalShortcut* shortcut() const { return &m_parts.shortcut; }
    LocalEngine* engine() const { return &m_parts.engine; }
    SmartFormatter* formatter() const { return &m_parts.formatter; }
    TranscriptHistory* history() const { return &m_parts.history; }
    WordDictionary* dictionary() const { return &m_parts.dictionary; }
    TestStore* tests() const { return &m_parts.tests; }
    TestRecordings* recordings() const { return &m_parts.recordings; }

private:
    Parts m_parts;
};

// The services' types by name for the views; the views never make them.
struct GlobalShortcutForeign {
    // Q_GADGET gives the struct the meta-object that QML registration needs. The struct holds no
    // data and stands in for a type whose own header stays free of QML macros; the ones below work
    // the same way.
    Q_GADGET
    QML_FOREIGN(olvarin::GlobalShortcut)
    QML_NAMED_ELEMENT(GlobalShortcut)
    QML_UNCREATABLE("Owned by the session.")
};

struct LocalEngineForeign {
    Q_GADGET
    QML_FOREIGN(olvarin::LocalEngine)
    QML_NAMED_ELEMENT(LocalEngine)
    QML_UNCREATABLE("Owned by the session.")
};

struct SmartFormatterForeign {
    Q_GADGET
    QML_FOREIGN(olvarin::SmartFormatter)
    QML_NAMED_ELEMENT(SmartFormatter)
    QML_UNCREATABLE("Owned by the session.")
};

struct TranscriptHistoryForeign {
    Q_GADGET
    QML_FOREIGN(olvarin::TranscriptHistory)
    QML_NAMED_ELEMENT(TranscriptHistory)
    QML_UNCREATABLE("Owned by the session.")
};

struct WordDictionaryForeign {
    Q_GADGET
    QML_FOREIGN(olvarin::WordDictionary)
    QML_NAMED_ELEMENT(WordDictionary)
    QML_UNCREATABLE("Owned by the session.")
};

struct TestStoreForeign {
    Q_GADGET
    QML_FOREIGN(olvarin::TestStore)
    QML_NAMED_ELEMENT(TestStore)
    QML_UNCREATABLE("Owned by the session.")
};

} // namespace olvarin
