// Fonts, colours and the window frame shared by the game's small black windows.
#pragma once

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace look {

inline const QColor Yellow{255, 255, 0};
inline const QColor Aqua{0, 255, 255};
inline const QColor Red{255, 0, 0};

// A small caption bar with no buttons at all: these windows close only through their own controls.
constexpr Qt::WindowFlags ToolWindowFlags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// The game's plain sans font at a character height in pixels.
inline QFont sansFont(int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// Black client area; children that fill no background of their own show it.
inline void paintBlack(QWidget *window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::black);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

// The text colour of a label or of a widget that draws its text with the palette's window text.
inline void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// `area` made a pixel smaller where it must be for its sides to be an odd number of pixels long,
// so that a dotted frame around it has a dot in every corner.
inline QRect withOddSides(const QRect &area)
{
    return QRect(area.topLeft(),
                 QSize(area.width() - 1 + area.width() % 2, area.height() - 1 + area.height() % 2));
}

// Centres the window, frame included, on the primary screen's work area. Computed by hand
// because there may be no window manager to honour a placement hint.
inline void centreOnScreen(QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QSize frame = window->frameGeometry().size();
    QPoint frameToClient;
    const QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (frame == window->size() && owner && owner->isVisible()) {
        // Not framed yet, so a move places the client area itself and the window manager puts
        // its frame around it. Count on a frame like the owner's.
        const QRect outer = owner->frameGeometry();
        const QRect inner = owner->geometry();
        frame += outer.size() - inner.size();
        frameToClient = inner.topLeft() - outer.topLeft();
    }
    const QPoint frameAt(area.x() + (area.width() - frame.width()) / 2,
                         area.y() + (area.height() - frame.height()) / 2);
    window->move(frameAt + frameToClient);
}

} // namespace look
