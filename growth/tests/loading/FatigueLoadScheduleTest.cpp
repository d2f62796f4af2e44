/*
 * Exercises a whole load schedule as a tree: queries that gather facts from its events, the
 * iterator that plays it out one load point at a time, and copying and reading. The recurring
 * question is how far each operation descends, because a dynamic pair is sometimes one event and
 * sometimes its children, and plain schedules are mostly just containers. Tests build trees from
 * labelled events and compare the visiting order as text. The growth parameters reach the schedule
 * through a process-wide factory, which its test installs and removes.
 */
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"

#include "records/GrowthParams.h"
#include "records/tests/LogCapture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace ZTools;

namespace {

template <class Kind>
Kind* AddLabelled(LoadEvent& parent, const char* label, int repeat = 1)
{
    auto event = std::make_unique<Kind>();
    event->label = label;
    event->repeatCount = repeat;
    // Kept for the caller, because the move below empties the unique_ptr. The tree owns the event.
    Kind* added = event.get();
    parent.AppendChild(std::move(event));
    return added;
}

// A spectrum event label of `points` load points per pass.
SpectrumEvent* WithPoints(LoadEvent& parent, const char* label, int points, int repeat)
{
    SpectrumEvent* event = AddLabelled<SpectrumEvent>(parent, label, repeat);
    // Setting the count directly gives the event its load points without any spectrum ranges. With
    // 3 points and 2 repeats the iterator yields 6 positions.
    event->numCycles = points;
    return event;
}

// The schedule root [A, S[B, C], DP[D, E], F].
struct MixedTree {
    MixedTree()
    {
        LoadEvent& root = *schedule.root;
        a = AddLabelled<SimpleCyclic>(root, "A");
        // S is not kept as a member: the tests reach it as child 1 of the root.
        LoadEvent* s = AddLabelled<ScheduleEvent>(root, "S");
        b = AddLabelled<HoldEvent>(*s, "B");
        c = AddLabelled<TransientEvent>(*s, "C");
        dp = AddLabelled<DynamicPairEvent>(root, "DP");
        d = AddLabelled<LowCycleRevEvent>(*dp, "D");
        e = AddLabelled<CAHighCycleEvent>(*dp, "E");
        f = AddLabelled<NonPropCyclic>(root, "F");
    }

    FatigueLoadSchedule schedule;
    // Borrowed pointers into the tree that `schedule` owns.
    LoadEvent *a, *b, *c, *dp, *d, *e, *f;
};

// "label cycle/pass" of every position, at most `limit` of them.
std::string Positions(LoadEvent* root, bool endless, int limit = 20)
{
    FatigueLoadSchedule::Iterator it(root, nullptr, nullptr, nullptr, endless, nullptr);
    std::string text;
    it.Start();
    // The limit is what ends the loop for a schedule that repeats forever. It counts positions
    // yielded, so it can't interrupt a Start or Next that doesn't return.
    for (int n = 0; n < limit && it.IsValid(); ++n, it.Next()) {
        if (!text.empty())
            text += ' ';
        text += it.Top().event->label.CStr();
        text += std::to_string(it.Top().cycle) + "/" + std::to_string(it.Top().pass);
    }
    return text;
}

std::vector<int> SubSteps(const List<int>& list)
{
    // A std::vector can be compared with a literal list and is printed by gtest when the
    // comparison fails.
    return std::vector<int>(list.begin(), list.end());
}

} // namespace

