/*
 * Classifies the ends of intersection curves against the sides and corners of triangular faces and
 * ties them to shared vertices and model edges. ClassifyCurveEnds walks the faces of otherModel
 * and takes the curves of a face shortest first: their ends are looked up in the vertex registry,
 * coded against the patch and perhaps snapped to a corner, then the two end codes are settled
 * against each other. Results go into shared state: ids and flags in the curves, corner pairs in
 * vertexMap, and per-vertex lists of curves and edges. A corner test can shrink a registered
 * radius and move ends settled earlier, so processing order affects the outcome.
 */
#include "mesher/intersect/IntsctEdgeTopo.h"

#include "mesher/solid/SolidModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Msh3D {

using ZTools::CubicBezSurf;
using ZTools::List;
using ZTools::Trivex;

namespace {

/// Distance from a point to edge curve i of a patch, with the foot and its unclamped parameter.
double EdgeDistance(const CubicBezSurf& patch, int i, const Trivex& point, Trivex& foot, double& u) {
    // The foot may lie beyond the ends of the curve because u is not clamped; ClassifyPoint tests
    // u for that case.
    double distance = 0.0;
    patch.EdgeCurve(i).ProjectPoint(point, foot, u, distance);
    return distance;
}

double EdgeDistance(const CubicBezSurf& patch, int i, const Trivex& point) {
    Trivex foot;
    double u = 0.0;
    return EdgeDistance(patch, i, point, foot, u);
}

} // namespace

// The tables are kept as plain pointers and not released here, so they must outlive this object.
// The registry is read at once for its tolerance and must not be null.
IntsctEdgeTopo::IntsctEdgeTopo(SolidModel* model, SolidModel* otherModel, CurveTable* curves, IdLists* faceCurves,
                               CoincidentVertices* vertexRegistry, IdLists* vertexCurves, EdgeLists* verticesOnEdges)
    : tolerance(vertexRegistry->tolerance), model(model), otherModel(otherModel), curves(curves),
      faceCurves(faceCurves), vertexRegistry(vertexRegistry), vertexCurves(vertexCurves),
      verticesOnEdges(verticesOnEdges) {}

// Face ids may be signed, so geometry is looked up by absolute value. If both models hold the id,
// the patch of model wins. The result points into that model's faceGeometry and is good only while
// the entry stays there.
const CubicBezSurf* IntsctEdgeTopo::FacePatch(int face) const {
    const int id = std::abs(face);
    for (const SolidModel* holder : {model, otherModel}) {
        if (holder == nullptr) continue;
        if (const TrimmedFace* geometry = holder->faceGeometry.Find(id)) return &geometry->surface;
    }
    return nullptr;
}

Trivex IntsctEdgeTopo::CornerParams(int k) {
    static const Trivex kCorners[3] = {{0.0, 1.0, 0.0}, {0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}};
    return kCorners[k];
}

// Uses the same corner numbering as CornerParams, so one k gives matching position and (u, v). k
// must be 0 to 2; it is not checked.
Trivex IntsctEdgeTopo::CornerPoint(const CubicBezSurf& patch, int k) {
    static const int kCornerControl[3] = {0, 6, 9};
    return patch.controlPoints[kCornerControl[k]];
}

// Side i runs from vertices[i] to the next vertex, wrapping at the end. In the loop 7, 4, 9 the
// pair (4, 9) gives 1, while (7, 9) matches the vertex before 7 and gives side 2. An empty loop
// gives -1.
int IntsctEdgeTopo::EdgeIndexInFace(const List<int>& vertices, int a, int b) {
    const int n = vertices.Count();
    for (int i = 0; i < n; ++i) {
        if (vertices[i] != a) continue;
        if (vertices[(i + 1) % n] == b) return i;
        if (vertices[(i + n - 1) % n] == b) return (i + n - 1) % n;
    }
    return -1;
}

