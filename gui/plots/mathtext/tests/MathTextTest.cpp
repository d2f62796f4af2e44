/*
 * Draws formulas through the shared MathText object and checks the images: sizes against glyph
 * metrics, macros against the texts they stand for, pictures against stored files. The size stack
 * and the gamma switch belong to that one instance and outlive a single test, so the fixture
 * restores both. Drawing uses the size on top of the stack, hence the push before and the pop
 * after it. The picture test either writes its images with WritePgm or compares them with those
 * from ReadPgm.
 */
#include "gui/plots/mathtext/MathFont.h"
#include "gui/plots/mathtext/MathImage.h"
#include "gui/plots/mathtext/MathParser.h"
#include "gui/plots/mathtext/MathRenderer.h"
#include "gui/plots/mathtext/MathText.h"
#include "gui/plots/mathtext/tests/CaptureStderr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using ZTools::String;

namespace {

/// Leaves the shared object's size stack as it found it.
class MathTextTest : public ::testing::Test {
protected:
    ~MathTextTest() override
    {
        // Pops stop at the first size, so a few more than were pushed are harmless.
        for (int i = 0; i < 16; ++i)
            text.PopSize();
        text.gammaCorrect = false;
    }

    MathText& text = MathText::Instance();
};

TEST_F(MathTextTest, PopsNeverEmptyTheSizeStack)
{
    EXPECT_EQ(text.CurrentSize(), 12);
    text.PushSize(20);
    EXPECT_EQ(text.CurrentSize(), 20);
    text.PopSize();
    text.PopSize();
    text.PopSize();
    EXPECT_EQ(text.CurrentSize(), 12);
    EXPECT_EQ(&MathText::Instance(), &text);
}

TEST_F(MathTextTest, ImageSizesFollowTheBox)
{
    // An empty text has no ink, so the 2 by 2 image is just the one-pixel margin on each side,
    // with the baseline right below the top margin row.
    CoverageImage empty;
    text.DrawCoverage(String(""), empty);
    EXPECT_EQ(empty.width, 2);
    EXPECT_EQ(empty.height, 2);
    EXPECT_EQ(empty.baseline, 1);

    text.PushSize(10);
    CoverageImage x;
    text.DrawCoverage(String("x"), x);
    text.PopSize();
    MathFont font;
    font.SetResolution(100);
    // The size is given in 64ths, so the pushed 10 becomes 640 here.
    font.SetBaseSize(10 * 64);
    int style = 7;
    const auto tree = text.Renderer().Parser().Parse(String("x"), style);
    const auto& symbol = dynamic_cast<const SymbolField&>(*tree->list->items[0]->nucleus);
    const GlyphMetrics& glyph = font.Glyph(symbol.font, symbol.code, 0);
    // Metrics are in 64ths of a pixel, and adding 32 before the shift rounds to the nearest one.
    // Height and depth are rounded separately, so the baseline falls on a whole row: height 300
    // and depth 20 give 332 >> 6 = 5, hence baseline 6, then 52 >> 6 = 0, hence image height 7.
    EXPECT_EQ(x.baseline, ((glyph.height + 32) >> 6) + 1);
    EXPECT_EQ(x.height, x.baseline + ((glyph.depth + 32) >> 6) + 1);
    // Here the sum is rounded once, not its three parts, and the 2 adds both side margins.
    EXPECT_EQ(x.width, ((glyph.left + glyph.width + glyph.right + 32) >> 6) + 2);
    int ink = 0;
    for (int v : x.pixels)
        ink += v;
    EXPECT_GT(ink, 0);
}

TEST_F(MathTextTest, QuantityLabelsDrawAsTheirTexts)
{
    struct Row {
        const char* label;
        const char* text;
    };
    for (const Row& r : {Row{"$\\KI$", "$K_{\\rm I}$"}, Row{"\\Kmax", "K_{\\max}"},
                         Row{"\\Jint", "J {\\rm \\hyphen integral}"}, Row{"\\MpaM", "\\left( {\\rm MPa \\sqrt{m}} \\right)"}}) {
        SCOPED_TRACE(r.label);
        CoverageImage a, b;
        text.DrawCoverage(String(r.label), a);
        text.DrawCoverage(String(r.text), b);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.baseline, b.baseline);
        EXPECT_EQ(a.pixels, b.pixels);
    }
    // Without the dollars the label is set in display style, here no different
    // in size but a different tree start: the text style is only for "$".
    int style = 7;
    // The style goes in as 7, so a result of 5 shows that Parse has set it.
    text.Renderer().Parser().Parse(String("$\\KI$"), style);
    EXPECT_EQ(style, 5);
}

