/*
 * Checks the fatigue schedule wizard by walking its modal pages as a user would, and checks the
 * schedule building behind it by calling the data object directly. A page handler is registered
 * before its page opens, so the handlers are nested: each one readies the answer for the following
 * page and then presses Next on its own. Entries go into observable values held by the wizard's
 * data and panels, which lets a test set them without typing and then ask IsComplete. Finished
 * schedules are examined event by event, and several are also written to text, read back and
 * written again.
 */
#include "gui/dialogs/loads/LoadScheduleWizard.h"

#include "base/FileIterator.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "gui/dialogs/loads/LoadStepDisplay.h"
#include "gui/dialogs/loads/SimpleSchedulePanels.h"
#include "gui/dialogs/tests/life/LifeTesting.h"
#include "gui/dialogs/tests/loads/LoadsTestSupport.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/testing/GuiTest.h"

#include <sstream>
#include <string>

using namespace FX;
using ZTools::FatigueLoadSchedule;
using ZTools::LoadEvent;
using ZTools::LoadStepList;
using ZTools::LoadStepMap;
using ZTools::String;

namespace schedule_wizard_test {

using loads_test::OneStepList;
using loads_test::ScheduleText;

// The schedule reads back from its file form as it was written.
void ExpectRoundTrip(const FatigueLoadSchedule& schedule)
{
    // The two texts are compared rather than the two objects, so equality covers what the file
    // form holds.
    const std::string text = ScheduleText(schedule);
    std::istringstream in(text);
    ZTools::FileIterator lines(in);
    std::unique_ptr<FatigueLoadSchedule> back = FatigueLoadSchedule::ReadNew(lines);
    // The pointer is used on the next line, so a failed read has to stop here. ASSERT leaves only
    // this helper; the calling test carries on with its next statement.
    ASSERT_NE(back, nullptr) << text;
    EXPECT_EQ(ScheduleText(*back), text);
}

// The page dialog that holds the panel.
Z3DWizardDBox* PageOf(LoadScheduleWizard& wizard, Z3DWizardPanel* panel)
{
    // A page is recognised by the first child of its container, so the panel must be the first
    // widget put there. A panel that belongs to no page gives null.
    for (Z3DWizardDBox* page : wizard.pages)
        if (page->container->getFirst() == panel)
            return page;
    return nullptr;
}

using loads_test::ChooseSteps;

// Keeps a two-step map for wizards that the tests make on demand. The wizard is not built in
// SetUp, because one test needs other maps and another solver code.
class LoadScheduleWizards : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before the window is used.
        if (HasFatalFailure())
            return;
        Show();
        // Two steps are the least that permits a non-proportional pair; with one step the type
        // page keeps that choice disabled.
        map.EnsureSteps(2);
    }
    // The caller owns the wizard and must keep it alive until Execute returns, since the page
    // handlers capture it by reference.
    std::unique_ptr<LoadScheduleWizard> MakeWizard() { return std::make_unique<LoadScheduleWizard>(window, 2 | 4, 4, map); }
    // Next on the page of the panel, once it is shown.
    void Next(LoadScheduleWizard& wizard, Z3DWizardPanel* panel)
    {
        // The button belongs to the page dialog and not to the panel, hence the lookup. The panel
        // must be one of this wizard's own, as the result is used without a null check.
        growth_records::Press(PageOf(wizard, panel)->nextButton);
    }
    LoadStepMap map;
};

} // namespace schedule_wizard_test

using namespace schedule_wizard_test;

