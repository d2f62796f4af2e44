/*
 * Tests the load schedule editor by selecting events in its tree, setting the panel's observable
 * values and reading back what was written into the events. The panel edits the schedule held by
 * its tree, which Shown() returns, so checks look there and not at the schedule passed to Open().
 * The selected event receives the changes, so Select() comes before the edits it is meant for. A
 * second fixture runs the event type dialog by itself through LoadScheduleCreator. Modal dialogs
 * are answered by a callback queued before the call that opens them.
 */
#include "gui/dialogs/loads/LoadSchedulePanel.h"

#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "gui/dialogs/loads/LoadEventCreator.h"
#include "gui/dialogs/loads/LoadSpectrumDisplay.h"
#include "gui/dialogs/loads/LoadStepDisplay.h"
#include "gui/dialogs/tests/life/LifeTesting.h"
#include "gui/dialogs/tests/loads/LoadsTestSupport.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ToggleLists.h"
#include "gui/framework/testing/GuiTest.h"

#include <sstream>
#include <string>
#include <vector>

using namespace FX;
using ZTools::FatigueLoadSchedule;
using ZTools::LoadEvent;
using ZTools::LoadStepList;
using ZTools::LoadStepMap;
using ZTools::String;

namespace schedule_editor_test {

using loads_test::ScheduleText;

LoadStepList OneStep(int step)
{
    return loads_test::OneStepList(step);
}

// The tree's item of the event, depth first.
FXTreeItem* ItemOf(FXTreeList* tree, const LoadEvent* event)
{
    // Goes down to the first child where there is one, otherwise climbs until an item has a next
    // sibling. For a root with children A and B, where A has a child A1, the visits are root, A,
    // A1, B. Climbing out of the last top-level item leaves null, which ends the loop, and an
    // event that is not in the tree gives null.
    FXTreeItem* item = tree->getFirstItem();
    while (item) {
        // The cast is unchecked and relies on the tree holding LoadScheduleViewItem objects.
        if (static_cast<LoadScheduleViewItem*>(item)->Event() == event)
            return item;
        if (item->getFirst()) {
            item = item->getFirst();
            continue;
        }
        while (item && !item->getNext())
            item = item->getParent();
        if (item)
            item = item->getNext();
    }
    return nullptr;
}

class ScheduleEditors : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        Show();
        map.EnsureSteps(3);
        box = new Z3DDialogBox(window, "Load schedule", DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);
        // The panel is a child of the dialog's container, so deleting the dialog deletes the panel
        // with it.
        editor = new LoadSchedulePanel(false, 2 | 4, box->container, box);
    }
    void TearDown() override
    {
        // The dialog goes before the base class cleans up the window that owns it. After an early
        // return from SetUp the pointer is null, which delete accepts.
        delete box;
        GuiFixture::TearDown();
    }
    // A null schedule opens the editor on an empty one that has just a root. The ratio of 0.1 is a
    // known start value for the static parameter test. The dialog is shown without being run
    // modally, so the test body carries on while it is open.
    void Open(const FatigueLoadSchedule* schedule)
    {
        params.mnplSratio = 0.1;
        editor->SetSchedule(schedule, &map, 4, &params);
        box->create();
        box->show(PLACEMENT_OWNER);
    }
    FatigueLoadSchedule& Shown() { return *editor->tree->Schedule(); }
    // Reaches the direct children of the root; events nested in a pair are taken from their
    // parent's children. The pointer is borrowed from the schedule and dangles once the event is
    // deleted.
    LoadEvent* Event(int index) { return Shown().root->children[index].get(); }
    void Select(const LoadEvent* event)
    {
        FXTreeList* list = editor->tree->tree;
        // TRUE asks the list to notify its target, as a user's click would; the panel loads the
        // event's values in response. Clearing first also makes selecting the same event again
        // count as a change, which some tests use to reload the pages.
        list->killSelection(TRUE);
        list->selectItem(ItemOf(list, event), TRUE);
        // A fatal failure here ends this helper but not the calling test.
        ASSERT_EQ(editor->tree->SelectedEvent(), event);
    }
    // The states follow the order of the tabs, so the second entry of the expected lists is the
    // repeat tab.
    std::vector<bool> EnabledTabs() const
    {
        std::vector<bool> states;
        for (FXTabItem* tab : editor->tabs)
            states.push_back(tab->isEnabled() != 0);
        return states;
    }
    // The selector and the flag have to belong together: the flag is the entry of editor->changed
    // for that selector.
    static void Choose(LoadStepDisplay* selector, ZTools::ObsValue<bool>& changed, const LoadStepList& steps)
    {
        loads_test::ChooseSteps(selector, changed, steps);
    }

    // Members, because SetSchedule takes the addresses of both. The editor works on its own
    // params, and changes there do not reach this object.
    LoadStepMap map;
    ZTools::GrowthParams params;
    Z3DDialogBox* box = nullptr;
    LoadSchedulePanel* editor = nullptr;
};

} // namespace schedule_editor_test

