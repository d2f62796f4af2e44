#pragma once
#include "base/BlockPool.h"
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "base/Vec2D.h"
#include "geometry/CubicBezCurve.h"
#include "geometry/CubicBezSurf.h"
#include "mesher/frontend/TemplateParams.h"

#include <cstdint>
#include <memory>

namespace ZTools {

class FlawGeometry;
class GeoSearchTree;
class SearchTreeSpline;

/// The editable form of a crack surface: cubic triangular patches with explicit
/// vertices, edges and faces, the crack fronts marked on the edges, and the
/// template and symmetry settings that travel with the flaw. Edge and face ids
/// come from counters that only grow, so ids picked by a user stay valid across
/// edits that delete and re-add faces. Derived tables are caches that every
/// change of faces, edges, patches or fronts drops.
///
/// `templateRadii` holds one crack-front template radius per front id.
class EditCrackGeom {
public:
    /// One face's use of an edge; `face` is negated when the face runs the edge
    /// against the edge's own direction.
    struct FaceUse {
        int face = 0;
        FaceUse* next = nullptr;
    };
    /// An edge between two vertices, in the direction of the face that made it.
    struct Edge {
        int startVertex = 0;
        int endVertex = 0;
        FaceUse* uses = nullptr; ///< newest use first
        int front = -1;          ///< front id, -1 off every front
    };
    /// A face: its signed edge ids (edge i runs from face vertex i to i + 1) and patch.
    struct Face {
        int edge[3] = {};
        CubicBezSurf patch;
    };
    /// An entry of the edge-curve table.
    struct EdgeCurveEntry {
        CubicBezCurve curve;
        int front = -1;
    };
    /// A face's vertex triple sorted ascending: a triple is a face at most once.
    struct TripleKey {
        int a = 0;
        int b = 0;
        int c = 0;
        bool operator==(const TripleKey&) const = default;
        friend std::int32_t DictHash(const TripleKey& key)
        {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(key.a) * 961u
                                             + static_cast<std::uint32_t>(key.b) * 31u
                                             + static_cast<std::uint32_t>(key.c));
        }
    };
    /// A front chain: its front id and vertex ids in chain order (a closed chain
    /// repeats its first id at the end).
    using FrontChain = Pair<int, List<int>>;
    /// The two points of an edge at one and two thirds, the one nearer the lower
    /// vertex id first, under the sorted vertex pair.
    using EdgeThirds = Dict<UPair<int>, UPair<Trivex>>;

    /// An empty model over the body's search tree (not owned; may be null).
    explicit EditCrackGeom(GeoSearchTree* body = nullptr);
    /// The flaw's surface, fronts and settings (see the construction notes in the source).
    EditCrackGeom(const FlawGeometry& flaw, GeoSearchTree* body);
    /// A deep copy with the same ids, counters and settings and no caches.
    EditCrackGeom(const EditCrackGeom& other);
    EditCrackGeom& operator=(const EditCrackGeom& other);
    ~EditCrackGeom();

    // Primitive changes.

    /// Empties the topology and resets the counters; settings and body stay.
    void Clear();
    /// Stores or overwrites a vertex and raises maxVertexId to its id.
    void InsertVertex(int id, const Trivex& point);
    /// Adds the triangle with a copy of the patch; returns its id, or the id of
    /// the face that already has the same vertex triple (then nothing changes).
    int AddFace(int va, int vb, int vc, const CubicBezSurf& patch);
    /// AddFace with a patch whose sides follow the curves of existing edges and
    /// run straight where there is no edge yet.
    int AddFaceOnEdges(int va, int vb, int vc);
    /// AddFace with the given corners; curve i (or a straight side when null)
    /// runs from corner i to corner i + 1.
    int AddTriangle(const int ids[3], const Trivex corners[3], const CubicBezCurve* const curves[3]);
    /// Two triangles split along the shorter diagonal (corners 1-3 on a tie);
    /// curve i runs from corner i to corner (i + 1) mod 4.
    void AddQuad(const int ids[4], const Trivex corners[4], const CubicBezCurve* const curves[4]);
    /// Removes the face (nothing for an absent id); with the flag, vertices left
    /// without faces go too. Edges without uses go; their ids stay bound to the pair.
    void DeleteFace(int face, bool dropLonelyVertices);
    /// The face, or null.
    Face* FindFace(int face);
    const Face* FindFace(int face) const;
    /// The id bound to the vertex pair; a new id is reserved for a new pair.
    int EdgeId(int a, int b);
    /// Straight distance between the ends of the edge (sign ignored).
    double EdgeLength(int edge) const;
    /// The edge's curve from its startVertex to its endVertex; the zero curve
    /// for a negative id.
    CubicBezCurve EdgeCurve(int edge) const;
    /// Drops the five caches.
    void InvalidateCaches();
    /// The faceIds key of a vertex triple.
    static TripleKey SortedTriple(int a, int b, int c);

