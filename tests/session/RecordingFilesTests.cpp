/*
 * Fills the private temporary folder with files, sweeps it and checks by name which are left. The
 * two paths made by recordingFiles must go, and the four neighbours must stay.
 */
#include "session/RecordingFiles.h"

#include "core/AppPaths.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace olvarin;

TEST(RecordingFiles, LeftoversOfAnAbruptEndAreSweptAndNothingElse)
{
    const QString folder = appPaths::requirePrivateTemporaryFolder();
    // Returns the bare file name, because entryList() below lists names without their folder.
    const auto place = [&](const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
        return QFileInfo(path).fileName();
    };
    const QStringList swept{place(recordingFiles::newRecordingPath(folder)),
                            place(recordingFiles::newWarmUpPath(folder))};
    // Near misses: a matching prefix with another ending, a .wav without a UUID, and a UUID .wav
    // with a foreign prefix.
    const QStringList kept{
        place(folder + "/olvarin-engine.log"),
        place(folder + "/olvarin-engine-0A1B2C3D-0000-4000-8000-00000000000A.key"),
        place(folder + "/olvarin-notes.wav"),
        place(folder + "/someone-else-0A1B2C3D-0000-4000-8000-00000000000A.wav"),
    };

    recordingFiles::sweepLeftovers(folder);

    const QStringList remaining = QDir(folder).entryList(QDir::Files);
    for (const QString& name : swept)
        EXPECT_FALSE(remaining.contains(name)) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(remaining.contains(name)) << name.toStdString();
}
