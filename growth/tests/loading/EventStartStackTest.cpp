/*
 * Checks that a position, given as cycles and time already spent, is turned into the path of
 * events that contains it. The shared schedule totals 15 cycles and 11 time units, with cycles
 * used up by A and C and time by B and C. ComputeTotals has to fill the dictionary, keyed by event
 * id, before Build can search with it. The stack runs from the root down to the event reached, and
 * its entries point into the tree, so the tree must outlive it.
 */
#include "growth/loading/EventStartStack.h"

#include "growth/loading/LoadEventKinds.h"

#include <gtest/gtest.h>

using ZTools::EventStartStack;
using ZTools::EventTotals;
using ZTools::EventTotalsDict;
using ZTools::LoadEvent;

namespace {

template <class Kind>
Kind* AppendNew(LoadEvent& parent, int repeats)
{
    auto event = std::make_unique<Kind>();
    // The raw pointer is taken before the move, since the unique_ptr is null afterwards. The
    // parent owns the event, so the pointer is good for as long as the tree.
    Kind* added = event.get();
    added->repeatCount = repeats;
    parent.AppendChild(std::move(event));
    return added;
}

// A root of: A, 10 single cycles; B, 3 holds of 2; C, 5 cycles each with a hold of 1.
struct Schedule {
    Schedule()
    {
        a = AppendNew<ZTools::SimpleCyclic>(root, 10);
        b = AppendNew<ZTools::HoldEvent>(root, 3);
        b->holdTime = 2.0;
        c = AppendNew<ZTools::SimpleCyclic>(root, 5);
        c->hasHold = true;
        c->holdTime = 1.0;
    }
    void Totals()
    {
        std::int64_t cycles = 0;
        double time = 0.0;
        EventStartStack::ComputeTotals(totals, &root, cycles, time);
        totalCycles = cycles;
        totalTime = time;
    }
    EventStartStack::Stack Build(std::int64_t cycles, double time)
    {
        EventStartStack::Stack stack;
        // Uses the member totals, so a test calls Totals() first and again after it changes the
        // tree.
        EventStartStack::Build(stack, &root, cycles, time, totals, false);
        return stack;
    }

    ZTools::ScheduleEvent root;
    ZTools::SimpleCyclic* a;
    ZTools::HoldEvent* b;
    ZTools::SimpleCyclic* c;
    EventTotalsDict totals;
    std::int64_t totalCycles = 0;
    double totalTime = 0.0;
};

} // namespace

TEST(EventStartStack, Totals)
{
    Schedule s;
    s.Totals();
    EXPECT_EQ(s.totalCycles, 15);
    EXPECT_EQ(s.totalTime, 11.0);
    const EventTotals& b = s.totals.Get(s.b->eventId);
    EXPECT_EQ(b.cyclesPerPass, 0);
    EXPECT_EQ(b.timePerPass, 2.0);
    // 3 holds of 2 give 6. With the 5 holds of C that makes the 11 of the root, while the cycles
    // come from A and C, 10 + 5.
    EXPECT_EQ(b.totalTime, 6.0);
    const EventTotals& root = s.totals.Get(s.root.eventId);
    EXPECT_EQ(root.cyclesPerPass, 15);
    EXPECT_EQ(root.timePerPass, 11.0);

    // A FOREVER descendant makes every total above it unbounded.
    Schedule endless;
    auto* inner = AppendNew<ZTools::ScheduleEvent>(endless.root, 2);
    AppendNew<ZTools::SimpleCyclic>(*inner, LoadEvent::FOREVER);
    endless.Totals();
    EXPECT_EQ(endless.totalCycles, EventTotals::UNBOUNDED_CYCLES);
    EXPECT_EQ(endless.totalTime, EventTotals::UNBOUNDED_TIME);
    EXPECT_EQ(endless.totals.Get(inner->eventId).totalCycles, EventTotals::UNBOUNDED_CYCLES);
    // The unbounded total spreads to ancestors only: A is a sibling of the endless branch and
    // keeps its 10.
    EXPECT_EQ(endless.totals.Get(endless.a->eventId).totalCycles, 10);
}

