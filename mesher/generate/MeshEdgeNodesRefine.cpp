/*
 * Cuts model edges into segments so that nodes lie denser near the crack fronts and coarser at the
 * crack mouth. RefineEdges first settles sizes in the shared vertex size map, grading then copies
 * them into the segments, and from there on the cuts change the segments directly. Vertices made
 * by front cuts keep their spacing in the two segments that meet there, not in the map. Each
 * edge's list must stay in parameter order with the same vertex, parameter and size on both sides
 * of a joint. New vertex ids come from one counter, nextVertexId, handed through by reference.
 */
#include "mesher/generate/MeshEdgeNodes.h"

#include "base/IdRoom.h"
#include "geometry/BSpline3D.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/insert/Template3D.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Msh3D {

using ZTools::BSpline3D;
using ZTools::Dict;
using ZTools::List;
using ZTools::Set;
using ZTools::Trivex;

namespace {

/// Index of the first segment whose parameter interval holds t; -1 when none does.
int SegmentHolding(const List<MeshEdgeNodes::EdgeCelSegment>& segments, double t)
{
    // Both interval ends count as inside, so a t on a joint yields the earlier segment: with
    // 0..0.5 and 0.5..1, t = 0.5 gives index 0.
    for (int i = 0; i < segments.Count(); ++i) {
        if (segments[i].Contains(t))
            return i;
    }
    return -1;
}

/// Splits segment i at parameter t with the vertex, which gets the given size:
/// the new first part goes before it, the old segment keeps the rest.
void SplitSegment(List<MeshEdgeNodes::EdgeCelSegment>& segments, int i, double t, int vertex, double size)
{
    // The first part is built before the old segment changes, since it needs the old start vertex,
    // parameter and size. A segment 0..1 with sizes 2 and 4, split at 0.25 with size 1, becomes
    // 0..0.25 with 2 to 1 and 0.25..1 with 1 to 4.
    MeshEdgeNodes::EdgeCelSegment& old = segments[i];
    const MeshEdgeNodes::EdgeCelSegment first{old.edge, old.startVertex, vertex, -1, -1, old.startParam, t,
                                              old.startSize, size, false};
    old.startVertex = vertex;
    old.startParam = t;
    old.startSize = size;
    // From here on index i names the new first part and i + 1 the rest, so a caller walking
    // forward must step past it and should not go on using a reference to the element.
    segments.Insert(i, first);
}

/// Parameter of the curve point closest to x.
double ClosestParam(const BSpline3D& curve, const Trivex& x)
{
    double t = 0.5;
    curve.ClosestPoint(x, t, false, 1e-7);
    return t;
}

} // namespace

// The crack-end sizes must be in place before partners are made equal. ApplyPairedAndFlawSizes
// also lifts nextVertexId above the model's vertex ids, so it has to run before a cut takes a new
// id.
void MeshEdgeNodes::RefineEdges(const Flaw& flaw, const Set<int>& insertedFacets, const PairedVertices& paired,
                                bool coarsenCrackMouth, const PositionMap& positions,
                                const Set<int>& excludedVertices, TemplateMap& templates, int& nextVertexId)
{
    Set<int> crackEnds;
    for (const auto entry : edges) {
        const List<EdgeCelSegment>& segments = entry.value.segments;
        if (segments.Count() == 0)
            continue;
        for (const int v : {segments[0].startVertex, segments[-1].endVertex}) {
            if (flaw.Vertices.Contains(v))
                crackEnds.Add(v);
        }
    }
    // An edge counts here when both its ends are crack ends, and its length is the straight
    // distance between them, not the arc length. An edge closed on itself enters its vertex as its
    // own neighbour; SetCrackEndSizes skips such entries.
    Adjacency adjacency;
    for (const int v : crackEnds)
        adjacency.Set(v, List<AdjEdge>());
    for (const auto entry : edges) {
        const List<EdgeCelSegment>& segments = entry.value.segments;
        if (segments.Count() == 0)
            continue;
        const int a = segments[0].startVertex;
        const int b = segments[-1].endVertex;
        if (!crackEnds.Contains(a) || !crackEnds.Contains(b))
            continue;
        const double length = PositionOf(positions, a).Distance(PositionOf(positions, b));
        adjacency.Get(a).Append({b, length, false});
        adjacency.Get(b).Append({a, length, false});
    }
    // Crack ends without such an edge leave the table and take no part in the crack-end and
    // partner sizing.
    Set<int> connectedEnds;
    for (const int v : crackEnds) {
        if (adjacency.Get(v).Count() > 0)
            connectedEnds.Add(v);
        else
            adjacency.Remove(v);
    }

    SetCrackEndSizes(connectedEnds, adjacency);
    ApplyPairedAndFlawSizes(paired, connectedEnds, flaw, positions, nextVertexId);
    RefineNearFronts(insertedFacets, paired, positions, templates, excludedVertices, nextVertexId);
    // Comes last because it takes edges that are still one segment, so an edge already cut near a
    // front keeps its finer spacing.
    if (coarsenCrackMouth)
        CoarsenCrackMouth(positions, excludedVertices, nextVertexId);
}

