// The game as the native core plays it, for the page's tests to hold the browser against: built
// for the build machine with its own compiler and standard library.
//   web_reference SEED OUTDIR [SCRIPT]
// OUTDIR/first.rgba: the first board (R, G, B, A rows, 600 × 400), no keyboard mark.
// With SCRIPT "keys-game": plays the whole game from the keyboard, always the first group in
// reading order that the frame can reach, types the name "Иван" at the end and writes
// OUTDIR/keys.txt (the actions, one letter each: l r u d p), OUTDIR/end.rgba (the board after
// the leader window, with no mark), OUTDIR/Grimzy.ini (after setting "Звук" off) and
// OUTDIR/Record.dat, OUTDIR/facts.txt (score, caption, the hint over cell 1,20) and
// OUTDIR/presents.txt (how many presents each move made, the settling's among them, in order).
#include "../core/store/MemoryFiles.h"
#include "GameFlow.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

class Front final : public flow::FrontEnd
{
public:
    flow::GameFlow *Flow = nullptr;
    std::string Caption;
    bool Options[3] = {true, false, true};
    int Presents = 0;
    void present(const std::vector<display::Rect> &) override { ++Presents; }
    void setCaption(const std::string &text) override { Caption = text; }
    void showHint(const std::string &, flow::HintSpot, const display::Rect &) override { }
    void withdrawHint() override { }
    void playCue() override { }
    bool ticked(flow::Option option) const override { return Options[int(option)]; }
    void setTicked(flow::Option option, bool on) override { Options[int(option)] = on; }
    std::optional<game::Cell> cellUnderPointer() const override { return std::nullopt; }
    std::string askName(int) override
    {
        Flow->endKeyboardUse();
        return "Иван";
    }
    void showTable() override { }
    bool showColours() override { return false; }
    void showAbout() override { }
    void showMessage(const std::string &) override { Flow->endKeyboardUse(); }
    void showError(const std::string &text) override { std::fprintf(stderr, "error: %s\n", text.c_str()); }
    void closeWindow() override { }
};

void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "web_reference: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void writePicture(const std::string &path, const display::BoardImage &image)
{
    std::string bytes;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const uint32_t p = image.pixel(x, y);
            bytes += char((p >> 16) & 0xFF);
            bytes += char((p >> 8) & 0xFF);
            bytes += char(p & 0xFF);
            bytes += char(0xFF);
        }
    writeFile(path, bytes);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: web_reference SEED OUTDIR [keys-game]\n");
        return 2;
    }
    const std::string out = argv[2];
    storetest::MemoryFiles files;
    Front front;
    flow::GameFlow flow(front, files, store::FilePlaces::beside("/"));
    front.Flow = &flow;
    display::BoardImage image;
    flow.setImage(image.view());
    flow.load();
    flow.start(flow::seedFrom(argv[1]));
    writePicture(out + "/first.rgba", image);
    if (argc < 4)
        return 0;

    // The hint over the bottom-left cell, by the first arrow.
    flow.act(flow::Action::Left);
    std::string facts = "hint " + flow.hint() + "\n";
    std::string keys = "l";
    std::string presents;
    game::Cell at{1, game::Rows};
    while (!flow.Game.GameOver) {
        // The first cell in reading order whose group is worth a move.
        game::Cell target{};
        for (int row = 1; row <= game::Rows && !target.col; ++row)
            for (int col = 1; col <= game::Cols && !target.col; ++col)
                if (game::groupSizeAt(flow.Game.Board, col, row) > 1)
                    target = {col, row};
        while (at.col != target.col || at.row != target.row) {
            flow::Action step = flow::Action::Left;
            char key = 'l';
            if (at.col < target.col) {
                step = flow::Action::Right, key = 'r', ++at.col;
            } else if (at.col > target.col) {
                step = flow::Action::Left, key = 'l', --at.col;
            } else if (at.row < target.row) {
                step = flow::Action::Down, key = 'd', ++at.row;
            } else {
                step = flow::Action::Up, key = 'u', --at.row;
            }
            flow.act(step);
            keys += key;
        }
        front.Presents = 0;
        flow.act(flow::Action::Play);
        keys += 'p';
        presents += std::to_string(front.Presents) + ' ';
    }
    front.setTicked(flow::Option::Sound, false);
    flow.saveSettings(store::Settings{}.x, store::Settings{}.y);
    facts += "score " + std::to_string(flow.Game.Score) + "\ncaption " + front.Caption + "\n";
    writeFile(out + "/keys.txt", keys + "\n");
    writeFile(out + "/facts.txt", facts);
    writeFile(out + "/presents.txt", presents + "\n");
    writePicture(out + "/end.rgba", image);
    writeFile(out + "/Grimzy.ini", files.bytesAt("/Grimzy.ini").value_or(""));
    writeFile(out + "/Record.dat", files.bytesAt("/Record.dat").value_or(""));
    return 0;
}
