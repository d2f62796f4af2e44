// The growth status of the next fatigue step and the table that explains it.
#include "core/Z3DCore.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "fracture/drivers/ResolvedSifs.h"
#include "growth/loading/EventCycle.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEvent.h"
#include "growth/loading/ScheduleRates.h"
#include "growth/step/StepPredictor.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/CrackGrowthRate.h"
#include "records/GrowthVariables.h"
#include "records/SifCompParams.h"
#include "records/LoadStepList.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/StreamedSaves.h"
#include "transforms/ModelMaterials.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>
#include <vector>

namespace ZCore {

namespace {

// The translated text goes in as an argument to "%s" and not as the format itself, so a percent
// sign in a translation is printed as it stands.
void StatusWarn(const char* text)
{
    ZTools::Logger::Instance().Warning("%s", ZTools::TextCatalog::Instance().TranslateC(text));
}

/// One end of a load pair: "LCF" and its load step, "HCF" or "RBI" with
/// step/extra(pair), "XXX" for a kind without a word.
void WriteLoadKind(std::ostream& out, int kind, int step, int extra, int pair)
{
    // Each branch writes exactly two cells, each led by its own tab, because the table header
    // reserves a type column and a load step column per end. Kind 2 with step 3, extra 1 and pair
    // 2 gives "HCF" and "3/1(2)".
    switch (kind) {
    case 1:
        out << "\tLCF\t" << step;
        break;
    case 2:
    case 3:
        out << (kind == 2 ? "\tHCF\t" : "\tRBI\t") << step << '/' << extra << '(' << pair << ')';
        break;
    default:
        out << "\tXXX\tXXX";
        break;
    }
}

// The position in the list is the status code, so the order must stay in line with the 0 and 4
// assigned below. A code outside 0 to 4 gives an empty word instead of reading past the array.
const char* GrowthStatusWord(int status)
{
    static const char* const kWords[] = {"NORMAL", "CRITICAL", "THRESHOLD", "FAILED", "SX_TRANSITION"};
    return status >= 0 && status <= 4 ? kWords[status] : "";
}

} // namespace

void Z3DCore::EnsureStepSifs(int step)
{
    if (StepHasSifs(step))
        return;
    // Defaults are created only when no parameters exist, so settings made earlier are kept.
    if (!sifCompParams)
        sifCompParams = std::make_unique<ZTools::SifCompParams>();
    ComputeCurrentSifs();
}

// Stores the predicted status in growthStatus and, given a file name, writes one row per front
// position. growthParams is dereferenced without a test, so the caller must have checked it, as
// CheckGrowthStatus does.
void Z3DCore::WriteGrowthStatusTable(const ZTools::String& fileName, int step, bool debug)
{
    EnsureStepSifs(step);
    if (!growthData)
        growthData = std::make_unique<ZTools::CrackGrowthData>();
    if (!growthVariables)
        growthVariables = std::make_unique<ZTools::GrowthVariables>();
    std::unique_ptr<ZTools::ModelMaterials> materials = MakeModelMaterials();
    ZTools::List<ZTools::FatigueGrowthData> rows;
    growthStatus =
        ZTools::PredictStepStatus(step, *growthParams, *growthVariables, *growthData, materials.get(), rows, debug);
    // The status is already stored here, so an empty name skips only the table.
    if (fileName.IsEmpty())
        return;
    StreamedSaves table;
    std::ostream& out = table.Open(fileName);

    // Rows may hold different numbers of events, so the longest one sizes the header. With rows of
    // 2 and 3 events the header has 2 + 3 * 10 = 32 columns, and the shorter row ends after 22
    // cells.
    int entries = 0;
    for (const ZTools::FatigueGrowthData& row : rows)
        entries = std::max(entries, row.events.Count());
    out << "NPos" << "\tda_total";
    for (int l = 1; l <= entries; ++l) {
        out << "\tMaxType(" << l << ")" << "\tMaxLS(" << l << ")" << "\tMinType(" << l << ")" << "\tMinLS(" << l
            << ")" << "\tKmax(" << l << ")" << "\tKmin(" << l << ")" << "\tTemperature(" << l << ")"
            << "\tda/dN(" << l << ")" << "\tda(" << l << ")" << "\tRepeats(" << l << ")";
    }
    out << '\n';
    for (const ZTools::FatigueGrowthData& row : rows) {
        // The total stands before the event cells in the row, so it needs a pass of its own over
        // the events.
        double total = 0.0;
        for (const auto& event : row.events)
            total += event.passGrowth;
        out << row.position << '\t' << total;
        for (const auto& event : row.events) {
            WriteLoadKind(out, event.maxSource, event.maxStep, event.maxExtra, event.maxPair);
            WriteLoadKind(out, event.minSource, event.minStep, event.minExtra, event.minPair);
            out << '\t' << event.kmax << '\t' << event.kmin << '\t' << event.temperature << '\t' << event.dadn
                << '\t' << event.passGrowth << '\t' << event.repeatCount;
        }
        out << '\n';
    }
    // Reached only after the last row is written; an exception on the way leaves the table
    // uncommitted.
    table.Commit();
}

// Records the call, then picks one of three ways to set growthStatus: the transition check, the
// subcritical prediction, or a plain NORMAL. The exits that warn about missing parameters or a
// missing alternate model keep the earlier status and print nothing.
void Z3DCore::CheckGrowthStatus(const ZTools::String& fileName, int step, bool print, bool sxTransition,
                                double lambda, bool debugPlotPairs)
{
    const Recorder::Operation recorded(recorder);
    RefuseFileTargets({FileTarget {"file_name", fileName}});
    ZTools::Logger::Instance().Info("CheckGrowthStatus");
    // Recording comes before the parameter checks, so a call that ends in a warning is recorded
    // too. lambda is written only together with sx_transition, the one branch that reads it.
    if (recording) {
        recorder.Begin("CheckGrowthStatus");
        if (!fileName.IsEmpty())
            recorder.AddString("file_name", fileName);
        if (step >= 0)
            recorder.AddInt("step", step);
        if (print)
            recorder.AddBool("print", true);
        if (sxTransition) {
            recorder.AddBool("sx_transition", true);
            recorder.AddDouble("lambda", lambda);
        }
        if (debugPlotPairs)
            recorder.AddBool("debug_plot_pairs", true);
        recorder.Write();
    }
    if (!growthParams) {
        StatusWarn("Set growth parameters before using CheckGrowthStatus");
        return;
    }
    // This is tested before the growth type, so a transition request takes this branch whatever
    // growthType holds.
    if (sxTransition) {
        if (!HasAlternateGrowthRate()) {
            StatusWarn("SX transition growth check cannot be made,");
            StatusWarn("because an alternate growth model has not been defined");
            return;
        }
        CheckSxGrowthStatus(fileName, step, lambda);
    } else if (growthParams->growthType == ZTools::GrowthParams::SUBCRITICAL) {
        WriteGrowthStatusTable(fileName, step, debugPlotPairs);
    } else {
        // No prediction runs in this branch, and no table is written even when a file name was
        // given.
        StatusWarn("Quasi-static growth is always NORMAL");
        growthStatus = 0;
    }
    if (print)
        std::cout << "Growth Status: " << GrowthStatusWord(growthStatus) << std::endl;
}

bool Z3DCore::HasAlternateGrowthRate() const
{
    // Asks for the same (0, 1) model that AlternateRateScope selects; the two must change
    // together.
    return growthParams && growthParams->HasGrowthRate(0, 1);
}

namespace {

/// Makes the alternate growth-rate model current for the lifetime of the
/// object; the previous model comes back on every exit, exceptions included.
class AlternateRateScope {
public:
    // The depth is read in the initializer list, before the body selects the model, so it is the
    // depth to return to.
    explicit AlternateRateScope(ZTools::GrowthParams& params) : params_(params), depth_(params.SelectionDepth())
    {
        params_.SelectGrowthRate(0, 1);
    }
    ~AlternateRateScope()
    {
        // Restores only if the selection really grew deeper, so a select that added nothing does
        // not undo an outer one.
        if (params_.SelectionDepth() > depth_)
            params_.RestoreGrowthRate();
    }
    // A copy would restore the same selection a second time.
    AlternateRateScope(const AlternateRateScope&) = delete;
    AlternateRateScope& operator=(const AlternateRateScope&) = delete;

private:
    ZTools::GrowthParams& params_;
    int depth_;
};

/// The mode-I K at the maximum and at the minimum of the schedule's first
/// leaf event at a point of the first front; (0, 0) without such an event.
std::pair<double, double> FirstEventModeIK(ZTools::FatigueLoadSchedule& schedule, int step, int point,
                                           ZTools::CrackGrowthData& growth, ZTools::GrowthParams& params,
                                           ZTools::ModelMaterials* materials)
{
    const auto events = schedule.ListEvents();
    if (events.Count() == 0)
        return {0.0, 0.0};
    ZTools::PointLoadData data;
    ZTools::EventTemperatures temperatures;
    // Fills the point's load data and temperatures, which the event's own GenerateCycles call
    // below takes as input, so this must come first.
    schedule.GenerateCycles(step, 0, point, growth, params, materials, data, temperatures);
    ZTools::EventCycle cycle;
    const_cast<ZTools::LoadEvent*>(events[0].second)->GenerateCycles(cycle, 0.0, data, temperatures, 0, params);
    return {cycle.kmax.x, cycle.kmin.x};
}

} // namespace

// Predicts the status with the primary model, then compares the two models' growth rates point by
// point along the first front. One point where the alternate rate wins sets the status to 4,
// replacing whatever the prediction gave.
void Z3DCore::CheckSxGrowthStatus(const ZTools::String& fileName, int step, double lambda)
{
    EnsureStepSifs(step);
    if (!growthData)
        growthData = std::make_unique<ZTools::CrackGrowthData>();
    if (!growthVariables)
        growthVariables = std::make_unique<ZTools::GrowthVariables>();
    ZTools::GrowthParams& params = *growthParams;
    std::unique_ptr<ZTools::ModelMaterials> materials = MakeModelMaterials();
    ZTools::List<ZTools::FatigueGrowthData> rows;
    growthStatus = ZTools::PredictStepStatus(step, params, *growthVariables, *growthData, materials.get(), rows, false);
    if (growthStatus == 0) {
        // Kept apart from rows, whose positions from the primary prediction are used again in the
        // table.
        ZTools::List<ZTools::FatigueGrowthData> alternateRows;
        int alternate = 0;
        {
            // The inner block ends the scope right after the prediction, because the first loop
            // over the points needs the primary model back.
            AlternateRateScope scope(params);
            alternate = ZTools::PredictStepStatus(step, params, *growthVariables, *growthData, materials.get(),
                                                  alternateRows, false);
        }
        if (alternate == 1) {
            StatusWarn("SX growth status is CRITICAL");
            return;
        }
        if (alternate == 2) {
            StatusWarn("SX growth status is THRESHOLD");
            return;
        }
        StatusWarn("Check SX growth status");
    }
    // The status does not depend on whether its table is asked for: the
    // transition is judged in any case and the file only receives the table.
    auto* schedule = dynamic_cast<ZTools::FatigueLoadSchedule*>(params.loadSchedule.get());
    const int stepCount = growthData->steps.Count();
    // A negative step counts from the end: with 5 steps, -1 becomes 4. A value still out of range,
    // such as -6 giving -1, leaves haveFront false and points 0, so the loops do nothing and the
    // table has only its header.
    const int stepIndex = step < 0 ? stepCount + step : step;
    const bool haveFront = stepIndex >= 0 && stepIndex < stepCount && growthData->steps[stepIndex].fronts.Count() > 0;
    const int points = haveFront ? growthData->steps[stepIndex].fronts[0].points.Count() : 0;
    const ZTools::Units fem = params.femUnits;

    struct PointValues {
        double dk = 0.0;
        double r = 0.0;
        double dadnI = 0.0;
        double dkRss = 0.0;
        double alpha = 0.0;
        double dadnC = 0.0;
    };
    std::vector<PointValues> values(static_cast<std::size_t>(points));
    auto modeI = [&](int i, PointValues& v) {
        if (!schedule)
            return;
        const auto [kmax, kmin] = FirstEventModeIK(*schedule, stepIndex, i, *growthData, params, materials.get());
        // With closure on, the compressive part of the cycle does not count: kmax 10 and kmin -2
        // give a range of 10 and a ratio of 0. With closure off they give 12 and -0.2.
        if (params.closureFlag && kmin < 0.0) {
            v.dk = kmax;
            v.r = 0.0;
        } else {
            v.dk = kmax - kmin;
            // A zero kmax would divide by zero, so the ratio is set to 0.
            v.r = kmax != 0.0 ? kmin / kmax : 0.0;
        }
    };
    // Must run before the alternate model is selected, since dadnI is the primary model's rate.
    // Without a current rate it stays 0.
    for (int i = 0; i < points; ++i) {
        modeI(i, values[i]);
        if (const ZTools::CrackGrowthRate* rate = params.CurrentGrowthRate())
            values[i].dadnI = rate->CyclesRate(values[i].dk, values[i].r, fem, nullptr).rate;
    }
    ZTools::List<ZTools::Pair<double, ZTools::ResolvedSifs::MaxDirResolved>> resolved;
    if (materials && haveFront)
        resolved = ZTools::ResolvedSifs::MaxDirAlongFront(*materials, *growthData, stepIndex, 0, 1, -1);
    {
        AlternateRateScope scope(params);
        for (int i = 0; i < points; ++i) {
            PointValues& v = values[i];
            // Evaluated again because the params passed down now have the alternate model
            // selected. It overwrites dk and r but leaves dadnI from the first loop.
            modeI(i, v);
            const double krss = i < resolved.Count() ? resolved[i].second.krss[4] : 0.0;
            v.alpha = i < resolved.Count() ? resolved[i].second.alpha[4] : 0.0;
            // Turns the resolved K into a range with the mode-I ratio, just as kmax - kmin equals
            // (1 - r) * kmax. For krss 10 and r 0.2 this is 8.
            v.dkRss = (1.0 - v.r) * krss;
            if (const ZTools::CrackGrowthRate* rate = params.CurrentGrowthRate())
                v.dadnC = rate->CyclesRate(v.dkRss, v.r, fem, nullptr).rate;
            // The comparison is strict. With alpha 0, dadnC 2e-6 and dadnI 1e-6, a lambda of 1.5
            // gives a transition, while a lambda of 2 is a tie and does not.
            if (std::cos(v.alpha) * v.dadnC > lambda * v.dadnI)
                growthStatus = 4;
        }
    }

    if (fileName.IsEmpty())
        return;
    StreamedSaves table;
    std::ostream& out = table.Open(fileName);
    out << "NPos" << "\tDKI_mI" << "\tR" << "\tdadn_I" << "\tDk_rss" << "\talpha" << "\tdadn_c"
        << "\tlambda*dadN_I" << "\tcos(alpha)*dadN_c" << "\tstatus" << '\n';
    for (int i = 0; i < points; ++i) {
        const PointValues& v = values[i];
        // Falls back to the front point's own position when the prediction returned fewer rows
        // than there are points.
        const double position = i < rows.Count() ? rows[i].position : growthData->steps[stepIndex].fronts[0].points[i].NPos;
        const double transition = std::cos(v.alpha) * v.dadnC;
        // Values stay in the model's units until this point and are converted for display only.
        // The factor 57.29578 turns alpha from radians to degrees, so 0.5 prints as about 28.65.
        // The last cell repeats the test on unconverted values, so it agrees with the status
        // decision.
        out << position << '\t' << fem.ConvertK(v.dk, displayUnits) << '\t' << v.r << '\t'
            << fem.ConvertLength(v.dadnI, displayUnits) << '\t' << fem.ConvertK(v.dkRss, displayUnits) << '\t'
            << v.alpha * 57.29578 << '\t' << fem.ConvertLength(v.dadnC, displayUnits) << '\t'
            << fem.ConvertLength(lambda * v.dadnI, displayUnits) << '\t' << fem.ConvertLength(transition, displayUnits)
            << (transition > lambda * v.dadnI ? "\tTransition" : "\tMode I") << '\n';
    }
    table.Commit();
}

} // namespace ZCore
