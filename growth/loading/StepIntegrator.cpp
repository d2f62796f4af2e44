// The step integrator's matching of a crack step's points with the next
// step's fronts, the data interpolated at the matches and the text dump.
#include "growth/loading/StepIntegrator.h"

#include "base/PolyFit3D.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/LoadStepMap.h"

#include <cmath>

namespace ZTools {

namespace {

// The unset temperature of a front point's temperature list.
constexpr double kUnsetTemperature = -10000.0;

// The next step's crack step; throws when the history has no step a + 1.
const CrackStep& NextStep(const CrackGrowthData* growth, int a)
{
    if (growth == nullptr || a < 0 || a + 1 >= growth->steps.Count())
        throw StepIntegrator::MissingData(String::Format("crack step %d: no next crack step", a));
    return growth->steps[a + 1];
}

// Every front of the step has two points or more and its point 1 carries the bits.
void CheckFronts(const CrackStep& step, int index, std::uint32_t bits, const char* what)
{
    for (int i = 0; i < step.fronts.Count(); ++i) {
        const List<FrontPoint>& points = step.fronts[i].points;
        if (points.Count() < 2)
            throw StepIntegrator::MissingData(
                String::Format("crack step %d, front %d: fewer than 2 points", index, i + 1));
        if ((points[1].presence & bits) != bits)
            throw StepIntegrator::MissingData(String::Format("crack step %d, front %d: no %s", index, i + 1, what));
    }
}

Trivex Blend(const Trivex& p, const Trivex& q, double w)
{
    return p * (1.0 - w) + q * w;
}

Vec4D Blend(const Vec4D& p, const Vec4D& q, double w)
{
    Vec4D blend;
    for (int c = 0; c < 4; ++c)
        blend[c] = (1.0 - w) * p[c] + w * q[c];
    return blend;
}

// The blend of two values of which either may be the missing-value marker.
double BlendValue(double p, double q, double w)
{
    if (p == NO_DBL_VALUE || q == NO_DBL_VALUE)
        return NO_DBL_VALUE;
    return (1.0 - w) * p + w * q;
}

// Entry i of a list paired by index with another; `missing` past its end.
template <class List, class Value>
Value PairedEntry(const List& list, int i, const Value& missing)
{
    return i >= 0 && i < list.Count() ? Value(list[i]) : missing;
}

// A front whose last point repeats its first is closed.
bool ClosedFront(const List<FrontPoint>& points)
{
    return points.Count() > 3 && points[0].Coord.Distance(points[-1].Coord) <=
                                     1e-9 * points[0].Coord.Distance(points[points.Count() / 2].Coord);
}

// The place where the plane through p0 with normal n meets the front's curve
// near the hit on its chord from point l to l + 1: the cubic through the
// points l - 1 to l + 2 (a quadratic at an open end), by chord length. A point
// is matched with the next front itself, not with the chord between two of its
// points, which on a front that bulges outwards (a growing penny) lies inside
// it and shortens every extension by the sagitta. The chord hit stays when the
// curve cannot be made or does not cross the plane between the two points.
Trivex OnFrontCurve(const List<FrontPoint>& points, int l, const Trivex& p0, const Trivex& n, const Trivex& chordHit)
{
    const int count = points.Count();
    const bool closed = ClosedFront(points);
    List<Trivex> curvePoints;
    int first = -1;   // index in curvePoints of point l
    for (int k = l - 1; k <= l + 2; ++k) {
        int j = k;
        if (closed && j < 0)
            j += count - 1;
        else if (closed && j >= count)
            j -= count - 1;
        if (j < 0 || j >= count)
            continue;
        if (k == l)
            first = curvePoints.Count();
        curvePoints.Append(points[j].Coord);
    }
    if (curvePoints.Count() < 3 || first < 0)
        return chordHit;
    List<double> places {0.0};
    for (int k = 1; k < curvePoints.Count(); ++k) {
        const double step = curvePoints[k].Distance(curvePoints[k - 1]);
        if (!(step > 0.0))
            return chordHit;
        places.Append(places[-1] + step);
    }
    for (double& place : places)
        place /= places[-1];
    const PolyFit3D curve(curvePoints.Count() - 1, places, curvePoints);
    if (!curve.Fitted())
        return chordHit;
    // The plane's side function is monotone between the two points of a hit
    // segment; bisection keeps the root between them.
    double lo = places[first], hi = places[first + 1];
    double sideLo = n.Dot(curve.Evaluate(lo) - p0);
    const double sideHi = n.Dot(curve.Evaluate(hi) - p0);
    if (sideLo * sideHi > 0.0)
        return chordHit;
    for (int iteration = 0; iteration < 60 && hi - lo > 1e-15; ++iteration) {
        const double mid = 0.5 * (lo + hi);
        const double side = n.Dot(curve.Evaluate(mid) - p0);
        if ((side <= 0.0) == (sideLo <= 0.0)) {
            lo = mid;
            sideLo = side;
        } else {
            hi = mid;
        }
    }
    return curve.Evaluate(0.5 * (lo + hi));
}

void MatchPoint(StepIntegrator::GrowthStepData& record, const FrontPoint& point, const CrackStep& next)
{
    const Trivex& p0 = point.Coord;
    const Trivex& e1 = point.Axes[0];
    const Trivex& normal = point.Axes[2];
    double best = 0.0;
    for (int i = 0; i < next.fronts.Count(); ++i) {
        const List<FrontPoint>& points = next.fronts[i].points;
        for (int l = 0; l + 1 < points.Count(); ++l) {
            const StepIntegrator::SegmentHit hit =
                StepIntegrator::IntersectSegment(p0, e1, normal, points[l].Coord, points[l + 1].Coord);
            if (!hit.hit || (record.matched && hit.distance >= best))
                continue;
            best = hit.distance;
            record.matched = true;
            record.nextFront = i;
            record.segment = l;
            record.segParam = hit.w;
            record.matchPoint = hit.point;
            record.nposNext = (1.0 - hit.w) * points[l].NPos + hit.w * points[l + 1].NPos;
        }
    }
    if (record.matched) {
        const List<FrontPoint>& points = next.fronts[record.nextFront].points;
        record.matchPoint = OnFrontCurve(points, record.segment, p0, normal, record.matchPoint);
    }
}

} // namespace

StepIntegrator::StepIntegrator(CrackGrowthData* growth, GrowthParams* params, ModelMaterials* materials,
                               double maxDepth, double lowerFraction, double upperFraction)
    : growth(growth), params(params), materials(materials), maxDepth(maxDepth), lowerFraction(lowerFraction),
      upperFraction(upperFraction)
{
}

StepIntegrator::~StepIntegrator() = default;

void StepIntegrator::MatchFronts(int a)
{
    const CrackStep& next = NextStep(growth, a);
    const CrackStep& current = growth->steps[a];
    CheckFronts(current, a, FrontPoint::HAS_COORD | FrontPoint::HAS_AXES, "coordinates or axes");
    CheckFronts(next, a + 1, FrontPoint::HAS_COORD, "coordinates");

    stepPoints.Clear();
    for (int j = 0; j < current.fronts.Count(); ++j) {
        const List<FrontPoint>& points = current.fronts[j].points;
        for (int k = 0; k < points.Count(); ++k) {
            stepPoints.AppendDefault();
            GrowthStepData& record = stepPoints[-1];
            record.front = j;
            record.point = k;
            MatchPoint(record, points[k], next);
        }
    }
}

StepIntegrator::SegmentHit StepIntegrator::IntersectSegment(const Trivex& p0, const Trivex& e1, const Trivex& n,
                                                            const Trivex& p1, const Trivex& p2)
{
    SegmentHit hit;
    const double s1 = n.Dot(p1 - p0);
    const double s2 = n.Dot(p2 - p0);
    if (s1 * s2 > 0.0)
        return hit;
    const double den = n.Dot(p2 - p1);
    if (den == 0.0)
        return hit;
    const double w = n.Dot(p0 - p1) / den;
    const Trivex x = p1 + (p2 - p1) * w;
    if ((x - p0).Dot(e1) <= 0.0)
        return hit;
    hit.hit = true;
    hit.distance = (x - p0).Length();
    hit.w = w;
    hit.point = x;
    return hit;
}

void StepIntegrator::InterpolateAtMatches(int a)
{
    const int f = a + 1;
    const CrackStep& next = NextStep(growth, a);
    CheckFronts(next, f, FrontPoint::HAS_KS, "K values");
    LoadStepMap fallback;
    LoadStepMap& map = growth->LoadStepMapOr(f, fallback);
    const bool crystal = params != nullptr && params->crystallographicKs;

    bool interpolateTemperatures = false;
    for (const GrowthStepData& record : stepPoints) {
        if (record.matched) {
            const FrontPoint& p = next.fronts[record.nextFront].points[record.segment];
            interpolateTemperatures = (p.presence & FrontPoint::HAS_TEMP) != 0;
            break;
        }
    }

    for (GrowthStepData& record : stepPoints) {
        if (!record.matched)
            continue;
        const FrontPoint& p = next.fronts[record.nextFront].points[record.segment];
        const FrontPoint& q = next.fronts[record.nextFront].points[record.segment + 1];
        const double w = record.segParam;

        record.nextKs.Clear();
        for (int j = 0; j < p.Ks.Count(); ++j) {
            const Trivex kq = PairedEntry(q.Ks, j, Trivex());
            if (p.Ks[j].x == NO_DBL_VALUE || kq.x == NO_DBL_VALUE)
                record.nextKs.Append(Trivex(NO_DBL_VALUE, NO_DBL_VALUE, NO_DBL_VALUE));
            else
                record.nextKs.Append(Blend(p.Ks[j], kq, w));
        }

        record.nextLoad = PointStepData();
        if (crystal) {
            const CrystalValues cp = CrystalKAtPoint(f, record.nextFront, record.segment);
            const CrystalValues cq = CrystalKAtPoint(f, record.nextFront, record.segment + 1);
            if (cp.first.Count() > 0) {
                for (int j = 0; j < p.Ks.Count(); ++j) {
                    record.nextLoad.crystalA.Append(Blend(cp.first[j], PairedEntry(cq.first, j, Vec4D()), w));
                    record.nextLoad.crystalB.Append(Blend(cp.second[j], PairedEntry(cq.second, j, Vec4D()), w));
                }
                record.nextLoad.pointPair = Blend(cp.pointPair, cq.pointPair, w);
            }
        }
        record.nextLoad.kValues = &record.nextKs;
        record.nextLoad.stepMap = &map;

        record.nextTemperatures.Clear();
        if (interpolateTemperatures) {
            for (int j = 0; j < p.Temp.Count(); ++j)
                record.nextTemperatures.Append(BlendValue(p.Temp[j], PairedEntry(q.Temp, j, NO_DBL_VALUE), w));
        } else {
            for (int j = 0; j < p.Ks.Count(); ++j)
                record.nextTemperatures.Append(kUnsetTemperature);
        }
        record.nextTempSource.temperatures = &record.nextTemperatures;
        record.nextTempSource.stepMap = &map;

        record.nextVars = RateContext();
        record.nextVars.position = Blend(p.Coord, q.Coord, w);
        record.nextVars.flags = RateContext::HAS_POSITION;
        if (p.presence & FrontPoint::HAS_YS) {
            record.nextVars.yieldStress = (1.0 - w) * p.Extras().YS + w * q.Extras().YS;
            record.nextVars.flags |= RateContext::HAS_YIELD_STRESS;
        }
        if (p.presence & FrontPoint::HAS_DEPTH) {
            record.nextVars.crackDepth = (1.0 - w) * p.Extras().DEPTH + w * q.Extras().DEPTH;
            record.nextVars.flags |= RateContext::HAS_CRACK_DEPTH;
        }
    }
}

StepIntegrator::CrystalValues StepIntegrator::CrystalKAtPoint(int step, int front, int point)
{
    if (materials == nullptr)
        return CrystalValues();
    const FrontPoint& found = growth->steps[step].fronts[front].points[point];
    // A K vector without its temperature is evaluated at the unset temperature.
    return CrystalPointValues::Resolve(found.Ks, found.Temp, kUnsetTemperature, *materials, found.Axes, found.Coord,
                                       CrystalPointValues::MaterialOf(&found));
}

void StepIntegrator::DumpStep(int a, std::ostream& out)
{
    MatchFronts(a);
    InterpolateAtMatches(a);
    int matched = 0;
    for (const GrowthStepData& record : stepPoints)
        matched += record.matched ? 1 : 0;
    out << "STEP: " << a << '\n';
    out << "NUM_PTS: " << matched << '\n';

    LoadStepMap fallback;
    LoadStepMap& map = growth->LoadStepMapOr(a, fallback);
    const int loadSteps = map.NumLoadSteps();
    for (int k = 0; k < stepPoints.Count(); ++k) {
        const GrowthStepData& record = stepPoints[k];
        if (!record.matched)
            continue;
        const FrontPoint& point = growth->steps[a].fronts[record.front].points[record.point];
        out << "  POINT: " << k << '\n';
        out << "    NDIST_i: " << point.NPos << '\n';
        out << "    COORD_i: " << point.Coord.x << ' ' << point.Coord.y << ' ' << point.Coord.z << '\n';
        out << "    Ks_i:";
        for (int s = 1; s <= loadSteps; ++s) {
            const Trivex k3 = PairedEntry(point.Ks, map.StepResultIndex(s), Trivex());
            out << ' ' << k3.x << ' ' << k3.y << ' ' << k3.z;
        }
        out << '\n';
        out << "    Temp_i:";
        for (int s = 1; s <= loadSteps; ++s)
            out << ' ' << PairedEntry(point.Temp, map.StepResultIndex(s), 0.0);
        out << '\n';
        out << "    NDIST_i+1: " << record.nposNext << '\n';
        out << "    COORD_i+1: " << record.matchPoint.x << ' ' << record.matchPoint.y << ' ' << record.matchPoint.z
            << '\n';
        out << "    Ks_i+1:";
        for (const Trivex& k3 : record.nextKs)
            out << ' ' << k3.x << ' ' << k3.y << ' ' << k3.z;
        out << '\n';
        out << "    Temp_i+1:";
        for (double temperature : record.nextTemperatures)
            out << ' ' << temperature;
        out << '\n';
    }
}

} // namespace ZTools
