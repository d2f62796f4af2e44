/*
 * Finds the patch parameters nearest to a point x, mainly by Newton iteration on half the squared
 * distance. ClosestPoint iterates in double precision and hands hard cases to RefinePoint, which
 * starts afresh from a subdividing search and finishes in double-double. ProjectPoint and both
 * ProjectPointWithin overloads end in ProjectFrom, which starts near the patch centre, needs no
 * coarse search and stops at given limits. The coarse searches share one routine that treats ten
 * patch points as nine flat triangles; only CoarseParameters keeps its points, in the patch's
 * mutable samples. The remaining methods project onto the edge curves or into the plane of the
 * corners.
 */
#include "geometry/CubicBezSurf.h"

#include "geometry/BezierBasis.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

// Largest change of u and of v at which the double precision Newton loop of ClosestPoint counts as
// converged.
constexpr double kPatchStep = 7.105427357601002e-15;         // 2^-47
// The same limit for the double-double loop, which also uses it for its scaled gradient once the
// steps run out.
constexpr double kPatchDoubleDoubleStep = 2.220446049250313e-16; // 2^-52
// Both parameters of the first iterate of ProjectPoint.
constexpr double kProjectionStart = 0.333333;

// Parameter positions of the coarse search samples (those of the control
// points, with 1/3 and 2/3 written to fifteen decimals).
constexpr double kSamplePositions[10][2] = {
    {0, 1},
    {0, 0.666666666666667},
    {0.333333333333333, 0.666666666666667},
    {0, 0.333333333333333},
    {0.333333333333333, 0.333333333333333},
    {0.666666666666667, 0.333333333333333},
    {0, 0},
    {0.333333333333333, 0},
    {0.666666666666667, 0},
    {1, 0}};

// Flat triangles over the samples in search order, (a, b, c) with b the origin.
constexpr int kFlatTriangles[9][3] = {{0, 1, 2}, {1, 3, 4}, {1, 4, 2}, {2, 4, 5}, {3, 6, 7},
                                      {3, 7, 4}, {4, 7, 8}, {4, 8, 5}, {5, 8, 9}};

// A (u, v) pair; the third coordinate w = 1 - u - v is left implicit.
struct ParameterPoint {
    double u = 0.0;
    double v = 0.0;
};

// Weighted sum of three parameter pairs. The weights are not normalised here, so callers pass
// weights that sum to 1 up to rounding.
ParameterPoint Blend(double weightA, const ParameterPoint& a, double weightB,
                     const ParameterPoint& b, double weightC, const ParameterPoint& c)
{
    return {weightA * a.u + weightB * b.u + weightC * c.u,
            weightA * a.v + weightB * b.v + weightC * c.v};
}

// Outcome of one pass over the nine flat triangles. The parameters are usable whether or not a
// triangle contained the projection; the triangle index lets CoarseParametersIn choose where to
// descend.
struct FlatSearchResult {
    bool contained = false;
    ParameterPoint parameters;
    int triangle = 0; // the containing triangle, or the one of the nearest candidate
};

