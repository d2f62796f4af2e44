/*
 * Exercises the life analysis page through the widgets and bound data items a user would change,
 * together with two helper functions that need no page, ScheduleStepsFitMap and
 * UnitsConversionText. A test loads a growth record with SetParams, changes data items or presses
 * buttons, then checks the page's state or the record that GetParams writes. The buttons open
 * modal dialogs, so the answer to a dialog is registered with GuiTest::AnswerModal, or a helper in
 * its place, before the press that opens it, and ModalAnswered is checked once the press returns.
 * Where one dialog leads to another, the outer answer registers the inner one before it presses
 * on. The file tests write their input into the test's home directory and read saved files back to
 * check them.
 */
#include "gui/dialogs/life/LifePanel.h"
#include "base/FileIterator.h"
#include "gui/dialogs/life/LoadSequenceOpts.h"
#include "gui/dialogs/life/UnitsPanels.h"
#include "gui/dialogs/tests/growth/GrowthTesting.h"
#include "gui/framework/MessageBox.h"
#include "growth/rates/GrowthCatalogue.h"
#include "gui/dialogs/loads/GrowthModPanel.h"
#include "gui/dialogs/loads/LoadEventCreator.h"
#include "gui/dialogs/loads/LoadSchedulePanel.h"
#include "gui/dialogs/loads/SimpleSchedulePanels.h"
#include "gui/dialogs/loads/LoadScheduleWizard.h"
#include "gui/dialogs/tests/loads/GrowthModelWizardTesting.h"
#include "gui/dialogs/tests/loads/LoadsTestSupport.h"

#include "gui/dialogs/tests/life/LifeTesting.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/SmallBoxes.h"
#include "gui/framework/testing/GuiTest.h"

#include <fstream>
#include <functional>

using namespace FX;
using growth_records::CompleteSubcritical;
using growth_records::CyclicSchedule;
using growth_records::SetRate;
using growth_records::Word;
using ZTools::GrowthParams;
using ZTools::Units;

namespace {

// Supplies the window that the pages are built in. The tests delete their page themselves, so a
// page does not linger in the window when the next one is made in the same test.
class LifePanels : public GuiTest::GuiFixture {
protected:
    // Builds a page with null for the step map argument and loads the record into it. The caller
    // deletes the result. A test that wants to hand a step map to the constructor has to build the
    // page itself, as the schedule button test does; otherwise the map can come in through the
    // record's loadStepMap.
    LifePanel* MakePanel(const GrowthParams& params)
    {
        auto* panel = new LifePanel(window, 2 | 4, 4, nullptr, nullptr, 0, true);
        panel->SetParams(params);
        return panel;
    }
};

// Takes an FXLabel so that one check serves both the box captions and the buttons, since FXButton
// derives from FXLabel in FOX.
bool HasIcon(FXLabel* label)
{
    return label->getIcon() != nullptr;
}

} // namespace

