#include "mesher/insert/TemplateInsert.h"

#include "geometry/CubicBezSurf.h"

#include <cmath>

namespace Msh3D {

using ZTools::CubicBezSurf;
using ZTools::Trivex;
using ZTools::Vec2D;

namespace {

// Steps of the march along the arc, Newton steps of one refinement.
constexpr int kArcSteps = 50;
constexpr int kArcNewtonSteps = 30;
// A hit where the patch normal is this close to the arc's axis lies in the
// arc's own plane: the arc only grazes the patch there.
constexpr double kArcGrazing = 0.999;
// Relative tolerance of the arc point projections.
constexpr double kArcProjectionTolerance = 4.4408920985e-15;

// Whether (u, v) lies inside the patch triangle, widened by the tolerance
// measured along the patch.
bool ArcParamsInside(const CubicBezSurf& patch, double u, double v, double tolerance)
{
    Trivex su, sv, sw;
    patch.Derivatives(u, v, su, sv, sw);
    const auto slack = [tolerance](const Trivex& d) {
        const double length = d.Length();
        return length > 0.0 ? tolerance / length : HUGE_VAL;
    };
    return u >= -slack(su) && v >= -slack(sv) && 1.0 - u - v >= -slack(sw);
}

// One projection of an arc point onto the patch.
struct ArcFoot {
    bool converged = false;
    Trivex foot;
    Vec2D uv;
    double distance = 0.0;
    Trivex normal;  ///< unit, or zero
};

ArcFoot ArcProject(const CubicBezSurf& patch, const Trivex& point)
{
    ArcFoot f;
    double u = 1.0 / 3.0, v = 1.0 / 3.0;
    f.converged = patch.ProjectPoint(point, f.foot, u, v, f.distance, true, kArcProjectionTolerance, -1.0);
    f.uv = Vec2D(u, v);
    if (f.converged)
        f.normal = patch.Normal(u, v).Normalized();
    return f;
}

// The result of a hit: false when the patch normal there lies along the axis.
bool ArcAccepts(const CubicBezSurf& patch, const Vec2D& uv, const Trivex& axis)
{
    const Trivex n = patch.Normal(uv.x, uv.y).Normalized();
    return std::fabs(n.Dot(axis)) < kArcGrazing;
}

} // namespace

bool TemplateInsert::ArcPatchHit(const Trivex& centre, const Trivex& direction, const Trivex& axis, double radius,
                                 double startAngle, double endAngle, const CubicBezSurf& patch, double tolerance,
                                 Trivex& hit, double& angle, Vec2D& uv)
{
    const ArcCurve arc(centre, direction, axis, radius);
    const auto hitAt = [&](double a, const Trivex& onPatch, const Vec2D& params) {
        hit = (arc.PointAt(a) + onPatch) * 0.5;
        angle = a;
        uv = params;
        return ArcAccepts(patch, params, axis);
    };
    const auto onPatch = [&](const ArcFoot& f) {
        return f.converged && f.distance < tolerance && ArcParamsInside(patch, f.uv.x, f.uv.y, tolerance);
    };

    const Trivex start = arc.PointAt(startAngle);
    ArcFoot previous = ArcProject(patch, start);
    if (onPatch(previous))
        return hitAt(startAngle, previous.foot, previous.uv);
    double e = (start - previous.foot).Dot(previous.normal);
    double previousAngle = startAngle;

    for (int s = 1; s <= kArcSteps; ++s) {
        const double t = startAngle + s * (endAngle - startAngle) / kArcSteps;
        const Trivex p = arc.PointAt(t);
        const ArcFoot current = ArcProject(patch, p);
        if (onPatch(current))
            return hitAt(t, current.foot, current.uv);
        const double value = current.converged ? (p - current.foot).Dot(current.normal) : 0.0;
        if (previous.converged && current.converged && e * value <= 0.0) {
            // The arc crossed the patch's tangent plane: Newton on the arc
            // angle and the patch parameters from the interpolated guess.
            const double f = e != value ? e / (e - value) : 0.0;
            double a = previousAngle + f * (t - previousAngle);
            double u = previous.uv.x + f * (current.uv.x - previous.uv.x);
            double v = previous.uv.y + f * (current.uv.y - previous.uv.y);
            for (int k = 0; k < kArcNewtonSteps; ++k) {
                const Trivex arcPoint = arc.PointAt(a);
                const Trivex surfacePoint = patch.Evaluate(u, v);
                const Trivex d = arcPoint - surfacePoint;
                if (d.Length() <= tolerance && ArcParamsInside(patch, u, v, tolerance))
                    return hitAt(a, surfacePoint, Vec2D(u, v));
                Trivex su, sv, sw;
                patch.Derivatives(u, v, su, sv, sw);
                const Trivex ta = arc.TangentAt(a);
                const Trivex minusSu = -su;
                const Trivex minusSv = -sv;
                // ta·da − Su·du − Sv·dv = −d by Cramer's rule.
                const double det = ta.Dot(minusSu.Cross(minusSv));
                if (det == 0.0 || !std::isfinite(det))
                    break;
                const Trivex rhs = -d;
                a += rhs.Dot(minusSu.Cross(minusSv)) / det;
                u += ta.Dot(rhs.Cross(minusSv)) / det;
                v += ta.Dot(minusSu.Cross(rhs)) / det;
            }
        }
        previousAngle = t;
        previous = current;
        e = value;
    }
    return false;
}

} // namespace Msh3D
