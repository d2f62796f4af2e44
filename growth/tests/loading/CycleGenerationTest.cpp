/*
 * Checks how load events turn the K values at one crack front point into a cycle with its
 * extremes, range, hold and temperature. Most tests share the fixture's five result sets: they set
 * up an event, call Generate and compare with numbers worked out from those sets, so a change to
 * one K value shifts the expectations of several tests. The last test takes the longer path, where
 * the schedule first fills the point data and temperatures and an iterator then builds the cycle
 * from them.
 */
#include "growth/loading/LoadEventKinds.h"
#include "growth/tests/loading/LoadStepItems.h"

#include "growth/loading/FatigueLoadSchedule.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/LoadStepMap.h"

#include <gtest/gtest.h>

using namespace ZTools;

namespace cycle_generation_test {

using load_step_items::At;
using load_step_items::ListOf;

// Compares each component with an absolute tolerance, so a failure names the component that
// differs.
void ExpectVector(const Trivex& actual, const Trivex& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-12);
    EXPECT_NEAR(actual.y, expected.y, 1e-12);
    EXPECT_NEAR(actual.z, expected.z, 1e-12);
}

// One front point: load step 1 (result set 0), step 2 with sub-steps 0 to 2
// (result sets 1 to 3) and step 3 (result set 4).
struct PointFixture : ::testing::Test {
    PointFixture()
    {
        // The steps must exist before sub-steps are added. Sub-step 1 is not added by itself:
        // adding 2 after 0 yields three sub-steps, which moves step 3 to result set 4. The K
        // values below are appended in that order.
        map.EnsureSteps(3);
        map.AddSubStep(2, 0);
        map.AddSubStep(2, 2);
        ks.Append(Trivex(10.0, 1.0, 0.0));
        ks.Append(Trivex(3.0, 0.0, 0.0));
        ks.Append(Trivex(-5.0, 0.0, 0.0));
        ks.Append(Trivex(4.0, 0.0, 0.0));
        ks.Append(Trivex(10.0, 5.0, 0.0));
        point.kValues = &ks;
        point.stepMap = &map;
        // Slot 0 means no temperature and slot 1 is 55; an event picks one through tempIndex.
        temperatures.current.Append(LoadEvent::NO_TEMPERATURE);
        temperatures.current.Append(55.0);
    }

    // Each call starts from a new EventCycle, so no flag or vector of an earlier result can carry
    // over.
    EventCycle Generate(LoadEvent& event, int loadIndex = 0)
    {
        EventCycle cycle;
        return event.GenerateCycles(cycle, 0.0, point, temperatures, loadIndex, params);
    }

    LoadStepMap map;
    List<Trivex> ks;
    // Holds the addresses of map and ks, so it is declared after them and destroyed before them.
    PointLoadData point;
    EventTemperatures temperatures;
    GrowthParams params;
};

// Pins the layout that the numbers in the other tests rest on; sub-step -1 stands for the step
// itself.
TEST_F(PointFixture, TheFixtureLaysOutItsResultSets)
{
    EXPECT_EQ(map.ResultIndex(1, -1), 0);
    EXPECT_EQ(map.ResultIndex(2, 1), 2);
    EXPECT_EQ(map.StepResultIndex(3), 4);
}

TEST_F(PointFixture, SimpleCycleByRatio)
{
    SimpleCyclic event;
    // The K of step 1, (10, 1, 0), scaled by 2 gives the maximum (20, 2, 0). The ratio 0.1 gives
    // the minimum (2, 0.2, 0), and the difference is (18, 1.8, 0).
    event.kmax = ListOf({At(1, LoadStepList::SUB_NONE, 2.0)});
    event.r = 0.1;
    event.tempIndex = 1;
    EventCycle cycle = Generate(event);
    EXPECT_TRUE(cycle.valid);
    EXPECT_EQ(cycle.eventId, event.eventId);
    ExpectVector(cycle.kmax, Trivex(20.0, 2.0, 0.0));
    ExpectVector(cycle.kmin, Trivex(2.0, 0.2, 0.0));
    ExpectVector(cycle.dk, Trivex(18.0, 1.8, 0.0));
    EXPECT_DOUBLE_EQ(cycle.keqMax, 20.0);
    EXPECT_EQ(cycle.temperature, 55.0);
    EXPECT_TRUE(cycle.hasTemperature);

    // With this setting the range equals the whole maximum, 20 instead of 18, although the ratio
    // is still 0.1.
    params.kinkParameter = 1;
    ExpectVector(Generate(event).dk, Trivex(20.0, 2.0, 0.0));

    // A fully reversed cycle with closure: only the open part of mode I counts.
    params.kinkParameter = 0;
    params.closureFlag = true;
    // The minimum is now the negated maximum, so a plain difference would give (40, 4, 0), twice
    // the range expected here.
    event.r = -1.0;
    cycle = Generate(event);
    EXPECT_LT(cycle.kmin.x, 0.0);
    ExpectVector(cycle.dk, Trivex(20.0, 2.0, 0.0));
    // Slot 0 exists but holds NO_TEMPERATURE, so the cycle must not claim a temperature.
    event.tempIndex = 0;
    EXPECT_FALSE(Generate(event).hasTemperature);
}