// Looks for the first flat triangle over the ten points that contains the
// projection of x; otherwise remembers the nearest point on the triangles.
FlatSearchResult SearchFlatTriangles(const Trivex& x, const Trivex (&points)[10],
                                     const ParameterPoint (&positions)[10])
{
    FlatSearchResult result;
    double bestDistance = 0.0;
    for (int index = 0; index < 9; ++index) {
        const int* tri = kFlatTriangles[index];
        // The weights are relative to the middle vertex: alpha belongs to tri[0], beta to tri[2],
        // and gamma, the rest, to this origin.
        const Trivex& origin = points[tri[1]];
        Trivex e1 = points[tri[0]] - origin;
        Trivex e2 = points[tri[2]] - origin;
        Trivex d = x - origin;
        double e11 = Dot(e1, e1), e12 = Dot(e1, e2), e22 = Dot(e2, e2);
        double d1 = Dot(d, e1), d2 = Dot(d, e2);
        // Normal equations of x - origin = alpha * e1 + beta * e2, so the part of x off the
        // triangle's plane drops out. For a triangle without area det is 0; weights that become
        // NaN fail every comparison below, which leaves a = b = 0 and the origin as candidate.
        double det = e11 * e22 - e12 * e12;
        double alpha = (e22 * d1 - e12 * d2) / det;
        double beta = (e11 * d2 - e12 * d1) / det;
        double gamma = 1.0 - alpha - beta;
        const ParameterPoint& pa = positions[tri[0]];
        const ParameterPoint& pb = positions[tri[1]];
        const ParameterPoint& pc = positions[tri[2]];
        // The small negative allowance keeps a projection on a shared edge from being rejected by
        // both neighbours through rounding. The first containing triangle in search order wins,
        // even if a later one lies closer to x.
        if (alpha >= -1e-15 && beta >= -1e-15 && gamma >= -1e-15) {
            result.contained = true;
            result.triangle = index;
            result.parameters = Blend(gamma, pb, alpha, pa, beta, pc);
            return result;
        }
        // Move the weights onto the triangle.
        double a = 0.0, b = 0.0;
        // Only gamma is negative here: dividing by alpha + beta puts the point on the side
        // opposite the origin. Weights 0.9 and 0.6 become 0.6 and 0.4. The other branches do the
        // same for the sides through the origin, or pick a vertex when two weights are negative.
        // This rescales weights rather than dropping a perpendicular, so the candidate is a point
        // of the triangle but not always its closest one.
        if (beta >= 0.0 && alpha >= 0.0) {
            a = alpha / (alpha + beta);
            b = beta / (alpha + beta);
        } else if (beta >= 0.0 && gamma >= 0.0) {
            b = beta / (gamma + beta);
            // Subtracting both shares from 1 leaves a at 0 up to rounding, since alpha was
            // negative and the point belongs on the side from the origin to tri[2].
            a = 1.0 - b - gamma / (gamma + beta);
        } else if (beta >= 0.0) {
            a = 0.0;
            b = 1.0;
        } else if (alpha >= 0.0 && gamma >= 0.0) {
            a = alpha / (gamma + alpha);
            b = 1.0 - a - gamma / (gamma + alpha);
        } else if (alpha >= 0.0) {
            a = 1.0;
            b = 0.0;
        }
        Trivex candidate = origin + e1 * a + e2 * b;
        double distance = (candidate - x).Length();
        // The first triangle always sets the record, because bestDistance starts at 0 and no
        // distance could fall below that.
        if (index == 0 || distance < bestDistance) {
            bestDistance = distance;
            result.triangle = index;
            result.parameters = Blend(a, pa, 1.0 - a - b, pb, b, pc);
        }
    }
    return result;
}

} // namespace

/// The patch in double-double arithmetic; lives only inside one refinement.
class DDCubicBezSurf {
public:
    explicit DDCubicBezSurf(const CubicBezSurf& patch)
    {
        for (int k = 0; k < 10; ++k)
            controlPoints[k] = DDTrivex(patch.controlPoints[k]);
    }

    // Up to twelve Newton steps from the start passed in u and v, which must already be close. On
    // success foot is the point at the returned u and v, as the final negligible step is not
    // applied.
    bool ClosestPoint(const DDTrivex& x, DoubleDouble& u, DoubleDouble& v, DDTrivex& foot) const
    {
        DoubleDouble gu, gv;
        for (int step = 0; step < 12; ++step) {
            PatchNewtonTerms<DDTrivex, DoubleDouble> newton(controlPoints, x, u, v);
            foot = newton.point;
            gu = newton.gu;
            gv = newton.gv;
            // A double-double is zero only when both parts are; without this test the steps below
            // would divide by zero.
            if (newton.det.hi == 0.0 && newton.det.lo == 0.0)
                return false;
            DoubleDouble du = newton.StepU();
            DoubleDouble dv = newton.StepV();
            if (du.MagnitudeAtMost(kPatchDoubleDoubleStep)
                && dv.MagnitudeAtMost(kPatchDoubleDoubleStep))
                return true;
            // Limits a step to length 0.25 in parameter space while keeping its direction, so that
            // a poor Hessian cannot throw the iterate far off the patch.
            DoubleDouble length = Sqrt(du * du + dv * dv);
            if (!length.MagnitudeAtMost(0.25)) {
                DoubleDouble scale = 0.25 / length;
                du *= scale;
                dv *= scale;
            }
            u += -du;
            v += -dv;
        }
        // Accept the last iterate when the gradient, measured against the
        // patch's area element there, has vanished.
        DDTrivex su, sv;
        PatchFirstDerivatives(controlPoints, u, v, su, sv);
        DDTrivex normal = Cross(su, sv);
        // The dot product is the squared area element, so two roots give the square root of |su ×
        // sv|: a normal of length 16 gives 4. That is a length, and dividing the gradient, a
        // length squared, by it leaves a length.
        DoubleDouble root = Sqrt(Sqrt(Dot(normal, normal)));
        return (gu / root).MagnitudeAtMost(kPatchDoubleDoubleStep)
               && (gv / root).MagnitudeAtMost(kPatchDoubleDoubleStep);
    }

