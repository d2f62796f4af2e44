#pragma once
#include "base/Dict.h"
#include "base/EditCheck.h"
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Set.h"
#include "base/SmallSet.h"
#include "base/Trivex.h"
#include "geometry/BSpline3D.h"
#include "geometry/CubicBezSurf.h"
#include "mesher/solid/CurveFitMemo.h"
#include "mesher/solid/TopoReconParams.h"
#include "mesher/solid/TrimmedFace.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ZTools {
class SearchTreeBezCurve;
class SearchTreeSpline;
}

namespace Msh3D {

class TopoRecon;

/// Boundary representation of the region the mesher rebuilds: vertices,
/// edges (one per unordered vertex pair), faces with signed edge loops and
/// their geometry, and the face groups and edge curves that reconstruction
/// finds. Signed ids carry orientation: +e in a face loop runs from the edge's
/// vertex0 to vertex1, -f in an edge's face uses means face f runs along the
/// edge reversed. Face and edge ids are never 0. The model owns everything.
class SolidModel {
public:
    // Errors carry only a fixed text: the caller that catches one decides what
    // to report.

    /// A face cannot be entered (duplicate loop, loop of fewer than two
    /// vertices, unjoined inner loop) or is missing.
    class TopoFaceError : public ZTools::PlainError {
    public:
        TopoFaceError() : PlainError("solid model: bad or missing face") {}
    };
    class TopoFaceRegionError : public ZTools::PlainError {
    public:
        TopoFaceRegionError() : PlainError("solid model: bad face region") {}
    };
    class TopoUpdateError : public ZTools::PlainError {
    public:
        TopoUpdateError() : PlainError("solid model: topology update failed") {}
    };
    /// The face uses of an edge cannot be put into one radial order.
    class TopoOrientError : public ZTools::PlainError {
    public:
        TopoOrientError() : PlainError("solid model: edge uses cannot be ordered") {}
    };
    class NotInsideError : public ZTools::PlainError {
    public:
        NotInsideError() : PlainError("solid model: point not inside") {}
    };

    /// Codes a face side carries in place of a region id (0 or more). A side
    /// with an enclosed code takes the region that encloses its space.
    enum RegionCode : int {
        NoRegion = -1,
        EnclosedFlawRegion = -2,       ///< flaw face side
        EnclosedFlawRegionOther = -3,  ///< flaw face side
        /// Template face side: its open edges do not make a shell fail; region
        /// assignment turns it into NoRegion.
        SpecialRegion = -4,
        EnclosedTemplateRegion = -5,   ///< template face side
        /// A space that becomes a new region (an inclusion).
        NewRegion = -6,
    };
    /// Whether a side with this code takes the region enclosing its space.
    static bool TakesEnclosingRegion(int region)
    {
        return region == EnclosedFlawRegion || region == EnclosedFlawRegionOther || region == EnclosedTemplateRegion;
    }

    struct VertexData {
        ZTools::Trivex position;
        int flags = 0;  ///< OR of the flags of every face that entered the vertex
    };

    /// One face use of an edge: a signed face id in the edge's chain.
    struct FaceRef {
        int face = 0;
        FaceRef* next = nullptr;
    };

    struct EdgeData {
        int vertex0 = 0;
        int vertex1 = 0;
        FaceRef* faceRefs = nullptr;  ///< head of the face-use chain, newest first
        int parentEdge = 0;           ///< the edge an unzipped edge was split from, or 0
        bool ordered = false;         ///< the chain is in radial order around the edge
    };

    struct FaceData {
        int region0 = -1;
        int region1 = -1;
        int flags = 0;
        ZTools::List<int> edgeLoop{};  ///< entry i runs from loop vertex i to vertex i + 1
    };

    /// A vertex pair, smaller id first.
    struct EdgeKey {
        int lo = 0;
        int hi = 0;
        static EdgeKey Of(int a, int b) { return a < b ? EdgeKey{a, b} : EdgeKey{b, a}; }
        bool operator==(const EdgeKey&) const = default;
    };

    struct RetainedGroup {
        ZTools::List<int> faces{};
        ZTools::List<int> nodes{};  ///< the retained FE facet's node ids in facet order
    };

    struct EdgeSegData {
        int vertex0 = 0;
        int vertex1 = 0;
        double t0 = 0.0;
        double t1 = 1.0;
        int edgeId = -1;
        bool forward = true;
    };

    struct TwinRecord {
        int twin = 0;        ///< signed twin edge-curve id
        int kind = 0;        ///< 0 found inside one face group, 1 against the mate group
        int faceGroup = -1;  ///< -1 with kind 1
    };

    struct EdgeCurveData {
        int id = -1;
        int vStart = 0;
        int vEnd = 0;
        int vAfterStart = 0;
        int vBeforeEnd = 0;
        ZTools::List<EdgeSegData> spans;
        ZTools::SmallSet<TwinRecord, 1> twins;
        std::unique_ptr<ZTools::BSpline3D> curve;  ///< absent until fitted

