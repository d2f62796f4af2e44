/*
 * Divides model edges into mesh nodes according to the sizes wanted at their end vertices.
 * BuildEdgeSegments fills the shared table of edge records, one segment per curve, and
 * PlaceEdgeNodes then reads it, so the first must run before the second. PlaceEdgeNodes numbers
 * the vertices, asks SegmentParams for the inner curve parameters of each segment that is not kept
 * whole, and stores nodes and positions. Edges linked as twins have their sizes averaged and take
 * copies of the nodes of whichever twin is reached first, so that they are divided alike. The
 * static formulas give sizes, counts and spacings along a graded length.
 */
#include "mesher/generate/MeshEdgeNodes.h"

#include "base/Assert.h"
#include "base/IdRoom.h"
#include "geometry/BSpline3D.h"
#include "mesher/solid/SolidModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Msh3D {

using ZTools::BSpline3D;
using ZTools::Dict;
using ZTools::List;
using ZTools::Set;
using ZTools::Trivex;

double MeshEdgeNodes::EdgeCelSegment::SizeAt(double t) const
{
    const double width = endParam - startParam;
    // A segment of zero width has no slope to interpolate along, and the division below would be
    // by zero.
    if (width == 0.0)
        return startSize;
    return startSize + (endSize - startSize) * (t - startParam) / width;
}

double MeshEdgeNodes::GradeSize(double s, double r, double d)
{
    // Within one size of the point the size stays s; beyond, it changes by the
    // ratio. Both meet at d = s, so that the size has no step there.
    const double g = (r - 1.0) * d;
    // With s = 1, r = 2 and d = 3 the size is (3 + 1) / 2 = 2.
    const double e = d > s ? (g + s) / r : s;
    // A ratio below 1 shrinks the size to zero at d = s / (1 - r) and below it further out; a
    // hundredth of the distance keeps it positive. With s = 1, r = 0.5 and d = 3, e is -1 and the
    // result 0.03.
    return e > 0.0 ? e : 0.01 * d;
}

// The result counts intervals, so there is one inner node fewer. It is the larger of two counts:
// the length over the mean size, and the steps needed when sizes grow by 1 / 0.7 from the smaller
// end. Length 10 with sizes 1 and 9 gives 2 by the mean, but growth needs 1 + 1.43 + 2.04 + 2.92 +
// 4.16 to pass 10, so the result is 5.
int MeshEdgeNodes::SegmentNodeCount(double length, double sa, double sb)
{
    // A size that is not positive would divide by zero; such a segment keeps
    // only its ends.
    const double s = std::min(sa, sb);
    // Written as a negation so that a NaN size ends here too.
    if (!(s > 0.0))
        return 1;
    const double q = 2.0 * length / (sa + sb);
    // A remainder under a tenth of an interval is spread over the others instead of adding one: q
    // = 5.05 gives 5, q = 5.2 gives 6.
    int nu = static_cast<int>(q);
    if (q - nu >= 0.1)
        ++nu;
    // Slightly short of the length, so that rounding in the sum does not cost another step when
    // the steps just fill it.
    const double reach = length * 0.9999999;
    int ng = 1;
    if (reach > s) {
        int k = 0;
        double g = s;
        double step = s;
        do {
            ++k;
            step = s / std::pow(0.7, k);
            g += step;
        } while (g < reach);
        ng = static_cast<int>(k + 1 + (g - length) / step);
    }
    return std::max(nu, ng);
}

double MeshEdgeNodes::GradedPosition(int j, double span, int n, double c)
{
    // A single interval fills the span; the general formula would divide by n - 1 = 0.
    if (n == 1)
        return span;
    const double e = 1.0 / c - 1.0;
    return ((j + 1) + j * (j + 1) / 2.0 * e / (n - 1)) * span / (n + n * e / 2.0);
}

// Here k counts from 1, unlike j in GradedPosition. Span 1, n = 3, c = 0.5 gives lengths 1/4.5,
// 1.5/4.5 and 2/4.5, which add up to the span.
double MeshEdgeNodes::GradedInterval(int k, double span, int n, double c)
{
    if (n == 1)
        return span;
    const double e = 1.0 / c - 1.0;
    return (1.0 + (k - 1) * e / (n - 1)) * span / (n + n * e / 2.0);
}

