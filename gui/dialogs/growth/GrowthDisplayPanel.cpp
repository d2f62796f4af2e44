/*
 * Drives the page on which the engineer sets the crack extension and the front fit and sees the
 * result in the view. A changed control arrives in one of the OnChange overloads, which runs the
 * growth model again through Recompute if the change affects it, and then refits and redraws
 * through UpdatePreview, FitNewFronts and DrawNewFronts. ComputeExtensions leaves its result in
 * the shared growth data and fitter, and growthComputed tells the later steps whether there is
 * anything to fit. The handlers do nothing while updating is set or before create has set entered.
 * SetGrowthVariables must come before LoadGrowthParams.
 */
#include "gui/dialogs/growth/GrowthDisplayPanel.h"

#include "base/ExceptBase.h"
#include "base/Logger.h"
#include "base/String.h"
#include "core/Z3DCore.h"
#include "flaws/FlawGeometry.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/step/ComputeGrowth.h"
#include "growth/step/FlawFront.h"
#include "growth/step/FrontMaterialData.h"
#include "gui/dialogs/flaw/FlawDrawing.h"
#include "gui/dialogs/growth/FieldOptions.h"
#include "gui/dialogs/growth/GrowthCurveFiles.h"
#include "gui/dialogs/growth/GrowFactors.h"
#include "gui/dialogs/growth/GrowthWizardApplication.h"
#include "gui/dialogs/life/GrowthParamWizard.h"
#include "gui/dialogs/prefs/UserExtensionPanels.h"
#include "gui/dialogs/sif/SifWriteCallbacks.h"
#include "gui/dialogs/sif/ViewerWindows.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/NumericTables.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/UiText.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "gui/plots/PlotWindows.h"
#include "records/AnalysisMeta.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthModelErrors.h"
#include "records/UserAPI.h"
#include "solvers/wrappers/ErrorMessageTable.h"

#include <algorithm>
#include <cmath>
#include <sstream>

using namespace FX;
using ZTools::List;
using ZTools::ObsCheckList;
using ZTools::String;
using ZTools::Trivex;

namespace {

constexpr FXuint kGrowthGroupBox = FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X;

FXGroupBox* GrowthGroupBox(FXComposite* parent, const char* title)
{
    return new FXGroupBox(parent, UiLabel(title), kGrowthGroupBox, 0, 0, 0, 0, 4, 4, 4, 4);
}

FXLabel* GrowthLabel(FXComposite* parent, const char* text)
{
    return new FXLabel(parent, UiLabel(text), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
}

// The schedule's events include cyclic (or time-dependent) loading.
void ScheduleKinds(const ZTools::GrowthParams& params, bool& cycles, bool& time)
{
    cycles = false;
    time = false;
    // The cast gives null both for an absent schedule and for one of another type. In these cases,
    // and for a schedule without a root, both flags stay false.
    const auto* schedule = dynamic_cast<const ZTools::FatigueLoadSchedule*>(params.loadSchedule.get());
    if (!schedule || !schedule->root)
        return;
    cycles = schedule->HasCycles();
    time = schedule->HasHolds();
}


} // namespace

// The four curve commands carry ids of FittingOptionsMixin, but their handlers sit in this class,
// where the fitter and the front count are at hand.
FXDEFMAP(GrowthDisplayPanel) GrowthDisplayPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, GrowthDisplayPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, GrowthDisplayPanel::ID_SHOW_SIFS, GrowthDisplayPanel::onCmdShowSifs),
    FXMAPFUNC(SEL_COMMAND, GrowthDisplayPanel::ID_EDIT_GROWTH_PARAMS, GrowthDisplayPanel::onCmdEditGrowthParams),
    FXMAPFUNC(SEL_COMMAND, FittingOptionsMixin::ID_DISPLAY_KINK_ANGLE, GrowthDisplayPanel::onCmdDisplayKinkAngle),
    FXMAPFUNC(SEL_COMMAND, FittingOptionsMixin::ID_DISPLAY_EXTENSION, GrowthDisplayPanel::onCmdDisplayExtension),
    FXMAPFUNC(SEL_COMMAND, FittingOptionsMixin::ID_SAVE_KINK_ANGLE, GrowthDisplayPanel::onCmdSaveKinkAngle),
    FXMAPFUNC(SEL_COMMAND, FittingOptionsMixin::ID_SAVE_EXTENSION, GrowthDisplayPanel::onCmdSaveExtension),
};
FXIMPLEMENT(GrowthDisplayPanel, Z3DGlWizardPanel, GrowthDisplayPanelMap, ARRAYNUMBER(GrowthDisplayPanelMap))

