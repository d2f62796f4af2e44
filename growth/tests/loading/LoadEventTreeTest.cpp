/*
 * Checks the load event tree: how events draw ids, how clones and copies stay linked, how children
 * move between containers, and how cycles and time add up per pass. A parent owns its children, so
 * the tests build trees with AppendNew and keep raw pointers for later calls. Moving an event
 * hands it to another parent while those pointers stay good. Ids come from counters shared by the
 * whole process, so they are compared with an earlier id and not with fixed numbers.
 */
#include "growth/loading/LoadEventKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ZTools::DynamicPairEvent;
using ZTools::HoldEvent;
using ZTools::LoadEvent;
using ZTools::ScheduleEvent;
using ZTools::SimpleCyclic;

namespace {

// Appends an event and answers it.
template <class Kind>
Kind* AppendNew(LoadEvent& parent)
{
    // The raw pointer has to be taken before the move, because std::move leaves `event` empty.
    // From then on the tree owns the event.
    auto event = std::make_unique<Kind>();
    Kind* added = event.get();
    parent.AppendChild(std::move(event));
    return added;
}

// The labels of the children, for comparing orders.
std::string ChildLabels(const LoadEvent& event)
{
    std::string text;
    for (const auto& child : event.children)
        text += child->label.CStr();
    return text;
}

LoadEvent* WithLabel(LoadEvent* event, const char* label)
{
    event->label = label;
    return event;
}

} // namespace

TEST(LoadEventIds, OrdinaryAndAuxiliaryCounters)
{
    SimpleCyclic first;
    SimpleCyclic second;
    EXPECT_EQ(second.eventId, first.eventId + 1);
    EXPECT_EQ(LoadEvent::LastEventId(), second.eventId);

    // With main at 7, the two auxiliary events get 8 and 9 while LastEventId stays at 7. The next
    // ordinary event then gets 8 as well, so an ordinary and an auxiliary event can carry the same
    // id.
    const int main = LoadEvent::LastEventId();
    LoadEvent::ResetAuxiliaryIds();
    SimpleCyclic paired(true);
    HoldEvent pairedToo(true);
    EXPECT_EQ(paired.eventId, main + 1);
    EXPECT_EQ(pairedToo.eventId, main + 2);
    EXPECT_EQ(LoadEvent::LastEventId(), main);
    SimpleCyclic ordinary;
    EXPECT_EQ(ordinary.eventId, main + 1);

    // The next point starts the auxiliary ids again.
    LoadEvent::ResetAuxiliaryIds();
    // The ordinary event raised the last id to main + 1, so this one gets main + 2, not the main +
    // 3 that the old auxiliary row would have given.
    SimpleCyclic again(true);
    EXPECT_EQ(again.eventId, LoadEvent::LastEventId() + 1);
}

TEST(LoadEventIds, CopiesKeepIdsAndCloneRelinksChildren)
{
    ScheduleEvent schedule;
    for (int i = 0; i < 3; ++i)
        AppendNew<SimpleCyclic>(schedule);
    // Taken once the source tree is complete, so that a clone drawing new ids would show as a
    // higher last id below.
    const int last = LoadEvent::LastEventId();

    const std::unique_ptr<LoadEvent> clone = schedule.Clone();
    ASSERT_EQ(clone->children.Count(), 3);
    EXPECT_EQ(clone->eventId, schedule.eventId);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(clone->children[i]->parent, clone.get());
        EXPECT_NE(clone->children[i].get(), schedule.children[i].get());
        EXPECT_EQ(clone->children[i]->eventId, schedule.children[i]->eventId);
        EXPECT_EQ(clone->children[i]->kind, LoadEvent::SIMPLE_CYCLIC);
    }
    EXPECT_EQ(LoadEvent::LastEventId(), last);

    // A plain copy owns its cloned children too, so they outlive the source.
    auto source = std::make_unique<ScheduleEvent>(schedule);
    ScheduleEvent copy(*source);
    source.reset();
    // A child still pointing to `source` would dangle here, since the source is already destroyed.
    EXPECT_EQ(copy.children[2]->parent, &copy);

    // A dynamic pair's copy keeps the id but draws one ordinary id.
    DynamicPairEvent pair;
    AppendNew<SimpleCyclic>(pair);
    pair.pairEvents.Append(std::make_unique<SimpleCyclic>(true));
    const int before = LoadEvent::LastEventId();
    const std::unique_ptr<LoadEvent> pairClone = pair.Clone();
    EXPECT_EQ(pairClone->eventId, pair.eventId);
    EXPECT_EQ(LoadEvent::LastEventId(), before + 1);
    const auto& clonedPair = static_cast<const DynamicPairEvent&>(*pairClone);
    ASSERT_EQ(clonedPair.pairEvents.Count(), 1);
    EXPECT_NE(clonedPair.pairEvents[0].get(), pair.pairEvents[0].get());
    EXPECT_EQ(clonedPair.children[0]->parent, pairClone.get());
}

