#include "mesher/insert/TemplateInsert.h"

#include "geometry/BSpline3D.h"
#include "geometry/CubicBezCurve.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/generate/SurfLoops.h"
#include "mesher/solid/TrimmedFace.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Msh3D {

using ZTools::BSpline3D;
using ZTools::Dict;
using ZTools::List;
using ZTools::Pair;
using ZTools::Trivex;
using ZTools::UPair;
using ZTools::Vec2D;

namespace {

// Vertex flag of a vertex inserted into a body edge or lying on a trace.
constexpr int kSbTraceVertexFlag = 512;
// Registry flag of a template front vertex.
constexpr int kSbFrontFlag = 16;

// The trace points lying on one body edge, each vertex once, first-seen order.
using SbEdgePoints = List<Pair<int, Trivex>>;

void SbAppendEdgePoint(SbEdgePoints& points, int vertex, const Trivex& position)
{
    for (const Pair<int, Trivex>& point : points) {
        if (point.first == vertex)
            return;
    }
    points.Append({vertex, position});
}

// A point of a new loop on the old patch: its parameters and its foot.
struct SbFoot {
    Vec2D uv;
    Trivex foot;
};

SbFoot SbOnPatch(const ZTools::CubicBezSurf& patch, const Trivex& point)
{
    SbFoot f;
    double u = 0.0, v = 0.0;
    patch.ClosestPoint(point, u, v, f.foot, true);
    f.uv = Vec2D(u, v);
    return f;
}

// The lists of one new face's loop, side l from vertex l to l + 1.
struct SbLoop {
    List<int> vertices;
    List<Trivex> points;
    List<Vec2D> params;
    List<BSpline3D> paramCurves;
    List<CartEdge> edges;
    List<int> edgeIds;
};

// A new side from point l to l + 1: a cubic through the points at its thirds projected onto the patch.
void SbNewSide(const ZTools::CubicBezSurf& patch, SbLoop& loop, int l, BSpline3D& paramCurve, CartEdge& edge)
{
    const int n = loop.points.Count();
    const Trivex& p = loop.points[l];
    const Trivex& q = loop.points[(l + 1) % n];
    const SbFoot a = SbOnPatch(patch, 2.0 / 3.0 * p + 1.0 / 3.0 * q);
    const SbFoot b = SbOnPatch(patch, 1.0 / 3.0 * p + 2.0 / 3.0 * q);
    const Vec2D& from = loop.params[l];
    const Vec2D& to = loop.params[(l + 1) % n];
    paramCurve = BSpline3D(List<Trivex>{{from.x, from.y, 0.0}, {a.uv.x, a.uv.y, 0.0}, {b.uv.x, b.uv.y, 0.0},
                                        {to.x, to.y, 0.0}},
                           false);
    edge = CartEdge(ZTools::CubicBezCurve(p, a.foot, b.foot, q, true));
}

// The sides of one loop of a cut face: a side along an old side keeps its
// curves and edge id, every other side is new.
SbLoop SbBuildLoop(const TrimmedFace& old, const List<Pair<int, Trivex>>& ring)
{
    SbLoop loop;
    for (const Pair<int, Trivex>& entry : ring) {
        loop.vertices.Append(entry.first);
        loop.points.Append(entry.second);
        loop.params.Append(SbOnPatch(old.surface, entry.second).uv);
    }
    const int n = loop.vertices.Count();
    for (int l = 0; l < n; ++l) {
        const int side = old.SideFrom(loop.vertices[l], loop.vertices[(l + 1) % n]);
        BSpline3D paramCurve;
        CartEdge edge;
        if (side >= 0) {
            paramCurve = old.paramCurves[side];
            edge = old.cartEdges[side];
            loop.edgeIds.Append(old.edgeTags[side]);
        } else {
            SbNewSide(old.surface, loop, l, paramCurve, edge);
            loop.edgeIds.Append(-1);
        }
        loop.paramCurves.Append(paramCurve);
        loop.edges.Append(edge);
    }
    if (n == 3) {
        // A three-sided piece whose sides turn both ways would fold its
        // patch: all three sides are rebuilt as cubics on the patch.
        TrimmedFace sides;
        sides.cartEdges = loop.edges;
        if (TemplateInsert::HasOppositeTurn(sides)) {
            for (int l = 0; l < n; ++l)
                SbNewSide(old.surface, loop, l, loop.paramCurves[l], loop.edges[l]);
        }
    }
    return loop;
}

} // namespace

