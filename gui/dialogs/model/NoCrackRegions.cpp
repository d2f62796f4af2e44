/*
 * Shows the regions of a reconstructed geometry one at a time and lets the user tick those that
 * are to stay free of cracks. The panel builds a display of its own, lists the regions in a combo
 * box and a toggle list, and registers the region ids and flags with its wizard. Choosing another
 * region leads through OnChange and OnEnter to ShowRegion, which refills the display. Redraws by
 * that path are held back until construction is over and the first paint has happened.
 */
#include "gui/dialogs/model/NoCrackRegions.h"

#include "base/String.h"
#include "geometry/CubicBezSurf.h"
#include "geometry/SearchTreePoly.h"
#include "geometry/SearchTreeSpline.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ToggleLists.h"
#include "gui/framework/UiText.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ModelDisplay.h"
#include "topology/GeomRecon.h"
#include "topology/TopoRecon3D.h"

#include <memory>

using namespace FX;
using ZTools::Dict;
using ZTools::List;
using ZTools::String;

namespace {

// Above this many facets a region is drawn one flat triangle per facet.
constexpr int kCurvedFacetLimit = 15000;

} // namespace

FXDEFMAP(RegionsPanel) RegionsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, RegionsPanel::onPaint),
};
FXIMPLEMENT(RegionsPanel, Z3DGlDialogPanel, RegionsPanelMap, ARRAYNUMBER(RegionsPanelMap))