TEST(LoadEventTree, NeighbourQueries)
{
    ScheduleEvent root;
    LoadEvent* a = AppendNew<SimpleCyclic>(root);
    ScheduleEvent* inner = AppendNew<ScheduleEvent>(root);
    LoadEvent* b = AppendNew<SimpleCyclic>(*inner);
    LoadEvent* c = AppendNew<HoldEvent>(root);
    EXPECT_FALSE(root.HasNext());
    EXPECT_FALSE(root.HasPrev());
    EXPECT_FALSE(a->HasPrev());
    EXPECT_TRUE(a->HasNext());
    EXPECT_FALSE(c->HasNext());
    // The parent of a is the root, which has no parent to take it, while b can go from inner to
    // the root.
    EXPECT_FALSE(a->CanMoveOut());
    EXPECT_TRUE(b->CanMoveOut());
    EXPECT_TRUE(a->CanMoveIntoNext());
    EXPECT_FALSE(c->CanMoveIntoNext());
    EXPECT_TRUE(inner->IsContainer());
    EXPECT_FALSE(a->IsContainer());

    root.RemoveFromParent();   // the root has no parent: nothing happens
    EXPECT_EQ(root.children.Count(), 3);
    inner->RemoveFromParent();
    EXPECT_EQ(root.children.Count(), 2);
    EXPECT_EQ(root.children[1].get(), c);
}

TEST(LoadEventTree, Edits)
{
    // The steps below build on one another: each expected string is the state from which the next
    // call starts.
    ScheduleEvent root;
    LoadEvent* a = WithLabel(AppendNew<SimpleCyclic>(root), "a");
    LoadEvent* b = WithLabel(AppendNew<HoldEvent>(root), "b");
    LoadEvent* s1 = WithLabel(AppendNew<ScheduleEvent>(root), "S");
    LoadEvent* s2 = WithLabel(AppendNew<DynamicPairEvent>(root), "D");
    WithLabel(AppendNew<SimpleCyclic>(*s2), "x");
    EXPECT_EQ(ChildLabels(root), "abSD");

    a->MoveDown();
    EXPECT_EQ(ChildLabels(root), "baSD");
    a->MoveUp();
    EXPECT_EQ(ChildLabels(root), "abSD");
    a->MoveUp();   // a first child stays
    EXPECT_EQ(ChildLabels(root), "abSD");

    // Into the first later container, as its first child.
    a->MoveIntoNext();
    EXPECT_EQ(ChildLabels(root), "bSD");
    EXPECT_EQ(a->parent, s1);
    // S is the first container after b as well, and b lands in front of a there. S then moves into
    // D with both its children and stands before x.
    b->MoveIntoNext();
    EXPECT_EQ(ChildLabels(*s1), "ba");
    s1->MoveIntoNext();
    EXPECT_EQ(ChildLabels(*s2), "Sx");

    // Out of the root's last child: appended to the root.
    s1->MoveOut();
    EXPECT_EQ(ChildLabels(root), "DS");
    EXPECT_EQ(s1->parent, &root);
    // Out of an inner schedule: directly after it.
    a->MoveOut();
    // Only a leaves S; b stays behind in it, which the insertion of d below depends on.
    EXPECT_EQ(ChildLabels(root), "DSa");
    s2->MoveOut();   // a child of the root cannot move out
    EXPECT_EQ(ChildLabels(root), "DSa");

    // Insert before a sibling, or append when the sibling is not a child.
    auto c = std::make_unique<HoldEvent>();
    c->label = "c";
    root.InsertChild(std::move(c), s1);
    auto d = std::make_unique<HoldEvent>();
    d->label = "d";
    // b is a child of S and not of the root, so it marks no place here.
    root.InsertChild(std::move(d), b);
    EXPECT_EQ(ChildLabels(root), "DcSad");
}