List<int> IntsctEdgeTopo::VerticesOfFace(const SolidModel* holder, int face) {
    // Membership is tested on the unsigned id, but the signed one is passed on to FaceVertices.
    if (holder == nullptr || !holder->faces.Contains(std::abs(face))) return List<int>();
    return holder->FaceVertices(face);
}

List<int> IntsctEdgeTopo::VerticesOfAnyFace(int face) const {
    List<int> vertices = VerticesOfFace(model, face);
    if (vertices.Count() == 0) vertices = VerticesOfFace(otherModel, face);
    return vertices;
}

int IntsctEdgeTopo::MappedVertex(int vertex) const {
    // Follows a single step: with 12 mapped to 57 and 57 to 80, vertex 12 gives 57.
    const int* mapped = vertexMap.Find(vertex);
    return mapped != nullptr ? *mapped : vertex;
}

// ---- classification ----

EdgeCode IntsctEdgeTopo::ClassifyPoint(const Trivex& point, const CubicBezSurf& patch, double tol, double rel) {
    EdgeCode code;
    double distances[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i) {
        const ZTools::CubicBezCurve edge = patch.EdgeCurve(i);
        Trivex foot;
        double u = 0.0;
        const double d = EdgeDistance(patch, i, point, foot, u);
        distances[i] = d;
        // A side gets either the on bit or the pending bit from this loop, not both.
        if (d <= tol) {
            code.SetOn(i);
            continue;
        }
        // With tol 0.01, rel 0.0046 and a chord of 10, the reach is max(0.02, 0.046) = 0.046, so a
        // point 0.03 away is pending. With rel 0 the reach is 2 tol and the same point is left
        // free.
        const double reach = std::max(2.0 * tol, rel * Distance(edge.controlPoints[3], edge.controlPoints[0]));
        if (d > reach) continue;
        if (u >= 0.0 && u <= 1.0) {
            code.SetPending(i);
            continue;
        }
        // The foot lies on the extension of the side, so a small distance alone does not mean the
        // point is near the side. The foot must also be within reach of the end it ran past.
        const Trivex& nearEnd = u < 0.0 ? edge.controlPoints[0] : edge.controlPoints[3];
        if (Distance(nearEnd, foot) <= reach) code.SetPending(i);
    }
    if (!code.AnyOn() && code.PendingCount() > 1) {
        int nearest = 0;
        for (int i = 1; i < 3; ++i)
            if (distances[i] < distances[nearest]) nearest = i;
        // The pending bit of side i is 0x10 shifted left by i, so this mask keeps at most the bit
        // of the nearest side.
        code = EdgeCode(code & (0x10 << nearest));
    }
    if (code.AllPending()) code = DropFarthestEdge(point, patch, code);
    return code;
}

EdgeCode IntsctEdgeTopo::DropFarthestEdge(const Trivex& point, const CubicBezSurf& patch, EdgeCode code) {
    const double d0 = EdgeDistance(patch, 0, point);
    const double d1 = EdgeDistance(patch, 1, point);
    const double d2 = EdgeDistance(patch, 2, point);
    // On equal distances the lower side number is dropped. Distances 0.2, 0.5 and 0.1 drop side 1
    // and keep both kinds of bits for sides 0 and 2.
    int farthest = 2;
    if (d0 >= d1 && d0 >= d2)
        farthest = 0;
    else if (d1 >= d2 && d1 >= d0)
        farthest = 1;
    EdgeCode result;
    for (int i = 0; i < 3; ++i) {
        if (i == farthest) continue;
        if (code.OnSide(i)) result.SetOn(i);
        if (code.PendingSide(i)) result.SetPending(i);
    }
    return result;
}

