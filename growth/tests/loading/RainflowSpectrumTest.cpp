/*
 * Checks rainflow counting of load spectra at one front point, for factors given as max/min ranges
 * and for factors given per time point. Each test builds a source event and a LevelPoint whose K
 * values are plain numbers, so the expected sequence can be worked out by hand. CountInto runs the
 * counter and gathers the new event, its pairs and the two plots in one Counted. The tests then
 * compare the plots and the ranges, which hold one row per counted cycle in each step list's
 * spectrum.
 */
#include "growth/loading/RainflowSpectrum.h"

#include "growth/loading/LoadEventKinds.h"
#include "records/GrowthParams.h"
#include "records/LoadStepMap.h"
#include "records/tests/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZTools;

namespace {

using SpectrumStepItem = LoadStepList::LoadStepItem;

LoadStepList SpectrumSteps(std::initializer_list<int> steps)
{
    LoadStepList list;
    for (int step : steps)
        list.items.Append(SpectrumStepItem(step, LoadStepList::SUB_NONE, 1.0, 1.0, 0.0));
    return list;
}

// Field order lets a row be written as {max, min}, or as {max, min, count, maxStep}: {0.2, 0.1, 1,
// 2} is one cycle with maximum load step 2. The -1 defaults reappear in the expected rows where no
// step was set.
struct RangeRow {
    double max;
    double min;
    int count = 1;
    int maxStep = -1;
};

LoadSpectrum SpectrumOf(std::initializer_list<RangeRow> ranges)
{
    LoadSpectrum spectrum;
    for (const RangeRow& r : ranges) {
        LoadSpectrum::SpectrumItem item;
        item.maxScale = r.max;
        item.minScale = r.min;
        item.count = r.count;
        item.maxLoadStep = r.maxStep;
        spectrum.ranges.Append(item);
        // Sticky flag: one range with a count above 1 marks the whole spectrum.
        spectrum.multiCount = spectrum.multiCount || r.count > 1;
    }
    return spectrum;
}

// A front point with K (k, 0, 0) on the result sets of four load steps.
struct LevelPoint {
    // The nth value belongs to load step n, counted from 1: {10, 20} gives step 1 K 10 and step 2
    // K 20. Fewer than four values may be passed.
    explicit LevelPoint(std::initializer_list<double> kI)
    {
        map.EnsureSteps(4);
        for (double k : kI)
            k_.Append(Trivex(k, 0, 0));
        // data points into this same object, so it must outlive the counter, and a copied
        // LevelPoint would still refer to the original's values and map.
        data.kValues = &k_;
        data.stepMap = &map;
    }

    LoadStepMap map;
    PointLoadData data;
    GrowthParams params;

private:
    List<Trivex> k_;
};

// Owns the new event, while pairs holds raw pointers to it. Those stay valid when a Counted is
// moved, because the event itself stays where it is on the heap.
struct Counted {
    std::unique_ptr<LoadEvent> event;
    List<UPair<LoadEvent*>> pairs;
    List<List<double>> sequencePlot;
    List<List<double>> pairPlot;

    // Both counters are expected to produce a SpectrumEvent. Any other type throws std::bad_cast
    // and fails the test.
    SpectrumEvent& Spectrum() { return dynamic_cast<SpectrumEvent&>(*event); }
};

Counted CountInto(RainflowSpectrumBase& counter)
{
    Counted counted;
    counter.CountSpectrum(counted.event, counted.pairs, true, counted.sequencePlot, counted.pairPlot);
    return counted;
}

// Copies into a vector so that a plot can be compared with a literal. The comparison is exact,
// without a tolerance, so inputs need products that come out exact in double.
std::vector<double> Totals(const List<double>& list)
{
    return std::vector<double>(list.begin(), list.end());
}

// The new ranges of a spectrum as (max scale, min scale, max step, min step) rows.
std::vector<std::vector<double>> RangesOf(const LoadSpectrum& spectrum)
{
    std::vector<std::vector<double>> rows;
    for (const auto& r : spectrum.ranges) {
        // The count is checked here because the rows leave it out. A mismatch is recorded as a
        // failure but the remaining rows are still collected.
        EXPECT_EQ(r.count, 1);
        rows.push_back({r.maxScale, r.minScale, double(r.maxLoadStep), double(r.minLoadStep)});
    }
    return rows;
}

} // namespace

