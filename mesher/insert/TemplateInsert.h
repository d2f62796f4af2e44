#pragma once
#include "base/Dict.h"
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"
#include "base/Vec2D.h"
#include "mesher/insert/CoincidentVertices.h"
#include "mesher/frontend/FrontGeomSegment.h"
#include "mesher/insert/Template3D.h"
#include "mesher/frontend/TemplateParams.h"

#include <memory>

namespace ZTools {
class CubicBezSurf;
class GeoSearchTree;
class RangeSearchTree;
}

namespace Msh3D {

class SolidModel;
class TrimmedFace;

/// The template phase of one flaw insertion: builds the template of every
/// front, registers its vertices and fits it into the body model. It is also
/// the shared state of the fitting steps: the vertex location caches, the
/// recorded seam traces, the squeeze records and the tracing pass. The body,
/// the registry and the template list are borrowed.
class TemplateInsert {
public:
    /// A template build could not find a surface normal it needed.
    class TemplateSurfaceError : public ZTools::PlainError {
    public:
        TemplateSurfaceError() : PlainError("a surface normal of a crack-front template could not be found") {}
    };
    /// A template could not be built or fitted into the body.
    class TemplateInsertError : public ZTools::PlainError {
    public:
        TemplateInsertError() : PlainError("a crack-front template could not be inserted") {}
        /// The message names the front and says why.
        TemplateInsertError(int front, const char* reason);
        /// The same at a point of the front, which the caller adds to the message.
        TemplateInsertError(int front, const char* reason, const ZTools::Trivex& point);
        /// The front whose template failed, -1 when not known.
        int front = -1;
        /// Whether the failure lies at `at`, a point of the front.
        bool placed = false;
        ZTools::Trivex at;
    };

    /// Location kinds of a trace point (`PointInfo::kind`).
    static constexpr int OnFace = 0;
    static constexpr int OnEdge = 1;
    static constexpr int AtVertex = 2;
    static constexpr int OffBody = 3;
    static constexpr int NearVertexCrossing = 4;

    /// One point of a seam trace across the body.
    struct PointInfo {
        int vertex = -1;  ///< registry vertex id of the point
        int kind = 0;     ///< 0 on a face, 1 on an edge, 2 at a vertex, 3 off the body, 4 a crossing next to a vertex
        ZTools::Trivex position;
        int entity = -1;  ///< face id (0), signed edge id (1, 4), vertex id (2), -1 (3)
        /// Faces crossed on the way to the point; for kind 4 the face, then the body vertex next to the crossing.
        ZTools::List<int> crossedIds;
        bool fixed = false;  ///< the located face is a trimmed face
        ZTools::Trivex direction;
        Template3D::SurfCode surfCode = Template3D::InteriorPosition;
        ZTools::Trivex refDirection;
        Template3D* templ = nullptr;               ///< borrowed
        ZTools::RangeSearchTree* faceTree = nullptr;  ///< borrowed
        double tolerance = 0.0;
    };

    /// A crossing to be squeezed into a corner of a body face.
    struct SqueezeInfo {
        int bodyVertex = -1;
        int face = -1;
        int templateVertex = -1;
        ZTools::Trivex position;
    };

    /// A circle in space: centre + radius (cos t · first axis + sin t · second axis).
    struct ArcCurve {
        ZTools::Trivex centre;
        ZTools::Trivex firstAxis;   ///< unit length or zero
        ZTools::Trivex secondAxis;  ///< unit length or zero
        double radius = 0.0;

        /// The circle about the axis n through the centre, angle 0 towards the start direction d.
        ArcCurve(const ZTools::Trivex& centre, const ZTools::Trivex& startDirection, const ZTools::Trivex& axis,
                 double radius);
        ZTools::Trivex PointAt(double angle) const;
        /// The derivative of PointAt by the angle.
        ZTools::Trivex TangentAt(double angle) const;
    };

    /// Segments of every front: lists of body vertex ids along it.
    using FrontChains = ZTools::Dict<int, ZTools::List<ZTools::List<int>>>;
    /// Segment geometry of the fronts that have it.
    using FrontGeometry = ZTools::Dict<int, ZTools::List<ZTools::List<ZTools::FrontGeomSegment>>>;
    using TemplateList = ZTools::List<std::unique_ptr<Template3D>>;

    TemplateInsert(SolidModel* body, CoincidentVertices* registry, bool symmetricCrack, TemplateList* templates);
    TemplateInsert(const TemplateInsert&) = delete;
    TemplateInsert& operator=(const TemplateInsert&) = delete;

