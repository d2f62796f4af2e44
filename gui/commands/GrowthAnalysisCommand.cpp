#include "gui/commands/GrowthAnalysisCommand.h"

#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "gui/commands/CoreCall.h"
#include "gui/commands/ModelDatabaseHeader.h"
#include "gui/commands/ModelFileCommands.h"
#include "gui/commands/ProgressBoxes.h"
#include "gui/commands/SolverRunSettings.h"
#include "gui/commands/WatchedRun.h"
#include "gui/dialogs/analysis/AnalysisOptsWizard.h"
#include "gui/dialogs/growth/FitTempWizard.h"
#include "gui/dialogs/growth/GrowthPlanWizard.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/UiText.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "mesher/frontend/MeshParams.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AnalysisMeta.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/GrowthPlan.h"
#include "records/GrowthVariables.h"
#include "records/LoadStepMap.h"
#include "records/SifCompParams.h"
#include "records/StepFileName.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

using ZCore::Z3DCore;
using ZTools::String;

namespace {

const char* const kStopReasons[] = {
    "Automatic crack growth was terminated because\nthe full load schedule was considered.",
    "Automatic crack growth was terminated because\nthe maximum specified load cycle was reached.",
    "Automatic crack growth was terminated because\nthe maximum specified elapsed was reached.",
    "Automatic crack growth was terminated because\nthe stress intensity factors were above critical.",
    "Automatic crack growth was terminated because\nthe stress intensity factors were below threshold.",
    "Automatic crack growth was terminated because\nthe maximum specified crack depth was reached.",
    "Automatic crack growth was terminated because\nthe high cycle fatigue threshold was reached.",
    "Automatic crack growth was terminated because\nthe maximum specified crack step was reached.",
};

bool EndsInThreeDigits(const String& name)
{
    const int length = name.Length();
    if (length < 3)
        return false;
    for (int i = length - 3; i < length; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name.CStr()[i])))
            return false;
    return true;
}

String StepName(const String& baseName, int step)
{
    String name = baseName;
    ZTools::StepFileName(name, std::max(step, 0), "STEP");
    return name;
}

bool IsSolverCode(int code)
{
    return code == Zorva3DObjectBase::ANSYS || code == Zorva3DObjectBase::ABAQUS ||
           code == Zorva3DObjectBase::NASTRAN || code == Zorva3DObjectBase::SIERRA ||
           code == Zorva3DObjectBase::TARMEK;
}

bool StepDatabaseOpens(const String& path)
{
    std::ifstream in(path.CStr());
    return in.is_open();
}

// The SIF parameters of the run: the stored ones, or the model's loads shown
// in the "Compute SIFs" dialog; false when the dialog was not accepted.
bool AnalysisSifParams(Zorva3DObjectBase& application, ZTools::SifCompParams& params)
{
    Z3DCore& core = *application.core;
    if ((core.stateFlags & Z3DCore::SifsComputed) != 0 && core.sifCompParams) {
        params = *core.sifCompParams;
        return true;
    }
    params = ZTools::SifCompParams();
    params.thermalTerms = core.HasThermalLoads();
    double reference = 0.0;
    if (params.thermalTerms && core.femModel && core.femModel->ReferenceTemperature(reference))
        params.refTemperature = reference;
    params.pressureTerms = params.pressureDataPresent = core.HasCrackFaceTractions();
    params.crackFaceContact = params.contactDataPresent = core.HasCrackFaceContact();
    const ZTools::TemplateParams none;
    return AskSifParamsNext(application, params, core.templateParams ? *core.templateParams : none);
}

// The growth parameters and variables of the run; changed tells that they
// differ from the core's. False when the user cancelled.
bool AnalysisGrowthParams(Zorva3DObjectBase& application, ZTools::GrowthParams& params,
                          ZTools::GrowthVariables& variables, bool& changed)
{
    Z3DCore& core = *application.core;
    bool complete = false;
    if ((core.stateFlags & Z3DCore::GrowthParamsSet) != 0 && core.growthParams) {
        params = *core.growthParams;
        complete = ZTools::GrowthParams::IsComplete(params, true);
        params.loadStepMap = std::make_unique<ZTools::LoadStepMap>(core.RebuildLoadStepMap());
        variables = core.GetGrowthVariables();
    }
    if (complete)
        return true;
    if (!core.loadStepMap)
        core.RebuildLoadStepMap();
    if (!AskGrowthParamWizard(application, params, true))
        return false;
    ApplyGrowthUnits(core, params.femUnits);
    changed = true;
    return true;
}

