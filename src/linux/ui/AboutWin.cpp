// The About box: title, icon and two credit lines on black; any click closes it.
#include "AboutWin.h"

#include "AppIcon.h"
#include "Look.h"
#include "Texts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int ClientWidth = 200;
constexpr int ClientHeight = 78;
constexpr int IconSize = 32;

struct LabelLayout
{
    int left;
    int top;
    const char *text;
    int pixelSize;
};

constexpr LabelLayout TitleLayout{73, 8, game::texts::AboutTitle, 13};
constexpr LabelLayout Credit1Layout{58, 33, game::texts::AboutCredit1, 11};
constexpr LabelLayout Credit2Layout{72, 53, game::texts::AboutCredit2, 11};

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
    setFixedSize(ClientWidth, ClientHeight);
    setFont(look::sansFont(11));
    look::paintBlack(this);
    setCursor(Qt::PointingHandCursor);

    auto makeLabel = [this](const LabelLayout &layout, const QColor &color) {
        auto *label = new QLabel(QString::fromUtf8(layout.text), this);
        label->setFont(look::sansFont(layout.pixelSize));
        look::setTextColor(label, color);
        label->move(layout.left, layout.top);
        label->adjustSize(); // keeps its left edge and grows to the right with its text
        return label;
    };
    Label1 = makeLabel(TitleLayout, look::Aqua);
    Label3 = makeLabel(Credit1Layout, look::Yellow);
    Label4 = makeLabel(Credit2Layout, look::Yellow);
    Image = new IconLabel(this);
    Image->setGeometry(5, 5, IconSize, IconSize);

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
    Image->setPixmap(windowIcon().pixmap(QSize(IconSize, IconSize), 1.0));
}

void TAboutFrm::FormClick()
{
    reject();
}
