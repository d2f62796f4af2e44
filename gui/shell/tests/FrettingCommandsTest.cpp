// The fretting menu's commands through their menu items.
#include "base/InterpFunc.h"
#include "core/CoreRecords.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "growth/fretting/FrettingLifeData.h"
#include "gui/commands/FrettingCommands.h"
#include "gui/dialogs/fretting/FrettingDialogs.h"
#include "gui/dialogs/fretting/FrettingLifeWizard.h"
#include "gui/dialogs/fretting/FrettingNucleationWizard.h"
#include "gui/dialogs/fretting/LoadStepChoosers.h"
#include "gui/dialogs/fretting/SurfResidualPages.h"
#include "gui/dialogs/model/SelectSurface.h"
#include "gui/dialogs/model/SurfFaces.h"
#include "gui/framework/ObsButtons.h"
#include "gui/shell/tests/ShellFixture.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using ZTools::String;

// Each test first registers an answer with GuiTest::AnswerModal and then picks the menu item,
// because the dialog runs inside ChooseMenuItem and the handler has to be waiting by then.
// ModalAnswered afterwards proves that the dialog really came up, so a command that silently did
// nothing cannot pass.
class FrettingMenu : public ApplicationObject {
protected:
    /// The application with a fretting model whose life data was read from
    /// a file of eight points on a two-term power law.
    Zorva3DObject& BuildWithLifeData()
    {
        // The setting goes in before Build, so it is already in place whenever the application
        // makes its menus.
        ZTools::SettingsRegistry::Instance().WriteString("prog_defs", "fretting", "true");
        Zorva3DObject& application = Build();
        application.mainWindow->create();
        core.femModel = std::make_unique<ZTools::FemModel>();
        core.stateFlags = ZCore::Z3DCore::MeshData | ZCore::Z3DCore::Results;
        core.frettingParams = std::make_unique<ZCore::FrettingState>();
        core.frettingParams->modelFileName = String("pad.inp");
        lifeFile = GuiTest::HomeDirectory() + "/life.txt";
        std::ofstream out(lifeFile);
        out << "cycles stress\n";
        // Each row is n, a space and the sum of both terms. For n = 1000 that is 113.303 + 28.318,
        // written as "1000 141.621" at the stream's default six digits. From 1e6 on the cycles
        // appear in exponent form, as in "1e+06 34.3115", so the reader has to accept both
        // notations.
        for (double n : {1e3, 3e3, 1e4, 3e4, 1e5, 3e5, 1e6, 3e6})
            out << n << ' ' << 900 * std::pow(n, -0.3) + 40 * std::pow(n, -0.05) << '\n';
        out.close();
        core.frettingParams->lifeData = std::make_unique<ZTools::FrettingLifeData>();
        // Only the name is set and nothing is read here, so the points stay empty until a command
        // loads the file. The cancel test relies on that.
        core.frettingParams->lifeData->fileName = String(lifeFile.c_str());
        return application;
    }
    // Full path of the written file, kept so that tests can compare it with the core's name, look
    // for it in messages or delete the file.
    std::string lifeFile;
};

