#pragma once
#include "base/Dict.h"
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/RangeSearchTree.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "geometry/CubicBezSurf.h"
#include "mesher/generate/BaseSurfaceMesher.h"
#include "mesher/generate/BoundingPlanes.h"
#include "mesher/generate/SurfaceMesherPatchGrid.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

namespace Msh3D {

/// The surface mesher of one face: the face's boundary loops of existing nodes
/// with one inward direction per boundary edge, its cubic triangular patches
/// with the element sizes at their corners, and up to five meshing attempts.
/// Used once: add nodes, loops and patches, set newNodeBase, call Mesh.
class SurfaceMesher : public BaseSurfaceMesher {
public:
    /// A refused input; the text says what was wrong.
    class Exception : public ZTools::ExceptBase {
    public:
        explicit Exception(const ZTools::String& text) : ExceptBase(0, text) {}
    };

    struct InputNode {
        int id = 0;
        ZTools::Trivex position;
    };

    /// Three node ids in their element order; the set that assembles the
    /// output hashes them by their sum and compares them member by member.
    struct TriangleKey {
        int ids[3] = {};
        bool operator==(const TriangleKey&) const = default;
        friend std::int32_t DictHash(const TriangleKey& key)
        {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(key.ids[0])
                                             + static_cast<std::uint32_t>(key.ids[1])
                                             + static_cast<std::uint32_t>(key.ids[2]));
        }
    };

    SurfaceMesher() = default;
    ~SurfaceMesher() override = default;

    /// Adds a boundary node; the tags only go to the dump. Throws Exception
    /// "duplicate node id", changing nothing, for an id added before.
    void AddNode(int id, const ZTools::Trivex& position, int tag, int tag2);
    /// Appends boundary loops (node ids) with one unit inward direction per
    /// loop edge (edge j runs from node j to node j + 1). Throws Exception,
    /// changing nothing, for a node that was not added or a direction count
    /// that differs from the loop's length.
    void SetLoops(const ZTools::List<ZTools::List<int>>& newLoops,
                  const ZTools::List<ZTools::List<ZTools::Trivex>>& directions);
    /// Adds a patch with the sizes at its corners C0, C1, C2 under patchCount.
    void AddPatch(const ZTools::CubicBezSurf& patch, const ZTools::Trivex& sizes);
    /// Meshes the face: every node of the face and the triangles; returns
    /// maxNodeId. Throws UnknownMeshError (outputs untouched) and, when every
    /// attempt fails, MaxElementsExceeded with the last attempt's mesh in the outputs.
    /// The same as Advance, then Finish.
    int Mesh(ZTools::Dict<int, ZTools::Trivex>& nodesOut, ZTools::List<Element>& elementsOut);
    /// Mesh's attempts up to the first whose front closes, without its clean-up; true when
    /// one closed. Throws what Mesh throws on the way (then Finish is not to be called).
    /// The advance only tells node ids apart, so a face advanced with one newNodeBase is
    /// the face advanced with another once MoveNewNodes has moved its new nodes there.
    bool Advance();
    /// Whether the new nodes of Advance may move to follow `base` instead of newNodeBase: no
    /// lower base, no boundary node at newNodeBase + 1 or above, and ids that stay ints.
    bool MayMoveNewNodes(int base) const;
    /// The nodes the attempt that Advance ended with has made.
    int NewNodeCount() const { return nextNodeId - (newNodeBase + 1); }
    /// Renumbers the new nodes of Advance as an Advance with that newNodeBase would have
    /// numbered them (MayMoveNewNodes must hold), and takes base as newNodeBase.
    void MoveNewNodes(int base);
    /// The rest of Mesh after Advance: the clean-up of the attempt that closed and the
    /// outputs; returns maxNodeId, or throws MaxElementsExceeded as Mesh does.
    int Finish(ZTools::Dict<int, ZTools::Trivex>& nodesOut, ZTools::List<Element>& elementsOut);

    /// Mesh's outputs from the working state: every node of `nodes`, and the
    /// elements through a set of node triples in which a triangle made an
    /// even number of times over the same nodes cancels out.
    void FillOutputs(ZTools::Dict<int, ZTools::Trivex>& nodesOut, ZTools::List<Element>& elementsOut) const;

    /// Size at the nearest patch point, interpolated between its corner sizes.
    double TargetSize(const ZTools::Trivex& point) override;
    int ProjectToSurface(const ZTools::Trivex& point, ZTools::Trivex& foot, ZTools::Trivex& normal,
                         bool& nearPatchEdge, double radius) override;
    /// ProjectToSurface without the normal.
    int ProjectFoot(const ZTools::Trivex& point, ZTools::Trivex& foot) override;
    /// Enters every patch's control-point box, grown by a quarter of its
    /// diagonal, into patchTree (Mesh does this first).
    void BuildPatchTree();

