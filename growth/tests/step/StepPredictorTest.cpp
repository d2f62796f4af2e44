/*
 * Checks how a growth step is predicted from the behaviour of single front points. The first tests
 * work on StepPredictor itself: choosing one step status from the point statuses, rescaling point
 * growth to a common cycle count, and rejecting incomplete fronts. The later ones run whole
 * predictions on the fixture models, which supply the growth law, the load schedule and the K
 * values. The last test follows the kink criterion from the parameters' cache to each point.
 */
#include "growth/step/StepPredictor.h"

#include "growth/loading/FatigueLoadSchedule.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"
#include "records/KinkAngleComputer.h"

#include "growth/tests/step/GrowthStepFixtures.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace ZTools;

namespace {

// Sets nothing but the status, so the other point data keep their defaults.
List<StepPredictor::PointData> WithStatuses(std::initializer_list<int> statuses)
{
    List<StepPredictor::PointData> points;
    for (int status : statuses) {
        StepPredictor::PointData point;
        point.status = status;
        points.Append(point);
    }
    return points;
}

} // namespace

TEST(StepPredictor, StepStatusOfThePointStatuses)
{
    struct Case {
        // The array behind each list lives as long as the cases array, because brace
        // initialization of the aggregate extends its lifetime.
        std::initializer_list<int> statuses;
        int expected;
    };
    // The status held by more points wins: two 1s against one 2048 give 1. The tied rows show that
    // an even count is settled by the statuses themselves. An 8 overrides the count, since one
    // among three 2s gives 4, a value that none of the points holds.
    const Case cases[] = {
        {{1, 2048, 2048}, 2048},
        {{1, 1, 2048}, 1},
        {{1, 2048}, 2048},       // a tie favours the whole schedule
        {{2, 2, 1}, 2},
        {{2, 1}, 1},
        {{128, 128, 256}, 128},
        {{4097, 4097, 2}, 4097},
        {{4097, 2}, 2},          // a tie does not select 4097
        {{2, 2, 8, 2}, 4},       // one critical point
        {{16, 16, 16}, 16},
    };
    for (const Case& c : cases) {
        const List<StepPredictor::PointData> points = WithStatuses(c.statuses);
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>(c.statuses)));
        EXPECT_EQ(StepPredictor::StepStatusOf(points), c.expected);
    }
}

TEST(StepPredictor, StepLengthRescaleToTheScaleNodesCycles)
{
    // Five points reaching the step length after 100 ... 500 cycles.
    CrackGrowthData history;
    AppendStraightFronts(history, {5});
    GrowthParams params;
    GrowthVariables variables;
    // The five points lie at 0, 0.25, 0.5, 0.75 and 1, so 0.5 selects point 2 and its 300 cycles.
    variables.scaleNode = 0.5;
    StepPredictor predictor(history, params, variables, nullptr);
    predictor.InitPointData();
    ASSERT_EQ(predictor.points.Count(), 5);
    for (int j = 0; j < 5; ++j) {
        GrowthTally& growth = predictor.points[j].growth;
        growth.cycles = 100 * (j + 1);
        // The whole extension is entered as cycle growth, so it scales in full with the cycle
        // count.
        growth.extension = growth.cycleExtension = 0.1;
        growth.cyclePartExtension = 0.02;
        // The sum holds kink angle times extension, and dividing it by the extension gives the
        // angle back.
        growth.kinkAngleSum = 0.1 * 0.2;   // kink angle 0.2
    }
    const StepPredictor::StepOutcome outcome = predictor.Rescale(StepPredictor::STEP_LENGTH);
    EXPECT_EQ(outcome.cycles, 300);
    // Point 0 grew 0.1 in 100 cycles, so 300 cycles give 0.3, and its part extension rises from
    // 0.02 to 0.06. The angle sum grows by the same factor of 3, which leaves the angle at 0.2.
    EXPECT_NEAR(predictor.points[0].growth.extension, 0.3, 1e-15);
    EXPECT_NEAR(predictor.points[0].growth.partExtension, 0.06, 1e-15);
    EXPECT_NEAR(predictor.points[0].growth.kinkAngleSum / predictor.points[0].growth.extension, 0.2, 1e-15);
    // Point 4 needed 500 cycles for 0.1, so it shrinks to 0.1 · 300 / 500 = 0.06.
    EXPECT_NEAR(predictor.points[4].growth.extension, 0.06, 1e-15);
}

TEST(StepPredictor, MissingFrontGeometry)
{
    GrowthParams params;
    GrowthVariables variables;
    CrackGrowthData single;
    // The first front is complete, but the second has a single point and therefore no segment,
    // which is enough to refuse the step.
    AppendStraightFronts(single, {3, 1});
    EXPECT_THROW(StepPredictor(single, params, variables, nullptr).InitPointData(), StepPredictor::MissingData);
    CrackGrowthData noAxes;
    AppendStraightFronts(noAxes, {3});
    // One point without axes inside an otherwise complete front also raises the error.
    noAxes.steps[-1].fronts[0].points[1].presence &= ~FrontPoint::HAS_AXES;
    EXPECT_THROW(StepPredictor(noAxes, params, variables, nullptr).InitPointData(), StepPredictor::MissingData);
}