GrowthDisplayPanel::GrowthDisplayPanel(FXComposite* parent, Z3DView::DisplayManager* display, Z3DGlWizard* wizard,
                                       NodeCoordHandler* nodeHandler, const ZTools::GeomRecon* geomRecon,
                                       ZTools::CrackGrowthData* growthData, const ZTools::FemModel* femModel,
                                       const ZTools::FemResults* femResults, ZTools::FlawFront* fitter,
                                       GrowthWizardApplication* app,
                                       std::unique_ptr<GrowthDialogWriteCallback> writeCallback, int numLoadSteps,
                                       bool appFlag)
    : Z3DGlWizardPanel(parent, display, wizard, nodeHandler), growthData(growthData), femModel(femModel),
      femResults(femResults), geomRecon(geomRecon), fitter(fitter), app(app), writeCallback(std::move(writeCallback)),
      numLoadSteps(numLoadSteps), appFlag(appFlag)
{
    // Stays set until the end of the constructor. Values are set below after their observers are
    // attached, and the OnChange overloads must not start a computation on a half-built page.
    updating = true;
    // Matches the medium marker size set further down. That call happens while updating is set, so
    // the handler that turns a size into a kind does not run for it.
    markerKind = 5;
    growthFactors.AddObserver(this);
    // The page is an observer of several value types. Each pointer names the base to register, and
    // with it the OnChange overload that will be called.
    auto* ints = static_cast<ZTools::IntObserver*>(this);
    auto* doubles = static_cast<ZTools::DoubleObserver*>(this);
    auto* bools = static_cast<ZTools::BoolObserver*>(this);

    viewPanel->AddDisplayToggle(
        UiLabel("Crk Geom\tTurn On/Off Crack Geometry\tTurn On/Off Crack Geometry."), showCrackGeom);
    showCrackGeom.AddObserver(bools, SHOW_CRACK_GEOM_ID);
    showCrackGeom.Set(false);

    const int n = NewestFronts();
    // The controls stand in one column beside the view: side by side, the
    // extension and the fitting groups made the page wider than a 1280
    // pixel screen.
    auto* controls = new FXVerticalFrame(this, LAYOUT_FILL_Y, 0, 0, 0, 0, 2, 2, 2, 2, 4, 4);
    auto* left = new FXVerticalFrame(controls, LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2, 4, 4);
    auto* right = new FXVerticalFrame(controls, LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2, 4, 4);

    FXGroupBox* crackExtension = GrowthGroupBox(left, "Crack extension");
    // The matrix fills row by row in the order of creation: button, field, label, field. A widget
    // added or moved out of turn shifts those after it.
    auto* matrix = new FXMatrix(crackExtension, 4, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2,
                                2, 4, 4);
    const FXuint field = growth_fields::kRealField;
    // The button codes 0, 1 and 2 are the cases that ComputeExtensions switches on, and
    // LoadGrowthParams sets the same value from extendType. The enable group with the same code
    // ties the fields of a row to its button.
    extensionButton = new Z3DRadioButtonObs(&extType, 0, matrix, UiLabel("extension:"));
    Z3DEnableGroupBase* distance = AddEnableGroup(&extType, 0);
    distance->AddWidget(new Z3DFloatFieldObs(&extension, matrix, 8, nullptr, 0, field));
    distance->AddWidget(GrowthLabel(matrix, "scale node:"));
    distance->AddWidget(new Z3DFloatFieldObs(&scaleNode, matrix, 8, nullptr, 0, field));
    cyclesButton = new Z3DRadioButtonObs(&extType, 1, matrix, UiLabel("number of cycles:"));
    Z3DEnableGroupBase* cycles = AddEnableGroup(&extType, 1);
    cyclesField = new Z3DFloatFieldObs(&numCycles, matrix, kNumberColumns, nullptr, 0, field);
    cycles->AddWidget(cyclesField);
    cycles->AddWidget(GrowthLabel(matrix, "start cycle:"));
    cycles->AddWidget(new Z3DFloatFieldObs(&startCycle, matrix, kNumberColumns, nullptr, 0, field));
    timeButton = new Z3DRadioButtonObs(&extType, 2, matrix, UiLabel("ellapsed time:"));
    Z3DEnableGroupBase* times = AddEnableGroup(&extType, 2);
    timeField = new Z3DFloatFieldObs(&elapsedTime, matrix, kNumberColumns, nullptr, 0, field);
    times->AddWidget(timeField);
    times->AddWidget(GrowthLabel(matrix, "start time:"));
    times->AddWidget(new Z3DFloatFieldObs(&startTime, matrix, kNumberColumns, nullptr, 0, field));
    extType.AddObserver(ints, EXT_TYPE_ID);
    extension.AddObserver(doubles, EXTENSION_ID);
    scaleNode.AddObserver(doubles, SCALE_NODE_ID);
    numCycles.AddObserver(doubles, NUM_CYCLES_ID);
    startCycle.AddObserver(doubles, START_CYCLE_ID);
    elapsedTime.AddObserver(doubles, ELAPSED_TIME_ID);
    startTime.AddObserver(doubles, START_TIME_ID);
    auto* buttons = new FXHorizontalFrame(crackExtension, LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2, 4, 4);
    new FXButton(buttons, UiLabel("Edit growth params"), nullptr, this, ID_EDIT_GROWTH_PARAMS, BUTTON_NORMAL);
    new FXButton(buttons, UiLabel("Show SIF's"), nullptr, this, ID_SHOW_SIFS, BUTTON_NORMAL);

    FXGroupBox* estimates = GrowthGroupBox(left, "Estimated increments");
    auto* estimateMatrix =
        new FXMatrix(estimates, 4, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2, 4, 4);
    Z3DEnableGroupBase* cycleLabels = AddEnableGroup(&cyclesAvailable);
    Z3DEnableGroupBase* timeLabels = AddEnableGroup(&timeAvailable);
    // The estimates are shown, not typed: read-only rather than disabled, so
    // that a number can be selected and copied.
    const FXuint shownField = field | TEXTFIELD_READONLY;
    // Each call adds a label and a field, so two estimates fill one row of the four-column matrix.
    // The labels follow the availability flag through their group, while the field stays outside
    // it. The captured references are used within this constructor only.
    auto estimate = [&](const char* label, Z3DEnableGroupBase* labels, ZTools::ObsValue<double>* value) {
        labels->AddWidget(GrowthLabel(estimateMatrix, label));
        auto* shown = new Z3DFloatFieldObs(value, estimateMatrix, kNumberColumns, nullptr, 0, shownField);
        shown->colouring = false;
        shown->setBackColor(getApp()->getBaseColor());
        return shown;
    };
    estCyclesField = estimate("estimated cycles:", cycleLabels, &estCycles);
    endCycleField = estimate("end cycle:", cycleLabels, &endCycle);
    estTimeField = estimate("estimated time:", timeLabels, &estTime);
    endTimeField = estimate("end time:", timeLabels, &endTime);

    FXGroupBox* fitting = GrowthGroupBox(right, "Front fitting options");
    BuildGroup(fitting, this, n, true);
    fit_type.AddObserver(ints, FIT_TYPE_ID);
    poly_order.AddObserver(ints, POLY_ORDER_ID);
    // Start and end share one id, since the handler treats a change of either alike and reads the
    // values from the members.
    ignore_start.AddObserver(ints, IGNORE_ID);
    ignore_end.AddObserver(ints, IGNORE_ID);
    mult_poly_ratio.AddObserver(ints, MULT_POLY_RATIO_ID);
    mv_poly_range.AddObserver(ints, MV_POLY_RANGE_ID);
    fit_front.AddObserver(ints, FIT_FRONT_ID);
    extrapolate_start.AddObserver(doubles, EXTRAPOLATE_ID);
    extrapolate_end.AddObserver(doubles, EXTRAPOLATE_ID);
    apply_to.AddObserver(ints, APPLY_TO_ID);
    auto_adjust.AddObserver(bools, AUTO_ADJUST_ID);
    if (wizard) {
        // The wizard is given the addresses of these members under a name, not copies, so the
        // entries are good only while this page lives. The tag states the type behind the address.
        wizard->Set(String("auto_adjust"), {Z3DDataMixin::TYPE_OBS_BOOL, &auto_adjust});
        wizard->Set(String("do_file"), {Z3DDataMixin::TYPE_OBS_BOOL, &do_file});
    }

    auto markerRow = [this](FXComposite* parent) {
        auto* row = new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2, 4, 4);
        GrowthLabel(row, "Marker size:");
        new Z3DRadioButtonObs(&markerSize, 1, row, UiLabel("big"));
        new Z3DRadioButtonObs(&markerSize, 2, row, UiLabel("med"));
        new Z3DRadioButtonObs(&markerSize, 3, row, UiLabel("small"));
    };
    auto saveRow = [this](FXComposite* parent) {
        auto* row = new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2, 4, 4);
        new Z3DCheckButtonObs(&do_file, row, UiLabel("Save .frt and .crk files"));
    };
    if (n < 2) {
        // With fewer than two fronts there is no table, but one ticked row of factor 1 is still
        // needed, because ComputeExtensions builds the front multipliers from these rows.
        growthFactors.Append(1.0, true);
        saveRow(right);
        markerRow(left);
    } else {
        List<String> labels;
        for (int i = 0; i < n; ++i) {
            labels.Append(String::Format("%d", i + 1));
            growthFactors.Append(1.0, true);
        }
        FXGroupBox* grow = GrowthGroupBox(left, "Grow crack fronts:");
        factorTable = new Z3DChkFloatList(&growthFactors, labels, String(UiText("grow")), String(UiText("factor")),
                                          grow);
        Z3DChkFloatListCore* table = factorTable->core;
        table->setVisibleRows(n > 2 ? 2 : n);
        table->setColumnWidth(0, 40);
        table->setColumnWidth(1, 75);
        table->getCornerButton()->setText(UiLabel("front"));
        if (n < 10) {
            factorTable->selectAllButton->hide();
            factorTable->unselectAllButton->hide();
        }
        saveRow(right);
        markerRow(right);
    }
    markerSize.AddObserver(ints, MARKER_SIZE_ID);
    markerSize.Set(2);
    if (wizard)
        wizard->Set(String("crack_growth_factors"), {Z3DDataMixin::TYPE_OBS_CHECK_LIST, &growthFactors});

    auto_adjust.Set(true);
    do_file.Set(false);
    apply_to.Set(0);
    // Leaves the one-time adjustment in FitNewFronts still to be done.
    splitAdjusted = false;
    updating = false;
}