TEST_F(PointFixture, VibrationSignAndLargestSubStep)
{
    CAHighCycleEvent event;
    event.kstat = At(1);
    event.kvib = At(2, LoadStepList::SUB_MAX);
    // Eq 3, -5, 4: the largest magnitude keeps its sign, so the vibration is
    // subtracted at the maximum.
    EventCycle cycle = Generate(event);
    EXPECT_EQ(cycle.subStepUsed, 1);
    EXPECT_TRUE(cycle.signFlipped);
    // The static K is 10 and the vibration -5, so the maximum is 10 - (-5) = 15 and the minimum 10
    // + (-5) = 5. Without the flip the two would change places.
    ExpectVector(cycle.kmax, Trivex(15.0, 1.0, 0.0));
    ExpectVector(cycle.kmin, Trivex(5.0, 1.0, 0.0));

    // Without a sub-step choice the last result of step 2 is used, 10 + 4 = 14, and no sub-step is
    // reported. SUB_FINAL below does report its index, 2.
    event.kvib = At(2, LoadStepList::SUB_NONE);
    cycle = Generate(event);
    EXPECT_EQ(cycle.subStepUsed, -1);
    EXPECT_FALSE(cycle.signFlipped);
    ExpectVector(cycle.kmax, Trivex(14.0, 1.0, 0.0));

    event.kvib = At(2, LoadStepList::SUB_FINAL);
    EXPECT_EQ(Generate(event).subStepUsed, 2);
}

TEST_F(PointFixture, TransientTiesKeepTheFirstCase)
{
    TransientEvent event;
    // Steps 1 and 3 have the same K_I, the equivalent K here.
    event.cases = ListOf({At(1), At(3)});
    EventCycle cycle = Generate(event);
    // Both extremes stay with step 1, so a later case must be strictly larger or smaller to
    // replace the one held; y tells the two apart.
    ExpectVector(cycle.kmax, Trivex(10.0, 1.0, 0.0));
    ExpectVector(cycle.kmin, Trivex(10.0, 1.0, 0.0));

    // SUB_ALL expands step 2 into its three sub-steps, so the minimum is the -5 of the middle one.
    // Step 3 now comes first and supplies the maximum.
    event.cases = ListOf({At(3), At(2, LoadStepList::SUB_ALL)});
    cycle = Generate(event);
    ExpectVector(cycle.kmax, Trivex(10.0, 5.0, 0.0));
    ExpectVector(cycle.kmin, Trivex(-5.0, 0.0, 0.0));
}

TEST_F(PointFixture, ReverseSenseExchangesOnlyAGreaterMinimum)
{
    NonPropCyclic event;
    // The given maximum has an equivalent K of 3 and the given minimum 10, so they are exchanged,
    // and keqMin must follow its vector.
    event.kmax = ListOf({At(2, 0)});
    event.kmin = ListOf({At(1)});
    event.reverseSense = true;
    EventCycle cycle = Generate(event);
    EXPECT_TRUE(cycle.swapped);
    ExpectVector(cycle.kmax, Trivex(10.0, 1.0, 0.0));
    EXPECT_DOUBLE_EQ(cycle.keqMin, 3.0);

    // Both sides are now 10. A tie is not exchanged, so the maximum keeps the y of 5 from step 3.
    event.kmax = ListOf({At(3)});
    cycle = Generate(event);
    EXPECT_FALSE(cycle.swapped);
    ExpectVector(cycle.kmax, Trivex(10.0, 5.0, 0.0));
}

