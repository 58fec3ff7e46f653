// The application icon: a 2 × 2 checker of red and blue squares with lit and shaded edges.
#pragma once

#include <QIcon>
#include <QImage>

QImage appIconImage(); // 32 × 32
QIcon appIcon();
