/*
 * Tests a point against up to three coordinate ranges, whose bounds are copied at construction;
 * the pointer of an inactive axis is not dereferenced and may be null.
 */
#include "core/crop/RangeCropper.h"

namespace ZCore {

RangeCropper::RangeCropper(bool xActive, const double* xRange, bool yActive, const double* yRange, bool zActive,
                           const double* zRange)
    : Cropper(true, true)
{
    const bool flags[3] = {xActive, yActive, zActive};
    const double* ranges[3] = {xRange, yRange, zRange};
    for (int axis = 0; axis < 3; ++axis) {
        active[axis] = flags[axis];
        if (flags[axis]) {
            range[axis][0] = ranges[axis][0];
            range[axis][1] = ranges[axis][1];
        }
    }
}

int RangeCropper::Classify(const ZTools::Trivex& position, double tolerance) const
{
    int result = KeptSide;
    for (int axis = 0; axis < 3; ++axis) {
        if (!active[axis])
            continue;
        const double v = position[axis];
        const double lo = range[axis][0];
        const double hi = range[axis][1];
        if (v < lo - tolerance || v > hi + tolerance)
            return DroppedSide;
        // No return here, because a later axis may still drop the point. With range 0 to 10 and
        // tolerance 0.1, 10.05 is on the boundary and 10.2 is dropped.
        if (v < lo + tolerance || v > hi - tolerance)
            result = OnBoundary;
    }
    return result;
}

} // namespace ZCore
