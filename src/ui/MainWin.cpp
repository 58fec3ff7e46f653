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
#include "Settings.h"
#include "Texts.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {

constexpr int TooltipMs = 2000;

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
        // A press with no pointer move since keyboard play (a tap on a touchpad) would otherwise
        // play the keyboard's group wherever it was pressed: the pointer takes over here first.
        if (event->button() == Qt::LeftButton && m_owner->keyboardCell().inUse())
            m_owner->FormMouseMove(p.x(), p.y());
        // As with any tooltip, a press or the pointer leaving puts it away; its text stays.
        m_owner->hintLabel()->withdraw();
        m_owner->FormMouseDown(event->button(), p.x(), p.y());
    }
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
      Game(static_cast<BoardView &>(*this)),
      m_board(new BoardArea(this)),
      m_hintLabel(new HintLabel(this)),
      m_places(places),
      m_clickSound(std::make_unique<ClickSound>(
          ClickSoundFiles::forExecutableIn(QCoreApplication::applicationDirPath()))),
      m_sound(m_clickSound.get())
{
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

void TMainFrm::buildMenu()
{
    GameMenu = menuBar()->addMenu(QString::fromUtf8(texts::GameMenu));
    NewGame = addItem(GameMenu, QString::fromUtf8(texts::NewGame), QKeySequence(Qt::Key_F5));
    RecordsMI = addItem(GameMenu, QString::fromUtf8(texts::RecordsMI));
    N1 = GameMenu->addSeparator();
    ExitMI = addItem(GameMenu, QString::fromUtf8(texts::ExitMI), QKeySequence(Qt::Key_Escape));

    N3 = menuBar()->addMenu(QString::fromUtf8(texts::SettingsMenu));
    AnimMI = addOption(N3, QString::fromUtf8(texts::AnimMI), true);
    KonturMI = addOption(N3, QString::fromUtf8(texts::KonturMI), false);
    SoundMI = addOption(N3, QString::fromUtf8(texts::SoundMI), true);
    N5 = N3->addSeparator();
    ColoMI = addItem(N3, QString::fromUtf8(texts::ColoMI));

    N2 = menuBar()->addMenu(QString::fromUtf8(texts::HelpMenu));
    AboutMI = addItem(N2, QString::fromUtf8(texts::AboutMI));

    connect(NewGame, &QAction::triggered, this, &TMainFrm::NewGameClick);
    connect(RecordsMI, &QAction::triggered, this, &TMainFrm::RecordsMIClick);
    connect(ExitMI, &QAction::triggered, this, &TMainFrm::ExitMIClick);
    connect(ColoMI, &QAction::triggered, this, &TMainFrm::ColoMIClick);
    connect(AboutMI, &QAction::triggered, this, &TMainFrm::AboutMIClick);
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
    IniName = files::toQString(m_places.settings.path);
    RecName = files::toQString(m_places.records.path);
    LoadRecords();
    Scheme.DefaultColors();
    if (const auto settings = store::loadSettings(m_files, m_places.settings, Scheme.Colors)) {
        AnimMI->setChecked(settings->animation);
        KonturMI->setChecked(settings->blocks);
        SoundMI->setChecked(settings->sound);
        m_framePos = QPoint(settings->x, settings->y);
        Scheme.Colors = settings->colors;
        Scheme.updateLightColors();
    }
    frame::placeAtFirstShow(this, m_framePos);
    windowHandle()->installEventFilter(m_board);
    BoardBmp = display::boardQImage(m_boardImage);
    // The tests replay a known game: GRIMZY_SEED, a number, takes the clock's place.
    bool seeded = false;
    const uint seed = qEnvironmentVariable("GRIMZY_SEED").toUInt(&seeded);
    if (seeded)
        Game.seed(seed);
    else
        Game.seedFromClock();
    Game.NewGameClick(game::StartedBy::Window);
}

void TMainFrm::FormPaint(const QRect &area)
{
    QPainter painter(m_board);
    painter.drawImage(area, BoardBmp, area);
    // The keyboard's mark is drawn on the screen only; the board image never holds it.
    if (m_keys.inUse()) {
        const game::Cell cell = m_keys.cell();
        if (area.intersects(display::toQRect(display::cellRect(cell.col, cell.row))))
            display::drawKeyMark(painter, Scheme, cell.col, cell.row, Game.Board(cell.col, cell.row));
    }
}

void TMainFrm::DrawCell(int col, int row, bool pressed)
{
    const auto look = KonturMI->isChecked() ? display::PressedLook::Block : display::PressedLook::Sunken;
    display::paintCell(m_boardImage.view(), Scheme, col, row, Game.Board(col, row), pressed, look);
    m_dirty += display::toQRect(display::cellRect(col, row));
}

void TMainFrm::redrawBoard()
{
    for (int col = 1; col <= game::Cols; ++col)
        for (int row = 1; row <= game::Rows; ++row)
            DrawCell(col, row, false);
    // Shown at once, so no part of the window keeps the old look until the next hover.
    present();
    a11y::boardChanged(m_board);
}

void TMainFrm::present()
{
    // Synchronous: each frame of the settling must be on screen before the next cell moves.
    // Only what changed since the last present is copied; the rest of the window already shows it.
    const QRegion dirty = std::exchange(m_dirty, QRegion());
    if (!dirty.isEmpty())
        m_board->repaint(dirty);
}

void TMainFrm::setCaption(const std::string &text)
{
    setWindowTitle(QString::fromStdString(text));
    a11y::captionChanged(m_board);
}

bool TMainFrm::animates() const
{
    return AnimMI->isChecked();
}

void TMainFrm::cue()
{
    if (SoundMI->isChecked() && m_sound)
        m_sound->play();
}

void TMainFrm::setHint(const QString &text, const QRect &spot, HintSpot kind)
{
    // Every new text is shown afresh where the pointer or the keyboard is now, with its full time,
    // even when it reads as the last one did: it belongs to another group.
    m_hint = text;
    if (text.isEmpty())
        m_hintLabel->withdraw();
    else {
        const QPoint onScreen = m_board->mapToGlobal(spot.topLeft()) + frame::skewInUnits(this, m_screenSkew);
        if (kind == HintSpot::Pointer)
            m_hintLabel->showAt(onScreen, text, TooltipMs);
        else
            m_hintLabel->showBelow(QRect(onScreen, spot.size()), text, TooltipMs);
    }
}

void TMainFrm::notePointerAt(const QPointF &inWindow, const QPointF &screen)
{
    m_screenSkew = frame::screenSkew(this, inWindow, screen);
}

void TMainFrm::hoverCell(int col, int row, const QRect &spot, HintSpot kind)
{
    switch (Game.hoverCell(col, row)) {
    case game::Hover::Unchanged:
        break;
    case game::Hover::Cleared:
        setHint(QString(), spot, kind);
        break;
    case game::Hover::Searched:
        if (Game.GroupSize > 1 && Game.SelColor != 0)
            setHint(QString::number(Game.GroupSize * Game.GroupSize), spot, kind);
        else
            setHint(QString(), spot, kind);
        break;
    }
}

void TMainFrm::FormMouseMove(int x, int y)
{
    const auto cell = display::cellAt(x, y);
    if (!cell)
        return;
    endKeyboardUse();
    hoverCell(cell->col, cell->row, QRect(x, y, 1, 1), HintSpot::Pointer);
}

void TMainFrm::FormMouseDown(Qt::MouseButton button, int x, int y)
{
    if (button != Qt::LeftButton)
        return;
    if (const auto cell = display::cellAt(x, y)) {
        Game.DownCol = static_cast<uint8_t>(cell->col);
        Game.DownRow = static_cast<uint8_t>(cell->row);
    }
}

void TMainFrm::FormMouseUp(Qt::MouseButton button, int x, int y)
{
    if (button != Qt::LeftButton || !Game.canPlay()
        || !display::inCellSquare(Game.DownCol, Game.DownRow, x, y))
        return;
    playMarkedGroup();
}

void TMainFrm::playMarkedGroup()
{
    guarded(this, [&] {
        cue();
        const bool over = Game.PlayMove();
        a11y::boardChanged(m_board);
        if (over)
            AddRecord();
    });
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
        moveKeyboardCell(game::Arrow::Left);
        return true;
    case Qt::Key_Right:
        moveKeyboardCell(game::Arrow::Right);
        return true;
    case Qt::Key_Up:
        moveKeyboardCell(game::Arrow::Up);
        return true;
    case Qt::Key_Down:
        moveKeyboardCell(game::Arrow::Down);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        playFromKeyboard();
        return true;
    default:
        return false;
    }
}

