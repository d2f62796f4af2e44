// Build tool: reads the math font's MATH table and writes the source that
// embeds the font (its bytes through .incbin) with its italic corrections.
// It fails the build when the font is not the one the math text was written
// for: another glyph count, units per em or constants table would silently
// misplace every delimiter size and script.
//
// Usage: make_math_font_tables <font.otf> <output.cpp>

#include "gui/plots/mathtext/MathConstants.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kExpectedGlyphCount = 4802;
constexpr int kExpectedUnitsPerEm = 1000;
constexpr int kExpectedItalicCorrections = 1002;

class FontBytes {
public:
    explicit FontBytes(std::vector<unsigned char> bytes) : bytes(std::move(bytes)) {}

    unsigned U16(std::size_t at) const
    {
        Need(at, 2);
        return static_cast<unsigned>(bytes[at] << 8 | bytes[at + 1]);
    }
    int S16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::size_t at) const
    {
        return static_cast<std::uint32_t>(U16(at)) << 16 | U16(at + 2);
    }
    std::string Tag(std::size_t at) const
    {
        Need(at, 4);
        return std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4);
    }
    /// Offset of the named table; throws when absent.
    std::size_t Table(const std::string& tag) const
    {
        const unsigned count = U16(4);
        for (unsigned i = 0; i < count; ++i) {
            const std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
            if (Tag(record) == tag)
                return U32(record + 8);
        }
        throw std::runtime_error("no " + tag + " table");
    }

private:
    void Need(std::size_t at, std::size_t n) const
    {
        if (at + n > bytes.size() || at + n < at)
            throw std::runtime_error("font file truncated");
    }
    std::vector<unsigned char> bytes;
};

/// The glyph indices of a coverage table, in coverage order.
std::vector<unsigned> Coverage(const FontBytes& font, std::size_t at)
{
    std::vector<unsigned> glyphs;
    const unsigned format = font.U16(at);
    const unsigned count = font.U16(at + 2);
    if (format == 1) {
        for (unsigned i = 0; i < count; ++i)
            glyphs.push_back(font.U16(at + 4 + 2 * i));
    } else if (format == 2) {
        for (unsigned i = 0; i < count; ++i) {
            const std::size_t range = at + 4 + 6 * static_cast<std::size_t>(i);
            const unsigned start = font.U16(range), end = font.U16(range + 2), first = font.U16(range + 4);
            if (first != glyphs.size() || end < start)
                throw std::runtime_error("coverage ranges out of order");
            for (unsigned glyph = start; glyph <= end; ++glyph)
                glyphs.push_back(glyph);
        }
    } else {
        throw std::runtime_error("unknown coverage format");
    }
    return glyphs;
}

/// The constants of the MATH table: two percentages, two heights, 51 value
/// records and the radical degree percentage.
std::vector<int> Constants(const FontBytes& font, std::size_t at)
{
    std::vector<int> values;
    values.push_back(font.S16(at));
    values.push_back(font.S16(at + 2));
    values.push_back(static_cast<int>(font.U16(at + 4)));
    values.push_back(static_cast<int>(font.U16(at + 6)));
    for (int i = 0; i < 51; ++i)
        values.push_back(font.S16(at + 8 + 4 * static_cast<std::size_t>(i)));
    values.push_back(font.S16(at + 8 + 4 * 51));
    return values;
}

std::string AssemblerString(const std::string& path)
{
    std::string quoted;
    for (char c : path) {
        if (c == '"' || c == '\\')
            quoted += "\\\\\\";
        quoted += c;
    }
    return quoted;
}

int Run(const std::string& fontPath, const std::string& outputPath)
{
    std::ifstream in(fontPath, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + fontPath);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t size = bytes.size();
    const FontBytes font(std::move(bytes));

    if (font.Tag(0) != "OTTO")
        throw std::runtime_error("not an OpenType font with CFF outlines");
    const int glyphCount = static_cast<int>(font.U16(font.Table("maxp") + 4));
    const int unitsPerEm = static_cast<int>(font.U16(font.Table("head") + 18));
    if (glyphCount != kExpectedGlyphCount || unitsPerEm != kExpectedUnitsPerEm)
        throw std::runtime_error("unexpected glyph count " + std::to_string(glyphCount) + " or units per em "
                                 + std::to_string(unitsPerEm));

    const std::size_t math = font.Table("MATH");
    const std::vector<int> constants = Constants(font, math + font.U16(math + 4));
    for (int i = 0; i < MathConstantCount; ++i) {
        if (constants[static_cast<std::size_t>(i)] != kMathConstantValues[i])
            throw std::runtime_error("math constant " + std::to_string(i + 1) + " is "
                                     + std::to_string(constants[static_cast<std::size_t>(i)]) + ", expected "
                                     + std::to_string(kMathConstantValues[i]));
    }

    const std::size_t glyphInfo = math + font.U16(math + 6);
    const std::size_t italics = glyphInfo + font.U16(glyphInfo);
    const std::vector<unsigned> covered = Coverage(font, italics + font.U16(italics));
    const unsigned count = font.U16(italics + 2);
    if (count != covered.size() || count != kExpectedItalicCorrections)
        throw std::runtime_error("unexpected italic-correction count " + std::to_string(count));
    std::map<unsigned, int> corrections;
    for (unsigned i = 0; i < count; ++i) {
        if (covered[i] == 0 || covered[i] >= static_cast<unsigned>(glyphCount))
            throw std::runtime_error("italic correction of a glyph outside the font");
        corrections[covered[i]] = font.S16(italics + 4 + 4 * static_cast<std::size_t>(i));
    }

    std::ofstream out(outputPath);
    out << "// Generated from " << fontPath << " by make_math_font_tables; do not edit.\n"
        << "#include \"gui/plots/mathtext/MathFontData.h\"\n\n"
        << "__asm__(\".section .rodata\\n\"\n"
        << "        \".balign 16\\n\"\n"
        << "        \".global zorva_math_font_bytes\\n\"\n"
        << "        \"zorva_math_font_bytes:\\n\"\n"
        << "        \".incbin \\\"" << AssemblerString(fontPath) << "\\\"\\n\"\n"
        << "        \".previous\\n\");\n\n"
        << "extern \"C\" const unsigned char zorva_math_font_bytes[];\n\n"
        << "const unsigned char* const kMathFontData = zorva_math_font_bytes;\n"
        << "const long kMathFontSize = " << size << ";\n\n"
        << "const ItalicCorrection kMathItalicCorrections[] = {\n";
    for (const auto& [glyph, correction] : corrections)
        out << "    {" << glyph << ", " << correction << "},\n";
    out << "    {0, 0},\n};\n";
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + outputPath);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_math_font_tables <font.otf> <output.cpp>\n";
        return 2;
    }
    try {
        return Run(argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "make_math_font_tables: " << argv[1] << ": " << error.what() << "\n";
        std::remove(argv[2]);
        return 1;
    }
}
