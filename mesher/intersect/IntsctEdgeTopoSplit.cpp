/*
 * Finds where intersection curve ends land on the sides of one model's triangular faces and turns
 * them into ordered split points per edge. SplitEdges drives the work: CollectEdgePoints files the
 * curve ends of the faces under their edges, and only then does BuildCommonPoints group them,
 * handing groups that are not at a corner of the other model to AddCommonPoint. Edges are keyed by
 * their sorted vertex pair, and the edge parameter runs from the lower vertex id to the higher, so
 * both neighbouring faces agree on it. Results gather in commonPoints, vertexMap and touchedFaces,
 * and curve ends are changed in place.
 */
#include "mesher/intersect/IntsctEdgeTopo.h"
#include "mesher/solid/SolidModel.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace Msh3D {

using ZTools::CubicBezSurf;
using ZTools::List;
using ZTools::Trivex;

namespace {

/// (u, v, 0) at fraction f along side i of a patch from its first corner.
Trivex SidePoint(int side, double f) {
    // Side i runs from corner i to corner i + 1, with the corners at (0, 1), (0, 0) and (1, 0). On
    // side 0, f = 0.25 gives (0, 0.75).
    if (side == 0) return {0.0, 1.0 - f, 0.0};
    if (side == 1) return {f, 0.0, 0.0};
    return {1.0 - f, f, 0.0};
}

// Face ids may carry a sign, so 12 and -12 count as the same face.
bool HoldsFace(const List<int>& faces, int face) {
    for (int f : faces)
        if (std::abs(f) == std::abs(face)) return true;
    return false;
}

/// Notes a further end vertex of the curves merged into a split point.
void RecordOtherEnd(IntsctEdgeTopo::CommonInfo& split, int otherEndVertex) {
    // Negative ids mean there is no other end to note. The first id goes to otherEnd and a
    // different one to otherEnd2, so repeating an id changes nothing.
    if (otherEndVertex < 0) return;
    if (split.otherEnd == -1)
        split.otherEnd = otherEndVertex;
    else if (otherEndVertex != split.otherEnd)
        split.otherEnd2 = otherEndVertex;
}

/// A curve end as CollectEdgePoints works on it.
struct SplitEndWork {
    // A working copy: pending bits cleared here do not reach the flags stored in the curve.
    EdgeCode code;
    Trivex uv;
    Trivex point;
    // Parameter of the projected point along each side, filled only for sides the end touches.
    double sideParameter[3] = {0.0, 0.0, 0.0};
};

// The low three bits stand for the sides. Code 5 with side 0 leaves bit 4, so the end also lies on
// side 2.
bool OnSideOtherThan(EdgeCode code, int side) { return (code & 7 & ~(1 << side)) != 0; }

} // namespace

void IntsctEdgeTopo::SplitEdges() {
    for (int face : model->FaceIds()) {
        const List<int>* ids = faceCurves->Find(face);
        if (ids == nullptr) continue;
        // The entry is added only when absent, so a value already stored for the face survives.
        if (!touchedFaces.Contains(face)) touchedFaces.Set(face, 0);
        const List<int> copy = *ids;
        CollectEdgePoints(face, copy);
    }
    // Runs after the face loop because an edge can receive points from more than one face. A
    // vertex mapping made for one edge is seen by the edges built after it.
    for (auto entry : edgePoints) BuildCommonPoints(entry.key, entry.value);
    // A face without curves of its own still has to be marked when one of its edges is split.
    for (auto entry : commonPoints)
        for (int face : model->FacesOfVertexPair(entry.key.first, entry.key.second))
            if (!touchedFaces.Contains(std::abs(face))) touchedFaces.Set(std::abs(face), 0);
    // Curve ends exactly on their vertices.
    for (auto entry : *curves) {
        IntersectionCurve& curve = entry.value;
        if (curve.kind != 1) continue;
        const CoincidentVertices::Vertex* first = vertexRegistry->vertices.Find(curve.startId);
        const CoincidentVertices::Vertex* last = vertexRegistry->vertices.Find(curve.endId);
        if (first == nullptr || last == nullptr) continue;
        // The comparison is exact, so a curve already ending on its vertices keeps its spline
        // unchanged.
        if (curve.start == first->position && curve.end == last->position) continue;
        // The curve is resampled at its own segment count with only the ends replaced. With n = 4
        // the samples are the first vertex, t = 0.25, 0.5 and 0.75, and the last vertex. They must
        // be taken before the spline is overwritten.
        const int n = curve.curve.segmentCount;
        List<Trivex> points;
        points.Append(first->position);
        for (int k = 1; k < n; ++k) points.Append(curve.curve.Evaluate(static_cast<double>(k) / n));
        points.Append(last->position);
        curve.curve = ZTools::BSpline3D(points, true);
        curve.start = first->position;
        curve.end = last->position;
    }
}

