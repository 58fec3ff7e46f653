// The leader window: ten rows painted straight from the table, and a name box for a new entry.
#include "RecWin.h"

#include "AppIcon.h"
#include "CountWords.h"
#include "LeaderAccess.h"
#include "Look.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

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
    a11y::installLeaders(this, {&m_records, [this](int row) { return rowRect(row); }});
    setWindowTitle(QStringLiteral("Таблица лидеров"));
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
    NameEd->setAccessibleName(QStringLiteral("Имя"));

    FormCreate();
}

void TRecFrm::placeNameBox(int row)
{
    NameEd->move(NameBoxLeft, RowPitch * row - 17);
    NameEd->setAccessibleDescription(
        QStringLiteral("Новый рекорд: %1 место, %2. Введите имя и нажмите Enter")
            .arg(row)
            .arg(a11y::countOf(m_records[size_t(row - 1)].Points, "очко", "очка", "очков")));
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

void TRecFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    look::centreOnScreen(this);
    // The player types the name at once, without clicking into the box first.
    if (!NameEd->isHidden())
        NameEd->setFocus(Qt::ActiveWindowFocusReason);
}

void TRecFrm::keyPressEvent(QKeyEvent *event)
{
    // Esc ends the window like a click, so a name typed so far is kept either way.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        FormClick();
        return;
    }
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
}

void TRecFrm::FormClick()
{
    accept();
}

bool TRecFrm::NameEdKeyDown(int key)
{
    // Modifiers do not matter: Shift+Enter or Ctrl+Enter end the entry too.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    FormClick();
    return true;
}
