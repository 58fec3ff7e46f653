// The main window: menu, board image, pointer play, and the commands that open the other windows.
#include "MainWin.h"

#include "AboutWin.h"
#include "AppIcon.h"
#include "BoardAccess.h"
#include "ClickSound.h"
#include "ColorWin.h"
#include "ErrorBox.h"
#include "FramePlace.h"
#include "HintLabel.h"
#include "Modal.h"
#include "Paths.h"
#include "QtDisplay.h"
#include "RecWin.h"
#include "Texts.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QDir>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int TooltipMs = 2000;

flow::Button buttonOf(Qt::MouseButton button)
{
    return button == Qt::LeftButton ? flow::Button::Left : flow::Button::Other;
}

// The client area: shows the board image and hands the pointer to the main window.
class BoardArea final : public QWidget
{
public:
    explicit BoardArea(TMainFrm *owner) : QWidget(owner), m_owner(owner)
    {
        // Before anything asks for the board's interface: the toolkit keeps the first it made.
        a11y::installBoard(this, {&owner->Game, &owner->keyboardCell(), &owner->Scheme});
        setFixedSize(display::BoardWidth, display::BoardHeight);
        setMouseTracking(true);
        // The image covers every pixel, so nothing needs erasing underneath it.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_StaticContents);
    }

protected:
    void paintEvent(QPaintEvent *event) override { m_owner->FormPaint(event->rect()); }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        noteScreenPoint(event);
        const QPoint p = boardPixel(event);
        m_owner->FormMouseMove(p.x(), p.y());
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        noteScreenPoint(event);
        const QPoint p = boardPixel(event);
        m_owner->FormMouseDown(event->button(), p.x(), p.y());
    }
    // As with any tooltip, the pointer leaving puts it away; its text stays.
    void leaveEvent(QEvent *) override { m_owner->hintLabel()->withdraw(); }
    // Watches the main window's native window (see TMainFrm::FormShow). Coming back into the
    // window onto the board is a move onto the cell entered, even onto the pixel the pointer
    // left from: the toolkit sends no move for a position it saw last, though the board may
    // have changed under it since. The point is taken as the window system gives it, relative
    // to the window: the widget's own enter event places it from the screen position and
    // where the toolkit believes the window stands, which some window managers (weston's
    // X11 one) leave off by the frame.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Enter && watched == window()->windowHandle()) {
            const auto *enter = static_cast<QEnterEvent *>(event);
            const QPointF inWindow = enter->position();
            m_owner->notePointerAt(inWindow, enter->globalPosition());
            const QPoint p = display::pixelAt(mapFrom(window(), inWindow));
            if (rect().contains(p))
                m_owner->FormMouseMove(p.x(), p.y());
        }
        return false;
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const QPoint p = boardPixel(event);
        m_owner->FormMouseUp(event->button(), p.x(), p.y());
    }
    bool event(QEvent *event) override
    {
        // The tooltip is driven by the pointer play alone, never by the toolkit's hover delay.
        if (event->type() == QEvent::ToolTip)
            return true;
        // Any modal window: the leader table, a dialog, a message box.
        if (event->type() == QEvent::WindowBlocked)
            m_owner->endKeyboardUse();
        return QWidget::event(event);
    }

private:
    void noteScreenPoint(const QMouseEvent *event)
    {
        m_owner->notePointerAt(event->scenePosition(), event->globalPosition());
    }

    // The board pixel under the pointer. Positions come in the toolkit's units, fractional on an
    // enlarged desktop, and the event's own point in the widget is already rounded to whole
    // units, which can put a device pixel on a cell's edge into the next cell: the point in the
    // window is exact. An event made up by a program for the widget alone may carry the widget's
    // point in its place; it then lies a menu bar away, and the widget's point is the one meant.
    QPoint boardPixel(const QMouseEvent *event) const
    {
        const QPointF exact = mapFrom(window(), event->scenePosition());
        const QPointF rounded = event->position();
        const bool agree = qAbs(exact.x() - rounded.x()) < 1 && qAbs(exact.y() - rounded.y()) < 1;
        return display::pixelAt(agree ? exact : rounded);
    }

    TMainFrm *m_owner;
};

QAction *addItem(QMenu *menu, const QString &text, const QKeySequence &shortcut = {})
{
    QAction *action = menu->addAction(text);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

QAction *addOption(QMenu *menu, const QString &text, bool checked)
{
    QAction *action = menu->addAction(text);
    action->setCheckable(true); // a click flips the mark and does nothing else
    action->setChecked(checked);
    return action;
}

} // namespace

