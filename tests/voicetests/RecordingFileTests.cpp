/*
 * Fixes the JSON form in which a test recording is stored. The tests encode takes and compare the
 * exact text, decode it again and compare the values, and feed the reader documents with one thing
 * changed. ordinaryTake gives the smallest take and fullGuidedTake builds on it with the optional
 * members filled in; withMember turns the encoded full take into the accepted and refused
 * variants. A document the reader refuses, or a number JSON can't hold, has to end in
 * JsonFormatError. The last test stands apart and covers the label that a formatting pair derives
 * from its own fields.
 */
#include "voicetests/RecordingFile.h"

#include "core/Json.h"
#include "core/Uuid.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace olvarin;

namespace {

// parseUuid returns an optional that is dereferenced during start-up, so these literals have to
// parse. They are in upper case and without braces, which is also how the encoder writes them.
const QUuid takeId = *parseUuid(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
const QUuid sessionId = *parseUuid(QStringLiteral("0A1B2C3D-0000-4000-8000-00000000000B"));
const QUuid runId = *parseUuid(QStringLiteral("11111111-2222-4333-8444-555555555555"));

TestRecording ordinaryTake()
{
    TestRecording take;
    take.id = takeId;
    // The fraction .125 is exact in binary, so the expected text can spell the number out in full
    // without rounding.
    take.createdAt = ReferenceDate{787654321.125};
    take.duration = 3.5;
    take.audioSHA256 = QStringLiteral("ab12");
    return take;
}

// Text and error are passed separately so that a test can build a successful result, a failed one,
// or one with both. The remaining fields are fixed, which lets the expected JSON repeat them
// literally.
TestResult result(const QString& model, std::optional<QString> text, std::optional<QString> error)
{
    return {.model = model,
            .text = std::move(text),
            .error = std::move(error),
            .seconds = 1.25,
            .createdAt = ReferenceDate{787654400},
            .audioSHA256 = QStringLiteral("ab12"),
            .modelSHA256 = QStringLiteral("m"),
            .projectorSHA256 = QStringLiteral("p"),
            .runtimeSHA256 = QStringLiteral("r"),
            .decoding = QStringLiteral("temperature=0")};
}

TestRecording fullGuidedTake()
{
    TestRecording take = ordinaryTake();
    take.originalTranscript = QStringLiteral(u"မနက်ဖြန်");
    take.reference = QStringLiteral(u"မနက်ဖြန် မိုးရွာမလား။");
    // One result has a text and the other an error, so both shapes of a result get written. The
    // slash in "a/b" is there for the escaping: the file holds it as a\/b.
    take.results = {result(QStringLiteral("Qir 0.6B Q8"), QStringLiteral("a/b"), std::nullopt),
                    result(QStringLiteral("Qir 1.7B Q8"), std::nullopt, QStringLiteral("failed"))};
    take.formattingResults = std::vector<FormattingTestResult>{
        {.runID = runId,
         .raw = result(QStringLiteral("Qir 0.6B Q8"), QStringLiteral("a"), std::nullopt),
         .text = QStringLiteral("A."),
         .note = QStringLiteral("kept"),
         .formattingSeconds = 0.5,
         .formatterSHA256 = QString(),
         .promptSHA256 = QStringLiteral("ff"),
         .settings = QStringLiteral("s"),
         .createdAt = ReferenceDate{787654500}}};
    take.prompt = RecordingPrompt{QStringLiteral("everyday-my-v1-1"), QStringLiteral(u"မနက်ဖြန်။"),
                                  QStringLiteral("normal")};
    take.collectionSessionID = sessionId;
    take.referenceDraft = QStringLiteral("draft");
    take.referenceReviewedAt = ReferenceDate{787654600.5};
    take.datasetSplit = RecordingSplit::test;
    return take;
}

// Parses the document, changes one top-level member and writes it out again. The layout then is
// Qt's own and not that of recordingFile::encode, so the result is good for decoding but not for
// comparing text.
QByteArray withMember(const QByteArray& document, const QString& key, const QJsonValue& value)
{
    QJsonObject object = QJsonDocument::fromJson(document).object();
    // Undefined stands for removing the key. Null is a real JSON value and is inserted as null,
    // which lets the cases tell a missing member from a null one.
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return QJsonDocument(object).toJson();
}

} // namespace

TEST(RecordingFile, OrdinaryTakeWritesOnlyItsRequiredMembers)
{
    // The two transcripts and the result list are written even when they are empty, while optional
    // members without a value are left out altogether instead of appearing as null. Keys are
    // sorted, and a space stands on both sides of the colon.
    const QByteArray expected = "{\n"
                                "  \"audioSHA256\" : \"ab12\",\n"
                                "  \"createdAt\" : 787654321.125,\n"
                                "  \"duration\" : 3.5,\n"
                                "  \"id\" : \"6F9619FF-8B86-D011-B42D-00C04FC964FF\",\n"
                                "  \"originalTranscript\" : \"\",\n"
                                "  \"reference\" : \"\",\n"
                                "  \"results\" : []\n"
                                "}";
    const QByteArray written = recordingFile::encode(ordinaryTake());
    // Trimming makes a newline at the end of the file irrelevant. The whole document is printed on
    // failure, since a mismatch is hard to find otherwise.
    EXPECT_EQ(written.trimmed(), expected.trimmed()) << written.constData();
}

TEST(RecordingFile, FullGuidedTakeWritesEveryMemberInKeyOrder)
{
    const QByteArray written = recordingFile::encode(fullGuidedTake());
    const QByteArray expected =
        QStringLiteral(u"{\n"
                       u"  \"audioSHA256\" : \"ab12\",\n"
                       u"  \"collectionSessionID\" : \"0A1B2C3D-0000-4000-8000-00000000000B\",\n"
                       u"  \"createdAt\" : 787654321.125,\n"
                       u"  \"datasetSplit\" : \"test\",\n"
                       u"  \"duration\" : 3.5,\n"
                       u"  \"formattingResults\" : [\n"
                       u"    {\n"
                       u"      \"createdAt\" : 787654500,\n"
                       u"      \"formatterSHA256\" : \"\",\n"
                       u"      \"formattingSeconds\" : 0.5,\n"
                       u"      \"note\" : \"kept\",\n"
                       u"      \"promptSHA256\" : \"ff\",\n"
                       u"      \"raw\" : {\n"
                       u"        \"audioSHA256\" : \"ab12\",\n"
                       u"        \"createdAt\" : 787654400,\n"
                       u"        \"decoding\" : \"temperature=0\",\n"
                       u"        \"model\" : \"Qir 0.6B Q8\",\n"
                       u"        \"modelSHA256\" : \"m\",\n"
                       u"        \"projectorSHA256\" : \"p\",\n"
                       u"        \"runtimeSHA256\" : \"r\",\n"
                       u"        \"seconds\" : 1.25,\n"
                       u"        \"text\" : \"a\"\n"
                       u"      },\n"
                       u"      \"runID\" : \"11111111-2222-4333-8444-555555555555\",\n"
                       u"      \"settings\" : \"s\",\n"
                       u"      \"text\" : \"A.\"\n"
                       u"    }\n"
                       u"  ],\n"
                       u"  \"id\" : \"6F9619FF-8B86-D011-B42D-00C04FC964FF\",\n"
                       u"  \"originalTranscript\" : \"မနက်ဖြန်\",\n"
                       u"  \"prompt\" : {\n"
                       u"    \"id\" : \"everyday-my-v1-1\",\n"
                       u"    \"style\" : \"normal\",\n"
                       u"    \"text\" : \"မနက်ဖြန်။\"\n"
                       u"  },\n"
                       u"  \"reference\" : \"မနက်ဖြန် မိုးရွာမလား။\",\n"
                       u"  \"referenceDraft\" : \"draft\",\n"
                       u"  \"referenceReviewedAt\" : 787654600.5,\n"
                       u"  \"results\" : [\n"
                       u"    {\n"
                       u"      \"audioSHA256\" : \"ab12\",\n"
                       u"      \"createdAt\" : 787654400,\n"
                       u"      \"decoding\" : \"temperature=0\",\n"
                       u"      \"model\" : \"Qir 0.6B Q8\",\n"
                       u"      \"modelSHA256\" : \"m\",\n"
                       u"      \"projectorSHA256\" : \"p\",\n"
                       u"      \"runtimeSHA256\" : \"r\",\n"
                       u"      \"seconds\" : 1.25,\n"
                       u"      \"text\" : \"a\\/b\"\n"
                       u"    },\n"
                       u"    {\n"
                       u"      \"audioSHA256\" : \"ab12\",\n"
                       u"      \"createdAt\" : 787654400,\n"
                       u"      \"decoding\" : \"temperature=0\",\n"
                       u"      \"error\" : \"failed\",\n"
                       u"      \"model\" : \"Qir 1.7B Q8\",\n"
                       u"      \"modelSHA256\" : \"m\",\n"
                       u"      \"projectorSHA256\" : \"p\",\n"
                       u"      \"runtimeSHA256\" : \"r\",\n"
                       u"      \"seconds\" : 1.25\n"
                       u"    }\n"
                       u"  ]\n"
                       u"}")
            .toUtf8();
    EXPECT_EQ(written.trimmed(), expected) << written.constData();
    // Equal text alone would not show that the reader picks up the optional members, so the
    // decoded take is compared as a whole.
    EXPECT_EQ(recordingFile::decode(written), fullGuidedTake());
}

TEST(RecordingFile, ReadsBackWhatItWroteToTheBit)
{
    TestRecording take = fullGuidedTake();
    // The sum is 0.30000000000000004, which needs 17 significant digits; a writer that stops at 15
    // would give back 0.3.
    take.createdAt = ReferenceDate{0.1 + 0.2};
    take.duration = 1.0 / 3.0;
    // The smallest positive double. It turns into zero if the writer or the reader rounds it away.
    take.results[0].seconds = 5e-324;
    // A negative date lies before the reference date. Doubles of this size are about 2.3e-10
    // apart, so the last digit, worth 1e-9, is still a real difference and has to survive.
    take.referenceReviewedAt = ReferenceDate{-1234567.000000001};
    const TestRecording read = recordingFile::decode(recordingFile::encode(take));
    EXPECT_EQ(read, take);
    // The == above takes 0.0 and -0.0 as equal; comparing the bytes does not.
    EXPECT_EQ(std::memcmp(&read.duration, &take.duration, sizeof(double)), 0);
    // Loading and saving a take without changes has to leave the file's bytes as they were.
    EXPECT_EQ(recordingFile::encode(read), recordingFile::encode(take));
}

// An absent pair list and an empty one are different states. The first writes no key, the second
// writes an empty array, and neither may turn into the other on the way through the file.
TEST(RecordingFile, WithoutPairsStaysWithoutPairsAndAnEmptyPairListIsKept)
{
    const TestRecording plain = recordingFile::decode(recordingFile::encode(ordinaryTake()));
    EXPECT_FALSE(plain.formattingResults);
    EXPECT_FALSE(recordingFile::encode(plain).contains("formattingResults"));

    TestRecording emptied = ordinaryTake();
    // emplace() without arguments gives the optional a value, namely an empty vector.
    emptied.formattingResults.emplace();
    const TestRecording read = recordingFile::decode(recordingFile::encode(emptied));
    ASSERT_TRUE(read.formattingResults);
    EXPECT_TRUE(read.formattingResults->empty());
}

TEST(RecordingFile, NonFiniteNumbersFailTheEncoding)
{
    // JSON has no notation for NaN or infinity, so the encoder has to throw instead of writing
    // something the reader would refuse later.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        TestRecording take = ordinaryTake();
        take.duration = bad;
        EXPECT_THROW(recordingFile::encode(take), JsonFormatError);
        // The same check three levels down, in the raw result of a pair. The minus sign adds
        // negative infinity to the values tried.
        TestRecording timed = fullGuidedTake();
        (*timed.formattingResults)[0].raw.seconds = -bad;
        EXPECT_THROW(recordingFile::encode(timed), JsonFormatError);
    }
}