    /// Builds, registers and fits one template per front, in the table's
    /// order; returns the next free face id. Throws TemplateSurfaceError when
    /// a build misses a surface normal and TemplateInsertError when it fails
    /// otherwise (the failed template stays in the list).
    int InsertTemplates(const FrontChains& frontChains, const FrontGeometry& frontData,
                        const ZTools::TemplateParams& params, ZTools::GeoSearchTree& faceTree,
                        ZTools::GeoSearchTree& edgeTree, int firstFaceId);
    /// Fits one built and registered template into the body: pulls its
    /// outer vertices on intermediate surfaces onto the body faces, locates
    /// and traces every seam edge twice (the first pass moves vertices, the
    /// second records the traces) and splits the body faces along the traces.
    /// False, with nothing changed, when it has no cross-section positions.
    bool InsertTemplate(Template3D& templ);
    /// Starts the trace with the start point and walks it to the end point
    /// with the walker of the start point's kind.
    void TracePath(const PointInfo& start, PointInfo& end, Template3D& templ, Template3D::SurfCode code,
                   bool edgeFlag, double edgeLength, const ZTools::Trivex& refDirection,
                   ZTools::RangeSearchTree& faceTree, ZTools::List<PointInfo>& trace);

    /// Where the arc about the axis through the centre, from the start
    /// direction at the given radius, first meets the patch between the two
    /// angles: marches in 50 steps and refines a crossing of the patch's
    /// tangent plane by Newton's method. hit is the midpoint of arc and patch
    /// point there. False when there is no hit, or (outputs written) when
    /// the patch normal at the hit lies along the axis.
    static bool ArcPatchHit(const ZTools::Trivex& centre, const ZTools::Trivex& direction,
                            const ZTools::Trivex& axis, double radius, double startAngle, double endAngle,
                            const ZTools::CubicBezSurf& patch, double tolerance, ZTools::Trivex& hit,
                            double& angle, ZTools::Vec2D& uv);

    /// Cuts the body along the current template's traces: applies the
    /// squeezes (and empties the list, so that a later template does not meet
    /// them again), inserts the trace points into the body edges they lie on
    /// and replaces every face a trace lies in or crosses by the pieces its
    /// boundary and the trace segments bound. The pieces keep the old face's
    /// patch and codes; loops left with an outward spike are repaired before
    /// they are triangulated.
    void SplitBodyFaces();

    /// Where a seam-edge end lies on the body: at a body vertex within the
    /// registry's tolerance (kind 2, at its own template position), on a body
    /// edge within a search radius (kind 1), inside a body face it projects
    /// into (kind 0; fixed gets the face's trimmed flag) or off the body
    /// (kind 3). Surface codes 3 and 4 take only faces whose normal points
    /// against the reference direction. Answers are cached per vertex;
    /// computed is false for a cached answer, and force recomputes.
    void LocateVertex(int vertex, Template3D::SurfCode code, bool edgeFlag, double edgeLength,
                      const ZTools::Trivex& refDirection, Template3D& templ, ZTools::RangeSearchTree& faceTree,
                      double tolerance, bool force, int& entity, int& kind, ZTools::Trivex& position, bool& fixed,
                      bool& computed);
    /// (candidate, point) when the candidate is a corner of one of the faces
    /// and, for codes 3 and 4, the first such face's normal at it points
    /// against the reference direction; (-1, point) otherwise.
    ZTools::Pair<int, ZTools::Trivex> VertexOnFaces(int candidate, const ZTools::Trivex& point,
                                                    const ZTools::List<int>& faces, Template3D::SurfCode code,
                                                    const ZTools::Trivex& refDirection) const;

    // Trace points. Pass 1 makes no registry vertices at crossings and
    // records no near-vertex crossings; pass 2 makes and records both.

    /// Appends the point where the trace crosses the body edge a-b (kind 1);
    /// the face it leaves through (unless -1) goes to the last point's
    /// crossed faces. In pass 2 the point gets a registry vertex of its own,
    /// never the last point's, the end point's or an edge end's.
    void AddEdgeCrossing(int a, int b, const ZTools::Trivex& crossing, int face, ZTools::List<PointInfo>& trace,
                         const PointInfo& end);
    /// Pass 2: appends a crossing behind the last point (kind 4) with the
    /// face and the nearer edge end, to be squeezed into the face.
    void AddNearVertexCrossing(int a, int b, const ZTools::Trivex& crossing, int face,
                               ZTools::List<PointInfo>& trace);
    /// Pulls the body vertex onto the trace (into the mean plane of its
    /// faces through it), refits its faces, appends it (kind 2) and locates
    /// the end point again on the changed body.
    void SnapToBodyVertex(int bodyVertex, const ZTools::Trivex& nearest, PointInfo& end, bool edgeFlag,
                          double edgeLength, ZTools::List<PointInfo>& trace);

