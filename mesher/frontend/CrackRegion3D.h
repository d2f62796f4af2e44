#pragma once
#include "base/Dict.h"
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Set.h"
#include "base/Trivex.h"
#include "femodel/FemModel.h"
#include "geometry/MeshTopo3D.h"
#include "mesher/frontend/FindMeshBound.h"
#include "mesher/frontend/Flaw.h"
#include "mesher/frontend/MeshParams.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/frontend/TemplateParams.h"
#include "mesher/solid/TopoReconParams.h"

#include <functional>
#include <memory>
#include <ostream>

namespace Msh3D {

class RmshRegion3D;
class Template3D;

/// The object through which one flaw is inserted into the local region of an
/// FE model: it is configured, fed the region's nodes and elements (or its
/// boundary faces), runs one insertion and hands the remeshed region back.
/// It owns every intermediate structure of the run and is used once.
///
/// A face key names one face of one volume element: element id × 10 + local face.
class CrackRegion3D {
public:
    // Errors of an insertion; each carries a fixed text.

    class DuplicateNodeError : public ZTools::PlainError {
    public:
        DuplicateNodeError() : PlainError("duplicate node id specified") {}
    };
    class DuplicateElemError : public ZTools::PlainError {
    public:
        DuplicateElemError() : PlainError("duplicate element id specified") {}
    };
    class OrderMismatchError : public ZTools::PlainError {
    public:
        OrderMismatchError() : PlainError("element order mismatch") {}
    };
    /// A refusal of the insertion: its fixed text and, as the detail, the
    /// stage and the geometric cause when they are known; what() is the text
    /// followed by ": " and the cause.
    class Refusal : public ZTools::ExceptBase {
    public:
        Refusal(const char* text, const ZTools::String& cause);
    };
    class InvalidFlawError : public Refusal {
    public:
        explicit InvalidFlawError(const ZTools::String& cause = ZTools::String())
            : Refusal("invalid flaw description", cause) {}
    };
    class InsertInRetained : public Refusal {
    public:
        explicit InsertInRetained(const ZTools::String& cause = ZTools::String())
            : Refusal("insert in retained face", cause) {}
    };
    class WatertightMeshError : public ZTools::ExceptBase {
    public:
        explicit WatertightMeshError(int face);
    };
    class WatertightLeakError : public Refusal {
    public:
        explicit WatertightLeakError(const ZTools::String& cause = ZTools::String())
            : Refusal("error forming watertight model", cause) {}
    };
    class TemplateSurfaceError : public Refusal {
    public:
        explicit TemplateSurfaceError(const ZTools::String& cause = ZTools::String())
            : Refusal("error conforming template to surface", cause) {}
    };
    class FlawNotInsideError : public Refusal {
    public:
        explicit FlawNotInsideError(const ZTools::String& cause = ZTools::String())
            : Refusal("the flaw does not appear to be in the body", cause) {}
    };
    class Max3DElementsError : public Refusal {
    public:
        explicit Max3DElementsError(const ZTools::String& cause = ZTools::String())
            : Refusal("maximun allowed elements generated", cause) {}
    };
    class Max3DRestartError : public Refusal {
    public:
        explicit Max3DRestartError(const ZTools::String& cause = ZTools::String())
            : Refusal("maximun restarts performed", cause) {}
    };
    class SurfMeshError : public Refusal {
    public:
        explicit SurfMeshError(const ZTools::String& cause = ZTools::String()) : Refusal("surface meshing error", cause) {}
    };
    class VolumeMeshError : public Refusal {
    public:
        explicit VolumeMeshError(const ZTools::String& cause = ZTools::String()) : Refusal("volume meshing error", cause) {}
    };
    class PyramidError : public Refusal {
    public:
        explicit PyramidError(const ZTools::String& cause = ZTools::String()) : Refusal("", cause) {}
    };

    /// The smallest and largest det J (each against 0) over the samples of
    /// an element's shape, as FirstFoldedElement weighs them.
    struct DetExtremes {
        double smallest = 0.0;
        double largest = 0.0;
    };