using namespace schedule_editor_test;

// Until something is selected all six tabs are disabled and no event page shows, although the root
// item is already in the tree.
TEST_F(ScheduleEditors, ANewScheduleShowsTheRootWhichEnablesOnlyRepeat)
{
    Open(nullptr);
    EXPECT_EQ(EnabledTabs(), std::vector<bool>(6, false));
    EXPECT_EQ(editor->eventPages->getCurrent(), LoadSchedulePanel::PAGE_NONE);
    FXTreeList* list = editor->tree->tree;
    ASSERT_NE(list->getFirstItem(), nullptr);
    EXPECT_EQ(list->getFirstItem()->getNext(), nullptr);
    EXPECT_EQ(list->getFirstItem()->getFirst(), nullptr);

    Select(Shown().root.get());
    EXPECT_EQ(EnabledTabs(), (std::vector<bool>{false, true, false, false, false, false}));
    EXPECT_EQ(editor->tabBook->getCurrent(), LoadSchedulePanel::TAB_REPEAT);
    // Mode 1 means forever and mode 0 a count.
    editor->repeatMode.Set(1);
    EXPECT_EQ(Shown().root->repeatCount, LoadEvent::FOREVER);
    // A schedule without events counts as complete.
    EXPECT_TRUE(editor->IsComplete());

    // Accept hands back the tree's copy and the map.
    std::unique_ptr<FatigueLoadSchedule> out;
    ZTools::GrowthParams outParams;
    LoadStepMap outMap;
    // The caller receives a separate object to own, so it does not depend on the tree's schedule
    // staying alive.
    editor->GetSchedule(out, outParams, outMap);
    ASSERT_NE(out, nullptr);
    EXPECT_NE(out.get(), &Shown());
    EXPECT_EQ(out->root->repeatCount, LoadEvent::FOREVER);
    EXPECT_EQ(outMap.NumLoadSteps(), 3);
}

