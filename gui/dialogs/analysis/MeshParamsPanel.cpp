/*
 * Builds a form of meshing options over a set of observed values, fills those values from a
 * MeshParams record and writes them back on request. The widgets get pointers to the panel's
 * values, so these values are the state that the form, LoadParams and StoreParams share.
 * Construction has a fixed order: widgets and enable groups, then the material row, which picks
 * its own list entry, then LoadParams for the rest. RunMeshParamsDialog drives it all from a modal
 * box and copies the values out while the panel still exists.
 */
#include "gui/dialogs/analysis/MeshParamsPanel.h"

#include "femodel/FemModel.h"
#include "gui/dialogs/analysis/PanelLayout.h"
#include "gui/framework/Form.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

using namespace FX;
using namespace AnalysisLayout;
using ZTools::String;

namespace {

// A form label or the "write files only" check button: left, centred vertically.
void PlaceLabel(Z3DForm* form, int column, int row)
{
    // Place takes no widget, so each call has to follow directly on the creation of the child it
    // positions; creating another child in between would put the wrong one in the cell.
    form->Place(column, row, 1, 1, 0, 2);
}

// Labels take column 0 of their row. The label is returned so that the caller can hand it to an
// enable group together with its field.
FXLabel* FormLabel(Z3DForm* form, const char* text, int row)
{
    FXLabel* label = Label(form, UiLabel(text));
    PlaceLabel(form, 0, row);
    return label;
}

// Text fields take column 1. The field edits the given value itself, so no target or message is
// needed and StoreParams can read the value directly.
Z3DStringFieldObs* FormText(Z3DForm* form, ZTools::ObsValue<String>* value, int row)
{
    auto* field = new Z3DStringFieldObs(value, form, 20, nullptr, 0, kField | JUSTIFY_RIGHT, 0, 0, 0, 0, kPad, kPad,
                                        kPad, kPad);
    form->Place(1, row, 1, 1, 2, 2);
    return field;
}

FXButton* FormBrowse(Z3DForm* form, FXObject* target, FXSelector message, int row)
{
    FXButton* button = Button(form, UiLabel(" Browse "), target, message);
    form->Place(2, row, 1, 1, 2, 2);
    return button;
}

} // namespace

// A new browse button needs an id in the header's enum and an entry here; messages not listed go
// on to the map of Z3DDialogPanel.
FXDEFMAP(MeshParamsPanel) MeshParamsPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, MeshParamsPanel::ID_BROWSE_ANSYS, MeshParamsPanel::OnBrowseAnsys),
    FXMAPFUNC(SEL_COMMAND, MeshParamsPanel::ID_BROWSE_ABAQUS, MeshParamsPanel::OnBrowseAbaqus),
};
FXIMPLEMENT(MeshParamsPanel, Z3DDialogPanel, MeshParamsPanelMap, ARRAYNUMBER(MeshParamsPanelMap))

