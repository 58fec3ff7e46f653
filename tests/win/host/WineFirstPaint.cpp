// Under Wine, the time from starting a Windows program to its first painted 600 × 400 client
// area, seen from outside on the X screen, and the program's peak memory then: the game against
// a bare window, run after run in turn.
// Usage: wine_first_paint WINE_RUN SESSION_FILE GAME_EXE BARE_EXE [RUNS]
#include "WineGame.h"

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

long peakResidentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

struct Figures
{
    std::vector<double> ms;
    std::vector<long> kib;
};

bool runOnce(const QString &exe, Figures &figures)
{
    QTemporaryDir dir;
    const QString name = QFileInfo(exe).fileName();
    const QString copy = dir.filePath(name);
    QFile::copy(exe, copy);
    e2e::Child runner;
    QElapsedTimer clock;
    clock.start();
    if (!runner.start(wine::paths().wineRun, {copy}, wine::sessionEnvironment(), dir.path()))
        return false;
    bool shown = false;
    while (!shown && clock.elapsed() < 60000)
        shown = clientShown(QGuiApplication::primaryScreen());
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const long peak = peakResidentKiB(programProcess(runner.pid(), name));
    runner.stop();
    if (!shown)
        return false;
    std::printf("%s: first paint after %.1f ms, peak resident %ld KiB\n", qPrintable(name), ms, peak);
    std::fflush(stdout);
    figures.ms.push_back(ms);
    figures.kib.push_back(peak);
    return true;
}

void summary(const char *what, Figures figures)
{
    std::sort(figures.ms.begin(), figures.ms.end());
    std::sort(figures.kib.begin(), figures.kib.end());
    const size_t middle = figures.ms.size() / 2;
    std::printf("%s: median of %zu runs %.0f ms (min %.0f, max %.0f), peak resident %.1f MiB\n", what,
                figures.ms.size(), figures.ms[middle], figures.ms.front(), figures.ms.back(),
                double(figures.kib[middle]) / 1024);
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
    if (clientShown(QGuiApplication::primaryScreen())) {
        std::fprintf(stderr, "something board-coloured is on the screen already\n");
        return 2;
    }
    Figures gameFigures;
    Figures bareFigures;
    for (int run = 0; run < runs; ++run) {
        if (!runOnce(game, gameFigures) || !runOnce(bare, bareFigures)) {
            std::fprintf(stderr, "run %d: no first paint within a minute\n", run + 1);
            return 1;
        }
        QThread::msleep(300);
    }
    summary("grimzy.exe", gameFigures);
    summary("bare window", bareFigures);
    const QFileInfo exe(game);
    std::printf("grimzy.exe: %lld bytes (%.0f KiB)\n", exe.size(), double(exe.size()) / 1024);
    return 0;
}
