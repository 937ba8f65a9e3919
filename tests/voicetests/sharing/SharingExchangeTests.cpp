/*
 * Checks an upload from both ends: the request that uploadRequest builds, and what a fake backend
 * receives and makes the sharing object do next. The tests that reach the backend queue its
 * answers before a take is made, wait until the uploads have ended, then read the recorded
 * requests, the ledger and the token file. Because each request carries its own random boundary,
 * boundaryOf first checks and extracts it, and multipart then rebuilds the whole expected body
 * around it. Timeouts run on the fixture's clock, which a test moves by hand, while network steps
 * are awaited with runUntil.
 */
#include "SharingFixture.h"

#include "core/Uuid.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace olvarin;
using namespace olvarin::test;
using namespace std::chrono_literals;

namespace {

// The whole multipart body for a metadata text and the audio bytes.
QByteArray multipart(const QByteArray& boundary, const QByteArray& metadata, const QByteArray& audio)
{
    // Bodies are compared byte for byte, so part order, header order and each CRLF count. The
    // blank line ends a part's headers, the CRLF after the content belongs to the next delimiter,
    // and only the closing delimiter has a trailing "--".
    return "--" + boundary + "\r\n" + R"(Content-Disposition: form-data; name="metadata")" + "\r\n" +
           "Content-Type: application/json\r\n\r\n" + metadata + "\r\n" + "--" + boundary + "\r\n" +
           R"(Content-Disposition: form-data; name="audio"; filename="take.wav")" + "\r\n" +
           "Content-Type: audio/wav\r\n\r\n" + audio + "\r\n" + "--" + boundary + "--\r\n";
}

// The boundary named by a multipart Content-Type, checked for its form.
QByteArray boundaryOf(const QByteArray& contentType)
{
    // EXPECT is used throughout because ASSERT needs a function returning void. A malformed header
    // is therefore reported and the caller goes on with whatever boundary was cut out.
    const QByteArray prefix = "multipart/form-data; boundary=";
    EXPECT_TRUE(contentType.startsWith(prefix)) << contentType.toStdString();
    // For a header shorter than the prefix, mid gives an empty array, so the checks below fail
    // without reading out of range.
    const QByteArray boundary = contentType.mid(prefix.size());
    EXPECT_TRUE(boundary.startsWith("olvarin-"));
    // 8 is the length of "olvarin-". What remains must parse as a UUID and already be in upper
    // case; a lower-case one parses but differs from its toUpper form.
    const QString id = QString::fromLatin1(boundary.mid(8));
    EXPECT_TRUE(parseUuid(id).has_value() && id == id.toUpper()) << boundary.toStdString();
    return boundary;
}

// Gives these tests a suite name of their own while keeping the fixture's members and setup.
class UploadRequest : public SharingFixture {};

} // namespace

// One take and the exact metadata text it must produce.
struct MetadataCase {
    const char* name;
    ImprovementSharing::Kind kind;
    // Without a value, the promptText key is missing from the expected JSON altogether, not null;
    // finalText works the same way.
    std::optional<QString> prompt;
    QString recognized;
    std::optional<QString> finalText;
    // Picks the app language before the request is built, which shows as "my" or "en" in
    // uiLanguage.
    bool burmese;
    QByteArray metadata;
};