    // Seam tracing.

    /// One seam trace under way: the end point, the seam edge's values, the
    /// trace and the steps it may still take.
    struct SeamWalk {
        PointInfo* end = nullptr;
        Template3D* templ = nullptr;
        Template3D::SurfCode code = Template3D::InteriorPosition;
        bool edgeFlag = false;
        double edgeLength = 0.0;
        ZTools::Trivex refDirection;
        ZTools::List<PointInfo>* trace = nullptr;
        ZTools::RangeSearchTree* faceTree = nullptr;
        int stepsLeft = 0;
    };
    /// Walks the trace from its last point (a start of kind 0 to 3) across
    /// the body towards the end point, appending the body vertices it passes
    /// and the body edges it crosses, until the end point is appended or no
    /// next point is found. Throws TemplateInsertError when the walk takes
    /// more than four steps per body edge.
    void WalkSeam(SeamWalk& walk);

    // The template faces in the new model.

    /// Sides of the template faces: vertex pairs (smaller id first) to 1, and
    /// per vertex the vertices joined to it, once per face side.
    struct TemplateEdges {
        ZTools::Dict<ZTools::UPair<int>, int> edges;
        ZTools::Dict<int, ZTools::List<int>> neighbours;
    };
    /// Edge of a triangulated patch (local point indices, smaller first) to
    /// its curve's points at one and two thirds from the smaller index.
    using SeamPatchThirds = ZTools::Dict<ZTools::UPair<int>, ZTools::Pair<ZTools::Trivex, ZTools::Trivex>>;

    /// The vertex ids of the trace recorded between a and b (any template so
    /// far), running from a; false (and ids empty) when none is recorded.
    bool SeamVertexIds(int a, int b, ZTools::List<int>& ids) const;
    /// Cubic curves for the edges of a triangulated patch: the side from
    /// point c to point d, which runs along the body edge a-b, follows that
    /// edge's curve on a body face running it from a to b; the other edges
    /// are straight. thirds receives every edge's points at its thirds; false
    /// when the patch has no edge.
    bool BuildSeamPatchCurves(const ZTools::List<ZTools::UTriple<int>>& triangles, int a, int b, int c, int d,
                              const ZTools::List<ZTools::Trivex>& points, SeamPatchThirds& thirds) const;
    /// Adds the boundary faces of every fitted template to the new model as
    /// curved triangles (regions -4 and -5, kind 64), one face group per
    /// template face, from the first id on; a face whose sides carry traces
    /// becomes the triangulated polygon through the trace points. Fills the
    /// edge table and traceVertexFace; returns the next free face id.
    int AddTemplateFaces(int firstId, SolidModel& target, TemplateEdges& edgeTable, ZTools::GeoSearchTree& faceTree);
    /// The face record of one curved triangle: its nine boundary points are
    /// the corners and the inner side points (two per side, the straight
    /// thirds when inner is empty); the points of a side whose flag bit is
    /// set are pulled onto the body surface (no side when all three are set).
    static TrimmedFace MakeTriangleFace(int id, int id2, const int (&vertexIds)[3], const ZTools::Trivex& p0,
                                        const ZTools::Trivex& p1, const ZTools::Trivex& p2,
                                        const ZTools::List<ZTools::Trivex>& inner, int regionA, int regionB,
                                        int sideFlags, ZTools::GeoSearchTree& faceTree);
    /// ORs the bits into the key's value (entered with 0 when absent).
    static void OrIntBits(int key, int bits, ZTools::Dict<int, int>& table);

    /// The model vertex on the other crack face of a model vertex, from the
    /// first template that has one; -1 when none.
    int CrackFaceMate(int vertex) const;
    /// Whether the face's boundary loop turns the other way at some corner than at its first.
    static bool HasOppositeTurn(const TrimmedFace& face);