    int cachedPatch = -1;
    double cachedU = 0.0;
    double cachedV = 0.0;
    ZTools::Trivex cachedPoint;
    ZTools::Dict<int, ZTools::CubicBezSurf> patches;
    ZTools::Dict<int, ZTools::Trivex> cornerSizes;
    ZTools::Dict<int, InputNode> inputNodes;
    int newNodeBase = -1;
    int maxNodeId = 0;
    int patchCount = 0;
    std::unique_ptr<ZTools::RangeSearchTree> patchTree;
    ZTools::List<ZTools::List<int>> loops;
    ZTools::List<ZTools::List<ZTools::Trivex>> loopDirections;
    /// Input dump; null (the default) writes none.
    std::FILE* dump = nullptr;

private:
    struct Projection {
        int patch = -1;
        double u = 0.0;
        double v = 0.0;
        ZTools::Trivex foot;
    };
    /// A point as bits, for the table of projections made during Mesh.
    struct ProjectionKey {
        std::uint64_t bits[3] = {};
        bool operator==(const ProjectionKey&) const = default;
        friend std::int32_t DictHash(const ProjectionKey& key)
        {
            std::uint64_t h = 0;
            for (std::uint64_t b : key.bits)
                h = (h ^ b) * 0x9E3779B97F4A7C15ull;
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(h >> 32));
        }
    };

    struct PatchBounds;
    /// A candidate patch: its index, the patch (null when there is none of that index)
    /// and its kept bounds (null when none are kept).
    struct PatchRef {
        int index;
        const ZTools::CubicBezSurf* patch;
        const PatchBounds* bounds;
    };
    /// The nearest of the candidate patches (the first on ties).
    Projection NearestPatch(const ZTools::Trivex& point, const ZTools::List<int>& candidates) const;
    /// NearestPatch over candidates already looked up.
    Projection NearestPatchOf(const ZTools::Trivex& point, std::span<const PatchRef> candidates) const;
    /// NearestPatchOf of two candidates, `reach` the point's largest coordinate magnitude.
    Projection NearestOfTwo(const ZTools::Trivex& point, std::span<const PatchRef> candidates, double reach) const;
    /// NearestPatch over the patches whose boxes hold the point (radius <= 0) or meet the
    /// box of that half-width around it.
    Projection NearestPatchAround(const ZTools::Trivex& point, double radius) const;
    bool CacheHit(const ZTools::Trivex& point) const;
    /// ProjectToSurface, the normal only when asked for.
    int Project(const ZTools::Trivex& point, ZTools::Trivex& foot, ZTools::Trivex* normal, bool& nearPatchEdge,
                double radius);
    /// NearestPatchAround the point without a radius, kept for a while as Mesh runs.
    Projection NearestPatchAt(const ZTools::Trivex& point);

    // TargetSize's answer for a point near no patch (patch 0 at u = v = 0) is
    // a size, not a foot: ProjectToSurface must not report it as one.
    bool cachedWithoutPatch = false;
    // Whether Advance's last attempt closed its front, and the highest next node id of
    // any of its attempts.
    bool closed = false;
    int highestNextNodeId = 0;
    /// The tables the projections keep from Advance until Finish, made and dropped.
    void KeepSizes();
    void DropSizes();
    // Point projections (NearestPatchAround without a radius), each in the slot its
    // point's hash chooses; slots only while Mesh runs.
    // The key and its mark first: a look-up that finds another point there reads one
    // cache line of the slot, not two.
    struct KeptProjection {
        ProjectionKey key;
        bool used = false;
        Projection projection;
    };
    std::vector<KeptProjection> keptProjections;
    /// What NearestPatch keeps of a patch while Mesh runs: its projection limits and start, and
    /// planes that hold its control points on their inner sides, so that a point far
    /// outside one of them is known to be farther from the patch than that.
    struct PatchBounds {
        ZTools::CubicBezSurf::ProjectionLimits limits;
        ZTools::CubicBezSurf::ProjectionStart start;
        BoundingPlanes planes;
        double scale = 0.0; ///< largest control point coordinate, for the rounding slack
    };
    static PatchBounds BoundsOf(const ZTools::CubicBezSurf& patch);
    /// The point projected onto a candidate with kept bounds; the distance in `distance`.
    static Projection ProjectOnto(const PatchRef& candidate, const ZTools::Trivex& point, double& distance);
    /// NearestPatch with every candidate projected, in order.
    Projection NearestPatchOfAll(const ZTools::Trivex& point, std::span<const PatchRef> candidates) const;
    /// The box BuildPatchTree enters for a patch.
    static ZTools::RangeSearchTree::AABB PatchBox(const ZTools::CubicBezSurf& patch, int id);

    ZTools::Dict<int, PatchBounds> patchBounds;
    /// A patch box as patchTree holds it, with the patch it stands for.
    struct OrderedPatch {
        ZTools::RangeSearchTree::AABB box {};
        PatchRef patch {-1, nullptr, nullptr};
    };
    /// While Mesh runs, for a face of a few patches with finite boxes: every patch box in
    /// the order patchTree reports them. A tree reports the boxes that meet a query in
    /// that order, so a scan of these few gives the tree's answer without its walk.
    std::vector<OrderedPatch> orderedPatches;
    static constexpr int kMaxOrderedPatches = 8;
    /// Fills orderedPatches from patchTree, or leaves it empty.
    void OrderPatches();

    /// While Mesh runs, for a face of more patches with finite boxes: the patch boxes in a
    /// grid that answers as patchTree does, and the patch of each of its places.
    std::unique_ptr<PatchBoxGrid> patchGrid;
    std::vector<PatchRef> gridPatches;
    /// The grid query's answers; their sizes only grow.
    mutable std::vector<int> gridPlaces;
    mutable std::vector<PatchRef> gridFound;
    /// Fills patchGrid and gridPatches from patchTree, or leaves them empty.
    void GridPatches();
    /// NearestPatchAround through patchGrid; false (nothing found) where the grid leaves
    /// the query to the tree.
    bool NearestPatchInGrid(const ZTools::Trivex& point, double radius, const ZTools::RangeSearchTree::AABB& box,
                            Projection& nearest) const;
};

} // namespace Msh3D
