#pragma once
#include "base/List.h"
#include "base/String.h"

#include <cstdint>
#include <vector>

/// One 24-bit device-independent bitmap; rows padded to a multiple of 4 bytes.
/// Copying duplicates the pixels.
struct DevIndBitmap {
    /// A zero-filled bitmap of that size (negative sizes count as 0).
    DevIndBitmap(int width, int height);

    /// Stores the three bytes at the pixel (row, column); outside the bitmap nothing.
    void SetPixel(int row, int column, std::uint8_t first, std::uint8_t second, std::uint8_t third);

    int width = 0;
    int height = 0;
    int stride = 0;
    std::uint16_t planes = 1;
    std::uint16_t bitsPerPixel = 24;
    int imageSize = 0;
    std::vector<std::uint8_t> pixels;
};

/// Writes equally sized bitmaps as an uncompressed movie: a RIFF file with one
/// video stream, an extended header and an index. The header part is padded
/// to 8192 bytes so the frames start on a fixed offset.
class AviWriter {
public:
    /// Writes the movie of `frames` at `framesPerSecond` (the size of the first
    /// frame; 400 × 400 without frames), replacing an existing file. False,
    /// leaving no file behind, when the file cannot be written; false, writing
    /// nothing and leaving an existing file as it was, when `Refusal` names a
    /// reason.
    bool Write(const ZTools::String& fileName) const;

    /// Why these frames make no movie: a rate below one frame per second, or
    /// a frame whose size differs from the first one's; empty when they do.
    ZTools::String Refusal() const;

    ZTools::List<DevIndBitmap> frames;
    int framesPerSecond = 1;
};
