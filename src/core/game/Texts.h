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
} // namespace web

} // namespace game::texts
