/*
 * Collects several flaws in one list, each defined by its own run of FlawWizard, and hands them
 * over together. Adding one appends the flaw, its placement, its refinement level and its first
 * template radius to four lists that share one index and must grow, shrink and clear together. The
 * first flaw sets what CheckNewFlaw compares later ones with; a mismatch only warns, while
 * IsComplete decides whether the list can be used as it stands. OnNext adjusts the refinement
 * levels and has to run before GetFlaws, which empties the panel.
 */
#include "gui/dialogs/flaw/MultipleCrackDialog.h"

#include "base/Logger.h"
#include "flaws/UserMeshFlaws.h"
#include "gui/dialogs/flaw/FlawDisplayWizard.h"
#include "gui/dialogs/flaw/FlawWizard.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/UiText.h"
#include "gui/view/DisplayObject.h"

#include <algorithm>
#include <cstdio>

using namespace FX;
using ZTools::FlawGeometry;
using ZTools::List;
using ZTools::String;

namespace {

void LogRule(const char* text)
{
    ZTools::Logger::Instance().Warning("%s", UiText(text));
}

/// The file name of a user mesh flaw's mesh, without its folder; empty for other flaws.
bool UserMeshFile(const FlawGeometry& flaw, String& fileName)
{
    if (const auto* crack = dynamic_cast<const ZTools::UserMeshCrack*>(&flaw)) {
        fileName = crack->meshFile.PathFileName();
        return true;
    }
    if (const auto* hole = dynamic_cast<const ZTools::UserMeshVoid*>(&flaw)) {
        fileName = hole->meshFile.PathFileName();
        return true;
    }
    // fileName is untouched here, so callers must go by the returned bool.
    return false;
}

} // namespace

FXIMPLEMENT(MultipleCrackDialog, Z3DDialogBox, nullptr, 0)

MultipleCrackDialog::MultipleCrackDialog(FXWindow* owner, const FXString& title, const Z3DView::ViewState& viewState,
                                         const DisplayObject* display, const ZTools::GeomRecon* reconstruction,
                                         ZTools::GeoSearchTree* surfaceTree, GetNodeCoordClass* nodes,
                                         ZTools::FemModel* model)
    : Z3DDialogBox(owner, title, DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10)
{
    panel = new MultipleCrackPanel(container, this, viewState, display, reconstruction, surfaceTree, nodes, model);
}

FXDEFMAP(MultipleCrackPanel) MultipleCrackPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, MultipleCrackPanel::ID_ADD, MultipleCrackPanel::onCmdAdd),
    FXMAPFUNC(SEL_COMMAND, MultipleCrackPanel::ID_DELETE, MultipleCrackPanel::onCmdDelete),
    FXMAPFUNC(SEL_COMMAND, MultipleCrackPanel::ID_DISPLAY, MultipleCrackPanel::onCmdDisplay),
};
FXIMPLEMENT(MultipleCrackPanel, Z3DDialogPanel, MultipleCrackPanelMap, ARRAYNUMBER(MultipleCrackPanelMap))

