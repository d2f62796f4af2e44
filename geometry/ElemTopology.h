#pragma once
#include <algorithm>
#include <cstdint>

namespace ZTools {

/// Identity of a face whatever its orientation: the corner count and the corner ids
/// sorted ascending, a triangle's missing fourth corner -1 (so it sorts first).
struct FaceKey {
    int count = 0;
    int slots[4] = {-1, -1, -1, -1};
    bool operator==(const FaceKey& other) const = default;
    /// The key of `count` (3 or 4) corner ids given in any order.
    static FaceKey Of(int count, const int* corners);
    /// The sum of the first three sorted slots (32-bit wrap-around).
    friend std::int32_t DictHash(const FaceKey& key)
    {
        return std::int32_t(std::uint32_t(key.slots[0]) + std::uint32_t(key.slots[1]) + std::uint32_t(key.slots[2]));
    }
};

/// Face and edge table of one solid element kind, in local corner numbers. Every face is
/// walked the same way round as seen from its element: the right-hand normals of the first
/// three listed corners all point into a positively oriented element.
struct ElemTopology {
    struct Face {
        int count;      ///< 3 or 4
        int corners[4]; ///< a triangle's fourth entry is 0
    };
    int faceCount;
    int edgeCount;
    Face faces[6];
    int edges[12][2];     ///< the two local corners of each edge
    int edgeFaces[12][2]; ///< the two local faces that meet at each edge

    /// Corner count of the kind (4, 5, 6, 8), read from the edge count; 0 for another table.
    int CornerCount() const;
    /// The node ids of face `face` of an element with these corners, in the element's
    /// order rotated (cyclic order kept) to begin at the first smallest id; returns the
    /// corner count. Unused entries of `rotated` are left alone.
    int RotatedFaceCorners(int face, const int* corners, int rotated[4]) const;

    static const ElemTopology& Tetrahedron();
    static const ElemTopology& Pyramid();
    static const ElemTopology& Wedge();
    /// Corners 0, 1, 3, 2 around one face and 4, 5, 7, 6 around the opposite one (4 over 0).
    static const ElemTopology& Hexahedron();
};

// Inline: every element added to a topology or a boundary finder asks for
// these once per face, and the call costs as much as the work.

inline int ElemTopology::RotatedFaceCorners(int face, const int* corners, int rotated[4]) const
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

[[gnu::always_inline]] inline FaceKey FaceKey::Of(int count, const int* corners)
{
    // Five compare-exchanges sort four; a general sort costs several times more
    // on the few keys every element asks for.
    const auto order = [](int& a, int& b) {
        const int low = std::min(a, b);
        b = std::max(a, b);
        a = low;
    };
    FaceKey key;
    key.count = count;
    if (count == 3 || count == 4) {
        // Sorted in locals and stored once: a key sorted in place is read
        // back whole while its single stores are still on their way, and
        // every element makes several keys.
        int s0 = -1;
        int s1 = corners[0];
        int s2 = corners[1];
        int s3 = corners[2];
        if (count == 4) {
            s0 = corners[0];
            s1 = corners[1];
            s2 = corners[2];
            s3 = corners[3];
        }
        order(s0, s1);
        order(s2, s3);
        order(s0, s2);
        order(s1, s3);
        order(s1, s2);
        key.slots[0] = s0;
        key.slots[1] = s1;
        key.slots[2] = s2;
        key.slots[3] = s3;
        return key;
    }
    for (int k = 0; k < count && k < 4; ++k)
        key.slots[k] = corners[k];
    order(key.slots[0], key.slots[1]);
    order(key.slots[2], key.slots[3]);
    order(key.slots[0], key.slots[2]);
    order(key.slots[1], key.slots[3]);
    order(key.slots[1], key.slots[2]);
    return key;
}

} // namespace ZTools
