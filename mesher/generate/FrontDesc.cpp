/*
 * Answers geometric queries about a crack front held as a chain of cubic curve segments: frames,
 * points, curvature, radii, face regions and lengths. A query by t first finds a segment with
 * SegmentAt, turns t into that segment's own parameter u with LocalParam, and then reads the data
 * stored for the segment. AxesAt and JointAxes build the local axes that Frame, ToLocal and
 * ToGlobal share. SegmentAt writes cachedSegment, so even a plain query changes the object, and
 * two threads must not query one description at the same time. The segment ranges have to be set
 * and ascending before a lookup by t.
 */
#include "mesher/generate/FrontDesc.h"

#include "base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace Msh3D {

using ZTools::CubicBezCurve;
using ZTools::List;
using ZTools::Pair;
using ZTools::Trivex;

namespace {

// Within this distance of a joint (in t) a side other than 0 picks the neighbour.
constexpr double kJointReach = 0.001;
// Samples of a segment's length.
constexpr int kLengthSamples = 100;

// The axes become columns, so the matrix times local coordinates (x, y, z) gives x*d + y*b + z*t.
std::array<double, 9> FrontFrameMatrix(const Trivex& d, const Trivex& b, const Trivex& t)
{
    return {d.x, b.x, t.x, d.y, b.y, t.y, d.z, b.z, t.z};
}

} // namespace

FrontDesc::~FrontDesc() = default;

std::unique_ptr<FrontDesc> FrontDesc::Clone() const
{
    // The copy constructor is protected and out of reach for std::make_unique, hence the plain
    // new. A derived class has to override Clone, or its copy is cut down to the base part.
    return std::unique_ptr<FrontDesc>(new FrontDesc(*this));
}

int FrontDesc::NextOf(int seg) const
{
    const int i = Wrapped(seg);
    if (i + 1 < segs.Count())
        return i + 1;
    return closed ? 0 : i;
}

// Segment lookup.

int FrontDesc::SegmentAt(double t)
{
    const int n = segs.Count();
    // Both ends of a range are inclusive, so a t on a joint belongs to two segments and the one
    // found last wins. With ranges [0, 0.5] and [0.5, 1], t = 0.5 gives segment 1 if that was the
    // previous answer.
    if (cachedSegment >= 0 && cachedSegment < n) {
        const SegData& cached = segs[cachedSegment];
        if (t >= cached.startParam && t <= cached.endParam)
            return cachedSegment;
    }
    int answer = 0;
    if (t < 0.0) {
        answer = 0;
    } else if (t > 1.0) {
        answer = n - 1;
    } else {
        int lo = 0;
        int hi = n - 1;
        answer = lo;
        // Bisection halves [lo, hi] on every move; the bound only guards NaN ranges.
        for (int step = 0; step < 64 && lo < hi; ++step) {
            const int mid = (lo + hi) / 2;
            if (t > segs[mid].endParam) {
                // lo moves to mid, not mid + 1, so two neighbours would never shrink further: lo =
                // 0, hi = 1 gives mid = 0 again. The test for lo == hi - 1 below settles that
                // case.
                lo = mid;
            } else if (segs[mid].startParam > t) {
                hi = mid;
            } else {
                answer = mid;
                break;
            }
            if (lo == hi - 1) {
                answer = segs[lo].endParam > t ? lo : hi;
                break;
            }
            if (lo == hi) {
                answer = lo;
                break;
            }
        }
    }
    cachedSegment = answer;
    return answer;
}

int FrontDesc::SegmentAt(double t, int side)
{
    const int i = SegmentAt(t);
    // The joint meant here is the start of segment i, so the segment before it is returned: with
    // segment 2 starting at 0.5, t = 0.5005 gives 1. For i = 0 the result is -1, which callers may
    // pass on as an index. cachedSegment still holds i, not the segment returned.
    if ((side == 1 || side == 3) && t <= segs[i].startParam + kJointReach)
        return i - 1;
    if (side == 2 && t >= segs[i].endParam - kJointReach) {
        // Past the last segment: the first one of a closed front, the last one of an open front.
        if (i + 1 < segs.Count())
            return i + 1;
        return closed ? 0 : i;
    }
    return i;
}