// Follows one event from creation to completion. The dialog is accepted with its preset choice,
// which gives a SimpleCyclic.
TEST_F(ScheduleEditors, AnAddedEventKeepsAcceptDisabledUntilItIsComplete)
{
    Open(nullptr);
    Select(Shown().root.get());
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* dialog = static_cast<Z3DDialogBox*>(modal);
        EXPECT_STREQ(dialog->getTitle().text(), "Event type");
        growth_records::Press(dialog->acceptButton);
    });
    growth_records::Press(editor->tree->addButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_EQ(Shown().root->children.Count(), 1);
    auto* cycle = dynamic_cast<ZTools::SimpleCyclic*>(Event(0));
    ASSERT_NE(cycle, nullptr);
    EXPECT_FALSE(editor->IsComplete());
    // IsComplete() answers at once, but the button is enabled or disabled while the GUI handles
    // its events, so the test pumps them until the state arrives or the limit runs out.
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return !box->acceptButton->isEnabled(); }, 3000));

    Select(cycle);
    EXPECT_EQ(EnabledTabs(), std::vector<bool>(6, true));
    EXPECT_EQ(editor->tabBook->getCurrent(), LoadSchedulePanel::TAB_LOAD_STEPS);
    EXPECT_EQ(editor->eventPages->getCurrent(), LoadSchedulePanel::PAGE_SIMPLE_CYCLIC);
    // The missing steps are what kept the event incomplete. The stress ratio is not required: the
    // static values test has a complete event with its ratio left alone.
    Choose(editor->cyclicSteps, editor->changed[LoadSchedulePanel::OBS_CYCLIC_STEPS], OneStep(2));
    editor->stressRatio.Set(0.1);
    EXPECT_EQ(cycle->kmax.items.Count(), 1);
    EXPECT_DOUBLE_EQ(cycle->r, 0.1);
    EXPECT_TRUE(editor->IsComplete());
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return box->acceptButton->isEnabled() != 0; }, 3000));

    // The root disables the five tabs again; the event enables them.
    Select(Shown().root.get());
    EXPECT_EQ(EnabledTabs(), (std::vector<bool>{false, true, false, false, false, false}));
    Select(cycle);
    EXPECT_EQ(editor->tabBook->getCurrent(), LoadSchedulePanel::TAB_LOAD_STEPS);

    // Forever shows a count of 1; choosing the count writes it.
    editor->repeatMode.Set(1);
    EXPECT_EQ(cycle->repeatCount, LoadEvent::FOREVER);
    // Selecting again reloads the page from the event. FOREVER is not shown as a number; the field
    // falls back to 1, and that 1 is what mode 0 then writes.
    Select(cycle);
    EXPECT_EQ(editor->repeatCount.value, 1);
    editor->repeatMode.Set(0);
    EXPECT_EQ(cycle->repeatCount, 1);

    // Time-dependent growth without a hold time keeps the event incomplete.
    editor->timeDependent.Set(true);
    EXPECT_FALSE(editor->IsComplete());
    editor->timeDependent.Set(false);
    EXPECT_TRUE(editor->IsComplete());
}

// Covers an event without temperatures and one that takes them from files. The choice's positions
// are not the enumeration itself: 0 stands for CONSTANT, 4 for INTERPOLATE and 5 for FILE.
TEST_F(ScheduleEditors, TemperatureSourcesAndTheExternalFiles)
{
    FatigueLoadSchedule given;
    auto plain = std::make_unique<ZTools::SimpleCyclic>();
    plain->kmax = OneStep(1);
    given.AddEvent(std::move(plain));
    auto fromFile = std::make_unique<ZTools::TransientEvent>();
    fromFile->cases = OneStep(1);
    fromFile->hasTemp = true;
    fromFile->tempSource = LoadEvent::FILE;
    fromFile->tempMeshFile = String("C:\\m\\part.inp");
    fromFile->tempResultsFile = String("/t/temps.txt");
    given.AddEvent(std::move(fromFile));
    Open(&given);

    Select(Event(0));
    editor->constTemp.Set(20.0);   // the field is greyed: only its later change counts
    EXPECT_EQ(Event(0)->tempSource, LoadEvent::CONSTANT);
    // Puts the source back behind the panel's back, so that the CONSTANT found below must come
    // from switching temperature dependence on.
    Event(0)->tempSource = LoadEvent::NO_TEMP;
    // Assigning the member skips the notification that Set() sends, so the event does not hear of
    // 250 yet. It receives the value from the field when tempDependent is switched on.
    editor->constTemp.value = 250.0;
    editor->tempDependent.Set(true);
    EXPECT_TRUE(Event(0)->hasTemp);
    EXPECT_EQ(Event(0)->tempSource, LoadEvent::CONSTANT);
    EXPECT_DOUBLE_EQ(Event(0)->constTemp, 250.0);
    EXPECT_EQ(editor->tempSource.value, 0);
    editor->tempSource.Set(4);
    EXPECT_EQ(Event(0)->tempSource, LoadEvent::INTERPOLATE);

    Select(Event(1));
    EXPECT_EQ(editor->tempSource.value, 5);
    EXPECT_TRUE(editor->tempDependent.value);
    // The results file comes first, then the mesh file, both without their directories; a
    // backslash counts as a separator as well as a slash.
    EXPECT_STREQ(editor->extFileText->getText().text(), "temps.txt/part.inp");
    EXPECT_TRUE(editor->extFileText->isEnabled());
    // Switching off greys the text but keeps the file names, which show again once it is switched
    // back on.
    editor->tempDependent.Set(false);
    EXPECT_FALSE(Event(1)->hasTemp);
    EXPECT_FALSE(editor->extFileText->isEnabled());

    // Cancelling the files dialog keeps the event's files.
    editor->tempDependent.Set(true);
    GuiTest::AnswerModal([](FXWindow* modal) {
        growth_records::Press(static_cast<Z3DDialogBox*>(modal)->cancelButton);
    });
    // The message opens the files dialog and does not return until it is closed, so the cancel is
    // queued before it.
    editor->handle(nullptr, FXSEL(SEL_COMMAND, LoadSchedulePanel::ID_EXTERNAL_TEMP), nullptr);
    EXPECT_STREQ(Event(1)->tempMeshFile.CStr(), "C:\\m\\part.inp");
    EXPECT_STREQ(editor->extFileText->getText().text(), "temps.txt/part.inp");
}

