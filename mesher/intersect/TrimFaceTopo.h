#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"
#include "geometry/BSpline3D.h"
#include "mesher/intersect/HalfEdgeTopo.h"

#include <iosfwd>

namespace Msh3D {

/// The trim edges of one cut model face assembled into a planar subdivision of
/// the face's parameter plane: each bounded face is one closed loop of edges.
/// Edges are placed at a vertex by angle (only the first two coordinates of
/// points count). Filled in two passes, read, dropped.
class TrimFaceTopo {
public:
    struct Edge {
        int id = 0;
        int startVertex = -1;
        int endVertex = -1;
        double startParameter = 0.0; ///< belongs to the start vertex
        double endParameter = 1.0;
        ZTools::BSpline3D curve;
    };

    /// Records a vertex of the face.
    void AddVertex(int vertex);
    /// First pass: boundary loops, edge after edge. An edge closing a loop
    /// splits a face; an edge joining two vertices already joined sets the
    /// duplicate flag and gets no half-edges; so does an edge from a vertex to itself.
    void AddEdge(int id, int startVertex, int endVertex, double startParameter,
                 double endParameter, const ZTools::BSpline3D& curve);
    /// Second pass: false (nothing stored) when neither vertex has been seen.
    bool InsertEdge(int id, int startVertex, int endVertex, const ZTools::BSpline3D& curve,
                    const ZTools::Trivex& startPoint, const ZTools::Trivex& endPoint);
    /// The edge at the vertex met first turning clockwise from the direction
    /// from `point` to `towards`; -1 when the vertex has no edge.
    int FindCwEdge(int vertex, const ZTools::Trivex& point, const ZTools::Trivex& towards,
                   bool debug) const;
    /// cos(psi/2) of the counter-clockwise angle psi in [0, 2 pi) from c to w
    /// (2D unit vectors): 1 for w = c, 0 opposite, falling as w turns.
    static double EdgeScore(const ZTools::Trivex& c, const ZTools::Trivex& w);
    /// (origin vertex, edge id) around a face; with the duplicate flag set, the
    /// unbounded face's loop run backwards, whatever face is asked.
    ZTools::List<ZTools::UPair<int>> FaceLoop(int face) const;
    /// The loop's origin vertices under the same rule.
    ZTools::List<int> FaceVertexLoop(int face) const;
    /// Debug plot of all edges.
    void WritePlot(std::ostream& out, const char* title) const;

    int nextFaceId = 1;
    ZTools::Dict<int, int> vertexTable;
    ZTools::Dict<int, Edge> edgeTable;
    ZTools::Dict<ZTools::UPair<int>, int> vertexPairs;
    bool duplicate = false;
    HalfEdgeTopo store;
};

/// Angle from u to w about the third axis in [0, 2 pi); 0 for a zero vector.
double TurnAngle2D(const ZTools::Trivex& u, const ZTools::Trivex& w);

} // namespace Msh3D
