/*
 * Drives a headless session of the main window and checks the menus, session commands,
 * preferences, SIF dialogs, timing report and Python extensions through what they leave behind:
 * core records, box titles and texts, and files on disk. A dialog blocks the call that opens it,
 * so each test first schedules an answer with AnswerModal, CancelNextBox or a helper built on
 * them, then runs the command, then checks that the answer was used. The registry, logger, view
 * manager and timers are process-wide singletons, so tests that touch them set or restore their
 * state explicitly.
 */
#include "gui/shell/ShellCommands.h"

#include "gui/commands/UserExtensionCommand.h"

#include "gui/shell/tests/ShellFixture.h"

#include "base/Logger.h"
#include "base/Timers.h"
#include "command/ZclPlayback.h"
#include "core/CoreRecords.h"
#include "core/tests/CoreTestFixtures.h"
#include "femodel/FemModel.h"
#include "flaws/FlawGeometry.h"
#include "gui/dialogs/prefs/MeshPanels.h"
#include "gui/dialogs/prefs/PreferenceDialog.h"
#include "gui/dialogs/prefs/UserExtensionPanels.h"
#include "gui/dialogs/sif/SifMethodPanels.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/ObsButtons.h"
#include "gui/shell/StartGui.h"
#include "gui/view/ViewMngr.h"
#include "mesher/frontend/MeshParams.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AbaqusOutOptions.h"
#include "records/CrackGrowthData.h"
#include "records/SifCompParams.h"
#include "records/UserAPI.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace FX;
using ZCore::Z3DCore;
using ZTools::SettingsRegistry;
using ZTools::String;

namespace {

// Every menu item of the main window by its label, with its enabled state.
std::map<std::string, bool> MenuStates(Zorva3DObject& application)
{
    // The enabled state lives in the widgets and is refreshed per command, so every command is
    // updated before any item is read. Without this pass the map would show the state of an
    // earlier refresh.
    for (auto entry : application.commands)
        application.commandStack.UpdateEnabled(entry.value.get());
    // Keyed by label alone: if two panes carry the same label, the item visited last wins.
    // Children that are not menu commands fail the cast and are skipped.
    std::map<std::string, bool> states;
    for (FXMenuPane* pane : application.mainWindow->menuPanes)
        for (FXWindow* child = pane->getFirst(); child; child = child->getNext())
            if (auto* item = dynamic_cast<FXMenuCommand*>(child))
                states[item->getText().text()] = item->isEnabled() != 0;
    return states;
}

// Replaces the growth history with `count` steps, each holding one front of two points. With
// `sifsOnSecond` the step at index 1 gets its K values marked as present on its second point, and
// its first point stays unmarked; for a count below 2 the argument has no effect.
void AddSteps(Z3DCore& core, int count, bool sifsOnSecond)
{
    core.growthData = std::make_unique<ZTools::CrackGrowthData>();
    for (int i = 0; i < count; ++i) {
        ZTools::CrackStep step;
        ZTools::CrackFront front;
        front.points.Append(ZTools::FrontPoint());
        front.points.Append(ZTools::FrontPoint());
        if (i == 1 && sifsOnSecond)
            front.points[1].presence |= ZTools::FrontPoint::HAS_KS;
        // Append comes after the presence bit is set, so the front that goes into the step already
        // carries it.
        step.fronts.Append(front);
        core.growthData->steps.Append(step);
    }
}

// A cracked model whose results are read and saved: every cracked-model
// command may run, but for the growth-history ones.
void CrackedAndSolved(Z3DCore& core)
{
    core.femModel = std::make_unique<ZTools::FemModel>();
    // The name of this node set matters to the menu: the "no front node set" case below swaps it
    // for another name and loses a command.
    core.femModel->AddNodeSet(1, String("front_nodes_0"));
    core.origModel = std::make_unique<ZTools::FemModel>();
    core.flawGeometry = std::make_unique<ZTools::FlawGeometry>();
    core.flawGeometry->flawKind = ZTools::FlawGeometry::Crack;
    // Assigned, not or-ed in, so bits from a previous case disappear. Cases that need more, such
    // as UnsavedChanges, must add them after this function has run.
    core.stateFlags = Z3DCore::MeshData | Z3DCore::InsertedFlaw | Z3DCore::Results;
    ZTools::TemplateParams templates;
    templates.FrontElemType = ZTools::TemplateParams::WedgeFront;
    core.SetTemplateParams(templates);
}

// One row of the menu table: a label for the failure trace, a function that brings the core into
// the state, and the item labels expected on and off. Items named in neither list are not checked
// for that row.
struct EnableCase {
    const char* state;
    std::function<void(Z3DCore&)> setUp;
    std::vector<const char*> enabled;
    std::vector<const char*> disabled;
};

} // namespace

