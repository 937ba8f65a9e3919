#include "SessionPlatform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace olvarin {

QCoro::Task<void> ThreadPoolBackgroundWork::run(std::function<void()> work)
{
    co_await QtConcurrent::run(std::move(work));
}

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
