// Writes the application icons as PNG files at every shipped size:
//
//   QT_QPA_PLATFORM=offscreen build/src/design/tools/app_icons src/design/assets/appicons
//
// The images are committed; run this again when their drawing changes.

#include "design/marks/ApplicationIconArt.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(folder.path());
    for (const QString& name : olvarin::ApplicationIconArt::names()) {
        const auto style = *olvarin::ApplicationIconArt::styleFromName(name);
        for (int size : olvarin::ApplicationIconArt::sizes()) {
            const QString file = folder.filePath(
                QStringLiteral("%1-%2.png").arg(olvarin::ApplicationIconArt::resourceName(style)).arg(size));
            if (!olvarin::ApplicationIconArt::render(style, size).save(file)) {
                fprintf(stderr, "cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
    }
    return 0;
}