TEST(RainflowSpectrum, CountsRangesIntoNewSpectrum)
{
    LevelPoint point({10});
    SpectrumEvent source;
    source.tempIndex = 4;
    source.spectrumSteps[0] = SpectrumSteps({1});
    source.spectra[0] = SpectrumOf({{1, 0}, {0.5, 0}});

    RainflowSpectrum counter(point.data, point.params, source);
    // Two ranges give a minimum and a maximum each, plus the closing point: 2 * 2 + 1 = 5.
    EXPECT_EQ(counter.NumPoints(), 5);
    Counted counted = CountInto(counter);

    SpectrumEvent& made = counted.Spectrum();
    // Fatal on a mismatch, since the lines below index the list.
    ASSERT_EQ(made.spectra.Count(), 1);
    EXPECT_EQ(RangesOf(made.spectra[0]), (std::vector<std::vector<double>>{{1, 0, -1, -1}, {0.5, 0, -1, -1}}));
    EXPECT_EQ(made.spectra[0].numCycles, 2);
    EXPECT_EQ(made.numCycles, 2);
    EXPECT_EQ(made.tempIndex, 4);
    ASSERT_EQ(made.spectrumSteps.Count(), 1);
    EXPECT_TRUE(made.spectrumSteps[0] == source.spectrumSteps[0]);
    ASSERT_EQ(counted.pairs.Count(), 1);
    // Both ends of the pair are the one new event; the individual cycles are told apart by its
    // ranges.
    EXPECT_EQ(counted.pairs[0].first, &made);
    EXPECT_EQ(counted.pairs[0].second, &made);
    ASSERT_EQ(counted.sequencePlot.Count(), 1);
    // With K 10 the factors 1 and 0.5 give peaks 10 and 5, each preceded by its range's minimum,
    // and the sequence closes at 0.
    EXPECT_EQ(Totals(counted.sequencePlot[0]), (std::vector<double>{0, 10, 0, 5, 0}));
    ASSERT_EQ(counted.pairPlot.Count(), 1);
    // Each counted cycle adds its maximum and then its minimum.
    EXPECT_EQ(Totals(counted.pairPlot[0]), (std::vector<double>{10, 0, 5, 0}));
}

TEST(RainflowSpectrum, SuperposesSpectraAndOrdersByMaximumPoint)
{
    LevelPoint point({10, 20});
    SpectrumEvent source;
    source.spectrumSteps[0] = SpectrumSteps({1});
    // Superposed by position: the first maxima give 1 * 10 + 0 * 20 = 10, the second 0.2 * 10 +
    // 0.2 * 20 = 6, and the second minima 0.1 * 10 + 0.1 * 20 = 3.
    source.spectra[0] = SpectrumOf({{1, 0}, {0.2, 0.1, 1, 2}});
    source.spectrumSteps.Append(SpectrumSteps({2}));
    source.spectra.Append(SpectrumOf({{0, 0}, {0.2, 0.1}}));

    // Points 0, 10, 3, 6, 0: the inner cycle is counted first, the ranges
    // still come in the order of their maximum points.
    RainflowSpectrum counter(point.data, point.params, source);
    Counted counted = CountInto(counter);
    EXPECT_EQ(Totals(counted.sequencePlot[0]), (std::vector<double>{0, 10, 3, 6, 0}));
    SpectrumEvent& made = counted.Spectrum();
    ASSERT_EQ(made.spectra.Count(), 2);
    // Step 2 of the second source range travels with its maximum into the new range.
    EXPECT_EQ(RangesOf(made.spectra[0]), (std::vector<std::vector<double>>{{1, 0, -1, -1}, {0.2, 0.1, 2, -1}}));
    EXPECT_EQ(RangesOf(made.spectra[1]), (std::vector<std::vector<double>>{{0, 0, -1, -1}, {0.2, 0.1, -1, -1}}));
    EXPECT_EQ(made.spectrumSteps.Count(), 2);
}

