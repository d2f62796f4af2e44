/*
 * Checks the boxes that show the progress of insertion, growth and solver runs and carry the
 * user's cancel back to the running work. The work reports stages or steps to a box, which lights
 * the matching lines, and a pressed cancel is only remembered until the next report throws. Hide
 * then tells whether the run ended without a cancel. The tests press buttons by sending their
 * commands directly and read a box's state from its labels; one test runs a real insertion through
 * a box.
 */
#include "gui/commands/ProgressBoxes.h"

#include "base/tests/TestFiles.h"
#include "core/Z3DCore.h"
#include "core/tests/CoreTestFixtures.h"
#include "flaws/FlawGeometry.h"
#include "flaws/FlawPlacement.h"
#include "flaws/ParametricFlaw.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "gui/framework/testing/GuiTest.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <string>
#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

class ProgressBoxes : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // looked for here before app is used.
        if (HasFatalFailure())
            return;
        // The main window's status line is all the boxes use of it.
        mainWindow = new Z3DMainWindow(app, "ZORVA3D", nullptr, nullptr, nullptr, 400, 300);
        mainWindow->statusBar = new FXStatusBar(mainWindow, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X);
        mainWindow->create();
        GuiTest::Settle();
    }
    void TearDown() override
    {
        // The window was built on the base fixture's application, so it goes first, in the reverse
        // order of SetUp.
        delete mainWindow;
        GuiFixture::TearDown();
    }
    // "lit" lines as a text of their indexes, e.g. "0 2".
    static std::string LitLines(const Z3DStatusMessage& window)
    {
        std::string lit;
        // A line is lit when its label is enabled and grey when it is disabled.
        for (int i = 0; i < window.lines.Count(); ++i)
            if (window.lines[i]->isEnabled())
                lit += (lit.empty() ? "" : " ") + std::to_string(i);
        return lit;
    }
    static std::vector<std::string> LineTexts(const Z3DStatusMessage& window)
    {
        std::vector<std::string> texts;
        for (FXLabel* line : window.lines)
            texts.emplace_back(line->getText().text());
        return texts;
    }
    // Sends the command the button would send to its target, so neither an event loop nor a shown
    // window is needed.
    static void PressCancel(Z3DStatusMessage& window)
    {
        FXButton* button = window.cancelButton;
        button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
    }
    std::string StatusLine() const { return mainWindow->statusBar->getStatusLine()->getText().text(); }

    // Stays null when SetUp returned early; the delete in TearDown then does nothing.
    Z3DMainWindow* mainWindow = nullptr;
};

} // namespace

TEST_F(ProgressBoxes, StageBoxesLightTheLineOfTheStageReached)
{
    struct Row {
        int stage;
        const char* lit;
    };
    const Row rows[] = {{1, "0"}, {4, "1"}, {5, "2"}, {0, ""}, {3, ""}, {7, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stage);
        InsertStatus box(mainWindow);
        EXPECT_EQ(LitLines(*box.statusWindow), "");
        EXPECT_TRUE(box.statusWindow->created);
        EXPECT_FALSE(box.statusWindow->shown());
        box.DisableStages();
        box.Show();
        EXPECT_TRUE(box.statusWindow->shown());
        // Another text is put there first, so the waiting text below must come from SetStage.
        mainWindow->SetStatus(String("Ready."));
        box.SetStage(row.stage, 2);
        EXPECT_EQ(LitLines(*box.statusWindow), row.lit);
        EXPECT_EQ(StatusLine(), "Please wait ...");
        EXPECT_TRUE(box.Hide());
        EXPECT_FALSE(box.statusWindow->shown());
    }

    // Several volume regions keep the last line lit; DisableStages greys all again.
    GrowStatus box(mainWindow);
    box.DisableStages();
    box.Show();
    // Lines lit earlier stay lit, so the three add up. The repeated 5 changes nothing, and 7
    // neither lights nor greys a line.
    for (const int stage : {1, 4, 5, 5, 5, 7})
        box.SetStage(stage, 1);
    EXPECT_EQ(LitLines(*box.statusWindow), "0 1 2");
    box.DisableStages();
    EXPECT_EQ(LitLines(*box.statusWindow), "");
}

