// The main window: menu, board image, pointer play, and the commands that open the other windows.
#pragma once

#include "BoardView.h"
#include "ColorScheme.h"
#include "FilePlaces.h"
#include "Game.h"
#include "KeyboardCell.h"
#include "LinuxFiles.h"
#include "Pixels.h"
#include "Records.h"

#include <QImage>
#include <QMainWindow>
#include <QRegion>

#include <memory>

class HintLabel;
class QAction;
class QMenu;
class SoundCue;
class TRecFrm;

class TMainFrm : public QMainWindow, private BoardView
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

    game::Game Game;
    QImage BoardBmp; // the board image's own pixels, not a copy
    display::ColorScheme Scheme;
    store::RecordTable Records{};
    QString IniName; // the settings file written at close
    QString RecName; // the leader-table file written when a score enters
    TRecFrm *RecFrm;

    QWidget *board() const { return m_board; }
    const QString &hint() const { return m_hint; }
    HintLabel *hintLabel() const { return m_hintLabel; }
    const game::KeyboardCell &keyboardCell() const { return m_keys; }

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

    void LoadRecords();
    void AddRecord();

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
    // BoardView
    void DrawCell(int col, int row, bool pressed) override;
    void present() override;
    void setCaption(const std::string &text) override;
    bool animates() const override;

    enum class HintSpot { Pointer, Cell }; // a tooltip beside the pointer, or below a whole cell

    void buildMenu();
    void cue();
    // The pointer-move rules for cell (col, row); a new tooltip goes to `spot` (client coordinates).
    void hoverCell(int col, int row, const QRect &spot, HintSpot kind);
    void setHint(const QString &text, const QRect &spot, HintSpot kind);
    void playMarkedGroup();
    void moveKeyboardCell(game::Arrow arrow);
    void playFromKeyboard();
    // The keyboard's cell has arrived where it now is: the pointer-move rules there, and its mark.
    void keyboardArrived();

    display::BoardImage m_boardImage; // what BoardBmp shows; the core draws the cells into it
    QWidget *m_board;
    HintLabel *m_hintLabel;
    QPoint m_screenSkew; // device pixels; see frame::screenSkew
    files::LinuxFiles m_files;
    store::FilePlaces m_places;
    store::UnsavedRecords m_unsaved; // scores this copy put in Records whose write failed
    QString m_hint;
    QRegion m_dirty; // drawn into BoardBmp, or the keyboard's mark moved, since the last present
    game::KeyboardCell m_keys;
    std::unique_ptr<SoundCue> m_clickSound;
    SoundCue *m_sound;
    bool m_shown = false;
    // The outer top-left corner, frame included, in device pixels, as read at start or as made.
    QPoint m_framePos{240, 110};
};