        EdgeCurveData() = default;
        EdgeCurveData(const EdgeCurveData& other);
        EdgeCurveData& operator=(const EdgeCurveData& other);
        EdgeCurveData(EdgeCurveData&&) noexcept = default;
        EdgeCurveData& operator=(EdgeCurveData&&) noexcept = default;
    };

    /// Whether a rebuild gives the edge curves their fitted curves and span
    /// parameters, or leaves them without (for a caller that rebuilds again
    /// before anything reads them).
    enum class EdgeCurveFits { Fitted, Unfitted };

    struct FaceGroupData {
        int id = 0;
        int region0 = -1;
        int region1 = -1;
        ZTools::List<int> faces{};               ///< signed face ids
        ZTools::List<ZTools::List<int>> loops{}; ///< closed loops of signed edge-curve ids
        int mate = -1;
    };

    /// Frame of the region-shell walk's explicit stack.
    struct FaceStackData {
        int face = 0;
        int index = -1;
        bool forward = true;
        FaceData* data = nullptr;
    };

    /// Frame of the face-side walks' explicit stacks.
    struct SetFaceStackData {
        int side = 0;
        int index = -1;
        FaceData* data = nullptr;
    };

    /// One face use while the uses of an edge are put into radial order: a use
    /// may follow another when its prevKey equals the other's ownKey.
    struct OrderInfo {
        FaceRef* use = nullptr;
        int prevKey = 0;
        int ownKey = 0;
    };

    /// Face-use nodes handed out from blocks of 1000; freed with the model.
    class FaceRefPool {
    public:
        FaceRef* Take(int face, FaceRef* next);
        /// Number of nodes handed out.
        int Used() const { return used; }

    private:
        static constexpr int BlockSize = 1000;
        ZTools::List<std::unique_ptr<FaceRef[]>> blocks;
        int used = 0;
    };

    ZTools::Dict<int, VertexData> vertices;
    int nextRetainedGroupId = 0;
    ZTools::Dict<int, EdgeData> edges;
    ZTools::Dict<EdgeKey, int> edgeIdByVertices;
    ZTools::Dict<int, FaceData> faces;
    ZTools::Dict<int, int> faceMates;
    FaceRefPool faceRefPool;
    ZTools::Dict<int, ZTools::List<int>> regionFaceGroups;
    ZTools::Dict<int, FaceGroupData> faceGroups;
    ZTools::Dict<int, EdgeCurveData> edgeCurves;
    ZTools::Dict<int, ZTools::Trivex> curveEndVertices;
    double reconAngle = 170.0;
    int lastEdgeId = 0;
    int maxVertexId = 0;
    int maxFaceId = 0;
    ZTools::Dict<int, ZTools::List<int>> vertexFaces;
    TopoReconParams reconParams;  ///< copied whole into every reconstruction run
    ZTools::Dict<int, RetainedGroup> retainedGroups;
    ZTools::Dict<int, int> retainedGroupOfFace;
    ZTools::Dict<int, int> retainedFaces;
    ZTools::Dict<int, int> vertexTags;
    ZTools::Dict<int, ZTools::SmallSet<int, 3>> regionSeedFaces;
    ZTools::Dict<int, ZTools::List<ZTools::UPair<int>>> facesByMinVertex;  ///< (face, position)
    ZTools::Dict<int, TrimmedFace> faceGeometry;
    ZTools::Dict<int, int> coincidentSetOf;
    ZTools::List<ZTools::SmallSet<int, 2>> coincidentSets;
    ZTools::Set<int> unzippedEdges;

    /// An empty model whose vertex ids so far reach initialMaxVertexId.
    explicit SolidModel(int initialMaxVertexId);
    SolidModel(const SolidModel&) = delete;
    SolidModel& operator=(const SolidModel&) = delete;
    ~SolidModel();

    /// The broken invariants, one per line, empty when the model is consistent:
    /// loops are closed chains of known edges whose face uses match the loops,
    /// the vertex-pair, vertex-to-face and duplicate-face indexes know every
    /// edge and face, and a face's geometry has the face's own loop (with
    /// everyFaceHasGeometry, every face has geometry).
    std::string CheckConsistency(bool everyFaceHasGeometry = false) const;

    /// Takes over the curves the other model has fitted (the model this one replaces):
    /// its edges that this model has unchanged are then not fitted again.
    void TakeCurveFits(SolidModel& from);

    // Building from facets and faces.