TEST_F(MathTextTest, ColourImagesHaveWhiteMarginsAndGammaDarkens)
{
    text.PushSize(10);
    ColorImage plain, gamma;
    text.DrawColor(String("Kx"), 0xFFFFFFu, plain);
    text.gammaCorrect = true;
    text.DrawColor(String("Kx"), 0xFFFFFFu, gamma);
    text.gammaCorrect = false;
    text.PopSize();
    ASSERT_EQ(plain.width, gamma.width);
    ASSERT_EQ(plain.height, gamma.height);
    for (int c = 0; c < plain.width; ++c) {
        EXPECT_EQ(plain.GetPixel(c, 0) & 0xFFFFFFu, 0xFFFFFFu);
        EXPECT_EQ(plain.GetPixel(c, plain.height - 1) & 0xFFFFFFu, 0xFFFFFFu);
    }
    for (int r = 0; r < plain.height; ++r) {
        EXPECT_EQ(plain.GetPixel(0, r) & 0xFFFFFFu, 0xFFFFFFu);
        EXPECT_EQ(plain.GetPixel(plain.width - 1, r) & 0xFFFFFFu, 0xFFFFFFu);
    }
    int grey = 0, darker = 0;
    for (int r = 0; r < plain.height; ++r) {
        for (int c = 0; c < plain.width; ++c) {
            const std::uint32_t p = plain.GetPixel(c, r) & 0xFFu;
            const std::uint32_t g = gamma.GetPixel(c, r) & 0xFFu;
            // Black text only: the three channels stay equal.
            EXPECT_EQ(plain.GetPixel(c, r) & 0xFFFFFFu, p * 0x010101u);
            EXPECT_LE(g, p);
            // Only partly covered pixels count, since a black one cannot get darker. Over half of
            // them must do so: with 7 grey pixels, 7 / 2 is 3, and at least 4 must be darker.
            if (p > 0 && p < 255) {
                ++grey;
                darker += g < p;
            }
        }
    }
    EXPECT_GT(grey, 0);
    EXPECT_GT(darker, grey / 2);
}

TEST_F(MathTextTest, TextWithoutTreeDrawsAnEmptyImage)
{
    // Texts that stop the parser at once still give an image.
    CaptureStderr messages;
    CoverageImage image;
    text.DrawCoverage(String("$$"), image);
    EXPECT_GE(image.width, 2);
    EXPECT_GE(image.height, 2);
}

// Rendered pictures of the constructions, compared with stored 8-bit grey
// images. Set ZORVA3D_UPDATE_GOLDENS=1 to write them anew.
std::string GoldenPath(const std::string& name) { return std::string(ZORVA3D_TEST_DATA) + "/" + name + ".pgm"; }

bool ReadPgm(const std::string& path, CoverageImage& image)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    if (!(in >> magic >> width >> height >> maxValue) || magic != "P5" || maxValue != 255)
        return false;
    // Exactly one whitespace byte separates the header from the pixels. Left in the stream, it
    // would become the first pixel and shift all the others, while the read would still succeed.
    in.get();
    image.Init(width, height, 0);
    in.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
    return static_cast<bool>(in);
}

// Ends the header with the single newline that ReadPgm skips, and uses binary mode so that pixel
// bytes equal to a newline are not translated. The baseline is not stored, so the picture test
// cannot compare it.
void WritePgm(const std::string& path, const CoverageImage& image)
{
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << image.width << " " << image.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
}

TEST_F(MathTextTest, ConstructionsMatchTheirPictures)
{
    struct Row {
        const char* name;
        const char* text;
    };
    const Row rows[] = {
        {"fraction", "\\left(\\frac{a+b}{c}\\right)^2"},
        {"radicals", "\\sqrt{x}\\sqrt{\\frac{a}{b}}\\sqrt{\\matrix{a\\cr b\\cr c\\cr d\\cr e\\cr f\\cr g\\cr}}"},
        {"limits", "\\sum_{i=1}^n x_i^2 = \\int_0^1 f\\,dx"},
        {"delimiters", "\\left\\{\\matrix{a&b\\cr c&d\\cr e&f\\cr g&h\\cr i&j\\cr k&l\\cr}\\right|"},
        {"accents", "\\hat{a}\\overline{xy}\\underline{z} \\KI"},
    };
    // The presence of the variable decides, not its value, so 0 also turns on writing, and no
    // picture is compared in that run.
    const bool update = std::getenv("ZORVA3D_UPDATE_GOLDENS") != nullptr;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CoverageImage image;
        text.DrawCoverage(String(r.text), image);
        const std::string path = GoldenPath(r.name);
        if (update) {
            WritePgm(path, image);
            continue;
        }
        CoverageImage golden;
        ASSERT_TRUE(ReadPgm(path, golden)) << path;
        ASSERT_EQ(image.width, golden.width);
        ASSERT_EQ(image.height, golden.height);
        int bad = 0;
        // Pixels are promoted to int before the subtraction, so 3 - 10 gives -7 and not a wrapped
        // value. A difference of 8 is still accepted, 9 counts as bad.
        for (std::size_t i = 0; i < image.pixels.size(); ++i)
            bad += std::abs(image.pixels[i] - golden.pixels[i]) > 8;
        EXPECT_EQ(bad, 0);
    }
}

} // namespace