    DDTrivex controlPoints[10];
};

// Evaluates the ten cached search points. It is const but writes the mutable samples, so
// concurrent first searches on one patch need synchronisation by the caller.
void CubicBezSurf::FillSamples() const
{
    samples = std::make_unique<Trivex[]>(10);
    for (int k = 0; k < 10; ++k)
        samples[k] = Evaluate(kSamplePositions[k][0], kSamplePositions[k][1]);
    // The patch passes through its corner control points, so these three are stored exactly
    // instead of with the rounding of Evaluate.
    samples[0] = controlPoints[0];
    samples[6] = controlPoints[6];
    samples[9] = controlPoints[9];
}

// The cache is used whenever it exists, with no check against the control points, so code that
// writes controlPoints must reset samples. The result lies in the parameter triangle up to
// rounding and serves as a start value, not as a foot.
void CubicBezSurf::CoarseParameters(const Trivex& x, double& u, double& v) const
{
    if (!samples)
        FillSamples();
    Trivex points[10];
    ParameterPoint positions[10];
    for (int k = 0; k < 10; ++k) {
        points[k] = samples[k];
        positions[k] = {kSamplePositions[k][0], kSamplePositions[k][1]};
    }
    FlatSearchResult found = SearchFlatTriangles(x, points, positions);
    u = found.parameters.u;
    v = found.parameters.v;
}

// Samples the patch afresh at every level, since the cache only fits the full parameter triangle.
// It stops as soon as a flat triangle contains the projection and otherwise descends into the one
// with the nearest candidate, whose sides are a third as long.
void CubicBezSurf::CoarseParametersIn(const Trivex& x, const double (&c0)[2],
                                      const double (&c1)[2], const double (&c2)[2], int depth,
                                      double& u, double& v) const
{
    ParameterPoint corners[3] = {{c0[0], c0[1]}, {c1[0], c1[1]}, {c2[0], c2[1]}};
    // Each level searches the flat triangles of the current parameter
    // triangle; depth bounds the descent.
    for (;;) {
        Trivex points[10];
        ParameterPoint positions[10];
        for (int k = 0; k < 10; ++k) {
            double s = kSamplePositions[k][0];
            double t = kSamplePositions[k][1];
            // Local position (0, 1) maps to corners[0], (0, 0) to corners[1] and (1, 0) to
            // corners[2], the same vertex order as in kFlatTriangles.
            positions[k] = Blend(t, corners[0], 1.0 - s - t, corners[1], s, corners[2]);
            points[k] = Evaluate(positions[k].u, positions[k].v);
        }
        FlatSearchResult found = SearchFlatTriangles(x, points, positions);
        // The last permitted level also ends the search, so depth 5 means at most five rounds of
        // ten evaluations, and a depth of 1 or less still does one.
        if (found.contained || depth - 1 < 1) {
            u = found.parameters.u;
            v = found.parameters.v;
            return;
        }
        const int* tri = kFlatTriangles[found.triangle];
        // Keeping the order of the three vertices makes the middle one the origin of the next
        // level again.
        ParameterPoint next[3] = {positions[tri[0]], positions[tri[1]], positions[tri[2]]};
        std::copy(next, next + 3, corners);
        --depth;
    }
}