    /// The first of the listed quadratic elements (node lists in the FE
    /// model's order, 10, 13, 15 or 20 nodes) that folds: det J below zero
    /// somewhere on the lattice of quarter steps of its natural domain, its
    /// corners and integration points among them. A quarter-point element's
    /// det J that vanishes along the front is no fold. -1 when none folds;
    /// worst gets the folded element's smallest det J over its largest.
    static int FirstFoldedElement(const ZTools::Dict<int, ZTools::Pair<ZTools::List<int>, int>>& elements,
                                  const ZTools::Dict<int, ZTools::Trivex>& nodes, const ZTools::List<int>& ids,
                                  double& worst);

    /// A boundary vertex of the solid model set-up: its position and tag.
    struct VertexEntry {
        ZTools::Trivex position;
        int tag = 0;
    };

    /// Element shapes of the region input.
    enum ElemShape : int { Tetrahedron = 0, Pyramid = 1, Wedge = 2, Hexahedron = 3 };

    /// One input element; nodes in the FE model's order of its kind (only the
    /// first node-count slots are meaningful).
    struct RegionElem {
        int id = 0;
        int region = 0;
        int shape = Tetrahedron;
        int order = 0;  ///< 0 linear, 1 quadratic
        int nodes[20] = {};
    };

    /// An explicit boundary face; fourth corner -1 for a triangle.
    struct GivenFace {
        int id = 0;
        int corners[4] = {-1, -1, -1, -1};
        int regionA = -1;
        int regionB = -1;
        bool retained = false;
    };

    /// Four node ids of a quadrilateral, in boundary order.
    struct QuadNodes {
        int nodes[4] = {0, 0, 0, 0};
    };

    /// A split quadrilateral of poor shape: its two triangles and corners.
    struct QuadPair {
        int triangleA = 0;
        int triangleB = 0;
        double quality = 0.0;
        int nodes[4] = {0, 0, 0, 0};
    };

    /// An element of the volume mesher's output.
    struct LinearElem {
        int id = 0;
        int cornerCount = 0;  ///< 4, 5, 6 or 8
        int material = 0;
        int nodes[8] = {};
    };

    /// Node flag bits of the remeshed region (Output.NodeSides).
    enum NodeSideBits : int {
        CrackSideA = 0x4,
        CrackSideB = 0x8,
        BothCrackSides = 0x10,
        BodySurface = 0x20,
        SeamFirst = 0x80,
        SeamSecond = 0x100,
    };

    /// Where the remesh driver builds the new region mesh.
    struct OutputMesh {
        int NextNodeId = 1;
        int NextElemId = 1;
        /// Node id map of the driver (read by the front templates' node queries).
        ZTools::Dict<int, int> NodeIdMap;
        /// Node id to the model vertex it was made for.
        ZTools::Dict<int, int> VertexIdMap;
        ZTools::Dict<int, ZTools::Trivex> Nodes;
        /// Nodes on a crack front (value 0).
        ZTools::Dict<int, int> FrontNodes;
        ZTools::Dict<int, LinearElem> LinearElems;
        /// Node id -> NodeSideBits.
        ZTools::Dict<int, int> NodeSides;
        /// Crack-face node -> its partner node(s) on the opposite face (-1 for none).
        ZTools::Dict<int, ZTools::UPair<int>> CrackNodePairs;
        ZTools::Dict<int, int> CrackSideANodes;
        ZTools::Dict<int, int> CrackSideBNodes;
        /// Per crack front: its node ids and the template insertion's int and flag.
        ZTools::List<ZTools::Triple<ZTools::List<int>, int, bool>> Fronts;
        /// Node chains whose nodes carry the seam bits.
        ZTools::List<ZTools::Pair<ZTools::List<int>, int>> SeamLines;
        int TemplateElemFirst = -1;
        int TemplateElemEnd = -1;
    };

    /// The crack surfaces of the new mesh, collected after a run: facets packed
    /// as a signed corner count (negative on side B) followed by the corners.
    struct CrackSurfaceRecord {
        ZTools::List<int> Facets;
        ZTools::Dict<int, ZTools::Trivex> NodePositions;
        ZTools::Dict<int, int> MarkedNodes;
        ZTools::Dict<int, int> CoincidentPairs;
    };

