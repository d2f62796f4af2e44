/*
 * Lays a seam from the last trace point to the end point by stepping across the body's faces,
 * edges and vertices. WalkSeam picks a walker for each step; the walker appends at most one point
 * and returns the next kind together with the face to exclude, so that the seam does not turn
 * straight back. A walker first tries to finish, then to snap onto a corner near the segment, and
 * only then to cross a side. Snapping may relocate the shared end point, and passed corners may
 * lose radius in the registry, so both affect later steps.
 */
#include "mesher/insert/TemplateInsert.h"

#include "base/RangeSearchTree.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/solid/TrimmedFace.h"

#include <cmath>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;

namespace {

// Body steps a trace may take per body edge before the walk is given up.
constexpr int kStepsPerEdge = 4;
// Largest |cos| between a face normal and the trace for a usable crossing.
constexpr double kSteepness = 0.75;
// Largest tangent of the angle at which a corner is seen off the trace.
constexpr double kCornerSlope = 0.2;

bool NormalAgainst(Template3D::SurfCode code, const Trivex& normal, const Trivex& refDirection)
{
    if (code != Template3D::FirstBoundingSurface && code != Template3D::LastBoundingSurface)
        return true;
    return normal.Dot(refDirection) < 0.0;
}

bool HasVertex(const List<int>& list, int value)
{
    for (int v : list) {
        if (v == value)
            return true;
    }
    return false;
}

// The segment from the trace's last point to the end point.
struct Segment {
    Trivex start;
    Trivex delta;

    Segment(const Trivex& from, const Trivex& to) : start(from), delta(to - from) {}

    // The result is not clamped, so a point behind the start gives a negative value, which
    // WalkFromEdge uses to tell two kinds of crossing apart. From (0, 0, 0) to (4, 0, 0), the
    // point (1, 2, 0) gives 4 / 16 = 0.25; a zero-length segment gives 0.
    double ParamOf(const Trivex& p) const
    {
        const double dd = delta.Dot(delta);
        return dd > 0.0 ? (p - start).Dot(delta) / dd : 0.0;
    }
    Trivex At(double t) const { return start + delta * t; }
    // True when the segment runs close to the normal: a cosine above 0.75 means an angle below
    // about 41 degrees. Such a segment pierces the face rather than following it, so the walkers
    // that ask drop the crossing.
    bool Steep(const Trivex& normal) const
    {
        const double length = delta.Length();
        return length > 0.0 && std::fabs(normal.Normalized().Dot(delta) / length) > kSteepness;
    }
};

// A corner seen from the trace: its registry record, the foot of its
// position on the segment and the registry vertex found at the foot.
struct CornerFoot {
    CoincidentVertices::Vertex record;
    Trivex foot;
    // May be a different vertex than the corner; callers compare the two positions against the
    // corner's radius before they accept it.
    CoincidentVertices::Vertex found;
};

// False when the corner's position does not project onto the segment or no registry vertex is at the foot.
bool FootOfCorner(const CoincidentVertices& registry, int corner, const Segment& segment, CornerFoot& out)
{
    const CoincidentVertices::Vertex* record = registry.vertices.Find(corner);
    out.record = record ? *record : CoincidentVertices::Vertex{};
    const double t = segment.ParamOf(out.record.position);
    if (t < 0.0 || t > 1.0)
        return false;
    out.foot = segment.At(t);
    out.found = registry.FindRecord(out.foot);
    return out.found.id >= 0;
}

// A crossing of a face side by the segment.
struct Crossing {
    // Carries the sign of the value given to CrossSide, so a signed face use must go through
    // std::abs before it is compared with a face id.
    int face = 0;
    int side = -1;
    Trivex point;
    ZTools::Vec2D uv;
    // When found is false, a negative gap rules the side out, while zero or more lets a walker
    // still accept it as a near miss.
    double gap = -1.0;
    bool found = false;
};

Crossing CrossSide(TrimmedFace& geometry, int face, int side, const Segment& segment, const Trivex& end)
{
    Crossing c;
    c.face = face;
    c.side = side;
    c.found = geometry.IntersectSide(side, segment.start, end, c.point, c.uv, c.gap);
    return c;
}

} // namespace

// The face is noted on the point the seam comes from, so this has to precede the snap, which
// appends a new last point.
TemplateInsert::WalkStep TemplateInsert::SnapThroughFace(SeamWalk& walk, int face, int bodyVertex,
                                                         const Trivex& nearest)
{
    (*walk.trace)[-1].crossedIds.Append(face);
    SnapToBodyVertex(bodyVertex, nearest, *walk.end, walk.edgeFlag, walk.edgeLength, *walk.trace);
    return {AtVertex, face};
}

