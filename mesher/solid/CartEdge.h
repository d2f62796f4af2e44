#pragma once
#include "base/Trivex.h"
#include "geometry/BSpline3D.h"
#include "geometry/CubicBezCurve.h"

#include <iosfwd>

namespace ZTools {
class FileIterator;
}

namespace Msh3D {

/// The space curve of one side of a trimmed face: a cubic Bezier curve or a
/// B-spline; parameter 0 is the side's first vertex, 1 its last.
class CartEdge {
public:
    bool isBezier = false;
    ZTools::CubicBezCurve bezier;  ///< used when isBezier is set
    ZTools::BSpline3D spline;      ///< used otherwise

    CartEdge() = default;
    /// A Bezier side with the curve's control points.
    explicit CartEdge(const ZTools::CubicBezCurve& curve) : isBezier(true), bezier(curve) {}
    /// A B-spline side.
    explicit CartEdge(const ZTools::BSpline3D& curve) : isBezier(false), spline(curve) {}

    /// The side's point at t (t in [0, 1] for a B-spline side).
    ZTools::Trivex Evaluate(double t) const;
    /// Parameter of the side's point nearest to x: the cubic's own search (not
    /// clamped), or the B-spline's (tolerance 1e-7), clamped to [0, 1] unless `extend`.
    double NearestParameter(const ZTools::Trivex& x, bool extend) const;

    /// Writes "CART_EDGE BEZ" and four control point lines (17 significant
    /// digits, each number right-aligned in 24 characters after a blank), or
    /// "CART_EDGE BSPL" and the B-spline's own block.
    void Write(std::ostream& out) const;
    /// Reads the text form from the next line on. A first line that is not
    /// "CART_EDGE" writes "error reading CART_EDGE" on the mesher's message
    /// stream and throws FileIterator::NumValuesExc with the line; so does a
    /// control point line without three numbers. The side is unchanged on error.
    void Read(ZTools::FileIterator& in);
};

} // namespace Msh3D