// Three parameter objects are in play: the fixture's, which keeps 0.1, the editor's, which takes
// 0.3, and the one GetSchedule fills from the editor. The events hold none of these values, which
// is why the schedule's text must not change.
TEST_F(ScheduleEditors, StaticValuesChangeOnlyTheGrowthParametersAndOtherTheReverseSense)
{
    FatigueLoadSchedule given;
    auto cycle = std::make_unique<ZTools::SimpleCyclic>();
    cycle->kmax = OneStep(1);
    given.AddEvent(std::move(cycle));
    Open(&given);
    Select(Event(0));
    EXPECT_DOUBLE_EQ(editor->mnplStressRatio.value, 0.1);
    const std::string before = ScheduleText(Shown());
    editor->mnplStressRatio.Set(0.3);
    // Choice 1 of the method sets the mnplMserr flag.
    editor->mnplMethod.Set(1);
    editor->mnplClosureF2.Set(0.7);
    EXPECT_EQ(ScheduleText(Shown()), before);
    EXPECT_DOUBLE_EQ(editor->params.mnplSratio, 0.3);
    EXPECT_TRUE(editor->params.mnplMserr);
    EXPECT_DOUBLE_EQ(editor->params.mnplClosureF2, 0.7);
    EXPECT_DOUBLE_EQ(params.mnplSratio, 0.1);

    editor->kminAboveKmax.Set(1);
    EXPECT_TRUE(Event(0)->reverseSense);
    editor->kminAboveKmax.Set(0);
    EXPECT_FALSE(Event(0)->reverseSense);

    // Static cases are required once switched on.
    editor->staticOn.Set(true);
    // Switching static cases on without choosing any makes the schedule incomplete, even though
    // the cyclic steps are there.
    EXPECT_FALSE(editor->IsComplete());
    Choose(editor->staticSteps, editor->changed[LoadSchedulePanel::OBS_STATIC_STEPS], OneStep(3));
    EXPECT_EQ(Event(0)->staticCases.items.Count(), 1);
    EXPECT_TRUE(editor->IsComplete());

    std::unique_ptr<FatigueLoadSchedule> out;
    ZTools::GrowthParams outParams;
    LoadStepMap outMap;
    editor->GetSchedule(out, outParams, outMap);
    EXPECT_DOUBLE_EQ(outParams.mnplSratio, 0.3);
    EXPECT_TRUE(out->root->children[0]->hasStatic);
}

