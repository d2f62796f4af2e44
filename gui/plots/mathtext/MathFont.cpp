/*
 * Turns a font word, a character code and a size level into a rendered glyph, and font-unit values
 * into 1/64 pixel. A request looks in the cache first; on a miss the code is mapped to a styled
 * code point, with a letterlike symbol as second choice, and FreeType renders the resulting glyph
 * index into the cached record. The scales depend on the open math face, the base size and the
 * resolution, so they are computed after the face is opened and again when either setting changes.
 */
#include "gui/plots/mathtext/MathFont.h"

#include "base/Assert.h"
#include "gui/plots/mathtext/MathFontData.h"
#include "gui/plots/mathtext/MathTables.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <cstring>
#include <iostream>

using ZTools::String;

// The sum is unsigned because a large code times 961 may overflow, which wraps for unsigned values
// but is undefined for signed ones. It uses the same four fields as the key's equality, so equal
// keys hash alike. Code 65 in font 0 at level 0 and base size 768 gives 65 * 961 + 768 * 7 =
// 67841.
std::int32_t DictHash(const MathFont::GlyphKey& key)
{
    const std::uint32_t hash = static_cast<std::uint32_t>(key.code) * 961u + static_cast<std::uint32_t>(key.font) * 31u
                               + static_cast<std::uint32_t>(key.level) + static_cast<std::uint32_t>(key.baseSize) * 7u;
    return static_cast<std::int32_t>(hash);
}

namespace {

void ReportFreeTypeError(int error) { std::cerr << "FreeType error: " << error << "\n"; }

/// Start code points of a styled run: upright, bold, italic, bold italic.
struct RunStarts {
    int start[4];
};

/// Where a font family puts capitals, small letters, Greek capitals, Greek
/// small letters and digits.
struct FamilyRuns {
    RunStarts capitals;
    RunStarts small;
    RunStarts greekCapitals;
    RunStarts greekSmall;
    RunStarts digits;
};

constexpr RunStarts kRomanGreekCapitals{{0x0391, 0x1D6A8, 0x1D6E2, 0x1D71C}};
constexpr RunStarts kRomanGreekSmall{{0x03B1, 0x1D6C2, 0x1D6FC, 0x1D736}};
// Unicode has no italic mathematical digits, so the italic entry repeats the upright run and the
// bold italic entry the bold one.
constexpr RunStarts kRomanDigits{{0x0030, 0x1D7CE, 0x0030, 0x1D7CE}};

// The row order is the number that Family returns, so a new family needs its row at the matching
// place. Where a family lacks a style, the entry repeats another of its runs.
constexpr FamilyRuns kFamilies[] = {
    // roman
    {{{0x0041, 0x1D400, 0x1D434, 0x1D468}},
     {{0x0061, 0x1D41A, 0x1D44E, 0x1D482}},
     kRomanGreekCapitals,
     kRomanGreekSmall,
     kRomanDigits},
    // calligraphic: small letters are drawn as capitals
    {{{0x1D49C, 0x1D4D0, 0x1D49C, 0x1D4D0}},
     {{0x1D49C, 0x1D4D0, 0x1D49C, 0x1D4D0}},
     kRomanGreekCapitals,
     kRomanGreekSmall,
     kRomanDigits},
    // fraktur
    {{{0x1D504, 0x1D56C, 0x1D504, 0x1D56C}},
     {{0x1D51E, 0x1D586, 0x1D51E, 0x1D586}},
     kRomanGreekCapitals,
     kRomanGreekSmall,
     kRomanDigits},
    // double-struck
    {{{0x1D538, 0x1D538, 0x1D538, 0x1D538}},
     {{0x1D552, 0x1D552, 0x1D552, 0x1D552}},
     kRomanGreekCapitals,
     kRomanGreekSmall,
     {{0x1D7D8, 0x1D7D8, 0x1D7D8, 0x1D7D8}}},
    // sans-serif
    {{{0x1D5A0, 0x1D5D4, 0x1D608, 0x1D63C}},
     {{0x1D5BA, 0x1D5EE, 0x1D622, 0x1D656}},
     {{0x0391, 0x1D756, 0x1D6E2, 0x1D790}},
     {{0x03B1, 0x1D770, 0x1D6FC, 0x1D7AA}},
     {{0x1D7E2, 0x1D7EC, 0x1D7E2, 0x1D7EC}}},
    // monospace
    {{{0x1D670, 0x1D670, 0x1D670, 0x1D670}},
     {{0x1D68A, 0x1D68A, 0x1D68A, 0x1D68A}},
     kRomanGreekCapitals,
     kRomanGreekSmall,
     {{0x1D7F6, 0x1D7F6, 0x1D7F6, 0x1D7F6}}},
};

// The low four bits of a font word choose the row of kFamilies. Values from 6 to 15 fall back to
// roman, which keeps the index inside the table: 0x23 gives family 3, while 6 gives 0.
int Family(int font)
{
    const int family = font & 0x0F;
    return family >= 6 ? 0 : family;
}

// Bit 4 means bold and bit 5 italic, which yields the index order of RunStarts: 0x10 gives 1, 0x20
// gives 2 and 0x30 gives 3.
int Variant(int font) { return (font >> 4) & 3; }

/// A small Greek letter in a styled run. The run holds alpha to omega, then
/// the partial sign and the variant forms epsilon, theta, kappa, phi, rho and
/// pi, so the letters past omega have offsets of their own; other codes there
/// have no styled form.
int GreekSmall(int start, int code)
{
    // An upright run is the plain Greek block itself, so the offset gives the code back, variant
    // forms included. In a styled run it holds up to omega: italic beta is 0x1D6FC + 1 = 0x1D6FD.
    if (start == 0x03B1 || code <= 0x03C9)
        return start + (code - 0x03B1);
    switch (code) {
    case 0x03F5: return start + 26;
    case 0x03D1: return start + 27;
    case 0x03F0: return start + 28;
    case 0x03D5: return start + 29;
    case 0x03F1: return start + 30;
    case 0x03D6: return start + 31;
    default: return code;
    }
}

} // namespace