TEST_F(ProgressBoxes, StageBoxesHaveTheirTitlesAndLines)
{
    InsertStatus insert(mainWindow);
    GrowStatus grow(mainWindow);
    AutoGrowInsStatus autoGrow(mainWindow);
    const std::pair<StageStatusBox*, const char*> rows[] = {
        {&insert, "Flaw Insertion Status"}, {&grow, "Flaw Extension Status"}, {&autoGrow, "Flaw Extension Status"}};
    for (const auto& [box, title] : rows) {
        SCOPED_TRACE(title);
        EXPECT_STREQ(box->statusWindow->getTitle().text(), title);
        EXPECT_EQ(LineTexts(*box->statusWindow),
                  (std::vector<std::string>{"Doing geometric intersections...", "Surface meshing...",
                                            "Volume meshing..."}));
    }
}

TEST_F(ProgressBoxes, ACancelThrowsFromTheNextReport)
{
    InsertStatus insert(mainWindow);
    AutoGrowInsStatus autoGrow(mainWindow);
    // The casts give the list one element type, which pointers to two different derived classes
    // would not.
    for (StageStatusBox* box : {static_cast<StageStatusBox*>(&insert), static_cast<StageStatusBox*>(&autoGrow)}) {
        box->DisableStages();
        box->Show();
        box->SetStage(1, 0);
        PressCancel(*box->statusWindow);
        // Also a stage without a line of its own.
        EXPECT_THROW(box->SetStage(0, 0), Zorva3DObjectBase::CancelException);
        // The first throw does not use up the cancel: later reports throw as well, and Hide still
        // returns false.
        EXPECT_THROW(box->SetStage(4, 0), Zorva3DObjectBase::CancelException);
        EXPECT_FALSE(box->Hide());
        EXPECT_FALSE(box->statusWindow->shown());
    }
}

TEST_F(ProgressBoxes, ARealInsertionLightsEveryStage)
{
    const ScratchDirectory dir;
    for (const bool cancelFirst : {false, true}) {
        SCOPED_TRACE(cancelFirst);
        ZCore::Z3DCore core;
        core.OpenMeshMemModel(CoreTest::Block(), "block", 0, List<int>());
        std::unique_ptr<ZTools::ParametricFlaw> crack = CoreTest::PennyFlaw(0.8, true);
        ASSERT_TRUE(crack);
        InsertStatus box(mainWindow);
        if (cancelFirst) {
            // The cancel comes before the insertion has even started and must still be remembered
            // when the core first reports a stage.
            PressCancel(*box.statusWindow);
            try {
                core.InsertParamFlaw(*crack, ZTools::FlawOrient(), 1, &box);
                ADD_FAILURE() << "the insertion went on";
            } catch (const ZCore::ExceptionBase& error) {
                // The caller of InsertParamFlaw sees the cancel as a core exception with code 165,
                // and the core is left without an inserted flaw.
                EXPECT_EQ(error.code, 165);
            }
            EXPECT_EQ(core.stateFlags & ZCore::Z3DCore::InsertedFlaw, 0);
            continue;
        }
        core.InsertParamFlaw(*crack, ZTools::FlawOrient(), 1, &box);
        // Hiding the box does not grey its lines, so they can still be read after the insertion
        // has taken the box down by itself.
        EXPECT_EQ(LitLines(*box.statusWindow), "0 1 2");
        EXPECT_NE(core.stateFlags & ZCore::Z3DCore::InsertedFlaw, 0);
        EXPECT_FALSE(box.statusWindow->shown());
    }
}