// A step size of 0 (none given) becomes the default.
double StepOrDefault(double& step, double fallback)
{
    if (step == 0.0)
        step = fallback;
    return step;
}

// The growth plan's start: constant steps of the extension type's size.
void PreparePlan(Z3DCore& core, const ZTools::GrowthParams& params, ZTools::GrowthVariables& variables,
                 const ZTools::TemplateParams& templates, ZTools::GrowthPlan& plan)
{
    plan.SetDefaults();
    plan.stepType = ZTools::GrowthPlan::CONST_STEPS;
    switch (params.extendType) {
    case ZTools::GrowthParams::DIST:
        if (variables.distStep == 0.0) {
            if (templates.RadiusType == ZTools::TemplateParams::AbsoluteRadius && templates.Radii.Count() > 0)
                variables.distStep = 2.0 * templates.Radii[0];
            else if (templates.RadiusType == ZTools::TemplateParams::RelativeRadius)
                variables.distStep = core.DefaultStepSize(1.5);
        }
        plan.constStepSize = variables.distStep;
        break;
    case ZTools::GrowthParams::CYCLES:
        plan.constStepSize = StepOrDefault(variables.cyclesStep, 1000.0);
        break;
    case ZTools::GrowthParams::TIME:
        plan.constStepSize = StepOrDefault(variables.timeStep, 1.0);
        break;
    case ZTools::GrowthParams::PASSES:
        plan.constStepSize = StepOrDefault(variables.passesStep, 1.0);
        break;
    default:
        break;
    }
    if (params.growthType == ZTools::GrowthParams::QUASI_STATIC)
        plan.stopCriteria = ZTools::GrowthPlan::MAX_STEPS;
}

// The last step the run wrote a model database for: its offset from the
// start step, 0 when none of the planned steps has one.
int LastWrittenStep(const String& baseName, int startStep, int plannedSteps, bool& found)
{
    found = false;
    int n = plannedSteps;
    for (; n > 0; --n) {
        if (StepDatabaseOpens(StepName(baseName, startStep + n) + ".zdb")) {
            found = true;
            return n;
        }
    }
    return 0;
}

// The step of this run whose results the core holds (its offset from the
// start step), when the run wrote that step's database: after a failed
// step the model is the last step analysed, which a plan without a step
// limit may have run past the planned steps. -1 when the results are not a
// step of this run.
int ResultsStep(const Z3DCore& core, const String& baseName, int startStep)
{
    if (!core.analysisMeta)
        return -1;
    const String results = core.analysisMeta->resultFile.PathFileName();
    const String base = baseName.PathFileName() + "_STEP_";
    const String extension(".dtp");
    if (results.Find(base) != 0 || results.Length() != base.Length() + 3 + extension.Length() ||
        !(results.Substring(results.Length() - extension.Length()) == extension))
        return -1;
    const String digits = results.Substring(base.Length(), base.Length() + 3);
    if (!EndsInThreeDigits(digits))
        return -1;
    const int step = std::atoi(digits.CStr());
    if (step <= startStep || !StepDatabaseOpens(StepName(baseName, step) + ".zdb"))
        return -1;
    return step - startStep;
}

// Whether the model database names a results file that is there (beside the
// database when the name is not found as given).
bool DatabaseHasResults(const String& database)
{
    std::ifstream in(database.CStr());
    ZTools::ModelDatabaseHeader header;
    if (!in || !ZTools::ReadModelDatabaseHeader(in, database, header) || header.resultsFile.IsEmpty())
        return false;
    std::error_code error;
    const std::filesystem::path results(header.resultsFile.CStr());
    const std::filesystem::path beside = std::filesystem::path(database.CStr()).parent_path() / results.filename();
    return std::filesystem::is_regular_file(results, error) || std::filesystem::is_regular_file(beside, error);
}

