/*
 * Checks how front points get the material data that a rate model asks for, and how a growth step
 * gets its size. AssignFrontTemperatures answers with a status code: it looks at the load events
 * when the law depends on temperature, and writes a yield stress into the front points when the
 * law needs one. ApplyPlanStepSize and EnsureStepSize write into GrowthVariables, where the
 * extension type decides which variable holds the step. The material tests share a fixture that
 * owns the parameters and the growth history, while the step size tests use plain objects.
 */
#include "growth/step/FrontMaterialData.h"

#include "geometry/CubicBezSurf.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "records/GrowthPlan.h"
#include "records/GrowthVariables.h"
#include "topology/GeomRecon.h"

#include "growth/tests/step/GrowthStepFixtures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZTools;

namespace {

// A subcritical analysis with one front of three points and a rate model of
// the test law; the schedule holds one simple cycle.
struct FrontMaterialFixture {
    FrontMaterialFixture()
    {
        params.growthType = GrowthParams::SUBCRITICAL;
        auto schedule = std::make_unique<FatigueLoadSchedule>();
        auto cycle = std::make_unique<SimpleCyclic>();
        // The pointer is taken before the move; the schedule owns the event from then on, so event
        // is valid only as long as params keeps that schedule.
        event = cycle.get();
        schedule->AddEvent(std::move(cycle));
        params.loadSchedule = std::move(schedule);
        AppendStraightFronts(growth, {3});
    }

    // Installs a model whose law reports the two given needs. A yieldParam such as 300 is itself
    // the yield stress; with -1 the value comes from the table of distance and stress pairs.
    void UseLaw(bool temperature, bool yieldStress, double yieldParam,
                const List<UPair<double>>& table = List<UPair<double>>())
    {
        auto law = std::make_unique<TestYieldLaw>();
        law->temperature = temperature;
        law->yieldStress = yieldStress;
        auto model = TestPowerLawModel(1e-10, 3.0, 1.0, 100.0, GrowthModelData::CYCLES);
        model->equation = std::move(law);
        // The set belongs to the model, so it has to be filled before the model is moved into
        // params.
        GrowthModelData::PerRParams& set = model->temperatureSets[0].rSets[0];
        set.params.Append(yieldParam);
        set.table = table;
        UseCyclesModel(params, std::move(model));
    }

    FrontPoint& Point(int j) { return growth.steps[-1].fronts[0].points[j]; }

    GrowthParams params;
    CrackGrowthData growth;
    LoadEvent* event = nullptr;
};

// The triangle (0, 0, 0), (1, 0, 0), (0, 1, 0) as the model surface.
std::unique_ptr<GeomRecon> FlatSurface()
{
    // The ten control points lie at thirds of the triangle in the plane z = 0, which makes the
    // cubic patch flat: for a point above or below its inside, the distance is simply |z|.
    const Trivex points[10] = {{0, 1, 0},         {0, 2 / 3.0, 0},     {1 / 3.0, 2 / 3.0, 0}, {0, 1 / 3.0, 0},
                               {1 / 3.0, 1 / 3.0, 0}, {2 / 3.0, 1 / 3.0, 0}, {0, 0, 0},             {1 / 3.0, 0, 0},
                               {2 / 3.0, 0, 0},   {1, 0, 0}};
    auto surface = std::make_unique<GeomRecon>();
    surface->facet_patches.Set(1, std::make_unique<CubicBezSurf>(true, points, false));
    return surface;
}

} // namespace

