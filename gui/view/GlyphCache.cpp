#include "gui/view/GlyphCache.h"

#include "gui/plots/mathtext/MathImage.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <iostream>
#include <memory>

namespace ZTools {
namespace {

using GlyphData = FontFaceData::GlyphData;

std::vector<std::unique_ptr<FontFaceData>>& FontFaceList()
{
    // Faces live until the process ends: their indexes stay valid for the whole run.
    static std::vector<std::unique_ptr<FontFaceData>> faces;
    return faces;
}

FT_Library Library(bool& failed)
{
    static FT_Library library = nullptr;
    failed = false;
    if (library)
        return library;
    const FT_Error error = FT_Init_FreeType(&library);
    if (error) {
        std::cerr << "FreeType error: " << error << " during initialization" << std::endl;
        library = nullptr;
        failed = true;
    }
    return library;
}

FontFaceData* Face(int face)
{
    auto& faces = FontFaceList();
    if (face < 0 || face >= static_cast<int>(faces.size()))
        return nullptr;
    return faces[static_cast<std::size_t>(face)].get();
}

const GlyphData& Glyph(FontFaceData& data, int index)
{
    if (const GlyphData* known = data.glyphs.Find(index))
        return *known;
    GlyphData glyph;
    auto* face = static_cast<FT_Face>(data.face);
    // A glyph FreeType cannot render takes no room and shows nothing.
    if (FT_Load_Glyph(face, static_cast<FT_UInt>(index), FT_LOAD_RENDER) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        glyph.width = static_cast<int>(slot->metrics.width);
        glyph.height = static_cast<int>(slot->metrics.height);
        glyph.bearingX = static_cast<int>(slot->metrics.horiBearingX);
        glyph.bearingY = static_cast<int>(slot->metrics.horiBearingY);
        glyph.advance = static_cast<int>(slot->metrics.horiAdvance);
        glyph.pitch = slot->bitmap.pitch;
        glyph.rows = static_cast<int>(slot->bitmap.rows);
        if (glyph.pitch > 0 && glyph.rows > 0)
            glyph.bitmap.assign(slot->bitmap.buffer, slot->bitmap.buffer + glyph.pitch * glyph.rows);
        else
            glyph.pitch = 0;
    }
    data.glyphs.Set(index, glyph);
    return *data.glyphs.Find(index);
}

struct PlacedGlyph {
    int index;
    int x;   ///< 1/64 pixel
};

/// The layout of a text: glyphs with their x positions and the sizes in 1/64 pixel.
struct Layout {
    std::vector<PlacedGlyph> glyphs;
    int width = 0;
    int ascent = 0;
    int descent = 0;

    TextMeasure Pixels() const
    {
        TextMeasure measure;
        measure.width = (width + 32) / 64;
        measure.ascent = (ascent + 32) / 64;
        measure.descent = (descent + 32) / 64;
        measure.bytes = measure.width * (measure.ascent + measure.descent);
        return measure;
    }
};

Layout LayOut(FontFaceData& data, const String& text)
{
    Layout layout;
    auto* face = static_cast<FT_Face>(data.face);
    int pen = 0;
    int previous = 0;
    const char* bytes = text.CStr();
    const std::size_t length = std::strlen(bytes);
    for (std::size_t i = 0; i < length; ++i) {
        // Bytes from 0x80 up are negative codes, which no face maps: the missing glyph.
        const auto code = static_cast<signed char>(bytes[i]);
        const int index = static_cast<int>(FT_Get_Char_Index(face, static_cast<FT_ULong>(static_cast<long>(code))));
        if (data.kerning && previous != 0 && index != 0) {
            FT_Vector delta{0, 0};
            if (FT_Get_Kerning(face, static_cast<FT_UInt>(previous), static_cast<FT_UInt>(index), FT_KERNING_DEFAULT,
                               &delta) == 0)
                pen += static_cast<int>(delta.x);
        }
        const GlyphData& glyph = Glyph(data, index);
        // The first glyph starts at the image's left edge even with a negative bearing.
        if (pen == 0 && glyph.bearingX < 0)
            pen = -glyph.bearingX;
        layout.glyphs.push_back({index, pen + glyph.bearingX});
        layout.width = glyph.width + glyph.bearingX + pen;
        if (glyph.bearingY > layout.ascent)
            layout.ascent = glyph.bearingY;
        if (glyph.height - glyph.bearingY > layout.descent)
            layout.descent = glyph.height - glyph.bearingY;
        pen += glyph.advance;
        previous = index;
    }
    return layout;
}

/// Copies the laid-out glyphs into a zeroed width × rows image.
void CopyGlyphs(FontFaceData& data, const Layout& layout, const TextMeasure& size, std::uint8_t* image,
                bool bottomFirst)
{
    const int rows = size.ascent + size.descent;
    for (const PlacedGlyph& placed : layout.glyphs) {
        const GlyphData& glyph = *data.glyphs.Find(placed.index);
        if (glyph.height < 64)
            continue;
        const int top = (layout.ascent - glyph.bearingY + 32) / 64;
        const int left = (placed.x + 32) / 64;
        int columns = glyph.width / 64;
        if (columns > glyph.pitch)
            columns = glyph.pitch;
        int glyphRows = glyph.height / 64;
        if (glyphRows > glyph.rows)
            glyphRows = glyph.rows;
        for (int r = 0; r < glyphRows; ++r) {
            const int fromTop = top + r;
            if (fromTop < 0 || fromTop >= rows)
                continue;
            const int row = bottomFirst ? rows - 1 - fromTop : fromTop;
            const std::uint8_t* source = glyph.bitmap.data() + static_cast<std::size_t>(r) * glyph.pitch;
            std::uint8_t* target = image + static_cast<std::size_t>(row) * size.width;
            for (int c = 0; c < columns; ++c) {
                const int column = left + c;
                if (column >= 0 && column < size.width)
                    target[column] = source[c];
            }
        }
    }
}

/// The 8-bit image of a text as a bit mask of `bytesPerRow`-byte rows.
void MaskOf(const std::uint8_t* image, const TextMeasure& size, int bytesPerRow, std::uint8_t* mask)
{
    const int rows = size.ascent + size.descent;
    if (rows * bytesPerRow == 0)
        return;
    std::memset(mask, 0, static_cast<std::size_t>(rows) * bytesPerRow);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < size.width; ++column) {
            if (image[static_cast<std::size_t>(row) * size.width + column] & 0x80)
                mask[row * bytesPerRow + column / 8] |= static_cast<std::uint8_t>(1U << (column % 8));
        }
    }
}

} // namespace

