#pragma once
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

} // namespace ZTools
