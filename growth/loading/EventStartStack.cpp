/*
 * Converts a position in a load schedule, given as cycles and time from its start, into the path
 * of events at which to resume. ComputeTotals first fills a dictionary with per-pass and overall
 * amounts from the leaves up. Build then goes down from the root, taking off whole passes and the
 * children already run, and PlaceInLeaf settles the rest. Build looks totals up by event id, so
 * they must have been computed for the same tree beforehand.
 */
#include "growth/loading/EventStartStack.h"

#include "growth/loading/LoadEventKinds.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

constexpr std::int64_t kUnboundedCycles = EventTotals::UNBOUNDED_CYCLES;
constexpr double kUnboundedTime = EventTotals::UNBOUNDED_TIME;

// Cycle counts saturate at "unbounded" instead of overflowing.
std::int64_t AddCycles(std::int64_t a, std::int64_t b)
{
    // Comparing a with the maximum minus b finds an overflow before the addition is made; this
    // relies on counts that are not negative.
    if (a == kUnboundedCycles || b == kUnboundedCycles || a > kUnboundedCycles - b)
        return kUnboundedCycles;
    return a + b;
}

std::int64_t MultiplyCycles(std::int64_t n, std::int64_t count)
{
    // Zero is tested first so that no passes of an unbounded count give 0, which Build needs
    // inside an endless pass, and so that the division below has no zero divisor.
    if (n == 0 || count == 0)
        return 0;
    if (n == kUnboundedCycles || count == kUnboundedCycles || n > kUnboundedCycles / count)
        return kUnboundedCycles;
    return n * count;
}

double AddTime(double a, double b)
{
    if (a == kUnboundedTime || b == kUnboundedTime)
        return kUnboundedTime;
    // A sum past the range of double becomes infinite; the minimum brings it back to the unbounded
    // value that the equality tests look for.
    return std::min(a + b, kUnboundedTime);
}

// The integer part of x / t, 0 when t is 0 or unbounded.
std::int64_t TimePasses(double x, double t)
{
    if (t == 0.0 || t == kUnboundedTime)
        return 0;
    const double passes = std::floor(x / t);
    // The limit lies just under the largest 64-bit integer, because converting a double beyond
    // that is undefined.
    return passes >= 9.2e18 ? kUnboundedCycles : static_cast<std::int64_t>(passes);
}

std::int64_t CyclePasses(std::int64_t a, std::int64_t n) { return n == 0 ? 0 : a / n; }

std::int32_t ClampPass(std::int64_t pass) { return static_cast<std::int32_t>(std::min<std::int64_t>(pass, INT32_MAX)); }

// Per-pass cycles and time of a leaf, computing the cached values first.
void LeafPerPass(LoadEvent* event, std::int64_t& n, double& t)
{
    if (event->cyclesPerPass == LoadEvent::NOT_COMPUTED)
        event->ComputeCyclesPerPass();
    if (event->timePerPass == LoadEvent::NOT_COMPUTED)
        event->ComputeTimePerPass();
    n = event->cyclesPerPass == LoadEvent::FOREVER ? kUnboundedCycles : event->cyclesPerPass;
    t = event->timePerPass == LoadEvent::FOREVER ? kUnboundedTime : event->timePerPass;
}

// Adds R passes of (n, t) to the running totals.
void AddPasses(int repeatCount, std::int64_t n, double t, std::int64_t& cycles, double& time)
{
    if (repeatCount == LoadEvent::FOREVER) {
        cycles = kUnboundedCycles;
        time = kUnboundedTime;
        return;
    }
    // Running totals of 5 cycles and 1.0 time plus 3 passes of 10 cycles and 2.5 time become 35
    // and 8.5.
    cycles = n == kUnboundedCycles ? kUnboundedCycles : AddCycles(cycles, MultiplyCycles(n, repeatCount));
    time = t == kUnboundedTime || time == kUnboundedTime ? kUnboundedTime : AddTime(time, repeatCount * t);
}

bool IsContainerKind(const LoadEvent* event)
{
    return event->kind == LoadEvent::SCHEDULE || event->kind == LoadEvent::DYNAMIC_PAIR;
}

} // namespace

void EventStartStack::ComputeTotals(EventTotalsDict& totals, LoadEvent* event, std::int64_t& cycles, double& time)
{
    std::int64_t n = 0;
    double t = 0.0;
    if (!IsContainerKind(event)) {
        LeafPerPass(event, n, t);
    } else {
        for (std::unique_ptr<LoadEvent>& child : event->children) {
            // The child's sums start at zero, so the totals stored for it are its own and exclude
            // its earlier siblings.
            std::int64_t childCycles = 0;
            double childTime = 0.0;
            ComputeTotals(totals, child.get(), childCycles, childTime);
            n = AddCycles(n, childCycles);
            t = AddTime(t, childTime);
        }
    }
    AddPasses(event->repeatCount, n, t, cycles, time);
    totals.Set(event->eventId, EventTotals{n, cycles, t, time});
}

