// The Analysis menu's static crack analysis, chosen from the real main
// window, over a core that records the runs and SIF computations it is asked for.
#include "base/tests/TestFiles.h"
#include "core/tests/CoreTestFixtures.h"
#include "femodel/FemResults.h"
#include "gui/commands/StaticAnalysisCommand.h"
#include "gui/dialogs/analysis/AnalysisOptsWizard.h"
#include "gui/dialogs/sif/SifMethodPanels.h"
#include "gui/framework/MessageBox.h"
#include "gui/shell/tests/ShellFixture.h"
#include "gui/shell/tests/SolverBoxWatch.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnalysisMeta.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/ErrorMessageTable.h"
#include "solvers/wrappers/tests/LaunchingWrapper.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

using ZCore::Z3DCore;
using ZTools::SifCompParams;
using ZTools::String;

/// A core that records the analysis runs, SIF computations, life
/// integrations and database writes instead of doing them. A run leaves
/// results behind and writes its database, as a real one does.
class AnalysisCore : public Z3DCore {
public:
    struct Run {
        int modelType = 0;
        std::string fileName;
        std::string command;
        bool resultsClearedBefore = false;
        std::string status;
    };
    void RunAnalysis(int modelType, const String& fileName, const ZTools::AnalysisOptions& options) override
    {
        Run run{modelType, fileName.CStr(), options.command.CStr(), !femResults && (stateFlags & Results) == 0, ""};
        if (mainWindow)
            run.status = mainWindow->statusBar->getStatusLine()->getText().text();
        runs.push_back(run);
        femResults = std::make_unique<ZTools::FemResults>();
        stateFlags |= Results;
        historySummary.Record(0, fileName, 3, 0.0);
        std::ofstream(fileName.CStr()) << "database of the run\n";
        if (runError)
            throw ZCore::ExceptionBase(runError, "solver detail");
        if (runCancelled)
            throw Zorva3DObjectBase::CancelException();
        if (!solverProgram.empty()) {
            // The solver runs after the run has put its (half-made) results in place.
            WrapperTest::LaunchingWrapper launcher;
            launcher.RunCommand(String(("\"" + solverProgram + "\"").c_str()), String());
        }
    }
    void ComputeSif(SifCompParams& params, bool throwErrors) override
    {
        EXPECT_TRUE(throwErrors);
        sifs.push_back(params);
        if (sifError)
            throw ZCore::ExceptionBase(sifError, "");
    }
    void IntegrateStep(int step) override { integrated.push_back(step); }
    void WriteZdbSections(const String& fileName, const ZTools::AnalysisMeta&) override
    {
        rewrites.push_back(fileName.CStr());
        if (rewriteFails)
            throw ZCore::BadFilename(fileName);
    }
    bool SetWorkingDirectory(const String& directory) override
    {
        workingDirectory = directory;
        directories.push_back(directory.CStr());
        return true;
    }

    Z3DMainWindow* mainWindow = nullptr;
    int runError = 0;
    bool runCancelled = false;
    /// A program the run starts through the launcher, as a solver.
    std::string solverProgram;
    int sifError = 0;
    bool rewriteFails = false;
    std::vector<Run> runs;
    std::vector<SifCompParams> sifs;
    std::vector<int> integrated;
    std::vector<std::string> rewrites;
    std::vector<std::string> directories;
};

/// The wizard's answer: the database name in the directory, then Next
/// through the solver choice and the run page, which finishes. `before`
/// edits the wizard's records first. The runs of a test go over the earlier
/// runs' files as a user who lets them be replaced: Next is the wizard's own,
/// without the file page's question (the wizard's tests ask it).
std::function<void(FXWindow*)> FinishWizard(const std::string& directory, const char* fileName,
                                            std::function<void(AnalysisOptsWizard&)> before = {})
{
    return [directory, fileName, before](FXWindow* modal) {
        auto* wizard = dynamic_cast<AnalysisOptsWizard*>(modal);
        if (!wizard) {
            ADD_FAILURE() << "not the analysis wizard";
            modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            return;
        }
        if (before)
            before(*wizard);
        wizard->filePage->filePanel->SetDirectory(String(directory.c_str()), false);
        wizard->filePage->filePanel->fileName.Set(String(fileName));
        for (int page = 0; page < 3 && wizard->shown(); ++page)
            wizard->Z3DWizard::onCmdNext(wizard->nextButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_NEXT), nullptr);
        if (wizard->shown()) {
            ADD_FAILURE() << "the wizard did not finish";
            wizard->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        }
    };
}