// Each row starts from a complete record and breaks at most one thing, so the icon that appears
// can be tied to that one change. An icon showing up in the wrong place fails the row as much as a
// missing one.
TEST_F(LifePanels, WhatIsMissingKeepsThePageIncompleteAndShowsWhere)
{
    struct Row {
        const char* name;
        std::function<void(GrowthParams&)> change;
        bool complete;
        // Icons of the units, schedule and rate titles, of "View/Edit" and
        // "New model", and whether the load interaction mark shows.
        bool unitsIcon, scheduleIcon, rateIcon, viewIcon, newModelIcon, interactionMark;
    };
    // Similar gaps are marked in different places. A missing schedule puts the icon on the
    // schedule title, while a schedule whose root has no events puts it on "View/Edit". In the
    // same way, a missing rate model marks only the rate title, while a da/dt model under a cyclic
    // schedule marks the title and "New model" as well.
    const Row rows[] = {
        {"complete", [](GrowthParams&) {}, true, false, false, false, false, false, false},
        {"no schedule", [](GrowthParams& p) { p.loadSchedule.reset(); }, false, false, true, false, false, false, false},
        {"an empty root", [](GrowthParams& p) { p.loadSchedule = CyclicSchedule(false); }, false, false, false, false,
         true, false, false},
        {"da/dt only for a cyclic schedule", [](GrowthParams& p) { SetRate(p, false, true); }, false, false, false, true,
         false, true, false},
        {"no rate model", [](GrowthParams& p) { p.SetCurrentGrowthRate({9, 9, 9}); }, false, false, false, true,
         false, false, false},
        {"units without time",
         [](GrowthParams& p) { p.femUnits = Word(Units::LEN_M, Units::STR_MPA, Units::TEMP_C, Units::TIME_UNKNOWN); },
         false, true, false, false, false, false, false},
        {"load interaction without yield data", [](GrowthParams& p) { p.retardation = GrowthParams::GEN_WILLENBORG; },
         false, false, false, false, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh record for every row keeps the changes from adding up; a row that drops the
        // schedule must not affect the one after it.
        GrowthParams params = CompleteSubcritical();
        row.change(params);
        LifePanel* panel = MakePanel(params);
        EXPECT_EQ(panel->IsComplete(), row.complete);
        EXPECT_EQ(HasIcon(panel->unitsBox->captionLabel), row.unitsIcon);
        EXPECT_EQ(HasIcon(panel->scheduleBox->captionLabel), row.scheduleIcon);
        EXPECT_EQ(HasIcon(panel->rateBox->captionLabel), row.rateIcon);
        EXPECT_EQ(HasIcon(panel->viewScheduleButton), row.viewIcon);
        EXPECT_EQ(HasIcon(panel->newModelButton), row.newModelIcon);
        // The mark is shown while the parameters are missing, and greyed with
        // its button while no load interaction model is asked for.
        EXPECT_EQ(panel->interactionIconLabel->shown() && panel->interactionIconLabel->isEnabled(),
                  row.interactionMark);
        // The schedule's view and save buttons need a schedule.
        const bool scheduled = params.loadSchedule != nullptr;
        // A schedule with an empty root still counts here: that row is incomplete, yet its pointer
        // is not null, so both buttons stay enabled and the user can open the schedule to fill it.
        // The comparison with 0 turns FOX's FXbool into a plain bool.
        EXPECT_EQ(panel->viewScheduleButton->isEnabled() != 0, scheduled);
        EXPECT_EQ(panel->saveScheduleButton->isEnabled() != 0, scheduled);
        delete panel;
    }
}

// Follows one load interaction model through the three states that matter: asked for without
// parameters, switched off, and asked for with a yield table. The middle state shows that
// unchecking the option is enough to finish the page.
TEST_F(LifePanels, LoadInteractionIsCompleteOnceUncheckedOrGiven)
{
    GrowthParams params = CompleteSubcritical();
    params.retardation = GrowthParams::MOD_GEN_WILLENBORG;
    params.modGenWillenborgParam = 0.4;
    LifePanel* panel = MakePanel(params);
    // Loading a record that names a retardation model checks the option by itself, so the missing
    // yield data blocks completion without any action by the user.
    EXPECT_TRUE(panel->data.useLoadInteraction.value);
    EXPECT_FALSE(panel->IsComplete());
    EXPECT_TRUE(panel->interactionButton->isEnabled());

    // Unchecked: complete, and the record gets no load interaction model.
    panel->data.useLoadInteraction.Set(false);
    EXPECT_TRUE(panel->IsComplete());
    EXPECT_FALSE(panel->interactionButton->isEnabled());
    GrowthParams written = CompleteSubcritical();
    panel->GetParams(written);
    EXPECT_EQ(written.retardation, GrowthParams::RET_NONE);
    delete panel;

    // With a yield table the parameters count as given and are written back.
    params.yieldTable = std::make_unique<ZTools::InterpFunc>();
    // A single point is enough for the parameters to count as given. The count of 1 further down
    // shows that the table comes back with that point and nothing added.
    params.yieldTable->AddPoint(20.0, 350.0);
    panel = MakePanel(params);
    EXPECT_TRUE(panel->IsComplete());
    EXPECT_FALSE(panel->interactionIconLabel->shown());
    // This is the same record that was just written with RET_NONE, so finding the model in it now
    // shows that GetParams sets the field and does not merely leave an old value standing.
    panel->GetParams(written);
    EXPECT_EQ(written.retardation, GrowthParams::MOD_GEN_WILLENBORG);
    EXPECT_DOUBLE_EQ(written.modGenWillenborgParam, 0.4);
    ASSERT_NE(written.yieldTable, nullptr);
    EXPECT_EQ(written.yieldTable->Count(), 1);
    delete panel;
}

// Separates three sources of a written field: items edited on the page, values the page carries
// along from the loaded record, and values already in the record passed to GetParams. The first
// two must win over the third.
TEST_F(LifePanels, GetParamsWritesThePageItemsOverTheLoadedRecord)
{
    GrowthParams params = CompleteSubcritical();
    // Loaded as quasi-static but expected back as SUBCRITICAL: the growth type is set by the page
    // and not carried over from the loaded record.
    params.growthType = GrowthParams::QUASI_STATIC;
    params.loadSchedLabel = "flight";
    params.growthRateLabel = "paris";
    params.kinkAngle = 3;
    params.quasiStaticN = 1.5;
    LifePanel* panel = MakePanel(params);

    // What the user changes on the page.
    panel->data.femUnits.Set(Word(Units::LEN_INCH, Units::STR_KSI, Units::TEMP_F, Units::TIME_HOUR));
    // Some items keep their number under another field name, and some change form. Sign choice 4
    // comes back as signSource 4, deltaKeff 1 as closureFlag true, and simplifiedPairing true as
    // pairingAlgorithm 1.
    panel->data.equivType.Set(1);
    panel->data.equivSign.Set(4);
    panel->data.gammaII.Set(0.5);
    panel->data.gammaIII.Set(0.25);
    panel->data.deltaKeff.Set(1);
    panel->data.accelerate.Set(false);
    panel->data.constantTimeK.Set(true);
    panel->data.pairingMetric.Set(1);
    panel->data.simplifiedPairing.Set(true);

    // The record passed in differs from the one loaded: the working copy wins.
    GrowthParams written;
    written.kinkAngle = 6;
    panel->GetParams(written);
    EXPECT_EQ(written.growthType, GrowthParams::SUBCRITICAL);
    EXPECT_EQ(written.femUnits.word,
              Word(Units::LEN_INCH, Units::STR_KSI, Units::TEMP_F, Units::TIME_HOUR).word);
    EXPECT_EQ(written.equivType, 1);
    EXPECT_EQ(written.signSource, 4);
    EXPECT_DOUBLE_EQ(written.gammaII, 0.5);
    EXPECT_DOUBLE_EQ(written.gammaIII, 0.25);
    EXPECT_TRUE(written.closureFlag);
    EXPECT_FALSE(written.accelerate);
    EXPECT_TRUE(written.constantTimeK);
    EXPECT_EQ(written.pairingMetric, 1);
    EXPECT_EQ(written.pairingAlgorithm, 1);
    // The loaded record had 3 and the target had 6. Getting 3 shows that a field not changed in
    // this test still comes from the page's working copy and not from the target.
    EXPECT_EQ(written.kinkAngle, 3);
    EXPECT_DOUBLE_EQ(written.quasiStaticN, 1.5);
    EXPECT_STREQ(written.loadSchedLabel.CStr(), "flight");
    EXPECT_STREQ(written.growthRateLabel.CStr(), "paris");
    const auto* schedule = dynamic_cast<const ZTools::FatigueLoadSchedule*>(written.loadSchedule.get());
    ASSERT_NE(schedule, nullptr);
    EXPECT_EQ(schedule->root->children.Count(), 1);
    // The written record must hold a schedule object of its own. If the two shared one, later
    // edits on the page would reach into a record already handed out, and deleting the page could
    // leave that record with a dead pointer.
    EXPECT_NE(written.loadSchedule.get(), panel->data.schedule.get());
    ASSERT_NE(written.CurrentGrowthRate(), nullptr);
    EXPECT_NE(written.CurrentGrowthRate()->cyclesPart, nullptr);
    EXPECT_EQ(written.CurrentGrowthRate()->timePart, nullptr);
    // The rate is not just present but stored under the indices 0, 0 and selected as current, so a
    // lookup by index and the current rate give the same object.
    EXPECT_EQ(written.CurrentGrowthRate(), written.FindGrowthRate(0, 0));
    EXPECT_EQ(written.yieldTable, nullptr);
    delete panel;
}

// The gamma factors are open for editing only while equivType is 1; with types 0 and 2 every
// widget of the group is disabled.
TEST_F(LifePanels, EquivalenceFactorsOnlyForTheSquareRootRule)
{
    LifePanel* panel = MakePanel(CompleteSubcritical());
    // The order enters type 1 from both neighbours and leaves it towards both, so a handler that
    // only enables or only disables the group would be caught.
    for (int type : {0, 1, 2, 1, 0}) {
        SCOPED_TRACE(type);
        panel->data.equivType.Set(type);
        for (FXWindow* widget : panel->equivGroup->widgets)
            EXPECT_EQ(widget->isEnabled() != 0, type == 1);
    }
    delete panel;
}

// Runs the wizard and the editor through cancel and accept on one page. The steps build on each
// other: the accepted empty schedule leaves the page incomplete, and the finished wizard then
// makes it complete again.
TEST_F(LifePanels, TheScheduleButtonsOpenTheWizardAndTheEditorOnCopies)
{
    Show();
    GrowthParams params = CompleteSubcritical();
    // Lives in the test's scope because the page is handed its address; it is declared before the
    // page is made and goes away after the page has been deleted.
    ZTools::LoadStepMap twoSteps;
    twoSteps.EnsureSteps(2);
    auto* panel = new LifePanel(window, 2 | 4, 4, nullptr, &twoSteps, 0, true);
    panel->SetParams(params);
    panel->create();
    // The address serves as an identity check: after a cancel the page must hold the very same
    // object, not an equal copy.
    const ZTools::FatigueLoadSchedule* kept = panel->data.schedule.get();

    // The wizard cancelled: nothing changes.
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* page = static_cast<Z3DWizardDBox*>(modal);
        EXPECT_STREQ(page->getTitle().text(), "Schedule Type");
        growth_records::Press(page->cancelButton);
    });
    growth_records::Press(panel->scheduleWizardButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(panel->data.schedule.get(), kept);

    // The editor cancelled after a change: nothing changes either.
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        EXPECT_STREQ(box->getTitle().text(), "Load schedule");
        auto* editor = static_cast<LoadSchedulePanel*>(box->Panel());
        ASSERT_NE(editor, nullptr);
        // The edit is made before the cancel so that there is something to lose. If the editor
        // worked on the page's own schedule, the pointer would still match but the repeat count
        // would read 7 and not 1.
        editor->tree->Schedule()->SetRepeatCount(7);
        growth_records::Press(box->cancelButton);
    });
    growth_records::Press(panel->viewScheduleButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(panel->data.schedule.get(), kept);
    EXPECT_EQ(kept->root->repeatCount, 1);

    // "New schedule" accepted with its empty root: the page's schedule has no events.
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        auto* editor = static_cast<LoadSchedulePanel*>(box->Panel());
        EXPECT_EQ(editor->tree->Schedule()->root->children.Count(), 0);
        // The editor has parameters of its own besides the schedule. Changing one shows that
        // accepting the box copies them back into the page's params along with the schedule.
        editor->params.mnplAlpha = 0.5;
        growth_records::Press(box->acceptButton);
    });
    growth_records::Press(panel->newScheduleButton);
    ASSERT_NE(panel->data.schedule, nullptr);
    EXPECT_EQ(panel->data.schedule->root->children.Count(), 0);
    EXPECT_DOUBLE_EQ(panel->params.mnplAlpha, 0.5);
    EXPECT_FALSE(panel->IsComplete());

    // The wizard finished with a hold forever: the page takes its schedule.
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* type = static_cast<Z3DWizardDBox*>(modal);
        // Relies on the type panel being the first child of the wizard page's container. The
        // static_cast does not check this, so a widget placed ahead of the panel would break the
        // test.
        auto* typePanel = static_cast<ScheduleTypePanel*>(type->container->getFirst());
        // Choice 4 is the one that leads to the hold time page, which the next answer expects.
        typePanel->scheduleType.Set(4);
        // Registered before Next is pressed, because that press opens the hold page while this
        // answer is still running.
        GuiTest::AnswerModal([](FXWindow* holdPage) {
            auto* page = static_cast<Z3DWizardDBox*>(holdPage);
            auto* hold = static_cast<SimpleHoldTimePanel*>(page->container->getFirst());
            loads_test::ChooseSteps(hold->steps, hold->stepsChanged, loads_test::OneStepList(2));
            // Mode 1 means the hold has no end. The schedule stores this as a hold time of -1,
            // which is checked below, so a negative time is a marker here and not a duration.
            hold->data->repeatMode.Set(1);
            growth_records::Press(page->nextButton);
        });
        growth_records::Press(type->nextButton);
    });
    growth_records::Press(panel->scheduleWizardButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_NE(panel->data.schedule, nullptr);
    ASSERT_EQ(panel->data.schedule->root->children.Count(), 1);
    EXPECT_EQ(panel->data.schedule->root->children[0]->kind, ZTools::LoadEvent::HOLD);
    EXPECT_DOUBLE_EQ(panel->data.schedule->root->children[0]->holdTime, -1.0);
    ASSERT_NE(panel->data.stepMap, nullptr);
    EXPECT_EQ(panel->data.stepMap->NumLoadSteps(), 2);
    EXPECT_TRUE(panel->data.scheduleComplete.value);
    delete panel;
}

