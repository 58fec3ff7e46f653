// The tooltip over the board, drawn like the toolkit's own.
#include "HintLabel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QToolTip>

namespace {

// Where the toolkit puts a tooltip relative to the pointer: clear of the pointer's arrow.
constexpr QPoint PointerOffset(2, 16);
// Below an area with no pointer on it, a small gap is enough.
constexpr QPoint AreaOffset(0, 3);

} // namespace

HintLabel::HintLabel(QWidget *owner)
    : QLabel(owner, Qt::ToolTip | Qt::BypassGraphicsProxyWidget | Qt::WindowTransparentForInput)
{
    setObjectName(QStringLiteral("hint"));
    // Under the pointer it must not take the board's pointer moves.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
    setFrameStyle(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &HintLabel::withdraw);
}

void HintLabel::showAt(const QPoint &globalPos, const QString &text, int ms)
{
    place(text, globalPos + PointerOffset, globalPos.y() - 4, globalPos, ms);
}

void HintLabel::showBelow(const QRect &globalArea, const QString &text, int ms)
{
    place(text, globalArea.bottomLeft() + AreaOffset, globalArea.top() - AreaOffset.y(), globalArea.center(),
          ms);
}

void HintLabel::place(const QString &text, QPoint below, int aboveBottom, QPoint onScreen, int ms)
{
    setText(text);
    adjustSize();
    QPoint at = below;
    if (const QScreen *screen = QGuiApplication::screenAt(onScreen)) {
        const QRect area = screen->availableGeometry();
        at.setX(std::clamp(at.x(), area.left(), area.right() - width() + 1));
        if (at.y() + height() > area.bottom() + 1)
            at.setY(aboveBottom - height()); // above instead, near the bottom edge
    }
    move(at);
    show();
    raise();
    m_timer.start(ms);
}

void HintLabel::withdraw()
{
    m_timer.stop();
    hide();
}

void HintLabel::paintEvent(QPaintEvent *event)
{
    QStylePainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    painter.drawPrimitive(QStyle::PE_PanelTipLabel, frame);
    painter.end();
    QLabel::paintEvent(event);
}
