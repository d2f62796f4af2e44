/*
 * Traces the intersection curve of two cubic patches as a list of parameter pairs, beginning at
 * the first of the given start points. Each step predicts along the common tangent and then
 * corrects the pair until both patches evaluate to the same point within the tolerance. Marching
 * may run past a patch edge on purpose; the last point is then replaced by a known start point,
 * moved onto the edge by a root finder, or removed. The signed step and the tolerances are set
 * once at the start and shared by the later stages, so they must be ready before the march.
 */
#include "mesher/intersect/CurveTracing.h"

#include "base/Assert.h"
#include "mesher/intersect/PatchIterations.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Msh3D {

using ZTools::CubicBezSurf;
using ZTools::Trivex;

namespace {

constexpr int kCorrectorIterations = 20;
// Ends a trace that never reaches a patch edge, such as one around a closed loop, since the march
// does not look for a return to its start.
constexpr int kTraceSteps = 100;
// Largest parameter step of the faster-moving patch.
constexpr double kTraceStep = 0.03536;
// Parameter tolerances are capped at this share of the step.
constexpr double kToleranceShare = 0.01;
// Rate of the diagonal coordinate w per unit of -(du + dv) along the tangent.
constexpr double kDiagonalRate = 0.7071067811865475;
// A traced end matches a start point lying within this share of the last step
// of the line through the last two points.
constexpr double kStartPointMatch = 0.001;

// Coordinate c (0..5: uA, vA, wA, uB, vB, wB) of a pair.
double PairCoordinate(const ParameterPair& p, int c)
{
    const SurfParCrd& s = c < 3 ? p.first : p.second;
    const int i = c % 3;
    return i == 0 ? s.u : (i == 1 ? s.v : s.w);
}

bool AnyCoordinateAtMost(const ParameterPair& p, double bound)
{
    for (int c = 0; c < 6; ++c)
        if (PairCoordinate(p, c) <= bound)
            return true;
    return false;
}

double ColumnDet(const Trivex& a, const Trivex& b, const Trivex& c)
{
    const double m[3][3] = {{a.x, b.x, c.x}, {a.y, b.y, c.y}, {a.z, b.z, c.z}};
    return Det3x3(m);
}

// Linear step of signed length h. Each w is recomputed from u and v so that a triple sums to one;
// nothing is clamped, so the result may lie outside a patch.
ParameterPair StepAlong(const ParameterPair& p, const ParameterTangent& t, double h)
{
    const double s = std::abs(h);
    const double sign = h < 0.0 ? -1.0 : 1.0;
    ParameterPair q;
    q.first.u = p.first.u + s * sign * t.uA;
    q.first.v = p.first.v + s * sign * t.vA;
    q.first.w = 1.0 - q.first.u - q.first.v;
    q.second.u = p.second.u + s * sign * t.uB;
    q.second.v = p.second.v + s * sign * t.vB;
    q.second.w = 1.0 - q.second.u - q.second.v;
    return q;
}

CorrectedPoint FailedCorrection()
{
    return {Trivex(), ParameterPair{}, false};
}

// Sign of a patch's own (du, dv) at its corner; 0 when the flag word has no corner.
int CornerMarch(EdgeCode flags, double du, double dv)
{
    auto sign = [](bool positive) { return positive ? 1 : -1; };
    // Two coordinates are zero at a corner: u and w at 0, u and v at 1, v and w at 2. The faster
    // one decides, and the sign returned makes it grow. At corner 0, du = 0.2 and dv = -0.9 give
    // dw = 0.7, so w decides and the result is 1.
    switch (flags.CornerIndex()) {
    case 0:
        return std::abs(du) > std::abs(du + dv) ? sign(du > 0.0) : sign(du + dv < 0.0);
    case 1:
        return std::abs(du) > std::abs(dv) ? sign(du > 0.0) : sign(dv > 0.0);
    case 2:
        return std::abs(dv) > std::abs(du + dv) ? sign(dv > 0.0) : sign(du + dv < 0.0);
    default:
        return 0;
    }
}

double SmallestCoordinate(const ParameterPair& p)
{
    double smallest = PairCoordinate(p, 0);
    for (int c = 1; c < 6; ++c)
        smallest = std::min(smallest, PairCoordinate(p, c));
    return smallest;
}

// Scales the three tolerances so that the largest is at most `limit`, keeping their ratios.
void CapTolerances(double (&tau)[3], double limit)
{
    // With a limit of 0.0003, tolerances 0.001, 0.002 and 0.006 become 0.00005, 0.0001 and 0.0003.
    // An infinite tolerance, from a derivative of zero length, has no ratio to keep: it becomes
    // the limit and finite ones become 0.
    const double largest = std::max({tau[0], tau[1], tau[2]});
    if (!(largest > limit))
        return;
    for (double& value : tau)
        value = std::isinf(largest) ? (std::isinf(value) ? limit : 0.0) : value * (limit / largest);
}

// Whether the patch's part of `last` has left the patch through one of the
// two edges meeting at its corner.
bool LeftThroughCorner(int corner, const SurfParCrd& last)
{
    switch (corner) {
    case 0:
        return last.u < 0.0 || last.w < 0.0;
    case 1:
        return last.u < 0.0 || last.v < 0.0;
    case 2:
        return last.v < 0.0 || last.w < 0.0;
    default:
        return false;
    }
}

// State of one trace. The patches and start points are held by reference and must outlive it. k
// grows as the march proceeds, with k[-1] its last point, and tau uses the coordinate order of
// PairCoordinate.
struct Tracer {
    Tracer(const CubicBezSurf& patchA, const CubicBezSurf& patchB, const SurfacePatch::StartPoints& startPoints,
           double tolerance)
        : a(patchA), b(patchB), starts(startPoints), tol(tolerance)
    {
    }

