#pragma once
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/Trivex.h"
#include "growth/loading/CrystalPointValues.h"
#include "growth/loading/EventStartStack.h"
#include "growth/loading/LoadSequenceModel.h"
#include "growth/loading/PointIntegrator.h"
#include "records/CrackGrowthRate.h"
#include "records/LoadStepList.h"

#include <cstdint>
#include <memory>
#include <ostream>

namespace ZTools {

class CrackGrowthData;
class FatigueLoadSchedule;
class GrowthParams;
class LoadStepMap;
class ModelMaterials;
struct FrontPoint;

/// The counts of one integrated crack step.
struct IntegrationData {
    std::int64_t cycles = 0;        ///< load cycles of the step
    double time = 0.0;              ///< time of the step
    double fraction = 0.0;          ///< mean share of the distance to the next front reached
    std::int64_t passesDelta = 0;   ///< schedule passes of the step (single-step entry only)
    std::int64_t endCycles = 0;     ///< start cycles + cycles (single-step entry only)
    double endTime = 0.0;           ///< start time + time (single-step entry only)
    std::int64_t passes = 0;        ///< schedule passes reached at the end of the step
    // The spread of the averaged points' cumulative counts at the step's end
    // (start counts included), so that they compare with the running sums.
    std::int64_t maxCycles = 0;
    std::int64_t minCycles = 0;
    double maxTime = 0.0;
    double minTime = 0.0;
    double cyclesStdDev = 0.0;      ///< population standard deviation
    double timeStdDev = 0.0;        ///< population standard deviation
};

/// Progress and cancel of a life integration; a call that returns false asks
/// to stop. An implementation may answer true to calls it does not show.
class IntegrationStatus {
public:
    virtual ~IntegrationStatus() = default;
    /// Called once when a history starts.
    virtual void Begin(bool acceleratedCountingOff) = 0;
    /// Crack step `step` of the history ending at `lastStep` is reached.
    virtual bool StepProgress(int step, int lastStep) = 0;
    /// Point `point` of `count` points of the current step is done.
    virtual bool PointProgress(int point, int count) = 0;
    /// The cycles integrated so far.
    virtual bool CyclesProgress(std::int64_t cycles) = 0;
    /// Called once when a history ends without an early stop.
    virtual void End() = 0;
};

/// Integrates the load cycles and time a crack needs to grow from the fronts
/// of one crack step to those of the next: every point is matched with the
/// place ahead of it in its own growth plane on the next fronts, the next
/// step's data are interpolated there, and the point integrator walks the
/// load schedule until the point has grown the distance to its match.
class StepIntegrator {
public:
    /// A crack step, front or point lacks what the integration needs; the
    /// detail names the step and front.
    class MissingData : public ExceptBase {
    public:
        explicit MissingData(const String& detail) : ExceptBase(0, detail) {}
    };
    /// A progress call asked to stop.
    class UserCancel : public PlainError {
    public:
        UserCancel() : PlainError("life integration cancelled") {}
    };

    /// Step results.
    enum StepResult : std::uint32_t {
        SCHEDULE_ENDED = 1,
        REACHED_NEXT_FRONT = 2,
        RATE_UNDEFINED = 4,
        NO_GROWTH = 16,
        DEPTH_LIMIT = 512,
        ONE_CYCLE_SCHEDULE = 4097,
        INTEGRATION_FAILED = 4098,
    };

    /// Where the temperatures at a match come from: the record's interpolated
    /// list and the next step's load-step map.
    struct TemperatureSource {
        const List<double>* temperatures = nullptr;
        LoadStepMap* stepMap = nullptr;
    };

    /// One point of the current crack step with its match on the next step's
    /// fronts, the data interpolated there and what its integration applied.
    /// `nextLoad` and `nextTempSource` point into the record itself, so they
    /// are set by InterpolateAtMatches once the records are in place.
    struct GrowthStepData {
        bool matched = false;
        std::int32_t front = 0;        ///< front of the point in the current step
        std::int32_t point = 0;        ///< index of the point in that front
        std::int32_t nextFront = 0;    ///< front of the next step that holds the match
        std::int32_t segment = 0;      ///< the match lies between points segment and segment + 1
        double segParam = 0.0;         ///< position of the match on the segment, 0 at its first point
        double nposNext = 0.0;         ///< normalized front position at the match
        GrowthTally tally;
        double fractionReached = 0.0;  ///< extension reached / distance to the match, at most 1
        std::int32_t pointCode = 0;    ///< walk result of the point's integration
        Trivex matchPoint;
        PointStepData nextLoad;        ///< K data at the match
        TemperatureSource nextTempSource;
        List<Trivex> nextKs;           ///< K at the match per result set
        List<double> nextTemperatures; ///< temperature at the match per result set
        RateContext nextVars;          ///< yield strength, depth and position at the match
        PointIntegrationState state;   ///< the point's retardation state
    };

    /// The crystallographic values of one front point.
    using CrystalValues = CrystalPointValues;

    /// Segment hit of a point's growth plane.
    struct SegmentHit {
        bool hit = false;
        double distance = 0.0;
        double w = 0.0;
        Trivex point;
    };