RegionsPanel::RegionsPanel(FXComposite* parent, const Z3DView::ViewState& viewState, NoCrackRegionWizard* owner,
                           const ZTools::GeomRecon& source, const Dict<int, int>& noCrack)
    : Z3DGlDialogPanel(parent, owner, viewState), recon(&source), wizard(owner)
{
    // Blocks OnEnter while displayedRegion is set further down. The panel keeps a pointer to
    // `source`, not a copy, so the reconstruction must outlive it.
    constructing = true;
    std::unique_ptr<ZTools::SearchTreeSpline> patchTree;
    std::unique_ptr<ZTools::SearchTreePoly> polygonTree;
    // The display builder only reads the reconstruction; its trees are not needed here.
    std::unique_ptr<Z3DView::DisplayManager> built =
        MakeModelDisplay(const_cast<ZTools::GeomRecon&>(source), nullptr, patchTree, polygonTree);
    built->SetCanvas(canvas);
    viewPanel->AttachDisplay(built.get(), true);
    // Moving the unique_ptr does not move the display itself, so the pointer already given to the
    // view panel stays valid; `display` is a non-owning shortcut to the same object.
    ownDisplay = std::move(built);
    display = ownDisplay.get();

    List<String> comboNames;
    List<String> labels;
    // Negative region keys are skipped. The three lists grow together, so index i means the same
    // region in the combo box, in the toggle labels and in regionIds.
    for (const auto& entry : source.RegionIds()) {
        if (entry.key < 0)
            continue;
        regionIds.Append(entry.key);
        comboNames.Append(String());
        labels.Append(String(UiText("Region ")) + String(entry.key));
    }
    if (regionIds.Count() > 0)
        ShowRegion(regionIds[0]);

    auto* group = new FXGroupBox(this, UiLabel("Regions"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_Y);
    new FXLabel(group, UiLabel("Displayed region:"));
    regionCombo = new Z3DIntComboBoxObs(&displayedRegion, regionIds, comboNames, group, 5);
    // Asks for at least one visible row even when there are no regions.
    regionCombo->setNumVisible(std::max(1, regionIds.Count()));
    new FXLabel(group, UiLabel("No crack regions:"));
    auto* sunken = new FXVerticalFrame(group, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0,
                                       0, 0, 0, 0, 0, 0);
    toggles = new Z3DToggleList(&noCrackFlags, labels, sunken, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // Only the presence of a region as a key in noCrack counts; the value stored with it is not
    // read.
    for (int i = 0; i < regionIds.Count(); ++i)
        if (noCrack.Contains(regionIds[i]))
            noCrackFlags.SetAt(i, true);

    displayedRegion.AddObserver(this, -1);
    if (regionIds.Count() > 0)
        displayedRegion.Set(regionIds[0]);
    if (wizard) {
        // The wizard gets pointers to both members. They have to be read together, since flag i
        // says nothing without the id at regionIds[i].
        wizard->Set(String("region_ids"), {Z3DDataMixin::TYPE_INT_LIST, &regionIds});
        wizard->Set(String("no_crack_flags"), {Z3DDataMixin::TYPE_OBS_BOOL_LIST, &noCrackFlags});
    }
    constructing = false;
}

RegionsPanel::~RegionsPanel()
{
    // Unregisters and deletes the bound widgets while the values they refer to still exist.
    displayedRegion.RemoveObserver(this);
    enableGroups.Clear();
    DeleteChildren(this);
}

List<int> RegionsPanel::TickedRegions() const
{
    List<int> ticked;
    // Bounded by both lists, so a flag list shorter than the id list is not read past its end. Ids
    // 1, 3, 4 with flags false, true, true give 3, 4.
    for (int i = 0; i < regionIds.Count() && i < noCrackFlags.Count(); ++i)
        if (noCrackFlags[i])
            ticked.Append(regionIds[i]);
    return ticked;
}

void RegionsPanel::ShowRegion(int region)
{
    // Everything drawn before is discarded and the "solid" group is filled anew. The edge curves
    // are those of the whole reconstruction; only the patches are limited to the chosen region.
    display->ClearAll();
    display->PushGroup(String("solid"));
    DrawEdgeCurves(*display, *recon);
    if (recon->recon) {
        const ZTools::RegionPatchSet set = ZTools::MakeRegionPatchSet(region, *recon->recon, recon->facet_patches);
        // The limit itself still counts as curved: 15000 patches are drawn curved, 15001 flat. The
        // choice holds for the whole region, so the two styles are not mixed.
        const bool curved = set.count <= kCurvedFacetLimit;
        for (int i = 0; i < set.count; ++i)
            DrawBezierPatch(*display, set.patches[i], curved);
    }
    display->PopGroup();
    display->Draw();
}

void RegionsPanel::OnEnter()
{
    if (constructing || !paintedOnce || regionIds.Count() == 0)
        return;
    ShowRegion(displayedRegion.value);
    // Visibility is set after ShowRegion has rebuilt the group, and the second draw makes it take
    // effect.
    display->SetGroupVisible(String("solid"), true);
    display->SetGroupVisible(String("mesh"), false);
    display->Draw();
}

void RegionsPanel::OnChange(int, int)
{
    OnEnter();
}

long RegionsPanel::onPaint(FXObject* sender, FXSelector selector, void* data)
{
    Z3DGlDialogPanel::onPaint(sender, selector, data);
    if (!paintedOnce) {
        // Must be set before OnEnter, which otherwise returns at once. With no regions OnEnter
        // still does nothing, so the group visibility is set here as well.
        paintedOnce = true;
        OnEnter();
        display->SetGroupVisible(String("solid"), true);
        display->SetGroupVisible(String("mesh"), false);
    }
    display->Draw();
    return 1;
}

FXIMPLEMENT(NoCrackRegionWizard, Z3DDialogBox, nullptr, 0)

NoCrackRegionWizard::NoCrackRegionWizard(FXWindow* owner, const Z3DView::ViewState& viewState, const String& title,
                                         const ZTools::GeomRecon& recon, const Dict<int, int>& noCrack)
    : Z3DDialogBox(owner, title.CStr(), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10)
{
    // Passes this dialog as the panel's wizard, so the panel registers its ids and flags here
    // during its own construction.
    panel = new RegionsPanel(container, viewState, this, recon, noCrack);
}