    const CubicBezSurf& a;
    const CubicBezSurf& b;
    const SurfacePatch::StartPoints& starts;
    double tol;
    double step = 0.0;
    double tau[6] = {};
    TracedCurve k;
    bool lastFailed = false;

    void March()
    {
        for (int n = 0; n < kTraceSteps; ++n) {
            const ParameterTangent t = TangentAt(a, b, k[-1]);
            if (t.IsZero())
                return;
            const CorrectedPoint r = CorrectPoint(a, b, StepAlong(k[-1], t, step), tol);
            // The point is appended before it is tested, so the last one may lie beyond an edge or
            // come from a failed correction. The ending stages rely on this and on lastFailed.
            k.Append(r.params);
            lastFailed = !r.converged;
            if (AnyCoordinateAtMost(r.params, 0.0))
                return;
        }
    }

    // A first step that left a patch: the half step, when it stays inside
    // within the tolerances; a start at a corner whose curve leaves at once
    // ends there.
    bool FirstStepLeft()
    {
        // An accepted half step goes between the start and the outside point, so the count becomes
        // 3 and the normal ending goes on from a closer point. With the count still at 2, the
        // corner test may leave the start as the whole curve, reported by returning true.
        const CorrectedPoint r = CorrectPoint(a, b, PredictStep(a, b, k[0], step / 2.0), tol);
        bool inside = r.converged;
        for (int c = 0; c < 6 && inside; ++c)
            inside = PairCoordinate(r.params, c) >= -tau[c];
        if (inside)
            k.Insert(1, r.params);
        if (k.Count() != 2)
            return false;
        const int cornerA = starts[0].flagsA.CornerIndex();
        const int cornerB = starts[0].flagsB.CornerIndex();
        if (LeftThroughCorner(cornerA, k[-1].first) || LeftThroughCorner(cornerB, k[-1].second)) {
            k.RemoveLast();
            return true;
        }
        return false;
    }

