// Life integration between crack steps, the end-of-step check of automatic
// growth and the growth-rate prediction table.
#include "core/Z3DCore.h"

#include "core/EventKs.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "femodel/FemModel.h"
#include "growth/loading/ScheduleRates.h"
#include "growth/loading/StepIntegrator.h"
#include "growth/step/ComputeGrowth.h"
#include "growth/step/FrontMaterialData.h"
#include "growth/step/StepPredictor.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/GrowthPlan.h"
#include "records/GrowthVariables.h"
#include "records/Units.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/StreamedSaves.h"
#include "transforms/ModelMaterials.h"

#include <algorithm>
#include <vector>

namespace ZCore {

namespace {

using ZTools::CrackStep;

/// The stop reason a life-integration code gives the crack step; -1 for none.
int StopReasonOf(std::uint32_t code)
{
    // Codes 4 and 8 share one reason, as do 16 and 32. The match is on the whole value, so a word
    // with two of these bits set, such as 20, yields -1.
    switch (code) {
    case 1:
        return CrackStep::FULL_SCHED;
    case 2:
        return CrackStep::STEP_LENGTH;
    case 4:
    case 8:
        return CrackStep::K_CRIT;
    case 16:
    case 32:
        return CrackStep::THRESHOLD;
    case 128:
        return CrackStep::MAX_CYCLES;
    case 256:
        return CrackStep::MAX_TIME;
    case 512:
        return CrackStep::MAX_DEPTH;
    default:
        return -1;
    }
}

// The value and its presence bit are set together, because a step's fields count only when their
// bit is set; IntegrateCycles tests the bits this way before it sums cycles and time.
void SetStopReason(CrackStep& step, int reason)
{
    step.stopReason = reason;
    step.presence |= CrackStep::HAS_STOP_REASON;
}

void SetDistanceExtension(CrackStep& step, double length)
{
    step.extType = CrackStep::DIST;
    step.length = length;
    step.presence |= CrackStep::HAS_EXT_TYPE | CrackStep::HAS_LENGTH;
}

/// The K unit label of a units word, or `unset` for a word without one.
ZTools::String KUnitsText(const ZTools::Units& units, const ZTools::String& unset)
{
    return units.KKind() != ZTools::Units::KIND_NONE ? units.KLabel() : unset;
}

/// The first interval of a history stopped on the growth model's toughness
/// (RATE_UNDEFINED) or threshold (NO_GROWTH): when the first crack step
/// already lies beyond that limit, warns with the largest K range of that step and the model's limit, each
/// with its units: most often the K and the model are in different units.
void WarnLimitAtFirstStep(std::uint32_t code, ZTools::CrackGrowthData& growth, const ZTools::GrowthParams& params,
                          ZTools::ModelMaterials* materials, const ZTools::Units& displayUnits)
{
    const bool toughness = code == ZTools::StepIntegrator::RATE_UNDEFINED;
    const ZTools::CrackGrowthRate* rate = params.CurrentGrowthRate();
    if (!rate || !rate->cyclesPart)
        return;
    // EventKs is handed this local copy, not the caller's const parameters.
    ZTools::GrowthParams working(params);
    // The negative start value marks that no row has been found; if it is still negative after the
    // loops, there is nothing to compare and no warning is given.
    double range = -1.0;
    double ratio = 0.0;
    for (int f = 0; f < growth.steps[0].fronts.Count(); ++f)
        for (const auto& event : EventKs(growth, working, 0, f, materials, displayUnits))
            for (const std::vector<double>& row : event)
                if (row[1] - row[2] > range) {
                    // The range is row[1] - row[2] and R is row[2] / row[1]: a row with 20 and 5
                    // gives a range of 15 at R = 0.25. R is kept from the row with the largest
                    // range, since the limit is queried at that ratio. A zero row[1] gives R = 0
                    // instead of a division by zero.
                    range = row[1] - row[2];
                    ratio = row[1] != 0.0 ? row[2] / row[1] : 0.0;
                }
    if (range < 0.0)
        return;
    const ZTools::Units kUnits = params.femUnits;
    const ZTools::Units modelUnits = rate->cyclesPart->units;
    const ZTools::RateContext context;
    auto limitIn = [&](const ZTools::Units& units) {
        return toughness ? rate->CyclesToughness(ratio, units, &context)
                         : rate->CyclesThreshold(ratio, units, &context);
    };
    const double limit = limitIn(kUnits);
    // The warning needs the first step itself to lie beyond the limit: at or above the toughness,
    // or strictly below the threshold. With a threshold of 3, a range of 5 returns here and a
    // range of 2 goes on to warn.
    if (toughness ? range < limit : range >= limit)
        return;
    ZTools::TextCatalog& texts = ZTools::TextCatalog::Instance();
    // Without K units the rate queries take the K values in the model's units.
    const ZTools::String modelLabel = KUnitsText(modelUnits, texts.TranslateC("(no units set)"));
    const ZTools::String kLabel =
        KUnitsText(kUnits, ZTools::String::Format(texts.TranslateC("(no units set: taken as the growth model's %s)"),
                                                  modelLabel.CStr()));
    // The limit was queried in kUnits, so when those have no K unit the number is in the model's
    // units and takes the model's label.
    const ZTools::String limitLabel = KUnitsText(kUnits, modelLabel);
    ZTools::String text = ZTools::String::Format(
        texts.TranslateC(toughness ? "Growth stopped at the first crack step: its largest K range %g %s (R = %g) "
                                     "reaches the fracture toughness %g %s of the growth model"
                                   : "Growth stopped at the first crack step: its largest K range %g %s (R = %g) "
                                     "stays below the threshold %g %s of the growth model"),
        range, kLabel.CStr(), ratio, limit, limitLabel.CStr());
    // The limit is repeated in the model's units only when both unit words have a K unit and the
    // two differ; otherwise the second figure would add nothing or have no unit to show.
    if (kUnits.KKind() != ZTools::Units::KIND_NONE && modelUnits.KKind() != ZTools::Units::KIND_NONE &&
        kUnits.KKind() != modelUnits.KKind())
        text += ZTools::String::Format(texts.TranslateC(" (%g %s in the model's units)"), limitIn(modelUnits),
                                       modelUnits.KLabel().CStr());
    text += texts.TranslateC("; check the units of the growth model and of the K values");
    ZTools::Logger::Instance().Warning("%s", text.CStr());
}

} // namespace

// Returns null when no finite element model is loaded; callers pass the raw pointer on in that
// case too.
std::unique_ptr<ZTools::ModelMaterials> Z3DCore::MakeModelMaterials() const
{
    return femModel ? std::make_unique<ZTools::ModelMaterials>(*femModel) : nullptr;
}

// Integrates the interval from crack step `step` to the next one and stores the outcome on the
// later step. A negative `step` selects the last interval: with 5 steps it becomes 3, the interval
// from step 3 to step 4. When there is no data or no interval, `result` is left untouched and the
// code is REACHED_NEXT_FRONT.
std::uint32_t Z3DCore::IntegrateCycles(int step, ZTools::IntegrationData& result)
{
    if (!growthData || !growthParams)
        return ZTools::StepIntegrator::REACHED_NEXT_FRONT;
    ZTools::CrackGrowthData& growth = *growthData;
    const int stepCount = growth.steps.Count();
    const bool allSteps = step < 0;
    if (allSteps)
        step = stepCount - 2;
    // Nothing lies beyond the last crack step: no interval to integrate.
    if (step < 0 || step + 1 >= stepCount)
        return ZTools::StepIntegrator::REACHED_NEXT_FRONT;

    // The depth limit counts only if the plan has its MAX_DEPTH bit set; otherwise -1.0 is passed
    // to the integrator.
    const double maxDepth =
        growthPlan && (growthPlan->stopCriteria & ZTools::GrowthPlan::MAX_DEPTH) ? growthPlan->maxDepth : -1.0;
    std::unique_ptr<ZTools::ModelMaterials> materials = MakeModelMaterials();
    ZTools::StepIntegrator integrator(&growth, growthParams.get(), materials.get(), maxDepth, 0.075, 0.925);

    std::int64_t startCycles = 0;
    double startTime = 0.0;
    std::int64_t startPasses = 0;
    // The first interval starts from zero. Later ones start from the sums up to and including
    // `step`, because each step holds the cycles and time of the interval that ends at it: with
    // 1000 on step 1 and 500 on step 2, integrating from step 2 starts at 1500.
    if (step > 0 && !(allSteps && stepCount < 3)) {
        for (int i = 0; i <= step; ++i) {
            const CrackStep& done = growth.steps[i];
            if (done.presence & CrackStep::HAS_CYCLES)
                startCycles += done.cycles;
            if (done.presence & CrackStep::HAS_TIME)
                startTime += done.time;
        }
        // Passes are stored as a running total, so they are read from this one step; summing them
        // as the cycles are summed would count earlier passes again.
        const CrackStep& from = growth.steps[step];
        if (from.presence & CrackStep::HAS_TOTAL_PASSES)
            startPasses = from.totalPasses;
    }

    const std::uint32_t code = integrator.IntegrateOneStep(step, startCycles, startTime, startPasses, result);
    CrackStep& next = growth.steps[step + 1];
    // A zero result writes neither the field nor its bit, so a value from an earlier integration
    // stays on the step. The same holds for time and fraction below, while the pass total is
    // stored even when it is zero.
    if (result.cycles != 0) {
        next.cycles = result.cycles;
        next.presence |= CrackStep::HAS_CYCLES;
    }
    if (result.time != 0.0) {
        next.time = result.time;
        next.presence |= CrackStep::HAS_TIME;
    }
    if (result.fraction != 0.0) {
        next.fraction = result.fraction;
        next.presence |= CrackStep::HAS_FRACTION;
    }
    next.totalPasses = result.passes;
    next.presence |= CrackStep::HAS_TOTAL_PASSES;
    return code;
}

// Sets the extension of the last crack step and, for subcritical growth, integrates the interval
// that ends there to decide whether growth stops. `stopBits` is written only when the result is
// true, so callers must not read it after false.
bool Z3DCore::CheckGrowthStep(int& stopBits)
{
    if (!growthParams || !growthVariables || !growthData || growthData->steps.Count() == 0)
        return false;
    CrackStep& last = growthData->steps[-1];
    const int growthType = growthParams->growthType;
    // Quasi-static growth extends by a set distance and has no life to integrate, so it never asks
    // for a stop here.
    if (growthType == ZTools::GrowthParams::QUASI_STATIC) {
        SetDistanceExtension(last, growthVariables->distStep);
        return false;
    }
    if (growthType != ZTools::GrowthParams::SUBCRITICAL)
        return false;

    const int extend = growthParams->extendType;
    if (extend == ZTools::GrowthParams::DIST) {
        SetDistanceExtension(last, growthVariables->distStep);
    } else {
        last.extType = extend;
        last.presence |= CrackStep::HAS_EXT_TYPE;
    }

    // Front temperatures are assigned before the integration; if that fails, the check ends
    // without integrating and without a stop.
    if (ZTools::AssignFrontTemperatures(*growthParams, geomRecon.get(), *growthData) != 0)
        return false;

    ZTools::IntegrationData result;
    const std::uint32_t code = IntegrateCycles(-1, result);
    // With exactly two steps the interval just integrated is the first one, so the warning cannot
    // appear later in the history.
    if ((code == ZTools::StepIntegrator::RATE_UNDEFINED || code == ZTools::StepIntegrator::NO_GROWTH) &&
        growthData->steps.Count() == 2) {
        std::unique_ptr<ZTools::ModelMaterials> materials = MakeModelMaterials();
        WarnLimitAtFirstStep(code, *growthData, *growthParams, materials.get(), displayUnits);
    }
    return StepStopDecision(code, static_cast<double>(result.endCycles), result.endTime, growthPlan.get(),
                            growthData->steps[-1], stopBits);
}

// Combines the integration code with the plan's limits. The reason from the code is recorded
// first, and a passed plan limit then replaces both code and reason. Totals must exceed a limit:
// with a maximum of 1000 cycles, 1000 goes on and 1001 stops with code 128.
bool Z3DCore::StepStopDecision(std::uint32_t code, double totalCycles, double totalTime,
                               const ZTools::GrowthPlan* plan, ZTools::CrackStep& step, int& stopBits)
{
    const int reason = StopReasonOf(code);
    if (reason >= 0)
        SetStopReason(step, reason);
    if (plan) {
        if ((plan->stopCriteria & ZTools::GrowthPlan::MAX_CYCLES) && totalCycles > plan->maxCycles) {
            code = 128;
            SetStopReason(step, CrackStep::MAX_CYCLES);
        }
        // Tested after the cycles: when both limits are passed the time wins.
        if ((plan->stopCriteria & ZTools::GrowthPlan::MAX_TIME) && totalTime > plan->maxTime) {
            code = 256;
            SetStopReason(step, CrackStep::MAX_TIME);
        }
    }
    // Only these codes stop growth. Codes 2, 8 and 32 have already left a stop reason on the step,
    // yet return false and leave `stopBits` unchanged.
    switch (code) {
    case 1:
    case 4:
    case 16:
    case 128:
    case 256:
    case 512:
        stopBits = static_cast<int>(code);
        return true;
    default:
        return false;
    }
}

// Predicts the growth of a step and writes it as tab-separated text, with one column per node of
// the prediction tree and one row per value of the root. The prediction runs even for an empty
// file name; only the writing is skipped.
void Z3DCore::WriteGrowthRateTable(const ZTools::String& fileName, int step)
{
    EnsureStepSifs(step);
    if (!growthParams || !growthVariables || !growthData)
        return;
    std::unique_ptr<ZTools::ModelMaterials> materials = MakeModelMaterials();
    ZTools::List<ZTools::List<double>> sequencePlot;
    ZTools::List<ZTools::List<double>> pairPlot;
    std::unique_ptr<ZTools::GrowthPerPassNode> root =
        ZTools::PredictStepGrowth(step, *growthParams, *growthVariables, *growthData, materials.get(), false,
                                  sequencePlot, pairPlot);
    if (!root || fileName.IsEmpty())
        return;
    StreamedSaves table;
    std::ostream& out = table.Open(fileName);

    // Columns in depth-first pre-order: a node, then its first child's subtree.
    std::vector<const ZTools::GrowthPerPassNode*> columns;
    std::vector<const ZTools::GrowthPerPassNode*> stack{root.get()};
    while (!stack.empty()) {
        const ZTools::GrowthPerPassNode* node = stack.back();
        stack.pop_back();
        columns.push_back(node);
        // Children are pushed last to first so that the first one is popped next. A root with
        // children A and B, where A has a child C, gives the columns root, A, C, B.
        for (int i = node->children.Count() - 1; i >= 0; --i)
            stack.push_back(node->children[i].get());
    }
    // The root sets the number of rows: shorter columns are filled with 0.0, and values beyond the
    // root's count are not written.
    const int rows = root->values.Count();
    for (int i = 0; i < rows; ++i) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c > 0)
                out << '\t';
            const ZTools::List<double>& values = columns[c]->values;
            out << (i < values.Count() ? values[i] : 0.0);
        }
        out << '\n';
    }
    table.Commit();
}

