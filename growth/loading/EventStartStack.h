#pragma once
#include "base/Dict.h"
#include "base/List.h"

#include <cfloat>
#include <cstdint>
#include <limits>

namespace ZTools {

class LoadEvent;

/// Cycles and time of one pass and of all passes of one event; the largest
/// value of each type stands for "unbounded".
struct EventTotals {
    static constexpr std::int64_t UNBOUNDED_CYCLES = std::numeric_limits<std::int64_t>::max();
    static constexpr double UNBOUNDED_TIME = DBL_MAX;

    std::int64_t cyclesPerPass = 0;
    std::int64_t totalCycles = 0;
    double timePerPass = 0.0;
    double totalTime = 0.0;
};

/// The totals of the events of one schedule, by event id.
using EventTotalsDict = Dict<int, EventTotals>;

/// The position inside a fatigue load schedule at which a point's walk
/// resumes: one item per level of the event tree, from the root down.
struct EventStartStack {
    struct StackItem {
        LoadEvent* event = nullptr;   ///< not owned
        std::int32_t pass = 0;        ///< repeat of the event to resume in
        std::int32_t child = 0;       ///< containers: child to resume at
        std::int64_t cycle = 0;       ///< leaves: load cycle to resume at
        double time = 0.0;            ///< leaves: hold time already spent in the pass
    };
    using Stack = List<StackItem>;

    /// Computes and stores the totals of the event and all its descendants,
    /// and adds the event's totals to the running cycles and time.
    static void ComputeTotals(EventTotalsDict& totals, LoadEvent* event, std::int64_t& cycles, double& time);
    /// Turns a position (cycles and time from the start of the schedule)
    /// into the stack; empty for the start, a position at or past the end,
    /// or when suppressed.
    static void Build(Stack& stack, LoadEvent* root, std::int64_t cycles, double time, const EventTotalsDict& totals,
                      bool suppress);
    /// Stores the totals of the events a dynamic pairing made under the event.
    static void RefreshPairTotals(LoadEvent* event, EventTotalsDict& totals);
};

} // namespace ZTools
