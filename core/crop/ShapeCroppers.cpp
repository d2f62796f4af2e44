/*
 * Sorts points against two cut shapes, a four-sided prism along a view ray and an infinite
 * cylinder, and draws the part of each that spans the model's box. Classification and drawing
 * share only the shape's stored planes or axis, and an undefined shape keeps every point and hides
 * the cut. Both shapes have no ends of their own, so drawing projects the eight box corners onto
 * the ray or axis and stops at the smallest and largest parameter. The outline goes into the group
 * kCutGroup, which ShowCut then shows.
 */
#include "core/crop/ShapeCroppers.h"

#include "core/crop/PlaneCroppers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ZCore {

using ZTools::Trivex;

namespace {

/// The point where three planes n·x = d meet; false when they meet in no
/// single point (two of them parallel), so no corner can be drawn.
bool MeetPlanes(const Trivex normals[3], const double values[3], Trivex& point)
{
    const Trivex c12 = normals[1].Cross(normals[2]);
    const Trivex c20 = normals[2].Cross(normals[0]);
    const Trivex c01 = normals[0].Cross(normals[1]);
    // Cramer's rule: the determinant is the triple product of the normals. For the normals x, y, z
    // and the values 1, 2, 3 it is 1 and the point is (1, 2, 3).
    const double determinant = normals[0].Dot(c12);
    const double scale = normals[0].Length() * normals[1].Length() * normals[2].Length();
    // Scaling by the three lengths makes the test depend on the angles between the planes alone,
    // not on how long the normals are. The negated comparison also turns away a NaN and a zero
    // normal.
    if (!(std::fabs(determinant) > 1e-12 * scale))
        return false;
    point = (values[0] * c12 + values[1] * c20 + values[2] * c01) / determinant;
    return true;
}

/// Rotates v about the unit axis by the angle (right-hand rule).
Trivex RotateAbout(const Trivex& v, const Trivex& axis, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Rodrigues' formula, which holds only for an axis of length 1. Turning (1, 0, 0) by 90° about
    // z leaves just the cross term, (0, 1, 0).
    return v * c + axis.Cross(v) * s + axis * (axis.Dot(v) * (1.0 - c));
}

} // namespace

DragBoxCropper::DragBoxCropper(bool defined, const Trivex sideNormalsIn[4], const double sideOffsetsIn[4],
                               const Trivex viewRayIn[2], bool keepInside, bool requireAllNodes)
    : CropperDisp(DragBox, keepInside, requireAllNodes), defined(defined)
{
    // The sides are copied in the order given, and Draw relies on it: neighbours in the array, the
    // last and the first included, must meet in an edge of the prism.
    for (int i = 0; i < 4; ++i) {
        sideNormals[i] = sideNormalsIn[i];
        sideOffsets[i] = sideOffsetsIn[i];
    }
    viewRay[0] = viewRayIn[0];
    viewRay[1] = viewRayIn[1];
}

int DragBoxCropper::Classify(const Trivex& position, double tolerance) const
{
    if (!defined)
        return KeptSide;
    bool onBoundary = false;
    for (int i = 0; i < 4; ++i) {
        const double d = sideNormals[i].Dot(position) + sideOffsets[i];
        // A boundary hit is only noted, because a later side may still have the point outside:
        // side values 0, 5, -1, -1 give outside, not boundary. The tolerance is compared with the
        // raw side value, which is a distance only for unit normals.
        if (std::fabs(d) < tolerance)
            onBoundary = true;
        else if (d > 0.0)
            return OutsideClass();
    }
    return onBoundary ? OnBoundary : InsideClass();
}

void DragBoxCropper::Draw(Z3DView::DisplayManager& display, const Trivex&, double, const Trivex& minCorner,
                          const Trivex& maxCorner) const
{
    if (!defined) {
        HideCut(display);
        return;
    }
    const Trivex& direction = viewRay[0];
    const Trivex& rayPoint = viewRay[1];
    const double lengthSquared = direction.LengthSquared();
    Trivex boxCorners[8];
    BoxCorners(minCorner, maxCorner, boxCorners);
    double nearest = 0.0;
    double farthest = 0.0;
    for (int i = 0; i < 8; ++i) {
        // The parameter counts in lengths of the direction, which must not be zero. With direction
        // (0, 0, 2) from the origin, a box from z = -4 to 4 gives -2 and 2.
        const double t = (boxCorners[i] - rayPoint).Dot(direction) / lengthSquared;
        if (i == 0 || t < nearest)
            nearest = t;
        if (i == 0 || t > farthest)
            farthest = t;
    }
    const Trivex unit = direction.Normalized();
    // The end planes as values of unit·x, the form MeetPlanes takes; the box above gives -4 and 4.
    const double ends[2] = {unit.Dot(rayPoint + nearest * direction), unit.Dot(rayPoint + farthest * direction)};
    Trivex corners[8];
    for (int i = 0; i < 4; ++i) {
        const int next = (i + 1) % 4;
        for (int end = 0; end < 2; ++end) {
            const Trivex normals[3] = {sideNormals[next], sideNormals[i], unit};
            // The sides are stored as n·x + offset = 0 and MeetPlanes solves n·x = d, hence the
            // minus signs.
            const double values[3] = {-sideOffsets[next], -sideOffsets[i], ends[end]};
            // Corner 2i + end lies on sides i and i + 1: even indices are at the near end, odd
            // ones at the far end. All corners are found before the group is opened, so this early
            // return leaves nothing pushed.
            if (!MeetPlanes(normals, values, corners[2 * i + end])) {
                HideCut(display);
                return;
            }
        }
    }
    static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {2, 4},
                                          {4, 6}, {6, 0}, {1, 3}, {3, 5}, {5, 7}, {7, 1}};
    // Each row goes round one side face; the first, 0-2-3-1, lies in side 1, which both of its
    // corner pairs share.
    static constexpr int kSides[4][4] = {{0, 2, 3, 1}, {2, 4, 5, 3}, {4, 6, 7, 5}, {6, 0, 1, 7}};
    display.PushGroup(kCutGroup);
    for (const auto& edge : kEdges)
        display.AddVector(corners[edge[0]], corners[edge[1]]);
    display.PushPolyColor(kCutColor);
    display.PushOpacity(kCutOpacity);
    for (const auto& side : kSides)
        display.AddQuad(corners[side[0]], corners[side[1]], corners[side[2]], corners[side[3]]);
    display.PopOpacity();
    display.PopPolyColor();
    display.PopGroup();
    ShowCut(display);
}

