/*
 * Exercises the shell's application object and the free functions beside it through Google Test.
 * The ApplicationObject tests call Build(), which yields the application with its main window,
 * then put state into the shared core or the SettingsRegistry, run a method or command, and read
 * the result back from the window, the core or the disk. Settings that shape menus or the view are
 * written before Build(). Dialogs are modal, so a test queues its answer before the action that
 * opens the dialog and checks ModalAnswered() afterwards. The ShellServices tests have no fixture
 * and clean up environment variables, settings and log handlers themselves.
 */
#include "gui/shell/Zorva3DObject.h"

#include "gui/shell/tests/ShellFixture.h"

#include "base/SettingsRegistry.h"
#include "base/tests/SettingsReset.h"
#include "base/tests/TestFiles.h"
#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "records/CrackTraction.h"
#include "femodel/tests/MeshFixtures.h"
#include "geometry/SearchTreePoly.h"
#include "geometry/SearchTreeSpline.h"
#include "gui/dialogs/life/GrowthParamPages.h"
#include "gui/dialogs/life/GrowthParamWizard.h"
#include "gui/dialogs/life/LifePanel.h"
#include "gui/dialogs/life/UnitsPanels.h"
#include "gui/dialogs/loads/GrowthModPanel.h"
#include "gui/dialogs/loads/GrowthModTables.h"
#include "growth/rates/GrowthCatalogue.h"
#include "gui/framework/NumericTables.h"
#include "gui/dialogs/tests/life/LifeTesting.h"
#include "gui/dialogs/tests/loads/GrowthModelWizardTesting.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/testing/GuiTest.h"
#include "base/Logger.h"
#include "gui/framework/MessageBox.h"
#include "gui/shell/MenuTable.h"
#include "gui/shell/ShellServices.h"
#include "gui/shell/StartGui.h"
#include "records/AnalysisMeta.h"
#include "gui/shell/Z3DObjectGetNode.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMngr.h"
#include "topology/GeomRecon.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace FX;
using ZTools::SettingsRegistry;
using ZTools::String;


// Builds the application twice: once with default settings for the nine menus, and once with three
// switches turned on for the twelve. The whole title vector is compared, so the order of the menus
// counts as well as their presence.
TEST_F(ApplicationObject, NineMenusByDefaultAndTwelveWithTheOptionalOnes)
{
    Build();
    EXPECT_EQ(MenuTitles(), (std::vector<std::string>{"File", "Edit", "Cracks", "Loads", "Analysis", "Fatigue",
                                                      "Display", "Advanced", "Help"}));
    // The window is held by a plain pointer inside the application object, so it is deleted first;
    // after the reset there would be no pointer left to delete it through.
    delete object->mainWindow;
    object.reset();

    // The switches are written between the two builds, so the second Build() starts with them. The
    // extra menus do not appear in the order of these keys: Fretting follows Fatigue, while
    // SingleCrystal and Electrical stand just before Advanced.
    for (const char* key : {"single_crystal", "fretting", "electrical"})
        SettingsRegistry::Instance().WriteString("prog_defs", key, "true");
    Build();
    EXPECT_EQ(MenuTitles(),
              (std::vector<std::string>{"File", "Edit", "Cracks", "Loads", "Analysis", "Fatigue", "Fretting", "Display",
                                        "SingleCrystal", "Electrical", "Advanced", "Help"}));
}

TEST_F(ApplicationObject, StartupSizeFallsBackOutsideItsRange)
{
    struct Case {
        const char* width;
        bool doubled;
        int expected;
    };
    // The upper limit is inclusive and doubles with the size setting: 1900 passes and 1901 falls
    // back to 900, while with doubling 3800 passes and 3801 falls back to 1800. A width of 199 is
    // too small in both modes and gives the fallback of the mode.
    const Case cases[] = {
        {"199", false, 900}, {"1900", false, 1900}, {"1901", false, 900},
        {"3800", true, 3800}, {"3801", true, 1800}, {"199", true, 1800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + (c.doubled ? " doubled" : ""));
        // Both settings are written in each pass, because the registry would otherwise still hold
        // the doubling or the width of the case before.
        SettingsRegistry::Instance().WriteString("SETTINGS", "doublesize", c.doubled ? "true" : "false");
        SettingsRegistry::Instance().WriteString("z3d_startup_size", "width", c.width);
        const Zorva3DObject::WindowSize size = Zorva3DObject::StartupSize();
        EXPECT_EQ(size.width, c.expected);
        // The height does not follow the stored width. It is 675, or 1350 when doubled, even where
        // the width is accepted as stored.
        EXPECT_EQ(size.height, c.doubled ? 1350 : 675);
    }
}

TEST_F(ApplicationObject, SolverCodesSetOnlyTheExactWords)
{
    // 18 is 2 + 16, for the first and the third word; the lower-case spelling and the empty piece
    // after the last bar add nothing. The next list gives 14 = 2 + 4 + 8, so the bits are combined
    // and the first word keeps its 2.
    EXPECT_EQ(Zorva3DObject::SolverBits("ANSYS|ansys|SIERRA|"), 18u);
    EXPECT_EQ(Zorva3DObject::SolverBits("ANSYS|ABAQUS|NASTRAN"), 14u);
    EXPECT_EQ(Zorva3DObject::SolverBits(""), 0u);
    SettingsRegistry::Instance().WriteString("avail_codes", "codes", "TARMEK|NASTRAN ");
    // The expected 32 is the bit of the first word alone. The second word is stored with a
    // trailing blank, so it does not match exactly; a parser that trimmed blanks would add its bit
    // and break this value.
    EXPECT_EQ(Build().availableSolvers, 32u);
}