void IntsctEdgeTopo::CollectEdgePoints(int face, const List<int>& curveIds) {
    const List<int> vertices = VerticesOfFace(model, face);
    const CubicBezSurf* patch = FacePatch(face);
    if (patch == nullptr || vertices.Count() != 3) return;
    for (int id : curveIds) {
        IntersectionCurve* curve = curves->Find(id);
        if (curve == nullptr || curve->kind != 1) continue;
        // Slot s of the curve's per-patch data belongs to this face, and 1 - s to the patch of the
        // other model.
        const int s = curve->SideOf(face);
        // A side flagged at both ends is one the curve runs along; it decides below whether the
        // opposite end is recorded.
        const int alongSide = EdgeCode(curve->EndFlags(0, s) & curve->EndFlags(1, s)).FirstSide();
        SplitEndWork work[2];
        for (int u = 0; u < 2; ++u) {
            // An end at a corner of the other patch takes over that corner's mapped vertex. This
            // is written into the curve and must precede the id comparisons below.
            if (curve->EndFlags(u, 1 - s).IsAtCorner())
                if (const int* mapped = vertexMap.Find(curve->EndId(u))) curve->EndId(u) = *mapped;
            work[u].code = curve->EndFlags(u, s);
            work[u].uv = curve->EndParams(u, s);
            work[u].point = curve->EndPoint(u);
            for (int i = 0; i < 3; ++i) {
                if (!work[u].code.TouchesSide(i)) continue;
                Trivex foot;
                double t = 0.0, distance = 0.0;
                patch->EdgeCurve(i).ProjectPoint(work[u].point, foot, t, distance);
                work[u].sideParameter[i] = t;
            }
        }
        const int pendingSide = EdgeCode(work[0].code & work[1].code).FirstPendingSide();
        if (pendingSide >= 0) {
            const int b = vertices[pendingSide];
            const int c = vertices[(pendingSide + 1) % 3];
            // An end whose vertex already lies on the edge loses its pending bits. The opposite
            // end loses them too if it also lies on another side. The second test does the same
            // with the ends swapped.
            if (IsVertexOnEdge(curve->startId, b, c)) {
                work[0].code.ClearAllPending();
                if (OnSideOtherThan(work[1].code, pendingSide)) work[1].code.ClearAllPending();
            }
            if (IsVertexOnEdge(curve->endId, b, c)) {
                work[1].code.ClearAllPending();
                if (OnSideOtherThan(work[0].code, pendingSide)) work[0].code.ClearAllPending();
            }
        }
        for (int u = 0; u < 2; ++u) {
            if (!work[u].code.IsNonZero()) continue;
            for (int i = 0; i < 3; ++i) {
                if (!work[u].code.SideBit(i)) continue;
                const int v = vertices[i];
                const int c = vertices[(i + 1) % 3];
                const int endVertex = curve->EndId(u);
                // The edge already has this vertex, as an end or from an earlier split, so no new
                // point is needed.
                if (endVertex == v || endVertex == c || IsVertexOnEdge(endVertex, v, c)) continue;
                double x = work[u].sideParameter[i];
                // Turns the side's direction into the edge's. With v = 9, c = 4 and x = 0.3 the
                // stored parameter is 0.7.
                if (v >= c) x = 1.0 - x;
                if (x > 1.0000000001 || x < -1e-10) continue;
                // Rounding just past an end is accepted and snapped: -5e-11 becomes exactly 0.0.
                // BuildCommonPoints relies on this when it compares with 0.0 and 1.0.
                x = std::clamp(x, 0.0, 1.0);

                PointInfo point;
                point.valid = true;
                point.ascending = v < c;
                point.ownCode = curve->EndFlags(u, s);
                point.otherCode = curve->EndFlags(u, 1 - s);
                point.face = face;
                point.otherFace = curve->OtherPatch(face);
                point.curveId = id;
                point.side = i;
                point.end = u;
                point.vertex = endVertex;
                point.t = x;
                point.uv = work[u].uv;
                point.point = work[u].point;
                // Stays -1 unless the curve runs along this side; RecordOtherEnd skips that value.
                point.otherEndVertex = i == alongSide ? curve->EndId(1 - u) : -1;

                const EdgeKey key = ZTools::SortedPair(v, c);
                if (!edgePoints.Contains(key)) edgePoints.Set(key, List<PointInfo>());
                ZTools::CubicBezCurve edge = patch->EdgeCurve(i);
                // The stored edge curve must run from the lower to the higher id, matching the
                // parameter above.
                if (c < v) edge.Reverse();
                edgeGeometry.Set(key, edge);
                edgePoints.Find(key)->Append(point);
            }
        }
    }
}

