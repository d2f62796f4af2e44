// The Analysis menu's crack growth analysis, chosen from the real main window
// and walked through its wizards, over a core that records the automatic
// growth it is asked for and writes the step databases a real run would.
#include "base/tests/TestFiles.h"
#include "core/tests/CoreTestFixtures.h"
#include "gui/commands/GrowthAnalysisCommand.h"
#include "gui/dialogs/analysis/AnalysisOptsWizard.h"
#include "gui/dialogs/analysis/SolverCodePanels.h"
#include "gui/dialogs/growth/FitTempWizard.h"
#include "gui/dialogs/growth/GrowthPlanWizard.h"
#include "gui/framework/MessageBox.h"
#include "gui/shell/tests/ShellFixture.h"
#include "gui/shell/tests/SolverBoxWatch.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AnalysisMeta.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/GrowthPlan.h"
#include "records/GrowthVariables.h"
#include "records/SifCompParams.h"
#include "records/StepFileName.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/ErrorMessageTable.h"
#include "solvers/wrappers/tests/LaunchingWrapper.h"

#include <chrono>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace GrowthAnalysisTest {

using ZCore::Z3DCore;
using ZTools::String;

/// A core that records its automatic growth instead of running it: the run
/// writes the databases of its first `writtenSteps` steps, may mark the last
/// crack step as stopped, and may end by a core error or a cancel.
class GrowthCore : public Z3DCore {
public:
    struct Run {
        int modelType = 0;
        int startStep = 0;
        std::string fileName;
        int plannedSteps = 0;
        double stepSize = 0.0;
        bool boxes = false;
        bool checkFit = false;
        /// Status texts pushed while the run goes (the line itself shows the
        /// status line's normal text again once the boxes handle events).
        int pushedStatus = 0;
    };
    void AutoGrowth(int modelType, int curStep, const String& fileName, const ZTools::SifCompParams&,
                    const ZTools::GrowthPlan& plan, const ZTools::TemplateParams&,
                    const ZTools::List<ZTools::FitFrontParams::FitData>&, ZTools::AnalysisOptions&,
                    ZCore::Z3DCoreStatusHandler* statusHandler, ZCore::Z3DCoreGrowthStatus* growthStatus,
                    bool checkFit) override
    {
        Run run{modelType, curStep, fileName.CStr(), plan.numSteps, plan.constStepSize,
                statusHandler && growthStatus, checkFit, 0};
        if (mainWindow)
            run.pushedStatus = mainWindow->statusStack.Count();
        runs.push_back(run);
        if (!slowSolver.empty()) {
            RunSteps(curStep, fileName, plan.numSteps, growthStatus);
            return;
        }
        for (int step = 1; step <= writtenSteps; ++step) {
            String name = fileName;
            ZTools::StepFileName(name, curStep + step, "STEP");
            if (resultsUpTo < 0) {
                std::ofstream((std::string(name.CStr()) + ".zdb").c_str()) << "step database\n";
                continue;
            }
            // A database as a run writes it: the step's mesh, and its results
            // once its analysis ran.
            const std::string base = name.CStr();
            std::ofstream(base + ".inp") << "mesh\n";
            if (step <= resultsUpTo)
                std::ofstream(base + ".dtp") << "results\n";
            std::ofstream(base + ".zdb") << "Z3D_V7\n(\nORIG_MODEL_NAME: " << origModelName.CStr()
                                         << "\n)\nSTATICMETA\n(\nMESH_FILE: " << base << ".inp\nRSLT_FILE: " << base
                                         << ".dtp\n)\n";
            // The wrapper names the model after the step it analyses.
            modelFileName = name;
        }
        if (resultsOfLastStep && writtenSteps > 0) {
            // The last step's analysis loaded; the next step's remesh failed.
            String name = fileName;
            ZTools::StepFileName(name, curStep + writtenSteps, "STEP");
            if (!analysisMeta)
                analysisMeta = std::make_unique<ZTools::AnalysisMeta>();
            analysisMeta->resultFile = name + ".dtp";
            stateFlags |= Results;
        }
        if (stopCode) {
            growthParams->growthType = ZTools::GrowthParams::SUBCRITICAL;
            ZTools::CrackStep& last = growthData->steps[-1];
            last.presence |= ZTools::CrackStep::HAS_STOP_REASON;
            last.stopReason = stopCode;
        }
        if (error)
            throw ZCore::ExceptionBase(error, "growth detail");
        if (cancelled)
            throw Z3DCore::CancelException();
    }
    void OpenZdbModel(const String& fileName, const String&, const ZTools::List<String>&, const String&,
                      const String&, const String&) override
    {
        // Recorded as the core records it, so that a replay opens it too.
        if (recording) {
            recorder.Begin("OpenZdbModel");
            recorder.AddString("file_name", fileName);
            recorder.Write();
        }
        opened.push_back(fileName.CStr());
        modelFileName = fileName.PathWithoutExtension();
        stateFlags = MeshData | InsertedFlaw | Results;
    }
    bool SetWorkingDirectory(const String& directory) override
    {
        workingDirectory = directory;
        return true;
    }
    /// The steps of a real run, each analysis a solver started through the
    /// launcher: the start step's analysis when there are no results, then
    /// per step its growth, its analysis and its database. The analysis of
    /// `slowStep` runs the slow solver, the others a quick one.
    void RunSteps(int curStep, const String& fileName, int steps, ZCore::Z3DCoreGrowthStatus* status)
    {
        auto analyse = [&](int step) {
            status->SetStep(step, 0);
            status->SetStep(step, 1);
            // What a solver wrapper changes before its solver runs.
            String name = fileName;
            ZTools::StepFileName(name, step, "STEP");
            modelFileName = name;
            historySummary.Record(step, name + ".zdb", 3, 0.0);
            WrapperTest::LaunchingWrapper launcher;
            const std::string& solver = step == slowStep ? slowSolver : quickSolver;
            launcher.RunCommand(String(("\"" + solver + "\"").c_str()), String());
            stateFlags |= Results;
        };
        status->Show();
        if ((stateFlags & Results) == 0)
            analyse(curStep);
        for (int i = 1; i <= steps; ++i) {
            status->SetStep(curStep + i, 2);
            analyse(curStep + i);
            String name = fileName;
            ZTools::StepFileName(name, curStep + i, "STEP");
            std::ofstream((std::string(name.CStr()) + ".zdb").c_str()) << "step database\n";
        }
        status->Hide();
    }

