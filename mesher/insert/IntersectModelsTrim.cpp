#include "mesher/insert/IntersectModels.h"

#include "geometry/PlanarGeometry.h"
#include "mesher/intersect/IntsctEdgeTopo.h"
#include "mesher/frontend/MesherStreams.h"
#include "mesher/solid/TrimEdge.h"
#include "mesher/intersect/TrimFaceTopo.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace Msh3D {

using ZTools::BSpline3D;
using ZTools::CubicBezSurf;
using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;
using ZTools::Vec2D;

namespace {

BSpline3D ImStraightParamCurve(const Trivex& from, const Trivex& to)
{
    return BSpline3D(List<Trivex> {from, to}, false);
}

/// The lists of one face loop under construction, side i from vertex i to i + 1.
struct ImLoop {
    List<int> vertices;
    List<Vec2D> points;
    List<BSpline3D> curves;
    List<CartEdge> edges;
    List<int> tags;

    void RemoveAt(int i)
    {
        vertices.RemoveAt(i);
        points.RemoveAt(i);
        curves.RemoveAt(i);
        edges.RemoveAt(i);
        tags.RemoveAt(i);
    }
};

// Takes out the there-and-back spikes whose tip lies outside the rest of the
// loop (a curve piece left hanging off the face): the face's triangulation
// cannot follow them. A spike into the face is a slit the face keeps.
void ImRemoveOutwardSpikes(ImLoop& loop)
{
    for (int pass = 0, limit = loop.vertices.Count(); pass < limit; ++pass) {
        const int n = loop.vertices.Count();
        if (n < 4)
            return;
        int found = -1;
        for (int b = 0; b < n && found < 0; ++b) {
            if (loop.vertices[(b + 2) % n] != loop.vertices[b])
                continue;
            const int tip = (b + 1) % n;
            List<Vec2D> rest;
            for (int k = 2; k < n; ++k)
                rest.Append(loop.points[(b + k) % n]);
            if (!ZTools::PlanarGeometry::PointInPolygon(loop.points[tip], rest.Count(), rest.begin(), 1e-6))
                found = b;
        }
        if (found < 0)
            return;
        // The side into the tip and the side back from it go, with the tip and the repeated base.
        const int tip = (found + 1) % n;
        const int back = (found + 2) % n;
        loop.RemoveAt(std::max(tip, back));
        loop.RemoveAt(std::min(tip, back));
    }
}

// A cut curve that runs along one side of the face's patch triangle (a
// crack side lying in a body face, a crack edge along a face's edge)
// retraces the face's boundary, which holds that run already, through
// whatever points split the side: a point a rounding off the curve leaves
// the two no common edge, and the curve would only cut a sliver of no area
// from the face.
bool ImRetracesPatchSide(const BSpline3D& uvCurve)
{
    constexpr double kOnSide = 1e-5;
    constexpr int kSamples = 8;
    for (int side = 0; side < 3; ++side) {
        bool along = true;
        for (int k = 0; k <= kSamples && along; ++k) {
            const Trivex p = uvCurve.Evaluate(double(k) / kSamples);
            const double off = side == 0 ? std::fabs(p.x)
                               : side == 1 ? std::fabs(p.y)
                                           : std::fabs(p.x + p.y - 1.0) / std::sqrt(2.0);
            along = off <= kOnSide;
        }
        if (along)
            return true;
    }
    return false;
}

[[noreturn]] void ImLeak(const char* what, int face, const CubicBezSurf& patch)
{
    MesherStream(MessageStream) << "Intersection curves of face " << face << ' ' << what << '\n'
                                << "Internal solid modeling error, watertight leak" << '\n';
    IntersectModels::WatertightLeak leak;
    leak.face = face;
    leak.cause = what;
    const Trivex corners[3] = {patch.Evaluate(0, 1), patch.Evaluate(0, 0), patch.Evaluate(1, 0)};
    leak.low = leak.high = corners[0];
    for (const Trivex& p : corners) {
        for (int axis = 0; axis < 3; ++axis) {
            leak.low[axis] = std::min(leak.low[axis], p[axis]);
            leak.high[axis] = std::max(leak.high[axis], p[axis]);
        }
    }
    throw leak;
}

} // namespace

