/*
 * Wires a real ImprovementSharing to a fake backend and a fake clock, with its files in a folder
 * of the test's own. The constructor stores a token and writes a recording; a test then queues
 * backend answers, calls makeSharing, hands over takes and waits with uploadsEnded. Settings,
 * ledger and copies folder belong to the fixture and not to the service, so a second service made
 * in the same test meets what the first one left behind.
 */
#pragma once

#include "core/HttpExchange.h"
#include "core/Localization.h"
#include "core/Settings.h"
#include "formatting/AsyncTesting.h"
#include "formatting/FakeBackend.h"
#include "formatting/PolishService.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"
#include "voicetests/sharing/ImprovementSharing.h"
#include "voicetests/sharing/SharingLedger.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <gtest/gtest.h>
#include <memory>

namespace olvarin::test {

inline const QString storedToken = QStringLiteral("olv1_stored");
inline const QString renewedToken = QStringLiteral("olv1_renewed");
inline const QString recordingsPath = QStringLiteral("/api/v1/recordings");
inline const QString devicesPath = QStringLiteral("/api/v1/devices");

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so callers cannot tell it from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed assertion leaves this helper alone and the calling test runs on; ASSERT_TRUE also
    // requires the function to return void.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

inline QByteArray created(const QByteArray& id)
{
    return R"({"id":")" + id + R"("})";
}

inline QByteArray registeredBody(const QString& token)
{
    return R"({"token":")" + token.toUtf8() + R"("})";
}

// A sharing service against the stand-in backend, with its copies and ledger
// in the test's own folder and a stored device token.
class SharingFixture : public ::testing::Test {
protected:
    using Response = FakeBackend::Response;

    SharingFixture()
    {
        tokenFile.save(storedToken);
        // Bytes a naive multipart reader would trip over.
        wav = QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16) + "\r\n--olvarin-\r\n" + QByteArray(600, '\0');
        // Adds each byte value once. With the 16 header bytes, 14 of false boundary and 600 zeros
        // the recording has 886 bytes.
        for (int i = 0; i < 256; ++i)
            wav += char(i);
        writeAll(recording, wav);
    }

    std::unique_ptr<ImprovementSharing> makeSharing(bool enabled = true, bool backendConfigured = true)
    {
        // Set before the service is built, so that it starts with the wanted switch.
        settings.setValue(QStringLiteral("improveSharing"), enabled);
        return std::make_unique<ImprovementSharing>(
            settings, clock,
            backendConfigured ? PolishService::backend(backend.url(QStringLiteral("/api")))
                              : PolishService::unconfigured(),
            tokenFile, ImprovementSharing::Places{copies, ledgerPath}, session.get());
    }

    // A finished dictation with a history entry.
    QUuid dictate(ImprovementSharing& sharing, const QString& recognized = QStringLiteral("hello"))
    {
        const QUuid entry = QUuid::createUuid();
        sharing.capture(recording, entry, std::nullopt, recognized, QStringLiteral("Hello."));
        return entry;
    }

    QStringList copiesOnDisk() const { return QDir(copies).entryList(QDir::Files); }
    // Every copy is deleted once its upload has ended.
    bool uploadsEnded()
    {
        // Also holds when nothing was copied, so a test that needs an upload must check the
        // backend or the ledger too.
        return runUntil([&] { return copiesOnDisk().isEmpty(); });
    }

    // Every test's own files: a ledger or token left by another test
    // would change what this one sees.
    const QString ownFolder =
        processRoot() + QStringLiteral("/sharing-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The members below are built in this order from ownFolder, which therefore has to stay
    // declared first.
    FakeBackend backend;
    FakeClock clock;
    Settings settings{ownFolder + QStringLiteral("/sharing-settings.json")};
    std::unique_ptr<QNetworkAccessManager> session = makeBackendSession();
    DeviceTokenFile tokenFile{ownFolder + QStringLiteral("/data/Olvarin/polish-device-token")};
    QString copies = ownFolder + QStringLiteral("/improve");
    QString ledgerPath = ownFolder + QStringLiteral("/data/Olvarin/shared-recordings.json");
    QString recording = ownFolder + QStringLiteral("/take.wav");
    QByteArray wav;
};

} // namespace olvarin::test