    /// Enters one flat triangle (corners in the given order at (u, v) = (0, 1),
    /// (0, 0), (1, 0)); a retained facet also gets its own retained group.
    /// Throws TopoFaceError, before anything changes, for a duplicate facet.
    void AddFacet(int faceId, int flags, int region0, int region1, int node0, int node1, int node2,
                  const ZTools::Trivex& p0, const ZTools::Trivex& p1, const ZTools::Trivex& p2,
                  bool retained);
    /// Builds the triangle's trimmed face over the patch and enters it.
    void AddTriangleFace(int faceId, int flags, int region0, int region1, const ZTools::List<int>& loop,
                         const ZTools::CubicBezSurf& surface);
    /// Enters a face with its geometry: vertices (positions replaced, flags
    /// OR-ed), topology and a copy of the face. Throws TopoFaceError, before
    /// anything changes, for a duplicate loop, a loop of fewer than two
    /// vertices or an inner loop not yet joined to the outer one. A face
    /// handed over as a temporary is moved in, not copied.
    void AddFace(int faceId, int flags, TrimmedFace face);
    /// AddFace of a face whose geometry waits, under fromId, among the
    /// entries faceGeometry adopted from a model that is dropped after: the
    /// geometry goes in where it lies instead of being moved. The entry must
    /// wait there. Throws as AddFace, the entry then still waiting.
    void AddAdoptedFace(int faceId, int flags, ZTools::Dict<int, TrimmedFace>::Adopted& geometry, int fromId);
    /// Enters the topology of a face loop: edges, face uses, indexes.
    /// Throws TopoFaceError, before anything changes, as AddFace.
    void AddFaceTopology(int faceId, int flags, int region0, int region1, const ZTools::List<int>& loop);
    /// Creates (or replaces) the face's record.
    void MakeFaceData(int faceId, int flags, int region0, int region1, const ZTools::List<int>& edgeLoop);
    /// A new retained-facet group of the faces with the FE facet's node ids.
    void NewRetainedGroup(const ZTools::List<int>& faceIds, const ZTools::List<int>& nodeIds);
    /// Adds a face to an existing retained-facet group (once).
    void AddFaceToRetainedGroup(int groupId, int faceId);

    // Removal, renumbering and small topology edits.

    /// Removes a face from every topology table and drops its geometry; no
    /// change for an absent face. Vertices and pair entries stay.
    void RemoveFace(int faceId);
    /// Takes the there-and-back spike at the vertex out of the face's loop
    /// (the face must exist). No change when no loop edge ends at the vertex
    /// or when the edges into and out of it are different edges.
    void RemoveSpikeVertex(int faceId, int vertexId);
    /// Gives vertex oldId the id newId in the topology and the face loops;
    /// the record of oldId stays, patch corner ids stay. No change when equal.
    void RenumberVertex(int oldId, int newId);
    /// A face-use node from the pool, linked in front of next; the new chain head.
    FaceRef* NewFaceRef(int faceId, bool reversed, FaceRef* next);
    /// Removes the first use of the face from the edge's chain and clears the
    /// edge's order; the edge record goes with its last use (the edge must exist).
    void RemoveFaceUse(int signedEdgeId, int faceId);
    /// Reverses the face's loop and swaps its regions; the caller reverses the
    /// face's geometry (TrimmedFace::Reverse). The face must exist.
    void FlipFace(int faceId);
    /// Enters the face under its smallest loop vertex in facesByMinVertex.
    void IndexFaceByMinVertex(int faceId);
    /// Rebuilds edgeIdByVertices from the edge records.
    void RebuildEdgeIdIndex();
    /// Splits the edge joining a and c at the new vertex: edge halves, face
    /// loops, face geometry and the vertex record (flags: kind, plus the bits
    /// both ends share). False, without change, when no edge joins a and c or
    /// the new vertex is one of them. A face geometry that cannot be split
    /// throws (TrimmedFace::WatertightMeshError) before anything changes.
    bool SplitEdgeAt(int a, int newVertex, int c, const ZTools::Trivex& position, int kind);
    /// SplitEdgeAt between the edge's own vertices; false for an absent edge.
    bool SplitEdge(int edgeId, int newVertex, const ZTools::Trivex& position, int kind);

    // Moving face vertices.

    /// Moves a vertex of the face to the position and makes the face's patch,
    /// (u, v) points and side curves follow. No change when the face has no
    /// geometry or the vertex is not on its loop.
    void MoveFaceVertex(int faceId, int vertexId, const ZTools::Trivex& newPosition);
    /// Keeps one entry of the face in the vertex's face list and puts the
    /// vertex onto the patch of the face meeting the face most steeply; every
    /// face of the vertex re-projects it and drops its space curves.
    void ReseatVertex(int faceId, int vertexId);

    // Topology reconstruction.

