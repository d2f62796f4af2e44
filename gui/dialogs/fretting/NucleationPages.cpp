/*
 * Draws two wizard pages for fretting nucleation and runs the life calculation behind the second
 * one. Both pages follow the same path: a changed value calls OnChange, which calls Refresh, which
 * empties the display, lets the page's Rebuild fill it and draws it. The pages share one
 * FrettingState, whose nucleationLife holds the current criterion. The scale page puts a plain
 * criterion there to show slip directions, and the contour page puts the chosen one there and
 * evaluates it. Nothing is built before a page's first paint, and Rebuild must set up the
 * criterion before the drawing steps that read it.
 */
#include "gui/dialogs/fretting/NucleationPages.h"

#include "base/ExceptBase.h"
#include "base/InterpFunc.h"
#include "core/CoreRecords.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "growth/fretting/FretContactData.h"
#include "growth/fretting/FrettingCriteria.h"
#include "growth/fretting/FrettingNucleationLife.h"
#include "gui/dialogs/fretting/FretContour.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/SmallBoxes.h"
#include "gui/framework/UiText.h"
#include "gui/view/ModelDisplay.h"
#include "topology/GeomRecon.h"
#include "transforms/MeshTools.h"

#include <cmath>
#include <cstdio>
#include <fstream>

using namespace FX;
using ZTools::Dict;
using ZTools::List;
using ZTools::ResultsId;
using ZTools::String;
using ZTools::Trivex;

namespace {

const Z3DView::Color kMagenta{1.0F, 0.0F, 1.0F, 1.0F};
const Z3DView::Color kGreen{0.0F, 1.0F, 0.0F, 1.0F};
const Z3DView::Color kBlue{0.0F, 0.0F, 1.0F, 1.0F};

/// From 5000 facets on a surface is drawn as outlines: that many translucent
/// polygons make the view sluggish.
constexpr int kOutlineFacetCount = 5000;

// Real-number entry, right-aligned in a sunken frame. The casts to FXuint are there because the
// flags come from different enumerations.
constexpr FXuint kFieldOptions = FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK;

/// A pair of the record as the criterion takes it; the unset pair (-1, -1)
/// of a single load case is the first result set, as the core reads it.
ResultsId LoadCaseOf(const ZTools::Pair<int, int>& id)
{
    // The substep stays -1 in the first result set, so (-1, -1) becomes (0, -1), while a pair such
    // as (2, 5) passes through unchanged.
    if (id.first == -1 && id.second == -1)
        return ResultsId{0, -1};
    return ResultsId{id.first, id.second};
}

String StepText(const ZTools::Pair<int, int>& id)
{
    // The fixed text takes 14 characters and two ints at most 22, so 64 bytes hold any pair; (1,
    // 3) gives "step_1_substep_3".
    char text[64];
    std::snprintf(text, sizeof text, "step_%d_substep_%d", id.first, id.second);
    return String(text);
}

// The surface lists mix nodes and facets; an item with fewer than three corners has no area to
// draw and is left out as well.
bool IsFacet(const ZTools::FacetNode& item)
{
    return !item.isNode && item.corners.Count() >= 3;
}

// A full-width row without padding, so that its widgets line up with those placed directly in the
// column.
FXHorizontalFrame* Row(FXComposite* parent)
{
    return new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
}

/// Enables the widgets while the value is true, starting now.
void EnableWhile(Z3DDialogPanel& panel, ZTools::ObsValue<bool>& value, const List<FXWindow*>& widgets)
{
    // The panel keeps the group in its enableGroups. Since the group observes the value, a page
    // whose own member is that value must clear enableGroups in its destructor.
    Z3DEnableGroupBase* group = panel.AddEnableGroup(&value);
    for (FXWindow* widget : widgets)
        group->AddWidget(widget);
    // The group acts on changes of the value, so the present state has to be applied once by hand.
    group->SetEnabled(value.value);
}

} // namespace

Trivex RotateAboutZ(const Trivex& v, double degrees)
{
    // Degrees to radians, with acos(-1) as pi. A positive angle turns counterclockwise seen from
    // +z: 90 degrees takes (1, 0, 5) to (0, 1, 5), leaving z as it is.
    const double a = degrees * std::acos(-1.0) / 180.0;
    return Trivex(v.x * std::cos(a) - v.y * std::sin(a), v.y * std::cos(a) + v.x * std::sin(a), v.z);
}

// Keeps long surface names from widening the page. Both ends are kept because the distinguishing
// part of a name may be at its end.
String ShortSurfaceName(const String& name)
{
    if (name.Length() <= 12)
        return name;
    // Three characters, three dots and the last six make exactly 12, the longest length that is
    // passed unshortened: "CONTACT_SURFACE_01" becomes "CON...ACE_01".
    return name.Substring(0, 3) + "..." + name.Substring(name.Length() - 6);
}

// ---------------------------------------------------------------- common base

FXDEFMAP(NucleationViewPanel) NucleationViewPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, NucleationViewPanel::onPaint),
};
FXIMPLEMENT(NucleationViewPanel, Z3DGlWizardPanel, NucleationViewPanelMap, ARRAYNUMBER(NucleationViewPanelMap))