void IntsctEdgeTopo::BuildCommonPoints(const EdgeKey& edge, List<PointInfo>& points) {
    const int lo = edge.first;
    const int hi = edge.second;
    const int* mappedLo = vertexMap.Find(lo);
    const int* mappedHi = vertexMap.Find(hi);
    // -1 stands for an end without a mapping.
    const EdgeKey mappedEnds {mappedLo != nullptr ? *mappedLo : -1, mappedHi != nullptr ? *mappedHi : -1};
    auto isEdgeEnd = [&](int vertex) {
        return vertex == lo || vertex == hi || vertex == mappedEnds.first || vertex == mappedEnds.second;
    };
    auto touch = [this](int face) {
        if (!touchedFaces.Contains(std::abs(face))) touchedFaces.Set(std::abs(face), 0);
    };
    List<CommonInfo> splits;
    // Clearing valid marks a point as consumed, so it joins at most one group. Searches look only
    // at later indices because earlier points are already used up.
    for (int index = 0; index < points.Count(); ++index) {
        PointInfo& p = points[index];
        if (!p.valid) continue;
        const List<int> otherVertices = VerticesOfFace(otherModel, p.otherFace);
        const int corner = p.otherCode.CornerIndex();
        if (corner >= 0 && corner < otherVertices.Count()) {
            const int u = otherVertices[corner];
            // A corner of the other model that coincides with an end of this edge splits nothing,
            // but the face still counts as touched.
            if (isEdgeEnd(u)) {
                touch(p.face);
                p.valid = false;
                continue;
            }
            if (const int* mapped = vertexMap.Find(u)) {
                touch(p.face);
                bool known = false;
                // The corner's mapped vertex already splits this edge, so the point would only
                // duplicate it.
                for (const CommonInfo& split : splits) known = known || split.vertex == *mapped;
                if (known) {
                    p.valid = false;
                    continue;
                }
            }
            const CoincidentVertices::Vertex* record = vertexRegistry->vertices.Find(u);
            CommonInfo split;
            split.t = p.t;
            split.vertex = u;
            split.point = record != nullptr ? record->position : p.point;
            split.otherEnd = p.otherEndVertex;
            p.valid = false;
            split.points.Append(p);
            // Uses the vertex's own radius when it has a record, otherwise the general tolerance.
            const double reach = record != nullptr ? record->radius : tolerance;
            const List<int>* facesOfCorner = otherModel->vertexFaces.Find(u);
            // Several faces of the other model meet at the corner, so points from any of them
            // within reach belong to this split. Its parameter stays that of the first point.
            for (int later = index + 1; later < points.Count(); ++later) {
                PointInfo& q = points[later];
                if (!q.valid || facesOfCorner == nullptr || !HoldsFace(*facesOfCorner, q.otherFace)) continue;
                // Written as a negated <= so that a NaN distance is rejected too.
                if (!(Distance(q.point, split.point) <= reach)) continue;
                q.valid = false;
                split.points.Append(q);
                RecordOtherEnd(split, q.otherEndVertex);
            }
            splits.Append(std::move(split));
            continue;
        }
        List<PointInfo> group;
        p.valid = false;
        group.Append(p);
        // On a side of the other patch, the faces sharing that side can report the same crossing.
        // These are matched by vertex id, not by distance.
        if (p.otherCode.AnyOn() && otherVertices.Count() == 3) {
            List<int> faces;
            for (int i = 0; i < 3; ++i)
                if (p.otherCode.OnSide(i))
                    faces.AppendAll(otherModel->FacesOfVertexPair(otherVertices[i], otherVertices[(i + 1) % 3]));
            for (int later = index + 1; later < points.Count(); ++later) {
                PointInfo& q = points[later];
                if (!q.valid || !HoldsFace(faces, q.otherFace) || q.vertex != p.vertex) continue;
                q.valid = false;
                group.Append(q);
            }
        } else {
            // Away from the other patch's sides, a match needs the same other face and a distance
            // within tolerance of the first point.
            for (int later = index + 1; later < points.Count(); ++later) {
                PointInfo& q = points[later];
                if (!q.valid || q.otherFace != p.otherFace || !(Distance(q.point, p.point) <= tolerance)) continue;
                q.valid = false;
                group.Append(q);
            }
        }
        AddCommonPoint(edge, mappedEnds, group, splits);
    }
    if (splits.Count() == 0) return;

    // Ascending order is needed by the merge, which compares neighbours, and by the end tests,
    // which look at the first and last entries.
    for (int i = 0; i < splits.Count(); ++i)
        for (int j = i + 1; j < splits.Count(); ++j)
            if (splits[j].t < splits[i].t) std::swap(splits[i], splits[j]);
    // The index stays put after a merge, so a longer run collapses into one entry. Averaging goes
    // pair by pair: 0.2, 0.4 and 0.6 give 0.3, then 0.45.
    for (int i = 0; i + 1 < splits.Count();) {
        if (splits[i].vertex != splits[i + 1].vertex) {
            ++i;
            continue;
        }
        CommonInfo& kept = splits[i];
        const CommonInfo& next = splits[i + 1];
        kept.t = 0.5 * (kept.t + next.t);
        kept.point = 0.5 * (kept.point + next.point);
        kept.points.AppendAll(next.points);
        splits.RemoveAt(i + 1);
    }
    // Split points at the very ends become vertex mappings.
    auto mapOnto = [&](int vertex, int end) {
        // The smaller id is the key and the larger the value: vertex 12 on end 5 stores 5 -> 12.
        vertexMap.Set(std::min(vertex, end), std::max(vertex, end));
        for (int face : model->FacesOfVertexPair(lo, hi)) touch(face);
    };
    if (splits[0].t == 0.0 && splits[0].vertex != lo) {
        mapOnto(splits[0].vertex, lo);
        splits.RemoveAt(0);
    }
    // The count is tested again because the step above may have removed the only split.
    if (splits.Count() > 0 && splits[-1].t == 1.0 && splits[-1].vertex != hi) {
        mapOnto(splits[-1].vertex, hi);
        splits.RemoveLast();
    }
    if (splits.Count() > 0) commonPoints.Set(edge, splits);
}