// A FreeType failure does not stop construction. The handle is reset to null, which the other
// methods test, and ComputeScales then leaves the scales at zero.
MathFont::MathFont()
{
    int error = FT_Init_FreeType(&library);
    if (error) {
        ReportFreeTypeError(error);
        library = nullptr;
    } else {
        error = FT_New_Memory_Face(library, kMathFontData, kMathFontSize, 0, &mathFace);
        if (error) {
            ReportFreeTypeError(error);
            mathFace = nullptr;
        } else {
            unitsPerEm = mathFace->units_per_EM;
        }
    }
    ComputeScales();
    for (const ItalicCorrection* entry = kMathItalicCorrections; entry->glyph != 0; ++entry)
        italicCorrections.Set(static_cast<std::int16_t>(entry->glyph), entry->correction);
}

// The faces belong to the library and FT_Done_FreeType destroys those still open, so they must be
// released before it.
MathFont::~MathFont()
{
    if (cjkFace)
        FT_Done_Face(cjkFace);
    if (mathFace)
        FT_Done_Face(mathFace);
    if (library)
        FT_Done_FreeType(library);
}

void MathFont::SetBaseSize(int size)
{
    baseSize = size;
    ComputeScales();
}

void MathFont::SetResolution(int dotsPerInch)
{
    resolution = dotsPerInch;
    ComputeScales();
}

double MathFont::Scale(int level) const
{
    ZASSERT(level >= 0 && level < MATH_SIZE_LEVELS);
    return scale[level];
}

int MathFont::LevelSize(int level) const
{
    ZASSERT(level >= 0 && level < MATH_SIZE_LEVELS);
    // The product is cut to whole 1/64 points: a base size of 768 gives 537 at level 1 (537.6) and
    // 1086 at level 3.
    return level == 0 ? baseSize : static_cast<int>(baseSize * relativeSize[level]);
}

// Sets the face to one level's size after another and reads back the scale FreeType derived. The
// face is left at the last size set, so Load has to set its own. A level that fails keeps the
// scale 0.
void MathFont::ComputeScales()
{
    for (int level = 0; level < MATH_SIZE_LEVELS; ++level) {
        scale[level] = 0.0;
        if (!mathFace)
            continue;
        const int error = FT_Set_Char_Size(mathFace, LevelSize(level), 0, static_cast<FT_UInt>(resolution), 0);
        if (error) {
            ReportFreeTypeError(error);
            continue;
        }
        // FreeType's x_scale is a 16.16 fixed-point factor from font units to 1/64 pixel. At 768
        // and 144 dpi the em is 24 pixels, or 1536 units of 1/64, so a font with 1000 units per em
        // gets the scale 1.536.
        scale[level] = static_cast<double>(mathFace->size->metrics.x_scale) / 65536.0;
    }
}

