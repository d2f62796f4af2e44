#pragma once
#include <cstdint>
#include <vector>

/// An 8-bit coverage image (0 no ink, 255 full ink), rows from the top.
/// Moving leaves the source empty.
class CoverageImage {
public:
    CoverageImage() = default;
    CoverageImage(const CoverageImage&) = default;
    CoverageImage& operator=(const CoverageImage&) = default;
    CoverageImage(CoverageImage&& other) noexcept;
    CoverageImage& operator=(CoverageImage&& other) noexcept;

    /// Allocates width × height pixels, all 0; negative sizes count as 0.
    void Init(int width, int height, int baseline);
    /// The pixel's coverage; 0 outside the image.
    int GetPixel(int column, int row) const;
    /// Replaces the pixel's coverage (its low byte); writes outside the image are dropped.
    void SetPixel(int column, int row, int value);

    int width = 0;
    int height = 0;
    int baseline = 0;   ///< row of the baseline, from the top
    std::vector<std::uint8_t> pixels;
};

/// A 32-bit colour image in the toolkit's colour format (red in the lowest
/// byte, then green, blue and alpha). Moving leaves the source empty.
class ColorImage {
public:
    ColorImage() = default;
    ColorImage(const ColorImage&) = default;
    ColorImage& operator=(const ColorImage&) = default;
    ColorImage(ColorImage&& other) noexcept;
    ColorImage& operator=(ColorImage&& other) noexcept;

    /// Allocates width × height pixels filled with the background colour.
    void Init(int width, int height, int baseline, std::uint32_t background);
    /// The pixel's colour; 0 outside the image.
    std::uint32_t GetPixel(int column, int row) const;
    /// Replaces the pixel's colour; writes outside the image are dropped.
    void SetPixel(int column, int row, std::uint32_t color);
    /// Darkens the pixel towards black by the coverage (0 to 255), in gamma
    /// space when asked; alpha becomes 255.
    void Blend(int column, int row, int coverage, bool gamma);

    int width = 0;
    int height = 0;
    int baseline = 0;
    std::uint32_t background = 0;
    std::vector<std::uint32_t> pixels;
};