TEST_F(PointFixture, HoldAndStaticParts)
{
    HoldEvent hold;
    hold.holdTime = 5.0;
    hold.holdCases = ListOf({At(1)});
    hold.hasStatic = true;
    hold.staticCases = ListOf({At(3)});
    hold.tempIndex = 1;
    // A hold alone makes no valid cycle, yet its time, K and temperature are filled in. The static
    // part is left out even though it was set.
    EventCycle cycle = Generate(hold);
    EXPECT_FALSE(cycle.valid);
    EXPECT_FALSE(cycle.hasStatic);
    EXPECT_TRUE(cycle.hasHold);
    EXPECT_EQ(cycle.holdTime, 5.0);
    ExpectVector(cycle.kHold, Trivex(10.0, 1.0, 0.0));
    EXPECT_EQ(cycle.temperature, 55.0);

    SimpleCyclic simple;
    simple.kmax = ListOf({At(1)});
    simple.hasStatic = true;
    simple.staticCases = ListOf({At(2, 0)});
    simple.hasHold = true;
    simple.holdCases = ListOf({At(3)});
    cycle = Generate(simple);
    EXPECT_TRUE(cycle.hasStatic);
    // The static K of 3 is added to both extremes: 10 + 3 = 13 at the maximum and 0 + 3 = 3 at the
    // minimum.
    ExpectVector(cycle.kmax, Trivex(13.0, 1.0, 0.0));
    ExpectVector(cycle.kmin, Trivex(3.0, 0.0, 0.0));
    EXPECT_FALSE(cycle.hasHold);   // hold time 0
    // FOREVER comes back as a hold time of -1 and still counts as a hold, so a test for a positive
    // time would miss it.
    simple.holdTime = LoadEvent::FOREVER;
    cycle = Generate(simple);
    EXPECT_TRUE(cycle.hasHold);
    EXPECT_EQ(cycle.holdTime, -1.0);
}

// Gives each scale a range with a count of 1, so a cycle number within the spectrum is also the
// index of its range.
LoadSpectrum SpectrumOf(std::initializer_list<double> maxScales)
{
    LoadSpectrum spectrum;
    for (double scale : maxScales) {
        LoadSpectrum::SpectrumItem range;
        range.maxScale = scale;
        range.count = 1;
        spectrum.ranges.Append(range);
    }
    return spectrum;
}

TEST_F(PointFixture, SpectrumPointsWrapPerSpectrum)
{
    SpectrumEvent event;
    // The event starts with one spectrum slot, which is filled by index; the second has to be
    // appended to both lists to keep them in step.
    event.spectrumSteps[0] = ListOf({At(1)});
    event.spectra[0] = SpectrumOf({1.0, 2.0, 3.0});
    event.spectrumSteps.Append(ListOf({At(1)}));
    event.spectra.Append(SpectrumOf({10.0, 20.0}));
    // Point 4 is cycle 1 of the first spectrum and cycle 0 of the second.
    EventCycle cycle = Generate(event, 4);
    EXPECT_TRUE(cycle.valid);
    EXPECT_TRUE(cycle.morePoints);
    EXPECT_EQ(cycle.loadIndex, 4);
    // 4 mod 3 = 1 selects scale 2 and 4 mod 2 = 0 selects scale 10. The contributions add up, so
    // (10, 1, 0) is scaled by 12.
    ExpectVector(cycle.kmax, Trivex(120.0, 12.0, 0.0));
    ExpectVector(cycle.kmin, Trivex());

    // The next point walks on; a range on a load step of its own.
    event.spectra[1].ranges[1].maxLoadStep = 3;
    // Scale 3 on step 1 gives (30, 3, 0), and scale 20 on step 3 gives (200, 100, 0) in place of
    // (200, 20, 0).
    ExpectVector(Generate(event, 5).kmax, Trivex(230.0, 103.0, 0.0));

    SpectrumEvent empty;
    cycle = Generate(empty, 3);
    EXPECT_FALSE(cycle.valid);
    EXPECT_FALSE(cycle.morePoints);
}