MeshParamsPanel::MeshParamsPanel(FXComposite* parent, Z3DDialogBox* owner, const Msh3D::MeshParams& params,
                                 const ZTools::FemModel* model)
    : Z3DDialogPanel(parent, owner)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    FXVerticalFrame* stack = TitledStack(column, UiLabel("Meshing parameters/options"));

    // The two limits sit in a form of their own, so their column widths do not depend on the
    // longer program rows below.
    auto* limits = new Z3DForm(stack);
    FormLabel(limits, "Maximum generated elements:", 0);
    IntField(&maxElements, limits, 16);
    limits->Place(1, 0, 1, 1, 1, 2);
    FormLabel(limits, "Maximum volume mesh restarts:", 1);
    IntField(&volumeRestarts, limits, 16);
    limits->Place(1, 1, 1, 1, 1, 2);

    Check(&coarsenCrackMouth, Row(stack), UiLabel("Do coarsen crack mouth mesh"));
    Check(&proximityRefine, Row(stack), UiLabel("Do crack proximity refinement"));
    Check(&notCoarsenUncracked, Row(stack), UiLabel("Do not coarsen more than uncracked mesh"));

    FXHorizontalFrame* mesher = Row(stack);
    Label(mesher, UiLabel("Volume mesh using:"));
    // The program names are not translated.
    Radio(&volumeMesher, Msh3D::MeshParams::OwnMesher, mesher, "ZORVA3D");
    Radio(&volumeMesher, Msh3D::MeshParams::AnsysMesher, mesher, "ANSYS");
    Radio(&volumeMesher, Msh3D::MeshParams::AbaqusMesher, mesher, "ABAQUS");

    auto* programs = new Z3DForm(stack);
    // The two groups watch the same value for different mesher numbers. With AnsysMesher chosen,
    // the ANSYS group (rows 0 and 1) matches and the ABAQUS group (row 2) does not; with OwnMesher
    // neither does.
    Z3DEnableGroupBase* ansys = AddEnableGroup(&volumeMesher, Msh3D::MeshParams::AnsysMesher);
    Z3DEnableGroupBase* abaqus = AddEnableGroup(&volumeMesher, Msh3D::MeshParams::AbaqusMesher);
    ansys->AddWidget(FormLabel(programs, "ANSYS executable:", 0));
    ansys->AddWidget(FormText(programs, &ansysExecutable, 0));
    ansys->AddWidget(FormBrowse(programs, this, ID_BROWSE_ANSYS, 0));
    ansys->AddWidget(FormLabel(programs, "ANSYS license:", 1));
    ansys->AddWidget(FormText(programs, &ansysLicense, 1));
    abaqus->AddWidget(FormLabel(programs, "ABAQUS executable:", 2));
    abaqus->AddWidget(FormText(programs, &abaqusExecutable, 2));
    abaqus->AddWidget(FormBrowse(programs, this, ID_BROWSE_ABAQUS, 2));
    // Row 3 applies to both programs and is put in neither group, so the choice of mesher does not
    // govern it.
    FormLabel(programs, "For ANSYS or ABAQUS: ", 3);
    Check(&writeFilesOnly, programs, UiLabel("write files only"));
    PlaceLabel(programs, 1, 3);

    if (model)
        BuildMaterialRow(stack, *model, params.InclusionMatName);
    // Comes last so that the loaded values meet a finished form. It leaves fillMaterial alone,
    // which BuildMaterialRow has already set from the same record.
    LoadParams(params);
}

MeshParamsPanel::~MeshParamsPanel()
{
    // The widgets point at values that are members of this class. Those members are destroyed
    // before the base class destructor would delete the child widgets, so the widgets have to go
    // here, while the values still exist.
    DropWidgets(this);
}

void MeshParamsPanel::BuildMaterialRow(FXComposite* parent, const ZTools::FemModel& model, const String& fillName)
{
    FXHorizontalFrame* row = Row(parent);
    Check(&fillInclusions, row, UiLabel("Fill inclusions"));
    Z3DEnableGroupBase* group = AddEnableGroup(&fillInclusions);
    group->AddWidget(Label(row, UiLabel("  Fill material:")));
    auto* packer = new FXPacker(row, kField, 0, 0, 0, 0, 0, 0, 0, 0);
    group->AddWidget(packer);
    // The list edits an index, not a name: entry i of the list is materialNames[i], since the loop
    // below appends to both in step.
    auto* list = new Z3DIntListBoxObs(&fillMaterial, packer, nullptr, 0, LAYOUT_FILL_X);
    group->AddWidget(list);
    int found = -1;
    for (const auto& entry : model.materials) {
        const ZTools::FemModel::MatProps& material = entry.value;
        // Tested before the append, so Count() is the index this material is about to get. With
        // materials A, B, C and fillName B, found becomes 1; an unknown name leaves -1 and selects
        // 2, the last. If a name occurs twice, the later entry wins. A model without materials
        // gives -1, which StoreParams rejects.
        if (material.name == fillName)
            found = materialNames.Count();
        materialNames.Append(material.name);
        list->appendItem(FXString(material.name.CStr()));
    }
    // The drop-down is made tall enough to show all materials without scrolling.
    list->setNumVisible(materialNames.Count());
    // A name the model lacks falls back to the last material, as an empty one does.
    fillMaterial.Set(found >= 0 ? found : materialNames.Count() - 1);
}

