/*
 * These tests pin the exact bytes of the JSON the writer produces and how strictly it is read
 * back. UUIDs and reference dates appear both on their own and as JSON values. The writer tests
 * compare whole byte strings, so member order, escaping, number form and indentation are all part
 * of what is fixed. The reader tests parse a document first and then pull typed members out of it.
 */
#include "core/Json.h"
#include "core/Uuid.h"

#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace olvarin;

TEST(Uuid, TextIsUpperCaseWithoutBracesAndParsingIsStrict)
{
    const QUuid id = QUuid::fromString(QStringLiteral("{6f1c2a9e-0b7d-4c3e-9a55-1d2e3f4a5b6c}"));
    EXPECT_EQ(uuidText(id), QStringLiteral("6F1C2A9E-0B7D-4C3E-9A55-1D2E3F4A5B6C"));
    EXPECT_EQ(parseUuid(QStringLiteral("6F1C2A9E-0B7D-4C3E-9A55-1D2E3F4A5B6C")), id);
    EXPECT_EQ(parseUuid(QStringLiteral("6f1c2a9e-0b7d-4c3e-9a55-1d2e3f4a5b6c")), id);
    // Each entry breaks one rule: surrounding braces, missing hyphens, one digit short, a G that
    // is not a hex digit, a plus sign where a hyphen belongs, and no text. The braced form matters
    // because QUuid itself accepts it.
    for (const char* bad : {"{6F1C2A9E-0B7D-4C3E-9A55-1D2E3F4A5B6C}", "6F1C2A9E0B7D4C3E9A551D2E3F4A5B6C",
                            "6F1C2A9E-0B7D-4C3E-9A55-1D2E3F4A5B6", "6F1C2A9E-0B7D-4C3E-9A55-1D2E3F4A5B6G",
                            "6F1C2A9E+0B7D-4C3E-9A55-1D2E3F4A5B6C", ""})
        EXPECT_FALSE(parseUuid(QString::fromLatin1(bad))) << bad;
}

TEST(JsonWriter, WritesMembersInOrderWithEscapedSlashes)
{
    const QUuid id = QUuid::fromString(QStringLiteral("6f1c2a9e-0b7d-4c3e-9a55-1d2e3f4a5b6c"));
    const JsonValue entry = JsonValue::Object{
        {QStringLiteral("id"), JsonValue::uuid(id)},
        {QStringLiteral("text"), QStringLiteral("a/b \"q\" \\ \n\t\x01 မြန်မာ")},
        {QStringLiteral("createdAt"), JsonValue::date(ReferenceDate{787245632.123456789})},
        {QStringLiteral("duration"), 3.0},
        {QStringLiteral("tags"), JsonValue::Array{true, nullptr, 7}},
    };
    const QByteArray expected = "{\"id\":\"6F1C2A9E-0B7D-4C3E-9A55-1D2E3F4A5B6C\","
                                "\"text\":\"a\\/b \\\"q\\\" \\\\ \\n\\t\\u0001 မြန်မာ\","
                                "\"createdAt\":787245632.1234568,\"duration\":3,\"tags\":[true,null,7]}";
    EXPECT_EQ(writeJson(entry), expected);
}

TEST(JsonWriter, PrettyFormUsesSpacedColonsAndTwoSpaceIndent)
{
    const JsonValue value = JsonValue::Object{{QStringLiteral("a"), JsonValue::Array{1, 2}},
                                              {QStringLiteral("b"), JsonValue::Object{}}};
    EXPECT_EQ(writeJson(value, {.pretty = true}),
              QByteArray("{\n  \"a\" : [\n    1,\n    2\n  ],\n  \"b\" : {}\n}"));
}

TEST(JsonWriter, DatesRoundTripBitExact)
{
    // The values cover a long fraction, a decimal with no exact binary form, a small negative, a
    // 17-digit number, a whole number and the smallest positive double.
    for (const double seconds : {787245632.123456789, 0.1, -1.5e-7, 1e15 + 0.5, 800000000.0, 5e-324}) {
        const QByteArray bytes = writeJson(JsonValue::Array{JsonValue::date(ReferenceDate{seconds})});
        const double back = json::asDate(json::asArray(json::parse(bytes)).at(0)).seconds;
        // Comparing the bytes demands the very same double, which a tolerance would not.
        EXPECT_EQ(std::memcmp(&back, &seconds, sizeof seconds), 0) << bytes.constData();
        EXPECT_EQ(writeJson(JsonValue::Array{JsonValue::date(ReferenceDate{back})}), bytes);
    }
}

TEST(JsonReader, WrongTypesMakeTheDocumentUnreadable)
{
    const QJsonObject object =
        json::asObject(json::parse(R"({"s":"x","n":1.5,"b":true,"z":null,"id":"nope"})"));
    EXPECT_EQ(json::requireString(object, QStringLiteral("s")), QStringLiteral("x"));
    // An optional member may be null or absent, and both give nullopt. A member of the wrong type
    // still throws, as "b" does below.
    EXPECT_EQ(json::optionalNumber(object, QStringLiteral("z")), std::nullopt);
    EXPECT_EQ(json::optionalNumber(object, QStringLiteral("missing")), std::nullopt);
    EXPECT_THROW(json::requireString(object, QStringLiteral("n")), JsonFormatError);
    EXPECT_THROW(json::requireBool(object, QStringLiteral("s")), JsonFormatError);
    EXPECT_THROW(json::optionalString(object, QStringLiteral("b")), JsonFormatError);
    EXPECT_THROW(json::requireNumber(object, QStringLiteral("missing")), JsonFormatError);
    EXPECT_THROW(json::requireUuid(object, QStringLiteral("id")), JsonFormatError);
    EXPECT_THROW(json::parse("{\"a\":"), JsonFormatError);
    EXPECT_THROW(json::parse(""), JsonFormatError);
}

TEST(ReferenceDate, ConvertsFromTheReferenceEpoch)
{
    const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_EQ(ReferenceDate::fromDateTime(epoch).seconds, 0.0);
    // 86400.5 seconds are one day and half a second, or 86400500 ms, so the fraction must survive
    // the conversion.
    EXPECT_EQ(ReferenceDate{86400.5}.toDateTime(), epoch.addMSecs(86400500));
}

TEST(ReferenceDate, DatesFarOutsideAnyCalendarAreHeldAtTheBounds)
{
    // The bounds lie symmetrically around the Unix epoch, not the 2001 one, and NaN maps to 0, the
    // Unix epoch itself.
    const auto bound = qint64(ReferenceDate::largestMilliseconds);
    EXPECT_EQ(ReferenceDate{1e300}.unixMilliseconds(), bound);
    EXPECT_EQ(ReferenceDate{-1e300}.unixMilliseconds(), -bound);
    EXPECT_EQ(ReferenceDate{std::numeric_limits<double>::quiet_NaN()}.unixMilliseconds(), 0);
    EXPECT_TRUE(ReferenceDate{1e300}.toDateTime().isValid());
    EXPECT_TRUE(ReferenceDate{-1e300}.toDateTime().isValid());
}
