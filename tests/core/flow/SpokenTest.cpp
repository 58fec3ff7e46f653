// The words a screen reader says, the same on every platform: colour names, number forms, cells.
#include "KeyboardCell.h"
#include "Spoken.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of the naming table; the colour goes in and the exact Russian word must come out.
struct ColourCase
{
    // Becomes the test's name suffix, so it has to be unique within the suite and hold only ASCII
    // letters, digits and underscores, as GoogleTest requires.
    const char *label;
    // Red sits in the low byte: 0x0000FF is red and 0xFFFF00 is blue plus green.
    display::Color colour; // 0x00BBGGRR
    const char *name;
};

class ColourNames : public testing::TestWithParam<ColourCase>
{ };

// Any colour gets the nearest name of the list; a system colour is named as it draws.
TEST_P(ColourNames, NearestName)
{
    EXPECT_EQ(spoken::nearestName(GetParam().colour), GetParam().name);
}

// near_yellow (red 240, green 240, blue 32) equals no pure colour and so proves that the match is
// by distance. The two system rows pass a system colour's code instead of an RGB value, so it has
// to be resolved before it can be compared.
INSTANTIATE_TEST_SUITE_P(Spoken, ColourNames,
                         testing::Values(ColourCase{"black", 0x000000, "чёрный"},
                                         ColourCase{"white", 0xFFFFFF, "белый"},
                                         ColourCase{"bright_red", 0x0000FF, "красный"},
                                         ColourCase{"yellow", 0x00FFFF, "жёлтый"},
                                         ColourCase{"near_yellow", 0x20F0F0, "жёлтый"},
                                         ColourCase{"sky_blue", 0xFFFF00, "голубой"},
                                         ColourCase{"orange", 0x0080FF, "оранжевый"},
                                         ColourCase{"pink", 0xC080FF, "розовый"},
                                         ColourCase{"brown", 0x004080, "коричневый"},
                                         ColourCase{"system_window_frame", display::clWindowFrame, "чёрный"},
                                         ColourCase{"system_button_face", 0x8000000F, "светло-серый"}),
                         [](const auto &info) { return std::string(info.param.label); });

// One number with the word form expected for cubes and for points; both words must switch form at
// the same numbers.
struct FormCase
{
    int n;
    const char *cubes;
    const char *points;
};

class NumberForms : public testing::TestWithParam<FormCase>
{ };

// A number is spoken with the word's form Russian gives it: by the last digit, except that 11 to
// 14 and whatever ends in them take the form of many.
TEST_P(NumberForms, WordFollowsTheNumber)
{
    const FormCase &c = GetParam();
    // The digits keep their sign while the word goes by magnitude: -21 gives "-21 кубик", just as
    // 21 gives "21 кубик".
    EXPECT_EQ(spoken::cubes(c.n), std::to_string(c.n) + ' ' + c.cubes);
    EXPECT_EQ(spoken::points(c.n), std::to_string(c.n) + ' ' + c.points);
}

// The rows sit on both sides of each switch: 21 ends in 1 and takes the singular, 111 also ends in
// 1 but falls under the 11 to 14 exception, and 121 is singular again.
INSTANTIATE_TEST_SUITE_P(
    Spoken, NumberForms,
    testing::Values(FormCase{0, "кубиков", "очков"}, FormCase{1, "кубик", "очко"}, FormCase{2, "кубика", "очка"},
                    FormCase{4, "кубика", "очка"}, FormCase{5, "кубиков", "очков"}, FormCase{10, "кубиков", "очков"},
                    FormCase{11, "кубиков", "очков"}, FormCase{12, "кубиков", "очков"},
                    FormCase{14, "кубиков", "очков"}, FormCase{19, "кубиков", "очков"},
                    FormCase{20, "кубиков", "очков"}, FormCase{21, "кубик", "очко"}, FormCase{22, "кубика", "очка"},
                    FormCase{24, "кубика", "очка"}, FormCase{25, "кубиков", "очков"},
                    FormCase{100, "кубиков", "очков"}, FormCase{101, "кубик", "очко"},
                    FormCase{104, "кубика", "очка"}, FormCase{111, "кубиков", "очков"},
                    FormCase{112, "кубиков", "очков"}, FormCase{114, "кубиков", "очков"},
                    FormCase{121, "кубик", "очко"}, FormCase{1011, "кубиков", "очков"},
                    FormCase{1013, "кубиков", "очков"}, FormCase{1021, "кубик", "очко"},
                    FormCase{360000, "кубиков", "очков"},
                    // Scores read from a leader table may be negative.
                    FormCase{-1, "кубик", "очко"}, FormCase{-3, "кубика", "очка"}, FormCase{-12, "кубиков", "очков"},
                    FormCase{-21, "кубик", "очко"}, FormCase{-111, "кубиков", "очков"}),
    [](const auto &info) {
        // A minus sign is not allowed in a test name, so -12 becomes minus12, which also keeps it
        // apart from the row for 12.
        return (info.param.n < 0 ? "minus" + std::to_string(-info.param.n) : std::to_string(info.param.n));
    });

// A small board, the player's colours and one cell of it, with the whole phrase expected for that
// cell.
struct CellCase
{
    const char *label;
    std::vector<const char *> rows; // bottom-aligned and left-aligned; '.' empty, '1'..'5' cubes
    // Needs five entries, since the test reads all of them; entry 0 belongs to colour 1. As 0
    // means kept, black cannot be picked here.
    std::vector<display::Color> picked; // colours 1..5 set by the player, 0 kept
    // Column, then row, both counted from 1; row 20 is the bottom one.
    game::Cell at;
    const char *name;
};