    /// Hands the faces, mates, coincident vertices, unzipped edges, vertex
    /// tags and retained groups to a new reconstruction, runs its passes,
    /// straightens unmatched retained sides (running again, a bounded number
    /// of times, after a vertex really moved) and applies its face flips.
    std::unique_ptr<TopoRecon> RunTopoRecon();
    /// Puts the outline vertices between two retained corners onto their
    /// chord where the strip between outline and chord cannot be
    /// triangulated; the vertices projected, in order. positionsChanged (when
    /// given) tells whether any position changed.
    ZTools::List<int> StraightenRetainedSides(const ZTools::List<ZTools::UPair<int>>& sides,
                                              bool* positionsChanged = nullptr);
    /// Reverses each listed face and its geometry (a face listed twice twice).
    void ApplyFaceFlips(const ZTools::List<int>& faceIds);

    /// One edge curve per edge group of the reconstruction, ids from nextId
    /// (advanced) in group order: chained spans, end vertices and (when
    /// `Fitted`) a fitted curve; edgeCurveOfEdge receives facet-edge id to
    /// edge-curve id.
    void BuildEdgeCurves(TopoRecon& recon, int& nextId, ZTools::Dict<int, int>& edgeCurveOfEdge,
                         EdgeCurveFits fits = EdgeCurveFits::Fitted);
    /// A spline through the chain following the faces' side curves where they
    /// exist; writes the curve parameters of every span.
    std::unique_ptr<ZTools::BSpline3D> FitEdgeCurve(EdgeCurveData& curveData) const;
    /// The points FitEdgeCurve fits the chain through; a single span's
    /// parameters are written here.
    ZTools::List<ZTools::Trivex> EdgeCurvePoints(EdgeCurveData& curveData) const;
    /// Writes the curve parameters of a chain of two or more spans on its fitted curve.
    void SetSpanParameters(EdgeCurveData& curveData, const ZTools::BSpline3D& curve) const;
    /// An edge curve waiting for its fit through the points.
    struct PendingCurveFit {
        EdgeCurveData* curve = nullptr;
        ZTools::List<ZTools::Trivex> points;
    };
    /// Fits every pending curve as FitEdgeCurve would, one after the other.
    void FitPendingCurves(ZTools::List<PendingCurveFit>& pending);

    /// One face group per face group of the reconstruction: its faces,
    /// regions, mate and boundary loops of signed edge-curve ids.
    void BuildFaceGroups(TopoRecon& recon, const ZTools::Dict<int, int>& edgeCurveOfEdge);
    /// Records the position of every vertex of the reconstruction's end-vertex groups.
    void CollectCurveEndVertices(const TopoRecon& recon);

    // Queries (ids are taken by absolute value).

    /// The vertex loop of a face (the face must exist).
    ZTools::List<int> FaceVertices(int faceId) const;
    /// The ids of all faces, in face table order.
    ZTools::List<int> FaceIds() const;
    /// The loop seen from the region: forward from region0, backward from
    /// region1 (starting at the last loop vertex), empty from any other.
    ZTools::List<int> FaceVerticesFrom(int region, int faceId) const;
    /// A face with the loop in the same cyclic order and direction, or -1.
    int FindFaceByVertices(const ZTools::List<int>& loop) const;
    /// (smallest vertex id, index of its first occurrence); the loop must not be empty.
    static ZTools::UPair<int> MinVertexOfLoop(const ZTools::List<int>& loop);
    /// The edge id of the vertex pair; a new pair gets the next id (no edge record).
    int EdgeId(int a, int b);
    /// The edge id of the vertex pair, or -1 when the pair has none (no new id).
    int FindEdgeId(int a, int b) const;
    /// The signed face uses of an edge, in chain order (the edge must exist).
    ZTools::List<int> EdgeFaces(int edgeId) const;
    /// The face uses of the edge joining a and b; empty when there is none.
    ZTools::List<int> FacesOfVertexPair(int a, int b) const;
    /// The (u, v) curve of the face's side from a to b, or null.
    const ZTools::BSpline3D* FaceSideCurve(int faceId, int a, int b) const;
    /// The face geometry's loop (the face must have geometry).
    const ZTools::List<int>& FaceLoopVertexIds(int faceId) const;
    /// Side tangent and across direction of the face's side a -> b at t; zero
    /// vectors when the face has no geometry.
    ZTools::UPair<ZTools::Trivex> FaceSideFrame(int faceId, int a, int b, double t) const;
    /// Pairs of consecutive face uses around the edge that enclose a sector
    /// without a region. Throws TopoOrientError when the uses cannot be ordered.
    ZTools::List<ZTools::UPair<int>> OpenWedgesAroundEdge(int edgeId);
    /// The signed twin ids of an edge curve; empty when absent.
    ZTools::List<int> TwinsOfEdgeCurve(int curveId) const;
    /// The twins of curve c that occur in a loop of face group g, once per occurrence.
    ZTools::List<int> TwinsInFaceGroup(int curveId, int faceGroupId) const;
    /// The first kind-0 twin of curve c recorded for face group |g|, or 0.
    int TwinInFaceGroup(int curveId, int faceGroupId) const;
    /// Whether the vertex is the entry vertex of an edge of the face's loop.
    bool FaceHasVertex(int faceId, int vertexId) const;
    /// Shortest vertex path from start to target along face loop sides,
    /// ignoring paths of twice the straight distance or more; just the two
    /// vertices when they are loop neighbours, the start alone when no path exists.
    ZTools::List<int> ShortestVertexPath(int start, int target) const;
    /// Whether the side the flags pick (region1 when equal, region0 when not) has no region.
    static bool SideIsEmpty(bool flagA, bool flagB, const FaceData& face);
    /// The largest face id in a retained group; 0 when none.
    int MaxRetainedFaceId() const;
    /// Curve tree over the crease, boundary and non-manifold edges (owned by the caller).
    std::unique_ptr<ZTools::SearchTreeBezCurve> BuildEdgeCurveTree() const;
    /// Patch tree over the faces that bound a region; null when there is none.
    std::unique_ptr<ZTools::SearchTreeSpline> BuildFaceSurfaceTree() const;

