// The application icon in Qt's terms: the core's picture as an image and as an icon.
#pragma once

#include <QIcon>
#include <QImage>

// The picture drawn for a `size` × `size` icon (an even size of 2 or more): the edges stay whole
// pixels wide at every size. The windows use the 32-pixel one.
QImage appIconImage(int size = 32);
QIcon appIcon();
