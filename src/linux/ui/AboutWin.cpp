// The About box: title, icon and two credit lines on black; any click closes it.
#include "AboutWin.h"

#include "AppIcon.h"
#include "Dialogs.h"
#include "Look.h"
#include "QtDisplay.h"
#include "Texts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Shows its picture at the picture's own size. On an enlarged desktop each pixel becomes a
// square of device pixels, as the board's do, where a plain label would smooth the picture.
class IconLabel final : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QPixmap picture = pixmap();
        QPainter painter(this);
        painter.drawPixmap(QRect(QPoint(0, 0), picture.deviceIndependentSize().toSize()), picture);
    }
};

bool isClick(QEvent *event, const QWidget *target)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    return mouse->button() == Qt::LeftButton && target->rect().contains(mouse->position().toPoint());
}

} // namespace

TAboutFrm::TAboutFrm(QWidget *parent) : QDialog(parent, look::ToolWindowFlags)
{
    setWindowTitle(QString::fromUtf8(game::texts::AboutCaption));
    setWindowIcon(appIcon());
    // At factor 1: the toolkit enlarges the whole window by the desktop's whole factor.
    const flow::AboutLayout layout = flow::aboutLayout(1);
    setFixedSize(layout.client.width, layout.client.height);
    setFont(look::sansFont(layout.windowFontPixels));
    look::paintBlack(this);
    setCursor(Qt::PointingHandCursor);

    auto makeLabel = [this](const flow::AboutLine &line) {
        auto *label = new QLabel(QString::fromUtf8(line.text), this);
        label->setFont(look::sansFont(line.fontPixels));
        look::setTextColor(label, display::toQColor(line.color));
        label->move(line.box.x, line.box.y);
        label->adjustSize(); // keeps its left edge and grows to the right with its text
        return label;
    };
    Label1 = makeLabel(layout.lines[0]);
    Label3 = makeLabel(layout.lines[1]);
    Label4 = makeLabel(layout.lines[2]);
    Image = new IconLabel(this);
    Image->setGeometry(display::toQRect(layout.icon));

    for (QLabel *control : {Label1, Label3, Label4, Image})
        control->installEventFilter(this);
    // What the box says, for a screen reader that reads the window rather than each label.
    Image->setAccessibleName(QString::fromUtf8(game::texts::spoken::AboutIcon));
    setAccessibleDescription(
        QStringList{Label1->text(), Label3->text(), Label4->text()}.join(QStringLiteral(". ")));

    FormCreate();
}

void TAboutFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        look::centreOnScreen(this);
}

void TAboutFrm::keyPressEvent(QKeyEvent *event)
{
    // From the keyboard the box ends as a click ends it: by Return or Space, and by Esc, which
    // the dialog takes as ever.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!event->isAutoRepeat())
            FormClick();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TAboutFrm::mouseReleaseEvent(QMouseEvent *event)
{
    if (isClick(event, this))
        FormClick();
}

bool TAboutFrm::eventFilter(QObject *watched, QEvent *event)
{
    auto *control = qobject_cast<QWidget *>(watched);
    if (control && control->parentWidget() == this && isClick(event, control)) {
        FormClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutFrm::FormCreate()
{
    // The same picture as the title bars show, whatever icon the windows were given.
    Image->setPixmap(windowIcon().pixmap(Image->size(), 1.0));
}

void TAboutFrm::FormClick()
{
    reject();
}