TEST_F(ApplicationObject, EveryCommandIsRegisteredAndEveryMenuItemRunsOne)
{
    Zorva3DObject& application = Build();
    // Undo and redo are added by hand because the name table does not supply them. The table ends
    // at a null pointer, and its 65 names plus these two make the 67 checked below.
    std::vector<std::string> names = {"ZuiUndo", "ZuiRedo"};
    for (const char* const* name = Z3DCommandNames; *name; ++name)
        names.push_back(*name);
    EXPECT_EQ(names.size(), 67u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::unique_ptr<Zui::ZuiCommand>* command = application.commands.Find(String(name.c_str()));
        // This has to be an ASSERT, since the pointer is dereferenced right after it and a missing
        // command would otherwise crash the run instead of failing with the traced name.
        ASSERT_NE(command, nullptr);
        EXPECT_STREQ((*command)->name.CStr(), name.c_str());
        // Just three commands carry the undoable flag. It decides how the command stack treats a
        // command: a later test shows that running one without undo state empties the history.
        EXPECT_EQ((*command)->undoable, name == "CmdQuit" || name == "ZuiUndo" || name == "ZuiRedo");
    }
    // Finding the expected names does not rule out additional ones, so the total is compared too.
    // A new command therefore needs its table entry and both 67s adjusted.
    EXPECT_EQ(application.commands.Count(), 67);

    // Both loops rely on end markers: a menu with a null name closes the table, and an item with a
    // null label closes a menu. Adding an entry behind a marker would hide it from this walk.
    for (const Zui::ZuiMenu* menu = Z3DMenuTable; menu->name; ++menu) {
        for (const Zui::ZuiMenuItem* item = menu->items; item->label; ++item) {
            SCOPED_TRACE(item->label);
            EXPECT_EQ(item->icon, nullptr);
            // Separators are ordinary items with a reserved label and have no command to look up,
            // so they are left out of the check.
            if (std::strcmp(item->label, "#separator") != 0) {
                EXPECT_TRUE(application.commands.Contains(String(item->command)));
            }
        }
    }
    // A menu item runs its command through the application's stack.
    ASSERT_NE(application.mainWindow->commandStack, nullptr);
    // The window must point at the application's own stack, not at a second one; otherwise
    // commands chosen from a menu and commands run by the application would keep separate
    // histories.
    EXPECT_EQ(application.mainWindow->commandStack, &application.commandStack);
    EXPECT_EQ(application.mainWindow->commands.Count(), 67);
}

TEST_F(ApplicationObject, HelpEndsWithASeparatorAndAbout)
{
    const Zui::ZuiMenu* help = Z3DMenuTable;
    // The null name is tested before strcmp, which must not be given a null pointer at the end of
    // the table.
    while (help->name && std::strcmp(help->name, "Help") != 0)
        ++help;
    ASSERT_NE(help->name, nullptr);
    // The entry after Help is the end marker, which proves that Help is the last menu.
    EXPECT_EQ((help + 1)->name, nullptr);
    const Zui::ZuiMenuItem* last = help->items;
    // Looks one item ahead, so the walk stops on the last real item and not on the marker. This
    // needs at least one item in the menu, and the separator check below needs two.
    while ((last + 1)->label)
        ++last;
    EXPECT_STREQ(last->label, "About...");
    EXPECT_STREQ(last->command, "CmdAboutZ3D");
    EXPECT_STREQ((last - 1)->label, "#separator");
}

TEST_F(ApplicationObject, TwoCancelledQuitsCanBeUndoneButNotRedone)
{
    Zorva3DObject& application = Build();
    // A plain pointer borrowed from the application's command table, which keeps ownership.
    // Executing the same object twice still makes two history entries, as the position of 2 shows.
    Zui::ZuiCommand* quit = application.commands.Get("CmdQuit").get();
    application.commandStack.Execute(quit);
    application.commandStack.Execute(quit);
    EXPECT_EQ(application.commandStack.position, 2);
    // With the position at the end of the history there is something to undo but nothing ahead to
    // redo.
    EXPECT_TRUE(application.commands.Get("ZuiUndo")->IsEnabled());
    EXPECT_FALSE(application.commands.Get("ZuiRedo")->IsEnabled());
    // A command without undo state (here a cancelled open) clears the stack.
    application.mainWindow->create();
    // The answer must be in place before Execute, since the command does not return until its
    // modal file dialog has closed.
    AnswerFileDialog("");
    application.commandStack.Execute(application.commands.Get("CmdOpenFile").get());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // The position falls from 2 to 0, not to 1: the whole history goes, including the two quits
    // that could be undone a moment ago.
    EXPECT_EQ(application.commandStack.position, 0);
    EXPECT_FALSE(application.commands.Get("ZuiUndo")->IsEnabled());
}

TEST_F(ApplicationObject, TheCoreStoresTheRegistryViewsAndTheTitleNamesTheVersion)
{
    Zorva3DObject& application = Build();
    // The core holds the wrapper through a base type, so the cast checks which concrete class was
    // stored. It also fails if no wrapper was stored at all.
    EXPECT_NE(dynamic_cast<ViewMngrWrapper*>(core.viewWrapper.get()), nullptr);
    // The title text and the version text hold the same words but differ in the separator: a blank
    // in the one-line window title, a line break in the other.
    EXPECT_STREQ(application.titleText.CStr(), "ZORVA3D Version 1.2.3");
    EXPECT_STREQ(application.versionText.CStr(), "ZORVA3D\nVersion 1.2.3");
    EXPECT_STREQ(application.mainWindow->getTitle().text(), "ZORVA3D Version 1.2.3");
}

TEST_F(ApplicationObject, OrthoViewStartsWithParallelProjection)
{
    // Runs one full build per setting, because the projection is chosen at startup. The window and
    // the object are taken down at the end of each pass so that the next Build() starts anew.
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho);
        SettingsRegistry::Instance().WriteString("z3d_3d_view_func", "ortho_view", ortho ? "true" : "false");
        Build();
        ASSERT_NE(object->mainWindow->viewPanel, nullptr);
        const Z3DView::ViewState state = object->mainWindow->viewPanel->GetViewState();
        // The setting is the opposite of the perspective flag. The home view is checked along with
        // the current one, since otherwise returning to the home view would switch the projection
        // back.
        EXPECT_EQ(state.current.perspective, !ortho);
        EXPECT_EQ(state.home.perspective, !ortho);
        delete object->mainWindow;
        object.reset();
    }
}

