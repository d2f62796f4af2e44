/*
 * Checks that requests for one font path and size share a face, that measured sizes agree with the
 * images drawn, and that a glyph once rendered is reused. Each test gets its face id from one
 * helper and stops if it is negative, so the later checks run on a loaded face. The cache outlives
 * a call, which is why ids and glyph counts can be compared between calls.
 */
#include "gui/plots/mathtext/MathImage.h"
#include "gui/view/GlyphCache.h"

#include <gtest/gtest.h>

using ZTools::String;

namespace {

const char* const kCacheFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

int DisplayFace()
{
    return ZTools::AddFace(String(kCacheFontFile), 8, 144);
}

} // namespace

TEST(GlyphCache, FacesBySizeAndPath)
{
    const int face = DisplayFace();
    ASSERT_GE(face, 0);
    EXPECT_EQ(ZTools::AddFace(String(kCacheFontFile), 8, 72), face);   // the resolution is not compared
    const int larger = ZTools::AddFace(String(kCacheFontFile), 12, 144);
    EXPECT_GE(larger, 0);
    EXPECT_NE(larger, face);
    // Different ids alone would not show that the size reached the face; a taller ascent at 12
    // than at 8 does.
    EXPECT_GT(ZTools::MeasureText(larger, String("x")).ascent, ZTools::MeasureText(face, String("x")).ascent);

    testing::internal::CaptureStderr();
    EXPECT_EQ(ZTools::AddFace(String("/no/such/face.ttf"), 8, 144), -1);
    const std::string written = testing::internal::GetCapturedStderr();
    // rfind with position 0 can match only at the start, so this is a prefix test. The path may
    // come anywhere later.
    EXPECT_EQ(written.rfind("FreeType error: ", 0), 0U) << written;
    EXPECT_NE(written.find(" while creating face /no/such/face.ttf\n"), std::string::npos) << written;
    EXPECT_EQ(ZTools::FindFace(-1), nullptr);
}

TEST(GlyphCache, MeasuresAndImages)
{
    const int face = DisplayFace();
    ASSERT_GE(face, 0);
    const ZTools::TextMeasure empty = ZTools::MeasureText(face, String(""));
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.ascent + empty.descent, 0);
    EXPECT_EQ(empty.bytes, 0);
    EXPECT_EQ(ZTools::MeasureText(-1, String("abc")).bytes, 0);

    // The last string holds bytes above 127, which are negative where char is signed, so a glyph
    // lookup must not use them as a signed index.
    for (const char* text : {"Ag", "x", "K_I 12.5", "a b", "\xe9t\xe9"}) {
        SCOPED_TRACE(text);
        const ZTools::TextMeasure size = ZTools::MeasureText(face, String(text));
        EXPECT_GT(size.width, 0);
        EXPECT_EQ(size.bytes, size.width * (size.ascent + size.descent));
        const CoverageImage top = ZTools::RenderText(face, String(text), false);
        const CoverageImage bottom = ZTools::RenderText(face, String(text), true);
        ASSERT_EQ(top.width, size.width);
        ASSERT_EQ(top.height, size.ascent + size.descent);
        EXPECT_EQ(top.baseline, size.ascent);
        for (int row = 0; row < top.height; ++row) {
            for (int column = 0; column < top.width; ++column)
                ASSERT_EQ(bottom.GetPixel(column, row), top.GetPixel(column, top.height - 1 - row));
        }
        const ZTools::TextBitMask mask = ZTools::RenderTextMask(face, String(text), false);
        // One bit per pixel, each row rounded up to whole bytes: a width of 9 takes (9 + 7) / 8 =
        // 2 bytes.
        ASSERT_EQ(mask.bytesPerRow, (size.width + 7) / 8);
        ASSERT_EQ(mask.rows, top.height);
        for (int row = 0; row < top.height; ++row) {
            for (int column = 0; column < top.width; ++column) {
                // The lowest bit is the leftmost pixel: column 10 is bit 2 of the row's byte 1.
                const bool bit = (mask.bytes[row * mask.bytesPerRow + column / 8] >> (column % 8)) & 1;
                ASSERT_EQ(bit, top.GetPixel(column, row) >= 128) << row << ", " << column;
            }
        }
    }
    // A space only advances; letters leave ink.
    const CoverageImage ink = ZTools::RenderText(face, String("Ag"), false);
    int inked = 0;
    for (std::uint8_t value : ink.pixels)
        inked += value >= 128;
    EXPECT_GT(inked, 20);
    const CoverageImage space = ZTools::RenderText(face, String(" "), false);
    for (std::uint8_t value : space.pixels)
        EXPECT_EQ(value, 0);
}

TEST(GlyphCache, GlyphsRenderedOnce)
{
    const int face = DisplayFace();
    ASSERT_GE(face, 0);
    ZTools::RenderText(face, String("abc"), false);
    const ZTools::FontFaceData* data = ZTools::FindFace(face);
    ASSERT_NE(data, nullptr);
    const int glyphs = data->glyphs.Count();
    // The same letters in another order and with the rows flipped: neither may add a glyph.
    ZTools::RenderText(face, String("cab"), true);
    EXPECT_EQ(data->glyphs.Count(), glyphs);
}