TEST_F(UploadRequest, BodyIsTheMetadataAndTheAudioBetweenBoundaries)
{
    // Stands between kind and uiLanguage in each row. As the metadata is compared as text, the
    // rows also fix the key order, the unescaped slashes, the escaped quotes and the literal
    // non-ASCII characters.
    const QByteArray common = R"("consentVersion":"improve-v4-2026-11-19","appVersion":"0.1.0",)";
    const MetadataCase cases[] = {
        {"dictation without delivered text", ImprovementSharing::Kind::dictation, std::nullopt,
         QStringLiteral("call mom"), std::nullopt, false,
         R"({"kind":"dictation",)" + common + R"("uiLanguage":"en","recognizedText":"call mom"})"},
        {"dictation with delivered text and slashes", ImprovementSharing::Kind::dictation, std::nullopt,
         QStringLiteral("1/2 at 3/4"), QStringLiteral("½ at ¾ \"quoted\""), false,
         R"({"kind":"dictation",)" + common +
             R"("uiLanguage":"en","recognizedText":"1/2 at 3/4","finalText":"½ at ¾ \"quoted\""})"},
        {"Burmese practice", ImprovementSharing::Kind::practice, QStringLiteral("မင်္ဂလာပါ"),
         QStringLiteral("မင်္ဂလာ"), QStringLiteral("မင်္ဂလာပါ။"), true,
         R"({"kind":"practice",)" + common +
             R"("uiLanguage":"my","recognizedText":"မင်္ဂလာ","promptText":"မင်္ဂလာပါ","finalText":"မင်္ဂလာပါ။"})"},
        {"practice without delivered text", ImprovementSharing::Kind::practice, QStringLiteral("Read this"),
         QStringLiteral("read this"), std::nullopt, false,
         R"({"kind":"practice",)" + common +
             R"("uiLanguage":"en","recognizedText":"read this","promptText":"Read this"})"},
    };
    Localization localization(settings, {QStringLiteral("en")});
    // The shared instance is a local of this test, so it has to be unset before the test returns.
    // The loop below uses EXPECT, which lets a failed row still reach that reset.
    Localization::setShared(&localization);
    std::set<QByteArray> boundaries;
    for (const MetadataCase& row : cases) {
        localization.setLanguage(row.burmese ? AppLanguage::burmese : AppLanguage::english);
        const ImprovementSharing::Take take{QUuid::createUuid(), recording,      row.kind,
                                            row.prompt,          row.recognized, row.finalText};
        const HttpRequest request = ImprovementSharing::uploadRequest(
            take, QUrl(QStringLiteral("https://api.example.com/base")), storedToken);
        const QByteArray boundary = boundaryOf(request.header("Content-Type"));
        boundaries.insert(boundary);
        EXPECT_EQ(request.body, multipart(boundary, row.metadata, wav)) << row.name;
        EXPECT_EQ(request.method, "POST");
        // The path of the base URL is kept: /base becomes /base/v1/recordings.
        EXPECT_EQ(request.url.toString(), QStringLiteral("https://api.example.com/base/v1/recordings"));
        EXPECT_EQ(request.header("Authorization"), "Bearer olv1_stored");
        EXPECT_EQ(request.header("User-Agent"), "Olvarin/0.1.0 (macOS)");
    }
    Localization::setShared(nullptr);
    // A fresh boundary for every request.
    EXPECT_EQ(boundaries.size(), std::size(cases));

    // An audio file that cannot be read must make the build throw, not yield a request with an
    // empty audio part.
    const ImprovementSharing::Take unreadable{std::nullopt,
                                              processRoot() + QStringLiteral("/missing.wav"),
                                              ImprovementSharing::Kind::dictation,
                                              {},
                                              QStringLiteral("x"),
                                              {}};
    EXPECT_THROW(
        ImprovementSharing::uploadRequest(unreadable, QUrl(QStringLiteral("https://a.example")), storedToken),
        EngineError);
}

TEST_F(UploadRequest, ArrivesAtTheBackendAsBuilt)
{
    auto sharing = makeSharing();
    backend.enqueue(recordingsPath, Response::json(201, created("rec-1")));
    // Only the recognized text is passed here; the "Hello." expected as finalText below depends on
    // what dictate fills in.
    const QUuid entry = dictate(*sharing, QStringLiteral("see you at 4/5"));
    ASSERT_TRUE(uploadsEnded());

    // ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(backend.requests().size(), 1u);
    const FakeBackend::Request& arrived = backend.requests().front();
    EXPECT_EQ(arrived.method, "POST");
    EXPECT_EQ(arrived.path, recordingsPath);
    EXPECT_EQ(arrived.header("Authorization"), "Bearer olv1_stored");
    EXPECT_EQ(arrived.header("User-Agent"), "Olvarin/0.1.0 (macOS)");
    EXPECT_FALSE(arrived.headers.contains("cookie"));
    const QByteArray boundary = boundaryOf(arrived.header("Content-Type"));
    const QByteArray metadata =
        R"({"kind":"dictation","consentVersion":"improve-v4-2026-11-19","appVersion":"0.1.0","uiLanguage":"en",)"
        R"("recognizedText":"see you at 4/5","finalText":"Hello."})";
    EXPECT_EQ(arrived.body, multipart(boundary, metadata, wav));
    EXPECT_TRUE(arrived.body.endsWith("--" + boundary + "--\r\n"));
    EXPECT_EQ(sharing->ledger(), (std::vector<ImprovementSharing::Link>{{entry, QStringLiteral("rec-1")}}));
}