TEST_F(ApplicationObject, MeshAndFrontSwitchesNeedAModelDisplay)
{
    Zorva3DObject& application = Build();
    // These two calls come before any display exists, so they must return without using the null
    // pointer. The checks start once a display has been assigned.
    application.SetMeshDisplay(true, false);
    application.SetFrontDisplay(true, false);
    application.modelDisplay = std::make_unique<DisplayObject>();
    // Pushing and popping a name leaves an empty group behind, which is enough for the visibility
    // switches to act on. No geometry is needed.
    for (const char* group : {"solid", "mesh", "fronts"}) {
        application.modelDisplay->PushGroup(group);
        application.modelDisplay->PopGroup();
    }
    // Mesh and solid exclude each other here: turning the mesh on hides the solid group and sets
    // display mode 1, turning it off brings the solid back with mode 2.
    application.SetMeshDisplay(true, false);
    EXPECT_TRUE(application.modelDisplay->IsGroupVisible("mesh"));
    EXPECT_FALSE(application.modelDisplay->IsGroupVisible("solid"));
    EXPECT_EQ(application.modelDisplay->displayMode, 1);
    application.SetMeshDisplay(false, false);
    EXPECT_FALSE(application.modelDisplay->IsGroupVisible("mesh"));
    EXPECT_TRUE(application.modelDisplay->IsGroupVisible("solid"));
    EXPECT_EQ(application.modelDisplay->displayMode, 2);
    application.SetFrontDisplay(false, false);
    EXPECT_FALSE(application.modelDisplay->IsGroupVisible("fronts"));
}

TEST_F(ApplicationObject, AnOpenedModelIsShownInTheMainWindowAndAnswersSurfaceQueries)
{
    Zorva3DObject& application = Build();
    auto* panel = dynamic_cast<StandInPanel*>(application.mainWindow->viewPanel);
    ASSERT_NE(panel, nullptr);

    // No model yet: an empty display, and no surface to ask.
    application.RebuildDisplayResetView();
    // Even without a model the rebuild yields a display object, so the window has something valid
    // to point at and the queries below fail by their return values.
    ASSERT_TRUE(application.modelDisplay);
    EXPECT_EQ(application.mainWindow->currentDisplay, application.modelDisplay.get());
    ZTools::Trivex position, normal, hit;
    EXPECT_FALSE(application.GetSurfaceNodeNormal(1, position, normal));
    EXPECT_FALSE(application.IntersectSurface({0.5, 0.5, 5}, {0.5, 0.5, -5}, hit));
    EXPECT_EQ(application.GetSurfaceNodes().Count(), 0);

    // A block of 2 x 1 x 1 unit bricks, [0, 1] in y and z.
    auto model = std::make_unique<ZTools::FemModel>();
    // Two bricks in x and one in y and z give 3 x 2 x 2 = 12 nodes. All of them lie on the
    // outside, which is where the node count of 12 further down comes from.
    ZTools::MeshTest::BrickGrid grid;
    grid.nx = 2;
    grid.Build(*model);
    // Ownership of the model moves to the core here, so the local pointer is empty afterwards and
    // the test reaches the model through core.femModel.
    core.OpenMeshMemModel(std::move(model), "block", 4, ZTools::List<int>());
    ASSERT_TRUE(core.geomRecon);

    Z3DView::ViewState state = panel->state;
    // Marks the camera with a recognisable value, so that the later check can tell whether a
    // rebuild without fitting has touched it.
    state.current.fieldOfView = 20.0;
    panel->state = state;
    // Resets are counted from here because the rebuild without a model may already have added to
    // the counter. The test therefore checks for exactly one more.
    const int resets = panel->resets;
    application.RebuildDisplayResetView();
    EXPECT_EQ(panel->resets, resets + 1);
    EXPECT_TRUE(panel->resetUpdatesRegistry);
    ASSERT_TRUE(application.modelDisplay);
    EXPECT_EQ(application.mainWindow->currentDisplay, application.modelDisplay.get());
    // The rebuild replaces the display object, so the window and the panel must both follow to the
    // new one; a pointer to the old display would dangle.
    EXPECT_EQ(panel->attached, application.modelDisplay.get());
    const DisplayObject::Group* solid = application.modelDisplay->FindGroup("solid");
    ASSERT_NE(solid, nullptr);
    ASSERT_TRUE(solid->triangles);
    // The triangle list holds nine entries per facet patch, so a patch that was skipped or drawn
    // twice shows up in the count.
    EXPECT_EQ(solid->triangles->Count(), 9 * core.geomRecon->facet_patches.Count());
    EXPECT_FALSE(application.modelDisplay->IsGroupVisible("mesh"));
    ASSERT_TRUE(application.patchTree);
    // The display refers to the search trees by plain pointers while the application owns them.
    // Whenever the trees are rebuilt, the display has to be given the new addresses.
    EXPECT_EQ(application.modelDisplay->solidTree, application.patchTree.get());
    EXPECT_EQ(application.modelDisplay->meshTree, application.polygonTree.get());

    // Without fitting the view: the camera stays where the user had it.
    application.RebuildDisplay();
    // The counter still stands at one above the starting value: RebuildDisplay exchanges the
    // display but does not ask the panel for a reset.
    EXPECT_EQ(panel->resets, resets + 1);
    EXPECT_EQ(panel->state.current.fieldOfView, 20.0);
    EXPECT_EQ(application.mainWindow->currentDisplay, application.modelDisplay.get());

    // The surface queries, straight and through the node-query adapter.
    EXPECT_TRUE(application.IntersectSurface({0.5, 0.5, 5}, {0.5, 0.5, -5}, hit));
    EXPECT_NEAR(hit.z, 1.0, 1e-9);
    // At x = 5 and y = 5 the segment passes beside the block, whose x range ends at 2 and y range
    // at 1, so there is no hit.
    EXPECT_FALSE(application.IntersectSurface({5, 5, 5}, {5, 5, 6}, hit));
    const ZTools::List<ZTools::Pair<int, ZTools::Trivex>> nodes = application.GetSurfaceNodes();
    EXPECT_EQ(nodes.Count(), 12);
    // The adapter gets the application's address and answers from its data, so it has to agree
    // with the direct queries node by node.
    Z3DObjectGetNode getNode(&application);
    EXPECT_EQ(getNode.NodeCoordList().Count(), nodes.Count());
    EXPECT_EQ(getNode.GetModel(), core.femModel.get());
    for (const auto& node : nodes) {
        ZTools::Trivex own;
        ASSERT_TRUE(getNode.GetNodeCoord(node.first, own));
        // Compared without a tolerance, because the coordinates are handed through and not
        // recomputed.
        EXPECT_EQ(own, node.second);
        ASSERT_TRUE(getNode.GetNodeCoordAndNormal(node.first, position, normal));
        EXPECT_EQ(position, node.second);
        // Checks that a node has a usable direction and not a zero vector. Unit length is not
        // demanded.
        EXPECT_GT(normal.Length(), 0.1);
    }
    // A node number that does not exist has to come back as false from both queries.
    EXPECT_FALSE(getNode.GetNodeCoord(-7, position));
    EXPECT_FALSE(getNode.GetNodeCoordAndNormal(-7, position, normal));
    ASSERT_TRUE(getNode.ClosestSurfacePoint({1.5, 0.5, 3}, position, normal));
    // The query point lies above the second brick at z = 3, so the closest point is straight below
    // it on the top face, at z = 1.
    EXPECT_NEAR(position.Distance({1.5, 0.5, 1}), 0.0, 1e-6);
    // The absolute value accepts a normal that points up or down; the check is that it stands
    // upright on the face.
    EXPECT_NEAR(std::abs(normal.z), 1.0, 1e-9);
}