TemplateInsert::WalkStep TemplateInsert::AppendEnd(SeamWalk& walk)
{
    walk.trace->Append(*walk.end);
    return {};
}

// Decides by ids alone whether the end lies in the face, at one of its corners or on one of its
// sides. The face may be signed; an end of another kind, such as one off the body, is not reached.
bool TemplateInsert::ReachesEnd(int face, const PointInfo& end) const
{
    face = std::abs(face);
    if (end.kind == OnFace)
        return std::abs(end.entity) == face;
    const List<int> corners = body->FaceVertices(face);
    if (end.kind == AtVertex)
        return HasVertex(corners, end.entity);
    if (end.kind != OnEdge)
        return false;
    const int n = corners.Count();
    for (int i = 0; i < n; ++i) {
        if (body->FindEdgeId(corners[i], corners[(i + 1) % n]) == std::abs(end.entity))
            return true;
    }
    return false;
}

// Continues from the last point already on the trace; an empty trace returns at once. The step
// budget guarantees that the loop ends: with 10 edges, 40 steps are allowed and the 41st throws.
void TemplateInsert::WalkSeam(SeamWalk& walk)
{
    walk.stepsLeft = kStepsPerEdge * std::max(body->edges.Count(), 1);
    WalkStep step{walk.trace->Count() > 0 ? (*walk.trace)[-1].kind : -1, -1};
    while (step.walker >= 0) {
        if (walk.stepsLeft-- <= 0)
            throw TemplateInsertError(walk.templ != nullptr ? walk.templ->frontId : -1,
                                      "lays a seam across the body that finds no end");
        // The step's kind decides, not that of the last point: after a near-vertex crossing the
        // point is marked NearVertexCrossing while the step says OnEdge, and the point's entity is
        // the edge to go on from.
        switch (step.walker) {
        case OnFace: step = WalkFromFace(walk); break;
        case OnEdge: step = WalkFromEdge(walk, step.excluded); break;
        case AtVertex: step = WalkFromVertex(walk, step.excluded); break;
        case OffBody: step = WalkFromOffBody(walk); break;
        default: step = {};
        }
    }
}

TemplateInsert::WalkStep TemplateInsert::WalkFromFace(SeamWalk& walk)
{
    List<PointInfo>& trace = *walk.trace;
    PointInfo& end = *walk.end;
    const int face = trace[-1].entity;
    const bool inFace = end.kind == OnFace && end.entity == face;
    // An end fixed in this face is not accepted at once: the walk first looks for a corner or side
    // on the way and takes the end only when neither is found.
    if ((inFace && !end.fixed) || ((end.kind == AtVertex || end.kind == OnEdge) && ReachesEnd(face, end)))
        return AppendEnd(walk);
    TrimmedFace* geometry = body->faceGeometry.Find(std::abs(face));
    const List<int> corners = body->FaceVertices(face);
    const Segment segment(trace[-1].position, end.position);
    for (int corner : corners) {
        CornerFoot c;
        if (!FootOfCorner(*registry, corner, segment, c) || c.foot.Distance(end.position) < c.found.radius ||
            c.record.position.Distance(c.found.position) > c.record.radius)
            continue;
        SnapToBodyVertex(c.found.id, c.foot, end, walk.edgeFlag, walk.edgeLength, trace);
        return {AtVertex, trace[-2].entity};
    }
    Crossing best;
    double bestScore = 0.0;
    const int n = corners.Count();
    for (int i = 0; geometry && i < n; ++i) {
        // A near miss within the smaller of the two corner radii counts as a crossing: radii 0.2
        // and 0.05 allow a gap up to 0.05.
        const double tol = std::min(RecordOf(corners[i]).radius, RecordOf(corners[(i + 1) % n]).radius);
        Crossing c = CrossSide(*geometry, face, i, segment, end.position);
        if (!c.found && !(c.gap >= 0.0 && c.gap <= tol))
            continue;
        double u = 0.0, v = 0.0;
        Trivex onPatch;
        // The candidate is scored by how far it lies from the segment's matching point projected
        // onto the patch. The lowest score wins, and a tie keeps the earlier side.
        geometry->surface.ClosestPoint(segment.At(segment.ParamOf(c.point)), u, v, onPatch, true);
        const double score = onPatch.Distance(c.point);
        if (best.side >= 0 && score >= bestScore)
            continue;
        best = c;
        bestScore = score;
    }
    if (best.side >= 0) {
        AddEdgeCrossing(corners[best.side], corners[(best.side + 1) % n], best.point, -1, trace, end);
        // Where an edge end is grouped, CrossingVertex does not rule out the end's own vertex. The
        // trace then already stops at the end, and appending it would double the point.
        if (trace[-1].vertex == end.vertex)
            return {};
        return {OnEdge, trace[-2].entity};
    }
    if (inFace && end.fixed)
        return AppendEnd(walk);
    return {};
}

