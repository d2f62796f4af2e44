#pragma once
// A block of unit bricks for the crop tests, nodes and elements numbered
// along x, then y, then z.
#include "femodel/FemModel.h"

namespace BrickBlock {

struct Size {
    int nx = 1, ny = 1, nz = 1;
    int Node(int i, int j, int k) const { return 1 + i + (nx + 1) * j + (nx + 1) * (ny + 1) * k; }
    int Elem(int i, int j, int k) const { return 1 + i + nx * j + nx * ny * k; }
};

/// Bricks of material `material`, except those whose z layer index is at
/// least `secondLayer`, which take material 2.
inline Size Make(ZTools::FemModel& model, int nx, int ny, int nz, int secondLayer = 1 << 30)
{
    const Size size{nx, ny, nz};
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i)
                model.AddNode(size.Node(i, j, k), ZTools::Trivex(i, j, k), 0);
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                ZTools::List<int> nodes;
                // Corner c at x = bit 0, y = bit 1, z = bit 2 of c.
                for (int c = 0; c < 8; ++c)
                    nodes.Append(size.Node(i + (c & 1), j + ((c >> 1) & 1), k + ((c >> 2) & 1)));
                model.AddElem(size.Elem(i, j, k), k >= secondLayer ? 2 : 1, ZTools::FemModel::ElemBrick8, nodes);
            }
    return size;
}

} // namespace BrickBlock
