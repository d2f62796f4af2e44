#include "mesher/frontend/FrontGeomSegment.h"

namespace ZTools {

FrontGeomSegment::FrontGeomSegment(const Trivex (&frontPoints)[4], const Trivex (&localXPoints)[4],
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

double FrontGeomSegment::FrontValue(double t) const {
    if (!hasDraftAngle) return 0.0;
    const double s = 1.0 - t;
    return s * s * s * draftAngle[0] + 3.0 * s * s * t * draftAngle[1] + 3.0 * s * t * t * draftAngle[2] +
           t * t * t * draftAngle[3];
}

} // namespace ZTools