GrowthDisplayPanel::~GrowthDisplayPanel()
{
    // The bound controls and the enable groups observe this page's values,
    // which die before the base classes.
    enableGroups.Clear();
    DeleteChildren(this);
    growthFactors.RemoveObserver(this);
}

// The number of fronts in the latest growth step, where index -1 means the last element. Zero
// stands for both no growth data and no steps, so callers can loop over it without a further
// check.
int GrowthDisplayPanel::NewestFronts() const
{
    if (!growthData || growthData->steps.Count() == 0)
        return 0;
    return growthData->steps[-1].fronts.Count();
}

// Stores the values only. LoadGrowthParams reads them to fill the fields, and ComputeExtensions
// later overwrites the parts that the controls govern.
void GrowthDisplayPanel::SetGrowthVariables(const ZTools::GrowthVariables& variables)
{
    growthVars = variables;
}

// Fills the controls from the given parameters and the stored variables, then runs the first
// computation and returns its outcome. The page is normally not created yet, so nothing is drawn
// here.
bool GrowthDisplayPanel::LoadGrowthParams(const ZTools::GrowthParams& params, int unitsWord, int templateRadiusType,
                                          double firstTemplateRadius)
{
    growthParams = params;
    units = unitsWord;
    // This base only matters when no distance step is stored. With relative radii the default
    // extension is 1.5 * 0.01 = 0.015; with an absolute first radius of 0.2 it is 0.3.
    const double base = templateRadiusType == ZTools::TemplateParams::RelativeRadius ? 0.01 : firstTemplateRadius;
    updating = true;
    extType.Set(growthParams.extendType);
    if (growthParams.growthType == ZTools::GrowthParams::USER_POINTS) {
        // For user-point growth the extension field holds a scale factor, not a length.
        // ComputeExtensions reads it back the same way.
        extension.Set(growthVars.userExtScale);
    } else {
        scaleNode.Set(growthVars.scaleNode);
        extension.Set(growthVars.distStep != 0.0 ? growthVars.distStep : 1.5 * base);
        numCycles.Set(growthVars.cyclesStep != 0.0 ? growthVars.cyclesStep : 1000.0);
        elapsedTime.Set(growthVars.timeStep != 0.0 ? growthVars.timeStep : 1.0);
        passesStep.Set(growthVars.passesStep != 0.0 ? growthVars.passesStep : 1.0);
    }
    if (growthParams.growthType == ZTools::GrowthParams::SUBCRITICAL) {
        bool cycles = false;
        bool time = false;
        ScheduleKinds(growthParams, cycles, time);
        cyclesAvailable.Set(cycles);
        timeAvailable.Set(time);
        if (cycles) {
            cyclesButton->enable();
        } else {
            // A growth law without cyclic loading cannot be stepped by cycles. The fields then
            // show a text in place of a number; setText sends no command message by default.
            cyclesButton->disable();
            for (FXTextField* shown : {cyclesField, estCyclesField, endCycleField})
                shown->setText(UiLabel("no da/dN"));
        }
        if (time) {
            timeButton->enable();
        } else {
            timeButton->disable();
            for (FXTextField* shown : {timeField, estTimeField, endTimeField})
                shown->setText(UiLabel("no da/dt"));
        }
    } else {
        // Outside subcritical growth neither cycles nor time can drive the step, so only the
        // extension row stays open and the estimates show dashes.
        cyclesButton->disable();
        timeButton->disable();
        cyclesAvailable.Set(false);
        timeAvailable.Set(false);
        for (FXTextField* shown : {cyclesField, timeField, estCyclesField, endCycleField, estTimeField, endTimeField})
            shown->setText("------");
    }
    updating = false;

    // Errors leave as ExceptBase codes because the caller has yet to open the wizard and can still
    // give up. Once the page is running, Recompute catches the same three errors and shows them
    // instead.
    try {
        return ComputeExtensions(growthFactors);
    } catch (const ZTools::ComputeGrowthUnstable&) {
        throw ZTools::ExceptBase(183, String());
    } catch (const ZTools::GrowthModel::UserModelError&) {
        // The text of the Python error is shown here, since the exception thrown afterwards passes
        // on just the code.
        Z3DPopupFrame popup(BoxOwner(), UiLabel("Python file error"));
        new UserExtensionError(popup.content, String(UiText("Python extension error")),
                               ZTools::UserAPI::Instance().LastError());
        popup.execute(PLACEMENT_OWNER);
        throw ZTools::ExceptBase(184, String());
    } catch (const ZTools::GrowthModel::GrowthModelError&) {
        throw ZTools::ExceptBase(182, String());
    }
}

// Chooses fit types that suit the fronts. If at least one front is open, the closed ones get a fit
// of their own; if all are closed, or the list is empty, all fronts change to the Hermitian fit.
// The per-front lists are taken to be as long as front_fit_types.
void GrowthDisplayPanel::SetClosedFronts(const List<bool>& flags)
{
    closedFronts = flags;
    bool allClosed = true;
    for (bool closed : flags)
        allClosed = allClosed && closed;
    // Fit-type buttons in the order of BuildGroup: codes 0, 1, 2, 7, 4, 3, 5.
    auto button = [this](int index) { return index < fitTypeButtons.Count() ? fitTypeButtons[index] : nullptr; };
    auto enable = [](FXWindow* window, bool on) {
        if (!window)
            return;
        if (on)
            window->enable();
        else
            window->disable();
    };
    if (flags.Count() > 0 && !allClosed) {
        for (int i = 0; i < flags.Count() && i < front_fit_types.Count(); ++i) {
            if (!flags[i])
                continue;
            // A closed front has no ends to trim or extrapolate, so those settings go to zero.
            // With flags false, true the first front keeps its fit and the second gets
            // MOVING_POLY. The fronts now differ, hence apply_to 1; updating keeps that change
            // from starting a refit.
            updating = true;
            apply_to.Set(1);
            front_fit_types[i] = ZTools::FitFrontParams::MOVING_POLY;
            front_ignore_starts[i] = 0;
            front_ignore_ends[i] = 0;
            front_extrapolate_starts[i] = 0.0;
            front_extrapolate_ends[i] = 0.0;
            updating = false;
        }
        for (int index : {0, 1, 2, 4, 5, 6})
            enable(button(index), true);
        // The fourth button, code 7, is offered only when no front is open.
        enable(button(3), false);
        for (FXWindow* window : {extrapolateFields[0], extrapolateFields[1], ignoreFields[0], ignoreFields[1]})
            enable(window, true);
        return;
    }
    updating = true;
    fit_type.Set(ZTools::FitFrontParams::HERMITIAN);
    for (int i = 0; i < front_fit_types.Count(); ++i)
        front_fit_types[i] = ZTools::FitFrontParams::HERMITIAN;
    updating = false;
    // With closed fronts alone, the first three fit types are closed off, as are the fields for
    // trimming and extrapolating ends below.
    for (int index : {0, 1, 2})
        enable(button(index), false);
    for (int index : {3, 4, 5, 6})
        enable(button(index), true);
    for (FXWindow* window : {extrapolateFields[0], extrapolateFields[1], ignoreFields[0], ignoreFields[1]})
        enable(window, false);
}