TemplateInsert::WalkStep TemplateInsert::WalkFromEdge(SeamWalk& walk, int excluded)
{
    List<PointInfo>& trace = *walk.trace;
    PointInfo& end = *walk.end;
    const int edge = std::abs(trace[-1].entity);
    const List<int> faces = body->edges.Contains(edge) ? body->EdgeFaces(edge) : List<int>();
    for (int use : faces) {
        const int face = std::abs(use);
        // The face just left is accepted only for a fixed end, which WalkFromFace may have passed
        // over in favour of a crossing.
        if (end.kind == OnFace && face == end.entity && (end.fixed || face != excluded))
            return AppendEnd(walk);
    }
    if (end.kind == AtVertex || end.kind == OnEdge) {
        for (int use : faces) {
            const int face = std::abs(use);
            if (face == excluded || !ReachesEnd(face, end))
                continue;
            trace[-1].crossedIds.Append(face);
            return AppendEnd(walk);
        }
    }
    const Segment segment(trace[-1].position, end.position);
    int edgeStart = -1, edgeEnd = -1;
    body->EdgeEnds(edge, edgeStart, edgeEnd);
    int endEdgeStart = -1, endEdgeEnd = -1;
    if (end.kind == OnEdge && body->edges.Contains(std::abs(end.entity)))
        body->EdgeEnds(std::abs(end.entity), endEdgeStart, endEdgeEnd);
    for (int use : faces) {
        const int face = std::abs(use);
        const TrimmedFace* geometry = body->faceGeometry.Find(face);
        if (face == excluded || !geometry)
            continue;
        double u = 0.0, v = 0.0;
        Trivex foot;
        geometry->surface.ClosestPoint(segment.start, u, v, foot, true);
        if (!NormalAgainst(walk.code, geometry->surface.Normal(u, v), walk.refDirection))
            continue;
        int chosen = -1;
        Trivex chosenAt;
        for (int corner : body->FaceVertices(face)) {
            CornerFoot c;
            if (!FootOfCorner(*registry, corner, segment, c))
                continue;
            const CoincidentVertices::Vertex& record = c.record;
            const CoincidentVertices::Vertex& found = c.found;
            const Trivex& x = c.foot;
            if (x.Distance(segment.start) < found.radius || x.Distance(end.position) < found.radius ||
                record.position.Distance(found.position) > record.radius)
                continue;
            const Trivex a = record.position - segment.start;
            const Trivex b = x - segment.start;
            // The quotient is the tangent of the angle at which the corner is seen. A corner 1.0
            // along and 0.3 off gives 0.3, above 0.2, so it is passed by and its radius is cut to
            // half its distance, about 0.52, if it was larger.
            if (a.Cross(b).Length() / a.Dot(b) > kCornerSlope) {
                if (0.5 * a.Length() < record.radius)
                    registry->SetRadius(corner, 0.5 * a.Length(), false);
                continue;
            }
            const bool atEndEdge = found.id == endEdgeStart || found.id == endEdgeEnd;
            const bool ownEdgeEnd = found.id == edgeStart || found.id == edgeEnd;
            // Snapping to an end vertex of the edge where the seam ends would put a corner in
            // place of the point on that edge. The corner's radius is cut to a quarter of the
            // distance between foot and vertex if it was larger, and a corner chosen earlier on
            // this face is dropped.
            if (end.kind == OnEdge && atEndEdge && !ownEdgeEnd) {
                const double shrunk = 0.25 * x.Distance(found.position);
                if (shrunk < record.radius)
                    registry->SetRadius(corner, shrunk, false);
                chosen = -1;
                continue;
            }
            // Later corners overwrite earlier ones, so the last that passes is taken.
            chosen = found.id;
            chosenAt = x;
        }
        if (chosen < 0)
            continue;
        return SnapThroughFace(walk, face, chosen, chosenAt);
    }
    Crossing best;
    for (int use : faces) {
        const int face = std::abs(use);
        TrimmedFace* geometry = body->faceGeometry.Find(face);
        if (face == excluded || !geometry)
            continue;
        Trivex foot;
        double u = 1.0 / 3.0, v = 1.0 / 3.0, d = 0.0;
        geometry->surface.ProjectPoint(segment.start, foot, u, v, d, true, -1.0, -1.0);
        if (!NormalAgainst(walk.code, geometry->surface.Normal(u, v), walk.refDirection))
            continue;
        const List<int> corners = body->FaceVertices(face);
        const int n = corners.Count();
        for (int i = 0; i < n; ++i) {
            if (body->FindEdgeId(corners[i], corners[(i + 1) % n]) == edge)
                continue;
            Crossing c = CrossSide(*geometry, use, i, segment, end.position);
            // Unlike in the other walkers, the gap has no upper limit here: a side the segment
            // misses stays a candidate, and the smallest gap decides.
            if (!c.found && !(c.gap >= 0.0))
                continue;
            if (segment.Steep(geometry->surface.Normal(c.uv.x, c.uv.y)))
                continue;
            if (best.side >= 0 && c.gap >= best.gap)
                continue;
            best = c;
        }
    }
    // Without a way on, an end off the body is still appended, as the seam may leave here; for
    // other kinds the trace stops short of the end.
    if (best.side < 0)
        return end.kind == OffBody ? AppendEnd(walk) : WalkStep{};
    const int face = std::abs(best.face);
    const List<int> corners = body->FaceVertices(face);
    const int n = corners.Count();
    const int a = corners[best.side];
    const int b = corners[(best.side + 1) % n];
    // A crossing behind the start, at a parameter of -0.01 for example, gets no vertex of its own
    // and is recorded against the nearer edge end.
    if (segment.ParamOf(best.point) >= 0.0)
        AddEdgeCrossing(a, b, best.point, face, trace, end);
    else
        AddNearVertexCrossing(a, b, best.point, face, trace);
    if (trace[-1].vertex == end.vertex)
        return {};
    return {OnEdge, face};
}

