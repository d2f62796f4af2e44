// The result commands: their refusals, the SIF computation before a viewer,
// and what a core failure does to them.
#include "femodel/FemModel.h"
#include "flaws/FlawGeometry.h"
#include "gui/dialogs/life/FatigueGrowthWriteCallback.h"
#include "gui/dialogs/life/FatigueLifing.h"
#include "gui/dialogs/prefs/ChooserPanels.h"
#include "gui/dialogs/sif/CIdataDialog.h"
#include "gui/dialogs/sif/CODDialog.h"
#include "gui/dialogs/sif/EPJDialog.h"
#include "gui/dialogs/sif/ESERRDialog.h"
#include "gui/dialogs/sif/GsDialog.h"
#include "gui/dialogs/sif/KsAllDialog.h"
#include "gui/dialogs/sif/KsDialog.h"
#include "gui/dialogs/sif/KsPathDialog.h"
#include "gui/dialogs/sif/KsResolvedMaxDirDialog.h"
#include "gui/dialogs/sif/KsResolvedPathDialog.h"
#include "gui/dialogs/sif/KsResolvedSlipSysDialog.h"
#include "gui/dialogs/sif/SifMethodPanels.h"
#include "gui/dialogs/tests/sif/CrystalModel.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/TopLevels.h"
#include "gui/shell/ResultCommands.h"
#include "gui/shell/WriteCallbacks.h"
#include "gui/shell/tests/ShellFixture.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/CrackGrowthData.h"
#include "base/FileIterator.h"
#include "gui/framework/FilePanel.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEvent.h"
#include "growth/loading/LoadEventKinds.h"
#include "gui/dialogs/sif/GrowthHistDialog.h"
#include "gui/dialogs/sif/KsGrowthDialog.h"
#include "records/GrowthHistoryFile.h"
#include "records/LoadStepMap.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include "records/SifCompParams.h"
#include "solvers/wrappers/CoreExceptions.h"

namespace {

using ZCore::Z3DCore;
using ZTools::String;

/// A core whose SIF, J, COD and electrostatic computations and traction
/// deletions only count and record, refusing when asked to.
class ComputingCore : public Z3DCore {
public:
    // Counts the run and keeps the method before it may throw, so a refused computation still
    // shows up in sifRuns and lastMethod. It stores no SIFs: a test that expects values in a
    // viewer has to put them in the growth data beforehand.
    void ComputeSif(ZTools::SifCompParams& params, bool) override
    {
        ++sifRuns;
        lastMethod = params.method;
        // Zero means success. Any other value is passed on as the number of the thrown exception.
        if (refusal)
            throw ZCore::ExceptionBase(refusal, "");
    }
    void ComputeJRings(ZTools::SifCompParams&, bool) override { ++jRuns; }
    // Returns the same two nodes with three values each, whatever the file holds. A viewer fed
    // from here has three rings, and value [1][2], the third value of the second node, is 6.0.
    void ReadCIData(const String& fileName, ZTools::List<ZTools::Trivex>& nodes,
                    ZTools::List<ZTools::List<double>>& values, bool) override
    {
        ciFile = fileName.CStr();
        nodes = {ZTools::Trivex(0, 0, 0), ZTools::Trivex(1, 0, 0)};
        values = {{1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}};
    }
    std::string ciFile;
    void ComputeCOD(double distance, bool) override { codDistance = distance; }
    // The refusal is checked first, so a refused computation leaves the growth data untouched. A
    // successful one adds the value 2.5 to an existing front point, so the growth data must
    // already hold a step with a front and a point, as ModelWithFront provides.
    void ComputeElectrostaticERR() override
    {
        if (electrostaticRefusal)
            throw ZCore::ExceptionBase(electrostaticRefusal, "");
        ZTools::FrontPoint& point = growthData->steps[-1].fronts[0].points[0];
        point.presence |= ZTools::FrontPoint::HAS_JS;
        point.Js.Append(2.5);
    }
    // Non-zero from the start, so the electrostatic computation fails unless a test sets this to
    // 0.
    int electrostaticRefusal = 151;
    // Keeps the indices in the order of the calls, which lets a test check the order of deletion
    // as well as the set. No traction is removed.
    void CrackTractDelete(int index) override { deleted.push_back(index); }
    // Counts the call and drops the parameters without calling the base class, so the core's
    // stored growth parameters stay as the test left them.
    void SetGrowthParams(const ZTools::GrowthParams&, const ZTools::GrowthVariables&, const String&) override
    {
        ++paramsSet;
    }
    int paramsSet = 0;
    void WriteGrowthRateFile(const String& fileName, int step) override
    {
        rateFile = fileName.CStr();
        rateStep = step;
    }
    std::string rateFile;
    // Differs from -1, which the command really passes when there is one crack step, so a call
    // that was not made can be told from that one.
    int rateStep = -2;
    int sifRuns = 0;
    int jRuns = 0;
    int lastMethod = -1;
    int refusal = 0;
    double codDistance = -1.0;
    std::vector<int> deleted;
};

// Runs the result commands in a full application built on the computing core. A test calls Start
// first, then shapes the core's state directly with ModelWithFront and GiveSifs, queues the
// answers to the dialogs it expects, and finally calls Run or Choose. Viewers are not modal: they
// stay open after the command and are found through OpenWindows.
class ResultCommands : public ApplicationObject {
protected:
    // Deletes the viewers a test left open before the base class takes its turn, while the
    // application they belong to still exists.
    void TearDown() override
    {
        // OpenWindows returns a separate list, so deleting a window here does not disturb a walk
        // along the root window's children.
        for (FXTopWindow* window : OpenWindows())
            delete window;
        ApplicationObject::TearDown();
    }
    Zorva3DObject& Start()
    {
        Zorva3DObject& application = Build(&computing);
        application.mainWindow->create();
        return application;
    }
    // Executes the command directly by name. No menu entry is involved, so a test can use it in a
    // state where the entry might be greyed.
    void Run(const char* name) { object->commands.Get(String(name))->Execute(); }
    /// Chooses the main window's menu entry as a click does; it must be enabled.
    void Choose(const char* label)
    {
        // Tests change the core's state behind the application's back. Without this refresh the
        // entry's enabled state could date from before those changes, and the check below would
        // judge the wrong state.
        for (auto entry : object->commands)
            object->commandStack.UpdateEnabled(entry.value.get());
        for (FXMenuPane* pane : object->mainWindow->menuPanes)
            for (FXWindow* child = pane->getFirst(); child; child = child->getNext())
                if (auto* item = dynamic_cast<FXMenuCommand*>(child); item && item->getText() == label) {
                    // A failed ASSERT leaves this helper but not the test that called it, so the
                    // caller carries on and its own checks on the open windows fail next.
                    ASSERT_TRUE(item->isEnabled()) << label;
                    // Sends the entry's own selector to its target with the entry as the sender,
                    // the message a click produces. The call returns after the command has run,
                    // including the modal dialogs it opens.
                    item->getTarget()->handle(item, FXSEL(SEL_COMMAND, item->getSelector()), nullptr);
                    return;
                }
        // Reached only when no pane holds an entry with exactly this label, for instance when an
        // optional menu was not switched on.
        ADD_FAILURE() << "no menu entry " << label;
    }
    /// The shown top-level windows other than the main window.
    std::vector<FXTopWindow*> OpenWindows()
    {
        std::vector<FXTopWindow*> windows;
        // Without an application there is nothing to list. This also lets TearDown run when a test
        // stopped before Start had built one.
        if (!object)
            return windows;
        // Top-level windows are children of the root window. Hidden ones are skipped, and so are
        // dialog boxes, which the tests handle through queued answers, leaving the viewers that
        // the commands opened.
        for (FXWindow* child = app->getRootWindow()->getFirst(); child; child = child->getNext())
            if (auto* top = dynamic_cast<FXTopWindow*>(child))
                if (top != object->mainWindow && top->shown() && dynamic_cast<FXDialogBox*>(top) == nullptr)
                    windows.push_back(top);
        return windows;
    }
    std::vector<std::string> WindowTitles()
    {
        std::vector<std::string> titles;
        for (FXTopWindow* window : OpenWindows())
            titles.push_back(window->getTitle().text());
        return titles;
    }
    /// A model with one crack front, results and a crack step without SIFs.
    void ModelWithFront()
    {
        // Replaces the model and the growth data with fresh ones, so values given by an earlier
        // GiveSifs are lost. Call this first and GiveSifs afterwards.
        computing.femModel = std::make_unique<ZTools::FemModel>();
        computing.femModel->AddNodeSet(5, String("front_nodes_1"));
        computing.stateFlags |= Z3DCore::MeshData | Z3DCore::InsertedFlaw | Z3DCore::Results;
        computing.growthData = std::make_unique<ZTools::CrackGrowthData>();
        // The arguments are indices, not counts: (0, 0, 0) makes one step with one front and one
        // point, while (0, 0, 2) would make three points.
        computing.growthData->EnsureStepFrontPoint(0, 0, 0);
    }
    // Sets the presence bit alone and adds no values. That is enough for a command that asks
    // whether SIFs exist, but a test that looks at curves must append to Ks as well. The step,
    // front and point must exist already.
    void GiveSifs() { computing.growthData->steps[0].fronts[0].points[0].presence |= ZTools::FrontPoint::HAS_KS; }
    ComputingCore computing;
};

/// Answers the "Compute SIFs" dialog (accept or cancel), noting its title.
void AnswerComputeSifs(bool accept, std::string& title)
{
    // Only queues the answer. The title is written when the dialog appears, so the string passed
    // in must live until the command has run. The accept flag is copied, since this function has
    // returned by then.
    GuiTest::AnswerModal([accept, &title](FXWindow* modal) {
        title = static_cast<FXTopWindow*>(modal)->getTitle().text();
        // The two button identifiers come from different enumerations. Converting both gives the
        // conditional expression one common type.
        const FXSelector button =
            accept ? FXSelector(Z3DDialogBox::ID_PANEL_ACCEPT) : FXSelector(FXDialogBox::ID_CANCEL);
        modal->handle(nullptr, FXSEL(SEL_COMMAND, button), nullptr);
    });
}

} // namespace

