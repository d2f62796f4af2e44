/*
 * Assembles the nucleation wizard and gathers its answers. The model page picks one of five
 * criteria and leads to that criterion's page, from which the path goes on to the residual pages,
 * the length scale or the contours. The averaging kind and the residual flag live in the wizard
 * and are passed by pointer to the criterion pages, so a choice made on one page holds for the
 * others. GetSettings and GetResidual read the pages' current values on demand, and the wizard
 * hands itself out as their source.
 */
#include "gui/dialogs/fretting/FrettingNucleationWizard.h"

#include "core/CoreRecords.h"
#include "femodel/FemResults.h"
#include "growth/fretting/FretContactData.h"
#include "growth/fretting/FrettingLifeData.h"
#include "gui/dialogs/fretting/NucleationCriterionPanels.h"
#include "gui/dialogs/fretting/NucleationPages.h"
#include "gui/dialogs/fretting/SurfResidualPages.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/UiText.h"
#include "topology/GeomRecon.h"

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

// The order is shared by the radio labels and buttons, the successor names given to AddPanel and
// the criteria array in GetSettings, so a new type must be added to all of them at the same
// position. FRET_NONE, 5, marks a value outside the five.
enum ModelType { FRET_SEQ = 0, FRET_GCRIT, FRET_SWT, FRET_RUIZ, FRET_MSWT, FRET_NONE };

} // namespace

// ---------------------------------------------------------------- model page

FXIMPLEMENT(NucleationModelPanel, Z3DWizardPanel, nullptr, 0)

NucleationModelPanel::NucleationModelPanel(FXComposite* parent, Z3DWizard* wizard,
                                           const ZTools::FemResults* results)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 10, 10, 10, 10)
{
    auto* box = new FXGroupBox(this, UiLabel("Specify fretting nucleation model:"),
                               FXuint(GROUPBOX_TITLE_LEFT) | FRAME_RIDGE | LAYOUT_FILL_X);
    static const char* const labels[5] = {"Equivalent Stress", "Critical Shear Stress",
                                          "Critical Smith-Watson-Topper", "Ruiz-Chen", "Modified SWT"};
    for (int type = 0; type < 5; ++type)
        buttons[type] = new Z3DRadioButtonObs(&nucleation_model, type, box, UiLabel(labels[type]));
    wizard->Set("nucleation_model", {Z3DDataMixin::TYPE_OBS_INT, &nucleation_model});
    wizard->Set("save_to_file", {Z3DDataMixin::TYPE_OBS_STRING, &save_to_file});
    // The default comes before the tests below, because missing stress results replace it with
    // Ruiz-Chen.
    nucleation_model.Set(FRET_SEQ);

    // Null results count as having neither strain nor stress, which leaves Ruiz-Chen as the one
    // enabled choice.
    const bool strain = results && results->HasType(ZTools::FemResults::TotalStrain, 0);
    const bool stress = results && results->HasType(ZTools::FemResults::Stress, 0);
    if (!strain) {
        buttons[FRET_SWT]->disable();
        buttons[FRET_MSWT]->disable();
    }
    // Ruiz-Chen reads the contact results alone.
    if (!stress) {
        for (int type : {FRET_SEQ, FRET_GCRIT, FRET_SWT, FRET_MSWT})
            buttons[type]->disable();
        nucleation_model.Set(FRET_RUIZ);
    }
}

// The result is an index into the successor names given to AddPanel for this page: 3 leads to
// "Ruiz-Chen". A value outside the range falls back to 0 so that the index always names a page.
int NucleationModelPanel::SuccessorIndex()
{
    const int type = nucleation_model.value;
    return type >= FRET_SEQ && type <= FRET_MSWT ? type : FRET_SEQ;
}

// Unlike SuccessorIndex, an invalid choice is reported here as FRET_NONE and not turned into the
// first criterion, so GetSettings can tell that no criterion page applies.
void NucleationModelPanel::GetModel(int& modelType, String& saveFile) const
{
    const int type = nucleation_model.value;
    modelType = type >= FRET_SEQ && type <= FRET_MSWT ? type : FRET_NONE;
    saveFile = save_to_file.value;
}

// ---------------------------------------------------------------- wizard

FXIMPLEMENT(FrettingNucleationWizard, Z3DGlWizard, nullptr, 0)

