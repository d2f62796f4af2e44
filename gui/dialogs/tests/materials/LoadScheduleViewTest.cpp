/*
 * Tests the tree view of a fatigue load schedule: its commands must change the events and the tree
 * items alike and report selection changes to an owner object. The view works on its own copy of
 * the schedule, so tests look up events through the view and not in the schedule they passed in. A
 * typical test sets a schedule, selects an item, sends a command and compares tree and schedule
 * with ExpectMirrors. The commands act on the selected item, so the selection has to come first.
 */
#include "gui/dialogs/materials/LoadScheduleView.h"

#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "gui/framework/testing/GuiTest.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace FX;
using ZTools::FatigueLoadSchedule;
using ZTools::LoadEvent;

namespace {

// The schedule editor's part: it records what the view tells it and, when
// told of a deselection, whether the item's event is still in the schedule.
class RecordingOwner : public FXObject {
public:
    // Whether the event was alive is noted when the message arrives, because it cannot be found
    // out later. The item pointer is kept for comparing addresses; after a deletion it must not be
    // followed.
    struct Message {
        FXuint type;
        FXTreeItem* item;
        bool eventAlive;
    };
    long handle(FXObject*, FXSelector selector, void* data) override
    {
        // The view's own GUI updates reach its target too.
        if (FXSELTYPE(selector) != SEL_SELECTED && FXSELTYPE(selector) != SEL_DESELECTED)
            return 0;
        // 7 is the message id the fixture gives to the view when it builds it.
        EXPECT_EQ(FXSELID(selector), 7u);
        auto* item = static_cast<FXTreeItem*>(data);
        bool alive = false;
        if (item && view && view->Schedule()) {
            // Looks for the event by address alone, walking the schedule. The item's data pointer
            // is never followed, so the search also works when the event is already gone.
            ZTools::LoadEventWalker walk(view->Schedule()->root.get(), ZTools::LoadEventWalker::ALL_NODES);
            for (walk.Start(); walk.IsValid(); walk.Next())
                alive = alive || walk.Current() == item->getData();
        }
        messages.push_back({FXSELTYPE(selector), item, alive});
        return 1;
    }
    std::vector<Message> messages;
    // Set by the fixture once the view exists. The view needs its owner when it is built, so the
    // two cannot be linked in one step.
    LoadScheduleView* view = nullptr;
};

// The editor's subclass: hands out the queued events.
class FactoryView : public LoadScheduleView {
public:
    using LoadScheduleView::LoadScheduleView;
    // Stands in for the user's choice of an event type. The queue is served first in, first out,
    // and an empty queue returns null, which acts as a cancelled choice. The kind is noted before
    // that, so a test can tell whether the factory was asked at all.
    std::unique_ptr<LoadEvent> NewEvent(int kind) override
    {
        kinds.push_back(kind);
        if (queued.empty())
            return nullptr;
        std::unique_ptr<LoadEvent> event = std::move(queued.front());
        queued.erase(queued.begin());
        return event;
    }
    std::vector<int> kinds;
    std::vector<std::unique_ptr<LoadEvent>> queued;
};

std::unique_ptr<ZTools::SimpleCyclic> CompleteCycle()
{
    auto event = std::make_unique<ZTools::SimpleCyclic>();
    // One load step in kmax is what makes the cycle complete; the validation test empties this
    // list to make it incomplete.
    event->kmax.items.Append(ZTools::LoadStepList::LoadStepItem(1, -1, 1.0, 1.0, 0.0));
    return event;
}

// root: cycle, pair (reversal, high cycle), group (cycle), group ().
FatigueLoadSchedule NestedSchedule()
{
    FatigueLoadSchedule schedule;
    LoadEvent* root = schedule.root.get();
    root->AppendChild(CompleteCycle());
    auto pair = std::make_unique<ZTools::DynamicPairEvent>();
    // The pair gets its children before it is handed to the root, because the local pointer is
    // empty after the move.
    pair->AppendChild(std::make_unique<ZTools::LowCycleRevEvent>());
    pair->AppendChild(std::make_unique<ZTools::CAHighCycleEvent>());
    root->AppendChild(std::move(pair));
    auto group = std::make_unique<ZTools::ScheduleEvent>();
    group->AppendChild(CompleteCycle());
    root->AppendChild(std::move(group));
    root->AppendChild(std::make_unique<ZTools::ScheduleEvent>());
    return schedule;
}

class LoadScheduleViews : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The owner is the view's message target and 7 the id it receives. The view is a child of
        // the window, so FOX deletes it along with the window.
        view = new FactoryView(window, &owner, 7);
        owner.view = view;
        Show(600, 400);
    }
    // A click on the item: the tree list drops the old selection and selects it.
    void Select(FXTreeItem* item)
    {
        // The TRUE arguments make the tree send its notifications. Without them the view would
        // learn nothing of the change, and neither buttons nor owner would follow.
        view->tree->killSelection(TRUE);
        view->tree->setCurrentItem(item);
        view->tree->selectItem(item, TRUE);
    }
    void Command(FXSelector id) { view->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr); }
    // Each item's text and depth, depth first, against the schedule's own walk.
    void ExpectMirrors()
    {
        std::vector<std::string> fromTree;
        std::vector<std::string> fromSchedule;
        FXTreeItem* item = view->tree->getFirstItem();
        // Goes along the siblings and into each one's children before the next sibling. Each line
        // holds depth, text and the event's address, so two events with equal descriptions cannot
        // be mixed up unnoticed.
        std::function<void(FXTreeItem*, int)> visit = [&](FXTreeItem* at, int depth) {
            for (; at; at = at->getNext()) {
                auto* eventItem = static_cast<LoadScheduleViewItem*>(at);
                EXPECT_TRUE(at->isExpanded());
                fromTree.push_back(std::to_string(depth) + " " + at->getText().text() + " @" +
                                   std::to_string(reinterpret_cast<std::uintptr_t>(eventItem->Event())));
                visit(at->getFirst(), depth + 1);
            }
        };
        visit(item, 0);
        std::function<void(const LoadEvent*, int)> walk = [&](const LoadEvent* event, int depth) {
            fromSchedule.push_back(std::to_string(depth) + " " + event->Describe().CStr() + " @" +
                                   std::to_string(reinterpret_cast<std::uintptr_t>(event)));
            for (const auto& child : event->children)
                walk(child.get(), depth + 1);
        };
        // The schedule is used without a check, so a test must have set one before it calls
        // ExpectMirrors.
        walk(view->Schedule()->root.get(), 0);
        EXPECT_EQ(fromTree, fromSchedule);
    }
    // Returns null when there are fewer children than the index asks for; the item itself must not
    // be null.
    FXTreeItem* Child(FXTreeItem* item, int index)
    {
        FXTreeItem* child = item->getFirst();
        for (int i = 0; i < index && child; ++i)
            child = child->getNext();
        return child;
    }
    // Null until a schedule has been set.
    FXTreeItem* Root() { return view->tree->getFirstItem(); }
    // Enabled states of Add, Delete, Duplicate, up, down, out, in.
    std::string Buttons()
    {
        std::string states;
        // This order gives each button its place in the strings the tests compare: "1000000" means
        // that Add alone is enabled.
        for (FXButton* button : {view->addButton, view->deleteButton, view->duplicateButton, view->moveUpButton,
                                 view->moveDownButton, view->moveOutButton, view->moveInButton})
            states += button->isEnabled() ? '1' : '0';
        return states;
    }

    RecordingOwner owner;
    FactoryView* view = nullptr;
};

} // namespace

