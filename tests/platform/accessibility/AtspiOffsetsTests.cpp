/*
 * Checks conversion of character offsets to UTF-16 offsets: the emoji takes two units, so
 * character 2 becomes 3, and 100 stops at 10.
 */
#include "platform/accessibility/AtspiOffsets.h"

#include <gtest/gtest.h>

using namespace olvarin;

TEST(AtspiOffsets, CharacterOffsetsBecomeUtf16Offsets)
{
    const QString text = QStringLiteral("a😀b ကမ္ဘာ");
    const std::pair<qint64, qint64> cases[] = {
        {0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 5}, {9, 10}, {10, 10}, {100, 10},
    };
    for (const auto& [characters, units] : cases)
        EXPECT_EQ(atspi::utf16Offset(text, characters), units) << characters;
}
