#pragma once
#include "base/BlockPool.h"
#include "base/Dict.h"
#include "base/List.h"
#include "base/Trivex.h"

#include <iosfwd>

namespace Msh3D {

class BezHull;

/// Convex hull of the control points of one cubic curve (4 points) or one
/// cubic triangular patch (10 points): a QuickHull on half-edges with conflict
/// lists, falling back to a planar polygon for flat nets and, for curves, to
/// the chord. A local object: construct, generate once, build the hull record.
///
/// Records come from pools owned by the generator; removing one from its table
/// takes it out of the hull but keeps it readable until the generator dies, so
/// the merge passes and the reassignment of one insertion can still read faces
/// removed earlier in that insertion.
class BezHullGen {
public:
    struct Face;
    struct Edge;

    /// An input point; in `claimed` or `unclaimed` through prev and next.
    struct Vertex {
        int id = 0;
        ZTools::Trivex point;
        Vertex* prev = nullptr;
        Vertex* next = nullptr;
        Face* face = nullptr; ///< owner of the conflict run holding it (solid hull)
        Edge* edge = nullptr; ///< the same for a planar hull
    };

    /// One half of an edge; its tail is the head of `prev`.
    struct HalfEdge {
        int id = 0;
        Vertex* head = nullptr;
        Face* face = nullptr; ///< null for the outer half-edges of a planar hull
        Edge* edge = nullptr; ///< planar hulls only
        HalfEdge* next = nullptr;
        HalfEdge* prev = nullptr;
        HalfEdge* opposite = nullptr;
    };

    /// Face status values.
    static constexpr int Visible = 0;
    static constexpr int Deleted = 1;
    static constexpr int NonConvex = 2;

    /// A face: its cycle runs counter-clockwise seen from outside.
    struct Face {
        int id = 0;
        ZTools::Trivex normal;
        ZTools::Trivex centroid;
        double offset = 0.0; ///< normal·x + offset = 0 on the plane
        double area = 0.0;   ///< twice the polygon's area
        Vertex* outside = nullptr;
        int status = Visible;
        HalfEdge* he0 = nullptr;

        /// normal·p + offset; positive outside.
        double Distance(const ZTools::Trivex& p) const { return normal.Dot(p) + offset; }
    };

    /// A side of a planar hull, with its in-plane outward normal.
    struct Edge {
        int id = 0;
        ZTools::Trivex normal;
        ZTools::Trivex midpoint;
        double offset = 0.0;
        Vertex* outside = nullptr;
        HalfEdge* he = nullptr;

        double Distance(const ZTools::Trivex& p) const { return normal.Dot(p) + offset; }
    };

    /// Doubly linked list of vertices threaded through their prev and next.
    struct VertexList {
        Vertex* first = nullptr;
        Vertex* last = nullptr;

        bool Empty() const { return first == nullptr; }
        void Clear() { first = last = nullptr; }
        /// Appends one vertex; its next becomes null.
        void Add(Vertex* v);
        /// Appends the chain starting at v.
        void AddAll(Vertex* v);
        /// Unlinks one vertex.
        void Delete(Vertex* v);
        /// Unlinks the consecutive run from `from` to `to`.
        void DeleteRun(Vertex* from, Vertex* to);
        /// Inserts v in front of w.
        void InsertBefore(Vertex* v, Vertex* w);
        /// Debug: "(" id "," face id ") " per vertex on standard error.
        void Print() const;
    };

    BezHullGen();
    BezHullGen(const BezHullGen&) = delete;
    BezHullGen& operator=(const BezHullGen&) = delete;

    /// Hull of the four control points of a cubic curve: kind 0, 1 or 2.
    void GenerateFromCurve(const ZTools::Trivex (&points)[4]);
    /// Hull of the ten control points of a cubic patch (P0 corner v = 1, P6
    /// corner w = 1, P9 corner u = 1): kind 1 or 2.
    void GenerateFromPatch(const ZTools::Trivex (&points)[10]);
    /// Fills `hull` from the finished generator under the caller's id.
    void BuildHull(BezHull& hull, int id) const;

    /// Sets and returns `tolerance`: 1e-9 times the diagonal of the box of the
    /// corner points (0, 6, 9 of ten points; 0 and 3 of four).
    double ComputeTolerance();

    /// Debug: faces and half-edges on standard error.
    void Dump() const;
    /// Debug: the generator as plot text on standard output.
    void Plot() const;

