/*
 * Turns math texts into images by handing each drawing to one renderer, together with the current
 * point size and the margin. The constructor defines a macro for each quantity label, so "\KI" in
 * a text stands for "K_{\rm I}", and puts the first size on the stack. Callers put a push and a
 * pop around a drawing, and the size on top when a draw method runs is the one used.
 */
#include "gui/plots/mathtext/MathText.h"

#include "gui/plots/mathtext/MathFont.h"
#include "gui/plots/mathtext/MathRenderer.h"

#include <iterator>

using ZTools::String;

const QuantityLabel quantityLabelTable[] = {
    {"KI", "K_{\\rm I}"},
    {"KII", "K_{\\rm II}"},
    {"KIII", "K_{\\rm III}"},
    {"GI", "G_{\\rm I}"},
    {"GII", "G_{\\rm II}"},
    {"GIII", "G_{\\rm III}"},
    {"Kmax", "K_{\\max}"},
    {"Kmin", "K_{\\min}"},
    {"Keff", "K_{\\rm eff}"},
    {"Khold", "K_{\\rm hold}"},
    {"DK", "\\Delta K"},
    {"Jint", "J {\\rm \\hyphen integral}"},
    {"Tstr", "T {\\rm \\hyphen stress}"},
    {"KsiIn", "\\left( {\\rm ksi \\sqrt{in}} \\right)"},
    {"PsiIn", "\\left( {\\rm psi \\sqrt{in}} \\right)"},
    {"MpaM", "\\left( {\\rm MPa \\sqrt{m}} \\right)"},
    {"MpaMm", "\\left( {\\rm MPa \\sqrt{mm}} \\right)"},
    {"PaM", "\\left( {\\rm Pa \\sqrt{m}} \\right)"},
    {"PaMm", "\\left( {\\rm Pa \\sqrt{mm}} \\right)"},
};
const int quantityLabelCount = static_cast<int>(std::size(quantityLabelTable));

MathText& MathText::Instance()
{
    static MathText instance;
    return instance;
}

MathText::MathText() : renderer(std::make_unique<MathRenderer>())
{
    for (const QuantityLabel& label : quantityLabelTable)
        renderer->DefineMacro(String(label.key), String(label.text));
    // CurrentSize reads the last element, so the stack must hold one before the first drawing. 12
    // points at 100 dpi make an em of about 16.7 pixels.
    sizes.Append(12);
    // One em at the text size is points × 100 / 72 pixels.
    renderer->Font().SetResolution(100);
}

MathText::~MathText() = default;

void MathText::PushSize(int points) { sizes.Append(points); }

void MathText::PopSize()
{
    if (sizes.Count() > 1)
        sizes.RemoveLast();
}

void MathText::DrawColor(const String& text, std::uint32_t background, ColorImage& image)
{
    renderer->DrawColor(text, CurrentSize(), background, margin, gammaCorrect, image);
}

void MathText::DrawCoverage(const String& text, CoverageImage& image)
{
    renderer->DrawCoverage(text, CurrentSize(), margin, image);
}