namespace {

// If the file cannot be opened, the read fails and the line stays empty, so a missing file shows
// up as a failed comparison and not as an exception.
std::string ReadFirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace

TEST_F(ApplicationObject, ReportErrorShowsTheCoreMessageInTheErrorBox)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    std::string caption;
    std::vector<std::string> texts;
    // Both strings are passed by reference and filled when the box appears, so they must outlive
    // the ReportError call below and can be read after it.
    CancelNextBox(caption, texts);
    application.ReportError(String("no such file: a.inp"));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "ZORVA3D Error");
    // The box puts its own heading and a line break in front of the message. Searching the list
    // leaves the other texts in the box, such as button labels, out of the check.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Error: \nno such file: a.inp"), texts.end());
}

TEST_F(ApplicationObject, TheTitleNamesTheModelAndItsResultsFile)
{
    Zorva3DObject& application = Build();
    EXPECT_STREQ(application.WindowTitle().CStr(), "ZORVA3D Version 1.2.3");
    core.modelFileName = String("/work/models/part.zdb");
    application.UpdateTitle();
    // Without results the title shows the bare model name: /work/models/part.zdb loses both its
    // directory and its extension.
    EXPECT_STREQ(application.mainWindow->getTitle().text(), "ZORVA3D: part");
    core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>();
    // An analysis record alone does not change the title; it must also name a result file.
    EXPECT_STREQ(application.WindowTitle().CStr(), "ZORVA3D: part");
    core.analysisMeta->resultFile = String("/run/part.rst");
    application.UpdateTitle();
    // With results both file names keep their extensions, which tells apart two files that share
    // the name part. The directories are still dropped.
    EXPECT_STREQ(application.mainWindow->getTitle().text(), "ZORVA3D: part.zdb/part.rst");
    core.modelFileName = String();
    application.UpdateTitle();
    // The result file is still set at this point, but without a model name the title falls back to
    // the version text. The model name is what decides.
    EXPECT_STREQ(application.mainWindow->getTitle().text(), "ZORVA3D Version 1.2.3");
}

TEST_F(ApplicationObject, TheSessionLogTakesTheNextNumberAndStartsOnce)
{
    Zorva3DObject& application = Build();
    const std::string directory = GuiTest::HomeDirectory() + "/models";
    std::filesystem::create_directories(directory);
    // The numbers 01 and 07 leave a gap on purpose. The next log must be 08, one above the
    // highest, and not 02, the first free number.
    for (const char* name : {"session01.log", "session07.log"})
        std::ofstream(directory + "/" + name) << "# old\n";
    // The argument is a model file that does not exist; it serves to name the directory the log
    // goes into.
    application.StartSessionLog(String((directory + "/blk.inp").c_str()));
    const std::string expected = directory + "/session08.log";
    EXPECT_STREQ(core.sessionLogName.CStr(), expected.c_str());
    EXPECT_TRUE(core.recording);
    EXPECT_TRUE(application.sessionOpen);
    EXPECT_TRUE(core.recorder.HasSessionLog());
    core.recorder.DetachSessionLog().reset();   // flushes and closes the file
    EXPECT_EQ(ReadFirstLine(expected), "# ZORVA3D Version 1.2.3");
    // Open once: a second start changes nothing.
    application.StartSessionLog(String((directory + "/other.inp").c_str()));
    // The log was detached from the recorder above, yet the second start must still be refused.
    // The session counts as started even when the recorder no longer holds a log.
    EXPECT_FALSE(std::filesystem::exists(directory + "/session09.log"));
}

TEST_F(ApplicationObject, ModelFileTypesFollowTheAvailableSolvers)
{
    Zorva3DObject& application = Build();
    // Overrides what the settings gave at startup. The lists are computed when asked for, so the
    // change takes effect without another build.
    application.availableSolvers = Zorva3DObjectBase::ANSYS | Zorva3DObjectBase::NASTRAN;
    const ZTools::List<String> patterns = application.ModelFilePatterns();
    const ZTools::List<String> names = application.ModelFileTypeNames();
    std::vector<std::string> pairs;
    // Stops at the shorter list, so that lists of unequal length fail in the count check below and
    // do not read past an end.
    for (int i = 0; i < patterns.Count() && i < names.Count(); ++i)
        pairs.push_back(std::string(names[i].CStr()) + "=" + patterns[i].CStr());
    // The program's own database comes first, whichever solvers are set. The first extension of a
    // pattern stands without its leading star and dot, while the further ones carry them.
    EXPECT_EQ(pairs, (std::vector<std::string>{"ZORVA3D Database=zdb", "ANSYS=cdb,*.db", "NASTRAN=bdf,*.dat,*.nas"}));
    EXPECT_EQ(patterns.Count(), names.Count());
}

