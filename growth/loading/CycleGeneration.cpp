// The load cycle of every event kind at one crack-front point.
#include "growth/loading/LoadEventKinds.h"

#include "fracture/drivers/KinkAngleComputers.h"
#include "records/GrowthParams.h"
#include "records/LoadStepMap.h"

#include <cmath>
#include <utility>

namespace ZTools {

namespace {

// Only x is compared with the marker, so y and z play no part. The test has to see the K as
// delivered, since scaling would change the marker and hide it.
bool IsMissingK(const Trivex& k)
{
    return k.x == PointStepData::MissingK;
}

// scale · K(step, sub-step), or zero when the point has no K there.
Trivex ScaledKOrZero(const PointLoadData& point, int step, int subStep, double x, double scale)
{
    const Trivex k = point.K(step, subStep, x);
    return IsMissingK(k) ? Trivex() : k * scale;
}

Vec4D ScaledVector(const Vec4D& v, double scale)
{
    return Vec4D(v.v[0] * scale, v.v[1] * scale, v.v[2] * scale, v.v[3] * scale);
}

// The first and last sub-step of a step; (0, 0) without a load-step map.
UPair<int> SubStepsOf(const PointLoadData& point, int step)
{
    // The pair is inclusive at both ends, so without a map a loop over the range still runs once,
    // for sub-step 0.
    return point.stepMap != nullptr ? point.stepMap->SubStepRange(step) : UPair<int>{0, 0};
}

// n modulo count, from 0 also for a negative n.
int PointInPass(int n, int count)
{
    // The remainder takes the sign of n in C++: for n = -1 and count = 4 it is -1, which becomes
    // 3. The count must not be zero.
    const int rest = n % count;
    return rest < 0 ? rest + count : rest;
}

// An isotropic compliance: the non-proportional criterion needs crack-tip
// fields, and its ranges do not depend on the elastic constants then.
Matrix6x6 IsotropicUnitCompliance()
{
    // Compliance for a Young's modulus of 1: 1 on the normal diagonal, -0.3 between normal
    // directions and 2 · (1 + 0.3) = 2.6 on the shear diagonal.
    constexpr double kPoisson = 0.3;
    Matrix6x6 S;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            S[6 * i + j] = i == j ? 1.0 : -kPoisson;
    }
    for (int i = 3; i < 6; ++i)
        S[6 * i + i] = 2.0 * (1.0 + kPoisson);
    return S;
}

// Replaces the cycle's extremes by the non-proportional pair: the criterion
// finds the kink angle of the cycle between the two states with the static
// part, and the equivalent range and ratio at that angle.
void ApplyMnpl(EventCycle& cycle, const GrowthParams& params)
{
    // Expects kStatic to be filled but not yet added to kmax and kmin, because the static part is
    // added here when the two states are formed.
    std::unique_ptr<KinkAngleComputer> computer =
        MakeKinkAngleComputer(MnplKink, params.mnplKIcKIIc, params.mnplKIcKIIIc, IsotropicUnitCompliance(),
                              Trivex(1.0, 0.0, 0.0), Trivex(0.0, 1.0, 0.0), true, List<double>());
    // If the factory returns another type, the function leaves before touching the cycle, and
    // mnplApplied stays false.
    auto* mnpl = dynamic_cast<MNPLKinkAngleComputer*>(computer.get());
    if (mnpl == nullptr)
        return;
    mnpl->state1 = cycle.kStatic + cycle.kmax;
    mnpl->state2 = cycle.kStatic + cycle.kmin;
    mnpl->twoCriteria = !params.mnplMserr;
    mnpl->constants.alpha = params.mnplAlpha;
    mnpl->constants.sRatio = params.mnplSratio;
    mnpl->constants.f2 = params.mnplClosureF2;
    mnpl->constants.mu = params.mnplCof;
    // The states, the criterion choice and the constants must all be set before this call; the
    // range and ratio are then evaluated at the angle it returns.
    cycle.kinkAngle = mnpl->Compute(Trivex());
    double ratio = 0.0;
    const double range = mnpl->EvaluateAt(cycle.kinkAngle, ratio);
    // A closed cycle (R = 1) has no range to grow by.
    const double maximum = ratio != 1.0 ? range / (1.0 - ratio) : 0.0;
    // The pair is rebuilt so that its difference is the range and its quotient the ratio: a range
    // of 8 at R = 0.2 gives a maximum of 8 / 0.8 = 10 and a minimum of 2. Both are pure mode I,
    // and the direction survives only in kinkAngle, which kinkGiven marks as set.
    cycle.kmax = Trivex(maximum, 0.0, 0.0);
    cycle.kmin = Trivex(ratio * maximum, 0.0, 0.0);
    cycle.kinkGiven = true;
    cycle.mnplApplied = true;
}

// The maxima must be in place first, as the minima are plain multiples of them; a negative ratio
// turns their signs.
void SetCrystalPair(EventCycle& cycle, double ratio)
{
    cycle.crystalAMin = ScaledVector(cycle.crystalAMax, ratio);
    cycle.crystalBMin = ScaledVector(cycle.crystalBMax, ratio);
}

} // namespace

