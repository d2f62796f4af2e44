/*
 * Lets the user pick one of six traction kinds and, in a separate dialog, the load step and
 * amplitude that go with it. The type page registers its members in the wizard's record;
 * tract_type selects the following page through SuccessorIndex, and load_step later decides in
 * TractionRecord whether a temperature page follows. The dialog's panel works on its own
 * observables and hands the result back through GetSelection, which the type page reads after the
 * dialog is accepted.
 */
#include "gui/dialogs/model/TractTypePanel.h"

#include "femodel/FemModel.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/dialogs/model/TractionWidgets.h"
#include "gui/framework/UiText.h"

#include <algorithm>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

// The analysis code for which the dialog gets its "Variation" box; for other codes functionList,
// varyButton and listGroup stay null.
constexpr int kAdvancedAbaqusCode = 4;
// Upper limit for the rows a drop-down list shows at once.
constexpr int kAdvancedVisibleRows = 15;

} // namespace

// ---------------------------------------------------------------- advanced options

FXIMPLEMENT(AdvancedPanel, Z3DDialogPanel, nullptr, 0)

AdvancedPanel::AdvancedPanel(FXComposite* parent, Z3DDialogBox* box, const ZTools::FemModel* model,
                             int analysisCode)
    : Z3DDialogPanel(parent, box)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);

    FXGroupBox* steps = TractionGroup(column, "Load Step");
    new Z3DRadioButtonObs(&stepChoice, 0, steps, UiLabel("Create new load step"));
    new Z3DRadioButtonObs(&stepChoice, 1, steps, UiLabel("Add to existing load step"));
    auto* stepRow = new FXHorizontalFrame(steps, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* stepLabel = new FXLabel(stepRow, UiLabel("Load step: "));
    stepList = new Z3DIntListBoxObs(&stepIndex, stepRow);
    // The list names the existing load steps (entry 0 of the model's list is
    // the initial state); a model with only that entry still offers "-".
    const int entries = model ? model->loadSteps.Count() : 1;
    // Entry 0 is the initial state, so a model with 4 entries offers "1", "2" and "3". Row 0 of
    // the list is therefore step 1, which GetSelection makes up for by adding 1.
    if (entries <= 1) {
        stepList->appendItem("-");
    } else {
        for (int step = 1; step < entries; ++step)
            stepList->appendItem(FXString(String(step).CStr()));
    }
    // The lower bound keeps one row visible for "-": 1 entry gives clamp(0, 1, 15) = 1, while 20
    // entries give 15.
    stepList->setNumVisible(std::clamp(entries - 1, 1, kAdvancedVisibleRows));
    stepList->setCurrentItem(0);
    Z3DEnableGroupBase* stepGroup = AddEnableGroup(&stepChoice, 1);
    stepGroup->AddWidget(stepLabel);
    stepGroup->AddWidget(stepList);

    if (analysisCode == kAdvancedAbaqusCode) {
        if (model) {
            List<int> ids;
            for (const auto& entry : model->amplitudes)
                ids.Append(entry.key);
            // Sorting gives the list an order by id that does not depend on how the dictionary
            // iterates. An amplitude without points is then left out.
            std::sort(ids.begin(), ids.end());
            for (int id : ids) {
                const auto& amplitude = model->amplitudes.Get(id);
                if (amplitude.points.Count() > 0)
                    functionNames.Append(amplitude.name);
            }
        }
        FXGroupBox* variationBox = TractionGroup(column, "Variation");
        new Z3DRadioButtonObs(&variation, 0, variationBox, UiLabel("Constant traction"));
        varyButton = new Z3DRadioButtonObs(&variation, 1, variationBox, UiLabel("Vary with amplitude function"));
        auto* functionRow = new FXHorizontalFrame(variationBox, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
        auto* functionLabel = new FXLabel(functionRow, UiLabel("Function: "));
        functionList = new Z3DIntListBoxObs(&functionIndex, functionRow);
        // The placeholder goes into the list box but not into functionNames, so its index 0 fails
        // the range check in GetSelection and no amplitude is returned.
        if (functionNames.Count() == 0)
            functionList->appendItem("----");
        // Names are added in the order of functionNames, because functionIndex is used as an index
        // into that list.
        for (const String& name : functionNames)
            functionList->appendItem(FXString(name.CStr()));
        functionList->setNumVisible(std::clamp(functionList->getNumItems(), 1, kAdvancedVisibleRows));
        functionList->setCurrentItem(0);

        // The "Vary" button depends on one condition, whether there are functions at all; the row
        // below it needs its own group with two.
        Z3DEnableGroupBase* available = AddEnableGroup(&functionsAvailable);
        available->AddWidget(varyButton);
        // The function row needs both: functions to choose from and the choice to vary.
        auto both = std::make_unique<Z3DEnableAndGroupObs>();
        both->AddCondition(&functionsAvailable);
        both->AddCondition(&variation, 1);
        both->AddWidget(functionLabel);
        both->AddWidget(functionList);
        // This group is held apart from enableGroups, so the destructor has to release it
        // separately.
        listGroup = std::move(both);
        functionsAvailable.Set(functionNames.Count() > 0);
    }
    stepChoice.Set(0);
    variation.Set(0);
}

AdvancedPanel::~AdvancedPanel()
{
    // Both kinds of group refer to widgets and are released before the widgets are deleted. The
    // widgets go here, while the observables they are bound to still exist.
    listGroup.reset();
    enableGroups.Clear();
    DeleteChildren(this);
}

AdvancedPanel::Selection AdvancedPanel::GetSelection() const
{
    Selection selection;
    // Picking "3" gives stepIndex 2 and so load step 3. With "Create new load step" the selection
    // keeps its -1, whatever the list shows.
    if (stepChoice.value == 1)
        selection.loadStep = stepIndex.value + 1;
    // Without the "Variation" box variation stays 0 and the amplitude name stays empty.
    if (variation.value == 1 && functionIndex.value >= 0 && functionIndex.value < functionNames.Count())
        selection.amplitude = functionNames[functionIndex.value];
    return selection;
}

// ---------------------------------------------------------------- type page

FXDEFMAP(TractTypePanel) TractTypePanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, TractTypePanel::ID_ADVANCED, TractTypePanel::OnAdvanced),
};

