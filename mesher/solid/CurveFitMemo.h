#pragma once
#include "base/List.h"
#include "base/Trivex.h"
#include "geometry/BSpline3D.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>

namespace Msh3D {

/// The curves fitted and refined through lists of points (`BSpline3D(points, true)`),
/// each list fitted once. A rebuild of the solid model refits every edge curve, and
/// most edges (those away from the crack) come back with the very same points; the fit
/// is a function of the points alone, so a list met again, bit for bit, takes the curve
/// fitted before. Holds at most `kHeldPoints` points; past that it fits without keeping.
class CurveFitMemo {
public:
    static constexpr std::size_t kHeldPoints = std::size_t(1) << 21;

    /// The curve through the points, refined as `BSpline3D(points, true)` refines it.
    ZTools::BSpline3D Fitted(const ZTools::List<ZTools::Trivex>& points);
    /// The curve held for exactly these points, or null.
    const ZTools::BSpline3D* Find(const ZTools::List<ZTools::Trivex>& points) const;
    /// Holds the curve fitted through the points, as Fitted would have after a miss:
    /// nothing when these points are held already or there is no room left.
    void Keep(const ZTools::List<ZTools::Trivex>& points, const ZTools::BSpline3D& curve);

private:
    struct Entry {
        ZTools::List<ZTools::Trivex> points;
        ZTools::BSpline3D curve;
    };
    std::unordered_multimap<std::uint64_t, std::size_t> byHash;
    std::deque<Entry> entries;
    std::size_t heldPoints = 0;
};

} // namespace Msh3D