// The last step of the run, from the last database written back to the
// start step, whose database has its results; -1 when none has. A plan
// without a step limit may have run past its planned steps.
int LastStepWithResults(const String& baseName, int startStep, int plannedSteps, String& database)
{
    int last = startStep + std::max(plannedSteps, 0);
    while (StepDatabaseOpens(StepName(baseName, last + 1) + ".zdb"))
        ++last;
    for (int step = last; step >= startStep; --step) {
        const String path = StepName(baseName, step) + ".zdb";
        if (DatabaseHasResults(path)) {
            database = path;
            return step;
        }
    }
    return -1;
}

// Opens the model database as File > Open does (the session log records it);
// false when it was not opened.
bool OpenStepDatabase(Zorva3DObjectBase& application, const String& database)
{
    if (!OpenModelDatabase(application, database))
        return false;
    RefreshAfterModelLoad(application, database);
    return true;
}

// Why a subcritical growth stopped, when its last crack step says so.
void ShowStopReason(Zorva3DObjectBase& application)
{
    const Z3DCore& core = *application.core;
    if (!core.growthParams || core.growthParams->growthType != ZTools::GrowthParams::SUBCRITICAL)
        return;
    if (!core.growthData || core.growthData->steps.Count() == 0)
        return;
    const ZTools::CrackStep& last = core.growthData->steps[-1];
    if ((last.presence & ZTools::CrackStep::HAS_STOP_REASON) == 0)
        return;
    if (const char* text = GrowthStopReasonText(last.stopReason))
        ShowInfoBox(application.mainWindow, String(UiText("Stop Reason")), String(UiText(text)));
}

} // namespace

GrowthStart GrowthBaseNameAndStep(const GrowthStartState& state)
{
    GrowthStart start;
    start.step = state.crackStep;
    String name = state.modelName.PathBaseName();
    const bool changed = (state.stateFlags & Z3DCore::UnsavedChanges) != 0;
    if ((state.stateFlags & Z3DCore::Results) == 0 && changed && (start.step != 0 || state.crackSteps > 1) &&
        (state.hasResultsFile || start.step <= 0))
        ++start.step;
    if (name.Upper().Find(String("_STEP_")) > 0 && EndsInThreeDigits(name)) {
        const int length = name.Length();
        start.step = std::atoi(name.CStr() + length - 3) + (changed ? 1 : 0);
        name = name.Substring(0, length - 9);
    }
    if (name.IsEmpty() || name == state.uncrackedFile.PathBaseName())
        name += "_crack";
    start.baseName = name;
    return start;
}

GrowthStart GrowthBaseNameAndStep(const Z3DCore& core)
{
    GrowthStartState state;
    state.modelName = core.modelFileName;
    state.crackStep = core.currentCrackStep;
    state.stateFlags = core.stateFlags;
    state.crackSteps = core.growthData ? core.growthData->steps.Count() : 0;
    state.hasResultsFile = core.analysisMeta && !core.analysisMeta->resultFile.IsEmpty();
    state.uncrackedFile = core.origModelName;
    return GrowthBaseNameAndStep(state);
}

bool MergeFrontMultipliers(ZTools::List<double>& stored, const ZTools::List<double>& returned)
{
    if (stored.Count() < returned.Count()) {
        stored = returned;
        return true;
    }
    bool changed = false;
    for (int i = 0; i < returned.Count(); ++i) {
        if (stored[i] != returned[i]) {
            stored[i] = returned[i];
            changed = true;
        }
    }
    return changed;
}

const char* GrowthStopReasonText(int code)
{
    if (code < 1 || code > 8)
        return nullptr;
    return kStopReasons[code - 1];
}

