// What the player waits for in the main window: a hover over a large group, and the settling
// animation, both with their presents, on whatever Qt platform the run uses (offscreen by default).
#include "MainWin.h"

#include "QtDisplay.h"
#include "SoundCue.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct NoCue final : SoundCue
{
    void play() override { }
};

struct Window
{
    QTemporaryDir dir;
    NoCue cue;
    std::unique_ptr<TMainFrm> w;

    Window()
    {
        w = std::make_unique<TMainFrm>(dir.path());
        w->setSoundCue(&cue);
        // The work of a settling, not the display's pace: its frames are not waited out.
        w->setFrameWait([] { });
        w->show();
        QApplication::processEvents();
    }
};

// Left half one colour, right half another: each hover swaps a 300-cube group for another.
void BM_HoverLargeGroup(benchmark::State &state)
{
    Window win;
    TMainFrm &w = *win.w;
    for (int c = 1; c <= game::Cols; ++c)
        for (int r = 1; r <= game::Rows; ++r)
            w.Game.Board(c, r) = c <= 15 ? 1 : 2;
    w.redrawBoard();
    bool left = false;
    for (auto _ : state) {
        left = !left;
        w.FormMouseMove(left ? 10 : 590, 200);
        benchmark::DoNotOptimize(w.Game.GroupSize);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HoverLargeGroup)->Unit(benchmark::kMicrosecond);

// Removing a full first column beside 29 full ones: 580 cell moves, drawn in order and presented
// in the 20 frames of a settling paced to a 60 Hz display.
void BM_AnimatedSettling(benchmark::State &state)
{
    Window win;
    TMainFrm &w = *win.w;
    w.AnimMI->setChecked(true);
    const QPoint at = display::toQRect(display::cellRect(1, 10)).center();
    for (auto _ : state) {
        state.PauseTiming();
        w.Game.GameOver = false;
        for (int c = 1; c <= game::Cols; ++c)
            for (int r = 1; r <= game::Rows; ++r)
                w.Game.Board(c, r) = c == 1 ? 1 : uint8_t(2 + (c + r) % 2); // no other group of 2
        w.Game.Board(2, 20) = 2;
        w.Game.Board(3, 20) = 2; // keeps the game going after the move
        w.redrawBoard();
        w.FormMouseMove(at.x(), at.y());
        w.FormMouseDown(Qt::LeftButton, at.x(), at.y());
        state.ResumeTiming();
        w.FormMouseUp(Qt::LeftButton, at.x(), at.y());
    }
    // Cell moves drawn.
    state.SetItemsProcessed(state.iterations() * 580);
    state.counters["moves/s"]
        = benchmark::Counter(double(state.iterations()) * 580, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnimatedSettling)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
