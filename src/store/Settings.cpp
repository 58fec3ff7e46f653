// The eleven keys of the settings file and the order in which they are written.
#include "Settings.h"

namespace store {

namespace {

constexpr QStringView OptionsSection = u"Настройка";
constexpr QStringView PositionSection = u"Позиция";
constexpr QStringView ColorsSection = u"Цвета";

QString colorKey(size_t index)
{
    return QStringLiteral("Цвет") + QString::number(index);
}

} // namespace

Settings readSettings(const IniDocument &document, const std::array<uint32_t, 6> &colors)
{
    Settings settings;
    // A missing option reads as ticked, blocks included, although a first run has it unticked.
    settings.animation = document.readBool(OptionsSection, u"Анимация", true);
    settings.blocks = document.readBool(OptionsSection, u"Блоки", true);
    settings.sound = document.readBool(OptionsSection, u"Звук", true);
    settings.x = document.readInteger(PositionSection, u"X", 0);
    settings.y = document.readInteger(PositionSection, u"Y", 0);
    for (size_t i = 0; i < colors.size(); ++i) {
        // Colours travel as signed numbers: system colours, top bit set, are negative.
        settings.colors[i] = uint32_t(document.readInteger(ColorsSection, colorKey(i), int32_t(colors[i])));
    }
    return settings;
}

void writeSettings(IniDocument &document, const Settings &settings)
{
    // This order decides the layout of a file that the first write creates.
    document.writeBool(OptionsSection, u"Анимация", settings.animation);
    document.writeBool(OptionsSection, u"Блоки", settings.blocks);
    document.writeBool(OptionsSection, u"Звук", settings.sound);
    document.writeInteger(PositionSection, u"X", settings.x);
    document.writeInteger(PositionSection, u"Y", settings.y);
    for (size_t i = 0; i < settings.colors.size(); ++i)
        document.writeInteger(ColorsSection, colorKey(i), int32_t(settings.colors[i]));
}

} // namespace store