    // Queries.

    /// The edges of the vertex's faces that end at it, once each: +e when the
    /// vertex is the edge's startVertex, -e otherwise.
    List<int> VertexEdges(int vertex) const;
    /// The signed face uses of the edge, newest first.
    List<int> EdgeFaces(int edge) const;
    /// The two boundary edges at the vertex (signed as in VertexEdges), or
    /// (-1, -1) when the vertex has other than two.
    UPair<int> BoundaryEdgesAtVertex(int vertex) const;
    /// The edges with exactly one face use (cached; value 0).
    const Dict<int, int>& BoundaryEdgeTable() const;
    /// Vertices on a boundary edge, true when one of those edges lies on a front.
    Dict<int, bool> BoundaryVertexTable() const;
    /// Boundary vertices off every front that the body does not classify as outside.
    Dict<int, Trivex> LooseBoundaryVertices() const;
    /// The fronts as vertex chains, joined by shared vertices.
    List<FrontChain> FrontChains() const;
    /// Pairs of vertices (smaller id first) closer than 1e-12 times the typical edge length.
    List<UPair<int>> CoincidentVertexPairs() const;
    /// Every edge's curve and front (cached).
    const Dict<int, EdgeCurveEntry>& EdgeCurveTable() const;
    /// Every face's patch (cached; valid until the next change).
    const Dict<int, const CubicBezSurf*>& FacePatchTable() const;
    /// Mean patch area from the normal at the patch centre; 0 without faces.
    double MeanFaceArea() const;
    /// The corner-triangle area of every face, by id and as (face, area) in table order.
    void FaceAreas(Dict<int, double>& areaTable, List<Pair<int, double>>& areaList) const;
    /// Unit mean of the patch normals of the listed faces at their corner at the vertex.
    Trivex VertexNormal(const List<int>& faces, int vertex) const;
    /// The first segment that the 2D segment a-b crosses within the tolerance:
    /// its index (-1 for none) and the parameters t on a-b and s on the segment.
    static void FirstSegmentCrossing(const Vec2D& a, const Vec2D& b, const List<UPair<Vec2D>>& segments,
                                     double tolerance, double& t, double& s, int& index);

    // Picking, vertex edits and fronts.

    /// The face's vertex ids in face order.
    void FaceVertices(int face, int vertices[3]) const;
    /// The boundary vertex nearest to the line through a and b, or -1.
    int PickBoundaryVertex(const Trivex& a, const Trivex& b) const;
    /// The edge nearest to the line through a and b whose closest point lies on it, or -1.
    int PickEdge(const Trivex& a, const Trivex& b) const;
    /// The face hit first along the segment a-b, or -1.
    int PickFace(const Trivex& a, const Trivex& b) const;
    /// A new vertex at the point; returns its id.
    int AddVertex(const Trivex& point);
    /// Moves the vertex and rebuilds every patch: edges off the fronts become straight.
    void PullVertex(int vertex, const Trivex& point);
    /// Proposed pull displacement of a boundary vertex and the points it was taken from.
    Trivex PullDirection(int vertex, List<Trivex>& neighbours) const;
    /// Joins the nearest vertex within a thousandth of the vertex's shortest edge
    /// into the vertex; nothing without such a partner.
    void MergePoints(int vertex);
    /// Puts the edge (sign ignored) on the front, -1 takes it off any front. A
    /// front id without a radius takes the mean radius of the fronts the edge
    /// touches, 0.01 when there is none.
    void SetEdgeFront(int edge, int front);
    /// Edge id to front id of every front edge (cached).
    const Dict<int, int>& FrontEdgeTable() const;
    /// Edges between two faces whose centre normals differ by more than 180° - angle.
    List<int> SharpEdges(double angleDegrees) const;

    // Whole-surface operations.

    /// Moves interior vertices to the mean of their neighbours; boundary vertices
    /// and boundary edge shapes stay, other edges become straight.
    void Smooth();
    /// Projects the surface onto its best-fit plane; a positive distance pushes
    /// the free boundary outward in the plane. Nothing without faces.
    void Flatten(double distance);
    /// Removes small, flat interior vertices of low valence and refills their holes.
    void Coarsen(bool allowValenceFive);
    /// The removable vertices with the unit mean normal of their faces.
    void FindRemovableVertices(Dict<int, Trivex>& removable, bool allowValenceFive) const;
    /// Removes the listed vertices (keys only) and refills each hole with fewer faces.
    void RemoveVertices(const Dict<int, Trivex>& removable);
    /// Splits the face into three at its centre; nothing for an absent face.
    void SplitFace(int face);
    /// Splits the edge and every face on it at the edge's midpoint; nothing for an absent edge.
    void SplitEdge(int edge);

