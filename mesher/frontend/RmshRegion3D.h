#pragma once
#include "base/Dict.h"
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/RangeSearchTree.h"
#include "base/Set.h"
#include "base/Trivex.h"
#include "mesher/frontend/CrackInsertRecord.h"
#include "mesher/frontend/CrackRegion3D.h"
#include "mesher/frontend/Flaw.h"
#include "mesher/generate/MeshEdgeNodes.h"
#include "mesher/frontend/MeshParams.h"
#include "mesher/frontend/TemplateParams.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace ZTools {
class FemModel;
}

namespace Msh3D {

class CoincidentVertices;
class SolidModel;
class Template3D;

/// The remesh driver of one flaw insertion: it holds the working tables that
/// pass from one stage to the next and runs the stages in the order the
/// insertion calls them: flaw vertices and flaw insertion, the edge-node
/// steps, surface meshing, volume regions and volume meshing, crack-surface
/// hand-back. Bound members are tables of the front end that outlive the
/// driver; every other member is owned.
///
/// A model face of the stages is a face group of the solid model, a model
/// edge an edge curve, a facet one (triangular) face of the solid model.
class RmshRegion3D {
public:
    /// The surface mesher failed on a face, whatever it raised; the detail
    /// names the face and the mesher's own words.
    class SurfMeshError : public ZTools::ExceptBase {
    public:
        explicit SurfMeshError(const ZTools::String& cause = ZTools::String())
            : ExceptBase(0, cause, cause.IsEmpty() ? "surface meshing error" : cause.CStr()) {}
    };
    /// Refusals of the flaw insertion stage; what() is the stage and the
    /// geometric cause.
    class StageRefusal : public std::runtime_error {
    public:
        explicit StageRefusal(const ZTools::String& cause) : std::runtime_error(cause.CStr()), cause(cause) {}
        ZTools::String cause;
    };
    class InsertInRetained : public StageRefusal {
    public:
        using StageRefusal::StageRefusal;
    };
    class WatertightLeakError : public StageRefusal {
    public:
        using StageRefusal::StageRefusal;
    };
    class TemplateSurfaceError : public StageRefusal {
    public:
        using StageRefusal::StageRefusal;
    };
    class FlawNotInsideError : public StageRefusal {
    public:
        using StageRefusal::StageRefusal;
    };
    /// A face whose mesh is not watertight.
    class WatertightMeshError {
    public:
        explicit WatertightMeshError(int faceId) : face(faceId) {}
        int face = 0;
    };

    /// A surface element of a model face: four node ids, the fourth -1 for a
    /// triangle, in the face's own orientation.
    struct Element {
        int nodes[4] = {-1, -1, -1, -1};
    };

    /// A node map entry of a mated-face copy: the mate node and a second
    /// candidate (-1 when there is none).
    struct MateCandidates {
        int first = -1;
        int second = -1;
    };

    /// Crack-front edge of RecordFlawFacets: (first vertex, second vertex, front id).
    struct FrontEdge {
        int first = 0;
        int second = 0;
        int front = 0;
    };

    using VertexTableType = ZTools::Dict<int, CrackRegion3D::VertexEntry>;
    using TemplateTable = MeshEdgeNodes::TemplateMap;
    /// Bounding faces of one region: face id -> 1 when the region is on its
    /// positive side, 0 when on its negative side.
    using RegionFaceTable = ZTools::Dict<int, int>;

    /// Binds the front end's tables; the owned tables start empty.
    RmshRegion3D(std::unique_ptr<SolidModel>& solid, VertexTableType& vertexTable, CrackRegion3D::OutputMesh& output,
                 ZTools::Dict<int, int>& regionMaterials, ZTools::List<CrackRegion3D::QuadPair>& quadPairs,
                 ZTools::Dict<int, int>& nodeFlags, ZTools::Dict<int, int>& trimRegions, bool keepQuads);
    RmshRegion3D(const RmshRegion3D&) = delete;
    RmshRegion3D& operator=(const RmshRegion3D&) = delete;
    ~RmshRegion3D();

