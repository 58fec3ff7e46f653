// Under Wine, the time from starting a Windows program to its first painted 600 × 400 client
// area, seen from outside on the X screen, and the program's peak memory (resident and
// proportional) then; the time from a pointer move onto the client area to its repainted pixels
// on the screen (the game: a group drawn pressed); and the game's memory after its first click,
// with the sound. The game against a bare window, run after run in turn, with a program of the
// session's kept running all the while, so that Wine's desktop process stays up between runs.
// Usage: wine_first_paint WINE_RUN SESSION_FILE GAME_EXE BARE_EXE [RUNS [CLICK_WAV]]
#include "WineGame.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Both open at 240,110 with no settings file; column 1 of the client area starts there, below
// the caption and the menu bar.
constexpr int ProbeX = 240 + 10;
constexpr int ProbeTop = 110;
constexpr int ProbeHeight = 480;

bool isCubeFill(QRgb c)
{
    static const QRgb fills[]
        = {qRgb(0, 128, 0), qRgb(128, 0, 128), qRgb(128, 0, 0), qRgb(0, 128, 128), qRgb(0, 0, 128)};
    return std::find(std::begin(fills), std::end(fills), c | 0xFF000000u) != std::end(fills);
}

bool clientShown(QScreen *screen)
{
    const QImage strip = screen->grabWindow(0, ProbeX, ProbeTop, 1, ProbeHeight).toImage();
    int fills = 0;
    for (int y = 0; y < strip.height(); ++y)
        fills += isCubeFill(strip.pixel(0, y));
    return fills >= 300;
}

// The Windows program's own process: the one of the runner's descendants whose name is the
// program's file name (Wine names its processes after their executables).
qint64 programProcess(qint64 runner, const QString &exeName)
{
    std::vector<qint64> open{runner};
    while (!open.empty()) {
        const qint64 pid = open.back();
        open.pop_back();
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll().trimmed()) == exeName.left(15))
            return pid;
        for (const QString &task : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(QStringLiteral("/proc/%1/task/%2/children").arg(pid).arg(task));
            if (children.open(QIODevice::ReadOnly))
                for (const QByteArray &child : children.readAll().split(' '))
                    if (child.trimmed().toLongLong() > 0)
                        open.push_back(child.trimmed().toLongLong());
        }
    }
    return -1;
}

