#pragma once
// A reconstructed block of unit bricks in a row along x, for the tests of
// what is built from a model's surface.
#include "topology/GeomRecon.h"

#include <initializer_list>

namespace HexBlock {

/// The node id of lattice point (i, j, k), j and k 0 or 1.
inline int NodeId(int i, int j, int k)
{
    return 1 + i + 1000 * j + 2000 * k;
}

/// One brick per property, brick e spanning x from e to e + 1 over the unit square in y and z.
inline void Fill(ZTools::GeomRecon& recon, std::initializer_list<int> properties)
{
    const int count = static_cast<int>(properties.size());
    for (int i = 0; i <= count; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
                recon.AddNode({NodeId(i, j, k), ZTools::Trivex(i, j, k), false});
    int e = 0;
    for (int property : properties) {
        ZTools::GeomRecon::ElemInput brick;
        brick.id = e + 1;
        brick.property = property;
        brick.kind = 3;
        // Corner c at x = bit 0, y = bit 1, z = bit 2 of c.
        for (int c = 0; c < 8; ++c)
            brick.nodes[c] = NodeId(e + (c & 1), (c >> 1) & 1, (c >> 2) & 1);
        recon.AddElement(brick);
        ++e;
    }
    recon.Reconstruct(false);
}

} // namespace HexBlock