    SolidModel* body = nullptr;
    CoincidentVertices* registry = nullptr;
    /// The crack lies in a symmetry plane of a half model.
    bool symmetricCrack = false;
    TemplateList* templates = nullptr;
    int nextFaceId = 0;
    ZTools::Dict<int, int> locatedEntity;
    ZTools::Dict<int, int> locatedKind;
    ZTools::Dict<int, ZTools::Trivex> locatedPosition;
    /// Vertex ids of every recorded trace so far, keyed by its end vertices (smaller first).
    ZTools::Dict<ZTools::UPair<int>, ZTools::List<int>> traceVertexLists;
    /// The same for the current template only.
    ZTools::Dict<ZTools::UPair<int>, ZTools::List<int>> traceVertices;
    ZTools::Dict<ZTools::UPair<int>, ZTools::List<int>> traceFaces;
    ZTools::Dict<ZTools::UPair<int>, ZTools::List<ZTools::Trivex>> tracePoints;
    ZTools::Dict<ZTools::UPair<int>, ZTools::List<ZTools::UPair<int>>> traceEdges;
    ZTools::List<SqueezeInfo> squeezes;
    ZTools::Dict<int, int> traceVertexSet;
    ZTools::Dict<int, int> traceVertexFace;
    /// Tracing pass: 0 before the first fitting, then 1 or 2.
    int pass = 0;

private:
    /// Stores a location in the three caches.
    void CacheLocation(int vertex, int entity, int kind, const ZTools::Trivex& position);
    /// The nearest boundary edge point of the faces within the radius: (edge id, point); edge -1 when none.
    ZTools::Pair<int, ZTools::Trivex> NearestEdgePoint(const ZTools::Trivex& point, double radius,
                                                       const ZTools::List<int>& faces, Template3D::SurfCode code,
                                                       const ZTools::Trivex& refDirection);
    /// The registry's record of a vertex; a missing one reads as id -1 at the origin with radius 0.
    CoincidentVertices::Vertex RecordOf(int vertex) const;
    /// Gives the vertex the 0x10 or else the 0x20 bit of the trace's first point.
    void CopyTraceFlags(const ZTools::List<PointInfo>& trace, int vertex);
    /// The registry vertex of a pass-2 crossing of edge a-b.
    int CrossingVertex(int a, int b, const ZTools::Trivex& crossing, const ZTools::List<PointInfo>& trace,
                       const PointInfo& end);
    /// Which walker goes on, and the face it must not go back through.
    struct WalkStep {
        int walker = -1;  ///< the location kind of the walker; -1 when the walk ends
        int excluded = -1;
    };
    WalkStep WalkFromFace(SeamWalk& walk);
    WalkStep WalkFromEdge(SeamWalk& walk, int excluded);
    WalkStep WalkFromVertex(SeamWalk& walk, int excluded);
    WalkStep WalkFromOffBody(SeamWalk& walk);
    /// Whether the end point is reached from the face: it lies in it, at one
    /// of its corners or on one of its sides.
    bool ReachesEnd(int face, const PointInfo& end) const;
    /// Records the face on the last point, snaps the body vertex onto the trace and goes on from it.
    WalkStep SnapThroughFace(SeamWalk& walk, int face, int bodyVertex, const ZTools::Trivex& nearest);
    /// Appends the end point as the trace's last point.
    static WalkStep AppendEnd(SeamWalk& walk);
    /// The vertex standing for its coincident group in a cut face's boundary:
    /// the only member, else the front vertex among them, else the largest id.
    int Representative(int vertex) const;
    /// Inserts the points into the body edge, in order of distance from its
    /// first end, each into the piece that still reaches the second end.
    void SplitEdgeAtPoints(int edge, const ZTools::List<ZTools::Pair<int, ZTools::Trivex>>& points);
    /// Locates a seam edge's end on the body, moves it there (with its crack
    /// face mates) and, at a body vertex found anew, refits that vertex's faces.
    PointInfo LocateSeamEnd(int vertex, Template3D& templ, Template3D::SurfCode code, bool edgeFlag,
                            double edgeLength, const ZTools::Trivex& refDirection, ZTools::RangeSearchTree& faceTree,
                            ZTools::Dict<int, int>& renames);
    /// Records a second-pass trace in the trace tables; a body vertex the
    /// trace passes through takes the id of its trace vertex.
    void RecordTrace(const ZTools::List<PointInfo>& trace, Template3D::SurfCode code,
                     ZTools::Dict<int, int>& renames);
    /// Adds one template face split by the traces along its sides: the
    /// triangulated polygon through the trace points, as one face group.
    void AddSplitTemplateFace(const int (&model)[4], const int (&own)[4], int n, int code, SolidModel& target,
                              int& id, ZTools::GeoSearchTree& faceTree);
    /// Adds one curved triangle of template face vertices to the target and
    /// notes it as the last new face of the trace vertices among own.
    void AddTemplateTriangle(int id, const int (&vertexIds)[3], const ZTools::List<ZTools::Trivex>& inner,
                             int sideFlags, const int (&own)[3], SolidModel& target, ZTools::GeoSearchTree& faceTree);
    /// Builds the template last appended to the list, mapping its build failures.
    void BuildTemplate(Template3D& templ, ZTools::GeoSearchTree& faceTree, ZTools::GeoSearchTree& edgeTree);
    /// Registers the template's vertices: first crack-face vertices as front
    /// vertices, second crack-face vertices not at all, the others as template vertices.
    void RegisterVertices(const Template3D& templ);
};

} // namespace Msh3D