FXIMPLEMENT(TractTypePanel, Z3DWizardPanel, TractTypePanelMap, ARRAYNUMBER(TractTypePanelMap))

TractTypePanel::TractTypePanel(FXComposite* parent, Z3DVsWizard* owner, const ZTools::FemModel* femModel,
                               int code)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner), model(femModel), analysisCode(code)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    FXGroupBox* kinds = TractionGroup(column, "Crack Face Traction/Residual Stress Type");
    const char* labels[] = {"Constant Crack Face Pressure", "1-D Radial Residual Stress Distribution",
                            "2-D Radial Residual Stress Distribution", "1-D Polynomial Traction Distribution",
                            "Surface Treatment Residual Stress Distribution", "Residual Stress Defined On a Mesh"};
    // The button values run from 1 to 6 and the label array from 0, hence kind - 1.
    for (int kind = 1; kind <= 6; ++kind)
        new Z3DRadioButtonObs(&tractType, kind, kinds, UiLabel(labels[kind - 1]));
    advancedButton = new FXButton(kinds, UiLabel("Advanced"), nullptr, this, ID_ADVANCED,
                                  FXuint(BUTTON_NORMAL) | LAYOUT_LEFT);
    tractType.Set(1);
    loadStep = -1;
    amplitude = String();
    // tract_type is registered as an observable, but load_step and amplitude as a plain int and
    // string: they change by simple assignment in OnAdvanced and notify no one.
    wizard->Set(String("tract_type"), {Z3DDataMixin::TYPE_OBS_INT, &tractType});
    wizard->Set(String("load_step"), {Z3DDataMixin::TYPE_INT, &loadStep});
    wizard->Set(String("amplitude"), {Z3DDataMixin::TYPE_STRING, &amplitude});
}

TractTypePanel::~TractTypePanel()
{
    // Groups first, then the widgets, while tractType, to which the radio buttons are bound, is
    // still alive.
    enableGroups.Clear();
    DeleteChildren(this);
}

int TractTypePanel::SuccessorIndex()
{
    // Kind 1 leads to successor 0 and kind 6 to successor 5; the clamp keeps a value outside 1 to
    // 6 from giving an index outside that range.
    return std::clamp(tractType.value, 1, 6) - 1;
}

long TractTypePanel::OnAdvanced(FXObject*, FXSelector, void*)
{
    Z3DDialogBox box(this, UiLabel("Advanced options"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10);
    // The panel is a child of the dialog's container and is deleted along with it, so the
    // selection has to be read before box goes out of scope.
    auto* panel = new AdvancedPanel(box.container, &box, model, analysisCode);
    // Cancelling leaves the earlier choice in place. Accepting replaces both values, and since the
    // new dialog starts from its defaults, accepting it untouched resets them to -1 and an empty
    // name.
    if (box.execute(PLACEMENT_CURSOR)) {
        const AdvancedPanel::Selection selection = panel->GetSelection();
        loadStep = selection.loadStep;
        amplitude = selection.amplitude;
    }
    return 1;
}