    Z3DMainWindow* mainWindow = nullptr;
    int writtenSteps = 0;
    /// Real step databases, with results up to this step of the run; -1:
    /// placeholder databases.
    int resultsUpTo = -1;
    std::vector<std::string> opened;
    bool resultsOfLastStep = false;
    int stopCode = 0;
    int error = 0;
    bool cancelled = false;
    std::string slowSolver;
    std::string quickSolver;
    int slowStep = -1;
    std::vector<Run> runs;
};

/// Finishes the one-page fitting and template wizard, noting its title.
std::function<void(FXWindow*)> FinishFitTemp(std::string& title)
{
    return [&title](FXWindow* modal) {
        auto* wizard = dynamic_cast<FitTempWizard*>(modal);
        if (!wizard) {
            ADD_FAILURE() << "not the fitting and template wizard";
            modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            return;
        }
        title = wizard->getTitle().text();
        wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    };
}

/// Notes the plan the growth plan wizard was given, sets the step count and finishes it.
std::function<void(FXWindow*)> FinishPlan(std::string& title, double& stepSize, int steps)
{
    return [&title, &stepSize, steps](FXWindow* modal) {
        auto* wizard = dynamic_cast<GrowthPlanWizard*>(modal);
        if (!wizard) {
            ADD_FAILURE() << "not the growth plan wizard";
            modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            return;
        }
        title = wizard->getTitle().text();
        stepSize = wizard->panel->const_step_size.value;
        wizard->panel->num_steps.Set(steps);
        wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    };
}

