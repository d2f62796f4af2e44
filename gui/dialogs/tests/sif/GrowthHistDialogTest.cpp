#include "gui/dialogs/sif/GrowthHistDialog.h"

#include "gui/dialogs/sif/StartPointPanel.h"
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/dialogs/tests/sif/SifDialogTesting.h"
#include "gui/framework/testing/GuiTest.h"
#include "records/GrowthHistoryFile.h"

#include <sstream>
#include <string>

using namespace FX;
using namespace ZTools;

namespace growthhist_test {

// Named steps of one front of one point; with `sifs` the last one carries K.
CrackGrowthData NamedSteps(std::initializer_list<const char*> names, bool sifs = true)
{
    CrackGrowthData data;
    for (const char* name : names) {
        data.AppendStep(String(name));
        data.EnsureStepFrontPoint(data.steps.Count() - 1, 0, 0);
        FrontPoint& point = data.steps[-1].fronts[0].points[0];
        point.presence |= FrontPoint::HAS_NPOS;
        if (sifs) {
            point.presence |= FrontPoint::HAS_KS;
            point.Ks.Append(Trivex(1.0, 0.0, 0.0));
        }
    }
    return data;
}

std::string HistoryText(const CrackGrowthData& data, const GrowthParams* params)
{
    std::ostringstream out;
    WriteGrowthHistory(out, data, params);
    return out.str();
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> StepNames(const CrackGrowthData& data)
{
    std::vector<std::string> names;
    for (const CrackStep& step : data.steps)
        names.push_back(step.name.CStr());
    return names;
}

// Answers the next message box, keeping its caption and texts.
void AnswerBox(std::string& caption, std::string& texts)
{
    AnalysisTesting::AnswerCancel(&caption, &texts);
}

class GrowthHistDialogTest : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        Show(300, 200);
    }
    void TearDown() override
    {
        delete dialog;
        GuiFixture::TearDown();
    }
    void Open(const CrackGrowthData& data, const GrowthParams* params)
    {
        delete dialog;
        dialog = new GrowthHistDialog(window, Z3DView::ViewState(), data, params, nullptr, FXString());
        dialog->create();
    }
    // Chooses the menu entry as the user would.
    void Menu(const char* label)
    {
        for (FXMenuCommand* command : dialog->menuCommands)
            if (command->getText() == label) {
                command->getTarget()->handle(command, FXSEL(SEL_COMMAND, command->getSelector()), nullptr);
                return;
            }
        ADD_FAILURE() << "no menu entry " << label;
    }
    // Makes the step's tree item current, as a click on it does.
    void SelectStep(int step)
    {
        GrowthHistTreeWindow* tree = dialog->main->tree;
        tree->tree->expandTree(tree->root, true);
        FXTreeItem* steps = tree->root->getFirst();
        while (steps && steps->getText() != "Steps")
            steps = steps->getNext();
        ASSERT_NE(steps, nullptr);
        tree->tree->expandTree(steps, true);
        FXTreeItem* item = steps->getFirst();
        for (int k = 0; item && k < step; ++k)
            item = item->getNext();
        ASSERT_NE(item, nullptr);
        tree->tree->setCurrentItem(item);
        ASSERT_EQ(tree->SelectedStep(), step);
    }
    // Makes the front's tree item of the step current.
    void SelectFront(int step, int front)
    {
        SelectStep(step);
        GrowthHistTreeWindow* tree = dialog->main->tree;
        FXTreeItem* stepItem = tree->tree->getCurrentItem();
        tree->tree->expandTree(stepItem, true);
        const FXString label = FXString("CrackFront_") + FXStringVal(front + 1);
        FXTreeItem* item = stepItem->getFirst();
        while (item && item->getText() != label)
            item = item->getNext();
        ASSERT_NE(item, nullptr);
        tree->tree->setCurrentItem(item);
    }
    void Send(FXuint id) { dialog->main->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr); }

    GrowthHistDialog* dialog = nullptr;
};

