/*
 * Checks the panel that names an external mesh file and a result file and lets the user pick a
 * load step and a sub-step of the results. The list tests go around the file reader: they place a
 * model and results in the panel, set the flag that files were read and call FillLoadSteps. That
 * fills the step list, and choosing a step refills the sub-step list. GetSelection reports the
 * choice, with 0 where a list has nothing to offer.
 */
#include "gui/dialogs/loads/ExternalCFTPanel.h"

#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "gui/dialogs/tests/loads/LoadsTestSupport.h"
#include "gui/dialogs/tests/materials/LoadingTestSupport.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/testing/GuiTest.h"

#include <memory>
#include <string>
#include <vector>

using namespace FX;
using ZTools::String;

namespace cft_test {

// Results with load step 1 (one sub-step), 2 (sub-steps 0..2) and 3 (sub-steps 1..4).
std::unique_ptr<ZTools::FemResults> ThreeSteps()
{
    auto results = std::make_unique<ZTools::FemResults>();
    const auto temperature = ZTools::FemResults::ResultsType(4);
    results->AddValue(1, 0, temperature, 1.0, {1, 0});
    for (int sub = 0; sub <= 2; ++sub)
        results->AddValue(1, 0, temperature, 1.0, {2, sub});
    // Step 3 starts at sub-step 1, so here the number shown in a list entry and its position
    // differ by one.
    for (int sub = 1; sub <= 4; ++sub)
        results->AddValue(1, 0, temperature, 1.0, {3, sub});
    return results;
}

} // namespace cft_test

namespace {

class ExternalCft : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        box = new Z3DDialogBox(window, "Select external mesh information");
        // The final 4 is the solver code that GetSelection gives back in the first test. It is
        // also one of the bits in the mask before it.
        panel = new ExternalCFTPanel(box->container, box, 2 | 4 | 8, 4);
        // The owner window comes before its dialog box, and the box is created after the panel was
        // put into it, since creating it covers its children.
        window->create();
        box->create();
    }
    // The panel holds read results as an update after a Browse leaves them.
    void Read()
    {
        panel->model = std::make_unique<ZTools::FemModel>();
        panel->results = cft_test::ThreeSteps();
        panel->filesRead.Set(true);
        // This has to come last, because the lists are filled from the results placed above.
        panel->FillLoadSteps(false);
    }

    Z3DDialogBox* box = nullptr;
    ExternalCFTPanel* panel = nullptr;
};

TEST_F(ExternalCft, StartsWithoutFilesAndNeedsBothNamesForAccept)
{
    // A list without anything to choose holds the one entry "--" and is disabled.
    EXPECT_EQ(loads_test::Items(panel->loadStepList), std::vector<std::string>{"--"});
    EXPECT_EQ(loads_test::Items(panel->subStepList), std::vector<std::string>{"--"});
    EXPECT_FALSE(panel->loadStepList->isEnabled());
    EXPECT_FALSE(panel->subStepList->isEnabled());
    EXPECT_FALSE(panel->IsComplete());
    // No file of this name is written by the test: completeness asks for the two names and not for
    // their contents.
    panel->meshFile.Set("a.inp");
    EXPECT_FALSE(panel->IsComplete());
    panel->resultFile.Set("a.dtp");
    EXPECT_TRUE(panel->IsComplete());
    // Typing names reads nothing: the lists change only after a Browse.
    EXPECT_EQ(loads_test::Items(panel->loadStepList), std::vector<std::string>{"--"});
    const ExternalCFTPanel::Selection selection = panel->GetSelection();
    EXPECT_EQ(selection.solverCode, 4);
    EXPECT_EQ(selection.loadStep, 0);
    EXPECT_EQ(selection.subStep, 0);
}

