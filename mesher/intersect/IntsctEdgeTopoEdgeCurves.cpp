/*
 * Makes the intersection curves that run along an edge of the solid agree on the faces sharing
 * that edge. AddEdgeCurves finds such curves, and ProcessEdgeCurve uses CurvesNearEdge to gather
 * what each face around the edge has. One curve and one bare face need just a copy by
 * AddEdgeCurve; otherwise the curve ends are ordered along the edge, and the curves are rebuilt
 * segment by segment or stretched over the whole edge before bare faces get copies. New records go
 * through AddCurve, which enters them in curves and in the faceCurves lists of both faces, while
 * IntCurveNearEdge entries hold pointers into curves.
 */
#include "mesher/intersect/IntsctEdgeTopo.h"
#include "mesher/frontend/MesherStreams.h"
#include "mesher/solid/SolidModel.h"

#include <cstdlib>
#include <iostream>
#include <utility>

namespace Msh3D {

using ZTools::CubicBezSurf;
using ZTools::List;
using ZTools::Trivex;

// Walks the three-vertex faces of the model and passes on each curve of kind 1 whose two ends
// share a side of the face.
void IntsctEdgeTopo::AddEdgeCurves() {
    for (int face : model->FaceIds()) {
        const List<int>* listed = faceCurves->Find(face);
        if (listed == nullptr) continue;
        // Curves copied onto this face meanwhile wait for the next walk.
        const List<int> ids = *listed;
        const List<int> vertices = VerticesOfFace(model, face);
        if (vertices.Count() != 3) continue;
        for (int id : ids) {
            const IntersectionCurve* curve = curves->Find(id);
            if (curve == nullptr || curve->kind != 1) continue;
            const int s = curve->SideOf(face);
            // Only the bits set at both ends survive, so a curve that merely ends on two different
            // sides leaves no common side.
            const EdgeCode common(curve->EndFlags(0, s) & curve->EndFlags(1, s));
            if (!common.IsNonZero()) continue;
            const int i = common.FirstSide();
            if (i < 0) continue;
            const int a = vertices[i];
            const int b = vertices[(i + 1) % 3];
            // Curves with an end that already counts as a vertex on this edge are passed over.
            if (IsVertexOnEdge(curve->startId, a, b) || IsVertexOnEdge(curve->endId, a, b)) continue;
            ProcessEdgeCurve(face, *curve, common);
        }
    }
}

// Brings the faces around one edge into line for the curves they have with otherFace. It may add,
// stretch or retire curves, so pointers into curves should not be kept across a call.
void IntsctEdgeTopo::ProcessEdgeCurve(int face, const IntersectionCurve& curve, EdgeCode commonCode) {
    const int otherFace = curve.OtherPatch(face);
    const int i = commonCode.FirstSide();
    const List<int> vertices = VerticesOfFace(model, face);
    if (i < 0 || vertices.Count() != 3) return;
    const int a = vertices[i];
    const int b = vertices[(i + 1) % 3];
    const List<int> edgeFaces = model->FacesOfVertexPair(a, b);
    bool alongEdge = false;
    List<IntCurveNearEdge> near = CurvesNearEdge(a, b, otherFace, edgeFaces, alongEdge);
    // With fewer than two entries there is no second face to reconcile.
    if (near.Count() < 2) return;
    if (near.Count() == 2) {
        const IntCurveNearEdge& first = near[0];
        const IntCurveNearEdge& second = near[1];
        // Both entries come from one face, so there is no other face to copy to.
        if (std::abs(first.face) == std::abs(second.face)) return;
        if ((first.curve == nullptr) != (second.curve == nullptr)) {
            const IntCurveNearEdge& with = first.curve != nullptr ? first : second;
            const IntCurveNearEdge& without = first.curve != nullptr ? second : first;
            AddEdgeCurve(with.face, without.face, otherFace, commonCode, curve);
            return;
        }
        if (first.curve != nullptr && second.curve != nullptr) {
            const IntersectionCurve& x = *first.curve;
            const IntersectionCurve& y = *second.curve;
            // Both faces have a curve between the same two vertices, in either direction: they
            // already agree.
            if ((x.startId == y.startId && x.endId == y.endId) || (x.startId == y.endId && x.endId == y.startId))
                return;
        }
    }

    // Several curves along the edge: reconcile them segment by segment.
    const CubicBezSurf* patch = FacePatch(face);
    if (patch == nullptr) return;
    const ZTools::CubicBezCurve edgeCurve = patch->EdgeCurve(i);
    const bool faceIsA = face == curve.patchA;
    List<VertexOnEdge> onEdge = VerticesOnEdge(edgeCurve, faceIsA, near);
    // The check may also add curves to near and vertices to onEdge. When it fails, both are
    // abandoned with this return.
    if (alongEdge && !EdgeVerticesConsistent(edgeCurve, faceIsA, edgeFaces, near, onEdge)) return;
    List<Trivex> points;
    // Drops a point equal to the one before it; a spline along the edge needs at least two that
    // differ.
    for (const VertexOnEdge& vertex : onEdge)
        if (points.Count() == 0 || !(points[-1] == vertex.point)) points.Append(vertex.point);
    if (points.Count() < 2) return;
    const ZTools::BSpline3D edgeSpline(points, true);
    near = RebuildCoincidentSegments(a, b, near, onEdge, edgeSpline);
    // An empty list means that the rebuild has already made the segment curves, so there is
    // nothing left to stretch or to copy.
    if (near.Count() > 0) ExtendCurvesToEdge(near, onEdge, edgeSpline);

    // Faces still without a curve get a copy of the first curve listed; with no curve listed there is nothing to copy.
    const IntCurveNearEdge* source = nullptr;
    // Entries that the rebuild adds for faces of the other model come after those of this model,
    // so the first curve listed belongs to a face of this model, as the side lookup below needs.
    for (const IntCurveNearEdge& entry : near)
        if (source == nullptr && entry.curve != nullptr) source = &entry;
    if (source == nullptr) return;
    const List<IntCurveNearEdge> targets = near;
    // Held by value because AddEdgeCurve puts new records into curves while the loop runs.
    const IntersectionCurve sourceCurve = *source->curve;
    const int sourceFace = source->face;
    for (const IntCurveNearEdge& entry : targets) {
        if (entry.curve != nullptr) continue;
        EdgeCode code;
        // AddEdgeCurve reads the side index relative to the source face, so the edge is looked up
        // there and not in the target.
        code.SetPending(EdgeIndexInFace(VerticesOfFace(model, sourceFace), a, b));
        AddEdgeCurve(sourceFace, entry.face, otherFace, code, sourceCurve);
    }
}

// Collects the ends of the curves in near, ordered along the edge, and sets each entry's direction
// on the way.
List<IntsctEdgeTopo::VertexOnEdge> IntsctEdgeTopo::VerticesOnEdge(const ZTools::CubicBezCurve& edgeCurve,
                                                                  bool faceIsA, List<IntCurveNearEdge>& near) {
    List<VertexOnEdge> vertices;
    for (IntCurveNearEdge& entry : near) AppendEdgeVertices(edgeCurve, faceIsA, entry, vertices);
    SortEdgeVertices(vertices);
    return vertices;
}

// Adds both ends of the entry's curve with their parameters on the edge. An entry without a curve
// adds nothing and counts as ascending.
void IntsctEdgeTopo::AppendEdgeVertices(const ZTools::CubicBezCurve& edgeCurve, bool faceIsA, IntCurveNearEdge& entry,
                                        List<VertexOnEdge>& vertices) {
    if (entry.curve == nullptr) {
        entry.ascending = true;
        return;
    }
    const IntersectionCurve& curve = *entry.curve;
    // Side 0 is patch A, so this picks the face opposite the one being processed: the codes kept
    // tell where the end lies on the other model's face.
    const int codeSide = faceIsA ? 1 : 0;
    double parameters[2] = {0.0, 0.0};
    for (int end = 0; end < 2; ++end) {
        Trivex foot;
        double distance = 0.0;
        edgeCurve.ProjectPoint(curve.EndPoint(end), foot, parameters[end], distance);
        VertexOnEdge vertex;
        vertex.vertex = curve.EndId(end);
        vertex.t = parameters[end];
        vertex.point = curve.EndPoint(end);
        vertex.code = curve.EndFlags(end, codeSide);
        vertices.Append(vertex);
    }
    // True when the curve runs the same way as the edge: ends at 0.7 and 0.2 give false, and so do
    // equal parameters.
    entry.ascending = parameters[1] > parameters[0];
}

// Orders by edge parameter and merges neighbouring repeats: 5, 5, 8 becomes 5, 8. Going backwards
// keeps the indices still to be visited valid after a removal. Repeats with another vertex between
// them stay.
void IntsctEdgeTopo::SortEdgeVertices(List<VertexOnEdge>& vertices) {
    vertices.Sort([](const VertexOnEdge& x, const VertexOnEdge& y) { return x.t < y.t ? -1 : (x.t > y.t ? 1 : 0); });
    // Of a run of one vertex only the last entry stays.
    for (int i = vertices.Count() - 2; i >= 0; --i)
        if (vertices[i].vertex == vertices[i + 1].vertex) vertices.RemoveAt(i);
}

// Checks that the vertices between the first and last one fit the side that those two share on the
// other face, then pulls in further curves that touch these inner vertices. False tells the caller
// to leave the edge alone; near and vertices may have grown by then.
bool IntsctEdgeTopo::EdgeVerticesConsistent(const ZTools::CubicBezCurve& edgeCurve, bool faceIsA,
                                            const List<int>& edgeFaces, List<IntCurveNearEdge>& near,
                                            List<VertexOnEdge>& vertices) {
    if (vertices.Count() == 0) return true;
    // Taken before the lists grow, so the two outer vertices stay the same throughout.
    const int firstVertex = vertices[0].vertex;
    const int lastVertex = vertices[-1].vertex;
    auto isEnd = [&](int vertex) { return vertex == firstVertex || vertex == lastVertex; };
    const int codeSide = faceIsA ? 1 : 0;
    ZTools::Dict<int, int> inner;  // inner vertex -> its code
    for (const IntCurveNearEdge& entry : near) {
        if (entry.curve == nullptr) continue;
        const int low = entry.ascending ? 0 : 1;
        // Ends are visited in edge order, and a vertex met again overwrites the code noted
        // earlier.
        for (int end : {low, 1 - low})
            if (!isEnd(entry.curve->EndId(end)))
                inner.Set(entry.curve->EndId(end), entry.curve->EndFlags(end, codeSide));
    }
    if (inner.Count() == 0) return true;
    // What the two outermost vertices have in common on the other face; the inner ones are
    // measured against it.
    const EdgeCode common(vertices[0].code & vertices[-1].code);
    for (auto entry : inner) {
        const EdgeCode code(entry.value);
        const int k = common.FirstOnSide();
        // An inner vertex that has a code must touch the side on which both outer vertices lie.
        if (code.IsNonZero() && k >= 0 && !code.TouchesSide(k)) return false;
        // An inner vertex without any code contradicts outer vertices that share a pending side.
        if (!code.IsNonZero() && common.AnyPending()) return false;
    }
    for (int signedFace : edgeFaces) {
        const int face = std::abs(signedFace);
        const List<int>* listed = faceCurves->Find(face);
        if (listed == nullptr) continue;
        const List<int> ids = *listed;
        const int before = near.Count();
        for (int index = 0; index < ids.Count(); ++index) {
            IntersectionCurve* curve = curves->Find(ids[index]);
            if (curve == nullptr || curve->kind != 1) continue;
            for (int j = 0; j < 2; ++j) {
                if (!inner.Contains(curve->EndId(j))) continue;
                const int other = curve->EndId(1 - j);
                // A curve leading from an inner vertex to somewhere off the known vertices means
                // that the edge is not a closed set of segments.
                if (!isEnd(other) && !inner.Contains(other)) return false;
                bool listedAlready = false;
                for (const IntCurveNearEdge& entry : near) listedAlready = listedAlready || entry.curveId == ids[index];
                if (listedAlready) continue;
                IntCurveNearEdge entry;
                entry.face = face;
                entry.index = index;
                entry.curveId = ids[index];
                entry.curve = curve;
                near.Append(entry);
            }
        }
        // The new entries still need their direction. Their ends are vertices already known, so no
        // new id enters the list.
        for (int added = before; added < near.Count(); ++added)
            AppendEdgeVertices(edgeCurve, faceIsA, near[added], vertices);
        SortEdgeVertices(vertices);
    }
    return true;
}

// Looks for curves along the matching edge of the other model. If none conflicts, near is returned
// with those curves appended. If one does, each segment between neighbouring vertices gets its own
// curve for each pair of an own and an other face, and an empty list is returned.
List<IntsctEdgeTopo::IntCurveNearEdge> IntsctEdgeTopo::RebuildCoincidentSegments(int a, int b,
                                                                                 const List<IntCurveNearEdge>& near,
                                                                                 const List<VertexOnEdge>& vertices,
                                                                                 const ZTools::BSpline3D& edgeSpline) {
    // For vertices 5, 8, 9 this holds 5: (-1, 8), 8: (5, 9) and 9: (8, -1).
    ZTools::Dict<int, ZTools::UPair<int>> neighbours;
    for (int i = 0; i < vertices.Count(); ++i)
        neighbours.Set(vertices[i].vertex, {i > 0 ? vertices[i - 1].vertex : -1,
                                            i + 1 < vertices.Count() ? vertices[i + 1].vertex : -1});
    // The default only remains if no entry has a curve, and then the loop below finds nothing and
    // near is returned.
    int ownSide = 1;
    for (const IntCurveNearEdge& entry : near) {
        if (entry.curve == nullptr) continue;
        ownSide = entry.curve->patchA != entry.face ? 1 : 0;
        break;
    }
    const int otherSide = 1 - ownSide;

    List<IntCurveNearEdge> result = near;
    ZTools::Dict<int, int> otherFaces;  // face of otherModel -> side index along the edge
    bool conflict = false;
    for (const IntCurveNearEdge& entry : near) {
        if (entry.curve == nullptr) continue;
        const IntersectionCurve& curve = *entry.curve;
        // The side of the other face along which the whole curve runs; below zero when its ends
        // share none, and then there is no second edge to follow.
        const int k = EdgeCode(curve.EndFlags(0, otherSide) & curve.EndFlags(1, otherSide)).FirstSide();
        if (k < 0) continue;
        const int otherFace = curve.patchA == entry.face ? curve.patchB : curve.patchA;
        const List<int> otherVertices = VerticesOfFace(otherModel, otherFace);
        if (k >= otherVertices.Count()) continue;
        const int v = otherVertices[k];
        const int w = otherVertices[(k + 1) % otherVertices.Count()];
        for (int signedFace : otherModel->FacesOfVertexPair(v, w)) {
            const int face = std::abs(signedFace);
            // Several curves can lead to the same face; taking it once keeps its curves from being
            // gathered again.
            if (otherFaces.Contains(face)) continue;
            otherFaces.Set(face, EdgeIndexInFace(VerticesOfFace(otherModel, face), v, w));
            const List<int>* listed = faceCurves->Find(face);
            if (listed == nullptr) continue;
            for (int index = 0; index < listed->Count(); ++index) {
                IntersectionCurve* other = curves->Find((*listed)[index]);
                if (other == nullptr || other->kind != 1) continue;
                // Only curves between two known vertices of this edge matter here.
                if (!neighbours.Contains(other->startId) || !neighbours.Contains(other->endId)) continue;
                // The ends cannot be pending on a common side, so stretching curves will not do
                // and the segments are rebuilt instead.
                if (EdgeCode::PendingConflict(other->EndFlags(0, otherSide), other->EndFlags(1, otherSide))) {
                    conflict = true;
                    continue;
                }
                IntCurveNearEdge added;
                added.face = face;
                added.index = index;
                added.curveId = (*listed)[index];
                added.curve = other;
                result.Append(added);
            }
        }
    }
    if (!conflict) return result;

    ZTools::Dict<int, int> ownFaces;  // face of model -> side index along the edge
    for (const IntCurveNearEdge& entry : near)
        ownFaces.Set(entry.face, EdgeIndexInFace(VerticesOfFace(model, entry.face), a, b));
    const double tFirst = vertices[0].t;
    const double tLast = vertices[-1].t;
    // Rescales edge parameters to the range of edgeSpline, which spans only the vertices: 0.2, 0.5
    // and 0.8 become 0, 0.5 and 1. The ends are returned as exact values.
    auto parameterOf = [&](int i) {
        if (i == 0) return 0.0;
        if (i == vertices.Count() - 1) return 1.0;
        return (vertices[i].t - tFirst) / (tLast - tFirst);
    };
    auto isNeighbour = [&](int vertex, int other) {
        const ZTools::UPair<int>* pair = neighbours.Find(vertex);
        return pair != nullptr && (pair->first == other || pair->second == other);
    };
    for (int i = 0; i + 1 < vertices.Count(); ++i) {
        const int r = vertices[i].vertex;
        const int e = vertices[i + 1].vertex;
        for (auto own : ownFaces) {
            const int ownFace = own.key;
            for (auto other : otherFaces) {
                const int otherFace = other.key;
                // Looked up again for every pair, because AddSegmentCurve below may change the
                // lists in faceCurves.
                const List<int>* listed = faceCurves->Find(ownFace);
                if (listed != nullptr && SegmentAlreadySpanned(*listed, r, e, ownSide, ownFace, otherFace)) continue;
                if (listed != nullptr) {
                    List<int> removed;
                    for (int id : *listed) {
                        const IntersectionCurve* curve = curves->Find(id);
                        if (curve == nullptr || curve->kind != 1) continue;
                        if (curve->Patch(ownSide) != ownFace || curve->Patch(otherSide) != otherFace) continue;
                        const int q = curve->startId;
                        const int u = curve->endId;
                        // A curve jumps when it joins two vertices of the edge that are not
                        // neighbours. With vertices 5, 8, 9, a curve from 5 to 9 skips 8 and has
                        // to give way to 5-8 and 8-9.
                        const bool jumps = ((q == r || q == e) && neighbours.Contains(u) && !isNeighbour(q, u)) ||
                                           ((u == r || u == e) && neighbours.Contains(q) && !isNeighbour(u, q));
                        if (jumps) removed.Append(id);
                    }
                    // Removal waits until the walk over the list is done, since RemoveFirst
                    // shortens that same list.
                    for (int id : removed) {
                        RemoveFirst(ownFace, id);
                        RemoveFirst(otherFace, id);
                        // Off the face lists the curve is no longer part of any face: dropped.
                        Curve(id).kind = 0;
                    }
                }
                AddSegmentCurve(r, e, ownSide, ownFace, otherFace, ownFaces, otherFaces, parameterOf(i),
                                parameterOf(i + 1), edgeSpline);
            }
        }
    }
    // The curves now in place cover the segments themselves, so the caller must not stretch or
    // copy the old entries.
    return List<IntCurveNearEdge>();
}

// True when a curve of kind 1 between these two faces joins r and e, in either direction. The
// faces must be on the expected sides.
bool IntsctEdgeTopo::SegmentAlreadySpanned(const List<int>& ids, int r, int e, int ownSide, int ownFace,
                                           int otherFace) const {
    for (int id : ids) {
        const IntersectionCurve* curve = curves->Find(id);
        if (curve == nullptr || curve->kind != 1) continue;
        if (curve->Patch(ownSide) != ownFace || curve->Patch(1 - ownSide) != otherFace) continue;
        if ((curve->startId == r && curve->endId == e) || (curve->startId == e && curve->endId == r)) return true;
    }
    return false;
}

// Takes one occurrence of the id off the face's list; a face without a list, or a list without the
// id, is left as it is.
void IntsctEdgeTopo::RemoveFirst(int face, int curveId) {
    List<int>* ids = faceCurves->Find(face);
    if (ids == nullptr) return;
    for (int i = 0; i < ids->Count(); ++i)
        if ((*ids)[i] == curveId) {
            ids->RemoveAt(i);
            return;
        }
}

// Makes the curve for one segment, from vertex r at t0 to vertex e at t1 of edgeSpline. side tells
// which patch slot ownFace takes. It returns without adding anything if a vertex or patch is
// missing or an end does not fit a face.
void IntsctEdgeTopo::AddSegmentCurve(int r, int e, int side, int ownFace, int otherFace,
                                     const ZTools::Dict<int, int>& ownFaces, const ZTools::Dict<int, int>& otherFaces,
                                     double t0, double t1, const ZTools::BSpline3D& edgeSpline) {
    const CoincidentVertices::Vertex* first = vertexRegistry->vertices.Find(r);
    const CoincidentVertices::Vertex* last = vertexRegistry->vertices.Find(e);
    if (first == nullptr || last == nullptr) return;
    auto codeOn = [&](const CubicBezSurf& patch, const CoincidentVertices::Vertex& vertex) {
        return ClassifyPoint(vertex.position, patch, vertex.radius, 0.0046);
    };
    // Both ends must lie on the edge's side of every face around it, without conflict.
    for (const ZTools::Dict<int, int>* faces : {&ownFaces, &otherFaces})
        for (auto entry : *faces) {
            const CubicBezSurf* patch = FacePatch(entry.key);
            if (patch == nullptr) return;
            const EdgeCode x = codeOn(*patch, *first);
            const EdgeCode y = codeOn(*patch, *last);
            if (!x.PendingSide(entry.value) || !y.PendingSide(entry.value) || EdgeCode::PendingConflict(x, y)) return;
        }
    const CubicBezSurf* ownPatch = FacePatch(ownFace);
    const CubicBezSurf* otherPatch = FacePatch(otherFace);
    if (ownPatch == nullptr || otherPatch == nullptr) return;
    const EdgeCode ownCodes[2] = {codeOn(*ownPatch, *first), codeOn(*ownPatch, *last)};
    const EdgeCode otherCodes[2] = {codeOn(*otherPatch, *first), codeOn(*otherPatch, *last)};

    const int n = edgeSpline.segmentCount;
    List<Trivex> samples;
    // Takes n + 1 evenly spaced points: t0 = 0.5, t1 = 1 and n = 2 give 0.5, 0.75 and 1. The last
    // one is evaluated at t1 itself, free of rounding in the sum.
    for (int k = 0; k < n; ++k) samples.Append(edgeSpline.Evaluate(t0 + (t1 - t0) * k / n));
    samples.Append(edgeSpline.Evaluate(t1));
    const ZTools::BSpline3D space(samples, true);
    List<Trivex> ownParams, otherParams;
    for (const Trivex& sample : samples) {
        // The same samples are projected onto both patches, so the two (u, v) curves match the
        // space curve point by point.
        for (const auto& [patch, params] : {std::pair {ownPatch, &ownParams}, std::pair {otherPatch, &otherParams}}) {
            double u = 0.0, v = 0.0;
            Trivex foot;
            patch->ClosestPoint(sample, u, v, foot, true);
            params->Append({u, v, 0.0});
        }
    }
    const ZTools::BSpline3D ownCurve(ownParams, true);
    const ZTools::BSpline3D otherCurve(otherParams, true);
    // The face of this model must go into the slot it has in the existing curves, since
    // SegmentAlreadySpanned compares the slots one by one.
    if (side == 0)
        AddCurve(ownFace, otherFace, r, e, space, ownCurve, otherCurve, first->position, last->position, ownParams[0],
                 ownParams[-1], otherParams[0], otherParams[-1], ownCodes, otherCodes);
    else
        AddCurve(otherFace, ownFace, r, e, space, otherCurve, ownCurve, first->position, last->position,
                 otherParams[0], otherParams[-1], ownParams[0], ownParams[-1], otherCodes, ownCodes);
}

// Replaces each curve that covers only part of the edge by one along the full edgeSpline, from the
// first vertex to the last. Each curve keeps its own direction.
void IntsctEdgeTopo::ExtendCurvesToEdge(List<IntCurveNearEdge>& near, const List<VertexOnEdge>& vertices,
                                        const ZTools::BSpline3D& edgeSpline) {
    if (vertices.Count() == 0) return;
    const int firstVertex = vertices[0].vertex;
    const int lastVertex = vertices[-1].vertex;
    for (IntCurveNearEdge& entry : near) {
        if (entry.curve == nullptr) continue;
        IntersectionCurve& curve = *entry.curve;
        const int startVertex = entry.ascending ? firstVertex : lastVertex;
        const int endVertex = entry.ascending ? lastVertex : firstVertex;
        // Already reaches both outer vertices in its direction, so its geometry is kept.
        if (curve.startId == startVertex && curve.endId == endVertex) continue;
        const int entrySide = curve.SideOf(entry.face);
        const CubicBezSurf* entryPatch = FacePatch(entry.face);
        const CubicBezSurf* otherPatch = FacePatch(curve.Patch(1 - entrySide));
        if (entryPatch == nullptr || otherPatch == nullptr) continue;
        const int n = edgeSpline.segmentCount;
        List<Trivex> entryParams, otherParams;
        // n + 2 points from 0 to 1; for n = 3 they lie at 0, 0.25, 0.5, 0.75 and 1.
        for (int i = 0; i <= n + 1; ++i) {
            const Trivex x = edgeSpline.Evaluate(static_cast<double>(i) / (n + 1));
            for (const auto& [patch, params] :
                 {std::pair {entryPatch, &entryParams}, std::pair {otherPatch, &otherParams}}) {
                Trivex foot;
                double u = 0.0, v = 0.0, distance = 0.0;
                patch->ProjectPoint(x, foot, u, v, distance, true, -1.0, -1.0);
                params->Append({u, v, 0.0});
            }
        }
        // The samples follow the edge, so a curve running against it needs its parameter points
        // turned round, just as the space curve is below.
        if (!entry.ascending) {
            entryParams.Reverse();
            otherParams.Reverse();
        }
        // The record is overwritten in place, so its id and its entries in the face lists stay
        // valid.
        curve.curve = edgeSpline;
        if (!entry.ascending) curve.curve.Reverse();
        curve.start = curve.curve.Evaluate(0.0);
        curve.end = curve.curve.Evaluate(1.0);
        curve.ParamCurve(entrySide) = ZTools::BSpline3D(entryParams, true);
        curve.ParamCurve(1 - entrySide) = ZTools::BSpline3D(otherParams, true);
        // The end parameters are read off the new (u, v) curves, so this has to follow their
        // assignment.
        for (int side = 0; side < 2; ++side) {
            curve.EndParams(0, side) = curve.ParamCurve(side).Evaluate(0.0);
            curve.EndParams(1, side) = curve.ParamCurve(side).Evaluate(1.0);
        }
        curve.startId = startVertex;
        curve.endId = endVertex;
        // The ends have moved, and flags made for the old ones no longer apply, so both ends are
        // classified again on both patches.
        for (int side = 0; side < 2; ++side) {
            const int face = curve.Patch(side);
            const CubicBezSurf* patch = FacePatch(face);
            if (patch == nullptr) continue;
            // The two patches belong to different models; a face that this model does not have is
            // looked up in the other one.
            const SolidModel* holder = model->faces.Contains(std::abs(face)) ? model : otherModel;
            const List<int> faceVertices = VerticesOfFace(holder, face);
            for (int end = 0; end < 2; ++end) {
                const CoincidentVertices::Vertex found = vertexRegistry->FindOrAddVertex(curve.EndPoint(end), -1.0);
                EdgeCode code = ClassifyPoint(found.position, *patch, found.radius, 0.0046);
                // Corner snapping works on the three corners of a triangular face, so other loops
                // keep the plain classification.
                if (code.IsAtCorner() && faceVertices.Count() == 3)
                    SnapEndToCorner(end, found, *patch, faceVertices, curve.EndPoint(end), curve, code);
                curve.EndFlags(end, side) = code;
            }
        }
    }
}

// Prints a line per listed curve as patchA patchB : startId endId : id. Ids without a record are
// skipped.
void IntsctEdgeTopo::DebugFaceCurves(int face) const {
    std::cerr << "\nDebugFaceCurves: " << face << '\n';
    const List<int>* ids = faceCurves->Find(face);
    if (ids == nullptr) {
        std::cerr << "None\n";
        return;
    }
    for (int id : *ids) {
        const IntersectionCurve* curve = curves->Find(id);
        if (curve == nullptr) continue;
        std::cerr << curve->patchA << ' ' << curve->patchB << " : " << curve->startId << ' ' << curve->endId << " : "
                  << id << '\n';
    }
}

// Returns an entry for each curve with otherFace that runs along the edge a-b, and an entry with
// no curve for a face that has none. alongEdge takes the flag of the last curve found and is not
// written if there is none.
List<IntsctEdgeTopo::IntCurveNearEdge> IntsctEdgeTopo::CurvesNearEdge(int a, int b, int otherFace,
                                                                      const List<int>& edgeFaces, bool& alongEdge) {
    List<IntCurveNearEdge> near;
    for (int signedFace : edgeFaces) {
        const int face = std::abs(signedFace);
        bool gave = false;
        bool touchesOtherSide = false;
        if (const List<int>* ids = faceCurves->Find(face)) {
            // The same edge has a different side index in each face, so the end flags must be read
            // with this face's own index.
            const int k = EdgeIndexInFace(VerticesOfFace(model, face), a, b);
            for (int index = 0; index < ids->Count(); ++index) {
                const int id = (*ids)[index];
                IntersectionCurve* curve = curves->Find(id);
                if (curve == nullptr || curve->kind != 1) continue;
                // The side belonging to this face is the one opposite otherFace; curves with other
                // partners are skipped.
                int side = -1;
                if (curve->patchA == otherFace)
                    side = 1;
                else if (curve->patchB == otherFace)
                    side = 0;
                else
                    continue;
                const EdgeCode start = curve->EndFlags(0, side);
                const EdgeCode end = curve->EndFlags(1, side);
                if (start.SideBit(k) && end.SideBit(k)) {
                    IntCurveNearEdge entry;
                    entry.face = face;
                    entry.index = index;
                    entry.curveId = id;
                    // Provisional: AppendEdgeVertices works out the real direction.
                    entry.ascending = true;
                    entry.curve = curve;
                    near.Append(entry);
                    alongEdge = curve->alongEdge;
                    gave = true;
                } else if (start.OnOtherSide(k) || end.OnOtherSide(k)) {
                    touchesOtherSide = true;
                }
            }
        }
        // A face gets an empty entry, and so becomes a target for a copy, only if no curve with
        // otherFace ends on another of its sides. A face with such a curve is left out of the
        // list.
        if (!gave && !touchesOtherSide) {
            IntCurveNearEdge entry;
            entry.face = face;
            near.Append(entry);
        }
    }
    return near;
}

namespace {

/// Adds the corner bits when an end vertex (or its mapped id) is a corner of
/// the new face's side e.
void MarkEndCorner(EdgeCode& code, int vertex, int mappedVertex, const List<int>& toFaceVertices) {
    // Acts only on sides marked on; a code that is merely pending stays as it is.
    const int e = code.FirstOnSide();
    if (e < 0) return;
    const int atStart = toFaceVertices[e];
    const int atEnd = toFaceVertices[(e + 1) % 3];
    // Side e runs from corner e to corner e + 1. With e = 0, a vertex at the start also lies on
    // side 2, and one at the end also lies on side 1.
    if (vertex == atStart || mappedVertex == atStart) {
        code.SetOn(e);
        code.SetOn((e + 2) % 3);
    } else if (vertex == atEnd || mappedVertex == atEnd) {
        code.SetOn(e);
        code.SetOn((e + 1) % 3);
    }
}

} // namespace

// Copies a curve lying on an edge of fromFace to toFace, which shares that edge. The space curve
// and the data for otherFace are reused; only the parameters and codes on toFace are new. code
// gives the side in fromFace. Returns false, with a message, if the shared side or the patch is
// not found.
bool IntsctEdgeTopo::AddEdgeCurve(int fromFace, int toFace, int otherFace, EdgeCode code,
                                  const IntersectionCurve& curve) {
    const List<int> fromVertices = VerticesOfFace(model, fromFace);
    const List<int> toVertices = VerticesOfFace(model, toFace);
    const CubicBezSurf* toPatch = FacePatch(toFace);
    const int i = code.FirstSide();
    // Translates the side from one face to the other by its vertex ids. Both faces must be
    // triangles, as the modulo 3 here and in MarkEndCorner assumes.
    const int e = (i < 0 || fromVertices.Count() != 3 || toVertices.Count() != 3)
                      ? -1
                      : EdgeIndexInFace(toVertices, fromVertices[i], fromVertices[(i + 1) % 3]);
    if (e < 0 || toPatch == nullptr) {
        // Without the shared side the copy would carry no codes: no curve is made.
        MesherStream(MessageStream) << "Error finding edge in IntsctEdgeTopo::AddEdgeCurve" << '\n';
        return false;
    }
    // Projects n + 1 evenly spaced points of the space curve onto the new patch; n = 3 gives 0,
    // 1/3, 2/3 and 1.
    const int n = curve.curve.segmentCount;
    List<Trivex> params;
    for (int k = 0; k <= n; ++k) {
        Trivex foot;
        double u = 0.0, v = 0.0, distance = 0.0;
        toPatch->ProjectPoint(curve.curve.Evaluate(static_cast<double>(k) / n), foot, u, v, distance, true, -1.0,
                              -1.0);
        params.Append({u, v, 0.0});
    }
    EdgeCode newCodes[2];
    for (int end = 0; end < 2; ++end) {
        EdgeCode& endCode = newCodes[end];
        // The copy takes over the kind of contact, on or pending, but with the side index of the
        // new face.
        if (code.AnyOn())
            endCode.SetOn(e);
        else
            endCode.SetPending(e);
        const int vertex = curve.EndId(end);
        MarkEndCorner(endCode, vertex, MappedVertex(vertex), toVertices);
    }
    const ZTools::BSpline3D paramCurve(params, true);
    const Trivex start = paramCurve.Evaluate(0.0);
    const Trivex end = paramCurve.Evaluate(1.0);
    // toFace takes the slot that fromFace had: copying a curve of faces 12 and 40 from 12 to 13
    // gives 13 and 40, never 40 and 13. Other code relies on each model keeping its slot.
    if (fromFace == curve.patchA) {
        const EdgeCode otherCodes[2] = {curve.startFlagsB, curve.endFlagsB};
        AddCurve(toFace, otherFace, curve.startId, curve.endId, curve.curve, paramCurve, curve.paramCurveB,
                 curve.start, curve.end, start, end, curve.startB, curve.endB, newCodes, otherCodes);
    } else {
        const EdgeCode otherCodes[2] = {curve.startFlagsA, curve.endFlagsA};
        AddCurve(otherFace, toFace, curve.startId, curve.endId, curve.curve, curve.paramCurveA, paramCurve,
                 curve.start, curve.end, curve.startA, curve.endA, start, end, otherCodes, newCodes);
    }
    return true;
}

// Stores a new curve and lists it under both faces. Data with A in its name must belong to faceA,
// data with B to faceB, and index 0 is the start. Returns the new id.
int IntsctEdgeTopo::AddCurve(int faceA, int faceB, int vertex0, int vertex1, const ZTools::BSpline3D& curve3D,
                             const ZTools::BSpline3D& paramCurveA, const ZTools::BSpline3D& paramCurveB,
                             const Trivex& end0, const Trivex& end1, const Trivex& paramsA0, const Trivex& paramsA1,
                             const Trivex& paramsB0, const Trivex& paramsB1, const EdgeCode (&codesA)[2],
                             const EdgeCode (&codesB)[2]) {
    // The arguments may refer to a record inside curves, as when AddEdgeCurve copies one, so the
    // new record is built before curves is changed.
    IntersectionCurve record(faceA, faceB, curve3D, paramCurveA, paramCurveB, end0, end1, paramsA0, paramsA1,
                             paramsB0, paramsB1);
    record.startId = vertex0;
    record.endId = vertex1;
    record.startFlagsA = codesA[0];
    record.endFlagsA = codesA[1];
    record.startFlagsB = codesB[0];
    record.endFlagsB = codesB[1];
    // The count serves as the next free id, which holds only while records are never erased. That
    // is why a dropped curve gets kind 0 and stays in the table.
    const int id = curves->Count();
    curves->Set(id, record);
    for (int face : {faceA, faceB}) {
        // The first curve on a face creates its list; faces without curves have no entry, which
        // callers test for.
        if (!faceCurves->Contains(face)) faceCurves->Set(face, List<int>());
        faceCurves->Find(face)->Append(id);
    }
    return id;
}

} // namespace Msh3D
