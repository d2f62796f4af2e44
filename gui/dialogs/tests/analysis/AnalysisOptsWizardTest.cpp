/*
 * Drives the analysis options wizard the way a user would, by sending its buttons' messages, and
 * checks which page shows, whether Next is enabled and which commands come back. A test builds a
 * wizard over the main window, usually loads core records for a model code, names the database or
 * base name, then steps through the pages. Static mode starts at the file page and growth mode at
 * the solver choice; after that come the solver's run page and, with a global model, its
 * connection page. The accessors then fill core records with the command to run.
 */
#include "gui/dialogs/analysis/AnalysisOptsWizard.h"

#include "gui/dialogs/analysis/SolverCodePanels.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/ObsButtons.h"
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/dialogs/tests/growth/GrowthTesting.h"
#include "gui/framework/testing/GuiTest.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace FX;
namespace adt = AnalysisTesting;
using ZTools::String;

namespace {

// The solver codes as the pages hold them, plain ints.
struct Solver {
    static constexpr int ANSYS = Zorva3DObjectBase::ANSYS;
    static constexpr int ABAQUS = Zorva3DObjectBase::ABAQUS;
    static constexpr int NASTRAN = Zorva3DObjectBase::NASTRAN;
    static constexpr int SIERRA = Zorva3DObjectBase::SIERRA;
    static constexpr int TARMEK = Zorva3DObjectBase::TARMEK;
};
// The solver codes are separate bits, joined here into the set of solvers a wizard may offer; it
// is the constructor's fourth argument.
constexpr int kThreeSolvers = Solver::ANSYS | Solver::ABAQUS | Solver::NASTRAN;
constexpr int kAllSolvers = kThreeSolvers | Solver::SIERRA | Solver::TARMEK;

// Shows the main window before each test, as the wizards open over it. The helpers take the wizard
// as an argument, since one test may build several in turn.
class AnalysisWizard : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal failure in the base class only returns from its own SetUp, so it has to be
        // looked for here before the window is used.
        if (HasFatalFailure())
            return;
        Show();
    }
    // Hands the wizard one core record per solver along with the model's code: a solver's code, 1
    // for a database model, or 0.
    static void Load(AnalysisOptsWizard& wizard, int modelCode, const adt::CoreRecords& core)
    {
        wizard.LoadSolverOptions(modelCode, core.ansys, core.abaqus, core.nastran, core.sierra, core.tarmek);
    }
    static void Next(AnalysisOptsWizard& wizard)
    {
        // Goes straight to the wizard's handler without looking at the button's state; NextEnabled
        // is the check for that.
        wizard.handle(wizard.nextButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_NEXT), nullptr);
    }
    static void Back(AnalysisOptsWizard& wizard)
    {
        wizard.handle(wizard.backButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_BACK), nullptr);
    }
    static bool NextEnabled(AnalysisOptsWizard& wizard)
    {
        // The button's state is brought up to date by this message, which the GUI sends when it
        // refreshes. Without it isEnabled would report the state as of the last refresh.
        wizard.handle(wizard.nextButton, FXSEL(SEL_UPDATE, Z3DWizard::ID_NEXT), nullptr);
        return wizard.nextButton->isEnabled();
    }
    static bool OnPage(AnalysisOptsWizard& wizard, const char* name)
    {
        // Pages are known by name here; their index depends on the mode and the solvers in the
        // wizard.
        return wizard.CurrentPage() == wizard.panels.Get(String(name)).index;
    }
    // Runs the wizard modally; the answer presses Next as a user would.
    static FXuint Run(AnalysisOptsWizard& wizard, std::function<void()> walk)
    {
        // The answer has to be in place before execute, which blocks until the wizard closes. The
        // walk must therefore finish or cancel the wizard. The result is 0 after Cancel and
        // nonzero after a finish.
        GuiTest::AnswerModal([walk](FXWindow*) { walk(); });
        return wizard.execute(PLACEMENT_OWNER);
    }
};

} // namespace

