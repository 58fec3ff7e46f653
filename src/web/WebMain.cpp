// The game in the browser: the core's flow behind a front end whose windows are the page's
// (grimzy.js). The page calls the exports below with the player's input; the flow answers
// through WebFront. A window the flow waits for (the leader table, the colour dialog, the About
// box, a message) is a promise of the page's, awaited here through Asyncify.
#include "CellPainter.h"
#include "Dialogs.h"
#include "GameFlow.h"
#include "Spoken.h"
#include "Texts.h"
#include "WebFiles.h"

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

EM_JS(void, jsPresent, (const int *rects, int count), { Module.grimzyPage.present(rects, count); });
EM_JS(void, jsCaption, (const char *text), { Module.grimzyPage.caption(UTF8ToString(text)); });
EM_JS(void, jsHint, (const char *text, int x, int y, int width, int height, int byCell), {
    Module.grimzyPage.hint(UTF8ToString(text), x, y, width, height, byCell !== 0);
});
EM_JS(void, jsWithdrawHint, (), { Module.grimzyPage.withdrawHint(); });
EM_JS(void, jsCue, (), { Module.grimzyPage.cue(); });
EM_JS(void, jsTicked, (int option, int on), { Module.grimzyPage.ticked(option, on !== 0); });
EM_JS(void, jsCells, (const char *names), { Module.grimzyPage.cells(UTF8ToString(names)); });
EM_JS(void, jsFocusCell, (int col, int row), { Module.grimzyPage.focusCell(col, row); });
EM_JS(void, jsNews, (const char *text), { Module.grimzyPage.news(UTF8ToString(text)); });
EM_JS(void, jsClose, (), { Module.grimzyPage.close(); });
// The windows: each resolves when the player closes it.
EM_ASYNC_JS(char *, jsAskName, (const char *rows, int row, const char *prompt), {
    const name = await Module.grimzyPage.leaders(UTF8ToString(rows), row, UTF8ToString(prompt));
    const length = lengthBytesUTF8(name) + 1;
    const out = _malloc(length);
    stringToUTF8(name, out, length);
    return out;
});
EM_ASYNC_JS(void, jsShowTable, (const char *rows), { await Module.grimzyPage.leaders(UTF8ToString(rows), 0, ""); });
// 0 cancel, 1 Ok with the colours in `colours`, 2 the defaults.
EM_ASYNC_JS(int, jsColours, (uint32_t *colours, const char *names), {
    return await Module.grimzyPage.colours(colours, UTF8ToString(names));
});
EM_ASYNC_JS(void, jsAbout, (), { await Module.grimzyPage.about(); });
EM_ASYNC_JS(void, jsMessage, (const char *text, int error), {
    await Module.grimzyPage.message(UTF8ToString(text), error !== 0);
});

std::string recordRows(const store::RecordTable &table)
{
    // Name, points and the spoken row, a line each.
    std::string out;
    for (int row = 1; row <= store::RecordCount; ++row) {
        const store::TRecord &record = table[size_t(row - 1)];
        out += record.name() + '\t' + std::to_string(record.Points) + '\t' + spoken::leaderRow(row, record) + '\n';
    }
    return out;
}

class WebFront final : public flow::FrontEnd
{
public:
    WebFront() : m_flow(*this, m_files, store::FilePlaces::beside("/")) { m_files.makeCurrent(); }

    flow::GameFlow &flow() { return m_flow; }
    display::BoardImage Image;
    std::vector<uint32_t> Screen = std::vector<uint32_t>(size_t(display::BoardWidth) * display::BoardHeight);
    std::optional<game::Cell> Pointer;
    std::optional<store::Settings> Loaded;