FrettingNucleationWizard::FrettingNucleationWizard(FXWindow* owner, const FXString& title,
                                                   const Z3DView::ViewState& viewState,
                                                   const Z3DView::DisplayManager& display,
                                                   const ZTools::GeomRecon* geometry, const ZTools::FemModel* model,
                                                   const ZTools::FemResults* results, ZTools::MeshTools* tools,
                                                   ZCore::FrettingState* state)
    : Z3DGlWizard(owner, title, viewState), state(state), scaleDisplay(display.Clone()),
      contourDisplay(display.Clone())
{
    // Without a geometry both pointers stay empty, and the two 3-D pages are given null.
    if (geometry) {
        scaleGeometry = std::make_unique<ZTools::GeomRecon>(*geometry);
        contourGeometry = std::make_unique<ZTools::GeomRecon>(*geometry);
    }
    // The state itself must not be null. Half the smallest node spacing is the starting length: a
    // spacing of 0.02 gives 0.01, while missing contact data or a spacing of 0 gives 0.001.
    const double spacing = state->contactData ? state->contactData->minNodeSpacing : 0.0;
    initial_length_scale = spacing > 0.0 ? spacing / 2.0 : 0.001;
    Set("initial_length_scale", {Z3DDataMixin::TYPE_DOUBLE, &initial_length_scale});
    Set("do_averaging", {Z3DDataMixin::TYPE_OBS_INT, &do_averaging});
    Set("add_residual", {Z3DDataMixin::TYPE_OBS_BOOL, &add_residual});

    // The criterion pages offer the life data's fit; a record without life
    // data gets an empty one, so the pages need not ask.
    if (!state->lifeData)
        state->lifeData = std::make_unique<ZTools::FrettingLifeData>();
    // The pages borrow this pointer while the state keeps ownership, so the state's life data must
    // not be replaced while the wizard is open.
    ZTools::FrettingLifeData* life = state->lifeData.get();

    modelPanel = new NucleationModelPanel(switcher, this, results);
    // The names stand in model type order, since SuccessorIndex returns the type itself.
    AddPanel(modelPanel, "NucleationPanel",
             List<String>{String("EquivStress"), String("CritShearStress"), String("SmithWatsonTopper"),
                          String("Ruiz-Chen"), String("ModifiedSWT")});
    // The ways on from a criterion page: straight to the contours, through the residual stress, or
    // to the averaging length. Successors are chosen by position, so the order matters to the
    // pages as well.
    const List<String> afterCriterion{String("Contour"), String("SelectResidual"), String("NucleationScale")};
    equivalentStress = new EquivalentStressPanel(switcher, this, life, &do_averaging, &add_residual);
    AddPanel(equivalentStress, "EquivStress", afterCriterion);
    criticalShear = new CriticalShearStressPanel(switcher, this, life, &do_averaging, &add_residual);
    AddPanel(criticalShear, "CritShearStress", afterCriterion);
    smithWatsonTopper = new SmithWatsonTopperPanel(switcher, this, life, &do_averaging, &add_residual);
    AddPanel(smithWatsonTopper, "SmithWatsonTopper", afterCriterion);
    // Ruiz-Chen gets no residual flag and has one successor, so its path bypasses the residual
    // pages.
    ruiz = new RuizPanel(switcher, this, life, &do_averaging);
    AddPanel(ruiz, "Ruiz-Chen", "NucleationScale");
    modifiedSwt = new ModifiedSWTPanel(switcher, this, life, &do_averaging, &add_residual);
    AddPanel(modifiedSwt, "ModifiedSWT", afterCriterion);
    residualPanel = new SurfResidualPanel(switcher, this);
    AddPanel(residualPanel, "SelectResidual", "SelectResidualSurface");
    residualSelectPanel = new SurfResidualSelectPanel(switcher, this, viewState, model);
    AddPanel(residualSelectPanel, "SelectResidualSurface",
             List<String>{String("Contour"), String("NucleationScale")});
    // This page and the contour page each work on their own display and geometry copy, so they do
    // not share drawing state.
    scalePanel = new NucleationScalePanel(switcher, this, scaleDisplay.get(), scaleGeometry.get(), model, results,
                                          tools, state);
    AddPanel(scalePanel, "NucleationScale", "Contour");
    contourPanel = new FrettingContourPanel(switcher, this, contourDisplay.get(), contourGeometry.get(), model,
                                            results, tools, state);
    AddPanel(contourPanel, "Contour", "");

    // Last, so that every page's radio buttons and checks show the defaults.
    do_averaging.Set(0);
    add_residual.Set(false);
}

// The pages' canvases go with the window tree; the displays must not keep them.
FrettingNucleationWizard::~FrettingNucleationWizard()
{
    scaleDisplay->SetCanvas(nullptr);
    contourDisplay->SetCanvas(nullptr);
}

// Can be called at any time, as it only reads the pages' present values into a new object.
NucleationSettings FrettingNucleationWizard::GetSettings() const
{
    NucleationSettings settings;
    modelPanel->GetModel(settings.modelType, settings.saveFile);
    const int averaging = do_averaging.value;
    // Only 1 and 2 pass through; a value such as 3 or -1 becomes 0.
    settings.averaging = averaging == 1 || averaging == 2 ? averaging : 0;
    settings.addResidual = add_residual.value;
    // Indexed by model type, so the entries must keep the enum's order.
    const NucleationCriterionPanel* const criteria[5] = {equivalentStress, criticalShear, smithWatsonTopper, ruiz,
                                                         modifiedSwt};
    // The test keeps FRET_NONE, 5, from reading past the end of the five-entry array; the settings
    // then carry the scale page's parameters alone.
    if (settings.modelType >= FRET_SEQ && settings.modelType <= FRET_MSWT)
        criteria[settings.modelType]->GetParams(settings.params);
    // The scale page's values go even when the page was never shown.
    scalePanel->GetParams(settings.params);
    return settings;
}

// The residual flag is not consulted here: the function and faces are handed over even when it is
// off, and the flag travels separately in the settings.
void FrettingNucleationWizard::GetResidual(ZTools::InterpFunc& function, List<int>& faceCodes) const
{
    function = residualPanel->function;
    residualSelectPanel->SelectedFaceCodes(faceCodes);
}