int AddFace(const String& path, int size, int dotsPerInch)
{
    auto& faces = FontFaceList();
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (faces[i]->path == path && faces[i]->size == size)
            return static_cast<int>(i);
    }
    bool failed = false;
    FT_Library library = Library(failed);
    if (failed)
        return -1;
    FT_Face face = nullptr;
    const FT_Error error = FT_New_Face(library, path.CStr(), 0, &face);
    if (error) {
        std::cerr << "FreeType error: " << error << " while creating face " << path.CStr() << std::endl;
        return -1;
    }
    auto data = std::make_unique<FontFaceData>();
    data->face = face;
    data->path = path;
    data->size = size;
    FT_Set_Char_Size(face, size * 64, size * 64, static_cast<FT_UInt>(dotsPerInch),
                     static_cast<FT_UInt>(dotsPerInch));
    data->kerning = FT_HAS_KERNING(face);
    faces.push_back(std::move(data));
    return static_cast<int>(faces.size() - 1);
}

const FontFaceData* FindFace(int face)
{
    return Face(face);
}

TextMeasure MeasureText(int face, const String& text)
{
    FontFaceData* data = Face(face);
    if (!data)
        return {};
    return LayOut(*data, text).Pixels();
}

int RenderTextInto(int face, const String& text, std::uint8_t* destination, bool bottomFirst)
{
    FontFaceData* data = Face(face);
    if (!data)
        return 0;
    const Layout layout = LayOut(*data, text);
    const TextMeasure size = layout.Pixels();
    if (size.bytes == 0)
        return 0;
    std::memset(destination, 0, static_cast<std::size_t>(size.bytes));
    CopyGlyphs(*data, layout, size, destination, bottomFirst);
    return size.bytes;
}

CoverageImage RenderText(int face, const String& text, bool bottomFirst)
{
    const TextMeasure size = MeasureText(face, text);
    CoverageImage image;
    image.Init(size.width, size.ascent + size.descent, size.ascent);
    if (size.bytes > 0)
        RenderTextInto(face, text, image.pixels.data(), bottomFirst);
    return image;
}

TextBitMask RenderTextMask(int face, const String& text, bool bottomFirst)
{
    const TextMeasure size = MeasureText(face, text);
    TextBitMask mask;
    mask.width = size.width;
    mask.bytesPerRow = (size.width + 7) / 8;
    mask.rows = size.ascent + size.descent;
    mask.ascent = size.ascent;
    mask.bytes.assign(static_cast<std::size_t>(mask.bytesPerRow) * mask.rows, 0);
    if (size.bytes > 0)
        RenderTextMaskInto(face, text, mask.bytes.data(), bottomFirst);
    return mask;
}

int RenderTextMaskInto(int face, const String& text, std::uint8_t* destination, bool bottomFirst)
{
    const TextMeasure size = MeasureText(face, text);
    const int bytesPerRow = (size.width + 7) / 8;
    std::vector<std::uint8_t> image(static_cast<std::size_t>(size.bytes));
    if (size.bytes > 0)
        RenderTextInto(face, text, image.data(), bottomFirst);
    MaskOf(image.data(), size, bytesPerRow, destination);
    return bytesPerRow * (size.ascent + size.descent);
}

} // namespace ZTools
