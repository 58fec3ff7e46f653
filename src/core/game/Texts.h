// Every text the player sees or hears, in one place, as UTF-8; each front end converts them to
// its platform's strings. The spoken phrases built from parts are in Spoken.h.
#pragma once

namespace game::texts {

inline constexpr char AppTitle[] = "Гримзы";
// The caption, followed by the score and CaptionEnd; a Latin x in 30x20.
inline constexpr char CaptionStart[] = "Гримзы 30x20 (Очки:";
inline constexpr char CaptionEnd[] = ")";

// The menu. The & marks the letter that opens a menu with Alt.
inline constexpr char GameMenu[] = "&Игра";
inline constexpr char NewGame[] = "Новая игра";
inline constexpr char RecordsMI[] = "Таблица лидеров...";
inline constexpr char ExitMI[] = "Выход";
inline constexpr char SettingsMenu[] = "&Настройка";
inline constexpr char AnimMI[] = "Плавная анимация";
inline constexpr char KonturMI[] = "Отображать как блоки";
inline constexpr char SoundMI[] = "Звук";
inline constexpr char ColoMI[] = "Цвет кубиков и фона...";
inline constexpr char HelpMenu[] = "&?";
inline constexpr char AboutMI[] = "О программе...";

inline constexpr char GameOver[] = "Игра окончена...";

// The leader window.
inline constexpr char LeaderCaption[] = "Таблица лидеров";

// The colour dialog.
inline constexpr char ColorCaption[] = "Установка цветов";
inline constexpr char ColorOk[] = "Ok";
inline constexpr char ColorCancel[] = "Отмена";
inline constexpr char ColorDefaults[] = "Цвета по умолчанию";
inline constexpr char BackgroundSwatch[] = "Цвет фона";
inline constexpr char CubeSwatch[] = "Цвет кубика № "; // followed by the colour's number

// The About box.
inline constexpr char AboutCaption[] = "О программе";
inline constexpr char AboutTitle[] = "Игра \"Гримзы\"";
inline constexpr char AboutCredit1[] = "Игра-головоломка";
inline constexpr char AboutCredit2[] = "Версия 1.0";

// A window that cannot be made leaves the game nothing to show; said before it ends.
inline constexpr char NoWindow[] = "Не удалось создать окно игры.";
// A window a command opens that cannot be made: the command does nothing else.
inline constexpr char NoSmallWindow[] = "Не удалось открыть окно.";

// What a screen reader reads of the windows.
namespace spoken {
inline constexpr char Board[] = "Поле";
inline constexpr char Empty[] = "пусто";
inline constexpr char Lone[] = ", одиночный";
inline constexpr char Column[] = "столбец ";
inline constexpr char Row[] = "строка ";
inline constexpr char AboutIcon[] = "Значок игры";
inline constexpr char Leaders[] = "Десять лучших";
inline constexpr char NoName[] = "без имени";
inline constexpr char NameBox[] = "Имя";
// What a cell's default action does: Return on the frame's cell.
inline constexpr char PlayAction[] = "убрать";
// What a button's default action does.
inline constexpr char PressAction[] = "нажать";
} // namespace spoken

// The browser's game: its two files carried to and from the player's own folders.
namespace web {
inline constexpr char ExportMI[] = "Сохранить файлы игры...";
inline constexpr char ImportMI[] = "Загрузить файлы игры...";
inline constexpr char ImportWrongName[] = "Загрузить можно только файлы Grimzy.ini и Record.dat.";
inline constexpr char ImportTooLarge[] = "Файл слишком велик для файла игры: ";
// Why a save cannot go on: another tab of the game holds the files.
inline constexpr char FilesBusy[] = "файлы заняты другой вкладкой";
} // namespace web

// What the Linux program writes to its terminal: its help, its version, and why it will not start.
namespace terminal {
inline constexpr char Help[] = "Использование: grimzy [ПАРАМЕТР]…\n"
                               "Гримзы — головоломка: щелчок убирает группу кубиков одного цвета.\n"
                               "\n"
                               "  -h, --help       показать эту справку и выйти\n"
                               "  -v, --version    показать название и версию и выйти\n"
                               "\n"
                               "Игра понимает и параметры Qt, например -platform ИМЯ (xcb, wayland),\n"
                               "-display ЭКРАН (экран X11, например :0) и -style СТИЛЬ.\n"
                               "Ей нужен экран X11 или Wayland: переменная DISPLAY или WAYLAND_DISPLAY.\n"
                               "Подробнее: man grimzy\n";
inline constexpr char HelpHint[] = "Справка: grimzy --help\n";
// A refused argument: "grimzy: " WHAT " «" ARGUMENT "». " HelpHint.
inline constexpr char ExtraArgument[] = "лишний аргумент";
inline constexpr char UnknownOption[] = "неизвестный параметр";
inline constexpr char MissingValue[] = "нет значения у параметра";
inline constexpr char NoScreen[] = "grimzy: нет экрана: не заданы ни DISPLAY, ни WAYLAND_DISPLAY. "
                                   "Запустите игру на рабочем столе X11 или Wayland.\n";
// "grimzy: экран не отвечает (DISPLAY=«:5», WAYLAND_DISPLAY не задан). " ScreenAdvice.
inline constexpr char ScreenSilent[] = "grimzy: экран не отвечает (";
inline constexpr char NotSet[] = " не задан";
inline constexpr char ScreenAdvice[] = "). Запустите игру на рабочем столе X11 или Wayland.\n";
} // namespace terminal

} // namespace game::texts
