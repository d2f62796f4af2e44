#pragma once
#include "records/CrackGrowthData.h"

#include <initializer_list>

namespace ZTools::SifHistoryFixtures {

/// A front of straight segments through the given positions, normalized
/// positions evenly spaced from 0 to 1, K_I = kScale · (1 + index) in one result set.
inline CrackFront StraightFront(std::initializer_list<Trivex> positions, double kScale = 1.0)
{
    CrackFront front;
    const int count = static_cast<int>(positions.size());
    int index = 0;
    for (const Trivex& position : positions) {
        FrontPoint point;
        point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_COORD | FrontPoint::HAS_KS;
        point.NPos = count > 1 ? static_cast<double>(index) / (count - 1) : 0.0;
        point.Coord = position;
        point.Ks.Append(Trivex {kScale * (1 + index), 0.0, 0.0});
        front.points.Append(point);
        ++index;
    }
    return front;
}

/// A front along x from x0 to x1 at height y, with n points.
inline CrackFront LineFront(double x0, double x1, double y, int n, double kScale = 1.0)
{
    CrackFront front;
    for (int i = 0; i < n; ++i) {
        FrontPoint point;
        point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_COORD | FrontPoint::HAS_KS;
        point.NPos = static_cast<double>(i) / (n - 1);
        point.Coord = Trivex {x0 + (x1 - x0) * point.NPos, y, 0.0};
        point.Ks.Append(Trivex {kScale * (1 + i), 0.0, 0.0});
        front.points.Append(point);
    }
    return front;
}

/// Appends a crack step holding the fronts.
inline void AddStep(CrackGrowthData& data, std::initializer_list<CrackFront> fronts)
{
    data.steps.Append(CrackStep());
    for (const CrackFront& front : fronts) data.steps[-1].fronts.Append(front);
}

} // namespace ZTools::SifHistoryFixtures
