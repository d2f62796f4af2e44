#include "growth/loading/RainflowSpectrum.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "growth/loading/LoadEventKinds.h"
#include "records/GrowthParams.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

// The equivalent K of a list's K sum at the current crack step.
double ListEquivalentK(LoadStepList& list, const PointLoadData& loadData, const GrowthParams& growthParams)
{
    return growthParams.EquivalentK(list.SumK(0.0, loadData));
}

// The {load step, sub-step} a range names, or {-1, -1} for the list's own K.
// A named step is looked up so that the step map warns about unknown steps.
UPair<int> RangeStep(int step, int subStep, const PointLoadData& loadData)
{
    if (step < 0)
        return {-1, -1};
    loadData.K(step, subStep, 0.0);
    return {step, subStep};
}

} // namespace

double RainflowSpectrumBase::Range(int i, int j) const
{
    return std::fabs(points[j].total - points[i].total);
}

bool RainflowSpectrumBase::IsReversal(int prev, int cur, int next) const
{
    return IsStrictExtreme(points[prev].total, points[cur].total, points[next].total);
}

void RainflowSpectrumBase::MakePoints(int n)
{
    count = n;
    points.Clear();
    for (int i = 0; i < n; ++i)
        points.AppendDefault();
}

void RainflowSpectrumBase::ClosePoints()
{
    points[count - 1] = points[0];
}

void RainflowSpectrumBase::CountSpectrum(std::unique_ptr<LoadEvent>& result, List<UPair<LoadEvent*>>& pairs,
                                         bool recordPlots, List<List<double>>& sequencePlot,
                                         List<List<double>>& pairPlot)
{
    if (recordPlots) {
        List<double> totals;
        for (const SpectrumPoint& point : points)
            totals.Append(point.total);
        sequencePlot.Append(totals);
    }

    // Every pair as (maximum point, minimum point), by its maximum point; a
    // point belongs to at most one cycle, so there are no ties.
    List<UPair<int>> extremes;
    for (const CyclePair& cycle : CountCyclesOf(*this)) {
        if (points[cycle.second].total > points[cycle.first].total)
            extremes.Append({cycle.second, cycle.first});
        else
            extremes.Append({cycle.first, cycle.second});
    }
    extremes.Sort([](const UPair<int>& a, const UPair<int>& b) { return a.first - b.first; });

    if (recordPlots) {
        List<double> totals;
        for (const UPair<int>& pair : extremes) {
            totals.Append(points[pair.first].total);
            totals.Append(points[pair.second].total);
        }
        pairPlot.Append(totals);
    }

    const int lists = count > 0 ? points[0].factors.Count() : 0;
    List<LoadSpectrum> spectra;
    for (int f = 0; f < lists; ++f) {
        LoadSpectrum spectrum;
        for (const UPair<int>& pair : extremes) {
            const SpectrumPoint& high = points[pair.first];
            const SpectrumPoint& low = points[pair.second];
            LoadSpectrum::SpectrumItem range;
            range.maxScale = high.factors[f];
            range.minScale = low.factors[f];
            range.count = 1;
            range.maxLoadStep = high.steps[f].first;
            range.maxSubStep = high.steps[f].second;
            range.minLoadStep = low.steps[f].first;
            range.minSubStep = low.steps[f].second;
            // One cycle a pair: the pass can always hold it.
            spectrum.AppendRange(range);
        }
        spectra.Append(std::move(spectrum));
    }

    auto event = std::make_unique<SpectrumEvent>();
    event->spectrumSteps = LoadSteps();
    event->spectra = std::move(spectra);
    if (event->spectra.Count() > 0)
        event->numCycles = event->spectra[0].NumCycles();
    event->tempIndex = source->tempIndex;
    pairs.Append({event.get(), event.get()});
    result = std::move(event);
}