MultipleCrackPanel::MultipleCrackPanel(FXComposite* parent, MultipleCrackDialog* dialog,
                                       const Z3DView::ViewState& viewState, const DisplayObject* display,
                                       const ZTools::GeomRecon* reconstruction, ZTools::GeoSearchTree* surfaceTree,
                                       GetNodeCoordClass* nodes, ZTools::FemModel* model)
    : Z3DDialogPanel(parent, dialog, LAYOUT_FILL_X | LAYOUT_FILL_Y), dialog(dialog), viewState(viewState),
      display(display), reconstruction(reconstruction), surfaceTree(surfaceTree), nodes(nodes), model(model)
{
    mesh_params.LoadPrefs();
    auto* column = new FXVerticalFrame(this, FXuint(LAYOUT_FILL_X) | LAYOUT_FILL_Y | LAYOUT_FIX_WIDTH, 0, 0, 220, 0);
    auto* sunken = new FXVerticalFrame(column, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0,
                                       0, 0, 0, 0, 0, 0, 0);
    list = new Z3DIntListObs(&selected_flaw, sunken, nullptr, 0, FXuint(LIST_BROWSESELECT) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    list->setNumVisible(10);
    auto* buttons = new FXHorizontalFrame(column, FXuint(LAYOUT_CENTER_X) | PACK_UNIFORM_WIDTH);
    const FXuint buttonStyle = FXuint(FRAME_RAISED) | FRAME_THICK | JUSTIFY_NORMAL;
    new FXButton(buttons, UiLabel("Add"), nullptr, this, ID_ADD, buttonStyle, 0, 0, 0, 0, 12, 12, 2, 2);
    delete_button = new FXButton(buttons, UiLabel("Delete"), nullptr, this, ID_DELETE, buttonStyle, 0, 0, 0, 0, 12,
                                 12, 2, 2);
    display_button = new FXButton(buttons, UiLabel("Display"), nullptr, this, ID_DISPLAY, buttonStyle, 0, 0, 0, 0,
                                  12, 12, 2, 2);
    auto* modes = new FXHorizontalFrame(column, FXuint(FRAME_RAISED) | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4,
                                        4, 4);
    new Z3DRadioButtonObs(&add_mode, 0, modes, UiLabel("Add w/o save"));
    new Z3DRadioButtonObs(&add_mode, 1, modes, UiLabel("Add / save"));
    new Z3DRadioButtonObs(&add_mode, 2, modes, UiLabel("Save only"));
    // Registered only now because OnChange works on the two buttons created above, which must
    // exist before the first change of the selection.
    selected_flaw.AddObserver(this, 0);
    selected_flaw.Set(-1);
    add_mode.Set(0);
    FillList();
}

// The widgets observe the panel's own values: they go first.
MultipleCrackPanel::~MultipleCrackPanel()
{
    // Left to the base class, the widgets would outlive selected_flaw and add_mode, since members
    // are destroyed before the base destructor runs, and would then refer to dead values.
    DeleteChildren(this);
}

// Starting values for the wizards to come. Each accepted wizard writes its meshing back into
// mesh_params, so the next one opens with the last choices; onCmdAdd does not write
// template_params back.
void MultipleCrackPanel::SetParams(const Msh3D::MeshParams& meshing, const ZTools::TemplateParams& templates)
{
    mesh_params = meshing;
    template_params = templates;
}

void MultipleCrackPanel::FillList()
{
    // With no flaws the list still has one row, the placeholder at index 0. A selection of 0 thus
    // proves nothing, and the handlers test the count of flaws first.
    list->clearItems();
    if (flaws.Count() == 0)
        list->appendItem(UiLabel("<none defined>"));
    for (int i = 0; i < flaws.Count(); ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%d ", i + 1);
        list->appendItem(FXString(number) + flaws[i]->TypeName().CStr());
    }
    selected_flaw.Set(-1);
    // Called directly so that the buttons match the new list even if the selection was already -1
    // and Set reports no change.
    OnChange(-1, 0);
}

void MultipleCrackPanel::OnChange(int value, int)
{
    if (flaws.Count() == 0) {
        delete_button->disable();
        display_button->disable();
        return;
    }
    display_button->enable();
    if (value >= 0)
        delete_button->enable();
    else
        delete_button->disable();
}

// The flaws are stored in their own coordinates; this returns transformed copies at their place in
// the model and leaves the stored ones alone. A skip of -1 matches no index and gives all of them.
MultipleCrackPanel::FlawList MultipleCrackPanel::PlacedFlaws(int skip) const
{
    FlawList placed;
    for (int i = 0; i < flaws.Count(); ++i)
        if (i != skip)
            placed.Append(flaws[i]->Transformed(placements[i].Transform()));
    return placed;
}

// Compares the flaw just appended with what was recorded from the first one, logs each broken rule
// and returns true if at least one of them blocks. It removes nothing; the caller decides what to
// show.
bool MultipleCrackPanel::CheckNewFlaw() const
{
    const FlawGeometry& flaw = *flaws[flaws.Count() - 1];
    bool blocks = false;
    // The surface is compared only when the symmetry flags agree, so a mismatch of the flag is not
    // reported a second time as a different surface.
    if (flaw.symmetryFlag != first_symmetric) {
        LogRule("Cannot mix symmetry and non-symmetry cracks or voids");
        blocks = true;
    } else if (flaw.symmetryFlag && !(flaw.symmetrySurfName == symmetry_surf_name)) {
        LogRule("Cannot add symmetry cracks on different surfaces");
        blocks = true;
    }
    if (flaw.biMaterialFlag != first_bi_material) {
        LogRule("Cannot mix bimaterial and non-bimaterial cracks or voids");
        blocks = true;
    }
    if (flaw.flawKind != first_kind) {
        LogRule("Cannot mix voids, notches and cracks");
        blocks = true;
    }
    if (flaw.flawKind == FlawGeometry::Notch) {
        LogRule("Cannot add multiple notches");
        blocks = true;
    }
    // Applies only when the first flaw came from a user mesh and the new one is of the same kind.
    // A second crack without a mesh file is logged but does not block; one with another file does.
    if (first_user_mesh && flaw.flawKind == first_kind &&
        (first_kind == FlawGeometry::Crack || first_kind == FlawGeometry::Void)) {
        const bool crack = first_kind == FlawGeometry::Crack;
        String fileName;
        if (!UserMeshFile(flaw, fileName)) {
            LogRule(crack ? "Combining user-mesh crack with non user-mesh crack"
                          : "Combining user-mesh void with non user-mesh void");
        } else if (!(fileName == user_mesh_file_name)) {
            LogRule(crack ? "Different user-mesh crack file" : "Different user-mesh void file");
            blocks = true;
        }
    }
    return blocks;
}

long MultipleCrackPanel::onCmdAdd(FXObject*, FXSelector, void*)
{
    FlawWizard wizard(this, UiLabel("Flaw definition"), viewState, display, reconstruction, surfaceTree, nodes, model,
                      false);
    // The index the new flaw will get. After a cancelled wizard it stays one past the end, which
    // is why onCmdDelete and onCmdDisplay check the range: with two flaws the selection is then 2.
    selected_flaw.Set(flaws.Count());
    const FlawList others = PlacedFlaws(-1);
    const bool any = flaws.Count() > 0;
    const bool biMaterial = any && flaws[0]->biMaterialFlag;
    wizard.Init(mesh_params, template_params, any && flaws[0]->symmetryFlag, biMaterial,
                biMaterial ? flaws[0]->biMaterialAngle : 0.0, &others);
    if (!wizard.execute(PLACEMENT_CURSOR))
        return 1;
    // Nothing is appended before the wizard is accepted, so a cancel leaves the four lists equal
    // in length. These two entries are made first because GetFlawDefinition fills them through
    // references.
    placements.Append(ZTools::FlawOrient());
    refinement_levels.Append(1);
    std::unique_ptr<FlawGeometry> flaw =
        wizard.GetFlawDefinition(placements[placements.Count() - 1], mesh_params,
                                 refinement_levels[refinement_levels.Count() - 1]);
    // Read before the move below, after which flaw is null. GetFlaws later repeats this one radius
    // for every front; 0.0 stands for a flaw without radii.
    const List<double>& radii = flaw->templateParams.Radii;
    first_radii.Append(radii.Count() > 0 ? radii[0] : 0.0);
    flaws.Append(std::move(flaw));

    // The first flaw returns before CheckNewFlaw, whose notch rule would object even to a single
    // notch.
    if (flaws.Count() == 1) {
        const FlawGeometry& first = *flaws[0];
        first_kind = first.flawKind;
        if (first.symmetryFlag) {
            first_symmetric = true;
            symmetry_surf_name = first.symmetrySurfName;
            symmetry_surf_type = first.symmetrySurfType;
        }
        if (first.biMaterialFlag) {
            first_bi_material = true;
            bi_material_angle = first.biMaterialAngle;
        }
        if (UserMeshFile(first, user_mesh_file_name))
            first_user_mesh = true;
        FillList();
        return 1;
    }
    const bool blocks = CheckNewFlaw();
    FillList();
    if (blocks)
        Z3DMessages::Warning(this, MBOX_OK, UiText("Crack warning"), "%s",
                              UiText("Cannot mix flaw types\nor add multiple notches\nor use multiple user-mesh files"));
    return 1;
}

long MultipleCrackPanel::onCmdDelete(FXObject*, FXSelector, void*)
{
    const int index = selected_flaw.value;
    if (flaws.Count() == 0 || index < 0 || index >= flaws.Count())
        return 1;
    // One index addresses all four lists; leaving one out would give the later flaws a neighbour's
    // placement, level or radius.
    flaws.RemoveAt(index);
    first_radii.RemoveAt(index);
    placements.RemoveAt(index);
    refinement_levels.RemoveAt(index);
    if (first_symmetric && flaws.Count() == 0)
        symmetry_surf_name = String();
    FillList();
    return 1;
}

long MultipleCrackPanel::onCmdDisplay(FXObject*, FXSelector, void*)
{
    if (flaws.Count() == 0)
        return 1;
    if (selected_flaw.value >= flaws.Count())
        selected_flaw.Set(0);
    // With three flaws and a selection of -1 the index below becomes 3 - 1 = 2.
    const int selected = selected_flaw.value;
    // Nothing selected counts from the end: the last flaw is shown highlighted.
    const int shownIndex = selected >= 0 ? selected : flaws.Count() + selected;
    const std::unique_ptr<FlawGeometry> shown = flaws[shownIndex]->Transformed(placements[shownIndex].Transform());
    const FlawList others = PlacedFlaws(selected);
    FlawDisplayWizard viewer(this, UiLabel("Flaw display"), viewState, display, shown.get(), &others);
    viewer.execute(PLACEMENT_CURSOR);
    return 1;
}

// Compares with the flaw that is first now, so deleting an odd one out can make the list complete
// again. A single flaw always passes; two or more notches never do.
bool MultipleCrackPanel::IsComplete()
{
    if (flaws.Count() == 0)
        return false;
    if (flaws.Count() == 1)
        return true;
    const FlawGeometry& first = *flaws[0];
    if (first.flawKind == FlawGeometry::Notch)
        return false;
    for (int i = 1; i < flaws.Count(); ++i) {
        const FlawGeometry& flaw = *flaws[i];
        if (flaw.symmetryFlag != first.symmetryFlag || flaw.biMaterialFlag != first.biMaterialFlag ||
            flaw.flawKind != first.flawKind)
            return false;
        if (first.symmetryFlag && !(flaw.symmetrySurfName == symmetry_surf_name))
            return false;
    }
    return true;
}

void MultipleCrackPanel::OnNext()
{
    if (flaws.Count() == 0)
        return;
    double smallest = flaws[0]->MeanPatchArea();
    for (const auto& flaw : flaws)
        smallest = std::min(smallest, flaw->MeanPatchArea());
    // Written as a negation so that NaN is turned away along with zero, before the division below.
    if (!(smallest > 0.0))
        return;
    // Raises the level of flaws whose patches are much larger than the smallest: with a smallest
    // mean of 0.01, a mean of 0.5 gives the ratio 50 and one more level, a mean of 2 gives 200 and
    // two more. The larger limit is tested first, as 200 would also pass the test for 11.
    for (int i = 0; i < flaws.Count(); ++i) {
        const double ratio = flaws[i]->MeanPatchArea() / smallest;
        if (ratio > 110.0)
            refinement_levels[i] += 2;
        else if (ratio > 11.0)
            refinement_levels[i] += 1;
    }
}

void MultipleCrackPanel::GetFlaws(FlawList& flawsOut, List<ZTools::FlawOrient>& placementsOut, List<int>& levelsOut,
                                  Msh3D::MeshParams& meshing)
{
    // An empty list leaves every output as it was, meshing included.
    if (flaws.Count() == 0)
        return;
    // A copy, because flaws[0] is moved out in the first pass. Every flaw gets the first one's
    // template settings, while Radii is rebuilt for each: a crack with two fronts and a first
    // radius of 0.3 gets 0.3, 0.3.
    ZTools::TemplateParams shared = flaws[0]->templateParams;
    for (int i = 0; i < flaws.Count(); ++i) {
        shared.Radii.Clear();
        // UseTemplates stays off in shared for the flaws that follow, which fits a list of one
        // kind, the only sort IsComplete accepts.
        if (flaws[i]->flawKind == FlawGeometry::Void)
            shared.UseTemplates = false;
        else
            for (int f = 0; f < flaws[i]->fronts.Count(); ++f)
                shared.Radii.Append(first_radii[i]);
        flaws[i]->templateParams = shared;
        flawsOut.Append(std::move(flaws[i]));
        placementsOut.Append(placements[i]);
        levelsOut.Append(refinement_levels[i]);
    }
    // The dialog outlives the hand-over while the caller inserts the flaws,
    // and its buttons are still updated then: it keeps no moved-from entries.
    flaws.Clear();
    placements.Clear();
    refinement_levels.Clear();
    first_radii.Clear();
    meshing = mesh_params;
}
