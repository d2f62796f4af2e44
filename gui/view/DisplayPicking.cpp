// The display's matrices, window-to-model conversions and picking.
#include "geometry/GeoSearchTree.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMatrices.h"

#include <algorithm>
#include <climits>
#include <cmath>

using Z3DView::PickRay;
using ZTools::Trivex;

namespace {

// A window size below 1 would divide by zero.
double AtLeastOne(unsigned size)
{
    return size < 1 ? 1.0 : static_cast<double>(size);
}

// A pixel coordinate as an int: truncated, clamped to the int range, and the
// lowest int (far off the window) for NaN.
int ClampedPixel(double value)
{
    if (std::isnan(value))
        return INT_MIN;
    const double truncated = std::trunc(value);
    if (truncated <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (truncated >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(truncated);
}

Trivex Unproject(const double inverse[16], double x, double y, double z)
{
    double out[4];
    Z3DView::TransformPoint(inverse, Trivex(x, y, z), out);
    return Trivex(out[0] / out[3], out[1] / out[3], out[2] / out[3]);
}

// The ray parameter (0 at the near point, 1 at the far point) and the hit of
// a segment within the pick tolerance of the ray; false for none.
bool SegmentHit(const PickRay& ray, const Trivex& a, const Trivex& b, double& parameter, Trivex& hit)
{
    const Trivex along = ray.farPoint - ray.nearPoint;
    const Trivex side = b - a;
    const Trivex between = ray.nearPoint - a;
    const double rayRay = along.Dot(along);
    const double sideSide = side.Dot(side);
    const double raySide = along.Dot(side);
    const double denominator = rayRay * sideSide - raySide * raySide;
    double m = 0.0;
    double s = 0.0;
    if (denominator > 0.0) {
        m = (raySide * side.Dot(between) - sideSide * along.Dot(between)) / denominator;
        s = (rayRay * side.Dot(between) - raySide * along.Dot(between)) / denominator;
    } else if (rayRay > 0.0) {
        // Parallel lines: the segment's start and the ray's point nearest to it.
        m = -along.Dot(between) / rayRay;
    }
    if (!(m >= 0.0 && m <= 1.0))
        return false;
    const double allowed = (1.0 - m) * ray.nearWidth + m * ray.farWidth;
    const Trivex onRay = ray.nearPoint + along * m;
    const Trivex onSegment = a + side * s;
    if (onRay.Distance(onSegment) > allowed)
        return false;
    const bool nearA = a.Distance(onSegment) <= allowed;
    const bool nearB = b.Distance(onSegment) <= allowed;
    if (s >= 0.0 && s <= 1.0)
        hit = nearA ? a : nearB ? b : onSegment;
    else if (s < 0.0 && nearA)
        hit = a;
    else if (s > 1.0 && nearB)
        hit = b;
    else
        return false;
    parameter = m;
    return true;
}

// The ray parameter and point where the ray crosses the triangle; false for
// none. Inside or outside comes from the point's signed barycentric
// coordinates: sub-triangle areas without their signs sum to more than the
// whole outside it, and a point beyond an edge would still count as a hit.
bool TriangleHit(const PickRay& ray, const Trivex corners[3], double& parameter, Trivex& hit)
{
    const Trivex normal = (corners[1] - corners[0]).Cross(corners[2] - corners[0]);
    const double normalSquared = normal.Dot(normal);
    if (normalSquared == 0.0)
        return false;
    const Trivex along = ray.farPoint - ray.nearPoint;
    const double facing = along.Dot(normal);
    if (facing == 0.0)
        return false;
    const double t = (corners[0] - ray.nearPoint).Dot(normal) / facing;
    if (!(t >= 0.0 && t <= 1.0))
        return false;
    const Trivex point = ray.nearPoint + along * t;
    const double first = (corners[1] - point).Cross(corners[2] - point).Dot(normal) / normalSquared;
    const double second = (corners[2] - point).Cross(corners[0] - point).Dot(normal) / normalSquared;
    const double third = 1.0 - first - second;
    for (const double coordinate : {first, second, third}) {
        if (!(coordinate >= 0.0 && coordinate <= 1.0))
            return false;
    }
    parameter = t;
    hit = point;
    return true;
}

} // namespace

void DisplayObject::UpdateMatrices()
{
    aspect = AtLeastOne(windowWidth) / AtLeastOne(windowHeight);
    if (camera.perspective) {
        Z3DView::Perspective(projection, camera.fieldOfView, aspect, camera.nearDistance, camera.farDistance);
    } else {
        const double halfHeight = 0.32 * camera.eye.Distance(camera.target);
        Z3DView::Ortho(projection, -halfHeight * aspect, halfHeight * aspect, -halfHeight, halfHeight,
                       camera.nearDistance, camera.farDistance);
    }
    Z3DView::LookAt(view, camera.eye, camera.target, camera.up);
    Z3DView::MultMatrix(projection, view, combined);
}

PickRay DisplayObject::PixelToRay(unsigned x, unsigned y, unsigned tolerance) const
{
    const double width = AtLeastOne(windowWidth);
    const double height = AtLeastOne(windowHeight);
    double inverse[16];
    Z3DView::InvertMatrix(combined, inverse);
    const double nx = 2.0 * x / width - 1.0;
    const double ny = 2.0 * (height - static_cast<double>(y) - 1.0) / height - 1.0;
    const double widened = 2.0 * (static_cast<double>(x) + tolerance) / width - 1.0;
    PickRay ray;
    ray.nearPoint = Unproject(inverse, nx, ny, -1.0);
    ray.farPoint = Unproject(inverse, nx, ny, 1.0);
    ray.nearWidth = ray.nearPoint.Distance(Unproject(inverse, widened, ny, -1.0));
    ray.farWidth = ray.farPoint.Distance(Unproject(inverse, widened, ny, 1.0));
    return ray;
}

Z3DView::WindowPoint DisplayObject::Project(const Trivex& point) const
{
    const double width = AtLeastOne(windowWidth);
    const double height = AtLeastOne(windowHeight);
    double clip[4];
    Z3DView::TransformPoint(combined, point, clip);
    const double x = (clip[0] / clip[3] + 1.0) * width * 0.5;
    const double y = (clip[1] / clip[3] + 1.0) * height * 0.5;
    // Row y of the window, counted from the top, covers heights from
    // height - y - 1 to height - y above the bottom: the row PixelToRay casts through.
    return {ClampedPixel(x), ClampedPixel(height - 1.0 - std::trunc(y))};
}

bool DisplayObject::Pick(const PickRay& ray, Trivex& hit, int& id) const
{
    id = -1;
    ZTools::GeoSearchTree* tree = displayMode == 1 ? meshTree : displayMode == 2 ? solidTree : nullptr;
    if (!tree)
        return PickOwn(ray, hit);
    // The tree takes the pick tolerance as its tube radii along the ray.
    int hitId = -1;
    const ZTools::GeoSearchTree::IntType kind =
        tree->NearestHit(ray.nearPoint, ray.farPoint, ray.nearWidth, ray.farWidth, hit, hitId);
    if (displayMode == 1 && kind == ZTools::GeoSearchTree::VertexHit)
        id = hitId;
    return kind != ZTools::GeoSearchTree::NoHit;
}

bool DisplayObject::PickOwn(const PickRay& ray, Trivex& hit) const
{
    double best = 2.0;
    bool found = false;
    auto consider = [&](double parameter, const Trivex& point) {
        if (parameter < best) {
            best = parameter;
            hit = point;
            found = true;
        }
    };
    for (auto entry : groups) {
        if (!entry.value.visible || !entry.value.vectors)
            continue;
        for (const Vector& vector : *entry.value.vectors) {
            double parameter;
            Trivex point;
            if (SegmentHit(ray, vector.start, vector.end, parameter, point))
                consider(parameter, point);
        }
    }
    for (auto entry : groups) {
        if (!entry.value.visible || !entry.value.triangles)
            continue;
        for (const Triangle& triangle : *entry.value.triangles) {
            double parameter;
            Trivex point;
            if (TriangleHit(ray, triangle.corners, parameter, point))
                consider(parameter, point);
        }
    }
    return found;
}