// Reads the buttons straight after construction, without executing the wizard, so what is checked
// is the state the constructor leaves.
TEST_F(LoadScheduleWizards, TypePageOffersOnlyWhatTheMapAndSolversAllow)
{
    // One map to build, with the two schedule types it should enable.
    struct MapCase {
        int steps;
        int lastSubStep;   // sub-steps 1..n of step 1
        bool nonProportional;
        bool transient;
    };
    // One plain step permits neither type. One step with sub-steps 1 to 3 permits a transient but
    // no pair of different steps. Two plain steps permit both.
    const MapCase cases[] = {{1, 0, false, false}, {1, 3, false, true}, {2, 0, true, true}};
    for (const MapCase& c : cases) {
        // The trace number tells the cases apart: 10, 13 and 20.
        SCOPED_TRACE(c.steps * 10 + c.lastSubStep);
        LoadStepMap given;
        given.EnsureSteps(c.steps);
        // Adding the two ends is enough to get the whole range, so 1 and 3 stand for sub-steps 1,
        // 2 and 3.
        if (c.lastSubStep > 0) {
            given.AddSubStep(1, 1);
            given.AddSubStep(1, c.lastSubStep);
        }
        // The model's code 8 is not among the bits of 2 | 4, so it stays out of the offered codes.
        LoadScheduleWizard wizard(window, 2 | 4, 8, given);
        ScheduleTypePanel* type = wizard.typePanel;
        // isEnabled gives a FOX integer flag; comparing it with 0 turns it into a bool that can be
        // matched with the expected one.
        EXPECT_EQ(type->typeButtons[1]->isEnabled() != 0, c.nonProportional);
        EXPECT_EQ(type->typeButtons[2]->isEnabled() != 0, c.transient);
        // ANSYS and ABAQUS only; NASTRAN, the model's code, is not offered.
        ASSERT_EQ(type->codeButtons.Count(), 2);
        EXPECT_STREQ(type->codeButtons[0]->getText().text(), "ANSYS");
        EXPECT_STREQ(type->codeButtons[1]->getText().text(), "ABAQUS");
        // No code is preselected, so the user has to make the choice.
        for (Z3DRadioButtonObs* button : type->codeButtons)
            EXPECT_FALSE(button->getCheck());
        EXPECT_EQ(wizard.data.repeatCount.value, 1);
        EXPECT_FALSE(wizard.data.tempDependent.value);
    }
}

// Goes through type, steps and single-cycle pages with the type and block mode left at their
// defaults.
TEST_F(LoadScheduleWizards, SingleBlockForeverRepeatsTheRootAndReadsBack)
{
    auto wizard = MakeWizard();
    // Execute does not return until the dialogs are done, so the first answer must be registered
    // before it is called.
    GuiTest::AnswerModal([&](FXWindow* first) {
        EXPECT_EQ(first, PageOf(*wizard, wizard->typePanel));
        GuiTest::AnswerModal([&](FXWindow* steps) {
            EXPECT_EQ(steps, PageOf(*wizard, wizard->constAmpPanel));
            EXPECT_FALSE(wizard->constAmpPanel->IsComplete());
            // Step 2 is picked rather than 1 so that the kmax check at the end can tell the chosen
            // step from a default first one.
            ChooseSteps(wizard->constAmpPanel->steps, wizard->constAmpPanel->stepsChanged, OneStepList(2));
            EXPECT_TRUE(wizard->constAmpPanel->IsComplete());
            GuiTest::AnswerModal([&](FXWindow* single) {
                EXPECT_EQ(single, PageOf(*wizard, wizard->singlePanel));
                SimpConstAmpSingle* page = wizard->singlePanel;
                struct Entry {
                    double r;
                    int mode;
                    int count;
                    bool complete;
                };
                // R must lie below 1: 1.0 is refused, 0.99 and -1.0 pass. A count of 0 is refused
                // in mode 0 but ignored in mode 1, which repeats forever. The order matters,
                // because the last entry, R 0.5 in mode 1, is what the schedule is then built
                // from.
                for (const Entry& e : {Entry{1.0, 0, 1, false}, Entry{0.99, 0, 1, true}, Entry{-1.0, 0, 1, true},
                                       Entry{0.5, 0, 0, false}, Entry{0.5, 1, 0, true}}) {
                    SCOPED_TRACE(e.r);
                    wizard->data.ratio.Set(e.r);
                    wizard->data.repeatCount.Set(e.count);
                    wizard->data.repeatMode.Set(e.mode);
                    EXPECT_EQ(page->IsComplete(), e.complete);
                }
                // The single-cycle page ends this path, so its Next button carries the finishing
                // label.
                EXPECT_STREQ(PageOf(*wizard, page)->nextButton->getText().text(), "Finish");
                Next(*wizard, page);
            });
            Next(*wizard, wizard->constAmpPanel);
        });
        Next(*wizard, wizard->typePanel);
    });
    ASSERT_TRUE(wizard->Execute());
    const FatigueLoadSchedule* schedule = wizard->data.schedule.get();
    ASSERT_NE(schedule, nullptr);
    // For constant amplitude the endless repeat sits on the root, while the cycle below it keeps a
    // count of 1.
    EXPECT_EQ(schedule->root->repeatCount, LoadEvent::FOREVER);
    ASSERT_EQ(schedule->root->children.Count(), 1);
    // The cast doubles as the check of the event's type: another kind of event would give null.
    const auto* cycle = dynamic_cast<const ZTools::SimpleCyclic*>(schedule->root->children[0].get());
    ASSERT_NE(cycle, nullptr);
    EXPECT_EQ(cycle->repeatCount, 1);
    EXPECT_DOUBLE_EQ(cycle->r, 0.5);
    ASSERT_EQ(cycle->kmax.items.Count(), 1);
    EXPECT_EQ(cycle->kmax.items[0].step, 2);
    ExpectRoundTrip(*schedule);
    // Any path but the file import hands the map back as it was given.
    EXPECT_EQ(wizard->loadStepMap.NumLoadSteps(), 2);
}