void MathFont::LoadCjkFont(const String& path)
{
    if (!library)
        return;
    // The new face is opened into a local handle first, so a file that fails to open leaves the
    // earlier face in use.
    FT_Face face = nullptr;
    const int error = FT_New_Face(library, path.CStr(), 0, &face);
    if (error) {
        ReportFreeTypeError(error);
        std::cerr << "loading font: " << path << "\n";
        return;
    }
    if (cjkFace)
        FT_Done_Face(cjkFace);
    cjkFace = face;
}

int MathFont::Metric(MathConstant constant, int level) const
{
    ZASSERT(constant >= 0 && constant < MathConstantCount);
    // Adding one half before the cut rounds to the nearest value: 251 units at the scale 1.536 are
    // 385.536 and give 386.
    return static_cast<int>(kMathConstantValues[constant] * Scale(level) + 0.5);
}

int MathFont::Em(int level) const { return static_cast<int>(unitsPerEm * Scale(level) + 0.5); }

// Moves a character by its offset from the start of its range to the same offset in the styled
// run. Bold roman 'B' (font 0x10) becomes 0x1D400 + 1 = 0x1D401.
int MathFont::MapCode(int font, int code)
{
    const FamilyRuns& runs = kFamilies[Family(font)];
    const int variant = Variant(font);
    if (code >= 'A' && code <= 'Z')
        return runs.capitals.start[variant] + (code - 'A');
    if (code >= 'a' && code <= 'z')
        return runs.small.start[variant] + (code - 'a');
    if (code >= 0x0391 && code <= 0x03A9)
        return runs.greekCapitals.start[variant] + (code - 0x0391);
    if (code >= 0x03B1 && code <= 0x03F5)
        return GreekSmall(runs.greekSmall.start[variant], code);
    if (code >= '0' && code <= '9')
        return runs.digits.start[variant] + (code - '0');
    return code;
}

// Unicode leaves holes in the styled alphabets where a letter already existed as a letterlike
// symbol. Italic 'h', for example, would map to the unassigned 0x1D455 and is found at 0x210E. The
// argument is the character before MapCode, not the mapped code.
int MathFont::LetterlikeFallback(int font, int code)
{
    const int family = Family(font);
    const int variant = Variant(font);
    const bool bold = (font & 0x10) != 0;
    if (family == 0 && variant == 2)
        return code == 'h' ? 0x210E : 0;
    // The calligraphic family draws small letters as capitals, so both cases of a letter share one
    // symbol.
    if (family == 1 && !bold) {
        switch (code) {
        case 'B': case 'b': return 0x212C;
        case 'E': case 'e': return 0x2130;
        case 'F': case 'f': return 0x2131;
        case 'H': case 'h': return 0x210B;
        case 'I': case 'i': case 'J': case 'j': return 0x2110;
        case 'L': case 'l': return 0x2112;
        case 'M': case 'm': return 0x2133;
        case 'R': case 'r': return 0x211B;
        default: return 0;
        }
    }
    if (family == 2 && !bold) {
        switch (code) {
        case 'C': return 0x212D;
        case 'H': return 0x210C;
        case 'I': return 0x2111;
        case 'R': return 0x211C;
        // Fraktur Z has a letterlike form too; without it the font has no glyph.
        case 'Z': return 0x2128;
        default: return 0;
        }
    }
    if (family == 3 && (variant == 0 || variant == 2)) {
        switch (code) {
        case 'C': return 0x2102;
        case 'H': return 0x210D;
        case 'N': return 0x2115;
        case 'P': return 0x2119;
        case 'Q': return 0x211A;
        case 'R': return 0x211D;
        case 'Z': return 0x2124;
        default: return 0;
        }
    }
    return 0;
}