void TMainFrm::moveKeyboardCell(game::Arrow arrow)
{
    std::optional<game::Cell> underPointer;
    if (m_board->underMouse()) {
        const QPoint p = frame::pointerPixel(m_board, m_screenSkew);
        if (const auto cell = display::cellAt(p.x(), p.y()); cell && m_board->rect().contains(p))
            underPointer = game::Cell{cell->col, cell->row};
    }
    const bool wasInUse = m_keys.inUse();
    const game::Cell from = m_keys.cell();
    if (!m_keys.arrow(arrow, underPointer))
        return; // pushed against an edge: the cell stays, and so does everything else
    if (wasInUse)
        m_dirty += display::toQRect(display::cellRect(from.col, from.row));
    keyboardArrived();
}

void TMainFrm::keyboardArrived()
{
    const game::Cell cell = m_keys.cell();
    const QRect rect = display::toQRect(display::cellRect(cell.col, cell.row));
    m_dirty += rect;
    hoverCell(cell.col, cell.row, rect, HintSpot::Cell);
    present(); // the mark, when the rules themselves had nothing to show
    a11y::keyboardFocusChanged(m_board);
}

void TMainFrm::playFromKeyboard()
{
    if (!m_keys.inUse())
        return;
    // What a left press and release on the keyboard's cell would do.
    const game::Cell cell = m_keys.cell();
    m_hintLabel->withdraw();
    Game.DownCol = static_cast<uint8_t>(cell.col);
    Game.DownRow = static_cast<uint8_t>(cell.row);
    if (!Game.canPlay())
        return;
    const int32_t before = Game.Score;
    playMarkedGroup();
    // The group that settled under the cell is found at once, so play goes on without an arrow.
    // A window shown at the game's end has ended keyboard use, and then there is none to find.
    if (m_keys.inUse()) {
        keyboardArrived();
        a11y::keyboardMovePlayed(m_board, Game.Score - before);
    }
}

