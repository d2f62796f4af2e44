#pragma once
#include "base/List.h"
#include "base/Pair.h"
#include "growth/loading/Rainflow.h"
#include "records/LoadStepList.h"

#include <memory>

namespace ZTools {

class GrowthParams;
class LoadEvent;
class MultiSpectraEvent;
class SpectrumEvent;

/// Rainflow counting of a spectrum-like event of a dynamic pair: its load
/// levels, superposed over its load-step lists at one front point, become a
/// closed sequence of points whose counted cycles make one new SPECTRUM event
/// with every cycle applied once.
class RainflowSpectrumBase : public Rainflow {
public:
    /// One load level: its value, and per load-step list of the source the
    /// factor and the {load step, sub-step} it names ({-1, -1}: the list's own K).
    struct SpectrumPoint {
        double total = 0.0;
        ZTools::List<double> factors;
        ZTools::List<ZTools::UPair<int>> steps;
    };

    explicit RainflowSpectrumBase(LoadEvent* source) : source(source) {}

    int NumPoints() const final { return count; }
    /// |total(j) - total(i)|.
    double Range(int i, int j) const final;
    bool IsReversal(int prev, int cur, int next) const final;
    /// The load-step lists the new spectrum event receives.
    virtual ZTools::List<LoadStepList> LoadSteps() const = 0;

    /// Counts the points and makes the new SPECTRUM event in result, its
    /// ranges ordered by their maximum point; appends {new event, new event}
    /// to pairs. With recordPlots, appends the totals of the points to
    /// sequencePlot and those of every pair (maximum, minimum) to pairPlot.
    void CountSpectrum(std::unique_ptr<LoadEvent>& result, ZTools::List<ZTools::UPair<LoadEvent*>>& pairs,
                       bool recordPlots, ZTools::List<ZTools::List<double>>& sequencePlot,
                       ZTools::List<ZTools::List<double>>& pairPlot);

    int order = 1;                   ///< 1: pairs ordered by their maximum point
    LoadEvent* source;               ///< the counted event, not owned
    int count = 0;                   ///< number of points
    ZTools::List<SpectrumPoint> points;

protected:
    /// Makes count points of total 0.
    void MakePoints(int n);
    /// Closes the sequence with a copy of point 0 as its last point.
    void ClosePoints();
};

/// The points of a SPECTRUM event: per cycle of its first spectrum a minimum
/// and a maximum, every spectrum adding its scale times its list's equivalent K.
class RainflowSpectrum : public RainflowSpectrumBase {
public:
    /// Builds the points from the event at the front point (at the current crack step).
    RainflowSpectrum(const PointLoadData& loadData, const GrowthParams& growthParams, SpectrumEvent& event);

    /// Per spectrum a copy of its load-step list.
    ZTools::List<LoadStepList> LoadSteps() const override;

    SpectrumEvent* spectrumEvent;

private:
    void AddSpectrum(int index, double k, int cycles, const PointLoadData& loadData);
};

/// The points of a MULTI_SPECTRA event: one per time point, the lists'
/// equivalent K weighted by the row's factors.
class RainflowMultiSpectra : public RainflowSpectrumBase {
public:
    /// Builds the points from the event at the front point (at the current crack step).
    RainflowMultiSpectra(const PointLoadData& loadData, const GrowthParams& growthParams, MultiSpectraEvent& event);

    /// Per load-step list a copy of its first item.
    ZTools::List<LoadStepList> LoadSteps() const override;

    MultiSpectraEvent* spectrumEvent;
};

} // namespace ZTools