TemplateInsert::WalkStep TemplateInsert::WalkFromVertex(SeamWalk& walk, int excluded)
{
    List<PointInfo>& trace = *walk.trace;
    PointInfo& end = *walk.end;
    const int w = trace[-1].entity;
    const List<int>* atVertex = body->vertexFaces.Find(w);
    // SnapToBodyVertex sets entity and vertex alike, but for points made elsewhere the two may
    // differ, so the vertex id is the fallback.
    if (!atVertex)
        atVertex = body->vertexFaces.Find(trace[-1].vertex);
    const List<int> faces = atVertex ? *atVertex : List<int>();
    for (int use : faces) {
        const int face = std::abs(use);
        if (face == excluded)
            continue;
        if (end.kind == OnFace && face == end.entity)
            return AppendEnd(walk);
        if ((end.kind == AtVertex || end.kind == OnEdge) && ReachesEnd(face, end)) {
            trace[-1].crossedIds.Append(face);
            return AppendEnd(walk);
        }
    }
    const Segment segment(trace[-1].position, end.position);
    const CoincidentVertices::Vertex from = RecordOf(w);
    for (int use : faces) {
        const int face = std::abs(use);
        if (face == excluded)
            continue;
        for (int corner : body->FaceVertices(face)) {
            if (corner == trace[-1].vertex)
                continue;
            CornerFoot c;
            if (!FootOfCorner(*registry, corner, segment, c) ||
                c.record.position.Distance(c.found.position) > c.record.radius)
                continue;
            const CoincidentVertices::Vertex& record = c.record;
            const CoincidentVertices::Vertex& found = c.found;
            const Trivex& x = c.foot;
            const Trivex a = record.position - from.position;
            const Trivex b = x - from.position;
            if (a.Cross(b).Length() / a.Dot(b) > kCornerSlope) {
                const double h = 0.5 * a.Length();
                if (h < record.radius)
                    registry->SetRadius(corner, h, false);
                if (h < from.radius)
                    registry->SetRadius(w, h, false);
                continue;
            }
            return SnapThroughFace(walk, face, found.id, x);
        }
    }
    Crossing best;
    for (int use : faces) {
        const int face = std::abs(use);
        TrimmedFace* geometry = body->faceGeometry.Find(face);
        if (face == excluded || !geometry)
            continue;
        const List<int> corners = body->FaceVertices(face);
        const int n = corners.Count();
        for (int i = 0; i < n; ++i) {
            const int a = corners[i];
            const int b = corners[(i + 1) % n];
            // Sides that meet at the start vertex touch the segment there and could be taken for
            // crossings without the seam getting any further.
            if (a == trace[-1].vertex || b == trace[-1].vertex)
                continue;
            // Twice the tolerance of the face and off-body walks: radii 0.1 and 0.3 allow a gap up
            // to 0.2.
            const double tol = 2.0 * std::min(RecordOf(a).radius, RecordOf(b).radius);
            Crossing c = CrossSide(*geometry, face, i, segment, end.position);
            if (!c.found && !(c.gap >= 0.0 && c.gap <= tol))
                continue;
            if (segment.Steep(geometry->surface.Normal(c.uv.x, c.uv.y)) || segment.ParamOf(c.point) == 0.0)
                continue;
            if (best.side >= 0 && c.gap >= best.gap)
                continue;
            best = c;
        }
    }
    if (best.side < 0 || best.face == 0)
        return end.kind == OffBody ? AppendEnd(walk) : WalkStep{};
    const List<int> corners = body->FaceVertices(best.face);
    AddEdgeCrossing(corners[best.side], corners[(best.side + 1) % corners.Count()], best.point, best.face, trace,
                    end);
    if (trace[-1].vertex == end.vertex)
        return {};
    return {OnEdge, best.face};
}