TEST_F(FrettingMenu, ImportNucleationDataOpensTheLifeDataWizard)
{
    Zorva3DObject& application = BuildWithLifeData();
    // The address serves as the object's identity: an equal pointer after the command means that
    // the life data was not replaced.
    const ZTools::FrettingLifeData* before = core.frettingParams->lifeData.get();

    // Cancel: the core's life data stays the object it was, unread.
    std::string title;
    int points = 0;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* wizard = dynamic_cast<FrettingReadDataWizard*>(modal);
        // A failed ASSERT leaves only this lambda, not the test body, so the results are checked
        // again after the menu call.
        ASSERT_NE(wizard, nullptr);
        title = wizard->getTitle().text();
        // Title and count are copied out while the wizard is open, since the test looks at them
        // only after the command has returned.
        points = wizard->page->scatter.Count();
        wizard->handle(wizard, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    ChooseMenuItem(application, "Import Nucleation Data...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Fretting read data");
    EXPECT_EQ(points, 8) << "the wizard shows the file the life data read last";
    EXPECT_EQ(core.frettingParams->lifeData.get(), before);
    // Eight points in the wizard but none here shows that the page read the file into data of its
    // own.
    EXPECT_EQ(before->points.Count(), 0);

    // Finish: the core reads the file again and fits the chosen curve.
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* wizard = dynamic_cast<FrettingReadDataWizard*>(modal);
        ASSERT_NE(wizard, nullptr);
        wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    ChooseMenuItem(application, "Import Nucleation Data...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    const ZTools::FrettingLifeData& life = *core.frettingParams->lifeData;
    EXPECT_STREQ(life.fileName.CStr(), lifeFile.c_str());
    // The file has nine lines. The heading "cycles stress" does not count as a point, which leaves
    // eight.
    EXPECT_EQ(life.points.Count(), 8);
    EXPECT_EQ(life.fitType, 1);
    EXPECT_EQ(life.fitId, 2);
    // The curve behind the file also has four numbers: 900, -0.3, 40 and -0.05.
    EXPECT_EQ(life.coefficients.Count(), 4);
}

TEST_F(FrettingMenu, AFileTheCoreCannotOpenIsShown)
{
    Zorva3DObject& application = BuildWithLifeData();
    std::string caption;
    std::vector<std::string> texts;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* wizard = dynamic_cast<FrettingReadDataWizard*>(modal);
        ASSERT_NE(wizard, nullptr);
        // The file goes away between the page's read and the core's.
        std::remove(lifeFile.c_str());
        // The error box opens while the finish command below is still being handled, so its answer
        // must be registered first. Registered afterwards, it would come too late for that box.
        CancelNextBox(caption, texts);
        wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    ChooseMenuItem(application, "Import Nucleation Data...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "ZORVA3D Error");
    // The path may stand in any one of the box's texts, so all of them are searched and one hit is
    // enough.
    bool named = false;
    for (const std::string& text : texts)
        named = named || text.find(lifeFile) != std::string::npos;
    EXPECT_TRUE(named) << "the message names the file";
}

/// A core that keeps what the nucleation was asked for instead of computing it.
class NucleationCore : public ZCore::Z3DCore {
public:
    // The arguments are references into the caller's data, so what the tests need is copied into
    // members that outlive the call. Of the residual curve only the number of points is kept.
    // modelType can be written to, but is left as it came.
    void FretNucleationCycles(int& modelType, const ZTools::FrettingParams& params, int averaging,
                              const String& saveFile, bool addResidual, const ZTools::InterpFunc& residual,
                              const String& residualFile, const ZTools::Pair<int, int>& maxStep,
                              const ZTools::Pair<int, int>& minStep) override
    {
        ++calls;
        lastType = modelType;
        lastParams = params;
        lastAveraging = averaging;
        lastSaveFile = saveFile;
        lastAddResidual = addResidual;
        lastResidualPoints = residual.Count();
        lastResidualFile = residualFile;
        lastMax = maxStep;
        lastMin = minStep;
    }
    int calls = 0;
    int lastType = -1;
    ZTools::FrettingParams lastParams;
    int lastAveraging = -1;
    String lastSaveFile;
    bool lastAddResidual = false;
    int lastResidualPoints = 0;
    String lastResidualFile;
    // Substep -1 occurs in the real pairs, such as {1, -1}, so -1 would not stand out as "not
    // set". -9 does.
    ZTools::Pair<int, int> lastMax{-9, -9};
    ZTools::Pair<int, int> lastMin{-9, -9};
};

// This fixture passes its own recording core to Build, so tests must look at nucleationCore and
// not at the core that FrettingMenu uses.
class FrettingNucleationMenu : public ApplicationObject {
protected:
    void SetUp() override
    {
        ApplicationObject::SetUp();
        // A fatal failure in the base SetUp ends only that function, so it has to be asked for
        // here before going on.
        if (HasFatalFailure())
            return;
        home = GuiTest::HomeDirectory();
        previousDirectory = std::filesystem::current_path();
        // The residual surface file lies in the working directory.
        std::filesystem::current_path(home);
    }
    void TearDown() override
    {
        // The working directory belongs to the whole process. Without this step later tests would
        // start in this test's home directory. It is undone before the base teardown, in reverse
        // order of SetUp.
        std::filesystem::current_path(previousDirectory);
        ApplicationObject::TearDown();
    }
    /// Two separate bricks, elements 120 and 447, every face on the outside.
    static void Bricks(ZTools::FemModel& model)
    {
        const int ids[2] = {120, 447};
        for (int e = 0; e < 2; ++e) {
            ZTools::List<int> nodes;
            for (int c = 0; c < 8; ++c) {
                // Nodes are 101 to 108 for the first brick and 201 to 208 for the second. The bits
                // of c give the corner: for e = 1 and c = 5 the node is 206 at (4, 0, 1). The
                // bricks span x from 0 to 1 and from 3 to 4 and share no node, so no face is
                // hidden between them.
                const int node = 100 * (e + 1) + c + 1;
                model.AddNode(node, ZTools::Trivex(3.0 * e + (c & 1), (c >> 1) & 1, (c >> 2) & 1), 0);
                nodes.Append(node);
            }
            model.AddElem(ids[e], 1, ZTools::FemModel::ElemBrick8, nodes);
        }
    }
    /// The application with a fretting model of the result sets, fretting
    /// menu on.
    Zorva3DObject& BuildWithResults(int resultSets)
    {
        ZTools::SettingsRegistry::Instance().WriteString("prog_defs", "fretting", "true");
        Zorva3DObject& application = Build(&nucleationCore);
        application.mainWindow->create();
        nucleationCore.femModel = std::make_unique<ZTools::FemModel>();
        Bricks(*nucleationCore.femModel);
        nucleationCore.femResults = std::make_unique<ZTools::FemResults>();
        nucleationCore.femResults->AddType(ZTools::FemResults::Stress, 0);
        nucleationCore.femResults->AddType(ZTools::FemResults::TotalStrain, 0);
        nucleationCore.stateFlags = ZCore::Z3DCore::MeshData | ZCore::Z3DCore::Results;
        nucleationCore.modelFileName = String("pad");
        ZCore::FrettingState& state = nucleationCore.GetFretModelData();
        state.modelFileName = String((home + "/pad.inp").c_str());
        // Step numbers count from 1 with substep -1: three sets give {1, -1}, {2, -1} and {3, -1}.
        // With zero the list stays empty and lastId becomes {0, -1}, the case of a model without
        // results.
        for (int i = 1; i <= resultSets; ++i)
            state.resultIds.Append({i, -1});
        state.firstId = {1, -1};
        state.lastId = {resultSets, -1};
        // The model and results were put into the core after Build, so the enabled state of every
        // command is worked out again before a test picks one.
        for (auto entry : application.commands)
            application.commandStack.UpdateEnabled(entry.value.get());
        return application;
    }
    static void Next(Z3DWizard& wizard)
    {
        // The command goes straight to the wizard with the button as sender, so no mouse event or
        // visible button is needed.
        wizard.handle(wizard.nextButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_NEXT), nullptr);
    }

    NucleationCore nucleationCore;
    std::string home;
    std::filesystem::path previousDirectory;
};

TEST_F(FrettingNucleationMenu, WithoutResultsTheCommandEndsAtOnce)
{
    Zorva3DObject& application = BuildWithResults(0);
    // The depth is compared again at the end, so a status text that the command pushed and did not
    // pop shows up as a difference.
    const int statusDepth = application.mainWindow->statusStack.Count();
    const ZCore::FrettingState* before = nucleationCore.frettingParams.get();
    ChooseMenuItem(application, "Fretting crack Nucleation...");
    EXPECT_EQ(application.mainWindow->statusStack.Count(), statusDepth) << "the status text is popped";
    EXPECT_EQ(nucleationCore.frettingParams.get(), before);
    EXPECT_EQ(nucleationCore.calls, 0);
}

TEST_F(FrettingNucleationMenu, ThreeResultSetsAskForThePairAndCancelLeavesTheRecord)
{
    Zorva3DObject& application = BuildWithResults(3);
    const int statusDepth = application.mainWindow->statusStack.Count();
    const ZCore::FrettingState* before = nucleationCore.frettingParams.get();
    std::string title;
    std::vector<std::string> rows;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* box = dynamic_cast<Z3DDialogBox*>(modal);
        ASSERT_NE(box, nullptr);
        title = box->getTitle().text();
        // If the panel is of another type, rows stays empty and the comparison below fails.
        if (auto* chooser = dynamic_cast<ChooseLcPanel*>(box->Panel()))
            rows = GuiTest::Texts(chooser->rows);
        box->handle(box->cancelButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_CANCEL), nullptr);
    });
    ChooseMenuItem(application, "Fretting crack Nucleation...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Load step_substep");
    EXPECT_EQ(rows, (std::vector<std::string>{"step_1_substep_-1", "step_2_substep_-1", "step_3_substep_-1"}));
    EXPECT_EQ(nucleationCore.frettingParams.get(), before);
    EXPECT_TRUE((nucleationCore.frettingParams->lastId == ZTools::Pair<int, int>{3, -1}));
    EXPECT_EQ(nucleationCore.calls, 0);
    EXPECT_EQ(application.mainWindow->statusStack.Count(), statusDepth);
}