ZTools::UPair<EdgeCode> IntsctEdgeTopo::SplitCornerEnds(EdgeCode code0, EdgeCode code1, const Trivex& point0,
                                                        const Trivex& point1, const CubicBezSurf& patch) {
    // The corner is taken from both codes together. If it has no side pair, both results are empty
    // codes.
    const ZTools::UPair<int> sides = EdgeCode::CornerSides(EdgeCode(code0 | code1).CornerIndex());
    auto codeOf = [&](const Trivex& point) {
        EdgeCode code;
        if (sides.first < 0) return code;
        // An end equally far from both sides goes to the second one. The ends are judged
        // separately, so both can land on the same side, and their earlier bits are not carried
        // over.
        const bool nearerFirst = EdgeDistance(patch, sides.second, point) > EdgeDistance(patch, sides.first, point);
        code.SetOn(nearerFirst ? sides.first : sides.second);
        return code;
    };
    return {codeOf(point0), codeOf(point1)};
}

void IntsctEdgeTopo::ClassifyCurveEnds() {
    for (int face : otherModel->FaceIds()) {
        const List<int>* ids = faceCurves->Find(face);
        if (ids == nullptr) continue;
        const List<int> copy = *ids;
        ClassifyFaceCurveEnds(face, copy);
    }
}

void IntsctEdgeTopo::ClassifyFaceCurveEnds(int face, const List<int>& curveIds) {
    const List<int> vertices = VerticesOfFace(otherModel, face);
    const CubicBezSurf* patch = FacePatch(face);
    // Later steps index the loop with (i + 1) % 3 and by corner number, so only three-vertex faces
    // go on.
    if (patch == nullptr || vertices.Count() != 3) return;

    List<ZTools::Pair<int, double>> byLength;
    for (int id : curveIds) {
        const IntersectionCurve* curve = curves->Find(id);
        if (curve == nullptr || curve->kind != 1) continue;
        byLength.Append({id, Distance(curve->start, curve->end)});
    }
    // Shorter curves are settled first, so longer ones meet the registry with the vertices and
    // radii the shorter ones left behind.
    byLength.Sort([](const ZTools::Pair<int, double>& a, const ZTools::Pair<int, double>& b) {
        return a.second < b.second ? -1 : (a.second > b.second ? 1 : 0);
    });

    bool hadAlongEdge = false;
    for (const auto& [id, length] : byLength) {
        IntersectionCurve& curve = Curve(id);
        const int s = curve.SideOf(face);
        // Both ends are classified before their codes are compared, because classifying the second
        // may still move the vertex of the first.
        for (int e = 0; e < 2; ++e) ClassifyEnd(curve, e, s, *patch, vertices);

        EdgeCode& h = curve.EndFlags(0, s);
        EdgeCode& m = curve.EndFlags(1, s);
        // Both ends found one vertex. Such a curve takes no further part in this loop, so it is
        // neither corner-mapped nor added to vertexCurves here.
        if (curve.startId == curve.endId) {
            SeparateClosedCurveEnds(curve, h, m, length);
            continue;
        }
        // Equal corner codes would say nothing about which side each end belongs to, so each end
        // is put on one of the two sides meeting there.
        if (h.IsAtCorner() && m.IsAtCorner() && h == m) {
            const ZTools::UPair<EdgeCode> split = SplitCornerEnds(h, m, curve.start, curve.end, *patch);
            h = split.first;
            m = split.second;
        }
        // Each end is pending on one side and the two sides differ, for example 0 and 2. No single
        // side is shared, so neither hint is kept.
        if (h.PendingCount() == 1 && m.PendingCount() == 1 && EdgeCode(h | m).PendingCount() > 1) {
            h.ClearAllPending();
            m.ClearAllPending();
        }
        const bool shortCurve = length < 1.5 * tolerance;
        // A curve marked along an edge normally goes to AlongEdgeEnds alone. One shorter than 1.5
        // tolerances is also tested by direction, as its mark says little at that size.
        if (h.AnyPending() && m.AnyPending() && (!curve.alongEdge || shortCurve)) {
            const int k = EdgeCode(h & m).FirstPendingSide();
            if (k >= 0) AttachEndToEdge(curve, s, *patch, k, vertices);
        }
        if (curve.alongEdge) {
            hadAlongEdge = true;
            AlongEdgeEnds(curve, s, *patch, vertices, shortCurve);
        }
        // Mapping may replace end ids, so it has to run before the curve is listed under its
        // vertices.
        MapCornerEnds(curve, face, vertices);
        AddVertexCurves(curve, id);
    }
    // Runs after the loop because it draws on the edge records left by all curves of the face.
    if (hadAlongEdge) PropagateEdgeVertices(byLength, face, vertices);
}