    // Ends the curve on a start point lying on the last step, when there is one.
    bool EndOnStartPoint()
    {
        const Trivex d0 = a.Evaluate(k[-2].first.u, k[-2].first.v);
        const Trivex e = a.Evaluate(k[-1].first.u, k[-1].first.v);
        const Trivex d = e - d0;
        const double g = d.Length();
        if (g == 0.0)
            return false;
        bool matched = false;
        for (const SurfacePatch::StartPoint& s : starts) {
            // Position along the last step as a fraction of its length g. The lower bound tol / g
            // skips start points within tol of the step's beginning, which would include the
            // trace's own start. With g = 0.5 and tol = 0.001, x must exceed 0.002 and the point
            // lie within 0.0005 of the line.
            const double x = (s.point - d0).Dot(d) / (g * g);
            if (x > tol / g && x < 1.0 && s.point.Distance(d0 + d * x) < kStartPointMatch * g) {
                k[-1] = s.params;
                matched = true;
            }
        }
        return matched;
    }

    // The coordinate through which the curve left: among those below their
    // tolerance at the last point, the one reached first from the one before.
    int CrossingCoordinate() const
    {
        const ParameterTangent t = TangentAt(a, b, k[-2]);
        const double rates[6] = {t.uA, t.vA, -(t.uA + t.vA) * kDiagonalRate,
                                 t.uB, t.vB, -(t.uB + t.vB) * kDiagonalRate};
        int best = -1;
        double bestEstimate = std::numeric_limits<double>::infinity();
        for (int c = 0; c < 6; ++c) {
            if (!(PairCoordinate(k[-1], c) < tau[c]))
                continue;
            // Step length at which the coordinate would reach zero from the point before: 0.02 at
            // rate -0.5 gives 0.04 and beats 0.03 at rate -0.6, which gives 0.05. Testing best < 0
            // first accepts a lone candidate even when a zero rate makes its estimate infinite.
            const double estimate = std::abs(PairCoordinate(k[-2], c) / rates[c]);
            if (best < 0 || estimate < bestEstimate) {
                best = c;
                bestEstimate = estimate;
            }
        }
        return best;
    }

    // Puts the last point on the boundary crossing found by the root finder.
    void EndOnCrossing(int coordinate)
    {
        // The root object points at k[-2], so k must not change until Solve is done. The interval
        // from 0 to the signed step follows the march direction, and a root at 0 means that k[-2]
        // is already the end.
        IntersectionCurve::CrossingRoot root(&a, &b, coordinate, &k[-2], tol);
        const double x = root.Solve(0.0, step, -1.0);
        if (x == 0.0) {
            k.RemoveLast();
            return;
        }
        if (x != ZTools::FindRoot::NotFound) {
            const CorrectedPoint r = CorrectPoint(a, b, PredictStep(a, b, k[-2], x), tol);
            if (r.converged) {
                k[-1] = r.params;
                return;
            }
        }
        if (lastFailed)
            k.RemoveLast();
    }

    TracedCurve Run()
    {
        const ParameterPair& start = starts[0].params;
        k.Append(start);
        const ParameterTangent t0 = TangentAt(a, b, start);
        if (t0.IsZero())
            return k;
        // The tangent has unit length over all four parameters, so dividing by each patch's share
        // makes the faster patch move 0.03536 and the other no more. Shares 0.8 and 0.6 give a
        // step of 0.0442.
        step = std::min(kTraceStep / std::hypot(t0.uA, t0.vA), kTraceStep / std::hypot(t0.uB, t0.vB));
        if (MarchDirection(starts[0].flagsA, starts[0].flagsB, start, t0, step) == -1)
            step = -step;

        const double limit = kToleranceShare * std::abs(step);
        const Trivex tauA = ParameterTolerances(a, start.first.u, start.first.v, tol);
        const Trivex tauB = ParameterTolerances(b, start.second.u, start.second.v, tol);
        double capA[3] = {tauA.x, tauA.y, tauA.z};
        double capB[3] = {tauB.x, tauB.y, tauB.z};
        CapTolerances(capA, limit);
        CapTolerances(capB, limit);
        for (int c = 0; c < 3; ++c) {
            tau[c] = capA[c];
            tau[3 + c] = capB[c];
        }

        March();
        if (k.Count() < 2)
            return k;
        if (k.Count() == 2 && FirstStepLeft())
            return k;
        // A failed correction gives no usable last point, so no line can be drawn to it.
        if (!lastFailed && EndOnStartPoint())
            return k;
        const int coordinate = CrossingCoordinate();
        if (coordinate < 0) {
            if (lastFailed)
                k.RemoveLast();
            return k;
        }
        EndOnCrossing(coordinate);
        return k;
    }
};

} // namespace