    /// An integrator over the history (borrowed); the growth parameters and
    /// the material evaluator may be absent for the matching and the dump.
    StepIntegrator(CrackGrowthData* growth, GrowthParams* params, ModelMaterials* materials, double maxDepth = -1.0,
                   double lowerFraction = 0.075, double upperFraction = 0.925);
    virtual ~StepIntegrator();

    StepIntegrator(const StepIntegrator&) = delete;
    StepIntegrator& operator=(const StepIntegrator&) = delete;

    /// Builds the step points of step a and their matches on step a + 1.
    /// Throws MissingData.
    void MatchFronts(int a);
    /// The hit of the plane through p0 with normal n on the segment p1-p2,
    /// ahead of p0 along the forward direction e1.
    static SegmentHit IntersectSegment(const Trivex& p0, const Trivex& e1, const Trivex& n, const Trivex& p1,
                                       const Trivex& p2);
    /// Fills the match data of every matched record from step a + 1. Throws MissingData.
    void InterpolateAtMatches(int a);
    /// The crystallographic values of one front point (empty without a
    /// material evaluator).
    CrystalValues CrystalKAtPoint(int step, int front, int point);
    /// Matches and interpolates step a, then writes the text dump of its matches.
    void DumpStep(int a, std::ostream& out);

    /// Cycles, time and passes from the fronts of step a to those of step
    /// a + 1 from the counts reached at step a; `states` holds the points'
    /// retardation states of step a (or is empty) and on return those of
    /// step a + 1. Returns a step result. Throws MissingData and UserCancel.
    std::uint32_t IntegrateStep(int a, std::int64_t startCycles, double startTime, std::int64_t startPasses,
                                IntegrationData& out, List<PointIntegrationState>& states, IntegrationStatus* status);
    /// Replaces the sequence model by the one the growth parameters choose.
    void CreateSequenceModel();
    /// Gives every step point its state from the list (one per point in
    /// record order); a list of another length loads nothing and warns.
    void LoadStates(const List<PointIntegrationState>& states);
    /// Integrates every matched point and folds their walk results.
    std::uint32_t IntegratePoints(int a, std::int64_t startCycles, double startTime, std::int64_t startPasses,
                                  IntegrationStatus* status);
    /// Averages the window points' counts into `out`; returns the step result.
    std::uint32_t Summarize(int a, std::uint32_t folded, std::int64_t startCycles, double startTime,
                            IntegrationData& out);
    /// Replaces `states` by one state per point of step a + 1.
    void MapStates(int a, List<PointIntegrationState>& states);

    /// Integrates the history from step a to the last step; fills one
    /// record per integrated step. Returns the last step result (0 when
    /// there is nothing to integrate). Throws MissingData and UserCancel.
    std::uint32_t IntegrateHistory(int a, List<IntegrationData>& results, IntegrationStatus* status);
    /// Integrates the single step a from the given counts, starting every
    /// point without retardation; 2 without touching `out` when step a + 1
    /// has no K values.
    std::uint32_t IntegrateOneStep(int a, std::int64_t startCycles, double startTime, std::int64_t startPasses,
                                   IntegrationData& out);
    /// Integrates step a from zero counts with the given states (logs a warning first).
    std::uint32_t ComputeCycles(int a, List<PointIntegrationState>& states);

    CrackGrowthData* growth;
    GrowthParams* params;
    ModelMaterials* materials;
    double maxDepth;
    double lowerFraction;
    double upperFraction;
    List<GrowthStepData> stepPoints;
    std::unique_ptr<EventStartStack::Stack> startStack;
    std::unique_ptr<LoadSequenceModel> sequenceModel;

private:
    /// Whether the record's point lies inside the position window.
    bool InWindow(int a, const GrowthStepData& record) const;
    /// The growth parameters' schedule; throws MissingData without one.
    FatigueLoadSchedule& Schedule() const;
    /// Writes the fraction of the point's growth that dynamic pairing did.
    void RecordFraction(int a, const GrowthStepData& record);
};

/// The entry of the fatigue-life integration over a crack-growth history.
struct StepIntegrationContext {
    CrackGrowthData* growth = nullptr;
    GrowthParams* params = nullptr;
    ModelMaterials* materials = nullptr;
    double maxDepth = -1.0;   ///< only a positive value limits the depth

    /// Integrates from crack step a to the last step with the position
    /// window [lower, upper]; `results` gets one record per step. Returns the
    /// last step result. Throws StepIntegrator::MissingData and UserCancel.
    std::uint32_t Integrate(int a, double lowerFraction, double upperFraction, List<IntegrationData>& results,
                            IntegrationStatus* status) const;

    /// The surface length of front `front` (negative: from the end) at every
    /// crack step, in step order: the straight distance between the front's
    /// two ends, where a surface-breaking front meets the surface (2c of a
    /// surface crack; 0 for a closed front). False, and `lengths` empty, when
    /// a step lacks the front or the coordinates of its ends.
    bool SurfaceLengths(int front, List<double>& lengths) const;
    /// Report queries with no behaviour of their own: they leave the lists as given.
    void FrontKRanges(List<double>& ranges) const;
    void LoadStepKRanges(List<double>& ranges) const;
};

} // namespace ZTools