TEST(StepPredictor, PredictionsOutsideSubcriticalGrowth)
{
    CrackGrowthData history;
    AppendStraightFronts(history, {3});
    GrowthVariables variables;
    for (int type : {GrowthParams::QUASI_STATIC, GrowthParams::USER_POINTS, GrowthParams::UNSET}) {
        SCOPED_TRACE(type);
        GrowthParams params;
        params.growthType = type;
        List<FatigueGrowthData> rows;
        List<List<double>> sequencePlot, pairPlot;
        // A status of 0 is also what a growing subcritical front returns, so the empty rows are
        // what sets this result apart.
        EXPECT_EQ(PredictStepStatus(-1, params, variables, history, nullptr, rows, false), 0);
        EXPECT_EQ(rows.Count(), 0);
        EXPECT_EQ(PredictStepGrowth(-1, params, variables, history, nullptr, false, sequencePlot, pairPlot),
                  nullptr);
    }
}

TEST(StepPredictor, StatusAndGrowthPredictionsOfSubcriticalGrowth)
{
    struct Case {
        const char* name;
        std::vector<Trivex> ks;
        int status;
    };
    // The fixture's law grows between ΔK 5 and 60. K values of 2, 3 and 4 all stay below it, while
    // a single 70 decides the status even though its neighbours at 10 would grow.
    const Case cases[] = {
        {"growing", {Trivex(10, 0, 0), Trivex(20, 0, 0), Trivex(10, 0, 0)}, 0},
        {"below threshold everywhere", {Trivex(2, 0, 0), Trivex(3, 0, 0), Trivex(4, 0, 0)}, 2},
        {"one point above toughness", {Trivex(10, 0, 0), Trivex(70, 0, 0), Trivex(10, 0, 0)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SubcriticalModel m(1000);
        m.AddFront(c.ks);
        List<FatigueGrowthData> rows;
        EXPECT_EQ(PredictStepStatus(-1, m.params, m.variables, m.growth, nullptr, rows, false), c.status);
        ASSERT_EQ(rows.Count(), 3);
        EXPECT_EQ(rows[1].position, 0.5);
        ASSERT_EQ(rows[1].events.Count(), 1);
        // The fixture's load factor is 1, so the event's kmax equals the K_I given to the middle
        // point.
        EXPECT_EQ(rows[1].events[0].kmax, c.ks[1].x);
    }

    // One node per schedule child under the root; each gets one value per point.
    SubcriticalModel m(1000);
    m.AddFront({Trivex(10, 0, 0), Trivex(20, 0, 0)});
    List<List<double>> sequencePlot, pairPlot;
    const auto root = PredictStepGrowth(-1, m.params, m.variables, m.growth, nullptr, false, sequencePlot, pairPlot);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->children.Count(), 1);
    ASSERT_EQ(root->values.Count(), 2);
    ASSERT_EQ(root->children[0]->values.Count(), 2);
    // Growth is cycles · 1e-10 · ΔK³: 1000 · 1e-10 · 10³ = 1e-4 at the first point, and 8e-4 at ΔK
    // = 20.
    EXPECT_NEAR(root->children[0]->values[0], 1000 * 1e-10 * 1000, 1e-15);
    EXPECT_NEAR(root->children[0]->values[1], 1000 * 1e-10 * 8000, 1e-15);
    // With a single child, the root's total equals that child's value.
    EXPECT_NEAR(root->values[1], root->children[0]->values[1], 1e-15);
}

namespace {

/// A criterion of a fixed angle that notes the points it is named.
struct NamedPointsCriterion : KinkAngleComputer {
    // The angle does not depend on K, so a result of 0.25 can be traced to this criterion.
    double Compute(const Trivex&) const override { return 0.25; }
    void Update(const CrackGrowthData*, int step, int front, int point) override
    {
        // Calls are kept in order and with repeats, so a point named twice or out of turn would
        // show.
        named.push_back(std::vector<int>{step, front, point});
    }
    void SetFrontFrame(const Trivex&, const Trivex&) override {}
    std::vector<std::vector<int>> named;
};

} // namespace

TEST(StepPredictor, EachPointGrowsWithItsSectionsCriterionNamedToIt)
{
    // The second argument keeps the model's section 1; without it the fixture clears the sections
    // and no point has a criterion.
    SubcriticalModel m(1000, true);
    m.AddFront({Trivex(10, 0, 0), Trivex(20, 0, 0), Trivex(10, 0, 0)});
    m.params.cacheModel = &m.model;
    auto criterion = std::make_unique<NamedPointsCriterion>();
    // The reference is taken before ownership moves to the cache. Moving the pointer leaves the
    // object where it is, so the notes can be read as long as the cache holds it.
    const NamedPointsCriterion& named = *criterion;
    // Section 1 is the section AddFront assigns to each point.
    m.params.KinkComputerCache().Set(1, std::move(criterion));
    StepPredictor predictor(m.growth, m.params, m.variables, nullptr);
    List<SplitDouble> extensions, kinks;
    predictor.ComputeStepGrowth(0, 0.0, extensions, kinks);
    // Each of the three points is named exactly once, in front order.
    EXPECT_EQ(named.named, (std::vector<std::vector<int>>{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}));
    ASSERT_EQ(kinks.Count(), 3);
    for (const SplitDouble& kink : kinks)
        EXPECT_NEAR(kink.total, 0.25, 1e-12);
}
