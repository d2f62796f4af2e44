#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Trivex.h"

#include <cstdint>
#include <functional>

namespace ZTools {

/// The boundary surface of a solid mesh: every element face is entered once and a face
/// that arrives a second time lies between two elements, so it is removed again.
/// What remains are the exterior faces, each with the element and local face it came from.
class ExteriorFaces {
public:
    /// Face identity: the node ids sorted ascending, d = -1 for a triangle.
    struct FaceKey {
        int count = 0;
        int a = 0, b = 0, c = 0, d = -1;
        bool operator==(const FaceKey& other) const = default;
        /// a + b + c with 32-bit wrap-around, so a triangle and a quadrilateral on the same
        /// three smallest ids share a bucket but never match.
        friend int32_t DictHash(const FaceKey& key)
        {
            return int32_t(uint32_t(key.a) + uint32_t(key.b) + uint32_t(key.c));
        }
    };
    /// An undirected edge, p <= q.
    struct EdgeKey {
        int p = 0, q = 0;
        bool operator==(const EdgeKey& other) const = default;
        friend int32_t DictHash(const EdgeKey& key) { return int32_t(65536u * uint32_t(key.p) + uint32_t(key.q)); }
    };
    /// A face's node ids in the order of its element's face table; the fourth -1 for a triangle.
    struct FaceRecord {
        int nodes[4] = {-1, -1, -1, -1};
        int Count() const { return nodes[3] >= 0 ? 4 : 3; }
    };
    using PositionFunction = std::function<Trivex(int node)>;

    explicit ExteriorFaces(int tag = 0);

    /// Adds the four faces of a tetrahedron (corners 0-3).
    void AddTet(int element, const List<int>& nodes);
    /// Adds the five faces of a pyramid (base 0-3, apex 4).
    void AddPyramid(int element, const List<int>& nodes);
    /// Adds the five faces of a wedge (0-2 one triangle, 3-5 the other, 3 over 0).
    void AddWedge(int element, const List<int>& nodes);
    /// Adds the six faces of a brick (corner i at the cube corner of the bits of i).
    void AddBrick(int element, const List<int>& nodes);
    /// Enters one face (the corners of `row`, `count` of them, taken from `nodes`), or removes
    /// it again when the same node set is already present.
    void AddFace(int element, const List<int>& nodes, const int* row, int count, int localFace);
    /// Counts one more use of the edge between two nodes in `edgeCounts`.
    void AddEdge(int nodeA, int nodeB);
    /// Enters every edge of every exterior face into `edges` with value 0.
    void BuildEdges();
    /// Keeps in `edges` the edges used by one exterior face only (value: that face's index)
    /// and the edges where two faces meet at a sharp angle (value 0).
    void BuildFeatureEdges(const PositionFunction& position);

    int tag;
    bool edgesBuilt = false;
    Dict<FaceKey, int> faceIndexByKey;
    Dict<int, FaceRecord> faceNodes;
    /// Face index -> element id x 10 + local face index, -1 for an element
    /// whose id is too large for a face code.
    Dict<int, int> faceCodes;
    /// Face index -> element id.
    Dict<int, int> faceElements;
    Dict<EdgeKey, int> edgeCounts;
    Dict<EdgeKey, int> edges;
    int nextFaceIndex = 0;
};

} // namespace ZTools