    // Flaw insertion.

    /// Enters the flaw's vertices into the vertex table (tag 2) and gives them
    /// their mesh sizes.
    void AddFlawVertices(const Msh3D::Flaw& flaw);
    /// A box tree over the solid model's facets (the old mesh's faces).
    void BuildFaceSearchTree();
    /// Cuts the body with the flaw, inserts one crack-front template per front
    /// (or none) and records the inserted flaw; true. Throws the driver's
    /// insertion errors for those of the intersection and the templates.
    bool InsertFlaw(const Msh3D::Flaw& flaw, const ZTools::TemplateParams& templateParams,
                    ZTools::List<std::unique_ptr<Template3D>>& frontTemplates, int& nextFaceId);
    /// Puts every symmetry facet's patch onto one common best-fit plane.
    void FlattenSymmetryFaces();
    /// Divides the poorly shaped split quadrilaterals of the border again,
    /// then the faces next to them that a middle left with a vertex on a
    /// side, so that every face is a triangle of three vertices again.
    void SplitQuadPairs(int& nextFaceId);
    /// Divides one quadrilateral through the middles of its two long sides,
    /// unless both ends of one of them are old nodes; the middles are added
    /// to mids.
    void SplitQuadPair(const CrackRegion3D::QuadPair& pair, ZTools::List<int>& mids);

    // Crack fronts after insertion.

    /// Records the crack facets, their vertices and the surviving crack fronts
    /// of the inserted flaw in Flaw.
    void RecordFlawFacets(const Msh3D::Flaw& inserted);
    /// Chains the front edges (each appended in the order given) into paths.
    static ZTools::List<ZTools::List<FrontEdge>> ChainFrontEdges(const ZTools::List<FrontEdge>& edges);
    /// Gives every chain a front id from the old fronts it holds and fills
    /// Fronts, DroppedFronts, SplitFronts and MergedFronts of `into`.
    static void AssignFrontIds(const ZTools::List<ZTools::List<FrontEdge>>& chains, const Msh3D::Flaw& inserted,
                               Msh3D::Flaw& into);
    /// The largest solid angle (of 4 pi) that one region's boundary wraps the
    /// point with: about 4 pi inside, 2 pi on a flat part of the surface, 0 outside.
    double BodySolidAngle(const ZTools::Trivex& point, const ZTools::List<int>& regions,
                          const ZTools::List<RegionFaceTable>& faceTables) const;
    /// Where a crack front meets the body's surface so that no element fits
    /// between them.
    struct FrontSurfaceFault {
        ZTools::Trivex point;
        /// False: the front touches the surface without crossing it; true: it
        /// leaves the body running within a few degrees of the surface (a
        /// front tangent to a side face where it crosses the edge to another).
        bool grazing = false;
    };
    /// A point of a crack front (a vertex, or a point of its curve between
    /// two) within a small share of its shortest edge of the body's surface,
    /// with the front inside the body on both sides of it, or on one side
    /// only but so close to the surface there that it grazes it. None when
    /// every front crosses the surface cleanly or stays off it.
    std::optional<FrontSurfaceFault> FrontTouchingSurface(const Msh3D::Flaw& flaw) const;
    /// Refuses with FlawNotInsideError a crack surface that lies in the
    /// body's surface: a facet of it in the plane of a flat face of the
    /// surface, within the intersection's merge tolerance, overlapping the
    /// face by more than a sliver. The refusal names the first such face and its
    /// plane. A closed flaw, and a symmetry crack (whose plane is the
    /// model's symmetry face by design), are not asked.
    void RefuseCrackInSurfaceFace(const Msh3D::Flaw& flaw) const;
    /// The middle of a side of the open crack surface's outline that is not
    /// on a front yet lies inside the body, off its surface (a through crack
    /// that starts inside the plate): the crack would end there without a
    /// front. Its position, or none; none for a flaw without fronts.
    std::optional<ZTools::Trivex> SideEdgeInsideBody(const Msh3D::Flaw& flaw) const;
    /// Carries the sides of the crack outline that lie in the body's surface
    /// and end at a front a small way past the surface, within the crack's
    /// own surface, with the front ends and the facet patches along: a
    /// through crack as thick as the plate then cuts its faces as one that
    /// overhangs them does, rather than lying in them, and its fronts end on
    /// them where the intersection cuts them. The mouth of a surface crack
    /// (a run in the surface from one end of a front to its other end, with
    /// no sharp turn) stays. Returns the number of vertices moved.
    int ExtendSidesInSurface(Msh3D::Flaw& flaw) const;
    /// The body's boundary faces of the regions as triangles, three points each.
    ZTools::List<ZTools::Trivex> SurfaceTriangles(const ZTools::List<int>& regions,
                                                  const ZTools::List<RegionFaceTable>& faceTables) const;
    /// The triangles (three points each) whose boxes come within the reach of
    /// the points' box, in their order.
    static ZTools::List<ZTools::Trivex> TrianglesNearPoints(const ZTools::List<ZTools::Trivex>& triangles,
                                                            const ZTools::List<ZTools::Trivex>& points,
                                                            double reach);
    /// Triangles (three points each, held by reference) in a hierarchy of
    /// boxes, so that the distances of many points cost a walk down the
    /// hierarchy each rather than a pass over every triangle.
    class SurfaceTriangleTree {
    public:
        explicit SurfaceTriangleTree(const ZTools::List<ZTools::Trivex>& triangles);
        /// The distance of the point to the nearest of the triangles; -1 when
        /// there are none. The nearest point goes to `nearestPoint` when given.
        double Distance(const ZTools::Trivex& point, ZTools::Trivex* nearestPoint = nullptr) const;

