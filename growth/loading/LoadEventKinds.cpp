/*
 * Gives the different load event kinds their rules for completeness, external step numbering,
 * temperature lookup and load step bookkeeping. The overrides that collect, assign, clear or
 * gather steps let LoadEvent handle its share first, then add the lists the kind itself holds.
 * Collecting and assigning form a pair: steps go out in one order, and numbers come back through a
 * shared position that must follow the same order. Completeness tests check the kind's own data
 * and finish with BaseComplete. Spectrum and multi-spectra events also cache a load point count,
 * which feeds cyclesPerPass.
 */
#include "growth/loading/LoadEventKinds.h"

#include "records/GrowthParams.h"
#include "records/LoadStepMap.h"

#include <algorithm>

namespace ZTools {

namespace {

using StepSet = Dict<int, List<int>>;

// What LoadSpectrum::NumCycles answers, without caching it.
int SpectrumCycles(const LoadSpectrum& spectrum)
{
    // A negative count stands for "use all ranges" unless multiCount is set: numCycles of -1 with
    // 40 ranges gives 40. A multi-count spectrum gets its stored value back, even a negative one.
    return spectrum.numCycles < 0 && !spectrum.multiCount ? spectrum.ranges.Count() : spectrum.numCycles;
}

// The temperature between the K extremes: (1 - p) T(low) + p T(high).
double BlendTemperatures(double low, double high, double p)
{
    // The weight p belongs to the high end, so argument order matters: low 100, high 300 and p
    // 0.25 give 75 + 75 = 150.
    return (1.0 - p) * low + p * high;
}

} // namespace

// SimpleCyclic

bool SimpleCyclic::IsComplete() const
{
    return kmax.items.Count() > 0 && BaseComplete();
}

void SimpleCyclic::CollectExternalSteps(List<ExternalStepRef>& steps) const
{
    LoadEvent::CollectExternalSteps(steps);
    // Visited after the base steps; AssignExternalSteps must keep this order, or numbers would
    // land on the wrong steps.
    CollectExternal(kmax, steps);
}

void SimpleCyclic::AssignExternalSteps(const List<int>& numbers, int& position)
{
    LoadEvent::AssignExternalSteps(numbers, position);
    // The base call has already moved through its share of the numbers by way of the position
    // reference, so kmax continues from there.
    AssignExternal(kmax, numbers, position);
}

double SimpleCyclic::Temperature(const Trivex& point, const PointLoadData&, const List<double>& temperatures,
                                 LoadStepMap& map, const GrowthParams&)
{
    switch (tempSource) {
    case NO_TEMP:
        return 0.0;
    case T_AT_KMIN:
    case T_AT_KMAX:
    case INTERPOLATE:
        // A simple cycle has only the maximum's load steps.
        return kmax.Temperature(temperatures, map);
    default:
        // Sources other than the ones above do not depend on this event's load steps and are left
        // to the base class.
        return BaseTemperature(point);
    }
}

void SimpleCyclic::ClearLoadSteps()
{
    LoadEvent::ClearLoadSteps();
    kmax.Clear();
}

StepSet SimpleCyclic::LoadStepSet() const
{
    StepSet set = LoadEvent::LoadStepSet();
    AddToStepSet(kmax, set);
    return set;
}

// NonPropCyclic

bool NonPropCyclic::IsComplete() const
{
    // Both ends of the cycle need at least one step, unlike SimpleCyclic, which needs only the
    // maximum.
    return kmax.items.Count() > 0 && kmin.items.Count() > 0 && BaseComplete();
}

void NonPropCyclic::CollectExternalSteps(List<ExternalStepRef>& steps) const
{
    LoadEvent::CollectExternalSteps(steps);
    // The maximum goes before the minimum here and in AssignExternalSteps; swapping them in just
    // one of the two would exchange their step numbers.
    CollectExternal(kmax, steps);
    CollectExternal(kmin, steps);
}

void NonPropCyclic::AssignExternalSteps(const List<int>& numbers, int& position)
{
    LoadEvent::AssignExternalSteps(numbers, position);
    AssignExternal(kmax, numbers, position);
    AssignExternal(kmin, numbers, position);
}

double NonPropCyclic::Temperature(const Trivex& point, const PointLoadData&, const List<double>& temperatures,
                                  LoadStepMap& map, const GrowthParams&)
{
    switch (tempSource) {
    case NO_TEMP:
        return 0.0;
    case T_AT_KMIN:
        return kmin.Temperature(temperatures, map);
    case T_AT_KMAX:
        return kmax.Temperature(temperatures, map);
    case INTERPOLATE:
        // An interpParam of 0 gives the temperature at kmin and 1 gives the one at kmax; values
        // between mix the two linearly.
        return BlendTemperatures(kmin.Temperature(temperatures, map), kmax.Temperature(temperatures, map), interpParam);
    default:
        return BaseTemperature(point);
    }
}

void NonPropCyclic::ClearLoadSteps()
{
    LoadEvent::ClearLoadSteps();
    kmax.Clear();
    kmin.Clear();
}

StepSet NonPropCyclic::LoadStepSet() const
{
    StepSet set = LoadEvent::LoadStepSet();
    AddToStepSet(kmax, set);
    AddToStepSet(kmin, set);
    return set;
}

// TransientEvent

bool TransientEvent::IsComplete() const
{
    // An empty list fails here, which also makes the read of cases.items[0] below valid. Two or
    // more cases pass whatever their sub-steps are.
    if (cases.items.Count() == 0)
        return false;
    // A single case is a transient only through all the sub-steps of its step.
    if (cases.items.Count() == 1 && cases.items[0].subStep != LoadStepList::SUB_ALL)
        return false;
    return BaseComplete();
}

void TransientEvent::CollectExternalSteps(List<ExternalStepRef>& steps) const
{
    LoadEvent::CollectExternalSteps(steps);
    CollectExternal(cases, steps);
}

void TransientEvent::AssignExternalSteps(const List<int>& numbers, int& position)
{
    LoadEvent::AssignExternalSteps(numbers, position);
    AssignExternal(cases, numbers, position);
}

// Unlike the cyclic kinds, this picks the temperature by index: the result sets with the largest
// and smallest equivalent K select entries of temperatures. For K values 5, 9, 9, 2 and
// temperatures 100, 200, 210, 50, high is 1 and low is 3, so an interpParam of 0.25 gives 0.75 *
// 50 + 0.25 * 200 = 87.5.
double TransientEvent::Temperature(const Trivex& point, const PointLoadData& kData, const List<double>& temperatures,
                                   LoadStepMap&, const GrowthParams& params)
{
    if (tempSource == NO_TEMP)
        return 0.0;
    if (tempSource != T_AT_KMIN && tempSource != T_AT_KMAX && tempSource != INTERPOLATE)
        return BaseTemperature(point);
    // The extremes over every result set of the point; ties keep the earlier set.
    const int count = kData.kValues != nullptr ? kData.kValues->Count() : 0;
    int high = 0;
    int low = 0;
    if (count > 0) {
        // Both extremes start from the first set rather than from zero, so a history with only
        // negative K values still finds its true maximum.
        double highK = params.EquivalentK((*kData.kValues)[0]);
        double lowK = highK;
        for (int i = 1; i < count; ++i) {
            const double k = params.EquivalentK((*kData.kValues)[i]);
            // The strict comparisons are what make the earlier set win a tie; using >= would move
            // the choice to the last equal peak.
            if (k > highK) {
                highK = k;
                high = i;
            }
            if (k < lowK) {
                lowK = k;
                low = i;
            }
        }
    }
    auto temperatureOf = [&](int index) {
        // With no K values the indices stay 0 without pointing at a real set, so count is tested
        // as well as the temperature list's length. Either shortfall yields 0.
        return count > 0 && index < temperatures.Count() ? temperatures[index] : 0.0;
    };
    const double highT = temperatureOf(high);
    const double lowT = temperatureOf(low);
    if (tempSource == T_AT_KMAX)
        return highT;
    if (tempSource == T_AT_KMIN)
        return lowT;
    return BlendTemperatures(lowT, highT, interpParam);
}

void TransientEvent::ClearLoadSteps()
{
    LoadEvent::ClearLoadSteps();
    cases.Clear();
}

StepSet TransientEvent::LoadStepSet() const
{
    StepSet set = LoadEvent::LoadStepSet();
    AddToStepSet(cases, set);
    return set;
}

// SpectrumEvent

SpectrumEvent::SpectrumEvent(bool auxiliary) : LoadEvent(SPECTRUM, auxiliary)
{
    // A new event starts with one step list and one spectrum, the same minimum that SetNumSpectra
    // enforces.
    spectrumSteps.AppendDefault();
    spectra.AppendDefault();
}

// Resizes the two lists together so that entry i of one belongs to entry i of the other. Growth
// appends defaults and shrinking drops from the end, so the leading entries keep their data. A
// request below 1 changes nothing.
void SpectrumEvent::SetNumSpectra(int n)
{
    if (n < 1)
        return;
    while (spectrumSteps.Count() < n)
        spectrumSteps.AppendDefault();
    while (spectra.Count() < n)
        spectra.AppendDefault();
    while (spectrumSteps.Count() > n)
        spectrumSteps.RemoveAt(spectrumSteps.Count() - 1);
    while (spectra.Count() > n)
        spectra.RemoveAt(spectra.Count() - 1);
    // Drops the cached count so that NumLoadPoints asks the first spectrum again.
    numCycles = 0;
}

bool SpectrumEvent::IsComplete() const
{
    if (spectrumSteps.Count() == 0)
        return false;
    for (const LoadStepList& list : spectrumSteps) {
        if (list.items.Count() == 0)
            return false;
    }
    for (const LoadSpectrum& spectrum : spectra) {
        // This method is const, so it uses the helper that leaves the spectrum's own count
        // untouched.
        if (SpectrumCycles(spectrum) == 0)
            return false;
    }
    return BaseComplete();
}

void SpectrumEvent::CollectExternalSteps(List<ExternalStepRef>& steps) const
{
    LoadEvent::CollectExternalSteps(steps);
    for (const LoadStepList& list : spectrumSteps)
        CollectExternal(list, steps);
}

void SpectrumEvent::AssignExternalSteps(const List<int>& numbers, int& position)
{
    LoadEvent::AssignExternalSteps(numbers, position);
    // The lists are walked in index order, just as when collecting, so each one receives the
    // numbers for its own steps.
    for (LoadStepList& list : spectrumSteps)
        AssignExternal(list, numbers, position);
}

int SpectrumEvent::NumLoadPoints()
{
    // Only a positive count is treated as cached. Code that changes the first spectrum must reset
    // numCycles, or the old value keeps being returned.
    if (numCycles > 0 || spectra.Count() == 0)
        return numCycles;
    // The first spectrum speaks for the whole event; the lengths of the others are not compared
    // with it.
    numCycles = spectra[0].NumCycles();
    return numCycles;
}

void SpectrumEvent::ComputeCyclesPerPass()
{
    cyclesPerPass = NumLoadPoints();
}

// The extremes here are those of the temperatures themselves, not the temperatures at the K
// extremes as in TransientEvent. Lists giving 300, no temperature and 250 yield high 300 and low
// 250, so an interpParam of 0.5 gives 275.
double SpectrumEvent::Temperature(const Trivex& point, const PointLoadData&, const List<double>& temperatures,
                                  LoadStepMap& map, const GrowthParams&)
{
    if (tempSource == NO_TEMP)
        return 0.0;
    if (tempSource != T_AT_KMIN && tempSource != T_AT_KMAX && tempSource != INTERPOLATE)
        return BaseTemperature(point);
    double high = NO_TEMPERATURE;
    double low = NO_TEMPERATURE;
    bool any = false;
    for (int i = 0; i < spectra.Count() && i < spectrumSteps.Count(); ++i) {
        const double t = spectrumSteps[i].Temperature(temperatures, map);
        // The marker for a missing temperature must not enter the minimum or maximum, where it
        // would pass for a real value.
        if (t == NO_TEMPERATURE)
            continue;
        // The first usable temperature replaces the marker outright; later ones are compared with
        // it.
        high = any ? std::max(high, t) : t;
        low = any ? std::min(low, t) : t;
        any = true;
    }
    if (tempSource == T_AT_KMAX)
        return high;
    if (tempSource == T_AT_KMIN)
        return low;
    return BlendTemperatures(low, high, interpParam);
}

void SpectrumEvent::ClearLoadSteps()
{
    LoadEvent::ClearLoadSteps();
    for (LoadStepList& list : spectrumSteps)
        list.Clear();
}

StepSet SpectrumEvent::LoadStepSet() const
{
    StepSet set = LoadEvent::LoadStepSet();
    for (const LoadStepList& list : spectrumSteps)
        AddToStepSet(list, set);
    return set;
}

// MultiSpectraEvent

bool MultiSpectraEvent::IsComplete() const
{
    // At least two time points are needed, and the first must hold one value per step list: 3
    // lists need 3 values. The count test comes first so that timePoints[0] exists when it is
    // read.
    if (timePoints.Count() <= 1 || spectrumSteps.Count() == 0 || spectrumSteps.Count() != timePoints[0].Count())
        return false;
    return BaseComplete();
}

void MultiSpectraEvent::CollectExternalSteps(List<ExternalStepRef>& steps) const
{
    LoadEvent::CollectExternalSteps(steps);
    for (const LoadStepList& list : spectrumSteps)
        CollectExternal(list, steps);
}

void MultiSpectraEvent::AssignExternalSteps(const List<int>& numbers, int& position)
{
    LoadEvent::AssignExternalSteps(numbers, position);
    for (LoadStepList& list : spectrumSteps)
        AssignExternal(list, numbers, position);
}

int MultiSpectraEvent::NumLoadPoints()
{
    // Counted once and then kept while positive, so changes to timePoints show up only after
    // numTimePoints is reset.
    if (numTimePoints <= 0 && timePoints.Count() > 0)
        numTimePoints = timePoints.Count();
    return numTimePoints;
}

void MultiSpectraEvent::ComputeCyclesPerPass()
{
    cyclesPerPass = NumLoadPoints();
}

double MultiSpectraEvent::Temperature(const Trivex&, const PointLoadData&, const List<double>&, LoadStepMap&,
                                      const GrowthParams&)
{
    // The result is zero whatever tempSource says.
    return 0.0;
}

void MultiSpectraEvent::ClearLoadSteps()
{
    LoadEvent::ClearLoadSteps();
    for (LoadStepList& list : spectrumSteps)
        list.Clear();
}

StepSet MultiSpectraEvent::LoadStepSet() const
{
    StepSet set = LoadEvent::LoadStepSet();
    for (const LoadStepList& list : spectrumSteps)
        AddToStepSet(list, set);
    return set;
}

// DynamicPairEvent

DynamicPairEvent::DynamicPairEvent(const DynamicPairEvent& other) : LoadEvent()
{
    *this = other;
}

// Copies the base part, then clones each pair event, because unique_ptr elements cannot be shared
// between two owners. The copy constructor relies on this too.
DynamicPairEvent& DynamicPairEvent::operator=(const DynamicPairEvent& other)
{
    // Without this check, self-assignment would clear pairEvents before they could be cloned.
    if (this == &other)
        return *this;
    LoadEvent::operator=(other);
    pairEvents.Clear();
    for (const std::unique_ptr<LoadEvent>& event : other.pairEvents)
        pairEvents.Append(event->Clone());
    return *this;
}

bool DynamicPairEvent::IsComplete() const
{
    if (children.Count() == 0)
        return false;
    // A lone child is enough only when it is a multi-spectra event; other kinds need at least two
    // children.
    if (children.Count() == 1 && children[0]->kind != MULTI_SPECTRA)
        return false;
    for (const std::unique_ptr<LoadEvent>& child : children) {
        if (!child->IsComplete())
            return false;
    }
    return BaseComplete();
}

// LowCycleRevEvent

bool LowCycleRevEvent::IsComplete() const
{
    return k.step > 0 && BaseComplete();
}

void LowCycleRevEvent::CollectExternalSteps(List<ExternalStepRef>& steps) const
{
    LoadEvent::CollectExternalSteps(steps);
    CollectExternal(k, steps);
}

void LowCycleRevEvent::AssignExternalSteps(const List<int>& numbers, int& position)
{
    LoadEvent::AssignExternalSteps(numbers, position);
    // This event holds a single step rather than a list, hence AssignStep in place of
    // AssignExternal.
    AssignStep(k, numbers, position);
}

double LowCycleRevEvent::Temperature(const Trivex& point, const PointLoadData&, const List<double>& temperatures,
                                     LoadStepMap& map, const GrowthParams&)
{
    return PairedTemperature(point, k, temperatures, map);
}

StepSet LowCycleRevEvent::LoadStepSet() const
{
    StepSet set = LoadEvent::LoadStepSet();
    AddToStepSet(k, set);
    return set;
}

// HighCycleEvent and its kinds

void HighCycleEvent::CollectExternalSteps(List<ExternalStepRef>& steps) const
{
    LoadEvent::CollectExternalSteps(steps);
    CollectExternal(kstat, steps);
}

void HighCycleEvent::AssignExternalSteps(const List<int>& numbers, int& position)
{
    LoadEvent::AssignExternalSteps(numbers, position);
    AssignStep(kstat, numbers, position);
}

double HighCycleEvent::Temperature(const Trivex& point, const PointLoadData&, const List<double>& temperatures,
                                   LoadStepMap& map, const GrowthParams&)
{
    // The temperature follows kstat alone; kvib has no influence on it.
    return PairedTemperature(point, kstat, temperatures, map);
}

StepSet HighCycleEvent::LoadStepSet() const
{
    StepSet set = LoadEvent::LoadStepSet();
    AddToStepSet(kstat, set);
    AddToStepSet(kvib, set);
    return set;
}

bool CAHighCycleEvent::IsComplete() const
{
    // Both the static and the vibratory step must be set, since a step number of zero or below
    // counts as unset.
    return kstat.step > 0 && kvib.step > 0 && BaseComplete();
}

bool RCHighCycleEvent::IsComplete() const
{
    // This kind is judged by four physical inputs instead of step numbers. Zero and negative
    // values fail, and so does NaN, because it compares false.
    return frequency > 0.0 && radialAcc > 0.0 && engineOrder > 0.0 && critDampRat > 0.0 && BaseComplete();
}

} // namespace ZTools
