#include "gui/dialogs/prefs/ChooserPanels.h"

#include "gui/framework/FilePanel.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/testing/GuiTest.h"

#include <fstream>
#include <string>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

class ChooserPanels : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        Show();
        home = GuiTest::HomeDirectory();
    }
    // Selects the file of that name in the browser, as a click on it does.
    static void ChooseFile(Z3DFilePanel* browser, const char* name)
    {
        FXFileList* list = browser->fileList;
        for (int i = 0; i < list->getNumItems(); ++i) {
            if (list->getItemFilename(i) == name) {
                list->selectItem(i);
                browser->handle(list, FXSEL(SEL_SELECTED, Z3DFilePanel::ID_FILE_LIST),
                                reinterpret_cast<void*>(FXival(i)));
                return;
            }
        }
        ADD_FAILURE() << "no file " << name;
    }
    static void Press(FXButton* button)
    {
        button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
    }
    // Runs the box modally: the answer does what a user does, then presses Accept.
    static FXuint RunAccepting(Z3DDialogBox& box, std::function<void()> choose)
    {
        GuiTest::AnswerModal([&box, choose](FXWindow*) {
            choose();
            Press(box.acceptButton);
        });
        return box.execute(PLACEMENT_OWNER);
    }

    std::string home;
};

} // namespace

TEST_F(ChooserPanels, CrackStepsListTheLastStepFirst)
{
    struct Row {
        int steps;
        const char* items;
        int visible;
        bool enabled;
    };
    const Row rows[] = {
        {3, "2 1 0", 3, true},
        {20, "19 18 17 16 15 14 13 12 11 10 9 8 7 6 5 4 3 2 1 0", 15, true},
        {1, "0", 1, false},
        {0, "", 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.steps);
        Z3DDialogBox box(window, "Crack Growth Step");
        auto* panel = new CrackStepPanel(box.container, &box, row.steps);
        box.create();
        std::string items;
        for (int i = 0; i < panel->list->getNumItems(); ++i)
            items += std::string(i ? " " : "") + panel->list->getItemText(i).text();
        EXPECT_EQ(items, row.items);
        EXPECT_EQ(panel->list->getNumVisible(), row.visible);
        EXPECT_EQ(panel->list->isEnabled() != 0, row.enabled);
        // The first row, the last step, is the first choice.
        EXPECT_EQ(panel->SelectedStep(), row.steps > 0 ? row.steps - 1 : 0);
    }

    Z3DDialogBox box(window, "Crack Growth Step");
    auto* panel = new CrackStepPanel(box.container, &box, 3);
    EXPECT_EQ(RunAccepting(box, [panel] { panel->list->setCurrentItem(1, TRUE); }), 1u);
    EXPECT_EQ(panel->index.value, 1);
    EXPECT_EQ(panel->SelectedStep(), 1);
}

TEST_F(ChooserPanels, ResultsFileHandsTheMappingChoice)
{
    std::ofstream(home + "/part.dtp") << "results";
    for (const bool untick : {false, true}) {
        SCOPED_TRACE(untick);
        Z3DDialogBox box(window, "Results file");
        auto* panel = new ReadDispPanel(box.container, &box, String("Results (*.dtp)\nAll files(*)"));
        EXPECT_FALSE(panel->IsComplete());
        const FXuint accepted = RunAccepting(box, [&] {
            ChooseFile(panel->browser, "part.dtp");
            if (untick)
                GuiTest::Click(static_cast<FXWindow*>(panel->browser->getNext()), 5, 5);
        });
        EXPECT_EQ(accepted, 1u);
        EXPECT_STREQ(box.GetString(String("file_name")).CStr(), (home + "/part.dtp").c_str());
        EXPECT_EQ(box.GetBool(String("do_map_results")), !untick);
    }
}

TEST_F(ChooserPanels, ExtraFrontFileOnlyForStlMeshes)
{
    std::ofstream(home + "/crack.stl") << "solid crack\nendsolid crack\n";
    Z3DDialogBox box(window, "User Crack Mesh File");
    auto* panel = new ReadCrackMeshPanel(box.container, &box, List<String>{String("stl"), String("inp")},
                                         List<String>{String("STL"), String("ABAQUS")});
    box.create();
    EXPECT_FALSE(panel->extraFrontCheck->isEnabled()); // until the pattern is looked at
    EXPECT_FALSE(panel->IsComplete());
    EXPECT_STREQ(panel->pattern.CStr(), "*.stl,*.STL");
    EXPECT_TRUE(panel->extraFrontCheck->isEnabled());

    Z3DFilePanel* browser = panel->browser;
    const char* abaqusType = "ABAQUS Files (*.inp,*.INP)";
    browser->handle(browser->fileTypeBox, FXSEL(SEL_COMMAND, Z3DFilePanel::ID_FILE_TYPE), const_cast<char*>(abaqusType));
    EXPECT_FALSE(panel->IsComplete());
    EXPECT_STREQ(panel->pattern.CStr(), "*.inp,*.INP");
    EXPECT_FALSE(panel->extraFrontCheck->isEnabled());

    const char* stlType = "STL Files (*.stl,*.STL)";
    EXPECT_EQ(RunAccepting(box, [&] {
                  browser->handle(browser->fileTypeBox, FXSEL(SEL_COMMAND, Z3DFilePanel::ID_FILE_TYPE),
                                  const_cast<char*>(stlType));
                  ChooseFile(browser, "crack.stl");
                  EXPECT_TRUE(panel->IsComplete());
                  EXPECT_TRUE(panel->extraFrontCheck->isEnabled());
                  GuiTest::Click(panel->extraFrontCheck, 5, 5);
              }),
              1u);
    EXPECT_STREQ(box.GetString(String("file_name")).CStr(), (home + "/crack.stl").c_str());
    EXPECT_TRUE(box.GetBool(String("extra_frtfile")));
    EXPECT_STREQ(box.GetString(String("pattern")).CStr(), "*.stl,*.STL");
}

TEST_F(ChooserPanels, RecordingDirectoryShowsTheFailedOneAndHandsTheChosenOne)
{
    Z3DDialogBox box(window, "Session File");
    auto* panel = new LogFilePathPanel(box.container, &box, String("/no/such/dir"));
    bool failedShown = false;
    for (FXWindow* child = panel->getFirst()->getFirst(); child; child = child->getNext()) {
        if (auto* label = dynamic_cast<FXLabel*>(child))
            failedShown = failedShown || label->getText() == "/no/such/dir";
    }
    EXPECT_TRUE(failedShown);
    EXPECT_TRUE(panel->IsComplete());
    EXPECT_EQ(RunAccepting(box, [panel, this] { panel->browser->path.Set(String(home.c_str())); }), 1u);
    EXPECT_STREQ(box.GetString(String("path_name")).CStr(), home.c_str());
}
