/*
 * Runs the wizard page that collects what a fatigue life integration needs: units, load schedule,
 * growth rate model and integration options. The widgets are bound to observables in `data`, and
 * the panel observes some of these itself to keep its warning icons current. SetParams copies a
 * parameter set into `data` and keeps the whole set in `params`; GetParams starts from that set
 * and writes the page's values over it. The command handlers read, edit or build a schedule or
 * model, put it into `data` after the user accepts, and call UpdateStatus, which derives the flags
 * that IsComplete tests.
 */
#include "gui/dialogs/life/LifePanel.h"

#include "base/SettingsRegistry.h"
#include "growth/rates/GrowthCatalogue.h"
#include "gui/dialogs/life/LoadSequenceOpts.h"
#include "gui/dialogs/loads/GrowthModPanel.h"
#include "gui/dialogs/loads/GrowthModelWizard.h"
#include "gui/dialogs/loads/LoadSchedulePanel.h"
#include "gui/dialogs/loads/LoadScheduleWizard.h"
#include "base/FileIterator.h"
#include "gui/framework/BuiltinImages.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/Icons.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/SmallBoxes.h"
#include "gui/framework/UiText.h"
#include "gui/plots/EquationWidgets.h"
#include "records/CrackGrowthData.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

using namespace FX;
using ZTools::GrowthParams;
using ZTools::String;
using ZTools::Units;

namespace {

FXButton* PlainButton(FXComposite* parent, const char* text, FXObject* target, FXSelector id)
{
    return new FXButton(parent, UiLabel(text), nullptr, target, id,
                        FXuint(BUTTON_NORMAL) | ICON_AFTER_TEXT | FRAME_RAISED | FRAME_THICK);
}

// A titled group with the warning icon in its title, a read-only line of 50
// columns and a row for the group's buttons.
struct TitledLine {
    Z3DLabelGroupBox* box;
    FXTextField* text;
    FXHorizontalFrame* buttons;
};

// The icon given here shows from the start, so a group is marked as unfinished until an observer
// of the panel takes the icon off its title.
TitledLine MakeTitledLine(FXComposite* parent, const char* title, FXIcon* icon)
{
    TitledLine line;
    line.box = new Z3DLabelGroupBox(parent, UiLabel(title), icon, FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X);
    line.text = new FXTextField(line.box, 50, nullptr, 0, FXuint(TEXTFIELD_READONLY) | FRAME_SUNKEN | LAYOUT_FILL_X);
    line.text->disable();
    line.buttons = new FXHorizontalFrame(line.box, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    return line;
}

// The parent owns the empty frame, as FOX parents do with their children, so the pointer need not
// be kept.
void Spacer(FXComposite* parent, int width)
{
    new FXFrame(parent, FXuint(FRAME_NONE) | LAYOUT_FIX_WIDTH, 0, 0, width, 0);
}

// The schedule as the page keeps it: a schedule with load events. A record
// whose schedule is of the plain base class (it can hold no events) gives an
// empty schedule.
std::unique_ptr<ZTools::FatigueLoadSchedule> ScheduleCopy(const ZTools::FatigueLoadScheduleBase* schedule)
{
    // Null stays null and does not become an empty schedule: UpdateStatus counts a null schedule
    // as not defined, but an empty one as defined and incomplete.
    if (!schedule)
        return nullptr;
    if (const auto* full = dynamic_cast<const ZTools::FatigueLoadSchedule*>(schedule))
        return std::make_unique<ZTools::FatigueLoadSchedule>(*full);
    return std::make_unique<ZTools::FatigueLoadSchedule>();
}

// The keyword of the part's equation; empty without one.
String EquationName(const ZTools::GrowthModelData& part)
{
    return part.equation ? ZTools::GrowthEquationKeyword(part.equation->Kind()) : String();
}

} // namespace

// Sets or, with a null icon, clears the icon of a label or button. A FOX label creates its icon
// when it is itself created; an icon given to a label that already exists on the display must be
// created here first, or it could not be drawn. The label does not own the icon, so the icon has
// to outlive its use.
void ShowLabelIcon(FXLabel* label, FXIcon* icon)
{
    if (icon && label->id() && !icon->id())
        icon->create();
    label->setIcon(icon);
}

FXDEFMAP(LifePanel) LifePanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_NEW_SCHEDULE, LifePanel::onCmdNewSchedule),
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_VIEW_SCHEDULE, LifePanel::onCmdEditSchedule),
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_SCHEDULE_WIZARD, LifePanel::onCmdScheduleWizard),
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_VIEW_CYCLES, LifePanel::onCmdEditCyclesModel),
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_VIEW_TIME, LifePanel::onCmdEditTimeModel),
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_NEW_MODEL, LifePanel::onCmdNewModel),
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_READ_SCHEDULE, LifePanel::onCmdReadSchedule),
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_SAVE_SCHEDULE, LifePanel::onCmdSaveSchedule),
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_READ_MODEL, LifePanel::onCmdReadModel),
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_SAVE_MODEL, LifePanel::onCmdSaveModel),
    FXMAPFUNC(SEL_COMMAND, LifePanel::ID_INTERACTION_PARAMS, LifePanel::onCmdLoadSequence),
};
FXIMPLEMENT(LifePanel, Z3DWizardPanel, LifePanelMap, ARRAYNUMBER(LifePanelMap))