/// The "Compute SIFs" dialog's answer: the method chosen, then accepted or cancelled.
std::function<void(FXWindow*)> SifDialogAnswer(std::string& title, std::string& acceptLabel, int method, bool accept)
{
    return [&title, &acceptLabel, method, accept](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        title = box->getTitle().text();
        acceptLabel = box->acceptButton->getText().text();
        auto* panel = dynamic_cast<SifsPanel*>(box->Panel());
        if (panel)
            panel->sif_method.Set(method);
        else
            ADD_FAILURE() << "no SIF panel";
        if (accept)
            box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
        else
            box->handle(box->cancelButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    };
}

class StaticAnalysis : public ApplicationObject {
protected:
    Zorva3DObject& Start(int extraState = 0)
    {
        CoreTest::PutBlock(analysisCore);
        analysisCore.modelType = 4;
        analysisCore.origModelName = String((scratch.path + "/part.inp").c_str());
        analysisCore.stateFlags = Z3DCore::MeshData | extraState;
        ZTools::SettingsRegistry::Instance().WriteString("z3d_abaqus", "executable", "abaqus");
        Zorva3DObject& application = Build(&analysisCore);
        application.mainWindow->create();
        application.recordSession = false;
        analysisCore.mainWindow = application.mainWindow;
        return application;
    }
    std::string Database() const { return scratch.path + "/part_crack.zdb"; }
    AnalysisCore analysisCore;
    TempDirectory scratch;
};

} // namespace

TEST_F(StaticAnalysis, TheMenuRunsTheWizardToFinishAndTheCoreRunsTheChosenSolver)
{
    Zorva3DObject& application = Start();
    analysisCore.currentCrackStep = 3;
    AnswerInTurn({FinishWizard(scratch.path, "part_crack.zdb")});
    ChooseMenuItem(application, "Static Crack Analysis...");
    EXPECT_TRUE(GuiTest::ModalAnswered());

    ASSERT_EQ(analysisCore.runs.size(), 1u);
    const AnalysisCore::Run& run = analysisCore.runs[0];
    EXPECT_EQ(run.modelType, 4);
    EXPECT_EQ(run.fileName, Database());
    EXPECT_EQ(run.command, "\"abaqus\" job=part_crack -interactive -analysis ");
    EXPECT_TRUE(run.resultsClearedBefore);
    EXPECT_EQ(run.status, "Saving files and running analysis ...");
    // The record of the run is kept for the next one.
    ASSERT_TRUE(analysisCore.abaqusOptions);
    EXPECT_EQ(analysisCore.abaqusOptions->command, String(run.command.c_str()));
    ASSERT_TRUE(analysisCore.abaqusCfcParams);
    // Without a chosen working directory the run's directory becomes it silently.
    EXPECT_EQ(analysisCore.directories, std::vector<std::string>{scratch.path});
    EXPECT_EQ(analysisCore.modelFileName, String("part_crack.zdb"));
    EXPECT_EQ(analysisCore.currentCrackStep, 0);
    EXPECT_EQ(std::string(application.mainWindow->getTitle().text()), "ZORVA3D: part_crack");
    // An uncracked model: nothing asked, nothing computed.
    EXPECT_TRUE(analysisCore.sifs.empty());
    EXPECT_TRUE(analysisCore.rewrites.empty());
}

