/*
 * Newton iterations that bring a point, a curve or a line together with a Bezier patch.
 * ProjectPointOnPatch and CurvePatchClosest drive the gradient of the squared distance to zero and
 * need second derivatives, while CurvePatchRoot and LinePatchRoot solve for a zero gap with first
 * derivatives. The loops share one pattern: test the residual, solve a small linear system,
 * subtract the step, then stop on a tiny step or on growth. Parameters are not clamped to the
 * triangle, and the last values are returned whichever test ended the loop, so callers must judge
 * the result themselves.
 */
#include "mesher/intersect/PatchIterations.h"

#include "geometry/CubicBezSurf.h"
#include "mesher/intersect/BezierCurve.h"

#include <cmath>

namespace Msh3D {

using ZTools::CubicBezSurf;
using ZTools::Trivex;

namespace {

constexpr int kPatchIterationLimit = 30;
// Growth of the residual is tolerated in the first nine passes, since Newton steps may worsen it
// before they settle. From the tenth pass on it ends the loop.
constexpr int kPatchGrowthCheckFrom = 10;

// The patch and its first and second derivatives at (u, v).
struct PatchJet {
    // One evaluation per pass keeps these values at the same (u, v); they are stale once the step
    // is applied.
    Trivex s, su, sv, suu, suv, svv;