class CellNames : public testing::TestWithParam<CellCase>
{ };

// A cell is named by what a player sees there: its colour, and for a group its size and the
// points a click would earn; picked colours and colours of one name carry their numbers.
TEST_P(CellNames, SaysWhatStandsThere)
{
    const CellCase &c = GetParam();
    // Only cells covered by the rows are written below, so the others, such as (2, 20) in the
    // first case, have to be empty from construction.
    game::Grid board;
    // Four rows give 20 - 4 + 1 = 17, so the first string lands on row 17 and the last on row 20.
    const int top = game::Rows - int(c.rows.size()) + 1;
    for (int i = 0; i < int(c.rows.size()); ++i)
        for (int col = 0; c.rows[i][col]; ++col)
            board(col + 1, top + i) = c.rows[i][col] == '.' ? 0 : uint8_t(c.rows[i][col] - '0');
    display::ColorScheme scheme;
    scheme.DefaultColors();
    // Starts at 1 because entry 0 is the background, which these cases leave at its default.
    for (int i = 1; i <= 5; ++i)
        if (c.picked[size_t(i - 1)])
            scheme.Colors[i] = c.picked[size_t(i - 1)];
    // Comes after the picks so that it works from the final colours, not the defaults.
    scheme.updateLightColors();
    EXPECT_EQ(spoken::cellName(board, scheme, c.at.col, c.at.row), c.name);
}

// Five zeros: nothing picked, so the scheme keeps its default colours.
const std::vector<display::Color> Defaults{0, 0, 0, 0, 0};

// Points are the group's size squared: the colour 3 group has 1 + 3 + 2 + 1 = 7 cubes over its
// four rows, hence 49. A picked colour is numbered even when no other shares its name. In the
// two_greens cases the default green gets a number too, because colour 5 is now called green as
// well; yet the neighbours stay single, since groups go by cube number and not by colour name.
INSTANTIATE_TEST_SUITE_P(
    Spoken, CellNames,
    testing::Values(
        CellCase{"empty", {"1"}, Defaults, {2, 20}, "пусто"},
        CellCase{"lone_colour_1", {"12"}, Defaults, {1, 20}, "зелёный, одиночный"},
        CellCase{"lone_colour_2", {"21"}, Defaults, {1, 20}, "фиолетовый, одиночный"},
        CellCase{"pair_colour_4", {"44"}, Defaults, {2, 20}, "бирюзовый, 2 кубика, 4 очка"},
        CellCase{"seven_colour_3", {"3..", "333", "313", "3.."}, Defaults, {1, 17}, "красный, 7 кубиков, 49 очков"},
        CellCase{"cubes21_colour_5", {"5555555", "5555555", "5555555"}, Defaults, {3, 19}, "синий, 21 кубик, 441 очко"},
        CellCase{"picked_orange", {"22"}, {0, 0x0080FF, 0, 0, 0}, {1, 20}, "оранжевый № 2, 2 кубика, 4 очка"},
        CellCase{"picked_near_a_default", {"1"}, {0x00A000, 0, 0, 0, 0}, {1, 20}, "зелёный № 1, одиночный"},
        CellCase{"two_greens_default_one", {"15"}, {0, 0, 0, 0, 0x008000}, {1, 20}, "зелёный № 1, одиночный"},
        CellCase{"two_greens_picked_one", {"15"}, {0, 0, 0, 0, 0x008000}, {2, 20}, "зелёный № 5, одиночный"}),
    [](const auto &info) { return std::string(info.param.label); });

// The places and phrases built around the names.
TEST(Spoken, PlacesAndNews)
{
    EXPECT_EQ(spoken::cellPlace(5, 20), "столбец 5, строка 20");
    // Same arguments as the line above, column first, but the row is spoken first.
    EXPECT_EQ(spoken::rowAndColumn(5, 20), "строка 20, столбец 5");
    EXPECT_EQ(spoken::moveNews(4, 4, "зелёный, 3 кубика, 9 очков"),
              "Ход принёс 4 очка, счёт 4. Под рамкой теперь: зелёный, 3 кубика, 9 очков.");
    // Differing values show which argument is which: the move's points come first, then the total
    // score. Here 21 takes the singular.
    EXPECT_EQ(spoken::moveNews(21, 1021, "пусто"), "Ход принёс 21 очко, счёт 1021. Под рамкой теперь: пусто.");
    store::TRecord named{};
    named.setName("Аня");
    named.Points = 25;
    EXPECT_EQ(spoken::leaderRow(1, named), "1 место: Аня, 25 очков");
    // No name is set, so the row must say so in words instead of leaving a gap after the colon.
    store::TRecord unnamed{};
    unnamed.Points = -3;
    EXPECT_EQ(spoken::leaderRow(10, unnamed), "10 место: без имени, -3 очка");
    EXPECT_EQ(spoken::newRecordPrompt(2, 441), "Новый рекорд: 2 место, 441 очко. Введите имя и нажмите Enter");
    EXPECT_EQ(spoken::swatchName(0, 0xFFFFFF), "Цвет фона: белый");
    // Any index above 0 is spoken as a cube colour with its number, while 0 is the background.
    EXPECT_EQ(spoken::swatchName(3, 0x0000FF), "Цвет кубика № 3: красный");
}

} // namespace