TEST_F(LoadScheduleViews, ANewScheduleIsOneRootItemThatOnlyTakesChildren)
{
    EXPECT_EQ(Buttons(), "0000000");
    EXPECT_EQ(view->tree->getFirstItem(), nullptr);
    view->SetSchedule(FatigueLoadSchedule());
    ASSERT_NE(Root(), nullptr);
    EXPECT_EQ(Root()->getNext(), nullptr);
    EXPECT_EQ(Root()->getFirst(), nullptr);
    // The root has the icon of kind 5, the same kind as the groups below it.
    EXPECT_EQ(Root()->getOpenIcon(), view->kindIcons[5].get());
    EXPECT_EQ(Root()->getClosedIcon(), view->kindIcons[5].get());
    // A schedule alone enables nothing; the buttons wait for a selection.
    EXPECT_EQ(Buttons(), "0000000");
    Select(Root());
    EXPECT_EQ(Buttons(), "1000000");
    EXPECT_EQ(view->SelectedEvent(), view->Schedule()->root.get());
    // Nothing was selected before, so there is no deselection message in front of this one.
    ASSERT_EQ(owner.messages.size(), 1u);
    EXPECT_EQ(owner.messages[0].type, static_cast<FXuint>(SEL_SELECTED));
    EXPECT_EQ(owner.messages[0].item, Root());
}