double Det3x3(const double (&m)[3][3])
{
    const double a = m[0][0], b = m[0][1], c = m[0][2];
    const double d = m[1][0], e = m[1][1], f = m[1][2];
    const double g = m[2][0], h = m[2][1], l = m[2][2];
    return a * e * l - a * f * h - b * d * l + b * f * g + c * d * h - c * e * g;
}

bool Invert3x3Guarded(const double (&m)[3][3], double tol, double (&inverse)[3][3])
{
    if (std::abs(Det3x3(m)) < tol * tol * tol)
        return false;
    Invert3x3(m, inverse);
    return true;
}

ParameterTangent IntersectionTangent(const Trivex& suA, const Trivex& svA, const Trivex& suB, const Trivex& svB)
{
    const Trivex nuB = -suB;
    const Trivex nvB = -svB;
    // The signed 3x3 minors solve suA t0 + svA t1 - suB t2 - svB t3 = 0, so moving along t keeps
    // both points together to first order. For A in the xy plane and B in the xz plane with unit
    // axes, the result is (-0.707, 0, -0.707, 0), a joint move along x. Coinciding tangent planes
    // make all the minors zero.
    const double t[4] = {ColumnDet(svA, nuB, nvB), -ColumnDet(suA, nuB, nvB), ColumnDet(suA, svA, nvB),
                         -ColumnDet(suA, svA, nuB)};
    const double length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2] + t[3] * t[3]);
    if (length == 0.0)
        return {};
    return {t[0] / length, t[1] / length, t[2] / length, t[3] / length};
}

ParameterTangent TangentAt(const CubicBezSurf& a, const CubicBezSurf& b, const ParameterPair& p)
{
    Trivex suA, svA, sdA, suB, svB, sdB;
    a.Derivatives(p.first.u, p.first.v, suA, svA, sdA);
    b.Derivatives(p.second.u, p.second.v, suB, svB, sdB);
    return IntersectionTangent(suA, svA, suB, svB);
}

