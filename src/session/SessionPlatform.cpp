#include "SessionPlatform.h"

#include <QClipboard>
#include <QGuiApplication>

namespace olvarin {

bool SystemTranscriptClipboard::copy(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->clear();
    clipboard->setText(text);
    // Qt does not say whether the clipboard took the text; reading it back does.
    return clipboard->text() == text;
}

} // namespace olvarin