void IntersectModels::CheckCutFacesAreTriangles(const SolidModel& model) const
{
    // The curve ends are classified against the three sides of a face's
    // patch triangle; a face of another loop would be left out of the cut
    // model and leave a hole in it.
    for (const auto entry : faceCurves) {
        const int face = entry.key;
        if (!model.faces.Contains(std::abs(face)))
            continue;
        bool cut = false;
        for (int id : entry.value) {
            const IntersectionCurve* curve = curves.Find(id);
            cut = cut || (curve != nullptr && curve->kind == 1);
        }
        if (cut && model.FaceVertices(face).Count() != 3)
            ImLeak("cannot be trimmed: the face's loop is not a triangle of three vertices", face,
                   PatchOf(model, face));
    }
}

namespace {

// The (u, v) sides of a whole patch triangle, straight and unrefined, from
// (0, 1) to (0, 0), to (1, 0) and back; made once, copied into each face.
const List<BSpline3D>& ImWholeTriangleSides()
{
    static const List<BSpline3D> sides = [] {
        List<BSpline3D> made;
        made.Append(ImStraightParamCurve({0, 1, 0}, {0, 0, 0}));
        made.Append(ImStraightParamCurve({0, 0, 0}, {1, 0, 0}));
        made.Append(ImStraightParamCurve({1, 0, 0}, {0, 1, 0}));
        return made;
    }();
    return sides;
}

} // namespace

TrimmedFace IntersectModels::UncutTrimmedFace(int face, const List<int>& loop, const CubicBezSurf& patch,
                                              UPair<int> regions)
{
    return TrimmedFace(face, face, patch, loop, loop, ImWholeTriangleSides(), regions.first, regions.second);
}

void IntersectModels::MakeUncutTriangle(TrimmedFace& record, int face, const List<int>& loop, UPair<int> regions)
{
    record.MakeWholeTriangle(face, loop, loop, ImWholeTriangleSides(), regions.first, regions.second);
}

TrimmedFace IntersectModels::UncutFace(const SolidModel& model, int face, const List<int>& loop, UPair<int> regions)
{
    return UncutFaceOf(model, model.faceGeometry.Find(std::abs(face)), face, loop, regions);
}

TrimmedFace IntersectModels::UncutFaceOf(const SolidModel& model, const TrimmedFace* own, int face,
                                         const List<int>& loop, UPair<int> regions)
{
    const List<int> before = model.FaceVertices(face);
    // Without a record the model's look-up of the face's patch refuses it.
    if (loop.Count() == 3 || own == nullptr || own->vertexIds.Count() != loop.Count() || before.Count() != loop.Count())
        return UncutTrimmedFace(face, loop, own != nullptr ? own->surface : PatchOf(model, face), regions);
    Dict<int, int> rename;
    for (int i = 0; i < loop.Count(); ++i)
        if (before[i] != loop[i])
            rename.Set(before[i], loop[i]);
    TrimmedFace result = *own;
    const auto renamed = [&](int vertex) {
        const int* to = rename.Find(vertex);
        return to != nullptr ? *to : vertex;
    };
    for (int& vertex : result.vertexIds)
        vertex = renamed(vertex);
    for (int& corner : result.cornerVertices)
        corner = renamed(corner);
    result.id = face;
    result.region0 = regions.first;
    result.region1 = regions.second;
    result.kind = 0;
    result.trimmed = false;
    return result;
}

