/*
 * Checks the math font's scaling, its mapping from font word and character to a styled code point,
 * its glyph cache and its error messages, and finally that the whole vocabulary can be drawn. A
 * lookup goes through MapCode first and, where the font has no glyph for the styled code, through
 * LetterlikeFallback. Glyph returns references into the cache, and the tests hold them across
 * later lookups, so records must not move.
 */
#include "gui/plots/mathtext/MathFont.h"
#include "gui/plots/mathtext/MathTables.h"
#include "gui/plots/mathtext/tests/CaptureStderr.h"

#include <gtest/gtest.h>

namespace {

/// The font as the math-text object sets it up: 12 points at 100 dpi.
class MathFontTest : public ::testing::Test {
protected:
    MathFontTest() { font.SetResolution(100); }

    static void ExpectSameGlyph(const GlyphMetrics& a, const GlyphMetrics& b)
    {
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.depth, b.depth);
        EXPECT_EQ(a.bitmapWidth, b.bitmapWidth);
        EXPECT_EQ(a.bitmapRows, b.bitmapRows);
        EXPECT_EQ(a.bitmap, b.bitmap);
    }

    MathFont font;
};

TEST_F(MathFontTest, ScalesOfTheSizeLevels)
{
    // Level 0 is 12 * 100 / 72 * 64 = 1066.7, in 1/64 pixel. The other levels are about 0.7, 0.5,
    // 1.414 and 2 times that.
    const int em[MATH_SIZE_LEVELS] = {1067, 746, 533, 1508, 2133};
    for (int level = 0; level < MATH_SIZE_LEVELS; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(font.Em(level), em[level]);
    }
    EXPECT_EQ(font.Metric(AxisHeight, 0), 267);
    EXPECT_EQ(font.Metric(FractionRuleThickness, 0), 43);
    // Adding 0.5 and truncating rounds a negative metric towards zero: about -593 becomes -592.
    EXPECT_EQ(font.Metric(RadicalKernAfterDegree, 0), static_cast<int>(-556 * font.Scale(0) + 0.5));

    // One em at level 0 is points × dpi / 72 pixels.
    font.SetBaseSize(10 * 64);
    font.SetResolution(72);
    EXPECT_EQ(font.Em(0), 10 * 64);
}

// Shared by both mapping tests; in the fallback test a mapped value of 0 means that there is no
// letterlike form.
struct MappingCase {
    int font;
    int code;
    int mapped;
};

TEST_F(MathFontTest, FontWordsSelectStyledCodePoints)
{
    // In a font word 0x10 is bold and 0x20 italic, and the low digit picks the alphabet: 1 script,
    // 2 Fraktur, 3 double-struck, 4 sans-serif, 5 monospace. Digits have no italic form, so 0x20
    // leaves '7' alone and 0x30 gives bold digits. Characters without a styled form come back
    // unchanged, such as '+' or the sans-serif alpha that exists only in bold.
    const MappingCase cases[] = {
        {0x20, 'A', 0x1D434},   {0x10, 'A', 0x1D400},   {0x30, 'Z', 0x1D468 + 25}, {0x20, 'h', 0x1D455},
        {0, 'x', 'x'},          {6, 'x', 'x'},          {7, 'x', 'x'},             {0x17, 'x', 0x1D431},
        {5, '0', 0x1D7F6},      {5, '9', 0x1D7FF},      {0x20, '7', '7'},          {0x30, '0', 0x1D7CE},
        {0x10, '9', 0x1D7D7},   {3, '1', 0x1D7D9},      {4, '5', 0x1D7E7},         {1, 'a', 0x1D49C},
        {0x11, 'C', 0x1D4D2},   {2, 'g', 0x1D524},      {3, 'z', 0x1D56B},         {0x20, 0x03A9, 0x1D6FA},
        {0x26, 0x03B1, 0x1D6FC}, {0x16, 0x03C9, 0x1D6DA}, {0x26, 0x03D1, 0x1D717},  {0x26, 0x03F5, 0x1D716},
        {0x26, 0x03D6, 0x1D71B}, {0x26, 0x03DC, 0x03DC}, {0x14, 0x03B1, 0x1D770},  {4, 0x03B1, 0x03B1},
        {6, '+', '+'},          {0x20, 0x2211, 0x2211},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "font 0x" << c.font << " code 0x" << c.code);
        EXPECT_EQ(MathFont::MapCode(c.font, c.code), c.mapped);
    }
}

