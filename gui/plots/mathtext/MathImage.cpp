/*
 * Stores the pixels of coverage and colour images row by row and darkens colour pixels by glyph
 * coverage. Both classes use the same bounds test, size computation and move helper, which keep
 * the pixel count equal to width times height. Init sets up the pixels before drawing; until then
 * the image is empty, reads give 0 and writes do nothing.
 */
#include "gui/plots/mathtext/MathImage.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace {

bool Inside(int column, int row, int width, int height)
{
    return column >= 0 && row >= 0 && column < width && row < height;
}

// Clamps the caller's width and height in place, so the stored size matches the allocation: -3 by
// 5 becomes 0 by 5 with no pixels. The factors are widened before multiplying so that the product
// is not computed in int.
std::size_t PixelCount(int& width, int& height)
{
    if (width < 0)
        width = 0;
    if (height < 0)
        height = 0;
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

template <class Image>
void TakeOver(Image& to, Image& from)
{
    to.width = std::exchange(from.width, 0);
    to.height = std::exchange(from.height, 0);
    to.baseline = std::exchange(from.baseline, 0);
    to.pixels = std::move(from.pixels);
    // The source's size is now 0, so its vector is emptied explicitly to match.
    from.pixels.clear();
}

} // namespace

CoverageImage::CoverageImage(CoverageImage&& other) noexcept { TakeOver(*this, other); }

CoverageImage& CoverageImage::operator=(CoverageImage&& other) noexcept
{
    // Moving an image onto itself would keep its size but clear its pixels, and later reads would
    // run past the end of the vector.
    if (this != &other)
        TakeOver(*this, other);
    return *this;
}

void CoverageImage::Init(int newWidth, int newHeight, int newBaseline)
{
    width = newWidth;
    height = newHeight;
    baseline = newBaseline;
    pixels.assign(PixelCount(width, height), 0);
}

int CoverageImage::GetPixel(int column, int row) const
{
    if (!Inside(column, row, width, height))
        return 0;
    return pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)];
}

void CoverageImage::SetPixel(int column, int row, int value)
{
    if (!Inside(column, row, width, height))
        return;
    pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)] =
        static_cast<std::uint8_t>(value & 0xFF);
}

ColorImage::ColorImage(ColorImage&& other) noexcept
{
    TakeOver(*this, other);
    // The background is moved here because the shared helper handles just the members both image
    // classes have.
    background = std::exchange(other.background, 0);
}

ColorImage& ColorImage::operator=(ColorImage&& other) noexcept
{
    if (this != &other) {
        TakeOver(*this, other);
        background = std::exchange(other.background, 0);
    }
    return *this;
}

void ColorImage::Init(int newWidth, int newHeight, int newBaseline, std::uint32_t newBackground)
{
    width = newWidth;
    height = newHeight;
    baseline = newBaseline;
    background = newBackground;
    pixels.assign(PixelCount(width, height), background);
}

std::uint32_t ColorImage::GetPixel(int column, int row) const
{
    if (!Inside(column, row, width, height))
        return 0;
    return pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)];
}

void ColorImage::SetPixel(int column, int row, std::uint32_t color)
{
    if (!Inside(column, row, width, height))
        return;
    pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)] = color;
}

void ColorImage::Blend(int column, int row, int coverage, bool gamma)
{
    if (!Inside(column, row, width, height))
        return;
    if (coverage < 0)
        coverage = 0;
    if (coverage > 255)
        coverage = 255;
    const std::uint32_t color = GetPixel(column, row);
    // Full coverage gives 0 and so black; coverage 0 gives 1 and keeps the colour, though alpha
    // still becomes 255.
    const double keep = 1.0 - coverage / 255.0;
    std::uint32_t blended = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const double v = static_cast<double>((color >> shift) & 0xFF);
        // With coverage 128, a channel of 200 becomes 99 in the linear case (200 * 0.498) and 43
        // with gamma, where the factor is applied between the two powers. The result is cut, not
        // rounded.
        const double darker = gamma ? 255.0 * std::pow(std::pow(v / 255.0, 0.4545) * keep, 2.2) : v * keep;
        blended |= (static_cast<std::uint32_t>(static_cast<int>(darker)) & 0xFF) << shift;
    }
    SetPixel(column, row, blended);
}
