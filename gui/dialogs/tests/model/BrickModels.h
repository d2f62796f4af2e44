#pragma once
// Small solid models for the surface selection tests: a row of two bricks
// whose top faces meet at a chosen angle, and a single 20-node brick.
#include "femodel/FemModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace BrickModels {

/// A list's ids in ascending order, for comparing sets of ids.
inline std::vector<int> Sorted(const ZTools::List<int>& list)
{
    std::vector<int> out(list.begin(), list.end());
    std::sort(out.begin(), out.end());
    return out;
}

/// Node id of lattice point i (0 to 2 along x), j (y), k (z).
inline int NodeId(int i, int j, int k)
{
    return 1 + i + 10 * j + 100 * k;
}

/// Bricks firstElem (x 0..1) and firstElem + 1 (x 1..2) over the unit square in y; the top of brick 2
/// rises towards x = 2 so that the two top faces meet at `degrees`.
inline void TwoBricks(ZTools::FemModel& model, double degrees, int firstElem = 1)
{
    const double rise = std::tan(degrees * std::numbers::pi / 180.0);
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
                model.AddNode(NodeId(i, j, k), ZTools::Trivex(i, j, k == 0 ? 0.0 : (i == 2 ? 1.0 + rise : 1.0)), 0);
    for (int e = 0; e < 2; ++e) {
        ZTools::List<int> nodes;
        // Corner c at x = bit 0, y = 1 - bit 1, z = bit 2 of c: the element's own corner order with
        // its axes turned so that its faces are numbered as the tests expect and its volume is positive.
        for (int c = 0; c < 8; ++c)
            nodes.Append(NodeId(e + (c & 1), 1 - ((c >> 1) & 1), (c >> 2) & 1));
        model.AddElem(firstElem + e, 1, ZTools::FemModel::ElemBrick8, nodes);
    }
}

/// One 20-node unit brick, element 1: corners 1-8 (corner c at x = bit 0, y = 1 - bit 1, z = bit 2),
/// mid-side nodes 101-112.
inline void QuadraticBrick(ZTools::FemModel& model)
{
    ZTools::List<int> nodes;
    for (int c = 0; c < 8; ++c) {
        model.AddNode(c + 1, ZTools::Trivex(c & 1, 1 - ((c >> 1) & 1), (c >> 2) & 1), 0);
        nodes.Append(c + 1);
    }
    // Mid-side node m of the element sits between these corners.
    const int ends[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (int m = 0; m < 12; ++m) {
        const ZTools::Trivex a = model.nodes.Get(ends[m][0] + 1).position, b = model.nodes.Get(ends[m][1] + 1).position;
        model.AddNode(101 + m, ZTools::Trivex((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2), 0);
        nodes.Append(101 + m);
    }
    model.AddElem(1, 1, ZTools::FemModel::ElemBrick20, nodes);
}

} // namespace BrickModels