NucleationViewPanel::NucleationViewPanel(FXComposite* parent, NucleationSource* wizard,
                                         Z3DView::DisplayManager* display, ZTools::GeomRecon* geometry,
                                         const ZTools::FemModel* model, const ZTools::FemResults* results,
                                         ZTools::MeshTools* tools, ZCore::FrettingState* state)
    : Z3DGlWizardPanel(parent, display, wizard->Wizard(), nullptr), nucleationWizard(wizard), geometry(geometry), model(model),
      results(results), tools(tools), state(state)
{
}

// On the first visit Refresh returns at once, because the page has not been painted yet and
// onPaint does the first build. On later visits this call picks up what was changed on other pages
// in the meantime.
void NucleationViewPanel::OnEnter()
{
    Z3DGlWizardPanel::OnEnter();
    Refresh();
}

// The single way to redraw a page. It does nothing while a constructor is still setting values,
// before the first paint, or without a display. Everything is cleared first, so Rebuild has to add
// the whole scene again, including the model edges.
void NucleationViewPanel::Refresh()
{
    if (constructing || !shown || !display)
        return;
    display->ClearAll();
    display->ClearSecondLists();
    Rebuild();
    display->Draw();
}

// Paints the base first, then handles three cases: a page that is not current draws nothing, a
// page already shown just redraws its existing lists, and the first paint builds the scene and
// fits the view to it.
long NucleationViewPanel::onPaint(FXObject* sender, FXSelector selector, void* data)
{
    Z3DGlWizardPanel::onPaint(sender, selector, data);
    if (wizard->CurrentPage() != pageIndex || !display)
        return 0;
    if (shown) {
        display->Draw();
        return 0;
    }
    // Must be set before Refresh, which returns early while it is false.
    shown = true;
    // The scene has to exist before the view is reset below; the final Draw then shows it in the
    // new view.
    Refresh();
    if (viewPanel)
        viewPanel->ResetView(true);
    display->Draw();
    return 1;
}

// Replaces the group instead of adding to it, so repeated calls do not pile up copies of the
// edges. Without geometry the group is left empty.
void NucleationViewPanel::DrawModelEdges()
{
    display->DeleteGroup("fretting_model");
    display->PushGroup("fretting_model");
    if (geometry)
        DrawEdgeCurves(*display, *geometry);
    display->PopGroup();
}

// ---------------------------------------------------------------- scale page

FXIMPLEMENT(NucleationScalePanel, NucleationViewPanel, nullptr, 0)