// Grading comes first because it writes the vertex sizes into the segments, and the front points
// are compared with those. The front cuts start from segment 0 of an edge and replace its whole
// list, so they must precede the facet cuts, which add to the list they find.
void MeshEdgeNodes::RefineNearFronts(const Set<int>& insertedFacets, const PairedVertices& paired,
                                     const PositionMap& positions, TemplateMap& templates,
                                     const Set<int>& excludedVertices, int& nextVertexId)
{
    GradeAlongEdges(true, 1.5, positions, paired);
    List<int> edgeIds;
    List<List<double>> paramLists;
    List<List<double>> ratioLists;
    CollectFrontPoints(templates, excludedVertices, edgeIds, paramLists, ratioLists);
    SplitAtFrontPoints(edgeIds, paramLists, ratioLists, nextVertexId);
    RefineToFacets(insertedFacets);
}

// The two output lists run in parallel: sizes[i] belongs to curves[i]. Both are emptied first, so
// a caller can reuse them.
void MeshEdgeNodes::FrontCurves(double sizeFactor, double spanFraction, TemplateMap& templates,
                                List<BSpline3D>& curves, List<double>& sizes) const
{
    curves.Clear();
    sizes.Clear();
    for (auto entry : templates) {
        Template3D& tmpl = *entry.value;
        const double radius = tmpl.params.Radii.Count() > 0 ? tmpl.params.Radii[0] : 0.0;
        for (const List<Trivex>& points : tmpl.FrontPolylines()) {
            // A front of one point has no extent; one of two points has only one edge to measure.
            if (points.Count() < 2)
                continue;
            // Takes the second edge of the front when there is one. With radius 1, l = 1.4 and
            // factor 2.5 the size is 1 + 2.5 * 0.4 = 2; with l = 0.5 it would be -0.25, and the
            // fallback gives 0.01 instead.
            const double l = points.Count() >= 3 ? points[1].Distance(points[2]) : points[0].Distance(points[1]);
            // A zero size would grade to zero on the front itself.
            double size = radius + sizeFactor * (l - radius);
            if (!(size > 0.0))
                size = 0.01 * radius;
            const BSpline3D front(points, true);
            List<Trivex> samples;
            // Eleven samples centred on the front: a spanFraction of 0.8 gives the parameters 0.1,
            // 0.18 and so on up to 0.9, while 1.0 covers the full range.
            for (int i = 0; i <= 10; ++i)
                samples.Append(front.Evaluate(spanFraction / 10.0 * i + (1.0 - spanFraction) / 2.0));
            curves.Append(BSpline3D(samples, true));
            sizes.Append(size);
        }
    }
}