TMainFrm::TMainFrm(const store::FilePlaces &places, QWidget *parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      Flow(static_cast<flow::FrontEnd &>(*this), m_files, places),
      Game(Flow.Game),
      Scheme(Flow.Scheme),
      Records(Flow.Records),
      m_board(new BoardArea(this)),
      m_hintLabel(new HintLabel(this)),
      m_clickSound(std::make_unique<ClickSound>(
          ClickSoundFiles::forExecutableIn(QCoreApplication::applicationDirPath()))),
      m_sound(m_clickSound.get())
{
    Flow.setImage(m_boardImage.view());
    buildMenu();
    setCentralWidget(m_board);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowIcon(appIcon());
    move(m_framePos);
    RecFrm = new TRecFrm(Records, this);
}

TMainFrm::TMainFrm(const QString &folder, QWidget *parent)
    : TMainFrm(store::FilePlaces::beside(files::toPath(QDir(folder).absolutePath())), parent)
{ }

TMainFrm::~TMainFrm() = default;

void TMainFrm::setSoundCue(SoundCue *cue)
{
    m_sound = cue;
}

void TMainFrm::setFrameWait(std::function<void()> wait)
{
    m_frameWait = std::move(wait);
}

int TMainFrm::frameRate() const
{
    const QScreen *shownOn = screen();
    const qreal rate = shownOn ? shownOn->refreshRate() : 0;
    return rate >= 1 ? qRound(rate) : 60;
}

void TMainFrm::waitForFrame()
{
    if (m_frameWait) {
        m_frameWait();
        return;
    }
    // The frame just presented stays a whole display frame; what the window system sends
    // meanwhile is handled, the player's input only once the settling has ended.
    const int rate = frameRate();
    QEventLoop frame;
    QTimer::singleShot((1000 + rate - 1) / rate, Qt::PreciseTimer, &frame, &QEventLoop::quit);
    frame.exec(QEventLoop::ExcludeUserInputEvents);
}

void TMainFrm::buildMenu()
{
    GameMenu = menuBar()->addMenu(QString::fromUtf8(game::texts::GameMenu));
    NewGame = addItem(GameMenu, QString::fromUtf8(game::texts::NewGame), QKeySequence(Qt::Key_F5));
    RecordsMI = addItem(GameMenu, QString::fromUtf8(game::texts::RecordsMI));
    N1 = GameMenu->addSeparator();
    ExitMI = addItem(GameMenu, QString::fromUtf8(game::texts::ExitMI), QKeySequence(Qt::Key_Escape));

    N3 = menuBar()->addMenu(QString::fromUtf8(game::texts::SettingsMenu));
    AnimMI = addOption(N3, QString::fromUtf8(game::texts::AnimMI), true);
    KonturMI = addOption(N3, QString::fromUtf8(game::texts::KonturMI), false);
    SoundMI = addOption(N3, QString::fromUtf8(game::texts::SoundMI), true);
    N5 = N3->addSeparator();
    ColoMI = addItem(N3, QString::fromUtf8(game::texts::ColoMI));

    N2 = menuBar()->addMenu(QString::fromUtf8(game::texts::HelpMenu));
    AboutMI = addItem(N2, QString::fromUtf8(game::texts::AboutMI));

    connect(NewGame, &QAction::triggered, this, &TMainFrm::NewGameClick);
    connect(RecordsMI, &QAction::triggered, this, &TMainFrm::RecordsMIClick);
    connect(ExitMI, &QAction::triggered, this, &TMainFrm::ExitMIClick);
    connect(ColoMI, &QAction::triggered, this, &TMainFrm::ColoMIClick);
    connect(AboutMI, &QAction::triggered, this, &TMainFrm::AboutMIClick);
}

QAction *TMainFrm::optionItem(flow::Option option) const
{
    switch (option) {
    case flow::Option::Animation:
        return AnimMI;
    case flow::Option::Blocks:
        return KonturMI;
    case flow::Option::Sound:
        break;
    }
    return SoundMI;
}

bool TMainFrm::ticked(flow::Option option) const
{
    return optionItem(option)->isChecked();
}

void TMainFrm::setTicked(flow::Option option, bool on)
{
    optionItem(option)->setChecked(on);
}

void TMainFrm::showEvent(QShowEvent *event)
{
    const bool first = !m_shown;
    if (first) {
        m_shown = true;
        FormShow();
    }
    QMainWindow::showEvent(event);
    // Ask for the keyboard at once, so F5 and Esc work before the first click even where no
    // window manager hands out the focus.
    if (first)
        activateWindow();
}

void TMainFrm::FormShow()
{
    IniName = files::toQString(Flow.places().settings.path);
    RecName = files::toQString(Flow.places().records.path);
    if (const auto settings = Flow.load())
        m_framePos = QPoint(settings->x, settings->y);
    frame::placeAtFirstShow(this, m_framePos);
    windowHandle()->installEventFilter(m_board);
    BoardBmp = display::boardQImage(m_boardImage);
    // The tests replay a known game: GRIMZY_SEED, a number, takes the clock's place.
    Flow.start(flow::seedFrom(qgetenv("GRIMZY_SEED").constData()));
}

void TMainFrm::FormPaint(const QRect &area)
{
    QPainter painter(m_board);
    painter.drawImage(area, BoardBmp, area);
    // The keyboard's mark is drawn on the screen only; the board image never holds it.
    const game::KeyboardCell &keys = Flow.keyboardCell();
    if (keys.inUse()) {
        const game::Cell cell = keys.cell();
        if (area.intersects(display::toQRect(display::cellRect(cell.col, cell.row))))
            display::drawKeyMark(painter, Scheme, cell.col, cell.row, Game.Board(cell.col, cell.row));
    }
}

void TMainFrm::redrawBoard()
{
    Flow.redrawBoard();
}

void TMainFrm::present(const std::vector<display::Rect> &areas)
{
    // Synchronous: each frame of the settling must be on screen before the next cell moves.
    QRegion dirty;
    for (const display::Rect &area : areas)
        dirty += display::toQRect(area);
    m_board->repaint(dirty);
}

void TMainFrm::setCaption(const std::string &text)
{
    setWindowTitle(QString::fromStdString(text));
    a11y::captionChanged(m_board);
}

void TMainFrm::playCue()
{
    if (m_sound)
        m_sound->play();
}

void TMainFrm::showHint(const std::string &text, flow::HintSpot where, const display::Rect &spot)
{
    const QRect area = display::toQRect(spot);
    const QPoint onScreen = m_board->mapToGlobal(area.topLeft()) + frame::skewInUnits(this, m_screenSkew);
    if (where == flow::HintSpot::Pointer)
        m_hintLabel->showAt(onScreen, QString::fromStdString(text), TooltipMs);
    else
        m_hintLabel->showBelow(QRect(onScreen, area.size()), QString::fromStdString(text), TooltipMs);
}

void TMainFrm::withdrawHint()
{
    m_hintLabel->withdraw();
}

void TMainFrm::notePointerAt(const QPointF &inWindow, const QPointF &screen)
{
    m_screenSkew = frame::screenSkew(this, inWindow, screen);
}

std::optional<game::Cell> TMainFrm::cellUnderPointer() const
{
    if (!m_board->underMouse())
        return std::nullopt;
    const QPoint p = frame::pointerPixel(m_board, m_screenSkew);
    const auto cell = display::cellAt(p.x(), p.y());
    if (!cell || !m_board->rect().contains(p))
        return std::nullopt;
    return game::Cell{cell->col, cell->row};
}

void TMainFrm::FormMouseMove(int x, int y)
{
    Flow.pointerMove(x, y);
}

void TMainFrm::FormMouseDown(Qt::MouseButton button, int x, int y)
{
    Flow.pointerPress(buttonOf(button), x, y);
}

void TMainFrm::FormMouseUp(Qt::MouseButton button, int x, int y)
{
    Flow.pointerRelease(buttonOf(button), x, y);
}

void TMainFrm::keyPressEvent(QKeyEvent *event)
{
    if (!FormKeyDown(event->key(), event->modifiers()))
        QMainWindow::keyPressEvent(event);
}

bool TMainFrm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // With Ctrl, Alt or Shift held the key is meant for something else; the keypad's own
    // arrows and Enter come with the keypad flag.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (key) {
    case Qt::Key_Left:
        Flow.act(flow::Action::Left);
        return true;
    case Qt::Key_Right:
        Flow.act(flow::Action::Right);
        return true;
    case Qt::Key_Up:
        Flow.act(flow::Action::Up);
        return true;
    case Qt::Key_Down:
        Flow.act(flow::Action::Down);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Flow.act(flow::Action::Play);
        return true;
    default:
        return false;
    }
}