// The result is a real number, not rounded. The ratio r must differ from 1, as its logarithm is
// the divisor in both branches.
double MeshEdgeNodes::GrowthIntervals(double s, double r, double d)
{
    // Solves the geometric sum s (r^m - 1) / (r - 1) = d for m and takes one off, with 1 as the
    // least result. With s = 1, r = 2, d = 7, m is 3 and the result 2.
    if (r > 1.0)
        return std::max(1.0, std::log(1.0 + (r - 1.0) * d / s) / std::log(r) - 1.0);
    // For shrinking sizes, the number of steps until s has come down to a hundredth of d, the same
    // floor as in GradeSize: s = 1, r = 0.5, d = 25 gives 2.
    return std::log(0.01 * d / s) / std::log(r);
}

List<int> MeshEdgeNodes::ModelEdgeIds() const
{
    List<int> ids;
    for (const auto entry : model->edgeCurves)
        ids.Append(entry.key);
    return ids;
}

List<int> MeshEdgeNodes::ModelVertexIds() const
{
    List<int> ids;
    for (const auto entry : model->vertices)
        ids.Append(entry.key);
    return ids;
}

const Trivex& MeshEdgeNodes::ModelPosition(int vertex) const
{
    return model->vertices.Get(vertex).position;
}

// An entry in positions overrides the model's own coordinates, so a moved vertex is seen at its
// new place.
const Trivex& MeshEdgeNodes::PositionOf(const PositionMap& positions, int vertex) const
{
    if (const Trivex* position = positions.Find(vertex))
        return *position;
    return ModelPosition(vertex);
}

// Accepts a signed edge id: the sign only tells the direction, and the returned curve is not
// reversed.
const BSpline3D& MeshEdgeNodes::CurveOf(int edgeId) const
{
    const SolidModel::EdgeCurveData& data = model->edgeCurves.Get(std::abs(edgeId));
    ZASSERT(data.curve);
    return *data.curve;
}

void MeshEdgeNodes::BuildEdgeSegments(const VertexPairSet& templateEdges, const Set<int>& templateVertices,
                                      const PairedVertices& paired)
{
    const auto tagged = [this](int vertex) {
        const int* tag = model->vertexTags.Find(vertex);
        return tag && (*tag & 3) != 0;
    };
    for (const int edgeId : ModelEdgeIds()) {
        const SolidModel::EdgeCurveData& curve = model->edgeCurves.Get(edgeId);
        const int va = curve.vStart;
        const int vb = curve.vEnd;
        const int na = curve.vAfterStart;
        const int nb = curve.vBeforeEnd;
        // The pair is sorted, so a template edge is found whichever way the curve runs.
        const bool keepWhole = (curve.spans.Count() == 1 && tagged(va) && tagged(vb))
                               || templateEdges.Contains(ZTools::SortedPair(va, vb));

        EdgeRecord record;
        // The segment covers the whole parameter range 0 to 1, and its sizes come from the two end
        // vertices.
        record.segments.Append(EdgeCelSegment{edgeId, va, vb, na, nb, 0.0, 1.0, vertexSizes.Get(va),
                                              vertexSizes.Get(vb), keepWhole});
        for (const SolidModel::EdgeSegData& span : curve.spans) {
            // Only the first span with both vertices paired counts: it lets the flags be worked
            // out once from the curve's ends, and the loop stops. Without such a span the flags
            // are not set here.
            if (!paired.Contains(span.vertex0) || !paired.Contains(span.vertex1))
                continue;
            const bool endPaired = paired.Contains(vb);
            const bool neighbourPaired = paired.Contains(na);
            int flags = 0;
            if (paired.Contains(va))
                flags = endPaired && !neighbourPaired ? 0 : OnPairedSurfaces | StartPaired;
            else
                flags = !endPaired && !neighbourPaired ? 0 : OnPairedSurfaces;
            // The end bits only qualify an edge on the paired surfaces.
            if (flags != 0) {
                if (endPaired)
                    flags |= EndPaired;
                if (templateVertices.Contains(va))
                    flags |= StartTemplate;
                if (templateVertices.Contains(vb))
                    flags |= EndTemplate;
            }
            record.flags = flags;
            break;
        }
        edges.Set(edgeId, std::move(record));
    }
}