List<TrimmedFace> IntersectModels::TrimFace(SolidModel& model, int face, const List<int>* curveNumbers,
                                            IntsctEdgeTopo& topo, CoincidentVertices& /*registry*/)
{
    const CubicBezSurf& patch = PatchOf(model, face);
    Dict<int, IntsctEdgeTopo::FacePoint> pointTable;
    List<TrimEdge> trimEdges;
    int corners[3] = {0, 0, 0};
    topo.BuildFaceBoundary(std::abs(face), patch, pointTable, trimEdges, corners);

    TrimFaceTopo graph;
    for (const auto entry : pointTable)
        graph.AddVertex(entry.key);
    for (int i = 0; i < trimEdges.Count(); ++i) {
        const TrimEdge& e = trimEdges[i];
        graph.AddEdge(i, e.from, e.to, e.t0, e.t1, e.paramCurve);
    }

    bool interior = true;
    List<int> queue;
    if (curveNumbers != nullptr) {
        for (int k : *curveNumbers) {
            const IntersectionCurve& curve = curves.Get(k);
            if (curve.kind != 1)
                continue;
            const int side = curve.SideOf(face);
            queue.Append(trimEdges.Count());
            TrimEdge edge;
            edge.from = curve.startId;
            edge.to = curve.endId;
            edge.t0 = 0.0;
            edge.t1 = 1.0;
            edge.paramCurve = curve.ParamCurve(side);
            edge.startParams = curve.EndParams(0, side);
            edge.endParams = curve.EndParams(1, side);
            edge.spaceEdge = CartEdge(curve.curve);
            trimEdges.Append(edge);
            if (curve.EndFlags(0, side).IsNonZero() || curve.EndFlags(1, side).IsNonZero())
                interior = false;
            for (int end = 0; end < 2; ++end) {
                const int vertex = curve.EndId(end);
                if (pointTable.Contains(vertex))
                    continue;
                graph.AddVertex(vertex);
                pointTable.Set(vertex, {edge.paramCurve.Evaluate(end), curve.curve.Evaluate(end)});
            }
        }
    }
    if (interior && queue.Count() > 0)
        return TrimFaceByInnerChain(model, face, *curveNumbers);

    // A full pass over the queue without placing an edge ends the walk, and an
    // edge left out would leave the cut model open: the insertion stops. The
    // pass count bounds the walk whatever the graph answers.
    int held = -1;
    const int bound = kMaxQueuePasses * (queue.Count() + 1) * (queue.Count() + 1);
    for (int step = 0; queue.Count() > 0 && step < bound; ++step) {
        const int i = queue[0];
        queue.RemoveAt(0);
        if (i == held) {
            queue.Append(i);
            break;
        }
        const TrimEdge& e = trimEdges[i];
        if (graph.store.HasEdge(e.from, e.to) || graph.store.HasEdge(e.to, e.from)
            || ImRetracesPatchSide(e.paramCurve))
            continue;
        if (graph.InsertEdge(i, e.from, e.to, e.paramCurve, e.startParams, e.endParams)) {
            held = -1;
        } else {
            queue.Append(i);
            if (held == -1)
                held = i;
        }
    }
    if (queue.Count() > 0)
        ImLeak("cannot all be placed in the face", face, patch);

    const UPair<int> regions = RegionPairOf(model, face);
    List<TrimmedFace> result;
    const List<int> loops = graph.store.FaceIds();
    for (int l = 0; l < loops.Count(); ++l) {
        const int id = l == 0 ? face : nextFaceId++;
        ImLoop loop;
        for (const UPair<int>& step : graph.FaceLoop(loops[l])) {
            const TrimEdge& e = trimEdges[step.second];
            const Trivex& uv = pointTable.Get(step.first).uv;
            BSpline3D curve = e.paramCurve;
            CartEdge edge = e.spaceEdge;
            if (step.first != graph.edgeTable.Get(step.second).startVertex) {
                curve.Reverse();
                if (edge.isBezier)
                    edge.bezier.Reverse();
                else
                    edge.spline.Reverse();
            }
            loop.vertices.Append(step.first);
            loop.points.Append(Vec2D(uv.x, uv.y));
            loop.curves.Append(curve);
            loop.edges.Append(edge);
            loop.tags.Append(-1);
        }
        ImRemoveOutwardSpikes(loop);
        if (loop.vertices.Count() < 3)
            continue;
        const List<int> cornerList {corners[0], corners[1], corners[2]};
        result.Append(TrimmedFace(id, patch, cornerList, loop.vertices, loop.curves, loop.points, loop.tags,
                                  regions.first, regions.second, loop.edges));
    }
    return result;
}