// An index outside the current list means no temperature, while one outside the next list only
// drops the blend. With 400 now, 500 next and x = 0.25 the result is 425.
double EventTemperatures::At(int index, double x) const
{
    if (index < 0 || index >= current.Count())
        return LoadEvent::NO_TEMPERATURE;
    const double value = current[index];
    if (!interpolate || index >= next.Count())
        return value;
    return value + (next[index] - value) * x;
}

// Common last step of the event kinds: they set kmax, kmin and valid, then call this to add the
// static part, temperature, hold, equivalents and dk. The order inside matters, since each later
// value is computed from the K vectors as the earlier steps left them.
void LoadEvent::FinishCycle(EventCycle& cycle, double x, const PointLoadData& point,
                            const EventTemperatures& temperatures, const GrowthParams& params)
{
    cycle.eventId = eventId;
    cycle.repeatCount = repeatCount;
    cycle.constantDadt = constantDadt;
    cycle.holdStep = holdStep;
    cycle.kinkGiven = false;
    cycle.mnplApplied = false;
    // A cycle that is not valid gets no static part, although its temperature, hold and
    // equivalents are still filled in.
    if (cycle.valid && hasStatic && staticCases.items.Count() > 0) {
        cycle.hasStatic = true;
        cycle.kStatic = staticCases.SumK(x, point);
        if (doMnpl) {
            ApplyMnpl(cycle, params);
        } else {
            // Both ends move by the same vector, so the range stays and the ratio changes: 10 and
            // 2 with a static part of 5 become 15 and 7, still 8 apart.
            cycle.kmax += cycle.kStatic;
            cycle.kmin += cycle.kStatic;
        }
    }
    cycle.temperature = temperatures.At(tempIndex, x);
    cycle.hasTemperature = cycle.temperature != NO_TEMPERATURE;
    cycle.temperatureApplies = cycle.hasTemperature && TemperatureApplies();
    // FOREVER is tested by itself so that it is accepted whatever its sign; other hold times have
    // to be above zero.
    if (hasHold && (holdTime > 0.0 || holdTime == FOREVER)) {
        cycle.holdTime = holdTime;
        cycle.kHold = holdCases.SumK(x, point);
        cycle.hasHold = true;
    }
    // Taken after the static part or the non-proportional pair has been applied, so keqMax and
    // keqMin describe the final vectors.
    cycle.keqMax = params.EquivalentK(cycle.kmax);
    cycle.keqMin = params.EquivalentK(cycle.kmin);
    cycle.keqHold = params.EquivalentK(cycle.kHold);
    cycle.keqStatic = params.EquivalentK(cycle.kStatic);
    // Vectors and equivalents are exchanged together to stay matched: keqMax 5 and keqMin 10
    // become 10 and 5. This has to happen before dk is formed, or the range would point the other
    // way.
    if (reverseSense && cycle.keqMin > cycle.keqMax) {
        std::swap(cycle.kmax, cycle.kmin);
        std::swap(cycle.keqMax, cycle.keqMin);
        cycle.swapped = true;
    }
    cycle.hasPartName = !partName.IsEmpty();
    if (cycle.hasPartName)
        cycle.partName = partName;
    constexpr int kKinkOnKmax = 1;
    // In this mode dk is the whole maximum, and returning here also bypasses the closure scaling
    // below.
    if (params.kinkParameter == kKinkOnKmax) {
        cycle.dk = cycle.kmax;
        return;
    }
    // Example with closure: kmax (10, 4, 0) and kmin (-5, -2, 0) give dk (15, 6, 0); the factor 10
    // / 15 reduces it to (10, 4, 0). The test for a nonzero dk.x protects the division.
    cycle.dk = cycle.kmax - cycle.kmin;
    // With closure only the open part of the range counts in mode I; the
    // shear components keep their ratio to it.
    if (params.closureFlag && cycle.kmin.x < 0.0 && cycle.dk.x != 0.0)
        cycle.dk *= cycle.kmax.x / cycle.dk.x;
}