// Rebuilds the factor rows from stored multipliers. A list shorter than the number of fronts is
// dropped in favour of factor 1 for each. A value of zero or less becomes an unticked row: 1, 0,
// 0.5 gives rows 1 ticked, 0 unticked and 0.5 ticked.
void GrowthDisplayPanel::SetGrowthFactors(const List<double>& frontMult)
{
    growthFactors.Clear();
    const int n = NewestFronts();
    if (frontMult.Count() < n) {
        for (int i = 0; i < n; ++i)
            growthFactors.Append(1.0, true);
        return;
    }
    bool changed = false;
    for (double value : frontMult) {
        if (value > 0.0)
            growthFactors.Append(value, true);
        else
            growthFactors.Append(0.0, false);
        changed = changed || value != 1.0;
    }
    // With all factors at 1 the extensions already computed by LoadGrowthParams still hold, so the
    // growth model is not run twice.
    if (!changed)
        return;
    updating = true;
    ComputeExtensions(growthFactors);
    updating = false;
}

// Hands back the edited parameters and the step values of the fields, leaving the other variables
// as the caller passed them. The extension goes into distStep even when it is a scale factor;
// GrowNowWizard::GetGrowthResult sorts that out.
void GrowthDisplayPanel::GetGrowthParams(ZTools::GrowthParams& params, ZTools::GrowthVariables& variables,
                                         int& unitsWord) const
{
    params = growthParams;
    variables.distStep = extension.value;
    variables.cyclesStep = numCycles.value;
    variables.scaleNode = scaleNode.value;
    unitsWord = units;
}

void GrowthDisplayPanel::GetFrontMultipliers(List<double>& out) const
{
    GrowFactorMultipliers(growthFactors, out);
}

// Messages can come up from LoadGrowthParams before this page is created, so the main window is
// the first choice, then the wizard's owner. The page itself is the last resort.
FXWindow* GrowthDisplayPanel::BoxOwner()
{
    Zorva3DObjectBase* application = app ? app->Application() : nullptr;
    if (application && application->mainWindow)
        return application->mainWindow;
    if (wizard && wizard->getOwner())
        return wizard->getOwner();
    return this;
}

void GrowthDisplayPanel::ShowGrowthWarning(const char* text)
{
    ShowWarningBox(BoxOwner(), String(UiText("Crack Growth Error")), String(UiText(text)));
}

// Runs the growth model on the newest step and puts the result into growthData, growthVars and the
// fitter. The return value agrees with growthComputed on each path. The rows come as an argument
// because the factor list announces a change before making it, so the member can lag behind.
bool GrowthDisplayPanel::ComputeExtensions(const ObsCheckList<double>& rows)
{
    growthComputed = false;
    if (!growthData)
        return false;
    // The fronts need their temperatures and other material data before the model can run. If
    // something is missing, one message is shown and growthVars is left as it was; warnPending is
    // cleared so that no fit message follows.
    const int status = ZTools::AssignFrontTemperatures(growthParams, geomRecon, *growthData);
    if (status != ZTools::FRONT_DATA_READY) {
        warnPending = false;
        const char* caption = "Missing Data";
        const char* text = "Crack extensions cannot be computed because\nsome of the required data is not available.";
        if (status == ZTools::FRONT_TEMPERATURES_MISSING) {
            caption = "No Temperature Data";
            text = "Crack extensions cannot be computed because\nthe growth model requires temperature data,\nand no "
                   "temperature data has been defined for\nthis model, nor are constant temperatures\nspecified for "
                   "all load schedule events.";
        } else if (status == ZTools::EVENTS_WITHOUT_TEMPERATURE) {
            caption = "No Temperature Data";
            text = "Crack extensions cannot be computed because\na temperature dependent growth model was "
                   "defined,\nbut the load schedule event(s) were not all set\nto be temperature dependent.";
        } else if (status == ZTools::FRONT_YIELD_STRESS_MISSING) {
            caption = "No Yield Stress Data";
            text = "Crack extensions cannot be computed because\nthe growth model requires yield stress data,\nand "
                   "no yeild stress data has been defined for\nthe model.";
        }
        ShowErrorBox(BoxOwner(), String(UiText(caption)), String(UiText(text)));
        return false;
    }

    if (growthParams.growthType == ZTools::GrowthParams::USER_POINTS) {
        growthVars.userExtScale = extension.value;
    } else {
        // Only the step value of the chosen mode is taken over, and the others keep what they had.
        // The scale node is a position between 0 and 1, so an input of 1.4 counts as 1.0.
        // User-point growth skips this switch and keeps its extendType.
        switch (extType.value) {
        case 0:
            growthParams.extendType = ZTools::GrowthParams::DIST;
            growthVars.distStep = extension.value;
            growthVars.scaleNode = std::clamp(scaleNode.value, 0.0, 1.0);
            break;
        case 1:
            growthParams.extendType = ZTools::GrowthParams::CYCLES;
            growthVars.cyclesStep = numCycles.value;
            break;
        case 2:
            growthParams.extendType = ZTools::GrowthParams::TIME;
            growthVars.timeStep = elapsedTime.value;
            break;
        case 3:
            growthParams.extendType = ZTools::GrowthParams::PASSES;
            growthVars.passesStep = passesStep.value;
            break;
        default:
            break;
        }
    }
    growthVars.startCycle = startCycle.value;
    growthVars.startTime = startTime.value;
    // One multiplier per row, in front order. An unticked front gets 0 whatever number its row
    // holds: factors 1.0 ticked and 0.5 unticked give 1.0 and 0.0.
    growthVars.frontMult.Clear();
    for (int i = 0; i < rows.Count(); ++i)
        growthVars.frontMult.Append(rows.checks[i] ? rows.values[i] : 0.0);

    if (!femModel)
        return false;
    const int result = ZTools::ComputeGrowth(growthParams, growthVars, *femModel, *growthData);
    // Provisional: the check further down may take it back. The fitter must load the step before
    // that check, which reads the fitter's extensions.
    growthComputed = true;
    if (fitter)
        fitter->LoadGrowthStep(*growthData);

    // The flag is saved rather than simply cleared at the end, because SetGrowthFactors calls this
    // method with updating already set and relies on it staying so.
    const bool wasUpdating = updating;
    updating = true;
    if (growthParams.growthType == ZTools::GrowthParams::SUBCRITICAL && cyclesAvailable.value &&
        growthVars.endCycle > 0.0) {
        // Cycles are shown as whole numbers, rounded up. From start cycle 1000 to end cycle 1250.3
        // the fields show 1251 and 251. Without a cycle estimate the end equals the start and the
        // increment is 0.
        endCycle.Set(std::ceil(growthVars.endCycle));
        estCycles.Set(std::ceil(growthVars.endCycle - growthVars.startCycle));
    } else {
        endCycle.Set(std::ceil(growthVars.startCycle));
        estCycles.Set(0.0);
    }
    if (growthParams.growthType == ZTools::GrowthParams::SUBCRITICAL && timeAvailable.value &&
        growthVars.endTime > 0.0) {
        endTime.Set(growthVars.endTime);
        estTime.Set(growthVars.endTime - growthVars.startTime);
    } else {
        endTime.Set(growthVars.startTime);
        estTime.Set(0.0);
    }

    // A spike of the kink angle at a front end is left out of the fit.
    const ZTools::CrackStep& step = growthData->steps[-1];
    for (int i = 0; i < step.fronts.Count() && i < front_ignore_starts.Count(); ++i) {
        const auto& points = step.fronts[i].points;
        const int count = points.Count();
        // Shorter fronts keep all their points. The limit also keeps the indices valid, since the
        // test reads three points from either end.
        if (count < 10)
            continue;
        auto degrees = [&points](int k) { return points[k].KAng * 180.0 / 3.141592653589793; };
        if (degrees(0) > 3.0 * degrees(1) && degrees(0) > 3.0 * degrees(2))
            front_ignore_starts[i] = 1;
        if (degrees(count - 1) > 3.0 * degrees(count - 2) && degrees(count - 1) > 3.0 * degrees(count - 3))
            front_ignore_ends[i] = 1;
    }
    if (step.fronts.Count() > 0 && front_ignore_starts.Count() > 0) {
        ignore_start.Set(front_ignore_starts[0]);
        ignore_end.Set(front_ignore_ends[0]);
    }
    updating = wasUpdating;

    // A step without cycle and time estimates (quasi-static or user growth
    // leaves them unset at -1) grows only where a point's extension is above 0.
    if (growthVars.endCycle <= 0.0 && growthVars.endTime <= 0.0) {
        // One positive extension on any front is enough. Without a fitter there is nothing to look
        // at, and the step counts as not grown.
        growthComputed = false;
        if (fitter)
            for (const List<double>& values : fitter->extensions)
                for (double value : values)
                    growthComputed = growthComputed || value > 0.0;
    }
    if (growthComputed)
        return true;
    // The status is looked at only when nothing grew, so a step that reached a critical state
    // after some growth is still previewed.
    if (result == ZTools::GROWTH_STEP_CRITICAL_K) {
        ShowGrowthWarning("No crack extension: K max >= Kc !");
        return false;
    }
    // The step counts as computed here although no estimate came out, so the preview goes on. With
    // an extension of 0 the message would say nothing useful and is left out.
    if (result == ZTools::GROWTH_STEP_CYCLE_TOO_LONG) {
        if (extension.value != 0.0)
            ShowGrowthWarning("No crack extension: The predicted growth for one cycle\nis greater the specified crack "
                              "extension.");
        growthComputed = true;
        return true;
    }
    ShowGrowthWarning("Null crack extension: check growth parameters!");
    return false;
}