TEST_F(ApplicationObject, QuitAsksBeforeAnUnsavedModelIsDroppedAndCancelKeepsEverything)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    const std::string settingsFile = SettingsRegistry::Instance().ProfilePath().CStr();
    // With the file removed beforehand, its existence tells whether a quit got as far as writing
    // the settings: absent after the cancelled quit, present after the confirmed one.
    std::filesystem::remove(settingsFile);
    SettingsRegistry::Instance().WriteString("z3d_template", "num_rings", "3");
    // Sets the one flag and keeps the others, since stateFlags is a bit field.
    core.stateFlags |= ZCore::Z3DCore::UnsavedChanges;
    std::string caption;
    std::vector<std::string> texts;
    CancelNextBox(caption, texts);
    application.RunCommand("CmdQuit");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Save Model Warning");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Model has not been saved. \nSelect OK to Quit anyway!"),
              texts.end());
    EXPECT_FALSE(std::filesystem::exists(settingsFile));
    // The cancelled quit stays in the history, as an undoable command does.
    EXPECT_EQ(application.commandStack.position, 1);

    // Answers the second warning by sending the box the command of its OK button directly, in
    // place of a mouse click.
    GuiTest::AnswerModal([](FXWindow* modal) {
        modal->handle(nullptr, FXSEL(SEL_COMMAND, Z3DMessageBox::ID_CLICKED_OK), nullptr);
    });
    application.RunCommand("CmdQuit");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_TRUE(std::filesystem::exists(settingsFile));
}

TEST(ShellServices, TheBrowserGetsOneEncodedAddressAndIsNotWaitedFor)
{
    const std::string directory = std::filesystem::temp_directory_path() / "zorva3d_browser_XXXXXX";
    std::string pattern = directory;
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer. From here on,
    // pattern is the path of the real directory.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string bin = pattern + "/bin";
    std::filesystem::create_directories(bin);
    // The stand-in browser records its arguments, then runs until released.
    {
        // The surrounding block closes the script before it is run, so that its text is fully
        // written; a system may also refuse to execute a file still open for writing. The script
        // writes its arguments under another name and then moves the file, so the test cannot read
        // a half-written one.
        std::ofstream script(bin + "/xdg-open");
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << pattern << "/args.new\"\n"
               << "mv \"" << pattern << "/args.new\" \"" << pattern << "/args\"\n"
               << "while [ -d \"" << pattern << "\" ] && [ ! -e \"" << pattern << "/release\" ]; do sleep 0.05; done\n";
    }
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    // PATH may be unset, and building a string from a null pointer is undefined, hence the check.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The new directory goes in front, so this xdg-open is found before an installed one, while
    // the shell's own tools such as mv and sleep remain reachable.
    setenv("PATH", (bin + ":" + oldPath).c_str(), 1);

    OpenDocument(String("/docs/user guide/a b.pdf"));

    // The script runs until the release file exists, and that is created after OpenDocument has
    // returned. If OpenDocument waited for the browser, the test would not get this far.
    const bool started = GuiTest::PumpUntil([&] { return std::filesystem::exists(pattern + "/args"); }, 10000);
    // The script is released and PATH restored before the assertion, because a failing ASSERT
    // leaves the test at once and would skip both.
    std::ofstream(pattern + "/release").close();
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(started);
    // The leading 1 is the argument count: the path with blanks arrives as a single argument, with
    // each blank written as %20.
    EXPECT_EQ(ReadFirstLine(pattern + "/args"), "1|file:///docs/user%20guide/a%20b.pdf");
    EXPECT_STREQ(DocumentAddress(String("/plain/guide.pdf")).CStr(), "file:///plain/guide.pdf");
    // The browser does not start in the program's working directory: a
    // relative path (the help directory "." of a fresh start) is made whole.
    const std::string here = std::filesystem::current_path().string();
    // The dot and the parent step are resolved against the working directory, so
    // ./help/../guide.html and the full path to guide.html give the same address.
    EXPECT_EQ(std::string(DocumentAddress(String("./help/../guide.html")).CStr()),
              DocumentAddress(String((here + "/guide.html").c_str())).CStr());
    // A search backwards from position 0 can match at the very start and nowhere else, so a result
    // of 0 means that the address begins with the file scheme.
    EXPECT_EQ(std::string(DocumentAddress(String("./guide.html")).CStr()).rfind("file:///", 0), 0u);
    std::filesystem::remove_all(pattern);
}

TEST(ShellServices, HelpDirectoryLosesOneDoubledSeparator)
{
    const struct {
        const char* stored;
        const char* expected;
    } cases[] = {{"C:\\help\\\\", "C:\\help\\"}, {"C:\\help\\", "C:\\help\\"}, {"\\\\", "\\\\"},
                 {"/opt/help//", "/opt/help/"}, {".", "."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SettingsRegistry::Instance().WriteString("prog_defs", "help_dir", c.stored);
        EXPECT_STREQ(HelpDirectory().CStr(), c.expected);
    }
    // The loop leaves help_dir set, and with no fixture here the test clears the settings itself
    // so that later tests do not see it.
    ClearAllSettings();
}

// "." is the working directory: a desktop start in a fresh HOME starts
// there, and its user gets a log file there, unless the program was started
// in its installation directory.
TEST(ShellServices, TheWarningLogGoesToTheStartDirectoryOnlyWhenItIsARealOne)
{
    const std::string home = GuiTest::HomeDirectory();
    const std::string install = home + "/install";
    const std::string start = home + "/start";
    const std::string here = home + "/here";
    for (const std::string& directory : {install, start, here})
        std::filesystem::create_directories(directory);
    // Tells the code under test where the installation is, which is what separates the two cases
    // that start in ".": one starts elsewhere and gets a file, the other starts in the
    // installation directory and gets none.
    setenv("ZORVA3D_PATH", install.c_str(), 1);
    const struct {
        std::string directory;
        std::string current;    // the working directory of the start
        std::string file;       // where the log file is made; empty: none
    } cases[] = {{".", here, here},   {".", install, ""},  {"/", here, ""},
                 {"", here, ""},      {install, here, ""}, {start, here, start}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory + " started in " + c.current);
        // Removes what an earlier case wrote, so that a file found afterwards comes from this
        // case.
        for (const std::string& directory : {install, start, here})
            std::filesystem::remove(directory + "/z3d_warn_err.txt");
        // Must be a named variable: it then lasts until the end of the pass and covers the log
        // setup, whereas an unnamed temporary would end with its own statement.
        const WorkingDirectory inside{c.current};
        SetUpWarnErrLog(String(c.directory.c_str()));
        // Checks all three directories and not just the expected one, so a log file made in the
        // wrong place fails too.
        for (const std::string& directory : {install, start, here})
            EXPECT_EQ(std::filesystem::exists(directory + "/z3d_warn_err.txt"), directory == c.file) << directory;
    }
    // The last case set up a log in the start directory, so this warning has to end up in that
    // file, which the peek below then finds not empty.
    ZTools::Logger::Instance().Warning("to the log file");
    // The handlers go before the file is read, so that the log is no longer in use. The standard
    // error handler is put back afterwards for the tests that follow.
    ZTools::Logger::Instance().RemoveAllHandlers();
    EXPECT_NE(std::ifstream(start + "/z3d_warn_err.txt").peek(), EOF);
    ZTools::Logger::Instance().AddStdErrHandler(ZTools::LogWarning);
    unsetenv("ZORVA3D_PATH");
}

