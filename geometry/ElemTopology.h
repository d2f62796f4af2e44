#pragma once

namespace ZTools {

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

    static const ElemTopology& Tetrahedron();
    static const ElemTopology& Pyramid();
    static const ElemTopology& Wedge();
    /// Corners 0, 1, 3, 2 around one face and 4, 5, 7, 6 around the opposite one (4 over 0).
    static const ElemTopology& Hexahedron();
};

} // namespace ZTools