// Tries the block table on its own first, then runs the wizard with the rows it holds.
TEST_F(LoadScheduleWizards, MultipleBlocksTakeTheirRowsAndTruncateTheCycles)
{
    auto wizard = MakeWizard();
    SimpConstAmpMult* page = wizard->multiplePanel;
    Z3DFloatTable* table = page->table;
    EXPECT_EQ(table->getNumRows(), 5);
    EXPECT_STREQ(table->getColumnText(0).text(), "R");
    EXPECT_STREQ(table->getColumnText(1).text(), "Cycles");
    // Five empty rows are not a usable entry, so the page starts incomplete.
    EXPECT_FALSE(page->IsComplete());
    // Cells are text, as typed. The 2.9 cycles are there to show what happens to a fraction.
    const char* cells[3][2] = {{"0.1", "10"}, {"-1", "2.9"}, {"0.5", "100"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            table->setItemText(r, c, cells[r][c]);
    // Cutting five rows to three removes the two empty ones, which is what makes the page
    // complete.
    page->numBlocks.Set(3);
    EXPECT_TRUE(page->IsComplete());
    // A sign alone is no number yet.
    table->setItemText(1, 0, "-");
    EXPECT_FALSE(page->IsComplete());
    table->setItemText(1, 0, "-1");
    // More blocks add empty rows; fewer keep the first rows' values.
    page->numBlocks.Set(6);
    // Rows 4 to 6 are empty again, and one empty row is enough to hold the page back.
    EXPECT_EQ(table->getNumRows(), 6);
    EXPECT_FALSE(page->IsComplete());
    page->numBlocks.Set(3);
    EXPECT_STREQ(table->getItemText(2, 1).text(), "100");
    EXPECT_TRUE(page->IsComplete());
    // A negative count counts as no block, which builds no schedule.
    page->numBlocks.Set(-2);
    EXPECT_EQ(table->getNumRows(), 0);
    EXPECT_FALSE(page->IsComplete());
    page->numBlocks.Set(3);
    // The table went down to no rows, so the values are entered once more before the wizard runs.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            table->setItemText(r, c, cells[r][c]);

    // The steps are chosen ahead of time, so the handler of the steps page has nothing to do but
    // press Next.
    ChooseSteps(wizard->constAmpPanel->steps, wizard->constAmpPanel->stepsChanged, OneStepList(1));
    // Block mode 1 leads from the steps page to the table page; the default leads to the
    // single-cycle page.
    wizard->data.blockMode.Set(1);
    GuiTest::AnswerModal([&](FXWindow*) {
        GuiTest::AnswerModal([&](FXWindow*) {
            GuiTest::AnswerModal([&](FXWindow* shown) {
                EXPECT_EQ(shown, PageOf(*wizard, page));
                Next(*wizard, page);
            });
            Next(*wizard, wizard->constAmpPanel);
        });
        Next(*wizard, wizard->typePanel);
    });
    ASSERT_TRUE(wizard->Execute());
    const FatigueLoadSchedule* schedule = wizard->data.schedule.get();
    ASSERT_NE(schedule, nullptr);
    // The repeat mode was left alone, so the root plays its blocks once, in the order of the table
    // rows.
    EXPECT_EQ(schedule->root->repeatCount, 1);
    ASSERT_EQ(schedule->root->children.Count(), 3);
    const double ratios[] = {0.1, -1.0, 0.5};
    // 2.9 cycles are cut to 2, not rounded to 3.
    const int repeats[] = {10, 2, 100};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const auto* cycle = dynamic_cast<const ZTools::SimpleCyclic*>(schedule->root->children[k].get());
        ASSERT_NE(cycle, nullptr);
        EXPECT_DOUBLE_EQ(cycle->r, ratios[k]);
        EXPECT_EQ(cycle->repeatCount, repeats[k]);
        // The one step chosen for the whole schedule is given to every block.
        EXPECT_EQ(cycle->kmax.items.Count(), 1);
    }
    ExpectRoundTrip(*schedule);
}

// Needs no window: the data object is filled by hand and its build functions are called directly.
TEST(LoadScheduleWizardData, TransientAndHoldTakeTheirRepeatsAndTemperatures)
{
    // Pairs the source index set on the data with the temperature source expected on the event.
    struct Case {
        bool hold;
        int repeatMode;
        bool tempDependent;
        int source;
        int tempSource;   // of the event
    };
    // The same index means different things for the two types: 1 is T_AT_KMIN for a transient but
    // T_AT_HOLD for a hold, and 2 is T_AT_KMAX or FILE. With temperature dependence off the index
    // is ignored, as in the last case, where 2 gives NO_TEMP.
    const Case cases[] = {
        {false, 0, false, 0, LoadEvent::NO_TEMP},     {false, 1, true, 0, LoadEvent::CONSTANT},
        {false, 0, true, 1, LoadEvent::T_AT_KMIN},    {false, 0, true, 2, LoadEvent::T_AT_KMAX},
        {false, 0, true, 3, LoadEvent::INTERPOLATE},  {false, 0, true, 4, LoadEvent::FILE},
        {true, 1, true, 1, LoadEvent::T_AT_HOLD},     {true, 0, true, 0, LoadEvent::CONSTANT},
        {true, 0, true, 2, LoadEvent::FILE},          {true, 0, false, 2, LoadEvent::NO_TEMP},
    };
    for (const Case& c : cases) {
        // A hold in mode 1 with source 1 is traced as 100 + 10 + 1 = 111.
        SCOPED_TRACE((c.hold ? 100 : 0) + c.repeatMode * 10 + c.source);
        // Fresh data for each case, so no schedule or setting is left from the one before.
        LoadScheduleWizardData data;
        data.loadSteps.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::SUB_ALL, 1.0, 1.0, 0.0));
        data.repeatMode.Set(c.repeatMode);
        data.repeatCount.Set(10);
        data.holdTime.Set(100.0);
        data.tempDependent.Set(c.tempDependent);
        data.tempSource.Set(c.source);
        // Values for all the sources are filled in whatever the case, so the build has to pick by
        // source and not by which fields happen to be set.
        data.constTemp.Set(300.0);
        data.interpFactor.Set(0.25);
        data.extAnalysisCode = 4;
        data.extMeshFile = String("/m/part.inp");
        data.extTempFile = String("/t/temps.dtp");
        data.extLoadStep = 2;
        data.extSubstep = 1;
        if (c.hold)
            data.BuildHoldTime();
        else
            data.BuildTransient();
        ASSERT_NE(data.schedule, nullptr);
        // Here the root always plays once, even in mode 1; an endless repeat is put on the event,
        // unlike with constant amplitude.
        EXPECT_EQ(data.schedule->root->repeatCount, 1);
        ASSERT_EQ(data.schedule->root->children.Count(), 1);
        const LoadEvent& event = *data.schedule->root->children[0];
        EXPECT_EQ(event.kind, c.hold ? LoadEvent::HOLD : LoadEvent::TRANSIENT);
        if (c.hold) {
            EXPECT_TRUE(event.hasHold);
            EXPECT_EQ(event.repeatCount, 1);
            // A hold does not use the count of 10. It is held once, and endless holding is written
            // as a time of -1 in place of the 100 entered.
            EXPECT_DOUBLE_EQ(event.holdTime, c.repeatMode == 1 ? -1.0 : 100.0);
            EXPECT_EQ(event.holdCases.items.Count(), 1);
        } else {
            EXPECT_EQ(event.repeatCount, c.repeatMode == 1 ? LoadEvent::FOREVER : 10);
            // A static_cast checks nothing itself; it relies on the kind compared above.
            EXPECT_EQ(static_cast<const ZTools::TransientEvent&>(event).cases.items.Count(), 1);
        }
        EXPECT_EQ(event.hasTemp, c.tempDependent);
        EXPECT_EQ(event.tempSource, c.tempSource);
        // The temperature value is looked at only for the source that uses it; for other sources
        // this test makes no demand on it.
        if (c.tempSource == LoadEvent::CONSTANT) {
            EXPECT_DOUBLE_EQ(event.constTemp, 300.0);
        }
        if (c.tempSource == LoadEvent::INTERPOLATE) {
            EXPECT_DOUBLE_EQ(event.interpParam, 0.25);
        }
        if (c.tempSource == LoadEvent::FILE) {
            // The external code, files, step and sub-step must all reach the event, since together
            // they say where the temperatures are read.
            EXPECT_EQ(event.tempSolver, 4);
            EXPECT_STREQ(event.tempMeshFile.CStr(), "/m/part.inp");
            EXPECT_STREQ(event.tempResultsFile.CStr(), "/t/temps.dtp");
            EXPECT_EQ(event.tempLoadStep, 2);
            EXPECT_EQ(event.tempSubStep, 1);
        }
        // Done inside the loop so that every temperature source in the table is also tried in its
        // file form.
        ExpectRoundTrip(*data.schedule);
    }
}

