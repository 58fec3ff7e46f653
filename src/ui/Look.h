// Fonts and colours shared by the game's small black windows.
#pragma once

#include <QColor>
#include <QFont>

namespace look {

inline const QColor Yellow{255, 255, 0};
inline const QColor Aqua{0, 255, 255};
inline const QColor Red{255, 0, 0};

// The game's plain sans font at a character height in pixels.
inline QFont sansFont(int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace look