void TemplateInsert::SplitBodyFaces()
{
    // Squeezes: the recorded near-vertex crossings become face corners.
    // Applied once: the list is emptied, so that the next template's split
    // does not re-apply them to corners they already removed.
    for (const SqueezeInfo& squeeze : squeezes)
        body->InsertCornerVertex(squeeze.bodyVertex, squeeze.face, squeeze.templateVertex, squeeze.position);
    squeezes.Clear();

    // Trace points on body edges. A point whose recorded edge is no longer
    // a body edge (a squeeze re-attached it) cannot be inserted and is left out.
    Dict<int, SbEdgePoints> splits;
    for (const auto entry : traceVertices) {
        const List<int>& vertices = entry.value;
        const List<Trivex>& points = tracePoints.Get(entry.key);
        const List<UPair<int>>& edgePairs = traceEdges.Get(entry.key);
        for (int i = 0; i < vertices.Count(); ++i) {
            if (edgePairs[i].first < 0 || vertices[i] < 0)
                continue;
            const int e = body->FindEdgeId(edgePairs[i].first, edgePairs[i].second);
            if (e < 0)
                continue;
            if (!splits.Contains(e))
                splits.Set(e, SbEdgePoints());
            SbAppendEdgePoint(splits.Get(e), vertices[i], points[i]);
        }
    }
    for (const auto entry : splits)
        SplitEdgeAtPoints(entry.key, entry.value);

    // The faces the traces lie in or cross, each with its loop builder.
    Dict<int, std::unique_ptr<SurfLoops>> loops;
    for (const auto entry : traceFaces) {
        for (int face : entry.value) {
            if (face >= 0 && body->faces.Contains(face) && body->faceGeometry.Contains(face) &&
                !loops.Contains(face))
                loops.Set(face, std::make_unique<SurfLoops>());
        }
    }
    for (const auto entry : loops) {
        const List<int>& loop = body->faceGeometry.Get(entry.key).vertexIds;
        const int n = loop.Count();
        List<int> representatives;
        List<Trivex> positions;
        for (int x : loop) {
            const int rep = Representative(x);
            representatives.Append(rep);
            positions.Append(RecordOf(rep).position);
        }
        for (int k = 0; k < n; ++k)
            entry.value->AddEdge(representatives[k], positions[k], representatives[(k + 1) % n],
                                 positions[(k + 1) % n]);
        entry.value->CloseChains();
    }

    // The trace segments cut the faces they lie in.
    const auto cut = [&](int face, int a, const Trivex& pa, int b, const Trivex& pb) {
        std::unique_ptr<SurfLoops>* builder = loops.Find(face);
        if (builder && a >= 0 && b >= 0 && a != b)
            (*builder)->AddCut(a, pa, b, pb);
    };
    for (const auto entry : traceVertices) {
        const List<int>& v = entry.value;
        const List<int>& f = traceFaces.Get(entry.key);
        const List<Trivex>& p = tracePoints.Get(entry.key);
        const int n = v.Count();
        if (n == 2 && f[0] >= 0 && f[1] == f[0]) {
            cut(f[0], v[0], p[0], v[1], p[1]);
            continue;
        }
        for (int j = 0; j + 1 < n; ++j) {
            if (f[j] >= 0)
                cut(f[j], v[j], p[j], v[j + 1], p[j + 1]);
        }
        if (n >= 2 && f[n - 1] >= 0 && f[n - 2] == -1 && v[n - 2] != v[n - 1])
            cut(f[n - 1], v[n - 2], p[n - 2], v[n - 1], p[n - 1]);
    }

    // Every cut face is replaced by its pieces. Their triangulation waits
    // until the model has taken the outward spikes out of their loops.
    List<int> made;
    for (const auto entry : loops) {
        const int f = entry.key;
        TrimmedFace old = body->faceGeometry.Get(f);
        old.BuildCartEdges(-1.0);
        const int kind = body->faces.Get(f).flags;
        body->RemoveFace(f);
        // A front that ends inside the face cuts its crack mouth into it as a
        // spike, which the end section's ring turns into a bridge: the piece
        // around the ring would lie on both sides of the mouth, and the crack
        // faces could not be opened there.
        List<List<Pair<int, Trivex>>> rings;
        for (const List<Pair<int, Trivex>>& ring : entry.value->Loops()) {
            List<Vec2D> params(ring.Count());
            for (const Pair<int, Trivex>& corner : ring)
                params.Append(SbOnPatch(old.surface, corner.second).uv);
            rings.AppendAll(SurfLoops::SplitAtBridges(ring, params));
        }
        for (const List<Pair<int, Trivex>>& ring : rings) {
            if (ring.Count() < 3)
                continue;
            const SbLoop loop = SbBuildLoop(old, ring);
            const List<int> corners{old.cornerVertices[0], old.cornerVertices[1], old.cornerVertices[2]};
            TrimmedFace piece(nextFaceId, old.surface, corners, loop.vertices, loop.paramCurves, loop.params,
                              loop.edgeIds, old.region0, old.region1, loop.edges, false);
            piece.kind = old.kind;
            piece.trimmed = old.trimmed;
            body->AddFace(nextFaceId, kind, piece);
            made.Append(nextFaceId);
            ++nextFaceId;
        }
    }
    if (made.Count() == 0)
        return;
    body->RemoveLoopSpikes();
    for (int id : made) {
        TrimmedFace* piece = body->faceGeometry.Find(id);
        if (piece && piece->paramTriangles.Count() == 0)
            piece->Triangulate(false);
    }
}

