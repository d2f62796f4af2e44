/*
 * Holds the constant face and edge tables of four solid element kinds and tells a table's corner
 * count. Row positions serve as local face and edge numbers, so reordering faces means renumbering
 * edgeFaces, and edges and edgeFaces must stay in step.
 */
#include "geometry/ElemTopology.h"

#include <algorithm>

namespace ZTools {

namespace {

// Edge 0 joins corners 0 and 1, which both occur in faces 0 and 3, hence the first edgeFaces row
// {0, 3}. Rows past faceCount and edgeCount are zero-filled, so loops must stop at the counts.
constexpr ElemTopology kTetrahedron = {
    4, 6,
    {{3, {0, 1, 2, 0}}, {3, {1, 3, 2, 0}}, {3, {3, 0, 2, 0}}, {3, {1, 0, 3, 0}}},
    {{0, 1}, {1, 2}, {0, 2}, {2, 3}, {1, 3}, {0, 3}},
    {{0, 3}, {0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3}},
};

constexpr ElemTopology kPyramid = {
    5, 8,
    {{4, {0, 1, 2, 3}}, {3, {0, 4, 1, 0}}, {3, {1, 4, 2, 0}}, {3, {2, 4, 3, 0}}, {3, {3, 4, 0, 0}}},
    {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}},
    {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 4}, {1, 2}, {2, 3}, {3, 4}},
};

constexpr ElemTopology kWedge = {
    5, 9,
    {{4, {0, 3, 4, 1}}, {4, {2, 5, 3, 0}}, {4, {1, 4, 5, 2}}, {3, {0, 1, 2, 0}}, {3, {3, 5, 4, 0}}},
    {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}},
    {{0, 3}, {2, 3}, {1, 3}, {0, 4}, {2, 4}, {1, 4}, {0, 1}, {0, 2}, {1, 2}},
};

constexpr ElemTopology kHexahedron = {
    6, 12,
    {{4, {0, 1, 3, 2}}, {4, {4, 6, 7, 5}}, {4, {0, 4, 5, 1}}, {4, {2, 3, 7, 6}}, {4, {0, 2, 6, 4}},
     {4, {1, 5, 7, 3}}},
    {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}},
    {{0, 2}, {0, 3}, {1, 2}, {1, 3}, {0, 4}, {0, 5}, {1, 4}, {1, 5}, {2, 4}, {2, 5}, {3, 4}, {3, 5}},
};

} // namespace

int ElemTopology::CornerCount() const
{
    // The face count would not do: pyramid and wedge both have 5.
    switch (edgeCount) {
    case 6: return 4;
    case 8: return 5;
    case 9: return 6;
    case 12: return 8;
    default: return 0;
    }
}

const ElemTopology& ElemTopology::Tetrahedron() { return kTetrahedron; }
const ElemTopology& ElemTopology::Pyramid() { return kPyramid; }
const ElemTopology& ElemTopology::Wedge() { return kWedge; }
const ElemTopology& ElemTopology::Hexahedron() { return kHexahedron; }

} // namespace ZTools
