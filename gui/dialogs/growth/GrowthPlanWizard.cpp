#include "gui/dialogs/growth/GrowthPlanWizard.h"

#include "gui/dialogs/growth/FieldOptions.h"
#include "gui/dialogs/growth/UserGrowthStepPanel.h"
#include "gui/framework/BuiltinImages.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/Form.h"
#include "gui/framework/Icons.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "records/GrowthParams.h"
#include "records/GrowthPlan.h"

#include <fstream>

using namespace FX;
using growth_fields::kIntField;
using growth_fields::kRealField;
using ZTools::GrowthParams;
using ZTools::GrowthPlan;
using ZTools::List;
using ZTools::String;

namespace {

// The increment part's texts by extension type (crack extension, cycles,
// time, schedule passes): group title, constant choice, constant field,
// linear choice, first field, change field, user choice.
constexpr const char* kIncrementTexts[4][7] = {
    {"Specified crack growth steps", "Constant crack growth increments", "Crack growth step size = ",
     "Linearly increasing/decreasing crack growth increments", "First crack growth step size = ",
     "Change in step size at each step = ", "User defined crack growth increments"},
    {"Specified cycles crack growth steps", "Constant cycle count increments", "Cycle count for each step = ",
     "Linearly increasing/decreasing cycle count increments", "First step cycle count = ",
     "Change in cycle count at each step = ", "User specified cycle counts for each step"},
    {"Specified time crack growth steps", "Constant elapsed time crack increments", "Elapsed time for each step = ",
     "Linearly increasing/decreasing time increments", "first elapsed time = ",
     "Change in elapsed time at each step = ", "User specified elapsed time for each step"},
    {"Specified schedule passes crack growth steps", "Constant number of passes increments",
     "Number of passes for each step = ", "Linearly increasing/decreasing pass increments",
     "First number of passes = ", "Change in number of passes at each step = ",
     "User specified number of passes for each step"},
};

FXString IncrementText(int extensionType, int which)
{
    if (extensionType < 0 || extensionType > 3)
        return FXString();
    return UiLabel(kIncrementTexts[extensionType][which]);
}


} // namespace

FXDEFMAP(GrowthPlanPanel) GrowthPlanPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, GrowthPlanPanel::ID_DEFINE_STEPS, GrowthPlanPanel::onCmdDefineSteps),
    FXMAPFUNC(SEL_COMMAND, GrowthPlanPanel::ID_READ_STEPS, GrowthPlanPanel::onCmdReadSteps),
};

FXIMPLEMENT(GrowthPlanPanel, Z3DWizardPanel, GrowthPlanPanelMap, ARRAYNUMBER(GrowthPlanPanelMap))

