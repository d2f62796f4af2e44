#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"
#include "geometry/BSpline3D.h"
#include "geometry/CubicBezCurve.h"
#include "geometry/CubicBezSurf.h"
#include "mesher/insert/CoincidentVertices.h"
#include "mesher/intersect/EdgeCode.h"
#include "mesher/frontend/FrontGeomSegment.h"
#include "mesher/intersect/IntersectionCurve.h"
#include "mesher/solid/TrimEdge.h"

namespace Msh3D {

class SolidModel;
class TrimmedFace;

/// Makes the intersection curves of two solid models topologically consistent
/// with one of them (`model`) before its faces are trimmed: classifies curve
/// ends against face sides and corners, merges them with registered vertices,
/// copies along-edge curves onto the faces across their edge, splits model
/// edges at curve ends and builds the boundary pieces of every touched face.
/// One object per direction of an intersection; both share the curve
/// dictionary, the face-to-curves map, the vertex registry and the vertex maps.
/// Nothing is thrown.
class IntsctEdgeTopo {
public:
    using EdgeKey = ZTools::UPair<int>;  ///< (smaller vertex id, larger vertex id)
    using CurveTable = ZTools::Dict<int, IntersectionCurve>;
    using IdLists = ZTools::Dict<int, ZTools::List<int>>;
    using EdgeLists = ZTools::Dict<int, ZTools::List<EdgeKey>>;

    /// One curve end found on a model edge.
    struct PointInfo {
        bool valid = true;        ///< still to be grouped
        bool ascending = false;   ///< the face's side runs from the smaller to the larger vertex id
        EdgeCode ownCode;         ///< the end's code on the face that holds the edge
        EdgeCode otherCode;       ///< the end's code on the curve's other face
        int face = -1;
        int otherFace = -1;
        int curveId = -1;
        int side = -1;            ///< side 0..2 of `face`
        int end = -1;             ///< 0 or 1
        int vertex = -1;
        double t = 0.0;           ///< fraction along the edge from its smaller-id vertex
        ZTools::Trivex uv;        ///< (u, v, 0) on `face`
        ZTools::Trivex point;
        int otherEndVertex = -1;  ///< the other end's vertex when both ends share this side
    };

    /// One split point of a model edge.
    struct CommonInfo {
        CommonInfo() = default;  // not an aggregate: the point list is built by its own constructor
        double t = 0.0;  ///< fraction along the edge from its smaller-id vertex
        int vertex = -1;
        ZTools::Trivex point;
        int otherEnd = -1;   ///< the first other-end vertex of the merged points
        int otherEnd2 = -1;  ///< the last further distinct other-end vertex
        ZTools::List<PointInfo> points;
    };

    /// A vertex on a model edge.
    struct VertexOnEdge {
        int vertex = -1;
        double t = -1.0;  ///< parameter on the edge curve
        ZTools::Trivex point;
        EdgeCode code;    ///< the end's code on the curve's face of the other model
    };

    /// A face around a model edge with the curve that runs along the edge.
    struct IntCurveNearEdge {
        int face = -1;
        int index = -1;  ///< position of the curve in the face's curve list
        int curveId = -1;
        bool ascending = true;  ///< end 1 lies further along the edge than end 0
        IntersectionCurve* curve = nullptr;
    };

    /// A boundary vertex of a trimmed face: (u, v, 0) on the patch and position.
    struct FacePoint {
        ZTools::Trivex uv;
        ZTools::Trivex point;
    };

    double tolerance = 0.0;
    SolidModel* model = nullptr;
    SolidModel* otherModel = nullptr;
    CurveTable* curves = nullptr;
    IdLists* faceCurves = nullptr;
    CoincidentVertices* vertexRegistry = nullptr;
    ZTools::Dict<EdgeKey, ZTools::List<PointInfo>> edgePoints;
    ZTools::Dict<EdgeKey, ZTools::CubicBezCurve> edgeGeometry;
    ZTools::Dict<int, int> vertexMap;
    ZTools::Dict<EdgeKey, ZTools::List<CommonInfo>> commonPoints;
    ZTools::Dict<int, int> touchedFaces;
    IdLists* vertexCurves = nullptr;
    EdgeLists* verticesOnEdges = nullptr;

