// Subdivision intersections of a mesher Bezier curve with a plane and with a
// coplanar curve, on explicit stacks of pieces.
#include "mesher/intersect/BezierClip.h"
#include "mesher/intersect/BezierCurve.h"

#include <cmath>

namespace Msh3D {

using ZTools::List;
using ZTools::Pair;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

Trivex Lerp(const Trivex& a, const Trivex& b, double t)
{
    return a * (1.0 - t) + b * t;
}

} // namespace

UPair<BezierCurve> BezierCurve::Split(double t) const
{
    const Trivex* p = controlPoints;
    const Trivex p01 = Lerp(p[0], p[1], t);
    const Trivex p12 = Lerp(p[1], p[2], t);
    const Trivex p23 = Lerp(p[2], p[3], t);
    const Trivex p012 = Lerp(p01, p12, t);
    const Trivex p123 = Lerp(p12, p23, t);
    const Trivex p0123 = Lerp(p012, p123, t);
    return {BezierCurve(p[0], p01, p012, p0123, false), BezierCurve(p0123, p123, p23, p[3], false)};
}

BezierCurve BezierCurve::Piece(double lo, double hi) const
{
    if (lo != 0.0 && hi != 1.0)
        return Split(hi).first.Split(lo / hi).second;
    if (lo == 0.0 && hi != 1.0)
        return Split(hi).first;
    if (hi == 1.0 && lo != 0.0)
        return Split(lo).second;
    return *this;
}

List<Pair<Trivex, double>> BezierCurve::IntersectWithPlane(const Trivex& normal, double offset,
                                                           double tol, double eps) const
{
    struct StackItem {
        BezierCurve curve;
        double t0 = 0.0;
        double t1 = 1.0;
    };
    List<Pair<Trivex, double>> result;
    List<StackItem> stack;
    stack.Append({*this, 0.0, 1.0});
    const double zero = std::abs(offset * eps);
    while (stack.Count() > 0) {
        const StackItem item = stack[stack.Count() - 1];
        stack.RemoveLast();
        double d[4];
        for (int k = 0; k < 4; ++k) {
            d[k] = normal.Dot(item.curve.controlPoints[k]) + offset;
            if (std::abs(d[k]) < zero)
                d[k] = 0.0;
        }
        const UPair<double> range = ExplicitCrossingInterval(d, eps);
        if (range.first < 0.0)
            continue;
        const double length = item.t1 - item.t0;
        const double w = item.t0 + range.first * length;
        const double v = item.t0 + range.second * length;
        if (v - w > 0.8 * length) {
            // Less than a fifth cut away: halve; the second half is searched first.
            const UPair<BezierCurve> halves = item.curve.Split(0.5);
            stack.Append({halves.first, item.t0, item.t0 + length / 2.0});
            stack.Append({halves.second, item.t0 + length / 2.0, item.t1});
        } else if (v - w <= 0.01) {
            const double t = PlaneRoot(normal, offset, (w + v) / 2.0, tol);
            result.Append({Evaluate(t), t});
        } else {
            stack.Append({item.curve.Piece(range.first, range.second), w, v});
        }
    }
    return result;
}