TEST_F(PointFixture, MultiSpectraTakeTheStrongestTimePoint)
{
    MultiSpectraEvent event;
    EventCycle cycle = Generate(event);
    EXPECT_FALSE(cycle.valid);
    EXPECT_FALSE(cycle.morePoints);

    // Unlike SpectrumEvent above, both steps are appended here. Each row below holds one factor
    // per step, in the same order.
    event.spectrumSteps.Append(ListOf({At(1)}));
    event.spectrumSteps.Append(ListOf({At(2, 0)}));
    const double rows[][2] = {{0.0, 1.0}, {1.0, 0.0}, {0.5, 0.5}, {1.0, 0.0}};
    for (const auto& row : rows) {
        List<double> values;
        values.Append(row[0]);
        values.Append(row[1]);
        event.timePoints.Append(values);
    }
    // The rows give K_I values of 3, 10, 6.5 and 10. The cycle spans the extremes 3 and 10, not
    // the 6.5 of row 2, while the requested index is still reported.
    cycle = Generate(event, 2);
    EXPECT_TRUE(cycle.valid);
    EXPECT_EQ(cycle.loadIndex, 2);
    ExpectVector(cycle.kmin, Trivex(3.0, 0.0, 0.0));
    ExpectVector(cycle.kmax, Trivex(10.0, 1.0, 0.0));
}

TEST_F(PointFixture, NonProportionalPairReplacesTheExtremes)
{
    NonPropCyclic event;
    event.kmax = ListOf({At(1)});
    event.kmin = ListOf({At(2, 0)});
    event.hasStatic = true;
    // The scale of 0 makes the static contribution a zero vector.
    event.staticCases = ListOf({At(2, 0, 0.0)});
    event.doMnpl = true;
    const EventCycle cycle = Generate(event);
    EXPECT_TRUE(cycle.mnplApplied);
    EXPECT_TRUE(cycle.kinkGiven);
    // Step 1 alone would leave a y of 1 in the maximum; the replacing pair has none, and the cycle
    // carries a kink angle as well. For x and the angle only finite values are required.
    EXPECT_EQ(cycle.kmax.y, 0.0);
    EXPECT_EQ(cycle.kmin.y, 0.0);
    EXPECT_TRUE(std::isfinite(cycle.kmax.x));
    EXPECT_TRUE(std::isfinite(cycle.kinkAngle));
}

} // namespace cycle_generation_test

namespace cycle_generation_test {

TEST(SchedulePoint, PreparesThePointForTheIterator)
{
    CrackGrowthData growth;
    // The point must exist before the reference to it is taken.
    growth.EnsureStepFrontPoint(0, 0, 0);
    FrontPoint& point = growth.steps[0].fronts[0].points[0];
    point.Ks.Append(Trivex(10.0, 1.0, 0.0));
    point.Ks.Append(Trivex(20.0, 0.0, 0.0));
    // Appending to Ks does not touch the presence bits, so the flag is set by hand.
    point.presence |= FrontPoint::HAS_KS;
    LoadStepMap map;
    map.EnsureSteps(2);
    growth.SetLoadStepMap(0, map);

    FatigueLoadSchedule schedule;
    auto simple = std::make_unique<SimpleCyclic>();
    simple->kmax = ListOf({At(2)});
    simple->r = 0.5;
    simple->hasTemp = true;
    simple->tempSource = LoadEvent::CONSTANT;
    simple->constTemp = 80.0;
    // The schedule takes ownership and simple is null afterwards, so the event is fully set up
    // before this call.
    schedule.AddEvent(std::move(simple));

    GrowthParams params;
    PointLoadData data;
    EventTemperatures temperatures;
    // Fills data and temperatures, which the iterator below receives by address, so this call has
    // to come first and both must outlive the iterator.
    schedule.GenerateCycles(0, 0, 0, growth, params, nullptr, data, temperatures);
    ASSERT_NE(data.kValues, nullptr);
    EXPECT_EQ(data.kValues->Count(), 2);
    ASSERT_EQ(temperatures.current.Count(), 1);
    EXPECT_EQ(temperatures.current[0], 80.0);

    FatigueLoadSchedule::Iterator it(schedule.root.get(), &data, &temperatures, nullptr, false, &params);
    it.Start();
    const EventCycle cycle = it.CurrentCycle(0.0);
    EXPECT_TRUE(cycle.valid);
    // Step 2 is the second K value, 20, and the ratio 0.5 gives a minimum of 10.
    ExpectVector(cycle.kmax, Trivex(20.0, 0.0, 0.0));
    ExpectVector(cycle.kmin, Trivex(10.0, 0.0, 0.0));
    EXPECT_EQ(cycle.temperature, 80.0);
    EXPECT_EQ(cycle.pass, 0);

    // A point the data does not hold has no K.
    schedule.GenerateCycles(0, 0, 5, growth, params, nullptr, data, temperatures);
    // The pointer still leads to a list, now an empty one, so the two values of the earlier call
    // do not linger.
    EXPECT_EQ(data.kValues->Count(), 0);
}

} // namespace cycle_generation_test
