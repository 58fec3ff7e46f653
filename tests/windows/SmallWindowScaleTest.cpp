// The small windows under Wine, in the game's own code: told that they moved onto a monitor of
// another resolution (WM_DPICHANGED, as the system says it), they take that monitor's whole factor:
// the client area, the name box and its font follow, and the window stands where it was told.
#include "AboutWindow.h"
#include "ColourWindow.h"
#include "LeaderWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

SIZE clientSize(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

// What the system sends a window moved onto a monitor of `dpi`, with its suggested place.
void moveToDpi(HWND window, UINT dpi, POINT at)
{
    RECT suggested;
    GetWindowRect(window, &suggested);
    OffsetRect(&suggested, at.x - suggested.left, at.y - suggested.top);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

struct Made
{
    const char *what;
    SIZE layout; // the client area at 96 dpi
    std::function<HWND()> make;
};

} // namespace

TEST(SmallWindowScale, EachWindowTakesTheWholeFactorOfTheMonitorItMovesTo)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    ASSERT_TRUE(TAboutFrm::registerClass(instance));
    ASSERT_TRUE(TColorFrm::registerClass(instance));
    ASSERT_TRUE(TRecFrm::registerClass(instance));
    display::ColorScheme scheme;
    scheme.DefaultColors();
    store::RecordTable records;
    store::resetRecords(records);
    auto about = std::make_unique<TAboutFrm>();
    auto colours = std::make_unique<TColorFrm>(scheme);
    auto leaders = std::make_unique<TRecFrm>(records);
    const Made windows[] = {
        {"the About box", {200, 78}, [&] { return about->create(nullptr) ? about->hwnd() : nullptr; }},
        {"the colour dialog", {206, 267}, [&] { return colours->create(nullptr) ? colours->hwnd() : nullptr; }},
        {"the leader window", {202, 260}, [&] { return leaders->create(nullptr) ? leaders->hwnd() : nullptr; }},
    };
    struct Step
    {
        UINT dpi;
        int factor;
    };
    // 150 % goes up to 2, 125 % down to 1.
    const Step steps[] = {{192, 2}, {288, 3}, {144, 2}, {120, 1}, {96, 1}};
    for (const Made &made : windows) {
        SCOPED_TRACE(made.what);
        const HWND window = made.make();
        ASSERT_TRUE(window);
        const int start = int(clientSize(window).cx / made.layout.cx);
        ASSERT_GE(start, 1);
        EXPECT_EQ(clientSize(window).cy, made.layout.cy * start);
        int x = 10;
        for (const Step &step : steps) {
            SCOPED_TRACE(step.dpi);
            x += 20;
            moveToDpi(window, step.dpi, {x, 40});
            const SIZE size = clientSize(window);
            EXPECT_EQ(size.cx, made.layout.cx * step.factor);
            EXPECT_EQ(size.cy, made.layout.cy * step.factor);
            RECT outer;
            GetWindowRect(window, &outer);
            EXPECT_EQ(outer.left, x);
            EXPECT_EQ(outer.top, 40);
            if (window == leaders->hwnd()) {
                // The name box keeps its place and size in layout pixels, its font the factor's.
                RECT box;
                GetWindowRect(leaders->NameEd, &box);
                MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT *>(&box), 2);
                EXPECT_EQ(box.left, 30 * step.factor);
                EXPECT_EQ(box.top, 80 * step.factor);
                EXPECT_EQ(box.right - box.left, 100 * step.factor);
                EXPECT_EQ(box.bottom - box.top, 21 * step.factor);
                LOGFONTW font = {};
                const auto handle = reinterpret_cast<HFONT>(SendMessageW(leaders->NameEd, WM_GETFONT, 0, 0));
                ASSERT_TRUE(handle);
                ASSERT_TRUE(GetObjectW(handle, sizeof(font), &font));
                EXPECT_EQ(font.lfHeight, -11 * step.factor);
            }
        }
    }
}