TEST_F(ResultCommands, SifsAreComputedBeforeTheViewerOnlyWhenTheResultsHaveNone)
{
    // The parts below build on each other: sifRuns keeps counting, and viewers opened earlier stay
    // open. That is why the later checks ask whether a title is contained in the list and not
    // whether the list equals it.
    Start();
    ModelWithFront();

    // Cancelling the SIF computation opens nothing and computes nothing.
    std::string title;
    AnswerComputeSifs(false, title);
    Run("CmdSIFPath");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Compute SIFs");
    // Cancel must stop the whole command and not just skip the computation: the viewer has nothing
    // to show without SIFs, hence also the empty window list below.
    EXPECT_EQ(computing.sifRuns, 0);
    EXPECT_TRUE(WindowTitles().empty());

    // Accepted: computed, then the viewer opens.
    AnswerComputeSifs(true, title);
    Run("CmdSIFPath");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(computing.sifRuns, 1);
    EXPECT_TRUE(Contains(WindowTitles(), "Stress intensity factors"));

    // With SIFs held the viewer opens at once, results loaded or not.
    GiveSifs();
    Run("CmdSIFAll");
    // Still 1 from the run before: with the presence bit set the command neither asks nor
    // computes, and no dialog answer is queued for it here.
    EXPECT_EQ(computing.sifRuns, 1);
    EXPECT_TRUE(Contains(WindowTitles(), "Stress Intensity Factors"));

    // Stored SIF parameters are used without asking.
    computing.growthData->steps[0].fronts[0].points[0].presence = 0;
    // The presence bits have just been cleared, so the results count as having no SIFs again and
    // the next command has to compute them.
    ZTools::SifCompParams stored;
    stored.method = ZTools::SifCompParams::DISP_CORR;
    computing.sifCompParams = std::make_unique<ZTools::SifCompParams>(stored);
    // The flag marks the stored parameters as usable. With both in place no dialog is answered
    // here, the run count goes from 1 to 2, and the method that reaches the core is the stored
    // one.
    computing.stateFlags |= Z3DCore::SifsComputed;
    Run("CmdResolvedSIFPath");
    EXPECT_EQ(computing.sifRuns, 2);
    EXPECT_EQ(computing.lastMethod, ZTools::SifCompParams::DISP_CORR);
    EXPECT_TRUE(Contains(WindowTitles(), " Resolved stress intensity factors"));
}