// The three outputs run in parallel, with one entry per edge that has at least one request.
// Nothing is cut here, so each request is measured against the spacing before the cuts;
// SplitEdgeAtPoints corrects the ratios as it goes.
void MeshEdgeNodes::CollectFrontPoints(TemplateMap& templates, const Set<int>& excludedVertices,
                                       List<int>& edgeIds, List<List<double>>& paramLists,
                                       List<List<double>>& ratioLists) const
{
    List<BSpline3D> curves;
    List<double> sizes;
    FrontCurves(2.5, 1.0, templates, curves, sizes);
    for (const auto entry : edges) {
        const EdgeRecord& record = entry.value;
        if (record.segments.Count() == 0 || record.segments[0].keepWhole
            || (record.flags & (StartPaired | EndPaired)) != 0)
            continue;
        // One excluded end is not enough to skip the edge; both must be in the set.
        if (excludedVertices.Contains(record.segments[0].startVertex)
            && excludedVertices.Contains(record.segments[-1].endVertex))
            continue;
        const BSpline3D& curve = CurveOf(entry.key);
        List<double> params;
        List<double> ratios;
        // Twenty points per front, at parameters 0, 1/19 and so on up to 1, each make their
        // request where the edge comes closest to them.
        for (int i = 0; i < curves.Count(); ++i) {
            for (int j = 0; j < 20; ++j)
                FrontPointSize(curves[i].Evaluate(j / 19.0), sizes[i], 2.5, record, curve, params, ratios);
        }
        if (params.Count() == 0)
            continue;
        edgeIds.Append(entry.key);
        paramLists.Append(std::move(params));
        ratioLists.Append(std::move(ratios));
    }
}

void MeshEdgeNodes::FrontPointSize(const Trivex& x, double frontSize, double ratio, const EdgeRecord& edge,
                                   const BSpline3D& curve, List<double>& params, List<double>& ratios)
{
    const double c = ClosestParam(curve, x);
    // A closest point within half a percent of an edge end is ignored, as a cut there would leave
    // a sliver next to the end vertex.
    if (c <= 0.005 || c >= 0.995)
        return;
    const int i = SegmentHolding(edge.segments, c);
    if (i < 0)
        return;
    const double d = x.Distance(curve.Evaluate(c));
    const double h = GrowthIntervals(frontSize, ratio, d);
    // Rounds up once the fraction passes 0.1: h = 2.05 gives 2 and h = 2.3 gives 3. With h no
    // larger than 0.1, n is 0 and the point asks for nothing.
    const int n = h - std::floor(h) > 0.1 ? static_cast<int>(h + 1.0) : static_cast<int>(h);
    if (n == 0)
        return;
    // The size allowed at the edge grows by 1 / 0.475, about 2.1, per interval beyond the first,
    // and the exponent uses the unrounded h: h = 3 gives 4.43. With a front size of 0.1 that
    // allows 0.443, so a segment size of 0.9 at c is recorded with ratio 2.03.
    const double m = n == 1 ? 1.0 : 1.0 / std::pow(0.475, h - 1.0);
    const double e = edge.segments[i].SizeAt(c);
    // For a positive front size a recorded ratio is above 1 and tells how many times too coarse
    // the segment is at c.
    if (m * frontSize < e) {
        params.Append(c);
        ratios.Append(e / (m * frontSize));
    }
}