TEST_F(LoadScheduleViews, TheTreeMirrorsACopyOfTheSchedule)
{
    FatigueLoadSchedule schedule = NestedSchedule();
    view->SetSchedule(schedule);
    // Different roots show that the view holds a copy: later commands leave the caller's schedule
    // as it was.
    EXPECT_NE(view->Schedule()->root.get(), schedule.root.get());
    ExpectMirrors();
    // Every item's icon is the colour of its event's type.
    const int kinds[] = {0, 6, 7, 8, 5, 0, 5};
    int k = 0;
    ZTools::LoadEventWalker walk(view->Schedule()->root.get(), ZTools::LoadEventWalker::ALL_NODES);
    walk.Start();
    walk.Next();
    for (; walk.IsValid(); walk.Next(), ++k)
        EXPECT_EQ(walk.Current()->KindIndex(), kinds[k]);
    EXPECT_EQ(Child(Root(), 1)->getOpenIcon(), view->kindIcons[6].get());
    EXPECT_EQ(Child(Child(Root(), 1), 1)->getOpenIcon(), view->kindIcons[8].get());
    // A new schedule forgets the selection without telling the owner.
    Select(Child(Root(), 0));
    owner.messages.clear();
    view->SetSchedule(FatigueLoadSchedule());
    EXPECT_EQ(view->SelectedEvent(), nullptr);
    EXPECT_EQ(Buttons(), "0000000");
    EXPECT_TRUE(owner.messages.empty());
}

