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

// Defined here so that a caller making a segment per front edge builds it in
// its slot, the draft angle's test folded away where the values are known.
inline FrontGeomSegment::FrontGeomSegment(const Trivex (&frontPoints)[4], const Trivex (&localXPoints)[4],
                                          const double (&draftValues)[4], bool interpolate)
    : curve(frontPoints[0], frontPoints[1], frontPoints[2], frontPoints[3], interpolate),
      localX(localXPoints[0], localXPoints[1], localXPoints[2], localXPoints[3], interpolate) {
    if (!interpolate) {
        for (int i = 0; i < 4; ++i) draftAngle[i] = draftValues[i];
        return;
    }
    const double d0 = draftValues[0], d1 = draftValues[1], d2 = draftValues[2], d3 = draftValues[3];
    if (d0 == 0.0 && d1 == 0.0 && d2 == 0.0 && d3 == 0.0) return;
    // Values at 0, 1/3, 2/3 and 1 of a cubic in Bernstein form, solved for its coefficients.
    const double a = d1 - (8.0 * d0 + d3) / 27.0;
    const double b = d2 - (d0 + 8.0 * d3) / 27.0;
    draftAngle[0] = d0;
    draftAngle[1] = 3.0 * a - 1.5 * b;
    draftAngle[2] = 3.0 * b - 1.5 * a;
    draftAngle[3] = d3;
    hasDraftAngle = true;
}

} // namespace ZTools
