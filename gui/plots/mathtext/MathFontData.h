#pragma once
#include <cstdint>

/// The embedded math font (Latin Modern Math 1.959), built into the program so
/// that math text looks the same on every machine.
extern const unsigned char* const kMathFontData;
/// Its size in bytes.
extern const long kMathFontSize;

/// One italic correction of the embedded font's MATH table, in font units.
struct ItalicCorrection {
    std::uint16_t glyph;
    std::int16_t correction;
};
/// The font's italic corrections by glyph index, ended by glyph index 0.
extern const ItalicCorrection kMathItalicCorrections[];