List<UPair<double>> BezierCurve::IntersectWithCoplanarCurve(const BezierCurve& other,
                                                            const Trivex& normal, double,
                                                            double tol, double eps) const
{
    struct StackItem {
        BezierCurve first;
        BezierCurve second;
        double firstLo = 0.0, firstHi = 1.0;
        double secondLo = 0.0, secondHi = 1.0;
        double size = 1.0; // width of the second interval
        bool swapped = false;
    };
    auto item = [](const BezierCurve& a, const BezierCurve& b, double aLo, double aHi, double bLo,
                   double bHi, bool swapped) {
        return StackItem{a, b, aLo, aHi, bLo, bHi, bHi - bLo, swapped};
    };

    // The whole curves projected into the common plane, for the refinement.
    auto flatten = [&](const BezierCurve& curve) {
        Trivex p[4];
        for (int k = 0; k < 4; ++k) {
            const Trivex& q = curve.controlPoints[k];
            p[k] = q - normal * (q - controlPoints[0]).Dot(normal);
        }
        return BezierCurve(p, false);
    };

    // Shared ends whose tangents are (anti)parallel are taken first, exactly.
    // There the two curves touch rather than cross: the clipping of either end
    // piece against the other keeps a band about as thin as the rounding, and
    // which side of it the touching point falls on depends on the shape (a
    // straight start on the shared tangent, or the side the search starts
    // from), so the subdivision alone can miss them.
    List<UPair<double>> sharedEnds;
    for (const double a : {0.0, 1.0}) {
        for (const double b : {0.0, 1.0}) {
            if (Evaluate(a).Distance(other.Evaluate(b)) >= tol)
                continue;
            const Trivex ta = Derivative(a).Normalized();
            const Trivex tb = other.Derivative(b).Normalized();
            if (std::abs(ta.Dot(tb)) <= 0.999)
                continue;
            // Curves running on together from the end overlap there: no pair.
            const double inA = a == 0.0 ? 0.25 : 0.75;
            const double inB = b == 0.0 ? 0.25 : 0.75;
            const Trivex inside = Evaluate(inA);
            if (other.ProjectPoint(inside, inB, tol, 1e-12).point.Distance(inside) < tol)
                continue;
            sharedEnds.Append({a, b});
        }
    }
    // A pair the subdivision finds within the end window of a shared end taken
    // above is that end again.
    const auto atSharedEnd = [&](const UPair<double>& pair) {
        for (const UPair<double>& end : sharedEnds) {
            if (std::abs(pair.first - end.first) < 0.02 && std::abs(pair.second - end.second) < 0.02)
                return true;
        }
        return false;
    };

    List<UPair<double>> result = sharedEnds;
    List<StackItem> stack;
    stack.Append(item(*this, other, 0.0, 1.0, 0.0, 1.0, false));
    while (stack.Count() > 0) {
        StackItem& top = stack[stack.Count() - 1];
        // The fat line is at least as wide as the point tolerance: a nearly
        // straight end piece has a band of width about zero, and the other
        // curve, meeting it at a shared end with a parallel tangent, touches
        // the band at that end alone, where rounding puts it just outside.
        const UPair<double> clip = FatLineClip(top.first, top.second, normal, eps, true, tol);
        double t = clip.first;
        double o = clip.second;
        if (t < 0.0 && o < 0.0) {
            stack.RemoveLast();
            continue;
        }
        const double kept = o - t;
        if (kept < 1e-4) {
            t -= 5e-5;
            o += 5e-5;
        }
        const double lo = top.firstLo;
        const double hi = top.firstHi;
        const double start = lo + t * (hi - lo);
        const double end = lo + o * (hi - lo);
        const double length = end - start;

        if (length > 0.01 && kept > 0.8) {
            const UPair<BezierCurve> halves = top.first.Split(0.5);
            const double middle = lo + (hi - lo) / 2.0;
            StackItem upper = item(halves.second, top.second, middle, hi, top.secondLo,
                                   top.secondHi, top.swapped);
            top.first = halves.first;
            top.firstHi = middle;
            stack.Append(std::move(upper));
            continue;
        }
        if (length <= 0.01 && top.size <= 0.1) {
            const StackItem done = top;
            stack.RemoveLast();
            const double v = (start + end) / 2.0;
            const double w = (done.secondLo + done.secondHi) / 2.0;
            const BezierCurve& firstWhole = done.swapped ? other : *this;
            const BezierCurve& secondWhole = done.swapped ? *this : other;
            // An end is near when the interval reaches within 0.02 of it: the
            // second interval may still be a tenth wide here, and its middle
            // then lies too far from an end it holds.
            const bool nearEndV = start < 0.02 || end > 0.98;
            const bool nearEndW = done.secondLo < 0.02 || done.secondHi > 0.98;
            if (nearEndV && nearEndW) {
                const double a = start < 0.02 && (end <= 0.98 || v < 0.5) ? 0.0 : 1.0;
                const double b = done.secondLo < 0.02 && (done.secondHi <= 0.98 || w < 0.5) ? 0.0 : 1.0;
                const Trivex pa = firstWhole.Evaluate(a);
                const Trivex pb = secondWhole.Evaluate(b);
                const Trivex ta = firstWhole.Derivative(a).Normalized();
                const Trivex tb = secondWhole.Derivative(b).Normalized();
                if (pa.Distance(pb) < tol && std::abs(ta.Dot(tb)) > 0.999)
                    continue; // a shared end, taken before the search

            }
            const ParameterPair refined =
                flatten(firstWhole).ClosestParameters(flatten(secondWhole), v, w, tol);
            // A search that ran past an end (curves touching there) found no
            // point of the two curves.
            const auto inRange = [](double t) { return t >= -1e-9 && t <= 1.0 + 1e-9; };
            if (refined.converged && inRange(refined.t) && inRange(refined.s)) {
                const UPair<double> pair = done.swapped ? UPair<double>{refined.s, refined.t}
                                                        : UPair<double>{refined.t, refined.s};
                if (!atSharedEnd(pair))
                    result.Append(pair);
            }
            continue;
        }
        const BezierCurve cut = top.first.Piece(t, o);
        StackItem next = item(top.second, cut, top.secondLo, top.secondHi, start, end, !top.swapped);
        stack.RemoveLast();
        stack.Append(std::move(next));
    }
    return result;
}

} // namespace Msh3D
