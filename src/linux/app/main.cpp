// Grimzy: start-up of the application and its main window.
#include "CommandLine.h"
#include "MainWin.h"
#include "PlaceFacts.h"
#include "Texts.h"
#include "WholeScale.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

int main(int argc, char *argv[])
{
    // A terminal's questions are answered there, with no screen needed; and with no screen at all
    // the toolkit would abort with a core dump and a plea to reinstall.
    const app::CommandLine line = app::readCommandLine(argc, argv, GRIMZY_VERSION);
    if (line.answered) {
        std::fwrite(line.out.constData(), 1, size_t(line.out.size()), stdout);
        std::fwrite(line.err.constData(), 1, size_t(line.err.size()), stderr);
        return line.exitCode;
    }
    if (!line.namesScreen && !app::environmentNamesScreen()) {
        const QByteArray message = app::noScreenMessage();
        std::fwrite(message.constData(), 1, size_t(message.size()), stderr);
        return app::ExitNoScreen;
    }
    // On a desktop set to a higher resolution the windows come up as large as every other
    // window there, each pixel of the board a square of whole device pixels.
    scale::useWholeFactors();
    // On a Wayland desktop with X11 beside it, X11: Wayland lets no program place its window or
    // learn where it stands, so the window would not come back where the player left it. A player
    // who names a platform gets that one; without an X server the game runs on Wayland itself.
    // Where no Wayland compositor can be reached at all, X11 alone: the Wayland library, tried
    // after an X server that does not answer, would add a line of its own to the game's one.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        if (!app::waylandReachable())
            qputenv("QT_QPA_PLATFORM", "xcb");
        else if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    }
    app::ScreenOpening opening;
    QApplication app(argc, argv);
    opening.opened();
    QApplication::setApplicationName(QString::fromUtf8(game::texts::AppTitle));

    // Everything the player reads is Russian, the toolkit's own buttons and dialogs included.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    // The settings and the leader table live beside the executable, or with the player when the
    // game may not write there.
    TMainFrm mainFrm(files::filePlaces(QApplication::applicationDirPath()));
    mainFrm.show();
    return QApplication::exec();
}