// Returns the inner parameters in ascending order, without the segment's two ends, which
// PlaceEdgeNodes adds. The length is that of the whole curve, and parameter steps are taken as
// proportional to length. An empty list means one interval.
List<double> MeshEdgeNodes::SegmentParams(const EdgeCelSegment& segment, double length, const SizeField& sizeField,
                                          const BSpline3D& curve) const
{
    List<double> params;
    const double t0 = segment.startParam;
    const double t1 = segment.endParam;
    const double s0 = segment.startSize;
    const double s1 = segment.endSize;
    const double span = t1 - t0;
    if (!sizeField) {
        const int n = SegmentNodeCount(span * length, s0, s1);
        // n intervals have n - 1 inner nodes. A size that is not positive gives n = 1, so the
        // ratio s0 / s1 is not evaluated then.
        for (int j = 0; j + 1 < n; ++j)
            params.Append(t0 + GradedPosition(j, span, n, s0 / s1));
        return params;
    }

    // The field can only lower a size; where it gives no value or a larger one, the interpolated
    // size stands.
    const auto lowered = [&sizeField, &curve](double size, double t) {
        double fieldSize = 0.0;
        if (sizeField(curve.Evaluate(t), fieldSize) && fieldSize < size)
            return fieldSize;
        return size;
    };
    const double v = lowered(s0, t0);
    const double w = lowered(s1, t1);
    const double len = span * length;
    if (!(std::min(v, w) > 0.0) || !(len > 0.0))
        return params;
    // Bounds the walk, since the field may ask for far smaller sizes inside the segment than at
    // its ends.
    const int maxSteps = static_cast<int>(10.0 * length / std::min(v, w));
    // The walk starts at the end with the smaller size, so the misfit is left to the coarser end.
    // In both directions e is the fraction measured from t0.
    const bool backwards = w < v;
    const double start = backwards ? t1 : t0;
    double sum = 0.0;
    double e = backwards ? 1.0 : 0.0;
    double t = start;
    for (int j = 0; j < maxSteps; ++j) {
        const double size = lowered((1.0 - e) * s0 + e * s1, t);
        if (!(size > 0.0))
            break;
        sum += size;
        e = backwards ? 1.0 - sum / len : sum / len;
        t = t0 + e * span;
        // The step past the far end is not stored as a node, but t keeps the overshoot for the
        // rescaling below. Length 1 with size 0.3 stores 0.3, 0.6 and 0.9 and stops at 1.2.
        if (sum > len)
            break;
        const double r = (len - sum) / size;
        if (j == 0) {
            // About one size is left after the first step, so two intervals fit and a single node
            // goes midway; the rescaling puts it at the middle of the segment.
            if (0.95 < r && r < 1.05) {
                params.Append((start + t) / 2.0);
                break;
            }
        } else if (r <= 0.1) {
            // Too little is left for another interval, so this point is dropped and becomes the
            // far end. Size 0.33 on length 1 stops at 0.99 and keeps two nodes, moved to 1/3 and
            // 2/3.
            break;
        }
        params.Append(t);
    }
    const double last = t;
    if (backwards) {
        // Stretches or shrinks the walk so that its last point falls on t0 while t1 stays fixed.
        // The test avoids a division by zero when no step was taken.
        if (t1 - last > 0.0) {
            for (double& p : params)
                p = t0 + (p - last) / (t1 - last) * span;
        }
        params.Reverse();
    } else if (last - t0 > 0.0) {
        // The same with t0 fixed: 0.3, 0.6 and 0.9 with last = 1.2 become 0.25, 0.5 and 0.75.
        for (double& p : params)
            p = t0 + (p - t0) / (last - t0) * span;
    }
    return params;
}

