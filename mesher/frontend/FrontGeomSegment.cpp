/*
 * Evaluates the draft angle with Bernstein weights, which sum to 1: four coefficients of 5 give 5.
 */
#include "mesher/frontend/FrontGeomSegment.h"

namespace ZTools {

double FrontGeomSegment::FrontValue(double t) const {
    if (!hasDraftAngle) return 0.0;
    const double s = 1.0 - t;
    return s * s * s * draftAngle[0] + 3.0 * s * s * t * draftAngle[1] + 3.0 * s * t * t * draftAngle[2] +
           t * t * t * draftAngle[3];
}

} // namespace ZTools
