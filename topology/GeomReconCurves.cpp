/*
 * Turns the edge and face groups of a reconstruction into curves and patches. The segments of an
 * edge group are chained end to end, the chain is sampled evenly, and a B-spline is made from the
 * samples; each segment then gets its parameter range on that curve. The patch pass runs the curve
 * pass first, because it reads segment_edge and edge_records to find the curve under a facet side.
 * It then averages normals at the nodes of one face at a time and builds a patch from corners,
 * normals and curve points. Without a reconstruction both passes just leave their tables empty.
 */
#include "topology/GeomRecon.h"

#include "base/Prefetch.h"
#include "topology/GroupOps.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ZTools {

namespace {

/// A segment waiting to join an edge chain, with its node pair.
struct PooledSegment {
    int segment;
    int v;
    int w;
};

GeomRecon::EdgeSegData ChainSegment(int node0, int node1, int segment)
{
    GeomRecon::EdgeSegData data;
    data.node0 = node0;
    data.node1 = node1;
    data.segment = segment;
    return data;
}

/// Puts the segments of one edge group end to end; the front of the chain is segments[0].
List<GeomRecon::EdgeSegData> ChainEdgeGroup(const TopoRecon3D::Group& group, const TopoRecon3D& recon,
                                             int edgeId, Dict<int, int>& segmentEdge)
{
    // The chain grows at both ends from the first segment met, and segments are turned round where
    // needed so that node1 of one is node0 of the next. With (2,3), (1,2), (4,3) the seed is 2-3,
    // then 1-2 joins the front and 4-3 joins the back as 3-4, giving 1-2-3-4. A ring ends with the
    // same node at both ends.
    List<GeomRecon::EdgeSegData> front; // reversed: the last element is the chain's front
    List<GeomRecon::EdgeSegData> back;
    List<PooledSegment> pool;
    for (const auto& entry : group) {
        const Pair<int, int>& pair = recon.segment_nodes.Get(entry.key);
        // Entered for the whole group, so a segment left out of the chain still maps to this edge
        // though the edge's record does not list it.
        segmentEdge.Set(entry.key, edgeId);
        if (back.Count() == 0)
            back.Append(ChainSegment(pair.first, pair.second, entry.key));
        else
            pool.Append({entry.key, pair.first, pair.second});
    }
    if (back.Count() == 0)
        return back;
    int frontNode = back[0].node0;
    int backNode = back[0].node1;
    while (pool.Count() > 0) {
        int found = -1;
        for (int i = 0; i < pool.Count() && found < 0; ++i) {
            const PooledSegment& s = pool[i];
            if (s.v == frontNode) {
                front.Append(ChainSegment(s.w, s.v, s.segment));
                frontNode = s.w;
            } else if (s.w == frontNode) {
                front.Append(ChainSegment(s.v, s.w, s.segment));
                frontNode = s.v;
            } else if (s.v == backNode) {
                back.Append(ChainSegment(s.v, s.w, s.segment));
                backNode = s.w;
            } else if (s.w == backNode) {
                back.Append(ChainSegment(s.w, s.v, s.segment));
                backNode = s.v;
            } else {
                continue;
            }
            found = i;
        }
        // The grouping passes leave every edge a simple chain; a stray segment that touches
        // neither end stays out of the chain rather than looping forever.
        if (found < 0)
            break;
        // Removed after the search loop, since the loop holds a reference into the pool.
        pool.RemoveAt(found);
    }
    List<GeomRecon::EdgeSegData> chain;
    for (int i = front.Count() - 1; i >= 0; --i)
        chain.Append(front[i]);
    for (int i = 0; i < back.Count(); ++i)
        chain.Append(back[i]);
    return chain;
}

} // namespace

