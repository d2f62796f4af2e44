/*
 * Offers the options for saving an analysis, either alone or after a page that chooses the
 * analysis code. The save page owns its values as observables, ties its widgets to them and
 * registers their addresses with the wizard under fixed names. The caller reads the choices
 * through those names, so it has to do so while the wizard and its page still exist. Each wizard
 * chains its pages by name: the third argument of AddPanel names the page that follows, and an
 * empty one ends the chain.
 */
#include "gui/dialogs/modelfiles/SaveAsWizards.h"

#include "base/String.h"
#include "gui/dialogs/analysis/SolverCodePanels.h"
#include "gui/dialogs/modelfiles/MeshCommon.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

using namespace FX;
using ZTools::String;

FXIMPLEMENT(SaveAsPanel, Z3DWizardPanel, nullptr, 0)

SaveAsPanel::SaveAsPanel(FXComposite* pageContainer, Z3DWizard* wizard)
    : Z3DWizardPanel(pageContainer, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    FXGroupBox* group = MakeTitledGroup(this, "Save As Options:");
    auto* column = new FXVerticalFrame(group, LAYOUT_FILL_X | LAYOUT_FILL_Y);

    auto* order = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(order, UiLabel("Define local elements as:"));
    // The order is coded 1 for linear and 2 for quadratic here, while the mesh export's elemOrder
    // uses 0 and 1, so the two values cannot be exchanged directly.
    new Z3DRadioButtonObs(&output_et, 1, order, UiLabel("all linear"));
    new Z3DRadioButtonObs(&output_et, 2, order, UiLabel("all quadratic"));
    new FXLabel(order, UiLabel(" (quadratic needed to compute SIFs)"));

    auto* renumberRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new Z3DCheckButtonObs(&renumber, renumberRow, UiLabel("Renumber"));
    // Both start numbers and their labels join this group, so they can be edited only while
    // "Renumber" is ticked.
    renumberGroup = std::make_unique<Z3DEnableGroupObs>(&renumber);

    auto* numbers = new FXGroupBox(column, FXString::null, FXuint(FRAME_GROOVE) | LAYOUT_FILL_X);
    auto* numbersRow = new FXHorizontalFrame(numbers, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    renumberGroup->AddWidget(new FXLabel(numbersRow, UiLabel("Nodes start at:")));
    renumberGroup->AddWidget(new Z3DIntFieldObs(&start_node, numbersRow, 10, nullptr, 0, JUSTIFY_RIGHT));
    renumberGroup->AddWidget(new FXLabel(numbersRow, UiLabel("Elements start at:")));
    renumberGroup->AddWidget(new Z3DIntFieldObs(&start_elem, numbersRow, 10, nullptr, 0, JUSTIFY_RIGHT));

    auto* transferRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new Z3DCheckButtonObs(&transfer_bc, transferRow, UiLabel("Transfer all bc's:"));

    auto* infoRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new Z3DRadioButtonObs(&step_info, 0, infoRow, UiLabel("Write solution info"));
    new Z3DRadioButtonObs(&step_info, 1, infoRow, UiLabel("Suppress solution info"));

    // The items hold pointers into this panel, not copies, and their type tags must match the
    // members' types. The names are what callers look up, so renaming one here breaks its reader.
    wizard->Set("output_et", {Z3DDataMixin::TYPE_OBS_INT, &output_et});
    wizard->Set("transfer_bc", {Z3DDataMixin::TYPE_OBS_BOOL, &transfer_bc});
    wizard->Set("renumber", {Z3DDataMixin::TYPE_OBS_BOOL, &renumber});
    wizard->Set("start_node", {Z3DDataMixin::TYPE_OBS_INT, &start_node});
    wizard->Set("start_elem", {Z3DDataMixin::TYPE_OBS_INT, &start_elem});
    wizard->Set("step_info", {Z3DDataMixin::TYPE_OBS_INT, &step_info});
    // These starting values repeat the defaults in the header; a change to one needs the same
    // change in the other.
    renumber.Set(true);
    start_node.Set(1);
    start_elem.Set(1);
    output_et.Set(2);
    transfer_bc.Set(true);
    step_info.Set(0);
}

// The widgets and the enable group observe the values: they go first.
SaveAsPanel::~SaveAsPanel()
{
    // The group goes before the widgets it holds, and both before the observables, which are
    // destroyed only after this body.
    renumberGroup.reset();
    DeleteChildren(this);
}

FXIMPLEMENT(ZdbSaveAsWizard, Z3DWizard, nullptr, 0)

ZdbSaveAsWizard::ZdbSaveAsWizard(FXWindow* owner, const FXString& title, int solverSet, int analysisCode)
    : Z3DWizard(owner, title, FXuint(DECOR_TITLE) | DECOR_BORDER | DECOR_RESIZE)
{
    codePanel = new StaticAnalysisCodePanel(switcher, this, solverSet, analysisCode);
    AddPanel(codePanel, "Code", "SaveAs");
    saveAsPanel = new SaveAsPanel(switcher, this);
    AddPanel(saveAsPanel, "SaveAs", "");
}

ZdbSaveAsWizard::~ZdbSaveAsWizard()
{
    // The pages are deleted here while the wizard they were built with is still whole.
    DeleteChildren(switcher);
}

FXIMPLEMENT(AnalysisSaveAsWizard, Z3DWizard, nullptr, 0)

AnalysisSaveAsWizard::AnalysisSaveAsWizard(FXWindow* owner, const FXString& title)
    : Z3DWizard(owner, title, FXuint(DECOR_TITLE) | DECOR_BORDER | DECOR_RESIZE)
{
    saveAsPanel = new SaveAsPanel(switcher, this);
    AddPanel(saveAsPanel, "SaveAs", "");
}

AnalysisSaveAsWizard::~AnalysisSaveAsWizard()
{
    DeleteChildren(switcher);
}
