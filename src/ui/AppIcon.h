// The application icon: a 2 × 2 checker of red and blue squares with lit and shaded edges.
#pragma once

#include <QIcon>
#include <QImage>

// The picture drawn for a `size` × `size` icon (an even size of 2 or more): the edges stay whole
// pixels wide at every size. The windows use the 32-pixel one.
QImage appIconImage(int size = 32);
QIcon appIcon();
