// The game's own options, read before QApplication exists: the toolkit would open the screen first
// and, with none, abort the process with a core dump.
#include "CommandLine.h"

#include "Texts.h"

#include <QList>
#include <QMessageLogContext>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace app {

namespace {

using namespace std::string_view_literals;

// The toolkit's options (QCoreApplication, QGuiApplication, QApplication and the X11 platform)
// that take the next argument as their value. "-title", "-icon", "-name", "-visual" and
// "-geometry" belong to X11 and are ignored elsewhere.
constexpr std::array ToolkitValueOptions = {"platform"sv,
                                            "platformpluginpath"sv,
                                            "platformtheme"sv,
                                            "plugin"sv,
                                            "qwindowgeometry"sv,
                                            "qwindowicon"sv,
                                            "qwindowtitle"sv,
                                            "session"sv,
                                            "style"sv,
                                            "stylesheet"sv,
                                            "qmljsdebugger"sv,
                                            "display"sv,
                                            "geometry"sv,
                                            "title"sv,
                                            "icon"sv,
                                            "name"sv,
                                            "visual"sv};
// Those the toolkit also takes as "-style=fusion".
constexpr std::array ToolkitJoinedOptions = {"style"sv, "stylesheet"sv, "qmljsdebugger"sv};
// These stand alone: the argument after one is judged in its own right, not skipped as a value.
constexpr std::array ToolkitFlags
    = {"reverse"sv, "widgetcount"sv, "nograb"sv, "dograb"sv, "sync"sv, "testability"sv};

template<std::size_t N> bool isOneOf(std::string_view name, const std::array<std::string_view, N> &names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

namespace texts = game::texts::terminal;

// Nothing is printed or ended here; the texts and the exit code travel back in the result.
CommandLine answer(int exitCode, QByteArray out, QByteArray err)
{
    CommandLine line;
    line.answered = true;
    line.exitCode = exitCode;
    line.out = std::move(out);
    line.err = std::move(err);
    return line;
}

// A refusal leaves the standard output text empty, quotes the argument as it was typed and ends
// with the hint about help.
CommandLine refuse(const char *what, const char *argument)
{
    return answer(ExitUsage, {}, QByteArray("grimzy: ") + what + " «" + argument + "». " + texts::HelpHint);
}

QByteArray helpText()
{
    return QByteArray(texts::Help);
}

} // namespace

// Goes left to right and returns at the first argument that settles the matter: "-h" before an
// unknown option gives help, after it the refusal. The toolkit's options are only checked and
// stepped over; argv stays as it was.
CommandLine readCommandLine(int argc, const char *const argv[], const QByteArray &version)
{
    CommandLine line;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        // A string_view cannot be built from a null pointer, so such an entry is passed over
        // first.
        if (!argument)
            continue;
        const std::string_view text(argument);
        // An empty argument and a lone "-" are refused here too, and after "--" everything is,
        // even "-h".
        if (optionsEnd || text.size() < 2 || text[0] != '-')
            return refuse(texts::ExtraArgument, argument);
        if (text == "--"sv) {
            optionsEnd = true;
            continue;
        }
        if (text == "-h"sv || text == "--help"sv)
            return answer(ExitOk, helpText(), {});
        if (text == "-v"sv || text == "--version"sv)
            return answer(ExitOk, QByteArray(game::texts::AppTitle) + ' ' + version + '\n', {});
        // The toolkit takes its options with one dash or two.
        std::string_view name = text.substr(text.starts_with("--"sv) ? 2 : 1);
        // For "-style=fusion" the part before the sign is "style", which is listed. "-platform=x"
        // is refused, because that option takes its value only as the next argument. The value is
        // inside this argument, so the index does not move.
        if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
            if (!isOneOf(name.substr(0, equals), ToolkitJoinedOptions))
                return refuse(texts::UnknownOption, argument);
            continue;
        }
        if (isOneOf(name, ToolkitFlags))
            continue;
        if (!isOneOf(name, ToolkitValueOptions))
            return refuse(texts::UnknownOption, argument);
        // The value may be anything, even something that looks like an option: in "-title -h" the
        // "-h" is a title and brings no help.
        if (i + 1 >= argc)
            return refuse(texts::MissingValue, argument);
        ++i;
        if (name == "platform"sv || name == "display"sv)
            line.namesScreen = true;
    }
    return line;
}

// A variable that is set but empty counts as not set. This looks at names only and tries no
// connection.
bool environmentNamesScreen()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_SOCKET") || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

