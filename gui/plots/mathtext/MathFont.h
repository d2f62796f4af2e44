#pragma once
#include "base/Dict.h"
#include "base/String.h"
#include "gui/plots/mathtext/MathConstants.h"

#include <cstdint>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

/// Size levels of the layout: text, script, script-script and the two display
/// sizes of large operators.
inline constexpr int MATH_SIZE_LEVELS = 5;

/// A rendered glyph: metrics in 1/64 pixel and its coverage bitmap.
struct GlyphMetrics {
    int width = 0;    ///< ink width
    int height = 0;   ///< extent above the baseline (horizontal bearing Y)
    int depth = 0;    ///< extent below the baseline, never negative
    int left = 0;     ///< horizontal bearing X
    int right = 0;    ///< advance minus width minus left
    int italic = 0;   ///< italic correction, 0 when the glyph has none
    int bitmapWidth = 0;
    int bitmapRows = 0;
    std::vector<std::uint8_t> bitmap;   ///< bitmapRows rows of bitmapWidth bytes
};

/// The math font: FreeType over the embedded OpenType math font (and an
/// optional CJK face), with the per-level scales, the math constants, the
/// italic corrections and a cache of rendered glyphs. FreeType errors are
/// written to the standard error stream; a glyph that fails has zero metrics.
class MathFont {
public:
    /// Opens FreeType and the embedded font at 12 points and 144 dpi.
    MathFont();
    ~MathFont();
    MathFont(const MathFont&) = delete;
    MathFont& operator=(const MathFont&) = delete;

    /// Sets the character size in 1/64 point and recomputes the scales.
    void SetBaseSize(int size);
    /// Sets the resolution in dots per inch and recomputes the scales.
    void SetResolution(int dotsPerInch);
    int BaseSize() const { return baseSize; }
    int Resolution() const { return resolution; }
    /// Font units to 1/64 pixel at a size level.
    double Scale(int level) const;

    /// Opens a font file for CJK ideographs (U+4E00 to U+9FFF), replacing an earlier one.
    void LoadCjkFont(const ZTools::String& path);

    /// A math constant at a size level, in 1/64 pixel, rounded.
    int Metric(MathConstant constant, int level) const;
    /// One em at a size level, in 1/64 pixel, rounded.
    int Em(int level) const;
    /// The glyph of a code (code point, or glyph index plus GLYPH_INDEX_FLAG)
    /// in a font word at a size level, rendered on first use and cached for the
    /// font's life.
    const GlyphMetrics& Glyph(int font, int code, int level);

    /// The code point a font word selects for a character: letters, Greek and
    /// digits move to the Mathematical Alphanumeric Symbols; others are unchanged.
    static int MapCode(int font, int code);
    /// The letterlike symbol standing in for a styled letter the font lacks; 0 when none.
    static int LetterlikeFallback(int font, int code);

private:
    struct GlyphKey {
        int font = 0;
        int code = 0;
        int level = 0;
        int baseSize = 0;
        bool operator==(const GlyphKey&) const = default;
    };
    friend std::int32_t DictHash(const GlyphKey& key);

    void ComputeScales();
    int LevelSize(int level) const;
    void Load(FT_FaceRec_* face, int characterSize, unsigned index, int level, GlyphMetrics& record);

    int baseSize = 768;
    int resolution = 144;
    double relativeSize[MATH_SIZE_LEVELS] = {1.0, 0.7, 0.5, 1.41421356, 2.0};
    double scale[MATH_SIZE_LEVELS] = {};
    FT_LibraryRec_* library = nullptr;
    FT_FaceRec_* mathFace = nullptr;
    FT_FaceRec_* cjkFace = nullptr;
    int unitsPerEm = 1000;
    ZTools::Dict<std::int16_t, std::int16_t> italicCorrections;
    ZTools::Dict<GlyphKey, GlyphMetrics> glyphCache;
};