// The incoming u and v are ignored and overwritten by the coarse search. All outputs are written
// even when the result is false.
bool CubicBezSurf::RefinePoint(const Trivex& x, double& u, double& v, Trivex& foot) const
{
    CoarseParametersIn(x, {1.0, 0.0}, {0.0, 1.0}, {0.0, 0.0}, 5, u, v);
    DoubleDouble ddU(u);
    DoubleDouble ddV(v);
    DDTrivex ddFoot;
    bool converged = DDCubicBezSurf(*this).ClosestPoint(DDTrivex(x), ddU, ddV, ddFoot);
    u = ddU.ToDouble();
    v = ddV.ToDouble();
    foot = ddFoot.ToTrivex();
    return converged;
}

// The iterates are not clamped, so the result may lie outside the parameter triangle, on the
// continued polynomial. Without findStart the caller's u and v must hold a sensible start.
bool CubicBezSurf::ClosestPoint(const Trivex& x, double& u, double& v, Trivex& foot,
                                bool findStart) const
{
    if (findStart)
        CoarseParameters(x, u, v);
    for (int steps = 0;; ++steps) {
        PatchNewtonTerms<Trivex, double> newton(controlPoints, x, u, v);
        const double huu = newton.huu, huv = newton.huv, hvv = newton.hvv, det = newton.det;
        const Trivex& point = newton.point;
        // Leaves the loop when the determinant is tiny beside the Hessian entries, where a Newton
        // step would be mostly rounding error. Entries 1, 0, 1 with det 1 go on, as 2e-8 is below
        // 1; entries 1, 0, 1e-9 with det 1e-9 leave, as about 1e-8 is above it.
        if ((std::fabs(hvv) + std::fabs(huu) + 2.0 * std::fabs(huv)) * 1e-8 > std::fabs(det))
            break;
        // Reached with det 0 only if the sum above gave 0 too, as when all entries vanish; no step
        // can then be formed.
        if (det == 0.0) {
            foot = point;
            return false;
        }
        double du = newton.StepU();
        double dv = newton.StepV();
        if (std::fabs(du) <= kPatchStep && std::fabs(dv) <= kPatchStep) {
            foot = point;
            return true;
        }
        // After ten applied steps the current iterate is given up, because RefinePoint begins from
        // its own search.
        if (steps == 10)
            return RefinePoint(x, u, v, foot);
        double length = std::sqrt(du * du + dv * dv);
        if (length > 0.25) {
            du *= 0.25 / length;
            dv *= 0.25 / length;
        }
        u -= du;
        v -= dv;
    }
    // Near-singular Hessian: the double-double stage from a fresh coarse
    // start, else the finer coarse search alone.
    if (RefinePoint(x, u, v, foot))
        return true;
    CoarseParametersIn(x, {1.0, 0.0}, {0.0, 1.0}, {0.0, 0.0}, 6, u, v);
    return false;
}

namespace {

// Pulls (u, v) into the parameter triangle in a bounded number of passes.
void PullIntoTriangle(double& u, double& v)
{
    // One pass may not do, since w is taken before the clamping. From (-0.2, 1.1) w is 0.1, so the
    // first pass only sets u to 0; the second finds w = -0.1 and brings v to 1. The bound also
    // ends the loop for NaN or a last rounding excess.
    for (int pass = 0; pass < 6; ++pass) {
        double w = 1.0 - u - v;
        if (u >= 0.0 && v >= 0.0 && w >= 0.0)
            return;
        if (u < 0.0)
            u = 0.0;
        if (v < 0.0)
            v = 0.0;
        if (w < 0.0) {
            // Cannot be 0: w below 0 means u + v was above 1, and clamping only raised it.
            double sum = u + v;
            u += u * w / sum;
            v += v * w / sum;
        }
    }
}

// The first fundamental form's products of the terms' su and sv; inline, as the
// expressions were in the step.
[[gnu::always_inline]] inline void FormFirstProducts(CubicBezSurf::ProjectionStart& terms)
{
    terms.e = Dot(terms.su, terms.su);
    terms.f = Dot(terms.su, terms.sv);
    terms.g = Dot(terms.sv, terms.sv);
}

} // namespace