RainflowSpectrum::RainflowSpectrum(const PointLoadData& loadData, const GrowthParams& growthParams,
                                   SpectrumEvent& event)
    : RainflowSpectrumBase(&event), spectrumEvent(&event)
{
    const int cycles = std::max(event.NumLoadPoints(), 0);
    MakePoints(2 * cycles + 1);
    const int spectra = std::min(event.spectra.Count(), event.spectrumSteps.Count());
    for (int i = 0; i < spectra; ++i)
        AddSpectrum(i, ListEquivalentK(event.spectrumSteps[i], loadData, growthParams), cycles, loadData);
    ClosePoints();
}

// Adds spectrum i's levels, scaled by its list's equivalent K, to the points
// of its cycles. The points are made for the first spectrum's cycles: a longer
// spectrum is cut there, and a shorter one adds factor 0 to the points it does
// not reach, so that every point keeps one factor per list.
void RainflowSpectrum::AddSpectrum(int index, double k, int cycles, const PointLoadData& loadData)
{
    LoadSpectrum& spectrum = spectrumEvent->spectra[index];
    spectrum.current = 0;
    spectrum.currentCount = 0;
    int cycle = 0;
    for (; spectrum.current < spectrum.ranges.Count(); ++cycle) {
        if (cycle == cycles) {
            Logger::Instance().Warning(
                TextCatalog::Instance().TranslateC("Spectrum %d has more cycles than the first; counted over %d"),
                index + 1, cycles);
            break;
        }
        const LoadSpectrum::SpectrumItem& range = spectrum.ranges[spectrum.current];
        SpectrumPoint& low = points[2 * cycle];
        low.total += range.minScale * k;
        low.factors.Append(range.minScale);
        low.steps.Append(RangeStep(range.minLoadStep, range.minSubStep, loadData));
        SpectrumPoint& high = points[2 * cycle + 1];
        high.total += range.maxScale * k;
        high.factors.Append(range.maxScale);
        high.steps.Append(RangeStep(range.maxLoadStep, range.maxSubStep, loadData));
        spectrum.Advance();
    }
    for (int point = 2 * cycle; point < 2 * cycles; ++point) {
        points[point].factors.Append(0.0);
        points[point].steps.Append({-1, -1});
    }
}

List<LoadStepList> RainflowSpectrum::LoadSteps() const
{
    List<LoadStepList> lists;
    const int spectra = std::min(spectrumEvent->spectra.Count(), spectrumEvent->spectrumSteps.Count());
    for (int i = 0; i < spectra; ++i)
        lists.Append(spectrumEvent->spectrumSteps[i]);
    return lists;
}

RainflowMultiSpectra::RainflowMultiSpectra(const PointLoadData& loadData, const GrowthParams& growthParams,
                                           MultiSpectraEvent& event)
    : RainflowSpectrumBase(&event), spectrumEvent(&event)
{
    const int rows = event.timePoints.Count();
    MakePoints(rows + 1);
    for (int j = 0; j < event.spectrumSteps.Count(); ++j) {
        LoadStepList& list = event.spectrumSteps[j];
        const double k = ListEquivalentK(list, loadData, growthParams);
        const UPair<int> step =
            list.items.Count() > 0 ? UPair<int>{list.items[0].step, list.items[0].subStep} : UPair<int>{-1, -1};
        for (int i = 0; i < rows; ++i) {
            // A row with fewer factors than lists scales the others by 0.
            const double factor = j < event.timePoints[i].Count() ? event.timePoints[i][j] : 0.0;
            points[i].total += k * factor;
            points[i].factors.Append(factor);
            points[i].steps.Append(step);
        }
    }
    ClosePoints();
}

List<LoadStepList> RainflowMultiSpectra::LoadSteps() const
{
    List<LoadStepList> lists;
    for (const LoadStepList& source : spectrumEvent->spectrumSteps) {
        LoadStepList list;
        if (source.items.Count() > 0)
            list.items.Append(source.items[0]);
        lists.Append(std::move(list));
    }
    return lists;
}

} // namespace ZTools