// Linked edges need matching cuts because their nodes share positions later. The edge takes over
// the cuts of the first twin already handled, and its own requests are then ignored; false means
// that no twin was handled and the caller cuts the edge itself.
bool MeshEdgeNodes::CopyLinkedSegments(int edgeId, const Set<int>& handled, int& nextVertexId)
{
    for (const int link : model->TwinsOfEdgeCurve(edgeId)) {
        if (!handled.Contains(std::abs(link)))
            continue;
        const EdgeRecord* other = edges.Find(std::abs(link));
        // An uncut twin settles the matter too: returning true leaves this edge as it is.
        if (!other || other->segments.Count() <= 1)
            return true;
        EdgeRecord& record = edges.Get(edgeId);
        const int startVertex = record.segments[0].startVertex;
        const int endVertex = record.segments[-1].endVertex;
        const int count = other->segments.Count();
        List<EdgeCelSegment> copies(count);
        int previous = startVertex;
        for (int j = 0; j < count; ++j) {
            // A negative link runs the other way, so the twin is read from its last segment
            // backwards to keep the parameters of this edge rising.
            const EdgeCelSegment& source = other->segments[link > 0 ? j : count - 1 - j];
            EdgeCelSegment copy = source;
            if (link < 0) {
                // Mirrors the segment: 0..0.3 with sizes 1 to 2 becomes 0.7..1 with sizes 2 to 1.
                copy.startParam = 1.0 - source.endParam;
                copy.endParam = 1.0 - source.startParam;
                copy.startSize = source.endSize;
                copy.endSize = source.startSize;
            }
            copy.edge = edgeId;
            copy.startNeighbour = -1;
            copy.endNeighbour = -1;
            copy.keepWhole = false;
            copy.startVertex = previous;
            // Inner joints get new vertices while the edge keeps its own two end vertices. Each
            // end vertex is handed on as the next start, which keeps the chain closed.
            copy.endVertex = j + 1 == count ? endVertex : ZTools::TakeNextId(nextVertexId, "node");
            previous = copy.endVertex;
            copies.Append(copy);
        }
        record.segments = std::move(copies);
        return true;
    }
    return false;
}

// Serves the request with the largest ratio first, because its cut may satisfy weaker ones nearby,
// and measures the rest anew after each cut. Each turn removes at least the chosen request, so the
// loop ends. Work starts from segment 0 alone, so the edge is expected to be uncut.
void MeshEdgeNodes::SplitEdgeAtPoints(int edgeId, List<double>& params, List<double>& ratios, int& nextVertexId)
{
    EdgeRecord& record = edges.Get(edgeId);
    List<EdgeCelSegment> work;
    work.Append(record.segments[0]);
    const double edgeLength = CurveOf(edgeId).Length(10);
    while (params.Count() > 0) {
        int c = 0;
        for (int j = 1; j < ratios.Count(); ++j) {
            if (ratios[j] > ratios[c])
                c = j;
        }
        const int d = std::max(0, SegmentHolding(work, params[c]));
        // A copy, since the split changes the segment in the list while its old range and sizes
        // are still needed to update the other requests.
        const EdgeCelSegment old = work[d];
        const double target = old.SizeAt(params[c]) / ratios[c];
        // The target size as a parameter width, taking the parameter as even along the edge: size
        // 1 on length 10 is 0.1. The cut has to lie in v..w. On a segment 0..1 a request at 0.04
        // therefore moves to 0.1; a segment 0..0.15 gives v = 0.1 and w = 0.05, and the request is
        // dropped.
        const double step = target / edgeLength;
        const double v = old.startParam + step;
        const double w = old.endParam - step;
        double& p = params[c];
        if (p < v || p > w) {
            if (v > p && v < w) {
                p = v;
            } else if (w < p && v < w) {
                p = w;
            } else if (v > w) {
                // No room for a node one target size from both ends.
                params.RemoveAt(c);
                ratios.RemoveAt(c);
                continue;
            } else {
                // Reached when v equals w, which leaves a single position.
                p = (v + w) / 2.0;
            }
        }
        const double at = p;
        SplitSegment(work, d, at, ZTools::TakeNextId(nextVertexId, "node"), target);
        params.RemoveAt(c);
        ratios.RemoveAt(c);

        for (int j = 0; j < params.Count();) {
            // Requests outside the segment just cut keep their ratio, because the sizes there did
            // not change.
            const double f = (params[j] - old.startParam) / (old.endParam - old.startParam);
            bool dropped = false;
            if (f >= 0.0 && f <= 1.0) {
                for (const EdgeCelSegment& segment : work) {
                    if (!segment.Contains(params[j]))
                        continue;
                    const double u = segment.SizeAt(params[j]);
                    // Old size over ratio gives back the size asked for. With old size 4 and ratio
                    // 4 that is 1: if the cut left 2 at this point the ratio becomes 2, and if it
                    // left 0.8 the request is met and goes.
                    const double t = (old.startSize + (old.endSize - old.startSize) * f) / ratios[j];
                    if (u <= t) {
                        dropped = true;
                        break;
                    }
                    ratios[j] = u / t;
                }
            }
            if (dropped) {
                params.RemoveAt(j);
                ratios.RemoveAt(j);
            } else {
                ++j;
            }
        }
    }
    if (work.Count() <= 1)
        return;

    List<EdgeCelSegment> ordered(work.Count());
    double reached = 0.0;
    for (int guard = 0; guard < work.Count() && reached != 1.0; ++guard) {
        bool found = false;
        for (const EdgeCelSegment& segment : work) {
            // The exact comparison works because a split writes the same t into both neighbours. A
            // segment of zero width is passed over, as following it would not move the chain on.
            if (segment.startParam != segment.endParam && segment.startParam == reached) {
                ordered.Append(segment);
                reached = segment.endParam;
                found = true;
                break;
            }
        }
        if (!found)
            break;
    }
    record.segments = std::move(ordered);
}