// Gives an edge and its links one common size at corresponding ends, writing the mean back to all
// of them. A negative link runs the other way: its segments are matched from the back and its
// start and end sizes swapped. An own start size of 1 and an end size of 3 on one reversed link
// both become 2.
void MeshEdgeNodes::AverageLinkedSizes(int edgeId, const List<int>& links)
{
    EdgeRecord& record = edges.Get(edgeId);
    const int count = record.segments.Count();
    // A link whose segment count differs cannot be matched segment by segment.
    List<int> matched;
    for (const int link : links) {
        const EdgeRecord* other = edges.Find(std::abs(link));
        if (other && other->segments.Count() == count)
            matched.Append(link);
    }
    if (matched.Count() == 0)
        return;
    const auto linkedSegment = [this, count](int link, int i) -> EdgeCelSegment& {
        EdgeRecord& other = edges.Get(std::abs(link));
        return other.segments[link > 0 ? i : count - 1 - i];
    };
    for (int i = 0; i < count; ++i) {
        EdgeCelSegment& own = record.segments[i];
        double startSum = own.startSize;
        double endSum = own.endSize;
        for (const int link : matched) {
            const EdgeCelSegment& other = linkedSegment(link, i);
            startSum += link > 0 ? other.startSize : other.endSize;
            endSum += link > 0 ? other.endSize : other.startSize;
        }
        own.startSize = startSum / (1 + matched.Count());
        own.endSize = endSum / (1 + matched.Count());
        for (const int link : matched) {
            EdgeCelSegment& other = linkedSegment(link, i);
            other.startSize = link > 0 ? own.startSize : own.endSize;
            other.endSize = link > 0 ? own.endSize : own.startSize;
        }
    }
}

// The edge must already have its nodes; with fewer than two nothing is copied. Inner nodes get new
// ids at the same positions, and both end vertices of the link must already be in nodeOfVertex.
void MeshEdgeNodes::CopyToLinkedEdge(int edgeId, int link, int& nextNode, const Dict<int, int>& nodeOfVertex,
                                     Dict<int, Trivex>& newPositions)
{
    const EdgeRecord& record = edges.Get(edgeId);
    EdgeRecord* other = edges.Find(std::abs(link));
    if (!other || other->segments.Count() == 0 || record.nodes.Count() < 2)
        return;
    const List<EdgeNode>& source = record.nodes;
    const int n = source.Count();
    const int ownStart = record.segments[0].startVertex;
    const int ownEnd = record.segments[-1].endVertex;
    const int linkStart = other->segments[0].startVertex;
    const int linkEnd = other->segments[-1].endVertex;
    const bool reversed = link < 0;

    // An end the two edges share keeps its node; another vertex takes the position.
    const auto endNode = [&](const EdgeNode& shared, bool same, int vertex, double param) {
        if (same)
            return EdgeNode{shared.node, param, shared.position};
        const EdgeNode node{nodeOfVertex.Get(vertex), param, shared.position};
        newPositions.Set(node.node, node.position);
        return node;
    };
    List<EdgeNode> nodes(n);
    if (!reversed) {
        nodes.Append(endNode(source[0], ownStart == linkStart, linkStart, 0.0));
        for (int i = 1; i + 1 < n; ++i) {
            nodes.Append(EdgeNode{nextNode, source[i].param, source[i].position});
            newPositions.Set(nextNode++, source[i].position);
        }
        nodes.Append(endNode(source[n - 1], ownEnd == linkEnd, linkEnd, 1.0));
    } else {
        // A reversed link lists the nodes from its own start, so the source is read backwards and
        // each parameter p becomes 1 - p: 0, 0.3, 1 turns into 0, 0.7, 1.
        nodes.Append(endNode(source[n - 1], ownEnd == linkStart, linkStart, 0.0));
        for (int i = n - 2; i >= 1; --i) {
            nodes.Append(EdgeNode{nextNode, 1.0 - source[i].param, source[i].position});
            newPositions.Set(nextNode++, source[i].position);
        }
        nodes.Append(endNode(source[0], ownStart == linkEnd, linkEnd, 1.0));
    }
    other->nodes = std::move(nodes);
}