// The base kind only resets the cycle. FinishCycle is not called, so even the event id and repeat
// count are not copied.
EventCycle& LoadEvent::GenerateCycles(EventCycle& cycle, double, const PointLoadData&, const EventTemperatures&, int,
                                      const GrowthParams&)
{
    cycle = EventCycle();
    return cycle;
}

// Sets no kmax or kmin of its own; what the cycle carries comes from FinishCycle, chiefly the hold
// and the temperature.
EventCycle& HoldEvent::GenerateCycles(EventCycle& cycle, double x, const PointLoadData& point,
                                      const EventTemperatures& temperatures, int, const GrowthParams& params)
{
    cycle = EventCycle();
    FinishCycle(cycle, x, point, temperatures, params);
    return cycle;
}

EventCycle& SimpleCyclic::GenerateCycles(EventCycle& cycle, double x, const PointLoadData& point,
                                         const EventTemperatures& temperatures, int, const GrowthParams& params)
{
    cycle = EventCycle();
    cycle.kmax = kmax.SumK(x, point);
    // The ratio r applies to the cyclic part alone. With kmax 10 and r = 0.1 the minimum is 1, and
    // a static part of 5 added later gives 15 and 6, a final ratio of 0.4.
    cycle.kmin = r * cycle.kmax;
    cycle.valid = true;
    if (params.crystallographicKs) {
        if (cycle.kmax.x > 0.0) {
            cycle.crystalAMax = kmax.SumCrystalA(x, point);
            cycle.crystalBMax = kmax.SumCrystalB(x, point);
        }
        SetCrystalPair(cycle, r);
        cycle.crystalPair = point.PointPair(x);
    }
    FinishCycle(cycle, x, point, temperatures, params);
    return cycle;
}

// The load point is not used, and the fraction enters only through the
// blends of an interpolating point or temperature list.
bool SimpleCyclic::SteadyCycles(const PointLoadData& point, const EventTemperatures& temperatures) const
{
    return !point.interpolate && !temperatures.interpolate;
}

EventCycle& HCFSimpleCyclic::GenerateCycles(EventCycle& cycle, double x, const PointLoadData& point,
                                            const EventTemperatures& temperatures, int, const GrowthParams& params)
{
    cycle = EventCycle();
    if (kmax.items.Count() > 0) {
        // Only the first item of the list is used; further items have no effect on this event
        // kind.
        const LoadStepList::LoadStepItem& first = kmax.items[0];
        if (first.subStep == LoadStepList::SUB_ALL) {
            const UPair<int> range = SubStepsOf(point, first.step);
            double largest = 0.0;
            bool found = false;
            for (int i = range.first; i <= range.second; ++i) {
                const Trivex k = point.K(first.step, i, x);
                if (IsMissingK(k))
                    continue;
                const Trivex scaled = k * first.scale;
                // States compete by magnitude but keep their sign, so an equivalent of -12 beats 8
                // and its vector becomes kmax. The found flag lets the first available state in
                // even when its size is 0, and ties keep the earlier sub-step.
                const double size = std::fabs(params.EquivalentK(scaled));
                if (!found || size > largest) {
                    cycle.kmax = scaled;
                    largest = size;
                    found = true;
                }
            }
        } else {
            cycle.kmax = ScaledKOrZero(point, first.step, first.subStep, x, first.scale);
        }
    }
    cycle.kmin = r * cycle.kmax;
    cycle.valid = true;
    FinishCycle(cycle, x, point, temperatures, params);
    return cycle;
}