List<Trivex> GeomRecon::ChainSamples(const List<Trivex>& chain)
{
    List<Trivex> samples;
    if (chain.Count() < 2)
        return samples;
    double shortest = (chain[1] - chain[0]).Length();
    double total = 0.0;
    for (int i = 1; i < chain.Count(); ++i) {
        const double length = (chain[i] - chain[i - 1]).Length();
        shortest = std::min(shortest, length);
        total += length;
    }
    // A chain without length has no curve (and the spacing would divide by zero).
    if (!(total > 0.0))
        return samples;
    // The lower limit on the spacing keeps one tiny segment from flooding the curve with samples:
    // a chain of length 10 with a segment of 0.001 is spaced by 0.01, not 0.001.
    const double spacing = (shortest == 0.0 || total / shortest > 1000.0) ? total / 1000.0 : shortest;
    samples.Append(chain[0]);
    for (int i = 1; i < chain.Count(); ++i) {
        const Trivex& start = chain[i - 1];
        const Trivex step = chain[i] - start;
        const double ratio = step.Length() / spacing;
        const double whole = std::floor(ratio);
        // A remainder of a quarter spacing or more earns another piece: a ratio of 2.6 gives 3
        // pieces and 2.2 gives 2. The count can be 0 for a segment much shorter than a thousandth
        // of the chain, which then adds no sample.
        const int count = int(whole) + (ratio - whole >= 0.25 ? 1 : 0);
        for (int l = 1; l <= count; ++l) {
            const double f = float(l) / float(count);
            samples.Append(start + step * f);
        }
    }
    // Overwrites the last sample, which may be off by rounding or, if the final segment added
    // none, may belong to an earlier node.
    samples[-1] = chain[-1];
    return samples;
}

void GeomRecon::BuildEdgeCurves()
{
    edge_records.Clear();
    segment_edge.Clear();
    if (!recon)
        return;
    // Ids follow the order of the edge groups, and an empty group takes one too, so an edge's id
    // is its group index plus 1.
    int edgeId = 1;
    for (int g = 0; g < recon->edges.Count(); ++g) {
        EdgeRec record;
        record.group = g;
        record.segments = ChainEdgeGroup(*recon->edges[g], *recon, edgeId, segment_edge);
        if (record.segments.Count() == 0) {
            edge_records.Set(edgeId++, record);
            continue;
        }
        record.first_node = record.segments[0].node0;
        record.last_node = record.segments[-1].node1;
        const Trivex* first = callback_context.Find(record.first_node);
        const Trivex* last = callback_context.Find(record.last_node);
        List<Trivex> chain;
        // An end node without a position leaves the chain empty, and the edge is recorded without
        // a curve. A missing inner node makes Position throw instead.
        if (first && last) {
            chain.Append(Position(record.segments[0].node0));
            for (int i = 0; i < record.segments.Count(); ++i)
                chain.Append(Position(record.segments[i].node1));
        }
        const List<Trivex> samples = ChainSamples(chain);
        if (samples.Count() >= 2) {
            record.curve = std::make_unique<BSpline3D>(samples, samples.Count() < 500);
            BSpline3D& curve = *record.curve;
            const bool open = record.first_node != record.last_node;
            if (open) {
                curve.TrimStart(*first, 0.0);
                curve.TrimEnd(*last, 0.0);
            }
            // The samples are spaced by length and need not match the nodes, so the segment
            // parameters are found by projecting the nodes back onto the finished curve.
            for (int i = 0; i < record.segments.Count(); ++i) {
                EdgeSegData& segment = record.segments[i];
                segment.t0 = 0.0;
                segment.t1 = 0.0;
                curve.ClosestPoint(Position(segment.node0), segment.t0, false, 1e-7);
                curve.ClosestPoint(Position(segment.node1), segment.t1, false, 1e-7);
            }
            const double firstLength = (chain[1] - chain[0]).Length();
            // Where both ends of the curve lie at one point, the projection cannot tell parameter
            // 0 from 1, so the ends are set by hand. If the last segment started at 0.75 and got 0
            // for its end, its first third would fall at 0.5 rather than at 0.83. The test also
            // covers an open edge whose two distinct end nodes share a position.
            if (!open || (*last - *first).Length() <= 1e-12 * firstLength) {
                record.segments[0].t0 = 0.0;
                record.segments[-1].t1 = 1.0;
            }
        }
        edge_records.Set(edgeId++, record);
    }
}