TEST_F(LoadScheduleViews, ButtonsFollowWhereTheEventStands)
{
    view->SetSchedule(NestedSchedule());
    FXTreeItem* pair = Child(Root(), 1);
    FXTreeItem* group = Child(Root(), 2);
    // Add is on for the root, the pair and the groups, which can hold children. Move in needs a
    // next sibling that can hold children, so the first cycle has it because the pair follows.
    // Move out is off directly below the root and inside the pair, and on inside a group.
    const struct {
        const char* name;
        FXTreeItem* item;
        const char* buttons;   // Add Delete Duplicate up down out in
    } cases[] = {
        {"root", Root(), "1000000"},
        {"first cycle", Child(Root(), 0), "0110101"},
        {"pair", pair, "1111101"},
        {"reversal in the pair", Child(pair, 0), "0110100"},
        {"high cycle in the pair", Child(pair, 1), "0111000"},
        {"only child of a group", Child(group, 0), "0110010"},
        {"last group", Child(Root(), 3), "1111000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.item);
        EXPECT_EQ(Buttons(), c.buttons);
    }
}

TEST_F(LoadScheduleViews, AddAppendsTheFactorysEventAndSelectsIt)
{
    view->SetSchedule(NestedSchedule());
    FXTreeItem* pair = Child(Root(), 1);
    // The command is sent straight to the view although its button is disabled, so the handler has
    // to refuse by itself.
    Select(Child(pair, 0));
    // A leaf takes no child: the factory is not asked.
    Command(LoadScheduleView::ID_ADD);
    EXPECT_TRUE(view->kinds.empty());

    Select(pair);
    // Selecting the pair sends messages of its own; they are cleared so that only those of the
    // command are counted.
    owner.messages.clear();
    auto added = std::make_unique<ZTools::LowCycleRevEvent>();
    // Ownership moves to the queue and then to the schedule. The plain pointer is kept to prove
    // that this very event arrives, not a copy.
    const LoadEvent* event = added.get();
    view->queued.push_back(std::move(added));
    Command(LoadScheduleView::ID_ADD);
    // The factory is told the kind of the selected parent, not the kind of the new event.
    EXPECT_EQ(view->kinds, std::vector<int>{LoadEvent::DYNAMIC_PAIR});
    LoadEvent* pairEvent = static_cast<LoadScheduleViewItem*>(pair)->Event();
    // The pair had two children, and the new one goes to the end. The view itself does not hold a
    // pair to two.
    ASSERT_EQ(pairEvent->children.Count(), 3);
    EXPECT_EQ(pairEvent->children[2].get(), event);
    EXPECT_EQ(event->parent, pairEvent);
    FXTreeItem* item = Child(pair, 2);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getData(), event);
    // The owner hears the old selection go before the new one comes.
    ASSERT_EQ(owner.messages.size(), 2u);
    EXPECT_EQ(owner.messages[0].type, static_cast<FXuint>(SEL_DESELECTED));
    EXPECT_EQ(owner.messages[0].item, pair);
    EXPECT_EQ(owner.messages[1].type, static_cast<FXuint>(SEL_SELECTED));
    EXPECT_EQ(owner.messages[1].item, item);
    EXPECT_EQ(view->SelectedEvent(), event);
    ExpectMirrors();

    // A cancelled event-type choice changes nothing.
    Select(Root());
    owner.messages.clear();
    // The queue is empty now, so the factory returns null. Schedule, selection and owner must all
    // stay untouched.
    Command(LoadScheduleView::ID_ADD);
    EXPECT_EQ(view->Schedule()->root->children.Count(), 4);
    EXPECT_TRUE(owner.messages.empty());
    EXPECT_EQ(view->SelectedEvent(), view->Schedule()->root.get());
}

TEST_F(LoadScheduleViews, AnIncompleteNewEventShowsTheWarningIcon)
{
    view->SetSchedule(FatigueLoadSchedule());
    Select(Root());
    // A hold event as first constructed counts as incomplete, so its item shows the warning icon
    // in place of the icon of its kind.
    view->queued.push_back(std::make_unique<ZTools::HoldEvent>());
    Command(LoadScheduleView::ID_ADD);
    auto* item = static_cast<LoadScheduleViewItem*>(Child(Root(), 0));
    EXPECT_FALSE(item->complete);
    EXPECT_EQ(item->getOpenIcon(), view->warningIcon.get());
}

TEST_F(LoadScheduleViews, DeleteTellsTheOwnerBeforeTheEventGoes)
{
    view->SetSchedule(NestedSchedule());
    FXTreeItem* group = Child(Root(), 2);
    FXTreeItem* item = Child(group, 0);
    Select(item);
    owner.messages.clear();
    Command(LoadScheduleView::ID_DELETE);
    ASSERT_EQ(owner.messages.size(), 1u);
    EXPECT_EQ(owner.messages[0].type, static_cast<FXuint>(SEL_DESELECTED));
    // The address is compared, never followed, because the item has been removed from the tree by
    // now.
    EXPECT_EQ(owner.messages[0].item, item);
    // The deselection must come while the event still exists, since an owner may still use it
    // while it reacts to the message.
    EXPECT_TRUE(owner.messages[0].eventAlive);
    EXPECT_EQ(group->getFirst(), nullptr);
    EXPECT_EQ(view->Schedule()->root->children[2]->children.Count(), 0);
    // Nothing is selected in place of the deleted event, neither a sibling nor the parent, so all
    // buttons go off.
    EXPECT_EQ(view->SelectedEvent(), nullptr);
    EXPECT_EQ(Buttons(), "0000000");
    ExpectMirrors();
}

