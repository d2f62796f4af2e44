/*
 * Builds the wizard pages on which the solver is chosen and, for a growth analysis, the base file
 * name and step are entered. The pages own observable values, bind their buttons and fields to
 * them, and register the addresses of these values in the wizard by name. One table links a solver
 * code to its button and to the page that comes next. The widgets have to be deleted while the
 * values they observe still exist.
 */
#include "gui/dialogs/analysis/SolverCodePanels.h"

#include "gui/framework/DataMixin.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/Form.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

using namespace FX;
using ZTools::String;
using Solver = Zorva3DObjectBase;

namespace {

struct SolverName {
    int code;
    const char* name;   // shown as it is, in every language
};
// The position in this table is both the index into `buttons` and the successor index, so the
// order must agree with the order of the run-options pages.
constexpr SolverName kSolvers[5] = {
    {Solver::ANSYS, "ANSYS"}, {Solver::ABAQUS, "ABAQUS"}, {Solver::NASTRAN, "NASTRAN"},
    {Solver::SIERRA, "SIERRA"}, {Solver::TARMEK, "TARMEK"},
};

// Needs an exact match: several codes combined as bits, or an unknown code, give -1.
int SolverIndex(int code)
{
    for (int i = 0; i < 5; ++i) {
        if (kSolvers[i].code == code)
            return i;
    }
    return -1;
}

void NewLabel(Z3DForm* form, const char* text, int row)
{
    new FXLabel(form, UiLabel(text), nullptr, LABEL_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    form->Place(0, row, 1, 1, 1, 2);
}

constexpr FXuint kFieldFrame = FXuint(FRAME_SUNKEN) | FRAME_THICK | JUSTIFY_LEFT;

} // namespace

// ---------------------------------------------------------------- shared choice

FXIMPLEMENT(SolverCodeChoicePanel, Z3DWizardPanel, nullptr, 0)

SolverCodeChoicePanel::SolverCodeChoicePanel(FXComposite* parent, Z3DWizard* wizard, int availableCodes)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4),
      wizard(wizard),
      available_codes(availableCodes)
{
    auto* group = new FXGroupBox(this, UiLabel("Analysis Code"),
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_THICK | FRAME_RAISED | LAYOUT_FILL_X, 0, 0, 0,
                                 0, 4, 4, 4, 4, 4, 4);
    form = new Z3DForm(group, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    NewLabel(form, "Analysis code:", 0);
    auto* row = new FXHorizontalFrame(form, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    form->Place(1, 0, 1, 1, 0, 2);
    for (int i = 0; i < 5; ++i) {
        // An unavailable solver leaves its slot in `buttons` null, which `Button` passes on and
        // `SetModelCode` tests for.
        if ((available_codes & kSolvers[i].code) == 0)
            continue;
        buttons[i] = new Z3DRadioButtonObs(&code, kSolvers[i].code, row, kSolvers[i].name, nullptr, 0,
                                           RADIOBUTTON_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    }
    // The wizard is handed the address of `code`, not its value, so this page must live as long as
    // the name is looked up.
    wizard->Set("analysis_code", {Z3DDataMixin::TYPE_OBS_INT, &code});
}

SolverCodeChoicePanel::~SolverCodeChoicePanel()
{
    DeleteChildren(this);
}

Z3DRadioButtonObs* SolverCodeChoicePanel::Button(int solverCode) const
{
    const int index = SolverIndex(solverCode);
    return index < 0 ? nullptr : buttons[index];
}

void SolverCodeChoicePanel::SetModelCode(int modelCode)
{
    // The code is stored before the availability test, so it is kept even when no button stands
    // for it.
    code.Set(modelCode);
    // A model is analysed with the solver it was built for; any other code
    // (an unknown model type, a database model) leaves the choice open.
    if (!Button(modelCode))
        return;
    for (Z3DRadioButtonObs* button : buttons) {
        if (button && button->ownValue != modelCode)
            button->disable();
    }
}

int SolverCodeChoicePanel::SuccessorIndex()
{
    // A code outside the table gives -1, which is no page index, so it is turned into 0.
    const int index = SolverIndex(code.value);
    return index < 0 ? 0 : index;
}

// ---------------------------------------------------------------- growth page

FXIMPLEMENT(AnalysisCodePanel, SolverCodeChoicePanel, nullptr, 0)

AnalysisCodePanel::AnalysisCodePanel(FXComposite* parent, Z3DWizard* wizard, int availableCodes)
    : SolverCodeChoicePanel(parent, wizard, availableCodes)
{
    // Row 0 holds the solver buttons, so the page's own rows start at 1.
    NewLabel(form, "Base filename (avoid spaces and special characters):", 1);
    new Z3DStringFieldObs(&base_name, form, 50, nullptr, 0, kFieldFrame, 0, 0, 0, 0);
    form->Place(1, 1, 3, 1, 0, 2);
    NewLabel(form, "Current crack growth step:", 2);
    new Z3DIntFieldObs(&current_step, form, 50, nullptr, 0, FXuint(TEXTFIELD_INTEGER) | kFieldFrame, 0, 0, 0, 0);
    form->Place(1, 2, 3, 1, 0, 2);
    wizard->Set("base_name", {Z3DDataMixin::TYPE_OBS_STRING, &base_name});
    wizard->Set("current_step", {Z3DDataMixin::TYPE_OBS_INT, &current_step});
    current_step.Set(1);
    base_name.Set(String());
}

// The fields observe this class's values, which go before the base deletes
// the children.
AnalysisCodePanel::~AnalysisCodePanel()
{
    DeleteChildren(this);
}

bool AnalysisCodePanel::IsComplete()
{
    const String base = wizard->GetString("base_name");
    if (base.IsEmpty() || wizard->GetInt("current_step") < 0)
        return false;
    // Only the last part of the path is tested: "my runs/crack1" passes, "runs/crack 1" does not.
    return base.PathFileName().Find(' ') < 0;
}

// ---------------------------------------------------------------- static page

FXIMPLEMENT(StaticAnalysisCodePanel, SolverCodeChoicePanel, nullptr, 0)

StaticAnalysisCodePanel::StaticAnalysisCodePanel(FXComposite* parent, Z3DWizard* wizard, int availableCodes,
                                                 int initialCode)
    : SolverCodeChoicePanel(parent, wizard, availableCodes)
{
    code.Set(initialCode);
    if (code.value == -1)
        code.Set(Solver::ANSYS);
}

bool StaticAnalysisCodePanel::IsComplete()
{
    // This is a range test, not a table lookup: it relies on ANSYS having the lowest solver code
    // and TARMEK the highest.
    return code.value >= int(Solver::ANSYS) && code.value <= int(Solver::TARMEK);
}
