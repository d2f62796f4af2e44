/*
 * Turns the bounds of what is to be shown into a ready Camera value. The functions keep no state;
 * each first derives a viewing distance from the size to be shown, then places the eye and both
 * clip planes from that distance.
 */
#include "gui/view/CameraBuilders.h"

#include <algorithm>
#include <cmath>

namespace Z3DView {

namespace {

// Half the default 35-degree field of view, in radians.
constexpr double HalfDefaultField = 0.30543261909900765;
constexpr double Pi = 3.14159265358979323846;

} // namespace

Camera MakeSphereCamera(const ZTools::Trivex& centre, double radius, bool perspective)
{
    // 1.75 / tan(17.5°) is about 5.55, so the eye stands about 6.55 radii from the centre, with
    // the near plane at 4.80 and the far plane at 8.30 radii.
    const double distance = 1.75 * radius / std::tan(HalfDefaultField) + radius;
    Camera camera;
    camera.target = centre;
    camera.eye = centre + ZTools::Trivex(0.0, 0.0, distance);
    camera.up = {0.0, 1.0, 0.0};
    camera.fieldOfView = 35.0;
    camera.nearDistance = distance - 1.75 * radius;
    camera.farDistance = distance + 1.75 * radius;
    camera.perspective = perspective;
    return camera;
}

Camera MakeFrameCamera(const ZTools::Trivex& centre, const ZTools::Trivex& extent, const ZTools::Trivex& direction,
                       const ZTools::Trivex& up, double fieldOfView, bool perspective)
{
    const ZTools::Trivex normal = direction.Cross(up).Normalized();
    // A parallel camera takes its distance as if the field were 35 degrees, whatever fieldOfView
    // says.
    const double half = perspective ? fieldOfView * Pi / 360.0 : HalfDefaultField;
    const double largest = std::max(extent.x, extent.y);
    const double distance = 1.1 * largest / std::tan(half);
    // A flat region still gets a depth, which keeps the planes apart: extent (10, 5, 0) gives 2,
    // so near is distance - 1.5 and far distance + 5.5.
    const double depth = std::max(extent.z, largest / 5.0);
    Camera camera;
    camera.eye = centre + (distance + extent.z) * normal;
    camera.target = centre;
    camera.up = up;
    camera.fieldOfView = fieldOfView;
    camera.nearDistance = distance + depth - 1.75 * depth;
    camera.farDistance = distance + depth + 1.75 * depth;
    camera.perspective = perspective;
    return camera;
}

Camera MakePlanarCamera(const ZTools::Trivex& minimum, const ZTools::Trivex& maximum)
{
    const ZTools::Trivex centre((minimum.x + maximum.x) / 2.0, (minimum.y + maximum.y) / 2.0, 0.0);
    const double distance = std::max(maximum.x - minimum.x, maximum.y - minimum.y) * 1.1 / 0.64;
    Camera camera;
    camera.target = centre;
    camera.eye = {centre.x, centre.y, distance};
    camera.up = {0.0, 1.0, 0.0};
    camera.fieldOfView = 0.0;
    camera.perspective = false;
    // The target lies at z = 0, so z from -1 to 1 falls between the planes.
    camera.nearDistance = distance - 1.0;
    camera.farDistance = distance + 1.0;
    return camera;
}

} // namespace Z3DView
