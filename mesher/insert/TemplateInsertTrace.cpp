/*
 * Turns the places where a seam meets the body into trace points backed by registry vertices. An
 * edge crossing gets its vertex through CrossingVertex, which shrinks the radii of vertices in the
 * way, and the result takes over a flag of the trace's first point. Snapping works the other way
 * round: the body vertex moves towards the seam and its faces follow. The crossing methods build
 * on the trace's last point, so the trace must already hold one, and they make vertices only in
 * pass 2.
 */
#include "mesher/insert/TemplateInsert.h"

#include "mesher/solid/SolidModel.h"
#include "mesher/solid/TrimmedFace.h"

#include <algorithm>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;

namespace {

// Registry flag bits that trace vertices take over from the trace's first point.
constexpr int kFrontFlag = 0x10;
constexpr int kTemplateFlag = 0x20;

// Radius shares that part a crossing vertex from a vertex that held its point.
constexpr double kEdgeEndShare = 0.1;
constexpr double kNeighbourShare = 0.25;
constexpr double kTraceEndShare = 0.09;
constexpr double kGroupedShare = 0.4;
// Rounds of shrinking before a crossing gets a fresh vertex outright.
constexpr int kMaxShrinkRounds = 4;

TemplateInsert::PointInfo MakePoint(int vertex, int kind, const Trivex& position, int entity)
{
    TemplateInsert::PointInfo point;
    point.vertex = vertex;
    point.kind = kind;
    point.position = position;
    point.entity = entity;
    return point;
}

} // namespace

CoincidentVertices::Vertex TemplateInsert::RecordOf(int vertex) const
{
    const CoincidentVertices::Vertex* record = registry->vertices.Find(vertex);
    return record ? *record : CoincidentVertices::Vertex{};
}

// The front flag wins: a first point carrying both bits passes on only that one. With neither bit,
// or with an empty trace, the vertex stays as it was.
void TemplateInsert::CopyTraceFlags(const List<PointInfo>& trace, int vertex)
{
    if (trace.Count() == 0)
        return;
    const int flags = RecordOf(trace[0].vertex).flags;
    if (flags & kFrontFlag)
        registry->AddFlags(vertex, kFrontFlag);
    else if (flags & kTemplateFlag)
        registry->AddFlags(vertex, kTemplateFlag);
}

int TemplateInsert::CrossingVertex(int a, int b, const Trivex& crossing, const List<PointInfo>& trace,
                                   const PointInfo& end)
{
    const PointInfo& last = trace[-1];
    // An edge end that shares its group with another vertex takes this shorter path, which returns
    // without comparing the result with the trace's last vertex or the end's vertex.
    if (registry->OtherGroupMember(a) >= 0 || registry->OtherGroupMember(b) >= 0) {
        int c = registry->FindVertexWithFlags(crossing, kFrontFlag);
        if (c >= 0) {
            const double d = kGroupedShare * RecordOf(c).position.Distance(crossing);
            registry->SetRadius(c, d, false);
            return registry->FindOrAddVertex(crossing, d).id;
        }
        const double d = crossing.Distance(end.position);
        if (registry->tolerance <= d) {
            c = registry->NextId();
            registry->AddVertex(c, crossing, 0, 0);
            return c;
        }
        return registry->NewVertexAt(crossing, kNeighbourShare * d).id;
    }

    const auto atEdgeEnd = [&](int c) { return c == a || c == b; };
    const auto awayFromEdgeEnd = [&](int c) {
        const double d = RecordOf(c).position.Distance(crossing);
        registry->SetRadius(c, kEdgeEndShare * d, false);
        return registry->FindOrAddVertex(crossing, kEdgeEndShare * d).id;
    };
    int c = registry->FindVertexWithFlags(crossing, kFrontFlag);
    if (atEdgeEnd(c))
        c = awayFromEdgeEnd(c);
    if (c < 0) {
        // The radius is at most a quarter of the way to either trace neighbour: with 2.0 to the
        // last point, 0.8 to the end and a tolerance of 0.5, the minimum of 0.5, 0.2 and 0.5 is
        // 0.2.
        const double r = std::min({kNeighbourShare * crossing.Distance(last.position),
                                   kNeighbourShare * crossing.Distance(end.position), registry->tolerance});
        c = registry->FindOrAddVertex(crossing, r).id;
        if (atEdgeEnd(c))
            c = awayFromEdgeEnd(c);
    }
    // Shrinking can leave a vertex nearer than its new radius holding the
    // point; after a few rounds the crossing gets a fresh vertex outright.
    const auto taken = [&](int id) { return id == last.vertex || id == end.vertex || atEdgeEnd(id); };
    // Rounds 0 to 3 shrink the holder and look again; round 4 asks NewVertexAt instead, so the
    // loop ends even if the same id keeps coming back.
    for (int round = 0; taken(c); ++round) {
        double t = kTraceEndShare * end.position.Distance(crossing);
        if (c == last.vertex) {
            t = kTraceEndShare * last.position.Distance(crossing);
            registry->SetRadius(last.vertex, t, true);
            // Several records may cover the crossing, so each holder found is shrunk in turn. The
            // vertex count bounds the loop in case one still covers the point afterwards.
            for (int k = 0; k < registry->vertices.Count(); ++k) {
                const int holder = registry->FindRecord(crossing).id;
                if (holder < 0)
                    break;
                registry->SetRadius(holder, t, true);
            }
        } else {
            registry->SetRadius(c, t, true);
        }
        if (round >= kMaxShrinkRounds)
            return registry->NewVertexAt(crossing, t).id;
        c = registry->FindOrAddVertex(crossing, t).id;
    }
    return c;
}