// A hold event disables the first and last tabs and opens on the time tab. Its time dependence is
// on and the title of that box is greyed, so it cannot be switched off there.
TEST_F(ScheduleEditors, AHoldEventOffersNoOtherKindsPage)
{
    FatigueLoadSchedule given;
    auto cycle = std::make_unique<ZTools::SimpleCyclic>();
    cycle->kmax = OneStep(1);
    given.AddEvent(std::move(cycle));
    auto hold = std::make_unique<ZTools::HoldEvent>();
    hold->holdCases = OneStep(2);
    hold->holdTime = LoadEvent::FOREVER;
    given.AddEvent(std::move(hold));
    Open(&given);
    // Visits the cyclic event first, so that its page is the one left behind when the hold is
    // selected.
    Select(Event(0));
    Select(Event(1));
    EXPECT_EQ(EnabledTabs(), (std::vector<bool>{false, true, true, true, true, false}));
    EXPECT_EQ(editor->tabBook->getCurrent(), LoadSchedulePanel::TAB_TIME);
    EXPECT_TRUE(editor->timeDependent.value);
    EXPECT_FALSE(editor->timeBox->title->isEnabled());
    EXPECT_EQ(editor->holdMode.value, 1);
    // The simple cyclic page left behind writes nothing into the hold.
    const std::string before = ScheduleText(Shown());
    // The controls of the hidden page still send their changes. The panel has to check the kind of
    // the selected event before it writes, or 0.9 and step 3 would land in the wrong event.
    editor->stressRatio.Set(0.9);
    Choose(editor->cyclicSteps, editor->changed[LoadSchedulePanel::OBS_CYCLIC_STEPS], OneStep(3));
    EXPECT_EQ(ScheduleText(Shown()), before);

    // A finite hold time after a forever one shows the field and its warning.
    editor->holdMode.Set(0);
    // Leaving forever sets the time to 0, which counts as missing: the warning icon appears and
    // the schedule is incomplete. A time of 5 clears both.
    EXPECT_DOUBLE_EQ(Event(1)->holdTime, 0.0);
    EXPECT_NE(editor->holdIconLabel->getIcon(), nullptr);
    EXPECT_FALSE(editor->IsComplete());
    editor->holdTime.Set(5.0);
    EXPECT_EQ(editor->holdIconLabel->getIcon(), nullptr);
    EXPECT_TRUE(editor->IsComplete());
    Select(Event(0));
    EXPECT_TRUE(editor->timeBox->title->isEnabled());

    // Without a selection (the item deleted) changes are dropped.
    Select(Event(1));
    // The event is destroyed here, so the two changes that follow must neither reach it nor spill
    // over into the event that remains.
    growth_records::Press(editor->tree->deleteButton);
    ASSERT_EQ(Shown().root->children.Count(), 1);
    const std::string left = ScheduleText(Shown());
    editor->holdTime.Set(9.0);
    editor->repeatCount.Set(4);
    EXPECT_EQ(ScheduleText(Shown()), left);
}