void IntsctEdgeTopo::ClassifyEnd(IntersectionCurve& curve, int e, int s, const CubicBezSurf& patch,
                                 const List<int>& vertices) {
    const CoincidentVertices::Vertex found = vertexRegistry->FindOrAddVertex(curve.EndPoint(e), -1.0);
    // The test uses the position and radius of the registered vertex, not the raw curve end, so
    // ends sharing a vertex are judged alike.
    EdgeCode code = ClassifyPoint(found.position, patch, found.radius, 0.0046);
    if (code.AllPending()) code = DropFarthestEdge(found.position, patch, code);
    EdgeCode& stored = curve.EndFlags(e, s);
    // Bits already stored for this end are kept and the new ones added, so a corner can arise from
    // two separate classifications. Likewise an id already set is not replaced on the next line.
    stored = EdgeCode(stored | code);
    if (curve.EndId(e) < 0) curve.EndId(e) = found.id;
    const int corner = stored.CornerIndex();
    if (corner < 0) return;
    const CoincidentVertices::Vertex snapped =
        SnapEndToCorner(e, found, patch, vertices, curve.EndPoint(e), curve, stored);
    if (snapped.id != found.id) curve.EndId(e) = snapped.id;
    // SnapEndToCorner may have rewritten stored through its reference, so the corner is confirmed
    // again before the parameters are moved onto it.
    if (stored.IsAtCorner()) curve.EndParams(e, s) = CornerParams(corner);
}

void IntsctEdgeTopo::SeparateClosedCurveEnds(IntersectionCurve& curve, EdgeCode h, EdgeCode m, double length) {
    // The ends can be told apart only when each lies on its own side away from corners. Otherwise
    // the curve gets kind 0, and the passes here that ask for kind 1 skip it.
    if (h.IsAtCorner() || m.IsAtCorner() || !h.AnyOn() || !m.AnyOn() || h.FirstOnSide() == m.FirstOnSide()) {
        curve.kind = 0;
        return;
    }
    // Ends on two different sides: shrink the shared vertex so that each end finds its own.
    const double radius = 0.49 * length;
    // length is the straight distance between the ends. Two radii of 0.49 add up to 0.98 of it, so
    // no point is within reach of both: at length 0.02 they are 0.0098 each.
    vertexRegistry->SetRadius(curve.startId, radius, false);
    curve.startId = vertexRegistry->FindOrAddVertex(curve.start, radius).id;
    curve.endId = vertexRegistry->FindOrAddVertex(curve.end, radius).id;
}

void IntsctEdgeTopo::AlongEdgeEnds(IntersectionCurve& curve, int s, const CubicBezSurf& patch,
                                   const List<int>& vertices, bool shortCurve) {
    EdgeCode& h = curve.EndFlags(0, s);
    EdgeCode& m = curve.EndFlags(1, s);
    if (h.AnyOn() && m.AnyOn()) {
        const EdgeCode common(h & m);
        // Both ends lie on sides but share none, so the curve joins two different sides and the
        // pending hints are dropped.
        if (!common.AnyOn()) {
            h.ClearAllPending();
            m.ClearAllPending();
        } else if (shortCurve) {
            const int k = common.FirstPendingSide();
            if (k >= 0) AttachEndToEdge(curve, s, patch, k, vertices);
        }
        return;
    }
    // Only one end is on a side. As the curve runs along an edge, the other end's vertex is
    // recorded on that same model edge, and its pending bit there is no longer needed. When
    // neither end is on a side, nothing is recorded.
    if (h.AnyOn()) {
        const int t = h.FirstOnSide();
        AddVertexOnEdge(curve.endId, vertices[t], vertices[(t + 1) % 3]);
        m.ClearPending(t);
    } else if (m.AnyOn()) {
        const int t = m.FirstOnSide();
        AddVertexOnEdge(curve.startId, vertices[t], vertices[(t + 1) % 3]);
        h.ClearPending(t);
    }
}