TEST_F(MathFontTest, LetterlikeFallbacks)
{
    // The italic bit does not matter for alphabets 1 to 3, but bold turns the fallback off,
    // because Unicode's bold alphabets have no gaps to fill.
    const MappingCase cases[] = {
        {0x20, 'h', 0x210E}, {0x26, 'h', 0x210E}, {0, 'h', 0},        {0x30, 'h', 0},      {0x20, 'g', 0},
        {1, 'B', 0x212C},    {0x21, 'j', 0x2110}, {0x11, 'B', 0},     {2, 'C', 0x212D},    {2, 'c', 0},       {0x22, 'Z', 0x2128},
        {3, 'R', 0x211D},    {0x23, 'N', 0x2115}, {0x13, 'R', 0},     {0x33, 'Z', 0},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "font 0x" << c.font << " code 0x" << c.code);
        EXPECT_EQ(MathFont::LetterlikeFallback(c.font, c.code), c.mapped);
    }
}

TEST_F(MathFontTest, GlyphsFollowTheMappingAndFallBackToLetterlikeSymbols)
{
    // Italic h has no styled glyph: the Planck constant stands in.
    ExpectSameGlyph(font.Glyph(0x20, 'h', 0), font.Glyph(6, 0x210E, 0));
    ExpectSameGlyph(font.Glyph(0x20, 'A', 0), font.Glyph(6, 0x1D434, 0));
    // Guards against the styled lookup quietly ending at the plain letter.
    EXPECT_NE(font.Glyph(0x20, 'A', 0).bitmap, font.Glyph(6, 'A', 0).bitmap);

    const GlyphMetrics& upright = font.Glyph(6, 'h', 0);
    EXPECT_GT(upright.height, 0);
    EXPECT_EQ(upright.depth, 0);
    EXPECT_EQ(upright.bitmap.size(), static_cast<std::size_t>(upright.bitmapWidth * upright.bitmapRows));
    EXPECT_GT(upright.left + upright.width + upright.right, 0);

    // A glyph index is drawn as it is: the first size variant of "(" is taller.
    const GlyphMetrics& paren = font.Glyph(6, '(', 0);
    // The index is tied to this one font; with another font, 2367 would be some other glyph.
    const GlyphMetrics& variant = font.Glyph(6, 2367 + GLYPH_INDEX_FLAG, 0);
    EXPECT_GT(variant.height + variant.depth, paren.height + paren.depth);

    // Smaller levels give smaller glyphs.
    EXPECT_LT(font.Glyph(0x20, 'x', 2).width, font.Glyph(0x20, 'x', 0).width);
    // Levels are not ordered by size: level 2 has half the em of level 0, level 4 twice.
    EXPECT_GT(font.Glyph(0x20, 'x', 4).width, font.Glyph(0x20, 'x', 0).width);
}

TEST_F(MathFontTest, ItalicCorrectionsComeFromTheFontTable)
{
    EXPECT_GT(font.Glyph(0x20, 'f', 0).italic, 0);
    EXPECT_EQ(font.Glyph(6, '+', 0).italic, 0);
}

TEST_F(MathFontTest, GlyphsAreCachedPerPointSize)
{
    const GlyphMetrics& first = font.Glyph(0x20, 'x', 0);
    // Comparing addresses shows that the second call found the record instead of building an equal
    // one.
    EXPECT_EQ(&font.Glyph(0x20, 'x', 0), &first);
    // The base size is in 1/64 point, so this is 24 points. The size must be part of the cache
    // key, or the next lookup would return the 12-point record.
    font.SetBaseSize(2 * 768);
    const GlyphMetrics& larger = font.Glyph(0x20, 'x', 0);
    EXPECT_NE(&larger, &first);
    EXPECT_GT(larger.width, first.width);
    // The first record stays valid.
    EXPECT_GT(first.width, 0);
}

