// The application icon's picture: a red and blue checker whose squares have grey and white edges,
// opaque, with edges of whole pixels at every size.
#include "IconPicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace display;

namespace {

constexpr uint32_t Red = 0xFFFF0000;
constexpr uint32_t Blue = 0xFF0000FF;
constexpr uint32_t Grey = 0xFF808080;
constexpr uint32_t White = 0xFFFFFFFF;

// Across each square's middle row and down its middle column: `edge` pixels of grey and white
// at the ends, the fill between.
TEST(AppIconPicture, EverySizeIsACheckerWithWholePixelEdges)
{
    const struct
    {
        int size;
        int edge;
    } sizes[] = {{16, 1}, {22, 1}, {32, 1}, {48, 1}, {64, 2}, {256, 8}};
    for (const auto &[size, edge] : sizes) {
        SCOPED_TRACE(std::to_string(size) + " px");
        const IconPicture picture = appIconPicture(size);
        ASSERT_EQ(picture.size, size);
        ASSERT_EQ(picture.pixels.size(), size_t(size * size));
        const int half = size / 2;
        const struct
        {
            int left;
            int top;
            uint32_t fill;
        } squares[] = {{0, 0, Red}, {half, 0, Blue}, {0, half, Blue}, {half, half, Red}};
        for (const auto &square : squares) {
            std::vector<uint32_t> across, down, expectedAcross(half, square.fill),
                expectedDown(half, square.fill);
            for (int i = 0; i < half; ++i) {
                across.push_back(picture.pixel(square.left + i, square.top + half / 2));
                down.push_back(picture.pixel(square.left + half / 2, square.top + i));
            }
            for (int i = 0; i < edge; ++i) {
                expectedAcross[i] = Grey;
                expectedAcross[half - 1 - i] = White;
                expectedDown[i] = White;
                expectedDown[half - 1 - i] = Grey;
            }
            EXPECT_EQ(across, expectedAcross);
            EXPECT_EQ(down, expectedDown);
            EXPECT_EQ(picture.pixel(square.left + half - 1, square.top), White);
            EXPECT_EQ(picture.pixel(square.left, square.top + half - 1), Grey);
        }
        for (const uint32_t pixel : picture.pixels)
            ASSERT_EQ(pixel >> 24, 0xFFu) << "not opaque";
    }
}

} // namespace
