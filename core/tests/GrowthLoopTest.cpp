// Life integration between crack steps, the end-of-step check, the growth
// status and the growth-rate table, on a through crack whose K is known in
// closed form.
#include "core/Z3DCore.h"

#include "base/tests/FileSizeLimit.h"
#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "flaws/FlawGeometry.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "growth/loading/StepIntegrator.h"
#include "growth/rates/GrowthEquations.h"
#include "growth/rates/GrowthModels.h"
#include "growth/step/SifHistParams.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/GrowthPlan.h"
#include "records/GrowthVariables.h"
#include "records/LoadStepMap.h"
#include "records/UserAPI.h"
#include "solvers/wrappers/CoreExceptions.h"

#include "growth/tests/GrowthTestEquation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ZCore::Z3DCore;
using ZTools::CrackStep;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::Trivex;

// Round numbers that keep the closed form easy to follow: K at a = 1 is 100 √π, or 177.245, the
// figure the unit warnings further down spell out.
constexpr double kStressRange = 100.0;
constexpr double kParisC = 1e-11;
constexpr int kCrackSteps = 20;
const double kPi = std::acos(-1.0);

// K grows with the square root of the crack length only, so it runs from 177.245 at a = 1 to about
// 560.5 at a = 10.
double ThroughCrackK(double a)
{
    return kStressRange * std::sqrt(kPi * a);
}

// Crack length of crack step i: 1 to 10 in geometric steps.
double CrackLength(int i)
{
    // Step 0 gives 1 and step 20 gives 10, each length being about 1.122 times the one before. The
    // cast matters: dividing the two ints would give 0 for i below 20, and those lengths would all
    // be 1.
    return std::pow(10.0, static_cast<double>(i) / kCrackSteps);
}

// Cycles from a0 to a1 of K = Δσ√(πa) under C ΔK³.
double ClosedFormCycles(double a0, double a1)
{
    // This is the integral of da / (C ΔK³). The integrand goes as a^-1.5, hence the factor 2 and
    // the difference of inverse roots. From 1 to 10 it gives about 24,560 cycles. Both lengths
    // must be above zero, and a0 must be the shorter for a positive count.
    return 2.0 / (kParisC * std::pow(kStressRange, 3.0) * std::pow(kPi, 1.5)) *
           (1.0 / std::sqrt(a0) - 1.0 / std::sqrt(a1));
}

// A front of five points along z at x = a, each with K (K(a), 0, 0) in load step 1.
void AppendThroughFront(ZTools::CrackGrowthData& growth, double a, double k)
{
    growth.AppendStep(ZTools::String());
    // Index -1 is the last element, here the crack step just appended, so the step must be
    // appended before its front and the front before its points.
    growth.steps[-1].fronts.AppendDefault();
    for (int j = 0; j < 5; ++j) {
        FrontPoint point;
        // A value in the point counts as given only through its presence bit. Clearing HAS_KS is
        // how a later test makes a front without SIFs, though the Ks list is still filled.
        point.presence = FrontPoint::HAS_COORD | FrontPoint::HAS_AXES | FrontPoint::HAS_NPOS | FrontPoint::HAS_KS;
        point.Coord = Trivex(a, 0.0, j);
        // The five positions are 0, 0.25, 0.5, 0.75 and 1. The status table test relies on this
        // spacing when it expects row / 4 in the first column.
        point.NPos = j / 4.0;
        point.Ks.Append(Trivex(k, 0.0, 0.0));
        growth.steps[-1].fronts[-1].points.Append(point);
    }
}