double FrontDesc::LocalParam(int seg, double t) const
{
    // Segment -1 has a range that ends at 1, not at 0. With a last range of [0.75, 1] the formula
    // below would turn t = 0 into -3 instead of the segment's end.
    if (seg == -1 && t == 0.0)
        return 1.0;
    const SegData& s = segs[seg];
    // Side 2 at the end of a closed front picks the first segment: t = 1 is its start.
    if (closed && seg == 0 && t > s.endParam)
        t -= 1.0;
    // The result is not clamped. On a closed front whose segment 0 covers [0, 0.25], t = 0.9995
    // has become -0.0005 by now and gives u = -0.002, just before the start.
    return (t - s.startParam) / (s.endParam - s.startParam);
}

// Frames.

FrontDesc::Axes FrontDesc::AxesAt(int seg, double u, int side) const
{
    const int i = Wrapped(seg);
    if (side == 3)
        return JointAxes(i);
    const int n = segs.Count();
    const SegData& own = segs[i];
    Trivex d;
    Trivex t;
    bool blended = false;
    // Within the band both curves are evaluated exactly at the joint, so the blended axes stay
    // constant there and do not depend on u. The first segment of an open front has no neighbour
    // before it and keeps its own axes.
    if (side == 0 && u < 0.01 && (i > 0 || closed)) {
        const SegData& before = segs[i > 0 ? i - 1 : n - 1];
        if (own.surfs[0].kind == before.surfs[0].kind) {
            d = (0.5 * (own.geom.localX.Evaluate(0.0) + before.geom.localX.Evaluate(1.0))).Normalized();
            // The derivatives are averaged before they are normalised, so the segment with the
            // longer derivative at the joint weighs more.
            t = (0.5 * (own.geom.curve.Tangent(0.0) + before.geom.curve.Tangent(1.0))).Normalized();
            blended = true;
        }
    } else if (side == 0 && u > 0.99 && (i < n - 1 || closed)) {
        const SegData& after = segs[i < n - 1 ? i + 1 : 0];
        if (own.surfs[0].kind == after.surfs[0].kind) {
            d = (0.5 * (own.geom.localX.Evaluate(1.0) + after.geom.localX.Evaluate(0.0))).Normalized();
            t = (0.5 * (own.geom.curve.Tangent(1.0) + after.geom.curve.Tangent(0.0))).Normalized();
            blended = true;
        }
    }
    if (!blended) {
        d = own.geom.localX.Evaluate(u).Normalized();
        t = own.geom.curve.Tangent(u).Normalized();
    }
    // The cross product has unit length only where d and t are perpendicular.
    return {d, t.Cross(d), t};
}

FrontDesc::Axes FrontDesc::JointAxes(int seg) const
{
    const int a = Wrapped(seg);
    const int next = NextOf(a);
    const SegData& first = segs[a];
    const Trivex d1 = first.geom.localX.Evaluate(1.0).Normalized();
    const Trivex t1 = first.geom.curve.Tangent(1.0).Normalized();
    // At the end of an open front the last segment stands alone.
    if (next == a)
        return {d1, t1.Cross(d1), t1};
    const SegData& second = segs[next];
    const Trivex d2 = second.geom.localX.Evaluate(0.0).Normalized();
    const Trivex t2 = second.geom.curve.Tangent(0.0).Normalized();
    const Trivex b1 = t1.Cross(d1);
    const Trivex b2 = t2.Cross(d2);
    const Trivex b = (0.5 * (b1 + b2)).Normalized();
    // The cross product of nearly parallel binormals is close to zero and has no usable direction,
    // so below about 2.6 degrees (cosine above 0.999) the mean tangent is taken. Otherwise b1 x b2
    // is the normal of the plane of both binormals, and crossing it with b gives a tangent in that
    // plane, perpendicular to b.
    const Trivex t = b1.Dot(b2) > 0.999 ? (0.5 * (t1 + t2)).Normalized() : b1.Cross(b2).Cross(b).Normalized();
    // Crossing once more makes d perpendicular to both b and t, even where the mean tangent is not
    // quite perpendicular to b.
    const Trivex d = b.Cross(t).Normalized();
    return {d, b, t};
}

