// Naming colours: the nearest of a few named ones, by a distance weighted as the eye weighs it.
#include "ColorNames.h"

#include <array>
#include <limits>

namespace colornames {

namespace {

struct Named
{
    int red;
    int green;
    int blue;
    const char *name;
};

// A name may stand more than once: a dark and a bright shade both read as that colour. The
// default cube colours are here with the names they are spoken by.
constexpr std::array<Named, 24> Names{{
    {0, 0, 0, "чёрный"},         {64, 64, 64, "тёмно-серый"},
    {128, 128, 128, "серый"},    {192, 192, 192, "светло-серый"},
    {255, 255, 255, "белый"},    {128, 0, 0, "красный"},
    {255, 0, 0, "красный"},      {192, 0, 64, "малиновый"},
    {255, 128, 192, "розовый"},  {255, 128, 0, "оранжевый"},
    {128, 64, 0, "коричневый"},  {192, 128, 64, "светло-коричневый"},
    {255, 255, 0, "жёлтый"},     {255, 255, 128, "светло-жёлтый"},
    {128, 128, 0, "оливковый"},  {0, 128, 0, "зелёный"},
    {0, 255, 0, "зелёный"},      {128, 255, 128, "светло-зелёный"},
    {0, 128, 128, "бирюзовый"},  {0, 255, 255, "голубой"},
    {0, 0, 128, "синий"},        {0, 0, 255, "синий"},
    {128, 0, 128, "фиолетовый"}, {255, 0, 255, "пурпурный"},
}};

// The "redmean" distance: close to what the eye sees as near, at the cost of a few products.
int distance(int r1, int g1, int b1, const Named &n)
{
    const int mean = (r1 + n.red) / 2;
    const int dr = r1 - n.red;
    const int dg = g1 - n.green;
    const int db = b1 - n.blue;
    return (((512 + mean) * dr * dr) >> 8) + 4 * dg * dg + (((767 - mean) * db * db) >> 8);
}

bool isDefaultColor(const display::ColorScheme &scheme, int index)
{
    display::ColorScheme defaults;
    defaults.DefaultColors();
    return display::resolveColor(scheme.Colors[index]) == defaults.Colors[index];
}

} // namespace

QString nearestName(display::Color c)
{
    const display::Color plain = display::resolveColor(c);
    const int red = int(plain & 0xFF);
    const int green = int((plain >> 8) & 0xFF);
    const int blue = int((plain >> 16) & 0xFF);
    const Named *best = nullptr;
    int bestDistance = std::numeric_limits<int>::max();
    for (const Named &named : Names) {
        const int d = distance(red, green, blue, named);
        if (d < bestDistance) {
            bestDistance = d;
            best = &named;
        }
    }
    return QString::fromUtf8(best->name);
}

QString cubeColorName(const display::ColorScheme &scheme, int index)
{
    const QString name = nearestName(scheme.Colors[index]);
    bool shared = false;
    for (int other = 1; other <= 5; ++other)
        shared = shared || (other != index && nearestName(scheme.Colors[other]) == name);
    if (!shared && isDefaultColor(scheme, index))
        return name;
    return name + QStringLiteral(" № ") + QString::number(index);
}

} // namespace colornames
