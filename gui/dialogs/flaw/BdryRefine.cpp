#include "gui/dialogs/flaw/BdryRefine.h"

#include "base/Trivex.h"
#include "gui/framework/Canvas.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/UiText.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/View2DController.h"

#include <cmath>
#include <functional>
#include <numbers>

using namespace FX;
using ZTools::List;
using ZTools::Trivex;
using ZTools::Vec2D;

namespace {

/// A button text with its tooltip and status-line help, each through the catalogue.
FXString ButtonText(const char* label, const char* tip, const char* help)
{
    return UiLabel(label) + "\t" + UiLabel(tip) + "\t" + UiLabel(help);
}

/// N + 1 points of the curve at angles 2 pi i / N.
List<Vec2D> ClosedCurve(int count, const std::function<Vec2D(double)>& at)
{
    List<Vec2D> points;
    for (int i = 0; i <= count; ++i)
        points.Append(at(2.0 * std::numbers::pi * i / count));
    return points;
}

} // namespace

// ---------------------------------------------------------------- generators

EllipseBdryGen::EllipseBdryGen(int baseCount, double a, double b) : a(a), b(b)
{
    base_count = baseCount;
}

void EllipseBdryGen::Generate(List<List<Vec2D>>& outlines, int level) const
{
    outlines.Clear();
    outlines.Append(ClosedCurve(level * base_count, [&](double t) { return Vec2D(a * std::cos(t), b * std::sin(t)); }));
}

CEllipseBdryGen::CEllipseBdryGen(int baseCount, double a, double b, double r) : a(a), b(b), r(r)
{
    base_count = baseCount;
}

void CEllipseBdryGen::Generate(List<List<Vec2D>>& outlines, int level) const
{
    outlines.Clear();
    outlines.Append(ClosedCurve(level * base_count, [&](double t) {
        const double rho = b * std::cos(t) + r;
        const double phi = (a / r) * std::sin(t);
        return Vec2D(-rho * std::sin(phi), rho * std::cos(phi) - r);
    }));
}

RingBdryGen::RingBdryGen(int baseCount, double a, double b, double c, double d) : a(a), b(b), c(c), d(d)
{
    base_count = baseCount;
}

void RingBdryGen::Generate(List<List<Vec2D>>& outlines, int level) const
{
    outlines.Clear();
    const int count = level * base_count;
    outlines.Append(ClosedCurve(count, [&](double t) { return Vec2D(a * std::cos(t), b * std::sin(t)); }));
    outlines.Append(ClosedCurve(count, [&](double t) { return Vec2D(c * std::cos(t), d * std::sin(t)); }));
    // Exactly closed, not just to rounding.
    for (auto& outline : outlines)
        outline[-1] = outline[0];
}

ELongBdryGen::ELongBdryGen(int baseCount, double a, double r) : a(a), r(r)
{
    base_count = baseCount;
}

void ELongBdryGen::Generate(List<List<Vec2D>>& outlines, int level) const
{
    const double pi = std::numbers::pi;
    // Right arc, top straight, left arc, bottom straight.
    int counts[4] = {10, 10, 10, 10};
    for (double ratio : {10.0, 20.0}) {
        if (a / r >= ratio) {
            counts[1] *= 2;
            counts[3] *= 2;
        }
    }
    for (int& count : counts)
        count *= level;
    const double g = a / 2.0 - r;
    const double spacing = (a - 2.0 * r) / counts[1];
    List<Vec2D> points;
    for (int i = 0; i < counts[0]; ++i) {
        const double u = 3.0 * pi / 2.0 + i * pi / counts[0];
        points.Append(Vec2D(g + r * std::cos(u), r * std::sin(u)));
    }
    for (int i = 0; i <= counts[1]; ++i)
        points.Append(Vec2D(g - i * spacing, r));
    for (int j = 1; j < counts[2]; ++j) {
        const double u = pi / 2.0 - j * pi / counts[0];
        points.Append(Vec2D(-g - r * std::cos(u), r * std::sin(u)));
    }
    for (int j = 0; j <= counts[3]; ++j)
        points.Append(Vec2D(j * spacing - g, -r));
    outlines.Clear();
    outlines.Append(points);
}

LongBdryGen::LongBdryGen(int baseCount, double a, double b, double r) : a(a), b(b), r(r)
{
    base_count = baseCount;
}

