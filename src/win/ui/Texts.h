// Every text the Windows game shows, in one place.
#pragma once

namespace texts {

inline constexpr wchar_t AppTitle[] = L"Гримзы";

inline constexpr wchar_t GameMenu[] = L"&Игра";
inline constexpr wchar_t NewGame[] = L"Новая игра\tF5";
inline constexpr wchar_t RecordsMI[] = L"Таблица лидеров...";
inline constexpr wchar_t ExitMI[] = L"Выход\tEsc";
inline constexpr wchar_t SettingsMenu[] = L"&Настройка";
inline constexpr wchar_t AnimMI[] = L"Плавная анимация";
inline constexpr wchar_t KonturMI[] = L"Отображать как блоки";
inline constexpr wchar_t SoundMI[] = L"Звук";
inline constexpr wchar_t ColoMI[] = L"Цвет кубиков и фона...";
inline constexpr wchar_t HelpMenu[] = L"&?";
inline constexpr wchar_t AboutMI[] = L"О программе...";

inline constexpr wchar_t GameOver[] = L"Игра окончена...";

inline constexpr wchar_t LeaderCaption[] = L"Таблица лидеров";

inline constexpr wchar_t ColorCaption[] = L"Установка цветов";
inline constexpr wchar_t ColorOk[] = L"Ok";
inline constexpr wchar_t ColorCancel[] = L"Отмена";
inline constexpr wchar_t ColorDefaults[] = L"Цвета по умолчанию";
inline constexpr wchar_t BackgroundSwatch[] = L"Цвет фона";
inline constexpr wchar_t CubeSwatch[] = L"Цвет кубика № "; // followed by the colour's number

inline constexpr wchar_t AboutCaption[] = L"О программе";
inline constexpr wchar_t AboutTitle[] = L"Игра \"Гримзы\"";
inline constexpr wchar_t AboutCredit1[] = L"Игра-головоломка";
inline constexpr wchar_t AboutCredit2[] = L"Версия 1.0";

// A window that cannot be made leaves the game nothing to show; said before it ends.
inline constexpr wchar_t NoWindow[] = L"Не удалось создать окно игры.";
// A window a command opens that cannot be made: the command does nothing else.
inline constexpr wchar_t NoSmallWindow[] = L"Не удалось открыть окно.";

} // namespace texts
