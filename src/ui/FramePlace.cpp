// Placing a window by its frame before the window manager has drawn one.
#include "FramePlace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace frame {

namespace {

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
            static_cast<QWindow *>(watched)->setFramePosition(m_topLeft);
            deleteLater();
        }
        return false;
    }

private:
    QPoint m_topLeft;
};

} // namespace

void placeAtFirstShow(QWidget *window, QPoint topLeft)
{
    // The widget's own idea of where it is, for platforms with no frames at all.
    window->move(topLeft);
    // The client area's position, which a plain move asks for, would put the frame's top-left
    // above and left of `topLeft` under a window manager, and the window would creep up the
    // screen by the frame's height at each start. A frame position tells the window manager
    // that the point is the frame's corner.
    if (QWindow *native = window->windowHandle())
        new FirstShowPlacer(native, topLeft);
}

bool positionsKnown()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace frame