TEST_F(ProgressBoxes, GrowthBoxCountsTheSteps)
{
    // The second argument is the number of steps to expect; with 0 the step line leaves out the
    // "of" part.
    AutoGrowthStatus counted(mainWindow, 10);
    AutoGrowthStatus open(mainWindow, 0);
    EXPECT_STREQ(counted.statusWindow->getTitle().text(), "Automatic crack growth status");
    EXPECT_EQ(LineTexts(*counted.statusWindow),
              (std::vector<std::string>{"    Crack growth step  1 of 10     ", "        Doing FEM Analysis...",
                                        "        Doing Growth/Remesh..."}));
    EXPECT_EQ(LineTexts(*open.statusWindow)[0], "    Crack growth step  1           ");

    counted.Show();
    EXPECT_TRUE(counted.statusWindow->shown());
    // Phase 0 lights the step line alone. Phases 1 and 2 add the analysis or the growth line, each
    // putting out the other, and a new step starts again with the step line.
    counted.SetStep(3, 0);
    EXPECT_EQ(LineTexts(*counted.statusWindow)[0], "    Crack growth step 3 of 10 ");
    EXPECT_EQ(LitLines(*counted.statusWindow), "0");
    counted.SetStep(3, 1);
    EXPECT_EQ(LitLines(*counted.statusWindow), "0 1");
    counted.SetStep(3, 2);
    EXPECT_EQ(LitLines(*counted.statusWindow), "0 2");
    counted.SetStep(3, 9); // an unknown phase leaves the phase lines
    EXPECT_EQ(LitLines(*counted.statusWindow), "0 2");
    counted.SetStep(4, 0);
    EXPECT_EQ(LitLines(*counted.statusWindow), "0");
    EXPECT_EQ(StatusLine(), "Please wait ...");
    counted.DisableStages();
    EXPECT_EQ(LitLines(*counted.statusWindow), "");

    open.Show();
    open.SetStep(7, 1);
    EXPECT_EQ(LineTexts(*open.statusWindow)[0], "    Crack growth step  7      ");

    PressCancel(*counted.statusWindow);
    // This box throws the core's cancel exception, where the stage boxes above throw the one of
    // Zorva3DObjectBase.
    EXPECT_THROW(counted.SetStep(5, 0), ZCore::Z3DCore::CancelException);
    EXPECT_FALSE(counted.Hide());
    EXPECT_FALSE(counted.statusWindow->shown());
    EXPECT_TRUE(open.Hide());
}

// Each FE analysis of a growth starts the solver box afresh, placed under the
// growth box when it first shows; growth and the growth box's end take it
// down, and the growth box tells once a step's re-meshing began.
TEST_F(ProgressBoxes, TheGrowthBoxStartsTheSolverBoxForEachAnalysis)
{
    SolverRunStatus solver(mainWindow);
    AutoGrowthStatus growth(mainWindow, 3);
    // The growth box keeps a plain pointer to the solver box, which is declared first and so
    // outlives it.
    growth.solverRun = &solver;
    growth.Show();
    growth.SetStep(1, 0);
    growth.SetStep(1, 1);
    EXPECT_FALSE(growth.remeshed);
    solver.Started(String("solver job=one"));
    solver.Output(String("increment 4 done"));
    EXPECT_FALSE(solver.Poll());
    ASSERT_TRUE(solver.statusWindow->shown());
    const Z3DStatusMessage& box = *growth.statusWindow;
    // The solver box must start at or below the lower edge of the growth box, so that it does not
    // cover it.
    EXPECT_GE(solver.statusWindow->getY(), box.getY() + box.getHeight());
    EXPECT_EQ(LineTexts(*solver.statusWindow)[0], "Running: solver job=one");

    // Phase 2 marks the start of the re-meshing: it sets remeshed and takes the solver box down,
    // as the analysis is over.
    growth.SetStep(2, 2);
    EXPECT_TRUE(growth.remeshed);
    EXPECT_FALSE(solver.statusWindow->shown());
    growth.SetStep(2, 0);
    growth.SetStep(2, 1);
    // Phase 1 has put the texts back to their start, so nothing of job=one from the first analysis
    // is left.
    EXPECT_EQ(LineTexts(*solver.statusWindow),
              (std::vector<std::string>{"Starting the solver ...", "Elapsed time: 0:00",
                                        "Waiting for the solver's output ..."}));
    EXPECT_FALSE(solver.Poll());
    EXPECT_TRUE(solver.statusWindow->shown());
    // Hiding the growth box has to take the solver box with it, which is still showing at this
    // point.
    EXPECT_TRUE(growth.Hide());
    EXPECT_FALSE(solver.statusWindow->shown());
}