std::array<double, 9> FrontDesc::Frame(int seg, double u, int side)
{
    const Axes axes = AxesAt(seg, u, side);
    return FrontFrameMatrix(axes.d, axes.b, axes.t);
}

std::array<double, 9> FrontDesc::Frame(double t, int side)
{
    const int seg = SegmentAt(t, side);
    return Frame(seg, LocalParam(seg, t), side);
}

std::array<double, 9> FrontDesc::FrameRows(double t, int side)
{
    const std::array<double, 9> m = Frame(t, side);
    return {m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]};
}

ZTools::Trivex FrontDesc::ToLocal(double t, int side, const Trivex& p)
{
    const int seg = SegmentAt(t, side);
    const double u = LocalParam(seg, t);
    const Axes axes = AxesAt(seg, u, side);
    // The front point at t is the origin of the local frame. ToGlobal undoes these projections
    // when the three axes are orthonormal.
    const Trivex d = p - segs[seg].geom.curve.Evaluate(u);
    return {axes.d.Dot(d), axes.b.Dot(d), axes.t.Dot(d)};
}

ZTools::Trivex FrontDesc::ToGlobal(double t, int side, const Trivex& q)
{
    const int seg = SegmentAt(t, side);
    const double u = LocalParam(seg, t);
    const Axes axes = AxesAt(seg, u, side);
    return segs[seg].geom.curve.Evaluate(u) + q.x * axes.d + q.y * axes.b + q.z * axes.t;
}

// Points and directions.

ZTools::Trivex FrontDesc::Point(double t)
{
    const int seg = SegmentAt(t, 0);
    return segs[seg].geom.curve.Evaluate(LocalParam(seg, t));
}

ZTools::Trivex FrontDesc::Tangent(double t)
{
    // Side 0 takes the tangent of the segment holding t alone; unlike Frame, it averages nothing
    // near a joint.
    return Tangent(t, 0);
}

ZTools::Trivex FrontDesc::Tangent(double t, int side)
{
    const int seg = SegmentAt(t, side);
    if (side == 3)
        return JointAxes(seg).t;
    return segs[seg].geom.curve.Tangent(LocalParam(seg, t)).Normalized();
}

ZTools::Trivex FrontDesc::Direction(double t, int side)
{
    const int seg = SegmentAt(t, side);
    if (side == 3) {
        const Axes joint = JointAxes(seg);
        // b x t drops any part of the direction that runs along the tangent. This matters at the
        // end of an open front, where JointAxes returns the segment's own direction as it is.
        return joint.b.Cross(joint.t).Normalized();
    }
    return segs[seg].geom.localX.Evaluate(LocalParam(seg, t)).Normalized();
}

ZTools::Trivex FrontDesc::Binormal(double t, int side)
{
    const int seg = SegmentAt(t, side);
    if (side == 3)
        return JointAxes(seg).b;
    const double u = LocalParam(seg, t);
    const Trivex tangent = segs[seg].geom.curve.Tangent(u).Normalized();
    return tangent.Cross(segs[seg].geom.localX.Evaluate(u).Normalized());
}

double FrontDesc::Curvature(double t, int side, Trivex& direction)
{
    const int seg = SegmentAt(t, side);
    return Curvature(seg, LocalParam(seg, t), direction);
}

