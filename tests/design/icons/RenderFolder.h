#pragma once

#include <QDir>
#include <QImage>
#include <QString>

namespace olvarin::test {

// Where the design tests leave their contact sheets for a person to look
// at: $OLVARIN_RENDER_DIR, or "renders" in the working folder.
inline QString saveRender(const QImage& image, const QString& name)
{
    QString folder = qEnvironmentVariable("OLVARIN_RENDER_DIR");
    if (folder.isEmpty())
        folder = QDir::current().filePath(QStringLiteral("renders"));
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    image.save(file);
    return file;
}

} // namespace olvarin::test