// Redoes the fit and the drawing from growth already computed; callers that changed an input of
// the growth model must call Recompute first. Does nothing until the page has been created.
void GrowthDisplayPanel::UpdatePreview(const ObsCheckList<double>& rows)
{
    if (updating || !entered)
        return;
    // Removed before the fit, not after it, so that a failed computation or fit leaves no outdated
    // front in the view.
    display->DeleteGroup(String("point"));
    display->DeleteGroup(String("front"));
    ApplyToAllFronts();
    FitNewFronts(rows);
    display->Draw();
    // warnPending limits the messages to one per armed change, as a preview is redone on each edit
    // and each entry to the page. A switched fit is reported ahead of an overlap, and if there is
    // neither the flag stays set for a later fit.
    if (!warnPending)
        return;
    if (fitSwitched) {
        ShowInfoBox(this, String(UiText("Fit type switch")),
                    String::Format(UiText("Fit type was switched for front %d.\nVerify fit for all fronts before "
                                          "proceeding."),
                                   switchedFront + 1));
    } else if (fitOverlap) {
        ShowInfoBox(this, String(UiText("Growth/Extrapolation warning")),
                    String(UiText("Ends of new crack front overlap with old.\nVerify before proceeding.")));
    } else {
        return;
    }
    warnPending = false;
}

// Completes the per-front settings, fits the new fronts, copies what the fitter settled on back
// into the lists and controls, stores the curves in the newest growth step and draws them. Without
// computed growth, fronts or a fitter it leaves everything as it is.
void GrowthDisplayPanel::FitNewFronts(const ObsCheckList<double>& rows)
{
    const int fronts = NewestFronts();
    if (!growthComputed || fronts == 0 || !fitter)
        return;
    const int entries = std::min(fronts, front_fit_types.Count());
    // Negative values stand for not set: a discard count of -1 becomes 0 and an extrapolation of
    // -1 becomes 1.0. An extrapolation of exactly 0 is a real choice and stays.
    for (int i = 0; i < entries; ++i) {
        front_ignore_starts[i] = std::max(0, front_ignore_starts[i]);
        front_ignore_ends[i] = std::max(0, front_ignore_ends[i]);
        if (front_extrapolate_starts[i] < 0.0)
            front_extrapolate_starts[i] = 1.0;
        if (front_extrapolate_ends[i] < 0.0)
            front_extrapolate_ends[i] = 1.0;
    }

    if (flaw && flaw->fronts.Count() < fronts && auto_adjust.value && !splitAdjusted) {
        // Runs once, when the step has more fronts than the crack geometry, for example two
        // against one. Points found outside at the ends are discarded, and such a front gets a
        // cubic polynomial. The flag is raised first, because scaleNode.Set below runs with
        // updating clear and can lead the handlers back into this method; it also protects later
        // edits by the engineer.
        splitAdjusted = true;
        List<ZTools::Pair<int, int>> counts;
        fitter->EndsOutsideCounts(fitter->newPoints, flaw->templateParams.Radii, counts);
        for (int i = 0; i < entries && i < counts.Count(); ++i) {
            front_ignore_starts[i] = counts[i].first;
            front_ignore_ends[i] = counts[i].second;
            if (counts[i].first > 0 || counts[i].second != 0) {
                front_fit_types[i] = ZTools::FitFrontParams::FIXED_ORDER_POLY;
                front_poly_orders[i] = 3;
            }
        }
        if (scaleNode.value >= 1.0)
            scaleNode.Set(0.95);
    }

    if (extType.value == 0) {
        double largest = 0.0;
        for (const List<double>& values : fitter->extensions)
            for (double value : values)
                largest = std::max(largest, value);
        // With a step of 0.1 the warning starts above a point extension of 100. It goes to the log
        // and does not stop the fit.
        if (largest > 1000.0 * extension.value) {
            ZTools::Logger::Instance().Warning("%s", UiText("Maximum extension >> StepSize"));
            if (scaleNode.value > 0.5 && scaleNode.value < 1.0)
                scaleNode.Set(0.999);
        }
    }

    List<FitData> fits;
    for (int i = 0; i < entries; ++i)
        fits.Append(FrontEntry(i));
    fitOverlap = false;
    fitSwitched = false;
    List<List<Trivex>> fitted;
    List<List<Trivex>> oldFront;
    List<List<double>> fittedExt;
    // SetClosedFronts may have given fewer flags than there are fronts. The missing ones count as
    // open, so that the fitter has one flag per front.
    List<bool> closed = closedFronts;
    while (closed.Count() < fronts)
        closed.Append(false);
    fitOverlap = fitter->FitFronts(fits, closed, fitted, oldFront, fittedExt, auto_adjust.value);
    // The fitter may change the entries in fits, while front_fit_types still holds the types asked
    // for. The comparison therefore has to come before the loop below that copies the results
    // back. The first front that differs is the one named in the message.
    if (auto_adjust.value) {
        for (int i = 0; i < fits.Count(); ++i) {
            if (fits[i].smoothingType != front_fit_types[i]) {
                warnPending = true;
                fitSwitched = true;
                switchedFront = i;
                break;
            }
        }
    }
    if (growthParams.kinkAngle == 5 && !fitter->CheckPlanarKinks())
        ZTools::Logger::Instance().Warning("%s", UiText("Fit points do not satisfy planar check"));

    const int shown = fit_front.value;
    // The writes below show the outcome of a fit just made, so they must not start another one.
    updating = true;
    // After a switch the fronts no longer share one fit type. With apply_to left at 0 the settings
    // shown would be spread over all fronts again.
    if (fitSwitched)
        apply_to.Set(1);
    if (shown >= 0 && shown < fits.Count()) {
        const FitData& e = fits[shown];
        fit_type.Set(e.smoothingType);
        poly_order.Set(e.polyOrder);
        ignore_start.Set(e.discardFirst);
        ignore_end.Set(e.discardLast);
        extrapolate_start.Set(e.extrapFirst);
        extrapolate_end.Set(e.extrapLast);
        mult_poly_ratio.Set(e.multiPolyRatio);
        mv_poly_range.Set(e.movingPolyRange);
        partial_fit = e.partialFit;
        partial_extension_tol = e.partialExtTolerance;
    }
    // Ratio and range belong to one fit type each and go back to 5 for the others. A moving fit
    // with range 7 keeps the 7, while any other type shows 5. The per-front loop below follows the
    // same rule.
    if (fit_type.value != ZTools::FitFrontParams::MULTIPLE_POLY)
        mult_poly_ratio.Set(5);
    if (fit_type.value != ZTools::FitFrontParams::MOVING_POLY)
        mv_poly_range.Set(5);
    updating = false;
    for (int i = 0; i < fits.Count(); ++i) {
        const FitData& e = fits[i];
        front_fit_types[i] = static_cast<ZTools::FitFrontParams::SmoothingOpts>(e.smoothingType);
        front_poly_orders[i] = e.polyOrder;
        front_ignore_starts[i] = e.discardFirst;
        front_ignore_ends[i] = e.discardLast;
        front_extrapolate_starts[i] = e.extrapFirst;
        front_extrapolate_ends[i] = e.extrapLast;
        front_mult_poly_ratios[i] = e.smoothingType == ZTools::FitFrontParams::MULTIPLE_POLY ? e.multiPolyRatio : 5;
        front_mv_poly_ranges[i] = e.smoothingType == ZTools::FitFrontParams::MOVING_POLY ? e.movingPolyRange : 5;
        front_partial_fits[i] = e.partialFit;
        front_partial_extension_tols[i] = e.partialExtTolerance;
    }

    auto invalidFit = [this]() {
        ShowInfoBox(this, String(UiText("Invalid crack front fit")),
                    String(UiText("Invalid crack front fit! Check crack growth model and computed SIFs.")));
    };
    // The loop below indexes all three lists by front number, so each needs one entry per front.
    if (fitted.Count() != fronts || oldFront.Count() != fronts || fittedExt.Count() != fronts) {
        invalidFit();
        return;
    }
    bool shownBox = false;
    for (int i = 0; i < fronts; ++i) {
        // A front for which no curve came back keeps whatever fit the step held before.
        if (fitted[i].Count() == 0)
            continue;
        // Only the first point is tested for not-a-number, and the message appears once however
        // many fronts fail.
        if (std::isnan(fitted[i][0].x) && !shownBox) {
            shownBox = true;
            invalidFit();
        }
        // DrawNewFronts reads the curves from the growth data and not from these local lists, so
        // they must be stored before it is called.
        growthData->SetFitFrt(-1, i, fitted[i]);
        growthData->SetFitOld(-1, i, oldFront[i]);
        growthData->SetFitExt(-1, i, fittedExt[i]);
        if (i < fits.Count())
            growthData->SetFitParams(-1, i, fits[i]);
    }
    // The engineer has just seen one message, so the overlap or switch message is dropped, and
    // curves with invalid points are not drawn.
    if (shownBox)
        warnPending = false;
    else
        DrawNewFronts(rows);
}