CubicBezSurf::ProjectionLimits CubicBezSurf::ProjectionLimitsFor(const Trivex& x, double parameterTolerance,
                                                                 double distanceTolerance) const
{
    ProjectionLimits limits;
    if (parameterTolerance < 0.0) {
        limits.space = 1e-5 * (x.x + x.y + x.z);
        limits.parameter = 1e-4;
    } else {
        Trivex su, sv, sDiagonal;
        Derivatives(0.3333333333, 0.333333333, su, sv, sDiagonal);
        double e = Dot(su, su), f = Dot(su, sv), g = Dot(sv, sv);
        // Smaller eigenvalue of the first fundamental form near the patch centre, the least
        // squared stretch from parameters to space. With e = g = 5 and f = 3 it is 5 - 3 = 2. It
        // turns the parameter tolerance into the space limit.
        double smallest = (e + g) / 2.0 - std::sqrt(f * f + ((e - g) / 2.0) * ((e - g) / 2.0));
        limits.parameter = parameterTolerance;
        limits.space = parameterTolerance * smallest;
    }
    // Comes last so that a positive distance tolerance replaces whatever either branch chose; zero
    // or a negative value leaves those limits alone.
    if (distanceTolerance > 0.0) {
        limits.space = distanceTolerance;
        limits.parameter = 1e-11;
    }
    return limits;
}

bool CubicBezSurf::ProjectPoint(const Trivex& x, Trivex& foot, double& u, double& v,
                                double& distance, bool unclamped, double parameterTolerance,
                                double distanceTolerance) const
{
    return ProjectPointWithin(x, foot, u, v, distance, unclamped,
                              ProjectionLimitsFor(x, parameterTolerance, distanceTolerance));
}

// Must give the same numbers ProjectFrom would work out at its first step, because kept terms may
// not change a result. They go stale as soon as a control point changes.
CubicBezSurf::ProjectionStart CubicBezSurf::ProjectionStartTerms() const
{
    ProjectionStart start;
    start.point = Evaluate(kProjectionStart, kProjectionStart);
    PatchFirstDerivatives(controlPoints, kProjectionStart, kProjectionStart, start.su, start.sv);
    SecondDerivatives(kProjectionStart, kProjectionStart, start.suu, start.suv, start.svv);
    FormFirstProducts(start);
    // Checked once for the patch, so that later steps of many projections can use
    // FinitePatchDerivatives without testing again.
    start.finite = AllFinite(controlPoints);
    return start;
}

bool CubicBezSurf::ProjectPointWithin(const Trivex& x, Trivex& foot, double& u, double& v,
                                      double& distance, bool unclamped,
                                      const ProjectionLimits& limits) const
{
    return ProjectFrom(x, foot, u, v, distance, unclamped, limits, nullptr);
}

bool CubicBezSurf::ProjectPointWithin(const Trivex& x, Trivex& foot, double& u, double& v,
                                      double& distance, bool unclamped,
                                      const ProjectionLimits& limits, const ProjectionStart& start) const
{
    return ProjectFrom(x, foot, u, v, distance, unclamped, limits, &start);
}