int TemplateInsert::Representative(int vertex) const
{
    const List<int> members = registry->GroupMembers(vertex);
    if (members.Count() == 0)
        return vertex;
    if (members.Count() == 1)
        return members[0];
    const int flagged = registry->GroupMemberWithFlags(vertex, kSbFrontFlag);
    if (flagged >= 0)
        return flagged;
    int largest = members[0];
    for (int m : members)
        largest = std::max(largest, m);
    return largest;
}

void TemplateInsert::SplitEdgeAtPoints(int edge, const List<Pair<int, Trivex>>& points)
{
    if (points.Count() == 1) {
        body->SplitEdge(edge, points[0].first, points[0].second, kSbTraceVertexFlag);
        return;
    }
    int a = -1, b = -1;
    body->EdgeEnds(edge, a, b);
    const Trivex from = RecordOf(a).position;
    List<Pair<int, Trivex>> sorted = points;
    List<double> distance;
    for (const Pair<int, Trivex>& point : sorted)
        distance.Append(point.second.Distance(from));
    // Exchange sort by distance from the edge's first end; equal distances keep their order.
    for (int j = 0; j < sorted.Count(); ++j) {
        for (int k = j + 1; k < sorted.Count(); ++k) {
            if (distance[k] < distance[j]) {
                std::swap(sorted[j], sorted[k]);
                std::swap(distance[j], distance[k]);
            }
        }
    }
    // Each point cuts the piece that still reaches the second end.
    int current = edge;
    for (const Pair<int, Trivex>& point : sorted) {
        if (current < 0)
            break;
        body->SplitEdge(current, point.first, point.second, kSbTraceVertexFlag);
        current = body->FindEdgeId(point.first, b);
    }
}

} // namespace Msh3D