// Both "View/Edit" buttons open the same editor, each on its own part of the rate. A cancel must
// leave the part alone, and accepting one part must not disturb the other.
TEST_F(LifePanels, TheViewEditButtonsRunTheRateModelEditorOnACopyOfTheirPart)
{
    Show();
    ZTools::InstallGrowthModels();
    GrowthParams params = CompleteSubcritical();
    auto rate = std::make_unique<ZTools::CrackGrowthRate>();
    rate->cyclesPart = ZTools::MakeGrowthModelData(0, 0, 0, 0, 0, 0);   // Paris
    rate->cyclesPart->units = growth_records::SiWord();
    rate->cyclesPart->SetParams(0, 0, ZTools::List<double>{1e-11, 3.0, 2.0, 60.0});
    rate->cyclesPart->title = "before";
    rate->timePart = ZTools::MakeGrowthModelData(1, 0, 0, 0, 0, 0);
    rate->timePart->units = growth_records::SiWord();
    rate->timePart->SetParams(0, 0, ZTools::List<double>{1e-8, 2.0, 2.0, 60.0});
    // The rate is moved into the record, so the local pointer is empty from here on. The key given
    // to SetCurrentGrowthRate has to match the one it was stored under for the page to find it.
    params.SetGrowthRate({0, 0, 0}, std::move(rate));
    params.SetCurrentGrowthRate({0, 0, 0});
    LifePanel* panel = MakePanel(params);
    panel->create();
    ASSERT_TRUE(panel->viewCyclesButton->isEnabled());
    ASSERT_TRUE(panel->viewTimeButton->isEnabled());
    const ZTools::GrowthModelData* cycles = panel->data.growthRate->cyclesPart.get();

    // Cancel after an edit: the part stays as it was.
    auto answer = [](bool accept, const char* label) {
        GuiTest::AnswerModal([accept, label](FXWindow* modal) {
            auto* box = static_cast<Z3DDialogBox*>(modal);
            EXPECT_STREQ(box->getTitle().text(), "Growth rate model");
            auto* editor = dynamic_cast<GrowthModPanel*>(box->Panel());
            ASSERT_NE(editor, nullptr);
            editor->modelLabel.Set(ZTools::String(label));
            growth_records::Press(accept ? box->acceptButton : box->cancelButton);
        });
    };
    answer(false, "cancelled");
    growth_records::Press(panel->viewCyclesButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // Checked ahead of the title because the title is read through the old pointer, which is
    // meaningful only while the page still holds that part.
    EXPECT_EQ(panel->data.growthRate->cyclesPart.get(), cycles);
    EXPECT_STREQ(cycles->title.CStr(), "before");

    answer(true, "edited");
    growth_records::Press(panel->viewCyclesButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_NE(panel->data.growthRate->cyclesPart, nullptr);
    EXPECT_STREQ(panel->data.growthRate->cyclesPart->title.CStr(), "edited");
    EXPECT_TRUE(panel->data.hasCyclesModel.value);

    answer(true, "hold");
    growth_records::Press(panel->viewTimeButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_NE(panel->data.growthRate->timePart, nullptr);
    EXPECT_STREQ(panel->data.growthRate->timePart->title.CStr(), "hold");
    // The editor opened from the da/dt button must hand back a time model; a da/dN model stored in
    // this slot would still pass the title check above.
    EXPECT_EQ(panel->data.growthRate->timePart->rateType, ZTools::GrowthModelData::TIME);
    EXPECT_STREQ(panel->data.growthRate->cyclesPart->title.CStr(), "edited");
    delete panel;
}

// Checks that "New model" replaces just the parts the wizard made, and that the description line
// below the rate shows which part came from which file.
TEST_F(LifePanels, NewModelTakesTheWizardsPartsAndTheDescriptionNamesPartsAndFiles)
{
    Show();
    ZTools::InstallGrowthModels();
    GrowthParams params = CompleteSubcritical();
    auto rate = std::make_unique<ZTools::CrackGrowthRate>();
    rate->cyclesPart = ZTools::MakeGrowthModelData(0, 0, 0, 0, 0, 0);   // Paris, no correction
    params.SetGrowthRate({0, 0, 0}, std::move(rate));
    params.SetCurrentGrowthRate({0, 0, 0});
    LifePanel* panel = MakePanel(params);
    panel->create();
    const ZTools::GrowthModelData* cycles = panel->data.growthRate->cyclesPart.get();
    // As if the da/dN part had been read from a file.
    panel->data.cyclesFile = "paris.txt";
    // Set although the record has no da/dt part, so that the test can tell a name that was kept on
    // cancel from one that was cleared when the wizard made a new part.
    panel->data.timeFile = "hold.txt";

    // Cancel: nothing changes.
    GuiTest::AnswerModal([](FXWindow* modal) {
        growth_records::Press(static_cast<Z3DWizardDBox*>(modal)->cancelButton);
    });
    growth_records::Press(panel->newModelButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(panel->data.growthRate->timePart, nullptr);
    EXPECT_STREQ(panel->data.timeFile.CStr(), "hold.txt");

    // The helper fills this list with the page titles while the wizard runs inside the press
    // below, so the list has to outlive that press.
    std::vector<std::string> titles;
    growth_model_wizard_test::AnswerPowerLawWizard(titles, growth_records::SiWord());
    growth_records::Press(panel->newModelButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(titles, (std::vector<std::string>{"Growth model types", "Time dependent model", "Time dependent model",
                                                "Time dependent growth model"}));
    // The part the wizard made loses its file name; the other keeps its part and name.
    EXPECT_EQ(panel->data.growthRate->cyclesPart.get(), cycles);
    ASSERT_NE(panel->data.growthRate->timePart, nullptr);
    EXPECT_TRUE(panel->data.hasTimeModel.value);
    EXPECT_TRUE(panel->data.timeFile.IsEmpty());
    // The da/dN part keeps its "cfile:" entry, while the da/dt part has none because its name was
    // cleared together with the part it belonged to.
    EXPECT_STREQ(panel->rateText->getText().text(), "da/dN:PARIS-NONE;cfile:paris.txt;  da/dt:POWER_LAW;  ");

    // When both parts name the same file, it is listed once at the end as "file:". Differing names
    // follow their own part as "cfile:" and "tfile:", and an empty name adds nothing.
    struct Case {
        const char* cyclesFile;
        const char* timeFile;
        bool dropCycles;
        bool dropTime;
        const char* line;
    } cases[] = {
        {"m.txt", "m.txt", false, false, "da/dN:PARIS-NONE;  da/dt:POWER_LAW;  file:m.txt;"},
        {"", "t.txt", false, false, "da/dN:PARIS-NONE;  da/dt:POWER_LAW;tfile:t.txt;  "},
        {"c.txt", "t.txt", false, false, "da/dN:PARIS-NONE;cfile:c.txt;  da/dt:POWER_LAW;tfile:t.txt;  "},
        {"", "", true, true, " NEED da/dN MODEL!! NEED da/dt MODEL!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        panel->data.cyclesFile = c.cyclesFile;
        panel->data.timeFile = c.timeFile;
        // A dropped part is not put back for later rows, so the row that drops both has to stay
        // last in the table.
        if (c.dropCycles)
            panel->data.growthRate->cyclesPart.reset();
        if (c.dropTime)
            panel->data.growthRate->timePart.reset();
        // The "NEED" texts stand for parts that are required and absent. With both requirements
        // on, the rows that have their parts show that a model being present suppresses the text.
        panel->data.needsCyclesModel = true;
        panel->data.needsTimeModel = true;
        EXPECT_STREQ(panel->ModelDescription().CStr(), c.line);
    }
    delete panel;
}

// The units of a new rate model follow the FE model's: a model imported in
// mm starts in mm (with seconds), where it used to start unset and open the
// units chooser on metres, a thousand times off for a user who accepted it.
TEST_F(LifePanels, ANewRateModelStartsInTheFeModelsUnitsAndShowsAConversionWhenTheyDiffer)
{
    Show();
    ZTools::InstallGrowthModels();
    GrowthParams params = CompleteSubcritical();
    // The import's units page sets length, stress and temperature only.
    params.femUnits = Word(Units::LEN_MM, Units::STR_MPA, Units::TEMP_C, Units::TIME_UNKNOWN);
    LifePanel* panel = MakePanel(params);
    panel->create();

    // The checks sit in the innermost of several nested answers. Without this flag the test could
    // pass when the edit page never opened and none of them ran.
    bool edited = false;
    GuiTest::AnswerModal([&](FXWindow* types) {
        auto* typesPage = static_cast<Z3DWizardDBox*>(types);
        auto* wizard = dynamic_cast<GrowthModelWizard*>(typesPage->wizard);
        // A failed ASSERT inside a lambda leaves that lambda alone and not the test, so what
        // follows here is skipped while the checks after the press still run.
        ASSERT_NE(wizard, nullptr);
        wizard->data.makeCycles.Set(true);
        // The pointer to the wizard is captured by value, so the inner answers do not depend on a
        // local variable of the outer one. The flag is still captured by reference, since it
        // belongs to the test.
        GuiTest::AnswerModal([&, wizard](FXWindow* select) {
            GuiTest::AnswerModal([&, wizard](FXWindow* temperature) {
                GuiTest::AnswerModal([&, wizard](FXWindow* edit) {
                    GrowthModelWizPanel* editor = wizard->cyclesPanel;
                    // Length, stress and temperature follow the FE model. Its time unit is
                    // unknown, and seconds fill that gap.
                    EXPECT_EQ(editor->units.value.word,
                              Word(Units::LEN_MM, Units::STR_MPA, Units::TEMP_C, Units::TIME_SEC).word);
                    EXPECT_STREQ(editor->unitsDisplay->textField->getText().text(),
                                 "stress: MPa   length: mm   temp: C   time: sec");
                    EXPECT_FALSE(editor->conversionNote->shown());
                    // The units chooser opens on the model's units.
                    GuiTest::AnswerModal([](FXWindow* modal) {
                        auto* box = static_cast<Z3DDialogBox*>(modal);
                        auto* chooser = dynamic_cast<UnitsPanel*>(box->Panel());
                        ASSERT_NE(chooser, nullptr);
                        EXPECT_EQ(chooser->selection->siLength.value, 1);   // mm
                        growth_records::Press(box->cancelButton);
                    });
                    growth_records::Press(editor->unitsDisplay->changeButton);
                    EXPECT_TRUE(GuiTest::ModalAnswered());

                    // A model in metres and ksi says how the FE model's values read in them.
                    editor->units.Set(Word(Units::LEN_M, Units::STR_KSI, Units::TEMP_C, Units::TIME_SEC));
                    EXPECT_TRUE(editor->conversionNote->shown());
                    // Only length and stress are named. Temperature is the same on both sides, and
                    // the FE model's time unit is unset, so there is nothing to convert from.
                    EXPECT_STREQ(editor->conversionNote->getText().text(),
                                 "Converted from the FE model's units: 1 mm = 0.001 m, 1 MPa = 0.145038 ksi");
                    // Going back to the matching units must hide the note again, which shows that
                    // it follows the units item and is not merely switched on once.
                    editor->units.Set(Word(Units::LEN_MM, Units::STR_MPA, Units::TEMP_C, Units::TIME_SEC));
                    EXPECT_FALSE(editor->conversionNote->shown());
                    edited = true;
                    growth_records::Press(static_cast<Z3DWizardDBox*>(edit)->cancelButton);
                });
                growth_records::Press(static_cast<Z3DWizardDBox*>(temperature)->nextButton);
            });
            growth_records::Press(static_cast<Z3DWizardDBox*>(select)->nextButton);
        });
        growth_records::Press(typesPage->nextButton);
    });
    growth_records::Press(panel->newModelButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_TRUE(edited);
    delete panel;
}

// The text lists the differing fields in the order length, stress, temperature, time, separated by
// commas, and is empty when nothing differs.
TEST(UnitsConversionText, NamesEachFieldThatDiffers)
{
    struct Row {
        Units from;
        Units to;
        const char* text;
    };
    // Factors say what one "from" unit is in "to" units with six significant digits: 1 / 25.4
    // gives 0.0393701 in, and 1 / 3600 gives 0.000277778 hour. Temperature has no factor because
    // Celsius and Fahrenheit also differ by an offset, so the change is just named.
    const Row rows[] = {
        {Word(Units::LEN_MM, Units::STR_MPA, Units::TEMP_C, Units::TIME_SEC),
         Word(Units::LEN_MM, Units::STR_MPA, Units::TEMP_C, Units::TIME_SEC), ""},
        {Word(Units::LEN_MM, Units::STR_MPA, Units::TEMP_C, Units::TIME_SEC),
         Word(Units::LEN_INCH, Units::STR_PSI, Units::TEMP_F, Units::TIME_HOUR),
         "1 mm = 0.0393701 in, 1 MPa = 145.038 psi, C to F, 1 sec = 0.000277778 hour"},
        // An unset field of either word is no conversion.
        {Word(Units::LEN_MM, Units::STR_UNKNOWN, Units::TEMP_C, Units::TIME_UNKNOWN),
         Word(Units::LEN_M, Units::STR_MPA, Units::TEMP_C, Units::TIME_SEC), "1 mm = 0.001 m"},
        {Units(), Word(Units::LEN_M, Units::STR_MPA, Units::TEMP_C, Units::TIME_SEC), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_STREQ(UnitsConversionText(row.from, row.to).CStr(), row.text);
    }
}

namespace {

// Gives the full path of a file in the test's home directory. The save dialogs below are answered
// with this path, while the open dialogs are given the bare name.
std::string HomeFile(const char* name)
{
    return GuiTest::HomeDirectory() + "/" + name;
}

/// Writes a rate model file holding the asked parts (Paris da/dN, power-law da/dt).
void WriteRateFile(const char* name, bool cycles, bool time)
{
    ZTools::CrackGrowthRate::ModelList models;
    auto rate = std::make_unique<ZTools::CrackGrowthRate>();
    // Each part with one parameter set, as a file holds it.
    if (cycles) {
        rate->cyclesPart = ZTools::MakeGrowthModelData(0, 0, 0, 0, 0, 0);
        rate->cyclesPart->SetParams(-1, 0, ZTools::List<double>{1e-10, 3.0, 1.0, 100.0});
    }
    if (time) {
        rate->timePart = ZTools::MakeGrowthModelData(1, 7, 0, 0, 0, 0);
        rate->timePart->SetParams(-1, 0, ZTools::List<double>{1e-8, 2.0, 1.0, 100.0});
    }
    models.Append(std::move(rate));
    // The stream closes when the function returns, so the file is complete on disk before a test
    // opens it through the page.
    std::ofstream out(HomeFile(name));
    ZTools::CrackGrowthRate::WriteList(models, out, ZTools::String());
}

/// A schedule of one constant-amplitude cycle on the step and sub-step.
std::unique_ptr<ZTools::FatigueLoadSchedule> CycleOn(int step, int subStep)
{
    auto schedule = std::make_unique<ZTools::FatigueLoadSchedule>();
    auto cycle = std::make_unique<ZTools::SimpleCyclic>();
    cycle->kmax.items.Append(ZTools::LoadStepList::LoadStepItem(step, subStep, 1.0, 1.0, 0.0));
    schedule->AddEvent(std::move(cycle));
    return schedule;
}

void WriteScheduleFile(const char* name, const ZTools::FatigueLoadSchedule& schedule)
{
    std::ofstream out(HomeFile(name));
    schedule.Write(out, ZTools::String());
}

/// Load step 1 without sub-steps, load step 2 with the sub-steps 0, 1 and 2.
ZTools::LoadStepMap TwoStepMap()
{
    ZTools::LoadStepMap map;
    map.EnsureSteps(2);
    // Sub-step indices start at 0. Adding 2 after 0 leaves step 2 with three sub-steps, 1 among
    // them, so a schedule on sub-step 1 fits this map and one on sub-step 3 does not.
    map.AddSubStep(2, 0);
    map.AddSubStep(2, 2);
    return map;
}

using growth_testing::AnswerMessage;
using growth_testing::AnswerOpenFile;
using growth_testing::AnswerSaveFile;

} // namespace

// Reads a file with one part, then a broken file, then saves, on the same page. The state left by
// each stage is the starting point that the next one is checked against.
TEST_F(LifePanels, RateModelFilesReplaceThePartsTheyHoldAndASaveNamesBothParts)
{
    Show();
    ZTools::InstallGrowthModels();
    GrowthParams params = CompleteSubcritical();
    auto rate = std::make_unique<ZTools::CrackGrowthRate>();
    rate->cyclesPart = ZTools::MakeGrowthModelData(0, 0, 0, 0, 0, 0);
    rate->cyclesPart->SetParams(-1, 0, ZTools::List<double>{1e-10, 3.0, 1.0, 100.0});
    params.SetGrowthRate({0, 0, 0}, std::move(rate));
    params.SetCurrentGrowthRate({0, 0, 0});
    LifePanel* panel = MakePanel(params);
    panel->create();
    panel->data.cyclesFile = "paris.txt";
    const ZTools::GrowthModelData* cycles = panel->data.growthRate->cyclesPart.get();

    // A da/dt-only file keeps the da/dN part and its file.
    WriteRateFile("hold.txt", false, true);
    AnswerOpenFile("hold.txt");
    growth_records::Press(panel->readModelButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(panel->data.growthRate->cyclesPart.get(), cycles);
    ASSERT_NE(panel->data.growthRate->timePart, nullptr);
    EXPECT_TRUE(panel->data.hasTimeModel.value);
    EXPECT_STREQ(panel->rateText->getText().text(),
                 "da/dN:PARIS-NONE;cfile:paris.txt;  da/dt:POWER_LAW;tfile:hold.txt;  ");

    // A broken file is reported and changes nothing.
    std::ofstream(HomeFile("bad.txt")) << "CRACK_GROWTH_RATE\n(\nVERSION: 1\nNUM_MODELS: 1\nnonsense\n";
    growth_testing::Message seen;
    // The second argument runs once the file has been chosen. It registers the answer to the
    // message box that the failed read brings up, which could not be answered before the file
    // dialog is done.
    AnswerOpenFile("bad.txt", [&seen] { AnswerMessage(&seen); });
    growth_records::Press(panel->readModelButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(seen.caption, "File Format Error");
    EXPECT_EQ(seen.text, "Format error in file (" + HomeFile("bad.txt") + ")");
    EXPECT_EQ(panel->data.growthRate->cyclesPart.get(), cycles);
    EXPECT_STREQ(panel->data.timeFile.CStr(), "hold.txt");

    // Saved, both parts come from the one file, which reads back whole.
    AnswerSaveFile(HomeFile("m.txt"));
    growth_records::Press(panel->saveModelButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // After the save both parts carry the same file name, so the separate "cfile:" and "tfile:"
    // entries collapse into one "file:" at the end.
    EXPECT_STREQ(panel->rateText->getText().text(), "da/dN:PARIS-NONE;  da/dt:POWER_LAW;  file:m.txt;");
    std::ifstream in(HomeFile("m.txt"));
    ZTools::FileIterator lines(in, ZTools::String("m.txt"));
    const ZTools::CrackGrowthRate::ModelList back = ZTools::CrackGrowthRate::ReadList(lines);
    // Both parts are saved as one model with two halves and not as two entries in the list.
    ASSERT_EQ(back.Count(), 1);
    EXPECT_NE(back[0]->cyclesPart, nullptr);
    EXPECT_NE(back[0]->timePart, nullptr);
    delete panel;
}

// Checks the fit rule at its edges without any page. Steps count from 1 and sub-steps from 0, so
// for this map steps 0 and 3 are out of range and sub-step 3 of step 2 is one too far.
TEST_F(LifePanels, AScheduleFitsTheMapOnlyWithStepsAndSubStepsTheMapHas)
{
    const struct {
        const char* name;
        int step;
        int subStep;
        bool withMap;
        bool fits;
    } cases[] = {
        {"step without sub-step", 1, ZTools::LoadStepList::SUB_NONE, true, true},
        {"sub-step of a step that has none", 1, 0, true, false},
        {"last sub-step", 2, 2, true, true},
        {"sub-step index equal to the count", 2, 3, true, false},
        {"step past the map", 3, ZTools::LoadStepList::SUB_NONE, true, false},
        {"step below 1", 0, ZTools::LoadStepList::SUB_NONE, true, false},
        {"no map", 1, ZTools::LoadStepList::SUB_NONE, false, false},
    };
    ZTools::LoadStepMap map = TwoStepMap();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary schedule lives until the whole call has finished, so passing a reference
        // to it is fine. With a null map nothing fits, not even step 1.
        EXPECT_EQ(ScheduleStepsFitMap(*CycleOn(c.step, c.subStep), c.withMap ? &map : nullptr), c.fits);
    }
}

// Three files are read in turn: one that does not fit, refused and then accepted, one that fits,
// and one that is no schedule at all. The page must keep its schedule whenever the read is refused
// or fails.
TEST_F(LifePanels, AScheduleFileThatDoesNotFitTheMapIsTakenOnlyWithItsStepsCleared)
{
    Show();
    GrowthParams params = CompleteSubcritical();
    *params.loadStepMap = TwoStepMap();
    LifePanel* panel = MakePanel(params);
    panel->create();
    const ZTools::FatigueLoadSchedule* before = panel->data.schedule.get();
    ASSERT_NE(before, nullptr);
    WriteScheduleFile("beyond.txt", *CycleOn(2, 3));

    // Cancel: the schedule read is dropped.
    growth_testing::Message seen;
    // Answered by hand because this case has to press Cancel; the OK case below uses AnswerMessage
    // instead. The caption and text are copied out while the box is still open.
    AnswerOpenFile("beyond.txt", [&seen] {
        GuiTest::AnswerModal([&seen](FXWindow* modal) {
            seen.caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
            seen.text = growth_testing::MessageText(modal);
            modal->handle(modal, FXSEL(SEL_COMMAND, Z3DMessageBox::ID_CLICKED_CANCEL), nullptr);
        });
    });
    growth_records::Press(panel->readScheduleButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(seen.caption, "Load Step Mismatch");
    EXPECT_EQ(seen.text, "Load steps/sub-steps referenced in this schedule do not\nmatch those defined for the "
                         "current model.  All load step\nreferences will be cleared and will need to be reset.");
    EXPECT_EQ(panel->data.schedule.get(), before);

    // OK: the schedule read, with no load step left in it.
    AnswerOpenFile("beyond.txt", [&seen] { AnswerMessage(&seen); });
    growth_records::Press(panel->readScheduleButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_NE(panel->data.schedule, nullptr);
    EXPECT_NE(panel->data.schedule.get(), before);
    EXPECT_EQ(panel->data.schedule->root->children.Count(), 1);
    // The one event survives, but it no longer refers to a load step. That is why the page counts
    // the schedule as incomplete right after.
    EXPECT_EQ(panel->data.schedule->LoadStepSet().Count(), 0);
    EXPECT_FALSE(panel->data.scheduleComplete.value);

    // A schedule that fits is taken as it is; saved, it reads back the same.
    WriteScheduleFile("fits.txt", *CycleOn(2, 1));
    // No follow-up answer is passed, since a schedule that fits brings up no message.
    AnswerOpenFile("fits.txt");
    growth_records::Press(panel->readScheduleButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_EQ(panel->data.schedule->LoadStepSet().Count(), 1);
    AnswerSaveFile(HomeFile("saved.txt"));
    growth_records::Press(panel->saveScheduleButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    std::ifstream in(HomeFile("saved.txt"));
    ZTools::FileIterator lines(in, ZTools::String("saved.txt"));
    const std::unique_ptr<ZTools::FatigueLoadSchedule> back = ZTools::FatigueLoadSchedule::ReadNew(lines);
    ASSERT_NE(back, nullptr);
    // Maps a load step to the list of its sub-steps. The saved file must give back step 2 with
    // sub-step 1 alone, just as it was written.
    const ZTools::Dict<int, ZTools::List<int>> steps = back->LoadStepSet();
    ASSERT_TRUE(steps.Contains(2));
    ASSERT_EQ(steps.Get(2).Count(), 1);
    EXPECT_EQ(steps.Get(2)[0], 1);

    // A file that is no schedule is reported and changes nothing.
    const ZTools::FatigueLoadSchedule* taken = panel->data.schedule.get();
    std::ofstream(HomeFile("junk.txt")) << "not a schedule\n";
    AnswerOpenFile("junk.txt", [&seen] { AnswerMessage(&seen); });
    growth_records::Press(panel->readScheduleButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(seen.caption, "File Format Error");
    EXPECT_EQ(panel->data.schedule.get(), taken);
    delete panel;
}

// The generalised model needs yield data that the record lacks, so the page starts incomplete.
// Closing the dialog is not enough to change that; it has to be accepted.
TEST_F(LifePanels, TheLoadInteractionButtonMarksTheParametersGivenOnlyWhenAccepted)
{
    Show();
    GrowthParams params = CompleteSubcritical();
    params.retardation = GrowthParams::GEN_WILLENBORG;
    params.genWillenborgParam = 2.5;
    LifePanel* panel = MakePanel(params);
    panel->create();
    ASSERT_FALSE(panel->IsComplete());

    // Cancelled: still missing.
    GuiTest::AnswerModal([](FXWindow* modal) {
        modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    growth_records::Press(panel->interactionButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_FALSE(panel->data.loadInteractionSet.value);
    EXPECT_FALSE(panel->IsComplete());

    std::string title;
    GuiTest::AnswerModal([&title](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        title = box->getTitle().text();
        auto* options = dynamic_cast<LoadSequenceOpts*>(box->Panel());
        ASSERT_NE(options, nullptr);
        // The dialog opens with the value loaded from the record's genWillenborgParam, so the user
        // does not have to enter it again.
        EXPECT_DOUBLE_EQ(options->shutoffRatio.value, 2.5);
        options->constantYield.Set(300.0);
        // Sends the box its accept command with the accept button as sender, as a click would,
        // while the cancel above sends the dialog's own cancel command without a sender.
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    growth_records::Press(panel->interactionButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Load sequence parameters");
    EXPECT_TRUE(panel->data.loadInteractionSet.value);
    EXPECT_TRUE(panel->IsComplete());
    GrowthParams written = CompleteSubcritical();
    panel->GetParams(written);
    EXPECT_EQ(written.retardation, GrowthParams::GEN_WILLENBORG);
    ASSERT_NE(written.yieldTable, nullptr);
    ASSERT_EQ(written.yieldTable->Count(), 1);
    // A constant yield of 300 is stored as a table with the single point (1, 300), so the record
    // needs no separate field for the constant case.
    EXPECT_EQ(written.yieldTable->Points()[0].first, 1.0);
    EXPECT_EQ(written.yieldTable->Points()[0].second, 300.0);
    delete panel;
}