GrowthPlanPanel::GrowthPlanPanel(FXComposite* parent, const GrowthParams& params)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4),
      extension_type(params.extendType)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    const bool fatigue = params.growthType == GrowthParams::SUBCRITICAL;

    if (fatigue) {
        criteriaGroup = new FXGroupBox(column, UiLabel("Growth Termination Criteria"),
                                       FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4);
        auto* grid = new FXMatrix(criteriaGroup, 3, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0,
                                  0, 4, 4);
        const struct {
            const char* text;
            ZTools::ObsValue<bool>* value;
        } fixedRows[] = {{"Completed load schedule", &full_schedule},
                         {"Critical stress intensity factor", &critical_k},
                         {"Threshold stress intensity factor", &threshold_k},
                         {"Crack front extension failure", &extension_failure}};
        for (const auto& row : fixedRows) {
            criteriaButtons.Append(new Z3DCheckButtonObs(row.value, grid, UiLabel(row.text)));
            new FXFrame(grid, FRAME_NONE);
            new FXFrame(grid, FRAME_NONE);
        }
        const struct {
            const char* text;
            ZTools::ObsValue<bool>* use;
            const char* label;
        } limitRows[] = {{"Maximum number of growth steps", &use_max_steps, "Steps:"},
                         {"Maximum number of load cycles", &use_max_cycles, "Cycles:"},
                         {"Maximum elapsed time", &use_max_time, "Time:"},
                         {"Maximum crack depth", &use_max_depth, "Depth:"}};
        ZTools::ObsValue<double>* limits[] = {&max_cycles, &max_time, &max_depth};
        for (int k = 0; k < 4; ++k) {
            criteriaButtons.Append(new Z3DCheckButtonObs(limitRows[k].use, grid, UiLabel(limitRows[k].text)));
            auto* label = new FXLabel(grid, UiLabel(limitRows[k].label), nullptr, FXuint(LABEL_NORMAL) | JUSTIFY_RIGHT |
                                                                                   LAYOUT_RIGHT | LAYOUT_CENTER_Y);
            FXWindow* field = k == 0 ? static_cast<FXWindow*>(new Z3DIntFieldObs(&num_steps, grid, 8, nullptr, 0,
                                                                               kIntField | LAYOUT_RIGHT))
                                     : new Z3DFloatFieldObs(limits[k - 1], grid, 8, nullptr, 0,
                                                            kRealField | LAYOUT_RIGHT);
            Z3DEnableGroupBase* group = AddEnableGroup(limitRows[k].use);
            group->AddWidget(label);
            group->AddWidget(field);
        }
        // Fatigue growth always stops at the end of the schedule and at the
        // critical and threshold intensities: shown ticked, never changed here.
        full_schedule.Set(true);
        critical_k.Set(true);
        threshold_k.Set(true);
        for (int k = 0; k < 3; ++k)
            criteriaButtons[k]->disable();
        extension_failure.Set(false);
        use_max_steps.Set(false);
        use_max_cycles.Set(false);
        use_max_time.Set(false);
        use_max_depth.Set(false);
        max_cycles.Set(0.0);
        max_time.Set(0.0);
        max_depth.Set(0.0);
    }

    incrementGroup = new FXGroupBox(column, IncrementText(extension_type, 0),
                                    FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4);
    auto* inner = new FXVerticalFrame(incrementGroup, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    auto* countRow = new FXHorizontalFrame(inner, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    if (!fatigue) {
        new FXLabel(countRow, UiLabel("Number of Crack Growth Steps = "), nullptr,
                    FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
        new Z3DIntFieldObs(&num_steps, countRow, 10, nullptr, 0, kIntField | LAYOUT_CENTER_Y);
    }

    // An indented, grooved frame under a choice.
    auto indented = [inner](FXuint boxOptions) {
        auto* row = new FXHorizontalFrame(inner, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        new FXFrame(row, FXuint(FRAME_NONE) | LAYOUT_FIX_WIDTH, 0, 0, 25, 0);
        return new FXHorizontalFrame(row, FXuint(FRAME_GROOVE) | LAYOUT_FILL_X | boxOptions, 0, 0, 0, 0, 4, 4, 4, 4);
    };

    new Z3DRadioButtonObs(&step_type, 0, inner, IncrementText(extension_type, 1));
    auto* constBox = indented(0);
    Z3DEnableGroupBase* constGroup = AddEnableGroup(&step_type, 0, 0);
    constGroup->AddWidget(new FXLabel(constBox, IncrementText(extension_type, 2), nullptr,
                                      FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y));
    constGroup->AddWidget(new Z3DFloatFieldObs(&const_step_size, constBox, 10, nullptr, 0, kRealField));

    new Z3DRadioButtonObs(&step_type, 1, inner, IncrementText(extension_type, 3));
    auto* form = new Z3DForm(indented(0));
    Z3DEnableGroupBase* linearGroup = AddEnableGroup(&step_type, 1, 1);
    linearGroup->AddWidget(new FXLabel(form, IncrementText(extension_type, 4)));
    form->Place(0, 0, 1, 1, 0, 0);
    linearGroup->AddWidget(new Z3DFloatFieldObs(&lin_step_start, form, 10, nullptr, 0, kRealField));
    form->Place(1, 0, 1, 1, 0, 0);
    linearGroup->AddWidget(new FXLabel(form, IncrementText(extension_type, 5)));
    form->Place(0, 1, 1, 1, 0, 0);
    linearGroup->AddWidget(new Z3DFloatFieldObs(&lin_step_inc, form, 10, nullptr, 0, kRealField));
    form->Place(1, 1, 1, 1, 0, 0);

    new Z3DRadioButtonObs(&step_type, 2, inner, IncrementText(extension_type, 6));
    auto* userBox = indented(0);
    icon = std::make_unique<Z3DRleIcon>(getApp(), kDetailsRle);
    buttonsRow = new FXHorizontalFrame(userBox, LAYOUT_CENTER_X, 0, 0, 0, 0, 0, 0, 0, 0);
    defineButton = new FXButton(buttonsRow, UiLabel("Define steps"), nullptr, this, ID_DEFINE_STEPS,
                                FXuint(BUTTON_NORMAL) | LAYOUT_CENTER_Y);
    readButton = new FXButton(buttonsRow, UiLabel("Read from file"), nullptr, this, ID_READ_STEPS,
                              FXuint(BUTTON_NORMAL) | LAYOUT_CENTER_Y);
    auto* iconLabel = new FXLabel(buttonsRow, FXString(), icon.get(), FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    tableRow = new FXHorizontalFrame(userBox, LAYOUT_CENTER_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* sunken = new FXVerticalFrame(tableRow, FXuint(FRAME_SUNKEN) | FRAME_THICK, 0, 0, 0, 0, 0, 0, 0, 0);
    stepTable = new Z3DFloatTable(sunken, nullptr, 0, FXuint(TABLE_NO_ROWSELECT) | TABLE_NO_COLSELECT);
    stepTable->setEditable(false);
    SizeStepTable(stepTable, 0, visible_rows);
    editButton = new FXButton(tableRow, UiLabel("Edit"), nullptr, this, ID_DEFINE_STEPS,
                              FXuint(BUTTON_NORMAL) | LAYOUT_CENTER_Y);
    tableRow->hide();
    Z3DEnableGroupBase* userGroup = AddEnableGroup(&step_type, 2, 2);
    for (FXWindow* widget : {static_cast<FXWindow*>(defineButton), static_cast<FXWindow*>(readButton),
                             static_cast<FXWindow*>(iconLabel), static_cast<FXWindow*>(stepTable),
                             static_cast<FXWindow*>(editButton)})
        userGroup->AddWidget(widget);

    step_type.Set(0);
}

GrowthPlanPanel::~GrowthPlanPanel()
{
    // The groups and the bound widgets observe the page's own values.
    enableGroups.Clear();
    DeleteChildren(this);
}

bool GrowthPlanPanel::IsComplete()
{
    return !(step_type.value == GrowthPlan::USER_STEPS && user_steps.Count() == 0);
}

void GrowthPlanPanel::SetPlan(const GrowthPlan& plan)
{
    num_steps.Set(plan.numSteps);
    step_type.Set(plan.stepType);
    const_step_size.Set(plan.constStepSize);
    lin_step_start.Set(plan.linStepStart);
    lin_step_inc.Set(plan.linStepInc);
    user_steps = plan.userSteps;

    const int criteria = plan.stopCriteria;
    if (criteria != 0) {
        full_schedule.Set((criteria & GrowthPlan::FULL_SCHED) != 0);
        critical_k.Set((criteria & GrowthPlan::KCRIT) != 0);
        threshold_k.Set((criteria & GrowthPlan::THRESH) != 0);
        use_max_steps.Set((criteria & GrowthPlan::MAX_STEPS) != 0);
        use_max_cycles.Set((criteria & GrowthPlan::MAX_CYCLES) != 0);
        use_max_time.Set((criteria & GrowthPlan::MAX_TIME) != 0);
        use_max_depth.Set((criteria & GrowthPlan::MAX_DEPTH) != 0);
        extension_failure.Set((criteria & GrowthPlan::FAILED_GROWTH) != 0);
    }
    if (use_max_cycles.value)
        max_cycles.Set(plan.maxCycles);
    if (use_max_time.value)
        max_time.Set(plan.maxTime);
    if (use_max_depth.value)
        max_depth.Set(plan.maxDepth);

    if (user_steps.Count() > 0)
        ShowStepTable();
}

void GrowthPlanPanel::GetPlan(GrowthPlan& plan) const
{
    plan.numSteps = num_steps.value;
    plan.stepType = step_type.value;
    plan.constStepSize = const_step_size.value;
    plan.linStepStart = lin_step_start.value;
    plan.linStepInc = lin_step_inc.value;
    plan.userSteps = user_steps;

    std::int32_t criteria = 0;
    if (full_schedule.value)
        criteria |= GrowthPlan::FULL_SCHED;
    if (critical_k.value)
        criteria |= GrowthPlan::KCRIT;
    if (threshold_k.value)
        criteria |= GrowthPlan::THRESH;
    if (use_max_steps.value)
        criteria |= GrowthPlan::MAX_STEPS;
    if (use_max_cycles.value)
        criteria |= GrowthPlan::MAX_CYCLES;
    if (use_max_time.value)
        criteria |= GrowthPlan::MAX_TIME;
    if (use_max_depth.value)
        criteria |= GrowthPlan::MAX_DEPTH;
    if (extension_failure.value)
        criteria |= GrowthPlan::FAILED_GROWTH;
    plan.stopCriteria = criteria;

    if (use_max_cycles.value)
        plan.maxCycles = max_cycles.value;
    if (use_max_time.value)
        plan.maxTime = max_time.value;
    if (use_max_depth.value)
        plan.maxDepth = max_depth.value;
    if (use_max_steps.value && plan.numSteps > plan.maxSteps)
        plan.maxSteps = plan.numSteps;
}

void GrowthPlanPanel::ShowStepTable()
{
    buttonsRow->hide();
    tableRow->show();
    SizeStepTable(stepTable, user_steps.Count(), visible_rows);
    if (FXWindow* top = getShell())
        top->resize(top->getDefaultWidth(), top->getDefaultHeight());
    for (int k = 0; k < user_steps.Count(); ++k)
        stepTable->setItemText(k, 0, FXString(String::Format("%12.6g", user_steps[k]).CStr()));
}

long GrowthPlanPanel::onCmdDefineSteps(FXObject*, FXSelector, void*)
{
    List<double> accepted;
    if (!DefineGrowthSteps(this, user_steps, accepted))
        return 1;
    user_steps = accepted;
    if (user_steps.Count() > 0)
        ShowStepTable();
    num_steps.Set(user_steps.Count());
    return 1;
}

long GrowthPlanPanel::onCmdReadSteps(FXObject*, FXSelector, void*)
{
    std::ifstream in;
    String fileName;
    if (!AskOpenFile(this, String("txt"), String("Text"), in, fileName, String(UiText("Crack steps file"))))
        return 1;
    List<double> steps;
    if (!ReadCrackStepsFile(this, in, fileName, steps))
        return 1;
    user_steps = steps;
    num_steps.Set(user_steps.Count());
    ShowStepTable();
    return 1;
}

FXIMPLEMENT(GrowthPlanWizard, Z3DWizard, nullptr, 0)

GrowthPlanWizard::GrowthPlanWizard(FXWindow* owner, const FXString& title, const GrowthParams& params)
    : Z3DWizard(owner, title, FXuint(DECOR_TITLE) | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10)
{
    panel = new GrowthPlanPanel(switcher, params);
    AddPanel(panel, "Plan", "");
}
