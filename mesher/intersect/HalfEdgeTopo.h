#pragma once
#include "base/BlockPool.h"
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"

#include <iosfwd>

namespace Msh3D {

/// Planar half-edge subdivision over caller-given vertex, edge and face ids.
/// Face -1 is the unbounded face. Half-edges live in a pool and keep their
/// addresses; nothing is ever removed.
class HalfEdgeTopo {
public:
    struct HalfEdge {
        int id = 0;
        int vertex = -1; ///< the vertex it points to; its origin is opp's vertex
        int face = -1;
        int edge = -1;
        HalfEdge* next = nullptr;
        HalfEdge* prev = nullptr;
        HalfEdge* opp = nullptr;
    };

    /// Records a vertex without edges.
    void AddVertex(int vertex);
    /// Adds the edge from known vertex a to new vertex b inside the face of the
    /// clockwise edge at a (-1: next to a's stored half-edge, in face -1).
    void AddSpur(int a, int b, int edge, int clockwiseEdge);
    /// Splits a face by the edge a-b (clockwise edges at a and b, or -1 for the
    /// stored half-edges); false when the half-edge at a already points to b or
    /// a vertex has no half-edge.
    bool SplitFace(int a, int b, int edge, int clockwiseAtA, int clockwiseAtB, int newFace);
    /// Whether a half-edge leaving a points to b.
    bool HasEdge(int a, int b) const;
    /// Edge ids around a vertex; empty when it has none.
    ZTools::List<int> EdgesAtVertex(int vertex) const;
    /// Face ids along the same walk.
    ZTools::List<int> FacesAtVertex(int vertex) const;
    /// Ids of the bounded faces (0 or more), in table order.
    ZTools::List<int> FaceIds() const;
    /// Origin vertex of each half-edge of the face's loop.
    ZTools::List<int> FaceVertexLoop(int face) const;
    /// (origin vertex, edge id) of each half-edge of the face's loop.
    ZTools::List<ZTools::UPair<int>> FaceEdgeLoop(int face) const;
    /// Face of the edge's half-edge that leaves the vertex.
    int FaceOfEdgeAt(int edge, int vertex) const;
    /// Whether the vertex is known.
    bool HasVertex(int vertex) const { return vertices.Contains(vertex); }
    /// Debug text of one face loop.
    void WriteFace(int face, std::ostream& out) const;
    /// One debug line.
    static void WriteHalfEdge(const HalfEdge& h, std::ostream& out);

    int nextHalfEdgeId = 1;
    ZTools::Dict<int, HalfEdge*> halfEdges;
    ZTools::Dict<int, int> vertices; ///< vertex to one half-edge leaving it, -1 for none
    ZTools::Dict<int, int> edges;    ///< edge to one of its half-edges
    ZTools::Dict<int, int> faces;    ///< face to one half-edge of its loop

private:
    HalfEdge* NewHalfEdge(int vertex, int face, int edge);
    HalfEdge* Find(int halfEdgeId) const;
    HalfEdge* Leaving(int vertex, int clockwiseEdge) const;
    template <class Visit>
    void WalkVertex(int vertex, Visit visit) const;
    template <class Visit>
    void WalkFace(int face, Visit visit) const;

    ZTools::BlockPool<HalfEdge, 64> pool;
};

} // namespace Msh3D
