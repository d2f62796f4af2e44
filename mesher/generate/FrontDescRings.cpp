/*
 * Computes points on the tube around a chain of segments, each with a Bezier centre curve and a
 * radius that runs linearly between its ends. Queries by front parameter t first become a segment
 * and a local parameter, then use that segment's curve, radii and axes. The plane queries walk the
 * chain until a segment's two ends straddle the plane, fit a Bezier there and finish with
 * RingPlaneNewton. Other methods convert directions to and from angles in the local axes, or shift
 * a front point along a model edge. The segments are only read here.
 */
#include "mesher/generate/FrontDesc.h"

#include "mesher/solid/SolidModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace Msh3D {

using ZTools::CubicBezCurve;
using ZTools::List;
using ZTools::Trivex;

namespace {

// Steps of the walks from segment to segment.
constexpr int kMaxRingWalk = 201;
// Newton iterations on a ring or curve Bezier.
constexpr int kRingNewtonSteps = 30;

// Newton on s from 0.5 for n.B(s) + o = 0, steps cut to maxStep (0 for none).
Trivex RingPlaneNewton(const CubicBezCurve& curve, const Trivex& n, double o, double maxStep)
{
    double s = 0.5;
    for (int i = 0; i < kRingNewtonSteps; ++i) {
        const double slope = n.Dot(curve.Tangent(s));
        // The curve runs parallel to the plane at this s, so no step can be computed; the current
        // s is kept as the answer.
        if (slope == 0.0)
            break;
        double step = (n.Dot(curve.Evaluate(s)) + o) / slope;
        // Limits the length of the step but keeps its sign, so a nearly flat slope cannot throw s
        // far away.
        if (maxStep > 0.0 && std::fabs(step) > maxStep)
            step = std::copysign(maxStep, step);
        s -= step;
        if (std::fabs(step) < 1e-12)
            break;
    }
    return curve.Evaluate(s);
}

// Unit normal of the plane through a face's first three loop vertices (zero when degenerate).
Trivex FirstCornersNormal(const SolidModel& model, int face)
{
    if (!model.faces.Contains(std::abs(face)))
        return {};
    const List<int> loop = model.FaceVertices(face);
    if (loop.Count() < 3)
        return {};
    const Trivex a = model.vertices.Get(loop[0]).position;
    const Trivex b = model.vertices.Get(loop[1]).position;
    const Trivex c = model.vertices.Get(loop[2]).position;
    // Corners (0,0,0), (1,0,0), (1,1,0) give (0,1,0) x (-1,0,0) = (0,0,1): a loop that runs
    // counterclockwise has its normal towards the viewer.
    return (c - b).Cross(a - b).Normalized();
}

// The last edge of v's loop whose id also occurs in w's loop, or 0.
int LastSharedEdge(const SolidModel& model, int v, int w, bool first)
{
    const SolidModel::FaceData* fv = model.faces.Find(std::abs(v));
    const SolidModel::FaceData* fw = model.faces.Find(std::abs(w));
    if (!fv || !fw)
        return 0;
    int found = 0;
    for (int e : fv->edgeLoop) {
        bool shared = false;
        // Ids match by absolute value, so an edge counts as shared even when the two loops carry
        // it with opposite signs. The returned id keeps the sign from v's loop.
        for (int other : fw->edgeLoop)
            shared = shared || std::abs(other) == std::abs(e);
        if (!shared)
            continue;
        found = e;
        // With first set, the earliest match wins instead of the last.
        if (first)
            return found;
    }
    return found;
}

} // namespace

// Takes the frame from the segment's own localX curve: angle 0 points along localX, and a quarter
// turn points along t x d. The index is used as it stands, so callers must wrap it beforehand.
Trivex FrontDesc::RingPoint(int seg, double u, double angle)
{
    const SegData& s = segs[seg];
    const Trivex p = s.geom.curve.Evaluate(u);
    const Trivex t = s.geom.curve.Tangent(u).Normalized();
    const Trivex d = s.geom.localX.Evaluate(u).Normalized();
    // Linear blend of the end radii: 2 and 4 at u = 0.25 give 0.75 * 2 + 0.25 * 4 = 2.5.
    const double r = (1.0 - u) * s.radiusStart + u * s.radiusEnd;
    return p + r * std::cos(angle) * d + r * std::sin(angle) * t.Cross(d);
}