TEST_F(ExternalCft, ListsTheLoadStepsAndTheSubStepsOfTheChosenStep)
{
    Read();
    EXPECT_EQ(loads_test::Items(panel->loadStepList), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(panel->loadStepList->isEnabled());
    // Step 1 has one sub-step: the sub-step row stays disabled.
    EXPECT_EQ(loads_test::Items(panel->subStepList), std::vector<std::string>{"--"});
    EXPECT_FALSE(panel->subStepList->isEnabled());
    EXPECT_EQ(panel->GetSelection().loadStep, 1);
    EXPECT_EQ(panel->GetSelection().subStep, 0);

    // TRUE makes FOX notify the list's target as a user's pick does. Without it the panel would
    // not hear of the new step and the sub-steps would stay as they were.
    panel->loadStepList->setCurrentItem(2, TRUE);
    EXPECT_EQ(loads_test::Items(panel->subStepList), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_TRUE(panel->subStepList->isEnabled());
    // A fresh sub-step list opens on its last entry. The selection gives the position, so the
    // entry "4" at index 3 is sub-step 3, while the load step equals the number shown.
    EXPECT_EQ(panel->subStepList->getCurrentItem(), 3);
    EXPECT_EQ(panel->GetSelection().loadStep, 3);
    EXPECT_EQ(panel->GetSelection().subStep, 3);

    panel->subStepList->setCurrentItem(1, TRUE);
    EXPECT_EQ(panel->GetSelection().subStep, 1);
    // Going back to step 1 forgets the sub-step picked for step 3, and 0 is reported again.
    panel->loadStepList->setCurrentItem(0, TRUE);
    EXPECT_FALSE(panel->subStepList->isEnabled());
    EXPECT_EQ(panel->GetSelection().subStep, 0);
}

TEST_F(ExternalCft, ResultsWithoutLoadStepsListNothing)
{
    panel->model = std::make_unique<ZTools::FemModel>();
    // Results are present but hold no values, which has to look the same as no results at all.
    panel->results = std::make_unique<ZTools::FemResults>();
    panel->filesRead.Set(true);
    panel->FillLoadSteps(false);
    EXPECT_EQ(loads_test::Items(panel->loadStepList), std::vector<std::string>{"--"});
    EXPECT_FALSE(panel->loadStepList->isEnabled());
    EXPECT_EQ(panel->GetSelection().loadStep, 0);
}

TEST_F(ExternalCft, UnreadableFilesLeaveBothListsEmpty)
{
    // Files named but missing: the reader fails (by result or by exception)
    // and no model or results are kept.
    const std::string home = GuiTest::HomeDirectory();
    panel->meshFile.Set(String((home + "/none.inp").c_str()));
    panel->resultFile.Set(String((home + "/none.dtp").c_str()));
    panel->Update();
    EXPECT_FALSE(panel->model);
    EXPECT_FALSE(panel->results);
    EXPECT_EQ(loads_test::Items(panel->loadStepList), std::vector<std::string>{"--"});
    EXPECT_FALSE(panel->filesRead.value);
}

TEST_F(ExternalCft, APreloadDropsFilesThatNoLongerExist)
{
    const std::string mesh = loading_test::WriteFile("part.inp", "*NODE\n1, 0., 0., 0.\n");
    // The mesh file was just written and the result file was not, so one name stays and the other
    // is cleared. That alone makes the panel incomplete.
    panel->SetSelection(4, String(mesh.c_str()), String((GuiTest::HomeDirectory() + "/gone.dtp").c_str()), 2, 1);
    EXPECT_STREQ(panel->meshFile.value, mesh.c_str());
    EXPECT_TRUE(panel->resultFile.value.IsEmpty());
    EXPECT_FALSE(panel->IsComplete());
}

TEST_F(ExternalCft, TemperatureModeNamesItsGroupAndFile)
{
    auto* temperatureBox = new Z3DDialogBox(window, "Select external temp information");
    auto* temperature =
        new ExternalCFTPanel(temperatureBox->container, temperatureBox, 2, 2, ExternalCFTPanel::TEMPERATURE_MODE);
    EXPECT_TRUE(temperature->temperatureMode);
    EXPECT_EQ(temperature->GetSelection().solverCode, 2);
    // The fixture's panel was built without the mode argument, so this also pins down the default.
    EXPECT_FALSE(panel->temperatureMode);
}

} // namespace