// Builds two schedules from one data object, the second taking the place of the first.
TEST(LoadScheduleWizardData, NonProportionalAndSpectrumSchedules)
{
    LoadScheduleWizardData data;
    data.loadSteps = OneStepList(1);
    // The kmin steps differ from the kmax steps so that a mix-up of the two lists would show in
    // the pair.
    data.kminLoadSteps = OneStepList(2);
    data.repeatMode.Set(0);
    data.repeatCount.Set(7);
    data.BuildNonProportional();
    ASSERT_NE(data.schedule, nullptr);
    // The count of 7 goes to the root, as with constant amplitude.
    EXPECT_EQ(data.schedule->root->repeatCount, 7);
    const auto* pair = dynamic_cast<const ZTools::NonPropCyclic*>(data.schedule->root->children[0].get());
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->kmin.items[0].step, 2);
    ExpectRoundTrip(*data.schedule);

    ZTools::LoadSpectrum::SpectrumItem range;
    range.maxScale = 1.0;
    range.minScale = 0.1;
    range.count = 3;
    data.spectrum.label = String("flight");
    // AppendRange reports whether it took the range; without one the spectrum checks below would
    // have nothing to index.
    ASSERT_TRUE(data.spectrum.AppendRange(range));
    data.repeatMode.Set(1);
    // This replaces the first schedule, so pair must not be used from here on.
    data.BuildSpectrum();
    EXPECT_EQ(data.schedule->root->repeatCount, 1);
    const auto* spectrum = dynamic_cast<const ZTools::SpectrumEvent*>(data.schedule->root->children[0].get());
    ASSERT_NE(spectrum, nullptr);
    // For a spectrum the repeat belongs to the event and the root stays at 1.
    EXPECT_EQ(spectrum->repeatCount, LoadEvent::FOREVER);
    ASSERT_EQ(spectrum->spectra.Count(), 1);
    EXPECT_STREQ(spectrum->spectra[0].label.CStr(), "flight");
    EXPECT_EQ(spectrum->spectra[0].ranges.Count(), 1);
    // The step list at an index goes with the spectrum at the same index. It comes from loadSteps,
    // step 1, and not from the kmin list.
    EXPECT_EQ(spectrum->spectrumSteps[0].items[0].step, 1);
    EXPECT_TRUE(spectrum->IsComplete());
    ExpectRoundTrip(*data.schedule);
}