// A SpectrumEvent keeps two parallel lists, spectra and spectrumSteps, that must stay equally
// long. The header shows page 0 for a single spectrum and page 1 with a list for several.
TEST_F(ScheduleEditors, SpectrumEventsSetTheirNumberOfSpectra)
{
    FatigueLoadSchedule given;
    auto spectrum = std::make_unique<ZTools::SpectrumEvent>();
    spectrum->spectra[0].label = String("A");
    spectrum->spectrumSteps[0] = OneStep(1);
    given.AddEvent(std::move(spectrum));
    Open(&given);
    Select(Event(0));
    auto* event = static_cast<ZTools::SpectrumEvent*>(Event(0));
    EXPECT_EQ(editor->eventPages->getCurrent(), LoadSchedulePanel::PAGE_SPECTRUM);
    EXPECT_EQ(editor->spectrumHeader->getCurrent(), 0);
    EXPECT_STREQ(editor->multipleSpectraButton->getText().text(), "  Use multiple spectra  ");

    // Sets the number through the dialog, as a user would. The count is captured by value in the
    // queued answer.
    auto setCount = [&](int count) {
        GuiTest::AnswerModal([count](FXWindow* modal) {
            auto* dialog = static_cast<Z3DDialogBox*>(modal);
            static_cast<NumSpectraPanel*>(dialog->Panel())->numSpectra.Set(count);
            growth_records::Press(dialog->acceptButton);
        });
        growth_records::Press(editor->multipleSpectraButton);
        EXPECT_TRUE(GuiTest::ModalAnswered());
    };
    setCount(3);
    EXPECT_EQ(editor->spectrumHeader->getCurrent(), 1);
    // The items are numbered from 1 while currentSpectrum counts from 0, so a value of 1 means
    // item "2".
    EXPECT_EQ(loads_test::Items(editor->spectrumList), (std::vector<std::string>{"1", "2", "3"}));
    ASSERT_EQ(event->spectra.Count(), 3);
    EXPECT_EQ(event->spectrumSteps.Count(), 3);
    EXPECT_EQ(editor->spectrumSteps->Steps().items.Count(), 1);

    // With item 2 chosen the steps go to spectrum 2 only.
    editor->currentSpectrum.Set(1);
    Choose(editor->spectrumSteps, editor->changed[LoadSchedulePanel::OBS_SPECTRUM_STEPS], OneStep(3));
    EXPECT_EQ(event->spectrumSteps[1].items[0].step, 3);
    EXPECT_EQ(event->spectrumSteps[0].items[0].step, 1);
    // Spectra added by a higher count start without steps.
    EXPECT_EQ(event->spectrumSteps[2].items.Count(), 0);
    // Choosing it again shows the event's own steps, not a stale copy.
    editor->currentSpectrum.Set(0);
    editor->currentSpectrum.Set(1);
    ASSERT_EQ(editor->spectrumSteps->Steps().items.Count(), 1);
    EXPECT_EQ(editor->spectrumSteps->Steps().items[0].step, 3);

    // Lowering the count cuts from the end: from three to two, label "A" and step 3 in the second
    // entry survive. The choice returns to the first spectrum even though the second still exists.
    setCount(2);
    ASSERT_EQ(event->spectra.Count(), 2);
    EXPECT_STREQ(event->spectra[0].label.CStr(), "A");
    EXPECT_EQ(event->spectrumSteps[1].items[0].step, 3);
    EXPECT_EQ(editor->currentSpectrumIndex, 0);
    // A count below 1 is not applied.
    setCount(0);
    EXPECT_EQ(event->spectra.Count(), 2);
    EXPECT_EQ(editor->spectrumHeader->getCurrent(), 1);
    setCount(12);
    EXPECT_EQ(editor->spectrumList->getNumItems(), 12);
    // The list stops growing at ten visible rows, with all twelve items still in it.
    EXPECT_EQ(editor->spectrumList->getNumVisible(), 10);
    setCount(1);
    EXPECT_EQ(editor->spectrumHeader->getCurrent(), 0);
    EXPECT_EQ(event->spectra.Count(), 1);
}