TEST_F(ApplicationObject, UnitConversionHandsBothWordsToTheCore)
{
    using growth_records::Word;
    using ZTools::Units;
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    // The two words differ in length, stress and temperature, so an exchange of model and display
    // units between panel and core would be noticed.
    core.femUnits = Word(Units::LEN_MM, Units::STR_MPA, Units::TEMP_C, Units::TIME_SEC);
    core.displayUnits = Word(Units::LEN_INCH, Units::STR_KSI, Units::TEMP_F, Units::TIME_SEC);

    // Cancel changes nothing; Accept hands the changed words over.
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        GuiTest::AnswerModal([accept](FXWindow* modal) {
            auto* box = static_cast<Z3DDialogBox*>(modal);
            EXPECT_STREQ(box->getTitle().text(), "Model units");
            auto* panel = dynamic_cast<UnitsConvPanel*>(box->Panel());
            ASSERT_NE(panel, nullptr);
            // The selections start from the core's words: millimetres appear as choice 1 of the SI
            // lengths and KSI as choice 2 of the US stresses. Setting time to 3 and stress to 1
            // below stands for hours and PSI.
            EXPECT_EQ(panel->femUnits.siLength.value, 1);
            EXPECT_EQ(panel->displayUnits.usStress.value, 2);
            panel->femUnits.time.Set(3);
            panel->displayUnits.usStress.Set(1);
            growth_records::Press(accept ? box->acceptButton : box->cancelButton);
        });
        application.RunCommand("CmdConvUnits");
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(core.femUnits.Time(), accept ? Units::TIME_HOUR : Units::TIME_SEC);
        EXPECT_EQ(core.displayUnits.Stress(), accept ? Units::STR_PSI : Units::STR_KSI);
    }
}

TEST_F(ApplicationObject, ViewEditGrowthParametersRunsTheWizardOnTheCoresParameters)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    // With parameters in the core the command goes straight to the wizard. A later test has none
    // and gets a file dialog in its place.
    core.growthParams = std::make_unique<ZTools::GrowthParams>(growth_records::CompleteSubcritical());
    core.stateFlags |= ZCore::Z3DCore::GrowthParamsSet | ZCore::Z3DCore::MeshData;
    EXPECT_TRUE((*application.commands.Find(String("CmdGrowthParams")))->IsEnabled());
    // Keeps the address so that the cancelled run can be checked for identity: the core must still
    // own the very same record, not an equal copy.
    const ZTools::GrowthParams* stored = core.growthParams.get();

    // Cancelled on the kink angle page (no growth type page for subcritical
    // parameters): the core keeps its record.
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* page = static_cast<Z3DWizardDBox*>(modal);
        EXPECT_STREQ(page->getTitle().text(), "Kink angle model");
        growth_records::Press(page->cancelButton);
    });
    application.RunCommand("CmdGrowthParams");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(core.growthParams.get(), stored);
    EXPECT_EQ(core.growthParams->kinkAngle, 1);

    // Finished with another criterion: the core gets it; the save question is declined.
    std::string question;
    // The answers are nested because each dialog opens from within the one before. A handler
    // installs the answer for the next dialog and then presses the button, and that press does not
    // return until the inner dialog has closed.
    GuiTest::AnswerModal([&question](FXWindow* modal) {
        auto* kink = static_cast<Z3DWizardDBox*>(modal);
        // The page's panel is the first child of its container. The cast is unchecked, so it
        // relies on the title of the page being the kink angle page at this point.
        auto* panel = static_cast<KinkAnglePanel*>(kink->container->getFirst());
        panel->data->kinkCriterion.Set(2);
        GuiTest::AnswerModal([&question](FXWindow* life) {
            auto* page = static_cast<Z3DWizardDBox*>(life);
            EXPECT_STREQ(page->getTitle().text(), "Subcritical growth parameters");
            GuiTest::AnswerModal([&question](FXWindow* box) {
                question = static_cast<FXTopWindow*>(box)->getTitle().text();
                // Declines the offer to save, which must not affect the result: the core receives
                // the new parameters all the same.
                box->handle(box, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_NO), nullptr);
            });
            growth_records::Press(page->nextButton);
        });
        growth_records::Press(kink->nextButton);
    });
    application.RunCommand("CmdGrowthParams");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(question, "Save Parameters");
    ASSERT_NE(core.growthParams, nullptr);
    // Values are compared here and not the stored address, since accepting may replace the record.
    EXPECT_EQ(core.growthParams->kinkAngle, 2);
    EXPECT_EQ(core.growthParams->growthType, ZTools::GrowthParams::SUBCRITICAL);
}