QByteArray noScreenMessage()
{
    return QByteArray(texts::NoScreen);
}

// WAYLAND_SOCKET hands over a connection that is already open. Otherwise WAYLAND_DISPLAY is either
// an absolute path or a name looked up under XDG_RUNTIME_DIR, so "wayland-0" without an absolute
// runtime directory gives false.
bool waylandReachable()
{
    const auto absolute = [](const char *name) { return qgetenv(name).startsWith('/'); };
    return !qEnvironmentVariableIsEmpty("WAYLAND_SOCKET") || absolute("WAYLAND_DISPLAY")
        || absolute("XDG_RUNTIME_DIR");
}

namespace {

// The text is kept as a string of its own, because the message is told again after the handler
// that received it has returned.
struct HeldMessage
{
    QtMsgType type;
    const char *category; // the toolkit's categories are names that live as long as the program
    QString text;
};

QtMessageHandler g_toolkitHandler = nullptr;
// Non-null only while messages are being held; opened() relies on that to tell whether there is
// anything to undo.
QList<HeldMessage> *g_held = nullptr;

// Source file, line and function are not held, so the rebuilt context carries the category alone.
void sayAsTheToolkit(QtMsgType type, const char *category, const QString &text)
{
    if (g_toolkitHandler) {
        g_toolkitHandler(type, QMessageLogContext(nullptr, 0, nullptr, category), text);
    } else {
        const QByteArray line = text.toLocal8Bit() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    }
}

// What the platforms say when their screen does not answer.
bool tellsOfAnAbsentScreen(const QString &text)
{
    return text.contains(QLatin1String("could not connect to display"))
        || text.contains(QLatin1String("Failed to create wl_display"));
}

// Stands in for the toolkit's handler while the screen opens. Ordinary messages wait in the list;
// a fatal one decides whether the game's own message replaces them or they are all told in their
// order, the fatal one last.
void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        g_held->append({type, context.category, text});
        return;
    }
    const bool absentScreen = std::any_of(g_held->cbegin(), g_held->cend(), [](const HeldMessage &held) {
        return tellsOfAnAbsentScreen(held.text);
    });
    if (absentScreen) {
        const QByteArray message = unreachableScreenMessage();
        std::fwrite(message.constData(), 1, size_t(message.size()), stderr);
        // _Exit runs no exit handlers or destructors and need not flush streams, so the flush is
        // done by hand. Leaving here also keeps control from returning to the toolkit, which
        // aborts after a fatal message.
        std::fflush(stderr);
        std::_Exit(ExitNoScreen);
    }
    // A failure of another kind (a platform plugin missing, say) keeps the toolkit's own account.
    for (const HeldMessage &held : std::as_const(*g_held))
        sayAsTheToolkit(held.type, held.category, held.text);
    // Emptied so that a later opened() does not tell the same messages twice.
    g_held->clear();
    if (g_toolkitHandler)
        g_toolkitHandler(type, context, text);
}

} // namespace

// The list must exist before the handler is installed, since holdMessage() appends to it without a
// check.
ScreenOpening::ScreenOpening()
{
    g_held = new QList<HeldMessage>;
    g_toolkitHandler = qInstallMessageHandler(holdMessage);
}

// Covers the ways out on which opened() was never called; after an earlier call this does nothing.
ScreenOpening::~ScreenOpening()
{
    opened();
}

void ScreenOpening::opened()
{
    if (!g_held)
        return;
    // The earlier handler goes back before the held messages are told, so nothing new reaches
    // holdMessage() while the list is walked and deleted.
    qInstallMessageHandler(g_toolkitHandler);
    for (const HeldMessage &held : std::as_const(*g_held))
        sayAsTheToolkit(held.type, held.category, held.text);
    delete g_held;
    // The null makes a second call return at once instead of deleting the list again.
    g_held = nullptr;
}

// Each variable is shown with its present value, such as DISPLAY=«:0»; unset and empty ones get
// the same "not set" text.
QByteArray unreachableScreenMessage()
{
    const auto shown = [](const char *name) {
        const QByteArray value = qgetenv(name);
        return QByteArray(name) + (value.isEmpty() ? QByteArray(texts::NotSet) : "=«" + value + "»");
    };
    return QByteArray(texts::ScreenSilent) + shown("DISPLAY") + ", " + shown("WAYLAND_DISPLAY")
        + texts::ScreenAdvice;
}

} // namespace app