    private:
        struct Node {
            double low[3];
            double high[3];
            int first = 0;   // a leaf's run in `order`
            int count = 0;   // triangles of a leaf, 0 for an inner node
            int lower = -1;  // an inner node's children
            int upper = -1;
        };
        int Build(int first, int count);
        const ZTools::List<ZTools::Trivex>& triangles;
        std::vector<int> order;
        std::vector<Node> nodes;
    };
    /// Whether the point lies inside one of the regions.
    bool InsideBody(const ZTools::Trivex& point, const ZTools::List<int>& regions,
                    const ZTools::List<RegionFaceTable>& faceTables) const;
    /// Per region, its bounding facets of three corners or more as polygons,
    /// in the order BodySolidAngle takes them: gathered once for many points.
    using RegionPolygons = ZTools::List<ZTools::List<ZTools::List<ZTools::Trivex>>>;
    RegionPolygons BoundaryPolygons(const ZTools::List<int>& regions,
                                    const ZTools::List<RegionFaceTable>& faceTables) const;
    /// Calls visit(region index, polygon) for each polygon of BoundaryPolygons
    /// in its order, the polygon's list free to be taken.
    void WalkBoundaryPolygons(const ZTools::List<int>& regions, const ZTools::List<RegionFaceTable>& faceTables,
                              const std::function<void(int, ZTools::List<ZTools::Trivex>&)>& visit) const;
    /// BodySolidAngle over polygons already gathered.
    static double BodySolidAngle(const ZTools::Trivex& point, const RegionPolygons& polygons);
    /// SurfaceTriangles of polygons already gathered.
    static ZTools::List<ZTools::Trivex> SurfaceTriangles(const RegionPolygons& polygons);
    /// The boundary polygons of all the body's regions.
    RegionPolygons BodyPolygons() const;
    /// The solid model's regions of id 0 or more with their bounding faces.
    void RegionFaceTables(ZTools::List<int>& regions, ZTools::List<RegionFaceTable>& faceTables) const;
    /// Signed solid angle of the planar polygon seen from the point; 0 when the
    /// point lies in the polygon's plane.
    static double PolygonSolidAngle(const ZTools::Trivex& point, const ZTools::List<ZTools::Trivex>& polygon);

    // Edge nodes.

