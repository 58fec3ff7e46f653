// The settling's frames under Wine, in the game's own main window: with smooth animation each
// frame is presented once and then waits for the display (DwmFlush), a long settling shares its
// moves among at most a third of a second of frames at the display's rate, and with the option
// off the whole settling is one present and no wait. Frames are counted, never timed: the window's
// calls to the system are taken from this program's import table.
#include "GameFlow.h"
#include "MainWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What the window did, in order: "P" a present (a copy of the board to the screen), "W" a wait
// for the display's frame.
std::string calls;
int displayRate = 60; // what the window is told its display shows a second

decltype(&BitBlt) realBitBlt;
decltype(&StretchBlt) realStretchBlt;
decltype(&GetDeviceCaps) realGetDeviceCaps;
decltype(&GetProcAddress) realGetProcAddress;

BOOL WINAPI countedBitBlt(HDC dc, int x, int y, int cx, int cy, HDC source, int x1, int y1, DWORD rop)
{
    calls += 'P';
    return realBitBlt(dc, x, y, cx, cy, source, x1, y1, rop);
}

BOOL WINAPI countedStretchBlt(HDC dc, int x, int y, int cx, int cy, HDC source, int x1, int y1, int cx1, int cy1,
                              DWORD rop)
{
    calls += 'P';
    return realStretchBlt(dc, x, y, cx, cy, source, x1, y1, cx1, cy1, rop);
}

int WINAPI toldGetDeviceCaps(HDC dc, int index)
{
    return index == VREFRESH ? displayRate : realGetDeviceCaps(dc, index);
}

HRESULT WINAPI countedDwmFlush()
{
    calls += 'W';
    return S_OK;
}

// The window finds the display's wait by name when it first waits: it gets the counted one.
FARPROC WINAPI toldGetProcAddress(HMODULE module, LPCSTR name)
{
    if (HIWORD(reinterpret_cast<ULONG_PTR>(name)) != 0 && std::strcmp(name, "DwmFlush") == 0)
        return reinterpret_cast<FARPROC>(reinterpret_cast<void *>(countedDwmFlush));
    return realGetProcAddress(module, name);
}

// Puts `replacement` in this program's import table for `dll`'s `function`; the function it
// replaced, or null when the program imports none by that name.
template<typename Function>
Function replaceImport(const char *dll, const char *function, Function replacement)
{
    auto *base = reinterpret_cast<BYTE *>(GetModuleHandleW(nullptr));
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto *module = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
         module->Name; ++module) {
        if (lstrcmpiA(reinterpret_cast<const char *>(base + module->Name), dll) != 0)
            continue;
        const auto *names = reinterpret_cast<const IMAGE_THUNK_DATA *>(base + module->OriginalFirstThunk);
        auto *slots = reinterpret_cast<IMAGE_THUNK_DATA *>(base + module->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto *byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char *>(byName->Name), function) != 0)
                continue;
            DWORD access = 0;
            if (!VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE, &access))
                return nullptr;
            const auto previous = reinterpret_cast<Function>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), access, &access);
            return previous;
        }
    }
    return nullptr;
}

// A folder of its own for the window's settings and leader table, gone afterwards.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_path = std::wstring(temp) + L"grimzy-settling-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~ScratchFolder()
    {
        for (const wchar_t *name : {L"\\Grimzy.ini", L"\\Record.dat"})
            DeleteFileW((m_path + name).c_str());
        RemoveDirectoryW(m_path.c_str());
    }
    const std::wstring &path() const { return m_path; }

private:
    std::wstring m_path;
};

// Column 1 holds a pair of 1s at the bottom with `above` striped cubes over them; columns 2..30
// are striped so that nothing else is a group, but for a pair of 2s at the bottom that keeps the
// game going. Playing the 1s makes the cubes above fall, or, with none above, closes the columns.
void setBoard(TMainFrm &window, int above)
{
    game::Game &g = window.Game;
    g.Board.fill(0);
    g.Marks.fill(0);
    g.GroupSize = 0;
    g.GameOver = false;
    for (int row = 1; row <= game::Rows; ++row)
        for (int col = 2; col <= game::Cols; ++col)
            g.Board(col, row) = uint8_t(2 + (col + row - 1) % 2);
    for (int row = game::Rows - 1 - above; row < game::Rows - 1; ++row)
        g.Board(1, row) = uint8_t(4 + (row - 1) % 2);
    g.Board(1, game::Rows - 1) = g.Board(1, game::Rows) = 1;
    g.Board(2, game::Rows) = g.Board(3, game::Rows) = 2;
    window.Flow.redrawBoard();
}