// Judges the whole step by the last point of its last front. A negative `step` counts from the
// end: with 4 steps, -1 is step 3, while -5 is out of range and gives false.
bool Z3DCore::StepHasSifs(int step) const
{
    if (!growthData)
        return false;
    const int count = growthData->steps.Count();
    const int index = step < 0 ? count + step : step;
    if (index < 0 || index >= count)
        return false;
    const ZTools::CrackStep& crackStep = growthData->steps[index];
    // Both lists are tested for being empty before index -1 is used on them below.
    if (crackStep.fronts.Count() == 0 || crackStep.fronts[-1].points.Count() == 0)
        return false;
    return (crackStep.fronts[-1].points[-1].presence & ZTools::FrontPoint::HAS_KS) != 0;
}

// Records the command, integrates one interval through IntegrateCycles and keeps the outcome in
// the status members. Unlike CheckGrowthStep, it applies no cycle or time limits from the plan.
void Z3DCore::IntegrateStep(int step)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("IntegrateStep");
    if (recording) {
        recorder.Begin("IntegrateStep");
        // A negative step is left out of the record; IntegrateCycles takes it as the last
        // interval.
        if (step >= 0)
            recorder.AddInt("step", step);
        recorder.Write();
    }
    // A user growth model whose rate hook is not called integrates a rate of 0.
    if (growthParams)
        ZTools::WarnUncalledRateHooks(*growthParams);
    ZTools::IntegrationData result;
    const std::uint32_t code = IntegrateCycles(step, result);
    lastIntegrationStatus = code;
    // The order of these seven values is the layout of lastIntegrationResults, so readers of that
    // array depend on it. Integer counts are converted to double, which is exact up to 2^53.
    const double values[7] = {static_cast<double>(result.cycles), result.time, result.fraction,
                              static_cast<double>(result.endCycles), result.endTime,
                              static_cast<double>(result.passes), static_cast<double>(code)};
    std::copy(values, values + 7, lastIntegrationResults);
    // Bits are tested here, not whole values, and the first group wins: 8 gives status 1, 32 gives
    // 2, a word with both gives 1, and 128 gives 0.
    if (code & (0x4 | 0x8))
        growthStatus = 1;
    else if (code & (0x10 | 0x20))
        growthStatus = 2;
    else
        growthStatus = 0;
}

} // namespace ZCore