TEST(LoadEventTree, CyclesAndTimePerPass)
{
    struct Child {
        int repeat;
        int points;
        double hold;
    };
    struct Case {
        const char* name;
        int repeat;
        std::vector<Child> children;
        int cycles;
        double time;
    };
    // The sum row gives 2 * 1 + 3 * 5 = 17 cycles and 2 * 1.5 + 3 * 0 = 3.0 time. A repeat count
    // of -1, in a child or in the schedule itself, turns both results into -1. A hold time of -1
    // does so for the time only.
    const Case cases[] = {
        {"sum", 1, {{2, 1, 1.5}, {3, 5, 0.0}}, 17, 3.0},
        {"forever child", 1, {{2, 1, 0.0}, {-1, 1, 0.0}}, -1, -1.0},
        {"forever self", -1, {{2, 1, 0.0}}, -1, -1.0},
        {"empty", 1, {}, 0, 0.0},
        {"forever hold", 1, {{1, 1, -1.0}}, 1, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScheduleEvent schedule;
        schedule.repeatCount = c.repeat;
        for (const Child& wanted : c.children) {
            LoadEvent* child = nullptr;
            if (wanted.points == 1) {
                child = AppendNew<SimpleCyclic>(schedule);
            } else {
                // An inner schedule of `points` single cycles.
                child = AppendNew<ScheduleEvent>(schedule);
                for (int i = 0; i < wanted.points; ++i)
                    AppendNew<SimpleCyclic>(*child);
            }
            child->repeatCount = wanted.repeat;
            child->holdTime = wanted.hold;
        }
        schedule.ComputeCyclesPerPass();
        schedule.ComputeTimePerPass();
        EXPECT_EQ(schedule.cyclesPerPass, c.cycles);
        EXPECT_EQ(schedule.timePerPass, c.time);
    }
}

TEST(LoadEventWords, NameTables)
{
    EXPECT_STREQ(ZTools::LoadEventKindName(512), "RESONANCE_BLOSSOM");
    EXPECT_STREQ(ZTools::LoadEventKindName(0), "UNKNOWN");
    EXPECT_STREQ(ZTools::LoadEventKindName(3), "UNKNOWN");
    EXPECT_STREQ(ZTools::TempSourceName(6), "FILE");
    EXPECT_STREQ(ZTools::TempSourceName(7), "UNKNOWN");
    struct Word {
        const char* word;
        int code;
    };
    // Matching is exact in case. An unknown word answers 0, the code of NO_TEMP, so the result
    // cannot tell the two apart.
    for (const Word& w : {Word{"INTERPOLATE", 5}, Word{"NO_TEMP", 0}, Word{"interpolate", 0}, Word{"X", 0}}) {
        SCOPED_TRACE(w.word);
        EXPECT_EQ(ZTools::TempSourceCode(w.word), w.code);
    }
    for (const Word& w : {Word{"TARMEK", 32}, Word{"SIERRA", 16}, Word{"Abaqus", 4}, Word{"NONE", 4}}) {
        SCOPED_TRACE(w.word);
        EXPECT_EQ(ZTools::TempSolverCode(w.word), w.code);
    }
    EXPECT_STREQ(ZTools::TempSolverName(8), "NASTRAN");
    EXPECT_STREQ(ZTools::TempSolverName(0), "UNKNOWN");
}