// The middle of a cell in the window's client pixels, the board enlarged by the window's factor.
LPARAM cellCentre(HWND window, int col, int row)
{
    RECT client;
    GetClientRect(window, &client);
    const int s = std::max(1, int(client.right / display::BoardWidth));
    return MAKELPARAM(((col - 1) * display::CellSize + display::CellSize / 2) * s,
                      ((row - 1) * display::CellSize + display::CellSize / 2) * s);
}

struct Case
{
    const char *what;
    int above;
    int moves; // the cell moves of the settling
    int rate;
    bool animation;
};

class SettlingFrames : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        realBitBlt = replaceImport("gdi32.dll", "BitBlt", &countedBitBlt);
        realStretchBlt = replaceImport("gdi32.dll", "StretchBlt", &countedStretchBlt);
        realGetDeviceCaps = replaceImport("gdi32.dll", "GetDeviceCaps", &toldGetDeviceCaps);
        realGetProcAddress = replaceImport("kernel32.dll", "GetProcAddress", &toldGetProcAddress);
        TMainFrm::registerClass(GetModuleHandleW(nullptr));
    }
    static void TearDownTestSuite()
    {
        if (realBitBlt)
            replaceImport("gdi32.dll", "BitBlt", realBitBlt);
        if (realStretchBlt)
            replaceImport("gdi32.dll", "StretchBlt", realStretchBlt);
        if (realGetDeviceCaps)
            replaceImport("gdi32.dll", "GetDeviceCaps", realGetDeviceCaps);
        if (realGetProcAddress)
            replaceImport("kernel32.dll", "GetProcAddress", realGetProcAddress);
    }
};

} // namespace

TEST_F(SettlingFrames, EachFrameIsPresentedOnceAndWaitedForAtTheDisplaysRate)
{
    ASSERT_TRUE(realBitBlt && realStretchBlt && realGetDeviceCaps && realGetProcAddress)
        << "the window's calls are not in this program's import table";
    const Case cases[] = {
        {"a fall, a frame a move", 5, 10, 60, true},
        {"columns closing, moves sharing frames", 0, 29 * 20, 60, true},
        {"columns closing on a faster display", 0, 29 * 20, 144, true},
        {"a fall without animation", 5, 10, 60, false},
        {"columns closing without animation", 0, 29 * 20, 60, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        displayRate = c.rate;
        ScratchFolder folder;
        TMainFrm window(folder.path(), store::FilePlaces::beside(store::FilePath(folder.path())));
        ASSERT_TRUE(window.create());
        // Made and started as at its first showing, but left hidden: the other tests' windows on
        // the one desktop keep the keyboard.
        window.FormShow();
        if (window.isTicked(TMainFrm::SoundMIId))
            SendMessageW(window.hwnd(), WM_COMMAND, TMainFrm::SoundMIId, 0);
        if (window.isTicked(TMainFrm::AnimMIId) != c.animation)
            SendMessageW(window.hwnd(), WM_COMMAND, TMainFrm::AnimMIId, 0);
        ASSERT_EQ(window.isTicked(TMainFrm::AnimMIId), c.animation);
        setBoard(window, c.above);
        SendMessageW(window.hwnd(), WM_MOUSEMOVE, 0, cellCentre(window.hwnd(), 1, game::Rows));
        ASSERT_EQ(window.Game.GroupSize, 2);

        calls.clear();
        SendMessageW(window.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, cellCentre(window.hwnd(), 1, game::Rows));
        SendMessageW(window.hwnd(), WM_LBUTTONUP, 0, cellCentre(window.hwnd(), 1, game::Rows));
        const std::string seen = calls;
        EXPECT_EQ(window.Game.Score, 4);
        EXPECT_FALSE(window.Game.GameOver);

        if (!c.animation) {
            EXPECT_EQ(seen, "P"); // the settled board at once
        } else {
            const int most = flow::settleFrames(c.rate);
            const int perFrame = flow::movesPerFrame(c.moves, c.rate);
            const int frames = (c.moves + perFrame - 1) / perFrame;
            EXPECT_LE(frames, most);
            EXPECT_LE(frames * 3, c.rate); // at most about a third of a second
            // One move a frame where the settling fits, else the fewest moves a frame that fit.
            if (c.moves <= most)
                EXPECT_EQ(perFrame, 1);
            else
                EXPECT_LT((perFrame - 1) * most, c.moves);
            std::string expected;
            for (int f = 0; f < frames; ++f)
                expected += "PW"; // each frame presented once, then waited for
            EXPECT_EQ(seen, expected);
        }
    }
}
