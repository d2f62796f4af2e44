#pragma once
#include "base/List.h"
#include "growth/loading/EventCycle.h"
#include "growth/loading/EventStartStack.h"
#include "growth/loading/LoadEvent.h"
#include "growth/loading/RungeKutta.h"
#include "records/CrackGrowthRate.h"
#include "records/Units.h"

#include <cfloat>
#include <cstdint>
#include <limits>

namespace ZTools {

class CrackGrowthRate;
class FatigueLoadSchedule;
class GrowthParams;
class LoadEvent;
class LoadSequenceModel;
struct EventTemperatures;
struct PointIntegrationState;
struct PointLoadData;

/// What has been applied to a crack-front point (or a difference or sum of
/// such counts). The walk keeps the first five fields; the others collect
/// the split of the growth by cycles, holds and kink angle.
struct GrowthTally {
    std::int64_t cycles = 0;
    double time = 0.0;
    double extension = 0.0;
    double partExtension = 0.0;   ///< grown by events with a part name (dynamic pairing)
    std::int64_t passes = 0;      ///< completed passes of the whole schedule
    double kinkAngleSum = 0.0;
    double cycleExtension = 0.0;
    double cyclePartExtension = 0.0;
    double timeExtension = 0.0;
    double timePartExtension = 0.0;
    double cycleKinkAngleSum = 0.0;
    double timeKinkAngleSum = 0.0;

    /// All zero.
    void Clear() { *this = GrowthTally{}; }
    /// A copy with every field multiplied by the count.
    GrowthTally Scaled(std::int64_t count) const;
    /// Multiplies every field by the count.
    void Scale(std::int64_t count) { *this = Scaled(count); }
    /// Field by field this - other.
    GrowthTally Difference(const GrowthTally& other) const;
    /// Field by field this + other.
    GrowthTally Sum(const GrowthTally& other) const;
    GrowthTally& operator+=(const GrowthTally& other) { return *this = Sum(other); }
};

/// Where a point's walk must stop; the largest values mean "no limit".
struct GrowthLimits {
    std::int64_t maxCycles = std::numeric_limits<std::int64_t>::max();
    double maxTime = DBL_MAX;
    double targetExtension = DBL_MAX;   ///< distance from the point to its match on the next front
};

/// Gives rate variables the temperature of a cycle (hasTemperature), else the
/// default temperature; a default of LoadEvent::NO_TEMPERATURE means none is
/// known, and the variables then carry no temperature rather than a made-up 0.
/// A cycle temperature that does not apply (the 0 of an event without a
/// source) is given without the temperature flag: the equations read the 0
/// as before, and a user hook is told that no temperature applies.
void ApplyCycleTemperature(RateContext& v, bool hasTemperature, bool applies, double temperature,
                           double defaultTemperature);

/// The growth-rate variables along a growth step: fixed, or (interpolating)
/// yield stress, crack depth and position moving linearly with the fraction.
struct StepVariables {
    RateContext base;
    RateContext delta;
    bool interpolating = false;

    /// The variables at fraction s of the step.
    RateContext At(double s) const;
};

/// The cycle rate at (range, ratio): the history form when the model needs
/// the cycle record, else the plain form. Kmax <= 0 grows nothing (status
/// below threshold, no query), in the plain form unless negative Kmax growth
/// is allowed.
RateResult CycleRateOf(const CrackGrowthRate& rate, const EventCycle& cycle, double range, double ratio, double kMax,
                       bool negativeKmaxGrowth, Units units, const RateContext& variables);
/// The same as one query of a run of them.
RateResult CycleRateOf(CyclesRateRun& run, const EventCycle& cycle, double range, double ratio, double kMax,
                       bool negativeKmaxGrowth, const RateContext& variables);

/// Integrates the crack growth at one crack-front point over a fatigue load
/// schedule: the schedule is walked event by event, repeat by repeat and
/// cycle by cycle from a resume position, growing the extension after every
/// cycle and hold until it reaches the distance to the next front, the
/// schedule ends or a stop condition holds. Long runs of repeats are
/// integrated at once with the adaptive integrator of the base class.
class PointIntegrator : public RungeKutta {
public:
    /// Results of the walk operations. Any result other than GREW and
    /// NO_GROWTH ends the walk of every enclosing event.
    enum WalkResult : std::uint32_t {
        WALK_NONE = 0,
        WALK_GREW = 1,
        WALK_TARGET = 2,
        WALK_RATE_UNDEFINED = 4,
        WALK_HOLD_RATE_UNDEFINED = 8,
        WALK_NO_GROWTH = 16,
        WALK_MAX_CYCLES = 128,
        WALK_MAX_TIME = 256,
        WALK_DEPTH_LIMIT = 512,
        WALK_ONE_CYCLE_PASSES = 4097,
        WALK_HOLD_STALLED = 4098,
        WALK_ACCEL_REJECTED = 4104,
    };
    /// What one repeat applies in the accelerated derivative.
    enum RepeatMode : std::int32_t { REPEAT_PASS = 0, REPEAT_CYCLES = 1, REPEAT_HOLD = 2, REPEAT_CYCLES_HOLD = 3 };