    /// Mesh sizes at every model vertex from the templates.
    void SetVertexSizes();
    /// One edge record per model edge, template edges flagged.
    void InitEdgeRecords();
    /// Sizes along the edges, refined near the fronts.
    void AdjustEdgeSizes(const Msh3D::Flaw& flaw);
    /// Numbers the model vertices (old nodes keep their ids) and places the
    /// nodes along every model edge.
    void PlaceEdgeNodes();

    // Surface meshing.

    /// Meshes every model face (retained faces keep their old facet).
    void MeshSurfaces(bool closedBody);
    /// Meshes one face and copies the mesh onto its mated face. Throws SurfMeshError.
    void MeshFace(int faceId, ZTools::Dict<int, ZTools::Trivex>& nodePoints,
                  ZTools::Dict<int, ZTools::UPair<int>>& crackNodePairs);
    /// The face's boundary loops (node ids at the segment starts), one unit
    /// inward direction per segment, and the smallest vertex size along them.
    void FaceLoops(int faceId, ZTools::List<ZTools::List<int>>& loops,
                   ZTools::List<ZTools::List<ZTools::Trivex>>& directions, double& faceSize);
    /// A face meshed ahead of its turn on a thread of its own (see MeshSurfaces), and the
    /// id bases of the turns as far as they are foreseen.
    struct FaceAhead;
    class TurnBases;
    /// Advances the face's surface mesh with its boundary nodes at these places and new
    /// nodes numbered from `base` on, then finishes it once the base of the face's turn
    /// (the turn-th meshed face) is foreseen. Reads only the solid model, the edge nodes,
    /// the places and the settings.
    void MeshFaceAhead(int faceId, int base, const ZTools::Dict<int, ZTools::Trivex>& placesAtStart,
                       TurnBases& bases, std::size_t turn, FaceAhead& ahead);
    /// MeshFace at the face's turn from what was meshed ahead, when that is what MeshFace
    /// would mesh now; else MeshFace itself.
    void MeshFaceFromAhead(int faceId, FaceAhead& ahead, ZTools::Dict<int, ZTools::Trivex>& nodePoints,
                           ZTools::Dict<int, ZTools::UPair<int>>& crackNodePairs);
    /// Whether KeepRetainedFace would keep the face's old facet.
    bool RetainsFace(int faceId) const;
    /// MeshFace's refusal of a face that did not mesh, for the error being handled.
    SurfMeshError FaceMeshFailure(int faceId, const ZTools::List<ZTools::List<int>>& loops,
                                  const ZTools::Dict<int, ZTools::Trivex>& nodePoints) const;
    /// MeshFace's step after the surface mesher: the new nodes, the face's elements (the
    /// mesher's triangles that stand) and flags, and the copy onto its mate.
    void StoreFaceMesh(int faceId, const ZTools::List<ZTools::List<int>>& loops,
                       const ZTools::Dict<int, ZTools::Trivex>& nodes, const ZTools::List<Element>& elements,
                       ZTools::Dict<int, ZTools::Trivex>& nodePoints,
                       ZTools::Dict<int, ZTools::UPair<int>>& crackNodePairs);
    /// Copies the mesh of a face onto its mate, reversed, with coincident
    /// nodes. Throws SurfMeshError when a mated edge has another node count.
    void CopyMatedFace(int faceId, int mateId, int flags, const ZTools::List<ZTools::List<int>>& loops,
                       ZTools::Dict<int, ZTools::Trivex>& nodePoints,
                       ZTools::Dict<int, ZTools::UPair<int>>& crackNodePairs);
    /// Of two mate candidates, the one on the element's side of the mated edge.
    int PickMatedNode(const MateCandidates& entry, const ZTools::UPair<int>& matedEdges, const Element& element,
                      const ZTools::Dict<int, ZTools::Trivex>& nodePoints) const;
    /// The node ids of the three corners of a solid-model triangle (facet).
    void FaceCornerNodes(int faceId, int nodes[3]) const;

    // Volume regions and assembly.