    // Face order around an edge.

    /// Region on the side a signed face use leads with: region0 for +f, region1 for -f.
    static int LeadRegion(const FaceData& face, int use) { return use > 0 ? face.region0 : face.region1; }
    /// Region on the other side of the use.
    static int TrailRegion(const FaceData& face, int use) { return use > 0 ? face.region1 : face.region0; }
    /// The edge of a signed id with its start and end vertex in the id's direction.
    EdgeData& EdgeEnds(int signedEdgeId, int& start, int& end);
    /// Measure of direction b seen from a in the x-y plane: cos of half the
    /// counter-clockwise angle, signed; smaller means a larger angle.
    static double HalfAngleCosine(const ZTools::Trivex& a, const ZTools::Trivex& b);
    /// Geometric neighbours of a face use around the edge (signed like the
    /// use): the face just clockwise (before) and counter-clockwise (after).
    void FinNeighbours(int faceUse, int signedEdgeId, int& before, int& after);
    /// Unit direction in which the face use lies across the edge from start
    /// to end (tangent its direction along the edge): the patch's across
    /// direction at the side's middle, or, where the patch folds back over the
    /// edge (every vertex off the edge behind that direction), the direction
    /// to the face's farthest vertex off the edge.
    ZTools::Trivex FinTowardsFace(int faceUse, int start, int end, const ZTools::Trivex& tangent) const;
    /// Relinks the edge's face uses into radial order (by region keys, or by
    /// geometry). Throws TopoOrientError, leaving the chain as it was, when
    /// the uses do not form one ring.
    void OrderEdgeFaces(int edgeId, EdgeData& edge, bool geometricOnly);
    /// The face uses before and after the given one around the edge, ordering
    /// the edge first when needed; prev and next stay unchanged when the use
    /// is not on the edge, and are 0 for a single use.
    void FaceNeighboursAtEdge(int faceUse, int signedEdgeId, int& prev, int& next, bool geometricOnly);

    // Facet split, spike repair, unzipping and the triangulated copy.

    /// Loop-index pair (smaller first) of an edge of a face's triangulation to
    /// its points at one and two thirds of the way from the smaller index.
    using SidePoints = TrimmedFace::EdgeThirds;
    /// Vertex-id pair of a face side to its two interior points, ordered from
    /// the smaller vertex id to the larger.
    using SharedSides = ZTools::Dict<EdgeKey, ZTools::Pair<ZTools::Trivex, ZTools::Trivex>>;

    /// One new face per triangle of the source face's triangulation, each with
    /// a patch through the triangle's corners and side points that follows the
    /// source surface, entered into the target from nextFaceId on (advanced)
    /// with the source face's flags and regions. With checkFolds, false and
    /// nothing entered when a triangle's boundary folds.
    bool SplitIntoFacets(bool checkFolds, int sourceFaceId, const FaceData& sourceFace, const TrimmedFace& source,
                         const SidePoints& sidePoints, int& nextFaceId, SolidModel& target) const;
    /// Takes at most one out-and-back spike out of each face boundary; a face
    /// that is nothing but the spike and one more vertex is removed.
    void RemoveLoopSpikes();
    /// Splits each side of the face that separates filled from empty space
    /// into one edge per run of faces around it. The face's loop vertices go
    /// into cutCorners (between two unzipped sides) or otherCorners; keptSides
    /// (cleared first) receives the sides neither unzipped now nor before.
    /// Throws TopoFaceError when the face is missing.
    void UnzipFaceEdges(int pairedFace, int face, ZTools::List<int>& cutCorners, ZTools::List<int>& otherCorners,
                        ZTools::List<ZTools::UPair<int>>& keptSides);
    /// Splits the vertex into one vertex per fan of faces sharing edges at it;
    /// the new ids (givenId for the first when given, else ++*vertexCounter)
    /// go to newVertices. The fan of keepFace keeps the vertex when givenId and
    /// keepFace are both given, else the first fan does.
    void UnzipVertex(ZTools::List<int>& newVertices, int vertex, int givenId, int keepFace, int* vertexCounter);
    /// Marks the faces reached from the face use across the edge and the
    /// face's other side at the vertex, recursively, stopping at faces the
    /// stop map ties to the face they are reached from.
    void CollectFanAtVertex(int vertex, int faceUse, int edgeId, const ZTools::Dict<int, int>& stopFaces,
                            ZTools::Dict<int, int>& visitedFaces, ZTools::Dict<int, int>& reachedFaces,
                            ZTools::Dict<int, int>& crossedEdges);
    /// A new model (owned by the caller) in which every face is a triangle with
    /// its own patch; shared sides get the same interior points on both sides.
    /// Rewrites the triangulation of this model's non-triangle faces and raises
    /// maxFaceId to the last id issued. Throws TrimmedFace::WatertightMeshError
    /// when a face cannot be triangulated.
    std::unique_ptr<SolidModel> TriangulatedCopy();
    /// The face's side points for the copy: a side of the face's loop takes the
    /// points the shared table holds for its vertex pair, or enters its own
    /// there; interior edges keep theirs.
    static void ShareSideCurves(SidePoints& out, const TrimmedFace& face, const SidePoints& sidePoints,
                                SharedSides& shared);