std::unique_ptr<Zui::ZuiStateToken> CmdGrowthAnalysis::Execute()
{
    Zorva3DObjectBase& app = *application;
    Z3DCore& core = *app.core;
    if (!core.femModel)
        return nullptr;

    ZTools::SifCompParams sifParams;
    if (!AnalysisSifParams(app, sifParams))
        return nullptr;

    ZTools::GrowthParams params;
    ZTools::GrowthVariables variables;
    bool changed = false;
    if (!AnalysisGrowthParams(app, params, variables, changed))
        return nullptr;

    // Front fit and template.
    ZTools::List<ZTools::FitFrontParams::FitData> fits = core.GetFrontFitList();
    Msh3D::MeshParams meshParams = core.meshParams;
    ZTools::TemplateParams templates = core.GetTemplateParams();
    {
        FitTempWizard wizard(app.mainWindow, UiLabel("Fitting & template parameters"), core.growthData.get());
        wizard.SetValues(params, fits, meshParams, templates, params.extendType, variables.scaleNode,
                         variables.frontMult);
        wizard.SetFinishLabel(String(UiText("&Next")));
        if (!wizard.execute(FX::PLACEMENT_CURSOR))
            return nullptr;
        int extendType = params.extendType;
        double scaleNode = variables.scaleNode;
        ZTools::List<double> multipliers;
        wizard.GetValues(fits, meshParams, templates, extendType, scaleNode, multipliers);
        if (extendType != params.extendType) {
            params.extendType = extendType;
            changed = true;
        }
        if (scaleNode != variables.scaleNode) {
            variables.scaleNode = scaleNode;
            changed = true;
        }
        if (RefuseWithoutTemplate(app, templates))
            return nullptr;
        if (MergeFrontMultipliers(variables.frontMult, multipliers))
            changed = true;
    }
    if (!GuardedCoreCall(app, [&] { core.SetMeshingParameters(meshParams); }))
        return nullptr;

    // Growth plan.
    ZTools::GrowthPlan plan;
    {
        GrowthPlanWizard wizard(app.mainWindow, UiLabel("Growth plan"), params);
        PreparePlan(core, params, variables, templates, plan);
        wizard.SetPlan(plan);
        wizard.SetFinishLabel(String(UiText("&Next")));
        if (!wizard.execute(FX::PLACEMENT_CURSOR))
            return nullptr;
        wizard.GetPlan(plan);
    }

    // Analysis set-up.
    AnalysisOptsWizard wizard(app.mainWindow, UiLabel("Crack growth analysis"), false,
                              static_cast<int>(app.availableSolvers), core.femModel.get());
    SolverRunRecords records;
    records.Prepare(app, wizard);
    const GrowthStart start = GrowthBaseNameAndStep(core);
    wizard.SetCurrentStep(start.step);
    wizard.SetBaseName(start.baseName);
    if (!wizard.execute(FX::PLACEMENT_CURSOR))
        return nullptr;

    // Start of the run.
    const String baseName = wizard.GetString("base_name");
    const String stepItem("current_step");
    const Z3DDataMixin::Item* item = wizard.items.Find(stepItem);
    const bool hasInt = item && (item->type == Z3DDataMixin::TYPE_INT || item->type == Z3DDataMixin::TYPE_OBS_INT);
    // Step file names count from 0.
    currentStep = hasInt ? std::max(wizard.GetInt(stepItem), 0) : 0;
    const String stepFile = StepName(baseName, currentStep);
    const bool stepLimited = (plan.stopCriteria & ZTools::GrowthPlan::MAX_STEPS) != 0;
    const int expectedLast = stepLimited ? currentStep + plan.numSteps : -1;
    if (changed && !GuardedCoreCall(app, [&] { core.SetGrowthParams(params, variables, String()); }))
        return nullptr;
    const int code = wizard.AnalysisCode();
    const String modelDirectory = core.origModelName.PathDirectory();
    if (!app.workDirSet && !modelDirectory.IsEmpty())
        app.SetWorkingDirectory(modelDirectory);
    PushStatus(app, "Running crack growth analysis ...");

    // Run.
    bool ran = false;
    bool cancelled = false;
    bool remeshed = false;
    StateBeforeRun before(core);
    {
        // The files are checked only when the run starts with an analysis.
        const bool checkFiles = (core.stateFlags & Z3DCore::Results) == 0;
        const std::unique_ptr<ZTools::AnalysisOptions> options =
            records.TakeRunRecord(app, wizard, code, stepFile, checkFiles);
        if (options) {
            AutoGrowInsStatus insertBox(app.mainWindow);
            SolverRunStatus solverBox(app.mainWindow);
            AutoGrowthStatus growthBox(app.mainWindow, expectedLast);
            growthBox.solverRun = &solverBox;
            // A cancel the core lets out is shown as a core error is, and the
            // run ends as a failed growth; a stopped solver ends it too, with
            // the steps done before kept.
            const WatchedOutcome outcome = WatchedCoreCall(app, solverBox, [&] {
                try {
                    core.AutoGrowth(code, currentStep, baseName, sifParams, plan, templates, fits, *options,
                                    &insertBox, &growthBox, true);
                } catch (...) {
                    insertBox.Hide();
                    growthBox.Hide();
                    throw;
                }
            });
            ran = outcome == WatchedOutcome::Done;
            cancelled = outcome == WatchedOutcome::Cancelled;
            remeshed = growthBox.remeshed;
        } else if (IsSolverCode(code)) {
            // The file check refused (and said why).
            PopStatus(app);
            return nullptr;
        }
    }
    PopStatus(app);

    if (cancelled && !remeshed) {
        // Stopped in the analysis of the step the run started from: nothing
        // grew, and the model is given back as it was.
        before.Restore(core);
        app.UpdateTitle();
        ShowInfoBox(app.mainWindow, String(UiText("Crack Growth Cancelled")),
                    String(UiText("The solver was stopped and the crack growth cancelled.\n"
                                  "No step was done: the model is as it was before the run.")));
        return nullptr;
    }
    if (cancelled) {
        // The mesh in memory is the grown one whose analysis was stopped:
        // the results of the step before it no longer fit it.
        core.ClearResults();
        core.stateFlags |= Z3DCore::UnsavedChanges | Z3DCore::AutoGrowthRun;
        ShowInfoBox(app.mainWindow, String(UiText("Crack Growth Cancelled")),
                    String(UiText("The solver was stopped and the crack growth ended; the steps done before it "
                                  "are kept.\nReread the .zdb file for last step before attempting to grow "
                                  "again.")));
    } else if (!ran) {
        core.stateFlags |= Z3DCore::UnsavedChanges | Z3DCore::AutoGrowthRun;
        app.RebuildDisplay();
        // The box says what each button does: OK opens the last step that
        // has results; Cancel keeps the model the window had.
        String database;
        const int resultsStep = LastStepWithResults(baseName, currentStep, plan.numSteps, database);
        const bool holdsRunResults = ResultsStep(core, baseName, currentStep) > 0;
        const String beforeDatabase = before.ModelFileName() + ".zdb";
        const bool beforeOnDisk = !before.ModelFileName().IsEmpty() && StepDatabaseOpens(beforeDatabase);
        String text(UiText("Reread the .zdb file for last step before attempting to grow again."));
        text += "\n\n";
        if (resultsStep >= 0)
            text += String::FormatUnbounded(UiText("OK opens %s (crack step %d), the last step with results."),
                                            database.CStr(), resultsStep);
        else
            text += String(UiText("No step of the run has results to open."));
        text += " ";
        text += holdsRunResults ? String(UiText("Cancel keeps the last step analysed in the window."))
                : beforeOnDisk
                    ? String::FormatUnbounded(UiText("Cancel opens %s again, the model the window had."),
                                              beforeDatabase.CStr())
                    : String(UiText("Cancel keeps the window's model; the analyses stay off until a model "
                                    "database is opened."));
        const bool ok = AskOkCancel(app.mainWindow, String(UiText("Crack growth failed!")), text);
        if (ok && resultsStep >= 0) {
            OpenStepDatabase(app, database);
            ShowStopReason(app);
            return nullptr;
        }
        if (!holdsRunResults) {
            // The window does not switch to a step without results: it keeps
            // the model it had, read again from its database when there is one.
            if (!beforeOnDisk || !OpenStepDatabase(app, beforeDatabase)) {
                core.modelFileName = before.ModelFileName();
                core.currentCrackStep = before.CrackStep();
                app.UpdateTitle();
            }
            ShowStopReason(app);
            return nullptr;
        }
    }
    app.RebuildDisplay();

    bool found = false;
    int n = ResultsStep(core, baseName, currentStep);
    if (n > 0)
        found = true;
    else
        n = LastWrittenStep(baseName, currentStep, plan.numSteps, found);
    if (ran || found) {
        core.modelFileName = StepName(baseName, currentStep + n);
        core.currentCrackStep = currentStep + n;
        app.UpdateTitle();
    }
    ShowStopReason(app);
    return nullptr;
}
