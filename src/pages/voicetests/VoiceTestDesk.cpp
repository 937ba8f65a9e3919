/*
 * Carries the voice-test views' clipboard and folder requests to the services handed in by
 * reference, and runs the copy button's confirmation on top. A press copies through the desk,
 * raises the flag only if the copy succeeded, and leaves a callback on the desk's clock to lower
 * it. A confirmation made in QML finds its desk in classBegin, one made in C++ can get it in the
 * constructor.
 */
#include "VoiceTestDesk.h"

#include "core/Clock.h"
#include "pageshared/ViewServices.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/folders/FolderOpener.h"

#include <QPointer>

namespace olvarin {

VoiceTestDesk::VoiceTestDesk(Clipboard& clipboard, FolderOpener& folders, Clock& clock, GuidedPlaces& places,
                             QObject* parent)
    : QObject(parent), m_clipboard(clipboard), m_folders(folders), m_clock(clock), m_places(places)
{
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

namespace {
VoiceTestDesk& handedDesk(const ViewServices& services)
{
    return requiredService(services.voiceTests, "the voice-test desk");
}
} // namespace

VoiceTestDesk* VoiceTestDeskForeign::create(QQmlEngine* engine, QJSEngine*)
{
    VoiceTestDesk& desk = handedDesk(ViewServices::of(engine));
    // The desk stays owned by C++, so the engine must not delete it.
    QJSEngine::setObjectOwnership(&desk, QJSEngine::CppOwnership);
    return &desk;
}

CopyConfirmation::CopyConfirmation(QObject* parent) : QObject(parent) {}

CopyConfirmation::CopyConfirmation(VoiceTestDesk& desk, QObject* parent) : QObject(parent), m_desk(&desk) {}

void CopyConfirmation::classBegin()
{
    m_desk = &handedDesk(ViewServices::of(this));
}

void CopyConfirmation::setCopied(bool copied)
{
    if (m_copied == copied)
        return;
    m_copied = copied;
    emit copiedChanged();
}

void CopyConfirmation::press(const QString& text)
{
    if (!requiredService(m_desk, "the voice-test desk").copy(text))
        return;
    setCopied(true);
    // The scheduled call is never cancelled and may outlive this object; the guarded pointer then
    // makes it do nothing.
    const QPointer<CopyConfirmation> self(this);
    m_desk->clock().schedule(showing, [self] {
        if (self)
            self->setCopied(false);
    });
}

} // namespace olvarin