TEST_F(ApplicationObject, MenuItemsFollowTheModelsState)
{
    // Each row starts from a closed, emptied core, so its set-up has to build everything it relies
    // on. Neighbouring rows mostly differ in one respect, which ties a changed item to that one
    // condition.
    const EnableCase cases[] = {
        {"no model", [](Z3DCore&) {},
         {"Open...", "Work Directory...", "Close", "Import...", "Playback...", "Quit", "Preferences...",
          "Fatigue Life Predictions...", "Create Growth History...", "Read User Extensions...", "Reference",
          "ZORVA3D Website", "About..."},
         {"Save As...", "Export...", "Read Results...", "New Flaw Wizard...", "Compute SIF's...",
          "View/Edit Growth Parameters...", "Show Boundary Conditions..."}},
        {"an imported model",
         [](Z3DCore& core) {
             // The model pointer and the MeshData bit are set together, as the row stands for a
             // model that is really loaded. "Import..." is expected to go off here, while it is on
             // with no model.
             core.femModel = std::make_unique<ZTools::FemModel>();
             core.stateFlags = Z3DCore::MeshData;
         },
         {"Save As...", "Export...", "Read Results...", "New Flaw Wizard...", "Static Crack Analysis...",
          "Edges Wizard..."},
         {"Import...", "Compute SIF's...", "Fatigue Life Predictions...", "Create Growth History...",
          "Crack Growth Analysis..."}},
        {"a cracked model, solved, not saved",
         [](Z3DCore& core) {
             CrackedAndSolved(core);
             // The single difference from the next row. With unsaved changes "Compute SIF's..."
             // and "Grow Crack..." are off, though the results are there; without the bit both are
             // on.
             core.stateFlags |= Z3DCore::UnsavedChanges;
         },
         {"Display COD Data...", "Crack Growth Analysis..."},
         {"Compute SIF's...", "Grow Crack...", "Read Results...", "J's For All Rings..."}},
        {"a cracked model, solved and saved", CrackedAndSolved,
         {"Compute SIF's...", "Grow Crack...", "Read Crack Growth...", "Grow/Merge Cracks...", "Display COD Data...",
          "J's For All Rings...", "Read Results..."},
         {"Import...", "SIF's For All Fronts..."}},
        {"after an automatic growth analysis",
         [](Z3DCore& core) {
             CrackedAndSolved(core);
             // Here UnsavedChanges does not explain the disabled items by itself: "Crack Growth
             // Analysis..." is on in the unsaved row above and off once AutoGrowthRun is added.
             core.stateFlags |= Z3DCore::AutoGrowthRun | Z3DCore::UnsavedChanges;
         },
         {"Close", "Edit Crack Geometry..."},
         {"Save As...", "Export...", "New Flaw Wizard...", "Flaw From Files...", "Multiple Flaw Insert...",
          "Static Crack Analysis...", "Crack Growth Analysis...", "Crack Face Pressure/Traction..."}},
        {"a void",
         [](Z3DCore& core) {
             CrackedAndSolved(core);
             core.flawGeometry->flawKind = ZTools::FlawGeometry::Void;
         },
         {"Compute SIF's...", "Write Template Data..."},
         {"Grow Crack...", "Grow/Merge Cracks...", "Read Crack Growth...", "Display COD Data..."}},
        {"blunt bricks",
         [](Z3DCore& core) {
             CrackedAndSolved(core);
             // Edits the templates the core already holds, so it must follow CrackedAndSolved,
             // which installs them with a wedge front. This row and the next differ in
             // ConstrainedFront alone: false switches "Compute SIF's..." off, true switches it on.
             core.GetTemplateParams().FrontElemType = ZTools::TemplateParams::CollapsedBrickFront;
             core.GetTemplateParams().ConstrainedFront = false;
         },
         {"J's For All Rings..."},
         {"Compute SIF's...", "Grow Crack...", "Grow/Merge Cracks...", "Read Crack Growth..."}},
        {"bricks with a constrained front",
         [](Z3DCore& core) {
             CrackedAndSolved(core);
             core.GetTemplateParams().FrontElemType = ZTools::TemplateParams::CollapsedBrickFront;
             core.GetTemplateParams().ConstrainedFront = true;
         },
         {"Compute SIF's...", "Grow Crack...", "Grow/Merge Cracks...", "Read Crack Growth..."},
         {}},
        {"no front node set",
         [](Z3DCore& core) {
             CrackedAndSolved(core);
             // A new model is needed because adding a set to the old one would leave
             // "front_nodes_0" in place. The replacement name also begins with "front_" but must
             // not count as a front node set, so "Grow/Merge Cracks..." goes off while "Grow
             // Crack..." stays on.
             core.femModel = std::make_unique<ZTools::FemModel>();
             core.femModel->AddNodeSet(1, String("front_temp_nodes_0"));
         },
         {"Grow Crack..."},
         {"Grow/Merge Cracks..."}},
        {"two steps, no SIFs on the second",
         [](Z3DCore& core) {
             CrackedAndSolved(core);
             // The fatigue item depends on both the number of steps and the SIFs: two steps
             // without SIFs on the second leave it off, two steps with them turn it on, and three
             // steps turn it on even without them.
             AddSteps(core, 2, false);
         },
         {"SIF's For All Fronts...", "Create Growth History..."},
         {"Fatigue Life Predictions..."}},
        {"two steps with SIFs",
         [](Z3DCore& core) {
             CrackedAndSolved(core);
             AddSteps(core, 2, true);
         },
         {"Fatigue Life Predictions...", "Export Crack Data..."},
         {}},
        {"three steps",
         [](Z3DCore& core) {
             CrackedAndSolved(core);
             AddSteps(core, 3, false);
         },
         {"Fatigue Life Predictions..."},
         {"Crack Front Fatigue Values...", "Growth Rate File..."}},
    };
    // One window serves all rows, so whatever a row leaves in the core would be seen by the next
    // one.
    Zorva3DObject& application = Build();
    for (const EnableCase& c : cases) {
        SCOPED_TRACE(c.state);
        core.CloseModel();
        // The records that the rows fill in are dropped one by one after CloseModel, so a row such
        // as "a void" cannot pass its flaw or its templates on.
        core.growthData.reset();
        core.flawGeometry.reset();
        core.origModel.reset();
        core.templateParams.reset();
        c.setUp(core);
        const std::map<std::string, bool> states = MenuStates(application);
        for (const char* label : c.enabled) {
            // The count check comes first because at() throws on a missing key. A label that is
            // not in the menu then fails with its name in the message instead of an exception.
            ASSERT_TRUE(states.count(label)) << label;
            EXPECT_TRUE(states.at(label)) << label;
        }
        for (const char* label : c.disabled) {
            ASSERT_TRUE(states.count(label)) << label;
            EXPECT_FALSE(states.at(label)) << label;
        }
    }
    // A menu refresh reads the state and makes no growth parameters.
    EXPECT_FALSE(core.growthParams);
}

// Follows the fretting items through four refreshes: no model, a fretting record without a model
// name, and the same record once named, with the state map rebuilt after each change because it is
// a snapshot.
TEST_F(ApplicationObject, TheFrettingItemsNeedItsResults)
{
    // Written before Build(), so the window is made with the setting on. The at() calls below rely
    // on the fretting items being in the menu and would throw otherwise.
    SettingsRegistry::Instance().WriteString("prog_defs", "fretting", "true");
    Zorva3DObject& application = Build();
    std::map<std::string, bool> states = MenuStates(application);
    EXPECT_TRUE(states.at("Read Model and Results..."));
    EXPECT_FALSE(states.at("Region Color..."));
    core.femModel = std::make_unique<ZTools::FemModel>();
    // Mesh and results are both present from here on, so the missing file name is what keeps
    // "Region Color..." off in the next check.
    core.stateFlags = Z3DCore::MeshData | Z3DCore::Results;
    core.frettingParams = std::make_unique<ZCore::FrettingState>();
    states = MenuStates(application);
    EXPECT_FALSE(states.at("Read Model and Results..."));
    EXPECT_FALSE(states.at("Region Color...")) << "a fretting record without its model's name";
    core.frettingParams->modelFileName = String("pad.inp");
    states = MenuStates(application);
    EXPECT_TRUE(states.at("Region Color..."));
    EXPECT_TRUE(states.at("Fretting crack Nucleation..."));
}