// At most thirty damped steps from a fixed start; incoming u and v are ignored. With a null start
// every step works out its own terms, otherwise the first step reads the kept ones.
bool CubicBezSurf::ProjectFrom(const Trivex& x, Trivex& foot, double& u, double& v, double& distance,
                               bool unclamped, const ProjectionLimits& limits,
                               const ProjectionStart* start) const
{
    const double spaceTolerance = limits.space;
    const double parameterLimit = limits.parameter;
    u = kProjectionStart;
    v = kProjectionStart;
    // The terms of the step at hand: those of a later step are worked out here, over the
    // same slots each time; the first step's do not depend on x, and kept ones are the
    // same numbers, read where they are kept.
    ProjectionStart later;
    for (int step = 0; step < 30; ++step) {
        const ProjectionStart* kept = step == 0 ? start : nullptr;
        foot = kept ? kept->point : Evaluate(u, v);
        Trivex r = foot - x;
        // Tested per coordinate, so the accepted distance can reach sqrt(3) times the limit. On
        // this exit u and v are exactly the parameters of foot.
        if (std::fabs(r.x) <= spaceTolerance && std::fabs(r.y) <= spaceTolerance
            && std::fabs(r.z) <= spaceTolerance) {
            distance = r.Length();
            return true;
        }
        // The derivatives only once the foot is known not to be close enough.
        if (!kept && start && start->finite) {
            FinitePatchDerivatives(controlPoints, u, v, later.su, later.sv, later.suu, later.suv, later.svv);
            FormFirstProducts(later);
        } else if (!kept) {
            PatchDerivatives(controlPoints, u, v, later.su, later.sv, later.suu, later.suv, later.svv);
            FormFirstProducts(later);
        }
        const ProjectionStart& terms = kept ? *kept : later;
        const Trivex &su = terms.su, &sv = terms.sv, &suu = terms.suu, &suv = terms.suv, &svv = terms.svv;
        const double e = terms.e, f = terms.f, g = terms.g;
        // Half the second derivatives of the squared distance: the first fundamental form plus the
        // curvature part, which fades as the foot nears x.
        double huu = e + Dot(r, suu);
        double huv = f + Dot(r, suv);
        double hvv = g + Dot(r, svv);
        // Late steps and an indefinite-looking Hessian fall back to the
        // first fundamental form (Gauss-Newton).
        if (step >= 20 || std::fabs(huv) > std::fabs(huu) || std::fabs(huv) > std::fabs(hvv)) {
            huu = e;
            huv = f;
            hvv = g;
        }
        // Cramer's rule for the 2x2 system. With huu = 2, huv = 0, hvv = 4, gu = 1 and gv = 2, det
        // is 8 and both du and dv are 0.5. A zero det ends the search with false, keeping the
        // current foot and parameters.
        double det = huu * hvv - huv * huv;
        if (det == 0.0)
            break;
        double gu = Dot(su, r);
        double gv = Dot(sv, r);
        double du = (hvv * gu - huv * gv) / det;
        double dv = (huu * gv - huv * gu) / det;
        double length = std::sqrt(du * du + dv * dv);
        if (length > 0.3) {
            du *= 0.3 / length;
            dv *= 0.3 / length;
        }
        double newU = u - du;
        double newV = v - dv;
        if (!unclamped)
            PullIntoTriangle(newU, newV);
        // Measured after the pull into the triangle, so a foot held on the border settles although
        // the raw step still points outward: from (0, 0.5) with du = 0.1 and dv = 0, u returns to
        // 0 and nothing moved.
        bool settled = std::fabs(newU - u) <= parameterLimit && std::fabs(newV - v) <= parameterLimit;
        u = newU;
        v = newV;
        if (settled) {
            distance = (foot - x).Length();
            return true;
        }
    }
    distance = (foot - x).Length();
    return false;
}

// Projects onto the unbounded curve first and only then moves to an end. For t = 1.2 the foot
// becomes the edge's end at t = 1, and foot and distance are worked out anew to match it.
void CubicBezSurf::EdgeClosestPoint(const Trivex& x, int edge, Trivex& foot, double& t,
                                    double& distance, bool unclamped) const
{
    if (edge < 0 || edge > 2)
        return;
    CubicBezCurve curve = EdgeCurve(edge);
    curve.ProjectPoint(x, foot, t, distance);
    if (unclamped || (t >= 0.0 && t <= 1.0))
        return;
    t = t < 0.0 ? 0.0 : 1.0;
    foot = curve.Evaluate(t);
    distance = (foot - x).Length();
}