void IntsctEdgeTopo::MapCornerEnds(IntersectionCurve& curve, int face, const List<int>& vertices) {
    for (int e = 0; e < 2; ++e) {
        const int cornerA = curve.EndFlags(e, 0).CornerIndex();
        const int cornerB = curve.EndFlags(e, 1).CornerIndex();
        if (cornerA < 0 || cornerB < 0) continue;
        const List<int> verticesA = curve.patchA == face ? vertices : VerticesOfAnyFace(curve.patchA);
        const List<int> verticesB = curve.patchB == face ? vertices : VerticesOfAnyFace(curve.patchB);
        if (cornerA >= verticesA.Count() || cornerB >= verticesB.Count()) continue;
        const int d = verticesA[cornerA];
        const int other = verticesB[cornerB];
        // The end is a corner of both faces, so two model vertices meet here. The larger id
        // survives: for 12 and 57 the end becomes 57 and vertexMap sends 12 to 57.
        curve.EndId(e) = std::max(d, other);
        vertexMap.Set(std::min(d, other), std::max(d, other));
    }
}

CoincidentVertices::Vertex IntsctEdgeTopo::SnapEndToCorner(int end, const CoincidentVertices::Vertex& endRecord,
                                                           const CubicBezSurf& patch, const List<int>& faceVertices,
                                                           const Trivex& point, IntersectionCurve& curve,
                                                           EdgeCode& code) {
    const int k = code.CornerIndex();
    if (k < 0) return endRecord;
    const int cornerVertex = faceVertices[k];
    // A corner vertex that is not registered is looked up at the patch corner.
    const CoincidentVertices::Vertex* cornerRecord = vertexRegistry->vertices.Find(cornerVertex);
    const Trivex cornerPosition = cornerRecord != nullptr ? cornerRecord->position : CornerPoint(patch, k);
    const CoincidentVertices::Vertex atCorner = vertexRegistry->FindOrAddVertex(cornerPosition, -1.0);
    // Corner and curve end share one registered vertex. If that is the corner's own id, an
    // existing mapping is followed; otherwise the corner's id is mapped to it. Returning endRecord
    // unchanged makes ClassifyEnd leave the id written here alone.
    if (atCorner.id == endRecord.id) {
        code.SetCorner(k);
        if (endRecord.id == cornerVertex) {
            if (const int* mapped = vertexMap.Find(cornerVertex)) curve.EndId(end) = *mapped;
        } else {
            curve.EndId(end) = endRecord.id;
            vertexMap.Set(cornerVertex, endRecord.id);
        }
        return endRecord;
    }
    // Near the corner but another vertex: a tighter tolerance decides again.
    double x = endRecord.radius;
    if (curve.kind == 1) x /= 10.0;
    // This replaces the whole code, including bits from earlier passes. For a kind 1 curve with
    // radius 0.01, x is 0.001 and rel is 0, so a side 0.0015 away is pending and one 0.003 away is
    // not.
    code = ClassifyPoint(point, patch, x, 0.0);
    vertexRegistry->SetRadius(endRecord.id, x, false);
    // Other curves listed at this vertex were matched with the wider radius, so their ends are
    // looked up again before this end finds its own vertex.
    RehomeCurveEnds(endRecord.id, x);
    const CoincidentVertices::Vertex own = vertexRegistry->FindOrAddVertex(point, x);
    return own.id != endRecord.id ? own : endRecord;
}