void MeshEdgeNodes::PlaceEdgeNodes(const PositionMap& positions, const Set<int>& keptNodes,
                                   const SizeField& sizeField, int& nextNode, Dict<int, int>& nodeOfVertex,
                                   Dict<int, int>& vertexOfNode, Dict<int, Trivex>& newPositions)
{
    const auto number = [&](int vertex) {
        // A kept vertex uses its own id as node id and gets no entry in vertexOfNode.
        if (keptNodes.Contains(vertex)) {
            nodeOfVertex.Set(vertex, vertex);
            return;
        }
        if (nodeOfVertex.Contains(vertex))
            return;
        const int node = ZTools::TakeNextId(nextNode, "node");
        nodeOfVertex.Set(vertex, node);
        vertexOfNode.Set(node, vertex);
    };
    // All vertices are numbered before any inner node is made: edges share them, and
    // CopyToLinkedEdge looks up the ends of edges not yet reached.
    for (const auto entry : edges) {
        for (const EdgeCelSegment& segment : entry.value.segments) {
            number(segment.startVertex);
            number(segment.endVertex);
        }
    }

    // Holds edges already divided or passed to the copying step, so that a twin is not divided
    // again on its own.
    Set<int> done;
    for (auto entry : edges) {
        const int edgeId = entry.key;
        EdgeRecord& record = entry.value;
        if (done.Contains(edgeId) || record.segments.Count() == 0)
            continue;
        done.Add(edgeId);
        const List<int> links = model->TwinsOfEdgeCurve(edgeId);
        for (const int link : links) {
            const EdgeRecord* other = edges.Find(std::abs(link));
            // Being kept whole spreads from a twin to this edge; otherwise inner nodes made here
            // would be copied onto an edge that must have none.
            if (other && other->segments.Count() == 1 && other->segments[0].keepWhole
                && record.segments.Count() == 1)
                record.segments[0].keepWhole = true;
        }

        record.nodes.Clear();
        if (record.segments.Count() == 1 && record.segments[0].keepWhole) {
            const EdgeCelSegment& segment = record.segments[0];
            for (const auto& [vertex, param] : {std::pair{segment.startVertex, 0.0}, std::pair{segment.endVertex, 1.0}}) {
                const EdgeNode node{nodeOfVertex.Get(vertex), param, PositionOf(positions, vertex)};
                newPositions.Set(node.node, node.position);
                record.nodes.Append(node);
            }
        } else {
            // Must come before SegmentParams, which reads the averaged sizes.
            if (links.Count() > 0)
                AverageLinkedSizes(edgeId, links);
            const BSpline3D& curve = CurveOf(edgeId);
            const double length = curve.Length(10);
            const auto append = [&](int node, double param, const Trivex* at = nullptr) {
                const EdgeNode edgeNode{node, param, at ? *at : curve.Evaluate(param)};
                newPositions.Set(node, edgeNode.position);
                record.nodes.Append(edgeNode);
            };
            // Only the first segment's start is added here; each segment then adds its inner nodes
            // and its end, so a vertex between two segments appears once.
            append(nodeOfVertex.Get(record.segments[0].startVertex), 0.0);
            for (const EdgeCelSegment& segment : record.segments) {
                if (!segment.keepWhole) {
                    for (const double p : SegmentParams(segment, length, sizeField, curve))
                        append(ZTools::TakeNextId(nextNode, "node"), p);
                }
                // A split at a model vertex keeps the vertex where it is: the
                // closest curve parameter found for it is only near it.
                const Trivex* at = nullptr;
                if (segment.endParam < 1.0) {
                    at = positions.Find(segment.endVertex);
                    if (const SolidModel::VertexData* vertex = at ? nullptr : model->vertices.Find(segment.endVertex))
                        at = &vertex->position;
                }
                append(nodeOfVertex.Get(segment.endVertex), segment.endParam, at);
            }
        }

        for (const int link : links) {
            // The copy needs this edge's finished node list, so it comes last; a link already done
            // keeps the nodes it has.
            if (done.Contains(std::abs(link)))
                continue;
            done.Add(std::abs(link));
            CopyToLinkedEdge(edgeId, link, nextNode, nodeOfVertex, newPositions);
        }
    }
}

} // namespace Msh3D
