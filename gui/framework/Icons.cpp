/*
 * Turns built-in image data into FOX icons and doubles their pixels when the double-size setting
 * is on. Pixels first go into a Z3DPixels buffer, by Decode for run-length data, DoublePixels for
 * decoded GIFs or a plain fill for solid icons. GiveToImage then copies that buffer into memory
 * the icon owns, so the Z3DPixels can end with the constructor. Each icon class keeps its own
 * static flag, so a setting changed between their first uses can give them different answers.
 */
#include "gui/framework/Icons.h"

#include "base/SettingsRegistry.h"

#include <cstring>

using namespace FX;

bool ReadDoubleSizeSetting()
{
    return ZTools::SettingsRegistry::Instance().ReadBool("SETTINGS", "doublesize", false);
}

namespace {

Z3DPixels Decode(const unsigned char* data, std::size_t size, int scale)
{
    Z3DPixels pixels;
    if (size < 3)
        return pixels;
    const int width = data[1];
    const int height = data[2];
    pixels.width = width * scale;
    pixels.height = height * scale;
    const int total = width * height;
    pixels.colors = ZTools::List<FXColor>(pixels.width * pixels.height);
    // Every slot is created up front because runs write by index, and data that ends early must
    // leave transparent pixels rather than a short list.
    for (int k = 0; k < pixels.width * pixels.height; ++k)
        pixels.colors.Append(0);
    int written = 0;
    // A trailing run of fewer than 5 bytes is dropped. A zero width or height makes total 0, so
    // the body, which divides by width, is not entered.
    for (std::size_t at = 3; at + 5 <= size && written < total; at += 5) {
        const FXColor color = static_cast<FXColor>(data[at + 1]) | static_cast<FXColor>(data[at + 2]) << 8
                              | static_cast<FXColor>(data[at + 3]) << 16 | static_cast<FXColor>(data[at + 4]) << 24;
        for (int n = 0; n < data[at] && written < total; ++n, ++written) {
            // With width 3 and scale 2, pixel 4 has x = 1 and y = 1 and fills slots 14, 15, 20 and
            // 21 of the 6-wide output.
            const int x = written % width;
            const int y = written / width;
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx)
                    pixels.colors[(y * scale + dy) * pixels.width + x * scale + dx] = color;
            }
        }
    }
    return pixels;
}

// Hands a copy of the pixels to the image, which owns and frees it.
void GiveToImage(FXImage& image, const Z3DPixels& pixels)
{
    const std::size_t count = static_cast<std::size_t>(pixels.width) * pixels.height;
    FXColor* buffer = nullptr;
    // The buffer comes from FOX's own allocator because the image releases it with the matching
    // call; an empty image still asks for one element.
    FXMALLOC(&buffer, FXColor, count ? count : 1);
    if (count)
        std::memcpy(buffer, pixels.colors.begin(), count * sizeof(FXColor));
    image.setData(buffer, image.getOptions() | IMAGE_OWNED, pixels.width, pixels.height);
}

} // namespace

Z3DPixels DecodeRle(const unsigned char* data, std::size_t size)
{
    return Decode(data, size, 1);
}

Z3DPixels DecodeRleDoubled(const unsigned char* data, std::size_t size)
{
    return Decode(data, size, 2);
}

Z3DPixels DoublePixels(const FXColor* colors, int width, int height)
{
    Z3DPixels pixels;
    pixels.width = 2 * width;
    pixels.height = 2 * height;
    pixels.colors = ZTools::List<FXColor>(pixels.width * pixels.height);
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x)
            pixels.colors.Append(colors[(y / 2) * width + x / 2]);
    }
    return pixels;
}

FXIMPLEMENT(Z3DGIFIcon, FXGIFIcon, nullptr, 0)

bool Z3DGIFIcon::Doubled()
{
    static const bool doubled = ReadDoubleSizeSetting();
    return doubled;
}

Z3DGIFIcon::Z3DGIFIcon(FXApp* app, const void* gifData, FXColor transparent, FXuint options, FXint width,
                       FXint height)
    : FXGIFIcon(app, gifData, transparent, options, width, height)
{
    // DoublePixels finishes its separate copy before GiveToImage replaces the icon's pixels, which
    // are the source here.
    if (Doubled() && getData())
        GiveToImage(*this, DoublePixels(getData(), getWidth(), getHeight()));
}

FXIMPLEMENT(Z3DRleIcon, FXIcon, nullptr, 0)

bool Z3DRleIcon::Doubled()
{
    static const bool doubled = ReadDoubleSizeSetting();
    return doubled;
}

Z3DRleIcon::Z3DRleIcon(FXApp* app, const unsigned char* rleData, std::size_t size, FXuint options)
    : FXIcon(app, nullptr, FXRGB(192, 192, 192), options, 1, 1)
{
    const Z3DPixels pixels = Doubled() ? DecodeRleDoubled(rleData, size) : DecodeRle(rleData, size);
    if (pixels.width > 0 && pixels.height > 0)
        GiveToImage(*this, pixels);
}

FXIMPLEMENT(Z3DSolidIcon, FXIcon, nullptr, 0)

bool Z3DSolidIcon::Doubled()
{
    static const bool doubled = ReadDoubleSizeSetting();
    return doubled;
}

Z3DSolidIcon::Z3DSolidIcon(FXApp* app, FXColor color, FXuint options, FXint width, FXint height)
    : FXIcon(app, nullptr, 0, options, width, height)
{
    Z3DPixels pixels;
    // The base was built at the undoubled size; GiveToImage sets the final size along with the
    // pixels.
    pixels.width = Doubled() ? 2 * width : width;
    pixels.height = Doubled() ? 2 * height : height;
    pixels.colors = ZTools::List<FXColor>(pixels.width * pixels.height);
    for (int k = 0; k < pixels.width * pixels.height; ++k)
        pixels.colors.Append(color);
    GiveToImage(*this, pixels);
}