TEST_F(ApplicationObject, TheGrowthParameterWizardOpensTheLoadScheduleWizardAndEditor)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    core.growthParams = std::make_unique<ZTools::GrowthParams>(growth_records::CompleteSubcritical());
    core.stateFlags |= ZCore::Z3DCore::GrowthParamsSet | ZCore::Z3DCore::MeshData;
    std::vector<std::string> titles;
    GuiTest::AnswerModal([&titles](FXWindow* modal) {
        auto* kink = static_cast<Z3DWizardDBox*>(modal);
        GuiTest::AnswerModal([&titles](FXWindow* life) {
            auto* page = static_cast<Z3DWizardDBox*>(life);
            auto* panel = static_cast<LifePanel*>(page->container->getFirst());
            // Serves two kinds of dialog: wizard pages and plain dialog boxes have separate types
            // with their own cancel button, so the cast decides which one to press. The title is
            // noted first, while the dialog still exists.
            auto answerWithCancel = [&titles](FXWindow* dialog) {
                titles.push_back(static_cast<FXTopWindow*>(dialog)->getTitle().text());
                if (auto* wizardPage = dynamic_cast<Z3DWizardDBox*>(dialog))
                    growth_records::Press(wizardPage->cancelButton);
                else
                    growth_records::Press(static_cast<Z3DDialogBox*>(dialog)->cancelButton);
            };
            // The answer is installed again before each of the three presses, as one answer serves
            // one dialog. The titles are thus collected in the order of the presses: schedule
            // wizard, view, new.
            GuiTest::AnswerModal(answerWithCancel);
            growth_records::Press(panel->scheduleWizardButton);
            GuiTest::AnswerModal(answerWithCancel);
            growth_records::Press(panel->viewScheduleButton);
            GuiTest::AnswerModal(answerWithCancel);
            growth_records::Press(panel->newScheduleButton);
            growth_records::Press(page->cancelButton);
        });
        growth_records::Press(kink->nextButton);
    });
    application.RunCommand("CmdGrowthParams");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(titles, (std::vector<std::string>{"Schedule Type", "Load schedule", "Load schedule"}));
}

TEST_F(ApplicationObject, TheLifePageReachesTheRateModelEditorAndItsRowDataDialogs)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    ZTools::InstallGrowthModels();
    ZTools::GrowthParams params = growth_records::CompleteSubcritical();
    // A Paris model with an R table per temperature: its rows open data dialogs.
    auto rate = std::make_unique<ZTools::CrackGrowthRate>();
    rate->cyclesPart = ZTools::MakeGrowthModelData(0, 0, 3, 1, 0, 0);
    rate->cyclesPart->units = growth_records::SiWord();
    // One temperature gives the rate table a single row, row 0, which is the one opened further
    // down.
    rate->cyclesPart->ResetTemperatures(ZTools::List<double>{20.0});
    rate->cyclesPart->SetParams(0, 0, ZTools::List<double>{1e-11, 3.0, 2.0, 60.0});
    // The rate is moved into the parameters under a key, and the next line selects the same key as
    // the current rate. The two keys must match for the life page to show this model.
    params.SetGrowthRate({0, 0, 0}, std::move(rate));
    params.SetCurrentGrowthRate({0, 0, 0});
    core.growthParams = std::make_unique<ZTools::GrowthParams>(std::move(params));
    core.stateFlags |= ZCore::Z3DCore::GrowthParamsSet | ZCore::Z3DCore::MeshData;

    std::vector<std::string> titles;
    std::vector<double> editedRs;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* kink = static_cast<Z3DWizardDBox*>(modal);
        GuiTest::AnswerModal([&](FXWindow* life) {
            auto* page = static_cast<Z3DWizardDBox*>(life);
            auto* panel = static_cast<LifePanel*>(page->container->getFirst());
            GuiTest::AnswerModal([&](FXWindow* dialog) {
                auto* box = static_cast<Z3DDialogBox*>(dialog);
                titles.push_back(box->getTitle().text());
                auto* editor = dynamic_cast<GrowthModPanel*>(box->Panel());
                ASSERT_NE(editor, nullptr);
                GuiTest::AnswerModal([&](FXWindow* data) {
                    auto* rows = static_cast<Z3DDialogBox*>(data);
                    titles.push_back(rows->getTitle().text());
                    auto* table = dynamic_cast<GrowthModParamPanel*>(rows->Panel());
                    ASSERT_NE(table, nullptr);
                    // The row count is set before the cells are filled, so that row 0 exists to
                    // take the text.
                    table->rowCount.Set(1);
                    // Five cells make one row: the R value followed by the four parameters, in the
                    // order in which SetParams takes them above. The 0.25 is what the test finds
                    // again at the end.
                    const char* cells[] = {"0.25", "2e-11", "3", "2", "60"};
                    for (int j = 0; j < 5; ++j)
                        table->table->setItemText(0, j, cells[j]);
                    growth_records::Press(rows->acceptButton);
                });
                // Starting input in this cell opens the row's data dialog, so the call returns
                // after the handler above has accepted it. The editor is then accepted in turn.
                editor->rateTable->startInput(0, 1);
                growth_records::Press(box->acceptButton);
            });
            growth_records::Press(panel->viewCyclesButton);
            // Read while the life page is still open, because the panel and its data belong to the
            // dialog. The page is cancelled afterwards, so the values have to be copied out here.
            const ZTools::GrowthModelData* part = panel->data.growthRate->cyclesPart.get();
            for (double r : part->RValues(0))
                editedRs.push_back(r);
            growth_records::Press(page->cancelButton);
        });
        growth_records::Press(kink->nextButton);
    });
    // Goes through the menu item by its label and not through the command name, so the link from
    // the menu to the command is covered as well.
    ChooseMenuItem(application, "View/Edit Growth Parameters...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(titles, (std::vector<std::string>{"Growth rate model", "Enter/Edit data"}));
    EXPECT_EQ(editedRs, (std::vector<double>{0.25}));
}

