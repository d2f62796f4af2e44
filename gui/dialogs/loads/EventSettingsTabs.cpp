// The settings tabs of the load schedule editor: repeat count, temperature,
// hold time, static load steps with the mixed non-proportional loading
// values, and the K min above K max rule.
#include "gui/dialogs/loads/LoadSchedulePanel.h"

#include "growth/loading/LoadEvent.h"
#include "gui/dialogs/loads/LoadEventCreator.h"
#include "gui/dialogs/loads/LoadStepDisplay.h"
#include "gui/dialogs/loads/SimpleSchedulePanels.h"
#include "gui/framework/Icons.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/ToggleLists.h"
#include "gui/framework/UiText.h"
#include "gui/plots/EquationWidgets.h"

using namespace FX;
using ZTools::LoadEvent;

namespace {

// Shared by the real-number fields of these tabs; the repeat count builds its own set because it
// takes integers.
constexpr FXuint kSettingsFieldOptions = FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK;

// A row without padding of its own, so that its widgets line up with those placed straight into
// the surrounding box. It is a child of the parent, which deletes it.
FXHorizontalFrame* SettingsRow(FXComposite* parent)
{
    return new FXHorizontalFrame(parent, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// An enable group over a bool, kept in the list.
Z3DEnableGroupBase* BoolGroup(ZTools::ObsValue<bool>* value, ZTools::List<std::unique_ptr<Z3DEnableGroupBase>>& groups)
{
    // The list owns the group and the caller gets a plain pointer for adding widgets. The pointer
    // stays good when the list grows, because only the unique_ptr moves and not the group it
    // points to.
    groups.Append(std::make_unique<Z3DEnableGroupObs>(value));
    return groups[-1].get();
}

// An enable group while the bool is true and the int has the value.
Z3DEnableGroupBase* AndGroup(ZTools::ObsValue<bool>* on, ZTools::ObsValue<int>* value, int expected,
                             ZTools::List<std::unique_ptr<Z3DEnableGroupBase>>& groups)
{
    // A null `value` leaves the int condition out and makes the bool the sole condition.
    // BuildStaticTab uses this to add a second bool of its own.
    auto group = std::make_unique<Z3DEnableAndGroupObs>();
    group->AddCondition(on);
    if (value)
        group->AddCondition(value, expected);
    groups.Append(std::move(group));
    return groups[-1].get();
}

} // namespace

// Both radio buttons write repeatMode, 0 for a count and 1 for forever, and can be used while an
// event is shown. The count field needs mode 0 as well, so choosing "Repeat FOREVER" greys it out
// but keeps its number.
void LoadSchedulePanel::BuildRepeatTab(FXComposite* parent)
{
    auto* box = new FXGroupBox(parent, UiLabel("Load event repeat count"),
                               FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X);
    FXHorizontalFrame* row = SettingsRow(box);
    Z3DEnableGroupBase* buttons = BoolGroup(&eventShown, settingsGroups);
    buttons->AddWidget(new Z3DRadioButtonObs(&repeatMode, 0, row, UiLabel("Repeat count: ")));
    auto* field = new Z3DIntFieldObs(&repeatCount, row, 15, nullptr, 0,
                                     FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
    buttons->AddWidget(new Z3DRadioButtonObs(&repeatMode, 1, box, UiLabel("Repeat FOREVER")));
    AndGroup(&eventShown, &repeatMode, 0, settingsGroups)->AddWidget(field);
}

// The numbers given to the radio buttons are the event's temperature source less one, and
// LoadTemperature and ApplySettingChange convert between the two. They do not follow the layout:
// "External" is 5 and stands in the row, while "Interpolate" is 4 and has a line to itself. A
// renumbered button must be changed in those methods too.
void LoadSchedulePanel::BuildTemperatureTab(FXComposite* parent)
{
    auto* box = new Z3DCheckGroupBox(&tempDependent, parent, UiLabel("Temperature dependent crack growth"),
                                     FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X);
    Z3DEnableGroupBase* sources = BoolGroup(&tempDependent, settingsGroups);
    sources->AddWidget(new FXLabel(box, UiLabel("Use temperature from:")));
    FXHorizontalFrame* row = SettingsRow(box);
    sources->AddWidget(new Z3DRadioButtonObs(&tempSource, 0, row, UiLabel("Constant")));
    sources->AddWidget(new Z3DEqnRadioButtonObs(&tempSource, 1, row, "$\\Kmin$"));
    sources->AddWidget(new Z3DEqnRadioButtonObs(&tempSource, 2, row, "$\\Kmax$"));
    sources->AddWidget(new Z3DEqnRadioButtonObs(&tempSource, 3, row, "$\\Khold$"));
    sources->AddWidget(new Z3DRadioButtonObs(&tempSource, 5, row, UiLabel("External")));
    sources->AddWidget(new Z3DTextAndEqnRadioButtonObs(&tempSource, 4, box,
                                                       UiLabel("Interpolate between $\\Kmin$ and $\\Kmax$ temps")));

    // This row and the next two each depend on tempDependent and on one source number (0, 4 or 5),
    // so at most one of them is enabled. With source 1, 2 or 3 all three stay grey.
    FXHorizontalFrame* constantRow = SettingsRow(box);
    Z3DEnableGroupBase* constant = AndGroup(&tempDependent, &tempSource, 0, settingsGroups);
    constant->AddWidget(new FXLabel(constantRow, UiLabel("Constant temperature: ")));
    constant->AddWidget(new Z3DFloatFieldObs(&constTemp, constantRow, 8, nullptr, 0, kSettingsFieldOptions));

    FXHorizontalFrame* factorRow = SettingsRow(box);
    Z3DEnableGroupBase* factor = AndGroup(&tempDependent, &tempSource, 4, settingsGroups);
    factor->AddWidget(new Z3DTextAndEqn(factorRow, UiLabel("Factor (0 = $\\Kmin$,1 = $\\Kmax$):")));
    factor->AddWidget(new Z3DFloatFieldObs(&interpFactor, factorRow, 8, nullptr, 0, kSettingsFieldOptions));

    FXHorizontalFrame* fileRow = SettingsRow(box);
    Z3DEnableGroupBase* file = AndGroup(&tempDependent, &tempSource, 5, settingsGroups);
    file->AddWidget(new FXLabel(fileRow, UiLabel("File: ")));
    // Read-only, because the text is a summary of two file names. LoadTemperature and
    // onCmdExternalTemp write it, and the names themselves live in the ext... members.
    extFileText = new FXTextField(fileRow, 30, nullptr, 0, FXuint(TEXTFIELD_READONLY) | FRAME_SUNKEN | FRAME_THICK);
    file->AddWidget(extFileText);
    file->AddWidget(new FXButton(fileRow, UiLabel("Update"), nullptr, this, ID_EXTERNAL_TEMP,
                                 FXuint(BUTTON_NORMAL) | FRAME_RAISED, 0, 0, 0, 0, 20, 20));
}

void LoadSchedulePanel::BuildTimeTab(FXComposite* parent)
{
    timeBox = new Z3DCheckGroupBox(&timeDependent, parent, UiLabel("Time dependent crack growth"),
                                   FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    Z3DEnableGroupBase* hold = BoolGroup(&timeDependent, settingsGroups);
    FXHorizontalFrame* row = SettingsRow(timeBox);
    hold->AddWidget(new Z3DRadioButtonObs(&holdMode, 0, row, UiLabel("Hold time: ")));
    holdTimeField = new Z3DFloatFieldObs(&holdTime, row, 8, nullptr, 0, kSettingsFieldOptions);
    // The icon shows an invalid hold time; the field keeps its colour.
    holdTimeField->SetGreaterThan(0.0);
    holdTimeField->colouring = false;
    holdIconLabel = new FXLabel(row, FXString(), warningIcon.get());
    // The field and its icon need hold mode 0 as well as the tick, while the two radio buttons and
    // the load steps follow the tick alone. The steps therefore stay editable under "Hold
    // FOREVER".
    Z3DEnableGroupBase* time = AndGroup(&timeDependent, &holdMode, 0, settingsGroups);
    time->AddWidget(holdTimeField);
    time->AddWidget(holdIconLabel);
    hold->AddWidget(new Z3DRadioButtonObs(&holdMode, 1, timeBox, UiLabel("Hold FOREVER")));
    hold->AddWidget(new FXLabel(timeBox, UiLabel("Hold load steps:")));
    // The display reports through its own entry of `changed`; ApplySettingChange answers
    // OBS_HOLD_STEPS by reading the steps back from the display. The solver list and addCft are
    // used while the tab is being built, so they have to be set before that.
    holdSteps = new LoadStepDisplay(&changed[OBS_HOLD_STEPS], availableSolvers, timeBox,
                                    FXuint(LAYOUT_FILL_X) | (addCft ? FXuint(LOADSTEP_ADD_CFT) : 0u));
    hold->AddWidget(holdSteps);
}

void LoadSchedulePanel::BuildStaticTab(FXComposite* parent)
{
    auto* box = new Z3DCheckGroupBox(&staticOn, parent, UiLabel("Static load step"),
                                     FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    Z3DEnableGroupBase* steps = BoolGroup(&staticOn, settingsGroups);
    staticSteps = new LoadStepDisplay(&changed[OBS_STATIC_STEPS], availableSolvers, box,
                                      FXuint(LAYOUT_FILL_X) | (addCft ? FXuint(LOADSTEP_ADD_CFT) : 0u));
    steps->AddWidget(staticSteps);
    steps->AddWidget(new Z3DCheckButtonObs(&useMnpl, box, UiLabel("Use mixed non-proportional loading equations")));
    auto* matrix = new FXMatrix(box, 4, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    // The values need two bools, staticOn and useMnpl. The helper takes one bool and an optional
    // int, so the second bool is added by hand.
    Z3DEnableGroupBase* values = AndGroup(&staticOn, nullptr, 0, settingsGroups);
    values->AddCondition(&useMnpl);
    values->AddWidget(new Z3DRadioButtonObs(&mnplMethod, 0, matrix, UiLabel("Modal")));
    values->AddWidget(new Z3DRadioButtonObs(&mnplMethod, 1, matrix, UiLabel("MSERR")));
    // The order of this table is the layout. The matrix has four columns and fills row by row: the
    // two radio buttons and the stress ratio pair make the first row, KIc / KIIc and alpha the
    // second, KIc / KIIIc and closure f2 the third. An added or moved entry shifts all that follow
    // it.
    const struct {
        const char* label;
        ZTools::ObsValue<double>* value;
    } fields[] = {{"  Stress ratio: ", &mnplStressRatio},
                  {"KIc / KIIc: ", &mnplKIcKIIc},
                  {"Alpha: ", &mnplAlpha},
                  {"KIc / KIIIc: ", &mnplKIcKIIIc},
                  {"  Closure f2: ", &mnplClosureF2}};
    for (const auto& field : fields) {
        values->AddWidget(new FXLabel(matrix, UiLabel(field.label)));
        values->AddWidget(new Z3DFloatFieldObs(field.value, matrix, 10, nullptr, 0, kSettingsFieldOptions));
    }
}

// These choices belong to no enable group, so they do not depend on the other tabs' switches.
// Choice 1, the swap, is stored as the event's reverseSense.
void LoadSchedulePanel::BuildOtherTab(FXComposite* parent)
{
    auto* box = new FXGroupBox(parent, UiLabel("Other crack growth options"),
                               FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X);
    FXHorizontalFrame* row = SettingsRow(box);
    new Z3DTextAndEqn(row, UiLabel("If $\\Kmin > \\Kmax$:"));
    auto* choices = new FXVerticalFrame(row, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new Z3DTextAndEqnRadioButtonObs(&kminAboveKmax, 0, choices, UiLabel("Set $\\DK = 0$"));
    new Z3DTextAndEqnRadioButtonObs(&kminAboveKmax, 1, choices, UiLabel("Swap $\\Kmax$ and $\\Kmin$"));
}

void LoadSchedulePanel::LoadRepeat(const LoadEvent& event)
{
    // FOREVER is a marker kept in the count itself. It is turned into mode 1, and the field gets 1
    // so that the marker never shows as a number and a switch back to counting starts from one
    // repeat.
    if (event.repeatCount == LoadEvent::FOREVER) {
        repeatMode.Set(1);
        repeatCount.Set(1);
    } else {
        repeatMode.Set(0);
        repeatCount.Set(event.repeatCount);
    }
    eventShown.Set(true);
}

void LoadSchedulePanel::LoadTemperature(const LoadEvent& event)
{
    extFileText->setText(FXString());
    // Without a temperature only the tick is cleared; the source, constant and factor keep what
    // they last held.
    if (!event.hasTemp) {
        tempDependent.Set(false);
        return;
    }
    // The event counts its sources from CONSTANT, the buttons from 0, so CONSTANT selects button 0
    // and FILE selects button FILE - 1. A number outside that range leaves the button as it is.
    if (event.tempSource >= LoadEvent::CONSTANT && event.tempSource <= LoadEvent::FILE)
        tempSource.Set(event.tempSource - 1);
    if (event.tempSource == LoadEvent::CONSTANT)
        constTemp.Set(event.constTemp);
    if (event.tempSource == LoadEvent::INTERPOLATE)
        interpFactor.Set(event.interpParam);
    // Ticked after the source and its value are set, so the rows are enabled for this event's
    // source and not for the one shown before.
    tempDependent.Set(true);
    if (tempSource.value != LoadEvent::FILE - 1)
        return;
    extAnalysisCode = event.tempSolver;
    extMeshFile = event.tempMeshFile;
    extTempFile = event.tempResultsFile;
    extLoadStep = event.tempLoadStep;
    extSubStep = event.tempSubStep;
    extFileText->setText(ExternalFilesText(extTempFile, extMeshFile).CStr());
}

void LoadSchedulePanel::LoadHoldTime(const LoadEvent& event)
{
    // An exact comparison of doubles is right here, because ApplySettingChange stores the same
    // converted constant and no arithmetic touches it.
    if (event.holdTime == double(LoadEvent::FOREVER)) {
        holdMode.Set(1);
    } else {
        holdMode.Set(0);
        holdTime.Set(event.holdTime);
    }
    UpdateHoldIcon();
}

void LoadSchedulePanel::LoadTime(const LoadEvent& event)
{
    // The steps are loaded for every kind of event, before the kind decides whether the tick can
    // be changed.
    holdSteps->SetSteps(event.holdCases, stepMap, solverCode);
    if (event.kind == LoadEvent::HOLD) {
        // A hold event is time dependent by its kind.
        timeDependent.Set(true);
        // The same box serves one event after another, so the title disabled here for a hold event
        // has to be enabled again at the end for the other kinds.
        timeBox->DisableTitle();
        LoadHoldTime(event);
        return;
    }
    if (!event.hasHold) {
        timeDependent.Set(false);
    } else {
        LoadHoldTime(event);
        timeDependent.Set(true);
    }
    timeBox->EnableTitle();
}

void LoadSchedulePanel::LoadStatic(const LoadEvent& event)
{
    staticSteps->SetSteps(event.staticCases, stepMap, solverCode);
    staticOn.Set(event.hasStatic);
    useMnpl.Set(event.doMnpl);
}

// These values come from the panel's growth parameters and not from an event, so all events share
// them. The useMnpl switch is different: LoadStatic takes it from the event.
void LoadSchedulePanel::LoadGrowthParams()
{
    mnplMethod.Set(params.mnplMserr ? 1 : 0);
    mnplKIcKIIc.Set(params.mnplKIcKIIc);
    mnplKIcKIIIc.Set(params.mnplKIcKIIIc);
    mnplStressRatio.Set(params.mnplSratio);
    mnplAlpha.Set(params.mnplAlpha);
    mnplClosureF2.Set(params.mnplClosureF2);
}

void LoadSchedulePanel::UpdateHoldIcon()
{
    // Valid means greater than 0, the limit set in BuildTimeTab: 2.5 clears the icon, 0 shows it.
    if (holdTimeField->IsValid()) {
        holdIconLabel->setIcon(nullptr);
        return;
    }
    // A label made on the server without its icon does not create it.
    if (holdIconLabel->id() && !warningIcon->id())
        warningIcon->create();
    // The label only borrows the icon; warningIcon keeps ownership and has to outlive its use
    // here.
    holdIconLabel->setIcon(warningIcon.get());
}

// Writes one changed setting into the event, or into `params` for the mixed loading values. Every
// setting arrives as a double, read as an integer choice, a switch or the number itself: 1.0 is
// choice 1 and also "on". The two step ids ignore the number and ask their display. An unknown id
// changes nothing.
void LoadSchedulePanel::ApplySettingChange(LoadEvent& event, int id, double number)
{
    const int whole = static_cast<int>(number);
    const bool on = number != 0.0;
    switch (id) {
    case OBS_HOLD_STEPS:
        event.holdCases = holdSteps->Steps();
        // The hold and static displays share one stepMap. Each is given it on loading, and the
        // edited map is taken back here, so both copies must stay paired with their steps.
        stepMap = holdSteps->StepMap();
        break;
    case OBS_STATIC_STEPS:
        event.staticCases = staticSteps->Steps();
        stepMap = staticSteps->StepMap();
        break;
    case OBS_REPEAT_MODE:
        // Going back to mode 0 restores the count still held by the field, so a trip through
        // "forever" loses nothing.
        event.repeatCount = whole == 1 ? LoadEvent::FOREVER : repeatCount.value;
        break;
    case OBS_REPEAT_COUNT:
        event.repeatCount = whole;
        break;
    case OBS_TEMP_DEPENDENT:
        // An event that never had a source gets the constant one with the field's present value,
        // and the button is moved to match. An event that has a source keeps it.
        if (on && event.tempSource == LoadEvent::NO_TEMP) {
            event.tempSource = LoadEvent::CONSTANT;
            event.constTemp = constTemp.value;
            event.hasTemp = true;
            tempSource.Set(0);
        }
        // Switching off clears the flag alone; the source and its values stay in the event for the
        // next time it is switched on.
        event.hasTemp = on;
        break;
    case OBS_TEMP_SOURCE:
        // The reverse of the shift in LoadTemperature: button 3 is stored as source 4. Other
        // numbers are dropped.
        if (whole >= 0 && whole <= 5)
            event.tempSource = whole + 1;
        break;
    case OBS_CONST_TEMP:
        // Entering a constant temperature also makes the constant the event's source.
        event.tempSource = LoadEvent::CONSTANT;
        event.constTemp = number;
        break;
    case OBS_INTERP_FACTOR:
        event.interpParam = number;
        break;
    case OBS_TIME_DEPENDENT:
        event.hasHold = on;
        break;
    case OBS_HOLD_MODE:
        event.holdTime = whole == 1 ? double(LoadEvent::FOREVER) : holdTime.value;
        break;
    case OBS_HOLD_TIME:
        event.holdTime = number;
        // The field's own colouring is off, so the icon has to be brought up to date with each new
        // time.
        UpdateHoldIcon();
        break;
    case OBS_STATIC_ON:
        event.hasStatic = on;
        break;
    case OBS_USE_MNPL:
        event.doMnpl = on;
        break;
    case OBS_MNPL_METHOD:
        params.mnplMserr = whole == 1;
        break;
    case OBS_MNPL_STRESS_RATIO:
        params.mnplSratio = number;
        break;
    case OBS_MNPL_KIC_KIIC:
        params.mnplKIcKIIc = number;
        break;
    case OBS_MNPL_KIC_KIIIC:
        params.mnplKIcKIIIc = number;
        break;
    case OBS_MNPL_ALPHA:
        params.mnplAlpha = number;
        break;
    case OBS_MNPL_CLOSURE_F2:
        params.mnplClosureF2 = number;
        break;
    case OBS_KMIN_ABOVE_KMAX:
        event.reverseSense = whole == 1;
        break;
    default:
        break;
    }
}

long LoadSchedulePanel::onCmdExternalTemp(FXObject*, FXSelector, void*)
{
    // The dialog edits a copy, so a refused dialog leaves the panel's values alone.
    ExternalTemperatureFiles files{extAnalysisCode, extMeshFile, extTempFile, extLoadStep, extSubStep};
    if (AskExternalTemperature(this, availableSolvers, files)) {
        extAnalysisCode = files.analysisCode;
        extMeshFile = files.meshFile;
        extTempFile = files.tempFile;
        extLoadStep = files.loadStep;
        extSubStep = files.subStep;
        // With no event selected the answer is kept only in the panel's members.
        if (LoadEvent* event = tree->SelectedEvent()) {
            event->tempSolver = extAnalysisCode;
            event->tempMeshFile = extMeshFile;
            event->tempResultsFile = extTempFile;
            event->tempLoadStep = extLoadStep;
            event->tempSubStep = extSubStep;
        }
    }
    extFileText->setText(ExternalFilesText(extTempFile, extMeshFile).CStr());
    return 1;
}
