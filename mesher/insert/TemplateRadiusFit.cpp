#include "mesher/insert/TemplateRadiusFit.h"

#include "mesher/generate/FrontDesc.h"
#include "mesher/insert/Template3D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Msh3D {

using ZTools::Trivex;

namespace {

/// Curvature samples per segment, both ends included.
constexpr int kSamples = 9;
/// How fast the radius may change with the arc length along the front.
constexpr double kRadiusSlope = 0.5;
/// Front points less than this share of their radius inside the surface an
/// end lies in are the end's own.
constexpr double kEndZone = 0.25;

/// The true curvature |C' x C''| / |C'|^3 of a segment's front curve at u.
double CurvatureAt(const ZTools::CubicBezCurve& curve, double u)
{
    const Trivex f = curve.Tangent(u);
    const double speed = f.Length();
    if (!(speed > 0.0))
        return 0.0;
    return f.Cross(curve.SecondDerivative(u)).Length() / (speed * speed * speed);
}

/// Limits how fast the joint radii change along the front (lowering only),
/// ties a closed front's ends and sets the radii into the front.
void SetJointRadii(FrontDesc& front, std::vector<double>& r)
{
    const int n = front.segs.Count();
    const auto tieClosure = [&] {
        if (front.closed)
            r[0] = r[static_cast<std::size_t>(n)] = std::min(r[0], r[static_cast<std::size_t>(n)]);
    };
    tieClosure();
    for (int sweep = 0; sweep < (front.closed ? 2 : 1); ++sweep) {
        for (int i = 0; i < n; ++i) {
            const double step = kRadiusSlope * front.SegmentsLength(i, i);
            r[static_cast<std::size_t>(i) + 1] =
                std::min(r[static_cast<std::size_t>(i) + 1], r[static_cast<std::size_t>(i)] + step);
        }
        for (int i = n - 1; i >= 0; --i) {
            const double step = kRadiusSlope * front.SegmentsLength(i, i);
            r[static_cast<std::size_t>(i)] =
                std::min(r[static_cast<std::size_t>(i)], r[static_cast<std::size_t>(i) + 1] + step);
        }
        tieClosure();
    }
    for (int i = 0; i < n; ++i)
        front.SetRadius(front.segs[i].startParam, r[static_cast<std::size_t>(i)]);
    front.SetRadius(1.0, r[static_cast<std::size_t>(n)]);
}

/// Front position of joint j.
double JointParam(const FrontDesc& front, int j)
{
    return j < front.segs.Count() ? front.segs[j].startParam : 1.0;
}

} // namespace

TemplateRadiusFit FitTemplateRadius(FrontDesc& front, double asked, const ZTools::List<ZTools::UPair<double>>& ranges)
{
    TemplateRadiusFit fit;
    fit.asked = asked;
    fit.smallest = asked;
    const int n = front.segs.Count();
    if (n == 0 || !(asked > 0.0) || !std::isfinite(asked))
        return fit;
    // Each range grows to the joints of the segments that hold its ends: the
    // radius inside a segment runs between its two joints.
    ZTools::List<ZTools::UPair<double>> parts;
    for (const ZTools::UPair<double>& range : ranges) {
        const int first = front.SegmentAt(range.first);
        const int last = front.SegmentAt(range.second);
        parts.Append({std::min(range.first, front.segs[first].startParam),
                      std::max(range.second, front.segs[last].endParam)});
    }
    if (parts.Count() == 0)
        parts.Append({0.0, 1.0});
    const auto inParts = [&](int seg) {
        for (const ZTools::UPair<double>& part : parts) {
            if (front.segs[seg].endParam > part.first && front.segs[seg].startParam < part.second)
                return true;
        }
        return false;
    };
    // Each joint takes the least bound of the segments on its two sides: the
    // radius runs linearly between joints, so it then stays within every
    // bound of a segment. Segments are short against the front's curvature,
    // so the bound at the sample nearest the joint rules.
    std::vector<double> least(static_cast<std::size_t>(n), asked);
    for (int i = 0; i < n; ++i) {
        if (!inParts(i))
            continue;
        for (int k = 0; k < kSamples; ++k) {
            const double curvature = CurvatureAt(front.segs[i].geom.curve, static_cast<double>(k) / (kSamples - 1));
            if (curvature > 0.0)
                least[static_cast<std::size_t>(i)] =
                    std::min(least[static_cast<std::size_t>(i)], kCurvatureShare / curvature);
        }
    }
    // r[j]: the radius at joint j, the start of segment j (r[n] the end of the last).
    std::vector<double> r(static_cast<std::size_t>(n) + 1, asked);
    for (int j = 0; j <= n; ++j) {
        double& radius = r[static_cast<std::size_t>(j)];
        if (j > 0)
            radius = std::min(radius, least[static_cast<std::size_t>(j) - 1]);
        if (j < n)
            radius = std::min(radius, least[static_cast<std::size_t>(j)]);
    }
    SetJointRadii(front, r);
    int smallest = 0;
    for (int j = 0; j <= n; ++j) {
        if (r[static_cast<std::size_t>(j)] < r[static_cast<std::size_t>(smallest)])
            smallest = j;
    }
    fit.smallest = r[static_cast<std::size_t>(smallest)];
    fit.shrunk = fit.smallest < asked;
    fit.param = smallest < n ? front.segs[smallest].startParam : 1.0;
    fit.point = front.Point(fit.param);
    return fit;
}

