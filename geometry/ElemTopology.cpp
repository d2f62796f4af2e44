#include "geometry/ElemTopology.h"

#include <algorithm>

namespace ZTools {

namespace {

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
    switch (edgeCount) {
    case 6: return 4;
    case 8: return 5;
    case 9: return 6;
    case 12: return 8;
    default: return 0;
    }
}

int ElemTopology::RotatedFaceCorners(int face, const int* corners, int rotated[4]) const
{
    const Face& row = faces[face];
    int ids[4];
    int smallest = 0;
    if (row.count == 4) {
        // Unrolled for the quadrilaterals every brick asks for six times.
        for (int k = 0; k < 4; ++k)
            ids[k] = corners[row.corners[k]];
        for (int k = 1; k < 4; ++k)
            if (ids[k] < ids[smallest])
                smallest = k;
        for (int k = 0; k < 4; ++k)
            rotated[k] = ids[(smallest + k) & 3];
        return 4;
    }
    for (int k = 0; k < row.count; ++k) {
        ids[k] = corners[row.corners[k]];
        if (ids[k] < ids[smallest])
            smallest = k;
    }
    // A wrap by subtraction: a division per corner costs more than the rest.
    for (int k = 0, at = smallest; k < row.count; ++k, at = at + 1 == row.count ? 0 : at + 1)
        rotated[k] = ids[at];
    return row.count;
}

FaceKey FaceKey::Of(int count, const int* corners)
{
    FaceKey key;
    key.count = count;
    // A copy of a run of unknown length becomes a library call that costs
    // more than the sort; faces have three or four corners.
    if (count == 3 || count == 4) {
        key.slots[0] = corners[0];
        key.slots[1] = corners[1];
        key.slots[2] = corners[2];
        if (count == 4)
            key.slots[3] = corners[3];
    } else {
        for (int k = 0; k < count; ++k)
            key.slots[k] = corners[k];
    }
    // Five compare-exchanges sort four; a general sort costs several times more
    // on the few keys every element asks for.
    const auto order = [&key](int a, int b) {
        const int low = std::min(key.slots[a], key.slots[b]);
        key.slots[b] = std::max(key.slots[a], key.slots[b]);
        key.slots[a] = low;
    };
    order(0, 1);
    order(2, 3);
    order(0, 2);
    order(1, 3);
    order(1, 2);
    return key;
}

const ElemTopology& ElemTopology::Tetrahedron() { return kTetrahedron; }
const ElemTopology& ElemTopology::Pyramid() { return kPyramid; }
const ElemTopology& ElemTopology::Wedge() { return kWedge; }
const ElemTopology& ElemTopology::Hexahedron() { return kHexahedron; }

} // namespace ZTools