// A core with subcritical growth of C ΔK³ (no threshold, no toughness) under
// one cycle of load step 1 at ratio r, repeated `repeats` times, and a
// history of `steps` + 1 crack steps of the through crack.
void PutParisCrack(Z3DCore& core, int steps, double r = 0.0, int repeats = ZTools::LoadEvent::FOREVER)
{
    core.growthData = std::make_unique<ZTools::CrackGrowthData>();
    // The bound is inclusive, so steps = 0 still gives one crack step. That is enough for the
    // status and rate tables, while integrating a life needs at least two.
    for (int i = 0; i <= steps; ++i)
        AppendThroughFront(*core.growthData, CrackLength(i), ThroughCrackK(CrackLength(i)));
    // The history carries K for a single load step, so the map is made to cover just that one.
    ZTools::LoadStepMap map;
    map.EnsureSteps(1);
    core.growthData->SetLoadStepMap(0, map);

    core.growthParams = std::make_unique<ZTools::GrowthParams>();
    core.growthParams->growthType = ZTools::GrowthParams::SUBCRITICAL;
    auto rate = std::make_unique<ZTools::CrackGrowthRate>();
    // A threshold of 0 and a toughness of 1e30 keep both limits out of reach of K, which peaks
    // near 560, so growth follows the plain power law over the whole history.
    rate->cyclesPart = TestPowerLawModel(kParisC, 3.0, 0.0, 1e30, ZTools::GrowthModelData::CYCLES);
    core.growthParams->SetGrowthRate(ZTools::GrowthModelKey{}, std::move(rate));
    // Storing a rate under a key and choosing the current one are separate calls. Tests that later
    // store another rate under this default key replace the model in use.
    core.growthParams->SetCurrentGrowthRate(ZTools::GrowthModelKey{});
    auto schedule = std::make_unique<ZTools::FatigueLoadSchedule>();
    auto event = std::make_unique<ZTools::SimpleCyclic>();
    event->repeatCount = repeats;
    event->r = r;
    // The event's maximum comes from load step 1, the one step the points have K for. The minimum
    // follows from r, as the Kmin column of the status table shows.
    event->kmax.items.Append(ZTools::LoadStepList::LoadStepItem(1, ZTools::LoadStepList::SUB_NONE, 1.0, 1.0, 0.0));
    schedule->AddEvent(std::move(event));
    core.growthParams->loadSchedule = std::move(schedule);
    core.growthVariables = std::make_unique<ZTools::GrowthVariables>();
    // Quasi-static growth takes this distance as the length of the crack step; the quasi-static
    // test sets its own value to see it arrive.
    core.growthVariables->distStep = 0.1;
    core.growthVariables->scaleNode = 0.5;
    core.growthPlan = std::make_unique<ZTools::GrowthPlan>();
}

TEST(CycleIntegration, ParisCrackLifeMatchesTheClosedForm)
{
    Z3DCore core;
    PutParisCrack(core, kCrackSteps);
    double total = 0.0;
    // The order of the calls matters: each one stores its cycles in step n + 1, and the next call
    // adds up the stored counts to find where it starts.
    for (int n = 0; n < kCrackSteps; ++n) {
        SCOPED_TRACE(n);
        ZTools::IntegrationData result;
        // Code 2 means that the crack reached the next step's length. The schedule repeats
        // forever, so it cannot run out first.
        EXPECT_EQ(core.IntegrateCycles(n, result), 2u);
        const CrackStep& step = core.growthData->steps[n + 1];
        ASSERT_TRUE(step.presence & CrackStep::HAS_CYCLES);
        EXPECT_TRUE(step.presence & CrackStep::HAS_TOTAL_PASSES);
        const double exact = ClosedFormCycles(CrackLength(n), CrackLength(n + 1));
        // The expected count falls along the history because K rises: about 2009 cycles for the
        // first interval and 673 for the last. The tolerance is therefore relative to each
        // interval.
        EXPECT_NEAR(static_cast<double>(step.cycles), exact, 0.01 * exact);
        // Each step starts from the cycles of the steps before it.
        EXPECT_EQ(result.endCycles, static_cast<std::int64_t>(total) + step.cycles);
        total += static_cast<double>(step.cycles);
    }
    // Cycles belong to the crack step that an interval ends at, so the first step, which ends
    // none, must stay without a count.
    EXPECT_FALSE(core.growthData->steps[0].presence & CrackStep::HAS_CYCLES);
    const double closedForm = ClosedFormCycles(1.0, 10.0);
    EXPECT_NEAR(total, closedForm, 0.005 * closedForm);
}

TEST(CycleIntegration, NothingBeyondTheLastStepOrWithoutSifsIsIntegrated)
{
    Z3DCore core;
    PutParisCrack(core, 2);
    ZTools::IntegrationData result;
    // Steps 0 to 2 exist, so nothing follows step 2. The return value is 2 here as well, so it
    // does not tell whether anything was integrated; the HAS_CYCLES bit does.
    EXPECT_EQ(core.IntegrateCycles(2, result), 2u);
    // The last crack step has no SIFs yet: nothing is integrated.
    core.growthData->steps[2].fronts[0].points[0].presence &= ~FrontPoint::HAS_KS;
    // Only one point of the front has lost its K, and that is enough to leave the whole step
    // without cycles.
    EXPECT_EQ(core.IntegrateCycles(-1, result), 2u);
    EXPECT_FALSE(core.growthData->steps[2].presence & CrackStep::HAS_CYCLES);

    // Two crack steps and n < 0: from step 0 with zero start counts.
    Z3DCore two;
    PutParisCrack(two, 1);
    // These 1000 cycles are planted to be ignored. If they were taken as the start count,
    // endCycles would exceed cycles by 1000 and the comparison below would fail.
    two.growthData->steps[0].presence |= CrackStep::HAS_CYCLES;
    two.growthData->steps[0].cycles = 1000;
    EXPECT_EQ(two.IntegrateCycles(-1, result), 2u);
    EXPECT_EQ(result.endCycles, result.cycles);
    EXPECT_EQ(two.growthData->steps[1].cycles, result.cycles);
}

