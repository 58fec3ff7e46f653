// Build tool: writes the application icon, which the game draws in code, to PNG files for the
// desktop's menus, so no binary picture has to be kept in the sources.
#include "AppIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

// grimzy_icon FOLDER SIZE...: FOLDER/<N>x<N>/apps/grimzy.png for each size N, the icon theme's
// own layout, each picture drawn at its size rather than scaled from another.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: grimzy_icon FOLDER SIZE...\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i) {
        bool isNumber = false;
        const int size = QByteArray(argv[i]).toInt(&isNumber);
        if (!isNumber || size < 2 || size > 1024 || size % 2 != 0) {
            std::fprintf(stderr, "grimzy_icon: %s is no even size from 2 to 1024\n", argv[i]);
            return 2;
        }
        const QString apps = QStringLiteral("%1x%1/apps").arg(size);
        const QString path = folder.filePath(apps + QStringLiteral("/grimzy.png"));
        if (!folder.mkpath(apps) || !appIconImage(size).save(path, "PNG")) {
            std::fprintf(stderr, "grimzy_icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
