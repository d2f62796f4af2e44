#pragma once
#include "base/Dict.h"
#include "base/String.h"

#include <memory>

#include <cstdint>

class ColorImage;
class CoverageImage;
class MathFont;
class MathParser;

/// Turns math texts into drawings: holds the macros the parser expands (the
/// operator names and the labels defined on it), the parser and the font.
class MathRenderer {
public:
    /// Macros with the seven operator names, a parser and a font of 12 points at 144 dpi.
    MathRenderer();
    ~MathRenderer();
    MathRenderer(const MathRenderer&) = delete;
    MathRenderer& operator=(const MathRenderer&) = delete;

    /// Makes "\" + key stand for the text, replacing an earlier definition.
    void DefineMacro(const ZTools::String& key, const ZTools::String& text);
    /// The text a macro name (with its backslash) stands for; null when none.
    const ZTools::String* FindMacro(const ZTools::String& name) const;
    /// Loads a font file for CJK ideographs (MathFont::LoadCjkFont).
    void LoadCjkFont(const ZTools::String& path);

    /// Parses, lays out and draws a text at a point size into a coverage
    /// image with `margin` blank pixels on every side. A text that begins
    /// with a single "$" is set in text style, any other in display style.
    void DrawCoverage(const ZTools::String& text, int points, int margin, CoverageImage& image);
    /// The same drawing in black over a background colour, blended in gamma
    /// space when asked.
    void DrawColor(const ZTools::String& text, int points, std::uint32_t background, int margin, bool gamma,
                   ColorImage& image);

    MathParser& Parser() { return *parser; }
    MathFont& Font() { return *font; }

private:
    ZTools::Dict<ZTools::String, ZTools::String> macros;
    std::unique_ptr<MathParser> parser;
    std::unique_ptr<MathFont> font;
    int currentSize = -1;   ///< the point size the font is set to; -1 before the first drawing
};
