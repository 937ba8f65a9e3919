/*
 * Runs one dictation take through a session with sharing turned on and follows its audio from the
 * session's recording to a copy, an upload and a ledger entry. SessionRig drives the take, its
 * improvement service is an ImprovementSharing behind an adapter, and FakeBackend answers the
 * upload. The settings switch and the device token are stored before the rig is built.
 */
#include "SessionFakes.h"

#include "core/Settings.h"
#include "formatting/AsyncTesting.h"
#include "formatting/FakeBackend.h"
#include "formatting/PolishService.h"
#include "session/SharingAdapter.h"
#include "support/TestEnvironment.h"

#include <QNetworkAccessManager>
#include <gtest/gtest.h>

using namespace olvarin;
using namespace olvarin::test;

TEST(SharingThroughSession, TheTakeIsCopiedBeforeTheSessionDeletesItsRecording)
{
    FakeBackend backend;
    Settings settings(processRoot() + QStringLiteral("/sharing-settings.json"));
    settings.setValue(QStringLiteral("improveSharing"), true);
    const QString copies = processRoot() + QStringLiteral("/improve");
    DeviceTokenFile tokenFile(processRoot() + QStringLiteral("/token"));
    tokenFile.save(QStringLiteral("olv1_stored"));
    auto network = makeBackendSession();
    ImprovementSharing* sharing = nullptr;
    FakeClock sharingClock;

    SessionRig rig(true, {}, [&](SessionRig& rig) {
        auto service = std::make_unique<ImprovementSharing>(
            settings, sharingClock, PolishService::backend(backend.url()), tokenFile,
            ImprovementSharing::Places{copies, processRoot() + QStringLiteral("/ledger.json")},
            network.get());
        // Ownership moves to the rig on the next line; this plain pointer lets the test read the
        // ledger later and is valid only while the rig keeps the service.
        sharing = service.get();
        rig.improvementService = std::make_unique<ImprovementSharingAdapter>(std::move(service));
    });
    // The held reply keeps the upload unanswered while the test looks at the copied file and the
    // request body; releaseHeld lets it finish.
    backend.enqueue(QStringLiteral("/v1/recordings"), FakeBackend::Response::held());
    rig.engine->reply = "hello world";
    rig.dictation->toggle();
    rig.dictation->stop();

    // The session's own recording is gone; the service's copy is whole.
    EXPECT_TRUE(SessionRig::recordingsOnDisk().isEmpty());
    const QStringList copied = QDir(copies).entryList(QDir::Files);
    ASSERT_EQ(copied.size(), 1);
    QFile copy(copies + QLatin1Char('/') + copied.front());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray audio = copy.readAll();
    EXPECT_TRUE(audio.startsWith("RIFF"));

    ASSERT_TRUE(runUntil([&] { return backend.heldCount() == 1; }));
    const QByteArray body = backend.requests().front().body;
    // The blank line before the audio and the boundary dashes after it make this a check of the
    // whole part: a cut or padded upload would not match.
    EXPECT_TRUE(body.contains("\r\n\r\n" + audio + "\r\n--"));
    EXPECT_TRUE(body.contains(R"("recognizedText":"hello world")"));
    ASSERT_TRUE(rig.dictation->latestEntryID().has_value());
    backend.releaseHeld(FakeBackend::Response::json(201, R"({"id":"rec-1"})"));
    ASSERT_TRUE(runUntil([&] { return !sharing->ledger().empty(); }));
    EXPECT_EQ(sharing->ledger().front().entry, *rig.dictation->latestEntryID());
}