    /// Progress callback (stage, value, caller's data).
    using ProgressFunction = void (*)(int stage, int value, void* data);

    ZTools::Dict<int, ZTools::Trivex> RegionNodes;
    std::unique_ptr<ZTools::Dict<int, VertexEntry>> VertexTable;
    /// The input elements, turned the way the meshers take them.
    ZTools::Dict<int, RegionElem> RegionElems;
    /// Input node -> bits: 1 retained node, 2 kept vertex.
    ZTools::Dict<int, int> NodeFlags;
    /// Region -> material id.
    ZTools::Dict<int, int> RegionMaterials;
    ZTools::List<int> VolumeRegionIds;
    ZTools::List<QuadNodes> QuadFaces;
    ZTools::MeshTopo3D MeshTopology;
    std::unique_ptr<SolidModel> Solid;
    std::unique_ptr<FindMeshBound> MeshBound;
    TopoReconParams ReconAngles;
    OutputMesh Output;
    /// Element id -> (node ids, material) of the completed new region.
    ZTools::Dict<int, ZTools::Pair<ZTools::List<int>, int>> QuadraticElems;
    ZTools::Dict<int, int> BodyFaces;
    ZTools::Dict<int, int> BodyFaceNodes;
    /// Face key on crack side A -> face key on side B, or -1 for a symmetry crack.
    ZTools::Dict<int, int> CrackFacePairs;
    ZTools::Dict<int, int> TrimRegions;
    bool ElemOrderUnset = true;
    /// The caller sets Journal (not owned) and JournalOn directly.
    bool JournalOn = false;
    std::ostream* Journal = nullptr;
    /// 1 quadratic; fixed by the first element.
    int ElemOrder = 0;
    /// 0: retained quadrilaterals stay quadrilaterals; otherwise they are split.
    int MeshCommand = 0;
    int MaxNodeId = 0;
    int MaxElemId = 0;
    double KinkAngle = 150.0;
    bool PlanarSeed = false;
    double PlanarAngle = 0.0;
    int PlanarFacets = 0;
    bool IdplFlag = false;
    bool IsSymmetry = false;
    /// Face keys of the input faces on the symmetry plane.
    ZTools::List<int> SymmetryFaces;
    /// Edge (smaller node id, larger) -> mid-side node id.
    ZTools::Dict<ZTools::UPair<int>, int> EdgeMidsides;
    /// Above every registered mid-side id.
    int NextMidsideId = 0;
    ProgressFunction Progress = nullptr;
    int ProgressInterval = -1;
    void* ProgressData = nullptr;
    ZTools::TemplateParams Template;
    /// One crack-front template per front, made by the driver's flaw insertion.
    ZTools::List<std::unique_ptr<Template3D>> FrontTemplates;
    /// The curves of the flaw's fronts (front id -> segments), taken from the
    /// flaw at hand-back: a front meshed without a template has its mid-side
    /// nodes put on them.
    ZTools::Dict<int, ZTools::List<ZTools::FrontGeomSegment>> FlawFrontCurves;
    /// Solid-model triangle -> its partner of the same split quadrilateral (both ways).
    ZTools::Dict<int, int> QuadSplits;
    ZTools::List<QuadPair> QuadPairs;
    int NextFaceId = 1;
    Flaw InsertedFlaw;
    CrackSurfaceRecord CrackSurface;
    bool IsCrack = false;
    MeshParams Params;
    bool FacesGiven = false;
    std::unique_ptr<ZTools::Dict<int, GivenFace>> GivenFaces;
    std::unique_ptr<ZTools::Dict<int, int>> GivenMaterials;
    bool FaceIdZero = false;
    Flaw StoredFlaw;
    /// The remesh driver kept between the two phases of a surface-only run.
    std::unique_ptr<RmshRegion3D> Driver;
    ZTools::Trivex Center;

    CrackRegion3D();
    CrackRegion3D(const CrackRegion3D&) = delete;
    CrackRegion3D& operator=(const CrackRegion3D&) = delete;
    ~CrackRegion3D();

    // Configuration; each writes its journal record first when JournalOn is set.

