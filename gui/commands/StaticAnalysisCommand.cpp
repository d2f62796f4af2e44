/*
 * Takes one outside-solver analysis from the options wizard to the optional SIF computation.
 * Execute saves the core's state, runs the solver under a status box and branches on the outcome:
 * a cancelled run gets the saved state back and its files cleared, a failed one gets the open
 * model's name back, and a finished one may go on to the SIFs. That last step takes its parameters
 * from PrepareStaticSifParams and rewrites the database named by the last history entry.
 */
#include "gui/commands/StaticAnalysisCommand.h"

#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "gui/commands/CoreCall.h"
#include "gui/commands/EnableRules.h"
#include "gui/commands/GrowthCommandStages.h"
#include "gui/commands/ModelFileCommands.h"
#include "gui/commands/ProgressBoxes.h"
#include "gui/commands/SolverRunSettings.h"
#include "gui/commands/WatchedRun.h"
#include "gui/dialogs/analysis/AnalysisOptsWizard.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/UiText.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "mesher/frontend/TemplateParams.h"
#include "femodel/FemResults.h"
#include "records/AnalysisMeta.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"

using ZCore::Z3DCore;
using ZTools::SifCompParams;
using ZTools::String;

namespace {

/// How far the run of step 10 got.
enum class RunOutcome {
    NotStarted,   ///< the analysis-file check refused, or no solver was chosen
    Failed,       ///< the core reported an error
    Cancelled,    ///< the user stopped the solver
    Done,
};

/// Runs the analysis with the solver's status box up.
RunOutcome RunWithStatusBox(Zorva3DObjectBase& app, int code, const String& baseName,
                            const ZTools::AnalysisOptions& options)
{
    SolverRunStatus status(app.mainWindow);
    // WatchedCoreCall turns the user's stop into Cancelled and has already shown the core error
    // when it gives Failed, so no message is needed here.
    switch (WatchedCoreCall(app, status, [&] { app.core->RunAnalysis(code, baseName, options); })) {
    case WatchedOutcome::Cancelled:
        return RunOutcome::Cancelled;
    case WatchedOutcome::Failed:
        return RunOutcome::Failed;
    case WatchedOutcome::Done:
        break;
    }
    return RunOutcome::Done;
}

/// Computes the SIFs of the run and writes them into the model database the
/// run wrote. Every core error is shown and ends the work there.
void ComputeSifsAndUpdateDatabase(Zorva3DObjectBase& application)
{
    Z3DCore& core = *application.core;
    SifCompParams params = PrepareStaticSifParams(application);
    // A failure here returns before the write below, so the database stays as the run left it.
    if (!GuardedCoreCall(application, [&] { core.ComputeSif(params, true); }))
        return;
    // Needs growth parameters that are set, a growth type other than quasi-static and at least two
    // growth steps. With one step the condition is false and the work goes straight on to the
    // database.
    const bool lifeToIntegrate = (core.stateFlags & Z3DCore::GrowthParamsSet) != 0 && core.growthParams &&
                                 core.growthParams->growthType != ZTools::GrowthParams::QUASI_STATIC &&
                                 core.growthData && core.growthData->steps.Count() > 1;
    if (lifeToIntegrate && !GuardedCoreCall(application, [&] { core.IntegrateStep(-1); }))
        return;
    // The run's own database write made its file the summary's last entry.
    const ZTools::List<ZTools::HistoryItem>& items = core.historySummary.items;
    // An empty summary gives no file name to write to, and the index below would be -1.
    if (items.Count() == 0)
        return;
    const String database = items[items.Count() - 1].fileName;
    // Replaced whole: a write that fails keeps the database of the run.
    GuardedCoreCall(application, [&] {
        if (core.analysisMeta)
            core.WriteZdbSections(database, *core.analysisMeta);
        else
            core.WriteZdbSections(database, ZTools::AnalysisMeta());
    });
}

} // namespace

SifCompParams PrepareStaticSifParams(Zorva3DObjectBase& application)
{
    Z3DCore& core = *application.core;
    // Parameters of an earlier SIF computation are returned as they are, without the dialog. The
    // record is tested besides the flag because it is dereferenced.
    if ((core.stateFlags & Z3DCore::SifsComputed) != 0 && core.sifCompParams)
        return *core.sifCompParams;

    const ZTools::TemplateParams templates = core.templateParams ? *core.templateParams : ZTools::TemplateParams();
    SifCompParams params;
    // Another front element type leaves the method at its default.
    if (templates.FrontElemType == ZTools::TemplateParams::TetFront)
        params.method = SifCompParams::DISP_CORR;
    params.thermalTerms = core.HasThermalLoads();
    double reference = 0.0;
    // refTemperature keeps its default unless thermal terms are on and the model itself supplies a
    // reference temperature.
    if (params.thermalTerms && core.femModel && core.femModel->ReferenceTemperature(reference))
        params.refTemperature = reference;
    // One answer sets both flags, so the terms start switched on exactly when the model has data
    // for them. Contact below follows the same pattern.
    params.pressureTerms = params.pressureDataPresent = core.HasCrackFaceTractions();
    params.pressureTermsRunTime = true;
    params.crackFaceContact = params.contactDataPresent = core.HasCrackFaceContact();
    params.midsideDispCorr = true;

    // Closed without accepting, the prepared values stand.
    AskSifParamsNext(application, params, templates);
    return params;
}

