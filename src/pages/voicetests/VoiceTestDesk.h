#pragma once

#include "GuidedPlaces.h"

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <chrono>

namespace olvarin {

class Clipboard;
class Clock;
class FolderOpener;

// What the voice-test views need of the desktop and the settings: the
// clipboard, the file manager, the clock and the guided recorder's places.
// Whoever makes the views' engine hands it down with the view services; QML
// sees that engine's desk as VoiceTestDesk.
class VoiceTestDesk : public QObject {
    Q_OBJECT
    Q_PROPERTY(olvarin::GuidedPlaces* places READ places CONSTANT)
public:
    VoiceTestDesk(Clipboard& clipboard, FolderOpener& folders, Clock& clock, GuidedPlaces& places,
                  QObject* parent = nullptr);

    Clock& clock() { return m_clock; }
    GuidedPlaces* places() const { return &m_places; }
    // Whether the clipboard now holds exactly the text.
    Q_INVOKABLE bool copy(const QString& text);
    Q_INVOKABLE bool showFolder(const QString& folder);

private:
    Clipboard& m_clipboard;
    FolderOpener& m_folders;
    Clock& m_clock;
    GuidedPlaces& m_places;
};

struct VoiceTestDeskForeign {
    Q_GADGET
    QML_FOREIGN(olvarin::VoiceTestDesk)
    QML_NAMED_ELEMENT(VoiceTestDesk)
    QML_SINGLETON
public:
    static VoiceTestDesk* create(QQmlEngine*, QJSEngine*);
};

// The copy button's confirmation: a press copies the text and, when the
// clipboard took it, shows the check for 1.6 seconds from that press. A
// later press starts its own period; the earlier one's end still ends it.
// Made in QML, it copies through the desk of the engine that made it.
class CopyConfirmation : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
public:
    static constexpr std::chrono::milliseconds showing{1600};

    explicit CopyConfirmation(QObject* parent = nullptr);
    explicit CopyConfirmation(VoiceTestDesk& desk, QObject* parent = nullptr);
    bool copied() const { return m_copied; }
    Q_INVOKABLE void press(const QString& text);

    void classBegin() override;
    void componentComplete() override {}

signals:
    void copiedChanged();

private:
    void setCopied(bool copied);

    VoiceTestDesk* m_desk = nullptr;
    bool m_copied = false;
};

} // namespace olvarin