void EventStartStack::RefreshPairTotals(LoadEvent* event, EventTotalsDict& totals)
{
    if (event->kind == LoadEvent::SCHEDULE) {
        for (std::unique_ptr<LoadEvent>& child : event->children)
            RefreshPairTotals(child.get(), totals);
        return;
    }
    if (event->kind != LoadEvent::DYNAMIC_PAIR)
        return;
    std::int64_t cycles = 0;
    double time = 0.0;
    if (const EventTotals* own = totals.Find(event->eventId)) {
        cycles = own->totalCycles;
        time = own->totalTime;
    }
    // The sums run on from the pair's own entry: with 100 cycles there and two paired events of 10
    // and 20 cycles run once, the stored totals are 110 and 130.
    for (std::unique_ptr<LoadEvent>& paired : static_cast<DynamicPairEvent*>(event)->pairEvents) {
        std::int64_t n = 0;
        double t = 0.0;
        LeafPerPass(paired.get(), n, t);
        AddPasses(paired->repeatCount, n, t, cycles, time);
        totals.Set(paired->eventId, EventTotals{n, cycles, t, time});
    }
}

namespace {

const EventTotals& TotalsOf(const EventTotalsDict& totals, const LoadEvent* event)
{
    return totals.Get(event->eventId);
}

// The child of the container in which the position (cycles into the pass,
// time into the pass) lies; -1 when none. g and h return the totals of the
// children before it.
int FindChild(const LoadEvent* event, const EventTotalsDict& totals, std::int64_t l, double m, std::int64_t& g,
              double& h)
{
    g = 0;
    h = 0.0;
    for (int i = 0; i < event->children.Count(); ++i) {
        const LoadEvent* child = event->children[i].get();
        // The rest of the position lies inside an endless child.
        if (child->repeatCount == LoadEvent::FOREVER || child->holdTime == LoadEvent::FOREVER)
            return i;
        const EventTotals& childTotals = TotalsOf(totals, child);
        const std::int64_t nextG = AddCycles(g, childTotals.totalCycles);
        const double nextH = AddTime(h, childTotals.totalTime);
        // Cycles used up exactly at the end of this child, with time left in
        // it: the position lies in its holds.
        if ((l < nextG && (m < nextH || m == 0.0)) || (l == nextG && m < nextH))
            return i;
        g = nextG;
        h = nextH;
    }
    return -1;
}

void PlaceInLeaf(EventStartStack::StackItem& item, const EventTotals& leaf, std::int64_t a, double x)
{
    const std::int64_t n = leaf.cyclesPerPass;
    const double t = leaf.timePerPass;
    const std::int64_t d = CyclePasses(a, n);
    const std::int64_t passesByTime = TimePasses(x, t);
    if (t == 0.0) {
        item.pass = ClampPass(d);
        item.cycle = a - MultiplyCycles(n, d);
    } else if (n == 0) {
        item.pass = ClampPass(passesByTime);
        item.time = x - static_cast<double>(passesByTime) * t;
    } else {
        // The measure that has run through more passes decides. With 100 cycles and 10 time per
        // pass, a = 250 and x = 35 give 2 and 3 passes, so the result is pass 3, cycle 0 and time
        // 5.
        const std::int64_t pass = d >= passesByTime ? d : passesByTime;
        item.pass = ClampPass(pass);
        item.cycle = std::max<std::int64_t>(a - MultiplyCycles(n, pass), 0);
        item.time = std::max(x - static_cast<double>(pass) * t, 0.0);
    }
}

} // namespace

void EventStartStack::Build(Stack& stack, LoadEvent* root, std::int64_t cycles, double time,
                            const EventTotalsDict& totals, bool suppress)
{
    stack.Clear();
    if ((cycles == 0 && time == 0.0) || suppress)
        return;
    const EventTotals& rootTotals = TotalsOf(totals, root);
    // Both measures must be used up: with the cycles done but time left, the position is still
    // inside the schedule.
    if (cycles >= rootTotals.totalCycles && time >= rootTotals.totalTime)
        return;

    StackItem rootItem;
    rootItem.event = root;
    stack.Append(rootItem);
    std::int64_t a = cycles;
    double x = time;
    for (int depth = 0; depth < 10000; ++depth) {
        LoadEvent* event = stack[-1].event;
        const EventTotals& own = TotalsOf(totals, event);
        const std::int64_t n = own.cyclesPerPass;
        const double t = own.timePerPass;
        const std::int64_t pass = std::max(CyclePasses(a, n), TimePasses(x, t));
        stack[-1].pass = ClampPass(pass);
        if (event->repeatCount != LoadEvent::FOREVER && pass >= event->repeatCount) {
            // The position lies beyond this event.
            stack.RemoveLast();
            return;
        }
        const std::int64_t l = a - MultiplyCycles(n, CyclePasses(a, n));
        const std::int64_t timePasses = TimePasses(x, t);
        const double m = timePasses == 0 ? x : x - t * static_cast<double>(timePasses);
        std::int64_t g = 0;
        double h = 0.0;
        const int index = FindChild(event, totals, l, m, g, h);
        if (index < 0)
            return;
        // Set before the append, since stack[-1] means the new item afterwards.
        stack[-1].child = index;
        StackItem item;
        item.event = event->children[index].get();
        stack.Append(item);
        // A child passed over by time can have more cycles than l. With children of 100 cycles and
        // 10 time, then 100 and 50, l = 50 and m = 20 reach the second child with a = 0 and x =
        // 10.
        a = std::max<std::int64_t>(l - g, 0);
        x = std::max(m - h, 0.0);
        if (item.event->children.Count() == 0) {
            PlaceInLeaf(stack[-1], TotalsOf(totals, item.event), a, x);
            return;
        }
    }
}

} // namespace ZTools