NucleationScalePanel::NucleationScalePanel(FXComposite* parent, NucleationSource* wizard,
                                           Z3DView::DisplayManager* display, ZTools::GeomRecon* geometry,
                                           const ZTools::FemModel* model, const ZTools::FemResults* results,
                                           ZTools::MeshTools* tools, ZCore::FrettingState* state)
    : NucleationViewPanel(parent, wizard, display, geometry, model, results, tools, state)
{
    // Builds the widgets, sets the defaults and registers the observers last, so the defaults do
    // not come back through OnChange.
    auto* frame = new FXVerticalFrame(this, LAYOUT_LEFT | LAYOUT_FILL_Y);
    auto* box = new FXGroupBox(frame, UiLabel("Stress/strain averaging:"),
                               FXuint(GROUPBOX_TITLE_LEFT) | FRAME_RIDGE | LAYOUT_FILL_X);
    auto* grid = new FXMatrix(box, 2, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    new Z3DCheckButtonObs(&showEdgeOfContact, grid, UiLabel("Show edge-of-contact:"));
    // An empty frame fills the second column beside a check button; without it the next label
    // would slide into that cell and shift the rest of the grid.
    new FXFrame(grid, 0, 0, 0, 0, 0);
    lengthLabel = new FXLabel(grid, UiLabel("Averaging length: "));
    lengthField = new Z3DFloatFieldObs(&averagingLength, grid, 10, nullptr, 0, kFieldOptions);
    regionCheck = new Z3DCheckButtonObs(&showAveragingRegion, grid, UiLabel("Show averaging region:"));
    new FXFrame(grid, 0, 0, 0, 0, 0);
    new Z3DCheckButtonObs(&showSlipDirection, grid, UiLabel("Show slip direction:"));
    new FXFrame(grid, 0, 0, 0, 0, 0);
    auto* rotateLabel = new FXLabel(grid, UiLabel("Rotate slip: "));
    auto* rotateField = new Z3DFloatFieldObs(&slipRotation, grid, 10, nullptr, 0, kFieldOptions);
    auto* scaleLabel = new FXLabel(grid, UiLabel("Scale slip display: "));
    auto* scaleField = new Z3DFloatFieldObs(&slipDisplayScale, grid, 10, nullptr, 0, kFieldOptions);

    showEdgeOfContact.Set(false);
    // The starting length comes from the wizard's data; the user can edit it once Rebuild has
    // enabled the field.
    averagingLength.Set(wizard->Wizard()->GetDouble("initial_length_scale"));
    showAveragingRegion.Set(false);
    showSlipDirection.Set(false);
    slipRotation.Set(0.0);
    slipDisplayScale.Set(1.0);
    // The length widgets start disabled, since the averaging choice is first looked at in Rebuild.
    lengthLabel->disable();
    lengthField->disable();
    regionCheck->disable();
    // The rotation and scale fields are of use only while slip directions are drawn, so they
    // follow that check button.
    EnableWhile(*this, showSlipDirection, {rotateLabel, rotateField, scaleLabel, scaleField});

    // The casts choose between the page's observer bases, one per value type. The ids are not read
    // by the OnChange methods here, which redraw the whole page whichever value changed.
    showEdgeOfContact.AddObserver(static_cast<BoolObserver*>(this), 2);
    averagingLength.AddObserver(static_cast<DoubleObserver*>(this), -1);
    showAveragingRegion.AddObserver(static_cast<BoolObserver*>(this), 3);
    showSlipDirection.AddObserver(static_cast<BoolObserver*>(this), 5);
    slipRotation.AddObserver(static_cast<DoubleObserver*>(this), -1);
    slipDisplayScale.AddObserver(static_cast<DoubleObserver*>(this), -1);
    // From here on changes may redraw; until now Refresh returned because of this flag.
    constructing = false;
}

// Undoes the registrations made in the constructor. An observer added there needs its counterpart
// here.
NucleationScalePanel::~NucleationScalePanel()
{
    // The groups observe values of this page, which go before the base's list.
    enableGroups.Clear();
    showEdgeOfContact.RemoveObserver(this);
    averagingLength.RemoveObserver(this);
    showAveragingRegion.RemoveObserver(this);
    showSlipDirection.RemoveObserver(this);
    slipRotation.RemoveObserver(this);
    slipDisplayScale.RemoveObserver(this);
}

// Neither the new value nor the id is needed, because Rebuild reads the current values from the
// members.
void NucleationScalePanel::OnChange(double, int)
{
    Refresh();
}

void NucleationScalePanel::OnChange(bool, int)
{
    Refresh();
}

// Hands over the averaging length and the slip rotation in degrees, overwriting entries already
// under these keys. The slip display scale is left out because it changes just the length of the
// drawn arrows.
void NucleationScalePanel::GetParams(Dict<String, double>& params) const
{
    params.Set(String("scale"), averagingLength.value);
    params.Set(String("rotate"), slipRotation.value);
}

// Makes a fresh plain criterion at each refresh, brings the length widgets in line with the
// averaging choice made on the criterion page, then draws.
void NucleationScalePanel::Rebuild()
{
    // The slip directions need no more than the plain criterion.
    auto criterion = std::make_unique<ZTools::FrettingNucleationLife>();
    criterion->model = model;
    criterion->results = results;
    criterion->pointLocator = tools;
    // Uses the load case pair stored in the record, which the contour page's search may have
    // replaced with the pair it found.
    criterion->SetLoadCases(LoadCaseOf(state->firstId), LoadCaseOf(state->lastId));
    // Without contact data the criterion is given no contact nodes, but it is still stored.
    if (state->contactData) {
        const ZTools::FretContactData& contact = *state->contactData;
        criterion->SetContactNodes(contact.inContactIds, contact.inContactCoords, contact.contactNormals,
                                   contact.pairedNodeIds, contact.pairedPoints);
    }
    // The record takes ownership and destroys the criterion it held before, so no pointer to the
    // old one may be used afterwards. This has to come before DrawAveraging, which asks the
    // record's criterion for the slip vectors.
    state->nucleationLife = std::move(criterion);

    // The value 2 is the choice with a user-given length; for other values the length and its
    // region have no meaning on this page.
    const bool userLength = nucleationWizard->Wizard()->GetInt("do_averaging") == 2;
    if (userLength) {
        lengthLabel->enable();
        lengthField->enable();
        regionCheck->enable();
    } else {
        lengthLabel->disable();
        lengthField->disable();
        regionCheck->disable();
        // Set notifies this page, and OnChange would start a second Refresh inside the running
        // one. Raising the flag makes that inner Refresh return at once.
        constructing = true;
        // Cleared before DrawAveraging runs, so spheres left over from an earlier choice are not
        // drawn beside a disabled check button.
        showAveragingRegion.Set(false);
        constructing = false;
    }
    DrawModelEdges();
    DrawAveraging();
}

// Draws up to three optional groups. Each is deleted before its check button is tested, so
// switching one off removes its old picture.
void NucleationScalePanel::DrawAveraging()
{
    // An empty record stands in when there is no contact data: its lists have no items and the
    // loops below simply do not run. It is static because the reference must stay valid through
    // the method.
    static const ZTools::FretContactData noContact;
    const ZTools::FretContactData& contact = state->contactData ? *state->contactData : noContact;

    display->DeleteGroup("fretting_avg_eoc");
    if (showEdgeOfContact.value) {
        display->PushGroup("fretting_avg_eoc");
        for (const Trivex& point : contact.edgeNodeCoords)
            display->AddMarker(point);
        // The edge nodes above keep the current marker colour; green marks the target points, so
        // the two sides can be told apart.
        display->PushMarkerColor(kGreen);
        for (const Trivex& point : contact.edgeTargetPoints)
            display->AddMarker(point);
        display->PopMarkerColor();
        display->PopGroup();
    }

    display->DeleteGroup("fretting_avg_scale");
    if (showAveragingRegion.value) {
        const double length = averagingLength.value;
        display->PushGroup("fretting_avg_scale");
        // Nodes and bases belong together by index, so the loop stops at the shorter list.
        const int count = std::min(contact.edgeNodeCoords.Count(), contact.edgeBases.Count());
        for (int i = 0; i < count; ++i) {
            const Trivex& p = contact.edgeNodeCoords[i];
            // Steps from the node along the second row of its basis. With the node at (1, 0, 0), a
            // row of (0, 1, 0) and a length of 0.5, the marker sits at (1, 0.5, 0), on the surface
            // of the sphere drawn around the node.
            const Trivex e = p + contact.edgeBases[i].rows[1] * length;
            display->AddMarker(e);
            display->AddVector(p, e);
            DrawSphere(2, length, p);
        }
        display->PopGroup();
    }

    display->DeleteGroup("fretting_avg_slipdir");
    if (showSlipDirection.value && state->nucleationLife) {
        List<Trivex> points;
        List<Trivex> vectors;
        // Fills two lists matched by index: where an arrow starts and which way it points.
        state->nucleationLife->SlipDisplayVectors(points, vectors);
        display->PushGroup("fretting_avg_slipdir");
        display->PushLineWidth(2.0);
        display->PushVectorColor(kBlue);
        for (int i = 0; i < points.Count() && i < vectors.Count(); ++i) {
            Trivex v = vectors[i];
            // A zero vector has no direction, and neither turning nor scaling would make it
            // visible.
            if (v.Length() == 0.0)
                continue;
            // Turns the arrow by the same angle that GetParams hands over, so the picture shows
            // the rotation the user has entered.
            if (slipRotation.value != 0.0)
                v = RotateAboutZ(v, slipRotation.value);
            display->AddVector(points[i], points[i] + v * slipDisplayScale.value);
        }
        display->PopGroup();
        display->PopLineWidth();
        display->PopVectorColor();
    }
}

namespace {

// Splits a triangle on the unit sphere into four, depth times over, so a depth of 2 yields 16
// triangles. The corners stay unit vectors throughout; radius and centre are applied just when a
// triangle is drawn.
void SubdivideTriangle(Z3DView::DisplayManager& display, const Trivex& a, const Trivex& b, const Trivex& c,
                       int depth, double radius, const Trivex& centre)
{
    if (depth <= 0) {
        display.AddTriangle(centre + a * radius, centre + b * radius, centre + c * radius);
        return;
    }
    // The sum of two unit vectors points at their midpoint, and scaling it to length 1 lifts it
    // onto the sphere. Without this the subdivided faces would stay flat. Opposite corners sum to
    // zero and are returned as they are, which avoids a division by zero.
    const auto mid = [](const Trivex& p, const Trivex& q) {
        const Trivex m = p + q;
        const double length = m.Length();
        return length > 0.0 ? m * (1.0 / length) : m;
    };
    const Trivex ab = mid(a, b);
    const Trivex ac = mid(a, c);
    const Trivex bc = mid(b, c);
    // Three corner triangles and the middle one, with corners listed in the parent's turning
    // direction so that the facing does not flip between levels.
    SubdivideTriangle(display, a, ab, ac, depth - 1, radius, centre);
    SubdivideTriangle(display, b, bc, ab, depth - 1, radius, centre);
    SubdivideTriangle(display, c, ac, bc, depth - 1, radius, centre);
    SubdivideTriangle(display, ab, bc, ac, depth - 1, radius, centre);
}

} // namespace

// Approximates a sphere by subdividing an icosahedron. The triangle count is 20 times 4 to the
// power of levels: the value 2 used on this page gives 320 per sphere, so each further level costs
// four times as much.
void NucleationScalePanel::DrawSphere(int levels, double radius, const Trivex& centre)
{
    // The squares of the two constants, about 0.2764 and 0.7236, add up to 1, so the twelve
    // vertices lie on the unit sphere as SubdivideTriangle expects.
    constexpr double X = 0.5257311121191336;
    constexpr double Z = 0.8506508083520399;
    static const Trivex vertices[12] = {
        Trivex(-X, 0, Z), Trivex(X, 0, Z),  Trivex(-X, 0, -Z), Trivex(X, 0, -Z), Trivex(0, Z, X),  Trivex(0, Z, -X),
        Trivex(0, -Z, X), Trivex(0, -Z, -X), Trivex(Z, X, 0),  Trivex(-Z, X, 0), Trivex(Z, -X, 0), Trivex(-Z, -X, 0)};
    // Each row holds three indices into the vertex table and forms one of the 20 faces.
    static const int faces[20][3] = {{0, 4, 1},  {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},
                                     {8, 10, 1}, {8, 3, 10}, {5, 3, 8},  {5, 2, 3},  {2, 7, 3},
                                     {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6}, {0, 1, 6},
                                     {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11}};
    display->PushPolyColor(kBlue);
    display->PushOpacity(0.8);
    for (const auto& face : faces)
        SubdivideTriangle(*display, vertices[face[0]], vertices[face[1]], vertices[face[2]], levels, radius, centre);
    display->PopPolyColor();
    display->PopOpacity();
}

// ---------------------------------------------------------------- contour page

FXDEFMAP(FrettingContourPanel) FrettingContourPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, FrettingContourPanel::ID_SAVE_TO_FILE, FrettingContourPanel::onCmdSaveToFile),
};
FXIMPLEMENT(FrettingContourPanel, NucleationViewPanel, FrettingContourPanelMap,
            ARRAYNUMBER(FrettingContourPanelMap))