void MeshParamsPanel::LoadParams(const Msh3D::MeshParams& params)
{
    maxElements.Set(params.MaxGenElems);
    surfRefineFactor.Set(params.SurfRefineBdryFactor);
    surfBoundaryFactor.Set(params.SurfNearBdryFactor);
    volSphereFactor.Set(params.VolOptimalSphereFactor);
    volSizeFactor.Set(params.VolOptimalSizeFactor);
    octreeRefineFactor.Set(params.VolOctreeRefineFactor);
    allPlanarSurfMesh.Set(params.DoAllPlanarSurfMesh);
    surfaceSmoothing.Set(params.Do3DSurfaceSmoothing);
    coarsenCrackMouth.Set(params.DoCoarsenCrackMouth);
    proximityRefine.Set(params.DoCrackProximityRefine);
    notCoarsenUncracked.Set(params.DoNotCoarsenUncracked);
    volumeRestarts.Set(params.MaxVolumeRestarts);
    volumeMesher.Set(params.VolumeMesher);
    writeFilesOnly.Set(params.WriteFilesOnly);
    ansysExecutable.Set(params.AnsysExecutable);
    ansysLicense.Set(params.AnsysLicense);
    abaqusExecutable.Set(params.AbaqusExecutable);
    // The record has no separate switch for filling: a non-empty material name means on.
    // StoreParams keeps to the same rule by writing an empty name for off.
    fillInclusions.Set(params.InclusionMatName.Length() > 0);
}

// Each option loaded by LoadParams needs its counterpart here, including those without a widget;
// one left out would silently drop the user's edit.
void MeshParamsPanel::StoreParams(Msh3D::MeshParams& params) const
{
    params.MaxGenElems = maxElements.value;
    params.MaxVolumeRestarts = volumeRestarts.value;
    params.SurfRefineBdryFactor = surfRefineFactor.value;
    params.SurfNearBdryFactor = surfBoundaryFactor.value;
    params.VolOptimalSphereFactor = volSphereFactor.value;
    params.VolOptimalSizeFactor = volSizeFactor.value;
    params.VolOctreeRefineFactor = octreeRefineFactor.value;
    params.DoAllPlanarSurfMesh = allPlanarSurfMesh.value;
    params.Do3DSurfaceSmoothing = surfaceSmoothing.value;
    params.DoCoarsenCrackMouth = coarsenCrackMouth.value;
    params.DoCrackProximityRefine = proximityRefine.value;
    params.DoNotCoarsenUncracked = notCoarsenUncracked.value;
    params.WriteFilesOnly = writeFilesOnly.value;
    // A mesher kind this panel cannot show stays as the record had it.
    if (volumeMesher.value >= Msh3D::MeshParams::OwnMesher && volumeMesher.value <= Msh3D::MeshParams::AbaqusMesher)
        params.VolumeMesher = volumeMesher.value;
    params.AnsysExecutable = ansysExecutable.value;
    params.AnsysLicense = ansysLicense.value;
    params.AbaqusExecutable = abaqusExecutable.value;
    // Without any material (no model, or a model without one) there is no
    // name to fill with.
    const int index = fillMaterial.value;
    // The bounds are tested before materialNames is indexed, because fillMaterial is -1 for a
    // model without materials and keeps its initial 0 without a model, when the list is empty.
    const bool named = fillInclusions.value && index >= 0 && index < materialNames.Count();
    params.InclusionMatName = named ? materialNames[index] : String();
}

long MeshParamsPanel::OnBrowseAnsys(FXObject*, FXSelector, void*)
{
    // A local path keeps the stored executable unchanged when the user cancels. The returned 1
    // tells FOX that the message was handled, in either case.
    String path;
    if (BrowseProgram(this, UiLabel("Locate the ANSYS executable"), path))
        ansysExecutable.Set(path);
    return 1;
}

long MeshParamsPanel::OnBrowseAbaqus(FXObject*, FXSelector, void*)
{
    String path;
    if (BrowseProgram(this, UiLabel("Locate the ABAQUS executable"), path))
        abaqusExecutable.Set(path);
    return 1;
}

bool RunMeshParamsDialog(FXWindow* owner, Msh3D::MeshParams& params, const ZTools::FemModel* model)
{
    Z3DDialogBox box(owner, UiLabel("Meshing parameters"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    // The panel becomes a child of the box's container, which owns it, so it is not deleted here.
    // It must be read before box goes out of scope at the end of this function.
    auto* panel = new MeshParamsPanel(box.container, &box, params, model);
    if (!box.execute(PLACEMENT_CURSOR))
        return false;
    panel->StoreParams(params);
    return true;
}