// The children of a dynamic pair are different kinds with pages of their own. The static casts
// depend on the order in which they are appended here: constant amplitude, resonance, low cycle.
TEST_F(ScheduleEditors, PagedKindsWriteTheirOwnItems)
{
    FatigueLoadSchedule given;
    auto pair = std::make_unique<ZTools::DynamicPairEvent>();
    pair->AppendChild(std::make_unique<ZTools::CAHighCycleEvent>());
    pair->AppendChild(std::make_unique<ZTools::RCHighCycleEvent>());
    pair->AppendChild(std::make_unique<ZTools::LowCycleRevEvent>());
    given.AddEvent(std::move(pair));
    Open(&given);
    LoadEvent* pairEvent = Event(0);
    Select(pairEvent);
    EXPECT_EQ(editor->eventPages->getCurrent(), LoadSchedulePanel::PAGE_DYNAMIC_PAIR);

    auto* constant = static_cast<ZTools::CAHighCycleEvent*>(pairEvent->children[0].get());
    Select(constant);
    EXPECT_EQ(editor->eventPages->getCurrent(), LoadSchedulePanel::PAGE_CA_HIGH_CYCLE);
    Choose(editor->caVibratoryStep, editor->changed[LoadSchedulePanel::OBS_CA_VIBRATORY_STEP], OneStep(2));
    EXPECT_EQ(constant->kvib.step, 2);
    // A step of -1 means none chosen; choosing the vibratory step must leave the static one alone.
    EXPECT_EQ(constant->kstat.step, -1);

    auto* resonance = static_cast<ZTools::RCHighCycleEvent*>(pairEvent->children[1].get());
    Select(resonance);
    EXPECT_EQ(editor->eventPages->getCurrent(), LoadSchedulePanel::PAGE_RESONANCE);
    editor->rcEngineOrder.Set(24.0);
    editor->rcFrequency.Set(50.0);
    Choose(editor->rcStaticStep, editor->changed[LoadSchedulePanel::OBS_RC_STATIC_STEP], OneStep(1));
    EXPECT_DOUBLE_EQ(resonance->engineOrder, 24.0);
    EXPECT_DOUBLE_EQ(resonance->frequency, 50.0);
    EXPECT_EQ(resonance->kstat.step, 1);
    // Both kinds have a kstat, so this checks that the resonance page did not write into the event
    // selected before.
    EXPECT_EQ(constant->kstat.step, -1);

    auto* low = static_cast<ZTools::LowCycleRevEvent*>(pairEvent->children[2].get());
    Select(low);
    EXPECT_EQ(editor->eventPages->getCurrent(), LoadSchedulePanel::PAGE_LOW_CYCLE);
    // An unset step shows as an empty list and not as an item with step -1.
    EXPECT_EQ(editor->lowCycleStep->Steps().items.Count(), 0);
    Choose(editor->lowCycleStep, editor->changed[LoadSchedulePanel::OBS_LOW_CYCLE_STEP], OneStep(3));
    EXPECT_EQ(low->k.step, 3);
}

class EventTypeDialogs : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        Show();
        view = new LoadScheduleCreator(window, nullptr, 0);
        // The window is already shown when the view is added, so the view has to be created on its
        // own.
        view->create();
    }
    // Runs the dialog under a parent of the kind; answers with the choice (-1 cancels).
    std::unique_ptr<LoadEvent> Create(const LoadStepMap& map, int parentKind, int choice,
                                      std::vector<std::string>* texts = nullptr,
                                      std::vector<bool>* enabled = nullptr, int* preset = nullptr)
    {
        // The view keeps a pointer to the caller's map, which must live until NewEvent returns.
        view->stepMap = &map;
        // Copies the output pointers and not what they point to. That works because NewEvent runs
        // the dialog before it returns, while the caller's variables still exist.
        GuiTest::AnswerModal([=](FXWindow* modal) {
            auto* dialog = static_cast<Z3DDialogBox*>(modal);
            EXPECT_STREQ(dialog->getTitle().text(), "Event type");
            auto* panel = static_cast<LoadEventSelectPanel*>(dialog->Panel());
            // Read before the choice is set below, which would overwrite it.
            if (preset)
                *preset = panel->typeIndex.value;
            // Texts and states are appended, so a caller that reuses its vectors has to clear them
            // between calls.
            for (Z3DRadioButtonObs* button : panel->buttons) {
                if (texts)
                    texts->push_back(button->getText().text());
                if (enabled)
                    enabled->push_back(button->isEnabled() != 0);
            }
            if (choice < 0) {
                growth_records::Press(dialog->cancelButton);
                return;
            }
            panel->typeIndex.Set(choice);
            growth_records::Press(dialog->acceptButton);
        });
        std::unique_ptr<LoadEvent> event = view->NewEvent(parentKind);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        return event;
    }
    LoadScheduleCreator* view = nullptr;
};