    /// Stores the shared tables; `tolerance` is the registry's default tolerance.
    IntsctEdgeTopo(SolidModel* model, SolidModel* otherModel, CurveTable* curves, IdLists* faceCurves,
                   CoincidentVertices* vertexRegistry, IdLists* vertexCurves, EdgeLists* verticesOnEdges);
    IntsctEdgeTopo(const IntsctEdgeTopo&) = delete;
    IntsctEdgeTopo& operator=(const IntsctEdgeTopo&) = delete;

    /// The patch of a face of `model`, else of `otherModel`; null when neither has it.
    const ZTools::CubicBezSurf* FacePatch(int face) const;
    /// The side of a three-vertex loop joining a and b in either direction, or -1.
    static int EdgeIndexInFace(const ZTools::List<int>& vertices, int a, int b);

    // Curve ends on faces.

    /// Classifies the curve ends on every face of `otherModel` that has curves.
    void ClassifyCurveEnds();
    /// Classifies, merges and snaps the ends of the listed curves on one face.
    void ClassifyFaceCurveEnds(int face, const ZTools::List<int>& curveIds);
    /// The code of a point against the patch's sides: on within `tol`, pending
    /// within max(2 tol, rel × side chord) of a side; at most one pending side
    /// when on none.
    static EdgeCode ClassifyPoint(const ZTools::Trivex& point, const ZTools::CubicBezSurf& patch, double tol,
                                  double rel);
    /// The code without the bits of the side farthest from the point.
    static EdgeCode DropFarthestEdge(const ZTools::Trivex& point, const ZTools::CubicBezSurf& patch, EdgeCode code);
    /// Snaps a curve end classified at a corner onto the corner's vertex, or
    /// shrinks its tolerance when it is another vertex; may rewrite `code`.
    CoincidentVertices::Vertex SnapEndToCorner(int end, const CoincidentVertices::Vertex& endRecord,
                                               const ZTools::CubicBezSurf& patch, const ZTools::List<int>& faceVertices,
                                               const ZTools::Trivex& point, IntersectionCurve& curve, EdgeCode& code);
    /// New codes for two ends at one corner: each on the corner side it is nearer to.
    static ZTools::UPair<EdgeCode> SplitCornerEnds(EdgeCode code0, EdgeCode code1, const ZTools::Trivex& point0,
                                                  const ZTools::Trivex& point1, const ZTools::CubicBezSurf& patch);
    /// Records one end of a curve pending on side i as lying on that model edge,
    /// unless the curve runs along the side.
    void AttachEndToEdge(IntersectionCurve& curve, int side, const ZTools::CubicBezSurf& patch, int i,
                         const ZTools::List<int>& faceVertices);
    void AddVertexOnEdge(int vertex, int a, int b);
    bool IsVertexOnEdge(int vertex, int a, int b) const;
    void PropagateEdgeVertices(const ZTools::List<ZTools::Pair<int, double>>& curveLengths, int face,
                               const ZTools::List<int>& faceVertices);
    void AddVertexCurves(const IntersectionCurve& curve, int curveId);
    /// Moves the curve ends at vertex a that no longer find a vertex onto one found or made with radius x.
    void RehomeCurveEnds(int vertex, double x);
    /// Joins the other object's vertex map into this one.
    void MergeVertexMaps(ZTools::Dict<int, int>& otherMap);

    // Curves along model edges.