// Same circle as the overload by segment, but the directions come from AxesAt, which also takes
// side, rather than from localX.
Trivex FrontDesc::RingPoint(double t, int side, double angle)
{
    const int seg = SegmentAt(t, side);
    const double u = LocalParam(seg, t);
    const Axes axes = AxesAt(seg, u, side);
    const SegData& s = segs[seg];
    const double r = s.radiusStart + (s.radiusEnd - s.radiusStart) * u;
    return s.geom.curve.Evaluate(u) + r * std::cos(angle) * axes.d + r * std::sin(angle) * axes.b;
}

// Follows the line of constant angle along the tube, moving each time past the segment end that is
// nearer the plane n.x + o = 0. Returns true once p0 and p1, the line's ends on the current
// segment, straddle the plane. Only the starting index is wrapped; the walk itself stops at the
// first and last segments.
bool FrontDesc::RingPlaneCrossing(int a, double angle, const Trivex& n, double o, Trivex& p0, Trivex& p1,
                                  bool allowTieBreak, int& index)
{
    a = Wrapped(a);
    const int last = segs.Count() - 1;
    int prev = -1;
    double prevD0 = 0.0;
    double prevD1 = 0.0;
    for (int step = 0; step < kMaxRingWalk; ++step) {
        p0 = RingPoint(a, 0.0, angle);
        p1 = RingPoint(a, 1.0, angle);
        const double d0 = n.Dot(p0) + o;
        const double d1 = n.Dot(p1) + o;
        // Opposite signs mean a crossing. The small allowance, scaled by o, also accepts an end
        // that misses the plane by rounding alone.
        if (d0 * d1 <= std::fabs(o) * 1e-13)
            return true;
        const bool backward = std::fabs(d1) > std::fabs(d0);
        if (backward && a == 0) {
            index = 0;
            return false;
        }
        if (!backward && a == last) {
            index = a;
            return false;
        }
        const int g = backward ? a - 1 : a + 1;
        // The neighbour is the segment just left, so each of the two points to the other and the
        // walk would alternate forever. Without allowTieBreak the caller gets false and can start
        // elsewhere.
        if (g == prev) {
            if (!allowTieBreak)
                return false;
            bool chooseG = false;
            const double lengthA = CurveLength(segs[a].geom.curve, 4);
            const double lengthG = CurveLength(segs[g].geom.curve, 4);
            // On a forward move, a tenfold difference in length settles the tie for g: lengths 1
            // and 15 qualify, since 1 < 0.1 * 15.
            if (!backward && (lengthA < 0.1 * lengthG || lengthG < 0.1 * lengthA)) {
                chooseG = true;
            } else {
                // Distances of a and g at the joint they share.
                const double atA = backward ? d0 : d1;
                // g is the segment visited just before, so prevD0 and prevD1 are its end
                // distances. Going backward, a's start meets g's end; going forward, a's end meets
                // g's start. Equal distances favour g.
                const double atG = backward ? prevD1 : prevD0;
                chooseG = std::fabs(atG) <= std::fabs(atA);
            }
            index = chooseG ? g : a;
            p0 = RingPoint(index, 0.0, angle);
            p1 = RingPoint(index, 1.0, angle);
            return false;
        }
        // Must follow the bounce test above, which needs the segment and distances of the previous
        // step.
        prev = a;
        a = g;
        prevD0 = d0;
        prevD1 = d1;
    }
    index = a;
    return false;
}