    /// Feature angle (degrees) of the solid model's reconstruction.
    void SetKinkAngle(double degrees);
    /// Switches planar seeding on with its angle (degrees) and minimum facet count.
    void SetPlanarSeed(double degrees, int facets);
    void SetIdplFlag(bool flag);
    /// 0 keeps retained quadrilaterals; any other value splits them.
    void SetMeshCommand(int command);
    /// Sets flag bit 1 (second false) or 2 (second true) on the node.
    void MarkVertex(int node, bool second);
    void SetMaxElemId(int id);
    void SetMaxNodeId(int id);
    /// The crack lies on a symmetry plane through these face keys.
    void SetSymmetryFaces(const ZTools::List<int>& faceKeys);
    void SetSymmetryFaces(const ZTools::Set<int>& faceKeys);
    void SetTemplateParams(const ZTools::TemplateParams& params);
    /// A region in which no crack is inserted.
    void AddTrimRegion(int region);

    // Region input.

    /// Tells the region about how many nodes and elements are about to be
    /// given, so that the boundary finder's tables are laid out for that many
    /// from the start when the ids come in a scattered order. Nothing stored
    /// or journalled changes.
    void ExpectRegionSize(int nodes, int elements);
    /// Stores a node, flagged retained when asked. Throws DuplicateNodeError,
    /// with nothing stored or journalled, for an id given before.
    void AddNode(int id, const ZTools::Trivex& position, bool retained);
    /// Stores an element given in the FE model's orientation (det J > 0 under
    /// its element class), turned once here the way the meshers take it;
    /// hands its faces to the boundary finder and registers the mid-side
    /// nodes of a quadratic one. Every element handed back is in the model's
    /// orientation again. Throws DuplicateElemError (nothing
    /// stored or journalled) or OrderMismatchError (journalled, not stored).
    /// Throws ZTools::ArgumentError, naming the element, for a shape or order
    /// outside the lists above (nothing stored or journalled).
    void AddElement(const RegionElem& element);
    /// A whole volume's input: `nodes` calls its visitor for every node (id,
    /// position, retained), `elements` for every element, each walk once and
    /// each id once. The element walk may run on a thread of its own beside
    /// the node walk. The counts, when known, are about how many come.
    struct VolumeInput {
        int nodeCount = 0;
        int elementCount = 0;
        std::function<void(const std::function<void(int, const ZTools::Trivex&, bool)>&)> nodes;
        std::function<void(const std::function<void(const RegionElem&)>&)> elements;
    };
    /// AddNode of every node, then AddElement of every element, in the walks'
    /// order: the same tables, journal and refusals. Into a region that has
    /// no input yet, the tables are built side by side.
    void AddVolume(const VolumeInput& input);
    /// Stores or replaces a boundary face: exactly four ids make a
    /// quadrilateral, more take the first three as a triangle. True when the
    /// id is new. Throws ZTools::ArgumentError for fewer than three ids.
    bool AddBoundaryFace(int id, const ZTools::List<int>& corners, int regionA, int regionB, bool retained);
    /// Records the material of a region: of the region number of given
    /// boundary faces, or of the elements given with that region number.
    void SetRegionMaterial(int region, int material);

    // Insertion entry points. Each works on a copy of the flaw and refuses,
    // with InvalidFlawError, a flaw with no facets, a crack whose surface is
    // closed, a body whose surface is open, and a flaw naming a vertex it
    // lacks or with a front of fewer than two vertices.

    /// Inserts a crack and meshes the region with the program's own volume mesher.
    void InsertCrack(const Flaw& flaw);
    /// Inserts a closed body (notch, void, inclusion) and meshes the region.
    void InsertBody(const Flaw& flaw);
    /// First phase for an outside volume mesher: inserts the crack, meshes the
    /// surfaces and appends one surface model per volume region.
    void InsertCrackSurfaceOnly(const Flaw& flaw, ZTools::List<std::unique_ptr<ZTools::FemModel>>& surfaceModels,
                                bool abaqus);
    /// First phase for an outside volume mesher with a closed body.
    void InsertBodySurfaceOnly(const Flaw& flaw, ZTools::List<std::unique_ptr<ZTools::FemModel>>& surfaceModels,
                               bool abaqus);
    /// Second phase: the volume models, one per surface model and in their
    /// order, become the new region. Throws ZTools::ArgumentError without a first phase.
    void FinishVolumeMesh(ZTools::List<std::unique_ptr<ZTools::FemModel>>& volumeModels);