TEST(FatigueLoadSchedule, TreeQueries)
{
    MixedTree tree;
    const List<Pair<int, const LoadEvent*>> listed = tree.schedule.ListEvents();
    // The numbers are places in a parent-first walk that starts with the root at 0. S uses up 2
    // without being listed, so B is 3. D and E use none, which puts F right after the pair at 6.
    const std::vector<std::pair<int, const LoadEvent*>> expected = {
        {1, tree.a}, {3, tree.b}, {4, tree.c}, {5, tree.dp}, {6, tree.f}};
    ASSERT_EQ(listed.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(listed[i].first, expected[i].first);
        EXPECT_EQ(listed[i].second, expected[i].second);
    }

    EXPECT_EQ(tree.schedule.NumberEvents(), 7);
    // Unlike the listing, this numbering counts from 0, skips the schedules and includes both the
    // pair and its children.
    const LoadEvent* numbered[] = {tree.a, tree.b, tree.c, tree.dp, tree.d, tree.e, tree.f};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(numbered[i]->tempIndex, i) << numbered[i]->label.CStr();

    List<LoadEvent*> events;
    EXPECT_TRUE(tree.schedule.CollectEvents(events));
    // Here the children stand in for their pair, which is left out. The call also writes tempIndex
    // anew, so D moves from 4 to 3; indices from NumberEvents no longer hold after it.
    const LoadEvent* collected[] = {tree.a, tree.b, tree.c, tree.d, tree.e, tree.f};
    ASSERT_EQ(events.Count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(events[i], collected[i]);
        EXPECT_EQ(events[i]->tempIndex, i);
    }

    // The kinds are single bits joined together: the root and S share the 32, and the 128 and 256
    // come from inside the pair.
    EXPECT_EQ(tree.schedule.EventKinds(), 32 | 1 | 16 | 4 | 64 | 128 | 256 | 2);
    EXPECT_TRUE(tree.schedule.HasDynamicPairs());
    EXPECT_TRUE(tree.schedule.HasCycles());
    EXPECT_TRUE(tree.schedule.HasHolds());
    // The events were only given labels. A cycle without kmax steps, such as A, is enough to make
    // the schedule incomplete.
    EXPECT_FALSE(tree.schedule.IsComplete());

    // A walk that skips the dynamic pair's children.
    LoadEventWalker walker(tree.schedule.root.get(), LoadEventWalker::SKIP_PAIRED);
    std::string order;
    for (walker.Start(); walker.IsValid(); walker.Next())
        order += walker.Current()->label.IsEmpty() ? std::string("R") : walker.Current()->label.CStr();
    // R stands for the unlabelled root. "DP" is the label of the pair itself, not a visit to D.
    EXPECT_EQ(order, "RASBCDPF");
}

TEST(FatigueLoadSchedule, EmptyAndSimpleTrees)
{
    FatigueLoadSchedule empty;
    EXPECT_EQ(empty.ListEvents().Count(), 0);
    // The root is itself a schedule, so its bit is set even with no events below it.
    EXPECT_EQ(empty.EventKinds(), 32);
    EXPECT_TRUE(empty.IsComplete());
    EXPECT_FALSE(empty.HasCycles());
    EXPECT_FALSE(empty.HasHolds());
    EXPECT_FALSE(empty.HasDynamicPairs());
    EXPECT_EQ(empty.LoadStepSet().Count(), 0);
    EXPECT_EQ(empty.NumberEvents(), 0);
    List<LoadEvent*> events;
    // The result tells whether any event was collected.
    EXPECT_FALSE(empty.CollectEvents(events));
    EXPECT_TRUE(Positions(empty.root.get(), false).empty());

    // Holds only: no cycles; complete once the hold has its cases and time.
    FatigueLoadSchedule holds;
    auto hold = std::make_unique<HoldEvent>();
    HoldEvent* held = hold.get();
    holds.AddEvent(std::move(hold));
    // The repeat count of a schedule is stored on its root.
    holds.SetRepeatCount(-1);
    EXPECT_EQ(holds.root->repeatCount, -1);
    EXPECT_FALSE(holds.HasCycles());
    EXPECT_TRUE(holds.HasHolds());
    EXPECT_FALSE(holds.IsComplete());
    // The case alone is not enough: the time set next is needed too.
    held->holdCases.items.Append(LoadStepList::LoadStepItem(1, -1, 1.0, 1.0, 0.0));
    held->holdTime = 2.0;
    EXPECT_TRUE(holds.IsComplete());
    EXPECT_EQ(held->parent, holds.root.get());
}

