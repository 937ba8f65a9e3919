/*
 * Writes a test's picture as a PNG into a folder it creates when needed, and returns the path even
 * when saving failed and was reported.
 */
#include "RenderFolder.h"

#include <QDir>
#include <gtest/gtest.h>

namespace olvarin::test {

QString saveRender(const QImage& image, const QString& name)
{
    QString folder = qEnvironmentVariable("OLVARIN_RENDER_DIR");
    if (folder.isEmpty())
        folder = QDir::current().filePath(QStringLiteral("renders"));
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    EXPECT_TRUE(image.save(file)) << file.toStdString();
    return file;
}

} // namespace olvarin::test