// Intersects the line of constant angle with the plane of normal n through the centre curve's
// point at t. The walk starts at t's own segment, then at the one before, then at the one after.
Trivex FrontDesc::RingPointInPlane(double t, int side, const Trivex& n, double angle)
{
    const int found = SegmentAt(t, side);
    const double u = LocalParam(found, t);
    int c = Wrapped(found);
    const Trivex p = segs[c].geom.curve.Evaluate(u);
    const double o = -n.Dot(p);
    const int last = segs.Count() - 1;
    Trivex p0, p1;
    int index = c;
    if (!RingPlaneCrossing(c, angle, n, o, p0, p1, false, index)) {
        if (c > 0 && RingPlaneCrossing(c - 1, angle, n, o, p0, p1, false, index)) {
            c = c - 1;
        } else if (c < last && RingPlaneCrossing(c + 1, angle, n, o, p0, p1, false, index)) {
            c = c + 1;
        } else {
            // Repeats the first walk, which already failed, so its return value tells nothing new.
            // With the tie-break allowed it settles on a segment and reports it in index.
            RingPlaneCrossing(c, angle, n, o, p0, p1, true, index);
            c = index;
        }
    }
    // Samples the line at u = 0, 1/3, 2/3 and 1, so that Newton runs on one cubic instead of the
    // full tube formula.
    const CubicBezCurve ring(RingPoint(c, 0.0, angle), RingPoint(c, 1.0 / 3.0, angle),
                             RingPoint(c, 2.0 / 3.0, angle), RingPoint(c, 1.0, angle), false);
    // Starting from 0.5 with steps of at most 0.5, the first iterate cannot leave the range 0 to
    // 1.
    return RingPlaneNewton(ring, n, o, 0.5);
}

Trivex FrontDesc::RingPointInNormalPlane(double t, int side, double angle)
{
    const int seg = SegmentAt(t, side);
    const Trivex n = segs[seg].geom.curve.Tangent(LocalParam(seg, t)).Normalized();
    return RingPointInPlane(t, side, n, angle);
}

// Moves the front point at t by the segment's end radius, parallel to a model edge between the
// faces of this segment and the next. Returns the unmoved point when no such edge is found.
Trivex FrontDesc::EdgeOffsetPoint(double t, const SolidModel& model)
{
    const int l = Wrapped(SegmentAt(t, 1));
    // At the end of an open front the last segment stands alone.
    const int next = NextOf(l);
    const int fL = segs[l].surfs[0].face;
    const int fN = segs[next].surfs[0].face;
    const Trivex p = Point(t);

    int edge = next == l ? 0 : LastSharedEdge(model, fL, fN, true);
    // The two faces share no edge directly, so the search widens to the faces around the vertex of
    // fL's loop nearest to p. Id 0 marks that no vertex has been chosen yet.
    if (edge == 0 && model.faces.Contains(std::abs(fL))) {
        const List<int> loop = model.FaceVertices(fL);
        int nearest = 0;
        double nearestDistance = 0.0;
        for (int v : loop) {
            const double distance = (model.vertices.Get(v).position - p).Length();
            if (nearest == 0 || distance < nearestDistance) {
                nearest = v;
                nearestDistance = distance;
            }
        }
        const Trivex normalL = FirstCornersNormal(model, fL);
        List<int> same{fL};
        List<int> other{fN};
        if (const List<int>* around = model.vertexFaces.Find(nearest)) {
            for (int f : *around) {
                if (std::abs(f) == std::abs(fL) || std::abs(f) == std::abs(fN))
                    continue;
                // A dot product above 0.99 means the normals differ by less than about 8 degrees,
                // so f counts as a continuation of fL. A degenerate face has a zero normal and
                // lands in other.
                if (normalL.Dot(FirstCornersNormal(model, f)) > 0.99)
                    same.Append(f);
                else
                    other.Append(f);
            }
        }
        for (int i = 0; i < same.Count() && edge == 0; ++i) {
            for (int k = 0; k < other.Count() && edge == 0; ++k) {
                // This pair was tried above. When the segment has no successor both ids are equal,
                // and testing the face against itself would match its own edges.
                if (same[i] == fL && other[k] == fN)
                    continue;
                edge = LastSharedEdge(model, same[i], other[k], false);
            }
        }
    }
    const SolidModel::EdgeData* record = edge == 0 ? nullptr : model.edges.Find(std::abs(edge));
    if (!record)
        return p;
    const Trivex e0 = model.vertices.Get(record->vertex0).position;
    const Trivex e1 = model.vertices.Get(record->vertex1).position;
    // Points from the end nearer to p towards the farther one. With ends at x = 0 and x = 10, p at
    // x = 1 and radius 2, the result is at x = 3.
    const Trivex direction = (p - e0).Length() < (p - e1).Length() ? (e1 - e0).Normalized() : (e0 - e1).Normalized();
    return p + segs[l].radiusEnd * direction;
}