TEST_F(LoadScheduleViews, MovesChangeScheduleAndTreeAlike)
{
    // root: cycle, group (inner), empty group.
    FatigueLoadSchedule schedule;
    schedule.root->AppendChild(CompleteCycle());
    auto filled = std::make_unique<ZTools::ScheduleEvent>();
    filled->AppendChild(CompleteCycle());
    schedule.root->AppendChild(std::move(filled));
    schedule.root->AppendChild(std::make_unique<ZTools::ScheduleEvent>());
    view->SetSchedule(schedule);
    // These pointers stay good through the whole test, because a move passes the event itself on
    // to another parent and does not rebuild it.
    LoadEvent* root = view->Schedule()->root.get();
    LoadEvent* cycle = root->children[0].get();
    LoadEvent* group = root->children[1].get();
    LoadEvent* inner = group->children[0].get();
    Select(Child(Root(), 0));

    // Into the next group: its first child, although the group has one.
    Command(LoadScheduleView::ID_MOVE_IN);
    ASSERT_EQ(group->children.Count(), 2);
    EXPECT_EQ(group->children[0].get(), cycle);
    EXPECT_EQ(group->children[1].get(), inner);
    // The item is looked up again by its place. The root's first child is now the group, since the
    // cycle has moved into it.
    EXPECT_EQ(Child(Child(Root(), 0), 0)->getData(), cycle);
    EXPECT_EQ(view->SelectedEvent(), cycle);
    // First of two in the group: down and out are possible. Move in is off, because the next
    // sibling is a plain cycle.
    EXPECT_EQ(Buttons(), "0110110");
    ExpectMirrors();

    // The cycle is not selected again between the commands; the selection has to travel with the
    // moved event.
    Command(LoadScheduleView::ID_MOVE_DOWN);
    EXPECT_EQ(group->children[1].get(), cycle);
    EXPECT_EQ(Buttons(), "0111010");
    ExpectMirrors();
    Command(LoadScheduleView::ID_MOVE_UP);
    EXPECT_EQ(group->children[0].get(), cycle);
    ExpectMirrors();

    // Out again: just after the group, before the empty one.
    Command(LoadScheduleView::ID_MOVE_OUT);
    EXPECT_EQ(cycle->parent, root);
    EXPECT_EQ(root->children[1].get(), cycle);
    // The root now holds group, cycle, empty group. Up and down are both open, out is off directly
    // below the root, and in is on because of the empty group.
    EXPECT_EQ(Buttons(), "0111101");
    ExpectMirrors();
}

// Both commands are sent although their buttons are off for an event in a pair. The handlers must
// leave the pair with its two children in schedule and tree.
TEST_F(LoadScheduleViews, PairedEventsStayInTheirPair)
{
    view->SetSchedule(NestedSchedule());
    LoadEvent* pair = view->Schedule()->root->children[1].get();
    Select(Child(Child(Root(), 1), 0));
    Command(LoadScheduleView::ID_MOVE_OUT);
    Command(LoadScheduleView::ID_MOVE_IN);
    EXPECT_EQ(pair->children.Count(), 2);
    EXPECT_EQ(Child(Root(), 1)->getFirst()->getData(), pair->children[0].get());
    ExpectMirrors();
}

TEST_F(LoadScheduleViews, DuplicateCopiesTheSubTreeBeforeTheOriginal)
{
    view->SetSchedule(NestedSchedule());
    FXTreeItem* pair = Child(Root(), 1);
    LoadEvent* original = static_cast<LoadScheduleViewItem*>(pair)->Event();
    Select(pair);
    owner.messages.clear();
    Command(LoadScheduleView::ID_DUPLICATE);
    LoadEvent* root = view->Schedule()->root.get();
    // Four children become five. The copy takes index 1 and pushes the original to index 2.
    ASSERT_EQ(root->children.Count(), 5);
    EXPECT_EQ(root->children[2].get(), original);
    LoadEvent* copy = root->children[1].get();
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->children.Count(), 2);
    // The copy's items carry each child's own description.
    FXTreeItem* copyItem = Child(Root(), 1);
    EXPECT_EQ(copyItem->getData(), copy);
    EXPECT_STREQ(Child(copyItem, 0)->getText().text(), copy->children[0]->Describe().CStr());
    EXPECT_STREQ(Child(copyItem, 1)->getText().text(), copy->children[1]->Describe().CStr());
    // The selection stays on the original, so the owner is told nothing.
    EXPECT_EQ(view->SelectedEvent(), original);
    EXPECT_TRUE(owner.messages.empty());
    ExpectMirrors();
}

