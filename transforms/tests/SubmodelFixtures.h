#pragma once
// Brick blocks for the submodel tests: a regular grid of 8- or 20-node bricks
// whose node ids follow the lattice, so that neighbouring cells share nodes
// and two blocks built with the same numbering share the ids of common places.
#include "base/List.h"
#include "base/Trivex.h"
#include "femodel/FemModel.h"

#include <string>
#include <vector>

namespace SubmodelFixtures {

using ZTools::FemModel;
using ZTools::List;
using ZTools::Trivex;

/// Where a block sits and how its ids are given.
struct Block {
    int nx = 1, ny = 1, nz = 1;
    double size = 1.0;
    Trivex origin;
    int nodeBase = 1;
    int elemBase = 1;
    bool quadratic = false;
    /// Node ids follow this lattice (at least the block's own size), so that
    /// blocks placed side by side in one lattice share ids.
    int latticeX = 0, latticeY = 0;
};

/// The id of lattice point (i, j, k) in half-cell steps.
inline int LatticeId(const Block& b, int i, int j, int k)
{
    const int sx = 2 * (b.latticeX > 0 ? b.latticeX : b.nx) + 1;
    const int sy = 2 * (b.latticeY > 0 ? b.latticeY : b.ny) + 1;
    return b.nodeBase + i + sx * (j + sy * k);
}

/// Adds the block's bricks (hexahedron corner (a, b, c) at a + 2b + 4c; the
/// midside nodes of a 20-node brick at the edge midpoints) and their nodes.
/// Cell (x, y, z) gets element id elemBase + x + nx (y + ny z). The lattice
/// starts at the origin; cells are offset by `first` cells.
inline void AddBricks(FemModel& model, const Block& b, int firstX = 0, int firstY = 0, int firstZ = 0)
{
    static const int kMidsides[12][3] = {{0, 1, 8},  {1, 3, 13}, {3, 2, 9},  {2, 0, 12}, {4, 5, 10}, {5, 7, 15},
                                         {7, 6, 11}, {6, 4, 14}, {1, 5, 17}, {3, 7, 19}, {0, 4, 16}, {2, 6, 18}};
    for (int z = 0; z < b.nz; ++z)
        for (int y = 0; y < b.ny; ++y)
            for (int x = 0; x < b.nx; ++x) {
                int places[20][3];
                for (int c = 0; c < 8; ++c) {
                    places[c][0] = 2 * (firstX + x + (c & 1));
                    places[c][1] = 2 * (firstY + y + ((c >> 1) & 1));
                    places[c][2] = 2 * (firstZ + z + ((c >> 2) & 1));
                }
                for (const auto& edge : kMidsides)
                    for (int a = 0; a < 3; ++a)
                        places[edge[2]][a] = (places[edge[0]][a] + places[edge[1]][a]) / 2;
                const int count = b.quadratic ? 20 : 8;
                List<int> nodes;
                for (int n = 0; n < count; ++n) {
                    const int id = LatticeId(b, places[n][0], places[n][1], places[n][2]);
                    const Trivex position(b.origin.x + 0.5 * b.size * places[n][0],
                                          b.origin.y + 0.5 * b.size * places[n][1],
                                          b.origin.z + 0.5 * b.size * places[n][2]);
                    if (!model.nodes.Contains(id))
                        model.AddNode(id, position, 0);
                    nodes.Append(id);
                }
                const int elemId = b.elemBase + (firstX + x) + b.nx * ((firstY + y) + b.ny * (firstZ + z));
                model.AddElem(elemId, 1, b.quadratic ? FemModel::ElemBrick20 : FemModel::ElemBrick8, nodes);
            }
}

/// The texts of a list, for comparisons.
inline std::vector<std::string> Texts(const List<ZTools::String>& list)
{
    std::vector<std::string> texts;
    for (const auto& text : list)
        texts.push_back(text.CStr());
    return texts;
}

/// The ids of a list, for comparisons.
inline std::vector<int> Ids(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

/// How many of the messages contain the text.
inline int CountMessages(const std::vector<std::string>& messages, const std::string& text)
{
    int n = 0;
    for (const auto& m : messages)
        n += m.find(text) != std::string::npos ? 1 : 0;
    return n;
}

} // namespace SubmodelFixtures