const GlyphMetrics& MathFont::Glyph(int font, int code, int level)
{
    ZASSERT(level >= 0 && level < MATH_SIZE_LEVELS);
    // CJK ideographs come from the CJK face, always at level 0.
    if (code >= 0x4E00 && code <= 0x9FFF) {
        // Font and level are fixed in the key, so requests from different font words and script
        // levels share one record.
        const GlyphKey key{6, code, 0, baseSize};
        if (const GlyphMetrics* cached = glyphCache.Find(key))
            return *cached;
        glyphCache.Set(key, GlyphMetrics());
        GlyphMetrics& record = *glyphCache.Find(key);
        if (!cjkFace) {
            ReportFreeTypeError(FT_Err_Invalid_Face_Handle);
            return record;
        }
        Load(cjkFace, static_cast<int>(baseSize * 1.0), FT_Get_Char_Index(cjkFace, static_cast<FT_ULong>(code)), 0,
             record);
        return record;
    }

    // The base size is part of the key, so glyphs rendered before a change of size are not
    // returned for the new one.
    const GlyphKey key{font, code, level, baseSize};
    if (const GlyphMetrics* cached = glyphCache.Find(key))
        return *cached;
    // An empty record is stored before loading and filled in place. If loading fails it stays
    // cached with zero metrics, so later requests for the key neither retry nor report again.
    glyphCache.Set(key, GlyphMetrics());
    GlyphMetrics& record = *glyphCache.Find(key);
    if (!mathFace) {
        ReportFreeTypeError(FT_Err_Invalid_Face_Handle);
        return record;
    }
    if (code < 32)
        std::cerr << "unrecognized code (" << code << ")\n";
    const int mapped = MapCode(font, code);
    unsigned index = 0;
    // A code above the flag already names a glyph, so the character map is bypassed.
    if (mapped > GLYPH_INDEX_FLAG) {
        index = static_cast<unsigned>(mapped - GLYPH_INDEX_FLAG);
    } else {
        index = FT_Get_Char_Index(mathFace, static_cast<FT_ULong>(mapped));
        // FreeType returns index 0 for a character the font lacks. If the fallback finds nothing
        // either, index 0 is still loaded, which draws the font's missing-glyph shape.
        if (index == 0) {
            if (const int fallback = LetterlikeFallback(font, code))
                index = FT_Get_Char_Index(mathFace, static_cast<FT_ULong>(fallback));
        }
    }
    Load(mathFace, LevelSize(level), index, level, record);
    return record;
}

void MathFont::Load(FT_FaceRec_* face, int characterSize, unsigned index, int level, GlyphMetrics& record)
{
    // The face may still have the size of another level or glyph, so the size is set before each
    // load.
    int error = FT_Set_Char_Size(face, characterSize, 0, static_cast<FT_UInt>(resolution), 0);
    if (!error)
        error = FT_Load_Glyph(face, index, FT_LOAD_RENDER);
    if (error) {
        ReportFreeTypeError(error);
        return;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Glyph_Metrics& metrics = slot->metrics;
    record.width = static_cast<int>(metrics.width);
    record.height = static_cast<int>(metrics.horiBearingY);
    record.depth = static_cast<int>(metrics.height - metrics.horiBearingY);
    // A glyph that lies wholly above the baseline would give a negative depth: height 300 with
    // bearing 900 gives -600, stored as 0.
    if (record.depth < 0)
        record.depth = 0;
    record.left = static_cast<int>(metrics.horiBearingX);
    record.right = static_cast<int>(metrics.horiAdvance - metrics.width - metrics.horiBearingX);
    // The dictionary's key is a signed 16-bit number, so a larger index would turn negative in the
    // cast.
    if (index <= 0x7FFF) {
        if (const std::int16_t* correction = italicCorrections.Find(static_cast<std::int16_t>(index)))
            record.italic = static_cast<int>(*correction * Scale(level));
    }

    const FT_Bitmap& bitmap = slot->bitmap;
    // A blank glyph such as a space has no pixels; it returns here with its metrics already stored
    // and an empty bitmap.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || !bitmap.buffer || bitmap.width == 0 || bitmap.rows == 0)
        return;
    record.bitmapWidth = static_cast<int>(bitmap.width);
    record.bitmapRows = static_cast<int>(bitmap.rows);
    record.bitmap.resize(static_cast<std::size_t>(bitmap.width) * bitmap.rows);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        // FreeType rows may be padded, and a negative pitch means the bottom row comes first in
        // memory. Copying row by row gives packed rows from the top: with 3 rows and a negative
        // pitch, row 0 is read from memory row 2.
        const unsigned char* source = bitmap.pitch >= 0
                                          ? bitmap.buffer + static_cast<std::size_t>(row) * static_cast<std::size_t>(bitmap.pitch)
                                          : bitmap.buffer + static_cast<std::size_t>(bitmap.rows - 1 - row) * static_cast<std::size_t>(-bitmap.pitch);
        std::memcpy(record.bitmap.data() + static_cast<std::size_t>(row) * bitmap.width, source, bitmap.width);
    }
}
