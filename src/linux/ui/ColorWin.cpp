// The colour dialog: working copies of the scheme, edited one swatch at a time with a colour picker.
#include "ColorWin.h"

#include "AppIcon.h"
#include "Spoken.h"
#include "Texts.h"
#include "FramePlace.h"
#include "Look.h"
#include "Modal.h"
#include "QtDisplay.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QColorDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QShowEvent>

#include <algorithm>

namespace {

constexpr int ClientWidth = 206;
constexpr int ClientHeight = 267;
constexpr int RowPitch = 31;
constexpr display::Color White = 0xFFFFFF;
constexpr display::Color Grey = 0x808080;
constexpr display::Color BtnShadow = 0x80000010; // system colour: the shaded side of a button

// A button with no face of its own: whatever lies beneath shows through, and a thin frame
// appears only while the pointer is over it or it is held down. It takes the keyboard, but
// shows that it has it only once the player has used the keyboard in its window, as the
// desktops do: a player who only points sees the window as it always was.
class FlatButton : public QAbstractButton
{
public:
    // Draws the keyboard's mark on the button, in the button's coordinates.
    using FocusMark = std::function<void(QPainter &)>;

    FlatButton(QWidget *parent, const QRect &geometry, const bool &keysUsed)
        : QAbstractButton(parent), m_keysUsed(keysUsed)
    {
        setGeometry(geometry);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover); // repaint on entering and leaving, for the frame
    }

    void setFocusMark(FocusMark mark) { m_focusMark = std::move(mark); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const bool down = isDown();
        if (down || underMouse()) {
            // Drawn from the same system colour table as the swatch edges, not from the style's
            // palette, so the frame looks alike wherever the game runs.
            // Filled one pixel wide rather than stroked: on an enlarged desktop a pen's line
            // straddles the pixel's edge, and the frame would lose half its top and left sides.
            const QColor light = display::toQColor(display::clBtnHighlight);
            const QColor dark = display::toQColor(BtnShadow);
            const QRect r = rect();
            const QColor first = down ? dark : light;
            const QColor second = down ? light : dark;
            painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), first);
            painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), first);
            painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), second);
            painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), second);
        }
        if (!text().isEmpty()) {
            painter.setFont(font());
            painter.setPen(palette().color(QPalette::WindowText));
            const QRect textRect = down ? rect().translated(1, 1) : rect();
            painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text());
        }
        if (hasFocus() && m_keysUsed && m_focusMark)
            m_focusMark(painter);
    }

private:
    const bool &m_keysUsed;
    FocusMark m_focusMark;
};

// The dialog and its buttons as assistive technology reads them: as the toolkit's own would, with
// their places in device pixels, as the game gives every place, so that a magnifier goes to the
// button that has the keyboard also on an enlarged desktop.
class FlatButtonAccessible final : public QAccessibleWidget
{
public:
    explicit FlatButtonAccessible(FlatButton *button) : QAccessibleWidget(button, QAccessible::Button) { }

    QRect rect() const override { return frame::onScreen(widget()); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return button()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = button()->isDown();
        return state;
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        // Later, as a click would come: the picker a swatch opens runs a loop of its own.
        if (action == pressAction())
            button()->animateClick();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
};

class DialogAccessible final : public QAccessibleWidget
{
public:
    explicit DialogAccessible(QWidget *dialog) : QAccessibleWidget(dialog, QAccessible::Dialog) { }
    QRect rect() const override { return frame::onScreen(widget()); }
};

QAccessibleInterface *colourDialogInterface(const QString &, QObject *object)
{
    if (auto *dialog = qobject_cast<TColorFrm *>(object))
        return new DialogAccessible(dialog);
    if (auto *button = dynamic_cast<FlatButton *>(object))
        return new FlatButtonAccessible(button);
    return nullptr;
}

// A transparent area that its owner paints through a callback.
class PaintBox : public QWidget
{
public:
    PaintBox(QWidget *parent, const QRect &geometry, std::function<void(PaintBox *)> onPaint)
        : QWidget(parent), m_onPaint(std::move(onPaint))
    {
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent *) override { m_onPaint(this); }

private:
    std::function<void(PaintBox *)> m_onPaint;
};

struct CaptionButton
{
    int left;
    int top;
    int width;
    int height;
    const char *caption;
    int pixelSize;
};

constexpr CaptionButton OkLayout{10, 236, 90, 25, game::texts::ColorOk, 11};
constexpr CaptionButton CancelLayout{106, 236, 90, 25, game::texts::ColorCancel, 11};
constexpr CaptionButton DefaultsLayout{8, 194, 190, 30, game::texts::ColorDefaults, 16};

// The swatch buttons are made for the cube rows first and for the background row last.
constexpr std::array<int, 6> SwatchButtonTags{1, 2, 3, 4, 5, 0};

QRect paintBoxRect(int tag)
{
    return QRect(11, 11 + RowPitch * tag, 184, 25);
}
QRect swatchButtonRect(int tag)
{
    return QRect(8, 8 + RowPitch * tag, 190, 30);
}

QString swatchLabel(int tag)
{
    return QString::fromStdString(spoken::swatchLabel(tag));
}

// The colour of the keyboard's mark over a square filled with `fill` and edged with `lit` and
// `shaded`, chosen by the rule of the board's own mark over a cube: of a few plain colours, the
// one farthest from everything around it, so that it shows on any colour the player picks.
QColor markColor(display::Color fill, display::Color lit, display::Color shaded)
{
    display::ColorScheme around; // the board's rule reads the mark's surroundings from a scheme
    around.Colors = {shaded, fill, 0, 0, 0, 0};
    around.LightColors = {0, lit, 0, 0, 0, 0};
    return display::toQColor(display::markColor(around, 1));
}

} // namespace