void IntsctEdgeTopo::AttachEndToEdge(IntersectionCurve& curve, int side, const CubicBezSurf& patch, int i,
                                     const List<int>& faceVertices) {
    Trivex foot0, foot1;
    double t0 = 0.0, t1 = 0.0, d0 = 0.0, d1 = 0.0;
    patch.EdgeClosestPoint(curve.start, i, foot0, t0, d0, true);
    patch.EdgeClosestPoint(curve.end, i, foot1, t1, d1, true);
    Trivex edgeDirection = foot1 - foot0;
    // For a curve nearly square to the side the two feet almost coincide and their difference
    // gives no usable direction, so the side's tangent at the second foot stands in.
    if (edgeDirection.Length() < 0.01 * Distance(curve.end, curve.start))
        edgeDirection = patch.EdgeCurve(i).Tangent(t1);
    const Trivex curveDirection = (curve.end - curve.start).Normalized();
    edgeDirection = edgeDirection.Normalized();
    // Rounding can push the product just past 1, where acos gives NaN. The comparison below would
    // then fail and a parallel curve would be recorded as if it left the side.
    const double cosine = std::clamp(edgeDirection.Dot(curveDirection), -1.0, 1.0);
    // The limit is in radians, about 5 degrees; a curve within it runs along the side and is left
    // alone.
    if (std::acos(cosine) <= 0.087266) return;
    // Picks the end farther from the side, and end 1 on a tie: distances 0.002 and 0.005 pick end
    // 1.
    const int e = d0 <= d1 ? 1 : 0;
    EdgeCode& code = curve.EndFlags(e, side);
    if (code.IsAtCorner()) return;
    code.ClearPending(i);
    AddVertexOnEdge(curve.EndId(e), faceVertices[i], faceVertices[(i + 1) % 3]);
}

void IntsctEdgeTopo::AddVertexOnEdge(int vertex, int a, int b) {
    List<EdgeKey>* edges = verticesOnEdges->Find(vertex);
    if (edges == nullptr) {
        verticesOnEdges->Set(vertex, List<EdgeKey>());
        edges = verticesOnEdges->Find(vertex);
    }
    // The key is sorted, so both directions of an edge give the same entry. Duplicates are not
    // filtered out.
    edges->Append(ZTools::SortedPair(a, b));
}

bool IntsctEdgeTopo::IsVertexOnEdge(int vertex, int a, int b) const {
    const List<EdgeKey>* edges = verticesOnEdges->Find(vertex);
    if (edges == nullptr) return false;
    const EdgeKey key = ZTools::SortedPair(a, b);
    for (const EdgeKey& edge : *edges)
        if (edge == key) return true;
    return false;
}

// Carries an edge record from one end of a curve to the other when that other end is pending on
// the same side. It is one pass in list order, so a record added here can reach curves further
// down the list but not earlier ones.
void IntsctEdgeTopo::PropagateEdgeVertices(const List<ZTools::Pair<int, double>>& curveLengths, int face,
                                           const List<int>& faceVertices) {
    for (const auto& entry : curveLengths) {
        const IntersectionCurve& curve = Curve(entry.first);
        // The kind is checked again because SeparateClosedCurveEnds may have set it to 0 since the
        // list was built.
        if (curve.kind != 1) continue;
        const int s = curve.SideOf(face);
        for (int b = 0; b < 2; ++b) {
            const List<EdgeKey>* edges = verticesOnEdges->Find(curve.EndId(b));
            if (edges == nullptr) continue;
            // AddVertexOnEdge below can grow this very dictionary or list, so the loop runs over a
            // copy.
            const List<EdgeKey> copy = *edges;
            for (const EdgeKey& edge : copy) {
                int side = -1;
                for (int i = 0; i < 3 && side < 0; ++i)
                    if (ZTools::SortedPair(faceVertices[i], faceVertices[(i + 1) % 3]) == edge) side = i;
                if (side < 0) continue;
                const EdgeCode other = curve.EndFlags(1 - b, s);
                if (other.PendingSide(side) && !other.OnSide(side))
                    AddVertexOnEdge(curve.EndId(1 - b), edge.first, edge.second);
            }
        }
    }
}