FrettingContourPanel::FrettingContourPanel(FXComposite* parent, NucleationSource* wizard,
                                           Z3DView::DisplayManager* display, ZTools::GeomRecon* geometry,
                                           const ZTools::FemModel* model, const ZTools::FemResults* results,
                                           ZTools::MeshTools* tools, ZCore::FrettingState* state)
    : NucleationViewPanel(parent, wizard, display, geometry, model, results, tools, state)
{
    // The labels are read once, during construction. If the record has no contact data by then,
    // the surface names stay empty.
    if (state->contactData) {
        masterName = ShortSurfaceName(state->contactData->contactSurface);
        slaveName = ShortSurfaceName(state->contactData->targetSurface);
    }
    auto* frame = new FXVerticalFrame(this, LAYOUT_LEFT | LAYOUT_FILL_Y);
    auto* box = new FXGroupBox(frame, UiLabel("Display fretting:"),
                               FXuint(GROUPBOX_TITLE_LEFT) | FRAME_RIDGE | LAYOUT_FILL_X);
    auto* column = new FXVerticalFrame(box, LAYOUT_FILL_X);
    new Z3DCheckButtonObs(&nodesInContact, column, UiLabel("Nodes in contact"));
    new Z3DCheckButtonObs(&nodeIds, column, UiLabel("Node ids"));
    new Z3DCheckButtonObs(&showMaster, column, FXString(masterName.CStr()));
    new Z3DCheckButtonObs(&showSlave, column, FXString(slaveName.CStr()));

    // The scale field shares a row with its check button and is usable only while that button is
    // on.
    FXHorizontalFrame* row = Row(column);
    new Z3DCheckButtonObs(&localBasis, row, UiLabel("Local basis"));
    auto* basisLabel = new FXLabel(row, UiLabel("scale:"));
    auto* basisField = new Z3DFloatFieldObs(&basisScale, row, 4, nullptr, 0, kFieldOptions);
    EnableWhile(*this, localBasis, {basisLabel, basisField});

    row = Row(column);
    new Z3DCheckButtonObs(&slipDirection, row, UiLabel("Slip direction:"));
    auto* slipLabel = new FXLabel(row, UiLabel("scale:"));
    auto* slipField = new Z3DFloatFieldObs(&slipScale, row, 4, nullptr, 0, kFieldOptions);
    EnableWhile(*this, slipDirection, {slipLabel, slipField});

    // Text and contours share the surface and quantity values, so both show
    // the same table.
    for (ZTools::ObsValue<bool>* check : {&nucleationText, &nucleationContours}) {
        auto* part = new FXVerticalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
        new Z3DCheckButtonObs(check, part,
                              UiLabel(check == &nucleationText ? "Nucleation text:" : "Nucleation contours:"));
        auto* group = new FXGroupBox(part, FXString(), FXuint(FRAME_GROOVE) | LAYOUT_FILL_X);
        auto* radios = new FXMatrix(group, 2, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
        List<FXWindow*> widgets;
        // Quantity 0 is the cycles table and 1 the parameter table; surface 0 is the master
        // (contact) side and 1 the slave (target) side. DrawNucleation relies on these numbers.
        widgets.Append(new Z3DRadioButtonObs(&quantity, 0, radios, UiLabel("cyles  ")));
        widgets.Append(new Z3DRadioButtonObs(&quantity, 1, radios, UiLabel("parameter")));
        widgets.Append(new Z3DRadioButtonObs(&surface, 0, radios, FXString(masterName.CStr())));
        widgets.Append(new Z3DRadioButtonObs(&surface, 1, radios, FXString(slaveName.CStr())));
        EnableWhile(*this, *check, widgets);
    }
    new FXButton(column, UiLabel("Save to File"), nullptr, this, ID_SAVE_TO_FILE);

    // The defaults are set before Observe, so they cause no redraw.
    nodesInContact.Set(false);
    nodeIds.Set(false);
    showMaster.Set(false);
    showSlave.Set(false);
    localBasis.Set(false);
    basisScale.Set(1.0);
    slipDirection.Set(false);
    slipScale.Set(1.0);
    nucleationText.Set(false);
    nucleationContours.Set(false);
    surface.Set(0);
    quantity.Set(0);
    Observe();
    DrawModelEdges();
    constructing = false;
}

// Registers the page with its twelve values through the observer base matching the type of each. A
// value left out here would change without the picture following.
void FrettingContourPanel::Observe()
{
    auto* bools = static_cast<BoolObserver*>(this);
    nodesInContact.AddObserver(bools, 2);
    nodeIds.AddObserver(bools, 4);
    showMaster.AddObserver(bools, 5);
    showSlave.AddObserver(bools, 6);
    localBasis.AddObserver(bools, 7);
    basisScale.AddObserver(static_cast<DoubleObserver*>(this), 8);
    slipDirection.AddObserver(bools, 9);
    slipScale.AddObserver(static_cast<DoubleObserver*>(this), 10);
    nucleationText.AddObserver(bools, 11);
    nucleationContours.AddObserver(bools, 12);
    surface.AddObserver(static_cast<IntObserver*>(this), 13);
    quantity.AddObserver(static_cast<IntObserver*>(this), 14);
}

FrettingContourPanel::~FrettingContourPanel()
{
    // The groups observe values of this page, which go before the base's list.
    enableGroups.Clear();
    // The counterpart of Observe: a value registered there has to be released here.
    for (ZTools::ObsValue<bool>* value : {&nodesInContact, &nodeIds, &showMaster, &showSlave, &localBasis,
                                          &slipDirection, &nucleationText, &nucleationContours})
        value->RemoveObserver(this);
    basisScale.RemoveObserver(this);
    slipScale.RemoveObserver(this);
    surface.RemoveObserver(this);
    quantity.RemoveObserver(this);
}

// The three overloads, one per value type, all redraw the page. A mere display change stays cheap
// because UpdateNucleation keeps results whose settings have not changed.
void FrettingContourPanel::OnChange(double, int)
{
    Refresh();
}

void FrettingContourPanel::OnChange(bool, int)
{
    Refresh();
}

void FrettingContourPanel::OnChange(int, int)
{
    Refresh();
}

// The order matters: UpdateNucleation may replace the criterion and fill in the contact data, and
// the drawing steps read both.
void FrettingContourPanel::Rebuild()
{
    UpdateNucleation();
    DrawModelEdges();
    DrawContactGlyphs();
    DrawNucleation();
}

// Brings the record's criterion in line with the wizard's settings. If the settings equal those of
// the last run and the record still holds this page's criterion, it returns without work;
// otherwise it creates, fills and evaluates a new one. Errors end in a message box and do not
// leave this method.
void FrettingContourPanel::UpdateNucleation()
{
    const NucleationSettings settings = nucleationWizard->GetSettings();
    ZTools::InterpFunc residual;
    List<int> faceCodes;
    if (settings.addResidual)
        nucleationWizard->GetResidual(residual, faceCodes);

    // Compares the number of parameters too, because the loop below walks just the new ones. With
    // a and b cached and only a passed in now, the loop alone would find no difference.
    bool same = settings.modelType == cachedModelType && settings.averaging == cachedAveraging &&
                settings.addResidual == cachedResidual && settings.params.Count() == cachedParams.Count();
    for (auto entry : settings.params) {
        // A key missing from the cache counts as a change, and values are compared exactly, so
        // even a tiny edit leads to a new evaluation.
        const double* cached = cachedParams.Find(entry.key);
        same = same && cached && *cached == entry.value;
    }
    // The scale page replaces the record's criterion with a plain one; the
    // results shown must be this page's own.
    if (same && state->nucleationLife && state->nucleationLife.get() == evaluatedCriterion)
        return;
    cachedModelType = settings.modelType;
    cachedAveraging = settings.averaging;
    cachedResidual = settings.addResidual;
    cachedParams = settings.params;
    // Cleared before the attempt: if creation or set-up throws, it stays null and the next refresh
    // tries again, although the cached settings already match.
    evaluatedCriterion = nullptr;

    try {
        if (!state->contactData)
            state->contactData = std::make_unique<ZTools::FretContactData>();
        // Contact processing depends on the model, results and contact pairs and not on the
        // criterion's settings, so processed data is reused when just those settings change.
        if (!state->contactData->processed && model && results && tools) {
            List<ResultsId> loadCases;
            for (const auto& id : state->resultIds)
                loadCases.Append(LoadCaseOf(id));
            state->contactData->Process(*model, *results, *tools, state->contactPairs, loadCases);
        }
        // The record owns the new criterion, and the old one is destroyed here along with its
        // result tables.
        state->nucleationLife = ZTools::CreateFrettingCriterion(settings.modelType, settings.params,
                                                                settings.averaging);
        ZTools::FrettingNucleationLife& criterion = *state->nucleationLife;
        // Model, results, load cases, residual stress and contact data all have to be in place
        // before Evaluate is called below.
        criterion.model = model;
        criterion.results = results;
        criterion.pointLocator = tools;
        criterion.SetLoadCases(LoadCaseOf(state->firstId), LoadCaseOf(state->lastId));
        if (settings.addResidual)
            criterion.SetResidualStress(residual, faceCodes);
        criterion.SetContactData(*state->contactData);
        // From here on the criterion counts as this page's own, so an error thrown by the
        // evaluation is reported once and not again at each redraw with the same settings.
        evaluatedCriterion = &criterion;
        // With two load steps or fewer there is a single pair to evaluate; otherwise the governing
        // pair has to be searched for.
        if (!state->moreThanTwo) {
            criterion.Evaluate();
            return;
        }
        SearchPair();
    } catch (const ZTools::ExceptBase& error) {
        // A throw in the middle of the search would leave the progress dialog standing over the
        // error message. The pointer is null if no search has been run.
        if (progress)
            progress->Hide();
        ShowErrorBox(this, String(UiText("Fretting nucleation")), String(error.what()));
    }
}

// Evaluates the pairs of load steps in the chosen range and keeps the one with the largest
// maxParam. The work grows with the square of the range: 4 steps make 6 pairs, 10 steps make 45.
void FrettingContourPanel::SearchPair()
{
    ZTools::FrettingNucleationLife& criterion = *state->nucleationLife;
    const List<ZTools::Pair<int, int>>& ids = state->resultIds;
    const int n = ids.Count();
    int first = -1;
    int last = -1;
    // Finds where the stored pair lies in the list of result sets; these two positions bound the
    // search.
    for (int i = 0; i < n; ++i) {
        if (ids[i] == state->firstId)
            first = i;
        if (ids[i] == state->lastId)
            last = i;
    }
    // If either end is not in the list, the search covers the whole list. An empty list gives
    // first 0 and last -1, which the next test catches.
    if (first < 0 || last < 0) {
        first = 0;
        last = n - 1;
    }
    // Fewer than two load steps hold no pair to search: the stored pair goes.
    if (last - first < 1) {
        criterion.Evaluate();
        return;
    }

    char text[96];
    // Positions count from 0 but are shown from 1, so 0 and 3 read "Load steps 1 to 4". A
    // translation of this text must keep both %d, as it serves as the format string.
    std::snprintf(text, sizeof text, UiText("Load steps %d to %d"), first + 1, last + 1);
    // The dialog of an earlier search was just hidden, so it is deleted here before a new one
    // takes its place.
    delete progress;
    progress = new Z3DProgressDialog(this, String(UiText("Processing ")), String(text), false);
    progress->Show();
    progress->SetProgress(0);
    double best = 0.0;
    ZTools::Pair<int, int> bestMax = state->firstId;
    ZTools::Pair<int, int> bestMin = state->lastId;
    for (int i = first; i <= last; ++i) {
        // Starting at i + 1 takes each pair once, in list order, and never pairs a step with
        // itself.
        for (int j = i + 1; j <= last; ++j) {
            criterion.SetLoadCases(LoadCaseOf(ids[i]), LoadCaseOf(ids[j]));
            // Strictly greater, so the earliest of several equal pairs wins and a pair with a
            // parameter of 0 is never chosen.
            if (criterion.Evaluate() && criterion.maxParam > best) {
                best = criterion.maxParam;
                bestMax = ids[i];
                bestMin = ids[j];
            }
        }
        // Steps from 0 to 100 as i goes from first to last: over five steps it shows 0, 25, 50,
        // 75, 100. The divisor is at least 1 because of the test above.
        progress->SetProgress(100 * (i - first) / (last - first));
    }
    progress->Hide();

    // Without a pair above 0 the stored pair stays: it is the one reported.
    const String report = StepText(bestMax) + "; " + StepText(bestMin);
    ShowInfoBox(this, String(UiText("Load steps: ")), report);
    // The found pair goes into the record, so the scale page and later evaluations use it too.
    state->firstId = bestMax;
    state->lastId = bestMin;
    // After the loop the criterion holds the results of the last pair tried, so the best pair is
    // evaluated once more to give the drawing and the saved file its tables.
    criterion.SetLoadCases(LoadCaseOf(bestMax), LoadCaseOf(bestMin));
    criterion.Evaluate();
}

// Draws the contact surfaces, basis, slip arrows, nodes and node ids, each in its own group that
// is deleted first, so an unchecked item disappears. Without contact data an empty record stands
// in, and basis and slip arrows also need a criterion.
void FrettingContourPanel::DrawContactGlyphs()
{
    static const ZTools::FretContactData noContact;
    const ZTools::FretContactData& contact = state->contactData ? *state->contactData : noContact;
    ZTools::FrettingNucleationLife* criterion = state->nucleationLife.get();

    // Contact surfaces; the contour bands take their place.
    struct Side {
        // One row per surface, so both go through the same drawing rules below.
        const char* group;
        const List<ZTools::FacetNode>* items;
        bool on;
        Z3DView::Color color;
    };
    const Side sides[2] = {{"fretting_master", &contact.contactFacets, showMaster.value, kMagenta},
                           {"fretting_slave", &contact.targetFacets, showSlave.value, kGreen}};
    for (const Side& side : sides) {
        display->DeleteGroup(side.group);
        if (nucleationContours.value || !side.on)
            continue;
        display->PushGroup(side.group);
        // At this count the facets turn into plain outlines; 4999 are still drawn as filled
        // polygons.
        if (side.items->Count() >= kOutlineFacetCount) {
            display->PushVectorColor(side.color);
            for (const ZTools::FacetNode& item : *side.items) {
                if (!IsFacet(item))
                    continue;
                const List<Trivex>& corners = item.corners;
                // The modulo closes the outline: for four corners the last line runs from corner 3
                // back to corner 0.
                for (int k = 0; k < corners.Count(); ++k)
                    display->AddVector(corners[k], corners[(k + 1) % corners.Count()]);
            }
            display->PopVectorColor();
        } else {
            // Half opacity lets the model edges and the other surface show through.
            display->PushOpacity(0.5);
            display->PushPolyColor(side.color);
            for (const ZTools::FacetNode& item : *side.items)
                if (IsFacet(item))
                    display->AddPolygon(item.corners);
            display->PopPolyColor();
            display->PopOpacity();
        }
        display->PopGroup();
    }

    display->DeleteGroup("fretting_basis");
    if (localBasis.value && criterion) {
        // The glyphs take the edge of contact's mean point spacing as their length.
        const List<Trivex>& edge = contact.edgeNodeCoords;
        // Serves as the spacing when there are no edge-of-contact points to measure.
        double spacing = 1e-4;
        if (edge.Count() > 0) {
            double sum = 0.0;
            for (int k = 1; k < edge.Count(); ++k)
                sum += (edge[k] - edge[k - 1]).Length();
            spacing = sum / edge.Count();
        }
        const double length = spacing * basisScale.value;
        display->PushGroup("fretting_basis");
        display->PushVectorColor(kMagenta);
        for (auto entry : criterion->localBases) {
            const Trivex* position = criterion->contactNodes.Find(entry.key);
            // A basis whose node id has no stored position cannot be placed and is skipped.
            if (!position)
                continue;
            const Trivex& p = *position;
            // The labels follow the order of the basis rows, so this order must stay in step with
            // the rows.
            const char* const names[3] = {"s", "n", "t"};
            for (int axis = 0; axis < 3; ++axis)
                display->AddVector(p, p + entry.value.rows[axis] * length);
            for (int axis = 0; axis < 3; ++axis)
                display->AddText(p + entry.value.rows[axis] * length, String(names[axis]));
        }
        display->PopVectorColor();
        display->PopGroup();
    }

    // The basis already shows the slip axis.
    display->DeleteGroup("fretting_slidir");
    if (!localBasis.value && slipDirection.value && criterion) {
        List<Trivex> points;
        List<Trivex> vectors;
        criterion->SlipDisplayVectors(points, vectors);
        display->PushGroup("fretting_slidir");
        display->PushLineWidth(2.0);
        display->PushVectorColor(kBlue);
        // Zero vectors are skipped, as on the scale page, but here the arrows are scaled without a
        // further rotation.
        for (int i = 0; i < points.Count() && i < vectors.Count(); ++i)
            if (vectors[i].Length() != 0.0)
                display->AddVector(points[i], points[i] + vectors[i] * slipScale.value);
        display->PopGroup();
        display->PopLineWidth();
        display->PopVectorColor();
    }

    display->DeleteGroup("fretting_nodes");
    display->DeleteGroup("fretting_eoc");
    if (nodesInContact.value) {
        display->PushGroup("fretting_nodes");
        for (const Trivex& point : contact.inContactCoords)
            display->AddMarker(point);
        // Paired nodes are stored as ids, so their positions are looked up on the target side; an
        // id without coordinates gets no marker.
        for (int id : contact.pairedNodeIds)
            if (const Trivex* point = contact.targetCoords.Find(id))
                display->AddMarker(*point);
        display->PopGroup();
    }

    display->DeleteGroup("fretting_node_ids");
    if (nodeIds.value) {
        display->PushGroup("fretting_node_ids");
        display->PushTextColor(kBlue);
        // Labels the nodes of the contact surface, whether or not they are in contact. The buffer
        // of 16 holds any int with its sign.
        for (auto entry : contact.contactCoords) {
            char id[16];
            std::snprintf(id, sizeof id, "%d", entry.key);
            display->AddText(entry.value, String(id));
        }
        display->PopTextColor();
        display->PopGroup();
    }
}

// Collects what DrawNucleationResults needs: the table picked by quantity and surface, and the
// faces and nodes of that same surface. The drawing holds pointers into the record, so it is good
// just for this call.
void FrettingContourPanel::DrawNucleation()
{
    static const ZTools::FretContactData noContact;
    const ZTools::FretContactData& contact = state->contactData ? *state->contactData : noContact;
    const ZTools::FrettingNucleationLife* criterion = state->nucleationLife.get();
    NucleationDrawing drawing;
    drawing.showText = nucleationText.value;
    drawing.showContours = nucleationContours.value;
    drawing.quantity = quantity.value;
    // The cached type is the one the criterion was last created for, so it fits the tables handed
    // over.
    drawing.modelType = cachedModelType;
    const bool master = surface.value == 0;
    if (criterion) {
        // The first tables belong to the master side and the second to the slave side. Mixing them
        // up with the faces below would show one surface's values on the other.
        if (quantity.value == 0)
            drawing.results = master ? &criterion->firstCycles : &criterion->secondCycles;
        else
            drawing.results = master ? &criterion->firstParams : &criterion->secondParams;
    }
    drawing.faces = master ? &contact.contactFacets : &contact.targetFacets;
    drawing.nodes = master ? &contact.contactCoords : &contact.targetCoords;
    // A fifth of the smallest contact-node spacing tells a node that has no
    // value of its own from one that lies on a result point.
    drawing.tolerance = contact.minNodeSpacing / 5.0;
    // Without a canvas there is no height to measure, and 0 is passed.
    drawing.viewHeight = canvas ? canvas->getHeight() : 0;
    drawing.translate = [](const char* text) { return UiText(text); };
    DrawNucleationResults(*display, drawing);
}

// Writes the results as text and, once that has succeeded, records the file name in the wizard's
// data. The return value 1 tells FOX that the command was handled, also after a cancelled dialog
// or an error.
long FrettingContourPanel::onCmdSaveToFile(FXObject*, FXSelector, void*)
{
    SaveFileStream out;
    String fileName;
    if (!AskSaveFile(this, String("txt"), String(UiText("Fretting Data")), out, fileName, nullptr,
                     String(UiText("Save File As"))))
        return 1;
    if (state->nucleationLife && state->contactData)
        state->nucleationLife->PrintResult(out, state->contactData->contactSurface,
                                           state->contactData->targetSurface);
    // Closing flushes what is still buffered, so a full disk may show up only now. The stream is
    // therefore tested after the close and not before.
    out.close();
    if (!out) {
        ShowErrorBox(this, String(UiText("Save File As")), String(UiText("Could not write the file ")) + fileName);
        return 1;
    }
    // The wizard's item may be a plain string or an observed one. The observed kind goes through
    // Set so that its observers hear of the new name; an item of another type is left alone, since
    // the cast would not fit it.
    Z3DDataMixin::Item& item = nucleationWizard->Wizard()->Get(String("save_to_file"));
    if (item.type == Z3DDataMixin::TYPE_STRING)
        *static_cast<String*>(item.address) = fileName;
    else if (item.type == Z3DDataMixin::TYPE_OBS_STRING)
        static_cast<ZTools::ObsValue<String>*>(item.address)->Set(fileName);
    return 1;
}