struct TColorFrm::Controls
{
    FlatButton *SpeedButton1 = nullptr;
    FlatButton *SpeedButton2 = nullptr;
    FlatButton *SpeedButton9 = nullptr;
    std::array<PaintBox *, 6> paintBoxes{}; // by tag
    std::array<FlatButton *, 6> swatchButtons{}; // by tag
    QColorDialog *ColorDlg = nullptr; // made on the first pick
    bool keysUsed = false; // the player has pressed a key in the dialog: the focus shows

    // The buttons as the keyboard goes through them: the swatches top down, then the defaults,
    // Ok and cancel, as a player reads them.
    std::array<FlatButton *, 9> readingOrder() const
    {
        return {swatchButtons[0], swatchButtons[1], swatchButtons[2], swatchButtons[3], swatchButtons[4],
                swatchButtons[5], SpeedButton9,     SpeedButton1,     SpeedButton2};
    }
};

TColorFrm::TColorFrm(display::ColorScheme &scheme, QWidget *parent)
    : QDialog(parent, look::ToolWindowFlags), Copy(scheme), m_scheme(scheme), m_controls(std::make_unique<Controls>())
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(colourDialogInterface);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setWindowTitle(QString::fromUtf8(game::texts::ColorCaption));
    setWindowIcon(appIcon());
    setFixedSize(ClientWidth, ClientHeight);
    setFont(look::sansFont(11));
    look::paintBlack(this);

    Controls &c = *m_controls;
    auto captionButton = [this, &c](const CaptionButton &layout, const QColor &color) {
        auto *button
            = new FlatButton(this, QRect(layout.left, layout.top, layout.width, layout.height), c.keysUsed);
        button->setText(QString::fromUtf8(layout.caption));
        button->setFont(look::sansFont(layout.pixelSize));
        look::setTextColor(button, color);
        // A dotted frame two pixels inside the button's edge, clear of the pointer's frame; its
        // sides an odd number of pixels long, so that a dot sits in every corner.
        const QColor mark = markColor(display::fromQColor(color), display::fromQColor(color), 0x000000);
        const QRect frame = look::withOddSides(button->rect().adjusted(2, 2, -2, -2));
        button->setFocusMark(
            [frame, mark](QPainter &painter) { display::drawDottedFrame(painter, frame, mark); });
        return button;
    };
    c.SpeedButton1 = captionButton(OkLayout, look::Yellow);
    c.SpeedButton2 = captionButton(CancelLayout, look::Yellow);
    c.SpeedButton9 = captionButton(DefaultsLayout, look::Red);

    for (int tag = 0; tag < 6; ++tag) {
        auto *box = new PaintBox(this, paintBoxRect(tag),
                                 [this, tag](PaintBox *sender) { PaintBox1Paint(sender, tag); });
        box->setFont(look::sansFont(16));
        look::setTextColor(box, look::Aqua);
        c.paintBoxes[tag] = box;
    }
    // Made after the swatches so that they lie on top and take every click on a row.
    for (int tag : SwatchButtonTags) {
        auto *button = new FlatButton(this, swatchButtonRect(tag), c.keysUsed);
        connect(button, &QAbstractButton::clicked, this, [this, tag] { SpeedButton4Click(tag); });
        // The board's mark, over the swatch: a dotted square two pixels inside its edges.
        const QRect square = paintBoxRect(tag).translated(-swatchButtonRect(tag).topLeft());
        const QRect markSquare
            = QRect(square.topLeft(), QSize(square.height(), square.height())).adjusted(2, 2, -2, -2);
        button->setFocusMark([this, tag, markSquare](QPainter &painter) {
            const QColor mark = markColor(EdColors[tag], tag == 0 ? White : EdLights[tag],
                                          tag == 0 ? Grey : display::clWindowFrame);
            display::drawDottedFrame(painter, markSquare, mark);
        });
        c.swatchButtons[tag] = button;
    }
    const auto order = c.readingOrder();
    for (size_t i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    for (FlatButton *button : order)
        button->installEventFilter(this);

    connect(c.SpeedButton1, &QAbstractButton::clicked, this, &TColorFrm::SpeedButton1Click);
    connect(c.SpeedButton2, &QAbstractButton::clicked, this, &TColorFrm::SpeedButton2Click);
    connect(c.SpeedButton9, &QAbstractButton::clicked, this, &TColorFrm::SpeedButton9Click);

    // Qt keeps the picker's custom colours for the whole process; ours belong to one dialog.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, Qt::white);
    m_picker = [this](const QColor &initial, QWidget *) { return runColorDlg(initial); };
}

