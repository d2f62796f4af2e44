#pragma once
#include "base/ExceptBase.h"
#include "base/List.h"
#include "growth/loading/EventCycle.h"
#include "growth/loading/PointIntegrator.h"
#include "growth/loading/ScheduleRates.h"
#include "records/LoadStepList.h"

#include <cstdint>
#include <memory>

namespace ZTools {

class CrackGrowthData;
class FemModel;
class GrowthParams;
class GrowthVariables;
class KinkAngleComputer;
class LoadSequenceModel;
class ModelMaterials;

/// An extension or kink angle of a front point: the total and the part of it
/// that belongs to the tracked fraction.
struct SplitDouble {
    double total = 0.0;
    double fraction = 0.0;
};

/// The kink-angle criterion of the material at an FE node: the node's first
/// element, its section and the growth parameters' criterion for it. Null
/// when the parameters have no FE model, the node no element, or the section
/// no criterion.
KinkAngleComputer* KinkComputerAtNode(GrowthParams& params, int nodeId);

/// Runs the subcritical (fatigue and time-dependent) growth model over the
/// load schedule point by point along the newest crack fronts, with the
/// stress-intensity factors of those fronts held fixed. A short-lived object
/// of one call: the growth step, the growth-status check and the growth-rate
/// table each make their own.
class StepPredictor {
public:
    /// A front of the newest step with fewer than two points, or whose second
    /// point lacks coordinates or axes.
    class MissingData : public PlainError {
    public:
        MissingData() : PlainError("growth step: a crack front without point coordinates or axes") {}
    };

    /// Stop statuses of a point's integration and of a whole step.
    enum StepStatus : std::int32_t {
        SCHEDULE_ENDED = 1,
        STEP_LENGTH = 2,
        CRITICAL_CYCLE = 4,
        CRITICAL_HOLD = 8,
        BELOW_THRESHOLD = 16,
        CYCLE_LIMIT = 128,
        TIME_LIMIT = 256,
        ONE_PASS = 2048,
        ONE_CYCLE_TOO_LONG = 4097,
    };

    /// The state of one front point of the newest step.
    struct PointData {
        std::int32_t front = 0;
        std::int32_t point = 0;
        GrowthTally growth;            ///< what the point's integration grew
        std::int32_t status = 0;       ///< the point's stop status
        StepVariables info;            ///< the point's rate variables
    };

    /// What a step integration gives: its status, cycles and time.
    struct StepOutcome {
        std::int32_t status = 0;
        std::int64_t cycles = 0;
        double time = 0.0;
    };

    /// A predictor over the history's newest step (all borrowed).
    StepPredictor(CrackGrowthData& history, GrowthParams& params, GrowthVariables& variables,
                  ModelMaterials* materials);
    StepPredictor(const StepPredictor&) = delete;
    StepPredictor& operator=(const StepPredictor&) = delete;
    virtual ~StepPredictor();

    /// Predicts the growth of every point of the step (one status row each,
    /// appended) and combines the rate flags: 4 a cycle rate undefined, 8 a
    /// hold rate undefined, 16 no cycle grew anywhere, 32 no hold grew.
    /// `dumps` asks the dynamic pairing for its dump files.
    std::int32_t PredictStatus(List<FatigueGrowthData>& rows, int step, bool dumps);
    /// The growth of one pass of every event inside the schedule's
    /// containers, one value per front point of the step, in a tree of the
    /// schedule's shape. With `recordPlots` the cycle generation records its
    /// plot data into the two lists.
    std::unique_ptr<GrowthPerPassNode> PredictGrowthRates(int step, bool recordPlots,
                                                          List<List<double>>& sequencePlot,
                                                          List<List<double>>& pairPlot);

    /// Integrates every point of the newest step from the start position
    /// and fills the lists (one entry per point, fronts then points) with the
    /// extensions and kink angles of the step. Throws MissingData.
    StepOutcome ComputeStepGrowth(std::int64_t startCycle, double startTime, List<SplitDouble>& extensions,
                                  List<SplitDouble>& kinks);
    /// Fills the point list from the newest step; empty without a step or
    /// fronts. Throws MissingData.
    void InitPointData();
    /// Integrates every point and rescales the results to one step.
    StepOutcome IntegrateStep(std::int64_t startCycle, double startTime);
    /// The load-sequence model the parameters ask for, or none.
    void CreateSequenceModel();

    /// The step status of the points' stop statuses: 4 when a point is
    /// critical, 16 when none stopped at a limit, else the most frequent
    /// stop (ties: 2048, 1, 2, 128, 256), or 4097 when more points would
    /// outgrow the step in one cycle.
    static std::int32_t StepStatusOf(const List<PointData>& points);
    /// Rescales the points' results by the step status so that all share
    /// one cycle count and time; gives those.
    StepOutcome Rescale(std::int32_t stepStatus);

    /// Copied from the growth parameters by the growth step; false otherwise.
    bool hcfThresholdOff = false;
    List<PointData> points;

private:
    /// A new growth predictor of the parameters' rate model.
    void CreatePredictor();
    /// The cycles of point (front, point) of the step into the point's data.
    void GenerateCycles(int step, int front, int point, bool recordPlots, List<List<double>>& sequencePlot,
                        List<List<double>>& pairPlot, bool dumps);
    /// A step index counted from the end (-1 the newest) as one from the start.
    int StepIndex(int step) const;
    /// The normalized position of a point of the newest step.
    double NPosOf(const PointData& point) const;
    StepOutcome RescaleToStepLength();
    StepOutcome RescaleOnePass();
    /// Whether switching the threshold off would change the step.
    bool ThresholdMasksGrowth() const;
    void SwitchThresholdOff();

    CrackGrowthData& history_;
    GrowthParams& params_;
    GrowthVariables& variables_;
    ModelMaterials* materials_;
    std::unique_ptr<LoadSequenceModel> sequenceModel_;
    std::unique_ptr<ScheduleRates> predictor_;
    // The current point's K source and event temperatures.
    PointLoadData pointData_;
    EventTemperatures temperatures_;
};

/// Whether the next step of the newest fronts would stop: 1 at a critical
/// K, 2 below threshold, else 0 (always 0 outside subcritical growth).
/// Appends one status row per point.
int PredictStepStatus(int step, GrowthParams& params, GrowthVariables& variables, CrackGrowthData& history,
                      ModelMaterials* materials, List<FatigueGrowthData>& rows, bool dumps);

/// The growth per pass of every event of the schedule at the points of the
/// step; null outside subcritical growth.
std::unique_ptr<GrowthPerPassNode> PredictStepGrowth(int step, GrowthParams& params, GrowthVariables& variables,
                                                     CrackGrowthData& history, ModelMaterials* materials,
                                                     bool recordPlots, List<List<double>>& sequencePlot,
                                                     List<List<double>>& pairPlot);

} // namespace ZTools