    // Topology rebuild and edge-curve twins.

    /// Runs the reconstruction and replaces the edge curves, face groups,
    /// twins and face groups of each region with its results (curve end
    /// vertices are added). Passes on what the reconstruction throws; the
    /// earlier geometric layer then stays as it was.
    void RebuildTopology(EdgeCurveFits fits = EdgeCurveFits::Fitted);
    /// Records kind-0 twins among the curves of each face group's loops
    /// (groups of exactly two faces are not searched).
    void FindTwinsInFaceGroups();
    /// Records kind-1 twins between the curves of each mated face group and
    /// those of its mate (groups of exactly two faces are not searched).
    void FindTwinsBetweenMates();

    // Smooth geometry: feature curves and face patches.

    /// Rebuilds the topology, refits the edge curves through their vertices
    /// and gives every triangular face a cubic patch that is smooth inside
    /// its face group and follows the edge curves along its creases. The
    /// rebuild's edge curves follow the surfaces the patches replace; a caller
    /// that rebuilds the topology before it reads them passes `Unfitted`.
    void FitSmoothGeometry(EdgeCurveFits fits = EdgeCurveFits::Fitted);
    /// A curve per edge curve through its vertices (resampled evenly, ends
    /// trimmed to the end vertices of an open chain) into fittedCurves; the
    /// spans get the parameters of their vertices on it.
    void FitFeatureCurves(ZTools::Dict<int, ZTools::BSpline3D>& fittedCurves);
    /// Vertex normals per face group (split into sectors where edge curves
    /// cross the group) and one patch per triangular face into patches.
    void FitFacePatches(const ZTools::Dict<int, ZTools::BSpline3D>& fittedCurves,
                        ZTools::Dict<int, ZTools::CubicBezSurf>& patches) const;

    // Corner vertices, quad side splits, retained groups, tags, regions and copies.

    /// Inserts the value right after list[index] (appends after the last
    /// element); the index must be valid.
    static void InsertAfter(int value, ZTools::List<int>& list, int index);
    /// Gives face f the new corner vertex g at the position in place of its
    /// corner a: f's two sides at a now end at g, and every face across those
    /// sides runs on from a to g along the edge a-g, so the model stays closed.
    /// g may be the vertex before or after a on f's loop: that side of f
    /// collapses. A g without a vertex record gets one (position, a's flags).
    /// Throws TopoUpdateError, before any change, when f is missing, a is not
    /// on f's loop, g equals a, or a is the tip of a spike.
    void InsertCornerVertex(int a, int f, int g, const ZTools::Trivex& position);

    /// Splits the long sides q0-q1 and q2-q3 of the quad of two triangle
    /// faces at their middles (reusing a midpoint a neighbour's split made)
    /// and replaces the two faces by four to six triangles with new patches,
    /// using any midpoints on the short sides. mids receive the vertex ids of
    /// the midpoints of q0-q1 and q2-q3; newFaces the new face ids in the
    /// order made (the two old ids first, then ids above maxFaceId). Throws
    /// TopoUpdateError, before any change, when either triangle is missing.
    void SplitQuadSides(const int quad[4], int mids[2], ZTools::List<int>& newFaces);
    /// Each face of the vertex whose loop is its patch triangle with vertices
    /// on the sides (a neighbour's split put the vertex there) becomes one
    /// triangle face per triangle of its loop, each with the part of the
    /// patch under it; the first keeps the face's id, the others get ids
    /// above maxFaceId, appended to newFaces. Faces with an inner loop, or
    /// with a loop point off the patch's sides, stay as they are.
    void SplitFacesAtSideVertex(int vertex, ZTools::List<int>& newFaces);
    /// The patch point at the middle of side 0, 1 or 2 in the (u, v) plane.
    static ZTools::Trivex PatchSideMidpoint(int side, const ZTools::CubicBezSurf& patch);
    /// The ten points, in control-point order, of one new triangle of a quad
    /// split (half 0 left, 1 right; piece 0 to 4) on the Coons blend of the
    /// quad's four sides: bottom side k1 of patch1, top side k2 of patch2.
    static std::array<ZTools::Trivex, 10> SubPatchPoints(int half, int piece, bool forward, bool thirdIsQ2, int k1,
                                                         int k2, const ZTools::CubicBezSurf& patch1,
                                                         const ZTools::CubicBezSurf& patch2);