EventCycle& NonPropCyclic::GenerateCycles(EventCycle& cycle, double x, const PointLoadData& point,
                                          const EventTemperatures& temperatures, int, const GrowthParams& params)
{
    cycle = EventCycle();
    cycle.kmax = kmax.SumK(x, point);
    cycle.kmin = kmin.SumK(x, point);
    cycle.valid = true;
    if (params.crystallographicKs) {
        cycle.crystalAMax = kmax.SumCrystalA(x, point);
        cycle.crystalBMax = kmax.SumCrystalB(x, point);
        cycle.crystalAMin = kmin.SumCrystalA(x, point);
        cycle.crystalBMin = kmin.SumCrystalB(x, point);
        cycle.crystalPair = point.PointPair(x);
    }
    FinishCycle(cycle, x, point, temperatures, params);
    return cycle;
}

EventCycle& LowCycleRevEvent::GenerateCycles(EventCycle& cycle, double x, const PointLoadData& point,
                                             const EventTemperatures& temperatures, int, const GrowthParams& params)
{
    cycle = EventCycle();
    // Only the peak is set; kmin keeps its reset value until FinishCycle adds a static part.
    cycle.kmax = ScaledKOrZero(point, k.step, k.subStep, x, k.scale);
    cycle.valid = true;
    FinishCycle(cycle, x, point, temperatures, params);
    return cycle;
}

// Places the vibration v around the steady state s so that kmax lies on the side where v has a
// positive equivalent g. For s.x = 20, v.x = -3 and g = -3 the signs flip, giving 23 and 17
// instead of 17 and 23. A g of zero also counts as flipped.
void HighCycleEvent::Combine(EventCycle& cycle, const Trivex& s, const Trivex& v, double g)
{
    cycle.signFlipped = !(g > 0.0);
    cycle.kmax = cycle.signFlipped ? s - v : s + v;
    cycle.kmin = cycle.signFlipped ? s + v : s - v;
}

EventCycle& HighCycleEvent::GenerateCycles(EventCycle& cycle, double x, const PointLoadData& point,
                                           const EventTemperatures& temperatures, int, const GrowthParams& params)
{
    cycle = EventCycle();
    const Trivex s = ScaledKOrZero(point, kstat.step, kstat.subStep, x, kstat.scale);
    Trivex v;
    double g = 0.0;
    // Stays -1 when no particular sub-step supplied the vibration: the final K of the step was
    // used, or the search found none.
    int used = -1;
    if (kvib.subStep == LoadStepList::SUB_NONE) {
        v = kvib.scale * point.KFinal(kvib.step, x);
        g = params.EquivalentK(v);
    } else if (kvib.subStep == LoadStepList::SUB_MAX) {
        // The sub-step of largest magnitude, with its sign.
        const UPair<int> range = SubStepsOf(point, kvib.step);
        // Needed besides the comparison, because g starts at 0 and a first state with equivalent 0
        // would otherwise never be recorded. If every sub-step lacks a K, v stays zero and both
        // ends of the cycle equal the steady state.
        bool found = false;
        for (int i = range.first; i <= range.second; ++i) {
            const Trivex k = point.K(kvib.step, i, x);
            if (IsMissingK(k))
                continue;
            // Scaled before the equivalent is taken, so g carries the sign that Combine needs,
            // including that of a negative scale.
            const Trivex w = kvib.scale * k;
            const double value = params.EquivalentK(w);
            if (!found || std::fabs(value) > std::fabs(g)) {
                v = w;
                g = value;
                used = i;
                found = true;
            }
        }
    } else if (kvib.subStep == LoadStepList::SUB_FINAL) {
        // The code for the final sub-step is resolved to its number, so subStepUsed reports the
        // real sub-step.
        used = SubStepsOf(point, kvib.step).second;
        v = kvib.scale * point.K(kvib.step, used, x);
        g = params.EquivalentK(v);
    } else {
        used = kvib.subStep;
        v = kvib.scale * point.K(kvib.step, used, x);
        g = params.EquivalentK(v);
    }
    Combine(cycle, s, v, g);
    cycle.valid = true;
    cycle.subStepUsed = used;
    FinishCycle(cycle, x, point, temperatures, params);
    return cycle;
}

// Same combination as HighCycleEvent, but the vibration's sub-step goes to the point unchanged,
// without a search over the step.
EventCycle& HCFResonanceBlossom::GenerateCycles(EventCycle& cycle, double x, const PointLoadData& point,
                                                const EventTemperatures& temperatures, int,
                                                const GrowthParams& params)
{
    cycle = EventCycle();
    const Trivex s = ScaledKOrZero(point, kstat.step, kstat.subStep, x, kstat.scale);
    const Trivex v = kvib.scale * point.K(kvib.step, kvib.subStep, x);
    Combine(cycle, s, v, params.EquivalentK(v));
    cycle.valid = true;
    cycle.subStepUsed = kvib.subStep;
    FinishCycle(cycle, x, point, temperatures, params);
    return cycle;
}