TemplateInsert::WalkStep TemplateInsert::WalkFromOffBody(SeamWalk& walk)
{
    List<PointInfo>& trace = *walk.trace;
    PointInfo& end = *walk.end;
    if (end.kind == OffBody)
        return AppendEnd(walk);
    Trivex from = trace[-1].position;
    // Only the face search uses the template's own position of the vertex; the segment still
    // starts from the trace point.
    if (const ZTools::UPair<int>* mapped = walk.templ->modelToTemplate.Find(trace[-1].vertex))
        from = walk.templ->vertices.Get(mapped->first).position;
    const List<int> faces = walk.faceTree ? walk.faceTree->Query(from) : List<int>();
    const Segment segment(trace[-1].position, end.position);
    for (int face : faces) {
        for (int corner : body->FaceVertices(face)) {
            CornerFoot c;
            if (!FootOfCorner(*registry, corner, segment, c) ||
                c.record.position.Distance(c.found.position) > c.record.radius)
                continue;
            trace[-1].crossedIds.Append(face);
            SnapToBodyVertex(c.found.id, c.foot, end, walk.edgeFlag, walk.edgeLength, trace);
            // The snap may have landed on the vertex where the seam ends. The appended point is
            // then replaced by the end, so that the trace holds it once.
            if (end.kind == AtVertex && end.vertex == trace[-1].vertex) {
                trace[-1] = end;
                return {};
            }
            return {AtVertex, face};
        }
    }
    Crossing best;
    double bestDistance = 0.0;
    for (int face : faces) {
        TrimmedFace* geometry = body->faceGeometry.Find(std::abs(face));
        if (!geometry)
            continue;
        const List<int> corners = body->FaceVertices(face);
        const int n = corners.Count();
        for (int i = 0; i < n; ++i) {
            const double tol = std::min(RecordOf(corners[i]).radius, RecordOf(corners[(i + 1) % n]).radius);
            Crossing c = CrossSide(*geometry, face, i, segment, end.position);
            if (!c.found && !(c.gap >= 0.0 && c.gap <= tol))
                continue;
            if (segment.Steep(geometry->surface.Normal(c.uv.x, c.uv.y)))
                continue;
            // The gap only admits a side here; among the admitted ones the seam enters at the
            // crossing nearest its start.
            const double d = c.point.Distance(segment.start);
            if (best.side >= 0 && d >= bestDistance)
                continue;
            best = c;
            bestDistance = d;
        }
    }
    if (best.side < 0)
        return {};
    const List<int> corners = body->FaceVertices(best.face);
    AddEdgeCrossing(corners[best.side], corners[(best.side + 1) % corners.Count()], best.point, -1, trace, end);
    if (end.kind == OnEdge && end.vertex == trace[-1].vertex) {
        trace[-1] = end;
        return {};
    }
    // No face is excluded: the seam came from outside, so each face at the edge is open to the
    // next step.
    return {OnEdge, -1};
}

} // namespace Msh3D