    // Front advance.

    /// Adds a strip of faces between each front and its new points (key front id
    /// + 1) and makes the new points the front; returns the added vertex triples
    /// in the triangulator's order. Nothing when the counts of fronts and point
    /// lines differ. A strip that cannot be meshed leaves its front as it was.
    List<List<int>> AdvanceFronts(const Dict<int, List<Trivex>>& newFrontPoints);

    // Clean-up after growth and export.

    /// Deletes faces dangling outside the body (with a body), then fills notches
    /// of the free boundary.
    void CleanAfterGrowth(GeoSearchTree* body);
    /// Trims faces outside the body at the front ends, layer by layer; the
    /// table receives the front-end vertices next to trimmed faces.
    void TrimAfterGrowth(GeoSearchTree* body, Dict<int, int>& trimmedEnds);
    /// Deletes outside faces beside the free boundary and isolated outside faces.
    void DeleteDanglingFaces(GeoSearchTree& body);
    /// One trimming layer; true when a face was deleted.
    bool TrimFaceLayer(GeoSearchTree& body, Dict<int, int>& trimmedEnds);
    /// Fills concave notches of the free boundary larger than the reference area.
    void FillBoundaryNotches();
    /// 1.55 times the median length of the boundary edges not on front 0; 0 without such edges.
    double BoundaryTolerance(const Dict<int, int>& boundaryEdges) const;
    /// Whether the face lies outside the body with at least two boundary edges.
    bool IsOutsideFace(int face, const Dict<int, bool>& boundaryVertices, const Dict<int, int>& boundaryEdges,
                       GeoSearchTree& body, double tolerance, bool refuseFrontVertices) const;
    /// A new flaw of the model's kind with its patches, fronts (ascending front
    /// id, each with its template parameters), radii, symmetry, bi-material and anchors.
    std::unique_ptr<FlawGeometry> ToFlawGeometry() const;

    // The model.

    Dict<int, Trivex> vertices;
    Dict<int, Edge> edges;
    Dict<UPair<int>, int> edgeIds;
    Dict<int, Face> faces;
    Dict<TripleKey, int> faceIds;
    BlockPool<FaceUse, 1000> faceUsePool;
    Dict<int, List<int>> vertexFaces;
    GeoSearchTree* body = nullptr;
    int maxVertexId = 0;
    int lastEdgeId = 0;
    int lastFaceId = 0;
    mutable std::unique_ptr<Dict<int, EdgeCurveEntry>> edgeCurveCache;
    mutable std::unique_ptr<Dict<int, const CubicBezSurf*>> facePatchCache;
    mutable std::unique_ptr<Dict<int, int>> frontEdgeCache;
    mutable std::unique_ptr<Dict<int, int>> boundaryEdgeCache;
    mutable std::unique_ptr<SearchTreeSpline> faceTree;
    bool symmetryFlag = false;
    String symmetrySurfName;
    int symmetrySurfType = 0;
    bool biMaterialFlag = false;
    double biMaterialAngle = 0.0;
    int flawKind = 0;
    Dict<int, double> templateRadii;
    List<int> anchorNodes;
    List<Trivex> anchorPoints;
    List<TemplateParams> frontTemplates;

private:
    void CopyFrom(const EditCrackGeom& other);
    /// The third points of every edge: boundary edges (with the flag only those
    /// on a front) keep their curves, the others get the straight thirds of
    /// their current ends.
    EdgeThirds EdgeThirdPoints(bool frontEdgesOnly) const;
    /// Every face's patch from its corners and its edges' third points.
    void RebuildPatches(const EdgeThirds& thirds);
    /// The edge between a and b gets the front id again when it exists.
    void RestoreFront(int a, int b, int front);
    /// Number of face uses of the edge.
    int UseCount(int edge) const;
    /// Removes v and refills its hole; false (nothing changed) when the hole's
    /// ring does not close or folds.
    bool RemoveVertex(int vertex);
};

/// Distance from q to the infinite line through a and b (a pick ray has no ends).
double DistanceToPickLine(const Trivex& a, const Trivex& b, const Trivex& q);
/// The parameters s on the line a-b and r on the line p-q of the closest points
/// of the two infinite lines; both 0 when the lines are (nearly) parallel.
void ClosestLineParameters(const Trivex& a, const Trivex& b, const Trivex& p, const Trivex& q, double& s, double& r);

/// Cuts the part of the source surface inside the circle (seen along the normal
/// of its best-fit plane) out of it, meshed afresh with flat patches; the circle
/// becomes a front where it runs inside the source. The source is not changed;
/// a source without faces gives a model without faces.
std::unique_ptr<EditCrackGeom> MapCrackToSurface(const EditCrackGeom& source, double radius, const Trivex& centre);

} // namespace ZTools
