#pragma once
#include "base/Dict.h"
#include "base/IdSlots.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"
#include "geometry/BSpline3D.h"
#include "geometry/CubicBezSurf.h"
#include "topology/GeomReconException.h"
#include "topology/MeshBoundary3D.h"
#include "topology/MeshTopo3D.h"
#include "topology/TopoRecon3D.h"

#include <future>
#include <memory>

namespace ZTools {

class FemModel;

/// Groups of boundary quadrilaterals with one collapsed side: the nodes joined by collapsed
/// sides end in one group, represented by the first node seen for it, and each collapsed
/// quadrilateral becomes the triangle of that node and its two other corners.
class CollapseList {
public:
    /// The two remaining corners of a collapsed quadrilateral and its face data.
    struct FInfo {
        int node_c = -1;
        int node_d = -1;
        int region0 = -1;
        int region1 = -1;
        bool retained = false;
    };
    struct Group {
        int id = -1; ///< the representative node
        List<int> nodes;
        List<FInfo> infos;
    };
    /// One triangle made from a collapsed quadrilateral.
    struct Face {
        List<int> nodes;
        int region0 = -1;
        int region1 = -1;
        bool retained = false;
    };

    /// Records the quadrilateral (a, b, c, d) whose corners a and b coincide.
    void Add(int a, int b, int c, int d, int region0, int region1, bool retained);
    /// The triangles, group by group in list order.
    List<Face> Faces() const;

    List<Group> groups;

private:
    /// Index of the first group holding the node, or -1.
    int GroupOf(int node) const;
};

/// Rebuilds the geometry of a part from its FE mesh: the boundary facets of volume elements
/// (volume mode) or given surface facets (surface mode) are grouped into faces, edges and
/// vertices by a TopoRecon3D, and every edge gets a B-spline curve and every facet a cubic
/// triangular Bezier patch.
class GeomRecon {
public:
    struct NodeInput {
        int id = 0;
        Trivex position;
        bool retained = false;
    };
    struct ElemInput {
        int id = 0;
        int property = 0; ///< decides the element's region
        int kind = 0;     ///< 0 tetrahedron, 1 pyramid, 2 wedge, 3 brick
        int quadratic = 0;
        int nodes[20] = {};
    };
    struct SurfFacet {
        int id = 0;
        int nodes[4] = {-1, -1, -1, -1}; ///< the fourth -1 for a triangle
        int region0 = -1;
        int region1 = -1;
        bool retained = false;
    };
    /// One segment of an edge chain.
    struct EdgeSegData {
        int node0 = 0;
        int node1 = 0;
        bool end_flag0 = false;
        bool end_flag1 = false;
        double t0 = 0.0; ///< curve parameter at node0
        double t1 = 1.0; ///< curve parameter at node1
        int segment = -1;
        bool flag = true;
    };
    /// One edge: its segments chained from first_node to last_node and its curve.
    struct EdgeRec {
        EdgeRec() = default;
        EdgeRec(const EdgeRec& other);
        EdgeRec& operator=(const EdgeRec& other);
        int first_node = 0;
        int last_node = 0; ///< equal to first_node for a closed edge
        int group = -1;    ///< index in the reconstruction's edge groups
        List<EdgeSegData> segments;
        std::unique_ptr<BSpline3D> curve; ///< null when none was made
    };

    /// Walks the boundary facets (key -> corner node ids) with the node positions at hand.
    class FacetCursor {
    public:
        FacetCursor(const Dict<int, List<int>>& facets, const Dict<int, Trivex>& nodes);
        bool AtEnd() const { return current_ == end_; }
        void Next() { ++current_; }
        int Facet() const { return (*current_).key; }
        const List<int>& Nodes() const { return (*current_).value; }
        /// The node positions of the reconstruction.
        const Dict<int, Trivex>& Positions() const { return nodes_; }