    /// Gives the face new regions, in the face record and in its geometry's
    /// copy (each copied region follows the face region it equalled). Throws
    /// TopoFaceError when the face is missing.
    void SetFaceRegions(int faceId, int newRegion0, int newRegion1);
    /// Replaces the face's patch; no change when the face has no geometry.
    void SetFaceSurface(int faceId, const ZTools::CubicBezSurf& patch);
    /// ORs tag bit 2 (second) or bit 1 into the vertex's tags.
    void SetVertexTag(int vertexId, bool second);
    /// ORs tag bit 4 into the vertex's tags.
    void SetVertexTag4(int vertexId);
    /// ORs every vertex's tags of the other map into this model's tags.
    void MergeVertexTags(const ZTools::Dict<int, int>& otherTags);
    /// A new retained group of the faces and facet nodes. Any group one of
    /// the faces belonged to is deleted, and its other faces lose their map
    /// entries.
    void AddRetainedGroup(const ZTools::List<int>& faceIds, const ZTools::List<int>& nodeIds);
    /// Replaces the face-to-group map; the next group id follows the largest
    /// group id in use.
    void SetRetainedGroupOfFace(const ZTools::Dict<int, int>& groupOfFace);
    /// The face's place in its retained group goes to the new faces (the face
    /// was cut into them); no change for a face in no group.
    void ReplaceFaceInRetainedGroup(int faceId, const ZTools::List<int>& newFaces);
    /// Brings another model's retained groups in under fresh ids above the
    /// largest here, in the order its face map first names them.
    void MergeRetainedGroups(const ZTools::Dict<int, int>& otherGroupOfFace,
                             const ZTools::Dict<int, RetainedGroup>& otherGroups);
    /// A new empty model with this model's reconstruction parameters and, with
    /// withBookkeeping, copies of its vertex tags and retained-facet data.
    std::unique_ptr<SolidModel> NewEmptyLike(bool withBookkeeping) const;
    /// A deep copy (owned by the caller): every table, the edge ids and the
    /// order of the face uses around each edge included.
    std::unique_ptr<SolidModel> Clone() const;

    // Region shells, face-side walks and region assignment.