/// Notes the base name and step the analysis wizard offers, puts the base
/// name into the directory and steps through to the end.
std::function<void(FXWindow*)> FinishAnalysis(std::string& offeredName, int& offeredStep,
                                              const std::string& directory)
{
    return [&offeredName, &offeredStep, directory](FXWindow* modal) {
        auto* wizard = dynamic_cast<AnalysisOptsWizard*>(modal);
        if (!wizard || !wizard->growthCodePage) {
            ADD_FAILURE() << "not the growth analysis wizard";
            modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            return;
        }
        offeredName = wizard->growthCodePage->base_name.value.CStr();
        offeredStep = wizard->growthCodePage->current_step.value;
        wizard->growthCodePage->base_name.Set(String((directory + "/" + offeredName).c_str()));
        for (int page = 0; page < 4 && wizard->shown(); ++page)
            wizard->handle(wizard->nextButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_NEXT), nullptr);
        if (wizard->shown()) {
            ADD_FAILURE() << "the wizard did not finish";
            wizard->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        }
    };
}

/// The first of the texts that holds the part, or empty.
std::string TextWith(const std::vector<std::string>& texts, const std::string& part)
{
    for (const std::string& text : texts)
        if (text.find(part) != std::string::npos)
            return text;
    return std::string();
}

class GrowthAnalysis : public ApplicationObject {
protected:
    /// A changed cracked model at step 4 whose SIF and growth parameters are
    /// complete, so that the fitting and template wizard comes first.
    Zorva3DObject& Start()
    {
        CoreTest::PutBlock(growthCore);
        growthCore.modelType = 4;
        growthCore.origModelName = String((scratch.path + "/bracket.inp").c_str());
        growthCore.modelFileName = String("bracket_crack_STEP_004");
        growthCore.currentCrackStep = 4;
        growthCore.flawGeometry = CoreTest::PennyCrack(2.0);
        growthCore.templateParams = std::make_unique<ZTools::TemplateParams>();
        growthCore.templateParams->SetDefaults();
        growthCore.templateParams->RadiusType = ZTools::TemplateParams::AbsoluteRadius;
        growthCore.templateParams->Radii = ZTools::List<double>{0.2};
        growthCore.growthData = std::make_unique<ZTools::CrackGrowthData>();
        growthCore.growthData->EnsureStepFrontPoint(0, 0, 0);
        growthCore.sifCompParams = std::make_unique<ZTools::SifCompParams>();
        growthCore.growthParams = std::make_unique<ZTools::GrowthParams>();
        growthCore.growthParams->growthType = ZTools::GrowthParams::QUASI_STATIC;
        growthCore.growthParams->quasiStaticN = 0.0;
        growthCore.growthParams->kinkAngle = 1;
        growthCore.growthParams->extendType = ZTools::GrowthParams::DIST;
        growthCore.GetGrowthVariables().distStep = 0.0;
        growthCore.stateFlags = Z3DCore::MeshData | Z3DCore::InsertedFlaw | Z3DCore::FlawFronts |
                                Z3DCore::SifsComputed | Z3DCore::GrowthParamsSet | Z3DCore::UnsavedChanges;
        ZTools::SettingsRegistry::Instance().WriteString("z3d_abaqus", "executable", "abaqus");
        Zorva3DObject& application = Build(&growthCore);
        application.mainWindow->create();
        application.recordSession = false;
        growthCore.mainWindow = application.mainWindow;
        return application;
    }
    /// Chooses the menu item and walks the three wizards, then answers the boxes that follow.
    void RunAnalysis(Zorva3DObject& application, int plannedSteps,
                     std::vector<std::function<void(FXWindow*)>> boxes = {})
    {
        std::vector<std::function<void(FXWindow*)>> answers = {
            FinishFitTemp(fitTitle), FinishPlan(planTitle, offeredStepSize, plannedSteps),
            FinishAnalysis(offeredName, offeredStep, scratch.path)};
        answers.insert(answers.end(), boxes.begin(), boxes.end());
        AnswerInTurn(answers);
        ChooseMenuItem(application, "Crack Growth Analysis...");
        EXPECT_TRUE(GuiTest::ModalAnswered());
    }
    bool Enabled(Zorva3DObject& application, const char* name)
    {
        std::unique_ptr<Zui::ZuiCommand>* command = application.commands.Find(String(name));
        return command && (*command)->IsEnabled();
    }
    std::string Base() const { return scratch.path + "/bracket_crack"; }