// Walks to the hold page, checks what it demands in turn, then cancels there.
TEST_F(LoadScheduleWizards, HoldPageNeedsATimeAndAnExternalFileAndCancelLeavesNoSchedule)
{
    auto wizard = MakeWizard();
    // Type 4 makes Next on the type page lead to the hold page.
    wizard->typePanel->scheduleType.Set(4);
    SimpleHoldTimePanel* page = wizard->holdPanel;
    GuiTest::AnswerModal([&](FXWindow*) {
        GuiTest::AnswerModal([&](FXWindow* shown) {
            EXPECT_EQ(shown, PageOf(*wizard, page));
            EXPECT_STREQ(PageOf(*wizard, page)->getTitle().text(), "Simple hold time loading");
            ChooseSteps(page->steps, page->stepsChanged, OneStepList(1));
            // A hold of 0 is no hold in mode 0, while mode 1 holds forever and needs no time.
            wizard->data.holdTime.Set(0.0);
            EXPECT_FALSE(page->IsComplete());
            wizard->data.repeatMode.Set(1);
            EXPECT_TRUE(page->IsComplete());
            wizard->data.tempDependent.Set(true);
            // For a hold, source 2 is the external file, so the page becomes incomplete until one
            // is named.
            wizard->data.tempSource.Set(2);
            EXPECT_FALSE(page->IsComplete());
            // Cancelling the external selection, with none made before, shows "/".
            GuiTest::AnswerModal([](FXWindow* box) {
                EXPECT_STREQ(static_cast<FXTopWindow*>(box)->getTitle().text(), "Select external temp information");
                growth_records::Press(static_cast<Z3DDialogBox*>(box)->cancelButton);
            });
            // The command is sent to the panel directly. It opens a modal dialog, so its answer
            // had to be registered first.
            page->handle(nullptr, FXSEL(SEL_COMMAND, SimpleHoldTimePanel::ID_EXTERNAL_TEMP), nullptr);
            EXPECT_STREQ(page->fileText->getText().text(), "/");
            EXPECT_FALSE(page->IsComplete());
            // A temperature file name is enough to complete the page; no mesh file is set here.
            wizard->data.extTempFile = String("C:\\t\\temps.txt");
            EXPECT_TRUE(page->IsComplete());
            // Switching the temperature off greys its rows.
            wizard->data.tempDependent.Set(false);
            EXPECT_FALSE(page->fileText->isEnabled());
            growth_records::Press(PageOf(*wizard, page)->cancelButton);
        });
        Next(*wizard, wizard->typePanel);
    });
    // Cancelling on a later page ends the whole wizard, not just that page.
    EXPECT_FALSE(wizard->Execute());
    EXPECT_EQ(wizard->data.schedule, nullptr);
    // The temperature file comes first and the mesh file second, both without their folders,
    // whether the path uses backslashes or slashes.
    EXPECT_STREQ(ExternalFilesText(String("C:\\t\\temps.txt"), String("/m/part.inp")).CStr(), "temps.txt/part.inp");
}