TEST(CycleIntegration, IntegrateStepKeepsTheResultAndRecordsOnlyAGivenStep)
{
    struct Case {
        int step;
        const char* call;
    };
    // With two crack steps both values integrate from step 0 to step 1, so the results agree and
    // only the recorded text differs: -1 is left out of the call and 0 is written.
    const Case cases[] = {{-1, "\nIntegrateStep()\n"}, {0, "\nIntegrateStep(\n    step=0)\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Z3DCore core;
        PutParisCrack(core, 1);
        auto log = std::make_unique<std::ostringstream>();
        // The plain pointer has to be taken before the move, because the recorder owns the stream
        // afterwards. It may be read only while the core is alive.
        std::ostringstream* text = log.get();
        core.recorder.AttachSessionLog(std::move(log));
        core.recording = true;
        // Set to a value other than 0 so that the 0 expected at the end must have been written by
        // the call.
        core.growthStatus = 2;
        core.IntegrateStep(c.step);
        EXPECT_EQ(text->str(), c.call);
        EXPECT_EQ(core.lastIntegrationStatus, 2u);
        EXPECT_EQ(core.lastIntegrationResults[0], static_cast<double>(core.growthData->steps[1].cycles));
        EXPECT_GT(core.lastIntegrationResults[0], 0.0);
        EXPECT_EQ(core.growthStatus, 0);
    }
}

// A user growth model whose rate hook is not called (no user extensions file
// here) integrates a rate of 0: the cycle integration and the fatigue table
// say why, as the growth step does, once each. The time rate's hook is named
// only when the schedule has hold times, the only place its rate is asked.
TEST(CycleIntegration, AUserRateWhoseHookIsNotCalledIsSaidWhereverItIsIntegrated)
{
    // The warnings expected below hold only while no extensions file is loaded in this process, so
    // the test ends here if one is.
    ASSERT_FALSE(ZTools::UserAPI::Instance().IsLoaded());
    const std::string cyclesReason = "WARNING the user growth model is chosen but no user extensions file is loaded: "
                                     "its on_cycles_growth_rate hook is not called, and its growth rate is 0";
    const std::string timeReason = "WARNING the user growth model is chosen but no user extensions file is loaded: "
                                   "its on_time_growth_rate hook is not called, and its growth rate is 0";
    TempDirectory dir;
    // Both rounds use the same rate with a cycles part and a time part. The hold flag of the event
    // is the only difference, so it alone decides whether the time hook is named.
    for (const bool holds : {false, true}) {
        SCOPED_TRACE(holds ? "a schedule with hold times" : "a schedule of cycles only");
        Z3DCore core;
        PutParisCrack(core, 1);
        auto rate = std::make_unique<ZTools::CrackGrowthRate>();
        auto cyclesPart = std::make_unique<ZTools::GrowthUserModel>("rates.py");
        cyclesPart->equation = std::make_unique<ZTools::UserBaseModel>();
        rate->cyclesPart = std::move(cyclesPart);
        auto timePart = std::make_unique<ZTools::GrowthUserModel>("rates.py");
        timePart->equation = std::make_unique<ZTools::UserTimeBaseModel>();
        timePart->rateType = ZTools::GrowthModelData::TIME;
        rate->timePart = std::move(timePart);
        core.growthParams->SetGrowthRate(ZTools::GrowthModelKey{}, std::move(rate));
        // A cast to a reference throws if the schedule is of another type, so the test cannot go
        // on with a null schedule. The first child of the root is the single event added by
        // PutParisCrack.
        auto& schedule = dynamic_cast<ZTools::FatigueLoadSchedule&>(*core.growthParams->loadSchedule);
        schedule.root->children[0]->hasHold = holds;
        std::vector<std::string> expected{cyclesReason};
        if (holds)
            expected.push_back(timeReason);
        const std::string table = dir / "fatigue.txt";
        const std::pair<const char*, std::function<void()>> calls[] = {
            {"IntegrateStep", [&] { core.IntegrateStep(-1); }},
            {"WriteFatigueData",
             [&] {
                 core.WriteFatigueData(table.c_str(), List<Z3DCore::WriteFatigueFlags>{Z3DCore::FAT_CYCLES}, 0, 0, 0,
                                       *core.growthParams, ZTools::SifPathParams());
             }},
        };
        for (const auto& [name, call] : calls) {
            SCOPED_TRACE(name);
            // A fresh capture for each call keeps the warnings of the two apart, so a reason given
            // by the first call but not by the second would be noticed.
            const ZTools::WarningCapture warnings;
            call();
            std::vector<std::string> said;
            // Other warnings may be raised on the way and are dropped here. Comparing the whole
            // list then checks the number and the order: the cycles reason once, followed by the
            // time reason if there are holds.
            for (const std::string& message : warnings.Messages())
                if (message.find("hook is not called") != std::string::npos)
                    said.push_back(message);
            EXPECT_EQ(said, expected);
        }
    }
}

TEST(GrowthStepCheck, StopReasonsFollowTheCodeAndThePlansLimits)
{
    struct Case {
        const char* name;
        std::uint32_t code;
        int criteria;
        double cycles;
        double time;
        bool stop;
        int bits;
        int reason;   // -1: none set
    };
    const int limits = ZTools::GrowthPlan::MAX_CYCLES | ZTools::GrowthPlan::MAX_TIME;
    // Codes 4 and 16 stop while 8 and 32 give the same reasons and go on. A limit stops only when
    // exceeded: 100 cycles of 100 pass, 101 stop. Its bit, 128 or 256, then replaces the code.
    // 4098 is 4096 + 2 but gives no STEP_LENGTH reason, so codes are matched whole and not bit by
    // bit.
    const Case cases[] = {
        {"whole schedule", 1, 0, 0, 0, true, 1, CrackStep::FULL_SCHED},
        {"step length", 2, 0, 0, 0, false, 0, CrackStep::STEP_LENGTH},
        {"critical K stops", 4, 0, 0, 0, true, 4, CrackStep::K_CRIT},
        {"critical K goes on", 8, 0, 0, 0, false, 0, CrackStep::K_CRIT},
        {"threshold stops", 16, 0, 0, 0, true, 16, CrackStep::THRESHOLD},
        {"threshold goes on", 32, 0, 0, 0, false, 0, CrackStep::THRESHOLD},
        {"depth", 512, 0, 0, 0, true, 512, CrackStep::MAX_DEPTH},
        {"other code", 4098, 0, 0, 0, false, 0, -1},
        {"cycles within", 2, limits, 100, 1, false, 0, CrackStep::STEP_LENGTH},
        {"cycles beyond", 2, limits, 101, 1, true, 128, CrackStep::MAX_CYCLES},
        {"time beyond", 2, limits, 100, 2.5, true, 256, CrackStep::MAX_TIME},
        {"both beyond: time wins", 2, limits, 101, 2.5, true, 256, CrackStep::MAX_TIME},
        {"limit not asked for", 2, ZTools::GrowthPlan::MAX_TIME, 1e9, 1, false, 0, CrackStep::STEP_LENGTH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZTools::GrowthPlan plan;
        // Both maxima are set in every case, so the criteria bits alone decide which applies: 1e9
        // cycles go on when only the time limit is asked for.
        plan.stopCriteria = c.criteria;
        plan.maxCycles = 100;
        plan.maxTime = 2;
        CrackStep step;
        int bits = 0;
        EXPECT_EQ(Z3DCore::StepStopDecision(c.code, c.cycles, c.time, &plan, step, bits), c.stop);
        EXPECT_EQ(bits, c.bits);
        // An unset reason shows only in the presence bit; the value of stopReason itself means
        // nothing then.
        if (c.reason < 0) {
            EXPECT_FALSE(step.presence & CrackStep::HAS_STOP_REASON);
        } else {
            EXPECT_TRUE(step.presence & CrackStep::HAS_STOP_REASON);
            EXPECT_EQ(step.stopReason, c.reason);
        }
    }
}

TEST(GrowthStepCheck, QuasiStaticNeverStopsAndCyclesAboveTheLimitStop)
{
    Z3DCore quasi;
    PutParisCrack(quasi, 2);
    quasi.growthParams->growthType = ZTools::GrowthParams::QUASI_STATIC;
    quasi.growthVariables->distStep = 0.3;
    // An arbitrary value that must survive the call: the quasi-static check leaves the caller's
    // bits untouched.
    int bits = 7;
    EXPECT_FALSE(quasi.CheckGrowthStep(bits));
    EXPECT_EQ(bits, 7);
    const CrackStep& last = quasi.growthData->steps[-1];
    // Instead of cycles the last crack step gets an extension by distance, with distStep as its
    // length.
    EXPECT_EQ(last.extType, CrackStep::DIST);
    EXPECT_DOUBLE_EQ(last.length, 0.3);
    EXPECT_FALSE(last.presence & CrackStep::HAS_CYCLES);

    Z3DCore fatigue;
    PutParisCrack(fatigue, 2);
    fatigue.growthPlan->stopCriteria |= ZTools::GrowthPlan::MAX_CYCLES;
    // The last interval, from a length of about 1.122 to 1.259, takes roughly 1,900 cycles, far
    // beyond a limit of 10.
    fatigue.growthPlan->maxCycles = 10;
    bits = 0;
    EXPECT_TRUE(fatigue.CheckGrowthStep(bits));
    // 0x80 is 128, the bit of the cycle limit in the table of stop decisions above.
    EXPECT_EQ(bits, 0x80);
    EXPECT_EQ(fatigue.growthData->steps[-1].stopReason, CrackStep::MAX_CYCLES);
    EXPECT_GT(fatigue.growthData->steps[-1].cycles, 10);

    // Without a limit the same step goes on with the reason of its code.
    fatigue.growthPlan->stopCriteria &= ~ZTools::GrowthPlan::MAX_CYCLES;
    bits = 0;
    // The same crack step is checked a second time, so its earlier MAX_CYCLES reason has to be
    // overwritten.
    EXPECT_FALSE(fatigue.CheckGrowthStep(bits));
    EXPECT_EQ(fatigue.growthData->steps[-1].stopReason, CrackStep::STEP_LENGTH);
}

TEST(GrowthStepCheck, AFirstStepBeyondTheModelsLimitsIsNamedWithItsUnits)
{
    using ZTools::Units;
    auto unitsOf = [](int length) {
        Units units;
        units.Set(Units::LengthField, length);
        units.Set(Units::StressField, Units::STR_MPA);
        return units;
    };
    // No field is set here, which differs from any real unit: K is then taken to be in the units
    // of the growth model, and the warning says so.
    const Units none;
    const Units metres = unitsOf(Units::LEN_M);
    const Units millimetres = unitsOf(Units::LEN_MM);
    // K of the first crack step: 100 sqrt(pi) = 177.245 at every point.
    struct Case {
        const char* name;
        double c;
        double threshold;
        double toughness;
        Units model;
        Units k;
        std::vector<std::string> warnings;
    };
    // √m and √mm differ by √1000, about 31.62. Given in MPa √mm, 177.245 is about 5.6 MPa √m and
    // stays under the toughness of 60; with no units it is compared as it stands and reaches it.
    // Given in MPa √m it is about 5605 MPa √mm, above the threshold of 1000; given in MPa √mm it
    // stays below.
    const Case cases[] = {
        {"K in MPa sqrt(mm) given no units, the model in MPa sqrt(m)", 1e-11, 0.0, 60.0, metres, none,
         {"WARNING Growth stopped at the first crack step: its largest K range 177.245 (no units set: taken as "
          "the growth model's (MPa*sqrt(m))) (R = 0) reaches the fracture toughness 60 (MPa*sqrt(m)) of the "
          "growth model; check the units of the growth model and of the K values"}},
        {"the same K in the units given", 1e-8, 0.0, 60.0, metres, millimetres, {}},
        {"K in MPa sqrt(m) given as MPa sqrt(mm) below the threshold", 1e-11, 1000.0, 1e30, millimetres,
         millimetres,
         {"WARNING Growth stopped at the first crack step: its largest K range 177.245 (MPa*sqrt(mm)) (R = 0) "
          "stays below the threshold 1000 (MPa*sqrt(mm)) of the growth model; check the units of the growth "
          "model and of the K values"}},
        {"the same K in metres above the threshold", 1e-11, 1000.0, 1e30, millimetres, metres, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Z3DCore core;
        PutParisCrack(core, 1);
        auto rate = std::make_unique<ZTools::CrackGrowthRate>();
        rate->cyclesPart = TestPowerLawModel(c.c, 3.0, c.threshold, c.toughness, ZTools::GrowthModelData::CYCLES);
        // The units of the model belong to the rate part, while those of K are in femUnits of the
        // growth parameters. The conversion depends on this pair.
        rate->cyclesPart->units = c.model;
        core.growthParams->SetGrowthRate(ZTools::GrowthModelKey{}, std::move(rate));
        core.growthParams->SetCurrentGrowthRate(ZTools::GrowthModelKey{});
        core.growthParams->femUnits = c.k;
        ZTools::WarningCapture warnings;
        int bits = 0;
        const bool stops = core.CheckGrowthStep(bits);
        EXPECT_EQ(warnings.Messages(), c.warnings);
        // Exactly the cases that warn also stop; the others go on without a message.
        EXPECT_EQ(stops, !c.warnings.empty());
    }
}

TEST(GrowthStatus, StatusTableOfAParisCrackAtRatioOneTenth)
{
    TempDirectory dir;
    Z3DCore core;
    // One crack step is enough, because the table describes the state of a front and integrates no
    // life.
    PutParisCrack(core, 0, 0.1, 1000);
    const std::string path = dir / "status.txt";
    core.growthStatus = 3;
    core.CheckGrowthStatus(path.c_str(), -1, false, false, 0.0, false);
    EXPECT_EQ(core.growthStatus, 0);

    std::istringstream in(ReadTextFile(path));
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "NPos\tda_total\tMaxType(1)\tMaxLS(1)\tMinType(1)\tMinLS(1)\tKmax(1)\tKmin(1)"
                    "\tTemperature(1)\tda/dN(1)\tda(1)\tRepeats(1)");
    const double k = ThroughCrackK(1.0);
    int rows = 0;
    while (std::getline(in, line)) {
        SCOPED_TRACE(line);
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        ASSERT_EQ(fields.size(), 12u);
        // There is one row per front point, in the order of the points.
        EXPECT_DOUBLE_EQ(std::stod(fields[0]), rows / 4.0);
        EXPECT_NEAR(std::stod(fields[6]), k, 1e-5 * k);
        EXPECT_NEAR(std::stod(fields[7]), 0.1 * k, 1e-5 * k);
        // The range is Kmax - Kmin = 0.9 K, about 159.5 at ratio 0.1, which gives a rate near
        // 4.06e-5 per cycle.
        const double dadn = kParisC * std::pow(0.9 * k, 3.0);
        EXPECT_NEAR(std::stod(fields[9]), dadn, 1e-5 * dadn);
        EXPECT_EQ(fields[11], "1000");
        ++rows;
    }
    // Without this count an empty table would pass, since the checks in the loop would not run.
    EXPECT_EQ(rows, 5);

    // Without a name only the status is set.
    const std::string none = dir / "none.txt";
    core.growthStatus = 3;
    core.WriteGrowthStatusTable("", -1, false);
    EXPECT_EQ(core.growthStatus, 0);
    EXPECT_FALSE(std::filesystem::exists(none));

    // A table that cannot be written is error 101; the status is already set.
    core.growthStatus = 3;
    try {
        // The directory "missing" is not created, so the file cannot be opened, while the growth
        // itself is fine and its status still becomes 0.
        core.WriteGrowthStatusTable((dir / "missing/status.txt").c_str(), -1, false);
        FAIL() << "no error";
    } catch (const ZTools::ExceptBase& error) {
        EXPECT_EQ(error.code, 101);
    }
    EXPECT_EQ(core.growthStatus, 0);
}

TEST(GrowthStatus, QuasiStaticIsNormalAndMissingParametersOnlyWarn)
{
    Z3DCore core;
    core.growthStatus = 2;
    testing::internal::CaptureStdout();
    // The core has no growth parameters yet. Nothing is printed and the status keeps its value of
    // 2.
    core.CheckGrowthStatus("", -1, true, false, 0.0, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(core.growthStatus, 2);

    PutParisCrack(core, 0);
    core.growthParams->growthType = ZTools::GrowthParams::QUASI_STATIC;
    testing::internal::CaptureStdout();
    core.CheckGrowthStatus("", -1, true, false, 0.0, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Growth Status: NORMAL\n");
    EXPECT_EQ(core.growthStatus, 0);

    // The single-crystal check needs a second growth model.
    core.growthStatus = 2;
    // PutParisCrack stores one growth model only, so the check ends early and leaves the status at
    // 2 and not at 0.
    core.CheckGrowthStatus("", -1, false, true, 1.0, false);
    EXPECT_EQ(core.growthStatus, 2);
}

TEST(GrowthStatus, TheSingleCrystalCheckRestoresTheGrowthModel)
{
    Z3DCore core;
    PutParisCrack(core, 0, 0.1, 1000);
    auto alternate = std::make_unique<ZTools::CrackGrowthRate>();
    alternate->cyclesPart = TestPowerLawModel(kParisC, 3.0, 0.0, 1e30, ZTools::GrowthModelData::CYCLES);
    // The alternate model sits under a key of its own and is not made current. Its constants equal
    // those of the first, so only the address compared below can tell which one is in use.
    core.growthParams->SetGrowthRate(ZTools::GrowthModelKey{0, 0, 1}, std::move(alternate));
    const ZTools::CrackGrowthRate* current = core.growthParams->CurrentGrowthRate();
    // Without an FE model there is no resolved shear and so no transition,
    // table or not.
    core.CheckGrowthStatus("", -1, false, true, 0.0, false);
    EXPECT_EQ(core.growthStatus, 0);
    EXPECT_EQ(core.growthParams->CurrentGrowthRate(), current);
    // A depth of 0 means that each temporary choice of a model made during the check was undone
    // again.
    EXPECT_EQ(core.growthParams->SelectionDepth(), 0);
}

TEST(GrowthRateTable, ColumnsOfTheRootAndItsEvents)
{
    TempDirectory dir;
    Z3DCore core;
    PutParisCrack(core, 0, 0.1, 1000);
    const std::string path = dir / "rates.txt";
    core.WriteGrowthRateFile(path.c_str(), -1);
    std::istringstream in(ReadTextFile(path));
    std::string line;
    int rows = 0;
    // The columns hold growth per pass of the schedule and not per cycle: 1000 repeats at about
    // 4.06e-5 give about 0.0406. With a single event the root's column must equal the event's.
    const double perPass = 1000 * kParisC * std::pow(0.9 * ThroughCrackK(1.0), 3.0);
    while (std::getline(in, line)) {
        SCOPED_TRACE(line);
        std::istringstream split(line);
        double root = 0.0;
        double event = 0.0;
        // The file has no header line, so every line must read as numbers. A value that fails to
        // read leaves 0 and fails the comparison.
        split >> root >> event;
        EXPECT_NEAR(root, perPass, 1e-5 * perPass);
        EXPECT_NEAR(event, perPass, 1e-5 * perPass);
        ++rows;
    }
    EXPECT_EQ(rows, 5);

    // Quasi-static growth has no rate table: a warning, no file.
    core.growthParams->growthType = ZTools::GrowthParams::QUASI_STATIC;
    const std::string quasi = dir / "quasi.txt";
    ZTools::WarningCapture warnings;
    core.WriteGrowthRateFile(quasi.c_str(), -1);
    EXPECT_EQ(warnings.Messages(),
              std::vector<std::string>{"WARNING Growth rate file only available for subcritical growth"});
    EXPECT_FALSE(std::filesystem::exists(quasi));
}

} // namespace

namespace {

// The growth tables and files the user keeps go into a temporary file of the
// run's own beside them and take their places only once whole: a write that
// fails half-way (a full disk) is refused and leaves the file before whole.
TEST(GrowthWriters, AWriteCutShortLeavesTheOldFileWhole)
{
    TempDirectory dir;
    Z3DCore core;
    PutParisCrack(core, 1, 0.1, 1000);
    core.stateFlags |= Z3DCore::Results;
    const std::string path = dir / "table.txt";
    const ZTools::String name = path.c_str();
    struct Case {
        const char* name;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"crack data", [&] { core.WriteCrackData(name); }},
        {"growth status table", [&] { core.WriteGrowthStatusTable(name, -1, false); }},
        {"growth status check", [&] { core.CheckGrowthStatus(name, -1, false, false, 0.0, false); }},
        {"growth rate file", [&] { core.WriteGrowthRateFile(name, -1); }},
        {"growth parameters",
         [&] {
             core.WriteGrowthParams(name, 0, 0, List<Z3DCore::WriteSifFlags>{Z3DCore::SIF_ANGLE, Z3DCore::SIF_EXT});
         }},
        {"fatigue data",
         [&] {
             core.WriteFatigueData(name, List<Z3DCore::WriteFatigueFlags>{Z3DCore::FAT_CYCLES}, 0, 0, 0,
                                   *core.growthParams, ZTools::SifPathParams());
         }},
    };
    const std::string old = "before\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first write runs without a limit, to learn the full contents and their size for this
        // writer.
        c.write();
        const std::string whole = ReadTextFile(path);
        // Half the output must be no shorter than the 7 bytes of the old text, so that the limit
        // cuts the new write and not the old contents.
        ASSERT_GT(whole.size(), 2 * old.size());
        WriteTextFile(path, old);
        {
            // The limit lasts until the end of this block. It has to be lifted before the last
            // write, which must succeed again.
            const ZTools::FileSizeLimit full(whole.size() / 2);
            EXPECT_THROW(c.write(), ZCore::FileWriteError);
        }
        EXPECT_EQ(ReadTextFile(path), old);
        // A failed write must also remove its temporary file, or leftovers would pile up beside
        // the user's files.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
        // The same writer works again after its failure and gives the same bytes as the first
        // time.
        c.write();
        EXPECT_EQ(ReadTextFile(path), whole);
    }
}

// A front that splits shrinks the absolute template radius of the next step,
// and the warning names the radius and why; a relative one is left alone.
TEST(GrowthDriver, ASplitFrontShrinksTheAbsoluteRadiusAndSaysSo)
{
    for (const int kind : {ZTools::TemplateParams::AbsoluteRadius, ZTools::TemplateParams::RelativeRadius}) {
        SCOPED_TRACE(kind);
        Z3DCore core;
        core.flawGeometry = std::make_unique<ZTools::FlawGeometry>();
        // The flaw geometry knows one front while the crack step below has two; this difference is
        // what counts as a split.
        core.flawGeometry->fronts.Append(List<int>{1, 2});
        core.growthData = std::make_unique<ZTools::CrackGrowthData>();
        core.growthData->steps.AppendDefault();
        core.growthData->steps[0].fronts.AppendDefault();
        core.growthData->steps[0].fronts.AppendDefault();
        core.growthVariables = std::make_unique<ZTools::GrowthVariables>();
        core.templateParams = std::make_unique<ZTools::TemplateParams>();
        core.templateParams->RadiusType = kind;
        core.templateParams->Radii = List<double>{0.2};
        ZTools::WarningCapture warnings;
        core.ResetFitForChangedFronts();
        const bool absolute = kind == ZTools::TemplateParams::AbsoluteRadius;
        // The absolute radius drops to three quarters, from 0.2 to 0.15.
        EXPECT_DOUBLE_EQ(core.templateParams->Radii[0], absolute ? 0.15 : 0.2);
        const auto messages = warnings.Messages();
        const std::string named = "WARNING Template radius 0.2 becomes 0.15 for this step: the front split";
        // Counting this one message leaves room for other warnings while still requiring that it
        // appears once, or not at all for a relative radius.
        EXPECT_EQ(std::count(messages.begin(), messages.end(), named), absolute ? 1 : 0);
        // The fit data is set up for both new fronts, whichever kind of radius is used.
        EXPECT_EQ(core.fitFrontData->Count(), 2);
    }
}

TEST(GrowthDriver, DefaultStepSizeComesFromTheLargestTemplateRadius)
{
    struct Case {
        const char* name;
        int fronts;
        std::vector<double> radii;
        double expected;
    };
    // The two fallbacks differ: 0 when there is no front, even with a usable radius, and -1 when
    // there are fronts but no radius above zero. Otherwise the factor multiplies the largest
    // radius: 5 × 0.5 = 2.5.
    const Case cases[] = {
        {"no flaw fronts", 0, {0.5}, 0.0},
        {"no positive radius", 1, {0.0, -1.0}, -1.0},
        {"largest radius", 2, {0.25, 0.5}, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Z3DCore core;
        core.flawGeometry = std::make_unique<ZTools::FlawGeometry>();
        for (int i = 0; i < c.fronts; ++i)
            core.flawGeometry->fronts.Append(List<int>{1, 2});
        // The radii are read from the template parameters inside the flaw geometry and not from
        // those of the core, which stay unset here.
        for (const double radius : c.radii)
            core.flawGeometry->templateParams.Radii.Append(radius);
        EXPECT_DOUBLE_EQ(core.DefaultStepSize(5.0), c.expected);
    }
    Z3DCore none;
    // A core with no flaw geometry at all gives the same 0 as one without fronts.
    EXPECT_DOUBLE_EQ(none.DefaultStepSize(5.0), 0.0);
}

} // namespace