namespace {

// Adds a directory with a small Abaqus deck, blk.inp, to the application fixture, together with
// helpers that play scripts, answer file dialogs and read the session log back.
class SessionCommands : public ApplicationObject {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the members it provides, such as
        // `core`, are there for both functions here.
        ApplicationObject::SetUp();
        std::error_code error;
        // The current directory belongs to the process and outlives the test, so it is noted
        // before a test can change it and put back in TearDown. The error_code form reports a
        // failure without throwing.
        start = std::filesystem::current_path(error);
        models = GuiTest::HomeDirectory() + "/models";
        std::filesystem::create_directories(models);
        std::unique_ptr<ZTools::FemModel> block = CoreTest::Block(1, 1, 1, 1.0);
        // The stream is local, so the deck is flushed and closed when SetUp returns, before a test
        // body opens it.
        std::ofstream deck(models + "/blk.inp");
        ASSERT_TRUE(ZTools::WriteAbaqusDeck(deck, *block, ZTools::AbaqusOutOptions(), 2));
    }
    void TearDown() override
    {
        // Drops the log before the directory is restored. Tests that used ClosedSessionLog have
        // detached it already, so this call also has to work with no log attached.
        core.recorder.DetachSessionLog().reset();
        std::error_code error;
        std::filesystem::current_path(start, error);
        ApplicationObject::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // when it is played. An existing file is truncated, which lets a loop reuse one name.
    void WriteScript(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    // Picks the file in the next file dialog; `next` runs first, to answer
    // the box that the choice brings up.
    static void ChooseFile(const std::string& path, const std::function<void()>& next)
    {
        // `path` and `next` are captured by copy: the answer runs when the dialog appears, after
        // this function has returned and its reference arguments may be gone.
        GuiTest::AnswerModal([path, next](FXWindow* modal) {
            auto* box = dynamic_cast<Z3DDialogBox*>(modal);
            ASSERT_NE(box, nullptr);
            auto* browser = dynamic_cast<Z3DFilePanel*>(box->Panel());
            ASSERT_NE(browser, nullptr);
            next();
            // The path goes into the panel before the accept message, which is sent as if the
            // accept button had been pressed.
            browser->path.Set(String(path.c_str()));
            box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
        });
    }
    // Opens the script and hands both the stream and its path to the playback command. The path is
    // needed as well, since a stream does not know its name and the playback moves the working
    // directory to the script's folder.
    void Play(const std::string& path)
    {
        std::ifstream in(path);
        CmdPlayback& playback = static_cast<CmdPlayback&>(*object->commands.Get("CmdPlayback"));
        playback.Play(in, String(path.c_str()));
    }
    /// Plays the script, which ends in the playback's error box; the box's texts.
    std::vector<std::string> PlayToItsErrorBox(const std::string& path)
    {
        std::string caption;
        std::vector<std::string> texts;
        // Scheduled before Play, which does not return until the error box is closed. The box
        // fills `caption` and `texts` by reference, so they are read after Play.
        CancelNextBox(caption, texts);
        Play(path);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(caption, "Error with session playback");
        return texts;
    }
    /// The session log's text once the log is closed.
    std::string ClosedSessionLog()
    {
        // The name is copied before the log is detached; destroying the detached log flushes what
        // was still buffered, and then the file can be read whole.
        const std::string log = core.sessionLogName.CStr();
        core.recorder.DetachSessionLog().reset();
        return ReadAll(log);
    }
    // Gives an empty string for a file that cannot be opened. A check that some text is absent
    // would pass on such a string, so the tests pair it with a check that other text is present.
    std::string ReadAll(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The process's directory before the test, restored in TearDown.
    std::filesystem::path start;
    // Absolute path of the folder that holds blk.inp and the scripts the tests write; no trailing
    // slash, so callers add one.
    std::string models;
};

} // namespace

// Plays a one-line script and checks the traces it leaves: working directory, model, title,
// display and log. Then the log itself is offered for playback while it is still open.
TEST_F(SessionCommands, APlaybackOpensTheScriptsModelAndRecordsItBesideTheScript)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    const std::string script = models + "/open.z3d";
    // The deck is named without a directory, so it is found only if the playback has made the
    // script's folder the working directory by the time the statement runs.
    WriteScript(script, "OpenMeshModel(model_type=ABAQUS, file_name='blk.inp')\n");
    Play(script);
    EXPECT_STREQ(core.workingDirectory.CStr(), models.c_str());
    EXPECT_TRUE(application.workDirSet);
    ASSERT_TRUE(core.femModel);
    EXPECT_STREQ(application.mainWindow->getTitle().text(), "ZORVA3D: blk");
    EXPECT_EQ(application.mainWindow->currentDisplay, application.modelDisplay.get());
    // No playback may remain current once Play has returned;
    // AFailingStatementEndsThePlaybackNotTheProgram asks the same after an error.
    EXPECT_FALSE(ZclPlayback::Current());
    EXPECT_FALSE(std::filesystem::exists(models + "/playback.log"));
    const std::string log = models + "/session01.log";
    EXPECT_STREQ(core.sessionLogName.CStr(), log.c_str());

    // Playing the log that is being written refuses and runs nothing.
    core.CloseModel();
    // The model was closed just before, and the log contains the OpenMeshModel statement. Had the
    // playback run it, the model would be back and the null check below would fail.
    const std::vector<std::string> texts = PlayToItsErrorBox(log);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Cannot playback current open session file!"), texts.end());
    EXPECT_FALSE(core.femModel);

    // Closing comes before reading, as the last statements may still sit in the stream's buffer.
    core.recorder.DetachSessionLog().reset();
    EXPECT_NE(ReadAll(log).find("OpenMeshModel("), std::string::npos);
}

// Puts four kinds of failure through the playback: a missing file, an unknown command, an unknown
// parameter and a statement without its closing bracket.
TEST_F(SessionCommands, AFailingStatementEndsThePlaybackNotTheProgram)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    // Names a status file in the test's folder so that its absence after each playback can be
    // checked.
    core.statusFileName = String((models + "/status.txt").c_str());
    const struct {
        const char* script;
        const char* frameLine;
    } cases[] = {
        {"OpenMeshModel(model_type=ABAQUS, file_name='missing.inp')\n", "Error: "},
        {"NoSuchCommand()\n", "Invalid Command Error: (NoSuchCommand)"},
        {"OpenMeshModel(model_type=ABAQUS, file_name='blk.inp', bogus=1)\n", "Invalid Parameter Error: (bogus)"},
        {"OpenMeshModel(model_type=ABAQUS, file_name='blk.inp'\n", "Parse Error: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string script = models + "/bad.z3d";
        // A valid open statement follows each bad one. The model staying null therefore shows that
        // the playback stopped, not just that the bad statement did nothing.
        WriteScript(script, std::string(c.script) + "OpenMeshModel(model_type=ABAQUS, file_name='blk.inp')\n");
        const std::vector<std::string> texts = PlayToItsErrorBox(script);
        // rfind with position 0 tests for a prefix. That matters for "Error: ", which also occurs
        // inside "Invalid Command Error: (NoSuchCommand)" but not at its start. The rest of the
        // message is left open.
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                [&c](const std::string& text) { return text.rfind(c.frameLine, 0) == 0; }));
        // The statements after the failing one did not run, and the engine is gone.
        EXPECT_FALSE(core.femModel);
        EXPECT_FALSE(ZclPlayback::Current());
        EXPECT_FALSE(std::filesystem::exists(models + "/status.txt"));
    }
}