    // Journal records written by the caller and the insertions.

    /// The meshing parameters block, from Params.
    void JournalMeshParams();
    /// The flaw block, headed "CRCK:" for a crack, "FLAW:" for a body.
    void JournalFlaw(const Flaw& flaw, bool crack);

    // Region surface set-up.

    /// Adds every input element to MeshTopology by its shape.
    void FillMeshTopology();
    /// The same fill into a topology of its own, dropped when it is made: the
    /// run's check of the input's face adjacency (a fault throws
    /// MeshTopologyError), leaving MeshTopology empty. Skipped when the
    /// boundary finder met no face of the elements more than twice, which
    /// leaves the topology nothing to refuse.
    void CheckMeshTopology() const;
    /// Adds every input element to the topology by its shape.
    void FillTopology(ZTools::MeshTopo3D& topology) const;
    /// Builds the solid model's facets of the region boundary, the vertex
    /// table, the quadrilateral splits and the region materials; faceCodes
    /// receives face key -> (facet id, second facet id or -1) for volume input.
    /// An inclusion material id of 0 or more gets a new region of its own,
    /// which the flaw records.
    void BuildRegionSurface(ZTools::Dict<int, ZTools::UPair<int>>& faceCodes, Flaw& flaw, int inclusionMaterial);
    /// The facets of explicitly given boundary faces (no face keys, no marks).
    void BuildFromGivenFaces();

    // Crack-surface appenders of the remesh driver.

    void AddCrackTriangle(bool sideA, int a, int b, int c);
    void AddCrackQuad(bool sideA, int a, int b, int c, int d);
    void AddCrackNode(int node, const ZTools::Trivex& position, bool marked);

    // Completion of the new region and what the caller reads afterwards.

    /// The crack-front template of one front as the caller records it.
    struct FrontTemplateInfo {
        /// Per front section: 2n - 1 for its n corner nodes along the front.
        ZTools::List<int> FrontNodeCounts;
        /// Rings of template elements around the front; 0 without a template.
        int NumRings = 0;
        int NumCirc = 0;
        /// Node-list distance from a corner layer to the next layer.
        int CornerStride = 0;
        /// Node-list distance from a mid-side layer to the next layer.
        int MidStride = 0;
        /// Place of the front node in a corner layer.
        int CornerOffset = 0;
        /// Place of the front node in a mid-side layer.
        int MidOffset = 0;
        int StartElemId = 0;
        /// The template's node layers, corner and mid-side layers alternating.
        ZTools::List<ZTools::List<int>> LayerNodes;
        ZTools::List<int> RingStarts;
        bool Closed = false;
        bool Symmetric = false;
        bool IsNotch = false;
        bool Tets = false;
    };
    /// Which node lists of the templates CollectTemplateNodeIds gathers.
    enum class TemplateNodeQuery { OuterRing, AheadLine };

    /// Completes the remesh driver's output for the caller: crack sides of the
    /// seam nodes, quadratic elements with shared mid-side nodes (quarter
    /// points at the fronts when the template asks for them), the crack and
    /// body faces, the pairing across the crack, the fronts' mid-side nodes,
    /// and the template elements dropped when the output goes without them.
    void CompleteOutput();
    /// Refuses the region (TemplateSurfaceError naming the front, the
    /// element and where it lies) when an element of a crack-front template,
    /// or one of the free mesh sharing a node with it, folds: no such element
    /// may reach the solver. offset moves the reported point into the model.
    void CheckTemplateJacobians(const ZTools::Trivex& offset) const;
    /// The template data of the front; NumRings 0 when the front has no
    /// template or its template is not part of the output.
    FrontTemplateInfo GetFrontTemplateInfo(int frontId);
    /// A node's position on the exported crack surface; false when it has none.
    bool CrackSurfaceNodePosition(int node, double& x, double& y, double& z) const;
    /// Whether the exported crack surface marks the node.
    bool IsCrackSurfaceMarked(int node) const;
    /// The node ids of every template's outer-ring or ahead-line runs, all
    /// runs of all templates appended in FrontTemplates order.
    ZTools::List<int> CollectTemplateNodeIds(TemplateNodeQuery query);