void TMainFrm::endKeyboardUse()
{
    Flow.endKeyboardUse();
}

void TMainFrm::boardChanged()
{
    a11y::boardChanged(m_board);
}

void TMainFrm::keyboardFocusChanged()
{
    a11y::keyboardFocusChanged(m_board);
}

void TMainFrm::keyboardMovePlayed(int points)
{
    a11y::keyboardMovePlayed(m_board, points);
}

void TMainFrm::ExitMIClick()
{
    Flow.command(flow::Command::Exit);
}

void TMainFrm::closeWindow()
{
    close();
}

void TMainFrm::NewGameClick()
{
    Flow.command(flow::Command::NewGame);
}

void TMainFrm::closeEvent(QCloseEvent *event)
{
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

bool TMainFrm::FormClose()
{
    // Where nobody can tell where the window is, it keeps the place it was given.
    const QPoint at = frame::positionsKnown() ? frame::framePosition(this) : m_framePos;
    return Flow.saveSettings(at.x(), at.y());
}

void TMainFrm::showMessage(const std::string &text)
{
    ::showMessage(this, QString::fromStdString(text));
}

void TMainFrm::showError(const std::string &text)
{
    showErrorBox(this, QString::fromStdString(text));
}

std::string TMainFrm::askName(int row)
{
    RecFrm->placeNameBox(row);
    execModal(*RecFrm, this);
    return RecFrm->typedName().toStdString();
}

void TMainFrm::showTable()
{
    RecFrm->hideNameBox();
    execModal(*RecFrm, this);
}

bool TMainFrm::showColours()
{
    TColorFrm dialog(Scheme, this);
    return execModal(dialog, this) == QDialog::Accepted;
}

void TMainFrm::showAbout()
{
    TAboutFrm about(this);
    execModal(about, this);
}

void TMainFrm::RecordsMIClick()
{
    Flow.command(flow::Command::Records);
}

void TMainFrm::AboutMIClick()
{
    Flow.command(flow::Command::About);
}

void TMainFrm::ColoMIClick()
{
    Flow.command(flow::Command::Colours);
}