LifePanel::LifePanel(FXComposite* parent, int availableSolvers, int solverCode, ZTools::CrackGrowthData* crackData,
                     const ZTools::LoadStepMap* stepMap, int offerCftSteps, bool allowResolvedShear)
    : Z3DWizardPanel(parent), availableSolvers(availableSolvers), solverCode(solverCode), crackData(crackData),
      offerCftSteps(offerCftSteps)
{
    // The caller's map wins if it has any steps, then the map the crack data gives for -1, then an
    // empty one. wizardStepMap is therefore never null after this, which onCmdScheduleWizard
    // relies on when it dereferences it. It is a copy, so the caller's map may go away.
    if (stepMap && stepMap->NumLoadSteps() > 0)
        wizardStepMap = std::make_unique<ZTools::LoadStepMap>(*stepMap);
    else if (crackData && crackData->GetLoadStepMap(-1))
        wizardStepMap = std::make_unique<ZTools::LoadStepMap>(*crackData->GetLoadStepMap(-1));
    else
        wizardStepMap = std::make_unique<ZTools::LoadStepMap>();

    // The layout hands this icon to its widgets as a plain pointer, so it has to exist before
    // BuildLayout runs.
    warningIcon = std::make_unique<Z3DRleIcon>(getApp(), kWarningRle);
    BuildLayout(allowResolvedShear);

    // Registered after the layout is built, because OnChange reaches for the group boxes and the
    // interaction label. An observer added here needs its RemoveObserver in the destructor.
    data.scheduleDefined.AddObserver(this, OBS_SCHEDULE);
    data.hasCyclesModel.AddObserver(this, OBS_CYCLES);
    data.hasTimeModel.AddObserver(this, OBS_TIME);
    data.loadInteractionSet.AddObserver(this, OBS_INTERACTION);
    data.femUnits.AddObserver(this, OBS_UNITS);

    // The start values, through the observables, so that the groups follow.
    data.femUnits.Set(Units());
    data.scheduleDefined.Set(false);
    data.scheduleComplete.Set(false);
    data.hasCyclesModel.Set(false);
    data.hasTimeModel.Set(false);
    data.equivType.Set(0);
    data.equivSign.Set(0);
    data.gammaII.Set(0.0);
    data.gammaIII.Set(0.0);
    data.deltaKeff.Set(0);
    data.accelerate.Set(true);
    data.constantTimeK.Set(false);
    data.useLoadInteraction.Set(false);
    data.loadInteractionSet.Set(false);
    data.pairingMetric.Set(0);
    data.simplifiedPairing.Set(false);
}

LifePanel::~LifePanel()
{
    // The bound widgets and the units display observe `data`: they go first.
    DeleteChildren(this);
    // Takes the panel off the same observables that the constructor put it on.
    data.scheduleDefined.RemoveObserver(this);
    data.hasCyclesModel.RemoveObserver(this);
    data.hasTimeModel.RemoveObserver(this);
    data.loadInteractionSet.RemoveObserver(this);
    data.femUnits.RemoveObserver(this);
}