// All three parameters are written unclamped, also for edges that are not near.
int CubicBezSurf::EdgesNear(const Trivex& x, double tolerance, double& t0, double& t1,
                            double& t2, bool resolveCorners, bool twoNearest) const
{
    double* parameters[3] = {&t0, &t1, &t2};
    double distances[3];
    int bits = 0;
    int count = 0;
    for (int edge = 0; edge < 3; ++edge) {
        CubicBezCurve curve = EdgeCurve(edge);
        Trivex foot;
        double& t = *parameters[edge];
        curve.ProjectPoint(x, foot, t, distances[edge]);
        // Beyond an end, being close to the continued curve is not enough: x must also be within
        // tolerance of that end point, or an edge would claim points past its corner.
        bool near = distances[edge] <= tolerance
                    && ((t >= 0.0 && t <= 1.0)
                        || (t < 0.0 && (x - curve.controlPoints[0]).Length() < tolerance)
                        || (t > 1.0 && (x - curve.controlPoints[3]).Length() < tolerance));
        if (near) {
            bits |= 1 << edge;
            ++count;
        }
    }
    const double d0 = distances[0], d1 = distances[1], d2 = distances[2];
    // Drops the edge farthest from x and returns the other two, without regard to tolerance. On a
    // tie the earlier test wins, so three equal distances give 6, edges 1 and 2.
    if (twoNearest) {
        if (d0 >= d1 && d0 >= d2)
            return 6;
        if (d1 >= d0 && d1 >= d2)
            return 5;
        if (d2 >= d0 && d2 >= d1)
            return 3;
    }
    if (count < 2 || !resolveCorners)
        return bits;
    // Two near edges far from their common corner: only the nearer counts.
    auto farFrom = [&](int corner) {
        return (x - controlPoints[corner]).Length() >= tolerance;
    };
    // Edges 0 and 1 meet at control point 6, edges 1 and 2 at 9, edges 2 and 0 at 0. With all
    // three near only this first test decides. Equal distances favour the second edge named.
    if ((bits & 3) == 3)
        return farFrom(6) ? (d0 < d1 ? 1 : 2) : bits;
    if ((bits & 6) == 6)
        return farFrom(9) ? (d1 < d2 ? 2 : 4) : bits;
    // At least two bits are set and neither pair above matched, so bits is 5 here.
    return farFrom(0) ? (d2 < d0 ? 4 : 1) : bits;
}

// Least-squares solution in the basis from C1 to C2 and C0, which ignores height over the plane.
// With C1 at the origin, C2 = (2, 0, 0), C0 = (0, 4, 0) and x = (1, 1, 5) it gives u = 0.5, v =
// 0.25, w = 0.25. The corners must not be collinear, or the divisor is 0.
void CubicBezSurf::CornerParameters(const Trivex& x, double& u, double& v, double& w) const
{
    const Trivex& origin = controlPoints[6];
    Trivex eu = controlPoints[9] - origin;
    Trivex ev = controlPoints[0] - origin;
    Trivex d = x - origin;
    double uu = Dot(eu, eu), uv = Dot(eu, ev), vv = Dot(ev, ev);
    double inverse = 1.0 / (uu * vv - uv * uv);
    u = (vv * Dot(d, eu) - uv * Dot(d, ev)) * inverse;
    v = (uu * Dot(d, ev) - uv * Dot(d, eu)) * inverse;
    w = 1.0 - u - v;
}

// Each coordinate is tested by itself rather than against the hull's outline, so true means only
// that x is not ruled out. The parameters are written in either case.
bool CubicBezSurf::InsideControlHull(const Trivex& x, double& u, double& v) const
{
    double w;
    CornerParameters(x, u, v, w);
    if (u >= 0.0 && v >= 0.0 && w >= 0.0)
        return true;
    // A coordinate below zero fails when it is below the same coordinate of
    // both inner control points of the edge where that coordinate is zero.
    static constexpr int kInner[3][2] = {{1, 3}, {7, 8}, {2, 5}};
    const double coordinates[3] = {u, v, w};
    for (int which = 0; which < 3; ++which) {
        if (coordinates[which] >= 0.0)
            continue;
        double first[3], second[3];
        CornerParameters(controlPoints[kInner[which][0]], first[0], first[1], first[2]);
        CornerParameters(controlPoints[kInner[which][1]], second[0], second[1], second[2]);
        // An edge that bulges outward has inner control points with a negative coordinate, which
        // widens the accepted range. With u = -0.1, inner values -0.2 and 0 let x pass, while 0.05
        // and 0 rule it out.
        if (coordinates[which] < first[which] && coordinates[which] < second[which])
            return false;
    }
    return true;
}

} // namespace ZTools