    void present(const std::vector<display::Rect> &areas) override
    {
        std::vector<int> rects;
        const auto &keys = m_flow.keyboardCell();
        for (const display::Rect &area : areas) {
            // R and B change places: the board's 0xFFRRGGBB against the canvas's R, G, B, A bytes.
            for (int y = area.y; y < area.y + area.height; ++y)
                for (int x = area.x; x < area.x + area.width; ++x) {
                    const uint32_t p = Image.pixel(x, y);
                    Screen[size_t(y) * display::BoardWidth + size_t(x)]
                        = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
                }
            rects.insert(rects.end(), {area.x, area.y, area.width, area.height});
        }
        if (keys.inUse()) {
            const game::Cell cell = keys.cell();
            const display::Color mark = display::resolveColor(
                display::markColor(m_flow.Scheme, m_flow.Game.Board(cell.col, cell.row)));
            const uint32_t pixel = 0xFF000000u | mark; // 0x00BBGGRR is R, G, B in memory
            for (const display::Point dot : display::keyMarkDots(cell.col, cell.row))
                Screen[size_t(dot.y) * display::BoardWidth + size_t(dot.x)] = pixel;
        }
        jsPresent(rects.data(), int(rects.size() / 4));
    }
    void setCaption(const std::string &text) override { jsCaption(text.c_str()); }
    void showHint(const std::string &text, flow::HintSpot where, const display::Rect &spot) override
    {
        jsHint(text.c_str(), spot.x, spot.y, spot.width, spot.height, where == flow::HintSpot::Cell);
    }
    void withdrawHint() override { jsWithdrawHint(); }
    void playCue() override { jsCue(); }
    bool ticked(flow::Option option) const override { return m_ticked[size_t(option)]; }
    void setTicked(flow::Option option, bool on) override
    {
        m_ticked[size_t(option)] = on;
        jsTicked(int(option), on);
    }
    std::optional<game::Cell> cellUnderPointer() const override { return Pointer; }

    std::string askName(int row) override
    {
        m_flow.endKeyboardUse();
        char *typed = jsAskName(recordRows(m_flow.Records).c_str(), row,
                                spoken::newRecordPrompt(row, m_flow.Game.Score).c_str());
        std::string name(typed);
        free(typed);
        return name;
    }
    void showTable() override { m_flow.endKeyboardUse(); jsShowTable(recordRows(m_flow.Records).c_str()); }
    bool showColours() override
    {
        m_flow.endKeyboardUse();
        flow::ColourCopy copy(m_flow.Scheme);
        copy.open();
        std::array<uint32_t, 6> colours{};
        std::string names;
        for (int i = 0; i < 6; ++i) {
            colours[size_t(i)] = display::resolveColor(copy.colors[size_t(i)]);
            names += spoken::swatchLabel(i) + '\n';
        }
        const int answer = jsColours(colours.data(), names.c_str());
        if (answer == 0)
            return false;
        if (answer == 2) {
            copy.defaults();
        } else {
            for (int i = 0; i < 6; ++i)
                if (colours[size_t(i)] != display::resolveColor(copy.colors[size_t(i)]))
                    copy.pick(i, colours[size_t(i)]);
            copy.accept();
        }
        saveSettings();
        return true;
    }
    void showAbout() override
    {
        m_flow.endKeyboardUse();
        jsAbout();
    }
    void showMessage(const std::string &text) override
    {
        m_flow.endKeyboardUse();
        jsMessage(text.c_str(), 0);
    }
    void showError(const std::string &text) override
    {
        m_flow.endKeyboardUse();
        jsMessage(text.c_str(), 1);
    }
    void closeWindow() override
    {
        if (saveSettings())
            jsClose();
    }

    void boardChanged() override
    {
        std::string names;
        for (int row = 1; row <= game::Rows; ++row)
            for (int col = 1; col <= game::Cols; ++col)
                names += spoken::cellName(m_flow.Game.Board, m_flow.Scheme, col, row) + '\n';
        jsCells(names.c_str());
    }
    void keyboardFocusChanged() override
    {
        const auto &keys = m_flow.keyboardCell();
        if (keys.inUse())
            jsFocusCell(keys.cell().col, keys.cell().row);
        else
            jsFocusCell(0, 0);
    }
    void keyboardMovePlayed(int points) override
    {
        const game::Cell cell = m_flow.keyboardCell().cell();
        jsNews(spoken::moveNews(points, m_flow.Game.Score,
                                spoken::cellName(m_flow.Game.Board, m_flow.Scheme, cell.col, cell.row))
                   .c_str());
    }

    // The settings are written at each change, as the page may go at any moment without a word;
    // the window position stays what the file held.
    bool saveSettings()
    {
        const int x = Loaded ? Loaded->x : store::Settings{}.x;
        const int y = Loaded ? Loaded->y : store::Settings{}.y;
        return m_flow.saveSettings(x, y);
    }

private:
    web::WebFiles m_files;
    flow::GameFlow m_flow;
    std::array<bool, 3> m_ticked{true, false, true};
};

std::unique_ptr<WebFront> front;

} // namespace