TEST_F(ApplicationObject, TheLifePageMakesANewRateModelInTheGrowthRateModelWizard)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    ZTools::InstallGrowthModels();
    core.growthParams = std::make_unique<ZTools::GrowthParams>(growth_records::CompleteSubcritical());
    core.stateFlags |= ZCore::Z3DCore::GrowthParamsSet | ZCore::Z3DCore::MeshData;

    std::vector<std::string> titles;
    std::string line;
    bool madeTime = false;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* kink = static_cast<Z3DWizardDBox*>(modal);
        GuiTest::AnswerModal([&](FXWindow* life) {
            auto* page = static_cast<Z3DWizardDBox*>(life);
            auto* panel = static_cast<LifePanel*>(page->container->getFirst());
            // Queues the answers for the wizard pages and collects their titles, so it has to come
            // before the press that opens the wizard.
            growth_model_wizard_test::AnswerPowerLawWizard(titles, growth_records::SiWord());
            growth_records::Press(panel->newModelButton);
            // Tests each pointer before using the next, so a wizard that made no model leaves
            // madeTime false and does not crash.
            madeTime = panel->data.growthRate && panel->data.growthRate->timePart &&
                       panel->data.growthRate->timePart->rateType == ZTools::GrowthModelData::TIME;
            line = panel->rateText->getText().text();
            growth_records::Press(page->cancelButton);
        });
        growth_records::Press(kink->nextButton);
    });
    ChooseMenuItem(application, "View/Edit Growth Parameters...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // The third title repeats the second because two successive pages share it; the repetition is
    // part of the expected sequence.
    EXPECT_EQ(titles, (std::vector<std::string>{"Growth model types", "Time dependent model", "Time dependent model",
                                                "Time dependent growth model"}));
    EXPECT_TRUE(madeTime);
    EXPECT_NE(line.find("da/dt:POWER_LAW;"), std::string::npos) << line;
}

TEST_F(ApplicationObject, GrowthParametersFromAFileThatDoesNotRead)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    // With neither growth parameters nor a mesh in the core the command is disabled. The mesh flag
    // is set next, before the command is run.
    EXPECT_FALSE((*application.commands.Find(String("CmdGrowthParams")))->IsEnabled());
    core.stateFlags |= ZCore::Z3DCore::MeshData;
    const std::string path = GuiTest::HomeDirectory() + "/notes.txt";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // dialog reads it.
    std::ofstream(path) << "not a parameter file\n";
    std::string caption;
    std::vector<std::string> texts;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        auto* browser = static_cast<Z3DFilePanel*>(box->Panel());
        browser->fileName.Set(String("notes.txt"));
        browser->path.Set(String(path.c_str()));
        // Queued before Accept is pressed, because the file is read during that press and the
        // error box opens inside it.
        CancelNextBox(caption, texts);
        growth_records::Press(box->acceptButton);
    });
    application.RunCommand("CmdGrowthParams");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "File Format Error");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Format error in file (" + path + ")"), texts.end());
    // A file that cannot be read must leave the core without parameters, not with an empty or
    // half-filled record.
    EXPECT_EQ(core.growthParams, nullptr);
}

namespace {

// Makes a traction with just its two file names set, which is all the file check looks at in these
// tests. Either name may be empty, and the caller owns the result.
std::unique_ptr<ZTools::ExternalCrackTraction> ExternalTraction(const std::string& mesh, const std::string& stress)
{
    auto traction = std::make_unique<ZTools::ExternalCrackTraction>();
    traction->meshFile = String(mesh.c_str());
    traction->stressFile = String(stress.c_str());
    return traction;
}

} // namespace

TEST_F(ApplicationObject, AnAnalysisFileErrorNamesTheFileAndFails)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    // Calls through the interface, the way code that knows nothing of the application would, so
    // the test also shows that the application implements it.
    ZTools::AnalysisFileReporter& reporter = application;
    std::string caption;
    std::vector<std::string> texts;
    CancelNextBox(caption, texts);
    // The call reports the error and returns false itself, after the box has been closed.
    EXPECT_FALSE(reporter.AnalysisFileError("/runs/job.cdb"));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Analysis File Error");
    EXPECT_TRUE(Contains(texts, "Cannot open an analysis file (/runs/job.cdb)"));
}

TEST_F(ApplicationObject, TheTractionFileCheckWarnsAtTheFirstExternalTractionMissingAFile)
{
    TempDirectory dir;
    // b.rst is left out on purpose: it is the missing stress file of the fourth case.
    for (const char* name : {"a.cdb", "a.rst", "b.cdb"})
        std::ofstream(dir / name) << "x\n";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> external;   // mesh, stress
        bool withConstant;
        bool passes;
        std::string warnedMesh;
    };
    // The warning names the mesh file even when the stress file is the missing one. In the last
    // case two tractions lack a file, but the check stops at x.cdb and y.cdb is not reported.
    const std::vector<Case> cases = {
        {"no tractions", {}, false, true, ""},
        {"only a constant pressure", {}, true, true, ""},
        {"every file present", {{dir / "a.cdb", dir / "a.rst"}}, true, true, ""},
        {"a stress file missing names the mesh", {{dir / "b.cdb", dir / "b.rst"}}, false, false, dir / "b.cdb"},
        {"a mesh file missing", {{dir / "gone.cdb", dir / "a.rst"}}, false, false, dir / "gone.cdb"},
        {"an empty name", {{"", dir / "a.rst"}}, false, false, ""},
        {"the first of two missing",
         {{dir / "a.cdb", dir / "a.rst"}, {dir / "x.cdb", ""}, {dir / "y.cdb", ""}},
         true, false, dir / "x.cdb"},
    };
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& list = core.crackTractions->tractions;
        list.Clear();
        // The constant traction goes in front of the external ones, so the check has to pass over
        // an entry without files and carry on with the rest.
        if (c.withConstant)
            list.Append(std::make_unique<ZTools::ConstantCrackTraction>());
        for (const auto& [mesh, stress] : c.external)
            list.Append(ExternalTraction(mesh, stress));
        std::string caption;
        std::vector<std::string> texts;
        // An answer is queued just for the cases that fail. One answer is enough for two missing
        // files, because the check ends with its first warning.
        if (!c.passes)
            CancelNextBox(caption, texts);
        EXPECT_EQ(application.CheckCrackTractionFiles(), c.passes);
        if (!c.passes) {
            EXPECT_TRUE(GuiTest::ModalAnswered());
            EXPECT_EQ(caption, "Analysis Warning");
            EXPECT_TRUE(Contains(texts, "Searching for crack traction file (" + c.warnedMesh + ")"));
        }
    }
}

TEST_F(ApplicationObject, TheTractionFileCheckPassesWithoutATractionList)
{
    Zorva3DObject& application = Build();
    // Having no list at all is different from having an empty one, and the check must accept the
    // null pointer as nothing to verify.
    core.crackTractions.reset();
    EXPECT_TRUE(application.CheckCrackTractionFiles());
    // Puts an empty list back, so the core shared with the fixture is not left with a null
    // pointer.
    core.crackTractions = std::make_unique<ZTools::CrackTractionList>();
}