// Lays the groups out from top to bottom. The bound widgets get the address of an observable in
// `data` and need no handler here, while the plain buttons send their ID to this panel. The enable
// groups come last, since they take pointers to buttons made further up.
void LifePanel::BuildLayout(bool allowResolvedShear)
{
    auto* column = new FXVerticalFrame(this, FXuint(LAYOUT_FILL_X) | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    FXIcon* icon = warningIcon.get();

    unitsBox = new Z3DLabelGroupBox(column, UiLabel("Units used in FE model"), icon,
                                    FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X);
    unitsDisplay = new UnitsDisplay(data.femUnits, String(), unitsBox, UnitsDisplay::NO_WARNING_ICON | LAYOUT_FILL_X);

    const TitledLine schedule = MakeTitledLine(column, "Crack growth load schedule", icon);
    // The box and the text line are kept as members because OnChange and the handlers alter them
    // later; the row of buttons is needed just here.
    scheduleBox = schedule.box;
    scheduleText = schedule.text;
    newScheduleButton = PlainButton(schedule.buttons, "New schedule", this, ID_NEW_SCHEDULE);
    readScheduleButton = PlainButton(schedule.buttons, "Read from file", this, ID_READ_SCHEDULE);
    scheduleWizardButton = PlainButton(schedule.buttons, "Wizard", this, ID_SCHEDULE_WIZARD);
    viewScheduleButton = PlainButton(schedule.buttons, "View/Edit", this, ID_VIEW_SCHEDULE);
    saveScheduleButton = PlainButton(schedule.buttons, "Save to file", this, ID_SAVE_SCHEDULE);

    const TitledLine rate = MakeTitledLine(column, "Crack growth rate model", icon);
    rateBox = rate.box;
    rateText = rate.text;
    newModelButton = PlainButton(rate.buttons, "New model", this, ID_NEW_MODEL);
    readModelButton = PlainButton(rate.buttons, "Read from file", this, ID_READ_MODEL);
    viewCyclesButton = PlainButton(rate.buttons, "View/Edit da/dN", this, ID_VIEW_CYCLES);
    viewTimeButton = PlainButton(rate.buttons, "View/Edit da/dt", this, ID_VIEW_TIME);
    saveModelButton = PlainButton(rate.buttons, "Save to file", this, ID_SAVE_MODEL);

    BuildEquivalentK(column, allowResolvedShear);

    auto* effective = new FXGroupBox(column, UiLabel("Effective delta K"),
                                     FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X);
    auto* effectiveRow = new FXHorizontalFrame(effective, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // The two choices differ when Kmin is negative: with Kmax 10 and Kmin -5 the first gives a
    // range of 15, the second 10. SetParams and GetParams translate the number to and from
    // closureFlag.
    new Z3DEqnRadioButtonObs(&data.deltaKeff, 0, effectiveRow, "$\\Delta \\Keff = \\Kmax - \\Kmin$");
    Spacer(effectiveRow, 30);
    new Z3DEqnRadioButtonObs(&data.deltaKeff, 1, effectiveRow, "$\\Delta \\Keff = \\Kmax - \\max(\\Kmin,0)");
    auto* interactionRow = new FXHorizontalFrame(effective, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new Z3DCheckButtonObs(&data.useLoadInteraction, interactionRow, UiLabel("Use load interaction model"));
    // Two things govern this icon: the enable group below follows the check box, while OnChange
    // hides the icon once the parameters are set.
    interactionIconLabel = new FXLabel(interactionRow, "", icon, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    interactionButton = PlainButton(interactionRow, "Set/Edit parameters", this, ID_INTERACTION_PARAMS);

    auto* integration = new FXGroupBox(column, UiLabel("Integration options"),
                                       FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X);
    auto* integrationRow = new FXHorizontalFrame(integration, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new Z3DCheckButtonObs(&data.accelerate, integrationRow, UiLabel("Accelerated counting"));
    Spacer(integrationRow, 30);
    new Z3DCheckButtonObs(&data.constantTimeK, integrationRow, UiLabel("Constant K for time integration"));

    auto* pairing = new FXGroupBox(column, UiLabel("Dynamic pairing metric"),
                                   FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X);
    auto* pairingRow = new FXHorizontalFrame(pairing, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new Z3DEqnRadioButtonObs(&data.pairingMetric, 0, pairingRow, "$\\Delta K_{\\rm eff}^{\\rm equiv}$");
    Spacer(pairingRow, 30);
    new Z3DEqnRadioButtonObs(&data.pairingMetric, 1, pairingRow, "$daa \\slash dN$");
    Spacer(pairingRow, 30);
    new Z3DCheckButtonObs(&data.simplifiedPairing, pairingRow, UiLabel("Simplified HCF/LCF pairing"));

    // Each of these groups ties its widgets to one observable, so a change made by any handler
    // through Set enables or disables the buttons without further code.
    scheduleGroup = std::make_unique<Z3DEnableGroupObs>(&data.scheduleDefined);
    scheduleGroup->AddWidget(viewScheduleButton);
    scheduleGroup->AddWidget(saveScheduleButton);
    cyclesGroup = std::make_unique<Z3DEnableGroupObs>(&data.hasCyclesModel);
    cyclesGroup->AddWidget(viewCyclesButton);
    timeGroup = std::make_unique<Z3DEnableGroupObs>(&data.hasTimeModel);
    timeGroup->AddWidget(viewTimeButton);
    // A model can be saved when it has at least one part, so this group joins the two others: a
    // da/dt part alone is enough to enable the button.
    modelGroup = std::make_unique<Z3DEnableOrGroupObs>();
    modelGroup->AddWidget(saveModelButton);
    cyclesGroup->AddToGroup(modelGroup.get());
    timeGroup->AddToGroup(modelGroup.get());
    interactionGroup = std::make_unique<Z3DEnableGroupObs>(&data.useLoadInteraction);
    interactionGroup->AddWidget(interactionIconLabel);
    interactionGroup->AddWidget(interactionButton);
}

// Passes the addresses of the panel's own observables. The struct of pointers is local and may go,
// but `data` must outlive the widgets bound to it, which is why the destructor deletes the
// children first.
void LifePanel::BuildEquivalentK(FXComposite* parent, bool allowResolvedShear)
{
    const EquivalentKValues values{&data.equivType, &data.equivSign, &data.gammaII, &data.gammaIII};
    equivGroup = BuildEquivalentKGroup(
        parent, values, "$K^{\\rm equiv} = \\sqrt{\\KI^2 +(\\gamma_{\\rm II} \\KII)^2 +(\\gamma_{\\rm III} \\KIII)^2}$",
        10, allowResolvedShear);
}

// Builds the choice of equivalent K for a caller that supplies the observables, the text of the
// equation for type 1 and the gap before the sign row. Type 0 takes KI alone, type 1 the weighted
// root and type 2 the resolved shear. With the equation LifePanel passes, KI 3, KII 4, gamma II 1
// and gamma III 0 give 5. The parent owns the widgets; the caller owns the returned group, which
// holds the widgets that matter for type 1.
std::unique_ptr<Z3DEnableGroupObs> BuildEquivalentKGroup(FXComposite* parent, const EquivalentKValues& values,
                                                         const char* srrEquation, int signGap,
                                                         bool allowResolvedShear)
{
    auto* box = new FXGroupBox(parent, UiLabel("Mixed-mode equivalent K"),
                               FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X);
    auto* firstRow = new FXHorizontalFrame(box, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* left = new FXVerticalFrame(firstRow, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new Z3DEqnRadioButtonObs(values.type, 0, left, "$K^{\\rm equiv} = \\KI$");
    // The setting decides whether this choice is there at all, allowResolvedShear whether it can
    // be picked. A page without the right to use it thus still shows that it exists.
    if (ZTools::SettingsRegistry::Instance().ReadBool("prog_defs", "single_crystal", false)) {
        auto* resolved = new Z3DEqnRadioButtonObs(values.type, 2, left, "$K^{\\rm equiv} = K_{\\rm RSS}$");
        if (!allowResolvedShear)
            resolved->disable();
    }
    Spacer(firstRow, 40);
    auto* right = new FXVerticalFrame(firstRow, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new Z3DEqnRadioButtonObs(values.type, 1, right, srrEquation);
    auto* gammas = new FXHorizontalFrame(right, 0, 0, 0, 0, 0, 0, 0, 0, 0);

    // The gammas and the sign have a meaning for the weighted root alone, so all their widgets
    // join a group that watches the type for the value 1.
    auto group = std::make_unique<Z3DEnableGroupObs>(values.type, 1, -1);
    // Makes a number field bound to the value and adds it to the group. The lambda holds the group
    // by reference, so it must not be used after the group is returned.
    auto field = [&group](FXComposite* row, ZTools::ObsValue<double>* value) {
        auto* widget = new Z3DFloatFieldObs(value, row, 8, nullptr, 0,
                                            FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
        group->AddWidget(widget);
    };
    group->AddWidget(new Z3DEquation(gammas, "$\\gamma_{\\rm II} :$"));
    field(gammas, values.gammaII);
    Spacer(gammas, 20);
    group->AddWidget(new Z3DEquation(gammas, "$\\gamma_{\\rm III} :$"));
    field(gammas, values.gammaIII);

    auto* signRow = new FXHorizontalFrame(box, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    Spacer(signRow, signGap);
    group->AddWidget(new FXLabel(signRow, UiLabel("sign:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y));
    // The root is never negative, so the sign has to come from elsewhere: codes 0 to 2 take it
    // from one of the modes, 3 and 4 fix it. With a root of 5 and KI -3, code 0 stands for -5 and
    // code 3 for 5. SetParams and GetParams pass the code on as signSource unchanged.
    group->AddWidget(new Z3DTextAndEqnRadioButtonObs(values.sign, 0, signRow, UiLabel("from $\\KI$")));
    group->AddWidget(new Z3DTextAndEqnRadioButtonObs(values.sign, 1, signRow, UiLabel("from $\\KII$")));
    group->AddWidget(new Z3DTextAndEqnRadioButtonObs(values.sign, 2, signRow, UiLabel("from $\\KIII$")));
    group->AddWidget(new Z3DRadioButtonObs(values.sign, 3, signRow, UiLabel("always positive")));
    group->AddWidget(new Z3DRadioButtonObs(values.sign, 4, signRow, UiLabel("always negative")));
    return group;
}

// Loads the page from a parameter set. The schedule, step map and growth rate are copied, so edits
// on the page leave the caller's objects alone until GetParams is called.
void LifePanel::SetParams(const GrowthParams& gp)
{
    data.femUnits.Set(gp.femUnits);
    data.equivType.Set(gp.equivType);
    data.equivSign.Set(gp.signSource);
    data.gammaII.Set(gp.gammaII);
    data.gammaIII.Set(gp.gammaIII);
    data.deltaKeff.Set(gp.closureFlag ? 1 : 0);
    data.accelerate.Set(gp.accelerate);
    data.constantTimeK.Set(gp.constantTimeK);
    data.pairingMetric.Set(gp.pairingMetric);
    // Algorithm 1 is the simplified pairing; any other number leaves the box unchecked, and
    // GetParams writes 0 for it.
    data.simplifiedPairing.Set(gp.pairingAlgorithm == 1);

    data.schedule = ScheduleCopy(gp.loadSchedule.get());
    data.stepMap = gp.loadStepMap ? std::make_unique<ZTools::LoadStepMap>(*gp.loadStepMap) : nullptr;
    // A set without a current growth rate leaves the page without a model; UpdateStatus then
    // clears both model flags.
    data.growthRate =
        gp.CurrentGrowthRate() ? std::make_unique<ZTools::CrackGrowthRate>(*gp.CurrentGrowthRate()) : nullptr;

    data.sequenceAlgorithm = gp.retardation;
    data.shutoffRatio = gp.genWillenborgParam;
    data.phi0 = gp.modGenWillenborgParam;
    // An absent table becomes a table of no points, so that the page need not test a pointer;
    // GetParams turns it back into an absent one.
    data.yieldStress = gp.yieldTable ? *gp.yieldTable : ZTools::InterpFunc();

    // An algorithm of 0 means no interaction and leaves the box unchecked. The parameters count as
    // set when an algorithm is chosen and the yield table has points: algorithm 1 with an empty
    // table checks the box but keeps the warning icon.
    data.useLoadInteraction.Set(data.sequenceAlgorithm != 0);
    data.loadInteractionSet.Set(data.useLoadInteraction.value && data.yieldStress.Count() > 0);

    data.scheduleLabel = gp.loadSchedLabel;
    data.rateLabel = gp.growthRateLabel;

    // The whole set is kept, so values that have no widget on this page come back unchanged from
    // GetParams.
    params = gp;
    params.growthType = GrowthParams::SUBCRITICAL;
    // Last, because it works from the schedule and the growth rate stored above.
    UpdateStatus();
}

void LifePanel::GetParams(GrowthParams& gp)
{
    // Must come first: it overwrites all of gp, including whatever the lines below write.
    gp = params;
    // A quasi-static type is never handed out from this page; it becomes subcritical, while other
    // types pass as they are.
    if (gp.growthType == GrowthParams::QUASI_STATIC)
        gp.growthType = GrowthParams::SUBCRITICAL;

    gp.femUnits = data.femUnits.value;
    gp.equivType = data.equivType.value;
    gp.signSource = data.equivSign.value;
    gp.gammaII = data.gammaII.value;
    gp.gammaIII = data.gammaIII.value;
    gp.closureFlag = data.deltaKeff.value != 0;
    gp.accelerate = data.accelerate.value;
    gp.constantTimeK = data.constantTimeK.value;
    gp.pairingMetric = data.pairingMetric.value;
    gp.pairingAlgorithm = data.simplifiedPairing.value ? 1 : 0;

    // The caller gets a schedule of its own, so later edits on the page do not reach it. Without a
    // schedule the pointer is null, also where params had one.
    gp.loadSchedule = data.schedule ? data.schedule->Clone() : nullptr;
    // Without a model on the page, gp keeps the growth rates it took from params. With one, a copy
    // is stored under a fixed key and made current, so CurrentGrowthRate finds it in the next
    // SetParams.
    if (data.growthRate) {
        const ZTools::GrowthModelKey key{0, 0, 0};
        gp.SetGrowthRate(key, std::make_unique<ZTools::CrackGrowthRate>(*data.growthRate));
        gp.SetCurrentGrowthRate(key);
    }

    // The algorithm is written if interaction is both switched on and has its parameters set.
    // Otherwise it is switched off with RET_NONE, and the two numbers stay as they came in params.
    if (data.useLoadInteraction.value && data.loadInteractionSet.value) {
        gp.retardation = data.sequenceAlgorithm;
        gp.genWillenborgParam = data.shutoffRatio;
        gp.modGenWillenborgParam = data.phi0;
    } else {
        gp.retardation = GrowthParams::RET_NONE;
    }
    // An empty table stays absent rather than becoming a table of no points.
    gp.yieldTable = data.yieldStress.Count() > 0 ? std::make_unique<ZTools::InterpFunc>(data.yieldStress) : nullptr;

    gp.loadSchedLabel = data.scheduleLabel;
    gp.growthRateLabel = data.rateLabel;
}

// Derives the flags and the button states from the schedule and the growth rate. Nothing calls it
// by itself: code that replaces either of them has to call it afterwards, or IsComplete would
// answer from old flags.
void LifePanel::UpdateStatus()
{
    const ZTools::FatigueLoadSchedule* schedule = data.schedule.get();
    if (schedule) {
        // A schedule may lack a root or have a root without events. It then counts as defined, so
        // it can be viewed and saved, but not as complete.
        const bool hasEvents = schedule->root && schedule->root->children.Count() > 0;
        // Load cycles call for a da/dN model and hold times for a da/dt model; a schedule with
        // both needs both.
        data.needsCyclesModel = schedule->root && schedule->HasCycles();
        data.needsTimeModel = schedule->root && schedule->HasHolds();
        data.scheduleDefined.Set(true);
        data.scheduleComplete.Set(hasEvents && schedule->IsComplete());
    } else {
        data.needsCyclesModel = false;
        data.needsTimeModel = false;
        data.scheduleDefined.Set(false);
        data.scheduleComplete.Set(false);
    }
    // The need flags are settled before these calls, because a change reported here runs OnChange
    // and UpdateRateIcon, which reads them.
    data.hasCyclesModel.Set(data.growthRate && data.growthRate->cyclesPart);
    data.hasTimeModel.Set(data.growthRate && data.growthRate->timePart);

    viewScheduleButton->setText(UiLabel("View/Edit"));
    // With no schedule there is nothing to view, save or warn about, so the buttons go off and the
    // rest is skipped.
    if (!schedule) {
        viewScheduleButton->disable();
        ShowLabelIcon(viewScheduleButton, nullptr);
        saveScheduleButton->disable();
        return;
    }
    viewScheduleButton->enable();
    saveScheduleButton->enable();
    // An incomplete schedule is marked on the button that opens it for editing, since the group's
    // title loses its icon as soon as a schedule is defined.
    ShowLabelIcon(viewScheduleButton, data.scheduleComplete.value ? nullptr : warningIcon.get());

    // The New model button is marked when one part is there and another needed one is not. For
    // example, a schedule with cycles and holds and a model with da/dN alone sets the icon. With
    // no part at all the title of the group carries the warning.
    const bool anyPart = data.hasCyclesModel.value || data.hasTimeModel.value;
    const bool partMissing = (data.needsCyclesModel && !data.hasCyclesModel.value) ||
                             (data.needsTimeModel && !data.hasTimeModel.value);
    ShowLabelIcon(newModelButton, anyPart && partMissing ? warningIcon.get() : nullptr);
}

// Tells whether the page has what a run needs. It reads the flags left by UpdateStatus and does
// not look at the schedule or model again.
bool LifePanel::IsComplete()
{
    if (!data.scheduleDefined.value || !data.scheduleComplete.value)
        return false;
    // A missing part matters if the schedule asks for it: one without holds is complete without a
    // da/dt model.
    if (data.needsCyclesModel && !data.hasCyclesModel.value)
        return false;
    if (data.needsTimeModel && !data.hasTimeModel.value)
        return false;
    // Interaction switched on without parameters holds the page back; switched off, it does not
    // matter whether they were set.
    if (data.useLoadInteraction.value && !data.loadInteractionSet.value)
        return false;
    return HasAllUnits(data.femUnits.value);
}

// Warns in the title when there is no model at all, even if the schedule asks for none, or when a
// needed part is missing. Unlike the schedule's title, this one can get its icon back.
void LifePanel::UpdateRateIcon()
{
    const bool none = !data.hasCyclesModel.value && !data.hasTimeModel.value;
    const bool missing = (data.needsCyclesModel && !data.hasCyclesModel.value) ||
                         (data.needsTimeModel && !data.hasTimeModel.value);
    ShowLabelIcon(rateBox->captionLabel, none || missing ? warningIcon.get() : nullptr);
}

// Receives changes of the observed flags; the id is the one given to AddObserver. The units have a
// value of another type and arrive in the overload below.
void LifePanel::OnChange(bool value, int id)
{
    switch (id) {
    case OBS_SCHEDULE:
        // The icon is taken off when a schedule becomes defined but is not put back when the flag
        // turns false.
        if (value)
            ShowLabelIcon(scheduleBox->captionLabel, nullptr);
        break;
    case OBS_CYCLES:
    // Both parts share one title, so a change of either has to weigh both.
    case OBS_TIME:
        UpdateRateIcon();
        break;
    case OBS_INTERACTION:
        if (value)
            interactionIconLabel->hide();
        else
            interactionIconLabel->show();
        // Hiding or showing a widget changes the space its row needs, so the row is told to lay
        // itself out again.
        interactionIconLabel->getParent()->recalc();
        break;
    default:
        break;
    }
}

void LifePanel::OnChange(const Units& newUnits, int, const Units&)
{
    // The title keeps no icon once complete units were given; the page is
    // incomplete all the same when they are made incomplete again.
    if (HasAllUnits(newUnits))
        ShowLabelIcon(unitsBox->captionLabel, nullptr);
}

// Checks that each load step and sub-step the schedule refers to exists in the map. A schedule
// that refers to no steps fits any map, even a null one.
bool ScheduleStepsFitMap(const ZTools::FatigueLoadSchedule& schedule, const ZTools::LoadStepMap* map)
{
    // A null map counts as one with no steps, so the first step referred to fails the range test.
    // The map is thus not null where it is used below.
    const int steps = map ? map->NumLoadSteps() : 0;
    for (const auto entry : schedule.LoadStepSet()) {
        const int step = entry.key;
        // A step below 1 or past the map has no results to give.
        if (step < 1 || step > steps)
            return false;
        // An entry without sub-steps refers to the step as a whole and needs no more than the
        // range test.
        if (entry.value.Count() > 0 && !map->HasSubSteps(step))
            return false;
        // Sub-steps count from 0, unlike load steps: with 3 sub-steps, 2 passes and 3 fails.
        for (int subStep : entry.value)
            if (subStep >= map->NumSubSteps(step))
                return false;
    }
    return true;
}

namespace {

void ShowFormatError(FXWindow* owner, const String& path)
{
    ShowErrorBox(owner, String(UiText("File Format Error")),
                 String::Format(UiText("Format error in file (%s)"), path.CStr()));
}

/// Asks for a file and writes what the writer gives into it whole: a failed
/// write is reported and leaves an earlier file as it was. False when nothing
/// was written.
bool SaveText(FXWindow* owner, const char* typeName, const std::function<void(std::ostream&)>& write,
              String& fileName)
{
    if (!AskSaveFile(owner, String("txt"), String(UiText(typeName)), fileName))
        return false;
    // The text is built in memory first, so a writer that fails has not touched the file yet.
    std::ostringstream text;
    write(text);
    if (!text || !ReplaceWithText(fileName, text.str())) {
        ShowWriteError(owner, fileName);
        return false;
    }
    return true;
}

} // namespace

// Works on a local schedule and moves it into `data` at the end. A cancelled dialog, a format
// error or a refused warning therefore leaves the present schedule as it was.
long LifePanel::onCmdReadSchedule(FXObject*, FXSelector, void*)
{
    std::ifstream in;
    String fileName;
    if (!AskOpenFile(this, String("txt"), String(UiText("Load schedule")), in, fileName))
        return 1;
    std::unique_ptr<ZTools::FatigueLoadSchedule> schedule;
    {
        // The inner block ends the iterator, which reads from the stream, before the stream is
        // closed.
        ZTools::FileIterator lines(in, fileName);
        schedule = ZTools::FatigueLoadSchedule::ReadNew(lines);
    }
    in.close();
    if (!schedule) {
        ShowFormatError(this, fileName);
        return 1;
    }
    // The test uses the page's step map, not the wizard's. While the page has none, any file that
    // names load steps brings up the question.
    if (!ScheduleStepsFitMap(*schedule, data.stepMap.get())) {
        const String text(UiText("Load steps/sub-steps referenced in this schedule do not\nmatch those defined for "
                                 "the current model.  All load step\nreferences will be cleared and will need to "
                                 "be reset."));
        if (!AskWarningOkCancel(this, String(UiText("Load Step Mismatch")), text))
            return 1;
        // With the references cleared the schedule fits any map, but the steps have to be chosen
        // again in the editor.
        schedule->ClearLoadSteps();
    }
    data.schedule = std::move(schedule);
    UpdateStatus();
    return 1;
}

long LifePanel::onCmdSaveSchedule(FXObject*, FXSelector, void*)
{
    // The button is disabled without a schedule; the test keeps the lambda from using a null
    // pointer all the same.
    if (!data.schedule)
        return 1;
    String fileName;
    SaveText(this, "Load schedule", [this](std::ostream& out) { data.schedule->Write(out, String()); }, fileName);
    return 1;
}

// Replaces just the parts the file holds. Reading a file with da/dt alone keeps the present da/dN
// model and its file name. Both file types go through the same reader.
long LifePanel::onCmdReadModel(FXObject*, FXSelector, void*)
{
    std::ifstream in;
    String fileName;
    const ZTools::List<String> extensions{String("txt"), String("mat")};
    const ZTools::List<String> typeNames{String(UiText("Material")), String(UiText("DARWIN Mat"))};
    if (!AskOpenFile(this, extensions, typeNames, in, fileName, String(UiText("Growth rate model"))))
        return 1;
    ZTools::CrackGrowthRate::ModelList models;
    try {
        ZTools::FileIterator lines(in, fileName);
        models = ZTools::CrackGrowthRate::ReadList(lines);
    } catch (...) {
        // Any failure of the reader leaves the panel's model as it was.
        ShowFormatError(this, fileName);
        return 1;
    }
    // The first model of the list is the one used. An empty list or a null first entry is reported
    // like a file that cannot be parsed.
    if (models.Count() == 0 || !models[0]) {
        ShowFormatError(this, fileName);
        return 1;
    }
    ZTools::CrackGrowthRate& read = *models[0];
    // A rate object is made if there is a part to put in it, so a file without parts leaves the
    // page without a model. It also ensures that the pointer is valid in the two moves below.
    if (!data.growthRate && (read.cyclesPart || read.timePart))
        data.growthRate = std::make_unique<ZTools::CrackGrowthRate>();
    const String name = fileName.PathFileName();
    if (read.cyclesPart) {
        data.growthRate->cyclesPart = std::move(read.cyclesPart);
        data.cyclesFile = name;
    }
    if (read.timePart) {
        data.growthRate->timePart = std::move(read.timePart);
        data.timeFile = name;
    }
    UpdateStatus();
    // Comes after UpdateStatus because the description reads the need flags that it sets.
    rateText->setText(ModelDescription().CStr(), false);
    return 1;
}

long LifePanel::onCmdSaveModel(FXObject*, FXSelector, void*)
{
    if (!data.growthRate)
        return 1;
    String fileName;
    const bool saved = SaveText(
        this, "Growth model",
        [this](std::ostream& out) {
            // WriteList takes a list that owns its models, so a copy goes in and the page keeps
            // its own.
            ZTools::CrackGrowthRate::ModelList models;
            models.Append(std::make_unique<ZTools::CrackGrowthRate>(*data.growthRate));
            ZTools::CrackGrowthRate::WriteList(models, out, String());
        },
        fileName);
    if (!saved)
        return 1;
    const String name = fileName.PathFileName();
    // After saving, the parts that exist share one file name, which ModelDescription then prints
    // once. A missing part gets an empty name. A cancelled or failed save returns above and keeps
    // the old names.
    data.cyclesFile = data.growthRate->cyclesPart ? name : String();
    data.timeFile = data.growthRate->timePart ? name : String();
    rateText->setText(ModelDescription().CStr(), false);
    return 1;
}

// Edits the interaction parameters in a dialog that starts with the present values; a cancel
// changes nothing.
long LifePanel::onCmdLoadSequence(FXObject*, FXSelector, void*)
{
    Z3DDialogBox box(this, UiLabel("Load sequence parameters"));
    auto* options = new LoadSequenceOpts(box.container);
    options->SetParams(data.sequenceAlgorithm, data.shutoffRatio, data.phi0, data.yieldStress);
    if (!box.execute(PLACEMENT_CURSOR))
        return 1;
    // Accepting the dialog marks the parameters as set, which lets OnChange hide the warning icon
    // and GetParams write the algorithm.
    data.loadInteractionSet.Set(true);
    options->GetParams(data.sequenceAlgorithm, data.shutoffRatio, data.phi0, data.yieldStress);
    return 1;
}

// Shared by the New and the View/Edit command: a null schedule starts a new one, otherwise the
// given one is edited. The present schedule stays in place until the dialog is accepted.
void LifePanel::EditSchedule(const ZTools::FatigueLoadSchedule* schedule)
{
    Z3DDialogBox box(this, UiLabel("Load schedule"), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);
    auto* editor = new LoadSchedulePanel(offerCftSteps != 0, availableSolvers, box.container, &box);
    // A page without a step map of its own offers the steps of the wizard's map, which is never
    // null.
    const ZTools::LoadStepMap* map = data.stepMap ? data.stepMap.get() : wizardStepMap.get();
    editor->SetSchedule(schedule, map, solverCode, &params);
    if (!box.execute(PLACEMENT_OWNER))
        return;
    // GetSchedule takes the map by reference, so there must be one. It is made after the dialog is
    // accepted, so a cancel does not leave an empty map behind.
    if (!data.stepMap)
        data.stepMap = std::make_unique<ZTools::LoadStepMap>();
    editor->GetSchedule(data.schedule, params, *data.stepMap);
    UpdateStatus();
}

// Takes the owning pointer by reference, so one function can edit either part in place.
void LifePanel::EditRatePart(std::unique_ptr<ZTools::GrowthModelData>& part)
{
    if (!part)
        return;
    Z3DDialogBox box(this, UiLabel("Growth rate model"));
    auto* editor = new GrowthModPanel(box.container);
    editor->SetReferenceUnits(data.femUnits.value);
    editor->SetModel(*part);
    // The editor commits its pending edits in its CanAccept.
    if (!box.execute(PLACEMENT_CURSOR))
        return;
    // The swap hands the edited model to the page and the former one to the editor, which disposes
    // of it when the box is destroyed.
    std::swap(part, *editor->ModelSlot());
    UpdateStatus();
}

long LifePanel::onCmdEditCyclesModel(FXObject*, FXSelector, void*)
{
    // Without a growth rate there is no part to refer to; a rate that lacks this part is caught in
    // EditRatePart.
    if (data.growthRate)
        EditRatePart(data.growthRate->cyclesPart);
    return 1;
}

long LifePanel::onCmdEditTimeModel(FXObject*, FXSelector, void*)
{
    if (data.growthRate)
        EditRatePart(data.growthRate->timePart);
    return 1;
}

long LifePanel::onCmdNewSchedule(FXObject*, FXSelector, void*)
{
    // Null asks the editor for a new schedule, even if the page already has one.
    EditSchedule(nullptr);
    return 1;
}

long LifePanel::onCmdEditSchedule(FXObject*, FXSelector, void*)
{
    EditSchedule(data.schedule.get());
    return 1;
}

long LifePanel::onCmdScheduleWizard(FXObject*, FXSelector, void*)
{
    // The wizard works from the map chosen in the constructor, not from a map that came with a
    // later schedule.
    LoadScheduleWizard wizard(this, availableSolvers, solverCode, *wizardStepMap);
    // A wizard that finishes without a schedule is treated like a cancelled one.
    if (!wizard.Execute() || !wizard.data.schedule)
        return 1;
    // Schedule and step map are replaced together, because the step numbers in the one refer to
    // the other. Both are copies, since the wizard ends with this function.
    data.schedule = std::make_unique<ZTools::FatigueLoadSchedule>(*wizard.data.schedule);
    data.stepMap = std::make_unique<ZTools::LoadStepMap>(wizard.loadStepMap);
    UpdateStatus();
    return 1;
}

long LifePanel::onCmdNewModel(FXObject*, FXSelector, void*)
{
    GrowthModelWizard wizard(this, String(UiText("Crack growth rate model")));
    // The wizard starts with the page's units; they are not read back from it here.
    wizard.data.femUnits = data.femUnits.value;
    if (!wizard.Execute())
        return 1;
    if (!data.growthRate)
        data.growthRate = std::make_unique<ZTools::CrackGrowthRate>();
    // A part the wizard did not make leaves the present one in place, so da/dN and da/dt models
    // can be made in separate runs.
    if (wizard.data.cyclesModel) {
        data.growthRate->cyclesPart = std::move(wizard.data.cyclesModel);
        // A part from the wizard belongs to no file, so the name of an earlier file must not stay
        // in the description.
        data.cyclesFile = String();
    }
    if (wizard.data.timeModel) {
        data.growthRate->timePart = std::move(wizard.data.timeModel);
        data.timeFile = String();
    }
    UpdateStatus();
    rateText->setText(ModelDescription().CStr(), false);
    return 1;
}

// Builds the line shown in the rate group: the parts with their equations, the files they came
// from and what is still needed. It reads the need flags, so UpdateStatus has to run before it.
String LifePanel::ModelDescription() const
{
    const ZTools::GrowthModelData* cycles = data.growthRate ? data.growthRate->cyclesPart.get() : nullptr;
    const ZTools::GrowthModelData* time = data.growthRate ? data.growthRate->timePart.get() : nullptr;
    // Also true when both names are empty, which is why the common file below is tested for an
    // empty name as well.
    const bool sameFile = data.cyclesFile == data.timeFile;
    std::string line;
    if (cycles) {
        line += "da/dN:";
        line += EquationName(*cycles).CStr();
        line += "-";
        line += ZTools::GrowthModelData::RatioKeywordOf(cycles->RatioCode());
        line += ";";
        // Parts from different sources name their own file. With a.txt for da/dN and b.txt for
        // da/dt the line has cfile:a.txt; and tfile:b.txt; in it, while a.txt for both gives a
        // single file:a.txt; at the end.
        if (!sameFile && !data.cyclesFile.IsEmpty())
            line += std::string("cfile:") + data.cyclesFile.CStr() + ";";
        line += "  ";
    }
    if (time) {
        line += "da/dt:";
        line += EquationName(*time).CStr();
        line += ";";
        if (!sameFile && !data.timeFile.IsEmpty())
            line += std::string("tfile:") + data.timeFile.CStr() + ";";
        line += "  ";
    }
    if (sameFile && !data.cyclesFile.IsEmpty())
        line += std::string("file:") + data.cyclesFile.CStr() + ";";
    // Reported per part, so a schedule with cycles and holds and no model at all gets both
    // notices.
    if (!cycles && data.needsCyclesModel)
        line += " NEED da/dN MODEL!!";
    if (!time && data.needsTimeModel)
        line += " NEED da/dt MODEL!!";
    return String(line.c_str());
}