// One upload scenario: the answers queued for it and the state expected afterwards.
struct OutcomeCase {
    const char* name;
    std::vector<FakeBackend::Response> uploads;
    // The size is also the expected number of registration requests, so a row fails if one is
    // skipped or an extra one is sent.
    std::vector<FakeBackend::Response> registrations;
    bool tokenStored;
    // The recording id linked to the entry, if any.
    std::optional<QString> linked;
    // 2 when a 401 leads to a retry, 0 when no token could be obtained to upload with.
    size_t uploadRequests;
    std::optional<QString> tokenAfter;
};

TEST_F(UploadRequest, OutcomeOfEachAnswer)
{
    using R = FakeBackend::Response;
    // Only a 401 brings a second upload, and only once: after a second 401 the take stays
    // unlinked, yet the renewed token is kept. Other unusable answers, such as a 200, a 500 or a
    // 201 without a usable id, end after one request and leave the token alone.
    const OutcomeCase cases[] = {
        {"201 with an id",
         {R::json(201, created("rec-1"))},
         {},
         true,
         QStringLiteral("rec-1"),
         1,
         storedToken},
        {"201 without a body", {R::json(201, "")}, {}, true, std::nullopt, 1, storedToken},
        {"201 with an array", {R::json(201, "[1]")}, {}, true, std::nullopt, 1, storedToken},
        {"201 with a number id", {R::json(201, R"({"id":5})")}, {}, true, std::nullopt, 1, storedToken},
        {"201 with an id unfit for a path",
         {R::json(201, created("../x"))},
         {},
         true,
         std::nullopt,
         1,
         storedToken},
        {"200 instead of 201", {R::json(200, created("rec-1"))}, {}, true, std::nullopt, 1, storedToken},
        {"redirect", {R::redirect("/api/v1/elsewhere")}, {}, true, std::nullopt, 1, storedToken},
        {"401 then 201 with a renewed token",
         {R::json(401, "{}"), R::json(201, created("rec-2"))},
         {R::json(201, registeredBody(renewedToken))},
         true,
         QStringLiteral("rec-2"),
         2,
         renewedToken},
        {"401 twice",
         {R::json(401, "{}"), R::json(401, "{}")},
         {R::json(201, registeredBody(renewedToken))},
         true,
         std::nullopt,
         2,
         renewedToken},
        {"500", {R::json(500, "{}")}, {}, true, std::nullopt, 1, storedToken},
        {"failed registration",
         {},
         {R::json(429, R"({"error":{"code":"registration_limit"}})")},
         false,
         std::nullopt,
         0,
         std::nullopt},
    };
    // The redirect target would answer with a good id, so following the redirect would show both
    // as a request here and as a ledger entry.
    backend.setFallback(QStringLiteral("/api/v1/elsewhere"), R::json(201, created("followed")));
    for (const OutcomeCase& row : cases) {
        SCOPED_TRACE(row.name);
        // The rows share one ledger file, token file and backend, so both files are reset before
        // the row's sharing object is made.
        QFile::remove(ledgerPath);
        if (row.tokenStored)
            tokenFile.save(storedToken);
        else
            tokenFile.clear();
        // The backend keeps the requests of earlier rows, so each row checks the growth: the
        // second row starts at 1 and expects 2.
        const size_t before = backend.requests(recordingsPath).size();
        const size_t registrationsBefore = backend.requests(devicesPath).size();
        for (const R& response : row.uploads)
            backend.enqueue(recordingsPath, response);
        for (const R& response : row.registrations)
            backend.enqueue(devicesPath, response);

        auto sharing = makeSharing();
        const QUuid entry = dictate(*sharing);
        ASSERT_TRUE(uploadsEnded());
        EXPECT_EQ(backend.requests(recordingsPath).size() - before, row.uploadRequests);
        EXPECT_EQ(backend.requests(devicesPath).size() - registrationsBefore, row.registrations.size());
        EXPECT_TRUE(backend.requests(QStringLiteral("/api/v1/elsewhere")).empty());
        if (row.linked)
            EXPECT_EQ(sharing->ledger(), (std::vector<ImprovementSharing::Link>{{entry, *row.linked}}));
        else
            EXPECT_TRUE(sharing->ledger().empty());
        EXPECT_EQ(tokenFile.load(), row.tokenAfter);
        // The last two uploads belong to this row, whatever came before. The retry must carry the
        // renewed token and a new boundary, which shows it was built again and not resent.
        if (row.uploadRequests == 2) {
            const auto uploads = backend.requests(recordingsPath);
            const auto& retry = uploads.back();
            EXPECT_EQ(retry.header("Authorization"), "Bearer " + renewedToken.toUtf8());
            EXPECT_NE(boundaryOf(retry.header("Content-Type")),
                      boundaryOf(uploads[uploads.size() - 2].header("Content-Type")));
        }
    }
}