    private:
        const Dict<int, Trivex>& nodes_;
        Dict<int, List<int>>::const_iterator current_;
        Dict<int, List<int>>::const_iterator end_;
    };

    /// Default settings, empty tables, volume mode.
    GeomRecon();
    GeomRecon(const GeomRecon& other);
    GeomRecon& operator=(const GeomRecon& other);
    ~GeomRecon();

    void SetKinkAngle(double degrees) { kink_angle = degrees; }
    void SetPlanarSeed(bool on, double planarAngle, int minFacets);
    /// Enters a node; a repeated id takes the new position and throws DuplicateNodeId.
    void AddNode(const NodeInput& node);
    /// Enters a volume element; a repeated id throws DuplicateElemId and adds nothing.
    void AddElement(const ElemInput& element);
    /// Enters a surface facet of 3 or 4 corners (surface mode); an existing id is replaced.
    void AddSurfaceFacet(int id, int cornerCount, const int nodes[4], int region0, int region1, bool retained);
    /// Records the material of a region (surface mode).
    void SetRegionMaterial(int region, int material);
    /// Rebuilds topology, edge curves and facet patches from the input; with `report` set,
    /// warns about extreme facet size ratios.
    void Reconstruct(bool report);
    /// Writes the region, face, edge and vertex groups of the reconstruction to
    /// "test_grp.grp" in the current directory; false before a reconstruction
    /// or when the file cannot be written.
    bool DumpGroups() const;

    /// Chains the edge groups' segments and fits their curves.
    void BuildEdgeCurves();
    /// Builds the edge curves, then one patch per facet of every face group.
    void BuildFacePatches();
    /// Samples of a chain of straight segments (its node positions in order) for the edge
    /// curve: evenly spaced by the shortest segment (or a thousandth of the whole), the last
    /// sample exactly at the chain's end; empty when the chain has no length.
    static List<Trivex> ChainSamples(const List<Trivex>& chain);

    /// The boundary facets (corner node ids), made on the first call.
    FacetCursor BoundaryFacets();
    /// Every region id bordering the boundary (value 0); -1 for the outside.
    Dict<int, int> RegionIds() const;
    /// The material number of a region: the property id its elements carry (volume mode) or
    /// the material recorded for it (surface mode); -1 for the outside or a region without one.
    int RegionMaterial(int region) const;
    /// The nodes of the reconstruction's vertices (the part's corners), value 0; empty
    /// before a reconstruction.
    Dict<int, int> CornerNodes() const;
    /// The position and the area-weighted corner normal (not unit) at a corner node of the
    /// boundary; false, writing nothing, for a node on no boundary facet.
    bool NodeNormal(int node, Trivex& position, Trivex& normal);

    /// One flag per point, true when it lies inside the part's exterior surface.
    void PointsInside(const List<Trivex>& points, List<bool>& flags, bool allowRefinement) const;
    /// As PointsInside, ignoring the facets that border an excluded region.
    void PointsInsideExcluding(const List<Trivex>& points, List<bool>& flags,
                               const Dict<int, int>& excludedRegions, bool allowRefinement) const;