bool CmdStaticAnalysis::IsEnabled()
{
    // Without an application or a core there is no state to judge by, and the command counts as
    // enabled.
    return !application || !application->core || CommandEnabled(name.CStr(), *application->core);
}

std::unique_ptr<Zui::ZuiStateToken> CmdStaticAnalysis::Execute()
{
    Zorva3DObjectBase& app = *application;
    Z3DCore& core = *app.core;
    if (!core.femModel)
        return nullptr;

    AnalysisOptsWizard wizard(app.mainWindow, UiLabel("Static analysis"), true,
                              static_cast<int>(app.availableSolvers), core.femModel.get());
    SolverRunRecords records;
    wizard.SetModelFile(core.origModelName, app.workDirSet ? core.workingDirectory : String());
    // The records must be loaded before the wizard is shown, since TakeRunRecord later combines
    // them with the wizard's settings.
    records.Prepare(app, wizard);
    if (!wizard.execute(FX::PLACEMENT_CURSOR))
        return nullptr;

    // The order matters: the constructor copies the name, flags and step while they are still the
    // old ones, and KeepResults moves the results out before ClearResults could drop them.
    StateBeforeRun before(core);
    before.KeepResults(core);
    core.ClearResults();
    const String baseName = wizard.GetString("base_name");
    // Kept apart from the saved state because the failure branch puts back the name without
    // calling Restore.
    const String openModelName = core.modelFileName;
    core.modelFileName = baseName.PathFileName();
    app.UpdateTitle();
    core.currentCrackStep = 0;
    const int code = wizard.AnalysisCode();

    const String directory = baseName.PathDirectory();
    if (ShouldSetWorkingDirectory(app, directory))
        app.SetWorkingDirectory(directory);

    // Paired with PopStatus below; a return added between the two would leave this message
    // standing.
    PushStatus(app, "Saving files and running analysis ...");
    bool onlyWriteFiles = false;
    RunOutcome outcome = RunOutcome::NotStarted;
    const std::unique_ptr<ZTools::AnalysisOptions> options =
        records.TakeRunRecord(app, wizard, code, baseName, true);
    // The stamps must be taken before the solver starts, or files of the run would count as
    // earlier ones and TakeBack would leave them in place.
    const JobFilesBeforeRun jobFiles(baseName);
    if (options) {
        onlyWriteFiles = options->only_write_files;
        outcome = RunWithStatusBox(app, code, baseName, *options);
    }
    PopStatus(app);

    if (outcome == RunOutcome::NotStarted)
        return nullptr;
    if (outcome == RunOutcome::Cancelled) {
        // Restore comes before UpdateTitle so that the title is made from the old model name.
        before.Restore(core);
        app.UpdateTitle();
        const JobFilesBeforeRun::TakenBack taken = jobFiles.TakeBack();
        String text(UiText("The solver was stopped and the analysis cancelled.\n"
                           "No results were read: the model is as it was before the run."));
        if (taken.removed.Count() > 0)
            text += String("\n") + UiText("The files the run made were removed.");
        if (taken.kept.Count() > 0) {
            // Files that stood before the run and that it wrote again.
            String names;
            // The separator is left out before the first name, so two files read "a.inp, a.out".
            for (const String& name : taken.kept)
                names += (names.IsEmpty() ? String() : String(", ")) + name;
            text += "\n" + String::FormatUnbounded(UiText("These files the run wrote stay: %s."), names.CStr());
        }
        // The text goes in through "%s" because it holds file names, and a percent sign in one
        // would otherwise be read as a format directive.
        Z3DMessages::Information(app.mainWindow, FX::MBOX_OK, UiText("Analysis Cancelled"), "%s", text.CStr());
        return nullptr;
    }
    if (outcome == RunOutcome::Failed) {
        // The run made nothing: the title names the model that is open.
        core.ClearResults();
        core.modelFileName = openModelName;
        app.UpdateTitle();
        return nullptr;
    }
    // The question comes up only for a model with flaw fronts whose solver really ran; with files
    // only written there are no results to compute SIFs from.
    if ((core.stateFlags & Z3DCore::FlawFronts) != 0 && !onlyWriteFiles &&
        Z3DMessages::Question(app.mainWindow, FX::MBOX_YES_NO, UiText("Update .zdb"), "%s",
                                   UiText("Compute SIF's and update the .zdb file?")) == FX::MBOX_CLICKED_YES)
        ComputeSifsAndUpdateDatabase(app);
    app.UpdateTitle();
    return nullptr;
}