    /// The context of the accelerated integration of repeats.
    struct RepeatContext {
        LoadEvent* event = nullptr;
        std::int32_t depth = 0;
        EventStartStack::Stack* stack = nullptr;
        const GrowthLimits* limits = nullptr;
        PointIntegrationState* state = nullptr;
        std::int32_t mode = REPEAT_PASS;
        std::int64_t cyclesPerRepeat = 0;
        double timePerRepeat = 0.0;
        bool root = false;
    };

    /// Repeat counts of FOREVER events walked one by one.
    static constexpr int FOREVER_REPEATS = 2147483647;

    /// The integrator of one integration: the growth-rate model, the units
    /// of its queries, the schedule and the growth parameters (all borrowed)
    /// and an optional load-sequence model.
    PointIntegrator(const CrackGrowthRate* rate, Units rateUnits, FatigueLoadSchedule* schedule,
                    const GrowthParams* params, LoadSequenceModel* sequenceModel);

    /// Walks the schedule for one point from the start stack; the tally
    /// holds the outcome. Returns a walk result.
    std::uint32_t IntegratePoint(std::uint32_t mode, std::int64_t startCycles, double startTime,
                                 std::int64_t initialPasses, EventStartStack::Stack& stack, std::int64_t totalCycles,
                                 double totalTime, EventTotalsDict& totals, const GrowthLimits& limits,
                                 PointLoadData& pointData, EventTemperatures& temperatures,
                                 const StepVariables& variables, PointIntegrationState& state, GrowthTally& tally);

    /// Walks an event with acceleration of long runs of repeats.
    std::uint32_t WalkEvent(LoadEvent* event, int depth, EventStartStack::Stack& stack, GrowthTally& tally,
                            const GrowthLimits& limits, PointIntegrationState& state, bool root);
    /// Walks an event repeat by repeat.
    std::uint32_t WalkPlain(LoadEvent* event, int depth, EventStartStack::Stack& stack, GrowthTally& tally,
                            const GrowthLimits& limits, PointIntegrationState& state, bool root);
    /// One pass over the children of a container from a child index.
    std::uint32_t WalkPass(LoadEvent* event, int depth, EventStartStack::Stack& stack, int fromChild,
                           GrowthTally& tally, const GrowthLimits& limits, PointIntegrationState& state);
    /// A leaf with its repeats from a resume position, with acceleration.
    std::uint32_t WalkLeaf(LoadEvent* event, std::int64_t repeat, std::int64_t cycle, double time,
                           GrowthTally& tally, const GrowthLimits& limits, PointIntegrationState& state);
    /// Repeats of a leaf one by one from a resume position.
    std::uint32_t RepeatLeaf(LoadEvent* event, std::int64_t repeat, std::int64_t cycle, double time,
                             GrowthTally& tally, const GrowthLimits& limits, PointIntegrationState& state);
    /// The cycles of one repeat of a leaf from a cycle index.
    std::uint32_t GrowCycles(LoadEvent* event, std::int64_t fromCycle, GrowthTally& tally, const GrowthLimits& limits,
                             PointIntegrationState& state);
    /// The hold of one repeat of a leaf, with the hold time already spent.
    std::uint32_t HoldLeaf(LoadEvent* event, double spent, GrowthTally& tally, const GrowthLimits& limits);
    /// One passage through the resonance of a resonance event.
    std::uint32_t ResonancePass(LoadEvent* event, GrowthTally& tally, const GrowthLimits& limits);

    /// Integrates the remaining repeats (including the probe; -1 FOREVER) of
    /// an event from the tally before the probe, with the growth of one
    /// repeat d. WALK_ACCEL_REJECTED leaves the tally untouched.
    std::uint32_t Accelerate(LoadEvent* event, int depth, EventStartStack::Stack& stack, std::int64_t repeats,
                             const GrowthTally& d, GrowthTally& tally, const GrowthLimits& limits,
                             PointIntegrationState& state, bool root);
    /// Whether repeats with the per-repeat and remaining extension may be integrated at once.
    bool AcceptAcceleration(std::int64_t repeats, double perRepeat, double remaining) const;

    int Derivative(const double y[2], double dy[2], void* context) override;
    void LocateStop(std::uint32_t& stop, const double y0[2], double target, const double ys[2], double xs,
                    const double ye[2], double xe, double range, double yout[2], double& xout) override;

    /// The fraction of the growth step at which the schedule first reaches
    /// the fracture toughness (unclamped; 0 without cycles).
    double ToughnessFraction(PointLoadData& pointData, EventTemperatures& temperatures,
                             const StepVariables& variables);
    /// The fraction at which the schedule last falls to the growth threshold.
    double ThresholdFraction(PointLoadData& pointData, EventTemperatures& temperatures,
                             const StepVariables& variables);