// A played statement that fails goes to the session log as a comment, the
// statements played before it as written, so that a play of the log runs past it.
TEST_F(SessionCommands, APlayedStatementThatFailsIsACommentInTheSessionLog)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    const std::string script = models + "/half.z3d";
    // The first statement succeeds and the second names a file that does not exist, so the log
    // must hold one of each kind.
    WriteScript(script, "OpenMeshModel(model_type=ABAQUS, file_name='blk.inp')\n"
                        "SetLoadSchedule(file_name='no-such-mission.txt')\n");
    PlayToItsErrorBox(script);
    ASSERT_TRUE(core.femModel);

    const std::string text = ClosedSessionLog();
    // The leading newline demands the statement at the start of a line. A commented "# refused:
    // OpenMeshModel(" would not match it, which is what separates a replayable statement from a
    // refused one.
    EXPECT_NE(text.find("\nOpenMeshModel("), std::string::npos) << text;
    EXPECT_EQ(text.find("# refused: OpenMeshModel("), std::string::npos) << text;
    EXPECT_NE(text.find("# refused: SetLoadSchedule("), std::string::npos) << text;
    EXPECT_EQ(text.find("\nSetLoadSchedule("), std::string::npos) << text;
}

// Starts with a log in one directory, then moves to another twice, answering No and then Yes to
// the offer of a new log.
TEST_F(SessionCommands, ANewWorkingDirectoryGetsANewSessionLogOnlyWhenTheUserAgrees)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    const std::string first = GuiTest::HomeDirectory() + "/first";
    const std::string second = GuiTest::HomeDirectory() + "/second";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    CmdWorkingDir& command = static_cast<CmdWorkingDir&>(*application.commands.Get("CmdWorkingDir"));
    command.OfferNewSessionLog();   // nothing open: nothing asked
    command.UseDirectory(String(first.c_str()));
    EXPECT_TRUE(application.workDirSet);
    EXPECT_STREQ(core.workingDirectory.CStr(), first.c_str());
    EXPECT_STREQ(core.sessionLogName.CStr(), (first + "/session01.log").c_str());
    EXPECT_TRUE(std::filesystem::exists(first + "/z3d_warn_err.txt"));

    // No has to come first: it must leave the second directory without session01.log, which could
    // not be checked once the Yes round had created that file.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        std::string caption;
        GuiTest::AnswerModal([&caption, yes](FXWindow* modal) {
            caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
            // Sends the box the message its own Yes or No button would send, which ends the modal
            // loop with that answer.
            modal->handle(nullptr,
                          FXSEL(SEL_COMMAND, yes ? FXMessageBox::ID_CLICKED_YES : FXMessageBox::ID_CLICKED_NO),
                          nullptr);
        });
        // The question is asked before the directory changes, and the following UseDirectory acts
        // on the answer. With No the working directory still moves, while sessionLogName keeps
        // pointing into the first directory.
        command.OfferNewSessionLog();
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(caption, "Session Log");
        command.UseDirectory(String(second.c_str()));
        EXPECT_STREQ(core.workingDirectory.CStr(), second.c_str());
        EXPECT_TRUE(std::filesystem::exists(second + "/z3d_warn_err.txt"));
        // No keeps the first log open; Yes starts one in the new directory.
        EXPECT_EQ(std::filesystem::exists(second + "/session01.log"), yes);
        EXPECT_STREQ(core.sessionLogName.CStr(), ((yes ? second : first) + "/session01.log").c_str());
    }

    // A name that is no directory is refused before anything changes.
    std::string caption;
    std::vector<std::string> texts;
    CancelNextBox(caption, texts);
    command.UseDirectory(String((second + "/none").c_str()));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_STREQ(core.workingDirectory.CStr(), second.c_str());
    // The logger is shared by the whole process, so handlers added during the directory changes
    // would carry over to later tests. It is left with standard error at warning level.
    ZTools::Logger::Instance().RemoveAllHandlers();
    ZTools::Logger::Instance().AddStdErrHandler(ZTools::LogWarning);
}

TEST_F(ApplicationObject, AcceptedPreferencesRereadTheSolversAndTheMeshingParameters)
{
    Zorva3DObject& application = Build();
    // Written after Build(), so the new list can arrive only if Accepted() reads the settings
    // again. The unknown name "bogus" is to be passed over without spoiling its neighbours.
    SettingsRegistry::Instance().WriteString("avail_codes", "codes", "ANSYS|bogus|TARMEK");
    core.meshParams.SetDefaults();
    static_cast<CmdPreferences&>(*application.commands.Get("CmdPreferences")).Accepted();
    // A bit mask: 34 is 32 + 2. ANSYS with ABAQUS gives 6, or 4 + 2, in the preferences test
    // below, so the shared bit 2 is ANSYS and 32 is TARMEK.
    EXPECT_EQ(application.availableSolvers, 34u);
    // A second set of parameters is loaded straight from the settings as the yardstick; the core's
    // set was put to defaults above and must match it after Accepted().
    Msh3D::MeshParams preferences;
    preferences.LoadPrefs();
    EXPECT_TRUE(core.meshParams == preferences);
    EXPECT_TRUE(std::filesystem::exists(SettingsRegistry::Instance().ProfilePath().CStr()));
}

namespace {

// The settings file as (section, key) -> value; an unreadable file gives nothing.
std::map<std::pair<std::string, std::string>, std::string> SettingsFile()
{
    std::map<std::pair<std::string, std::string>, std::string> values;
    std::ifstream in(SettingsRegistry::Instance().ProfilePath().CStr());
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        // A line in square brackets opens a section and later keys belong to it. For
        // "[avail_codes]" the two brackets are cut off and "avail_codes" remains.
        if (!line.empty() && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        // Splits at the first equals sign, so a value may contain further ones. Lines without one
        // are ignored, spaces are kept, and a repeated key keeps its last value.
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            values[{section, line.substr(0, equals)}] = line.substr(equals + 1);
    }
    return values;
}

} // namespace

