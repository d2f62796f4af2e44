#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "growth/loading/PointIntegrator.h"
#include "records/CrackGrowthRate.h"
#include "records/Units.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace ZTools {

class FatigueLoadSchedule;
class GrowthParams;
class KinkAngleComputer;
class LoadEvent;
class LoadSequenceModel;
struct EventCycle;
struct EventTemperatures;
struct PointLoadData;

/// The growth of one pass of every event inside the schedule's containers,
/// one value per crack-front point, in a tree of the containers' shape.
struct GrowthPerPassNode {
    List<double> values;
    List<std::unique_ptr<GrowthPerPassNode>> children;
};

/// What the step predictor reports per crack-front point: the point's
/// position and one record per leaf event of the schedule.
struct FatigueGrowthData {
    /// The K values, temperatures, rates and growth per pass of one leaf
    /// event at the current front, with the load steps its K came from.
    struct FatigueEventData {
        std::int32_t minSource = 0;    ///< 1 plain list, 2 paired, 3 resonance, 4 transient, 5 spectrum
        std::int32_t maxSource = 0;
        std::int32_t minStep = -1;     ///< load step of the K at the minimum
        std::int32_t maxStep = -1;
        std::int32_t minExtra = -1;    ///< second integer of the minimum case
        std::int32_t maxExtra = -1;
        std::int32_t minPair = -1;     ///< third integer of the minimum case
        std::int32_t maxPair = -1;
        std::int32_t holdStep = -1;    ///< first load step of the hold cases
        std::int32_t repeatCount = 0;
        double kmin = 0.0;             ///< Kmin used for the cycle rate
        double kmax = 0.0;
        double khold = 0.0;
        double temperature = -10000.0;
        double holdTemperature = -10000.0;
        double dadn = 0.0;             ///< growth per cycle (0 below threshold)
        double dadt = 0.0;             ///< growth per unit time (0 below threshold)
        double passGrowth = 0.0;       ///< growth attributed to one pass of the event
        double rateAux = 0.0;          ///< the threshold the cycle-rate query reported
    };

    double position = 0.0;
    List<FatigueEventData> events;
};

/// Quick answers about the load schedule at one crack-front point with the
/// stress-intensity factors of the current front held fixed: the growth to a
/// budget of cycles, time or extension, and per-event rates and growth per
/// pass. One pass of every event is summarized once (cached per event) and
/// the summaries are combined arithmetically, since repeating an event at
/// fixed K multiplies its summary.
class ScheduleRates {
public:
    /// Growth results beyond the walk results: no limit was reached before
    /// the schedule ended (the result covers the whole schedule).
    static constexpr std::uint32_t WHOLE_SCHEDULE = 2048;
    /// Status bits of EventGrowthData.
    static constexpr std::uint32_t CYCLE_RATE_UNDEFINED = 4;
    static constexpr std::uint32_t HOLD_RATE_UNDEFINED = 8;

    /// The rates of the growth parameters' load schedule with the growth-rate
    /// model and the units of its queries (all borrowed).
    ScheduleRates(Units units, const CrackGrowthRate* rate, const GrowthParams* params);

    /// The growth from the start position (cycles, time) to the first of the
    /// limits reached, each counted from the start position (the largest
    /// int64 and the largest double mean none; passes 1 asks for exactly one
    /// pass). Returns 2048, 2, 128, 256, 16,
    /// 4097, or 4 or 8 when a cycle or hold rate is undefined. The mode word
    /// is not read; the criterion may be null.
    std::uint32_t GrowToLimits(std::uint32_t mode, std::int64_t startCycles, double startTime,
                               std::int64_t maxCycles, double maxExtension, double maxTime, std::int64_t maxPasses,
                               GrowthTally& result, PointLoadData& point, EventTemperatures& temperatures,
                               const StepVariables& variables, const KinkAngleComputer* criterion);

    /// Appends one record per leaf event to the point's data. The status
    /// word gets bit 4 when a cycle rate is undefined, bit 8 for a hold rate;
    /// the four flags collect over the points (the caller sets the two
    /// no-growth flags before the first point). Returns the status word.
    std::uint32_t EventGrowthData(std::uint32_t& status, bool& hasCycles, bool& hasHold, bool& noCycleGrew,
                                  bool& noHoldGrew, PointLoadData& point, EventTemperatures& temperatures,
                                  const StepVariables& variables, FatigueGrowthData& data);

    /// Appends the point's growth per pass of every schedule child to its
    /// node and the root's total to the root node.
    void GrowthPerPass(PointLoadData& point, EventTemperatures& temperatures, const StepVariables& variables,
                       GrowthPerPassNode& root);