void TemplateInsert::AddEdgeCrossing(int a, int b, const Trivex& crossing, int face, List<PointInfo>& trace,
                                     const PointInfo& end)
{
    int vertex = -1;
    // Outside pass 2 the point keeps vertex -1: the trace still records which edge is crossed, but
    // no vertex is made for it.
    if (pass == 2) {
        vertex = CrossingVertex(a, b, crossing, trace, end);
        CopyTraceFlags(trace, vertex);
    }
    const int edge = body->FindEdgeId(a, b);
    if (face >= 0)
        trace[-1].crossedIds.Append(face);
    trace.Append(MakePoint(vertex, OnEdge, crossing, edge));
}

void TemplateInsert::AddNearVertexCrossing(int a, int b, const Trivex& crossing, int face, List<PointInfo>& trace)
{
    if (pass != 2)
        return;
    const double toA = RecordOf(a).position.Distance(crossing);
    const double toB = RecordOf(b).position.Distance(crossing);
    const int near = toA < toB ? a : b;
    // The crossing shares the previous point's vertex rather than getting one. Its crossedIds hold
    // the face first and the nearer edge end second; equal distances pick b.
    PointInfo point = MakePoint(trace[-1].vertex, NearVertexCrossing, crossing, body->FindEdgeId(a, b));
    point.crossedIds.Append(face);
    point.crossedIds.Append(near);
    trace.Append(point);
}

void TemplateInsert::SnapToBodyVertex(int bodyVertex, const Trivex& nearest, PointInfo& end, bool edgeFlag,
                                      double edgeLength, List<PointInfo>& trace)
{
    const CoincidentVertices::Vertex record = RecordOf(bodyVertex);
    int w = record.id >= 0 ? record.id : bodyVertex;
    const int flagged = registry->GroupMemberWithFlags(w, kFrontFlag);
    if (flagged >= 0)
        w = flagged;
    const List<int>* found = body->vertexFaces.Find(w);
    const List<int> faces = found ? *found : List<int>();
    Trivex normal;
    for (int face : faces) {
        const TrimmedFace* geometry = body->faceGeometry.Find(std::abs(face));
        if (geometry && geometry->vertexIds.Count() > 0)
            normal += geometry->NormalAtVertex(geometry->vertexIds[0]);
    }
    normal = normal.Normalized();
    // Without faces the normal is zero and the vertex moves onto the trace itself.
    const Trivex offset = nearest - record.position;
    // Only the part of the offset across the normal is kept: an offset of (0.3, 0, 0.1) with
    // normal (0, 0, 1) moves the vertex by (0.3, 0, 0), so it slides along the body instead of
    // lifting off it.
    const Trivex moved = record.position + offset - normal * offset.Dot(normal);
    registry->MoveVertex(w, moved, false);
    CopyTraceFlags(trace, w);
    trace.Append(MakePoint(w, AtVertex, moved, w));
    for (int face : faces)
        body->MoveFaceVertex(face, w, moved);
    if (!end.templ || !end.faceTree)
        return;
    // The faces have just changed under the end point, so it is located again before the walk goes
    // on towards it.
    bool computed = false;
    LocateVertex(end.vertex, end.surfCode, edgeFlag, edgeLength, end.refDirection, *end.templ, *end.faceTree,
                 end.tolerance, true, end.entity, end.kind, end.position, end.fixed, computed);
}

} // namespace Msh3D