TEST_F(FrettingNucleationMenu, PickedResidualFacesAreWrittenBesideTheModelAndHandedToTheCore)
{
    Zorva3DObject& application = BuildWithResults(2);
    std::string title;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* wizard = dynamic_cast<FrettingNucleationWizard*>(modal);
        ASSERT_NE(wizard, nullptr);
        title = wizard->getTitle().text();
        // This choice must arrive at the core as lastType 1.
        wizard->modelPanel->nucleation_model.Set(1);
        Next(*wizard);
        wizard->add_residual.Set(true);
        Next(*wizard);
        wizard->residualPanel->function.AddPoint(0.0, -300.0);
        wizard->residualPanel->function.AddPoint(0.2, 0.0);
        // The points were added to the function directly, not through the page's controls, so the
        // page is told to take them in before the wizard moves on.
        wizard->residualPanel->OnEnter();
        Next(*wizard);
        // The codes read as element number followed by a face digit: 1203 is face 3 of element
        // 120, and 4471 is face 1 of element 447.
        wizard->residualSelectPanel->view->Faces().SelectFaceCodes(ZTools::List<int>{1203, 1205, 4471});
        Next(*wizard);
        wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    ChooseMenuItem(application, "Fretting crack Nucleation...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Fretting nucleation");
    ASSERT_EQ(nucleationCore.calls, 1);
    EXPECT_EQ(nucleationCore.lastType, 1);
    EXPECT_TRUE(nucleationCore.lastAddResidual);
    EXPECT_EQ(nucleationCore.lastResidualPoints, 2);
    // The name has no directory, yet the file is found under home below, because SetUp made home
    // the working directory.
    EXPECT_STREQ(nucleationCore.lastResidualFile.CStr(), "pad_FRET_RS_SURF.txt");
    // With just two result sets no chooser comes up: the first set becomes the maximum and the
    // second the minimum.
    EXPECT_TRUE((nucleationCore.lastMax == ZTools::Pair<int, int>{1, -1}));
    EXPECT_TRUE((nucleationCore.lastMin == ZTools::Pair<int, int>{2, -1}));
    EXPECT_TRUE(nucleationCore.lastParams.Find(String("scale")) && nucleationCore.lastParams.Find(String("G")));
    std::ifstream in(home + "/pad_FRET_RS_SURF.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"1203", "1205", "4471"}));
}

TEST_F(FrettingNucleationMenu, AResidualFileThatCannotBeWrittenStopsBeforeTheCore)
{
    Zorva3DObject& application = BuildWithResults(2);
    // A directory where the file should go.
    std::filesystem::create_directory(home + "/pad_FRET_RS_SURF.txt");
    const ZCore::FrettingState* before = nucleationCore.frettingParams.get();
    std::string caption;
    std::vector<std::string> texts;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* wizard = dynamic_cast<FrettingNucleationWizard*>(modal);
        ASSERT_NE(wizard, nullptr);
        wizard->modelPanel->nucleation_model.Set(1);
        Next(*wizard);
        wizard->add_residual.Set(true);
        Next(*wizard);
        wizard->residualPanel->function.AddPoint(0.0, -300.0);
        wizard->residualPanel->OnEnter();
        Next(*wizard);
        wizard->residualSelectPanel->view->Faces().SelectFaceCodes(ZTools::List<int>{1203});
        Next(*wizard);
        CancelNextBox(caption, texts);
        wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    ChooseMenuItem(application, "Fretting crack Nucleation...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(nucleationCore.calls, 0);
    EXPECT_EQ(nucleationCore.frettingParams.get(), before) << "the record is not replaced";
    bool named = false;
    for (const std::string& text : texts)
        named = named || text.find("pad_FRET_RS_SURF.txt") != std::string::npos;
    EXPECT_TRUE(named) << "the box names the file";
}

TEST_F(FrettingNucleationMenu, RegionColorStoresOnlyAChangedChoice)
{
    Zorva3DObject& application = BuildWithResults(2);
    auto* panel = dynamic_cast<ShellTest::StandInPanel*>(application.mainWindow->viewPanel);
    ASSERT_NE(panel, nullptr);
    // Mesh display is switched on so that the change to a solid view after the last accept can be
    // seen.
    panel->state.mesh = true;
    const auto answer = [](bool toggle, bool accept) {
        // Both flags are captured by value, because the handler runs later from ChooseMenuItem,
        // when the parameters of answer are gone.
        GuiTest::AnswerModal([toggle, accept](FXWindow* modal) {
            auto* dialog = dynamic_cast<ColorRegionDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            if (toggle)
                dialog->do_color_region.Set(!dialog->do_color_region.value);
            if (accept)
                dialog->handle(dialog->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
            else
                dialog->handle(dialog->cancelButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_CANCEL), nullptr);
        });
    };
    const ZCore::FrettingState* record = nucleationCore.frettingParams.get();
    const DisplayObject* display = application.modelDisplay.get();
    const int resets = panel->resets;

    struct Step {
        const char* what;
        bool toggle;
        bool accept;
    };
    // Neither case may store anything: in the first the accepted value equals the stored one, in
    // the second the new value is dropped by cancel. Both leave the flag false, so the toggle
    // after the loop turns it to true.
    for (const Step& step : {Step{"accepted unchanged", false, true}, Step{"cancelled after a change", true, false}}) {
        SCOPED_TRACE(step.what);
        answer(step.toggle, step.accept);
        ChooseMenuItem(application, "Region Color...");
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(nucleationCore.frettingParams.get(), record) << "the core keeps its record object";
        EXPECT_FALSE(record->colorRegions);
        EXPECT_EQ(application.modelDisplay.get(), display) << "the display is not rebuilt";
        EXPECT_EQ(panel->resets, resets);
        EXPECT_TRUE(panel->state.mesh);
    }

    answer(true, true);
    ChooseMenuItem(application, "Region Color...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // The record is looked up afresh here, since an accepted change may put a new object in place
    // of the one held in record.
    ASSERT_TRUE(nucleationCore.frettingParams);
    EXPECT_TRUE(nucleationCore.frettingParams->colorRegions);
    EXPECT_EQ(nucleationCore.frettingParams->resultIds.Count(), 2) << "the rest of the record is kept";
    EXPECT_NE(application.modelDisplay.get(), display) << "the display is rebuilt";
    EXPECT_EQ(application.mainWindow->currentDisplay, application.modelDisplay.get());
    EXPECT_FALSE(panel->state.mesh) << "the model is shown as a solid";

    // The dialog opens with the stored choice.
    bool shown = false;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* dialog = dynamic_cast<ColorRegionDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        shown = dialog->do_color_region.value;
        dialog->handle(dialog->cancelButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_CANCEL), nullptr);
    });
    ChooseMenuItem(application, "Region Color...");
    EXPECT_TRUE(shown);
}

} // namespace