void DragBoxCropper::Undraw(Z3DView::DisplayManager& display) const { HideCut(display); }

DragCylinderCropper::DragCylinderCropper(bool defined, const Trivex& axisDirection, const Trivex& axisPoint,
                                         double radius, bool keepInside, bool requireAllNodes)
    : CropperDisp(DragCylinder, keepInside, requireAllNodes), defined(defined), axisDirection(axisDirection),
      axisPoint(axisPoint), radius(radius)
{
}

double DragCylinderCropper::AxisParameter(const Trivex& position) const
{
    // In lengths of axisDirection, which need not be a unit vector but must not be zero: with
    // direction (0, 0, 2) from the origin, a point at z = 6 has s = 3.
    return (position - axisPoint).Dot(axisDirection) / axisDirection.LengthSquared();
}

int DragCylinderCropper::Classify(const Trivex& position, double tolerance) const
{
    if (!defined)
        return KeptSide;
    const Trivex onAxis = axisPoint + AxisParameter(position) * axisDirection;
    // Squared distances spare the square root. For radius 5 and tolerance 0.1, a point is inside
    // below 24.01, on the boundary up to 26.01 and outside beyond.
    const double distanceSquared = (position - onAxis).LengthSquared();
    if (distanceSquared < (radius - tolerance) * (radius - tolerance))
        return InsideClass();
    if (distanceSquared <= (radius + tolerance) * (radius + tolerance))
        return OnBoundary;
    return OutsideClass();
}

void DragCylinderCropper::Draw(Z3DView::DisplayManager& display, const Trivex&, double, const Trivex& minCorner,
                               const Trivex& maxCorner) const
{
    if (!defined) {
        HideCut(display);
        return;
    }
    Trivex boxCorners[8];
    BoxCorners(minCorner, maxCorner, boxCorners);
    double sMin = 0.0;
    double sMax = 0.0;
    for (int i = 0; i < 8; ++i) {
        const double s = AxisParameter(boxCorners[i]);
        // The first corner seeds both limits; starting from 0 would stretch the mantle to
        // axisPoint even when the box lies wholly to one side of it.
        sMin = i == 0 ? s : std::min(sMin, s);
        sMax = i == 0 ? s : std::max(sMax, s);
    }
    const Trivex a = axisPoint + sMin * axisDirection;
    const Trivex b = axisPoint + sMax * axisDirection;
    const Trivex unit = axisDirection.Normalized();
    // The coordinate axis least aligned with the cylinder's axis gives the
    // best-conditioned start direction across it.
    Trivex across;
    // For the axis (0, 0, 1), x and y tie and y is below z, so (0, 1, 0) is taken; for (1, 0, 0)
    // it is (0, 0, 1).
    if (std::fabs(unit.y) > std::fabs(unit.x))
        across = std::fabs(unit.x) < std::fabs(unit.z) ? Trivex(1, 0, 0) : Trivex(0, 0, 1);
    else
        across = std::fabs(unit.y) < std::fabs(unit.z) ? Trivex(0, 1, 0) : Trivex(0, 0, 1);
    // Taking off the part along the axis leaves a vector square to it, which cannot vanish because
    // the chosen coordinate axis is never parallel to the cylinder's.
    const Trivex start = (across - unit * unit.Dot(across)).Normalized() * radius;
    constexpr int kSegments = 50;
    display.PushGroup(kCutGroup);
    display.PushPolyColor(kCutColor);
    display.PushOpacity(kCutOpacity);
    Trivex previous = start;
    for (int i = 1; i <= kSegments; ++i) {
        // Each point is turned from the start, not from the one before, so rounding does not build
        // up over the 50 steps of 7.2° and the ring closes. The negative angle makes the quads
        // below run counter-clockwise seen from outside.
        const Trivex current = RotateAbout(start, unit, -2.0 * std::numbers::pi * i / kSegments);
        display.AddVector(a + previous, a + current);
        display.AddVector(b + previous, b + current);
        display.AddQuad(a + previous, b + previous, b + current, a + current);
        previous = current;
    }
    display.PopGroup();
    display.PopPolyColor();
    display.PopOpacity();
    ShowCut(display);
}

void DragCylinderCropper::Undraw(Z3DView::DisplayManager& display) const { HideCut(display); }

} // namespace ZCore