TColorFrm::~TColorFrm() = default;

void TColorFrm::setColorPicker(ColorPicker picker)
{
    m_picker = std::move(picker);
}

QWidget *TColorFrm::okButton() const
{
    return m_controls->SpeedButton1;
}
QWidget *TColorFrm::cancelButton() const
{
    return m_controls->SpeedButton2;
}
QWidget *TColorFrm::defaultsButton() const
{
    return m_controls->SpeedButton9;
}
QWidget *TColorFrm::swatchButton(int index) const
{
    return m_controls->swatchButtons.at(index);
}
QWidget *TColorFrm::swatch(int index) const
{
    return m_controls->paintBoxes.at(index);
}

QWidget *TColorFrm::readingOrder(int index) const
{
    return m_controls->readingOrder().at(size_t(index));
}

void TColorFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    look::centreOnScreen(this);
    FormShow();
    // The keyboard starts on the first swatch, where a screen reader starts reading.
    m_controls->swatchButtons[0]->setFocus(Qt::ActiveWindowFocusReason);
}

bool TColorFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    Controls &c = *m_controls;
    if (!c.keysUsed) {
        c.keysUsed = true;
        if (QWidget *focused = focusWidget())
            focused->update();
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    auto *button = static_cast<FlatButton *>(watched);
    const auto order = c.readingOrder();
    const auto at = std::find(order.begin(), order.end(), button);
    if (at == order.end() || key->modifiers() & ~Qt::KeypadModifier)
        return false;
    flow::DialogKey action = flow::DialogKey::Other;
    switch (key->key()) {
    case Qt::Key_Up:
        action = flow::DialogKey::Up;
        break;
    case Qt::Key_Left:
        action = flow::DialogKey::Left;
        break;
    case Qt::Key_Down:
        action = flow::DialogKey::Down;
        break;
    case Qt::Key_Right:
        action = flow::DialogKey::Right;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Space presses a button by itself; Return does the same here, as on the board.
        action = flow::DialogKey::Press;
        break;
    default:
        break;
    }
    const int focused = int(at - order.begin());
    const flow::DialogStep step = flow::colourDialogKey(focused, action, key->isAutoRepeat());
    if (step.focus != focused)
        order[size_t(step.focus)]->setFocus(step.focus < focused ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    if (step.press)
        button->click();
    return step.taken;
}

void TColorFrm::FormShow()
{
    Copy.open();
    nameSwatches();
}

void TColorFrm::nameSwatches()
{
    for (int tag = 0; tag < 6; ++tag) {
        m_controls->swatchButtons[tag]->setAccessibleName(
            QString::fromStdString(spoken::swatchName(tag, EdColors[tag])));
    }
}

void TColorFrm::PaintBox1Paint(QWidget *sender, int tag)
{
    const int h = sender->height();
    const int w = sender->width();
    const QRect square(0, 0, h, h);
    QPainter painter(sender);
    painter.fillRect(square, display::toQColor(EdColors[tag]));
    display::drawBevel(painter, square, tag == 0 ? White : EdLights[tag],
                       tag == 0 ? Grey : display::clWindowFrame);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setFont(sender->font());
    painter.setPen(sender->palette().color(QPalette::WindowText));
    painter.drawText(QRect(h, 0, w - h, h), Qt::AlignCenter | Qt::TextSingleLine, swatchLabel(tag));
}

void TColorFrm::SpeedButton4Click(int tag)
{
    PickColor(tag);
    repaint();
}

void TColorFrm::PickColor(int index)
{
    if (!m_picker)
        return;
    const QColor initial = display::toQColor(display::resolveColor(EdColors[index]));
    const std::optional<QColor> chosen = m_picker(initial, this);
    if (!chosen)
        return;
    Copy.pick(index, display::fromQColor(*chosen));
    nameSwatches();
}

std::optional<QColor> TColorFrm::runColorDlg(const QColor &initial)
{
    QColorDialog *&dialog = m_controls->ColorDlg;
    if (!dialog) {
        dialog = new QColorDialog(this);
        dialog->setOption(QColorDialog::DontUseNativeDialog);
    }
    dialog->setCurrentColor(initial);
    if (execModal(*dialog, this) != QDialog::Accepted)
        return std::nullopt;
    return dialog->selectedColor();
}

void TColorFrm::SpeedButton1Click()
{
    Copy.accept();
    // After the copy, so that whoever hears of the result finds the scheme already changed.
    accept();
}

void TColorFrm::SpeedButton2Click()
{
    reject();
}

void TColorFrm::SpeedButton9Click()
{
    Copy.defaults();
    nameSwatches();
    accept();
}