void LongBdryGen::Generate(List<List<Vec2D>>& outlines, int level) const
{
    const double pi = std::numbers::pi;
    // Right side, right corner, top, left corner, left side, bottom.
    int counts[6] = {2, 5, 10, 5, 2, 10};
    auto doubleCounts = [&](int first, int second) {
        counts[first] *= 2;
        counts[second] *= 2;
    };
    if (a / b >= 10.0 || a / r >= 10.0)
        doubleCounts(2, 5);
    if (a / b >= 20.0 || a / r >= 20.0)
        doubleCounts(2, 5);
    if (b / r >= 5.0)
        doubleCounts(0, 4);
    if (b / r >= 10.0)
        doubleCounts(0, 4);
    if (b / a >= 1.0)
        doubleCounts(0, 4);
    if (b / a >= 2.0)
        doubleCounts(0, 4);
    for (int& count : counts)
        count *= level;
    const double h = b - r;
    const double f = a / 2.0;
    const double step = (pi / 2.0) / counts[1];
    List<Vec2D> points;
    for (int i = 0; i <= counts[0]; ++i)
        points.Append(Vec2D(f, i * h / counts[0] - h));
    if (counts[1] >= 2) {
        for (int i = 0; i <= counts[1] - 2; ++i) {
            const double u = (i + 1) * step;
            points.Append(Vec2D(f - r + r * std::cos(u), r * std::sin(u)));
        }
    }
    for (int i = 0; i <= counts[2]; ++i)
        points.Append(Vec2D(f - r - i * (a - 2.0 * r) / counts[2], r));
    for (int j = 0; j <= counts[3] - 2; ++j) {
        const double u = pi / 2.0 + step + j * step;
        points.Append(Vec2D(r * std::cos(u) - (f - r), r * std::sin(u)));
    }
    for (int j = 0; j < counts[4]; ++j)
        points.Append(Vec2D(-f, -j * h / counts[0]));
    for (int j = 0; j <= counts[5]; ++j)
        points.Append(Vec2D(j * a / counts[5] - f, -h));
    outlines.Clear();
    outlines.Append(points);
}

// ---------------------------------------------------------------- the dialog

FXIMPLEMENT_ABSTRACT(RefineViewDialog, FXDialogBox, nullptr, 0)

RefineViewDialog::RefineViewDialog() = default;

RefineViewDialog::RefineViewDialog(FXWindow* owner, const char* title, const char* refineHelp, const char* resetHelp)
    : FXDialogBox(owner, UiLabel(title), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE),
      display(std::make_unique<DisplayObject>())
{
    auto* tools = new FXHorizontalFrame(this, LAYOUT_SIDE_TOP | LAYOUT_FILL_X);
    refineButton = new FXButton(tools, ButtonText("Refine", "Refine", refineHelp), nullptr, this, ID_REFINE,
                                BUTTON_NORMAL);
    resetButton = new FXButton(tools, ButtonText("Reset", "Reset", resetHelp), nullptr, this, ID_RESET,
                               BUTTON_NORMAL);
    auto* buttons = new FXHorizontalFrame(this, FXuint(LAYOUT_SIDE_BOTTOM) | LAYOUT_FILL_X | PACK_UNIFORM_WIDTH);
    new FXButton(buttons, UiLabel("Accept"), nullptr, this, ID_ACCEPT, FXuint(BUTTON_NORMAL) | LAYOUT_RIGHT);
    new FXButton(buttons, UiLabel("Cancel"), nullptr, this, ID_CANCEL, FXuint(BUTTON_NORMAL) | LAYOUT_RIGHT);
    new FXHorizontalSeparator(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X | SEPARATOR_GROOVE);
    auto* frame = new FXVerticalFrame(this, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                      0, 0, 0, 0);
    canvas = new Z3DCanvas(frame, getApp(), nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y, 400, 400);
    viewController = std::make_unique<Z3D2DViewController>(canvas, display.get());
}

// The canvas goes with the window tree; detach the display from it first.
RefineViewDialog::~RefineViewDialog()
{
    if (canvas)
        canvas->SetController(nullptr);
    display->SetCanvas(nullptr);
}

void RefineViewDialog::create()
{
    FXDialogBox::create();
    BuildAndFit();
}

void RefineViewDialog::BuildAndFit()
{
    BuildDisplay();
    viewController->ResetView();
    drawn = true;
}

long RefineViewDialog::onPaint(FXObject* sender, FXSelector selector, void* data)
{
    FXDialogBox::onPaint(sender, selector, data);
    if (drawn)
        display->Draw();
    else
        BuildAndFit();
    return 1;
}