TEST(RecordingFile, ReaderAcceptsOnlyWellFormedDocuments)
{
    const QByteArray full = recordingFile::encode(fullGuidedTake());
    const QJsonObject fullObject = QJsonDocument::fromJson(full).object();
    // toObject() returns a value of its own, so removing a key here leaves fullObject whole for
    // the cases that follow.
    QJsonObject pairWithoutRaw =
        fullObject.value(QStringLiteral("formattingResults")).toArray()[0].toObject();
    pairWithoutRaw.remove(QStringLiteral("raw"));
    QJsonObject resultWithoutModel = fullObject.value(QStringLiteral("results")).toArray()[0].toObject();
    resultWithoutModel.remove(QStringLiteral("model"));

    struct Case {
        const char* name;
        QByteArray document;
        bool readable;
    };
    // Most rows change one thing in a valid document, so a refusal has one possible cause. Null
    // counts as absent for optional members but not for required ones, and unknown keys are
    // ignored. An optional member with a bad value, such as the session UUID "x", still makes the
    // whole document unreadable. New rows go at the end, because the checks after the loop use
    // cases[4] and cases[6] by position.
    const Case cases[] = {
        {"missing results", withMember(full, QStringLiteral("results"), QJsonValue::Undefined), false},
        {"missing id", withMember(full, QStringLiteral("id"), QJsonValue::Undefined), false},
        {"missing reference", withMember(full, QStringLiteral("reference"), QJsonValue::Undefined), false},
        {"null required text", withMember(full, QStringLiteral("originalTranscript"), QJsonValue::Null),
         false},
        {"null optional members",
         withMember(withMember(withMember(full, QStringLiteral("prompt"), QJsonValue::Null),
                               QStringLiteral("datasetSplit"), QJsonValue::Null),
                    QStringLiteral("formattingResults"), QJsonValue::Null),
         true},
        {"unknown key", withMember(full, QStringLiteral("futureField"), QJsonArray{1, 2}), true},
        {"lower-case UUID",
         withMember(full, QStringLiteral("id"), QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff")),
         true},
        {"braced UUID",
         withMember(full, QStringLiteral("id"), QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")),
         false},
        {"malformed session UUID",
         withMember(full, QStringLiteral("collectionSessionID"), QStringLiteral("x")), false},
        {"unknown split", withMember(full, QStringLiteral("datasetSplit"), QStringLiteral("validation")),
         false},
        {"date as text", withMember(full, QStringLiteral("createdAt"), QStringLiteral("2024-01-01")), false},
        {"duration as text", withMember(full, QStringLiteral("duration"), QStringLiteral("3.5")), false},
        {"results not an array", withMember(full, QStringLiteral("results"), QJsonObject{}), false},
        {"result without model", withMember(full, QStringLiteral("results"), QJsonArray{resultWithoutModel}),
         false},
        {"pair without raw",
         withMember(full, QStringLiteral("formattingResults"), QJsonArray{pairWithoutRaw}), false},
        {"prompt without style",
         withMember(full, QStringLiteral("prompt"),
                    QJsonObject{{QStringLiteral("id"), QStringLiteral("a")},
                                {QStringLiteral("text"), QStringLiteral("b")}}),
         false},
        {"not an object", "[]", false},
        {"not JSON", "{\"id\":", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.readable)
            EXPECT_NO_THROW(recordingFile::decode(c.document));
        else
            EXPECT_THROW(recordingFile::decode(c.document), JsonFormatError);
    }

    // Being readable is not enough: the nulls have to arrive as optionals without a value, and the
    // lower-case id as the same UUID.
    const TestRecording nulls = recordingFile::decode(cases[4].document);
    EXPECT_FALSE(nulls.prompt);
    EXPECT_FALSE(nulls.datasetSplit);
    EXPECT_FALSE(nulls.formattingResults);
    EXPECT_EQ(recordingFile::decode(cases[6].document).id, takeId);
}

TEST(FormattingOutcome, DecidedInOrder)
{
    struct Case {
        std::optional<QString> rawText;
        std::optional<QString> rawError;
        std::optional<QString> text;
        std::optional<QString> note;
        const char* outcome;
    };
    // The conditions are tried in this order: a raw error or a missing raw text, then a note, then
    // a text equal to the raw one, and what remains is "Formatted". The second row meets the first
    // three at once, and the error wins. In the last row the missing text differs from "a", so it
    // too counts as formatted.
    const Case cases[] = {
        {std::nullopt, QStringLiteral("failed"), std::nullopt, std::nullopt,
         "Formatting skipped · No transcript"},
        {QStringLiteral("a"), QStringLiteral("failed"), QStringLiteral("a"), QStringLiteral("kept"),
         "Formatting skipped · No transcript"},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "Formatting skipped · No transcript"},
        {QStringLiteral("a"), std::nullopt, QStringLiteral("a"), QStringLiteral("kept"), "Original kept"},
        {QStringLiteral("a"), std::nullopt, QStringLiteral("a"), std::nullopt, "No changes needed"},
        {QStringLiteral("a"), std::nullopt, QStringLiteral("A."), std::nullopt, "Formatted"},
        {QStringLiteral("a"), std::nullopt, std::nullopt, std::nullopt, "Formatted"},
    };
    for (const Case& c : cases) {
        // The other fields keep their defaults, so the outcome has to follow from these four
        // alone.
        FormattingTestResult pair;
        pair.raw.text = c.rawText;
        pair.raw.error = c.rawError;
        pair.text = c.text;
        pair.note = c.note;
        EXPECT_EQ(pair.outcome(), QString::fromUtf8(c.outcome));
    }
}