    // Quadrilateral shape and flaw checks.

    /// 1 for a square, small for a long thin or skewed quadrilateral, 0 for a
    /// degenerate one; corners in boundary order, positions from RegionNodes.
    double QuadShapeQuality(int n0, int n1, int n2, int n3) const;
    /// The same of the four corner positions.
    static double QuadShapeQuality(const ZTools::Trivex* const (&corners)[4]);
    /// 1 when the facets form a closed surface (or there are none), 0 when an
    /// edge belongs to one facet only; edgeUses receives every edge's use count.
    static int CheckClosed(const Flaw& flaw, ZTools::Dict<ZTools::UPair<int>, int>& edgeUses);
    /// Reverses every front whose first edge runs against the facet holding it.
    static void OrientFronts(Flaw& flaw);
    /// Closes an open surface into a thin body: a reversed copy of every facet
    /// that shares the vertices of boundary edges; edgeUses as CheckClosed left it.
    static void MakeTwoSided(Flaw& flaw, const ZTools::Dict<ZTools::UPair<int>, int>& edgeUses);

private:
    struct CrackFaceTables;

    /// Journals the flaw, extends the template radii to one per front and
    /// returns the checked, renumbered and oriented copy of a crack.
    Flaw PrepareCrack(const Flaw& flaw);
    /// Runs one entry point's work; an error that ends it is journalled
    /// ("FAIL:" and its text) before it goes on to the caller.
    void RunJournalled(const std::function<void()>& work);
    /// Journals the flaw and returns the checked, renumbered copy of a body
    /// with every facet tagged faceTag.
    Flaw PrepareBody(const Flaw& flaw, int faceTag);
    /// The renumbered copy with its patches filled (faceTag > 0 tags every
    /// facet); throws InvalidFlawError when the flaw has no facets, names
    /// missing ids, or its surface is not closed (closed set) or not open.
    Flaw CheckedCopy(const Flaw& flaw, bool closed, int faceTag = 0);
    void ReportProgress(int stage) const;
    /// Centres region and flaw, builds the region surface and creates the
    /// remesh driver; faceCodes are kept for a full run only.
    std::unique_ptr<RmshRegion3D> CreateDriver(Flaw& flaw, int inclusionMatId, bool fullRun,
                                               ZTools::Dict<int, ZTools::UPair<int>>& faceCodes);
    /// Flaw insertion and the edge-node steps; translateErrors turns the
    /// driver's insertion errors into this class's.
    void InsertAndPlaceEdgeNodes(RmshRegion3D& driver, Flaw& flaw, bool translateErrors);
    void RunPipeline(Flaw& flaw, int inclusionMatId);
    void RunSurfacePhase(Flaw& flaw, ZTools::List<std::unique_ptr<ZTools::FemModel>>& surfaceModels, bool abaqus);
    void FinishVolumePhase(Flaw& flaw, ZTools::List<std::unique_ptr<ZTools::FemModel>>& volumeModels);
    /// After the volume mesh: completion, the inserted flaw and crack surfaces
    /// read from the driver, and region and flaws moved back to the caller's frame.
    void HandBack(RmshRegion3D& driver, Flaw& flaw);
    /// Moves the region nodes so that their bounding box is centred on the
    /// origin; returns the old centre.
    ZTools::Trivex CenterRegion();
    static void ShiftFlaw(const ZTools::Trivex& centre, Flaw& flaw);
    void RestoreRegion(const ZTools::Trivex& centre);
    static void RestoreFlaw(const ZTools::Trivex& centre, Flaw& flaw);
    /// The quadrilaterals of the split retained faces, for a quadratic input
    /// meshed with split quadrilaterals.
    void CollectQuadFaces(const RmshRegion3D& driver);