FXDEFMAP(BdryRefineDialog) BdryRefineDialogMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, BdryRefineDialog::onPaint),
    FXMAPFUNC(SEL_COMMAND, BdryRefineDialog::ID_REFINE, BdryRefineDialog::onCmdRefine),
    FXMAPFUNC(SEL_COMMAND, BdryRefineDialog::ID_RESET, BdryRefineDialog::onCmdReset),
};
FXIMPLEMENT(BdryRefineDialog, RefineViewDialog, BdryRefineDialogMap, ARRAYNUMBER(BdryRefineDialogMap))

BdryRefineDialog::BdryRefineDialog(FXWindow* owner, int level, BdryGen* generator)
    : RefineViewDialog(owner, "Bdry Refine", "Refine the boundary density", "Revert to the original boundary density"),
      refine_level(level), initial_level(level), generator(generator)
{
}

void BdryRefineDialog::BuildDisplay()
{
    List<List<Vec2D>> outlines;
    if (generator)
        generator->Generate(outlines, refine_level);
    const ZTools::String group("bdry_refine");
    display->DeleteGroup(group);
    display->PushGroup(group);
    display->PushMarkerType(5);
    for (const auto& outline : outlines) {
        if (outline.Count() == 0)
            continue;
        for (int j = 0; j + 1 < outline.Count(); ++j) {
            display->AddVector(Trivex(outline[j].x, outline[j].y, 0.0), Trivex(outline[j + 1].x, outline[j + 1].y, 0.0));
            display->AddMarker(Trivex(outline[j].x, outline[j].y, 0.0));
        }
        const Trivex last(outline[-1].x, outline[-1].y, 0.0);
        display->AddMarker(last);
        display->AddVector(last, Trivex(outline[0].x, outline[0].y, 0.0));
    }
    display->PopMarkerType();
    display->PopGroup();
}

long BdryRefineDialog::onCmdRefine(FXObject*, FXSelector, void*)
{
    ++refine_level;
    BuildDisplay();
    display->Draw();
    return 1;
}

long BdryRefineDialog::onCmdReset(FXObject*, FXSelector, void*)
{
    refine_level = initial_level;
    BuildDisplay();
    display->Draw();
    return 1;
}

// ---------------------------------------------------------------- draft angle

FXDEFMAP(DraftAnglePanel) DraftAnglePanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, DraftAnglePanel::ID_REFINE_BOUNDARY, DraftAnglePanel::onCmdRefineBoundary),
};
FXIMPLEMENT(DraftAnglePanel, Z3DDialogPanel, DraftAnglePanelMap, ARRAYNUMBER(DraftAnglePanelMap))

DraftAnglePanel::DraftAnglePanel(FXComposite* parent, Z3DDialogBox* owner) : Z3DDialogPanel(parent, owner)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* matrix = new FXMatrix(column, 2, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    new Z3DRadioButtonObs(&draft_axis, 0, matrix, UiLabel("Short semi-axis"));
    new Z3DRadioButtonObs(&draft_axis, 1, matrix, UiLabel("Long semi-axis"));
    new FXLabel(matrix, UiLabel("Draft (included) Angle: "));
    new Z3DFloatFieldObs(&draft_angle, matrix, 10, nullptr, 0,
                         FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
    new FXButton(column, ButtonText("Refine Boundry", "Refine Boundry", "Refine the boundary density"), nullptr,
                 this, ID_REFINE_BOUNDARY, BUTTON_NORMAL);
    draft_axis.Set(0);
    draft_angle.Set(0.0);
}

// The bound widgets observe the panel's own values: they go first.
DraftAnglePanel::~DraftAnglePanel()
{
    DeleteChildren(this);
}

void DraftAnglePanel::SetValues(bool shortAxis, double angle, int level, BdryRefineDialog::BdryGen* generator)
{
    draft_axis.Set(shortAxis ? 0 : 1);
    draft_angle.Set(angle);
    refine_level = level;
    outline_generator = generator;
}

void DraftAnglePanel::GetValues(bool& shortAxis, double& angle, int& level) const
{
    shortAxis = draft_axis.value == 0;
    angle = draft_angle.value;
    level = refine_level;
}

long DraftAnglePanel::onCmdRefineBoundary(FXObject*, FXSelector, void*)
{
    BdryRefineDialog dialog(this, refine_level, outline_generator);
    if (dialog.execute(PLACEMENT_CURSOR))
        refine_level = dialog.refine_level;
    return 1;
}
