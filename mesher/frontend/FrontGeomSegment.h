#pragma once
#include "base/Trivex.h"
#include "geometry/CubicBezCurve.h"

namespace ZTools {

/// The geometry of one crack-front edge: the front curve between two
/// consecutive front vertices, the curve of the local x direction along it
/// (the in-surface direction normal to the front in which the template is laid
/// out) and the draft angle as a cubic in Bernstein form.
struct FrontGeomSegment {
    CubicBezCurve curve;          ///< the front between the two vertices
    CubicBezCurve localX;         ///< local x direction at each curve parameter
    double draftAngle[4] = {};    ///< Bernstein coefficients of the draft angle
    bool hasDraftAngle = false;   ///< the draft angle is set

    FrontGeomSegment() = default;
    /// With `interpolate` the points and draft values are taken at t = 0, 1/3,
    /// 2/3 and 1 and turned into control points and coefficients (four zero
    /// draft values leave the draft angle unset); otherwise they are stored as
    /// control points and coefficients unchanged and the draft angle stays unset.
    FrontGeomSegment(const Trivex (&frontPoints)[4], const Trivex (&localXPoints)[4], const double (&draftValues)[4],
                     bool interpolate);

    /// The draft angle at t: 0 when unset, else the cubic of the coefficients.
    double FrontValue(double t) const;
};

} // namespace ZTools
