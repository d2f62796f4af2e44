/*
 * Lets the user configure the element template around a crack front or a notch front, with a live
 * drawing of its cross-section beside the controls. The controls are bound to observable values; a
 * change to one that shapes the drawing reaches `OnChange`, which redraws unless the preview is
 * switched off. `SetParams` loads a record with the preview off and then draws once, and
 * `GetParams` writes the values back into the panel's copy of that record. The two functions at
 * the end run a panel in a modal box and change the caller's record only when the box is accepted.
 */
#include "gui/dialogs/analysis/TemplatePanels.h"

#include "base/ExceptBase.h"
#include "base/String.h"
#include "gui/dialogs/analysis/PanelLayout.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/ToggleLists.h"
#include "gui/framework/UiText.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

using namespace FX;
using namespace AnalysisLayout;
using ZTools::String;
using ZTools::TemplateParams;
using ZTools::Trivex;

namespace {

// The controls column left of the view.
FXVerticalFrame* ControlColumn(FXComposite* panel)
{
    return new FXVerticalFrame(panel, LAYOUT_LEFT | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
}

FXMatrix* TwoColumns(FXComposite* parent)
{
    // With two fixed columns FOX fills the matrix row by row, so a label and its field must be
    // created one directly after the other.
    return new FXMatrix(parent, 2, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
}

// A labelled field of 10 columns in a two-column matrix; returns the label.
FXLabel* IntRow(FXMatrix* matrix, const char* label, ZTools::ObsValue<int>* value, Z3DEnableGroupBase* group = nullptr)
{
    FXLabel* text = Label(matrix, UiLabel(label));
    Z3DIntFieldObs* field = IntField(value, matrix, 10);
    // Label and field join the same group, so they are greyed together; without a group the row
    // stays usable in every mode.
    if (group) {
        group->AddWidget(text);
        group->AddWidget(field);
    }
    return text;
}

FXLabel* RealRow(FXMatrix* matrix, const char* label, ZTools::ObsValue<double>* value,
                 Z3DEnableGroupBase* group = nullptr)
{
    FXLabel* text = Label(matrix, UiLabel(label));
    Z3DFloatFieldObs* field = RealField(value, matrix, 10);
    if (group) {
        group->AddWidget(text);
        group->AddWidget(field);
    }
    return text;
}

// The line segments of a polyline through the points.
void AddPolyline(Z3DView::DisplayManager* display, const ZTools::List<Trivex>& points)
{
    // Starts at the second point: n points give n - 1 segments, and an empty list or a single
    // point draws nothing. The line is not closed.
    for (int i = 1; i < points.Count(); ++i)
        display->AddVector(points[i - 1], points[i]);
}

// A group that the panel owns (its enable groups go before the values they observe).
template <class Group>
Group* OwnGroup(Z3DDialogPanel* panel, std::unique_ptr<Group> group)
{
    // The plain pointer is taken before the move, because the unique pointer is null afterwards.
    // It stays valid as long as the panel keeps the group.
    Group* raw = group.get();
    panel->enableGroups.Append(std::move(group));
    return raw;
}

} // namespace

// Looks straight down the z axis at the xy plane, in which both previews are drawn. The distance
// makes half the visible height 1.1 times the radius, a margin of 10 percent. For a radius of 1
// the eye is at about 3.49, the near plane at 2.74 and the far plane at 6.24, so the drawing at z
// = 0 lies between them. The radius must be positive, since with 0 the eye would fall on the
// target.
Z3DView::Camera TemplatePreviewCamera(double outerRadius)
{
    // 0.315 is the tangent of half the view angle.
    const double distance = 1.1 * outerRadius / 0.315;
    Z3DView::Camera camera;
    camera.eye = Trivex(0.0, 0.0, distance);
    camera.target = Trivex(0.0, 0.0, 0.0);
    camera.up = Trivex(0.0, 1.0, 0.0);
    camera.fieldOfView = 35.0;
    camera.nearDistance = distance + outerRadius - 1.75 * outerRadius;
    camera.farDistance = distance + outerRadius + 1.75 * outerRadius;
    camera.perspective = true;
    return camera;
}

// ---------------------------------------------------------------- both panels

FXIMPLEMENT_ABSTRACT(TemplatePreviewPanel, Z3DGlDialogPanel, nullptr, 0)

TemplatePreviewPanel::TemplatePreviewPanel(FXComposite* parent, const Z3DView::ViewState& viewState,
                                           Z3DView::DisplayManager* display)
    : Z3DGlDialogPanel(parent, nullptr, display, viewState)
{
}

// The value and the id are ignored, here and in the overload for real numbers: the preview is
// rebuilt as a whole from the current values.
void TemplatePreviewPanel::OnChange(int, int)
{
    // The flag is off while a record is being loaded, when some values are still the old ones.
    if (previewEnabled)
        DrawPreview();
}

void TemplatePreviewPanel::OnChange(double, int)
{
    if (previewEnabled)
        DrawPreview();
}

void TemplatePreviewPanel::create()
{
    Z3DGlDialogPanel::create();
    // The dialog functions below call `SetParams`, and with it the first drawing, before the box
    // is executed; the preview is drawn again here once the windows have been created.
    DrawPreview();
    // The preview has set its own camera: the first paint must not frame the view over it.
    painted = true;
}

// ---------------------------------------------------------------- crack front

FXIMPLEMENT(CrackTemplateConfigure, TemplatePreviewPanel, nullptr, 0)

CrackTemplateConfigure::CrackTemplateConfigure(FXComposite* parent, const Z3DView::ViewState& viewState,
                                               Z3DView::DisplayManager* display)
    : TemplatePreviewPanel(parent, viewState, display)
{
    BuildControls(ControlColumn(this));
    // The construction values reach the widgets and groups before the
    // preview observers listen, so nothing is drawn yet.
    ringCount.Set(3);
    elementCount.Set(8);
    progressionRatio.Set(1.0);
    aspectRatio.Set(2.0);
    elementKind.Set(BrickElements);
    frontElement.Set(WedgeFront);
    quarterPoints.Set(true);
    blunting.Set(false);
    simpleIntersect.Set(false);
    // Only the values that shape the drawing are observed; the aspect ratio, element type and tick
    // boxes do not change it. The casts select the observer base that matches the value's type.
    ringCount.AddObserver(static_cast<ZTools::IntObserver*>(this), 0);
    elementCount.AddObserver(static_cast<ZTools::IntObserver*>(this), 1);
    progressionRatio.AddObserver(static_cast<ZTools::DoubleObserver*>(this), 2);
}

CrackTemplateConfigure::~CrackTemplateConfigure()
{
    // The widgets and enable groups observe members of this class, and those members are destroyed
    // as soon as this body ends, before the base destructors run. That is why the widgets are
    // dropped here and not left to the base.
    DropWidgets(this);
}

void CrackTemplateConfigure::BuildControls(FXComposite* column)
{
    FXMatrix* numbers = TwoColumns(column);
    IntRow(numbers, "Number of radial rings:", &ringCount);
    IntRow(numbers, "Number of elements circumferentially:", &elementCount);
    RealRow(numbers, "Radial progression ratio:", &progressionRatio);
    RealRow(numbers, "Max axial/radial aspect ratio:", &aspectRatio);

    // The brick and tetrahedra buttons are separated by the brick options but share `elementKind`,
    // and it is this value that links them as one choice.
    Radio(&elementKind, BrickElements, column, UiLabel("Brick (and wedge) elements (K's and J's)"));
    // The left padding of 20 indents the options that belong to bricks; the blunting option below
    // is indented once more under the collapsed front.
    auto* brickOptions = new FXVerticalFrame(column, 0, 0, 0, 0, 0, 20, 0, 0, 0, 4, 4);
    Z3DCheckButtonObs* quarter = Check(&quarterPoints, brickOptions, UiLabel("Use quarter-point elements"));
    Z3DRadioButtonObs* wedges = Radio(&frontElement, WedgeFront, brickOptions, UiLabel("Wedge elements at the crack front"));
    Z3DRadioButtonObs* collapsed =
        Radio(&frontElement, CollapsedFront, brickOptions, UiLabel("Collapsed brick elements at the crack front"));
    auto* collapsedOptions = new FXVerticalFrame(brickOptions, 0, 0, 0, 0, 0, 20, 0, 0, 0, 4, 4);
    Z3DCheckButtonObs* blunt = Check(&blunting, collapsedOptions, UiLabel("Allow crack-front blunting"));
    Radio(&elementKind, TetElements, column, UiLabel("Tetrahedral elements (J-integral only)"));
    Label(column, FXString());
    Check(&simpleIntersect, column, UiLabel("Simple template intersections only"));

    // Front elements exist for bricks only; blunting only for collapsed
    // bricks; quarter points for wedges, or collapsed bricks that stay sharp.
    Z3DEnableGroupBase* fronts = AddEnableGroup(&elementKind, BrickElements);
    fronts->AddWidget(wedges);
    fronts->AddWidget(collapsed);
    // Both conditions are needed: the front choice keeps its value when tetrahedra are selected,
    // so a collapsed front alone does not show that bricks are in use.
    auto* bluntable = OwnGroup(this, std::make_unique<Z3DEnableAndGroupObs>());
    bluntable->AddCondition(&elementKind, BrickElements);
    bluntable->AddCondition(&frontElement, CollapsedFront);
    bluntable->AddWidget(blunt);
    // The groups from here on are nested to form: bricks and (wedge front or (collapsed front and
    // not blunting)). Only the outermost one holds the tick box. With bricks, a collapsed front
    // and blunting on, the innermost condition fails, the failure passes outwards and quarter
    // points are disabled; with a wedge front the blunting tick has no effect on the result.
    auto* sharp = OwnGroup(this, std::make_unique<Z3DEnableNotGroupObs>(&blunting));
    auto* sharpCollapsed = OwnGroup(this, std::make_unique<Z3DEnableAndGroupObs>());
    sharpCollapsed->AddCondition(&frontElement, CollapsedFront);
    sharp->AddToGroup(sharpCollapsed);
    auto* quarterFront = OwnGroup(this, std::make_unique<Z3DEnableOrGroupObs>());
    quarterFront->AddCondition(&frontElement, WedgeFront);
    sharpCollapsed->AddToGroup(quarterFront);
    auto* quarterable = OwnGroup(this, std::make_unique<Z3DEnableAndGroupObs>());
    quarterable->AddCondition(&elementKind, BrickElements);
    quarterFront->AddToGroup(quarterable);
    quarterable->AddWidget(quarter);
}

void CrackTemplateConfigure::SetParams(const TemplateParams& record, bool halfTemplate)
{
    // The whole record is copied, so settings that have no control on this panel come back
    // unchanged from `GetParams`.
    params = record;
    half = halfTemplate;
    // Without this the ring count, element count and ratio could each trigger a redraw with a mix
    // of old and new values.
    previewEnabled = false;
    ringCount.Set(record.NumRings);
    elementCount.Set(record.NumCirc);
    progressionRatio.Set(record.ProgRatio);
    aspectRatio.Set(record.MaxAspect);
    if (record.TetElems) {
        elementKind.Set(TetElements);
        // Tetrahedra have no front element to choose, so neither front button is selected. If the
        // user then changes to bricks, `IsComplete` holds the panel back until a front is picked.
        frontElement.Set(NoFront);
        quarterPoints.Set(false);
        blunting.Set(false);
    } else {
        elementKind.Set(BrickElements);
        // Every front type other than the collapsed brick is loaded as a wedge.
        frontElement.Set(record.FrontElemType == TemplateParams::CollapsedBrickFront ? CollapsedFront : WedgeFront);
        if (record.ConstrainedFront) {
            blunting.Set(false);
            quarterPoints.Set(record.UseQrtrPoints);
        } else {
            // A front that is not constrained is shown as blunting. Quarter points are then
            // cleared whatever the record says, since the two exclude each other.
            blunting.Set(true);
            quarterPoints.Set(false);
        }
    }
    simpleIntersect.Set(record.SimpleIntersect);
    previewEnabled = true;
    // Called directly, as the changes made while the flag was off were not drawn.
    DrawPreview();
}

// Returns a reference to the panel's own record, so the caller must copy it before the panel is
// destroyed.
TemplateParams& CrackTemplateConfigure::GetParams()
{
    params.NumRings = ringCount.value;
    params.NumCirc = elementCount.value;
    params.ProgRatio = progressionRatio.value;
    params.MaxAspect = aspectRatio.value;
    params.SimpleIntersect = simpleIntersect.value;
    if (elementKind.value == TetElements) {
        // Tetrahedra fix these settings, whatever the brick controls were left at.
        params.ConstrainedFront = true;
        params.TetElems = true;
        params.FrontElemType = TemplateParams::TetFront;
        params.UseQrtrPoints = false;
        return params;
    }
    params.TetElems = false;
    if (frontElement.value == CollapsedFront) {
        params.FrontElemType = TemplateParams::CollapsedBrickFront;
        // The quarter-point box is only disabled by blunting and can still be ticked, so its value
        // must not be taken over as it is.
        params.UseQrtrPoints = blunting.value ? false : quarterPoints.value;
        params.ConstrainedFront = !blunting.value;
    } else {
        // Wedges keep the record's constraint as it came.
        params.UseQrtrPoints = quarterPoints.value;
        params.FrontElemType = TemplateParams::WedgeFront;
    }
    return params;
}

bool CrackTemplateConfigure::IsComplete()
{
    // Tetrahedra are complete at once. Bricks need one of the two front types, which is missing
    // after a tetrahedral record was loaded.
    return elementKind.value != BrickElements || frontElement.value == CollapsedFront ||
           frontElement.value == WedgeFront;
}

// Returns the ring boundaries from 0 at the front to 1 at the outside, one more than there are
// rings. Each ring is `ratio` times as wide as the one inside it. For 3 rings and a ratio of 2 the
// widths are 1, 2 and 4, the scale is 1/7 and the radii are 0, 1/7, 3/7 and 1.
ZTools::List<double> CrackTemplateConfigure::RingRadii(int ringCount, double ratio)
{
    ZTools::List<double> radii;
    radii.Append(0.0);
    // Without rings only the centre is returned, which the preview counts as 0 rings.
    if (ringCount <= 0)
        return radii;
    // This is the reciprocal of the sum of all widths. For a ratio of 1 it is 0/0 and must not be
    // used; the loop then spaces the rings evenly, for example 1/3, 2/3 and 1.
    const double scale = (ratio - 1.0) / (std::pow(ratio, ringCount) - 1.0);
    double sum = 0.0;
    double width = 1.0;
    for (int i = 1; i <= ringCount; ++i) {
        sum += width;
        width *= ratio;
        // The outermost radius is set to exactly 1 so that rounding in the sum cannot move the
        // edge of the template.
        if (i == ringCount)
            radii.Append(1.0);
        else if (ratio == 1.0)
            radii.Append(double(i) / ringCount);
        else
            radii.Append(scale * sum);
    }
    return radii;
}

void CrackTemplateConfigure::DrawPreview()
{
    // Both groups are deleted and built anew, otherwise the previous drawing would remain under
    // the new one.
    display->DeleteGroup(String("mesh"));
    display->DeleteGroup(String("crack"));
    display->PushGroup(String("mesh"));
    const ZTools::List<double> radii = RingRadii(ringCount.value, progressionRatio.value);
    const int rings = radii.Count() - 1;
    const int elements = elementCount.value;
    // The element count is a divisor below, so with 0 or less only the crack is drawn.
    if (elements > 0) {
        const double pi = std::numbers::pi;
        // Angles start at -pi, on the crack. With 8 elements a full template advances 45 degrees
        // each time and comes back to the crack at +pi; a half template advances 22.5 degrees and
        // ends at 0, so it fills the half below the x axis.
        const double step = half ? pi / elements : 2.0 * pi / elements;
        auto at = [](double r, double angle) { return Trivex(r * std::cos(angle), r * std::sin(angle), 0.0); };
        for (int i = 1; i <= rings; ++i) {
            ZTools::List<Trivex> ring;
            ring.Append(Trivex(-radii[i], 0.0, 0.0));
            for (int j = 1; j <= elements; ++j)
                ring.Append(at(radii[i], j * step - pi));
            AddPolyline(display, ring);
        }
        // The direction -pi is the crack itself: no radial line there.
        const int radialLines = half ? elements : elements - 1;
        for (int k = 1; k <= radialLines && rings > 0; ++k) {
            ZTools::List<Trivex> line;
            line.Append(Trivex(0.0, 0.0, 0.0));
            for (int i = 1; i <= rings; ++i)
                line.Append(at(radii[i], k * step - pi));
            AddPolyline(display, line);
        }
    }
    display->PopGroup();
    display->PushGroup(String("crack"));
    // Width and colour are pushed for the crack line alone and popped in reverse order, so that
    // later drawing is unaffected.
    display->PushLineWidth(4.0);
    display->PushVectorColor(Z3DView::Color{0.0F, 0.0F, 0.5F, 1.0F});
    display->AddVector(Trivex(-1.0, 0.0, 0.0), Trivex(0.0, 0.0, 0.0));
    display->PopVectorColor();
    display->PopLineWidth();
    display->PopGroup();
    // The radii are scaled to an outer radius of 1, so the camera does not depend on the entered
    // values.
    viewPanel->SetCamera(TemplatePreviewCamera(1.0));
    display->Draw();
}

// ---------------------------------------------------------------- notch front

FXIMPLEMENT(NotchTemplateConfigure, TemplatePreviewPanel, nullptr, 0)

NotchTemplateConfigure::NotchTemplateConfigure(FXComposite* parent, const Z3DView::ViewState& viewState,
                                               Z3DView::DisplayManager* display, double notchRadius,
                                               double draftAngle)
    : TemplatePreviewPanel(parent, viewState, display), notchRadius(notchRadius), draftAngle(draftAngle)
{
    BuildControls(ControlColumn(this));
    previewEnabled = false;
    // The starting values are set before the observers are added. The template radius starts at
    // twice the notch radius, because the section needs an outer radius beyond the notch.
    radialCircAspect.Set(1.0);
    radialLongAspect.Set(2.0);
    elementKind.Set(0);
    simpleIntersect.Set(false);
    radius0.Set(2.0 * notchRadius);
    arcCount0.Set(16);
    rings1.Set(3);
    arcCount1.Set(16);
    rings2.Set(3);
    radius2.Set(2.0 * notchRadius);
    previewEnabled = true;
    // The longitudinal aspect ratio, the element type and the intersection option are not
    // observed, since the cross-section is computed without them.
    sizingMode.AddObserver(static_cast<ZTools::IntObserver*>(this), 0);
    radialCircAspect.AddObserver(static_cast<ZTools::DoubleObserver*>(this), 1);
    radius0.AddObserver(static_cast<ZTools::DoubleObserver*>(this), 2);
    arcCount0.AddObserver(static_cast<ZTools::IntObserver*>(this), 3);
    rings1.AddObserver(static_cast<ZTools::IntObserver*>(this), 4);
    arcCount1.AddObserver(static_cast<ZTools::IntObserver*>(this), 5);
    rings2.AddObserver(static_cast<ZTools::IntObserver*>(this), 6);
    radius2.AddObserver(static_cast<ZTools::DoubleObserver*>(this), 7);
    // Set last, when the other inputs are in place, the preview is enabled and the observer is
    // registered, so that this change can be drawn.
    sizingMode.Set(RingsAndArc);
}

NotchTemplateConfigure::~NotchTemplateConfigure()
{
    DropWidgets(this);
}

void NotchTemplateConfigure::BuildControls(FXComposite* column)
{
    FXMatrix* aspects = TwoColumns(column);
    RealRow(aspects, "Radial/circumferential aspect ratio:", &radialCircAspect);
    RealRow(aspects, "Radial/longitudinal aspect ratio:", &radialLongAspect);

    FXHorizontalFrame* kinds = Row(column);
    Label(kinds, UiLabel("Element Type: "));
    Radio(&elementKind, 0, kinds, UiLabel("Brick (and wedge)"));
    Radio(&elementKind, 1, kinds, UiLabel("Tetrahedrons"));
    Check(&simpleIntersect, column, UiLabel("Simple template intersections only"));

    // Builds one box per sizing mode: its title button selects the mode, and the returned group
    // enables the rows only while that mode is chosen. The matrix and the group are returned
    // together because each row needs both.
    auto sizingBox = [&](int mode, const char* title) {
        auto* box = new Z3DRadioGroupBox(&sizingMode, mode, column, UiLabel(title),
                                         FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
        return std::pair<FXMatrix*, Z3DEnableGroupBase*>(TwoColumns(box), AddEnableGroup(&sizingMode, mode));
    };
    auto [radiusArc, radiusArcGroup] = sizingBox(RadiusAndArc, "Specify radius and elements on arc");
    RealRow(radiusArc, "Requested outer template radius:", &radius0, radiusArcGroup);
    IntRow(radiusArc, "Requested number of elements on arc:", &arcCount0, radiusArcGroup);
    auto [ringsArc, ringsArcGroup] = sizingBox(RingsAndArc, "Specify rings and element on arc");
    IntRow(ringsArc, "Requested number of element rings:", &rings1, ringsArcGroup);
    IntRow(ringsArc, "Requested number of elements on arc:", &arcCount1, ringsArcGroup);
    auto [ringsRadius, ringsRadiusGroup] = sizingBox(RingsAndRadius, "Specify rings and radius");
    IntRow(ringsRadius, "Requested number of element rings:", &rings2, ringsRadiusGroup);
    RealRow(ringsRadius, "Requested outer template radius:", &radius2, ringsRadiusGroup);

    FXMatrix* actual = TwoColumns(column);
    auto shown = [&](const char* label) {
        Label(actual, UiLabel(label));
        auto* field = new FXTextField(actual, 12, nullptr, 0, kField | JUSTIFY_RIGHT, 0, 0, 0, 0, kPad, kPad, kPad,
                                      kPad);
        // These fields are bound to no value; `ShowActualValues` writes their text.
        field->disable();
        return field;
    };
    actualRadius = shown("Actual outer radius:");
    actualArcCount = shown("Actual elements on arc:");
    actualRings = shown("Actual number of rings:");
}

void NotchTemplateConfigure::SetParams(const TemplateParams& record)
{
    params = record;
    // The minimum counts are written into the panel's record itself, so a count that the chosen
    // mode does not edit is also returned corrected. An arc count of 0, for example, becomes 4.
    if (params.NotchNumOnArc < 4)
        params.NotchNumOnArc = 4;
    if (params.NotchNumRings < 1)
        params.NotchNumRings = 1;
    // A record that has no total radius yet gets the one that its ring and arc counts lead to, so
    // the radius fields do not start at 0.
    if (params.NotchTotalRadius <= 0.0) {
        try {
            params.NotchTotalRadius = Msh3D::NotchTempXCGeometry::FromRingsAndArcCount(
                                          notchRadius, draftAngle, radialCircAspect.value, params.NotchNumRings,
                                          params.NotchNumOnArc)
                                          .totalRadius;
        } catch (const ZTools::ArgumentError&) {
            // No section for these values: the radius stays unset and the preview says so.
        }
    }
    // All eight observed values are set below; with the preview on, sections would be computed
    // from half-loaded settings.
    previewEnabled = false;
    elementKind.Set(params.TetElems ? 1 : 0);
    simpleIntersect.Set(params.SimpleIntersect);
    // The record's notch radius replaces the one given to the constructor, while the draft angle
    // keeps its constructor value.
    notchRadius = params.NotchRadius;
    // Each quantity has two fields, one in each sizing mode that uses it. Both are loaded with the
    // same number, so changing the mode starts from the record's values.
    arcCount0.Set(params.NotchNumOnArc);
    arcCount1.Set(params.NotchNumOnArc);
    rings1.Set(params.NotchNumRings);
    rings2.Set(params.NotchNumRings);
    radius0.Set(params.NotchTotalRadius);
    radius2.Set(params.NotchTotalRadius);
    // The record's type is used directly as the mode, so the two sets of constants must keep equal
    // values even though `GetParams` translates them by name.
    sizingMode.Set(params.NotchParamType);
    radialCircAspect.Set(params.NotchElemAspect);
    radialLongAspect.Set(params.MaxAspect);
    previewEnabled = true;
    DrawPreview();
}

TemplateParams& NotchTemplateConfigure::GetParams()
{
    params.NotchElemAspect = radialCircAspect.value;
    params.MaxAspect = radialLongAspect.value;
    params.TetElems = elementKind.value == 1;
    params.SimpleIntersect = simpleIntersect.value;
    // Only the two quantities of the chosen mode are written. The third keeps its value from
    // `SetParams`: with rings and arc count chosen, the record's total radius is not updated to
    // the actual one.
    switch (sizingMode.value) {
    case RadiusAndArc:
        params.NotchParamType = TemplateParams::RadiusAndNarc;
        params.NotchTotalRadius = radius0.value;
        params.NotchNumOnArc = arcCount0.value;
        break;
    case RingsAndArc:
        params.NotchParamType = TemplateParams::NringAndNarc;
        params.NotchNumRings = rings1.value;
        params.NotchNumOnArc = arcCount1.value;
        break;
    case RingsAndRadius:
        params.NotchParamType = TemplateParams::NringAndRadius;
        params.NotchNumRings = rings2.value;
        params.NotchTotalRadius = radius2.value;
        break;
    default:
        break;
    }
    return params;
}

bool NotchTemplateConfigure::IsComplete()
{
    // The answer is that of the last `ComputeSection`, which runs with every redraw, so nothing is
    // computed here.
    return section.has_value();
}

// Builds the section and its mesh from the fields of the chosen mode. Unusable entries are first
// replaced in the fields themselves. Afterwards either both results are present or neither is.
void NotchTemplateConfigure::ComputeSection()
{
    using Geometry = Msh3D::NotchTempXCGeometry;
    // Each correction redraws once more from inside; a replacement that is
    // itself unusable is not written, so the correction cannot repeat forever.
    if (radialCircAspect.value <= 0.0)
        radialCircAspect.Set(1.0);
    // Read after the correction above, so that it is the corrected ratio.
    const double aspect = radialCircAspect.value;
    const double totalRadius = params.NotchTotalRadius;
    section.reset();
    sectionMesh.reset();
    try {
        if (sizingMode.value == RadiusAndArc) {
            // An entry of 0 or less falls back to the radius in the record. The field is read
            // again below, so the builder gets the replaced value.
            if (radius0.value <= 0.0 && totalRadius > 0.0)
                radius0.Set(totalRadius);
            // The arc count is raised to 4 for the builder only; the field keeps what was typed,
            // so a user can enter 12 by way of 1 without being overwritten.
            section = Geometry::FromRadiusAndArcCount(notchRadius, draftAngle, aspect, radius0.value,
                                                      std::max(arcCount0.value, 4));
        } else if (sizingMode.value == RingsAndArc) {
            // Unlike the arc count, an unusable ring count is replaced in the field as well.
            if (rings1.value < 1)
                rings1.Set(4);
            section = Geometry::FromRingsAndArcCount(notchRadius, draftAngle, aspect, rings1.value,
                                                     std::max(arcCount1.value, 4));
        } else {
            if (rings2.value < 1)
                rings2.Set(4);
            if (radius2.value <= 0.0 && totalRadius > 0.0)
                radius2.Set(totalRadius);
            section = Geometry::FromRingsAndRadius(notchRadius, draftAngle, aspect, rings2.value, radius2.value);
        }
        // The mesh is made inside the same try block, so a refusal there discards the section too.
        sectionMesh.emplace(*section);
    } catch (const ZTools::ArgumentError&) {
        // Values the section builder refuses (a notch radius of 0, an outer
        // radius not beyond it) give no section: nothing is drawn and Accept waits.
        section.reset();
        sectionMesh.reset();
    }
}

void NotchTemplateConfigure::DrawPreview()
{
    // Must come first: a correction inside it can run a whole nested redraw, whose drawing is then
    // replaced by the one below.
    ComputeSection();
    display->DeleteGroup(String("mesh"));
    display->PushGroup(String("mesh"));
    // With no section the group stays empty, which removes the previous mesh from the view.
    if (section && sectionMesh) {
        for (const auto& layer : sectionMesh->layers) {
            for (const auto& polygon : layer) {
                for (int i = 0; i < polygon.Count(); ++i) {
                    const ZTools::Vec2D a = sectionMesh->NodePositionById(polygon[i], *section);
                    // The remainder closes the polygon: with 4 nodes the last edge runs from node
                    // 3 back to node 0.
                    const ZTools::Vec2D b = sectionMesh->NodePositionById(polygon[(i + 1) % polygon.Count()], *section);
                    display->AddVector(Trivex(a.x, a.y, 0.0), Trivex(b.x, b.y, 0.0));
                }
            }
        }
    }
    display->PopGroup();
    // Without a section there is no radius to frame, so the camera stays where it was.
    if (section)
        viewPanel->SetCamera(TemplatePreviewCamera(section->totalRadius));
    display->Draw();
    ShowActualValues();
}

void NotchTemplateConfigure::ShowActualValues()
{
    // Dashes replace the old numbers, which would otherwise appear to belong to the refused input.
    if (!section) {
        actualRadius->setText("--");
        actualArcCount->setText("--");
        actualRings->setText("--");
        return;
    }
    // The numbers are taken from the built section, not from the fields, so they include the value
    // the mode does not ask for, such as the arc count when rings and radius are given.
    actualRadius->setText(String::Format("%g", section->totalRadius).CStr());
    actualArcCount->setText(String::Format("%d", section->arcCount).CStr());
    actualRings->setText(String::Format("%d", section->ringCount).CStr());
}

// ---------------------------------------------------------------- opening

namespace {

// The box of a template panel: title bar only, margins and spacing 10.
struct TemplateBox {
    TemplateBox(FXWindow* owner, const char* title)
        : display(MakeDisplayObject()),
          box(owner, UiLabel(title), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10)
    {
    }
    // The panel draws into the display: it goes after the box and its panel.
    Z3DView::ViewState viewState;
    std::unique_ptr<Z3DView::DisplayManager> display;
    Z3DDialogBox box;
};

} // namespace

bool RunCrackTemplateDialog(FXWindow* owner, const char* title, TemplateParams& record, bool half)
{
    TemplateBox dialog(owner, title);
    // The panel is a child of the box's container, and FOX deletes children with their parent, so
    // it is not deleted here.
    auto* panel = new CrackTemplateConfigure(dialog.box.container, dialog.viewState, dialog.display.get());
    panel->SetParams(record, half);
    // Leaving here keeps the caller's record as it was, because the panel has worked on its own
    // copy.
    if (!dialog.box.execute(PLACEMENT_CURSOR))
        return false;
    // Copied while the dialog still exists, since the reference points into the panel.
    record = panel->GetParams();
    return true;
}

bool RunNotchTemplateDialog(FXWindow* owner, TemplateParams& record, double notchRadius, double draftAngle)
{
    // The draft angle is handed to the panel here because the record does not supply it.
    TemplateBox dialog(owner, "Configure template");
    auto* panel = new NotchTemplateConfigure(dialog.box.container, dialog.viewState, dialog.display.get(),
                                             notchRadius, draftAngle);
    panel->SetParams(record);
    if (!dialog.box.execute(PLACEMENT_CURSOR))
        return false;
    record = panel->GetParams();
    return true;
}