TEST_F(StaticAnalysis, TheCommandFollowsMeshDataAndAFailedGrowthAnalysis)
{
    const struct {
        int state;
        bool enabled;
    } cases[] = {
        {0, false},
        {Z3DCore::MeshData, true},
        {Z3DCore::MeshData | Z3DCore::InsertedFlaw | Z3DCore::FlawFronts, true},
        {Z3DCore::MeshData | Z3DCore::AutoGrowthRun, false},
    };
    Zorva3DObject& application = Start();
    std::unique_ptr<Zui::ZuiCommand>* command = application.commands.Find(String("CmdStaticAnalysis"));
    ASSERT_TRUE(command);
    ASSERT_TRUE(dynamic_cast<CmdStaticAnalysis*>(command->get()));
    for (const auto& row : cases) {
        SCOPED_TRACE(row.state);
        analysisCore.stateFlags = row.state;
        EXPECT_EQ((*command)->IsEnabled(), row.enabled);
    }
}

TEST_F(StaticAnalysis, AFailedRunIsShownClearsTheResultsAgainAndAsksNothing)
{
    const struct {
        const char* name;
        int error;
        bool cancelled;
    } cases[] = {
        {"core error", 141, false},
        {"missing solver program", 101, false},
        {"cancelled", 0, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Zorva3DObject& application = Start(Z3DCore::InsertedFlaw | Z3DCore::FlawFronts);
        analysisCore.modelFileName = String("part.zdb");
        application.UpdateTitle();
        analysisCore.runError = row.error;
        analysisCore.runCancelled = row.cancelled;
        analysisCore.runs.clear();
        std::string caption;
        std::vector<std::string> texts;
        bool errorIcon = false;
        const auto answer = BoxAnswer(caption, texts);
        AnswerInTurn({FinishWizard(scratch.path, "part_crack.zdb"), [&](FXWindow* modal) {
                          // The error box's icon is drawn in reds; the information icon has none.
                          const GuiTest::Picture shown = GuiTest::Capture(modal);
                          for (FXColor pixel : shown.pixels)
                              errorIcon = errorIcon || (FXREDVAL(pixel) >= 0x70 && FXGREENVAL(pixel) < 0x30 &&
                                                        FXBLUEVAL(pixel) < 0x30);
                          answer(modal);
                      }});
        ChooseMenuItem(application, "Static Crack Analysis...");
        EXPECT_TRUE(GuiTest::ModalAnswered());

        ASSERT_EQ(analysisCore.runs.size(), 1u);
        EXPECT_EQ(caption, "ZORVA3D Error");
        EXPECT_TRUE(errorIcon);
        // The title names the model that is still open, not the failed run's.
        EXPECT_EQ(std::string(application.mainWindow->getTitle().text()), "ZORVA3D: part");
        EXPECT_EQ(analysisCore.modelFileName, String("part.zdb"));
        const int code = row.cancelled ? 165 : row.error;
        const std::string expected =
            std::string("Error: \n") +
            ZCore::ErrorMessageTable::Instance().Format(code, String(row.cancelled ? "" : "solver detail")).CStr();
        EXPECT_TRUE(Contains(texts, expected)) << (texts.empty() ? "" : texts.front());
        // The results the run left are gone again, and no SIF question came.
        EXPECT_FALSE(analysisCore.femResults);
        EXPECT_EQ(analysisCore.stateFlags & Z3DCore::Results, 0);
        EXPECT_NE(analysisCore.stateFlags & Z3DCore::UnsavedChanges, 0);
        EXPECT_TRUE(analysisCore.sifs.empty());
        EXPECT_TRUE(analysisCore.rewrites.empty());
        delete object->mainWindow;
        object.reset();
    }
}

TEST_F(StaticAnalysis, AnUnwritableDeckEndsTheCommandBeforeTheRun)
{
    Zorva3DObject& application = Start(Z3DCore::InsertedFlaw | Z3DCore::FlawFronts);
    // A directory where the deck should go cannot be written over.
    std::filesystem::create_directory(scratch.path + "/part_crack.inp");
    std::string caption;
    std::vector<std::string> texts;
    AnswerInTurn({FinishWizard(scratch.path, "part_crack.zdb"), BoxAnswer(caption, texts)});
    ChooseMenuItem(application, "Static Crack Analysis...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Analysis File Error");
    EXPECT_TRUE(Contains(texts, "Cannot open an analysis file (" + scratch.path + "/part_crack.inp)"));
    EXPECT_TRUE(analysisCore.runs.empty());
    EXPECT_FALSE(analysisCore.abaqusOptions);
    EXPECT_EQ(analysisCore.modelFileName, String("part_crack.zdb"));
}

TEST_F(StaticAnalysis, AFilesOnlyRunAsksNoSifQuestion)
{
    Zorva3DObject& application = Start(Z3DCore::InsertedFlaw | Z3DCore::FlawFronts);
    // The stored record of an earlier run asks for the files only.
    auto stored = std::make_unique<ZTools::AbaqusOutOptions>();
    stored->only_write_files = true;
    stored->connect_global = false;
    analysisCore.abaqusOptions = std::move(stored);
    AnswerInTurn({FinishWizard(scratch.path, "part_crack.zdb")});
    ChooseMenuItem(application, "Static Crack Analysis...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_EQ(analysisCore.runs.size(), 1u);
    EXPECT_TRUE(analysisCore.abaqusOptions->only_write_files);
    EXPECT_TRUE(analysisCore.sifs.empty());
    EXPECT_TRUE(analysisCore.rewrites.empty());
}

TEST_F(StaticAnalysis, ACrackedRunComputesSifsWithTheDialogsChoiceAndRewritesItsDatabase)
{
    // Accepted, the dialog's method is taken; closed otherwise the prepared
    // parameters stand and the SIFs are computed all the same.
    const struct {
        bool accept;
        int method;
    } cases[] = {
        {true, SifCompParams::DISP_CORR},
        {false, SifCompParams::M_INTEGRAL},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.accept);
        Zorva3DObject& application = Start(Z3DCore::InsertedFlaw | Z3DCore::FlawFronts);
        analysisCore.sifs.clear();
        analysisCore.rewrites.clear();
        std::string question;
        std::vector<std::string> questionTexts;
        std::string title;
        std::string acceptLabel;
        AnswerInTurn({FinishWizard(scratch.path, "part_crack.zdb"),
                      BoxAnswer(question, questionTexts, FXMessageBox::ID_CLICKED_YES),
                      SifDialogAnswer(title, acceptLabel, SifCompParams::DISP_CORR, row.accept)});
        ChooseMenuItem(application, "Static Crack Analysis...");
        EXPECT_TRUE(GuiTest::ModalAnswered());

        EXPECT_EQ(question, "Update .zdb");
        EXPECT_TRUE(Contains(questionTexts, "Compute SIF's and update the .zdb file?"));
        EXPECT_EQ(title, "Compute SIFs");
        EXPECT_EQ(acceptLabel, "Next");
        ASSERT_EQ(analysisCore.sifs.size(), 1u);
        const SifCompParams& params = analysisCore.sifs[0];
        EXPECT_EQ(params.method, row.method);
        EXPECT_TRUE(params.midsideDispCorr);
        EXPECT_TRUE(params.pressureTermsRunTime);
        EXPECT_FALSE(params.thermalTerms);
        EXPECT_FALSE(params.pressureTerms);
        // Quasi-static or no growth parameters: no life to integrate.
        EXPECT_TRUE(analysisCore.integrated.empty());
        EXPECT_EQ(analysisCore.rewrites, std::vector<std::string>{Database()});
        delete object->mainWindow;
        object.reset();
    }
}

TEST_F(StaticAnalysis, SifsOfAGrowthHistoryIntegrateTheLifeAndAFailedStepKeepsTheRunsDatabase)
{
    const struct {
        const char* name;
        int sifError;
        bool rewriteFails;
        bool integrated;
        bool rewritten;
        const char* caption;
    } cases[] = {
        {"all done", 0, false, true, true, ""},
        {"SIF error", 152, false, false, false, "ZORVA3D Error"},
        {"write fails", 0, true, true, true, "ZORVA3D Error"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Zorva3DObject& application =
            Start(Z3DCore::InsertedFlaw | Z3DCore::FlawFronts | Z3DCore::GrowthParamsSet | Z3DCore::SifsComputed);
        analysisCore.growthParams = std::make_unique<ZTools::GrowthParams>();
        analysisCore.growthParams->growthType = ZTools::GrowthParams::SUBCRITICAL;
        analysisCore.growthData = std::make_unique<ZTools::CrackGrowthData>();
        analysisCore.growthData->EnsureCrackSteps(1);
        // SIFs computed before: their parameters are used without a dialog.
        analysisCore.sifCompParams = std::make_unique<SifCompParams>();
        analysisCore.sifCompParams->method = SifCompParams::VCCT;
        analysisCore.sifError = row.sifError;
        analysisCore.rewriteFails = row.rewriteFails;
        analysisCore.sifs.clear();
        analysisCore.integrated.clear();
        analysisCore.rewrites.clear();
        std::string question;
        std::vector<std::string> texts;
        std::string caption;
        std::vector<std::string> errorTexts;
        std::vector<std::function<void(FXWindow*)>> answers{
            FinishWizard(scratch.path, "part_crack.zdb"),
            BoxAnswer(question, texts, FXMessageBox::ID_CLICKED_YES)};
        if (row.caption[0])
            answers.push_back(BoxAnswer(caption, errorTexts));
        AnswerInTurn(answers);
        ChooseMenuItem(application, "Static Crack Analysis...");
        EXPECT_TRUE(GuiTest::ModalAnswered());

        ASSERT_EQ(analysisCore.sifs.size(), 1u);
        EXPECT_EQ(analysisCore.sifs[0].method, SifCompParams::VCCT);
        EXPECT_EQ(analysisCore.integrated, row.integrated ? std::vector<int>{-1} : std::vector<int>{});
        EXPECT_EQ(analysisCore.rewrites.size(), row.rewritten ? 1u : 0u);
        EXPECT_EQ(caption, row.caption);
        // The database the run wrote is never emptied by the command.
        EXPECT_EQ(ReadTextFile(Database()), "database of the run\n");
        EXPECT_EQ(std::string(application.mainWindow->getTitle().text()), "ZORVA3D: part_crack");
        delete object->mainWindow;
        object.reset();
    }
}

TEST_F(StaticAnalysis, PreparedSifParametersFollowTheModelAndTheTemplate)
{
    Zorva3DObject& application = Start(Z3DCore::InsertedFlaw | Z3DCore::FlawFronts);
    const struct {
        int frontType;
        int method;
    } cases[] = {
        {ZTools::TemplateParams::TetFront, SifCompParams::DISP_CORR},
        {ZTools::TemplateParams::WedgeFront, SifCompParams::M_INTEGRAL},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.frontType);
        analysisCore.GetTemplateParams().FrontElemType = row.frontType;
        std::string title;
        std::string acceptLabel;
        // Cancelled: another method chosen in the dialog is not taken.
        GuiTest::AnswerModal(SifDialogAnswer(title, acceptLabel, SifCompParams::VCCT, false));
        const SifCompParams params = PrepareStaticSifParams(application);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(params.method, row.method);
        EXPECT_TRUE(params.midsideDispCorr);
        EXPECT_EQ(params.crackFaceContact, analysisCore.HasCrackFaceContact());
    }
}

TEST_F(StaticAnalysis, TheSolverRunsUnderAStatusBoxWhoseCancelStopsItAndKeepsTheModel)
{
    // A solver that writes files of the job (a new one, and an earlier
    // deck again) and one of another job, moves an earlier results file
    // aside, says where it is and then works for a long time, in a child of
    // its own that the stop must end too.
    const std::string solver = scratch.path + "/slow_solver";
    const std::string job = scratch.path + "/part_crack";
    {
        std::ofstream(solver) << "#!/bin/sh\necho listing > '" << job << ".dat'\necho run deck > '" << job
                              << ".inp'\nmv '" << job << ".dtp' '" << job
                              << ".dtp.old'\necho other > '" << job
                              << "2.dat'\necho 'step 1 of 9 solved'\nsleep 60\necho never\n";
    }
    std::ofstream(job + ".inp") << "earlier deck\n";
    std::ofstream(job + ".dtp") << "earlier results\n";
    chmod(solver.c_str(), 0755);
    Zorva3DObject& application = Start(Z3DCore::InsertedFlaw | Z3DCore::FlawFronts | Z3DCore::Results);
    analysisCore.solverProgram = solver;
    analysisCore.femResults = std::make_unique<ZTools::FemResults>();
    const ZTools::FemResults* resultsBefore = analysisCore.femResults.get();
    analysisCore.analysisMeta = std::make_unique<ZTools::AnalysisMeta>();
    analysisCore.analysisMeta->resultFile = String("earlier.dtp");
    analysisCore.modelFileName = String("part.zdb");
    analysisCore.currentCrackStep = 2;
    const int flagsBefore = analysisCore.stateFlags;
    application.UpdateTitle();
    const std::string titleBefore = application.mainWindow->getTitle().text();

    std::string caption;
    std::vector<std::string> texts;
    // The box is looked at until the solver's line and a second of elapsed
    // time are on it; then Cancel, and the next box is the run's end.
    ShellTest::SolverBoxWatch watch;
    watch.readyLine = "step 1 of 9 solved";
    watch.next = BoxAnswer(caption, texts);
    AnswerInTurn({FinishWizard(scratch.path, "part_crack.zdb"), watch.Answer()});
    const auto start = std::chrono::steady_clock::now();
    ChooseMenuItem(application, "Static Crack Analysis...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));

    EXPECT_EQ(watch.title, "Solver Status");
    ASSERT_EQ(watch.lines.size(), 3u);
    EXPECT_EQ(watch.lines[0], "Running: \"" + solver + "\"");
    EXPECT_EQ(watch.lines[1].substr(0, 14), "Elapsed time: ");
    EXPECT_NE(watch.lines[1], "Elapsed time: 0:00");
    EXPECT_EQ(watch.lines[2], "step 1 of 9 solved");
    // Reported as cancelled, and the core as it was before the run.
    EXPECT_EQ(caption, "Analysis Cancelled");
    EXPECT_TRUE(Contains(texts, "The solver was stopped and the analysis cancelled.\nNo results were read: the "
                                "model is as it was before the run.\nThe files the run made were removed.\nThese "
                                "files the run wrote stay: part_crack.inp."))
        << (texts.empty() ? "" : texts.front());
    // The database and listing the run made are gone, the earlier results
    // file has its name back, and what stood before stays.
    EXPECT_FALSE(std::filesystem::exists(Database()));
    EXPECT_FALSE(std::filesystem::exists(job + ".dat"));
    EXPECT_FALSE(std::filesystem::exists(job + ".dtp.old"));
    EXPECT_EQ(ReadTextFile(job + ".dtp"), "earlier results\n");
    EXPECT_EQ(ReadTextFile(job + ".inp"), "run deck\n");
    EXPECT_EQ(ReadTextFile(job + "2.dat"), "other\n");
    EXPECT_EQ(analysisCore.femResults.get(), resultsBefore);
    EXPECT_EQ(analysisCore.stateFlags, flagsBefore);
    ASSERT_TRUE(analysisCore.analysisMeta);
    EXPECT_EQ(analysisCore.analysisMeta->resultFile, String("earlier.dtp"));
    EXPECT_EQ(analysisCore.historySummary.items.Count(), 0);
    EXPECT_EQ(analysisCore.modelFileName, String("part.zdb"));
    EXPECT_EQ(analysisCore.currentCrackStep, 2);
    EXPECT_EQ(std::string(application.mainWindow->getTitle().text()), titleBefore);
    EXPECT_TRUE(analysisCore.sifs.empty());
    EXPECT_TRUE(analysisCore.rewrites.empty());
}
