// The main window: menu, board image, pointer play, and the commands that open the other windows.
#pragma once

#include "ColorScheme.h"
#include "FilePlaces.h"
#include "FrontEnd.h"
#include "Game.h"
#include "GameFlow.h"
#include "KeyboardCell.h"
#include "LinuxFiles.h"
#include "Pixels.h"
#include "Records.h"

#include <QImage>
#include <QMainWindow>
#include <QRegion>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HintLabel;
class QAction;
class QMenu;
class SoundCue;
class TRecFrm;

class TMainFrm : public QMainWindow, private flow::FrontEnd
{
    Q_OBJECT
public:
    // `places` says where the settings and the leader table are read and written.
    explicit TMainFrm(const store::FilePlaces &places, QWidget *parent = nullptr);
    // Both files read and written in `folder`, as a portable game keeps them.
    explicit TMainFrm(const QString &folder, QWidget *parent = nullptr);
    ~TMainFrm() override;

    // The cue player; the window keeps using `cue` until it is replaced again. Not owned.
    void setSoundCue(SoundCue *cue);
    // What waits out a frame of the settling in place of the display's own pace (for tests that
    // play many games, and count the frames); none: the display's.
    void setFrameWait(std::function<void()> wait);

    QMenu *GameMenu;
    QAction *NewGame;
    QAction *RecordsMI;
    QAction *N1;
    QAction *ExitMI;
    QMenu *N3;
    QAction *AnimMI;
    QAction *KonturMI;
    QAction *SoundMI;
    QAction *N5;
    QAction *ColoMI;
    QMenu *N2;
    QAction *AboutMI;

    // The game's flow; the window forwards its events there and does what it is told.
    flow::GameFlow Flow;
    game::Game &Game;
    display::ColorScheme &Scheme;
    store::RecordTable &Records;
    QImage BoardBmp; // the board image's own pixels, not a copy
    QString IniName; // the settings file written at close
    QString RecName; // the leader-table file written when a score enters
    TRecFrm *RecFrm;

    QWidget *board() const { return m_board; }
    QString hint() const { return QString::fromStdString(Flow.hint()); }
    HintLabel *hintLabel() const { return m_hintLabel; }
    const game::KeyboardCell &keyboardCell() const { return Flow.keyboardCell(); }

    // Handlers; the board forwards its events here with client coordinates.
    void FormShow();
    void FormPaint(const QRect &area);
    void FormMouseMove(int x, int y);
    void FormMouseDown(Qt::MouseButton button, int x, int y);
    void FormMouseUp(Qt::MouseButton button, int x, int y);
    // The arrow keys, Return, keypad Enter and Space; false for any other key, left to the window.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void ExitMIClick();
    void NewGameClick();
    bool FormClose();
    void RecordsMIClick();
    void AboutMIClick();
    void ColoMIClick();

    // Draws all 600 cells plain from the board values and presents them.
    void redrawBoard();

    // Keyboard play stops until the next arrow key, and its mark goes at once.
    void endKeyboardUse();

    // A pointer event on the board: `inWindow` in the main window and `screen` as the window
    // system gave it. Some window managers (weston's X11 one) tell the toolkit a window position off by the
    // frame; the difference seen here puts the tooltip and the pointer's cell where they are.
    void notePointerAt(const QPointF &inWindow, const QPointF &screen);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // flow::FrontEnd
    void present(const std::vector<display::Rect> &areas) override;
    void setCaption(const std::string &text) override;
    void showHint(const std::string &text, flow::HintSpot where, const display::Rect &spot) override;
    void withdrawHint() override;
    void playCue() override;
    bool ticked(flow::Option option) const override;
    void setTicked(flow::Option option, bool on) override;
    std::optional<game::Cell> cellUnderPointer() const override;
    std::string askName(int row) override;
    void showTable() override;
    bool showColours() override;
    void showAbout() override;
    void showMessage(const std::string &text) override;
    void showError(const std::string &text) override;
    void closeWindow() override;
    void boardChanged() override;
    void keyboardFocusChanged() override;
    void keyboardMovePlayed(int points) override;
    int frameRate() const override;
    void waitForFrame() override;

    void buildMenu();
    QAction *optionItem(flow::Option option) const;

    files::LinuxFiles m_files;
    display::BoardImage m_boardImage; // what BoardBmp shows; the core draws the cells into it
    QWidget *m_board;
    HintLabel *m_hintLabel;
    QPoint m_screenSkew; // device pixels; see frame::screenSkew
    std::function<void()> m_frameWait;
    std::unique_ptr<SoundCue> m_clickSound;
    SoundCue *m_sound;
    bool m_shown = false;
    // The outer top-left corner, frame included, in device pixels, as read at start or as made.
    QPoint m_framePos{240, 110};
};
