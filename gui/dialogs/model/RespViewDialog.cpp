/*
 * Builds the response viewer's controls and draws the model surface, displaced or not, beside the
 * original solid and outline. The constructor binds each widget to a value, subscribes to those
 * values and then applies the defaults. Redraw reads the values to decide which layers to draw,
 * and NodeCoord supplies node positions with the chosen load case's magnified displacement added.
 * The load case list box is not bound to its value: onCmdLoadCase carries the choice over, and an
 * index one past the last case stands for the sum.
 */
#include "gui/dialogs/model/RespViewDialog.h"

#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewOptPanel.h"

using namespace FX;
using ZTools::String;
using ZTools::Trivex;

namespace {

constexpr int kResponseCanvasSize = 400;

FXGroupBox* Group(FXComposite* parent, const char* title)
{
    return new FXGroupBox(parent, UiLabel(title), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
}

/// An indented row of a group.
FXHorizontalFrame* IndentedRow(FXComposite* parent)
{
    auto* row = new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    // The empty frame's left padding of 25 pixels is what makes the indent.
    new FXFrame(row, FRAME_NONE, 0, 0, 0, 0, 25, 0, 0, 0);
    return row;
}

} // namespace

FXDEFMAP(RespViewDialog) RespViewDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, RespViewDialog::ID_LOAD_CASE, RespViewDialog::onCmdLoadCase),
};
FXIMPLEMENT(RespViewDialog, MeshViewerFrame, RespViewDialogMap, ARRAYNUMBER(RespViewDialogMap))