// A figure of /proc/PID/status or smaps_rollup, in KiB.
long procKiB(qint64 pid, const char *file, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/%2").arg(pid).arg(QString::fromLatin1(file)));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

struct Figures
{
    std::vector<double> ms; // to the first paint
    std::vector<double> peakKiB; // peak resident at the first paint
    std::vector<double> pssKiB; // proportional share at the first paint
    std::vector<double> hoverMs; // from the pointer's move to the repainted pixels
    std::vector<double> clickPeakKiB; // peak resident after the first click and its sound
    std::vector<double> clickPssKiB;
};

// Where the pointer goes, and which pixels must change: the game's biggest group for its seed,
// any cell for the bare window.
QPoint hoverTarget(bool isGame)
{
    if (!isGame)
        return {240 + 310, ProbeTop + 300};
    const e2e::Group group = wine::biggestGroup(wine::dealtBoard(wine::Seed));
    return {240 + (group.front().col - 1) * 20 + 10, 0}; // the row is found on the screen
}

double hoverOnce(QScreen *screen, QPoint at)
{
    const QRect cell(at.x() - 9, at.y() - 9, 18, 18);
    const QImage before = screen->grabWindow(0, cell.x(), cell.y(), cell.width(), cell.height()).toImage();
    QElapsedTimer clock;
    clock.start();
    QCursor::setPos(screen, at);
    while (clock.elapsed() < 5000) {
        if (screen->grabWindow(0, cell.x(), cell.y(), cell.width(), cell.height()).toImage() != before)
            return double(clock.nsecsElapsed()) / 1e6;
    }
    return -1;
}

// The client area's top on the screen: the first row of the probe's strip that is a cube's.
int clientTop(QScreen *screen)
{
    const QImage strip = screen->grabWindow(0, ProbeX, ProbeTop, 1, ProbeHeight).toImage();
    for (int y = 0; y < strip.height(); ++y)
        if (isCubeFill(strip.pixel(0, y)))
            return ProbeTop + y - 2; // the cell's top bevel lies above its fill
    return ProbeTop;
}

// `click`: the game's ClickSnd.wav, put beside it; empty for the bare window.
bool runOnce(const QString &exe, bool isGame, const QString &click, Figures &figures)
{
    QTemporaryDir dir;
    const QString name = QFileInfo(exe).fileName();
    const QString copy = dir.filePath(name);
    QFile::copy(exe, copy);
    if (!click.isEmpty())
        QFile::copy(click, dir.filePath(QStringLiteral("ClickSnd.wav")));
    QScreen *screen = QGuiApplication::primaryScreen();
    QCursor::setPos(screen, 20, 20); // off the window, which opens at 240,110
    e2e::Child runner;
    QElapsedTimer clock;
    QProcessEnvironment env = wine::sessionEnvironment();
    env.insert(QStringLiteral("GRIMZY_SEED"), QString::number(wine::Seed));
    clock.start();
    if (!runner.start(wine::paths().wineRun, {copy}, env, dir.path()))
        return false;
    bool shown = false;
    while (!shown && clock.elapsed() < 60000)
        shown = clientShown(screen);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const qint64 pid = programProcess(runner.pid(), name);
    const long peak = procKiB(pid, "status", "VmHWM");
    const long pss = procKiB(pid, "smaps_rollup", "Pss");
    if (!shown) {
        runner.stop();
        return false;
    }
    // The hover, once the start's work is done.
    QThread::msleep(700);
    QPoint at = hoverTarget(isGame);
    if (isGame) {
        const e2e::Group group = wine::biggestGroup(wine::dealtBoard(wine::Seed));
        at.setY(clientTop(screen) + (group.front().row - 1) * 20 + 10);
    }
    const double hover = hoverOnce(screen, at);
    std::printf("%s: first paint after %.1f ms, peak resident %ld KiB, PSS %ld KiB, hover %.2f ms", qPrintable(name),
                ms, peak, pss, hover);
    figures.ms.push_back(ms);
    figures.peakKiB.push_back(double(peak));
    figures.pssKiB.push_back(double(pss));
    figures.hoverMs.push_back(hover);
    if (isGame) {
        // The first click, its sound and the settling; then the memory it took.
        QThread::msleep(300);
        e2e::Desktop desktop(env);
        desktop.click(at);
        QThread::msleep(1500);
        const long clickPeak = procKiB(pid, "status", "VmHWM");
        const long clickPss = procKiB(pid, "smaps_rollup", "Pss");
        std::printf(", after the first click peak %ld KiB, PSS %ld KiB", clickPeak, clickPss);
        figures.clickPeakKiB.push_back(double(clickPeak));
        figures.clickPssKiB.push_back(double(clickPss));
    }
    std::printf("\n");
    std::fflush(stdout);
    runner.stop();
    return hover >= 0;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void summary(const char *what, Figures figures)
{
    std::sort(figures.ms.begin(), figures.ms.end());
    std::printf("%s: median of %zu runs: first paint %.0f ms (min %.0f, max %.0f), peak resident %.1f MiB, PSS "
                "%.1f MiB, hover %.2f ms",
                what, figures.ms.size(), median(figures.ms), figures.ms.front(), figures.ms.back(),
                median(figures.peakKiB) / 1024, median(figures.pssKiB) / 1024, median(figures.hoverMs));
    if (!figures.clickPeakKiB.empty())
        std::printf(", after the first click peak %.1f MiB, PSS %.1f MiB", median(figures.clickPeakKiB) / 1024,
                    median(figures.clickPssKiB) / 1024);
    std::printf("\n");
}

// The game's figure over the bare window's, run by run (each pair ran one after the other).
void ratio(const char *what, const std::vector<double> &game, const std::vector<double> &bare)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < game.size() && i < bare.size(); ++i)
        if (bare[i] > 0)
            ratios.push_back(game[i] / bare[i]);
    std::sort(ratios.begin(), ratios.end());
    if (!ratios.empty())
        std::printf("  %s: game / bare window %.2f × (min %.2f, max %.2f)\n", what, median(ratios), ratios.front(),
                    ratios.back());
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s WINE_RUN SESSION_FILE GAME_EXE BARE_EXE [RUNS]\n", argv[0]);
        return 2;
    }
    wine::paths().wineRun = QString::fromLocal8Bit(argv[1]);
    wine::paths().sessionFile = QString::fromLocal8Bit(argv[2]);
    // Qt's own screen is the session's X server.
    qputenv("DISPLAY", wine::sessionEnvironment().value(QStringLiteral("DISPLAY")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const QString game = QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath();
    const QString bare = QFileInfo(QString::fromLocal8Bit(argv[4])).absoluteFilePath();
    const int runs = argc > 5 ? std::max(1, atoi(argv[5])) : 7;
    const QString click = argc > 6 ? QFileInfo(QString::fromLocal8Bit(argv[6])).absoluteFilePath() : QString();
    if (clientShown(QGuiApplication::primaryScreen())) {
        std::fprintf(stderr, "something board-coloured is on the screen already\n");
        return 2;
    }
    // Kept running all the while: Wine's desktop process and services stay up between the runs.
    QTemporaryDir keeperDir;
    e2e::Child keeper;
    if (!keeper.start(wine::paths().wineRun, {bare, QStringLiteral("--keep")}, wine::sessionEnvironment(),
                      keeperDir.path())) {
        std::fprintf(stderr, "the keeper did not start\n");
        return 1;
    }
    QThread::msleep(3000);
    Figures gameFigures;
    Figures bareFigures;
    for (int run = 0; run <= runs; ++run) {
        Figures scratch;
        // The first pair warms the caches up and is not counted.
        if (!runOnce(game, true, click, run ? gameFigures : scratch)
            || !runOnce(bare, false, {}, run ? bareFigures : scratch)) {
            std::fprintf(stderr, "run %d: no first paint or no hover within the time\n", run);
            return 1;
        }
        QThread::msleep(300);
    }
    keeper.stop();
    summary("grimzy.exe", gameFigures);
    summary("bare window", bareFigures);
    ratio("first paint", gameFigures.ms, bareFigures.ms);
    ratio("peak resident", gameFigures.peakKiB, bareFigures.peakKiB);
    ratio("PSS", gameFigures.pssKiB, bareFigures.pssKiB);
    ratio("hover", gameFigures.hoverMs, bareFigures.hoverMs);
    const QFileInfo exe(game);
    std::printf("grimzy.exe: %lld bytes (%.0f KiB)\n", exe.size(), double(exe.size()) / 1024);
    return 0;
}