EventCycle& TransientEvent::GenerateCycles(EventCycle& cycle, double x, const PointLoadData& point,
                                           const EventTemperatures& temperatures, int, const GrowthParams& params)
{
    cycle = EventCycle();
    cycle.valid = true;
    // Leaves early because the first item is read below; the cycle still counts as valid.
    if (cases.items.Count() == 0) {
        FinishCycle(cycle, x, point, temperatures, params);
        return cycle;
    }
    const bool crystal = params.crystallographicKs;
    const LoadStepList::LoadStepItem& first = cases.items[0];
    const UPair<int> firstRange = SubStepsOf(point, first.step);
    int startSub = first.subStep;
    // A step given as a whole starts from its last sub-step, as one given by its final sub-step
    // does. The loop below visits that state again, which changes nothing because ties are not
    // replaced.
    if (first.subStep == LoadStepList::SUB_FINAL || first.subStep == LoadStepList::SUB_ALL)
        startSub = firstRange.second;
    Trivex start;
    if (first.subStep != LoadStepList::SUB_ALL || firstRange.first <= firstRange.second)
        start = point.K(first.step, startSub, x);
    // The starting state serves as both ends, so an event with a single state ends with kmax equal
    // to kmin.
    if (!IsMissingK(start)) {
        start = start * first.scale;
        cycle.kmax = start;
        cycle.kmin = start;
        if (crystal && start.x > 0.0) {
            cycle.crystalAMax = ScaledVector(point.CrystalA(first.step, startSub, x), first.scale);
            cycle.crystalBMax = ScaledVector(point.CrystalB(first.step, startSub, x), first.scale);
            cycle.crystalAMin = cycle.crystalAMax;
            cycle.crystalBMin = cycle.crystalBMax;
        }
    }
    // Both bounds start from the same equivalent and move apart. Starting at 6 with states 4, 9,
    // 6, the 4 becomes the lowest and the 9 the highest, and each takes its whole K vector along.
    double highest = params.EquivalentK(cycle.kmax);
    double lowest = highest;
    for (const LoadStepList::LoadStepItem& item : cases.items) {
        const UPair<int> range = SubStepsOf(point, item.step);
        int from = item.subStep;
        int to = item.subStep;
        if (item.subStep == LoadStepList::SUB_ALL) {
            from = range.first;
            to = range.second;
        } else if (item.subStep == LoadStepList::SUB_FINAL) {
            from = to = range.second;
        }
        // An explicit sub-step has equal bounds and runs once; a whole step runs over its range,
        // and an empty range adds nothing.
        for (int j = from; j <= to; ++j) {
            const Trivex k = point.K(item.step, j, x);
            if (IsMissingK(k))
                continue;
            const Trivex v = k * item.scale;
            const double value = params.EquivalentK(v);
            // Ties keep the earlier case.
            if (highest < value) {
                cycle.kmax = v;
                highest = value;
            }
            if (lowest > value) {
                cycle.kmin = v;
                lowest = value;
            }
            if (!crystal)
                continue;
            const bool open = v.x > 0.0;
            const Vec4D a = open ? ScaledVector(point.CrystalA(item.step, j, x), item.scale) : Vec4D();
            const Vec4D b = open ? ScaledVector(point.CrystalB(item.step, j, x), item.scale) : Vec4D();
            // Each plane keeps its own extremes, which may come from different states, unlike kmax
            // and kmin, which are whole states. Values (3, 1) and then (2, 5) on two planes give
            // maxima (3, 5) and minima (2, 1).
            for (int c = 0; c < 4; ++c) {
                cycle.crystalAMax.v[c] = std::max(cycle.crystalAMax.v[c], a.v[c]);
                cycle.crystalBMax.v[c] = std::max(cycle.crystalBMax.v[c], b.v[c]);
                cycle.crystalAMin.v[c] = std::min(cycle.crystalAMin.v[c], a.v[c]);
                cycle.crystalBMin.v[c] = std::min(cycle.crystalBMin.v[c], b.v[c]);
            }
        }
    }
    FinishCycle(cycle, x, point, temperatures, params);
    return cycle;
}