TEST_F(EventTypeDialogs, SevenKindsInAScheduleAndFourInADynamicPair)
{
    LoadStepMap twoSteps;
    twoSteps.EnsureSteps(2);
    std::vector<std::string> texts;
    std::vector<bool> enabled;
    int preset = -1;
    // The choice is an index of kinds, not a button position: 6 creates the dynamic pair, although
    // its button is the sixth, at position 5. Under a pair the numbering goes on from 7, which is
    // the preset there.
    std::unique_ptr<LoadEvent> event = Create(twoSteps, LoadEvent::SCHEDULE, 6, &texts, &enabled, &preset);
    EXPECT_EQ(texts, (std::vector<std::string>{"Simple cyclic", "Non-Proportional cyclic", "Transient", "Spectrum",
                                               "Hold Event", "Dynamic pairing", "Schedule"}));
    EXPECT_EQ(enabled, std::vector<bool>(7, true));
    EXPECT_EQ(preset, 0);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->kind, LoadEvent::DYNAMIC_PAIR);
    EXPECT_EQ(event->KindIndex(), 6);

    texts.clear();
    event = Create(twoSteps, LoadEvent::DYNAMIC_PAIR, 8, &texts, nullptr, &preset);
    EXPECT_EQ(texts, (std::vector<std::string>{"Low cycle reversal", "High cycle const amplitude", "Resonance blossom",
                                               "Multi-Spectra"}));
    EXPECT_EQ(preset, 7);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->KindIndex(), 8);
    EXPECT_FALSE(event->IsComplete());

    // Cancelling gives a null event.
    EXPECT_EQ(Create(twoSteps, LoadEvent::SCHEDULE, -1), nullptr);
}

// With a single step there is nothing to choose, so the new event's lists arrive filled with step
// 1. Two kinds, non-proportional cyclic and transient, are disabled for such a model.
TEST_F(EventTypeDialogs, AOneStepModelFillsTheNewEventsLists)
{
    LoadStepMap oneStep;
    oneStep.EnsureSteps(1);
    std::vector<bool> enabled;
    std::unique_ptr<LoadEvent> cycle = Create(oneStep, LoadEvent::SCHEDULE, 0, nullptr, &enabled);
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, false, true, true, true, true}));
    auto* simple = dynamic_cast<ZTools::SimpleCyclic*>(cycle.get());
    ASSERT_NE(simple, nullptr);
    ASSERT_EQ(simple->kmax.items.Count(), 1);
    EXPECT_EQ(simple->kmax.items[0].step, 1);
    EXPECT_EQ(simple->kmax.items[0].subStep, LoadStepList::SUB_NONE);
    EXPECT_EQ(simple->holdCases.items.Count(), 1);
    EXPECT_TRUE(simple->IsComplete());

    std::unique_ptr<LoadEvent> spectrum = Create(oneStep, LoadEvent::SCHEDULE, 3);
    auto* spectra = dynamic_cast<ZTools::SpectrumEvent*>(spectrum.get());
    ASSERT_NE(spectra, nullptr);
    ASSERT_EQ(spectra->spectrumSteps.Count(), 1);
    EXPECT_EQ(spectra->spectrumSteps[0].items[0].step, 1);

    std::unique_ptr<LoadEvent> hold = Create(oneStep, LoadEvent::SCHEDULE, 4);
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->holdCases.items.Count(), 1);
    // The steps are filled in but the hold time is not, so the event is incomplete until a time is
    // set; FOREVER counts as one.
    EXPECT_FALSE(hold->IsComplete());
    hold->holdTime = LoadEvent::FOREVER;
    EXPECT_TRUE(hold->IsComplete());

    // Under a dynamic pair nothing is filled in, even with one step.
    std::unique_ptr<LoadEvent> low = Create(oneStep, LoadEvent::DYNAMIC_PAIR, 7);
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(static_cast<ZTools::LowCycleRevEvent&>(*low).k.step, -1);

    // A step with a sub-step range, or no step at all, is no one-step model.
    LoadStepMap subSteps;
    subSteps.AddSubStep(1, 1);
    subSteps.AddSubStep(1, 4);
    LoadStepMap none;
    // Step 1 with sub-steps 1 and 4 offers a choice and an empty map has nothing to fill in. Both
    // leave all seven kinds enabled and the new event's kmax empty.
    for (const LoadStepMap* map : {&subSteps, &none}) {
        enabled.clear();
        std::unique_ptr<LoadEvent> plain = Create(*map, LoadEvent::SCHEDULE, 0, nullptr, &enabled);
        EXPECT_EQ(enabled, std::vector<bool>(7, true));
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(static_cast<ZTools::SimpleCyclic&>(*plain).kmax.items.Count(), 0);
    }
}