    int kind = 0;
    ZTools::Trivex planeNormal;
    double tolerance = 0.0;
    VertexList claimed;
    VertexList unclaimed;
    int lastFaceId = 0;
    int lastEdgeId = 0;
    int lastHalfEdgeId = 0;
    ZTools::List<Vertex> vertices;
    ZTools::Dict<int, Face*> faces;
    ZTools::Dict<int, Edge*> edges;
    ZTools::Dict<int, HalfEdge*> halfEdges;

    // Steps of the construction (public so that tests can drive them).

    /// A triangle whose half-edges end at a, b and c; h0 and h1, when given,
    /// are reused as the first two. Its plane is computed.
    Face* CreateFace(Vertex* a, Vertex* b, Vertex* c, HalfEdge* h0 = nullptr,
                     HalfEdge* h1 = nullptr);
    /// A planar-hull edge for polygon half-edge h (tail to head) with a new
    /// outer half-edge opposite to h; its plane is computed.
    Edge* CreateEdge(Vertex* tail, Vertex* head, HalfEdge* h);
    /// Centroid, doubled area and best-fit plane of the face's cycle.
    void ComputeFacePlane(Face* face);
    /// Midpoint and in-plane outward normal of a planar-hull edge.
    void ComputeEdgePlane(Edge* edge);

    /// Solid start from the corner triangle and the farthest point; false for
    /// a tiny corner triangle or a flat net.
    bool CreateInitialSimplex();
    /// The tetrahedron over base (a, b, c) with apex d, oriented by the plane;
    /// its four faces in creation order.
    ZTools::List<Face*> CreateTetrahedron(Vertex* a, Vertex* b, Vertex* c, Vertex* d,
                           const ZTools::Trivex& normal, double offset);
    /// Planar start with the polygon (i0, i1, i2); assigns the other points to its edges.
    void CreateInitialTriangle(int i0, int i1, int i2);

    /// Eye point of a solid hull, or null.
    Vertex* NextPointToAdd() const;
    /// Eye point of a planar hull, or null.
    Vertex* NextPointToAddPlanar() const;

    void AddPointToFace(Vertex* v, Face* face);
    void AddPointToEdge(Vertex* v, Edge* edge);
    void RemovePointFromFace(Vertex* v, Face* face);
    void RemovePointFromEdge(Vertex* v, Edge* edge);
    /// Unlinks the face's conflict run from `claimed`; its first vertex or null.
    Vertex* RemoveAllPointsFromFace(Face* face);
    /// Releases the face's points (to `absorbing` where above it, else to
    /// `unclaimed`) and removes the face from the table.
    void DeleteFacePoints(Face* face, Face* absorbing);
    /// Moves the edge's conflict run to `unclaimed`.
    void ReleaseEdgePoints(Edge* edge);

    /// Inserts a point into a planar hull.
    void AddPointToPolygon(Vertex* eye);
    /// Inserts a point into a solid hull.
    void AddPointToHull(Vertex* eye);

    /// Absorbs the face across h into `face`; the discarded faces, that one first.
    ZTools::List<Face*> MergeAdjacentFace(Face* face, HalfEdge* h);
    /// Joins hPrev to h after a merge; the face that collapsed, or null.
    Face* ConnectHalfEdges(HalfEdge* hPrev, HalfEdge* h);

private:
    static constexpr int PoolBlock = 32;

    HalfEdge* NewHalfEdge(Vertex* head, Face* face);
    ZTools::List<Edge*> VisibleEdges(Vertex* eye);
    void ReplaceEdgeChain(Vertex* eye, const ZTools::List<Edge*>& visible, Edge*& first,
                          Edge*& second);
    void ResolvePlanarPoints(Edge* first, Edge* second);
    void CalculateHorizon(const ZTools::Trivex& eye, HalfEdge* edge0, Face* face,
                          ZTools::List<HalfEdge*>& horizon);
    ZTools::List<Face*> AddNewFaces(Vertex* eye, const ZTools::List<HalfEdge*>& horizon);
    enum class MergeRule { LargerFace, NonConvex };
    bool DoAdjacentMerge(Face* face, MergeRule rule);
    void ResolveUnclaimedPoints(const ZTools::List<Face*>& newFaces);
    void BuildFromPolygonStart(int i0, int i1, int i2);
    static int FaceVertexCount(const Face* face);

    ZTools::BlockPool<Face, PoolBlock> facePool;
    ZTools::BlockPool<Edge, PoolBlock> edgePool;
    ZTools::BlockPool<HalfEdge, 2 * PoolBlock> halfEdgePool;
};

} // namespace Msh3D