void GeomRecon::BuildFacePatches()
{
    // Must come first: the side points below are taken from the curves and segment parameters it
    // makes.
    BuildEdgeCurves();
    facet_patches.Clear();
    if (!recon)
        return;
    // The nodes of edge segments: a facet side with another node lies on no edge, and its
    // segment need not be looked up (every facet side has one since the segment table).
    IdTable<bool> edgeNodes;
    for (const auto& entry : segment_edge) {
        const Pair<int, int>& ends = recon->segment_nodes.Get(entry.key);
        edgeNodes.Set(ends.first, true);
        edgeNodes.Set(ends.second, true);
    }
    // The sums by node are made anew for each face, so a node on an edge gets a separate normal in
    // each adjoining face and the crease between them stays sharp.
    for (int g = 0; g < recon->faces.Count(); ++g) {
        const TopoRecon3D::Group& group = *recon->faces[g];
        // By node, only asked by id: arrays, where the corners of facets met in the face's
        // hash order would look up scattered hash chains.
        IdTable<double> angleSum;
        IdTable<Trivex> normalSum;
        // Facets whose three corners have positions, with their corner positions.
        struct Corners {
            int facet;
            int side;
            int node[3];
            Trivex at[3];
        };
        // On a large face the facets' node lists and the tables by node are met scattered
        // (the face's hash order is not the surface's): each loop asks for what it will
        // read a few facets ahead, the node list a step before the positions it names.
        const bool askAhead = group.Count() >= GroupOps::kWalkAheadFrom;
        constexpr int kAhead = 8;
        List<Pair<int, int>> members(group.Count()); // (facet, side) in the face's order
        for (const auto& entry : group)
            members.Append(Pair<int, int>{entry.key, entry.value});
        List<Corners> facets(group.Count());
        for (int m = 0; m < members.Count(); ++m) {
            // At m = 0 this asks for the node list of member 16 and, below, for the positions of
            // member 8. The list is thus read at m = 8 to find its positions and again at m = 16
            // when the facet is handled.
            if (askAhead && m + 2 * kAhead < members.Count()) {
                const char* list = reinterpret_cast<const char*>(&recon->FacetNodes(members[m + 2 * kAhead].first));
                PrefetchLine(list);
                // The last byte is asked for as well, because the list object may straddle two
                // cache lines.
                PrefetchLine(list + sizeof(List<int>) - 1);
            }
            if (askAhead && m + kAhead < members.Count())
                for (const int node : recon->FacetNodes(members[m + kAhead].first))
                    callback_context.Prefetch(node);
            const int facet = members[m].first;
            const List<int>& facetNodes = recon->FacetNodes(facet);
            // Facets without exactly three corners, or with a corner that has no position, are
            // passed over and get no patch.
            if (facetNodes.Count() != 3)
                continue;
            Corners corners{facet, members[m].second, {}, {}};
            bool positioned = true;
            for (int i = 0; i < 3; ++i) {
                corners.node[i] = facetNodes[i];
                const Trivex* position = callback_context.Find(facetNodes[i]);
                positioned = positioned && position;
                if (position)
                    corners.at[i] = *position;
            }
            if (positioned)
                facets.Append(corners);
        }
        angleSum.Expect(facets.Count());
        normalSum.Expect(facets.Count());
        // The angle of the facet at corner i; en and ep receive the unit directions to the next
        // and the previous corner, whose cross product follows the facet's winding. The clamp
        // keeps rounding from making acos return NaN.
        auto cornerAngle = [](const Corners& c, int i, Trivex& en, Trivex& ep) {
            en = (c.at[(i + 1) % 3] - c.at[i]).Normalized();
            ep = (c.at[(i + 2) % 3] - c.at[i]).Normalized();
            return std::fabs(std::acos(std::clamp(en.Dot(ep), -1.0, 1.0)));
        };
        // The corners themselves stream by, but among the patches' allocations the hardware
        // loses the stream: they are asked for a few steps further ahead.
        auto askNodesAhead = [&](int f, const auto&... tables) {
            if (!askAhead)
                return;
            // Corners are asked for 24 facets ahead and the table entries of their nodes 8 ahead,
            // so that the node ids are at hand when the entries are asked for.
            if (f + 3 * kAhead < facets.Count()) {
                const char* corners = reinterpret_cast<const char*>(&facets[f + 3 * kAhead]);
                PrefetchLine(corners);
                PrefetchLine(corners + sizeof(Corners) - 1);
            }
            if (f + kAhead < facets.Count())
                for (const int node : facets[f + kAhead].node)
                    (PrefetchWholeValue(tables, node), ...);
        };
        // The total angle at a node must be complete before a share of it can be taken, so this is
        // a pass of its own.
        for (int f = 0; f < facets.Count(); ++f) {
            askNodesAhead(f, angleSum);
            for (int i = 0; i < 3; ++i) {
                Trivex en, ep;
                const double angle = cornerAngle(facets[f], i, en, ep);
                double* sum = angleSum.Find(facets[f].node[i]);
                if (sum)
                    *sum += angle;
                else
                    angleSum.Set(facets[f].node[i], angle);
            }
        }
        for (int f = 0; f < facets.Count(); ++f) {
            askNodesAhead(f, angleSum, normalSum);
            for (int i = 0; i < 3; ++i) {
                Trivex en, ep;
                const double angle = cornerAngle(facets[f], i, en, ep);
                Trivex m = en.Cross(ep).Normalized();
                // Facets on side 1 are wound against the rest of the face; turning their normals
                // makes the contributions at a shared node add up instead of cancelling.
                if (facets[f].side == 1)
                    m = m * -1.0;
                // Weighting by angle makes the normal independent of how a flat corner is cut: one
                // facet of 90 degrees weighs as much as two of 45. A total of 0, from degenerate
                // facets, adds a zero vector and avoids dividing by zero.
                const double total = angleSum.Get(facets[f].node[i]);
                const Trivex add = total > 0.0 ? m * (angle / total) : Trivex();
                Trivex* sum = normalSum.Find(facets[f].node[i]);
                if (sum)
                    *sum += add;
                else
                    normalSum.Set(facets[f].node[i], add);
            }
        }
        // Starts once the normal sums of the whole face are complete, as neighbouring facets must
        // read the same normal at a shared node.
        for (int f = 0; f < facets.Count(); ++f) {
            askNodesAhead(f, normalSum);
            const Corners& c = facets[f];
            Trivex normals[3];
            for (int i = 0; i < 3; ++i)
                normals[i] = normalSum.Get(c.node[i]).Normalized();
            // Side j runs from corner j to the next corner and owns entries 2j and 2j + 1, the
            // points one and two thirds of the way along. They count only where its flag is set.
            std::array<Trivex, 6> sidePoints{};
            std::array<bool, 3> sideFlags{false, false, false};
            for (int j = 0; j < 3; ++j) {
                const int a = c.node[j];
                const int b = c.node[(j + 1) % 3];
                // A quick rejection, not a proof: a side can cross the face between two edge nodes
                // without being an edge segment, so the lookup in segment_edge still decides.
                if (!edgeNodes.Contains(a) || !edgeNodes.Contains(b))
                    continue;
                const int segment = recon->SegmentId(a, b);
                const int* edgeId = segment_edge.Find(segment);
                const EdgeRec* record = edgeId ? edge_records.Find(*edgeId) : nullptr;
                // Sides on a closed edge or on an edge without a curve keep their flag false and
                // supply no points.
                if (!record || !record->curve || record->first_node == record->last_node)
                    continue;
                const EdgeSegData* data = nullptr;
                for (int s = 0; s < record->segments.Count() && !data; ++s)
                    if (record->segments[s].segment == segment)
                        data = &record->segments[s];
                if (!data)
                    continue;
                const double t0 = data->t0;
                const double t1 = data->t1;
                const BSpline3D& curve = *record->curve;
                // The points must run from a to b, whichever way the chain passes the segment.
                // With t0 = 0.3 and t1 = 0.6 they lie at 0.4 and 0.5 when a is node0, else at 0.5
                // and 0.4. Facets sharing the segment therefore get the same two points, and their
                // patches are given a common border curve.
                if (a == data->node0) {
                    sidePoints[2 * j] = curve.Evaluate((2.0 * t0 + t1) / 3.0);
                    sidePoints[2 * j + 1] = curve.Evaluate((t0 + 2.0 * t1) / 3.0);
                } else {
                    sidePoints[2 * j] = curve.Evaluate((2.0 * t1 + t0) / 3.0);
                    sidePoints[2 * j + 1] = curve.Evaluate((t1 + 2.0 * t0) / 3.0);
                }
                sideFlags[j] = true;
            }
            // The corners keep the facet's own winding, while the normals point to the face's
            // common side, also for a facet on side 1.
            facet_patches.Set(c.facet, std::make_unique<CubicBezSurf>(c.at[0], c.at[1], c.at[2], normals[0],
                                                                      normals[1], normals[2], sidePoints,
                                                                      sideFlags));
        }
    }
}

} // namespace ZTools