void IntsctEdgeTopo::AddCommonPoint(const EdgeKey& edge, const EdgeKey& mappedEnds, List<PointInfo>& group,
                                    List<CommonInfo>& list) {
    // Leaves before the mean is formed, so the division below never sees an empty group.
    if (group.Count() == 0 || (group.Count() == 1 && group[0].t < 0.0)) return;
    const int vertex = group[0].vertex;
    if (vertex == edge.first || vertex == edge.second || vertex == mappedEnds.first || vertex == mappedEnds.second)
        return;
    // One shared parameter replaces the individual ones: 0.30 and 0.34 give 0.32.
    double meanT = 0.0;
    for (const PointInfo& q : group) meanT += q.t;
    meanT /= group.Count();
    const CoincidentVertices::Vertex* record = vertexRegistry->vertices.Find(vertex);
    CommonInfo split;
    split.t = meanT;
    split.vertex = vertex;
    split.point = record != nullptr ? record->position : group[0].point;
    split.otherEnd = group[0].otherEndVertex;
    for (const PointInfo& q : group) {
        IntersectionCurve& curve = Curve(q.curveId);
        // Goes back from the edge's direction to the side's own. With meanT = 0.32 on a descending
        // side f is 0.68, which on side 1 gives (0.68, 0).
        const double f = q.ascending ? meanT : 1.0 - meanT;
        const int side = curve.patchA == q.face ? 0 : 1;
        curve.EndParams(q.end, side) = SidePoint(q.side, f);
        // Every curve end in the group gets the same point, so the curves meet without a gap.
        curve.EndPoint(q.end) = split.point;
        // Only an end without a vertex gets this one; an existing id is kept.
        if (curve.EndId(q.end) == -1) curve.EndId(q.end) = vertex;
        split.points.Append(q);
        RecordOtherEnd(split, q.otherEndVertex);
    }
    list.Append(std::move(split));
}

} // namespace Msh3D