// Works on the panel without executing the wizard, as no page change is involved.
TEST_F(LoadScheduleWizards, NonProportionalPageNeedsTwoDifferentSteps)
{
    auto wizard = MakeWizard();
    NonPropConstAmpPanel* page = wizard->nonPropPanel;
    EXPECT_FALSE(page->IsComplete());
    ChooseSteps(page->kmaxSteps, page->kmaxChanged, OneStepList(1));
    // With step 1 at both ends there is no second load state, so having both lists filled is not
    // enough.
    ChooseSteps(page->kminSteps, page->kminChanged, OneStepList(1));
    EXPECT_FALSE(page->IsComplete());
    ChooseSteps(page->kminSteps, page->kminChanged, OneStepList(2));
    EXPECT_TRUE(page->IsComplete());
    // A count of 0 blocks the page only in mode 0; mode 1 ignores it.
    wizard->data.repeatCount.Set(0);
    EXPECT_FALSE(page->IsComplete());
    wizard->data.repeatMode.Set(1);
    EXPECT_TRUE(page->IsComplete());
    // OnNext is what builds the schedule, so calling it directly gives the result without any
    // dialog.
    page->OnNext();
    ASSERT_NE(wizard->data.schedule, nullptr);
    EXPECT_EQ(wizard->data.schedule->root->repeatCount, LoadEvent::FOREVER);
    EXPECT_EQ(wizard->data.schedule->root->children[0]->kind, LoadEvent::NON_PROP_CYCLIC);
}
