/*
 * Carries a math text through parsing, layout and drawing: the parser builds an item tree, the
 * tree makes a box, and the box draws itself into a coverage image. The parser holds a pointer
 * back to this object and finds macros through it, so a macro must be defined before the drawing
 * that uses it. Color drawing blends a finished coverage image over the background.
 */
#include "gui/plots/mathtext/MathRenderer.h"

#include "gui/plots/mathtext/MathBox.h"
#include "gui/plots/mathtext/MathFont.h"
#include "gui/plots/mathtext/MathImage.h"
#include "gui/plots/mathtext/MathParser.h"
#include "gui/plots/mathtext/MathTables.h"

using ZTools::String;

MathRenderer::MathRenderer()
{
    for (int i = 0; i < operatorNameCount; ++i) {
        // The + 1 skips the backslash, so "\max" becomes "{\rm max}".
        const char* word = operatorNames[i] + 1;
        macros.Set(String(operatorNames[i]), String("{\\rm ") + word + "}");
    }
    parser = std::make_unique<MathParser>(this);
    font = std::make_unique<MathFont>();
}

MathRenderer::~MathRenderer() = default;

void MathRenderer::DefineMacro(const String& key, const String& text)
{
    macros.Set(String("\\") + key, text);
}

const String* MathRenderer::FindMacro(const String& name) const { return macros.Find(name); }

void MathRenderer::LoadCjkFont(const String& path) { font->LoadCjkFont(path); }

void MathRenderer::DrawCoverage(const String& text, int points, int margin, CoverageImage& image)
{
    if (points != currentSize) {
        font->SetBaseSize(points * 64);
        currentSize = points;
    }
    int style = 7;
    std::unique_ptr<ListField> root = parser->Parse(text, style);
    std::unique_ptr<Box> box;
    if (root)
        box = root->MakeBox(style, *font);
    if (!box)
        box = std::make_unique<Box>(NULLB, 0, 0, 0, 0, 0);
    // Lengths are in 1/64 pixel, and adding 32 before the shift rounds to the nearest pixel: 95
    // gives 1, 96 gives 2. Height is rounded apart from depth so that the baseline falls on a
    // whole row.
    const int height = (box->height + 32) >> 6;
    image.Init(((box->width + 32) >> 6) + 2 * margin, ((box->depth + 32) >> 6) + 2 * margin + height, height + margin);
    box->Draw(margin * 64, (height + margin) * 64, *font, image);
}

void MathRenderer::DrawColor(const String& text, int points, std::uint32_t background, int margin, bool gamma,
                             ColorImage& image)
{
    CoverageImage coverage;
    DrawCoverage(text, points, margin, coverage);
    image.Init(coverage.width, coverage.height, coverage.baseline, background);
    for (int row = 0; row < coverage.height; ++row) {
        for (int column = 0; column < coverage.width; ++column)
            image.Blend(column, row, coverage.GetPixel(column, row), gamma);
    }
}
