/*
 * Answers queries on a crack-growth history, edits it, and reads and writes it as text; the
 * history nests points in fronts in steps, beside a list of load-step maps keyed by crack step.
 * The Ensure methods grow the nest from the outside in and the front setters go through them,
 * while queries only index what exists. Presence bits decide whether a value counts, so whatever
 * sets or drops a value must keep its bit in step. ReduceModalSteps changes maps and Ks together
 * because a map gives the position of a result set in Ks. CrackGrowthWrapper handles the body
 * text.
 */
#include "records/CrackGrowthData.h"

#include "base/NumberText.h"
#include "base/ReadAllOrNothing.h"
#include "records/CrackGrowthWrappers.h"
#include "records/HouseFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

using ZTools::FileIterator;
using ZTools::LeanList;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;
using ZTools::UPair;

namespace ZTools {

namespace {

// Whether a list index (negative counting from the end) is valid.
bool IsValidIndex(int index, int count)
{
    return index >= -count && index < count;
}

// The number of entries a list needs for an index to exist.
int NeededCount(int index)
{
    // Index 2 needs 3 entries, and so does -3, which then names the first of them.
    return index < 0 ? -index : index + 1;
}

// Appends fresh entries until the index exists and never shortens the list: with 2 entries, index
// 4 adds three, and index 1 or -2 adds none.
template <class T>
void GrowTo(List<T>& list, int index)
{
    const int needed = NeededCount(index);
    while (list.Count() < needed) {
        list.AppendDefault();
        list[-1] = T();
    }
}

// Largest and smallest entry of a non-empty list.
UPair<double> RangeOf(const LeanList<double>& values)
{
    // Both ends start from the first entry, so callers must rule out an empty list. Starting from
    // 0 instead would give a wrong maximum when all values are negative.
    UPair<double> range{values[0], values[0]};
    for (double value : values) {
        range.first = std::max(range.first, value);
        range.second = std::min(range.second, value);
    }
    return range;
}

double SumOf(const LeanList<double>& values)
{
    double sum = 0.0;
    for (double value : values)
        sum += value;
    return sum;
}

// The two result sets that replace 72 modal sub-steps: the amplitude and
// phase of the K_I pair give the peak, and its negative follows.
void AppendModalPeak(LeanList<Trivex>& out, const Trivex& a, const Trivex& b)
{
    // Takes a as the cosine part and b as the sine part of one cycle, so K_I peaks at sqrt(a.x^2 +
    // b.x^2), at the angle atan2(b.x, a.x). K_II and K_III are not their own peaks but their
    // values at that same angle. With a = (3, 1, 0) and b = (4, 0, 0), K_I is 5 and K_II is 1 *
    // cos(atan2(4, 3)) = 0.6.
    const double peakI = std::sqrt(a.x * a.x + b.x * b.x);
    const double phase = M_PI / 2.0 - std::atan2(b.x, a.x);
    const double peakII = std::sqrt(a.y * a.y + b.y * b.y) * std::sin(std::atan2(b.y, a.y) + phase);
    const double peakIII = std::sqrt(a.z * a.z + b.z * b.z) * std::sin(std::atan2(b.z, a.z) + phase);
    out.Append(Trivex(peakI, peakII, peakIII));
    out.Append(Trivex(-peakI, -peakII, -peakIII));
}

// Ks rebuilt over the remembered modal ranges (first and last result set of
// each 72-sub-step load step, ending with a guard pair).
LeanList<Trivex> ReducedKs(const LeanList<Trivex>& ks, const List<UPair<int>>& modalRanges)
{
    // Only the current range is compared with s, so the ranges must come in ascending order of
    // their first result set. A list of 74 entries with a modal range starting at 1 shrinks to 4:
    // entry 0, the two peaks, and entry 73.
    constexpr int modalCount = 72;
    LeanList<Trivex> reduced;
    int range = 0;
    int s = 0;
    while (s < ks.Count()) {
        // A list shorter than the map promises is copied as it is.
        if (range < modalRanges.Count() && modalRanges[range].first == s && s + modalCount <= ks.Count()) {
            // 18 is a quarter of the 72 sub-steps, so the two entries lie 90 degrees apart and
            // give the cosine and sine parts.
            AppendModalPeak(reduced, ks[s], ks[s + 18]);
            s += modalCount;
            ++range;
            continue;
        }
        reduced.Append(ks[s]);
        ++s;
    }
    return reduced;
}

} // namespace

// "tip:250" gives the name "tip" and the value 0.25; "500" gives the name "500" and the value 0.5.
// The divisor is a double, since an integer division would turn every fraction below one into 0.
FractionalPart FractionalPart::Parse(const char* text)
{
    const String whole(text);
    const int colon = whole.Find(':');
    FractionalPart part;
    if (colon < 0) {
        part.name = whole;
        part.value = ZTools::LeadingInt(text) / 1000.0;
        return part;
    }
    part.name = whole.Substring(0, colon);
    part.value = ZTools::LeadingInt(text + colon + 1) / 1000.0;
    return part;
}

// Copies the extras themselves, not the pointer, so two points never share them and changing a
// copied point leaves the source as it was.
FrontPoint::ExtrasHolder::ExtrasHolder(const ExtrasHolder& other)
    : part(other.part ? std::make_unique<FrontPointExtras>(*other.part) : nullptr)
{
}

// Reuses the block this holder already owns when both sides have extras, and drops it when the
// source has none, so the target goes back to reading defaults.
FrontPoint::ExtrasHolder& FrontPoint::ExtrasHolder::operator=(const ExtrasHolder& other)
{
    if (this == &other)
        return *this;
    if (!other.part)
        part.reset();
    else if (part)
        *part = *other.part;
    else
        part = std::make_unique<FrontPointExtras>(*other.part);
    return *this;
}

// One constant default object serves all points without extras. A reference got from Extras()
// before the first EditExtras() therefore keeps showing the defaults and not the values set later.
const FrontPointExtras& FrontPoint::NoExtras()
{
    static const FrontPointExtras none;
    return none;
}

// Merely calling this makes HasExtras() true. The presence bit of the member being changed is not
// touched here; the caller has to set it.
FrontPointExtras& FrontPoint::EditExtras()
{
    if (!extras.part)
        extras.part = std::make_unique<FrontPointExtras>();
    return *extras.part;
}

// KAng and Ext lose only their bits and keep their old numbers, so test the bit before using
// either. Position, axes, node and section ids and the extras stay valid.
void FrontPoint::ClearSifData()
{
    Ks.Clear();
    Gs.Clear();
    CODs.Clear();
    Js.Clear();
    Ts.Clear();
    Temp.Clear();
    EPJs.Clear();
    FExt.Clear();
    FAng.Clear();
    presence &= ~(HAS_KS | HAS_GS | HAS_CODS | HAS_JS | HAS_TS | HAS_TEMP | HAS_EPJS | HAS_FEXT | HAS_FANG |
                  HAS_KANG | HAS_EXT);
}

// Searches from the back, so the entry nearest the end that starts at or before the step wins.
// With maps starting at 0 and 5, step 3 gets the first and step 7 the second. A step before every
// start gets the first map, so the result is null only when no map is stored.
const LoadStepMap* CrackGrowthData::GetLoadStepMap(int step) const
{
    if (loadCaseMaps.Count() == 0)
        return nullptr;
    if (step == -1)
        return &loadCaseMaps[-1].second;
    for (int i = loadCaseMaps.Count() - 1; i >= 0; --i) {
        if (loadCaseMaps[i].first <= step)
            return &loadCaseMaps[i].second;
    }
    return &loadCaseMaps[0].second;
}

LoadStepMap* CrackGrowthData::GetLoadStepMap(int step)
{
    // as_const selects the const overload; without it this method would call itself without end.
    // Casting const away is allowed because this object is not const here.
    return const_cast<LoadStepMap*>(std::as_const(*this).GetLoadStepMap(step));
}

// The returned reference may be to the caller's own object, which must then outlive its use. When
// a stored map is found, fallback is not touched.
LoadStepMap& CrackGrowthData::LoadStepMapOr(int step, LoadStepMap& fallback)
{
    if (LoadStepMap* map = GetLoadStepMap(step))
        return *map;
    fallback = LoadStepMap();
    // One load step per result set that the first point holds: its SIFs,
    // or, for data without SIFs (energy release rates, J, openings), the
    // longest of its other per-result-set lists.
    if (steps.Count() > 0 && steps[0].fronts.Count() > 0 && steps[0].fronts[0].points.Count() > 0) {
        // Point 0 of front 0 in step 0 speaks for the whole history. With no Ks, 3 Gs and 1 Js,
        // the map gets 3 load steps; without such a point it stays empty.
        const FrontPoint& first = steps[0].fronts[0].points[0];
        int sets = first.Ks.Count();
        if (sets == 0)
            sets = std::max({first.Gs.Count(), first.Js.Count(), first.CODs.Count()});
        fallback.EnsureSteps(sets);
    }
    return fallback;
}

// The default map is stored for step 0, so it covers the whole history and the lookup at the end
// cannot return null. The reference returned by LoadStepMapOr can be ignored, because with no
// stored map it is always the object passed in.
LoadStepMap& CrackGrowthData::EnsureLoadStepMap(int step)
{
    if (loadCaseMaps.Count() == 0) {
        LoadStepMap made;
        LoadStepMapOr(step, made);
        loadCaseMaps.Append(ZTools::Pair<int, LoadStepMap>{0, made});
    }
    return *GetLoadStepMap(step);
}

void CrackGrowthData::SetLoadStepMap(int step, const LoadStepMap& map)
{
    // Turned into a real index before storing, so the map stays tied to that step when more steps
    // are appended later.
    if (step == -1)
        step = steps.Count() - 1;
    for (auto& entry : loadCaseMaps) {
        if (entry.first == step) {
            entry.second = map;
            return;
        }
    }
    // Only an entry with exactly this step is replaced; otherwise the map goes to the end, where
    // GetLoadStepMap looks first.
    loadCaseMaps.Append(ZTools::Pair<int, LoadStepMap>{step, map});
}

bool CrackGrowthData::LastPointHas(std::uint32_t bit) const
{
    if (steps.Count() == 0 || steps[-1].fronts.Count() == 0 || steps[-1].fronts[0].points.Count() == 0)
        return false;
    return (steps[-1].fronts[0].points[0].presence & bit) != 0;
}

// Puts on the list every scanned step that has a point for which counts(point)
// holds; true when some scanned step has none.
template <class Count>
bool CrackGrowthData::ScanSteps(List<int>& stepList, bool skipLastStep, Count counts) const
{
    // The list and the return value answer different questions: the list holds steps with at least
    // one match, the result tells whether some step had no match. A step without points counts as
    // having none.
    stepList.Clear();
    bool stepWithoutAny = false;
    // With no steps and skipLastStep set this is -1, and the loop does not run.
    const int stepCount = skipLastStep ? steps.Count() - 1 : steps.Count();
    for (int s = 0; s < stepCount; ++s) {
        bool found = false;
        for (const CrackFront& front : steps[s].fronts) {
            for (const FrontPoint& point : front.points) {
                if (counts(point)) {
                    found = true;
                    break;
                }
            }
            // The inner break leaves only the points loop; this one ends the search through the
            // step's fronts, so a step is listed at most once.
            if (found)
                break;
        }
        if (found)
            stepList.Append(s);
        else
            stepWithoutAny = true;
    }
    return stepWithoutAny;
}

// Looks for counterexamples: a step is listed when one of its points carries none of the bits. A
// history without points therefore yields true, and with several bits any one of them is enough
// for a point.
bool CrackGrowthData::AllPointsHaveFlag(std::uint32_t bits, bool skipLastStep) const
{
    List<int> stepsWithout;
    ScanSteps(stepsWithout, skipLastStep, [bits](const FrontPoint& point) { return !(point.presence & bits); });
    return stepsWithout.Count() == 0;
}

// Result set r exists only in a list of more than r entries, so a point with r or fewer is the
// counterexample.
bool CrackGrowthData::AllPointsHaveResultSet(int r, bool skipLastStep) const
{
    List<int> stepsWithout;
    ScanSteps(stepsWithout, skipLastStep, [r](const FrontPoint& point) { return point.Ks.Count() <= r; });
    return stepsWithout.Count() == 0;
}

void CrackGrowthData::EnsureCrackSteps(int step)
{
    GrowTo(steps, step);
}

// The step must exist before its front list can be indexed, so growth runs from the outside in.
// Front and point follow the same negative rule as the step: -1 on an empty list creates one
// entry.
void CrackGrowthData::EnsureStepFront(int step, int front)
{
    EnsureCrackSteps(step);
    GrowTo(steps[step].fronts, front);
}

void CrackGrowthData::EnsureStepFrontPoint(int step, int front, int point)
{
    EnsureStepFront(step, front);
    GrowTo(steps[step].fronts[front].points, point);
}

void CrackGrowthData::ClearFrontPoints(int step, int front)
{
    // The step is tested first because the front test already indexes it. Clearing removes only
    // the points; the front's flags and other values stay.
    if (IsValidIndex(step, steps.Count()) && IsValidIndex(front, steps[step].fronts.Count())) {
        steps[step].fronts[front].points.Clear();
        return;
    }
    EnsureStepFront(step, front);
}

// userStepIndex has no presence bit of its own, so a step with no flag at all reports 0 even if
// the member was set.
int CrackGrowthData::UserStepIndex(int step) const
{
    const CrackStep& crackStep = steps[step];
    return crackStep.presence == 0 ? 0 : crackStep.userStepIndex;
}

double CrackGrowthData::TotalCycles() const
{
    double total = 0.0;
    for (const CrackStep& step : steps) {
        if (step.presence & CrackStep::HAS_CYCLES)
            total += static_cast<double>(step.cycles);
    }
    return total;
}

// NumFrontPoints returns 0 for a step or front that does not exist, so this one test also covers
// both of them. Negative front and point indices are refused; only the step may count from the
// end.
bool CrackGrowthData::PointHasFlag(int step, int front, int point, std::uint32_t bits) const
{
    if (point < 0 || point >= NumFrontPoints(step, front))
        return false;
    if (step < 0)
        step += steps.Count();
    return (steps[step].fronts[front].points[point].presence & bits) != 0;
}

int CrackGrowthData::NumFrontPoints(int step, int front) const
{
    if (step < 0)
        step += steps.Count();
    if (step < 0 || step >= steps.Count() || front < 0 || front >= steps[step].fronts.Count())
        return 0;
    return steps[step].fronts[front].points.Count();
}

const FrontPoint& CrackGrowthData::Point(int step, int front, int point) const
{
    return steps[step].fronts[front].points[point];
}

// Ext is the distance and KAng the direction in the plane of the local x and y axes: angle 0 moves
// along x, pi/2 along y. The presence bits are not looked at, so the caller must know that Coord,
// Axes, KAng and Ext are set.
Trivex CrackGrowthData::NewPointPosition(int step, int front, int point) const
{
    const FrontPoint& p = Point(step, front, point);
    const double c = std::cos(p.KAng);
    const double s = std::sin(p.KAng);
    const Trivex& x = p.Axes[0];
    const Trivex& y = p.Axes[1];
    return {p.Coord.x + p.Ext * (c * x.x + s * y.x), p.Coord.y + p.Ext * (c * x.y + s * y.y),
            p.Coord.z + p.Ext * (c * x.z + s * y.z)};
}

// Builds each reduced map beside the old one, because the result indices of the modal ranges can
// only be taken from the old numbering. Load steps count from 1, and each keeps its number and
// label.
void CrackGrowthData::ReduceModalSteps()
{
    constexpr int modalSubSteps = 72;
    for (auto& entry : loadCaseMaps) {
        LoadStepMap& old = entry.second;
        LoadStepMap reduced;
        List<UPair<int>> modalRanges;
        for (int j = 1; j <= old.NumLoadSteps(); ++j) {
            reduced.EnsureSteps(j);
            if (const String* label = old.Labels().Find(j))
                reduced.SetLabel(j, *label);
            const UPair<int> range = old.SubStepRange(j);
            // Both ends of the range are included, so 72 sub-steps such as 1 to 72 differ by 71.
            if (range.second - range.first == modalSubSteps - 1) {
                modalRanges.Append(UPair<int>{old.ResultIndex(j, range.first), old.ResultIndex(j, range.second)});
                reduced.AddSubStep(j, 1);
                reduced.AddSubStep(j, 2);
                continue;
            }
            // A load step without sub-steps has nothing to copy, but EnsureSteps has already given
            // it its place in the new map.
            if (range.second == -1)
                continue;
            for (int sub = range.first; sub <= range.second; ++sub)
                reduced.AddSubStep(j, sub);
        }
        modalRanges.Append(UPair<int>{100000, 100000});
        // Replaced only now, since the loop above still reads the old map. A map whose crack step
        // does not exist is reduced as well; only the Ks part is skipped.
        old = reduced;

        const int crackStep = entry.first;
        if (crackStep < 0 || crackStep >= steps.Count())
            continue;
        for (CrackFront& front : steps[crackStep].fronts) {
            for (FrontPoint& point : front.points)
                point.Ks = ReducedKs(point.Ks, modalRanges);
        }
    }
}

Trivex CrackGrowthData::SumSifs(int step, int front, int point) const
{
    Trivex sum;
    for (const Trivex& k : Point(step, front, point).Ks)
        sum += k;
    return sum;
}

double CrackGrowthData::SumJ(int step, int front, int point) const
{
    return SumOf(Point(step, front, point).Js);
}

double CrackGrowthData::SumT(int step, int front, int point) const
{
    return SumOf(Point(step, front, point).Ts);
}

UPair<double> CrackGrowthData::JRange(int step, int front, int point) const
{
    return RangeOf(Point(step, front, point).Js);
}

UPair<double> CrackGrowthData::TRange(int step, int front, int point) const
{
    return RangeOf(Point(step, front, point).Ts);
}

UPair<double> CrackGrowthData::TempRange(int step, int front, int point) const
{
    return RangeOf(Point(step, front, point).Temp);
}

double CrackGrowthData::MaxTemp(int step, int front, int point) const
{
    return TempRange(step, front, point).first;
}

double CrackGrowthData::MinTemp(int step, int front, int point) const
{
    return TempRange(step, front, point).second;
}

// Returns whole entries, so K_II and K_III belong to the same result set as the K_I that was
// picked. For (5, 1, 0) and (-2, 9, 0) the first is (5, 1, 0), although its K_II is the smaller.
UPair<Trivex> CrackGrowthData::KIRange(int step, int front, int point) const
{
    const LeanList<Trivex>& ks = Point(step, front, point).Ks;
    UPair<Trivex> range{ks[0], ks[0]};
    for (const Trivex& k : ks) {
        if (k.x > range.first.x)
            range.first = k;
        if (k.x < range.second.x)
            range.second = k;
    }
    return range;
}

// K_I values of 4 and -9 give (2 + 3)^2 = 25; the absolute value keeps the root real and drops the
// sign.
Trivex CrackGrowthData::SifRootSum(int step, int front, int point) const
{
    Trivex roots;
    for (const Trivex& k : Point(step, front, point).Ks) {
        roots.x += std::sqrt(std::abs(k.x));
        roots.y += std::sqrt(std::abs(k.y));
        roots.z += std::sqrt(std::abs(k.z));
    }
    return {roots.x * roots.x, roots.y * roots.y, roots.z * roots.z};
}

namespace {

// Makes the step and the front exist, stores the value and sets its bit.
template <class T>
void SetFrontMember(CrackGrowthData& data, int step, int front, T CrackFront::*member, const T& value,
                    std::uint32_t bit)
{
    // Growing comes first, so the reference below is taken to a front that surely exists.
    data.EnsureStepFront(step, front);
    CrackFront& target = data.steps[step].fronts[front];
    target.*member = value;
    target.presence |= bit;
}

} // namespace

// This and the setters below differ only in the member and the bit they pass. The two must name
// the same member, or a stored value would count as missing.
void CrackGrowthData::SetStart(int step, int front, const Trivex& value)
{
    SetFrontMember(*this, step, front, &CrackFront::start, value, CrackFront::HAS_START);
}

void CrackGrowthData::SetStop(int step, int front, const Trivex& value)
{
    SetFrontMember(*this, step, front, &CrackFront::stop, value, CrackFront::HAS_STOP);
}

void CrackGrowthData::SetSymmetry(int step, int front, bool value)
{
    SetFrontMember(*this, step, front, &CrackFront::symmetry, value, CrackFront::HAS_SYMMETRY);
}

void CrackGrowthData::SetExtMult(int step, int front, double value)
{
    SetFrontMember(*this, step, front, &CrackFront::extMult, value, CrackFront::HAS_EXT_MULT);
}

void CrackGrowthData::SetFitFrt(int step, int front, const List<Trivex>& value)
{
    SetFrontMember(*this, step, front, &CrackFront::fitFrt, value, CrackFront::HAS_FIT_FRT);
}

void CrackGrowthData::SetFitOld(int step, int front, const List<Trivex>& value)
{
    SetFrontMember(*this, step, front, &CrackFront::fitOld, value, CrackFront::HAS_FIT_OLD);
}

void CrackGrowthData::SetFitExt(int step, int front, const List<double>& value)
{
    SetFrontMember(*this, step, front, &CrackFront::fitExt, value, CrackFront::HAS_FIT_EXT);
}

void CrackGrowthData::SetFitParams(int step, int front, const FitFrontParams::FitData& value)
{
    SetFrontMember(*this, step, front, &CrackFront::fitParams, value, CrackFront::HAS_FIT_PARAMS);
}

// Unlike the setters this grows nothing: the front must already hold at least as many points as
// the list, for example after EnsureStepFrontPoint.
void CrackGrowthData::MergeFrontPoints(int step, int front, const List<FrontPoint>& points)
{
    const FrontPointWrapper wrapper;
    List<FrontPoint>& targets = steps[step].fronts[front].points;
    for (int i = 0; i < points.Count(); ++i)
        wrapper.Merge(targets[i], points[i]);
}

// Compares only point 0 of front 0 in each step and stops at the first step without one. Counts of
// 3, 3 and 2 give -2. A smallest count of 0 gives 0 even when the steps disagree, the same as no
// data.
int CrackGrowthData::ResultSetCount() const
{
    if (steps.Count() == 0 || steps[0].fronts.Count() == 0 || steps[0].fronts[0].points.Count() == 0)
        return 0;
    int smallest = steps[0].fronts[0].points[0].Ks.Count();
    bool equal = true;
    for (int s = 1; s < steps.Count(); ++s) {
        const CrackStep& step = steps[s];
        if (step.fronts.Count() == 0 || step.fronts[0].points.Count() == 0)
            break;
        const int count = step.fronts[0].points[0].Ks.Count();
        if (count != smallest)
            equal = false;
        smallest = std::min(smallest, count);
    }
    return equal ? smallest : -smallest;
}

// True does not mean that flags are missing. If only step 1 of three has a point without the bits,
// the list is {1} and the result is true because steps 0 and 2 have none.
bool CrackGrowthData::StepsMissingFlags(std::uint32_t bits, List<int>& stepList, bool skipLastStep) const
{
    return ScanSteps(stepList, skipLastStep, [bits](const FrontPoint& point) { return !(point.presence & bits); });
}

bool CrackGrowthData::StepsWithFewResultSets(int n, List<int>& stepList, bool skipLastStep) const
{
    return ScanSteps(stepList, skipLastStep, [n](const FrontPoint& point) { return point.Ks.Count() <= n; });
}

void CrackGrowthData::Read(FileIterator& in)
{
    // The reading must go into the record handed to the lambda, not into this one, or a failure
    // would leave this history half-read.
    ZTools::ReadAllOrNothing(*this, [&in](CrackGrowthData& read) { read.ReadInPlace(in); });
}

void CrackGrowthData::ReadInPlace(FileIterator& in)
{
    presence = 0;
    steps.Clear();
    in.Next();
    // Skips the section's name and "(" if present, so a bare body and a whole section both work.
    // More() is tested first because there is no field to look at after the end.
    while (in.More() && (in.Field(0) == "CRACK_GROWTH_DATA" || in.Field(0) == "("))
        in.Next();
    CrackGrowthWrapper wrapper;
    wrapper.Read(*this, in);
}

void CrackGrowthData::Write(std::ostream& out) const
{
    CrackGrowthWrapper wrapper;
    wrapper.Write(*this, out);
}

void CrackGrowthData::WriteSection(std::ostream& out) const
{
    HouseFormat::WriteLine(out, "CRACK_GROWTH_DATA");
    HouseFormat::WriteLine(out, "(");
    Write(out);
    HouseFormat::WriteLine(out, ")");
}

namespace {

// Stricter than IsValidIndex: negative indices are refused, so the swaps do not count from the
// end.
bool HasIndex(int count, int index)
{
    return index >= 0 && index < count;
}

} // namespace

// The load-step maps are keyed by position and are not exchanged, so each swapped step comes under
// the map in effect at its new index.
bool CrackGrowthData::SwapSteps(int first, int second)
{
    if (!HasIndex(steps.Count(), first) || !HasIndex(steps.Count(), second))
        return false;
    std::swap(steps[first], steps[second]);
    return true;
}

bool CrackGrowthData::SwapFronts(int step, int first, int second)
{
    if (!HasIndex(steps.Count(), step))
        return false;
    ZTools::List<CrackFront>& fronts = steps[step].fronts;
    if (!HasIndex(fronts.Count(), first) || !HasIndex(fronts.Count(), second))
        return false;
    std::swap(fronts[first], fronts[second]);
    return true;
}

// An empty name leaves the step without any presence bit, not with a name that is set but blank.
void CrackGrowthData::AppendStep(const String& name)
{
    CrackStep step;
    if (!name.IsEmpty()) {
        step.presence = CrackStep::HAS_NAME;
        step.name = name;
    }
    steps.Append(step);
}

void ReadCrackGrowthDataSection(CrackGrowthData& data, std::istream& in)
{
    FileIterator lines(in);
    lines.Next();   // "("
    // The body reader stops quietly at the end of the input; in a section that
    // is a file cut short, and taking it would drop the steps that were cut off.
    ReadAllOrNothing(data, [&lines](CrackGrowthData& read) {
        // Calls ReadInPlace and not Read, as the all-or-nothing handling is already around it. A
        // complete body stops on its "ENDFCGD" line, where More() still holds; the test sits
        // inside the lambda so that a failure comes before the result is taken over.
        read.ReadInPlace(lines);
        if (!lines.More())
            HouseFormat::Fail<CrackGrowthData::FormatError>(lines);
    });
    lines.Next();   // ")"
}

} // namespace ZTools
