// The leader window: ten rows painted straight from the table, and a name box for a new entry.
#include "RecWin.h"

#include "AppIcon.h"
#include "Dialogs.h"
#include "Spoken.h"
#include "Texts.h"
#include "LeaderAccess.h"
#include "Look.h"
#include "QtDisplay.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int ClientWidth = 202;
constexpr int ClientHeight = 260;
constexpr int RowPitch = 25;
constexpr int NumberLeft = 10;
constexpr int NameLeft = 40;
constexpr int PointsLeft = 150;
constexpr int NameBoxLeft = 30;

int rowTop(int row)
{
    return RowPitch * row - 15;
}

} // namespace

TRecFrm::TRecFrm(const store::RecordTable &records, QWidget *parent)
    : QDialog(parent, look::ToolWindowFlags), m_records(records)
{
    a11y::installLeaders(this, {&m_records, [this](int row) { return rowRect(row); },
                                [this] { return keyboardRow(); }});
    setWindowTitle(QString::fromUtf8(game::texts::LeaderCaption));
    setWindowIcon(appIcon());
    setFixedSize(ClientWidth, ClientHeight);
    setFont(look::sansFont(11));
    look::paintBlack(this);
    setCursor(Qt::PointingHandCursor);

    NameEd = new QLineEdit(this);
    NameEd->setGeometry(NameBoxLeft, 80, 100, 21);
    NameEd->setMaxLength(store::NameLength);
    NameEd->setFont(look::sansFont(11));
    NameEd->installEventFilter(this);
    NameEd->setAccessibleName(QString::fromUtf8(game::texts::spoken::NameBox));

    FormCreate();
}

void TRecFrm::placeNameBox(int row)
{
    NameEd->move(NameBoxLeft, RowPitch * row - 17);
    NameEd->setAccessibleDescription(
        QString::fromStdString(spoken::newRecordPrompt(row, m_records[size_t(row - 1)].Points)));
    NameEd->clear();
    NameEd->show();
}

void TRecFrm::hideNameBox()
{
    NameEd->hide();
    // A hidden window keeps its focus widget even when that widget is hidden; without this the
    // next showing would send the keys to the invisible box, and Enter there would close it.
    NameEd->clearFocus();
}

QRect TRecFrm::rowRect(int row) const
{
    return QRect(NumberLeft, rowTop(row), ClientWidth - 2 * NumberLeft, QFontMetrics(m_textFont).height());
}

QString TRecFrm::typedName() const
{
    return NameEd->text();
}

void TRecFrm::paintEvent(QPaintEvent *)
{
    FormPaint();
}

int TRecFrm::keyboardRow() const
{
    return NameEd->isHidden() && isActiveWindow() ? m_row.row() : 0;
}

void TRecFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    look::centreOnScreen(this);
    // The player types the name at once, without clicking into the box first.
    if (!NameEd->isHidden())
        NameEd->setFocus(Qt::ActiveWindowFocusReason);
    // Without it the window holds the keyboard itself, on the first row, and shows that only
    // once a key moves there.
    m_row.reset();
}

void TRecFrm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The table takes the focus as the window comes up, so that a screen reader reads a row.
    if (event->type() == QEvent::ActivationChange && keyboardRow())
        tellKeyboardRow();
}

void TRecFrm::keyPressEvent(QKeyEvent *event)
{
    // Esc ends the window like a click, so a name typed so far is kept either way.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        FormClick();
        return;
    }
    if (keyboardRow() && !(event->modifiers() & ~Qt::KeypadModifier) && tableKeyDown(event->key()))
        return;
    QDialog::keyPressEvent(event);
}

void TRecFrm::mouseReleaseEvent(QMouseEvent *event)
{
    // Clicks on the name box stay with the box; only the bare client area closes the window.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        FormClick();
}

bool TRecFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == NameEd && event->type() == QEvent::KeyPress) {
        if (NameEdKeyDown(static_cast<QKeyEvent *>(event)->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TRecFrm::FormCreate()
{
    m_textFont = look::sansFont(11);
    m_textColor = look::Yellow;
}

void TRecFrm::FormPaint()
{
    QPainter painter(this);
    painter.setFont(m_textFont);
    painter.setPen(m_textColor);
    painter.setBackgroundMode(Qt::TransparentMode);
    const int ascent = QFontMetrics(m_textFont).ascent();
    for (int n = 1; n <= store::RecordCount; ++n) {
        const store::TRecord &record = m_records[n - 1];
        const int baseline = rowTop(n) + ascent;
        painter.drawText(NumberLeft, baseline, QString::number(n));
        painter.drawText(NameLeft, baseline, QString::fromStdString(record.name()));
        painter.drawText(PointsLeft, baseline, QString::number(record.Points));
    }
    // The keyboard's row: a dotted frame around it, in white, which stands apart from the black
    // ground and the yellow text alike.
    if (m_row.marked() && NameEd->isHidden()) {
        const QRect row = rowRect(m_row.row());
        display::drawDottedFrame(painter, look::withOddSides(row.adjusted(-3, -2, 3, 2)), Qt::white);
    }
}

void TRecFrm::FormClick()
{
    accept();
}

bool TRecFrm::tableKeyDown(int key)
{
    flow::TableKey action = flow::TableKey::Other;
    switch (key) {
    case Qt::Key_Up:
        action = flow::TableKey::Up;
        break;
    case Qt::Key_Down:
        action = flow::TableKey::Down;
        break;
    case Qt::Key_Home:
        action = flow::TableKey::Home;
        break;
    case Qt::Key_PageUp:
        action = flow::TableKey::PageUp;
        break;
    case Qt::Key_End:
        action = flow::TableKey::End;
        break;
    case Qt::Key_PageDown:
        action = flow::TableKey::PageDown;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        action = flow::TableKey::Enter;
        break;
    default:
        break;
    }
    const flow::LeaderTableRow::Change change = m_row.key(action);
    if (change.close)
        FormClick();
    if (change.redraw)
        update();
    if (change.moved)
        tellKeyboardRow();
    return change.taken;
}

void TRecFrm::tellKeyboardRow()
{
    // Nothing is made while no assistive technology listens. The window's interface gives the
    // keyboard's row as its focused child.
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(this);
    if (QAccessibleInterface *row = window ? window->focusChild() : nullptr) {
        QAccessibleEvent focus(row, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

bool TRecFrm::NameEdKeyDown(int key)
{
    // Modifiers do not matter: Shift+Enter or Ctrl+Enter end the entry too.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    FormClick();
    return true;
}
