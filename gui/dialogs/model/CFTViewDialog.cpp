/*
 * Shows the tractions on element faces as ten colour bands with a legend, over an optional mesh,
 * node numbers and outline. SetData only stores the results; Update clears the display and draws
 * everything again from them and from the observed control values. A changed control comes back
 * through OnChange to Update. DrawContours first finds the value range of the chosen component,
 * then splits each face into bands that CFTContour paints, and ends with the legend. With
 * automatic levels it also writes the lower and upper fields, and the updating flag keeps that
 * from starting another redraw.
 */
#include "gui/dialogs/model/CFTViewDialog.h"

#include "femodel/FemModel.h"
#include "gui/framework/Canvas.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "gui/plots/EquationWidgets.h"
#include "gui/view/DisplayObject.h"

#include <cmath>
#include <cstdio>

using namespace FX;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;
using ZTools::Vec2D;

namespace {

// Palette() must have this many colours, since both EmitBand and DrawLegend index it by band.
constexpr int kBands = 10;
// Canvas size given to the frame, and the height DrawLegend assumes until the canvas has been laid
// out.
constexpr int kTractionCanvasSize = 600;

} // namespace

// ---------------------------------------------------------------- contour

CFTContour::CFTContour(double min, double max, Z3DView::DisplayManager& target, const List<Z3DView::Color>& colours)
    : Contour(kBands, min, max), display(target), palette(colours)
{
}

// The band number is used directly as a palette index, so it must lie in 0 to 9. The colour is
// popped again so that it does not carry over to whatever is drawn next.
void CFTContour::EmitBand(const List<Trivex>& polygon, int band)
{
    display.PushPolyColor(palette[band]);
    display.AddPolygon(polygon);
    display.PopPolyColor();
}

// ---------------------------------------------------------------- viewer

FXIMPLEMENT(CFTViewDialog, MeshViewerFrame, nullptr, 0)

const List<Z3DView::Color>& CFTViewDialog::Palette()
{
    // Runs from blue for the lowest band through near white to red for the highest; reordering it
    // changes the meaning of the picture. Being static, it stays valid for any contour that refers
    // to it.
    static const List<Z3DView::Color> palette = {
        {0.298F, 0.298F, 0.941F, 1.0F}, {0.439F, 0.439F, 1.0F, 1.0F}, {0.58F, 0.58F, 1.0F, 1.0F},
        {0.722F, 0.722F, 1.0F, 1.0F},   {0.863F, 0.863F, 0.961F, 1.0F}, {1.0F, 0.98F, 0.98F, 1.0F},
        {1.0F, 0.745F, 0.745F, 1.0F},   {1.0F, 0.608F, 0.608F, 1.0F}, {1.0F, 0.471F, 0.471F, 1.0F},
        {0.941F, 0.0F, 0.0F, 1.0F},
    };
    return palette;
}

String CFTViewDialog::LegendText(double x)
{
    char text[64];
    // Zero is handled apart because its logarithm is minus infinity, which has no int value.
    if (x == 0.0) {
        std::snprintf(text, sizeof text, "%6.4f", x);
        return String(text);
    }
    // k follows the magnitude, so that large numbers get fewer decimals. For 123.4 the logarithm
    // is 2.09, cut to 2, so k is 4 and one decimal is shown; for 0.05 it is -1.3, cut to -1, so k
    // is 1 and the text is 0.050. Cutting goes toward zero, so 0.5 and 5 share k = 2.
    const int k = static_cast<int>(std::trunc(std::log10(std::fabs(x)))) + 2;
    switch (k) {
    case 0: std::snprintf(text, sizeof text, "%6.4f", x); break;
    case 1: std::snprintf(text, sizeof text, "%5.3f", x); break;
    case 2: std::snprintf(text, sizeof text, "%6.3f", x); break;
    case 3: std::snprintf(text, sizeof text, "%6.2f", x); break;
    case 4: std::snprintf(text, sizeof text, "%6.1f", x); break;
    case 5: std::snprintf(text, sizeof text, "%7.1f", x); break;
    default: {
        // Very large and very small values get an exponent: 12300 has k = 6 and prints as
        // +1.230e+04. The plus sign is then skipped, while a minus sign stays.
        std::snprintf(text, 21, "%+#10.3e", x);
        const char* start = text;
        while (*start == ' ')
            ++start;
        if (*start == '+')
            ++start;
        return String(start);
    }
    }
    return String(text);
}

