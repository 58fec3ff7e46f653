// The application icon, drawn by the display core so that no image file has to ship with the game.
#include "AppIcon.h"

#include "QtDisplay.h"

#include <QPixmap>

QImage appIconImage(int size)
{
    return display::toQImage(display::appIconPicture(size));
}

QIcon appIcon()
{
    return QIcon(QPixmap::fromImage(appIconImage()));
}