void IntsctEdgeTopo::AddVertexCurves(const IntersectionCurve& curve, int curveId) {
    for (int e = 0; e < 2; ++e) {
        const int vertex = curve.EndId(e);
        List<int>* ids = vertexCurves->Find(vertex);
        if (ids == nullptr) {
            vertexCurves->Set(vertex, List<int>());
            ids = vertexCurves->Find(vertex);
        }
        // A curve is visited once per face and may have both ends here, yet must be listed once:
        // RehomeCurveEnds removes a single entry.
        ids->AppendUnique(curveId);
    }
}

void IntsctEdgeTopo::RehomeCurveEnds(int vertex, double x) {
    const List<int>* listed = vertexCurves->Find(vertex);
    if (listed == nullptr) return;
    // Counting down keeps the indexes still to be visited valid when an entry is removed. The list
    // is fetched anew each time because Set below may add to the same dictionary.
    for (int index = listed->Count() - 1; index >= 0; --index) {
        const int curveId = (*vertexCurves->Find(vertex))[index];
        IntersectionCurve* curve = curves->Find(curveId);
        if (curve == nullptr) continue;
        bool moved = false;
        for (int e = 0; e < 2; ++e) {
            if (curve->EndId(e) != vertex) continue;
            // The vertex found there, or a new one with the tighter radius.
            const int found = vertexRegistry->FindOrAddVertex(curve->EndPoint(e), x).id;
            if (found == vertex) continue;
            List<int>* target = vertexCurves->Find(found);
            if (target == nullptr) {
                vertexCurves->Set(found, List<int>());
                target = vertexCurves->Find(found);
            }
            target->Append(curveId);
            curve->EndId(e) = found;
            moved = true;
        }
        // The curve leaves the vertex's list once, and only when no end stays there.
        if (moved && curve->startId != vertex && curve->endId != vertex) vertexCurves->Find(vertex)->RemoveAt(index);
    }
}

void IntsctEdgeTopo::MergeVertexMaps(ZTools::Dict<int, int>& otherMap) {
    // The first curve is read next, so an empty table has to stop here; otherMap is then not
    // joined either.
    if (curves->Count() == 0) return;
    const IntersectionCurve& first = (*curves->begin()).value;
    if (first.alongEdge) {
        // The first curve decides for the whole table which model holds the A patches, so all
        // curves must name their patches in the same model order.
        const bool modelHoldsA = model->faces.Contains(std::abs(first.patchA));
        const SolidModel* holderA = modelHoldsA ? model : otherModel;
        const SolidModel* holderB = modelHoldsA ? otherModel : model;
        for (auto entry : *curves) {
            IntersectionCurve& curve = entry.value;
            if (curve.kind != 1) continue;
            for (int e = 0; e < 2; ++e) {
                const int cornerA = curve.EndFlags(e, 0).CornerIndex();
                const int cornerB = curve.EndFlags(e, 1).CornerIndex();
                if (cornerA < 0 || cornerB < 0) continue;
                const List<int> verticesA = VerticesOfFace(holderA, curve.patchA);
                const List<int> verticesB = VerticesOfFace(holderB, curve.patchB);
                if (cornerA >= verticesA.Count() || cornerB >= verticesB.Count()) continue;
                const int a = verticesA[cornerA];
                const int b = verticesB[cornerB];
                otherMap.Set(std::min(a, b), std::max(a, b));
                curve.EndId(e) = b;
            }
        }
    }
    // Corner pairs found above went into otherMap first, so both maps hold them after this loop.
    for (auto entry : otherMap) vertexMap.Set(entry.key, entry.value);
}

} // namespace Msh3D