    /// One boundary model and its region id per volume region with meshed
    /// faces, and per separate volume of it (a crack through the body leaves
    /// one region on both sides; a crack inside stays with the body around it); with pyramids, also the pyramid layers of the quadrilaterals.
    void BuildVolumeRegions(ZTools::List<std::unique_ptr<ZTools::FemModel>>& models, ZTools::List<int>& regionIds,
                            bool withPyramids);
    /// Volume meshes of every region, added to the output.
    void MeshVolume();
    /// Adds the meshes' nodes and solid elements to the output (the pyramid
    /// models are moved into the list after the caller's meshes).
    void AddVolumeElements(ZTools::List<std::unique_ptr<ZTools::FemModel>>& meshes,
                           const ZTools::List<int>& regionIds, bool reverse);

    // Crack surface hand-back.

    /// Appends the flaw faces' triangles, the templates' crack-side
    /// quadrilaterals, their nodes and the coincident node pairs to the record.
    void ExportCrackSurfaces(CrackRegion3D::CrackSurfaceRecord& record);

    // Members.

    int NextVertexId = 1;
    /// Added to the positions that refusal texts name: the caller's frame.
    ZTools::Trivex ReportOffset;
    VertexTableType& VertexTable;
    ZTools::Dict<int, int>& RegionMaterials;
    ZTools::Dict<int, int>& NodeFlags;
    ZTools::Dict<int, ZTools::Trivex> NodePoints;
    ZTools::Dict<int, ZTools::List<Element>> FaceElements;
    ZTools::Dict<int, int> FaceNodeFlags;
    TemplateTable Templates;
    ZTools::Dict<int, int> MatedNodes;
    std::unique_ptr<ZTools::RangeSearchTree> FaceSearchTree;
    std::unique_ptr<SolidModel>& Solid;
    ZTools::List<CrackRegion3D::QuadPair>& QuadPairs;
    ZTools::Dict<int, int>& TrimRegions;
    bool KeepQuads = true;
    /// What the intersection, template and edge-node stages share.
    CrackInsertRecord InsertState;
    /// Flaw facet (patch) id -> side code: 1 a crack-surface patch; 0 or more
    /// a face handed back on crack side A, negative on side B.
    ZTools::Dict<int, int> FlawPatches;
    /// Vertex id -> the vertices the template insertion paired with it.
    MeshEdgeNodes::PairedVertices PairedVertices;
    CrackRegion3D::OutputMesh& Output;
    /// Edges (sorted vertex pairs) and vertices of the inserted templates.
    MeshEdgeNodes::VertexPairSet TemplateEdges;
    ZTools::Set<int> TemplateVertices;
    CrackRegion3D::ProgressFunction Progress = nullptr;
    int ProgressInterval = -1;
    void* ProgressData = nullptr;
    Msh3D::Flaw Flaw;
    MeshEdgeNodes EdgeNodes;
    std::unique_ptr<ZTools::Dict<int, ZTools::List<int>>> RegionNodeUse;
    MeshParams Params;
    ZTools::List<std::unique_ptr<ZTools::FemModel>> PyramidModels;
    ZTools::List<int> PyramidMaterials;
    ZTools::Set<int> SizedVertices;
    ZTools::Set<int> SymmetryPatches;

private:
    /// The template stage of InsertFlaw: one template per front, or the
    /// variant without templates.
    void InsertTemplates(const Msh3D::Flaw& flaw, const ZTools::TemplateParams& templateParams,
                         ZTools::List<std::unique_ptr<Template3D>>& frontTemplates, CoincidentVertices& registry,
                         int& nextFaceId);
    /// Calls the progress callback when one is set.
    void Report(int stage, int value) const;
    /// Vertex id -> position of the vertex table, for the edge-node steps.
    MeshEdgeNodes::PositionMap VertexPositions() const;
    /// The flaw facet ids in the solid model.
    ZTools::Set<int> InsertedFacets() const;
    /// The element list of a retained face, when its old facet is whole; false otherwise.
    bool KeepRetainedFace(int faceId);
    /// The position of a node: NodePoints, else the output's nodes.
    const ZTools::Trivex& NodePosition(int node) const;
};

} // namespace Msh3D