CorrectedPoint CorrectPoint(const CubicBezSurf& a, const CubicBezSurf& b, const ParameterPair& start, double tol)
{
    ParameterPair p = start;
    for (int i = 0; i < kCorrectorIterations; ++i) {
        const Trivex pa = a.Evaluate(p.first.u, p.first.v);
        const Trivex pb = b.Evaluate(p.second.u, p.second.v);
        const Trivex r = pa - pb;
        // Skipping the test at i = 0 means that at least one correction is made, even from a start
        // that already fits.
        if (i > 0 && std::abs(r.x) < tol && std::abs(r.y) < tol && std::abs(r.z) < tol)
            return {(pa + pb) / 2.0, p, true};

        Trivex suA, svA, sdA, suB, svB, sdB;
        a.Derivatives(p.first.u, p.first.v, suA, svA, sdA);
        b.Derivatives(p.second.u, p.second.v, suB, svB, sdB);
        double m[3][3];
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                m[row][col] = suA[row] * suA[col] + svA[row] * svA[col] + suB[row] * suB[col] + svB[row] * svB[col];
        double inverse[3][3];
        if (!Invert3x3Guarded(m, tol, inverse))
            return FailedCorrection();
        // y gives the shortest parameter change that cancels the gap r to first order. A multiple
        // of the tangent t can be added without reopening the gap; lambda is chosen so that A's
        // point has no motion along c, the direction of the intersection line. Without it the
        // correction could slide along the curve and alter the step.
        const ParameterTangent t = IntersectionTangent(suA, svA, suB, svB);
        Trivex y;
        for (int row = 0; row < 3; ++row)
            y[row] = -(inverse[row][0] * r.x + inverse[row][1] * r.y + inverse[row][2] * r.z);

        const Trivex nA = a.Normal(p.first.u, p.first.v).Normalized();
        const Trivex nB = b.Normal(p.second.u, p.second.v).Normalized();
        const Trivex c = nA.Cross(nB);
        // Tangent added so that the point on A moves across the intersection line only.
        const double denominator = t.vA * c.Dot(svA) + t.uA * c.Dot(suA);
        if (denominator == 0.0)
            return FailedCorrection();
        const double lambda = -(y.Dot(svA) * c.Dot(svA) + y.Dot(suA) * c.Dot(suA)) / denominator;

        const double duA = lambda * t.uA + y.Dot(suA);
        const double dvA = lambda * t.vA + y.Dot(svA);
        const double duB = lambda * t.uB - y.Dot(suB);
        const double dvB = lambda * t.vB - y.Dot(svB);
        p.first.u += duA;
        p.first.v += dvA;
        // Subtracting both changes keeps the sum of the triple. The parameters are not limited to
        // the patch, which lets March notice that an edge was passed.
        p.first.w -= duA + dvA;
        p.second.u += duB;
        p.second.v += dvB;
        p.second.w -= duB + dvB;
    }
    return FailedCorrection();
}

ParameterPair PredictStep(const CubicBezSurf& a, const CubicBezSurf& b, const ParameterPair& p, double h)
{
    return StepAlong(p, TangentAt(a, b, p), h);
}

Trivex ParameterTolerances(const CubicBezSurf& patch, double u, double v, double tol)
{
    Trivex du, dv, dd;
    patch.Derivatives(u, v, du, dv, dd);
    // Parameter change that moves the point by about tol: a derivative of length 2 with tol =
    // 0.001 gives 0.0005. A derivative of zero length gives infinity, which CapTolerances handles.
    return {tol / du.Length(), tol / dv.Length(), tol / dd.Length()};
}

int MarchDirection(EdgeCode flagsA, EdgeCode flagsB, const ParameterPair& p, const ParameterTangent& tangent,
                   double step)
{
    if (const int byA = CornerMarch(flagsA, tangent.uA, tangent.vA))
        return byA;
    if (const int byB = CornerMarch(flagsB, tangent.uB, tangent.vB))
        return byB;
    // With no corner to decide, a thousandth of a step is tried both ways, and the way that leaves
    // the smallest coordinate larger leads inward. A tie gives -1.
    const double x = 0.001 * step;
    const double f = SmallestCoordinate(StepAlong(p, tangent, x));
    const double g = SmallestCoordinate(StepAlong(p, tangent, -x));
    return f > g ? 1 : -1;
}

TracedCurve TraceFrom(const CubicBezSurf& a, const CubicBezSurf& b, const SurfacePatch::StartPoints& starts,
                      double tol)
{
    ZASSERT(starts.Count() > 0);
    Tracer tracer(a, b, starts, tol);
    return tracer.Run();
}

double IntersectionCurve::CrossingRoot::Function(double x)
{
    if (coordinate < 0 || coordinate > 5)
        return -1.0;
    // Predicts and corrects at signed distance x from the start pair, so a zero of the function is
    // a point of the curve on the edge where the coordinate vanishes.
    return PairCoordinate(CorrectPoint(*a, *b, PredictStep(*a, *b, *start, x), tolerance).params, coordinate);
}

} // namespace Msh3D