void MeshEdgeNodes::SplitAtFrontPoints(const List<int>& edgeIds, List<List<double>>& paramLists,
                                       List<List<double>>& ratioLists, int& nextVertexId)
{
    Set<int> handled;
    for (int entry = 0; entry < edgeIds.Count(); ++entry) {
        const int edgeId = edgeIds[entry];
        // Entered before its own cut so that a twin later in the list finds this edge and copies
        // the result. The order of edgeIds thus decides which edge of a linked group leads.
        handled.Add(edgeId);
        if (edges.Get(edgeId).flags != 0 && CopyLinkedSegments(edgeId, handled, nextVertexId))
            continue;
        SplitEdgeAtPoints(edgeId, paramLists[entry], ratioLists[entry], nextVertexId);
    }
}

// Cuts at facet vertices that already exist, so the joints use the model's vertex ids and draw no
// new ones. Edges with twins are skipped, since a cut on one of them alone would break the match.
void MeshEdgeNodes::RefineToFacets(const Set<int>& insertedFacets)
{
    for (auto entry : edges) {
        const int edgeId = entry.key;
        List<EdgeCelSegment>& segments = entry.value.segments;
        if (segments.Count() == 0 || model->TwinsOfEdgeCurve(edgeId).Count() > 0
            || (segments.Count() == 1 && segments[0].keepWhole))
            continue;
        const SolidModel::EdgeCurveData& curveData = model->edgeCurves.Get(edgeId);
        const List<SolidModel::EdgeSegData>& pieces = curveData.spans;
        if (pieces.Count() == 0)
            continue;
        bool special = false;
        // The faces next to the first span decide for the whole edge. Ids can carry a sign, so the
        // table lookups use the absolute value while EdgeFaces gets the id as stored.
        if (model->edges.Contains(std::abs(pieces[0].edgeId))) {
            for (const int facet : model->EdgeFaces(pieces[0].edgeId)) {
                const SolidModel::FaceData* data = model->faces.Find(std::abs(facet));
                special = special || insertedFacets.Contains(std::abs(facet)) || (data && (data->flags & 0x20));
            }
        }
        if (special || pieces.Count() <= 2)
            continue;

        const BSpline3D& curve = CurveOf(edgeId);
        const auto pieceLength = [this](const SolidModel::EdgeSegData& piece) {
            return ModelPosition(piece.vertex0).Distance(ModelPosition(piece.vertex1));
        };
        int i = 0;
        for (int j = 1; j + 1 < pieces.Count(); ++j) {
            const int v = pieces[j].vertex0;
            const double shortest = std::min(pieceLength(pieces[j - 1]), pieceLength(pieces[j]));
            const double s = pieces[j].t0;
            // Spans and segments both rise in parameter, so i never has to move back.
            while (i + 1 < segments.Count() && s > segments[i].endParam)
                ++i;
            const EdgeCelSegment& segment = segments[i];
            const Trivex& at = ModelPosition(v);
            // Asks for room on both sides and a real gain. With a shortest neighbouring span of 1,
            // both segment ends must be more than 1.05 away and the spacing at s above 1.1; a
            // spacing of 1.08 is left alone.
            if (at.Distance(curve.Evaluate(segment.startParam)) > 1.05 * shortest
                && at.Distance(curve.Evaluate(segment.endParam)) > 1.05 * shortest
                && 1.1 * shortest < segment.SizeAt(s)) {
                SplitSegment(segments, i, s, v, shortest);
                // The part before s now sits at i, and the spans still to come fall in the rest.
                ++i;
            }
        }
    }
}

