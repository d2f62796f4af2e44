#pragma once
#include "base/List.h"
#include "base/String.h"

#include <cstdint>
#include <memory>

class ColorImage;
class CoverageImage;
class MathRenderer;

/// The one object that turns math texts into images for the whole program:
/// the renderer, a stack of point sizes (callers push the size they want
/// around a drawing and pop it again), a blank margin and the gamma flag of
/// colour images. It defines the quantity labels ("\KI", "\Kmax", …) that
/// dialog texts use. Only the GUI thread uses it.
class MathText {
public:
    /// The single object, made on the first call.
    static MathText& Instance();

    ~MathText();
    MathText(const MathText&) = delete;
    MathText& operator=(const MathText&) = delete;

    /// Makes `points` the current size.
    void PushSize(int points);
    /// Returns to the size before the last push; the first size stays.
    void PopSize();
    int CurrentSize() const { return sizes[-1]; }

    /// The text in black over the background colour at the current size.
    void DrawColor(const ZTools::String& text, std::uint32_t background, ColorImage& image);
    /// The text's coverage at the current size.
    void DrawCoverage(const ZTools::String& text, CoverageImage& image);

    MathRenderer& Renderer() { return *renderer; }

    int margin = 1;              ///< blank pixels on every side of an image
    bool gammaCorrect = false;   ///< blend colour images in gamma space

private:
    MathText();

    std::unique_ptr<MathRenderer> renderer;
    ZTools::List<int> sizes;
};

/// A quantity label: "\" + key stands for the text in every math text.
struct QuantityLabel {
    const char* key;
    const char* text;
};
extern const QuantityLabel quantityLabelTable[];
extern const int quantityLabelCount;
