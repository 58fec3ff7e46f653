// Naming colours: the nearest of a few named ones, by a distance weighted as the eye weighs it.
// Numbers: one form after 1, 21, 31…, another after 2-4, 22-24…, the third after the rest and the teens.
#include "Spoken.h"

#include "Texts.h"

#include <array>
#include <cstdlib>
#include <limits>

namespace spoken {

namespace {

// Channels run 0..255, the same scale nearestName unpacks, so the differences taken in distance
// need no conversion.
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
    // The average red, 0..255, shifts weight between the other terms: the red factor runs from 512
    // to 767 and the blue one from 767 down to 512, while green stays at 4.
    const int mean = (r1 + n.red) / 2;
    const int dr = r1 - n.red;
    const int dg = g1 - n.green;
    const int db = b1 - n.blue;
    // The factors are scaled by 256, hence the shifts after the products; the largest product, 767
    // * 255 * 255, still fits a 32-bit int. From (255, 0, 0) to (128, 0, 0) the mean is 191 and
    // the result (703 * 127 * 127) >> 8 = 44291.
    return (((512 + mean) * dr * dr) >> 8) + 4 * dg * dg + (((767 - mean) * db * db) >> 8);
}

// Only the scheme's side is resolved, so a system colour that draws as the default value counts as
// the default too.
bool isDefaultColor(const display::ColorScheme &scheme, int index)
{
    display::ColorScheme defaults;
    defaults.DefaultColors();
    return display::resolveColor(scheme.Colors[index]) == defaults.Colors[index];
}

} // namespace

std::string nearestName(display::Color c)
{
    // The channels can be cut out only after resolving: red is then in the low byte, green in the
    // next, blue in the third.
    const display::Color plain = display::resolveColor(c);
    const int red = int(plain & 0xFF);
    const int green = int((plain >> 8) & 0xFF);
    const int blue = int((plain >> 16) & 0xFF);
    const Named *best = nullptr;
    int bestDistance = std::numeric_limits<int>::max();
    for (const Named &named : Names) {
        const int d = distance(red, green, blue, named);
        // The strict test lets the earlier entry of Names win a tie. The list is not empty and
        // every distance is below the int maximum, so best is set by the first entry.
        if (d < bestDistance) {
            bestDistance = d;
            best = &named;
        }
    }
    return best->name;
}

// Needs an index within 1..ColorCount to number a cube; the other cubes are searched for the same
// spoken name.
std::string cubeColorName(const display::ColorScheme &scheme, int index)
{
    const std::string name = nearestName(scheme.Colors[index]);
    bool shared = false;
    // Names are compared, not values: cubes of (128, 0, 0) and (255, 0, 0) are both «красный», so
    // each gets its number.
    for (int other = 1; other <= game::ColorCount; ++other)
        shared = shared || (other != index && nearestName(scheme.Colors[other]) == name);
    if (!shared && isDefaultColor(scheme, index))
        return name;
    return name + " № " + std::to_string(index);
}

std::string countOf(int n, const char *one, const char *few, const char *many)
{
    // The form goes by the last two digits, the sign aside: «-21 очко» as «21 очко».
    const int tens = std::abs(n % 100);
    // Despite its name, tens holds the last two digits, 0..99, so this is the last digit.
    const int units = tens % 10;
    const char *word = many;
    // 11 to 14 keep the third form whatever their last digit: 111 leaves 11 and takes many, 121
    // leaves 21 and takes one. Zero also ends with many.
    if (tens < 11 || tens > 14) {
        if (units == 1)
            word = one;
        else if (units >= 2 && units <= 4)
            word = few;
    }
    return std::to_string(n) + ' ' + word;
}

std::string cubes(int n)
{
    return countOf(n, "кубик", "кубика", "кубиков");
}

std::string points(int n)
{
    return countOf(n, "очко", "очка", "очков");
}

std::string cellName(const game::Grid &board, const display::ColorScheme &scheme, int col, int row)
{
    const uint8_t value = board(col, row);
    if (value == 0)
        return game::texts::spoken::Empty;
    const std::string colour = cubeColorName(scheme, value);
    // Counted afresh from the board, so the answer does not depend on which group is marked.
    const int size = game::groupSizeAt(board, col, row);
    if (size < 2)
        return colour + game::texts::spoken::Lone;
    // The square is what RemoveGroup adds to the score for a group of this size.
    return colour + ", " + cubes(size) + ", " + points(size * size);
}

std::string columnName(int col)
{
    return game::texts::spoken::Column + std::to_string(col);
}

std::string rowName(int row)
{
    return game::texts::spoken::Row + std::to_string(row);
}

std::string cellPlace(int col, int row)
{
    return columnName(col) + ", " + rowName(row);
}

std::string rowAndColumn(int col, int row)
{
    return rowName(row) + ", " + columnName(col);
}

std::string boardDescription()
{
    // The word forms are fixed to suit 20 and 30; they do not pass through countOf, so a board of
    // another size may need others.
    return std::to_string(game::Rows) + " строк, " + std::to_string(game::Cols)
        + " столбцов; стрелки ведут рамку, Enter или пробел убирает группу";
}

std::string moveNews(int earned, int score, const std::string &underFrame)
{
    // The full stop is added here, so underFrame comes without one, as cellName returns it.
    return "Ход принёс " + points(earned) + ", счёт " + std::to_string(score) + ". Под рамкой теперь: "
        + underFrame + ".";
}

std::string leaderRow(int row, const store::TRecord &record)
{
    const std::string stored = record.name();
    const std::string name = stored.empty() ? std::string(game::texts::spoken::NoName) : stored;
    return std::to_string(row) + " место: " + name + ", " + points(record.Points);
}

std::string newRecordPrompt(int row, int score)
{
    return "Новый рекорд: " + std::to_string(row) + " место, " + points(score)
        + ". Введите имя и нажмите Enter";
}

std::string swatchLabel(int tag)
{
    // The tag doubles as the cube's index, so the number matches the one cubeColorName speaks.
    return tag == 0 ? std::string(game::texts::BackgroundSwatch) : game::texts::CubeSwatch + std::to_string(tag);
}

std::string swatchName(int tag, display::Color colour)
{
    return swatchLabel(tag) + ": " + nearestName(colour);
}

} // namespace spoken