double FrontDesc::Curvature(int seg, double u, Trivex& direction)
{
    const CubicBezCurve& curve = segs[seg].geom.curve;
    const Trivex f = curve.Tangent(u);
    const Trivex s = curve.SecondDerivative(u);
    const double fSquared = f.LengthSquared();
    const double sLength = s.Length();
    // The limit scales with the squared derivative, as the result does: for |C'| = 2 and |C''| =
    // 0.4 the result is 0.1, and anything below 1e-5 counts as straight. A caller that reads the
    // direction after a 0 must have set it beforehand.
    if (sLength < fSquared * 1e-5)
        return 0.0;
    direction = s / sLength;
    return sLength / fSquared;
}

double FrontDesc::ParamOf(const Trivex& point)
{
    int best = -1;
    double bestU = 0.0;
    double bestDistance = 0.0;
    for (int i = 0; i < segs.Count(); ++i) {
        const CubicBezCurve& curve = segs[i].geom.curve;
        Trivex lo = curve.controlPoints[0];
        Trivex hi = lo;
        for (const Trivex& p : curve.controlPoints) {
            for (int axis = 0; axis < 3; ++axis) {
                lo[axis] = std::min(lo[axis], p[axis]);
                hi[axis] = std::max(hi[axis], p[axis]);
            }
        }
        // The curve lies inside the box of its control points, so the box is a cheap filter before
        // the closest-point search. The margin comes from the diagonal, which gives a flat box
        // some thickness: a straight segment of length 10 along x accepts points less than 1 away
        // in y and z.
        const double margin = 0.1 * (hi - lo).Length();
        bool inside = true;
        for (int axis = 0; axis < 3 && inside; ++axis)
            inside = point[axis] > lo[axis] - margin && point[axis] < hi[axis] + margin;
        if (!inside)
            continue;
        double u = 0.0;
        Trivex foot;
        curve.ClosestPoint(point, u, foot);
        const double distance = (foot - point).Length();
        // On equal distances the earlier segment stays, so a point nearest to a joint gets the
        // segment before it if both distances come out the same.
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestU = u;
            bestDistance = distance;
        }
    }
    if (best < 0)
        return -1.0;
    return segs[best].startParam + (segs[best].endParam - segs[best].startParam) * bestU;
}

// Radii and notch angle.

double FrontDesc::Radius(double t)
{
    const int seg = SegmentAt(t);
    const double u = LocalParam(seg, t);
    return segs[seg].radiusStart + (segs[seg].radiusEnd - segs[seg].radiusStart) * u;
}

double FrontDesc::SetRadius(double t, double r)
{
    const int seg = SegmentAt(t);
    const double u = LocalParam(seg, t);
    const int n = segs.Count();
    // A joint's radius is stored twice, as radiusEnd of one segment and radiusStart of the next.
    // Both are written, or Radius would jump at the joint. u = 0.5 counts as the end half.
    if (u < 0.5) {
        segs[seg].radiusStart = r;
        if (seg > 0)
            segs[seg - 1].radiusEnd = r;
        else if (closed)
            segs[n - 1].radiusEnd = r;
    } else {
        segs[seg].radiusEnd = r;
        if (seg < n - 1)
            segs[seg + 1].radiusStart = r;
        else if (closed)
            segs[0].radiusStart = r;
    }
    return u;
}

double FrontDesc::NotchAngle(double t)
{
    const int seg = SegmentAt(t);
    return segs[seg].geom.FrontValue(LocalParam(seg, t));
}

// Faces and regions.

int FrontDesc::Region(double t, int side)
{
    const SurfData& start = segs[SegmentAt(t, side)].surfs[0];
    return start.regionSecond < 0 ? start.regionFirst : start.regionSecond;
}

int FrontDesc::FaceRegion(double t, int side, int k)
{
    return segs[SegmentAt(t, side)].surfs[k].regionFirst;
}