TEST_F(AnalysisWizard, StaticModeAsksForADatabaseNameFirst)
{
    AnalysisOptsWizard wizard(window, "Static analysis", true, kThreeSolvers, nullptr);
    const std::string blanks = GuiTest::HomeDirectory() + "/dir with blanks";
    std::filesystem::create_directories(blanks);
    // The model's folder and extension are dropped for the message, which names just "part". The
    // second argument is the folder the database will go to.
    wizard.SetModelFile("C:\\work\\part.cdb", blanks.c_str());
    Load(wizard, Solver::ANSYS, adt::CoreRecords());
    wizard.create();
    ASSERT_NE(wizard.filePage, nullptr);
    EXPECT_TRUE(OnPage(wizard, "StaticFile"));
    EXPECT_STREQ(wizard.filePage->messageLabel->getText().text(),
                 "Uncracked filename \"part\" CANNOT be used (avoid spaces and special characters in the name).");

    // A name is refused when it is empty, has a blank, or equals the uncracked model's name with
    // or without the extension.
    const struct {
        const char* name;
        bool complete;
    } rows[] = {
        {"", false},
        {"part.zdb", false},
        {"part", false},   // the browser adds .zdb: still the uncracked name
        {"my part.zdb", false},
        {"part_crack.zdb", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        wizard.filePage->filePanel->fileName.Set(String(row.name));
        EXPECT_EQ(wizard.filePage->IsComplete(), row.complete);
        // The page's own answer and the Next button must agree, as the button takes its state from
        // the page.
        EXPECT_EQ(NextEnabled(wizard), row.complete);
    }
    // A directory with blanks is fine: only the file name may not have one.
    EXPECT_EQ(wizard.GetString("base_name"), String((blanks + "/part_crack.zdb").c_str()));
    // Static runs have no step. A step of -1 adds nothing to the job name.
    EXPECT_EQ(wizard.GetInt("current_step"), -1);
}

// The run writes the database and the solver's deck under the chosen name:
// Next asks before either is replaced, naming those that exist, and No keeps
// the page and the files, so that another name can be given.
TEST_F(AnalysisWizard, TheFilePageAsksBeforeReplacingTheDatabaseOrTheDeck)
{
    const std::string folder = GuiTest::HomeDirectory() + "/runs";
    std::filesystem::create_directories(folder);
    const std::string database = folder + "/part_crack.zdb";
    const std::string deck = folder + "/part_crack.inp";
    // The deck exists from the start and the database does not, so the first question names one
    // file and the later ones two.
    std::ofstream(deck) << "*HEADING\nkept\n";
    AnalysisOptsWizard wizard(window, "Static analysis", true, kThreeSolvers, nullptr);
    wizard.SetModelFile("part.inp", folder.c_str());
    Load(wizard, Solver::ABAQUS, adt::CoreRecords());
    wizard.create();

    struct Row {
        bool databaseExists;
        FXSelector answer;   // 0: no question
        const char* page;
        const char* text;
    };
    // The rows below keep pointers into these two texts, so both must stay alive and unchanged
    // through the loop.
    const std::string one = "The file\n" + deck + "\nexists. Replace it?";
    const std::string both = "These files exist:\n" + database + "\n" + deck + "\nReplace them?";
    // The order matters: the database written for the second row is still there for the third, and
    // the Yes row comes last because it leaves the file page.
    const Row rows[] = {
        {false, FXMessageBox::ID_CLICKED_NO, "StaticFile", one.c_str()},
        {true, FXMessageBox::ID_CLICKED_NO, "StaticFile", both.c_str()},
        {true, FXMessageBox::ID_CLICKED_YES, "Code", both.c_str()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        if (row.databaseExists)
            std::ofstream(database) << "kept\n";
        wizard.filePage->filePanel->fileName.Set(String("part_crack.zdb"));
        std::string caption, text;
        // Set up before Next, because the question is modal and opens inside that call. Capturing
        // by reference is fine, as the answer has run by the time Next returns.
        GuiTest::AnswerModal([&](FXWindow* modal) {
            caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
            text = growth_testing::MessageText(modal);
            modal->handle(modal, FXSEL(SEL_COMMAND, row.answer), nullptr);
        });
        Next(wizard);
        // Shows that a question really came up, so the texts compared below are this row's.
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(caption, "File Exists");
        EXPECT_EQ(text, row.text);
        EXPECT_TRUE(OnPage(wizard, row.page));
        // Holds after Yes too: agreeing does not delete the old deck, it just lets the wizard go
        // on.
        EXPECT_TRUE(std::filesystem::exists(deck));
    }

    // A name of no existing file goes on without a question; a folder of the
    // deck's name is no file to replace (the run's own check reports it).
    std::filesystem::create_directories(folder + "/part_new.inp");
    // The Yes answer left the wizard on the solver page, so it has to return before another name
    // can be tried.
    Back(wizard);
    ASSERT_TRUE(OnPage(wizard, "StaticFile"));
    wizard.filePage->filePanel->fileName.Set(String("part_new.zdb"));
    // No answer is prepared this time; reaching the solver page shows that no question stood in
    // the way.
    Next(wizard);
    EXPECT_TRUE(OnPage(wizard, "Code"));
}

// A click on Cancel takes the focus from the name just typed: leaving the
// field accepts nothing, so no question comes and Cancel ends the wizard with
// the old files as they were.
TEST_F(AnalysisWizard, LeavingTheNameFieldAsksNothingAndCancelCancels)
{
    const std::string folder = GuiTest::HomeDirectory() + "/runs";
    std::filesystem::create_directories(folder);
    const std::string database = folder + "/part_crack.zdb";
    // Accepting the name part_crack would bring up the replace question, since its database is
    // already there.
    std::ofstream(database) << "kept\n";
    AnalysisOptsWizard wizard(window, "Static analysis", true, kThreeSolvers, nullptr);
    wizard.SetModelFile("part.inp", folder.c_str());
    Load(wizard, Solver::ABAQUS, adt::CoreRecords());
    wizard.create();

    std::string asked;
    auto cancel = [&wizard] {
        wizard.handle(wizard.cancelButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    };
    const FXuint result = Run(wizard, [&] {
        Z3DStringFieldObs* name = wizard.filePage->filePanel->nameField;
        // The field needs the focus before the name is typed, so that the loss of focus below ends
        // a real edit.
        name->setFocus();
        GuiTest::Type(name, "part_crack");
        // The next modal window is the wizard itself unless a question came.
        GuiTest::AnswerModal([&](FXWindow* modal) {
            if (modal == &wizard) {
                // No question came: the queued answer reached the wizard itself, which is
                // cancelled from here.
                cancel();
                return;
            }
            asked = static_cast<FXTopWindow*>(modal)->getTitle().text();
            modal->handle(modal, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_NO), nullptr);
        });
        // Sends what the field gets when a click elsewhere takes the focus from it.
        name->handle(name, FXSEL(SEL_FOCUSOUT, 0), nullptr);
        EXPECT_TRUE(OnPage(wizard, "StaticFile"));
        // If a question did come, it used up the queued answer. The wizard must then be cancelled
        // here, or execute would keep waiting and the test would hang instead of failing.
        if (!asked.empty())
            cancel();
    });
    // Cancel gives 0, and an empty title means that no message box appeared.
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(asked, "");
    std::ifstream in(database);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "kept\n");
    // A cancelled wizard must not leave a new deck behind either.
    EXPECT_FALSE(std::filesystem::exists(folder + "/part_crack.inp"));
}

// Growth mode has no file page. The base name and step are set from outside, and the solver page
// is complete only when both are usable.
TEST_F(AnalysisWizard, GrowthModeStartsAtTheSolverChoice)
{
    AnalysisOptsWizard wizard(window, "Crack growth analysis", false, kThreeSolvers, nullptr);
    wizard.SetModelFile("part.cdb", GuiTest::HomeDirectory().c_str());   // no file page: nothing happens
    Load(wizard, Solver::ABAQUS, adt::CoreRecords());
    wizard.create();
    EXPECT_EQ(wizard.filePage, nullptr);
    ASSERT_NE(wizard.growthCodePage, nullptr);
    EXPECT_TRUE(OnPage(wizard, "Code"));
    // The step a growth wizard starts with, before SetCurrentStep is called.
    EXPECT_EQ(wizard.GetInt("current_step"), 1);

    // The blank in "part 1" is refused but the one in "dir with blank/part" is not, as only the
    // file name counts. A step of -1 fails even with a good name, while 0 is accepted.
    const struct {
        const char* base;
        int step;
        bool complete;
    } rows[] = {
        {"", 1, false},
        {"run_crack", -1, false},
        {"part 1", 0, false},
        {"dir with blank/part", 0, true},
        {"run_crack", 0, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.base);
        wizard.SetBaseName(row.base);
        wizard.SetCurrentStep(row.step);
        EXPECT_EQ(wizard.growthCodePage->IsComplete(), row.complete);
        EXPECT_EQ(NextEnabled(wizard), row.complete);
    }
}

// The wizard is neither loaded nor created here: the buttons and the first choice are already
// there after construction.
TEST_F(AnalysisWizard, SolverButtonsFollowTheAvailableSolvers)
{
    AnalysisOptsWizard wizard(window, "Static analysis", true, kThreeSolvers, nullptr);
    StaticAnalysisCodePanel* page = wizard.staticCodePage;
    ASSERT_NE(page, nullptr);
    std::string shown;
    // Walks the children of the buttons' parent in order, so the order shown is tested as well.
    // The cast is unchecked and relies on each child being a label, which FOX radio buttons are.
    for (FXWindow* child = page->Button(Solver::ANSYS)->getParent()->getFirst(); child; child = child->getNext())
        shown += std::string(static_cast<FXLabel*>(child)->getText().text()) + " ";
    EXPECT_EQ(shown, "ANSYS ABAQUS NASTRAN ");
    // A solver outside the given set has no button, and asking for it gives null.
    EXPECT_EQ(page->Button(Solver::SIERRA), nullptr);
    EXPECT_EQ(page->Button(Solver::TARMEK), nullptr);
    // The initial -1 becomes ANSYS.
    EXPECT_EQ(wizard.AnalysisCode(), Solver::ANSYS);
    EXPECT_TRUE(page->Button(Solver::ANSYS)->getCheck());
}

// Four cases of how the model's code limits the solver choice: an offered solver, a database model
// in each mode, and a solver that is not offered.
TEST_F(AnalysisWizard, ModelCodeFixesTheChoice)
{
    {
        SCOPED_TRACE("ABAQUS model");
        AnalysisOptsWizard wizard(window, "Static analysis", true, kAllSolvers, nullptr);
        wizard.staticCodePage->SetModelCode(Solver::ABAQUS);
        for (int code : {Solver::ANSYS, Solver::ABAQUS, Solver::NASTRAN, Solver::SIERRA, Solver::TARMEK}) {
            SCOPED_TRACE(code);
            Z3DRadioButtonObs* button = wizard.staticCodePage->Button(code);
            EXPECT_EQ(button->isEnabled(), code == Solver::ABAQUS);
            // Compared with TRUE because FOX's check state is not a plain bool.
            EXPECT_EQ(button->getCheck() == TRUE, code == Solver::ABAQUS);
        }
        EXPECT_EQ(wizard.AnalysisCode(), Solver::ABAQUS);
        EXPECT_EQ(wizard.staticCodePage->SuccessorIndex(), 1);
    }
    {
        SCOPED_TRACE("database model, static page");
        AnalysisOptsWizard wizard(window, "Static analysis", true, kAllSolvers, nullptr);
        // Code 1 belongs to no solver, so it disables no button and ticks none. The static page
        // then stays incomplete until the user picks a solver.
        wizard.staticCodePage->SetModelCode(1);
        EXPECT_EQ(wizard.AnalysisCode(), 1);
        for (Z3DRadioButtonObs* button : wizard.staticCodePage->buttons) {
            EXPECT_TRUE(button->isEnabled());
            EXPECT_FALSE(button->getCheck());
        }
        EXPECT_FALSE(wizard.staticCodePage->IsComplete());
    }
    {
        SCOPED_TRACE("database model, growth page");
        AnalysisOptsWizard wizard(window, "Crack growth analysis", false, kAllSolvers, nullptr);
        // The same code 1 behaves differently in growth mode: the page is complete at once and
        // Next leads to the ANSYS page.
        Load(wizard, 1, adt::CoreRecords());
        wizard.SetBaseName("run_crack");
        wizard.create();
        EXPECT_TRUE(wizard.growthCodePage->IsComplete());
        Next(wizard);
        EXPECT_TRUE(OnPage(wizard, "Ansys"));
    }
    {
        SCOPED_TRACE("Sierra model without Sierra");
        AnalysisOptsWizard wizard(window, "Static analysis", true, kThreeSolvers, nullptr);
        wizard.SetModelFile("part.cdb", "");
        Load(wizard, Solver::SIERRA, adt::CoreRecords());
        wizard.create();
        // The model's code stays chosen although no button stands for it. Unlike code 1 it names a
        // solver, so the page counts as complete with nothing ticked.
        EXPECT_EQ(wizard.AnalysisCode(), Solver::SIERRA);
        for (Z3DRadioButtonObs* button : {wizard.staticCodePage->Button(Solver::ANSYS),
                                          wizard.staticCodePage->Button(Solver::ABAQUS),
                                          wizard.staticCodePage->Button(Solver::NASTRAN)}) {
            EXPECT_TRUE(button->isEnabled());
            EXPECT_FALSE(button->getCheck());
        }
        EXPECT_TRUE(wizard.staticCodePage->IsComplete());
        // Static mode begins at the file page, which needs a valid name before Next can reach the
        // solver choice.
        wizard.filePage->filePanel->fileName.Set(String("part_crack.zdb"));
        Next(wizard);
        ASSERT_TRUE(OnPage(wizard, "Code"));
        Next(wizard);
        // The next page follows the code and not the buttons, so Sierra's page opens even though
        // Sierra was not offered.
        EXPECT_TRUE(OnPage(wizard, "Sierra"));
    }
}

// Walks a static ABAQUS run to its end, then checks the name, the solver and the command the
// caller gets.
TEST_F(AnalysisWizard, FinishedStaticAbaqusRunHandsBackItsCommand)
{
    AnalysisOptsWizard wizard(window, "Static analysis", true, kThreeSolvers, nullptr);
    const std::string blanks = GuiTest::HomeDirectory() + "/dir with blanks";
    std::filesystem::create_directories(blanks);
    wizard.SetModelFile("C:\\work\\part.cdb", blanks.c_str());
    adt::CoreRecords core;
    Load(wizard, Solver::ABAQUS, core);
    bool connectionShown = false;
    const FXuint finished = Run(wizard, [&] {
        wizard.filePage->filePanel->fileName.Set(String("part_crack.zdb"));
        // From the file page to the solver choice; the next press opens the ABAQUS run page.
        Next(wizard);
        Next(wizard);   // Code -> Abaqus
        connectionShown = OnPage(wizard, "AbaqusConnect");
        Next(wizard);   // no global model: the run page finishes
    });
    // Nonzero means the wizard finished and was not cancelled. The checks below make sense only
    // then.
    ASSERT_TRUE(finished);
    EXPECT_FALSE(connectionShown);
    EXPECT_EQ(wizard.GetString("base_name"), String((blanks + "/part_crack.zdb").c_str()));
    EXPECT_EQ(wizard.AnalysisCode(), Solver::ABAQUS);
    ZTools::AbaqusOutOptions options = core.abaqus;
    // Fills the caller's core record, command included. The job name is the database's file name
    // without folder and extension, so ".../dir with blanks/part_crack.zdb" gives part_crack.
    wizard.GetAbaqusOptions(options);
    EXPECT_STREQ(options.command.CStr(), "\"abaqus\" job=part_crack -interactive -analysis ");
    // The accessors change nothing: asked again they give the same.
    ZTools::AbaqusOutOptions again = core.abaqus;
    wizard.GetAbaqusOptions(again);
    EXPECT_EQ(again.command, options.command);
}

TEST_F(AnalysisWizard, GrowthRunWithAConnectedGlobalModelShowsTheConnectionPage)
{
    AnalysisOptsWizard wizard(window, "Crack growth analysis", false, kThreeSolvers, nullptr);
    adt::CoreRecords core;
    core.abaqus.connect_global = true;
    // The run page goes on only with a global model it can find; the
    // connection page reads its sets.
    const std::string global = GuiTest::HomeDirectory() + "/global.inp";
    // A small global model with one node set, written to disk because the wizard looks for the
    // file and reads its sets.
    std::ofstream(global) << "*Node\n1, 0, 0, 0\n*Nset, nset=GLOBAL_CONNECT_SURF\n1\n*Element, type=C3D20R\n1, 1\n";
    core.abaqus.global_model = global.c_str();
    core.abaqus.include_path = true;
    Load(wizard, Solver::ABAQUS, core);
    // Step and base name are set after the load and before the run; both go into the job name
    // checked at the end.
    wizard.SetCurrentStep(4);
    wizard.SetBaseName("run_crack");
    bool connectionShown = false;
    const FXuint finished = Run(wizard, [&] {
        Next(wizard);
        Next(wizard);
        connectionShown = OnPage(wizard, "AbaqusConnect");
        // The connection page finishes only with its surfaces ticked (the
        // connection pages' own tests); here the run page's part is checked.
        wizard.handle(&wizard, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    // The walk ended with Cancel, so the result is 0. The base name, the step and the loaded
    // options are still there to be read.
    EXPECT_FALSE(finished);
    EXPECT_TRUE(connectionShown);
    EXPECT_EQ(wizard.GetString("base_name"), String("run_crack"));
    EXPECT_EQ(wizard.GetInt("current_step"), 4);
    ZTools::AbaqusOutOptions options = core.abaqus;
    wizard.GetAbaqusOptions(options);
    // The job name is the base name, then the step in three digits, then "_full" for the connected
    // model: run_crack, _STEP_004, _full.
    EXPECT_STREQ(options.command.CStr(), "\"abaqus\" job=run_crack_STEP_004_full -interactive -analysis ");
}

// A command stored in a record (the command dialog's accepted text) goes to
// the core as it is, whatever the base name and step; Sierra's too.
TEST_F(AnalysisWizard, StoredCommandsPassAsTheyAre)
{
    AnalysisOptsWizard wizard(window, "Crack growth analysis", false, kAllSolvers, nullptr);
    adt::CoreRecords core;
    Load(wizard, 0, core);
    // A usable base name and step are set on purpose: a command built from them would contain
    // run_crack_STEP_007, so it could not be mistaken for the stored texts.
    wizard.SetBaseName("run_crack");
    wizard.SetCurrentStep(7);
    // Stored after the load, directly in the wizard's records, one distinct text per solver so
    // that a mix-up between them would show.
    wizard.abaqus.command = "abaqus mine";
    wizard.ansys.command = "ansys mine";
    wizard.nastran.command = "nastran mine";
    wizard.sierra.command = "sierra mine";
    wizard.tarmek.command = "tarmek mine";
    ZTools::AbaqusOutOptions abaqus = core.abaqus;
    ZTools::AnsysOutOptions ansys = core.ansys;
    ZTools::NastranOutOptions nastran = core.nastran;
    ZTools::SierraOutOptions sierra = core.sierra;
    ZTools::TarmekOutOptions tarmek = core.tarmek;
    wizard.GetAbaqusOptions(abaqus);
    wizard.GetAnsysOptions(ansys);
    wizard.GetNastranOptions(nastran);
    wizard.GetSierraOptions(sierra);
    wizard.GetTarmekOptions(tarmek);
    EXPECT_EQ(abaqus.command, String("abaqus mine"));
    EXPECT_EQ(ansys.command, String("ansys mine"));
    EXPECT_EQ(nastran.command, String("nastran mine"));
    EXPECT_EQ(sierra.command, String("sierra mine"));
    EXPECT_EQ(tarmek.command, String("tarmek mine"));

    // Without one, Sierra builds its own from the base name and step.
    wizard.sierra.command = "";
    // The core record still holds "sierra mine" from the call above, so finding the job name shows
    // that the accessor wrote a newly built command over it.
    wizard.GetSierraOptions(sierra);
    EXPECT_GE(sierra.command.Find(String("run_crack_STEP_007")), 0) << sierra.command.CStr();
}