namespace {

// If there are fewer rows than fronts, the ticks cannot be matched to fronts and each front counts
// as selected.
bool FrontSelected(const ObsCheckList<double>& rows, int fronts, int i)
{
    return rows.Count() < fronts || (i < rows.Count() && rows.checks[i]);
}

// The predicted new positions of a front's points.
List<Trivex> GrownPoints(const ZTools::CrackGrowthData& data, int front)
{
    List<Trivex> points;
    const int count = data.steps[-1].fronts[front].points.Count();
    for (int k = 0; k < count; ++k)
        points.Append(data.NewPointPosition(-1, front, k));
    return points;
}

const Z3DView::Color kPointColor{0.0F, 1.0F, 0.0F, 1.0F};
const Z3DView::Color kFrontColor{0.0F, 0.0F, 1.0F, 1.0F};
const Z3DView::Color kFrontEndColor{1.0F, 0.0F, 0.0F, 1.0F};

} // namespace

// Draws the predicted points and the fitted curve of each selected front from the data stored by
// FitNewFronts. If fronts are set one by one, the old front that belongs to the settings shown is
// highlighted as well.
void GrowthDisplayPanel::DrawNewFronts(const ObsCheckList<double>& rows)
{
    const int fronts = NewestFronts();
    for (int i = 0; i < fronts; ++i) {
        if (!FrontSelected(rows, fronts, i))
            continue;
        DrawMarkers(GrownPoints(*growthData, i), display, kPointColor, markerKind, String("point"));
        // A front without an entry in the list is given type 1 and so gets its curve. The two
        // types without a fit show only the predicted points.
        const int type = i < front_fit_types.Count() ? front_fit_types[i] : 1;
        if (type != ZTools::FitFrontParams::NOFIT_EXTRAP && type != ZTools::FitFrontParams::NOFIT_NOEXTRAP)
            DrawPolyline(growthData->steps[-1].fronts[i].fitFrt, display, kFrontColor, 2.0F, String("front"),
                         FrontClosed(i));
    }
    // The highlight is deleted and drawn anew in this block, because another front may have been
    // chosen since.
    if (apply_to.value == 1) {
        display->DeleteGroup(String("front_end"));
        const int shown = fit_front.value;
        if (shown >= 0 && shown < fronts) {
            const List<Trivex>& old = growthData->steps[-1].fronts[shown].fitOld;
            DrawPolyline(old, display, kFrontEndColor, 3.0F, String("front_end"), FrontClosed(shown));
            if (old.Count() > 0) {
                // The label goes into the same group as the line, so that deleting the group
                // removes both. It sits at the first point of the old front and so shows at which
                // end the list begins. Each push needs its pop.
                display->PushGroup(String("front_end"));
                display->PushTextColor(kFrontEndColor);
                display->AddText(old[0], String("e0"));
                display->PopTextColor();
                display->PopGroup();
            }
        }
    }
    display->Draw();
}

// Draws the stored points and curves again with the current marker kind. The fit does not depend
// on the marker size, so neither the growth model nor the fitter is run.
void GrowthDisplayPanel::RedrawMarkers(const ObsCheckList<double>& rows)
{
    if (updating || !entered || !growthComputed)
        return;
    display->DeleteGroup(String("point"));
    display->DeleteGroup(String("front"));
    const int fronts = NewestFronts();
    for (int i = 0; i < fronts; ++i) {
        if (!FrontSelected(rows, fronts, i))
            continue;
        DrawMarkers(GrownPoints(*growthData, i), display, kPointColor, markerKind, String("point"));
        DrawPolyline(growthData->steps[-1].fronts[i].fitFrt, display, kFrontColor, 2.0F, String("front"),
                     FrontClosed(i));
    }
    display->Draw();
}