    double kink_angle = 150.0;
    bool planar_seed = false;
    double planar_angle = 178.0;
    int min_planar_facets = 5;
    bool volume_mode = true;
    bool first_element = true;
    bool boundary_built = false;
    Dict<int, Trivex> nodes;
    Dict<int, int> element_ids;
    Dict<int, int> node_flags; ///< 1 retained node
    Z3D::MeshTopo3D topology;
    std::unique_ptr<MeshBoundary3D> boundary;
    std::unique_ptr<Dict<UPair<int>, int>> midside_nodes;
    std::unique_ptr<Dict<int, SurfFacet>> surface_facets;
    std::unique_ptr<Dict<int, int>> region_material;
    std::unique_ptr<TopoRecon3D> recon;
    /// What the reconstruction's callbacks read: the reconstruction and the node positions,
    /// which while Reconstruct runs are also held in an array by node id (`positions`).
    struct CallbackContext {
        TopoRecon3D* recon = nullptr;
        const Dict<int, Trivex>* nodes = nullptr;
        const IdTable<Trivex>* positions = nullptr;
        /// The node's position, or null for a node never added.
        const Trivex* Find(int node) const { return positions ? positions->Find(node) : nodes->Find(node); }
        /// Asks for the memory of the node's position in the array ahead of a Find.
        void Prefetch(int node) const
        {
            if (positions)
                PrefetchWholeValue(*positions, node);
        }
    };
    CallbackContext callback_context;
    Dict<int, int> surface_nodes;
    Dict<int, int> segment_edge;
    Dict<int, EdgeRec> edge_records;
    Dict<int, std::unique_ptr<CubicBezSurf>> facet_patches;
    std::unique_ptr<Dict<int, List<int>>> facet_nodes;

private:
    /// The position of a node that must have been added; throws GeomReconException.
    const Trivex& Position(int node) const;
    /// Binds the topology's position source and the reconstruction's callbacks to this object.
    void BindCallbacks();
    void CopyFrom(const GeomRecon& other);
    void RecordMidsideNodes(const ElemInput& element);
    void AddVolumeFacets(bool report);
    void AddSurfaceModeFacets();

    /// The node positions in an array by node id while Reconstruct runs: its passes ask them
    /// at scattered nodes several times per facet, where the node table walks a chain.
    IdTable<Trivex> reconstruct_positions;
    /// Fills reconstruct_positions for one reconstruction, on a thread of its own (it reads
    /// only the node table), and points the callbacks at it once Ready has returned; back
    /// at the node table when it ends, also when a pass throws.
    class PositionArrayInUse {
    public:
        explicit PositionArrayInUse(GeomRecon& owner);
        ~PositionArrayInUse();
        PositionArrayInUse(const PositionArrayInUse&) = delete;
        PositionArrayInUse& operator=(const PositionArrayInUse&) = delete;
        /// Waits for the array and points the callbacks at it; throws what filling it threw.
        void Ready();

    private:
        GeomRecon& owner_;
        std::future<void> filled_;
    };
};

/// The patches of the facets that bound one region, each oriented with the region on its
/// side 1; region -1 gives the part's outer surface.
struct RegionPatchSet {
    int count = 0;
    std::unique_ptr<CubicBezSurf[]> patches;
    Dict<int, CubicBezSurf*> facet_patch; ///< facet id -> its patch in `patches`
};

/// The region's patch set from a reconstruction and its patch table.
RegionPatchSet MakeRegionPatchSet(int region, const TopoRecon3D& recon,
                                  const Dict<int, std::unique_ptr<CubicBezSurf>>& patches);

/// The signed solid angle that the triangle T0 T1 T2 subtends at p: negative when p lies
/// behind the triangle's plane as seen along its normal.
double TriangleSolidAngle(const Trivex& p, const Trivex& t0, const Trivex& t1, const Trivex& t2);

/// Fills a fresh reconstruction from a volume model (solid elements; others are skipped),
/// with one region per (section type, material) pair when `mergeSections` is set, else per
/// property id; reconstructs when asked. Throws GeomReconException for an element with too
/// few nodes, and DuplicateNodeId or DuplicateElemId from the target.
void ApplyGeomRecon(const FemModel& model, GeomRecon& target, bool mergeSections, bool reconstruct);

/// Fills a fresh reconstruction from a surface model whose attributes "FacetRgn0",
/// "FacetRgn1" and "RetainedFacets" map every facet element to its regions and retained
/// flag ("RegionMat", regions to materials, is optional) and reconstructs it. Throws
/// GeomReconException when a map or an element's entry is missing.
void GeomReconFromSurfFemModel(const FemModel& model, GeomRecon& target);

} // namespace ZTools
