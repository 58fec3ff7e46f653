// Build tool: writes the application icon, which the game draws in code, to a PNG file for
// the desktop's menus, so no binary picture has to be kept in the sources.
#include "AppIcon.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: grimzy_icon OUTPUT.png\n");
        return 2;
    }
    if (!appIconImage().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "grimzy_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