void GrowthDisplayPanel::DrawCrackGeometry()
{
    // The old lines go first in either case, so switching the display off leaves an empty group.
    // The caller is left to redraw the view.
    display->DeleteGroup(String("crackgeom"));
    display->PushGroup(String("crackgeom"));
    if (flaw && showCrackGeom.value) {
        for (const auto& patch : flaw->patches) {
            const ZTools::CubicBezSurf& s = patch.surface;
            // The three edges of a triangular patch are drawn as five chords each. For i = 1 the
            // parameters run from a = 0 to b = 0.2, for i = 5 from 0.8 to 1. Together the edges
            // lead from (0,0) to (1,0), on to (0,1) and back to (0,0).
            for (int i = 1; i <= 5; ++i) {
                const double a = (i - 1) / 5.0;
                const double b = i / 5.0;
                display->AddVector(s.Evaluate(a, 0.0), s.Evaluate(b, 0.0));
                display->AddVector(s.Evaluate(1.0 - a, a), s.Evaluate(1.0 - b, b));
                display->AddVector(s.Evaluate(0.0, 1.0 - a), s.Evaluate(0.0, 1.0 - b));
            }
        }
    }
    display->PopGroup();
}

void GrowthDisplayPanel::create()
{
    if (growthParams.growthType == ZTools::GrowthParams::USER_POINTS) {
        extensionButton->setText(UiLabel("extension scale factor:"));
        // Setting the scale factor here must not count as an edit by the engineer, so the
        // observers are silenced for both values.
        updating = true;
        extension.Set(growthVars.userExtScale);
        scaleNode.Set(0.5);
        updating = false;
    } else {
        extensionButton->setText(UiLabel("extension:"));
    }
    Z3DGlWizardPanel::create();
    // Set after the base class has created the windows, since from here on the change handlers may
    // draw and show messages.
    entered = true;
    const int n = NewestFronts();
    // SetGrowthFactors may have refilled the list since the table was built, so ticks and numbers
    // are written into the table once more.
    if (factorTable && growthFactors.Count() > 1 && n > 1) {
        for (int i = 0; i < n && i < growthFactors.Count(); ++i) {
            factorTable->SetChecked(i, growthFactors.checks[i]);
            factorTable->ShowValue(i, growthFactors.values[i]);
        }
    }
}

// Refits and redraws on each entry, using the growth already computed. The growth model itself is
// not run again.
void GrowthDisplayPanel::OnEnter()
{
    Z3DGlWizardPanel::OnEnter();
    UpdatePreview(growthFactors);
}

bool GrowthDisplayPanel::IsComplete()
{
    // An overlap found by the last fit holds the engineer on this page until a new fit clears it,
    // and without computed growth there is nothing to pass on.
    if (fitOverlap || !growthComputed)
        return false;
    if (extType.value == 0)
        return extension.value > 0.0;
    if (extType.value == 1)
        return numCycles.value > 0.0;
    return false;
}

// Lets UpdatePreview show a message again after an edit. With a single front, or while a front
// other than the first is shown, the flag stays as it is.
void GrowthDisplayPanel::Rearm()
{
    if (NewestFronts() > 1 && fit_front.value == 0)
        warnPending = true;
}

// Runs ComputeExtensions and turns an exception from the growth model into an error box, with the
// codes that LoadGrowthParams would throw. The return value is not needed, because growthComputed
// carries the same answer.
void GrowthDisplayPanel::Recompute(const ObsCheckList<double>& rows)
{
    // The page keeps running after a failing growth model: the engineer
    // sees the error and can change the settings.
    int code = 0;
    try {
        ComputeExtensions(rows);
        return;
    } catch (const ZTools::ComputeGrowthUnstable&) {
        code = 183;
    } catch (const ZTools::GrowthModel::UserModelError&) {
        code = 184;
    } catch (const ZTools::GrowthModel::GrowthModelError&) {
        code = 182;
    }
    // After an exception the data may be half updated, so this keeps FitNewFronts from fitting
    // them.
    growthComputed = false;
    ShowErrorBox(this, String(UiText("ZORVA3D Error")),
                 String::FormatUnbounded(UiText("Error: \n%s"),
                                         ZCore::ErrorMessageTable::Instance().Format(code, String()).CStr()));
}

// Sorts changes by what they touch: the extension type needs the growth model again, fit settings
// need just a new fit, and the shown front or marker size needs just a redraw. The last two
// therefore return before the preview at the end.
void GrowthDisplayPanel::OnChange(int value, int id)
{
    if (updating || !entered)
        return;
    switch (id) {
    case FIT_TYPE_ID:
        // A cubic spline has a fixed order, so the order control is made to agree with it.
        if (fit_type.value == ZTools::FitFrontParams::CUBIC_SPLINE)
            poly_order.Set(3);
        FollowFitChange(POLY_ORDER_ID);
        break;
    case POLY_ORDER_ID:
    case IGNORE_ID:
    case MULT_POLY_RATIO_ID:
    case MV_POLY_RANGE_ID:
        FollowFitChange(id);
        break;
    case FIT_FRONT_ID:
        // Choosing another front is not an edit, so controls that are written while its settings
        // are brought up must not come back here as changes.
        updating = true;
        FollowFitChange(FIT_FRONT_ID);
        updating = false;
        (void)value;
        DrawNewFronts(growthFactors);
        return;
    case MARKER_SIZE_ID:
        // Size 1 gives marker kind 4, size 3 gives 6, and any other value gives 5.
        markerKind = markerSize.value == 1 ? 4 : markerSize.value == 3 ? 6 : 5;
        RedrawMarkers(growthFactors);
        return;
    case APPLY_TO_ID:
        if (value == 0)
            ApplyToAllFronts();
        break;
    case EXT_TYPE_ID:
        Recompute(growthFactors);
        break;
    default:
        break;
    }
    Rearm();
    UpdatePreview(growthFactors);
}

void GrowthDisplayPanel::OnChange(double value, int id)
{
    if (updating || !entered)
        return;
    switch (id) {
    case SCALE_NODE_ID:
        // A scale node of zero or less is ignored, and the last result stays in view. Values above
        // 1 pass and are limited in ComputeExtensions.
        if (value <= 0.0)
            return;
        Recompute(growthFactors);
        break;
    case EXTENSION_ID:
    case NUM_CYCLES_ID:
    case START_CYCLE_ID:
    case ELAPSED_TIME_ID:
    case START_TIME_ID:
        Recompute(growthFactors);
        break;
    // Extrapolation shapes the fitted curve and not the computed growth, so a new fit is enough.
    case EXTRAPOLATE_ID:
        FollowFitChange(EXTRAPOLATE_ID);
        break;
    default:
        break;
    }
    Rearm();
    UpdatePreview(growthFactors);
}

// The crack geometry is drawn before the preview, whose closing Draw call brings it to the screen.
// Changing the automatic adjustment needs a new fit but no new growth computation.
void GrowthDisplayPanel::OnChange(bool, int id)
{
    if (updating || !entered)
        return;
    if (id == SHOW_CRACK_GEOM_ID)
        DrawCrackGeometry();
    Rearm();
    UpdatePreview(growthFactors);
}

void GrowthDisplayPanel::OnCheckListChange(ObsCheckList<double>* list, int, int index, const double* value,
                                           bool checked)
{
    if (updating || !entered || !list)
        return;
    // The list tells before it changes: work on a copy with the change made.
    ObsCheckList<double> rows;
    // The qualified call uses Append of the plain base list instead of the observable one.
    for (int i = 0; i < list->Count(); ++i)
        rows.CheckList<double>::Append(list->values[i], list->checks[i]);
    // With factors 1.0 and 1.0 and an edit of the second to 0.5, rows holds 1.0 and 0.5 while the
    // list still has its old values. Both calls below must therefore get rows and not
    // growthFactors. A null value counts as 0, and an index out of range changes nothing.
    if (index >= 0 && index < rows.Count()) {
        rows.values[index] = value ? *value : 0.0;
        rows.checks[index] = checked;
    }
    Recompute(rows);
    Rearm();
    UpdatePreview(rows);
}