RespViewDialog::RespViewDialog(FXComposite* parent, const Z3DView::ViewState& state, const ZTools::FemModel& shown,
                               const ZTools::FemResults* source, FXuint options)
    : MeshViewerFrame(parent, state, shown, kResponseCanvasSize, options),
      results(source ? std::make_unique<ZTools::FemResults>(*source) : nullptr),
      loadCases(std::max(0, model.loadSteps.Count() - 1))
{
    // The groups appear in the panel in the order they are built, so this one comes before those
    // below.
    BuildMeshOverlayGroup();

    FXGroupBox* deformedGroup = Group(controls, "Deformed geometry");
    new Z3DCheckButtonObs(&deformed, deformedGroup, UiLabel("Display on deformed geometry"));
    FXHorizontalFrame* factorRow = IndentedRow(deformedGroup);
    auto* factorLabel = new FXLabel(factorRow, UiLabel("Deformation magnification factor:   "));
    auto* factorField = new Z3DFloatFieldObs(&magnification, factorRow, 10, nullptr, 0, JUSTIFY_RIGHT);
    FXHorizontalFrame* caseRow = IndentedRow(deformedGroup);
    auto* caseLabel = new FXLabel(caseRow, UiLabel("Use load case:   "));
    loadCaseList = new FXListBox(caseRow, this, ID_LOAD_CASE, FRAME_SUNKEN | FRAME_THICK);
    // The items are the case numbers 1 to N, so an item's index is its case less one. With four
    // load steps loadCases is 3, the items are 1, 2 and 3, and "Sum" follows at index 3. A model
    // with no steps gives 0, not -1, and an empty list.
    for (int c = 1; c <= loadCases; ++c)
        loadCaseList->appendItem(FXString(String(c).CStr()));
    // The sum of a single case would equal that case, so the entry appears only from two cases on.
    if (loadCases > 1)
        loadCaseList->appendItem(UiLabel("Sum"));
    // Between 1 and 10 rows are shown, even for an empty list.
    loadCaseList->setNumVisible(std::min(10, std::max(1, loadCaseList->getNumItems())));
    auto group = std::make_unique<Z3DEnableGroupObs>(&deformed);
    for (FXWindow* widget : {static_cast<FXWindow*>(factorLabel), static_cast<FXWindow*>(factorField),
                             static_cast<FXWindow*>(caseLabel), static_cast<FXWindow*>(loadCaseList)})
        group->AddWidget(widget);
    // The initial state is set by hand from the current value; later changes come through the
    // group's tie to the deformed value.
    group->SetEnabled(deformed.value);
    enableGroups.Append(std::move(group));

    FXGroupBox* regions = Group(controls, "Displayed regions");
    new Z3DRadioButtonObs(&displayedRegions, 0, regions, UiLabel("All regions"));
    auto* materialRow = new FXHorizontalFrame(regions, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* materialRadio = new Z3DRadioButtonObs(&displayedRegions, 1, materialRow, UiLabel("Material ID:"));
    // The per-material display is not offered: the viewer always shows the exterior faces.
    materialRadio->disable();
    auto* materialField = new Z3DIntFieldObs(&materialId, materialRow, 10, nullptr, 0, JUSTIFY_RIGHT);
    materialField->setEditable(false);

    auto* column = new FXVerticalFrame(controls, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new Z3DCheckButtonObs(&originalSolid, column, UiLabel("Show original solid"));
    new Z3DCheckButtonObs(&originalOutline, column, UiLabel("Show original outline"));
    new Z3DCheckButtonObs(&regionColors, column, UiLabel("Show region colors"));

    for (ZTools::ObsValue<bool>* value : {&deformed, &originalSolid, &originalOutline, &regionColors})
        Observe(*value);
    for (ZTools::ObsValue<int>* value : {&displayedRegions, &loadCase, &materialId})
        Observe(*value);
    Observe(magnification);
    // The defaults come last because they use loadCaseList, which must exist by then.
    ApplyDefaults();
}

RespViewDialog::~RespViewDialog()
{
    // This runs here and not in the base destructor, since the observed values and the results of
    // this class are already destroyed by the time the base destructor starts.
    Teardown();
}

// With magnification 0 the deformed geometry coincides with the undeformed one until a factor is
// entered. The list box is moved by hand because it does not follow loadCase.
void RespViewDialog::ApplyDefaults()
{
    meshOverlay.Set(true);
    nodeIds.Set(false);
    meshColor.Set(0);
    deformed.Set(false);
    displayedRegions.Set(0);
    originalSolid.Set(true);
    originalOutline.Set(false);
    regionColors.Set(false);
    magnification.Set(0.0);
    loadCase.Set(1);
    materialId.Set(-1);
    if (loadCaseList->getNumItems() > 0)
        loadCaseList->setCurrentItem(0);
}

long RespViewDialog::onCmdLoadCase(FXObject*, FXSelector, void* data)
{
    // The message data holds the item index, not a pointer. With three cases, item 0 gives case 1
    // and "Sum" at index 3 gives 4, which exceeds loadCases and so selects the sum in NodeCoord.
    loadCase.Set(static_cast<int>(reinterpret_cast<FXival>(data)) + 1);
    return 1;
}

// A node missing from the model starts from a default position. Without results, or with
// deformation off, the stored position is returned as it is.
Trivex RespViewDialog::NodeCoord(int node) const
{
    const ZTools::FemModel::Node* found = model.nodes.Find(node);
    const Trivex position = found ? found->position : Trivex();
    if (!deformed.value || !results)
        return position;
    const double f = magnification.value;
    // Returns false and leaves the output untouched when the node has no displacement in that
    // step, so callers treat such a node as not moved.
    auto displacement = [this, node](int step, Trivex& out) {
        const ZTools::ResultsId id{step, -1};
        if (!results->HasValue(node, 0, ZTools::FemResultsDetail::Displacement, id))
            return false;
        out = results->VectorValue(node, 0, ZTools::FemResultsDetail::Displacement, id);
        return true;
    };
    Trivex u;
    if (loadCase.value <= loadCases) {
        // A node at x = 1 with displacement 0.02 and magnification 10 is drawn at x = 1.2.
        if (displacement(loadCase.value, u))
            return position + f * u;
        return position;
    }
    // The displacements are added first and magnified once; steps without a value add nothing.
    // Displacements 0.01 and 0.03 at factor 10 move the node by 0.4.
    Trivex sum;
    for (int step = 1; step <= loadCases; ++step)
        if (displacement(step, u))
            sum = sum + u;
    return position + f * sum;
}

void RespViewDialog::Redraw()
{
    display->ClearAll();
    display->ClearSecondLists();
    int v = -1;
    if (displayedRegions.value == 0) {
        // materialId is itself observed, so it is written only when it really differs.
        if (materialId.value != -1)
            materialId.Set(-1);
    } else {
        v = materialId.value;
    }
    // The value -1 means all regions and passes this test. With three entries in regionMaterials,
    // 1 and 2 pass as well, while 0 and 3 leave the view empty, because the display has already
    // been cleared.
    if (v == 0 || !(v < surface->regionMaterials.Count()))
        return;
    // The solid brings its outline with it, so the outline setting matters only when the solid is
    // off.
    if (originalSolid.value) {
        DrawOriginalSolid();
        DrawOutline();
    } else if (originalOutline.value) {
        DrawOutline();
    }
    // Region colours take the place of the plain surface; drawing both would put two sets of faces
    // in the same position.
    if (deformed.value && !regionColors.value)
        DrawSurface(v);
    if (meshOverlay.value)
        DrawMesh(v);
    if (nodeIds.value)
        DrawNodeIds(v);
    if (regionColors.value)
        DrawRegionFaces(v);
}

void RespViewDialog::AfterFirstRedraw()
{
    optPanel->ResetView(true);
}