    GrowthCore growthCore;
    TempDirectory scratch;
    std::string fitTitle;
    std::string planTitle;
    double offeredStepSize = 0.0;
    std::string offeredName;
    int offeredStep = -1;
};

} // namespace GrowthAnalysisTest

using GrowthAnalysisTest::GrowthAnalysis;
using ZCore::Z3DCore;
using GrowthAnalysisTest::GrowthCore;
using GrowthAnalysisTest::TextWith;
using ZTools::String;

TEST_F(GrowthAnalysis, TheMenuWalksTheWizardsAndTheModelFollowsTheLastPlannedStep)
{
    Zorva3DObject& application = Start();
    ASSERT_TRUE(Enabled(application, "CmdGrowthAnalysis"));
    growthCore.writtenSteps = 3;
    RunAnalysis(application, 3);

    // Complete parameters: the fitting wizard first, then the plan, whose
    // constant step is twice the absolute template radius.
    EXPECT_EQ(fitTitle, "Fitting & template parameters");
    EXPECT_EQ(planTitle, "Growth plan");
    EXPECT_DOUBLE_EQ(offeredStepSize, 0.4);
    EXPECT_EQ(offeredName, "bracket_crack");
    EXPECT_EQ(offeredStep, 5);

    ASSERT_EQ(growthCore.runs.size(), 1u);
    const GrowthCore::Run& run = growthCore.runs[0];
    EXPECT_EQ(run.modelType, 4);
    EXPECT_EQ(run.startStep, 5);
    EXPECT_EQ(run.fileName, Base());
    EXPECT_EQ(run.plannedSteps, 3);
    EXPECT_TRUE(run.boxes);
    EXPECT_TRUE(run.checkFit);
    EXPECT_EQ(run.pushedStatus, 1);
    EXPECT_EQ(application.mainWindow->statusStack.Count(), 0);
    ASSERT_TRUE(growthCore.abaqusOptions);
    // Without a chosen working directory the uncracked model's becomes it.
    EXPECT_EQ(std::string(growthCore.workingDirectory.CStr()), scratch.path);
    EXPECT_EQ(dynamic_cast<CmdGrowthAnalysis*>(application.commands.Find(String("CmdGrowthAnalysis"))->get())
                  ->currentStep,
              5);

    EXPECT_EQ(std::string(growthCore.modelFileName.CStr()), Base() + "_STEP_008");
    EXPECT_EQ(growthCore.currentCrackStep, 8);
    EXPECT_EQ(std::string(application.mainWindow->getTitle().text()), "ZORVA3D: bracket_crack_STEP_008");
    EXPECT_EQ(growthCore.stateFlags & Z3DCore::AutoGrowthRun, 0);
    EXPECT_TRUE(Enabled(application, "CmdGrowthAnalysis"));
}

TEST_F(GrowthAnalysis, AGrowthThatStopsEarlyEndsOnItsLastDatabaseAndSaysWhy)
{
    Zorva3DObject& application = Start();
    growthCore.writtenSteps = 2;
    growthCore.stopCode = 5;
    std::string caption;
    std::vector<std::string> texts;
    RunAnalysis(application, 5, {BoxAnswer(caption, texts, Z3DMessageBox::ID_CLICKED_OK)});
    EXPECT_EQ(std::string(growthCore.modelFileName.CStr()), Base() + "_STEP_007");
    EXPECT_EQ(growthCore.currentCrackStep, 7);
    EXPECT_EQ(caption, "Stop Reason");
    EXPECT_TRUE(Contains(texts, "Automatic crack growth was terminated because\nthe stress intensity factors were "
                                "below threshold."));
}

