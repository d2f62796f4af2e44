#pragma once
#include "base/List.h"
#include "base/Trivex.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

namespace ZTools {

/// Bounding-box hierarchy over the items of one surface or curve set (polygons, patches,
/// curves): inside tests, segment hits and closest points. The base owns the hierarchy, the
/// node storage and the traversals; an item kind stores the items, makes one box per item
/// and answers the exact test of one item. Boxes are closed (touching counts).
class GeoSearchTree {
public:
    /// Flag bits of `flags`.
    enum : std::uint32_t {
        TestFaces = 0x1,         ///< SegmentHitsItem reports crossings of item interiors
        TestEdges = 0x2,         ///< … passes of the tube over item edges
        TestVertices = 0x4,      ///< … passes of the tube over item vertices
        ClosestPassA = 0x1000,   ///< ClosestFeature runs its first pass
        ClosestPassB = 0x2000,   ///< … its second pass when the first found nothing
        ClosestBounded = 0x4000, ///< each pass first bounds its search by the nearest leaf box
    };

    /// How a segment meets an item, or on which feature a closest point lies.
    enum IntType : std::int32_t { NoHit = 0, FaceHit = 1, EdgeHit = 2, VertexHit = 3 };
    /// Result of PointInside.
    enum PointType : std::int32_t { Inside = 1, OnBoundary = 2, Outside = 3 };

    /// The box of one item as an item kind makes it; a leaf is a copy of it.
    struct Aabb {
        Trivex min;
        Trivex max;
        double size = 0.0; ///< length of the box diagonal
        double eps = 0.0;  ///< rounding scale of the box coordinates
        int id = -1;       ///< item id
    };

    /// A node of the hierarchy: a leaf (no children, the item's box) or an inner node.
    struct TreeNode : Aabb {
        TreeNode* left = nullptr;
        TreeNode* right = nullptr;
    };

    /// One entry of a traversal stack.
    struct StackData {
        TreeNode* node = nullptr;
        int state = 0; ///< 0 new; 1 left pushed, right next; 2 right pushed, left next; 3 done
    };

    std::uint32_t flags = 0x3007;
    int lastId = -1;              ///< item of the last ClosestPoint, ClosestFeature or NearestHit result
    TreeNode* lastNode = nullptr; ///< the leaf of lastId
    int featureType = NoHit;      ///< feature of the last ClosestFeature result
    int featureIndex = -1;        ///< its edge index, for an edge
    double snapTolerance = 0.0;   ///< fraction of an edge by which a closest point may pass an edge end
    TreeNode* freeNodes = nullptr;
    TreeNode* root = nullptr;
    List<std::unique_ptr<TreeNode[]>> nodeBlocks;
    int nextInnerId = -1;
    int leafCount = 0;            ///< leaves of the last BuildFromBoxes

    GeoSearchTree() = default;
    GeoSearchTree(const GeoSearchTree&) = delete;
    GeoSearchTree& operator=(const GeoSearchTree&) = delete;
    /// Takes over the hierarchy and its storage; the source is left empty.
    GeoSearchTree(GeoSearchTree&& other) noexcept;
    GeoSearchTree& operator=(GeoSearchTree&& other) noexcept;
    virtual ~GeoSearchTree() = default;

    /// Debug drawing of every leaf box as twelve "e " lines on standard output.
    virtual void Dump();
    /// How the segment a–b, inside a tube of radius rA at a to rB at b, meets the item;
    /// writes the hit point and, as the kind defines, an id.
    virtual IntType SegmentHitsItem(const Trivex& a, const Trivex& b, double rA, double rB, double eps,
                                    int itemId, Trivex& hit, int& hitId) = 0;
    /// Closest point of the item to p with the item's normal there, the feature type
    /// (FaceHit, EdgeHit, VertexHit) and, for an edge, its index; false when there is none.
    virtual bool ClosestFeatureOnItem(const Trivex& p, int itemId, Trivex& closest, Trivex& normal, int& type,
                                      int& index) = 0;
    /// Closest point of the item to p; false when there is none.
    virtual bool ClosestPointOnItem(const Trivex& p, int itemId, Trivex& closest) = 0;
    /// Whether every point ClosestFeatureOnItem gives lies inside the item's box, so that
    /// the distance to a box bounds the distance to anything its item can give. Lets the
    /// closest-feature search skip the items that cannot change its answer.
    virtual bool FeaturesInsideBoxes() const { return false; }

    /// Builds the hierarchy over the boxes (an empty list leaves the tree empty).
    void BuildFromBoxes(const List<Aabb>& boxes);
    /// Drops the hierarchy and releases the node storage.
    void Clear();

    /// Inside, on the boundary or outside of the closed geometry, by the crossing parity of
    /// random rays; a hit closer than onTolerance gives OnBoundary. With trace, rejected
    /// rays are drawn on standard output.
    PointType PointInside(const Trivex& p, double onTolerance, bool trace);
    /// Every accepted meeting of the segment (tube radius relTol × half a leaf's diagonal)
    /// with the items, in traversal order.
    void SegmentHits(const Trivex& a, const Trivex& b, double rA, double rB, double relTol, List<Trivex>& hits,
                     List<IntType>& types);
    /// The meeting nearest to a (hit stays b when there is none); sets lastId and lastNode.
    IntType NearestHit(const Trivex& a, const Trivex& b, double rA, double rB, Trivex& hit, int& hitId);
    /// The meeting nearest to a, the leftmost leaf's on equal distance.
    IntType FirstHit(const Trivex& a, const Trivex& b, double rA, double rB, Trivex& hit);
    /// The closest point of the items to p; lastId -1 when nothing was found.
    void ClosestPoint(const Trivex& p, Trivex& closest);
    /// The closest point by feature, with the normals of the items meeting there.
    void ClosestFeature(const Trivex& p, Trivex& closest, List<Trivex>& normals);
    /// Twice the largest extent of the root box: long enough for a ray to leave the geometry.
    double RayLength() const;

    /// Debug file "data_tag_trace.txt": the first leaf with the id and its ancestors. Only
    /// called explicitly when debugging; false when the file could not be written.
    bool DumpTagTrace(int tag);
    /// One line per node in pre-order: indent, id, depth and side.
    void PrintStructure(std::ostream& out);

    /// A node from the storage.
    TreeNode* NewNode();

    /// Seeds the process-wide generator of PointInside.
    static void SeedRandom(double seed);
    /// Next value of the process-wide generator, in (−1, 1).
    static double NextRandom();

    /// Rounding scale of a box: 3·2⁻⁵² × Σ over the axes of max(|min|, |max|).
    static double RoundingScale(const Trivex& min, const Trivex& max);
    /// Tight box of the points, enlarged on every side by `enlarge` × its diagonal, with size and eps.
    static Aabb BoxAround(const Trivex* points, int count, double enlarge, int id);

private:
    bool SegmentBoxTest(const Trivex& a, const Trivex& b, double rA, double rB, const Trivex& unit,
                        const TreeNode& box, double& t0, double& t1) const;
    bool ClosestFeatureSearch(const Trivex& p, double limit, bool bounding, Trivex& closest, List<Trivex>& normals,
                              double& bound);
    struct FeatureCandidate;
    bool NearFeatureCandidates(const Trivex& p, double limit, List<FeatureCandidate>& near, double& cutoff);
    bool ClosestFeatureReplay(const Trivex& p, double limit, const List<FeatureCandidate>& near, double cutoff,
                              Trivex& closest, List<Trivex>& normals);
};

} // namespace ZTools
