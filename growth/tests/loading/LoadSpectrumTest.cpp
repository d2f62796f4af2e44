#include "growth/loading/LoadSpectrum.h"

#include <gtest/gtest.h>

using ZTools::LoadSpectrum;

namespace {

// A spectrum whose ranges have the counts; range i scales the maximum by i.
LoadSpectrum SpectrumOfCounts(std::initializer_list<int> counts, bool asRead)
{
    LoadSpectrum spectrum;
    int sum = 0;
    for (int count : counts) {
        LoadSpectrum::SpectrumItem item;
        item.maxScale = spectrum.ranges.Count();
        item.count = count;
        spectrum.ranges.Append(item);
        sum += count;
        spectrum.multiCount = spectrum.multiCount || count > 1;
    }
    if (asRead)
        spectrum.numCycles = sum;
    return spectrum;
}

// The range index CycleAt answers, -1 for false.
int RangeOf(LoadSpectrum& spectrum, int cycle)
{
    LoadSpectrum::SpectrumItem range;
    return spectrum.CycleAt(cycle, range) ? static_cast<int>(range.maxScale) : -1;
}

} // namespace

TEST(LoadSpectrum, WalksRangesByCount)
{
    LoadSpectrum spectrum = SpectrumOfCounts({2, 1, 3}, true);
    const int expected[] = {0, 0, 1, 2, 2, 2};
    for (int n = 0; n < 6; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(RangeOf(spectrum, n), expected[n]);
    }
    EXPECT_EQ(RangeOf(spectrum, 6), -1);
    EXPECT_EQ(spectrum.current, 0);
    EXPECT_EQ(spectrum.currentCount, 0);
    EXPECT_EQ(spectrum.lastCycle, 0);

    // Any other cycle by its remainder.
    EXPECT_EQ(RangeOf(spectrum, 8), 1);
    EXPECT_EQ(RangeOf(spectrum, 4), 2);
    EXPECT_EQ(spectrum.currentCount, 1);
    EXPECT_EQ(RangeOf(spectrum, 5), 2);
    EXPECT_EQ(RangeOf(spectrum, 6), -1);
}

TEST(LoadSpectrum, SingleCountRanges)
{
    LoadSpectrum spectrum = SpectrumOfCounts({1, 1, 1}, true);
    EXPECT_EQ(RangeOf(spectrum, 7), 1);
    // The walk goes on from a position found by remainder.
    EXPECT_EQ(RangeOf(spectrum, 8), 2);
    EXPECT_EQ(RangeOf(spectrum, 3), 0);
    EXPECT_EQ(spectrum.current, 0);
    EXPECT_EQ(spectrum.currentCount, 1);
    EXPECT_EQ(RangeOf(spectrum, 4), 1);

    // Before the count is known it is the number of ranges, and it stays.
    LoadSpectrum fresh = SpectrumOfCounts({1, 1}, false);
    EXPECT_EQ(fresh.NumCycles(), 2);
    fresh.ranges.Append(fresh.ranges[0]);
    EXPECT_EQ(fresh.NumCycles(), 2);
}

TEST(LoadSpectrum, WithoutCyclesAndBeyondRanges)
{
    LoadSpectrum empty;
    EXPECT_EQ(empty.NumCycles(), 0);
    for (int n : {0, 1, 5}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(RangeOf(empty, n), -1);
    }
    // A stored cycle count that the ranges do not reach.
    LoadSpectrum shortRanges = SpectrumOfCounts({2, 1}, false);
    shortRanges.numCycles = 5;
    EXPECT_THROW(RangeOf(shortRanges, 4), LoadSpectrum::CycleError);
}
