#pragma once
#include "base/Assert.h"
#include "base/Trivex.h"

#include <algorithm>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Msh3D {

/// Up to five planes n·p = offset, each with its inner side below it, and how far a point
/// lies beyond them.
class BoundingPlanes {
public:
    static constexpr int kMaxPlanes = 5;

    /// Adds a plane; at most kMaxPlanes of them.
    void Add(const ZTools::Trivex& normal, double offset)
    {
        ZASSERT(count < kMaxPlanes);
        x[count] = normal.x;
        y[count] = normal.y;
        z[count] = normal.z;
        offsets[count] = offset;
        ++count;
    }
    /// The planes added.
    int Count() const { return count; }
    /// The largest n·p - offset over the planes, or 0 when none is above 0; a plane whose
    /// value is not a number never counts.
    double Beyond(const ZTools::Trivex& point) const
    {
#if defined(__SSE2__)
        // Two planes at a time. Each lane rounds n.x·p.x + n.y·p.y + n.z·p.z - offset in
        // the order Trivex::Dot does, and keeps its larger value as std::max(bound, value)
        // would: the answer is the largest value above 0 (all of its kind are equal), so
        // the lanes may gather them in any order. The slots not added give -inf or NaN,
        // so all of them are taken, without a count to test.
        const __m128d px = _mm_set1_pd(point.x);
        const __m128d py = _mm_set1_pd(point.y);
        const __m128d pz = _mm_set1_pd(point.z);
        __m128d bound = _mm_setzero_pd();
        for (int k = 0; k < kSlots; k += 2) {
            const __m128d dot = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_loadu_pd(x + k), px),
                                                      _mm_mul_pd(_mm_loadu_pd(y + k), py)),
                                           _mm_mul_pd(_mm_loadu_pd(z + k), pz));
            // maxpd gives its second operand unless the first is greater: a NaN is passed over.
            bound = _mm_max_pd(_mm_sub_pd(dot, _mm_loadu_pd(offsets + k)), bound);
        }
        const double first = _mm_cvtsd_f64(bound);
        const double second = _mm_cvtsd_f64(_mm_unpackhi_pd(bound, bound));
        return std::max(first, second);
#else
        double bound = 0.0;
        for (int k = 0; k < count; ++k)
            bound = std::max(bound, x[k] * point.x + y[k] * point.y + z[k] * point.z - offsets[k]);
        return bound;
#endif
    }

private:
    // By coordinate, so that two planes fill a register; a slot not added never counts
    // (its normal is 0, its offset +inf).
    static constexpr int kSlots = kMaxPlanes + 1;
    double x[kSlots] = {};
    double y[kSlots] = {};
    double z[kSlots] = {};
    double offsets[kSlots] = {
        std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    int count = 0;
};

} // namespace Msh3D