double SurfaceBendRadius(const Trivex& point, const Trivex& inward, const ZTools::List<Trivex>& surfacePoints,
                         double radius, double firstRingShare)
{
    const double length = inward.Length();
    if (!(length > 0.0) || !(radius > 0.0) || !(firstRingShare > 0.0))
        return std::numeric_limits<double>::infinity();
    const Trivex normal = inward / length;
    // The bend is measured where the ring meets the surface: each point's
    // height off the section's plane, as at the full radius (it grows with
    // the square of the distance from the end).
    double bend = 0.0;
    for (const Trivex& q : surfacePoints) {
        const Trivex offset = q - point;
        const double height = std::fabs(offset.Dot(normal));
        const double across = (offset - offset.Dot(normal) * normal).Length();
        if (across > kEndZone * radius)
            bend = std::max(bend, height * (radius / across) * (radius / across));
    }
    if (!(bend > 0.0))
        return std::numeric_limits<double>::infinity();
    return radius * kSurfaceBendShare * firstRingShare * radius / bend;
}

bool FitRadiusToSurfaceEnd(FrontDesc& front, const Trivex& point, const Trivex& inward, double asked,
                           double bendRadius)
{
    const int n = front.segs.Count();
    const double length = inward.Length();
    if (n == 0 || !(asked > 0.0) || !(length > 0.0))
        return false;
    const Trivex normal = inward / length;
    std::vector<double> r(static_cast<std::size_t>(n) + 1);
    for (int j = 0; j < n; ++j)
        r[static_cast<std::size_t>(j)] = front.segs[j].radiusStart;
    r[static_cast<std::size_t>(n)] = front.segs[n - 1].radiusEnd;
    const std::vector<double> given = r;
    for (int j = 0; j <= n; ++j) {
        const double t = JointParam(front, j);
        const Trivex at = front.Point(t);
        // The surface's tangent plane stands for the surface only near the end.
        if (at.Distance(point) > kSurfaceReach * asked)
            continue;
        const double height = (at - point).Dot(normal);
        const Trivex d = front.Direction(t, 0).Normalized();
        const Trivex b = front.Binormal(t, 0).Normalized();
        // The ring's farthest reach towards the plane per unit radius.
        const double reach = std::hypot(d.Dot(normal), b.Dot(normal));
        double& radius = r[static_cast<std::size_t>(j)];
        // The ring of a joint within its reach of the end lies across the
        // surface's bend, as the end section's does.
        if (at.Distance(point) <= radius)
            radius = std::min(radius, bendRadius);
        // Next to the end the cross-sections turn into the surface, as the
        // end's own does, so the ring there does not reach across it.
        if (!(height > kEndZone * radius) || !(reach > 1e-9))
            continue;
        radius = std::min(radius, kRoomShare * height / reach);
    }
    SetJointRadii(front, r);
    return r != given;
}

ZTools::String SurfaceEndRadiiText(const ZTools::List<std::unique_ptr<Template3D>>& templates, const Trivex& offset)
{
    ZTools::String text;
    for (const std::unique_ptr<Template3D>& templ : templates) {
        if (!templ || templ->IsNotch() || !templ->front)
            continue;
        // The ends of the built runs of cross-sections where the front
        // enters, leaves or ends on the body's surface.
        ZTools::String ends;
        double radius = 0.0;
        const ZTools::List<int> positions = templ->EndPositionsOfTypes(
            {Template3D::FrontEndOnSurface, Template3D::EntersSurface, Template3D::LeavesSurface});
        for (const int position : positions) {
            const double* param = templ->positionParam.Find(position);
            if (!param)
                continue;
            radius = std::max(radius, templ->front->Radius(*param));
            const Trivex at = templ->front->Point(*param) + offset;
            ends += ZTools::String::Format("%s(%.6g, %.6g, %.6g)", ends.IsEmpty() ? "" : " and ", at.x, at.y, at.z);
        }
        if (ends.IsEmpty() || !(radius > 0.0))
            continue;
        text += ZTools::String::Format("; the template of front %d has the radius %g where it meets the body's "
                                       "surface, at ",
                                       templ->frontId + 1, radius) +
                ends;
    }
    if (!text.IsEmpty())
        text += ": where the surface bends within a template's reach, its end sections may not follow it; give the "
                "crack a smaller template radius";
    return text;
}

} // namespace Msh3D