    /// Copies curves that run along a model edge onto the faces around it that lack one.
    void AddEdgeCurves();
    void ProcessEdgeCurve(int face, const IntersectionCurve& curve, EdgeCode commonCode);
    ZTools::List<IntCurveNearEdge> CurvesNearEdge(int a, int b, int otherFace, const ZTools::List<int>& edgeFaces,
                                                  bool& alongEdge);
    /// The curve-end vertices of the listed curves along the edge curve, by
    /// parameter, one per vertex; sets the entries' `ascending`.
    ZTools::List<VertexOnEdge> VerticesOnEdge(const ZTools::CubicBezCurve& edgeCurve, bool faceIsA,
                                              ZTools::List<IntCurveNearEdge>& near);
    /// Whether the inner vertices of the listed curves lie on the edge as their
    /// codes say; adds the further curves that end at them to both lists.
    bool EdgeVerticesConsistent(const ZTools::CubicBezCurve& edgeCurve, bool faceIsA,
                                const ZTools::List<int>& edgeFaces, ZTools::List<IntCurveNearEdge>& near,
                                ZTools::List<VertexOnEdge>& vertices);
    /// Where the faces of both models around a shared edge stretch carry
    /// overlapping curves: one curve per segment and pair of faces. Gives the
    /// list of curves around the edge, empty when the segments were rebuilt.
    ZTools::List<IntCurveNearEdge> RebuildCoincidentSegments(int a, int b, const ZTools::List<IntCurveNearEdge>& near,
                                                             const ZTools::List<VertexOnEdge>& vertices,
                                                             const ZTools::BSpline3D& edgeSpline);
    /// The curve of one segment between face `ownFace` of `model` and `otherFace` of `otherModel`.
    void AddSegmentCurve(int r, int e, int side, int ownFace, int otherFace, const ZTools::Dict<int, int>& ownFaces,
                         const ZTools::Dict<int, int>& otherFaces, double t0, double t1,
                         const ZTools::BSpline3D& edgeSpline);
    /// Gives the listed along-edge curves the geometry of the whole edge.
    void ExtendCurvesToEdge(ZTools::List<IntCurveNearEdge>& near, const ZTools::List<VertexOnEdge>& vertices,
                            const ZTools::BSpline3D& edgeSpline);
    /// Debug listing of a face's curves on standard error.
    void DebugFaceCurves(int face) const;
    /// Copies the along-edge curve of face `fromFace` onto `toFace`; false (and
    /// a message) when `toFace` has no matching side.
    bool AddEdgeCurve(int fromFace, int toFace, int otherFace, EdgeCode code, const IntersectionCurve& curve);
    /// Appends a valid curve and lists it under both faces; gives its id.
    int AddCurve(int faceA, int faceB, int vertex0, int vertex1, const ZTools::BSpline3D& curve3D,
                 const ZTools::BSpline3D& paramCurveA, const ZTools::BSpline3D& paramCurveB,
                 const ZTools::Trivex& end0, const ZTools::Trivex& end1, const ZTools::Trivex& paramsA0,
                 const ZTools::Trivex& paramsA1, const ZTools::Trivex& paramsB0, const ZTools::Trivex& paramsB1,
                 const EdgeCode (&codesA)[2], const EdgeCode (&codesB)[2]);

    // Edge split points.

    /// Turns the curve ends on the edges of `model` into split points.
    void SplitEdges();
    void CollectEdgePoints(int face, const ZTools::List<int>& curveIds);
    void BuildCommonPoints(const EdgeKey& edge, ZTools::List<PointInfo>& points);
    void AddCommonPoint(const EdgeKey& edge, const EdgeKey& mappedEnds, ZTools::List<PointInfo>& group,
                        ZTools::List<CommonInfo>& list);

    // Face boundary pieces.

