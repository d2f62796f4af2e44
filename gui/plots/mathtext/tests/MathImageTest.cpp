/*
 * Checks the pixel arithmetic and storage rules of two images, one of coverage values and one of
 * packed colours. The first test blends black into one pixel of a background and compares the
 * result with fixed numbers. The second writes inside and outside the image, then copies, moves
 * and initialises again, so its steps depend on their order.
 */
#include "gui/plots/mathtext/MathImage.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Red sits in the lowest byte and the top byte stays zero, so Rgb(1, 2, 3) is 0x030201.
std::uint32_t Rgb(int red, int green, int blue) { return static_cast<std::uint32_t>(red | green << 8 | blue << 16); }

TEST(MathImages, BlendDarkensTowardsBlack)
{
    const struct {
        std::uint32_t background;
        int coverage;
        bool gamma;
        std::uint32_t expected;
    } cases[] = {
        {Rgb(255, 255, 255), 128, false, Rgb(127, 127, 127)},
        {Rgb(255, 255, 255), 128, true, Rgb(55, 55, 55)},
        {Rgb(255, 255, 255), 255, false, Rgb(0, 0, 0)},
        {Rgb(255, 255, 255), 255, true, Rgb(0, 0, 0)},
        {Rgb(255, 255, 255), 0, false, Rgb(255, 255, 255)},
        {Rgb(200, 100, 0), 0, true, Rgb(200, 100, 0)},
        {Rgb(200, 100, 0), 51, false, Rgb(160, 80, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.background << " coverage " << std::dec << c.coverage
                                        << (c.gamma ? " gamma" : ""));
        ColorImage image;
        image.Init(2, 1, 0, c.background);
        image.Blend(1, 0, c.coverage, c.gamma);
        // Blending sets the top byte to 0xFF even at coverage 0, while the untouched neighbour
        // keeps the background as given. Without gamma, coverage 51 of 255 leaves four fifths, so
        // 200 becomes 160.
        EXPECT_EQ(image.GetPixel(1, 0), c.expected | 0xFF000000u);
        EXPECT_EQ(image.GetPixel(0, 0), c.background);
    }
}

TEST(MathImages, PixelsOutsideAreDroppedAndMovesLeaveTheSourceEmpty)
{
    CoverageImage coverage;
    coverage.Init(3, 2, 1);
    EXPECT_EQ(coverage.pixels.size(), 6u);
    coverage.SetPixel(2, 1, 200);
    // Without a bounds check (3, 0) would land on index 3, the first pixel of the next row, where
    // the loop below would find it.
    coverage.SetPixel(3, 0, 1);
    coverage.SetPixel(-1, 0, 1);
    coverage.SetPixel(0, 2, 1);
    EXPECT_EQ(coverage.GetPixel(2, 1), 200);
    EXPECT_EQ(coverage.GetPixel(3, 0), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(coverage.pixels[static_cast<std::size_t>(i)], 0);

    const CoverageImage copy = coverage;
    CoverageImage moved = std::move(coverage);
    EXPECT_EQ(moved.GetPixel(2, 1), 200);
    EXPECT_EQ(copy.GetPixel(2, 1), 200);
    EXPECT_EQ(moved.baseline, 1);
    EXPECT_EQ(coverage.width, 0);
    EXPECT_EQ(coverage.height, 0);
    EXPECT_TRUE(coverage.pixels.empty());

    ColorImage color;
    color.Init(2, 2, 1, Rgb(1, 2, 3));
    color.Blend(5, 5, 255, false);
    color.SetPixel(1, 1, 7);
    ColorImage other;
    other = std::move(color);
    EXPECT_EQ(other.GetPixel(1, 1), 7u);
    EXPECT_EQ(other.GetPixel(0, 1), Rgb(1, 2, 3));
    EXPECT_EQ(other.background, Rgb(1, 2, 3));
    EXPECT_EQ(color.width, 0);
    EXPECT_TRUE(color.pixels.empty());

    // A moved-from image can be initialised again, and a negative width counts as zero.
    coverage.Init(-4, 3, 0);
    EXPECT_EQ(coverage.width, 0);
    EXPECT_TRUE(coverage.pixels.empty());
}

} // namespace
