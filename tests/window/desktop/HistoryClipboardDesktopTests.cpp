// What the History page copies is really on the X clipboard: another client
// (xclip) reads it back, byte for byte, while this process owns the
// selection and answers for it.
#include "../HistoryRig.h"

#include "platform/clipboard/QtClipboard.h"

#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace olvarin::test {
namespace {

const QDateTime noon(QDate(2026, 3, 14), QTime(12, 0), QTimeZone::utc());

// Reads the clipboard through xclip while the event loop keeps running, so
// this process can serve the selection it owns.
QString readByAnotherClient()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!xclip.waitForStarted(5000))
        return QStringLiteral("<xclip did not start>");
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000)) {
        xclip.kill();
        xclip.waitForFinished();
        return QStringLiteral("<xclip did not finish>");
    }
    if (xclip.exitStatus() != QProcess::NormalExit || xclip.exitCode() != 0)
        return QStringLiteral("<xclip failed: %1>").arg(QString::fromUtf8(xclip.readAllStandardError()));
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

TEST(HistoryClipboard, ACopiedTranscriptReachesAnotherClient)
{
    QtClipboard system;
    HistoryRig rig(QTimeZone::utc(), &system);
    struct Case {
        const char* name;
        QString text;
        QString original;
        // The row's action that copies it.
        const char* action;
    };
    const Case cases[] = {
        {"copy button", QStringLiteral("Meet Thiha at six."), {}, nullptr},
        {"Burmese over two lines", QStringLiteral("မနက်ဖြန် ရုံးကို\nကိုးနာရီ ရောက်မယ်။"), {}, nullptr},
        {"markup stays text",
         QStringLiteral("<b>bold</b> <img src=\"http://example.invalid/x.png\"> & \"quotes\""),
         {},
         "copyText"},
        {"the original", QStringLiteral("Polished text."), QStringLiteral("polished text, raw"),
         "copyOriginal"},
    };
    for (const Case& c : cases) {
        const TranscriptEntry entry =
            rig.stored(c.text, noon, c.original.isEmpty() ? std::nullopt : std::optional(c.original));
        const QString key = HistoryRig::key(entry);
        if (c.action)
            rig.page.perform(QString::fromLatin1(c.action), key);
        else
            rig.page.copy(key);
        EXPECT_EQ(rig.page.copyError(), QString()) << c.name;
        EXPECT_EQ(readByAnotherClient(), c.original.isEmpty() ? c.text : c.original) << c.name;
        if (!c.action) {
            EXPECT_EQ(rig.page.copiedId(), key) << c.name;
        }
    }
}

} // namespace
} // namespace olvarin::test