// theta is measured from the tangent axis and phi around it, from axes.d towards axes.b: theta 0
// gives axes.t, and theta pi/2 with phi 0 gives axes.d.
Trivex FrontDesc::DirectionFromAngles(double t, int side, double theta, double phi)
{
    const int seg = SegmentAt(t, side);
    const Axes axes = AxesAt(seg, LocalParam(seg, t), side);
    return (std::sin(theta) * std::cos(phi) * axes.d + std::sin(theta) * std::sin(phi) * axes.b +
            std::cos(theta) * axes.t)
        .Normalized();
}

double FrontDesc::AnglesOf(double t, int side, const Trivex& v, double& theta, double& phi)
{
    return AnglesOfUnit(t, side, v.Normalized(), theta, phi);
}

// Requires a unit v, since theta is the arc cosine of a plain dot product. The clamp keeps
// rounding just beyond 1 from producing NaN.
double FrontDesc::AnglesOfUnit(double t, int side, const Trivex& v, double& theta, double& phi)
{
    const int seg = SegmentAt(t, side);
    const Axes axes = AxesAt(seg, LocalParam(seg, t), side);
    theta = std::acos(std::clamp(v.Dot(axes.t), -1.0, 1.0));
    double x = v.Dot(axes.d);
    double y = v.Dot(axes.b);
    // Folds v and -v onto the same angles, with theta at most pi/2. For v = -0.6 t + 0.8 b, theta
    // becomes acos(0.6) and phi -pi/2, from which DirectionFromAngles rebuilds -v.
    if (theta > std::numbers::pi / 2.0) {
        theta = std::numbers::pi - theta;
        x = -x;
        y = -y;
    }
    phi = theta == 0.0 ? 0.0 : std::atan2(y, x);
    return phi;
}

// Finds where the caller's curve, parameterised like the front, meets the plane normal to the
// front at t.
Trivex FrontDesc::CurveCrossing(double t, int side, const std::function<Trivex(double)>& curve)
{
    const int found = SegmentAt(t, side);
    const double u = LocalParam(found, t);
    int k = Wrapped(found);
    const Trivex p = segs[k].geom.curve.Evaluate(u);
    const Trivex tangent = segs[k].geom.curve.Tangent(u).Normalized();
    const double g = -tangent.Dot(p);
    const int last = segs.Count() - 1;
    for (int step = 0; step < kMaxRingWalk; ++step) {
        const double e0 = tangent.Dot(curve(segs[k].startParam)) + g;
        const double e1 = tangent.Dot(curve(segs[k].endParam)) + g;
        if (e0 * e1 <= 0.0)
            break;
        // Steps past the end nearer the plane. There is no bounce test here: two segments that
        // point at each other alternate until the step limit, and the last one reached is used.
        if (std::fabs(e1) > std::fabs(e0)) {
            if (k == 0)
                break;
            --k;
        } else {
            if (k == last)
                break;
            ++k;
        }
    }
    const double s0 = segs[k].startParam;
    const double s1 = segs[k].endParam;
    // Four evenly spaced samples, at 3, 4, 5 and 6 for a segment from 3 to 6, stand in for the
    // caller's curve. Newton then runs without a step limit.
    const CubicBezCurve bezier(curve(s0), curve((2.0 * s0 + s1) / 3.0), curve((s0 + 2.0 * s1) / 3.0), curve(s1),
                               false);
    return RingPlaneNewton(bezier, tangent, g, 0.0);
}

} // namespace Msh3D
