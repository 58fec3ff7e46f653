// Where a top-level window stands on the screen, counted by its frame as the player sees it, and
// where the pointer is over a widget, both in the screen's own pixels.
#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace frame {

// Puts the outer top-left corner of `window`, frame included, at device pixel `topLeft` of the
// screen when the window is mapped for the first time. Call it while the window is being shown
// the first time, once its native window exists (from its first show event).
void placeAtFirstShow(QWidget *window, QPoint topLeft);

// The outer top-left corner of `window`, frame included, in device pixels of the screen. On a
// desktop that enlarges windows the toolkit's own positions are in larger units, and an odd
// device position has no exact value in them.
QPoint framePosition(const QWidget *window);

// The pixel of `widget` under the pointer, in the widget's own units: on a desktop enlarged s
// times, the device pixel under the pointer taken whole, divided by s and rounded down. `skew`
// is as `screenSkew` gives it.
QPoint pointerPixel(const QWidget *widget, QPoint skew = {});

// Where the window system has top-level `window`, less where the toolkit believes it stands, in
// device pixels, from one pointer event: `inWindow` and `onScreen` as the event gives them. Zero
// where the two agree; some window managers (weston's X11 one) tell the toolkit a position off
// by the window's frame.
QPoint screenSkew(const QWidget *window, const QPointF &inWindow, const QPointF &onScreen);
// A skew in the toolkit's units of `window`.
QPoint skewInUnits(const QWidget *window, QPoint skew);

// Where `area`, in `widget`'s own units, lies on the screen, in device pixels: on a desktop that
// enlarges windows s times, the toolkit's global positions are in units of s device pixels,
// where assistive technology such as a magnifier counts the screen's own pixels.
QRect onScreen(const QWidget *widget, const QRect &area);
// The whole of `widget` on the screen, in device pixels; empty while it is hidden.
QRect onScreen(const QWidget *widget);
// The pixel of `widget`, in its own units, that device pixel `point` of the screen shows.
QPoint fromScreen(const QWidget *widget, QPoint point);

// False where the platform neither places windows nor tells where they are, as on Wayland:
// there a window's position reads as made up values.
bool positionsKnown();

} // namespace frame
