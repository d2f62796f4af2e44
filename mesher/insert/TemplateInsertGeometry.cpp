/*
 * Supplies the circular arc that vertices swing along, as points and tangents by angle, and a test
 * for outlines that turn both ways.
 */
#include "mesher/insert/TemplateInsert.h"

#include "mesher/solid/TrimmedFace.h"

#include <cmath>

namespace Msh3D {

using ZTools::Trivex;

TemplateInsert::ArcCurve::ArcCurve(const Trivex& centre, const Trivex& startDirection, const Trivex& axis,
                                   double radius)
    : centre(centre), radius(radius)
{
    // The start direction is squared up against the axis, and angles grow counter-clockwise about
    // it. Axis (0, 0, 1) and start (1, 0, 0) give second axis (0, 1, 0) and first axis (1, 0, 0).
    secondAxis = axis.Cross(startDirection).Normalized();
    firstAxis = secondAxis.Cross(axis).Normalized();
}

Trivex TemplateInsert::ArcCurve::PointAt(double angle) const
{
    return centre + radius * std::cos(angle) * firstAxis + radius * std::sin(angle) * secondAxis;
}

Trivex TemplateInsert::ArcCurve::TangentAt(double angle) const
{
    return radius * std::cos(angle) * secondAxis - radius * std::sin(angle) * firstAxis;
}

namespace {

// Derivative of a boundary side at t = 0 or t = 1.
Trivex SideDerivative(const CartEdge& side, double t)
{
    return side.isBezier ? side.bezier.Tangent(t) : side.spline.Tangent(t);
}

} // namespace

// Compares the turn at each corner, from the side before to the side after, with that at corner 0.
// A straight corner gives zero and does not count.
bool TemplateInsert::HasOppositeTurn(const TrimmedFace& face)
{
    const int n = face.cartEdges.Count();
    if (n == 0)
        return false;
    const auto turn = [&](int i) {
        const Trivex a = SideDerivative(face.cartEdges[(i + n - 1) % n], 1.0);
        const Trivex b = SideDerivative(face.cartEdges[i], 0.0);
        return a.Cross(b);
    };
    const Trivex first = turn(0);
    for (int i = 1; i < n; ++i) {
        if (turn(i).Dot(first) < 0.0)
            return true;
    }
    return false;
}

} // namespace Msh3D