List<Pair<int, int>> FrontDesc::FaceRegions(double t, int side)
{
    // Looking up slightly before t makes side 0 prefer the segment that ends at a joint: for a
    // joint at 0.5, t = 0.5 is looked up at 0.499. At t = 0 the value is negative and SegmentAt
    // falls back to segment 0.
    const List<SurfData>& surfs = segs[SegmentAt(t - kJointReach, side)].surfs;
    const int m = surfs.Count();
    List<Pair<int, int>> regions(m);
    if (m == 1) {
        // A single entry is reported under index 1 with its second region, and any negative region
        // becomes -1.
        const int region = surfs[0].regionSecond;
        regions.Append({1, region < 0 ? -1 : region});
        return regions;
    }
    for (int i = 1; i <= m; ++i)
        regions.Append({i % m, surfs[i % m].regionFirst});
    return regions;
}

int FrontDesc::FaceCount(double t, int side)
{
    return segs[SegmentAt(t, side)].surfs.Count();
}

bool FrontDesc::StartKindIsZero(double t)
{
    return segs[SegmentAt(t, 0)].surfs[0].kind == 0;
}

bool FrontDesc::WrapsAround(double t)
{
    const List<SurfData>& surfs = segs[SegmentAt(t, 0)].surfs;
    if (surfs.Count() <= 1)
        return true;
    return surfs[surfs.Count() - 1].regionSecond == surfs[0].regionFirst;
}

ZTools::Trivex FrontDesc::FaceDirection(double t, int side, int k)
{
    const int seg = SegmentAt(t, side);
    return segs[seg].surfs[k].inFace.Evaluate(LocalParam(seg, t));
}

// Lengths.

double FrontDesc::CurveLength(const CubicBezCurve& curve, int n)
{
    if (n <= 1)
        return 0.0;
    double length = 0.0;
    Trivex previous = curve.Evaluate(0.0);
    for (int i = 1; i < n; ++i) {
        // n samples make n - 1 chords, and the last parameter is exactly 1. The sum approaches the
        // arc length from below.
        const Trivex p = curve.Evaluate(static_cast<double>(i) / (n - 1));
        length += (p - previous).Length();
        previous = p;
    }
    return length;
}

double FrontDesc::SegmentsLength(int first, int last) const
{
    double length = 0.0;
    // An empty range (last < first) gives 0, which Length relies on when its two segments are
    // neighbours.
    for (int i = first; i <= last; ++i)
        length += CurveLength(segs[i].geom.curve, kLengthSamples);
    return length;
}

double FrontDesc::Length(double t0, double t1)
{
    const int i = SegmentAt(t0);
    const double u0 = LocalParam(i, t0);
    const int j = SegmentAt(t1);
    const double u1 = LocalParam(j, t1);
    const double li = CurveLength(segs[i].geom.curve, kLengthSamples);
    if (i == j)
        return li * (u1 - u0);
    const double lj = CurveLength(segs[j].geom.curve, kLengthSamples);
    // Length within a segment is taken as proportional to u. For segments of length 2, 3 and 4
    // with u0 = 0.5 and u1 = 0.25 this is 1 + 3 + 1 = 5. It needs t0 to lie before t1; only within
    // one segment does a reversed pair simply give a negative length.
    return li * (1.0 - u0) + SegmentsLength(i + 1, j - 1) + lj * u1;
}

void FrontDesc::Write(std::ostream& out) const
{
    const auto field = [&out](double value) { out << ' ' << ZTools::GeneralText(value, 17, 24).CStr(); };
    const auto point = [&field, &out](const Trivex& p) {
        field(p.x);
        field(p.y);
        field(p.z);
        out << '\n';
    };
    // The face entries and the closed flag are not written, so the dump alone cannot rebuild a
    // description.
    out << segs.Count() << '\n';
    for (const SegData& seg : segs) {
        for (const Trivex& p : seg.geom.curve.controlPoints)
            point(p);
        for (const Trivex& p : seg.geom.localX.controlPoints)
            point(p);
        field(seg.startParam);
        field(seg.endParam);
        field(seg.radiusStart);
        field(seg.radiusEnd);
        out << '\n';
        out << seg.startVertex << ' ' << seg.endVertex << '\n';
    }
}

} // namespace Msh3D