// Runs the same dialog twice from the menu, cancelled and then accepted, and compares the registry
// in memory and the file on disk each time.
TEST_F(ApplicationObject, PreferencesFromTheMenuReachTheSettingsFileOnlyWhenAccepted)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    SettingsRegistry& settings = SettingsRegistry::Instance();
    const std::string home = GuiTest::HomeDirectory();
    settings.WriteString("prog_defs", "def_dir", home.c_str());
    settings.WriteString("prog_defs", "help_dir", home.c_str());
    // These values are chosen to come back in another form after acceptance: "true" is stored as
    // "1", and the mesher name ends up in lower case.
    settings.WriteString("z3d_meshing", "coarsen_crack_mouth", "true");
    settings.WriteString("z3d_meshing", "volume_mesher", "ANSYS");
    settings.WriteString("z3d_advanced_meshing", "surface_boundary_factor", "0.45");
    core.meshParams.SetDefaults();

    // Cancel after changes: no file, no value changed.
    std::ostringstream before;
    // The whole registry is dumped to text, so a change to any key during the cancelled dialog
    // shows up in the comparison below.
    settings.Write(before);
    std::vector<std::string> tabs;
    GuiTest::AnswerModal([&tabs](FXWindow* modal) {
        auto* dialog = dynamic_cast<PreferenceDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // A tab book's children alternate between a tab and its page, so the loop steps over two
        // at a time; the second getNext() relies on each tab having its page.
        for (FXWindow* child = dialog->tabs->getFirst(); child; child = child->getNext()->getNext())
            tabs.push_back(static_cast<FXTabItem*>(child)->getText().text());
        // Real edits in two different tabs, so the cancelled round would fail if either of them
        // reached the registry early.
        dialog->meshing->numRings.Set(7);
        dialog->general2->switches[0].Set(true);
        modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    ChooseMenuItem(application, "Preferences...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(tabs, (std::vector<std::string>{"General 1", "General 2", "Window", "3D View", "ANSYS", "ABAQUS",
                                              "NASTRAN", "Meshing", "AdvMesh", "Units"}));
    EXPECT_FALSE(std::filesystem::exists(settings.ProfilePath().CStr()));
    std::ostringstream after;
    settings.Write(after);
    EXPECT_EQ(after.str(), before.str());

    // Accept: every tab writes its keys, the file is saved and the mesher
    // and the solver list take the new values at once.
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* dialog = dynamic_cast<PreferenceDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->meshing->progRatio.Set(1.23456789);
        // Choice 2 is expected as "abaqus" in the file and as AbaqusMesher in the core, replacing
        // the ANSYS written above.
        dialog->meshing->volumeMesher.Set(2);
        dialog->availability.nastran.Set(false);
        modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    ChooseMenuItem(application, "Preferences...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // Read from disk, not from the registry, so the checks below also prove that the values were
    // saved.
    const auto file = SettingsFile();
    const auto has = [&file](const char* section, const char* key) { return file.count({section, key}) == 1; };
    const auto value = [&file](const char* section, const char* key) {
        const auto found = file.find({section, key});
        return found == file.end() ? std::string("<none>") : found->second;
    };
    EXPECT_EQ(value("prog_defs", "def_dir"), home);
    EXPECT_EQ(value("prog_defs", "fe_input"), "ABAQUS");
    // NASTRAN was unticked in the dialog, so the two others remain; the same choice gives the mask
    // 6 at the end of the test.
    EXPECT_EQ(value("avail_codes", "codes"), "ANSYS|ABAQUS");
    for (const char* key : {"help_dir", "do_check_mesh", "suppress_dir_box", "term_timing_info", "fretting",
                            "python_rerun", "save_crk_file", "default_fem_units", "default_display_units"})
        EXPECT_TRUE(has("prog_defs", key)) << key;
    EXPECT_EQ(value("SETTINGS", "doublesize"), "false");
    EXPECT_EQ(value("z3d_meshing", "coarsen_crack_mouth"), "1");
    EXPECT_EQ(value("z3d_meshing", "not_coarsen_uncracked"), "0");
    EXPECT_EQ(value("z3d_meshing", "volume_mesher"), "abaqus");
    // The progression ratio was entered as 1.23456789 and is written with six significant digits.
    EXPECT_EQ(value("z3d_template", "prog_ratio"), "1.23457");
    // Uses the panel's own key list, so a key added there is checked here without a change to the
    // test.
    for (const char* key : Z3DAdvMeshPanel::kKeys)
        EXPECT_TRUE(has("z3d_advanced_meshing", key)) << key;
    // The dialog did not touch this factor, so the value must survive being loaded into the tab
    // and written out again. The core's copy is compared exactly further down, as text and literal
    // denote the same number.
    EXPECT_EQ(value("z3d_advanced_meshing", "surface_boundary_factor"), "0.45");
    EXPECT_TRUE(has("z3d_ansys", "license") && has("z3d_abaqus", "num_procs") && has("z3d_nastran", "version"));
    EXPECT_TRUE(has("z3d_3d_view_func", "Rotate") && has("z3d_3d_color", "Background Color"));
    EXPECT_TRUE(has("z3d_startup_size", "width"));
    EXPECT_EQ(core.meshParams.VolumeMesher, Msh3D::MeshParams::AbaqusMesher);
    EXPECT_EQ(core.meshParams.SurfNearBdryFactor, 0.45);
    EXPECT_EQ(application.availableSolvers, 6u);
}

TEST(UserExtensions, TheHooksGiveTheCoresFlagsAndTheBoxesFollowTheFile)
{
    const struct {
        // The hook bits do not equal the core's flags. 1 and 2 stay as they are, the flag value 4
        // is skipped, and from there on the flag is twice the hook bit: 4 gives 8 and 64 gives
        // 128. With all seven bits, 127, the flags come out in ascending order.
        int hooks;
        std::vector<int> flags;
    } cases[] = {{64 | 1, {1, 128}}, {4, {8}}, {0, {}}, {127, {1, 2, 8, 16, 32, 64, 128}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hooks);
        const ZTools::List<int> flags = UserExtensionFlags(c.hooks);
        EXPECT_EQ(std::vector<int>(flags.begin(), flags.end()), c.flags);
    }
}