TEST(EventStartStack, EmptyAtTheStartAndPastTheEnd)
{
    Schedule s;
    s.Totals();
    EXPECT_EQ(s.Build(0, 0.0).Count(), 0);
    EXPECT_EQ(s.Build(15, 11.0).Count(), 0);
    EXPECT_EQ(s.Build(40, 30.0).Count(), 0);
    EventStartStack::Stack stack;
    // The same position gives two entries in the next test when the last argument is false; true
    // leaves the stack empty.
    EventStartStack::Build(stack, &s.root, 4, 0.0, s.totals, true);
    EXPECT_EQ(stack.Count(), 0);
}

TEST(EventStartStack, PositionsInsideTheSchedule)
{
    struct PositionCase {
        const char* name;
        std::int64_t cycles;
        double time;
        int child;
        int pass;
        std::int64_t cycle;
        double timeInPass;
    };
    // The cycles and time of finished children are taken off first. In the last row, 11 cycles
    // leave 1 for C and 8.5 leaves 2.5 after the 6 of B, so the time puts C in pass 2 with 0.5
    // left, ahead of the single cycle counted.
    const PositionCase cases[] = {
        {"inside the cycles of A", 4, 0.0, 0, 4, 0, 0.0},
        {"A done, B not started", 10, 0.0, 1, 0, 0, 0.0},
        {"inside the holds of B", 10, 3.0, 1, 1, 0, 1.0},
        {"C, pass from the cycles", 12, 8.5, 2, 2, 0, 0.5},
        {"C, pass from the time", 11, 8.5, 2, 2, 0, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Schedule s;
        s.Totals();
        const EventStartStack::Stack stack = s.Build(c.cycles, c.time);
        ASSERT_EQ(stack.Count(), 2);
        EXPECT_EQ(stack[0].event, &s.root);
        EXPECT_EQ(stack[0].child, c.child);
        EXPECT_EQ(stack[1].event, s.root.children[c.child].get());
        EXPECT_EQ(stack[1].pass, c.pass);
        EXPECT_EQ(stack[1].cycle, c.cycle);
        EXPECT_DOUBLE_EQ(stack[1].time, c.timeInPass);
    }
}

TEST(EventStartStack, ForeverChildStopsTheSearch)
{
    Schedule s;
    // Between A and B an endless event: all positions past A lie in it.
    auto forever = std::make_unique<ZTools::SimpleCyclic>();
    forever->repeatCount = LoadEvent::FOREVER;
    LoadEvent* endless = forever.get();
    s.root.InsertChild(std::move(forever), s.b);
    s.Totals();
    // A takes 10 of the 25 cycles; the other 15 are single-cycle passes of the endless event,
    // hence pass 15.
    const EventStartStack::Stack stack = s.Build(25, 0.0);
    ASSERT_EQ(stack.Count(), 2);
    EXPECT_EQ(stack[0].child, 1);
    EXPECT_EQ(stack[1].event, endless);
    EXPECT_EQ(stack[1].pass, 15);
}

TEST(EventStartStack, NestedSchedule)
{
    ZTools::ScheduleEvent root;
    auto* block = AppendNew<ZTools::ScheduleEvent>(root, 2);
    AppendNew<ZTools::SimpleCyclic>(*block, 1);
    auto* second = AppendNew<ZTools::SimpleCyclic>(*block, 3);
    EventTotalsDict totals;
    std::int64_t cycles = 0;
    double time = 0.0;
    EventStartStack::ComputeTotals(totals, &root, cycles, time);
    EXPECT_EQ(cycles, 8);

    EventStartStack::Stack stack;
    // One pass of the block is 1 + 3 = 4 cycles. Of the 6, 4 fill pass 0 and 2 fall in pass 1; the
    // first child uses one of them, which leaves the second child at its own pass 1.
    EventStartStack::Build(stack, &root, 6, 0.0, totals, false);
    ASSERT_EQ(stack.Count(), 3);
    EXPECT_EQ(stack[1].event, block);
    EXPECT_EQ(stack[1].pass, 1);
    EXPECT_EQ(stack[1].child, 1);
    EXPECT_EQ(stack[2].event, second);
    EXPECT_EQ(stack[2].pass, 1);
}