TEST_F(LoadScheduleViews, ValidateMarksOnlyTheIncompleteItem)
{
    FatigueLoadSchedule schedule;
    schedule.root->AppendChild(CompleteCycle());
    schedule.root->AppendChild(CompleteCycle());
    view->SetSchedule(schedule);
    EXPECT_TRUE(view->Validate());
    // The item pointers are fetched once and used to the end: Validate updates the items in place
    // and does not rebuild the tree.
    auto* first = static_cast<LoadScheduleViewItem*>(Child(Root(), 0));
    auto* second = static_cast<LoadScheduleViewItem*>(Child(Root(), 1));
    EXPECT_TRUE(first->complete);
    EXPECT_TRUE(second->complete);

    // The second cycle loses its load steps; its label follows too.
    auto* cycle = static_cast<ZTools::SimpleCyclic*>(view->Schedule()->root->children[1].get());
    cycle->kmax.items.Clear();
    cycle->repeatCount = 5;
    EXPECT_FALSE(view->Validate());
    EXPECT_TRUE(first->complete);
    EXPECT_EQ(first->getOpenIcon(), view->kindIcons[0].get());
    EXPECT_FALSE(second->complete);
    EXPECT_EQ(second->getOpenIcon(), view->warningIcon.get());
    EXPECT_EQ(second->getClosedIcon(), view->warningIcon.get());
    EXPECT_STREQ(second->getText().text(), cycle->Describe().CStr());
    // An incomplete child does not make its parent incomplete.
    EXPECT_TRUE(static_cast<LoadScheduleViewItem*>(Root())->complete);

    cycle->kmax.items.Append(ZTools::LoadStepList::LoadStepItem(2, -1, 1.0, 1.0, 0.0));
    EXPECT_TRUE(view->Validate());
    EXPECT_EQ(second->getOpenIcon(), view->kindIcons[0].get());

    // The editor's relabel command refreshes the selected item alone.
    auto* other = static_cast<ZTools::SimpleCyclic*>(view->Schedule()->root->children[0].get());
    // Both labels are now out of date, but only the second item is selected. The first must still
    // differ from its event's description after the command.
    other->repeatCount = 9;
    cycle->repeatCount = 7;
    Select(second);
    Command(LoadScheduleView::ID_RELABEL);
    EXPECT_STREQ(second->getText().text(), cycle->Describe().CStr());
    EXPECT_STRNE(first->getText().text(), other->Describe().CStr());
}

TEST_F(LoadScheduleViews, TheIconsDecodeAtTheirSizes)
{
    const std::pair<FXIcon*, int> icons[] = {{view->moveUpIcon.get(), 20}, {view->moveDownIcon.get(), 20},
                                             {view->moveOutIcon.get(), 20}, {view->moveInIcon.get(), 20}};
    for (const auto& [icon, size] : icons) {
        EXPECT_EQ(icon->getWidth(), size);
        EXPECT_EQ(icon->getHeight(), size);
    }
    EXPECT_EQ(view->warningIcon->getWidth(), 17);
    EXPECT_EQ(view->warningIcon->getHeight(), 16);
    // An assertion, because the next line indexes the list.
    ASSERT_EQ(view->kindIcons.Count(), LoadScheduleView::kKindCount);
    EXPECT_EQ(view->kindIcons[3]->getWidth(), 16);
}