    /// Gives the nodes of every seam line their crack side (or the body bit).
    void ResolveSideFlags();
    /// QuadraticElems from Output.LinearElems, with the crack and body faces.
    void BuildQuadraticElements(CrackFaceTables& faces);
    /// CrackFacePairs from the side-A and side-B faces.
    void PairCrackFaces(const CrackFaceTables& faces);
    /// The mid-side node of the edge (a, b); a new one is registered and, when
    /// place is set, positioned at once.
    int MidsideNode(int a, int b, bool place);
    /// Gives mid-side node c of the edge (a, b) its position: the region's own
    /// for a retained node, else the midpoint or the quarter point next to a front node.
    void PlaceMidside(int a, int b, int c);
    /// The position PlaceMidside gives mid-side node c of the edge (a, b),
    /// given whether c is a flagged node of the region and the ends'
    /// positions (null for none); false when it gives none.
    bool MidsidePosition(int a, int b, int c, bool flagged, const ZTools::Trivex* first, const ZTools::Trivex* second,
                         ZTools::Trivex& position) const;
    /// PlaceMidside for every mid-side node of EdgeMidsides that Output.Nodes
    /// lacks, in the table's order.
    void PlaceNewMidsides();
    /// Mid-side pairs across the crack along the side-A faces.
    void PairCrackMidsides(const CrackFaceTables& faces);
    /// Inserts the mid-side nodes between the nodes of every front.
    void AddFrontMidsides();
    /// Moves the mid-side nodes of the edges from one cross-section of a
    /// template to the next off their chords onto the front's curvature: a
    /// front edge's onto the front curve, a ring edge's along the same turn.
    /// Straight fronts keep their chord positions. Each moved node's chord
    /// position goes into chords (the first one, when moved twice).
    void CurveTemplateMidsides(ZTools::Dict<int, ZTools::Trivex>& chords);
    /// Moves the mid-side nodes of the fronts no template covers from their
    /// chords onto the flaw's front curve that holds both corners of the
    /// edge, halfway between their parameters; an edge on no curve keeps its
    /// chord position. Records chord positions as CurveTemplateMidsides does.
    void CurveFreeFrontMidsides(ZTools::Dict<int, ZTools::Trivex>& chords);
    /// Puts the curved mid-side nodes of every element that the curving turns
    /// inside out (det J not positive somewhere its straight shape has it
    /// positive) back on their chords, until no such element is left.
    void StraightenInvertedMidsides(const ZTools::Dict<int, ZTools::Trivex>& chords);

    /// The position of a node the region uses; throws ZTools::ArgumentError
    /// when the node was never given.
    const ZTools::Trivex& NodePosition(int node) const;
    /// ORs the bit into the node's flags (entry created when absent).
    void AddNodeFlag(int node, int bit);
    /// Copies the reconstruction angles into the solid model.
    void PushReconAngles();
    /// Registers the mid-side nodes of a quadratic element.
    void RegisterMidsides(const RegionElem& element);
    /// The facets of the boundary finder's faces (volume input).
    void BuildFromBoundary(ZTools::Dict<int, ZTools::UPair<int>>& faceCodes);
    /// Enters a quadrilateral as the facets (c0, c1, c2) under firstId and
    /// (c0, c2, c3) under secondId.
    void AddSplitQuad(int firstId, int secondId, const int* corners, int regionA, int regionB, bool retained);
    /// The same with the corners' positions already looked up.
    void AddSplitQuad(int firstId, int secondId, const int* corners, const ZTools::Trivex* const (&positions)[4],
                      int regionA, int regionB, bool retained);
    /// Enters the node into the vertex table with tag 1.
    void EnterBoundaryVertex(int node);
    /// The same with the node's position already looked up.
    void EnterBoundaryVertex(int node, const ZTools::Trivex& position);
    /// The journal stream when the journal is on, else null.
    std::ostream* JournalStream() const { return JournalOn ? Journal : nullptr; }

    /// While a hand-back runs: per element id, the extremes of det J the
    /// straightening worked out on its last pass, which moved no node, so
    /// that the template check that follows reads them instead of working
    /// them out again on the same positions. Null otherwise.
    std::unique_ptr<ZTools::Dict<int, DetExtremes>> CurvedExtremes;
};

} // namespace Msh3D
