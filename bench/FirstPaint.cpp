// Time from starting the game to its first painted board, seen from outside on the X screen,
// and the game's peak resident memory at that moment.
// Usage: grimzy_first_paint PATH_TO_GRIMZY [RUNS]   (DISPLAY must name a running X server)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The game opens at 240,110 when it has no settings file; column 1 of the board starts there.
constexpr int ProbeX = 240 + 10;
constexpr int ProbeTop = 110;
constexpr int ProbeHeight = 460;

bool isCubeFill(QRgb c)
{
    static const QRgb fills[]
        = {qRgb(0, 128, 0), qRgb(128, 0, 128), qRgb(128, 0, 0), qRgb(0, 128, 128), qRgb(0, 0, 128)};
    return std::find(std::begin(fills), std::end(fills), c | 0xFF000000u) != std::end(fills);
}

// Whether the first board column is on the screen: most of a 400-pixel column shows cube fills.
bool boardShown(QScreen *screen)
{
    const QImage strip = screen->grabWindow(0, ProbeX, ProbeTop, 1, ProbeHeight).toImage();
    int fills = 0;
    for (int y = 0; y < strip.height(); ++y)
        fills += isCubeFill(strip.pixel(0, y));
    return fills >= 300;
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

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s PATH_TO_GRIMZY [RUNS]\n", qPrintable(args.value(0)));
        return 2;
    }
    const QString game = QDir(args[1]).absolutePath();
    const int runs = args.size() > 2 ? args[2].toInt() : 7;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (boardShown(screen)) {
        std::fprintf(stderr, "a board is already on the screen; close it first\n");
        return 2;
    }

    std::vector<double> times;
    std::vector<long> peaks;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir dir; // a fresh folder: no settings file, so the window opens at 240,110
        const QString exe = dir.filePath(QStringLiteral("grimzy"));
        QFile::copy(game, exe);
        QProcess process;
        process.setWorkingDirectory(dir.path());
        QElapsedTimer clock;
        clock.start();
        process.start(exe, {});
        if (!process.waitForStarted(5000)) {
            std::fprintf(stderr, "cannot start %s\n", qPrintable(exe));
            return 1;
        }
        bool shown = false;
        while (!shown && clock.elapsed() < 10000)
            shown = boardShown(screen);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        const long peak = peakResidentKiB(process.processId());
        process.kill();
        process.waitForFinished(5000);
        if (!shown) {
            std::fprintf(stderr, "run %d: no board within 10 s\n", run + 1);
            return 1;
        }
        std::printf("run %d: first board after %.1f ms, peak resident %ld KiB\n", run + 1, ms, peak);
        std::fflush(stdout);
        times.push_back(ms);
        peaks.push_back(peak);
        QThread::msleep(200);
    }
    std::sort(times.begin(), times.end());
    std::sort(peaks.begin(), peaks.end());
    std::printf("median of %d runs: first board %.1f ms (min %.1f, max %.1f); peak resident %.1f MiB\n", runs,
                times[times.size() / 2], times.front(), times.back(), double(peaks[peaks.size() / 2]) / 1024);
    return 0;
}
