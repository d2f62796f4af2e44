#pragma once
#include "base/DLList.h"
#include "base/Dict.h"
#include "base/List.h"

namespace ZTools {

/// Collects the facet corners of one face region around every vertex and joins
/// them into fans (runs of facets across shared facet edges), to tell which
/// boundary curve follows another when turning around a vertex.
class FaceEdgeAngleSort {
public:
    /// One facet corner. The ends are -1 where the facet edge towards that
    /// neighbour vertex is no boundary, else the far end of the boundary curve
    /// through that edge.
    struct Angle {
        int vertex;
        int prevVertex;
        int nextVertex;
        int prevEnd;
        int nextEnd;
    };

    /// Adds one corner, joining it to the fans of its vertex where it fits.
    void Add(int vertex, int prevVertex, int nextVertex, int prevEnd, int nextEnd);
    /// The label met first turning forward around u from the corner whose
    /// `nextEnd` is b; -1 when there is none.
    int NextAround(int u, int b) const;
    /// The label met first turning backward around u from the corner whose
    /// `prevEnd` is b; -1 when there is none.
    int PrevAround(int u, int b) const;
    /// Number of fans at a vertex (0 for an unknown vertex).
    int FanCount(int vertex) const;

private:
    ZTools::Dict<int, ZTools::List<ZTools::List<Angle>>> fans;
};

/// Joins the boundary curves of one face region into chains, attaching a curve
/// to a chain only where the fans at the shared vertex say the two curves
/// follow each other; a closed loop ends as one chain.
class FaceEdgeTopoSort {
public:
    /// One boundary curve; `reversed` is 1 when it was added with its ends swapped.
    struct Edge {
        int edgeId;
        int from;
        int to;
        int next;
        int prev;
        int reversed;
    };

    /// A sorter consulting the filled angle sorter (not owned).
    explicit FaceEdgeTopoSort(const FaceEdgeAngleSort* angles) : angles(angles) {}

    /// Adds one boundary curve, extending, joining or starting a chain.
    void Add(int edgeId, int from, int to, int reversed);
    /// Number of chains.
    int ChainCount() const { return chains.Count(); }
    /// Chain i in loop order (from its last record to its first): each record's
    /// `to` is the next record's `from`.
    ZTools::List<Edge> Chain(int i) const;
    /// The curve ids of chain i from its first record to its last.
    ZTools::List<int> ChainEdgeIds(int i) const;

private:
    ZTools::List<ZTools::DLList<Edge>> chains;
    const FaceEdgeAngleSort* angles;
};

} // namespace ZTools