TEST_F(ApplicationObject, TheExtensionOptionsEnableOnlyTheFilesHooks)
{
    Build();
    Z3DDialogBox box(object->mainWindow, "Python File Options");
    // Created with new and not deleted here: in FOX a parent window owns its children and destroys
    // them with itself.
    auto* options = new UserExtensionOpts(box.container, &box);
    // The first mask says which hooks the file defines, the second which are ticked. 65 is 64 + 1,
    // so boxes 0 and 6 are enabled, and 64 alone ticks box 6.
    options->Load(String("/ext/user.py"), 64 | 1, 64);
    EXPECT_STREQ(options->fileName.value.CStr(), "/ext/user.py");
    for (int i = 0; i < UserExtensionOpts::kHookCount; ++i) {
        SCOPED_TRACE(i);
        const bool defined = i == 0 || i == 6;
        EXPECT_EQ(options->boxes[i]->isEnabled() != 0, defined);
        EXPECT_EQ(options->hooks[i].value, i == 6);
    }
    options->hooks[0].Set(true);
    // Store() gives the ticked hooks back as a mask: box 0 adds 1 and box 6 adds 64, together 65.
    // With both cleared it is 0.
    EXPECT_EQ(options->Store(), 65);
    options->hooks[0].Set(false);
    options->hooks[6].Set(false);
    EXPECT_EQ(options->Store(), 0);
}

TEST_F(ApplicationObject, TheCrackViewIsStoredOnceAndOnlyWithAFlaw)
{
    Zorva3DObject& application = Build();
    ViewMngrBase& views = ViewMngrBase::Instance();
    // The view manager is a singleton, so views from other tests are cleared first, and the one
    // stored here is cleared at the end.
    views.Clear();
    // Fetches the names anew on each call, so the same lambda can be used before and after the
    // saves.
    auto count = [&views] {
        ZTools::List<String> names;
        views.GetNames(names);
        return std::count_if(names.begin(), names.end(), [](const String& name) { return name == "(crack)"; });
    };
    application.SaveCrackView(true);
    EXPECT_EQ(count(), 0);
    core.flawGeometry = std::make_unique<ZTools::FlawGeometry>();
    // The flaw needs its geometry record as well as the state bit; both are set before the view is
    // expected to be stored.
    core.stateFlags |= Z3DCore::InsertedFlaw;
    application.SaveCrackView(true);
    // A second save, with the other argument value, must reuse the name and not add another entry.
    application.SaveCrackView(false);
    EXPECT_EQ(count(), 1);
    Z3DView::Camera camera;
    ASSERT_TRUE(views.FindView(String("(crack)"), camera));
    EXPECT_FALSE(camera.perspective);
    views.Clear();
}

TEST_F(ApplicationObject, SifParametersFollowTheModelsState)
{
    Zorva3DObject& application = Build();
    // Each state bit should switch its own group of parameters: FacePressures the pressure terms,
    // NodalPressures the contact terms, Temperatures the thermal terms. The last row sets two bits
    // at once and must leave the pressure terms off.
    const struct {
        int state;
        bool pressure, contact, thermal;
    } cases[] = {
        {0, false, false, false},
        {Z3DCore::FacePressures, true, false, false},
        {Z3DCore::NodalPressures | Z3DCore::Temperatures, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        core.stateFlags = c.state;
        // A fresh record for each row, so a flag set by one row cannot make the next one pass.
        ZTools::SifCompParams params;
        application.FillSifParamsFromModel(params);
        EXPECT_EQ(params.pressureTerms, c.pressure);
        EXPECT_EQ(params.pressureDataPresent, c.pressure);
        EXPECT_EQ(params.pressureTermsRunTime, c.pressure);
        EXPECT_EQ(params.crackFaceContact, c.contact);
        EXPECT_EQ(params.contactDataPresent, c.contact);
        EXPECT_EQ(params.thermalTerms, c.thermal);
        EXPECT_TRUE(params.midsideDispCorr);
        EXPECT_FALSE(params.haveEpjData);
        EXPECT_FALSE(params.initStrain.present);
    }
}

namespace {

// Answers the "Compute SIFs" dialog: notes the method it offers, chooses
// another and accepts or cancels; `next` schedules the answer to the box
// that follows.
void AnswerSifDialog(int choose, bool accept, int& offered, const std::function<void()>& next = {})
{
    // `offered` is captured by reference and written while the dialog is up, so the caller's
    // variable has to outlive the dialog; the other arguments are copied.
    GuiTest::AnswerModal([choose, accept, &offered, next](FXWindow* modal) {
        auto* methods = dynamic_cast<SifsPanel*>(static_cast<Z3DDialogBox*>(modal)->Panel());
        // -2 means that a box came up without the method panel. Callers start from -1, so that
        // value still tells that no dialog was answered at all.
        offered = methods ? methods->sif_method.value : -2;
        if (methods)
            methods->sif_method.Set(choose);
        // Runs before the button message: accepting can bring up the next box inside handle(), and
        // its answer has to be waiting by then.
        if (next)
            next();
        // The two button ids belong to different enumerations, so both are converted to FXSelector
        // to give the conditional one type.
        const FXSelector button = accept ? FXSelector(Z3DDialogBox::ID_PANEL_ACCEPT) : FXSelector(FXDialogBox::ID_CANCEL);
        modal->handle(nullptr, FXSEL(SEL_COMMAND, button), nullptr);
    });
}

} // namespace

TEST_F(ApplicationObject, SifsAreRefusedForTemplatesThatCannotGiveThem)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();

    // Without templates the method offered is displacement correlation.
    ZTools::TemplateParams templates;
    templates.UseTemplates = false;
    core.SetTemplateParams(templates);
    int offered = -1;
    // Another method is chosen before cancelling, but `offered` was noted first, so it holds the
    // dialog's own proposal.
    AnswerSifDialog(ZTools::SifCompParams::M_INTEGRAL, false, offered);
    EXPECT_FALSE(application.AskAndComputeSifs());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(offered, ZTools::SifCompParams::DISP_CORR);

    // Blunt bricks are refused before the dialog opens, notches after a method was accepted. The
    // M-integral is not refused for notches, and constrained bricks get as far as the dialog;
    // those two rows end by cancelling.
    const struct {
        int type;
        int element;
        bool constrained;
        int chosen;            // in the dialog, which is then cancelled or, before a refusal, accepted
        const char* refusal;   // null: the dialog is cancelled
        bool dialogFirst;
    } cases[] = {
        {ZTools::TemplateParams::CrackTemplate, ZTools::TemplateParams::CollapsedBrickFront, false,
         ZTools::SifCompParams::M_INTEGRAL, "SIFs cannot be computed \nwith 'blunt' brick elements.", false},
        {ZTools::TemplateParams::CrackTemplate, ZTools::TemplateParams::CollapsedBrickFront, true,
         ZTools::SifCompParams::M_INTEGRAL, nullptr, true},
        {ZTools::TemplateParams::NotchTemplate, ZTools::TemplateParams::WedgeFront, true,
         ZTools::SifCompParams::DISP_CORR, "Not available for notches.", true},
        {ZTools::TemplateParams::NotchTemplate, ZTools::TemplateParams::WedgeFront, true,
         ZTools::SifCompParams::VCCT, "Not available for notches.", true},
        {ZTools::TemplateParams::NotchTemplate, ZTools::TemplateParams::WedgeFront, true,
         ZTools::SifCompParams::M_INTEGRAL, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal ? c.refusal : "cancelled");
        // Starts again from defaults, as the earlier part of the test turned UseTemplates off and
        // that would otherwise stay in force.
        templates = ZTools::TemplateParams();
        templates.TemplateType = c.type;
        templates.FrontElemType = c.element;
        templates.ConstrainedFront = c.constrained;
        core.SetTemplateParams(templates);
        std::string caption;
        std::vector<std::string> texts;
        const auto refusalBox = [&] { CancelNextBox(caption, texts); };
        // With a dialog first, the refusal's answer is passed on as `next` and scheduled while the
        // dialog is up. Without one the refusal is the first box, so its answer is scheduled
        // directly.
        if (c.dialogFirst)
            AnswerSifDialog(c.chosen, c.refusal != nullptr, offered, c.refusal ? refusalBox : std::function<void()>());
        else if (c.refusal)
            refusalBox();
        // False covers both a cancelled dialog and a refusal; the caption and texts below tell
        // them apart.
        EXPECT_FALSE(application.AskAndComputeSifs());
        EXPECT_TRUE(GuiTest::ModalAnswered());
        if (c.refusal) {
            EXPECT_EQ(caption, "SIFs cannot be computed");
            EXPECT_NE(std::find(texts.begin(), texts.end(), c.refusal), texts.end());
        }
    }
    EXPECT_FALSE(core.sifCompParams) << "nothing was computed";
}