TEST_F(UploadRequest, SilenceForTheWholeLimitDropsTheTake)
{
    auto sharing = makeSharing();
    backend.enqueue(recordingsPath, Response::held());
    dictate(*sharing);
    // The clock may move only once the request is waiting at the backend; time advanced earlier
    // might not count towards the upload's limit.
    ASSERT_TRUE(runUntil([&] { return backend.heldCount() == 1; }));
    clock.advance(59s);
    // Time for the upload to give up early and drop its copy, which it must not.
    QTest::qWait(20);
    // The copy on disk is the sign that the upload is still waiting at 59 s; the next second
    // completes the 60 s limit.
    EXPECT_EQ(copiesOnDisk().size(), 1u);
    clock.advance(1s);
    ASSERT_TRUE(uploadsEnded());
    EXPECT_TRUE(sharing->ledger().empty());
    // Giving up must not leave a timer behind.
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(UploadRequest, TakeWithoutAnEntryIsSentButNeverLinked)
{
    auto sharing = makeSharing();
    backend.enqueue(recordingsPath, Response::json(201, ""));
    sharing->capture(recording, std::nullopt, std::nullopt, QStringLiteral("hi"), std::nullopt);
    ASSERT_TRUE(uploadsEnded());
    EXPECT_EQ(backend.requests(recordingsPath).size(), 1u);
    EXPECT_TRUE(sharing->ledger().empty());
    // With nothing to link, the ledger file is not even created.
    EXPECT_FALSE(QFile::exists(ledgerPath));
}

TEST_F(UploadRequest, UploadsRefusedTogetherRegisterOnce)
{
    auto sharing = makeSharing();
    // Both uploads are at the backend before either is refused, however
    // slowly the second one's copy is made.
    backend.enqueue(recordingsPath, Response::held());
    backend.enqueue(recordingsPath, Response::held());
    backend.enqueue(devicesPath, Response::held());
    // Answers the two retries, which come after both held upload answers are used up.
    backend.setFallback(recordingsPath, Response::json(201, created("rec-x")));
    dictate(*sharing);
    dictate(*sharing);
    ASSERT_TRUE(runUntil([&] { return backend.heldCount() == 2; }));
    backend.releaseHeld(Response::json(401, "{}"));
    // One held request, with one at the devices path, means both uploads got their 401 and only
    // the registration is still waiting.
    ASSERT_TRUE(
        runUntil([&] { return backend.heldCount() == 1 && backend.requests(devicesPath).size() == 1; }));
    // Time for a second registration, which must not be sent.
    QTest::qWait(50);
    backend.releaseHeld(Response::json(201, registeredBody(renewedToken)));
    ASSERT_TRUE(uploadsEnded());

    EXPECT_EQ(backend.requests(devicesPath).size(), 1u);
    const auto uploads = backend.requests(recordingsPath);
    // Two refused uploads and two retries. Both first attempts arrived before any refusal, so the
    // retries are at indexes 2 and 3.
    ASSERT_EQ(uploads.size(), 4u);
    EXPECT_EQ(uploads[2].header("Authorization"), "Bearer " + renewedToken.toUtf8());
    EXPECT_EQ(uploads[3].header("Authorization"), "Bearer " + renewedToken.toUtf8());
    EXPECT_EQ(tokenFile.load(), renewedToken);
    // Both uploads were given the same recording id, yet each entry keeps its own link.
    EXPECT_EQ(sharing->ledger().size(), 2u);
}
