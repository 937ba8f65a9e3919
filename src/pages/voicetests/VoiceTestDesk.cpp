#include "VoiceTestDesk.h"

#include "core/Clock.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/folders/FolderOpener.h"

#include <QPointer>

namespace olvarin {

namespace {
VoiceTestDesk* g_desk = nullptr;
}

VoiceTestDesk::VoiceTestDesk(Clipboard& clipboard, FolderOpener& folders, Clock& clock, GuidedPlaces& places,
                             QObject* parent)
    : QObject(parent), m_clipboard(clipboard), m_folders(folders), m_clock(clock), m_places(places)
{
}

void VoiceTestDesk::install(VoiceTestDesk* desk)
{
    g_desk = desk;
}

VoiceTestDesk* VoiceTestDesk::installed()
{
    return g_desk;
}

bool VoiceTestDesk::copy(const QString& text)
{
    m_clipboard.clear();
    return m_clipboard.setText(text);
}

bool VoiceTestDesk::showFolder(const QString& folder)
{
    return m_folders.open(folder);
}

VoiceTestDesk* VoiceTestDeskForeign::create(QQmlEngine*, QJSEngine*)
{
    VoiceTestDesk* desk = VoiceTestDesk::installed();
    Q_ASSERT_X(desk, "VoiceTestDesk", "install the desk before loading the voice-test views");
    QJSEngine::setObjectOwnership(desk, QJSEngine::CppOwnership);
    return desk;
}

CopyConfirmation::CopyConfirmation(QObject* parent) : QObject(parent) {}

void CopyConfirmation::setCopied(bool copied)
{
    if (m_copied == copied)
        return;
    m_copied = copied;
    emit copiedChanged();
}

void CopyConfirmation::press(const QString& text)
{
    VoiceTestDesk* desk = VoiceTestDesk::installed();
    if (!desk || !desk->copy(text))
        return;
    setCopied(true);
    const QPointer<CopyConfirmation> self(this);
    desk->clock().schedule(showing, [self] {
        if (self)
            self->setCopied(false);
    });
}

} // namespace olvarin