TEST(FatigueLoadSchedule, StepSetsAndOutsideSteps)
{
    MixedTree tree;
    auto item = [](int step, int subStep) { return LoadStepList::LoadStepItem(step, subStep, 1.0, 1.0, 0.0); };
    static_cast<SimpleCyclic*>(tree.a)->kmax.items.Append(item(3, 1));
    static_cast<TransientEvent*>(tree.c)->cases.items.Append(item(3, 2));
    static_cast<TransientEvent*>(tree.c)->cases.items.Append(item(3, 1));
    static_cast<LowCycleRevEvent*>(tree.d)->k = item(7, 1);   // inside the pair: not included
    tree.dp->staticCases.items.Append(item(5, -1));
    static_cast<NonPropCyclic*>(tree.f)->kmin.items.Append(item(-2, -1));

    const Dict<int, List<int>> set = tree.schedule.LoadStepSet();
    EXPECT_EQ(set.Count(), 3);
    // Step 3 is named by two events and its entries are merged: sub-step 1 occurs in both A and C
    // but is kept once.
    EXPECT_EQ(SubSteps(set.Get(3)), (std::vector<int>{1, 2}));
    // The item with sub-step -1 adds its step as a key with no sub-steps. The third key is -2,
    // from F.
    EXPECT_EQ(SubSteps(set.Get(5)), std::vector<int>{});
    EXPECT_FALSE(set.Contains(7));

    // The pair answers its own lists; its children are not visited.
    static_cast<LowCycleRevEvent*>(tree.d)->k = item(-9, -1);
    tree.dp->holdCases.items.Append(item(-4, -1));
    const List<ExternalStepRef> outside = tree.schedule.ExternalSteps();
    // Negative steps are the outside ones. The -4 comes first because the pair precedes F in the
    // tree, and the -9 of D is not reported.
    ASSERT_EQ(outside.Count(), 2);
    EXPECT_EQ(outside[0].step, -4);
    EXPECT_EQ(outside[1].step, -2);

    tree.schedule.ClearLoadSteps();
    EXPECT_EQ(static_cast<TransientEvent*>(tree.c)->cases.items.Count(), 0);
    EXPECT_EQ(tree.dp->staticCases.items.Count(), 0);
    // Clearing empties the lists of the pair but leaves the single step item of its child as it
    // was.
    EXPECT_EQ(static_cast<LowCycleRevEvent*>(tree.d)->k.step, -9);
}

TEST(FatigueLoadSchedule, IteratorPositions)
{
    // Finite: a leaf of three load points twice, then a single cycle.
    FatigueLoadSchedule finite;
    WithPoints(*finite.root, "A", 3, 2);
    AddLabelled<SimpleCyclic>(*finite.root, "B");
    // The first number runs through the load points of a pass and the second through the passes: 3
    // points twice, then one, make 7 positions.
    EXPECT_EQ(Positions(finite.root.get(), false), "A0/0 A1/0 A2/0 A0/1 A1/1 A2/1 B0/0");

    // A FOREVER root runs once, unless the iteration is endless.
    FatigueLoadSchedule forever;
    forever.SetRepeatCount(-1);
    AddLabelled<SimpleCyclic>(*forever.root, "A");
    AddLabelled<SimpleCyclic>(*forever.root, "B");
    EXPECT_EQ(Positions(forever.root.get(), false), "A0/0 B0/0");
    // When the root starts over, its children begin again at pass 0, so the text simply repeats.
    EXPECT_EQ(Positions(forever.root.get(), true, 5), "A0/0 B0/0 A0/0 B0/0 A0/0");

    // An inner FOREVER schedule repeats its children without end.
    FatigueLoadSchedule inner;
    LoadEvent* s = AddLabelled<ScheduleEvent>(*inner.root, "S", -1);
    AddLabelled<SimpleCyclic>(*s, "A");
    AddLabelled<SimpleCyclic>(*s, "B", 2);
    AddLabelled<SimpleCyclic>(*inner.root, "C");
    // C is never reached, as S before it has no end. The passes of B restart with each pass of S.
    EXPECT_EQ(Positions(inner.root.get(), false, 7), "A0/0 B0/0 B0/1 A0/0 B0/0 B0/1 A0/0");

    // A hold yields one position per pass; a dynamic pair runs as one event.
    FatigueLoadSchedule holds;
    AddLabelled<HoldEvent>(*holds.root, "H", 3);
    LoadEvent* pair = AddLabelled<DynamicPairEvent>(*holds.root, "P");
    AddLabelled<SimpleCyclic>(*pair, "X");
    // X does not appear: the iterator stops at the pair and yields that.
    EXPECT_EQ(Positions(holds.root.get(), false), "H0/0 H0/1 H0/2 P0/0");
}

