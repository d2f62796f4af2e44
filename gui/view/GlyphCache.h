#pragma once
#include "base/Dict.h"
#include "base/String.h"

#include <cstdint>
#include <vector>

class CoverageImage;

namespace ZTools {

/// One opened font face and the glyphs rendered from it so far.
struct FontFaceData {
    /// One rendered glyph; metrics in 1/64 pixel.
    struct GlyphData {
        int width = 0;
        int height = 0;
        int bearingX = 0;
        int bearingY = 0;
        int advance = 0;
        int pitch = 0;   ///< bytes per bitmap row
        int rows = 0;    ///< bitmap rows
        std::vector<std::uint8_t> bitmap;   ///< rows × pitch, top row first
    };

    void* face = nullptr;   ///< the FreeType face, never closed
    String path;
    int size = 0;           ///< points
    bool kerning = false;
    Dict<int, GlyphData> glyphs;
};

/// A text's size in whole pixels and the bytes of its coverage image.
struct TextMeasure {
    int width = 0;
    int ascent = 0;
    int descent = 0;
    int bytes = 0;   ///< width × (ascent + descent)
};

/// A text's coverage image as one bit per pixel (set for coverage 128 or
/// more); bit j of a row is bit j mod 8 of byte j / 8.
struct TextBitMask {
    int width = 0;
    int bytesPerRow = 0;
    int rows = 0;
    int ascent = 0;   ///< rows above the baseline
    std::vector<std::uint8_t> bytes;
};

/// The index of the face of that font file and size (a face already open with
/// the same path and size is reused; the resolution is not compared), or -1
/// with FreeType's error on standard error when it cannot be opened.
int AddFace(const String& path, int size, int dotsPerInch);
/// The opened face of an index; null for any other index.
const FontFaceData* FindFace(int face);
/// Width, ascent and descent in pixels; all 0 for an empty text or an unknown face.
TextMeasure MeasureText(int face, const String& text);
/// The text's coverage, width × (ascent + descent) pixels with the baseline
/// `ascent` rows below the top; row 0 is the bottom row when bottomFirst.
CoverageImage RenderText(int face, const String& text, bool bottomFirst);
/// Renders into a buffer of at least the measured byte count; the bytes written.
int RenderTextInto(int face, const String& text, std::uint8_t* destination, bool bottomFirst);
/// The coverage image as a bit mask.
TextBitMask RenderTextMask(int face, const String& text, bool bottomFirst);
/// Writes the bit mask into a caller's buffer of rows × bytes per row; the bytes written.
int RenderTextMaskInto(int face, const String& text, std::uint8_t* destination, bool bottomFirst);

} // namespace ZTools
