// Text typed through Desktop reaches a window of the game's toolkit intact, also when the window
// reads its keys late, as the game does on a busy machine.
#include "Desktop.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <ostream>
#include <string>

using namespace e2e;

namespace {

QString g_boxPath; // the text box program, from the command line

// One screen for a whole suite: texts are typed one after another, as the game's tests do.
class TypingScreen
{
public:
    static void start()
    {
        s_screen = new VirtualScreen;
        if (!s_screen->start(&s_screenError)) {
            delete s_screen;
            s_screen = nullptr;
        }
    }

    static void stop()
    {
        delete s_screen;
        s_screen = nullptr;
    }

    // Types `text` into a new text box, which is stopped from before the first key until after
    // the last: it reads the keys, and whatever became of the keyboard map meanwhile, only once
    // they have all been sent. Then Return; `held` is what the box held then.
    static void typeIntoLateBox(const QString &text, bool *typed, QString *held)
    {
        ASSERT_TRUE(s_screen) << s_screenError.toStdString();
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString heldPath = folder.filePath(QStringLiteral("held.txt"));
        Child box;
        ASSERT_TRUE(box.start(g_boxPath, {heldPath}, s_screen->environment(), {},
                              folder.filePath(QStringLiteral("box.log"))));
        Desktop desktop(*s_screen);
        const auto window = desktop.findWindow(box.pid(), QStringLiteral("Text box"), 10s);
        ASSERT_TRUE(window) << "no text box; its output:\n" << box.output().toStdString();
        ASSERT_TRUE(desktop.focus(*window));

        ASSERT_EQ(::kill(static_cast<pid_t>(box.pid()), SIGSTOP), 0);
        *typed = desktop.type(text);
        ::kill(static_cast<pid_t>(box.pid()), SIGCONT);
        ASSERT_TRUE(desktop.key(QStringLiteral("Return")));
        ASSERT_EQ(box.waitForExit(10s), std::optional<int>(0)) << box.output().toStdString();
        QFile result(heldPath);
        ASSERT_TRUE(result.open(QIODevice::ReadOnly));
        *held = QString::fromUtf8(result.readAll());
    }

private:
    static VirtualScreen *s_screen;
    static QString s_screenError;
};

VirtualScreen *TypingScreen::s_screen = nullptr;
QString TypingScreen::s_screenError;

struct Typing
{
    const char *name;
    const char *text; // UTF-8
};

void PrintTo(const Typing &typing, std::ostream *os)
{
    *os << '"' << typing.text << '"';
}

class DesktopTyping : public ::testing::TestWithParam<Typing>
{
protected:
    static void SetUpTestSuite() { TypingScreen::start(); }
    static void TearDownTestSuite() { TypingScreen::stop(); }
};

TEST_P(DesktopTyping, ReachesAWindowThatReadsItsKeysLate)
{
    const QString text = QString::fromUtf8(GetParam().text);
    bool typed = false;
    QString held;
    ASSERT_NO_FATAL_FAILURE(TypingScreen::typeIntoLateBox(text, &typed, &held));
    EXPECT_TRUE(typed);
    EXPECT_EQ(held.toStdString(), text.toStdString());
}

// Blanks round a name, Latin letters and digits, capitals with Shift, Ё apart from the other
// letters, signs beyond ASCII, and at last every Russian letter: later texts meet the keys
// bound for earlier ones.
INSTANTIATE_TEST_SUITE_P(
    Texts, DesktopTyping,
    ::testing::Values(Typing{"NameWithBlanks", "  Сосед  "}, Typing{"NameWithDigit", "Игрок 7"},
                      Typing{"Latin", "Player One"}, Typing{"AnotherName", "Клава"},
                      Typing{"CapitalsAndYo", "Ёлка и ёж, ЩИ!"},
                      Typing{"SignsBeyondAscii", "№5 — «Эй, жюри»"},
                      Typing{"EveryRussianLetter",
                             "Съешь же ещё этих мягких французских булок, да выпей чаю"}),
    [](const ::testing::TestParamInfo<Typing> &info) { return std::string(info.param.name); });

class DesktopTypingOutOfKeys : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { TypingScreen::start(); }
    static void TearDownTestSuite() { TypingScreen::stop(); }
};

// More new characters than the keyboard has spare keys: the text is refused whole rather than
// typed with letters at risk, and takes no key from the texts after it.
TEST_F(DesktopTypingOutOfKeys, ATextWithTooManyNewCharactersIsRefusedWhole)
{
    QString tooMany;
    for (char16_t character = 0x4e00; character < 0x4e00 + 300; ++character)
        tooMany += QChar(character);
    bool typed = true;
    QString held;
    ASSERT_NO_FATAL_FAILURE(TypingScreen::typeIntoLateBox(tooMany, &typed, &held));
    EXPECT_FALSE(typed);
    EXPECT_EQ(held.toStdString(), "");

    const QString name = QStringLiteral("Сосед");
    ASSERT_NO_FATAL_FAILURE(TypingScreen::typeIntoLateBox(name, &typed, &held));
    EXPECT_TRUE(typed);
    EXPECT_EQ(held.toStdString(), name.toStdString());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::cerr << "usage: desktop_tests [gtest options] TEXT-BOX-PROGRAM\n";
        return 2;
    }
    g_boxPath = QString::fromLocal8Bit(argv[1]);
    return RUN_ALL_TESTS();
}
