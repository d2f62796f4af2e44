/*
 * Looks up fitted curves by a hash of their points' bit patterns and fits those not yet held. The
 * hash only narrows the search; SameBits decides, so colliding lists cannot exchange curves.
 * Entries are not removed, which keeps the stored indices valid.
 */
#include "mesher/solid/CurveFitMemo.h"

#include <cstring>

namespace Msh3D {

namespace {

std::uint64_t Bits(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::uint64_t PointsHash(const ZTools::List<ZTools::Trivex>& points)
{
    // The count is part of the seed, and each coordinate is mixed in turn, so the order of the
    // points matters too.
    std::uint64_t hash = 0x9e3779b97f4a7c15ULL ^ std::uint64_t(points.Count());
    for (const ZTools::Trivex& p : points)
        for (const double value : {p.x, p.y, p.z}) {
            hash ^= Bits(value);
            hash *= 0xff51afd7ed558ccdULL;
            hash ^= hash >> 33;
        }
    return hash;
}

// The same bits, so that the fit would be the same: -0 and 0 differ, as do NaNs of
// other payloads (such lists are only fitted again).
bool SameBits(const ZTools::List<ZTools::Trivex>& a, const ZTools::List<ZTools::Trivex>& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i)
        for (int axis = 0; axis < 3; ++axis)
            if (Bits(a[i][axis]) != Bits(b[i][axis]))
                return false;
    return true;
}

} // namespace

ZTools::BSpline3D CurveFitMemo::Fitted(const ZTools::List<ZTools::Trivex>& points)
{
    // The held curve is returned as a copy, independent of the memo.
    if (const ZTools::BSpline3D* held = Find(points))
        return *held;
    ZTools::BSpline3D curve(points, true);
    Keep(points, curve);
    return curve;
}

const ZTools::BSpline3D* CurveFitMemo::Find(const ZTools::List<ZTools::Trivex>& points) const
{
    const auto [first, last] = byHash.equal_range(PointsHash(points));
    for (auto it = first; it != last; ++it)
        if (SameBits(entries[it->second].points, points))
            return &entries[it->second].curve;
    return nullptr;
}

void CurveFitMemo::Keep(const ZTools::List<ZTools::Trivex>& points, const ZTools::BSpline3D& curve)
{
    const std::size_t count = static_cast<std::size_t>(points.Count());
    // The limit counts points, not curves: with 2097150 held, a list of 2 still fits and one of 3
    // does not.
    if (heldPoints + count > kHeldPoints || Find(points))
        return;
    heldPoints += count;
    entries.push_back(Entry{points, curve});
    byHash.emplace(PointsHash(points), entries.size() - 1);
}

} // namespace Msh3D