List<TrimmedFace> IntersectModels::TrimFaceByInnerChain(const SolidModel& model, int face,
                                                        const List<int>& curveNumbers)
{
    // One curve per pair of end vertices.
    Dict<UPair<int>, int> byEnds;
    List<int> kept;
    for (int k : curveNumbers) {
        const IntersectionCurve& curve = curves.Get(k);
        const UPair<int> key = ZTools::SortedPair(curve.startId, curve.endId);
        if (byEnds.Contains(key))
            continue;
        byEnds.Set(key, k);
        kept.Append(k);
    }
    const int side = curves.Get(kept[0]).SideOf(face);
    auto item = [&](int k, bool forward) {
        const IntersectionCurve& curve = curves.Get(k);
        const Trivex& s = curve.EndParams(0, side);
        const Trivex& e = curve.EndParams(1, side);
        TopoSortItem result;
        result.curve = k;
        result.forward = forward;
        result.fromVertex = forward ? curve.startId : curve.endId;
        result.toVertex = forward ? curve.endId : curve.startId;
        result.fromU = forward ? s.x : e.x;
        result.fromV = forward ? s.y : e.y;
        result.toU = forward ? e.x : s.x;
        result.toV = forward ? e.y : s.y;
        return result;
    };

    // Chain the kept curves; curves that cannot join the one chain end the insertion.
    List<TopoSortItem> chain;
    chain.Append(item(kept[0], true));
    int head = chain[0].fromVertex;
    int tail = chain[0].toVertex;
    List<int> queue;
    for (int i = 1; i < kept.Count(); ++i)
        queue.Append(kept[i]);
    int held = -1;
    while (queue.Count() > 0) {
        const int k = queue[0];
        queue.RemoveAt(0);
        if (k == held)
            ImLeak("do not form one chain", face, PatchOf(model, face));
        const IntersectionCurve& curve = curves.Get(k);
        const int s = curve.startId;
        const int e = curve.endId;
        const bool closed = head == tail;
        if (!closed && s == head) {
            chain.Insert(0, item(k, false));
            head = e;
        } else if (!closed && e == head) {
            chain.Insert(0, item(k, true));
            head = s;
        } else if (!closed && s == tail) {
            chain.Append(item(k, true));
            tail = e;
        } else if (!closed && e == tail) {
            chain.Append(item(k, false));
            tail = s;
        } else {
            queue.Append(k);
            if (held == -1)
                held = k;
            continue;
        }
        held = -1;
    }

    const UPair<int> regions = RegionPairOf(model, face);
    TrimmedFace outer = UncutFace(model, face, model.FaceVertices(face), regions);
    if (regions.first >= 0 && regions.second >= 0 && regions.first != regions.second)
        outer.kind = 1;

    auto addForward = [&](const TopoSortItem& it) {
        BSpline3D curve = curves.Get(it.curve).ParamCurve(side);
        if (!it.forward)
            curve.Reverse();
        outer.holeVertexIds.Append(it.fromVertex);
        outer.holeParamPoints.Append(Vec2D(it.fromU, it.fromV));
        outer.holeParamCurves.Append(curve);
    };
    auto addBackward = [&](const TopoSortItem& it) {
        BSpline3D curve = curves.Get(it.curve).ParamCurve(side);
        if (it.forward)
            curve.Reverse();
        outer.holeVertexIds.Append(it.toVertex);
        outer.holeParamPoints.Append(Vec2D(it.toU, it.toV));
        outer.holeParamCurves.Append(curve);
    };
    if (head == tail) {
        // The face's bridges join the hole into the outer loop as it is given:
        // the hole must run against the outer loop in the parameter plane.
        double chainArea = 0.0;
        for (const TopoSortItem& it : chain)
            chainArea += it.fromU * it.toV - it.toU * it.fromV;
        double outerArea = 0.0;
        for (int i = 0; i < outer.paramPoints.Count(); ++i) {
            const Vec2D& p = outer.paramPoints[i];
            const Vec2D& q = outer.paramPoints[(i + 1) % outer.paramPoints.Count()];
            outerArea += p.x * q.y - q.x * p.y;
        }
        if ((chainArea > 0.0) != (outerArea > 0.0)) {
            for (const TopoSortItem& it : chain)
                addForward(it);
        } else {
            for (int i = chain.Count() - 1; i >= 0; --i)
                addBackward(chain[i]);
        }
    } else {
        for (const TopoSortItem& it : chain)
            addForward(it);
        for (int i = chain.Count() - 1; i >= 0; --i)
            addBackward(chain[i]);
    }
    // Two bridges cut the face into two faces that visit each vertex once, so
    // that the bridges are edges of the model like any other. A chain that
    // leaves no such pair (a closed curve of one vertex) is joined by one
    // bridge there and back.
    List<TrimmedFace> pieces = outer.SplitAtHole(nextFaceId);
    if (pieces.Count() == 2) {
        ++nextFaceId;
        return pieces;
    }
    outer.BridgeHole();
    return List<TrimmedFace> {outer};
}

} // namespace Msh3D