TEST_F(ResultCommands, ComputeSifsFromTheMenuOpensTheSifViewerInItsOwnWindow)
{
    Zorva3DObject& application = Start();
    ModelWithFront();
    GiveSifs();
    // The viewer needs a value to draw as well as the presence bit from GiveSifs, because the
    // recording computation does not produce any.
    computing.growthData->steps[0].fronts[0].points[0].Ks.Append(ZTools::Trivex(1, 2, 3));
    FXMenuCommand* item = nullptr;
    for (FXMenuPane* pane : application.mainWindow->menuPanes)
        for (FXWindow* child = pane->getFirst(); child; child = child->getNext())
            if (auto* command = dynamic_cast<FXMenuCommand*>(child))
                if (std::string(command->getText().text()) == "Compute SIF's...")
                    item = command;
    // Checked before use, because the loop leaves the pointer null when no label matches.
    ASSERT_NE(item, nullptr);

    // The method is asked on the method panel first.
    bool methodPanel = false;
    GuiTest::AnswerModal([&methodPanel](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        // Both conditions matter: the title alone would not show that the dialog really contains
        // the method panel. The result is checked after the command, outside the modal loop.
        methodPanel = std::string(box->getTitle().text()) == "Compute SIFs" &&
                      dynamic_cast<SifsPanel*>(box->Panel()) != nullptr;
        modal->handle(nullptr, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    item->getTarget()->handle(item, FXSEL(SEL_COMMAND, item->getSelector()), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_TRUE(methodPanel);
    // The SIFs were already present, yet this entry computes them again. In that it differs from
    // the viewer commands, which compute only when there are none.
    EXPECT_EQ(computing.sifRuns, 1);
    const std::vector<FXTopWindow*> windows = OpenWindows();
    // An ASSERT, because the next line takes the first element and an empty list would have none.
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_STREQ(windows[0]->getTitle().text(), "Stress intensity factors (interaction / M-integral)");
    auto* window = dynamic_cast<Z3DTopLevel*>(windows[0]);
    ASSERT_NE(window, nullptr);
    // The viewer is the first child of the window's content frame. The cast gives null for another
    // kind of viewer, so the ASSERT below also checks which one was opened.
    auto* viewer = dynamic_cast<KsDialog*>(window->content->getFirst());
    ASSERT_NE(viewer, nullptr);
    EXPECT_NE(dynamic_cast<CmdSIFWriteCallback*>(viewer->writeCallback.get()), nullptr);
    EXPECT_EQ(viewer->giFrame, nullptr) << "no energy tabs for the M-integral";

    // A snapshot: the analysis changing later does not reach the open viewer.
    computing.growthData->steps[0].fronts.Clear();
    // The step in the core has just lost its front. One front here shows that the viewer holds its
    // own copy, down to the fronts and not merely the outer object; with shared data the count
    // would be 0.
    ASSERT_EQ(viewer->crackData->steps[0].fronts.Count(), 1);

    window->handle(window, FXSEL(SEL_COMMAND, FXTopWindow::ID_CLOSE), nullptr);
    GuiTest::Settle();
    EXPECT_TRUE(WindowTitles().empty());
}

TEST_F(ResultCommands, VcctWithoutKsOpensTheEnergyReleaseRateViewerFromTheMenu)
{
    Start();
    ModelWithFront();
    // The recording core computes nothing, so what a VCCT run would leave behind is prepared here:
    // the point has energy release rates and no HAS_KS bit. That combination leads to the energy
    // release rate viewer instead of the SIF viewer.
    ZTools::FrontPoint& point = computing.growthData->steps[0].fronts[0].points[0];
    point.presence |= ZTools::FrontPoint::HAS_GS;
    point.Gs.Append(ZTools::Trivex(1, 2, 3));
    computing.sifCompParams = std::make_unique<ZTools::SifCompParams>();
    computing.sifCompParams->method = ZTools::SifCompParams::VCCT;
    computing.stateFlags |= Z3DCore::SifsComputed;
    std::string title;
    // Although parameters are stored and flagged as computed, this menu entry still shows the
    // dialog. Accepting it unchanged must carry the stored method through to the core, as the
    // check on lastMethod confirms.
    AnswerComputeSifs(true, title);
    Choose("Compute SIF's...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(computing.lastMethod, ZTools::SifCompParams::VCCT);
    const std::vector<FXTopWindow*> windows = OpenWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_STREQ(windows[0]->getTitle().text(), "Energy Release Rates");
    auto* window = dynamic_cast<Z3DTopLevel*>(windows[0]);
    ASSERT_NE(window, nullptr);
    auto* viewer = dynamic_cast<GsDialog*>(window->content->getFirst());
    ASSERT_NE(viewer, nullptr);
    EXPECT_NE(dynamic_cast<CmdSERRWriteCallback*>(viewer->writeCallback.get()), nullptr);
    window->handle(window, FXSEL(SEL_COMMAND, FXTopWindow::ID_CLOSE), nullptr);
    GuiTest::Settle();
    EXPECT_TRUE(WindowTitles().empty());
}

TEST_F(ResultCommands, SifsForAllFrontsOpensTheAllStepsViewerFromTheMenu)
{
    Start();
    ModelWithFront();
    GiveSifs();
    // Offered once the crack has grown: two crack steps with SIFs.
    computing.growthData->EnsureStepFrontPoint(1, 0, 0);
    // Gives both steps a value, as each needs a curve of its own. The bit is set again for the
    // first step, where GiveSifs had already done so; the bitwise or makes that harmless.
    for (ZTools::CrackStep& step : computing.growthData->steps) {
        step.fronts[0].points[0].presence |= ZTools::FrontPoint::HAS_KS;
        step.fronts[0].points[0].Ks.Append(ZTools::Trivex(1, 2, 3));
    }
    Choose("SIF's For All Fronts...");
    EXPECT_EQ(computing.sifRuns, 0);
    const std::vector<FXTopWindow*> windows = OpenWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_STREQ(windows[0]->getTitle().text(), "Stress Intensity Factors");
    auto* window = dynamic_cast<Z3DTopLevel*>(windows[0]);
    ASSERT_NE(window, nullptr);
    auto* viewer = dynamic_cast<KsAllDialog*>(window->content->getFirst());
    ASSERT_NE(viewer, nullptr);
    EXPECT_NE(dynamic_cast<CmdSIFWriteCallback*>(viewer->writeCallback.get()), nullptr);
    ASSERT_NE(viewer->kiPlot, nullptr);
    // One front with values in each of the two steps makes two curves.
    EXPECT_EQ(viewer->kiPlot->curves.Count(), 2);
    window->handle(window, FXSEL(SEL_COMMAND, FXTopWindow::ID_CLOSE), nullptr);
    GuiTest::Settle();
    EXPECT_TRUE(WindowTitles().empty());
}

TEST_F(ResultCommands, JsForAllRingsOpensTheRingViewerFromTheMenu)
{
    Start();
    ModelWithFront();
    ZTools::TemplateParams templates;
    // Without a front template the command refuses to compute J, so templates are switched on
    // before the entry is chosen.
    templates.UseTemplates = true;
    computing.SetTemplateParams(templates);
    ZTools::FrontPoint& point = computing.growthData->steps[0].fronts[0].points[0];
    point.presence |= ZTools::FrontPoint::HAS_EPJS;
    // One list with two values, read by the viewer as two rings. The recording core only counts
    // the J computation, so the values have to be there before the command runs.
    point.EPJs.Append(ZTools::List<double>{1.0, 2.0});
    // The J stresses are asked first.
    std::string asked;
    GuiTest::AnswerModal([&asked](FXWindow* modal) {
        asked = static_cast<FXTopWindow*>(modal)->getTitle().text();
        modal->handle(nullptr, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    Choose("J's For All Rings...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(asked, "J-Integral Stresses");
    EXPECT_EQ(computing.jRuns, 1);
    const std::vector<FXTopWindow*> windows = OpenWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_STREQ(windows[0]->getTitle().text(), "J-integral by Element Rings");
    auto* window = dynamic_cast<Z3DTopLevel*>(windows[0]);
    ASSERT_NE(window, nullptr);
    auto* viewer = dynamic_cast<EPJDialog*>(window->content->getFirst());
    ASSERT_NE(viewer, nullptr);
    EXPECT_NE(dynamic_cast<CmdEPJWriteCallback*>(viewer->writeCallback.get()), nullptr);
    EXPECT_EQ(viewer->ringCount, 2);
    window->handle(window, FXSEL(SEL_COMMAND, FXTopWindow::ID_CLOSE), nullptr);
    GuiTest::Settle();
    EXPECT_TRUE(WindowTitles().empty());
}

TEST_F(ResultCommands, ContourIntegralDataOpensTheContourIntegralViewerFromTheMenu)
{
    Start();
    ModelWithFront();
    const std::string path = GuiTest::HomeDirectory() + "/solver.out";
    // Creates the file so that the path chosen in the panel exists. Its content does not matter,
    // since the recording core returns fixed values without opening it.
    std::ofstream(path) << "\n";
    GuiTest::AnswerModal([path](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        auto* panel = dynamic_cast<ReadDispPanel*>(box->Panel());
        // Inside the lambda an ASSERT leaves only the lambda. The null check has to come before
        // the browser is used on the next line.
        ASSERT_NE(panel, nullptr);
        panel->browser->path.Set(String(path.c_str()));
        // Passes the accept button as the sender, as a real click would, after the path has been
        // set. In the reverse order the command would read the panel without this path.
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    Choose("Contour Integral Data...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(computing.ciFile, path);
    const std::vector<FXTopWindow*> windows = OpenWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_STREQ(windows[0]->getTitle().text(), "Contour Integral");
    auto* window = dynamic_cast<Z3DTopLevel*>(windows[0]);
    ASSERT_NE(window, nullptr);
    auto* viewer = dynamic_cast<CIdataDialog*>(window->content->getFirst());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->ringCount, 3);
    // The third value of the second node from ReadCIData, which shows that nodes and rings have
    // not been swapped on the way to the viewer.
    EXPECT_EQ(viewer->ringValues[1][2], 6.0);
    window->handle(window, FXSEL(SEL_COMMAND, FXTopWindow::ID_CLOSE), nullptr);
    GuiTest::Settle();
    EXPECT_TRUE(WindowTitles().empty());
}

TEST_F(ResultCommands, DisplayCodDataOpensTheOpeningDisplacementViewerFromTheMenu)
{
    Start();
    ModelWithFront();
    ZTools::FrontPoint& point = computing.growthData->steps[0].fronts[0].points[0];
    point.presence |= ZTools::FrontPoint::HAS_CODS;
    point.CODs.Append(ZTools::Trivex(1, 2, 3));
    ZTools::LoadStepMap map;
    // One load step for the one opening displacement appended above. The map belongs to crack step
    // 0 and is set by hand, since no analysis has run that could have produced it.
    map.EnsureSteps(1);
    computing.growthData->SetLoadStepMap(0, map);
    Choose("Display COD Data...");
    // No template and no growth parameters are set in this test, so the command falls back on its
    // default distance.
    EXPECT_DOUBLE_EQ(computing.codDistance, 0.01);
    const std::vector<FXTopWindow*> windows = OpenWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_STREQ(windows[0]->getTitle().text(), "Crack Opening Displacements");
    auto* window = dynamic_cast<Z3DTopLevel*>(windows[0]);
    ASSERT_NE(window, nullptr);
    auto* viewer = dynamic_cast<CODDialog*>(window->content->getFirst());
    ASSERT_NE(viewer, nullptr);
    EXPECT_NE(dynamic_cast<CmdCODWriteCallback*>(viewer->writeCallback.get()), nullptr);
    ASSERT_EQ(viewer->codPlot->curves.Count(), 1);
    window->handle(window, FXSEL(SEL_COMMAND, FXTopWindow::ID_CLOSE), nullptr);
    GuiTest::Settle();
    EXPECT_TRUE(WindowTitles().empty());
}

TEST_F(ResultCommands, ElectrostaticRatesOpenTheirViewerFromTheMenu)
{
    // The Electrical menu is an optional one.
    ZTools::SettingsRegistry::Instance().WriteString("prog_defs", "electrical", "true");
    Start();
    ModelWithFront();
    computing.stateFlags |= Z3DCore::Voltages;
    // Lifts the refusal that the recording core starts with, so that the computation adds its
    // value instead of throwing.
    computing.electrostaticRefusal = 0;
    Choose("Electrostatic Energy Release Rates...");
    const std::vector<FXTopWindow*> windows = OpenWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_STREQ(windows[0]->getTitle().text(), "Electrostatic energy release rate");
    auto* window = dynamic_cast<Z3DTopLevel*>(windows[0]);
    ASSERT_NE(window, nullptr);
    auto* viewer = dynamic_cast<ESERRDialog*>(window->content->getFirst());
    ASSERT_NE(viewer, nullptr);
    EXPECT_NE(dynamic_cast<CmdESERRWriteCallback*>(viewer->writeCallback.get()), nullptr);
    // The values the core has just computed are shown.
    ASSERT_NE(viewer->plot, nullptr);
    ASSERT_EQ(viewer->plot->curves.Count(), 1);
    // The 2.5 that ComputeElectrostaticERR appended during this command. Seeing it in the plot
    // shows that the viewer got the growth data as it stood after the computation, not before.
    EXPECT_DOUBLE_EQ(viewer->plot->curves[0].points[0].second, 2.5);
    window->handle(window, FXSEL(SEL_COMMAND, FXTopWindow::ID_CLOSE), nullptr);
    GuiTest::Settle();
    EXPECT_TRUE(WindowTitles().empty());
}

TEST_F(ResultCommands, ResolvedKsOpenTheirViewersFromTheSingleCrystalMenu)
{
    // The SingleCrystal menu is an optional one.
    ZTools::SettingsRegistry::Instance().WriteString("prog_defs", "single_crystal", "true");
    Start();
    ModelWithFront();
    sif_test::AddCrystal(*computing.femModel, false);
    GiveSifs();
    ZTools::FrontPoint& point = computing.growthData->steps[0].fronts[0].points[0];
    // The point needs its position along the front besides its SIFs, so this bit is added to the
    // HAS_KS that GiveSifs has set.
    point.presence |= ZTools::FrontPoint::HAS_NPOS;
    point.Ks.Append(ZTools::Trivex(30, 5, -3));
    ZTools::LoadStepMap map;
    map.EnsureSteps(1);
    computing.growthData->SetLoadStepMap(0, map);

    const struct {
        const char* item;
        const char* title;
    } cases[] = {
        {"Resolved Max Shear Direction Ks...", "Resolved Max shear direction stress intensity factors"},
        {"Resolved Slip System Ks...", "Resolved slip system stress intensity factors"},
    };
    // Each round closes its window at the end, so the count of exactly one window holds for the
    // second entry too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        std::string asked;
        // An answer is queued in both rounds although the SIFs are present: these entries show the
        // dialog regardless, and ModalAnswered below checks that they did.
        AnswerComputeSifs(true, asked);
        Choose(c.item);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        const std::vector<FXTopWindow*> windows = OpenWindows();
        ASSERT_EQ(windows.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // title begins with the given text and allows something to follow it.
        EXPECT_EQ(std::string(windows[0]->getTitle().text()).rfind(c.title, 0), 0u);
        auto* window = dynamic_cast<Z3DTopLevel*>(windows[0]);
        ASSERT_NE(window, nullptr);
        FXWindow* shown = window->content->getFirst();
        // The two viewers are unrelated types as far as this test is concerned, so the type found
        // decides which callback and plot are checked. A window of neither type is reported as a
        // failure instead of passing without a check.
        if (auto* maxDir = dynamic_cast<KsResolvedMaxDirDialog*>(shown)) {
            EXPECT_NE(dynamic_cast<CmdResolvedMaxDirWriteCallback*>(maxDir->writeCallback.get()), nullptr);
            EXPECT_EQ(maxDir->allPlanesPlot->curves.Count(), 4);
        } else if (auto* slip = dynamic_cast<KsResolvedSlipSysDialog*>(shown)) {
            EXPECT_NE(dynamic_cast<CmdResolvedSlipSysWriteCallback*>(slip->writeCallback.get()), nullptr);
            EXPECT_EQ(slip->krssPlot->curves.Count(), 3);
        } else {
            ADD_FAILURE() << "no resolved viewer in the window";
        }
        window->handle(window, FXSEL(SEL_COMMAND, FXTopWindow::ID_CLOSE), nullptr);
        GuiTest::Settle();
        EXPECT_TRUE(WindowTitles().empty());
    }
}

TEST_F(ResultCommands, ResolvedKsAlongAPathOpenTheirViewersFromTheSingleCrystalMenu)
{
    ZTools::SettingsRegistry::Instance().WriteString("prog_defs", "single_crystal", "true");
    Start();
    ModelWithFront();
    sif_test::AddCrystal(*computing.femModel, false);
    // Two crack steps with SIFs: nothing to compute first.
    for (int s = 0; s < 2; ++s) {
        // The last index is 2, so each step gets a front of three points. For step 0, where
        // ModelWithFront made one point, this extends the existing front.
        computing.growthData->EnsureStepFrontPoint(s, 0, 2);
        for (int i = 0; i < 3; ++i) {
            ZTools::FrontPoint& point = computing.growthData->steps[s].fronts[0].points[i];
            // Assigned and not added with a bitwise or, so all six points end up with exactly
            // these three bits, whatever they held before.
            point.presence = ZTools::FrontPoint::HAS_KS | ZTools::FrontPoint::HAS_NPOS | ZTools::FrontPoint::HAS_COORD;
            // Gives 0, 0.5 and 1 for the three points, the whole length of the front from end to
            // end.
            point.NPos = 0.5 * i;
            // The step number is the second coordinate, which places the second front one unit
            // away from the first and gives the path between them a length.
            point.Coord = ZTools::Trivex(i, s, 0);
            point.Ks.Append(ZTools::Trivex(30, 5, -3));
        }
    }
    for (const bool maxDirection : {false, true}) {
        SCOPED_TRACE(maxDirection ? "max direction" : "slip systems");
        Choose(maxDirection ? "Resolved Max Shear Direction Ks Along a Path..." : "Resolved Slip System Ks Along a Path...");
        const std::vector<FXTopWindow*> windows = OpenWindows();
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_STREQ(windows[0]->getTitle().text(), " Resolved stress intensity factors");
        auto* window = dynamic_cast<Z3DTopLevel*>(windows[0]);
        ASSERT_NE(window, nullptr);
        auto* viewer = dynamic_cast<KsResolvedPathDialog*>(window->content->getFirst());
        ASSERT_NE(viewer, nullptr);
        ASSERT_NE(viewer->pathPanel->Path(), nullptr);
        // The maximum direction viewer also passes the cast to KsResolvedPathDialog above, so that
        // cast cannot tell the two apart. The more specific type is tested first, and each branch
        // then checks that it belongs to the entry just chosen.
        if (auto* twin = dynamic_cast<KsResolvedPathMaxDirDialog*>(viewer)) {
            EXPECT_TRUE(maxDirection);
            EXPECT_NE(dynamic_cast<CmdResolvedMaxDirPathWriteCallback*>(twin->maxDirCallback.get()), nullptr);
            EXPECT_EQ(twin->allPlanesPlot->curves.Count(), 4);
        } else {
            EXPECT_FALSE(maxDirection);
            EXPECT_NE(dynamic_cast<CmdResolvedSIFPathWriteCallback*>(viewer->writeCallback.get()), nullptr);
            EXPECT_EQ(viewer->shearPlot->curves.Count(), 3);
        }
        window->handle(window, FXSEL(SEL_COMMAND, FXTopWindow::ID_CLOSE), nullptr);
        GuiTest::Settle();
        EXPECT_TRUE(WindowTitles().empty());
    }
}

TEST_F(ResultCommands, CoreFailuresShowTheErrorBoxAndOpenNoViewer)
{
    Start();
    ModelWithFront();
    // From here on every SIF computation throws. No point has SIFs and the parameters are stored
    // and flagged, so the viewer commands go straight to the failing computation without asking
    // for a method.
    computing.refusal = 170;
    computing.sifCompParams = std::make_unique<ZTools::SifCompParams>();
    computing.stateFlags |= Z3DCore::SifsComputed;

    // The last of these fails through electrostaticRefusal, which is non-zero by default; the
    // others depend on the refusal set above.
    const char* commands[] = {"CmdSIFAll", "CmdLifePrediction", "CmdGrowthData", "CmdElectrostaticERR"};
    for (const char* name : commands) {
        SCOPED_TRACE(name);
        std::string caption;
        std::vector<std::string> texts;
        // Queued before Run, because the error box is modal and the command does not return until
        // it has been closed.
        CancelNextBox(caption, texts);
        Run(name);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(caption, "ZORVA3D Error");
        EXPECT_TRUE(WindowTitles().empty());
    }

    // What the SIF dialog of the wizard passes on ends the command the same way.
    computing.stateFlags &= ~Z3DCore::SifsComputed;
    std::string caption;
    std::vector<std::string> texts;
    // Two modals are nested here. The answer to the error box is queued before accept is pressed,
    // since the computation throws while that press is handled and the box opens before the call
    // returns.
    GuiTest::AnswerModal([&caption, &texts](FXWindow* dialog) {
        CancelNextBox(caption, texts);
        dialog->handle(nullptr, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    Run("CmdSIFWizard");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "ZORVA3D Error");
    EXPECT_TRUE(WindowTitles().empty());
}

TEST_F(ResultCommands, RefusalsNameWhatIsMissing)
{
    Zorva3DObject& application = Start();
    struct Refusal {
        const char* command;
        // Run from the loop, just before the command, and not when the table is built.
        std::function<void()> prepare;
        const char* caption;
        const char* text;
    };
    // The order of the entries matters: all of them work on the same core, and each preparation
    // starts from what the ones before it left. The first needs a core without any template, and
    // the third creates the flaw geometry that the fourth changes.
    const Refusal cases[] = {
        {"CmdJRings", [] {}, "Cannot compute J", "Cannot compute J without a template."},
        {"CmdJRings", [this] { computing.SetTemplateParams(ZTools::TemplateParams()); }, "Cannot compute J",
         "Cannot compute J without a front template."},
        {"CmdWriteCODData",
         [this] {
             computing.flawGeometry = std::make_unique<ZTools::FlawGeometry>();
             // The flaw geometry is created here because Start leaves the core without a model or
             // flaw. The symmetry flag alone is enough for the refusal.
             computing.flawGeometry->symmetryFlag = true;
         },
         "Display COD", "Not available yet for symmetry cracks."},
        {"CmdWriteCODData",
         [this] {
             // Clears the flag from the case before, which would otherwise bring up the symmetry
             // refusal again instead of the one for notches.
             computing.flawGeometry->symmetryFlag = false;
             ZTools::TemplateParams notch;
             notch.TemplateType = ZTools::TemplateParams::NotchTemplate;
             computing.SetTemplateParams(notch);
         },
         "Display COD", "Not available for notches."},
        {"CmdWriteCODData",
         [this] {
             // A fresh object, so the notch type of the previous case is gone. Collapsed bricks at
             // the front together with an unconstrained front are what the command calls blunt.
             ZTools::TemplateParams blunt;
             blunt.FrontElemType = ZTools::TemplateParams::CollapsedBrickFront;
             blunt.ConstrainedFront = false;
             computing.SetTemplateParams(blunt);
         },
         "Display COD", "Not available for 'blunt' brick template elements."},
        {"CmdSIFWizard",
         [this] {
             // Empty growth data and no template parameters leave no crack front to compute for.
             // The stored SIF parameters do not help: the command still shows its dialog and
             // refuses after it has been accepted.
             computing.growthData = std::make_unique<ZTools::CrackGrowthData>();
             computing.sifCompParams = std::make_unique<ZTools::SifCompParams>();
             computing.stateFlags |= Z3DCore::SifsComputed;
             computing.templateParams.reset();
         },
         "SIFs cannot be computed", "SIFs cannot be computed.\nThere are no crack fronts defined."},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.text);
        c.prepare();
        std::string caption;
        std::vector<std::string> texts;
        // This command opens its method dialog before the refusal, so the answer to the box is
        // queued from inside the answer to the dialog. The other commands refuse at once and need
        // a single answer.
        if (std::string(c.command) == "CmdSIFWizard") {
            // The method is asked first.
            GuiTest::AnswerModal([&caption, &texts](FXWindow* dialog) {
                CancelNextBox(caption, texts);
                dialog->handle(nullptr, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
            });
        } else {
            CancelNextBox(caption, texts);
        }
        Run(c.command);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(caption, c.caption);
        EXPECT_TRUE(Contains(texts, c.text));
        EXPECT_TRUE(WindowTitles().empty());
    }
    // Both J refusals must come before the core is asked to compute.
    EXPECT_EQ(computing.jRuns, 0);
    (void)application;
}

TEST_F(ResultCommands, CodIsComputedAtAThirdOfTheTemplateRadiusOrTheGrowthStep)
{
    Zorva3DObject& application = Start();
    // The lookup returns the common command type, and static_cast does not check the real one. The
    // name must therefore stay registered with this class for the call to Distance to be valid.
    auto& command = static_cast<CmdWriteCODData&>(*application.commands.Get("CmdWriteCODData"));
    // The default, used while there are neither templates nor growth parameters to derive a
    // distance from.
    EXPECT_DOUBLE_EQ(command.Distance(), 0.01);

    ZTools::TemplateParams absolute;
    absolute.UseTemplates = true;
    absolute.RadiusType = ZTools::TemplateParams::AbsoluteRadius;
    // The list may already hold radii, so it is emptied first to make 0.3 the first and only one.
    absolute.Radii.Clear();
    absolute.Radii.Append(0.3);
    computing.SetTemplateParams(absolute);
    // An absolute radius is a length and can be used directly: 0.3 / 3 = 0.1.
    EXPECT_DOUBLE_EQ(command.Distance(), 0.1);

    ZTools::TemplateParams relative = absolute;
    // The copy keeps the 0.3, but a relative radius is no length by itself. The expected distance
    // must therefore no longer come from it.
    relative.RadiusType = ZTools::TemplateParams::RelativeRadius;
    computing.SetTemplateParams(relative);
    computing.GetGrowthVariables().distStep = 0.6;
    EXPECT_DOUBLE_EQ(command.Distance(), 0.01);   // growth parameters not set
    // With the flag set the growth step counts, and a third of it is used: 0.6 / 3 = 0.2. Before
    // that, the same 0.6 was ignored and the default applied.
    computing.stateFlags |= Z3DCore::GrowthParamsSet;
    EXPECT_DOUBLE_EQ(command.Distance(), 0.2);

    // The computed distance goes to the core and the viewer opens.
    command.Execute();
    // The same value that Distance returned just before, so Execute uses that calculation and not
    // one of its own.
    EXPECT_DOUBLE_EQ(computing.codDistance, 0.2);
    EXPECT_TRUE(Contains(WindowTitles(), "Crack Opening Displacements"));
}

TEST_F(ResultCommands, ACftStressFileOfACodeWithoutWrapperOpensNothing)
{
    Zorva3DObject& application = Start();
    auto& command = static_cast<CmdPlotCFTStressFile&>(*application.commands.Get("CmdPlotCFTStressFile"));
    ZTools::SifCompParams::InitialField field;
    field.modelType = 1;
    std::string caption;
    std::vector<std::string> texts;
    // The refusal comes as a modal box inside Plot, so its answer has to be waiting before the
    // call.
    CancelNextBox(caption, texts);
    // The return value tells the caller that no plot was opened. Checking it together with the box
    // shows that the failure is reported both ways.
    EXPECT_FALSE(command.Plot(field));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_TRUE(Contains(texts, "No solver wrapper for this analysis code"));
    EXPECT_TRUE(WindowTitles().empty());
}

TEST_F(ResultCommands, ModelCommandsHandTheirResultsToTheCore)
{
    Zorva3DObject& application = Start();
    // Tractions added by a cancelled traction dialog go again, last first.
    static_cast<CmdCrackTractionDialog&>(*application.commands.Get("CmdCrackTractionDialog"))
        .DeleteAdded([] {
            // The lambda is called on the spot to build the argument, as the list is filled one
            // index at a time.
            ZTools::List<int> added;
            for (int index : {2, 3, 4})
                added.Append(index);
            return added;
        }());
    // The highest index goes first. Where removing an entry moves the later ones down, deleting 2
    // first would turn the old 3 into the new 2, and the next deletion would hit the wrong
    // traction.
    EXPECT_EQ(computing.deleted, (std::vector<int>{4, 3, 2}));

    // An accepted initial-stress field switches its group on and counts as stored.
    ZTools::SifCompParams::InitialField field;
    // Only one field is filled in and then stored twice below, once for stress and once for
    // strain, so the group must follow from the command and not from the field.
    field.modelType = 4;
    field.meshFile = String("outside.inp");
    field.resultsFile = String("outside.dtp");
    field.scale = 2.0;
    static_cast<CmdInitFieldFile&>(*application.commands.Get("CmdInitStressFile")).Store(field);
    // This test has set no SIF parameters, so Store has to supply the object itself before it can
    // fill in a group.
    ASSERT_NE(computing.sifCompParams, nullptr);
    EXPECT_TRUE(computing.sifCompParams->initStress.present);
    EXPECT_STREQ(computing.sifCompParams->initStress.meshFile.CStr(), "outside.inp");
    EXPECT_DOUBLE_EQ(computing.sifCompParams->initStress.scale, 2.0);
    EXPECT_FALSE(computing.sifCompParams->initStrain.present);
    // The flag is what makes other commands accept the stored parameters, so storing a field has
    // to set it even though no SIF has been computed.
    EXPECT_NE(computing.stateFlags & Z3DCore::SifsComputed, 0);
    static_cast<CmdInitFieldFile&>(*application.commands.Get("CmdInitStrainFile")).Store(field);
    EXPECT_TRUE(computing.sifCompParams->initStrain.present);
    // Storing the strain field must add to the existing parameters. If Store started from a new
    // object, the stress group would be off again here.
    EXPECT_TRUE(computing.sifCompParams->initStress.present);
}

namespace {

/// Answers the boxes that follow one after the other: "yes", "no", or a
/// file path for a save dialog; each box's texts are kept (the dialog's title
/// for a file dialog).
void AnswerInTurn(std::vector<std::string> answers, std::vector<std::string>& seen)
{
    // Ends the recursion. After the last answer nothing more is queued.
    if (answers.empty())
        return;
    // The remaining answers are copied into the lambda, because it runs after this call has
    // returned. The list of texts is a reference and must outlive the whole chain of boxes.
    GuiTest::AnswerModal([answers, &seen](FXWindow* modal) {
        const std::string answer = answers.front();
        // Queues the rest before this box is answered, because the next box can open while the
        // answer is still being handled.
        AnswerInTurn(std::vector<std::string>(answers.begin() + 1, answers.end()), seen);
        if (answer == "yes" || answer == "no") {
            std::vector<std::string> texts;
            CollectLabels(modal, texts);
            // Keeps the long texts and drops short ones such as button labels, so the result can
            // be compared with the question alone. A question of 20 characters or fewer would be
            // dropped too.
            for (const std::string& text : texts)
                if (text.size() > 20)
                    seen.push_back(text);
            modal->handle(nullptr,
                          FXSEL(SEL_COMMAND, answer == "yes" ? FXMessageBox::ID_CLICKED_YES
                                                             : FXMessageBox::ID_CLICKED_NO),
                          nullptr);
            return;
        }
        // Any answer other than yes or no is taken as a path, and the modal must then be a dialog
        // around a file panel, since neither cast is checked.
        auto* box = static_cast<Z3DDialogBox*>(modal);
        seen.push_back(box->getTitle().text());
        auto* browser = static_cast<Z3DFilePanel*>(box->Panel());
        // Splits at the last slash: "/home/run/rates.txt" gives the directory "/home/run" and the
        // name "rates.txt". The path needs a slash, as without one the whole string would serve as
        // both.
        const std::string directory = answer.substr(0, answer.rfind('/'));
        browser->fileName.Set(String(answer.substr(answer.rfind('/') + 1).c_str()));
        browser->path.Set(String(directory.c_str()));
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
}

// The tests compare these texts in full, line breaks included, so a change of wording or wrapping
// in the command has to be made here as well.
const char* const kUseThem =
    "The crack growth parameters were modified in the dialog.\nUse the modified parameters for future crack growth?";
const char* const kSaveThem = "Save the modified parameters to a file for\nuse with a future model?";
const char* const kStandAlone = "The crack growth parameters were modified in the dialog.\nSave the modified "
                                "parameters to a file for\nuse with a future model?";

} // namespace

TEST_F(ResultCommands, ChangedLifeParametersAreOfferedForGrowthAndForAFile)
{
    Zorva3DObject& application = Start();
    auto& command = static_cast<CmdLifePrediction&>(*application.commands.Get("CmdLifePrediction"));
    ZTools::GrowthParams params;
    // A growth type that was not chosen, kept for the end of the test, where the file written from
    // it is read back.
    params.growthType = ZTools::GrowthParams::UNSET;
    const std::string path = GuiTest::HomeDirectory() + "/changed.cgp";

    // The answers and the expected questions match one to one, in the order the boxes appear. A
    // path is needed only where the user agrees to save, which is why the first case has three
    // answers and three texts.
    const struct {
        const char* name;
        bool keptInFile;
        bool onModel;
        std::vector<std::string> answers;
        std::vector<std::string> asked;
        int paramsSet;
        bool saved;
    } cases[] = {
        {"both offers taken", false, true, {"yes", "yes", path}, {kUseThem, kSaveThem, "Growth parameters file"}, 1,
         true},
        {"no to growth still offers the file", false, true, {"no", "no"}, {kUseThem, kSaveThem}, 0, false},
        {"already in a file: only the growth question", true, true, {"yes"}, {kUseThem}, 1, false},
        {"stand-alone: the one combined question", false, false, {"no"}, {kStandAlone}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one path. Without this the file from the first case would still be there
        // and the later ones would seem to have saved it.
        std::filesystem::remove(path);
        computing.paramsSet = 0;
        std::vector<std::string> seen;
        AnswerInTurn(c.answers, seen);
        // Called directly with the two flags, so the choice of questions is tested without opening
        // the life window.
        command.OfferModifiedParams(params, c.keptInFile, c.onModel);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(seen, c.asked);
        EXPECT_EQ(computing.paramsSet, c.paramsSet);
        EXPECT_EQ(std::filesystem::exists(path), c.saved);
    }

    // The saved file reads back, a never chosen growth type as subcritical.
    std::vector<std::string> seen;
    // The list is empty here, so one path is a chain of one answer: SaveParams goes straight to
    // the save dialog.
    AnswerInTurn({path}, seen);
    ASSERT_TRUE(command.SaveParams(params));
    std::ifstream in(path);
    ZTools::FileIterator lines(in, String(path.c_str()));
    ZTools::GrowthParams read;
    // Starts from UNSET so that the expected type can only come from reading the file, not from a
    // default in the new object.
    read.growthType = ZTools::GrowthParams::UNSET;
    read.Read(lines);
    EXPECT_EQ(read.growthType, ZTools::GrowthParams::SUBCRITICAL);
}

namespace {

/// Answers the "Fatigue life" frame: looks at its window, then dismisses it.
void AnswerLifeWindow(const std::function<void(FatigueLifing*)>& look)
{
    GuiTest::AnswerModal([look](FXWindow* modal) {
        auto* frame = dynamic_cast<Z3DPopupFrame*>(modal);
        ASSERT_NE(frame, nullptr);
        EXPECT_STREQ(frame->getTitle().text(), "Fatigue life");
        // The frame is just the container; the life window is the first child of its content. The
        // checks are made while the modal is open, since the window cannot be relied on after it
        // has been dismissed.
        auto* window = dynamic_cast<FatigueLifing*>(frame->content->getFirst());
        ASSERT_NE(window, nullptr);
        look(window);
        // Dismissing the frame ends the modal loop. The menu choice or Run in the test returns
        // only after that.
        frame->handle(frame->dismissButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
}

} // namespace

TEST_F(ResultCommands, FatigueLifePredictionsOpensTheLifeWindowWithOrWithoutAModel)
{
    Start();
    // Without a model: an empty window that exports its own SIF data.
    AnswerLifeWindow([](FatigueLifing* window) {
        // No data, no core and no life writer: with no model the window has nothing to take over
        // and starts empty. Reading SIFs from a file is then the way in, so that button is enabled
        // while the one for the parameters is not.
        EXPECT_FALSE(window->sifData);
        EXPECT_EQ(window->core, nullptr);
        EXPECT_FALSE(window->lifeWriter);
        auto* writer = dynamic_cast<FatigueGrowthWriteCallback*>(window->frontWriter.get());
        ASSERT_NE(writer, nullptr);
        // The writer has to point back to this window, since there is no core whose data it could
        // export.
        EXPECT_EQ(writer->dialog, window);
        EXPECT_TRUE(window->readSifButton->isEnabled());
        EXPECT_FALSE(window->setParamsButton->isEnabled());
    });
    Choose("Fatigue Life Predictions...");
    EXPECT_TRUE(GuiTest::ModalAnswered());

    // On the model: copies of the core's history and parameters, the core's writers.
    ModelWithFront();
    GiveSifs();
    computing.growthParams = std::make_unique<ZTools::GrowthParams>();
    // A pointer to the base type, ready to be compared with the core the window holds, and simple
    // to copy into the lambda.
    ZCore::Z3DCore* core = &computing;
    AnswerLifeWindow([core](FatigueLifing* window) {
        ASSERT_TRUE(window->sifData);
        // Different addresses with the same number of steps: the window works on a copy, and edits
        // made there do not reach the core's history. The growth parameters are checked the same
        // way below.
        EXPECT_NE(window->sifData.get(), core->growthData.get());
        EXPECT_EQ(window->sifData->steps.Count(), 1);
        ASSERT_TRUE(window->growthParams);
        EXPECT_NE(window->growthParams.get(), core->growthParams.get());
        EXPECT_EQ(window->core, core);
        EXPECT_NE(dynamic_cast<CmdLifeWriteCallback*>(window->lifeWriter.get()), nullptr);
        EXPECT_NE(dynamic_cast<CmdFrontWriteCallback*>(window->frontWriter.get()), nullptr);
    });
    Run("CmdLifePrediction");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // GiveSifs marked the results as having SIFs, so opening the window must not start a
    // computation.
    EXPECT_EQ(computing.sifRuns, 0);
}

TEST_F(ResultCommands, AGreyedFatigueLifeEntrySaysWhatItWaitsFor)
{
    Start();
    FXMenuCommand* entry = nullptr;
    for (FXMenuPane* pane : object->mainWindow->menuPanes)
        for (FXWindow* child = pane->getFirst(); child; child = child->getNext())
            if (auto* item = dynamic_cast<FXMenuCommand*>(child); item && item->getText() == "Fatigue Life Predictions...")
                entry = item;
    ASSERT_NE(entry, nullptr);
    // Kept before the first refresh, as greying replaces the entry's help with a text on what is
    // missing and the original must come back at the end.
    const std::string ownHelp = entry->getHelpText().text();
    // Changes made directly to the core do not reach the menu by themselves, so each state below
    // needs this call before the entry is checked.
    const auto refresh = [this] {
        for (auto pair : object->commands)
            object->commandStack.UpdateEnabled(pair.value.get());
    };
    // One crack step, analysed and its SIFs computed: the life needs a second step.
    ModelWithFront();
    GiveSifs();
    refresh();
    ASSERT_FALSE(entry->isEnabled());
    std::string help = entry->getHelpText().text();
    EXPECT_NE(help.find("Needs the SIFs of two crack steps or more"), std::string::npos) << help;
    // The reason is shown in both places and has to be the same, so that the tip and the help line
    // do not contradict each other.
    EXPECT_EQ(std::string(entry->getTipText().text()), help);
    // Grown, before the grown crack's analysis: its results are missing too.
    computing.growthData->EnsureStepFrontPoint(1, 0, 1);
    // A second step now exists with a front of two points and no SIFs. Clearing the results as
    // well gives two things missing at once, and the help must name both.
    computing.stateFlags &= ~Z3DCore::Results;
    refresh();
    ASSERT_FALSE(entry->isEnabled());
    help = entry->getHelpText().text();
    EXPECT_NE(help.find("the results of an analysis"), std::string::npos) << help;
    EXPECT_NE(help.find("the SIFs of the grown crack"), std::string::npos) << help;
    // Analysed and its SIFs computed: enabled, with its own help again.
    computing.stateFlags |= Z3DCore::Results;
    // Only the second of the two points gets the bit. The entry is enabled all the same, so SIFs
    // on one point of the step's front are enough.
    computing.growthData->steps[1].fronts[0].points[1].presence |= ZTools::FrontPoint::HAS_KS;
    refresh();
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_EQ(std::string(entry->getHelpText().text()), ownHelp);
}

TEST_F(ResultCommands, GrowthValuesAreRefusedForTheFirstSpectrumOrDynamicPairingEvent)
{
    Start();
    ModelWithFront();
    GiveSifs();
    // The first two cases refuse with a message and the third opens the window. All three are
    // modal and end on Cancel, so one loop with one kind of answer covers them.
    const struct {
        int first;
        const char* caption;
        const char* text;
    } cases[] = {
        {ZTools::LoadEvent::SPECTRUM, "Spectrum Event Information",
         "Growth display currently not available for spectrum events."},
        {ZTools::LoadEvent::DYNAMIC_PAIR, "Dynamic Pairing Event Information",
         "Growth display currently not available for dynamic pairing events."},
        // An ordinary first event: the window opens.
        {ZTools::LoadEvent::SIMPLE_CYCLIC, "Crack front growth values", "Load event"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // The later ordinary event does not matter.
        auto schedule = std::make_unique<ZTools::FatigueLoadSchedule>();
        // The first event decides. With SPECTRUM first and a cyclic event second the command
        // refuses, while cyclic first lets the window open.
        schedule->AddEvent(std::make_unique<ZTools::LoadEvent>(c.first, false));
        schedule->AddEvent(std::make_unique<ZTools::LoadEvent>(ZTools::LoadEvent::SIMPLE_CYCLIC, false));
        // New parameters in each round, so the schedule of the previous case does not carry over.
        // The core takes ownership of the schedule on the next line.
        computing.growthParams = std::make_unique<ZTools::GrowthParams>();
        computing.growthParams->loadSchedule = std::move(schedule);
        std::string caption;
        std::vector<std::string> texts;
        CancelNextBox(caption, texts);
        Run("CmdGrowthData");
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(caption, c.caption);
        EXPECT_TRUE(Contains(texts, c.text));
    }
    // The SIFs were there: nothing was computed, and step 0 got its load-step map.
    EXPECT_EQ(computing.sifRuns, 0);
    // ModelWithFront sets no map, so this one was made on the way. The check stands after the loop
    // and holds for the three runs together.
    EXPECT_NE(computing.growthData->GetLoadStepMap(0), nullptr);
}

TEST_F(ResultCommands, TheGrowthRateFileAsksForTheStepOnlyWhenThereAreSeveral)
{
    Start();
    ModelWithFront();
    GiveSifs();
    const std::string path = GuiTest::HomeDirectory() + "/rates.txt";
    std::vector<std::string> seen;
    AnswerInTurn({path}, seen);
    Run("CmdGrowthRateFile");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(seen, (std::vector<std::string>{"Save File As"}));
    EXPECT_EQ(computing.rateFile, path);
    // With a single step there is nothing to choose: the command passes -1 instead of an index and
    // shows only the save dialog.
    EXPECT_EQ(computing.rateStep, -1);

    // Two crack steps: the step is chosen first (the last one offered first).
    computing.growthData->EnsureStepFrontPoint(1, 0, 0);
    // The new step needs SIFs of its own to count as one that can be chosen.
    computing.growthData->steps[1].fronts[0].points[0].presence |= ZTools::FrontPoint::HAS_KS;
    const std::string second = GuiTest::HomeDirectory() + "/rates2.txt";
    std::string stepTitle;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        stepTitle = static_cast<FXTopWindow*>(modal)->getTitle().text();
        // Queued from within the step dialog, because the save dialog follows as soon as the step
        // is accepted.
        AnswerInTurn({second}, seen);
        modal->handle(nullptr, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    Run("CmdGrowthRateFile");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(stepTitle, "Crack Growth Step");
    EXPECT_EQ(computing.rateFile, second);
    // The dialog was accepted without touching the selection, so index 1, the second and last
    // step, is the one offered first.
    EXPECT_EQ(computing.rateStep, 1);
}

namespace {

// The first window of the class under the window, depth first.
template <class Wanted>
Wanted* FindUnder(FXWindow* window)
{
    // Looks at each child before going down into it, and finishes one branch before turning to the
    // next. The starting window itself is not tested, and null means that nothing below it
    // matches.
    for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
        if (auto* found = dynamic_cast<Wanted*>(child))
            return found;
        if (Wanted* deeper = FindUnder<Wanted>(child))
            return deeper;
    }
    return nullptr;
}

std::string ReadWhole(const std::string& path)
{
    // Opened in binary mode so that line ends are not translated and the text can be compared byte
    // for byte. A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST_F(ResultCommands, TheGrowthValuesWindowOpensFromItsMenuEntry)
{
    Start();
    ModelWithFront();
    GiveSifs();
    ZTools::FrontPoint& point = computing.growthData->steps[0].fronts[0].points[0];
    // The presence bit was set by GiveSifs; this adds the value behind it. The 10 is the starting
    // figure for the Kmax checked at the end.
    point.Ks.Append(ZTools::Trivex(10.0, 0.0, 0.0));
    ZTools::LoadStepMap map;
    map.EnsureSteps(1);
    computing.growthData->SetLoadStepMap(0, map);
    computing.growthParams = std::make_unique<ZTools::GrowthParams>();
    computing.growthParams->growthType = ZTools::GrowthParams::SUBCRITICAL;
    auto schedule = std::make_unique<ZTools::FatigueLoadSchedule>();
    auto event = std::make_unique<ZTools::SimpleCyclic>();
    event->repeatCount = 1;
    event->r = 0.1;
    // Refers to load step 1, the one that EnsureSteps(1) provides in the map, and applies the
    // factor 2.0 to it.
    event->kmax.items.Append(ZTools::LoadStepList::LoadStepItem(1, ZTools::LoadStepList::SUB_NONE, 2.0, 1.0, 0.0));
    schedule->AddEvent(std::move(event));
    computing.growthParams->loadSchedule = std::move(schedule);

    std::string title;
    // Stays at -1 when the dialog or its curve is not found, so the comparison at the end fails
    // instead of reading something that is not there.
    double kmax = -1.0;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        title = static_cast<FXTopWindow*>(modal)->getTitle().text();
        // Searched for at any depth, because the modal window is not necessarily the dialog itself
        // but may be a frame around it.
        if (auto* dialog = FindUnder<KsGrowthDialog>(modal)) {
            const auto& curves = dialog->plotManager.plotRecords[dialog->pagePlots[0]].storedCurves;
            // Both the list of curves and the first curve may be empty. The order of the two tests
            // matters, as the second indexes into what the first has checked.
            if (curves.Count() > 0 && curves[0].Count() > 0)
                kmax = curves[0][0].second;
        }
        modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    Choose("Crack Front Fatigue Values...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Crack front growth values");
    // The KI of 10 on the point times the factor 2.0 of the load step gives 20, so the plot shows
    // the loaded value and not the bare SIF.
    EXPECT_DOUBLE_EQ(kmax, 20.0);
    EXPECT_EQ(computing.sifRuns, 0);
}

TEST_F(ResultCommands, TheGrowthHistoryWindowSavesItsCopyToAFileOnly)
{
    Start();
    computing.growthData = std::make_unique<ZTools::CrackGrowthData>();
    // Two named steps, so that one can be removed in the window and the difference between the
    // copy and the core can be seen.
    computing.growthData->AppendStep(String("first"));
    computing.growthData->AppendStep(String("second"));
    computing.growthParams = std::make_unique<ZTools::GrowthParams>();
    const std::string path = GuiTest::HomeDirectory() + "/history.fcg";

    std::string acceptLabel;
    std::string historyTitle;
    std::vector<std::string> seen;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* dialog = dynamic_cast<ZTools::GrowthHistDialog*>(modal);
        // An unexpected window is cancelled before leaving, because without an answer the modal
        // loop would not end and the test would hang.
        if (!dialog) {
            ADD_FAILURE() << "not the history window";
            modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            return;
        }
        acceptLabel = dialog->acceptButton->getText().text();
        historyTitle = dialog->getTitle().text();
        // An edit in the window: the second step goes.
        dialog->GetGrowthData()->steps.RemoveAt(1);
        // Queued after the edit and before Save is pressed: the save dialog opens within that
        // press, and the file must be written from the edited copy.
        AnswerInTurn({path}, seen);
        dialog->handle(dialog->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    Choose("Create Growth History...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(acceptLabel, "Save");
    EXPECT_EQ(historyTitle, "Create Growth History");
    EXPECT_EQ(seen, (std::vector<std::string>{"Save File As"}));

    // The file holds the edited copy and the parameters; the core keeps both steps.
    ZTools::CrackGrowthData edited;
    edited.AppendStep(String("first"));
    std::ostringstream expected;
    // The expected text comes from the same writer as the file. The test therefore checks which
    // data were saved and stays valid when the format changes.
    ZTools::WriteGrowthHistory(expected, edited, computing.growthParams.get());
    EXPECT_EQ(ReadWhole(path), expected.str());
    // The edit and the save must both leave the core's history alone.
    EXPECT_EQ(computing.growthData->steps.Count(), 2);
}

TEST_F(ResultCommands, TheSifPathViewerOpensFromItsMenuEntryAndWritesThroughTheCore)
{
    Start();
    ModelWithFront();
    ZTools::CrackGrowthData& growth = *computing.growthData;
    for (int s = 0; s < 2; ++s) {
        growth.EnsureStepFrontPoint(s, 0, 2);
        for (int i = 0; i < 3; ++i) {
            ZTools::FrontPoint& point = growth.steps[s].fronts[0].points[i];
            point.presence = ZTools::FrontPoint::HAS_NPOS | ZTools::FrontPoint::HAS_COORD |
                             ZTools::FrontPoint::HAS_KS;
            point.NPos = i / 2.0;
            point.Coord = ZTools::Trivex(i, s, 0);
            // Step 0 gets a KI of 1 and step 1 a KI of 2, so the values along the path differ from
            // one front to the next.
            point.Ks.Append(ZTools::Trivex(s + 1.0, 0, 0));
        }
    }
    Choose("SIF's Along a Path...");
    EXPECT_EQ(computing.sifRuns, 0);
    const std::vector<FXTopWindow*> windows = OpenWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_STREQ(windows[0]->getTitle().text(), "Stress intensity factors");
    auto* window = dynamic_cast<Z3DTopLevel*>(windows[0]);
    ASSERT_NE(window, nullptr);
    auto* viewer = dynamic_cast<KsPathDialog*>(window->content->getFirst());
    ASSERT_NE(viewer, nullptr);
    EXPECT_NE(dynamic_cast<CmdSIFPathWriteCallback*>(viewer->writeCallback.get()), nullptr);
    ASSERT_NE(viewer->pathPanel->Path(), nullptr);
    // One entry for each of the two fronts the path crosses.
    EXPECT_EQ(viewer->pathPanel->Path()->entries.Count(), 2);

    // The application's callback has the core write the table.
    viewer->delimiter.Set(1);
    const std::string path = GuiTest::HomeDirectory() + "/path.sif";
    std::vector<std::string> seen;
    AnswerInTurn({path}, seen);
    // Sends the command of the button for the path file directly to the viewer. The save dialog
    // opens inside this call and takes the answer queued just above, so the file is complete when
    // it is read below.
    viewer->handle(viewer, FXSEL(SEL_COMMAND, KsPathDialog::ID_CREATE_PATH_FILE), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    std::ifstream in(path);
    std::string header;
    std::getline(in, header);
    // Tabs between the names show that the delimiter picked in the viewer reached the writer. Only
    // the start of the line is compared, so further columns may follow.
    EXPECT_EQ(header.rfind("Length\tKI\tKII\tKIII", 0), 0u) << header;

    window->handle(window, FXSEL(SEL_COMMAND, FXTopWindow::ID_CLOSE), nullptr);
    GuiTest::Settle();
    EXPECT_TRUE(WindowTitles().empty());
}