// Cuts at both ends of a listed span, then marks the piece between them. With a span 0.2..0.4 on a
// segment 0..1 the list becomes 0..0.2, 0.2..0.4 and 0.4..1, and the middle one is marked. The
// cuts take the interpolated size, so they do not alter the spacing.
void MeshEdgeNodes::KeepFrontEdges(const VertexPairSet& frontEdges)
{
    for (auto entry : edges) {
        List<EdgeCelSegment>& segments = entry.value.segments;
        if (segments.Count() == 0 || (segments.Count() == 1 && segments[0].keepWhole))
            continue;
        const List<SolidModel::EdgeSegData>& spans = model->edgeCurves.Get(entry.key).spans;
        for (const SolidModel::EdgeSegData& span : spans) {
            if (!frontEdges.Contains(ZTools::SortedPair(span.vertex0, span.vertex1)))
                continue;
            for (const auto& [vertex, t] : {std::pair{span.vertex0, span.t0}, std::pair{span.vertex1, span.t1}}) {
                const int i = SegmentHolding(segments, t);
                // The test is strict so that a t which is already a joint makes no segment of zero
                // width.
                if (i >= 0 && t > segments[i].startParam && t < segments[i].endParam)
                    SplitSegment(segments, i, t, vertex, segments[i].SizeAt(t));
            }
            for (EdgeCelSegment& segment : segments) {
                // Matches exactly because the cuts used these same t values. A span with an older
                // joint inside it equals no single segment and stays unmarked.
                if (segment.startParam == span.t0 && segment.endParam == span.t1)
                    segment.keepWhole = true;
            }
        }
    }
}