// Adds up the contributions of all spectra at one load index. The sums are built before
// FinishCycle, so the static part is added once and not per spectrum.
EventCycle& SpectrumEvent::GenerateCycles(EventCycle& cycle, double x, const PointLoadData& point,
                                          const EventTemperatures& temperatures, int loadIndex,
                                          const GrowthParams& params)
{
    cycle = EventCycle();
    cycle.valid = true;
    for (int i = 0; i < spectra.Count(); ++i) {
        LoadSpectrum& spectrum = spectra[i];
        const int cycles = spectrum.NumCycles();
        // A spectrum without cycles has no range at any load point.
        if (cycles <= 0) {
            // This exit must come before the index is wrapped, which divides by the cycle count.
            // FinishCycle still runs afterwards, but without adding a static part.
            cycle.valid = false;
            cycle.morePoints = false;
            break;
        }
        LoadSpectrum::SpectrumItem range;
        // Spectra of different length each wrap by their own count: at load index 7 a spectrum of
        // 3 cycles supplies cycle 1, while one of 10 supplies cycle 7.
        if (!spectrum.CycleAt(PointInPass(loadIndex, cycles), range)) {
            cycle.morePoints = false;
            break;
        }
        const Trivex reference = i < spectrumSteps.Count() ? spectrumSteps[i].SumK(x, point) : Trivex();
        // A negative load step means the scale applies to the spectrum's reference K; otherwise it
        // applies to the K of the named step and sub-step. The maximum and minimum choose
        // separately.
        cycle.kmax += range.maxLoadStep < 0 ? reference * range.maxScale
                                            : range.maxScale * point.K(range.maxLoadStep, range.maxSubStep, x);
        cycle.kmin += range.minLoadStep < 0 ? reference * range.minScale
                                            : range.minScale * point.K(range.minLoadStep, range.minSubStep, x);
    }
    cycle.loadIndex = loadIndex;
    FinishCycle(cycle, x, point, temperatures, params);
    return cycle;
}

EventCycle& MultiSpectraEvent::GenerateCycles(EventCycle& cycle, double x, const PointLoadData& point,
                                              const EventTemperatures& temperatures, int loadIndex,
                                              const GrowthParams& params)
{
    cycle = EventCycle();
    cycle.loadIndex = loadIndex;
    // Without time points there is no combination to take.
    if (timePoints.Count() == 0) {
        // Returns before valid is set to true, so FinishCycle fills in the shared fields without a
        // static part.
        cycle.morePoints = false;
        FinishCycle(cycle, x, point, temperatures, params);
        return cycle;
    }
    // These members are scratch space for the current call. They are cleared and filled once, so
    // that every time point reuses the sums instead of computing them again.
    listSums_.Clear();
    listEquivalents_.Clear();
    for (LoadStepList& steps : spectrumSteps) {
        listSums_.Append(steps.SumK(x, point));
        listEquivalents_.Append(params.EquivalentK(listSums_[-1]));
    }
    auto combination = [this](const List<double>& row) {
        Trivex sum;
        for (int k = 0; k < listSums_.Count() && k < row.Count(); ++k)
            sum += row[k] * listSums_[k];
        return sum;
    };
    // The rank of a time point is the weighted sum of the lists' equivalents, not the equivalent
    // of the combined K: weights (1, 0.5) on equivalents 10 and 4 give 12. Weights or lists
    // without a counterpart are ignored.
    auto score = [this](const List<double>& row) {
        double sum = 0.0;
        for (int k = 0; k < listEquivalents_.Count() && k < row.Count(); ++k)
            sum += row[k] * listEquivalents_[k];
        return sum;
    };
    // The first time point is the minimum by definition; no later row is tested for a lower score.
    // If none scores higher either, kmax stays equal to kmin.
    cycle.kmin = combination(timePoints[0]);
    cycle.kmax = cycle.kmin;
    double best = score(timePoints[0]);
    for (const List<double>& row : timePoints) {
        const double value = score(row);
        // Ties keep the earlier row, and the K combination is formed only for a row that takes the
        // lead.
        if (best < value) {
            cycle.kmax = combination(row);
            best = value;
        }
    }
    cycle.valid = true;
    FinishCycle(cycle, x, point, temperatures, params);
    return cycle;
}

} // namespace ZTools