TEST_F(GrowthAnalysis, AFailedGrowthDisablesBothAnalysisCommands)
{
    const struct {
        const char* what;
        int error;
        bool cancelled;
        int written;
    } cases[] = {
        {"core error before any step", 178, false, 0},
        {"cancelled after one step", 0, true, 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        Zorva3DObject& application = Start();
        growthCore.runs.clear();
        growthCore.error = row.error;
        growthCore.cancelled = row.cancelled;
        growthCore.writtenSteps = row.written;
        ASSERT_TRUE(Enabled(application, "CmdStaticAnalysis"));
        std::string errorCaption;
        std::vector<std::string> errorTexts;
        std::string failedCaption;
        std::vector<std::string> failedTexts;
        RunAnalysis(application, 4,
                    {BoxAnswer(errorCaption, errorTexts, Z3DMessageBox::ID_CLICKED_OK),
                     BoxAnswer(failedCaption, failedTexts, Z3DMessageBox::ID_CLICKED_OK)});
        ASSERT_EQ(growthCore.runs.size(), 1u);
        EXPECT_EQ(errorCaption, "ZORVA3D Error");
        // The core's reason on a line of its own: the message has no place for it.
        const int code = row.cancelled ? 165 : row.error;
        const std::string expected = std::string("Error: \n") +
                                     ZCore::ErrorMessageTable::Instance().Format(code, String()).CStr() +
                                     (row.cancelled ? "" : "\ngrowth detail");
        EXPECT_TRUE(Contains(errorTexts, expected)) << (errorTexts.empty() ? "" : errorTexts.front());
        EXPECT_EQ(failedCaption, "Crack growth failed!");
        EXPECT_FALSE(TextWith(failedTexts, "Reread the .zdb file for last step before attempting to grow again.")
                         .empty());
        const int failedBits = Z3DCore::UnsavedChanges | Z3DCore::AutoGrowthRun;
        EXPECT_EQ(growthCore.stateFlags & failedBits, failedBits);
        EXPECT_FALSE(Enabled(application, "CmdGrowthAnalysis"));
        EXPECT_FALSE(Enabled(application, "CmdStaticAnalysis"));
        // No step of the run has results (the one written was not analysed):
        // the model stays where it was, not on a step without results.
        EXPECT_STREQ(growthCore.modelFileName.CStr(), "bracket_crack_STEP_004");
        EXPECT_EQ(growthCore.currentCrackStep, 4);
        delete object->mainWindow;
        object.reset();
    }
}

TEST_F(GrowthAnalysis, AfterAFailedStepTheTitleNamesTheDatabaseAndResultsOfTheLastStepAnalysed)
{
    // A plan of one step without a step limit ran three steps; the fourth
    // failed in its remesh, with the third step's results loaded.
    Zorva3DObject& application = Start();
    growthCore.writtenSteps = 3;
    growthCore.resultsOfLastStep = true;
    growthCore.error = 178;
    RunAnalysis(application, 1,
                {[](FXWindow* box) { box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr); },
                 [](FXWindow* box) { box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr); }});
    EXPECT_EQ(std::string(growthCore.modelFileName.CStr()), Base() + "_STEP_008");
    EXPECT_EQ(growthCore.currentCrackStep, 8);
    EXPECT_EQ(std::string(application.mainWindow->getTitle().text()),
              "ZORVA3D: bracket_crack_STEP_008.zdb/bracket_crack_STEP_008.dtp");
}