TEST(FrontMaterialData, EventTemperatureSources)
{
    struct Case {
        const char* name;
        bool hasTemp;
        int source;
        bool pointTemps;
        int result;
    };
    const Case cases[] = {
        {"constant source, no point temperatures", true, LoadEvent::CONSTANT, false, FRONT_DATA_READY},
        {"file source, no point temperatures", true, LoadEvent::FILE, false, FRONT_DATA_READY},
        {"K-tied source, no point temperatures", true, LoadEvent::T_AT_KMAX, false, FRONT_TEMPERATURES_MISSING},
        {"K-tied source with point temperatures", true, LoadEvent::T_AT_KMAX, true, FRONT_DATA_READY},
        {"no source", false, LoadEvent::NO_TEMP, false, EVENTS_WITHOUT_TEMPERATURE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontMaterialFixture f;
        f.UseLaw(true, false, 0.0);
        f.event->hasTemp = c.hasTemp;
        f.event->tempSource = c.source;
        // Only point 0 is flagged although the front has three points; that is enough for the
        // result to be ready.
        if (c.pointTemps)
            f.Point(0).presence |= FrontPoint::HAS_TEMP;
        EXPECT_EQ(AssignFrontTemperatures(f.params, nullptr, f.growth), c.result);
    }

    // A temperature-independent model, or another growth type, checks nothing.
    FrontMaterialFixture f;
    f.UseLaw(false, false, 0.0);
    EXPECT_EQ(AssignFrontTemperatures(f.params, nullptr, f.growth), FRONT_DATA_READY);
    f.UseLaw(true, false, 0.0);
    f.params.growthType = GrowthParams::QUASI_STATIC;
    EXPECT_EQ(AssignFrontTemperatures(f.params, nullptr, f.growth), FRONT_DATA_READY);
}

TEST(FrontMaterialData, YieldStressFromTheRateModel)
{
    // One value: every point gets it, without a surface.
    FrontMaterialFixture one;
    one.UseLaw(false, true, 300.0);
    EXPECT_EQ(AssignFrontTemperatures(one.params, nullptr, one.growth), FRONT_DATA_READY);
    for (const FrontPoint& point : one.growth.steps[-1].fronts[0].points) {
        EXPECT_TRUE(point.presence & FrontPoint::HAS_YS);
        EXPECT_EQ(point.Extras().YS, 300.0);
    }

    // A table by distance from the surface, clamped beyond its end.
    const List<UPair<double>> table{{0.0, 400.0}, {1.0, 300.0}};
    FrontMaterialFixture f;
    f.UseLaw(false, true, -1.0, table);
    // Points 0 and 1 project inside the triangle, since 0.2 + 0.3 is below 1. Distance 0.5 gives
    // 400 - 0.5 * 100 = 350; distance 2 is past the last table entry and gives 300.
    f.Point(0).Coord = Trivex(0.2, 0.3, 0.5);
    f.Point(1).Coord = Trivex(0.2, 0.3, -2.0);
    f.Point(2).presence &= ~FrontPoint::HAS_COORD;   // taken at the origin, on the surface
    // Without a surface (or one without patches) nothing is assigned.
    EXPECT_EQ(AssignFrontTemperatures(f.params, nullptr, f.growth), FRONT_YIELD_STRESS_MISSING);
    GeomRecon empty;
    EXPECT_EQ(AssignFrontTemperatures(f.params, &empty, f.growth), FRONT_YIELD_STRESS_MISSING);
    // The failed calls must leave the flag unset, because a point that already carries a yield
    // stress keeps it in later calls.
    EXPECT_FALSE(f.Point(0).presence & FrontPoint::HAS_YS);

    const auto surface = FlatSurface();
    EXPECT_EQ(AssignFrontTemperatures(f.params, surface.get(), f.growth), FRONT_DATA_READY);
    EXPECT_NEAR(f.Point(0).Extras().YS, 350.0, 1e-9);
    EXPECT_NEAR(f.Point(1).Extras().YS, 300.0, 1e-9);
    EXPECT_NEAR(f.Point(2).Extras().YS, 400.0, 1e-9);

    // Points that already carry a yield stress keep it.
    f.Point(0).EditExtras().YS = 123.0;
    // Point 0 still has its flag from the previous call, so 123 stays and is not computed again as
    // 350.
    EXPECT_EQ(AssignFrontTemperatures(f.params, surface.get(), f.growth), FRONT_DATA_READY);
    EXPECT_EQ(f.Point(0).Extras().YS, 123.0);

    // An empty table cannot give a yield stress.
    FrontMaterialFixture none;
    none.UseLaw(false, true, -1.0);
    EXPECT_EQ(AssignFrontTemperatures(none.params, surface.get(), none.growth), FRONT_YIELD_STRESS_MISSING);
}

TEST(FrontMaterialData, PlanStepSizes)
{
    struct Case {
        const char* name;
        int stepType;
        std::vector<double> userSteps;
        int growthStep;
        double expected;
    };
    // Linear steps count from 1: step 3 gives 0.1 + 2 * 0.05 = 0.2, and step 0 is held at the
    // start value 0.1 instead of falling to 0.05. User steps count from 1 as well, so step 2 reads
    // the second entry, and step 5 repeats the last one.
    const Case cases[] = {
        {"linear, step 3", GrowthPlan::LINEAR_STEPS, {}, 3, 0.2},
        {"linear, step 1", GrowthPlan::LINEAR_STEPS, {}, 1, 0.1},
        {"linear, step 0", GrowthPlan::LINEAR_STEPS, {}, 0, 0.1},
        {"user, step 2", GrowthPlan::USER_STEPS, {0.1, 0.2}, 2, 0.2},
        {"user beyond the list", GrowthPlan::USER_STEPS, {0.1, 0.2}, 5, 0.2},
        {"user, empty list", GrowthPlan::USER_STEPS, {}, 1, 0.0},
        {"constant", GrowthPlan::CONST_STEPS, {}, 4, 0.7},
        {"computed", GrowthPlan::COMPUTED_STEPS, {}, 4, 0.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrowthParams params;
        params.extendType = GrowthParams::DIST;
        GrowthPlan plan;
        plan.stepType = c.stepType;
        plan.linStepStart = 0.1;
        plan.linStepInc = 0.05;
        plan.constStepSize = 0.7;
        plan.userSteps.Clear();
        for (double step : c.userSteps)
            plan.userSteps.Append(step);
        GrowthVariables variables;
        ApplyPlanStepSize(params, c.growthStep, plan, variables);
        // A sum such as 0.1 + 2 * 0.05 need not be exactly 0.2 in floating point, hence the
        // tolerance.
        EXPECT_NEAR(variables.distStep, c.expected, 1e-15);
    }

    // The variable follows the extension type; USER stores nothing.
    GrowthParams params;
    GrowthPlan plan;
    plan.stepType = GrowthPlan::CONST_STEPS;
    plan.constStepSize = 500.0;
    GrowthVariables variables;
    // The initial value is kept for comparison, to show that a CYCLES step leaves distStep alone.
    const double distStep = variables.distStep;
    params.extendType = GrowthParams::CYCLES;
    ApplyPlanStepSize(params, 1, plan, variables);
    EXPECT_EQ(variables.cyclesStep, 500.0);
    EXPECT_EQ(variables.distStep, distStep);
    params.extendType = GrowthParams::USER;
    // The size has to differ from 500 here, since a wrong write to cyclesStep would otherwise go
    // unseen.
    plan.constStepSize = 9.0;
    ApplyPlanStepSize(params, 1, plan, variables);
    EXPECT_EQ(variables.cyclesStep, 500.0);
}

TEST(FrontMaterialData, EnsureStepSize)
{
    GrowthParams params;
    params.extendType = GrowthParams::DIST;
    GrowthVariables variables;
    variables.distStep = 0.0;
    // Zero means that no step size is set yet, and a fallback of zero cannot supply one, so the
    // result is false.
    EXPECT_FALSE(EnsureStepSize(params, variables, 0.0));
    EXPECT_TRUE(EnsureStepSize(params, variables, 0.25));
    EXPECT_EQ(variables.distStep, 0.25);
    EXPECT_TRUE(EnsureStepSize(params, variables, 0.5));   // already set: kept
    EXPECT_EQ(variables.distStep, 0.25);

    params.extendType = GrowthParams::TIME;
    variables.timeStep = 0.0;
    EXPECT_TRUE(EnsureStepSize(params, variables, 3.0));
    EXPECT_EQ(variables.timeStep, 3.0);

    params.extendType = GrowthParams::USER;
    // USER takes no step from these variables, so even a zero fallback succeeds.
    EXPECT_TRUE(EnsureStepSize(params, variables, 0.0));
}