    /// The summary of one pass of an event (cached); the markers of an
    /// unbounded container are cycles, time and extension -1. Returns 1, or
    /// 4 or 8 for an undefined rate.
    std::uint32_t PassSummary(LoadEvent* event, GrowthTally& summary);
    /// Adds to the accumulated tally the growth of an event up to the limits.
    std::uint32_t ApplyUntilLimit(LoadEvent* event, GrowthTally& total, const GrowthTally& limits);
    /// Adds the growth of an event whose whole run does not fit the limits.
    std::uint32_t DescendToLimit(LoadEvent* event, GrowthTally& total, const GrowthTally& limits);

    /// The growth of one cycle and one hold of a leaf at fixed K.
    struct LeafGrowth {
        double cycleRate = 0.0;    ///< growth per cycle
        std::int64_t cycles = 0;   ///< cycles of one pass
        double cycleKink = 0.0;
        double timeRate = 0.0;     ///< growth per unit time
        double timeKink = 0.0;
    };
    /// Fills the leaf's growth for its cycle 0 with the variables v. Returns
    /// 1, or 4 or 8 for an undefined rate.
    std::uint32_t CycleGrowth(LoadEvent* event, const EventCycle& cycle, const RateContext& v, LeafGrowth& growth);
    /// The mean growth per cycle over all cycles of a spectrum event (0
    /// without a valid cycle) and the count of its valid cycles. Returns 1,
    /// or 4 for an undefined rate.
    std::uint32_t SpectrumGrowth(LoadEvent* event, const RateContext& v, double& rate, std::int64_t& count,
                                 double& kinkAngle);

    const CrackGrowthRate* rate;
    FatigueLoadSchedule* schedule;
    const GrowthParams* params;
    Units units;
    LoadSequenceModel* sequenceModel = nullptr;
    double defaultTemperature = LoadEvent::NO_TEMPERATURE;
    PointLoadData* pointData = nullptr;
    EventTemperatures* temperatures = nullptr;
    const StepVariables* variables = nullptr;
    const KinkAngleComputer* criterion = nullptr;
    /// One summary per event object: a cloned event keeps its original's id,
    /// and after an edit its pass grows differently, so the id cannot key it.
    std::unordered_map<const LoadEvent*, GrowthTally> summaries;
    bool cyclesSeen = false;
    bool holdsSeen = false;
    bool noCycleGrew = true;
    bool noHoldGrew = true;

private:
    /// The summary of one pass of a leaf.
    std::uint32_t LeafSummary(LoadEvent* event, GrowthTally& summary);
    /// Adds the members of a container in order up to the limits.
    std::uint32_t ApplyMembers(LoadEvent* event, GrowthTally& total, const GrowthTally& limits);
    /// Adds one pass of an event in which every endless member runs once
    /// (an endless hold without its time) and ends the pass.
    std::uint32_t OnePass(LoadEvent* event, GrowthTally& total);
    /// The cycle's given kink angle, else the criterion's, else 0.
    double KinkOf(const EventCycle& cycle) const;
    /// The cycle rate at fixed K with the Kmin used; the closure rule skips
    /// resolved-shear equivalent K only when `closureByType` is set.
    RateResult FixedCycleRate(const LoadEvent* event, const EventCycle& cycle, const RateContext& v,
                              bool closureByType, double& kMin) const;
    /// The growth of one pass of a leaf's cycles at the cycle rate: the
    /// spectrum's summed growth, the resonance passage's, else the repeats
    /// times the rate. Sets `undefined` when a spectrum or passage rate is.
    double LeafCycleGrowth(LoadEvent* event, double cycleRate, const RateContext& v, bool& undefined);
    /// Sets the point's data for a per-event query.
    void SetPoint(PointLoadData& point, EventTemperatures& pointTemperatures, const StepVariables& stepVariables);
    /// Appends the records of the leaves under the event.
    void CollectEventData(LoadEvent* event, std::uint32_t& status, bool& hasCycles, bool& hasHold,
                          bool& cycleGrowthNone, bool& holdGrowthNone, FatigueGrowthData& data);
    /// The growth of one pass of the event; a container appends its
    /// children's growth to the node's children when the node has them.
    double PassGrowth(LoadEvent* event, GrowthPerPassNode* node);
    /// The variables of the current point at the current front, with the
    /// cycle's temperature when it has one.
    RateContext FrontVariables(const EventCycle& cycle) const;

    /// The variables of every query of the current point.
    RateContext start_;
    /// The extension grown before the start position; the limits lie that
    /// far beyond the step's budget.
    double startExtension_ = 0.0;
};

} // namespace ZTools