    /// The event cycle of cycle index i at fraction s of the step.
    void CycleAt(LoadEvent* event, std::int64_t index, double s, EventCycle& cycle) const;
    /// The rate variables at fraction s with the cycle's temperature (the
    /// default temperature when it has none and one is set).
    RateContext VariablesAt(double s, const EventCycle& cycle) const;
    /// The rate variables at fraction s, with the cycle's temperature when it has one.
    RateContext CycleVariables(double s, const EventCycle& cycle) const;
    /// The cycle 0 of the event at the tally's fraction and its rate variables.
    RateContext TallyCycle(LoadEvent* event, const GrowthTally& tally, const GrowthLimits& limits,
                           EventCycle& cycle) const;
    /// True when the variables carry a crack depth beyond the depth limit.
    bool PastDepthLimit(const RateContext& variables, double limit) const;
    /// True for the results after which the walk goes on (GREW, NO_GROWTH).
    static bool Continues(std::uint32_t result) { return result == WALK_GREW || result == WALK_NO_GROWTH; }
    /// Records the tally as the state right after the last growth.
    void MarkGrowth(const GrowthTally& tally);

    double depthLimit = 0.0;
    Units rateUnits;
    const CrackGrowthRate* rate;
    FatigueLoadSchedule* schedule;
    const GrowthParams* params;
    LoadSequenceModel* sequenceModel;
    double defaultTemperature = LoadEvent::NO_TEMPERATURE;
    PointLoadData* pointData = nullptr;
    EventTemperatures* temperatures = nullptr;
    List<double> savedCurrent;
    List<double> savedNext;
    const StepVariables* variables = nullptr;
    LoadEvent* currentEvent = nullptr;
    EventTotalsDict* totals = nullptr;
    bool accelerate = true;
    bool constantTimeK = false;
    bool closure = false;
    std::int32_t accelThreshold = 100;
    std::int64_t lastGrowthCycles = 0;
    double lastGrowthTime = 0.0;
    std::int64_t lastGrowthPasses = 0;

private:
    /// The cycle of an event whose cycles are steady at this point: generated
    /// at its first cycle and reused until the event, the point or the
    /// temperatures change (a new point, a new pairing, an altered event).
    const EventCycle& SteadyCycle(LoadEvent* event, std::int64_t index, double s);
    void ForgetSteadyCycle() { steadyEvent = nullptr; }
    /// The cycles fromCycle to count - 1 of one repeat, each record from cycleAt(i, s).
    template <class CycleSource>
    std::uint32_t GrowCyclesFrom(LoadEvent* event, std::int64_t fromCycle, std::int64_t count, GrowthTally& tally,
                                 const GrowthLimits& limits, PointIntegrationState& state, CyclesRateRun& run,
                                 CycleSource cycleAt);
    /// What one cycle does: a stop of the walk (WALK_DEPTH_LIMIT,
    /// WALK_RATE_UNDEFINED; WALK_NONE for none), else its growth, and whether
    /// the rate was at or above the threshold.
    struct CycleStep {
        std::uint32_t stop = WALK_NONE;
        double growth = 0.0;
        bool grows = false;
    };
    /// The step of one cycle at fraction s, the tally as before the cycle.
    CycleStep StepOf(LoadEvent* event, const EventCycle& cycle, double s, const GrowthTally& tally,
                     PointIntegrationState& state, CyclesRateRun& run);
    /// The repeats repeat to repeats - 1 (the first from a cycle index) of a
    /// leaf whose every cycle grows the crack by one amount: steady cycles,
    /// fixed variables, no load-sequence model.
    std::uint32_t RepeatFixedCycles(LoadEvent* event, std::int64_t repeat, std::int64_t fromCycle,
                                    std::int64_t repeats, GrowthTally& tally, const GrowthLimits& limits,
                                    PointIntegrationState& state, CyclesRateRun& run);
    /// Runs the dynamic pairing of the event again at fraction s of the step.
    void RepairEvents(LoadEvent* event, double s);
    /// The cycles (from a cycle) and the hold (from a time) of one repeat.
    std::uint32_t RestOfRepeat(LoadEvent* event, std::int64_t cycle, double time, GrowthTally& tally,
                               const GrowthLimits& limits, PointIntegrationState& state);
    /// Totals of an event (zero when it has none stored).
    EventTotals TotalsOf(const LoadEvent* event) const;
    /// The fraction of the step at the extension.
    static double Fraction(const GrowthTally& tally, const GrowthLimits& limits);

    const LoadEvent* steadyEvent = nullptr;   ///< the event steadyCycle belongs to (null: none)
    EventCycle steadyCycle;
};

} // namespace ZTools
