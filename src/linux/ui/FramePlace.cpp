// Placing a window by its frame before the window manager has drawn one, and reading where it
// and the pointer are, in device pixels.
//
// On a desktop that enlarges windows s times the toolkit counts positions in units of s device
// pixels and rounds when it converts: at s = 2 the device position 123,45 would come back as
// 124,46 or 122,44, and a window would walk a pixel at every start. So the positions here are
// taken from and given to the native window itself.
#include "FramePlace.h"

#include "QtDisplay.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <QtGui/private/qwindow_p.h>
#include <QtGui/qpa/qplatformcursor.h>
#include <QtGui/qpa/qplatformscreen.h>
#include <QtGui/qpa/qplatformwindow.h>

#include <cmath>

namespace frame {

namespace {

// How many device pixels make one of the toolkit's pixels in `window`.
qreal scaleOf(const QWindow *window)
{
    return QHighDpiScaling::factor(window);
}

QPoint inDevicePixels(const QPointF &point, qreal scale)
{
    return QPoint(static_cast<int>(std::lround(point.x() * scale)),
                  static_cast<int>(std::lround(point.y() * scale)));
}

// Waits for the native window's first show event. By then every move and resize of the widget
// has reached the native window (each of them asks for the client area's position again), and
// the window is mapped right after it: a frame position given here is the one the window
// manager sees when it first frames the window.
class FirstShowPlacer final : public QObject
{
public:
    FirstShowPlacer(QWindow *window, QPoint topLeft) : QObject(window), m_topLeft(topLeft)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            // A later showing, after minimising, must not take the window back from where
            // the player has moved it since.
            watched->removeEventFilter(this);
            place(static_cast<QWindow *>(watched));
            deleteLater();
        }
        return false;
    }

private:
    // What QWindow::setFramePosition does, without its trip through the toolkit's units: the
    // point is the frame's corner (the window manager is told so), in device pixels.
    void place(QWindow *window) const
    {
        QPlatformWindow *native = window->handle();
        if (!native) {
            window->setFramePosition(m_topLeft / scaleOf(window));
            return;
        }
        QWindowPrivate *state = QWindowPrivate::get(window);
        state->positionPolicy = QWindowPrivate::WindowFrameInclusive;
        state->positionAutomatic = false;
        native->setGeometry(QRect(m_topLeft, native->geometry().size()));
    }

    QPoint m_topLeft;
};

} // namespace

void placeAtFirstShow(QWidget *window, QPoint topLeft)
{
    // The client area's position, which a plain move asks for, would put the frame's top-left
    // above and left of `topLeft` under a window manager, and the window would creep up the
    // screen by the frame's height at each start. A frame position tells the window manager
    // that the point is the frame's corner.
    QWindow *native = window->windowHandle();
    // The widget's own idea of where it is, for platforms with no frames at all.
    const qreal scale = native ? scaleOf(native) : 1;
    window->move(QPoint(static_cast<int>(std::floor(topLeft.x() / scale)),
                        static_cast<int>(std::floor(topLeft.y() / scale))));
    if (native)
        new FirstShowPlacer(native, topLeft);
}

QPoint framePosition(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    const QPlatformWindow *native = handle ? handle->handle() : nullptr;
    if (!native)
        return window->pos(); // never shown: no scale applies yet
    const QMargins frame = native->frameMargins();
    return native->geometry().topLeft() - QPoint(frame.left(), frame.top());
}

QPoint pointerPixel(const QWidget *widget, QPoint skew)
{
    const QWidget *top = widget->window();
    const QWindow *handle = top->windowHandle();
    const QPlatformWindow *native = handle ? handle->handle() : nullptr;
    const QScreen *screen = handle ? handle->screen() : nullptr;
    const QPlatformCursor *cursor = screen ? screen->handle()->cursor() : nullptr;
    if (!native || !cursor)
        return widget->mapFromGlobal(QCursor::pos() - skewInUnits(top, skew));
    // Both points as the window system has them: the toolkit's own QCursor::pos() is already
    // rounded to its units, which can put the pointer a pixel, and so a cell, off.
    const qreal scale = scaleOf(handle);
    const QPoint offset = widget->mapTo(top, QPoint(0, 0));
    const QPoint origin = native->mapToGlobal(inDevicePixels(offset, scale)) + skew;
    return display::pixelAt(QPointF(cursor->pos() - origin) / scale);
}

QPoint screenSkew(const QWidget *window, const QPointF &inWindow, const QPointF &onScreen)
{
    const QWindow *handle = window->windowHandle();
    const QPlatformWindow *native = handle ? handle->handle() : nullptr;
    if (!native)
        return {}; // no window on the screen yet, so nothing to disagree about
    const qreal scale = scaleOf(handle);
    return inDevicePixels(onScreen, scale) - native->mapToGlobal(inDevicePixels(inWindow, scale));
}

QPoint skewInUnits(const QWidget *window, QPoint skew)
{
    const QWindow *handle = window->windowHandle();
    return (QPointF(skew) / (handle ? scaleOf(handle) : 1.0)).toPoint();
}

namespace {

// The native window of `widget`'s window and the device pixel of the screen where `widget`'s
// top-left pixel is shown; no native window before the window is first shown.
const QPlatformWindow *nativeOrigin(const QWidget *widget, QPoint *origin, qreal *scale)
{
    const QWidget *top = widget->window();
    const QWindow *handle = top->windowHandle();
    const QPlatformWindow *native = handle ? handle->handle() : nullptr;
    if (!native)
        return nullptr;
    *scale = scaleOf(handle);
    *origin = native->mapToGlobal(inDevicePixels(widget->mapTo(top, QPoint(0, 0)), *scale));
    return native;
}

} // namespace

QRect onScreen(const QWidget *widget, const QRect &area)
{
    QPoint origin;
    qreal scale = 1;
    if (!nativeOrigin(widget, &origin, &scale))
        return QRect(widget->mapToGlobal(area.topLeft()), area.size());
    const QPoint topLeft = origin + inDevicePixels(area.topLeft(), scale);
    const QPoint bottomRight
        = origin + inDevicePixels(area.topLeft() + QPoint(area.width(), area.height()), scale);
    return QRect(topLeft, bottomRight - QPoint(1, 1));
}

QRect onScreen(const QWidget *widget)
{
    return widget->isVisible() ? onScreen(widget, widget->rect()) : QRect();
}

QPoint fromScreen(const QWidget *widget, QPoint point)
{
    QPoint origin;
    qreal scale = 1;
    if (!nativeOrigin(widget, &origin, &scale))
        return widget->mapFromGlobal(point);
    return display::pixelAt(QPointF(point - origin) / scale);
}

bool positionsKnown()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace frame