TEST_F(ApplicationObject, TheCoresSifRefusalsAreShownAndOtherErrorsGoOn)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    int offered = -1;

    // Without a mesh the core's error is not one the user is told about here.
    AnswerSifDialog(ZTools::SifCompParams::M_INTEGRAL, true, offered);
    // A plain try block, because the test needs the error's code as well as the fact that it was
    // thrown. ADD_FAILURE is reached only when nothing was thrown.
    try {
        application.AskAndComputeSifs();
        ADD_FAILURE() << "the core's error was swallowed";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_EQ(error.code, 151);
    }
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // The call left by an exception, yet the status text it pushed must be gone. The same count is
    // checked after the refusal below, so both ways out are covered.
    EXPECT_EQ(application.mainWindow->statusStack.Count(), 0) << "the status text is taken back";

    // A mesh without displacements: the core's refusal has its own box.
    CoreTest::PutBlock(core);
    // MeshData alone, without Results, gives the core a mesh to work on but no displacements.
    core.stateFlags = Z3DCore::MeshData;
    std::string caption;
    std::vector<std::string> texts;
    AnswerSifDialog(ZTools::SifCompParams::M_INTEGRAL, true, offered, [&] { CancelNextBox(caption, texts); });
    EXPECT_FALSE(application.AskAndComputeSifs());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "No Displacement Warning");
    EXPECT_EQ(application.mainWindow->statusStack.Count(), 0);
}

// Uses no fixture, so it has to make its directory and clear the settings itself. Its checks are
// all non-fatal, which means the clean-up at the end is reached even if one of them fails.
TEST(TimingReports, TheBatchReportIsWrittenOnlyWhenATimerRan)
{
    const std::string directory = GuiTest::HomeDirectory() + "/timing";
    std::filesystem::create_directories(directory);
    SettingsRegistry& settings = SettingsRegistry::Instance();
    settings.WriteString("SETTINGS", "directory", directory.c_str());
    const std::string file = directory + "/z3d_timing_batch.txt";
    WriteBatchTimingReport();
    EXPECT_FALSE(std::filesystem::exists(file)) << "file_timing_info is off";
    settings.WriteString("prog_defs", "file_timing_info", "true");
    // Timers belong to the process, so earlier tests may have left entries in the report. The "no
    // timer ran" case is checked only when there are none.
    if (ZTools::Timers::Instance().Report().Count() == 0) {
        WriteBatchTimingReport();
        EXPECT_FALSE(std::filesystem::exists(file)) << "no timer ran";
    }
    // Start returns the handle that Stop takes, so this one line gives a finished timer with a
    // name that can be looked for.
    ZTools::Timers::Instance().Stop(ZTools::Timers::Instance().Start("batch test", 0));
    WriteBatchTimingReport();
    // The process's timers are listed, among them those of earlier tests.
    std::ifstream in(file);
    std::string first, line;
    std::getline(in, first);
    EXPECT_EQ(first, "Batch wall-clock timings:");
    bool listed = false;
    // Scans the remaining lines for the name instead of expecting it at a fixed place, as other
    // timers may be listed around it.
    while (std::getline(in, line))
        listed = listed || line.find("batch test") != std::string::npos;
    EXPECT_TRUE(listed);
    ClearAllSettings();
}

TEST_F(ApplicationObject, TheSessionCommandsOpenTheirDialogsFromTheMenu)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    const struct {
        const char* command;
        const char* title;
    } cases[] = {
        {"CmdPlayback", "playback session file"},
        {"CmdWorkingDir", "Set the current working directory:"},
        {"CmdPreferences", "Preferences"},
        {"CmdUserExtension", "Open File"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        std::string caption;
        std::vector<std::string> texts;
        CancelNextBox(caption, texts);
        // Does not return until the dialog has been cancelled by the answer scheduled above, so
        // the caption can be compared right after it.
        application.RunCommand(c.command);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(caption, c.title);
    }
    EXPECT_FALSE(std::filesystem::exists(SettingsRegistry::Instance().ProfilePath().CStr()))
        << "a cancelled preferences dialog saves nothing";
}