TEST(RainflowSpectrum, UnevenSpectraKeepOneFactorPerList)
{
    LevelPoint point({10, 20});
    SpectrumEvent source;
    source.spectrumSteps[0] = SpectrumSteps({1});
    source.spectra[0] = SpectrumOf({{1, 0}, {0.5, 0}});
    source.spectrumSteps.Append(SpectrumSteps({2}));
    source.spectra.Append(SpectrumOf({{1, 0}, {2, 0}, {3, 0}}));

    // The longer second spectrum is counted over the first one's two cycles.
    LogCapture log;
    RainflowSpectrum longer(point.data, point.params, source);
    EXPECT_EQ(longer.NumPoints(), 5);
    // Checked before counting, so the message about the uneven lengths is already logged by then.
    EXPECT_EQ(log.messages.size(), 1u);
    // The temporary Counted lives until the end of the full expression, so the reference from
    // Spectrum() is still valid here.
    EXPECT_EQ(CountInto(longer).Spectrum().spectra.Count(), 2);

    // A shorter later spectrum adds nothing to the cycles it does not reach.
    source.spectra[1] = SpectrumOf({{1, 0}});
    RainflowSpectrum shorter(point.data, point.params, source);
    Counted counted = CountInto(shorter);
    // The first peak is 1 * 10 + 1 * 20 = 30; the second is 0.5 * 10 = 5 from the first spectrum
    // alone.
    EXPECT_EQ(Totals(counted.sequencePlot[0]), (std::vector<double>{0, 30, 0, 5, 0}));
    // The unreached cycle still gets a row, with zero factors, so both spectra keep the same
    // number of ranges.
    EXPECT_EQ(RangesOf(counted.Spectrum().spectra[1]),
              (std::vector<std::vector<double>>{{1, 0, -1, -1}, {0, 0, -1, -1}}));

    // No ranges: one point, nothing counted, no spectra.
    SpectrumEvent empty;
    RainflowSpectrum none(point.data, point.params, empty);
    EXPECT_EQ(none.NumPoints(), 1);
    EXPECT_EQ(CountInto(none).Spectrum().spectra.Count(), 0);
}

TEST(RainflowSpectrum, MultiSpectraTimePoints)
{
    LevelPoint point({10, 20, 5});
    MultiSpectraEvent source;
    source.tempIndex = 2;
    source.spectrumSteps.Append(SpectrumSteps({1}));
    source.spectrumSteps.Append(SpectrumSteps({2, 3}));
    // Each entry is one time point, holding one factor per step list.
    source.timePoints.Append(List<double>{0, 0});
    source.timePoints.Append(List<double>{1, 0.5});
    source.timePoints.Append(List<double>{0.2, 0});

    RainflowMultiSpectra counter(point.data, point.params, source);
    // Three time points and the closing point.
    EXPECT_EQ(counter.NumPoints(), 4);
    Counted counted = CountInto(counter);
    // Steps 2 and 3 act together under one factor, so the second time point gives 1 * 10 + 0.5 *
    // (20 + 5) = 22.5. The third gives 0.2 * 10 = 2.
    EXPECT_EQ(Totals(counted.sequencePlot[0]), (std::vector<double>{0, 22.5, 2, 0}));

    SpectrumEvent& made = counted.Spectrum();
    ASSERT_EQ(made.spectra.Count(), 2);
    // The 2 lies on the way down from 22.5 to 0 and is no reversal, so one cycle is counted. The
    // factors are those of its two time points, and both steps name the list's first step.
    EXPECT_EQ(RangesOf(made.spectra[0]), (std::vector<std::vector<double>>{{1, 0, 1, 1}}));
    EXPECT_EQ(RangesOf(made.spectra[1]), (std::vector<std::vector<double>>{{0.5, 0, 2, 2}}));
    EXPECT_EQ(made.tempIndex, 2);
    ASSERT_EQ(made.spectrumSteps.Count(), 2);
    // The source list held steps 2 and 3; the new one keeps just step 2, matching the step stored
    // in the range.
    ASSERT_EQ(made.spectrumSteps[1].items.Count(), 1);
    EXPECT_EQ(made.spectrumSteps[1].items[0].step, 2);
}
