/*
 * Sorts points to one side of a plane or onto it, and draws that plane as a translucent
 * quadrilateral. The axis plane compares one coordinate with its position, while the general plane
 * uses a normal and offset that the derived constructors fill in. Each Draw works out four corners
 * in order round the outline, hands them to a shared helper and then calls ShowCut. The
 * three-point kind first marks its points in a group of their own, and draws the plane once all
 * three exist.
 */
#include "core/crop/PlaneCroppers.h"

#include "base/ColTensor.h"
#include "base/JacobiEigen3.h"

#include <algorithm>
#include <cmath>

namespace ZCore {

using ZTools::Trivex;

namespace {

/// A translucent quadrilateral with its outline in the group "cut": both
/// plane kinds show their plane this way.
void DrawPlaneQuad(Z3DView::DisplayManager& display, const Trivex corners[4])
{
    // The pushes come first because primitives take the attributes that are current when they are
    // added; the pops then restore the caller's stacks. No vector colour is pushed, so the outline
    // uses the caller's. Corners must run round the outline: edge 3 joins corner 3 to (3 + 1) % 4
    // = 0 and closes it.
    display.PushGroup(kCutGroup);
    display.PushOpacity(kCutOpacity);
    display.PushPolyColor(kCutColor);
    for (int i = 0; i < 4; ++i)
        display.AddVector(corners[i], corners[(i + 1) % 4]);
    display.AddPolygon(ZTools::List<Trivex>{corners[0], corners[1], corners[2], corners[3]});
    display.PopPolyColor();
    display.PopOpacity();
    display.PopGroup();
}

/// Marker colours of the three picked points.
constexpr Z3DView::Color kPointColors[3] = {
    {1.0F, 0.5F, 0.0F, 1.0F},
    {0.0F, 0.5F, 1.0F, 1.0F},
    {0.5F, 0.0F, 1.0F, 1.0F},
};

/// Size of the picked points' markers.
constexpr double kPointMarkerSize = 0.02;

} // namespace

void BoxCorners(const Trivex& minCorner, const Trivex& maxCorner, Trivex corners[8])
{
    // The bits of i choose the bounds, 4 for x, 2 for y and 1 for z: i = 5 gives maximum x,
    // minimum y and maximum z.
    for (int i = 0; i < 8; ++i) {
        corners[i] = Trivex((i & 4) ? maxCorner.x : minCorner.x, (i & 2) ? maxCorner.y : minCorner.y,
                            (i & 1) ? maxCorner.z : minCorner.z);
    }
}

CartPlaneCropper::CartPlaneCropper(bool keepInside, bool requireAllNodes, int axis, double position)
    : CropperDisp(CartPlane, keepInside, requireAllNodes), axis(axis), position(position)
{
}

int CartPlaneCropper::Classify(const Trivex& point, double tolerance) const
{
    const double v = point[axis];
    // The comparison is strict: with tolerance 0 a point exactly on the plane is not OnBoundary
    // and falls through to InsideClass.
    if (std::fabs(v - position) < tolerance)
        return OnBoundary;
    return v > position ? OutsideClass() : InsideClass();
}

void CartPlaneCropper::Draw(Z3DView::DisplayManager& display, const Trivex& centre, double halfSize,
                            const Trivex&, const Trivex&) const
{
    // The factor is √3, so s is the half-diagonal of a cube with half-edge halfSize; a halfSize of
    // 10 gives about 17.32.
    const double s = 1.7320508075688772 * halfSize;
    const double p = position;
    const Trivex& c = centre;
    Trivex corners[4];
    if (axis == 0) {
        corners[0] = {p, c.y + s, c.z - s};
        corners[1] = {p, c.y + s, c.z + s};
        corners[2] = {p, c.y - s, c.z + s};
        corners[3] = {p, c.y - s, c.z - s};
    } else if (axis == 1) {
        corners[0] = {c.x + s, p, c.z - s};
        corners[1] = {c.x - s, p, c.z - s};
        corners[2] = {c.x - s, p, c.z + s};
        corners[3] = {c.x + s, p, c.z + s};
    } else {
        corners[0] = {c.x + s, c.y + s, p};
        corners[1] = {c.x - s, c.y + s, p};
        corners[2] = {c.x - s, c.y - s, p};
        corners[3] = {c.x + s, c.y - s, p};
    }
    DrawPlaneQuad(display, corners);
    ShowCut(display);
}

void CartPlaneCropper::Undraw(Z3DView::DisplayManager& display) const { HideCut(display); }

int PlaneCropper::Classify(const Trivex& point, double tolerance) const
{
    const double d = normal.Dot(point) - offset;
    if (std::fabs(d) < tolerance)
        return OnBoundary;
    return d < 0.0 ? InsideClass() : OutsideClass();
}

void PlaneCropper::Draw(Z3DView::DisplayManager& display, const Trivex&, double, const Trivex& minCorner,
                        const Trivex& maxCorner) const
{
    Trivex projected[8];
    BoxCorners(minCorner, maxCorner, projected);
    Trivex mean;
    for (Trivex& q : projected) {
        // Subtracting the signed distance along the normal drops the corner onto the plane, which
        // needs a unit normal. With normal (0, 0, 1) and offset 2, a corner at z = 5 moves by 3 to
        // z = 2.
        q = q - normal * (normal.Dot(q) - offset);
        mean += q;
    }
    mean /= 8.0;
    double xx = 0, yy = 0, zz = 0, xy = 0, yz = 0, xz = 0;
    for (const Trivex& q : projected) {
        const Trivex d = q - mean;
        xx += d.x * d.x;
        yy += d.y * d.y;
        zz += d.z * d.z;
        xy += d.x * d.y;
        yz += d.y * d.z;
        xz += d.x * d.z;
    }
    // The projected corners have no spread along the normal, so the other two main axes of their
    // covariance lie in the plane. The code below takes e1 and e2 as those two.
    Trivex e1, e2, e3;
    ZTools::JacobiEigen3(ZTools::ColTensor(xx / 8, yy / 8, zz / 8, xy / 8, yz / 8, xz / 8), e1, e2, e3);
    double aMin = 0, aMax = 0, bMin = 0, bMax = 0;
    for (int i = 0; i < 8; ++i) {
        const double a = (projected[i] - mean).Dot(e1);
        const double b = (projected[i] - mean).Dot(e2);
        aMin = i == 0 ? a : std::min(aMin, a);
        aMax = i == 0 ? a : std::max(aMax, a);
        bMin = i == 0 ? b : std::min(bMin, b);
        bMax = i == 0 ? b : std::max(bMax, b);
    }
    // Positions are measured from the mean, so each minimum is at most 0 and each maximum at least
    // 0, and scaling moves both outwards: -10 and 10 become -11 and 11.
    aMin *= 1.1;
    aMax *= 1.1;
    bMin *= 1.1;
    bMax *= 1.1;
    const Trivex corners[4] = {mean + aMax * e1 + bMax * e2, mean + aMin * e1 + bMax * e2,
                               mean + aMin * e1 + bMin * e2, mean + aMax * e1 + bMin * e2};
    DrawPlaneQuad(display, corners);
    ShowCut(display);
}

void PlaneCropper::Undraw(Z3DView::DisplayManager& display) const { HideCut(display); }

NormalPlaneCropper::NormalPlaneCropper(double nx, double ny, double nz, double offset, bool keepInside,
                                       bool requireAllNodes)
    : PlaneCropper(NormalPlane, keepInside, requireAllNodes)
{
    // Scaling the normal leaves the offset alone: (0, 0, 2) with offset 4 gives the plane z = 4,
    // not z = 2.
    normal = Trivex(nx, ny, nz).Normalized();
    this->offset = offset;
}

ThreePointCropper::ThreePointCropper(const bool defined[3], const Trivex pointsIn[3], bool keepInside,
                                     bool requireAllNodes)
    : PlaneCropper(ThreePoint, keepInside, requireAllNodes)
{
    for (int i = 0; i < 3; ++i) {
        pointDefined[i] = defined[i];
        points[i] = pointsIn[i];
    }
    if (defined[0] && defined[1] && defined[2]) {
        // The order of the points decides which side is inside. Points (0,0,0), (1,0,0), (0,1,0)
        // give the normal (0, 0, 1); swapping the first and third reverses it.
        normal = (points[1] - points[2]).Cross(points[1] - points[0]).Normalized();
        offset = normal.Dot(points[0]);
    }
}

void ThreePointCropper::Draw(Z3DView::DisplayManager& display, const Trivex& centre, double halfSize,
                             const Trivex& minCorner, const Trivex& maxCorner) const
{
    // The group is emptied first, otherwise the markers of an earlier Draw would stay beside the
    // new ones.
    display.DeleteGroup(kPointGroup);
    display.PushGroup(kPointGroup);
    for (int i = 0; i < 3; ++i) {
        if (!pointDefined[i])
            continue;
        display.PushMarkerColor(kPointColors[i]);
        display.AddFixed(points[i], kPointMarkerSize);
        display.PopMarkerColor();
    }
    display.PopGroup();
    if (pointDefined[0] && pointDefined[1] && pointDefined[2])
        PlaneCropper::Draw(display, centre, halfSize, minCorner, maxCorner);
    else
        ShowCut(display);
}

} // namespace ZCore