// An empty SCHEDULE has no load point: the iterator passes it at once, and a
// repeated (even FOREVER) schedule of empty schedules ends instead of hanging.
TEST(FatigueLoadSchedule, IteratorPassesEmptySchedules)
{
    FatigueLoadSchedule tree;
    AddLabelled<ScheduleEvent>(*tree.root, "E");
    AddLabelled<SimpleCyclic>(*tree.root, "A");
    LoadEvent* s = AddLabelled<ScheduleEvent>(*tree.root, "S", 3);
    AddLabelled<ScheduleEvent>(*s, "E2");
    AddLabelled<SimpleCyclic>(*tree.root, "B");
    LoadEvent* t = AddLabelled<ScheduleEvent>(*tree.root, "T", 2);
    AddLabelled<ScheduleEvent>(*t, "E3");
    AddLabelled<SimpleCyclic>(*t, "C");
    // S is passed although it repeats 3 times, since none of its passes holds a load point. T
    // still runs twice because of C, whose own pass is 0 both times.
    EXPECT_EQ(Positions(tree.root.get(), false), "A0/0 B0/0 C0/0 C0/0");

    for (bool endless : {false, true}) {
        SCOPED_TRACE(endless);
        FatigueLoadSchedule hollow;
        hollow.SetRepeatCount(-1);
        LoadEvent* loop = AddLabelled<ScheduleEvent>(*hollow.root, "L", -1);
        AddLabelled<ScheduleEvent>(*loop, "E");
        // The limit in Positions is no help here, as no position is ever yielded. The iterator
        // itself has to notice that a full pass found nothing and stop.
        EXPECT_EQ(Positions(hollow.root.get(), endless), "");
    }
}

TEST(FatigueLoadSchedule, CopiesAndGrowthParams)
{
    // Must come before the Read below, which creates its schedule through this factory.
    InstallLoadSchedule();
    MixedTree tree;
    GrowthParams params;
    // A clone, so the parameters own a schedule separate from the tree.
    params.loadSchedule = tree.schedule.Clone();
    const GrowthParams copy(params);
    // The parameters hold the schedule by its base type; the cast shows that the copy kept the
    // real class.
    const auto* copied = dynamic_cast<const FatigueLoadSchedule*>(copy.loadSchedule.get());
    ASSERT_NE(copied, nullptr);
    const auto* original = static_cast<const FatigueLoadSchedule*>(params.loadSchedule.get());
    ASSERT_EQ(copied->root->children.Count(), 4);
    EXPECT_NE(copied->root.get(), original->root.get());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(copied->root->children[i].get(), original->root->children[i].get());
        // Ids survive copying, so data keyed by event id fits the copy as well. The parents must
        // differ, or the copy would point back into the original tree.
        EXPECT_EQ(copied->root->children[i]->eventId, original->root->children[i]->eventId);
        EXPECT_EQ(copied->root->children[i]->parent, copied->root.get());
    }
    // The same one level down: C must point to the copied S.
    EXPECT_EQ(copied->root->children[1]->children[1]->parent, copied->root->children[1].get());

    // The growth parameters read the schedule through the installed factory.
    std::istringstream text("GROWTH_PARAMS\n(\nVERSION: 4\nFATIGUE_LOAD_SCHEDULE\n(\nVERSION: 2\n)\n)\n");
    FileIterator in(text);
    GrowthParams read;
    read.Read(in);
    // The cast gives null both for a schedule of another class and for none at all, so one check
    // covers both.
    EXPECT_NE(dynamic_cast<const FatigueLoadSchedule*>(read.loadSchedule.get()), nullptr);
    // The factory is shared by the whole process; removing it keeps this test from affecting
    // others.
    FatigueLoadScheduleBase::InstallFactory(nullptr);
}

TEST(FatigueLoadSchedule, ReadNew)
{
    std::istringstream good("FATIGUE_LOAD_SCHEDULE\n(\nVERSION: 2\n)\n");
    FileIterator goodLines(good);
    EXPECT_NE(FatigueLoadSchedule::ReadNew(goodLines), nullptr);
    std::istringstream bad("FATIGUE_LOAD_SCHEDULE\n(\nVERSION: 2\nNO_SUCH_EVENT\n)\n");
    FileIterator badLines(bad);
    // An unknown event name makes the whole read fail: the caller gets null, not a schedule that
    // lacks the event.
    EXPECT_EQ(FatigueLoadSchedule::ReadNew(badLines), nullptr);
}