void TMainFrm::endKeyboardUse()
{
    if (!m_keys.inUse())
        return;
    const game::Cell cell = m_keys.cell();
    m_keys.endUse();
    m_dirty += display::toQRect(display::cellRect(cell.col, cell.row));
    present();
    a11y::keyboardFocusChanged(m_board);
}

void TMainFrm::ExitMIClick()
{
    close();
}

void TMainFrm::NewGameClick()
{
    endKeyboardUse();
    guarded(this, [&] { Game.NewGameClick(game::StartedBy::Player); });
    a11y::boardChanged(m_board);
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
    try {
        store::Settings settings;
        settings.animation = AnimMI->isChecked();
        settings.blocks = KonturMI->isChecked();
        settings.sound = SoundMI->isChecked();
        // Where nobody can tell where the window is, it keeps the place it was given.
        const QPoint at = frame::positionsKnown() ? frame::framePosition(this) : m_framePos;
        settings.x = at.x();
        settings.y = at.y();
        settings.colors = Scheme.Colors;
        store::saveSettings(m_files, m_places.settings, settings);
        return true;
    } catch (const std::exception &error) {
        showErrorBox(this, QString::fromUtf8(error.what()));
        return false;
    }
}

void TMainFrm::LoadRecords()
{
    // Other copies of the game may write the table at any time: it is read whenever it counts.
    store::readRecords(m_files, m_places.records, m_unsaved, Records);
}

void TMainFrm::AddRecord()
{
    LoadRecords();
    const int row = store::entryRow(Records, Game.Score);
    if (row == 0) {
        showMessage(this, QString::fromUtf8(texts::GameOver));
        return;
    }
    store::insertScore(Records, row, Game.Score);
    RecFrm->placeNameBox(row);
    cue();
    execModal(*RecFrm, this);
    cue();
    // The file is read again under the lock and the row worked out on what it holds now; a
    // score that another copy has pushed out meanwhile is not written.
    store::addRecordToFile(m_files, m_places.records, m_unsaved, Records, Game.Score,
                           store::cleanName(RecFrm->typedName().toStdString()));
}

void TMainFrm::RecordsMIClick()
{
    guarded(this, [&] {
        LoadRecords();
        RecFrm->hideNameBox();
        cue();
        execModal(*RecFrm, this);
        cue();
    });
}

void TMainFrm::AboutMIClick()
{
    guarded(this, [&] {
        auto about = std::make_unique<TAboutFrm>(this);
        cue();
        execModal(*about, this);
        cue();
    });
}

void TMainFrm::ColoMIClick()
{
    guarded(this, [&] {
        auto dialog = std::make_unique<TColorFrm>(Scheme, this);
        cue();
        if (execModal(*dialog, this) == QDialog::Accepted)
            redrawBoard();
        dialog.reset();
        cue();
    });
}