    /// The faces around the region reached edge by edge from the face (or,
    /// when it does not exist, from the first face bounding the region):
    /// faceSides gets face -> 0 (region on its region0 side) or 1, vertices
    /// their vertex ids. False when closedOnly and an open edge was met (not
    /// at a face carrying -4). Throws TopoFaceRegionError when the face
    /// bounds neither side with the region.
    bool CollectRegionShell(int faceId, int region, ZTools::Dict<int, int>& faceSides,
                            ZTools::Dict<int, int>& vertices, bool closedOnly);
    /// The shells of every seed face of the region (regionSeedFaces, which
    /// must hold the region), gathered; false as soon as a shell is open
    /// where closedOnly forbids it.
    bool CollectRegionShells(int region, ZTools::Dict<int, int>& faceSides, ZTools::Dict<int, int>& vertices,
                             bool closedOnly);
    /// The face sides facing one space, walked from side +f (-f when flip is
    /// 1) across edges in geometric order and around open edges: face -> 1
    /// (region0 side reached), 2 (region1 side) or 3.
    ZTools::Dict<int, int> CollectFaceSides(int faceId, int flip);
    /// The shells (face -> side as CollectRegionShell) of the face sides carrying -4.
    ZTools::List<ZTools::Dict<int, int>> SpecialRegionShells();
    /// Writes the region into every face side facing the space of the start
    /// side (region1 side when side is 1) and ORs the reached side bits into
    /// reached; a face at whose open edge the walk turns gets both sides (bits 3).
    void FloodRegion(int faceId, int side, int regionId, ZTools::Dict<int, int>& reached);
    /// Floods every pending space whose sides carry -2, -3 or -5 with the
    /// innermost candidate region (keys of regions) containing it. True when
    /// pending ends empty, false when only other sides remain. Throws
    /// NotInsideError when a pass settles nothing.
    bool AssignEnclosingRegions(ZTools::Dict<int, int>& pending, const ZTools::Dict<int, int>& regions);
    /// Gives every face side the region of the space it faces after an
    /// insertion: new ids for -6 spaces and for separated spaces of one
    /// region, faces with -6 on both sides removed. The new regions with
    /// their origin (-6, or the region split off from). Throws NotInsideError.
    ZTools::List<ZTools::UPair<int>> AssignRegions();
    /// AssignRegions with the caller's table of face -> side bits assigned
    /// (cleared first; faces still pending stay in it).
    ZTools::List<ZTools::UPair<int>> AssignRegions(ZTools::Dict<int, int>& pending);

private:
    friend class ZTools::EditCheck<SolidModel>;
    /// Stops the program when CheckConsistency finds a broken invariant; a
    /// check of the test build only, run when a public edit returns.
    void AssertConsistent() const;
    /// Size of the model for the edit check: its faces.
    long EditCheckSize() const { return faces.Count(); }
    /// Public edits in progress (an edit calling another counts once).
    mutable int editDepth = 0;
    /// The edge and feature curves fitted so far, by their points.
    mutable CurveFitMemo curveFits;
    /// The face-side walk of CollectFaceSides and FloodRegion; writes the
    /// region into every reached side when one is given.
    void WalkFaceSides(int startSide, const int* regionToWrite, ZTools::Dict<int, int>& reached);
    /// The walk's faces, each once in the order first met, with their reached side
    /// bits (1, 2 or 3): what it ORs into a table, for passes that only read it.
    ZTools::List<ZTools::UPair<int>> WalkFaceSides(int startSide, const int* regionToWrite);
    /// FloodRegion with the reached sides handed back in the walk's order.
    ZTools::List<ZTools::UPair<int>> FloodRegionSides(int faceId, int side, int regionId);
    /// ORs side bits into the face's entry (entered when absent).
    static void OrSideBits(ZTools::Dict<int, int>& table, int faceId, int bits);
    /// ORs the reached side bits (face, bits) of a walk into the pending faces; a
    /// face with both sides assigned leaves pending.
    static void MarkReachedSides(ZTools::Dict<int, int>& pending, const ZTools::List<ZTools::UPair<int>>& reached);
    /// A point inside the face, away from its loop.
    ZTools::Trivex FaceInteriorPoint(int faceId) const;
    /// Enters the regions met without a seed (split-off spaces) with the face
    /// their space was flooded from, and drops seeds that no longer bound
    /// their region (a region left without any takes its flooded face).
    void RefreshRegionSeeds(const ZTools::Dict<int, int>& seeds);
    /// Removes the faces with -6 on both sides and gives each space behind a
    /// -6 side a new region (appended to created as (id, -6)).
    void MakeRegionsOfNewSpaces(ZTools::Dict<int, int>& pending, int& nextRegion,
                                ZTools::List<ZTools::UPair<int>>& created);
    void UnindexFace(int faceId, int minVertex);
    void FillTopoRecon(TopoRecon& recon);
    void StartClosedCurveAtEnd(TopoRecon& recon, EdgeCurveData& curve);
    const ZTools::BSpline3D* SpanSideCurve(const EdgeSegData& span, const ZTools::CubicBezSurf*& surface) const;
    ZTools::List<int> RetainedOutline(const RetainedGroup& group) const;
    void ReplaceSplitEdge(int faceId, int oldEdge, int first, int second, bool reused);
    void EnterVertex(int vertexId, const ZTools::Trivex& position, int flags);
    bool RepeatsExistingFace(const ZTools::List<int>& loop) const;
    void RefuseBadLoop(const ZTools::List<int>& loop) const;
    /// AddFace up to the geometry's own entry: checks, vertices, topology.
    void EnterFaceOf(int faceId, int flags, const TrimmedFace& face);
    /// AddFaceTopology of a loop RefuseBadLoop has let through.
    void EnterFaceTopology(int faceId, int flags, int region0, int region1, const ZTools::List<int>& loop);
    const TrimmedFace& GeometryOf(int faceId) const;
    void DropStalePassages(int faceId, int vertexId);
    void UnzipEdgeRuns(int face, int signedEdge);
};

/// A pair key (a, b) hashes as the int a × 65536 + b.
inline std::int32_t DictHash(const SolidModel::EdgeKey& key)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(key.lo) * 65536u
                                     + static_cast<std::uint32_t>(key.hi));
}

/// Point of the bilinearly blended Coons patch over the unit square whose
/// sides run counter-clockwise: p along v = 0 from (0, 0), q along u = 1,
/// r along v = 1 from (1, 1), s along u = 0 from (0, 1).
ZTools::Trivex CoonsPatchPoint(const ZTools::Vec2D& uv, const ZTools::CubicBezCurve& p,
                               const ZTools::CubicBezCurve& q, const ZTools::CubicBezCurve& r,
                               const ZTools::CubicBezCurve& s);

} // namespace Msh3D