    PatchJet(const CubicBezSurf& patch, double u, double v)
    {
        Trivex diagonal;
        s = patch.Evaluate(u, v);
        patch.Derivatives(u, v, su, sv, diagonal);
        patch.SecondDerivatives(u, v, suu, suv, svv);
    }
};

// Solves the system with columns a, b, c for r by the inverse; false when singular.
bool SolveColumns(const Trivex& a, const Trivex& b, const Trivex& c, const Trivex& r,
                  double (&step)[3], double& det)
{
    // The order of the columns fixes the order of the unknowns: step[0] belongs to a, step[1] to b
    // and step[2] to c.
    const double matrix[3][3] = {{a.x, b.x, c.x}, {a.y, b.y, c.y}, {a.z, b.z, c.z}};
    double inverse[3][3];
    det = Invert3x3(matrix, inverse);
    // Only an exact zero is refused here, and step is then left unset. Callers use det for their
    // own near-singular limit.
    if (det == 0.0)
        return false;
    for (int i = 0; i < 3; ++i)
        step[i] = inverse[i][0] * r.x + inverse[i][1] * r.y + inverse[i][2] * r.z;
    return true;
}

bool AllBelow(const Trivex& r, double tol)
{
    // Strict, unlike StepsAtMost: with a tolerance of 0 a zero residual does not pass here, while
    // a zero step passes there.
    return std::abs(r.x) < tol && std::abs(r.y) < tol && std::abs(r.z) < tol;
}

bool StepsAtMost(const double (&step)[3], double tol)
{
    return std::abs(step[0]) <= tol && std::abs(step[1]) <= tol && std::abs(step[2]) <= tol;
}

} // namespace

double Invert3x3(const double (&m)[3][3], double (&inverse)[3][3])
{
    // Cofactors of the first row serve both the determinant and the first column of the inverse.
    // For diag(2, 4, 5), c00 is 20 and det is 40, so inverse[0][0] is 0.5.
    const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    // A singular matrix yields a zeroed inverse and a return of 0.0, which callers test instead of
    // a separate flag.
    if (det == 0.0) {
        for (auto& row : inverse)
            for (double& value : row)
                value = 0.0;
        return 0.0;
    }
    inverse[0][0] = c00 / det;
    inverse[1][0] = c01 / det;
    inverse[2][0] = c02 / det;
    inverse[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    inverse[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    inverse[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    inverse[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    inverse[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    inverse[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return det;
}

PatchPoint ProjectPointOnPatch(const CubicBezSurf& patch, const Trivex& p, const SurfParCrd& start,
                               double distTol, double stepTol)
{
    double u = start.u, v = start.v, w = start.w;
    double previous = 0.0;
    for (int iteration = 0; iteration < kPatchIterationLimit; ++iteration) {
        const PatchJet jet(patch, u, v);
        const Trivex d = jet.s - p;
        const double delta = d.LengthSquared();
        // Compares squares, which saves a square root. The point already lies on the patch within
        // distTol.
        if (delta < distTol * distTol)
            break;
        const double gu = jet.su.Dot(d);
        const double gv = jet.sv.Dot(d);
        // A zero gradient means d is perpendicular to the patch. The test is skipped on the first
        // pass, so a step is tried even from a flat start.
        if (iteration > 0 && std::abs(gu) < distTol && std::abs(gv) < distTol)
            break;
        // Second derivatives of half the squared distance. The terms with d account for the
        // patch's curvature and vanish as the distance goes to zero.
        const double huu = jet.su.LengthSquared() + jet.suu.Dot(d);
        const double hvv = jet.sv.LengthSquared() + jet.svv.Dot(d);
        const double huv = jet.su.Dot(jet.sv) + jet.suv.Dot(d);
        const double det = huu * hvv - huv * huv;
        // Dividing by a determinant this small would throw the parameters far off, so the current
        // ones are kept.
        if (std::abs(det) < distTol * distTol)
            break;
        const double du = (hvv * gu - huv * gv) / det;
        const double dv = (huu * gv - huv * gu) / det;
        u -= du;
        v -= dv;
        // w takes the opposite change, which keeps u + v + w constant. From (0.2, 0.3, 0.5), du =
        // 0.1 and dv = -0.05 lead to (0.1, 0.35, 0.55).
        w += du + dv;
        if (std::abs(du) < stepTol && std::abs(dv) < stepTol && std::abs(du + dv) < stepTol)
            break;
        // delta was measured before this pass's step, and that step stays applied when the loop
        // ends here.
        if (iteration + 1 >= kPatchGrowthCheckFrom && delta > previous)
            break;
        previous = delta;
    }
    // Evaluated afresh because u and v may have moved since the last jet.
    return {patch.Evaluate(u, v), {u, v, w}};
}

PatchCurveParameters CurvePatchClosest(const BezierCurve& curve, const CubicBezSurf& patch,
                                       double t, const SurfParCrd& start, double gradTol,
                                       double stepTol)
{
    double u = start.u, v = start.v, w = start.w;
    double previous = 0.0;
    for (int iteration = 0; iteration < kPatchIterationLimit; ++iteration) {
        const PatchJet jet(patch, u, v);
        const Trivex c1 = curve.Derivative(t);
        const Trivex r = jet.s - curve.Evaluate(t);
        // Gradient in u, v and t. The last entry is negative because the curve point enters the
        // difference r with a minus sign.
        const Trivex g(jet.su.Dot(r), jet.sv.Dot(r), -c1.Dot(r));
        if (AllBelow(g, gradTol))
            break;
        const double huv = jet.su.Dot(jet.sv) + jet.suv.Dot(r);
        // The symmetric matrix of second derivatives in the order u, v, t, matching the step
        // entries below.
        const double matrix[3][3] = {
            {jet.su.LengthSquared() + jet.suu.Dot(r), huv, -jet.su.Dot(c1)},
            {huv, jet.sv.LengthSquared() + jet.svv.Dot(r), -jet.sv.Dot(c1)},
            {-jet.su.Dot(c1), -jet.sv.Dot(c1), c1.LengthSquared() - curve.SecondDerivative(t).Dot(r)},
        };
        double inverse[3][3];
        if (Invert3x3(matrix, inverse) == 0.0) // singular: stay at the current values
            break;
        double step[3];
        for (int i = 0; i < 3; ++i)
            step[i] = inverse[i][0] * g.x + inverse[i][1] * g.y + inverse[i][2] * g.z;
        u -= step[0];
        v -= step[1];
        t -= step[2];
        w += step[0] + step[1];
        if (StepsAtMost(step, stepTol))
            break;
        const double size = g.Length();
        if (iteration + 1 >= kPatchGrowthCheckFrom && size > previous)
            break;
        previous = size;
    }
    return {{u, v, w}, t};
}

PatchCurveParameters CurvePatchRoot(const BezierCurve& curve, const CubicBezSurf& patch, double t,
                                    const SurfParCrd& start, double resTol, double stepTol)
{
    double u = start.u, v = start.v, w = start.w;
    double previous = 0.0;
    for (int iteration = 0; iteration < kPatchIterationLimit; ++iteration) {
        Trivex su, sv, diagonal;
        patch.Derivatives(u, v, su, sv, diagonal);
        // Three equations, patch point minus curve point, in the three unknowns t, u and v.
        const Trivex r = patch.Evaluate(u, v) - curve.Evaluate(t);
        if (AllBelow(r, resTol))
            break;
        double step[3];
        double det = 0.0;
        // The curve's tangent is negated because r falls as the curve point advances. The limit is
        // the cube of resTol, so 1e-3 gives 1e-9; it catches a tangent lying nearly in the patch's
        // tangent plane.
        if (!SolveColumns(-curve.Derivative(t), su, sv, r, step, det)
            || std::abs(det) < resTol * resTol * resTol)
            break;
        t -= step[0];
        u -= step[1];
        v -= step[2];
        w += step[1] + step[2];
        if (StepsAtMost(step, stepTol))
            break;
        const double size = r.Length();
        if (iteration + 1 >= kPatchGrowthCheckFrom && size > previous)
            break;
        previous = size;
    }
    return {{u, v, w}, t};
}

LinePatchPoint LinePatchRoot(const Trivex& origin, const Trivex& direction,
                             const CubicBezSurf& patch, double c, const SurfParCrd& start,
                             double stepTol)
{
    const Trivex first = origin + direction * c;
    // The tolerance scales with the size of the starting point's coordinates and stays fixed
    // during the loop. For (1, 2, 3) the factor is 6. At the origin it is 0, so the loop then ends
    // through the other tests.
    const double tol = 2.22044604925e-14 * (std::abs(first.x) + std::abs(first.y) + std::abs(first.z));
    double u = start.u, v = start.v, w = start.w;
    double previous = 0.0;
    for (int iteration = 0; iteration < kPatchIterationLimit; ++iteration) {
        Trivex su, sv, diagonal;
        patch.Derivatives(u, v, su, sv, diagonal);
        const Trivex r = patch.Evaluate(u, v) - (origin + direction * c);
        if (AllBelow(r, tol))
            break;
        double step[3];
        double det = 0.0;
        // The line's direction is constant, so only the two patch columns change between passes.
        if (!SolveColumns(-direction, su, sv, r, step, det) || std::abs(det) < tol * tol)
            break;
        c -= step[0];
        u -= step[1];
        v -= step[2];
        w += step[1] + step[2];
        if (StepsAtMost(step, stepTol))
            break;
        const double size = r.Length();
        if (iteration + 1 >= kPatchGrowthCheckFrom && size > previous)
            break;
        previous = size;
    }
    // The returned point is taken from the patch, not from the line; the two differ by whatever
    // gap remains.
    return {patch.Evaluate(u, v), {u, v, w}, c};
}

} // namespace Msh3D