extern "C" {

// The first game: the files are handed over already. `seed` is the address's seed as written
// (null for none), which seeds the game as GRIMZY_SEED does on the desktop. Returns the screen's
// R, G, B, A pixels, 600 × 400.
EMSCRIPTEN_KEEPALIVE uint32_t *grimzy_start(const char *seed)
{
    front = std::make_unique<WebFront>();
    flow::GameFlow &flow = front->flow();
    flow.setImage(front->Image.view());
    front->Loaded = flow.load();
    // The menu's check marks as the options stand now, read or as made.
    for (const flow::Option option : {flow::Option::Animation, flow::Option::Blocks, flow::Option::Sound})
        front->setTicked(option, front->ticked(option));
    flow.start(flow::seedFrom(seed));
    front->present({{0, 0, display::BoardWidth, display::BoardHeight}});
    front->boardChanged();
    return front->Screen.data();
}

EMSCRIPTEN_KEEPALIVE void grimzy_pointer_move(int x, int y)
{
    const auto cell = display::cellAt(x, y);
    if (cell)
        front->Pointer = game::Cell{cell->col, cell->row};
    front->flow().pointerMove(x, y);
}

EMSCRIPTEN_KEEPALIVE void grimzy_pointer_leave()
{
    front->Pointer.reset();
}

EMSCRIPTEN_KEEPALIVE void grimzy_pointer_tap(int x, int y)
{
    const auto cell = display::cellAt(x, y);
    if (cell)
        front->Pointer = game::Cell{cell->col, cell->row};
    front->flow().pointerTap(x, y);
}

EMSCRIPTEN_KEEPALIVE void grimzy_pointer_press(int left, int x, int y)
{
    front->flow().pointerPress(left ? flow::Button::Left : flow::Button::Other, x, y);
}

EMSCRIPTEN_KEEPALIVE void grimzy_pointer_release(int left, int x, int y)
{
    front->flow().pointerRelease(left ? flow::Button::Left : flow::Button::Other, x, y);
}

EMSCRIPTEN_KEEPALIVE void grimzy_act(int action)
{
    front->flow().act(flow::Action(action));
}

EMSCRIPTEN_KEEPALIVE void grimzy_command(int command)
{
    front->flow().command(flow::Command(command));
}

EMSCRIPTEN_KEEPALIVE void grimzy_toggle(int option)
{
    const auto which = flow::Option(option);
    front->setTicked(which, !front->ticked(which));
    // The new look of a pressed group shows at the next hover, as on the desktop.
    front->saveSettings();
}


// The small windows' keys, by the core's models. The colour dialog: what `key` (flow::DialogKey)
// does while button `focused` (0..8, the core's order) has the keyboard. The leader table shown
// from the menu: what `key` (flow::TableKey) does on row `row` (1..10). Each answer packs the step:
// bit 0 the key is taken, bit 1 the button is pressed or the table closes, bits 8 on the button or
// row that has the keyboard afterwards.
EMSCRIPTEN_KEEPALIVE int grimzy_colour_key(int focused, int key, int repeat)
{
    const flow::DialogStep step = flow::colourDialogKey(focused, flow::DialogKey(key), repeat != 0);
    return int(step.taken) | int(step.press) << 1 | step.focus << 8;
}

EMSCRIPTEN_KEEPALIVE int grimzy_table_key(int row, int key)
{
    const flow::TableStep step = flow::leaderTableKey(row, flow::TableKey(key));
    return int(step.taken) | int(step.close) << 1 | step.row << 8;
}

EMSCRIPTEN_KEEPALIVE uint32_t *grimzy_screen()
{
    return front->Screen.data();
}

EMSCRIPTEN_KEEPALIVE int grimzy_score()
{
    return front->flow().Game.Score;
}

// Every text of the page, one a line, in the order grimzy.js reads them.
EMSCRIPTEN_KEEPALIVE const char *grimzy_texts()
{
    static std::string all;
    const char *list[] = {game::texts::AppTitle, game::texts::GameMenu, game::texts::NewGame, game::texts::RecordsMI,
                          game::texts::ExitMI, game::texts::SettingsMenu, game::texts::AnimMI, game::texts::KonturMI,
                          game::texts::SoundMI, game::texts::ColoMI, game::texts::HelpMenu, game::texts::AboutMI,
                          game::texts::LeaderCaption, game::texts::ColorCaption, game::texts::ColorOk,
                          game::texts::ColorCancel, game::texts::ColorDefaults, game::texts::AboutCaption,
                          game::texts::AboutTitle, game::texts::AboutCredit1, game::texts::AboutCredit2,
                          game::texts::spoken::Board, game::texts::spoken::Leaders, game::texts::spoken::NameBox,
                          game::texts::spoken::AboutIcon, game::texts::GameOver,
                          game::texts::web::ExportMI, game::texts::web::ImportMI,
                          game::texts::web::ImportWrongName, game::texts::web::ImportTooLarge};
    all.clear();
    for (const char *text : list)
        all += std::string(text) + '\n';
    all += spoken::boardDescription() + '\n';
    return all.c_str();
}

} // extern "C"