TEST_F(MathFontTest, BadCodesAreReportedOnceAndMeasureNothing)
{
    CaptureStderr capture;
    font.Glyph(6, 5, 0);
    // The failed lookup is cached too, which keeps a bad character from printing its message at
    // each drawing.
    font.Glyph(6, 5, 0);
    EXPECT_EQ(capture.Text(), "unrecognized code (5)\n");

    // Without a CJK face an ideograph cannot be sized.
    const GlyphMetrics& ideograph = font.Glyph(0x20, 0x4E2D, 3);
    // The capture keeps everything since it was made, so the first message appears again here.
    EXPECT_EQ(capture.Text(), "unrecognized code (5)\nFreeType error: 35\n");
    EXPECT_EQ(ideograph.width, 0);
    EXPECT_EQ(ideograph.height, 0);
    EXPECT_EQ(ideograph.bitmapRows, 0);
    // It is always looked up at level 0.
    EXPECT_EQ(&font.Glyph(0, 0x4E2D, 0), &ideograph);

    // A glyph index beyond the font fails to load.
    const GlyphMetrics& outside = font.Glyph(6, 90000 + GLYPH_INDEX_FLAG, 0);
    // A failed load still returns a record, with zero measures, so callers can lay it out like any
    // other glyph.
    EXPECT_EQ(outside.width, 0);
    EXPECT_NE(capture.Text().find("FreeType error: "), std::string::npos);
}

TEST_F(MathFontTest, LoadingAMissingCjkFontIsReported)
{
    CaptureStderr capture;
    font.LoadCjkFont("/nonexistent/cjk.ttf");
    // The path follows the error on a line of its own, so both lines are compared with their
    // order.
    EXPECT_EQ(capture.Text(), "FreeType error: 1\nloading font: /nonexistent/cjk.ttf\n");
}

} // namespace

namespace {

/// A glyph the font has: some ink, and not the .notdef glyph.
bool Drawn(const GlyphMetrics& glyph, const GlyphMetrics& missing)
{
    const bool same = glyph.width == missing.width && glyph.height == missing.height && glyph.depth == missing.depth
                      && glyph.left == missing.left && glyph.right == missing.right && glyph.bitmap == missing.bitmap;
    // A blank glyph counts as not drawn even when it differs from .notdef.
    return !same && glyph.bitmapRows > 0;
}

TEST_F(MathFontTest, EveryCharacterOfTheVocabularyHasAGlyph)
{
    CaptureStderr capture;
    // The reference is used until the end of the test, across all the lookups that follow.
    const GlyphMetrics& missing = font.Glyph(6, 0x0378, 0);   // unassigned: the .notdef glyph
    for (int i = 0; i < symbolTableRows; ++i) {
        const SymbolRow& row = symbolTable[i];
        // A space row's code is an amount, not a character, so looking it up would test an
        // unrelated glyph.
        if (row.symbolClass == SYM_SPACE || row.code == 0)
            continue;
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(Drawn(font.Glyph(6, row.code, 0), missing));
    }
    // The loop stops before NULL_DELIMITER, which has no row; DelimiterGlyph would return -1 for
    // it.
    for (int delimiter = 0; delimiter < DELIMITER_CODES; ++delimiter) {
        for (int size = 0; size < DELIMITER_SIZES; ++size) {
            SCOPED_TRACE(testing::Message() << "delimiter " << delimiter << " size " << size);
            EXPECT_TRUE(Drawn(font.Glyph(6, DelimiterGlyph(delimiter, size), 0), missing));
        }
    }
    // Fraktur Z has no styled code point of its own; the letterlike form stands in.
    EXPECT_FALSE(Drawn(font.Glyph(6, 0x1D51D, 0), missing));
    // 'Z' maps to 0x1D51D, the code just shown to be missing, and reaches its glyph through the
    // fallback to 0x2128.
    EXPECT_TRUE(Drawn(font.Glyph(2, 'Z', 0), missing));
    // The styled alphabets of every font word.
    for (int word : {0x00, 0x10, 0x20, 0x30, 0x01, 0x11, 0x02, 0x12, 0x03, 0x04, 0x14, 0x24, 0x34, 0x05}) {
        // The first and last character of each range are enough to expose a wrong start or a
        // shifted offset in the mapping.
        for (int code : {int{'A'}, int{'Z'}, int{'a'}, int{'z'}, int{'0'}, int{'9'}, 0x0391, 0x03A9, 0x03B1, 0x03C9}) {
            SCOPED_TRACE(testing::Message() << std::hex << "font 0x" << word << " code 0x" << code);
            EXPECT_TRUE(Drawn(font.Glyph(word, code, 0), missing));
        }
    }
    // A code the font lacks draws .notdef without a message, as 0x0378 did above. The empty
    // capture therefore shows only that no lookup failed, and the checks with Drawn are needed to
    // find absent glyphs.
    EXPECT_EQ(capture.Text(), "");
}

} // namespace
