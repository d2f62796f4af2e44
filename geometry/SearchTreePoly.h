#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "geometry/GeoSearchTree.h"

namespace ZTools {

/// Geometry search tree over the triangles and quadrilaterals of a faceted surface.
/// The caller fills `nodes` (vertex id → position), adds polygons and calls BuildTree.
class SearchTreePoly : public GeoSearchTree {
public:
    /// One polygon: `count` (3 or 4) vertex ids in order; edge k runs from vertex k to k + 1.
    struct PolygonRecord {
        int count = 0;
        int vertexIds[4] = {0, 0, 0, 0};
        int id = -1;
    };

    Dict<int, Trivex> nodes;
    Dict<int, PolygonRecord> polygons;
    int lastVertexIndex = -1; ///< position in its polygon of the vertex of the last VertexHit
    int lastEdgeIndex = -1;   ///< edge of the last EdgeHit

    /// Stores a triangle or quadrilateral under id (replacing an earlier one); other vertex
    /// counts are not stored and give false.
    bool AddPolygon(int id, const List<int>& vertexIds);
    /// Stores a triangle under id.
    void AddTriangle(int id, int a, int b, int c);
    /// Makes the polygon boxes (dictionary order) and builds the hierarchy.
    void BuildTree();
    /// Empties nodes, polygons and the hierarchy.
    void Clear();

    /// Vertex, then edge, then face test of the segment against the polygon (by the flags).
    IntType SegmentHitsItem(const Trivex& a, const Trivex& b, double rA, double rB, double eps, int itemId,
                            Trivex& hit, int& hitId) override;
    /// Closest point of the polygon, its unit normal and the feature it lies on.
    bool ClosestFeatureOnItem(const Trivex& p, int itemId, Trivex& closest, Trivex& normal, int& type,
                              int& index) override;
    /// Polygons give no plain closest point: always false.
    bool ClosestPointOnItem(const Trivex& p, int itemId, Trivex& closest) override;

    /// Closest point of the triangle v0, v1, v2 to p: FaceHit inside, else the nearest point
    /// of the edges p lies beyond (EdgeHit with the edge index, or VertexHit at an end;
    /// snapTolerance lets it pass an edge end by that fraction of the edge).
    IntType ClosestPointOnTriangle(const Trivex& p, const Trivex& v0, const Trivex& v1, const Trivex& v2,
                                   Trivex& closest, Trivex& normal, int& index) const;
};

/// Closest points of the lines a + s·d and c + t·e (s = t = 0.5 for parallel lines).
void ClosestPointsOfLines(const Trivex& a, const Trivex& d, const Trivex& c, const Trivex& e, double& s, double& t,
                          Trivex& onFirst, Trivex& onSecond);

} // namespace ZTools