long GrowthDisplayPanel::onCmdEditGrowthParams(FXObject*, FXSelector, void*)
{
    Zorva3DObjectBase* application = app ? app->Application() : nullptr;
    ZCore::Z3DCore* core = application ? application->core : nullptr;
    if (!core)
        return 1;
    const int solver = core->analysisMeta ? core->analysisMeta->analysisType : 0;
    // The map is built on first use and kept in the core, so later calls find it ready. Results
    // may be absent, hence the plain pointer that can be null.
    if (!core->loadStepMap && core->femModel) {
        core->loadStepMap = ZCore::Z3DCore::MakeLoadStepMap(*core->femModel, core->femResults.get());
        core->loadStepMap->NumResultSets();
    }
    GrowthParamWizard paramWizard(this, static_cast<int>(application->availableSolvers), solver, growthData,
                                  core->loadStepMap.get(), false, true);
    paramWizard.SetParams(growthParams);
    // The nested wizard works on its own parameters until it is accepted. After a cancel
    // growthParams is unchanged and there is nothing to recompute.
    if (!paramWizard.Execute())
        return 1;
    paramWizard.GetParams(growthParams);
    Recompute(growthFactors);
    UpdatePreview(growthFactors);
    return 1;
}

long GrowthDisplayPanel::onCmdShowSifs(FXObject*, FXSelector, void*)
{
    Zorva3DObjectBase* application = app ? app->Application() : nullptr;
    ZCore::Z3DCore* core = application ? application->core : nullptr;
    if (!core || !growthData)
        return 1;
    // The core was reached through app, so app cannot be null at this point.
    std::unique_ptr<KsDialogWriteCallback> callback = app->MakeSifWriteCallback();
    // The parameters belong to the core and are made once, so they are still there the next time
    // the button is used.
    if (!core->sifCompParams)
        core->sifCompParams = std::make_unique<ZTools::SifCompParams>();
    ZTools::SifCompParams& params = *core->sifCompParams;
    params.pressureDataPresent = params.pressureTerms;
    params.midsideDispCorr = params.crackFaceContact || params.pressureTerms;
    // If the analysis data are there, their flag replaces the value derived from contact and
    // pressure just above.
    if (core->analysisMeta)
        params.midsideDispCorr = core->analysisMeta->notQuarterPoint;
    // The initial strains of an ANSYS run enter the SIFs once both files are named.
    if (core->ansysInitialStrain && !core->ansysInitialStrain->coordinateFile.IsEmpty() &&
        !core->ansysInitialStrain->strainFile.IsEmpty())
        params.initStrain.present = true;
    ShowKsDialog(BoxOwner(), UiLabel("Stress intensity factors"), viewPanel->GetViewState(), *growthData, params,
                 core->femUnits, core->displayUnits, *display, std::move(callback), 0);
    return 1;
}

long GrowthDisplayPanel::onPaint(FXObject* sender, FXSelector selector, void* data)
{
    FXHorizontalFrame::onPaint(sender, selector, data);
    // The page shares the wizard with others, so it draws the view only while it is the current
    // page.
    if (!wizard || wizard->CurrentPage() != pageIndex)
        return 0;
    display->Draw();
    return 1;
}

// ---- the extension and kink-angle curves of the fitting group ----

void GrowthDisplayPanel::ShowCurves(bool extensionCurve)
{
    const int fronts = NewestFronts();
    if (!fitter)
        return;
    // Types up to KINK_EXTEN_POLY are fitted with the order the engineer set. For the rest -1 is
    // passed, and the title then leaves out order and correlation.
    const int order = fit_type.value <= ZTools::FitFrontParams::KINK_EXTEN_POLY ? poly_order.value : -1;
    for (int i = 0; i < fronts; ++i) {
        List<ZTools::UPair<double>> raw;
        List<ZTools::UPair<double>> fit;
        int fitOrder = 0;
        double correlation = 0.0;
        if (extensionCurve)
            fitter->ExtensionCurve(i, raw, fit, fitOrder, correlation, ignore_start.value, ignore_end.value, order);
        else
            fitter->KinkCurve(i, raw, fit, fitOrder, correlation, ignore_start.value, ignore_end.value, order);
        // The first front with order 3 is titled as crack front 1 with Order: 3, followed by its
        // correlation. Fronts count from 0 in the code and from 1 on the screen.
        const String title = order == -1
                                 ? String::Format(UiText("Crack front: %d"), i + 1)
                                 : String::Format(UiText("Crack front: %d; Order: %d; Cor coeff: %f"), i + 1,
                                                  fitOrder, correlation);
        PlotPoints points;
        for (const auto& p : raw)
            points.Append(ZTools::Pair<double, double>{p.first, p.second});
        PlotPoints curve;
        for (const auto& p : fit)
            curve.Append(ZTools::Pair<double, double>{p.first, p.second});
        // Style 3 of the raw values: line and symbols; the fit a plain line.
        ShowTwoCurvePlotWindow(getApp(), points, true, true, curve, true, false, String(UiText("x")),
                               String(UiText(extensionCurve ? "extension" : "kink angle (radians)")), title);
    }
}

// Asks for a file name first and does nothing more if the engineer cancels. Without a fitter the
// front count is taken as 0, and the file then holds a heading and no front blocks.
void GrowthDisplayPanel::SaveCurves(bool extensionCurve)
{
    List<String> extensions;
    extensions.Append(String("txt"));
    List<String> names;
    names.Append(String(UiText(extensionCurve ? "Extension" : "Kink angles")));
    String fileName;
    if (!AskSaveFile(this, extensions, names, fileName))
        return;
    List<growth_curves::FrontCurve> curves;
    const int fronts = fitter ? NewestFronts() : 0;
    for (int i = 0; i < fronts; ++i) {
        curves.Append(growth_curves::FrontCurve());
        // The reference points into the list and would not survive another Append, so it is taken
        // anew for each front.
        growth_curves::FrontCurve& curve = curves[-1];
        int order = 0;
        double correlation = 0.0;
        if (extensionCurve)
            fitter->ExtensionCurve(i, curve.raw, curve.fit, order, correlation, ignore_start.value, ignore_end.value,
                                   poly_order.value);
        else
            fitter->KinkCurve(i, curve.raw, curve.fit, order, correlation, ignore_start.value, ignore_end.value,
                              poly_order.value);
    }
    // The whole text is built in memory first. If that fails, ReplaceWithText is not called and an
    // existing file stays untouched; either failure leads to the same message.
    std::ostringstream text;
    if (!growth_curves::WriteCurveFile(text, extensionCurve ? "EXTENSION" : "KINK_ANGLE", curves) ||
        !ReplaceWithText(fileName, text.str()))
        ShowWriteError(this, fileName);
}

// Like the three handlers after it, this one returns 1, which tells FOX that the message was
// handled. The argument false selects the kink angle and true the extension.
long GrowthDisplayPanel::onCmdDisplayKinkAngle(FXObject*, FXSelector, void*)
{
    ShowCurves(false);
    return 1;
}

long GrowthDisplayPanel::onCmdDisplayExtension(FXObject*, FXSelector, void*)
{
    ShowCurves(true);
    return 1;
}

long GrowthDisplayPanel::onCmdSaveKinkAngle(FXObject*, FXSelector, void*)
{
    SaveCurves(false);
    return 1;
}

long GrowthDisplayPanel::onCmdSaveExtension(FXObject*, FXSelector, void*)
{
    SaveCurves(true);
    return 1;
}
