/*
 * Exchanges data between the wrapper and Qt's own clipboard in both directions, checking that all
 * formats survive a save and restore and that each change raises the count by one.
 */
#include "platform/clipboard/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace olvarin;

TEST(QtClipboard, ReadsAndWritesEveryFormatAndCountsEveryChange)
{
    QtClipboard clipboard;
    const qint64 start = clipboard.changeCount();

    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), "caption");
    // The explicit length of 9 keeps the bytes after the embedded zero, where a C string would
    // end.
    data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG\0data", 9));
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_EQ(clipboard.changeCount(), start + 1);

    const auto items = clipboard.items();
    ASSERT_EQ(items.size(), 1u);
    const ClipboardItem expected{{QStringLiteral("text/plain"), QByteArray("caption")},
                                 {QStringLiteral("image/png"), QByteArray("\x89PNG\0data", 9)}};
    EXPECT_EQ(items.front(), expected);

    clipboard.clear();
    EXPECT_TRUE(clipboard.items().empty());
    EXPECT_TRUE(clipboard.setText(QStringLiteral("dictated")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("dictated"));

    clipboard.write(items);
    EXPECT_EQ(clipboard.items(), items);
    // Four changes: setMimeData, clear, setText and write.
    EXPECT_EQ(clipboard.changeCount(), start + 4);
}