// The first pass cuts each qualifying edge at its middle and gives the new vertex a larger size.
// The second lets other edges take a size graded from that point where they pass it. Mouths are
// gathered in a list so that the second pass sees the finished halves of each edge.
void MeshEdgeNodes::CoarsenCrackMouth(const PositionMap& positions, const Set<int>& excludedVertices,
                                      int& nextVertexId)
{
    struct Mouth {
        int edge;
        double size;
        double param;
    };
    List<Mouth> mouths;
    const auto marked = [this](int vertex) {
        const SolidModel::VertexData* data = model->vertices.Find(vertex);
        return data && (data->flags & 0x200) != 0;
    };
    for (auto entry : edges) {
        EdgeRecord& record = entry.value;
        if (record.segments.Count() != 1 || record.segments[0].keepWhole)
            continue;
        const int flags = record.flags;
        // A copy, because the record's list is cleared before the two halves are built from it.
        const EdgeCelSegment segment = record.segments[0];
        const bool onPaired = (flags & OnPairedSurfaces)
                              && ((flags & (StartPaired | EndPaired)) == 0
                                  || (flags & (StartTemplate | EndTemplate)) == (StartTemplate | EndTemplate));
        if (!onPaired && !(marked(segment.startVertex) && marked(segment.endVertex)))
            continue;
        const double c = (segment.startParam + segment.endParam) / 2.0;
        const double half = PositionOf(positions, segment.startVertex).Distance(
                                PositionOf(positions, segment.endVertex)) / 2.0;
        const double s0 = segment.startSize;
        // Raises the middle size by factors of 1.5 until the first interval falls under 0.6 of the
        // second. With s0 = 1, m = 3.375 and four linearly growing intervals, the first two are as
        // 1 to 1.79, so q is 0.56 and m is kept; under 0.4 the last raise is taken back. Ten steps
        // bound m at about 86 times s0.
        double m = 1.5 * s0;
        for (int step = 0; step < 10; ++step) {
            const int n = SegmentNodeCount(half, s0, m);
            const double q = GradedInterval(1, half, n, s0 / m) / GradedInterval(2, half, n, s0 / m);
            if (q < 0.6) {
                if (q < 0.4)
                    m /= 1.5;
                break;
            }
            m *= 1.5;
        }
        const int mid = ZTools::TakeNextId(nextVertexId, "node");
        // The middle vertex goes into the map as well, so a later refresh of the segments from the
        // map keeps this size.
        SetVertexSize(mid, m);
        record.segments.Clear();
        record.segments.Append({entry.key, segment.startVertex, mid, -1, -1, segment.startParam, c, s0, m, false});
        record.segments.Append({entry.key, mid, segment.endVertex, -1, -1, c, segment.endParam, m,
                                segment.endSize, false});
        mouths.Append({entry.key, m, c});
    }

    for (const Mouth& mouth : mouths) {
        const Trivex x = CurveOf(mouth.edge).Evaluate(mouth.param);
        for (auto entry : edges) {
            List<EdgeCelSegment>& segments = entry.value.segments;
            if (entry.key == mouth.edge || segments.Count() == 0 || segments[0].keepWhole
                || (entry.value.flags & (OnPairedSurfaces | StartPaired | EndPaired)) != 0)
                continue;
            if (excludedVertices.Contains(segments[0].startVertex)
                && excludedVertices.Contains(segments[-1].endVertex))
                continue;
            const BSpline3D& curve = CurveOf(entry.key);
            const double f = ClosestParam(curve, x);
            if (!(0.005 < f && f < 0.995))
                continue;
            const int j = SegmentHolding(segments, f);
            if (j < 0)
                continue;
            const double graded = GradeSize(mouth.size, 2.5, x.Distance(curve.Evaluate(f)));
            EdgeCelSegment& segment = segments[j];
            if (!(graded < 1.01 * segment.SizeAt(f)))
                continue;
            // Close to a joint the existing vertex takes the size, as a cut would leave a very
            // short piece: on a segment 0.2..0.6, f = 0.23 gives 0.075 and changes the start.
            // Between 0.1 and 0.9 the segment is cut.
            const double fraction = (f - segment.startParam) / (segment.endParam - segment.startParam);
            if (fraction < 0.1) {
                const double* size = VertexSize(segment.startVertex);
                // A vertex without a map entry, such as one from a front cut, takes the graded
                // size; one with an entry takes it when it is smaller than that entry. The segment
                // before the joint gets the same value to keep the spacing continuous. The map is
                // left alone, so running GradeAlongEdges afterwards would bring back the map's
                // size.
                if (!size || graded < *size) {
                    segment.startSize = graded;
                    if (j > 0)
                        segments[j - 1].endSize = graded;
                }
            } else if (fraction > 0.9) {
                // The same rule at the far end, where the following segment shares the joint.
                const double* size = VertexSize(segment.endVertex);
                if (!size || graded < *size) {
                    segment.endSize = graded;
                    if (j + 1 < segments.Count())
                        segments[j + 1].startSize = graded;
                }
            } else {
                SplitSegment(segments, j, f, ZTools::TakeNextId(nextVertexId, "node"), graded);
            }
        }
    }
}

} // namespace Msh3D