TEST_F(GrowthAnalysis, AfterAFailedSolveOkOpensTheLastStepWithResultsAndCancelKeepsTheModel)
{
    // Three steps written, the third's analysis failed: steps 6 and 7 (of the
    // run from 5) have results, step 8 has none.
    const struct {
        const char* what;
        FXSelector button;
        int opened;   // the step opened, or 0 for the model kept
    } cases[] = {
        {"OK", Z3DMessageBox::ID_CLICKED_OK, 7},
        {"Cancel", Z3DMessageBox::ID_CLICKED_CANCEL, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        Zorva3DObject& application = Start();
        std::ofstream((scratch.path + "/bracket.inp").c_str()) << "uncracked\n";
        application.recordSession = true;
        application.StartSessionLog(String((scratch.path + "/bracket.inp").c_str()));
        growthCore.runs.clear();
        growthCore.opened.clear();
        growthCore.writtenSteps = 3;
        growthCore.resultsUpTo = 2;
        growthCore.error = 202;
        std::string errorCaption;
        std::vector<std::string> errorTexts;
        std::string failedCaption;
        std::vector<std::string> failedTexts;
        RunAnalysis(application, 3,
                    {BoxAnswer(errorCaption, errorTexts, Z3DMessageBox::ID_CLICKED_OK),
                     BoxAnswer(failedCaption, failedTexts, row.button)});
        EXPECT_EQ(failedCaption, "Crack growth failed!");
        const std::string step7 = Base() + "_STEP_007.zdb";
        const std::string text = TextWith(failedTexts, "Reread the .zdb file");
        EXPECT_NE(text.find("OK opens " + step7 + " (crack step 7), the last step with results."), std::string::npos)
            << text;
        const std::string log = growthCore.sessionLogName.CStr();
        growthCore.recorder.DetachSessionLog().reset();
        std::ifstream in(log);
        std::stringstream recorded;
        recorded << in.rdbuf();
        if (row.opened) {
            // The window opens step 7, as File > Open would, and the session
            // log records it: a replay ends on the window's model.
            EXPECT_EQ(growthCore.opened, std::vector<std::string>{step7});
            EXPECT_EQ(std::string(growthCore.modelFileName.CStr()), Base() + "_STEP_007");
            EXPECT_EQ(std::string(application.mainWindow->getTitle().text()), "ZORVA3D: bracket_crack_STEP_007");
            EXPECT_NE(recorded.str().find("OpenZdbModel(\n    file_name='" + step7 + "')"), std::string::npos)
                << recorded.str();
            EXPECT_TRUE(Enabled(application, "CmdGrowthAnalysis"));
        } else {
            // The window keeps its model: not step 8, which has no results.
            EXPECT_TRUE(growthCore.opened.empty());
            EXPECT_STREQ(growthCore.modelFileName.CStr(), "bracket_crack_STEP_004");
            EXPECT_EQ(growthCore.currentCrackStep, 4);
            EXPECT_EQ(recorded.str().find("OpenZdbModel"), std::string::npos) << recorded.str();
            EXPECT_FALSE(Enabled(application, "CmdGrowthAnalysis"));
        }
        delete object->mainWindow;
        object.reset();
    }
}

TEST_F(GrowthAnalysis, ThePlanStartsWithConstantStepsOfTheExtensionTypesSize)
{
    const struct {
        const char* what;
        int radiusType;
        int extendType;
        double distStep;
        double cyclesStep;
        double expected;   // -1: 1.5 times the flaw's largest template radius
    } cases[] = {
        {"distance, absolute radius", ZTools::TemplateParams::AbsoluteRadius, ZTools::GrowthParams::DIST, 0.0, 0.0,
         0.4},
        {"distance, relative radius", ZTools::TemplateParams::RelativeRadius, ZTools::GrowthParams::DIST, 0.0, 0.0,
         -1.0},
        {"distance given", ZTools::TemplateParams::AbsoluteRadius, ZTools::GrowthParams::DIST, 0.05, 0.0, 0.05},
        {"cycles, none given", ZTools::TemplateParams::AbsoluteRadius, ZTools::GrowthParams::CYCLES, 0.0, 0.0,
         1000.0},
        {"cycles given", ZTools::TemplateParams::AbsoluteRadius, ZTools::GrowthParams::CYCLES, 0.0, 250.0, 250.0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        Zorva3DObject& application = Start();
        growthCore.templateParams->RadiusType = row.radiusType;
        growthCore.growthParams->extendType = row.extendType;
        growthCore.GetGrowthVariables().distStep = row.distStep;
        growthCore.GetGrowthVariables().cyclesStep = row.cyclesStep;
        const double expected = row.expected < 0.0 ? growthCore.DefaultStepSize(1.5) : row.expected;
        ASSERT_GT(expected, 0.0);
        double stepSize = 0.0;
        AnswerInTurn({GrowthAnalysisTest::FinishFitTemp(fitTitle), [&stepSize](FXWindow* modal) {
                          if (auto* wizard = dynamic_cast<GrowthPlanWizard*>(modal))
                              stepSize = wizard->panel->const_step_size.value;
                          else
                              ADD_FAILURE() << "not the growth plan wizard";
                          modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
                      }});
        ChooseMenuItem(application, "Crack Growth Analysis...");
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_DOUBLE_EQ(stepSize, expected);
        EXPECT_TRUE(growthCore.runs.empty());
        delete object->mainWindow;
        object.reset();
    }
}

TEST_F(GrowthAnalysis, TheFirstDialogIsForWhatTheCoreLacksAndItsCancelRunsNothing)
{
    const struct {
        const char* what;
        bool storedSifs;
        bool completeGrowth;
        const char* title;   // null: a page of the growth parameter wizard
    } cases[] = {
        {"everything stored", true, true, "Fitting & template parameters"},
        {"no SIF parameters", false, true, "Compute SIFs"},
        {"incomplete growth parameters", true, false, nullptr},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        Zorva3DObject& application = Start();
        growthCore.runs.clear();
        if (!row.storedSifs)
            growthCore.stateFlags &= ~Z3DCore::SifsComputed;
        if (!row.completeGrowth)
            growthCore.growthParams->kinkAngle = 0;
        std::string title;
        bool growthPage = false;
        std::string acceptLabel;
        AnswerInTurn({[&](FXWindow* modal) {
            title = static_cast<FXTopWindow*>(modal)->getTitle().text();
            growthPage = dynamic_cast<Z3DWizardDBox*>(modal) != nullptr;
            if (auto* box = dynamic_cast<Z3DDialogBox*>(modal))
                acceptLabel = box->acceptButton->getText().text();
            modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        }});
        ChooseMenuItem(application, "Crack Growth Analysis...");
        EXPECT_TRUE(GuiTest::ModalAnswered());
        if (row.title) {
            EXPECT_EQ(title, row.title);
        } else {
            EXPECT_TRUE(growthPage) << title;
        }
        if (!row.storedSifs) {
            EXPECT_EQ(acceptLabel, "Next");
        }
        EXPECT_TRUE(growthCore.runs.empty());
        EXPECT_EQ(growthCore.stateFlags & Z3DCore::AutoGrowthRun, 0);
        delete object->mainWindow;
        object.reset();
    }
}

// Every solver run of the growth goes under the solver's box, under the
// growth box; its Cancel stops the solver and ends the growth: stopped in the
// start step's analysis the model is given back as it was, stopped later the
// steps done before stay and the model is marked to be reread.
TEST_F(GrowthAnalysis, EachSolverRunIsWatchedAndItsCancelEndsTheGrowthAfterTheStepsDone)
{
    const std::string slow = scratch.path + "/slow_solver";
    const std::string quick = scratch.path + "/quick_solver";
    std::ofstream(slow) << "#!/bin/sh\necho 'step 1 of 9 solved'\nsleep 60\necho never\n";
    std::ofstream(quick) << "#!/bin/sh\necho 'quick step solved'\n";
    chmod(slow.c_str(), 0755);
    chmod(quick.c_str(), 0755);
    const struct {
        const char* what;
        bool results;   // the run starts from results: no analysis of the start step
        int slowStep;
        const char* text;
        int lastStep;   // the step the model is left at
    } cases[] = {
        {"stopped in the start step's analysis", false, 5,
         "The solver was stopped and the crack growth cancelled.\nNo step was done: the model is as it was before "
         "the run.",
         4},
        {"stopped in the third step's analysis", true, 8,
         "The solver was stopped and the crack growth ended; the steps done before it are kept.\nReread the .zdb "
         "file for last step before attempting to grow again.",
         7},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        Zorva3DObject& application = Start();
        growthCore.runs.clear();
        growthCore.slowSolver = slow;
        growthCore.quickSolver = quick;
        growthCore.slowStep = row.slowStep;
        if (row.results)
            growthCore.stateFlags |= Z3DCore::Results;
        const int flagsBefore = growthCore.stateFlags;
        application.UpdateTitle();
        const std::string titleBefore = application.mainWindow->getTitle().text();

        bool underTheGrowthBox = false;
        std::string caption;
        std::vector<std::string> texts;
        ShellTest::SolverBoxWatch watch;
        watch.readyLine = "step 1 of 9 solved";
        watch.next = BoxAnswer(caption, texts);
        watch.beforeCancel = [&underTheGrowthBox](Z3DStatusMessage& box) {
            for (FXWindow* top = box.getRoot()->getFirst(); top; top = top->getNext()) {
                auto* other = dynamic_cast<Z3DStatusMessage*>(top);
                if (other && other != &box && other->shown() &&
                    std::string(other->getTitle().text()) == "Automatic crack growth status")
                    underTheGrowthBox = box.getY() >= other->getY() + other->getHeight();
            }
        };
        const auto start = std::chrono::steady_clock::now();
        RunAnalysis(application, 4, {watch.Answer()});
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));

        EXPECT_EQ(watch.title, "Solver Status");
        ASSERT_EQ(watch.lines.size(), 3u);
        EXPECT_EQ(watch.lines[0], "Running: \"" + slow + "\"");
        EXPECT_EQ(watch.lines[1].substr(0, 14), "Elapsed time: ");
        EXPECT_TRUE(underTheGrowthBox);
        EXPECT_EQ(caption, "Crack Growth Cancelled");
        EXPECT_TRUE(Contains(texts, row.text)) << (texts.empty() ? "" : texts.front());
        EXPECT_EQ(growthCore.currentCrackStep, row.lastStep);
        if (row.results) {
            // The steps before the stopped one are kept; the model follows the last.
            for (int step = 6; step <= 7; ++step) {
                String name(Base().c_str());
                ZTools::StepFileName(name, step, "STEP");
                EXPECT_TRUE(std::ifstream((std::string(name.CStr()) + ".zdb").c_str()).good()) << step;
            }
            EXPECT_EQ(std::string(growthCore.modelFileName.CStr()), Base() + "_STEP_007");
            const int marked = Z3DCore::UnsavedChanges | Z3DCore::AutoGrowthRun;
            EXPECT_EQ(growthCore.stateFlags & marked, marked);
            EXPECT_EQ(growthCore.stateFlags & Z3DCore::Results, 0);
            EXPECT_FALSE(growthCore.femResults);
            EXPECT_FALSE(Enabled(application, "CmdGrowthAnalysis"));
        } else {
            EXPECT_STREQ(growthCore.modelFileName.CStr(), "bracket_crack_STEP_004");
            EXPECT_EQ(growthCore.stateFlags, flagsBefore);
            EXPECT_EQ(growthCore.historySummary.items.Count(), 0);
            EXPECT_EQ(std::string(application.mainWindow->getTitle().text()), titleBefore);
            EXPECT_TRUE(Enabled(application, "CmdGrowthAnalysis"));
        }
        delete object->mainWindow;
        object.reset();
    }
}
