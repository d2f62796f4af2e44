#pragma once
#include "base/List.h"

#include <fx.h>

#include <cstddef>

// Icons that double their pixel size when the setting SETTINGS/doublesize is
// on; each class reads the setting once, at its first object.

/// A decoded image: colours row by row.
struct Z3DPixels {
    int width = 0;
    int height = 0;
    ZTools::List<FX::FXColor> colors;
};

/// Decodes a run-length image: byte 1 width, byte 2 height, then runs of
/// (count, red, green, blue, alpha) from byte 3. Decoding stops at the end of
/// the data or when width x height pixels are written; pixels no run reached
/// stay transparent (0). An image without a size gives 0 by 0.
Z3DPixels DecodeRle(const unsigned char* data, std::size_t size);
/// The same with every pixel written as a 2 by 2 block.
Z3DPixels DecodeRleDoubled(const unsigned char* data, std::size_t size);
/// The image with every pixel made a 2 by 2 block.
Z3DPixels DoublePixels(const FX::FXColor* colors, int width, int height);

/// A built-in GIF image, doubled after the toolkit decoded it.
class Z3DGIFIcon : public FX::FXGIFIcon {
    FXDECLARE(Z3DGIFIcon)
protected:
    Z3DGIFIcon() = default;

public:
    Z3DGIFIcon(FX::FXApp* app, const void* gifData, FX::FXColor transparent = FXRGB(192, 192, 192),
               FX::FXuint options = 0, FX::FXint width = 1, FX::FXint height = 1);
    /// Whether this class doubles (read once per run, at the first call).
    static bool Doubled();
};

/// A built-in image in the program's run-length format, decoded at double
/// size when doubling is on.
class Z3DRleIcon : public FX::FXIcon {
    FXDECLARE(Z3DRleIcon)
protected:
    Z3DRleIcon() = default;

public:
    Z3DRleIcon(FX::FXApp* app, const unsigned char* rleData, std::size_t size, FX::FXuint options = 0);
    /// For built-in image arrays.
    template <std::size_t N>
    Z3DRleIcon(FX::FXApp* app, const unsigned char (&rleData)[N], FX::FXuint options = 0)
        : Z3DRleIcon(app, rleData, N, options)
    {
    }
    static bool Doubled();
};

/// A rectangle of one colour; width and height double when doubling is on.
class Z3DSolidIcon : public FX::FXIcon {
    FXDECLARE(Z3DSolidIcon)
protected:
    Z3DSolidIcon() = default;

public:
    Z3DSolidIcon(FX::FXApp* app, FX::FXColor color, FX::FXuint options, FX::FXint width, FX::FXint height);
    static bool Doubled();
};

/// SETTINGS/doublesize (default false), read anew at every call; each class
/// keeps its own first answer.
bool ReadDoubleSizeSetting();