    /// The boundary pieces of a face of `model` (a loop of three or more
    /// vertices) split at its split points; fills the face's vertex table and
    /// its three (mapped) corner ids. A loop of more than three vertices that
    /// the face's geometry does not describe gives nothing.
    void BuildFaceBoundary(int face, const ZTools::CubicBezSurf& patch, ZTools::Dict<int, FacePoint>& faceVertices,
                           ZTools::List<TrimEdge>& trimEdges, int (&cornerIds)[3]) const;
    /// One side of a face loop: its end points and (u, v), its (u, v) curve
    /// and its space curve; not valid when the face's geometry lacks it.
    struct LoopSide {
        bool valid = false;
        ZTools::Trivex startParams, endParams, startPoint, endPoint;
        ZTools::BSpline3D paramCurve;
        CartEdge spaceEdge;
    };
    /// Side d of the face's loop: a triangle's patch side, or the face's own side.
    LoopSide FaceLoopSide(const ZTools::CubicBezSurf& patch, const TrimmedFace* own, const ZTools::List<int>& vertices,
                          int d) const;
    TrimEdge MakeBoundaryPiece(const CommonInfo& from, const CommonInfo& to, int face,
                               const ZTools::CubicBezSurf& patch, int sideStart, int sideEnd) const;
    bool PieceCrossesCurve(const CommonInfo& point, const ZTools::CubicBezSurf& patch, const ZTools::Trivex& uv,
                           const CartEdge& edge) const;
    static bool SegmentsCross(const ZTools::Trivex& p0, const ZTools::Trivex& p1, const ZTools::Trivex& q0,
                              const ZTools::Trivex& q1, const ZTools::Trivex& normal);
    static ZTools::Trivex SnapToTriangleSide(const ZTools::Trivex& uv);

    // Front segments.

    /// a, the split-point vertices of edge (a, b) from a to b, then b (ids not mapped).
    ZTools::List<int> EdgeVertexChain(int a, int b) const;
    /// The chain of edge (a, b) and, when a segment is given, one segment per
    /// piece between split points; an edge without split points leaves both empty.
    void SplitFrontSegment(int a, int b, ZTools::List<int>& vertices, const ZTools::FrontGeomSegment* segment,
                           ZTools::List<ZTools::FrontGeomSegment>& segments, bool useMap) const;

    /// (u, v, 0) of corner k of a patch: (0, 1), (0, 0), (1, 0).
    static ZTools::Trivex CornerParams(int k);
    /// The patch's control point at corner k.
    static ZTools::Trivex CornerPoint(const ZTools::CubicBezSurf& patch, int k);

private:
    IntersectionCurve& Curve(int id) { return curves->Get(id); }
    int MappedVertex(int vertex) const;
    /// The face's vertex loop in that model; empty when the model lacks the face.
    static ZTools::List<int> VerticesOfFace(const SolidModel* holder, int face);
    /// The loop from `model`, else from `otherModel`.
    ZTools::List<int> VerticesOfAnyFace(int face) const;
    void ClassifyEnd(IntersectionCurve& curve, int e, int s, const ZTools::CubicBezSurf& patch,
                     const ZTools::List<int>& vertices);
    void SeparateClosedCurveEnds(IntersectionCurve& curve, EdgeCode h, EdgeCode m, double length);
    void AlongEdgeEnds(IntersectionCurve& curve, int s, const ZTools::CubicBezSurf& patch,
                       const ZTools::List<int>& vertices, bool shortCurve);
    void MapCornerEnds(IntersectionCurve& curve, int face, const ZTools::List<int>& vertices);
    void AppendEdgeVertices(const ZTools::CubicBezCurve& edgeCurve, bool faceIsA, IntCurveNearEdge& entry,
                            ZTools::List<VertexOnEdge>& vertices);
    static void SortEdgeVertices(ZTools::List<VertexOnEdge>& vertices);
    bool SegmentAlreadySpanned(const ZTools::List<int>& ids, int r, int e, int ownSide, int ownFace,
                               int otherFace) const;
    void RemoveFirst(int face, int curveId);
};

} // namespace Msh3D