TEST_F(SessionCommands, AUserExtensionHandsTheChosenHooksToTheCore)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    // No playback or directory change happens in this test, so the log is started by hand;
    // ClosedSessionLog reads it to see what reached the core.
    application.StartSessionLog(String((models + "/blk.inp").c_str()));
    const std::string file = models + "/user_hooks.py";
    // Defines two hooks. The log must then name their two flags, and the absence of USER_NEW_POINT
    // shows that an undefined hook is not passed on.
    WriteScript(file, "def on_initialize():\n    pass\n\ndef on_end_step(step):\n    pass\n");
    std::string caption;
    GuiTest::AnswerModal([&caption](FXWindow* modal) {
        caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
        modal->handle(nullptr, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    // Calls the command with a file name directly, which skips the file dialog; the next test
    // takes the route through the menu.
    static_cast<CmdUserExtension&>(*application.commands.Get("CmdUserExtension")).LoadFile(String(file.c_str()));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Python File Options");
    const std::string recorded = ClosedSessionLog();
    EXPECT_NE(recorded.find("SetUserExtensionsFile("), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("USER_INITIALIZE"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("USER_END_STEP"), std::string::npos) << recorded;
    EXPECT_EQ(recorded.find("USER_NEW_POINT"), std::string::npos) << recorded;

    // A file that raises while it loads shows where, with its traceback, and
    // tells the core nothing.
    const std::string broken = models + "/broken_hooks.py";
    WriteScript(broken, "def on_initialize():\n    pass\n\nraise RuntimeError('no growth table')\n");
    std::vector<std::string> texts;
    std::string traceback;
    GuiTest::AnswerModal([&caption, &texts, &traceback](FXWindow* modal) {
        caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
        CollectLabels(modal, texts);
        // The error panel may sit at any depth in the box, so the widget tree is walked with an
        // explicit stack until every window has been visited.
        std::vector<FXWindow*> pending{modal};
        while (!pending.empty()) {
            FXWindow* window = pending.back();
            pending.pop_back();
            if (auto* error = dynamic_cast<UserExtensionError*>(window))
                traceback = error->text->getText().text();
            for (FXWindow* child = window->getFirst(); child; child = child->getNext())
                pending.push_back(child);
        }
        modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    static_cast<CmdUserExtension&>(*application.commands.Get("CmdUserExtension")).LoadFile(String(broken.c_str()));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Python File Error");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Python import error"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), broken + ", line 4: RuntimeError: no growth table"), texts.end());
    EXPECT_NE(traceback.find("Traceback (most recent call last)"), std::string::npos) << traceback;
    EXPECT_NE(traceback.find("\"" + broken + "\", line 4"), std::string::npos) << traceback;
}

// Goes through menu, file dialog and options box three times: cancelled, accepted, and with a file
// that does not parse. The session log, read at the end, must show just the accepted round.
TEST_F(SessionCommands, UserExtensionsFromTheMenuOfferOnlyTheFilesHooksAndTellTheCoreOnlyOnAccept)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    application.StartSessionLog(String((models + "/blk.inp").c_str()));
    const std::string file = models + "/kink_only.py";
    WriteScript(file, "def on_kink_angle(*args):\n    return 0.0\n");

    // Cancel after a good load: nothing reaches the core.
    std::string caption;
    // The answer to the options box is scheduled from inside the file dialog's answer, since
    // choosing the file is what opens that box.
    ChooseFile(file, [&caption] {
        GuiTest::AnswerModal([&caption](FXWindow* modal) {
            caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
            modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        });
    });
    ChooseMenuItem(application, "Read User Extensions...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Python File Options");

    // Accept: the one hook the file defines is offered, ticked, and handed on.
    std::vector<bool> enabled;
    std::vector<bool> ticked;
    ChooseFile(file, [&enabled, &ticked] {
        GuiTest::AnswerModal([&enabled, &ticked](FXWindow* modal) {
            auto* box = dynamic_cast<Z3DDialogBox*>(modal);
            auto* options = box ? dynamic_cast<UserExtensionOpts*>(box->Panel()) : nullptr;
            ASSERT_NE(options, nullptr);
            for (int i = 0; i < UserExtensionOpts::kHookCount; ++i) {
                // Enabled and ticked are recorded separately: the first tells which hooks the file
                // offers, the second which are preselected. Both lists are compared after the box
                // has closed.
                enabled.push_back(options->boxes[i]->isEnabled() != 0);
                ticked.push_back(options->boxes[i]->getCheck() == TRUE);
            }
            box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
        });
    });
    ChooseMenuItem(application, "Read User Extensions...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // One entry per hook box; the kink angle hook is the third, at index 2.
    const std::vector<bool> kinkOnly{false, false, true, false, false, false, false};
    EXPECT_EQ(enabled, kinkOnly);
    EXPECT_EQ(ticked, kinkOnly);
    EXPECT_EQ(ZTools::UserAPI::Instance().EnabledHooks(), ZTools::UserAPI::ON_KINK_ANGLE);

    // A file the interpreter refuses shows its message and tells the core nothing.
    const std::string broken = models + "/broken.py";
    // The parameter list is malformed, so Python rejects the file while parsing and none of its
    // code runs.
    WriteScript(broken, "def on_kink_angle(:\n");
    std::string errorText;
    ChooseFile(broken, [&caption, &errorText] {
        GuiTest::AnswerModal([&caption, &errorText](FXWindow* modal) {
            caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
            std::vector<FXWindow*> stack{modal};
            while (!stack.empty()) {
                FXWindow* window = stack.back();
                stack.pop_back();
                if (auto* error = dynamic_cast<UserExtensionError*>(window))
                    errorText = error->text->getText().text();
                for (FXWindow* child = window->getFirst(); child; child = child->getNext())
                    stack.push_back(child);
            }
            modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        });
    });
    ChooseMenuItem(application, "Read User Extensions...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Python File Error");
    EXPECT_NE(errorText.find("SyntaxError"), std::string::npos) << errorText;

    const std::string recorded = ClosedSessionLog();
    // The second search starts one character after the first hit, so it finds a further call if
    // there is one. A call from the cancelled round or the broken file would be caught here.
    const std::size_t first = recorded.find("SetUserExtensionsFile(");
    ASSERT_NE(first, std::string::npos) << recorded;
    EXPECT_EQ(recorded.find("SetUserExtensionsFile(", first + 1), std::string::npos) << "only the accepted run";
    EXPECT_NE(recorded.find("kink_only.py"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("USER_KINK_ANG"), std::string::npos) << recorded;
    // The flags of hooks the file does not define must be missing from the recorded call, whose
    // own flag was found just above.
    for (const char* other : {"USER_INITIALIZE", "USER_NEW_POINT", "USER_CYCLES_RATE", "USER_END_STEP"})
        EXPECT_EQ(recorded.find(other), std::string::npos) << other;
    EXPECT_EQ(recorded.find("broken.py"), std::string::npos) << recorded;
}