CFTViewDialog::CFTViewDialog(FXComposite* parent, const Z3DView::ViewState& state, const ZTools::FemModel& shown,
                             FXuint options)
    : MeshViewerFrame(parent, state, shown, kTractionCanvasSize, options)
{
    auto* componentGroup = new FXGroupBox(controls, UiLabel("Traction component"),
                                          FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    // The position of a label is the component value its button sets, so the order must match
    // ComponentValue and the titles in DrawLegend.
    const char* labels[4] = {"X \\ {\\rm Traction} \\ (T_x)", "Y \\ {\\rm Traction} \\ (T_y)",
                             "Z \\ {\\rm Traction} \\ (T_z)", "\\sqrt{T_x^2 + T_y^2 + T_z^2}"};
    for (int c = 0; c < 4; ++c)
        new Z3DEqnRadioButtonObs(&component, c, componentGroup, labels[c]);

    FXGroupBox* mesh = BuildMeshOverlayGroup();
    new Z3DCheckButtonObs(&outline, mesh, UiLabel("Show original outline"));

    auto* levels = new FXGroupBox(controls, UiLabel("Contour levels"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    new Z3DCheckButtonObs(&customThresholds, levels, UiLabel("Custom contour level thresholds"));
    auto* row = new FXHorizontalFrame(levels, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* lowerLabel = new FXLabel(row, UiLabel("lower:"));
    auto* lowerField = new Z3DFloatFieldObs(&lower, row, 10, nullptr, 0, JUSTIFY_RIGHT);
    auto* upperLabel = new FXLabel(row, UiLabel("upper:"));
    auto* upperField = new Z3DFloatFieldObs(&upper, row, 10, nullptr, 0, JUSTIFY_RIGHT);
    auto group = std::make_unique<Z3DEnableGroupObs>(&customThresholds);
    for (FXWindow* widget : {static_cast<FXWindow*>(lowerLabel), static_cast<FXWindow*>(lowerField),
                             static_cast<FXWindow*>(upperLabel), static_cast<FXWindow*>(upperField)})
        group->AddWidget(widget);
    // Gives the threshold widgets their starting state; after that the group follows
    // customThresholds.
    group->SetEnabled(customThresholds.value);
    enableGroups.Append(std::move(group));

    Observe(outline);
    Observe(customThresholds);
    Observe(component);
    // The two thresholds share an id of their own so that OnChange can tell them from other
    // numbers and ignore them during a drawing.
    Observe(lower, ID_THRESHOLDS);
    Observe(upper, ID_THRESHOLDS);
    ApplyDefaults();
}

CFTViewDialog::~CFTViewDialog()
{
    Teardown();
}

void CFTViewDialog::ApplyDefaults()
{
    meshOverlay.Set(true);
    nodeIds.Set(false);
    meshColor.Set(0);
    outline.Set(false);
    customThresholds.Set(false);
    lower.Set(0.0);
    upper.Set(1.0);
    // 3 is the traction magnitude.
    component.Set(3);
}

// Nothing is redrawn here; the new results appear with the next Update.
void CFTViewDialog::SetData(const List<ZTools::ResidElemTract>& list, const String& mesh, const String& stress,
                            int stepNumber, int subStepNumber, double stressScale, int code)
{
    tractions = list;
    meshFile = mesh;
    stressFile = stress;
    step = stepNumber;
    subStep = subStepNumber;
    scale = stressScale;
    analysisCode = code;
}

void CFTViewDialog::Update()
{
    if (!created)
        return;
    updating = true;
    Redraw();
    display->Draw();
    updating = false;
}

void CFTViewDialog::OnChange(double, int id)
{
    // The drawing writes the automatic levels into lower and upper itself.
    if (id == ID_THRESHOLDS && updating)
        return;
    Update();
}

Trivex CFTViewDialog::NodeCoord(int node) const
{
    // An unknown node number gives a default Trivex, not an error.
    const ZTools::FemModel::Node* found = model.nodes.Find(node);
    return found ? found->position : Trivex();
}

double CFTViewDialog::ComponentValue(const Trivex& t) const
{
    // Components keep their sign, whereas the magnitude is never negative: (3, 4, 12) gives 13.
    // Any value outside 0 to 2 means the magnitude.
    switch (component.value) {
    case 0: return t.x;
    case 1: return t.y;
    case 2: return t.z;
    default: return std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
    }
}

void CFTViewDialog::Redraw()
{
    display->ClearAll();
    display->ClearSecondLists();
    if (outline.value)
        DrawOutline();
    if (meshOverlay.value)
        DrawMesh(-1);
    if (nodeIds.value)
        DrawNodeIds(-1);
    DrawContours();
    display->Draw();
}

void CFTViewDialog::DrawContours()
{
    // The first value seeds both extremes, so that a range such as 5 to 9 is not stretched down to
    // 0. Without any flagged traction both stay 0.
    bool first = true;
    double a = 0.0;
    double b = 0.0;
    for (const ZTools::ResidElemTract& traction : tractions) {
        if (!traction.flag)
            continue;
        // All points count toward the range, including those beyond the corners that the banding
        // below leaves out.
        for (const Trivex& t : traction.extraPoints) {
            const double value = ComponentValue(t);
            if (first || value < a)
                a = value;
            if (first || value > b)
                b = value;
            first = false;
        }
    }
    rangeMin = a;
    rangeMax = b;
    CFTContour contour(a, b, *display, Palette());
    if (customThresholds.value)
        contour.SetRange(lower.value, upper.value);

    for (const ZTools::ResidElemTract& traction : tractions) {
        if (!traction.flag)
            continue;
        // A quadratic face is banded over its corners, which come first.
        const int count = std::min(traction.points.Count(), traction.extraPoints.Count());
        // Three or four points are used as they are; 6 give 3 corners and 8 give 4.
        const int used = count < 5 ? count : count / 2;
        List<Trivex> polygon;
        List<double> values;
        for (int k = 0; k < used; ++k) {
            polygon.Append(traction.points[k]);
            values.Append(ComponentValue(traction.extraPoints[k]));
        }
        // Fewer than three corners enclose no area, so such a face is skipped.
        if (polygon.Count() >= 3)
            contour.Split(polygon, values);
    }
    // Shows the automatic levels in the disabled fields, which are also the values the user starts
    // from on switching to custom thresholds. In custom mode the user's numbers are left alone.
    if (!customThresholds.value) {
        lower.Set(contour.levels[0]);
        upper.Set(contour.levels[-1]);
    }
    DrawLegend(contour);
}

void CFTViewDialog::DrawLegend(const CFTContour& contour)
{
    const int laidOut = canvas->getHeight();
    const double height = laidOut > 1 ? laidOut : kTractionCanvasSize;
    const List<Z3DView::Color>& palette = Palette();
    for (int i = 0; i < kBands; ++i) {
        // At a height of 600, band 0 spans 370 to 390 and band 9 spans 550 to 570, which leaves
        // room for the title at 580.
        const double y0 = height - 230 + 20 * i;
        display->PushPolyColor(palette[i]);
        display->AddPolygon2D(List<Vec2D>{Vec2D(35, y0 + 20), Vec2D(15, y0 + 20), Vec2D(15, y0), Vec2D(35, y0)});
        display->PopPolyColor();
        // A level is written at the lower edge of its band, so band i takes level i - 1.
        if (i >= 1 && i - 1 < contour.levels.Count())
            display->AddText2D(Vec2D(41, y0 - 6), LegendText(contour.levels[i - 1]));
        else if (i == 0 && !customThresholds.value)
            display->AddText2D(Vec2D(41, y0 - 6), LegendText(rangeMin));
    }
    // This is where the label of an eleventh band would stand, the upper edge of band 9. The two
    // ends are labelled only with automatic levels, because rangeMin and rangeMax are the extremes
    // of the data and not the chosen thresholds.
    if (!customThresholds.value)
        display->AddText2D(Vec2D(41, height - 36), LegendText(rangeMax));
    const char* titles[4] = {"X traction", "Y traction", "Z traction", "Traction magnitude"};
    display->AddText2D(Vec2D(15, height - 20), String(UiText(titles[component.value < 0 || component.value > 3
                                                                       ? 3
                                                                       : component.value])));
}