TEST_F(GrowthHistDialogTest, ReadingAHeadedHistoryWithoutParametersAndSavingIt)
{
    GrowthParams params;
    Open(NamedSteps({"old"}), &params);
    ASSERT_NE(dialog->GetGrowthParams(), nullptr);
    const std::string path = sif_test::HomeFile(
        "headed.fcg", "CRACK_GROWTH_DATA\n(\n" + HistoryText(NamedSteps({"a", "b", "c"}), nullptr));
    sif_test::AnswerFile(path);
    Menu("Read History...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(StepNames(*dialog->GetGrowthData()), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(dialog->GetGrowthParams(), nullptr);

    // Saved without parameters: the body alone, ending with its closing line.
    const std::string saved = GuiTest::HomeDirectory() + "/saved.fcg";
    sif_test::AnswerFile(saved);
    Menu("Save History...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    const std::string text = FileText(saved);
    EXPECT_EQ(text, HistoryText(NamedSteps({"a", "b", "c"}), nullptr));
    EXPECT_EQ(text.substr(text.size() - 8), "ENDFCGD\n");
}

TEST_F(GrowthHistDialogTest, AppendingAddsTheStepsAndTakesParametersOnlyFromTheFile)
{
    GrowthParams own;
    own.femUnits.Set(Units::StressField, Units::STR_KSI);
    GrowthParams inFile;
    inFile.femUnits.Set(Units::StressField, Units::STR_MPA);
    Open(NamedSteps({"a", "b"}), &own);
    const std::string bare = sif_test::HomeFile("bare.fcg", HistoryText(NamedSteps({"c", "d", "e"}), nullptr));
    sif_test::AnswerFile(bare);
    Menu("Append History");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(StepNames(*dialog->GetGrowthData()), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    ASSERT_NE(dialog->GetGrowthParams(), nullptr);
    EXPECT_EQ(dialog->GetGrowthParams()->femUnits.Stress(), Units::STR_KSI);

    const std::string withParams = sif_test::HomeFile("params.fcg", HistoryText(NamedSteps({"f"}), &inFile));
    sif_test::AnswerFile(withParams);
    Menu("Append History");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(dialog->GetGrowthData()->steps.Count(), 6);
    ASSERT_NE(dialog->GetGrowthParams(), nullptr);
    EXPECT_EQ(dialog->GetGrowthParams()->femUnits.Stress(), Units::STR_MPA);
}

TEST_F(GrowthHistDialogTest, AppendAndSaveRefuseWhatTheyCannotUse)
{
    const struct {
        CrackGrowthData data;
        const char* menu;
        const char* caption;
        const char* text;
    } cases[] = {
        {NamedSteps({"a"}, false), "Append History", "History append error",
         "No SIF's for the last step in the current history!"},
        {CrackGrowthData(), "Append History", "History append error", "No current history to append to!"},
        {CrackGrowthData(), "Save History...", "History Save error", "No current history to save!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Open(c.data, nullptr);
        std::string caption;
        std::string texts;
        AnswerBox(caption, texts);   // the box comes before any file dialog
        Menu(c.menu);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(caption, c.caption);
        EXPECT_NE(texts.find(c.text), std::string::npos) << texts;
        EXPECT_EQ(dialog->GetGrowthData()->steps.Count(), c.data.steps.Count());
    }
}

TEST_F(GrowthHistDialogTest, AMalformedHistoryIsReportedAndChangesNothing)
{
    GrowthParams own;
    const std::string whole = HistoryText(NamedSteps({"x", "y"}), &own);
    const std::string cut = sif_test::HomeFile("cut.fcg", whole.substr(0, whole.find("ENDFCGD")));
    const std::string bad = sif_test::HomeFile("bad.fcg", "CRACK_GROWTH_DATA\n(\nVERSION: x\n");
    for (const std::string& path : {cut, bad}) {
        for (const char* menu : {"Read History...", "Append History"}) {
            SCOPED_TRACE(path + " " + menu);
            Open(NamedSteps({"a", "b"}), &own);
            std::string caption;
            std::string texts;
            sif_test::AnswerFile(path, [&] { AnswerBox(caption, texts); });
            Menu(menu);
            EXPECT_TRUE(GuiTest::ModalAnswered());
            EXPECT_EQ(caption, "File read Error");
            EXPECT_NE(texts.find("Format error while reading file (" + path + ")"), std::string::npos) << texts;
            EXPECT_EQ(StepNames(*dialog->GetGrowthData()), (std::vector<std::string>{"a", "b"}));
            EXPECT_NE(dialog->GetGrowthParams(), nullptr);
        }
    }
}

TEST_F(GrowthHistDialogTest, ChoosingTheLengthKeepsTheStartPoint)
{
    CrackGrowthData data = NamedSteps({"a"});
    data.presence = CrackGrowthData::HAS_START_POINT;
    data.startPoint = Trivex(1, 2, 3);
    Open(data, nullptr);
    std::string title;
    GuiTest::AnswerModal([&title](FXWindow* modal) {
        title = static_cast<FXTopWindow*>(modal)->getTitle().text();
        auto* panel = AnalysisTesting::PanelOf<StartPointPanel>(modal);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->choice.value, 0);
        EXPECT_EQ(panel->x.value, 1.0);
        panel->choice.Set(1);
        panel->length.Set(2.5);
        AnalysisTesting::Accept(static_cast<Z3DDialogBox*>(modal));
    });
    Menu("Set Start Condition...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Crack start conditions");
    const CrackGrowthData& result = *dialog->GetGrowthData();
    EXPECT_EQ(result.presence, CrackGrowthData::HAS_START_POINT | CrackGrowthData::HAS_START_LEN);
    EXPECT_EQ(result.startPoint, Trivex(1, 2, 3));
    EXPECT_EQ(result.startLen, 2.5);
    // The working copy only: the caller's history is as it was.
    EXPECT_EQ(data.presence, CrackGrowthData::HAS_START_POINT);
}

TEST_F(GrowthHistDialogTest, FrontFilesAddToTheSelectedStepOrAsANewStep)
{
    const std::string point = "0.5 2 0 0\n1 2 3 4\n5 6 7 8\n0 0 1\n1 0 0\n0 1 0\n0 0 1\n30 0.25 0 0\n0 0 0\n0 0 0\n"
                              "0 0 0\n";
    const auto stepData = [&point](int version) {
        return "STEP_CRACK_DATA\n(\nVERSION: " + std::to_string(version) +
               "\nNUM_CRACK_FRONTS: 2\nCRACK_FRONT: 4 1\n" + point + "CRACK_FRONT: 7 1\n" + point + ")\n";
    };
    Open(NamedSteps({"a", "b"}), nullptr);

    // "Add Front..." on step a: a SIF column file becomes its second front.
    SelectStep(0);
    sif_test::AnswerFile(sif_test::HomeFile("front.sif", "npos KI\n0 1\n1 2\n"));
    Send(GrowthHistCommandIds::ID_ADD_FRONT);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    CrackGrowthData& data = *dialog->GetGrowthData();
    ASSERT_EQ(data.steps[0].fronts.Count(), 2);
    EXPECT_EQ(data.steps[0].fronts[1].points.Count(), 2);

    // A step file adds a step named after it; the selected step stays.
    dialog->main->ReadSifFile(sif_test::HomeFile("run12.osif", stepData(2)).c_str());
    EXPECT_EQ(StepNames(data), (std::vector<std::string>{"a", "b", "run12"}));
    EXPECT_EQ(data.steps[2].fronts.Count(), 2);
    EXPECT_EQ(dialog->main->selectedStep, 0);

    // Files without a reader or that do not read are reported; nothing is added.
    for (const char* name : {"newer.osif", "upper.SIF", "notes.txt"}) {
        SCOPED_TRACE(name);
        const std::string path = sif_test::HomeFile(name, name == std::string("newer.osif") ? stepData(3)
                                                                                           : "npos KI\n0 1\n");
        std::string caption;
        std::string texts;
        AnswerBox(caption, texts);
        dialog->main->ReadSifFile(path.c_str());
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(caption, "File read Error");
        EXPECT_EQ(data.steps.Count(), 3);
        EXPECT_EQ(data.steps[0].fronts.Count(), 2);
    }
}

TEST_F(GrowthHistDialogTest, StepCommandsMoveAndDeleteTheSelectedStep)
{
    Open(NamedSteps({"a", "b", "c"}), nullptr);
    SelectStep(0);
    Send(GrowthHistCommandIds::ID_STEP_DOWN);
    EXPECT_EQ(StepNames(*dialog->GetGrowthData()), (std::vector<std::string>{"b", "a", "c"}));
    // The tree shows the change at once.
    FXTreeItem* steps = dialog->main->tree->root->getFirst();
    while (steps && steps->getText() != "Steps")
        steps = steps->getNext();
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(std::string(steps->getFirst()->getText().text()), "CrackStep_1: < b >");
    SelectStep(2);
    Send(GrowthHistCommandIds::ID_STEP_UP);
    EXPECT_EQ(StepNames(*dialog->GetGrowthData()), (std::vector<std::string>{"b", "c", "a"}));
    SelectStep(1);
    Send(GrowthHistCommandIds::ID_DELETE_STEP);
    EXPECT_EQ(StepNames(*dialog->GetGrowthData()), (std::vector<std::string>{"b", "a"}));
}

TEST_F(GrowthHistDialogTest, FrontCommandsMoveAndDeleteTheSelectedFront)
{
    CrackGrowthData data = NamedSteps({"a"});
    data.EnsureStepFront(0, 2);
    for (int f = 0; f < 3; ++f)
        data.steps[0].fronts[f].id = 10 + f;
    Open(data, nullptr);
    const auto ids = [this] {
        std::vector<int> list;
        for (const CrackFront& front : dialog->GetGrowthData()->steps[0].fronts)
            list.push_back(front.id);
        return list;
    };
    SelectFront(0, 0);
    Send(GrowthHistCommandIds::ID_FRONT_DOWN);
    EXPECT_EQ(ids(), (std::vector<int>{11, 10, 12}));
    SelectFront(0, 2);
    Send(GrowthHistCommandIds::ID_FRONT_UP);
    EXPECT_EQ(ids(), (std::vector<int>{11, 12, 10}));
    SelectFront(0, 0);
    Send(GrowthHistCommandIds::ID_DELETE_FRONT);
    EXPECT_EQ(ids(), (std::vector<int>{12, 10}));
}

} // namespace growthhist_test
