/*
 * Checks how MeshEdgeNodes turns vertex sizes into nodes along model edges, from the bare spacing
 * formulas up to the full sequence on a cube. A placement test fills an EdgeModel, sets vertex
 * sizes, calls BuildEdgeSegments and then Place, and reads the result from the edge records and
 * the tables in Placed. That order matters: the segments take their end sizes from the vertices
 * when they are built, and placement works on those segments. Expected values come from straight
 * edges, where parameter and length are proportional.
 */
#include "mesher/generate/MeshEdgeNodes.h"

#include "geometry/BSpline3D.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/insert/Template3D.h"

#include "mesher/tests/generate/MeshEdgeNodesFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

using Msh3D::MeshEdgeNodes;
using Msh3D::SolidModel;
using ZTools::Dict;
using ZTools::List;
using ZTools::Set;
using ZTools::Trivex;
using namespace Msh3D::Testing;

namespace {

using Segment = MeshEdgeNodes::EdgeCelSegment;

/// A solid model with vertices and straight model edges only, enough for the
/// edge steps: each edge is one facet-edge piece with a fitted straight curve.
struct EdgeModel {
    SolidModel model{0};
    Dict<int, Trivex> positions;

    // The position goes into both the model and the separate table passed to placement, so a test
    // can later change one without the other.
    void Vertex(int id, const Trivex& p)
    {
        model.vertices.Set(id, SolidModel::VertexData{p, 0});
        positions.Set(id, p);
    }
    // Both vertices must have been added already, because the curve is fitted through their
    // positions here. A later change to the position table does not move the curve.
    void Edge(int id, int a, int b)
    {
        SolidModel::EdgeCurveData curve;
        curve.id = id;
        curve.vStart = a;
        curve.vEnd = b;
        // With a single piece, the vertex next to each end is the opposite end.
        curve.vAfterStart = b;
        curve.vBeforeEnd = a;
        SolidModel::EdgeSegData span;
        span.vertex0 = a;
        span.vertex1 = b;
        curve.spans.Append(span);
        curve.curve = std::make_unique<ZTools::BSpline3D>(List<Trivex>{positions.Get(a), positions.Get(b)}, true);
        model.edgeCurves.Set(id, std::move(curve));
    }
    // The sign of the twin id gives the direction: -2 means that edge 2 runs the other way. The
    // link is recorded on one edge only, so a mutual link takes two calls, and the edge must exist
    // first.
    void Twin(int edge, int twin)
    {
        model.edgeCurves.Get(edge).twins.Append(SolidModel::TwinRecord{twin, 1, -1});
    }
};

/// The unit cube: corners 1..8, its twelve edges 1..12.
void BuildCube(EdgeModel& m)
{
    // The top corners 5..8 lie above the bottom corners 1..4 in the same order, so corner i + 4 is
    // above corner i.
    const Trivex corners[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int i = 0; i < 8; ++i)
        m.Vertex(i + 1, corners[i]);
    // Edges 1..4 go round the bottom, 5..8 round the top and 9..12 upwards. Edge 3 runs from (1,
    // 1, 0) to (0, 1, 0), which the crack front in the last test relies on.
    const int ends[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7},
                             {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};
    for (int e = 0; e < 12; ++e)
        m.Edge(e + 1, ends[e][0], ends[e][1]);
}

// The outputs of one placement. Numbering starts at 100, clear of the vertex ids used here, so a
// kept vertex that uses its own id as its node cannot clash with a new node.
struct Placed {
    int nextNode = 100;
    Dict<int, int> nodeOfVertex;
    Dict<int, int> vertexOfNode;
    Dict<int, Trivex> newPositions;
};

// The default field is empty, meaning no field at all. That is a different input from a field that
// returns false everywhere, and the tests use both.
void Place(MeshEdgeNodes& nodes, const EdgeModel& m, Placed& out, const Set<int>& kept = {},
           const MeshEdgeNodes::SizeField& field = {})
{
    nodes.PlaceEdgeNodes(m.positions, kept, field, out.nextNode, out.nodeOfVertex, out.vertexOfNode,
                         out.newPositions);
}

// Takes the part of the offset along the line away and measures the rest: for p = (2, 3, 0) and
// the x axis, 2 is removed and 3 remains. The points a and b must differ. The line has no ends, so
// a point beyond b can still give 0.
double DistanceToLine(const Trivex& p, const Trivex& a, const Trivex& b)
{
    const Trivex d = (b - a).Normalized();
    const Trivex off = p - a;
    return (off - d * off.Dot(d)).Length();
}

TEST(EdgeNodeRules, GradedIntervalsFillTheSpanAndGrowLinearly) {
    struct Case { double span; int n; double c; };
    // The value c is the first interval divided by the last. For span 2.5, n = 5 and c = 0.25 the
    // intervals are 0.2, 0.35, 0.5, 0.65 and 0.8: equal steps of 0.15, a last one four times the
    // first, and a sum of 2.5.
    const Case cases[] = {{1.0, 4, 1.0}, {2.5, 5, 0.25}, {1.0, 3, 4.0}, {3.0, 1, 0.5}, {0.7, 7, 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.span << " " << c.n << " " << c.c);
        double sum = 0.0;
        for (int k = 1; k <= c.n; ++k) {
            sum += MeshEdgeNodes::GradedInterval(k, c.span, c.n, c.c);
            // Intervals count from 1 but positions from 0, so position k - 1 is the end of
            // interval k and equals the sum of the first k intervals.
            EXPECT_NEAR(MeshEdgeNodes::GradedPosition(k - 1, c.span, c.n, c.c), sum, 1e-12);
            // The first two intervals define the step, so there is nothing to compare before the
            // third.
            if (k >= 3) {
                const double step = MeshEdgeNodes::GradedInterval(k, c.span, c.n, c.c)
                                    - MeshEdgeNodes::GradedInterval(k - 1, c.span, c.n, c.c);
                EXPECT_NEAR(step, MeshEdgeNodes::GradedInterval(2, c.span, c.n, c.c)
                                      - MeshEdgeNodes::GradedInterval(1, c.span, c.n, c.c), 1e-12);
            }
        }
        EXPECT_NEAR(sum, c.span, 1e-12);
        // A single interval is both first and last, so its ratio is 1 whatever c is.
        if (c.n > 1) {
            EXPECT_NEAR(MeshEdgeNodes::GradedInterval(c.n, c.span, c.n, c.c)
                            / MeshEdgeNodes::GradedInterval(1, c.span, c.n, c.c), 1.0 / c.c, 1e-12);
        }
    }
}

TEST(EdgeNodeRules, CountsAndGrowthNumbers) {
    // The count equals the number of intervals, 3 / 1 and 1 / 0.25, which is one less than the
    // nodes with both ends included.
    EXPECT_EQ(MeshEdgeNodes::SegmentNodeCount(3.0, 1.0, 1.0), 3);
    EXPECT_EQ(MeshEdgeNodes::SegmentNodeCount(1.0, 0.25, 0.25), 4);
    // No node count comes from a size that is not positive.
    EXPECT_EQ(MeshEdgeNodes::SegmentNodeCount(1.0, 0.0, 0.5), 1);
    // The expected values follow (s + d·(r - 1)) / r for size s, ratio r and distance d: (1 +
    // 3·0.5) / 1.5 = 1.667 and (0.1 + 1·0.5) / 1.5 = 0.4. At d = s this gives s itself, which
    // joins the constant part without a jump.
    EXPECT_NEAR(MeshEdgeNodes::GradeSize(1.0, 1.5, 3.0), 1.6666667, 1e-6);
    EXPECT_NEAR(MeshEdgeNodes::GradeSize(0.1, 1.5, 1.0), 0.4, 1e-12);
    // Within one size of the point the size stays; the rule has no step at
    // d = s, growing or shrinking.
    EXPECT_EQ(MeshEdgeNodes::GradeSize(2.0, 1.5, 1.0), 2.0);
    // The two distances lie 2e-9 apart around d = s = 2, so a continuous rule changes by far less
    // than the tolerance. The ratio below 1 covers sizes that shrink with distance.
    for (const double r : {1.5, 2.5, 0.6667}) {
        SCOPED_TRACE(r);
        EXPECT_NEAR(MeshEdgeNodes::GradeSize(2.0, r, 2.0 - 1e-9), MeshEdgeNodes::GradeSize(2.0, r, 2.0 + 1e-9), 1e-8);
    }
    // Intervals that start at 1 and grow by 2.5 add up to 10 when 2.5^n = 1 + 10·1.5 = 16, so n =
    // 3.026; the rule returns one less.
    EXPECT_NEAR(MeshEdgeNodes::GrowthIntervals(1.0, 2.5, 10.0), std::log(16.0) / std::log(2.5) - 1.0, 1e-12);
    EXPECT_NEAR(MeshEdgeNodes::GrowthIntervals(1.0, 2.5, 10.0), 2.026, 1e-3);
}

// Every edge of the cube, size 0.25: nodes at the quarters, on the edge, in
// parameter order; the corners' nodes are shared by the three edges there and
// every interior node has an id of its own.
TEST(EdgeNodePlacement, CubeEdgesAtQuarters) {
    EdgeModel m;
    BuildCube(m);
    MeshEdgeNodes nodes(m.model);
    for (int v = 1; v <= 8; ++v)
        nodes.SetVertexSize(v, 0.25);
    nodes.BuildEdgeSegments(kNoEdges, kNoVertices, kNoPairs);
    Placed out;
    Set<int> kept;
    kept.Add(7);
    Place(nodes, m, out, kept);

    // A kept vertex has its own id as its node, and the reverse table gets no entry for it.
    EXPECT_EQ(out.nodeOfVertex.Get(7), 7);
    EXPECT_FALSE(out.vertexOfNode.Contains(7));
    std::set<int> interior;
    std::map<int, std::set<int>> nodesAtCorner;
    for (const auto entry : nodes.edges) {
        const SolidModel::EdgeCurveData& curve = m.model.edgeCurves.Get(entry.key);
        const List<MeshEdgeNodes::EdgeNode>& list = entry.value.nodes;
        ASSERT_EQ(list.Count(), 5);
        for (int i = 0; i < list.Count(); ++i) {
            EXPECT_NEAR(list[i].param, 0.25 * i, 1e-9);
            EXPECT_LT(DistanceToLine(list[i].position, m.positions.Get(curve.vStart), m.positions.Get(curve.vEnd)),
                      1e-9);
            // The edges have length 1, so the distance from the start equals the parameter. This
            // also catches a point beyond an end, which the line distance alone would accept.
            EXPECT_NEAR(list[i].position.Distance(m.positions.Get(curve.vStart)), 0.25 * i, 1e-9);
            // The loop also reaches the kept corner 7, so its position has to be in the table as
            // well.
            EXPECT_EQ(out.newPositions.Get(list[i].node), list[i].position);
            if (i > 0 && i < 4) {
                // The insertion reports false for an id already present, so an interior node used
                // by two edges fails here.
                EXPECT_TRUE(interior.insert(list[i].node).second);
            }
        }
        nodesAtCorner[curve.vStart].insert(list[0].node);
        nodesAtCorner[curve.vEnd].insert(list[4].node);
    }
    // Twelve edges with three interior nodes each.
    EXPECT_EQ(interior.size(), 36u);
    for (const auto& [corner, ids] : nodesAtCorner) {
        EXPECT_EQ(ids.size(), 1u) << corner;
        EXPECT_EQ(*ids.begin(), out.nodeOfVertex.Get(corner));
        EXPECT_EQ(interior.count(*ids.begin()), 0u);
    }
}

// Unequal end sizes: the intervals grow from the small end to the large one.
TEST(EdgeNodePlacement, GradedEndsGrowMonotonically) {
    // Runs once without a field and once with a field that never has a size; the spacing must grow
    // in both cases.
    for (const bool withField : {false, true}) {
        SCOPED_TRACE(withField);
        EdgeModel m;
        m.Vertex(1, {0, 0, 0});
        m.Vertex(2, {4, 0, 0});
        m.Edge(1, 1, 2);
        MeshEdgeNodes nodes(m.model);
        nodes.SetVertexSize(1, 0.1);
        nodes.SetVertexSize(2, 0.8);
        nodes.BuildEdgeSegments(kNoEdges, kNoVertices, kNoPairs);
        Placed out;
        const MeshEdgeNodes::SizeField none = [](const Trivex&, double&) { return false; };
        Place(nodes, m, out, {}, withField ? none : MeshEdgeNodes::SizeField());
        const List<MeshEdgeNodes::EdgeNode>& list = nodes.edges.Get(1).nodes;
        ASSERT_GT(list.Count(), 4);
        EXPECT_EQ(list[0].param, 0.0);
        // Index -1 is the last element of a List.
        EXPECT_EQ(list[-1].param, 1.0);
        for (int i = 2; i < list.Count(); ++i)
            EXPECT_GT(list[i].param - list[i - 1].param, list[i - 1].param - list[i - 2].param - 1e-12);
        // The edge is 4 long, so this is the length of the first interval, held below twice the
        // start size of 0.1.
        EXPECT_LT(list[1].param * 4.0, 0.2);
    }
}

// With a size field, a segment whose remainder after one size is about one
// more size gets one node, in its middle; the field lowers sizes where it has one.
TEST(EdgeNodePlacement, SizeFieldSingleMidNodeAndLowering) {
    EdgeModel m;
    m.Vertex(1, {0, 0, 0});
    m.Vertex(2, {1, 0, 0});
    m.Edge(1, 1, 2);
    MeshEdgeNodes nodes(m.model);
    // One size of 0.49 leaves 0.51, about 1.04 sizes, which is the case that yields a single
    // middle node.
    nodes.SetVertexSize(1, 0.49);
    nodes.SetVertexSize(2, 0.49);
    nodes.BuildEdgeSegments(kNoEdges, kNoVertices, kNoPairs);
    Placed out;
    Place(nodes, m, out, {}, [](const Trivex&, double&) { return false; });
    ASSERT_EQ(nodes.edges.Get(1).nodes.Count(), 3);
    EXPECT_NEAR(nodes.edges.Get(1).nodes[1].param, 0.5, 1e-12);

    Placed finer;
    // Returning true tells the placement that the field has a size here. At 0.1 the unit edge
    // needs about ten intervals instead of two.
    Place(nodes, m, finer, {}, [](const Trivex&, double& size) {
        size = 0.1;
        return true;
    });
    EXPECT_GE(nodes.edges.Get(1).nodes.Count(), 10);
}

// A template edge keeps its two ends, at the vertex positions.
TEST(EdgeNodePlacement, KeepWholeEdgeHasOnlyItsEnds) {
    EdgeModel m;
    m.Vertex(1, {0, 0, 0});
    m.Vertex(2, {3, 0, 0});
    m.Edge(1, 1, 2);
    // Moves vertex 2 in the table only, while the curve still ends at (3, 0, 0). The position
    // check at the end thus shows that end nodes come from the table and not from the curve.
    m.positions.Set(2, {3, 0.01, 0});
    MeshEdgeNodes nodes(m.model);
    // Size 0.5 on a length of 3 would ask for about six intervals if the edge were not kept whole.
    nodes.SetVertexSize(1, 0.5);
    nodes.SetVertexSize(2, 0.5);
    MeshEdgeNodes::VertexPairSet templateEdges;
    templateEdges.Add({1, 2});
    nodes.BuildEdgeSegments(templateEdges, kNoVertices, kNoPairs);
    EXPECT_TRUE(nodes.edges.Get(1).segments[0].keepWhole);
    Placed out;
    Place(nodes, m, out);
    const List<MeshEdgeNodes::EdgeNode>& list = nodes.edges.Get(1).nodes;
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0].param, 0.0);
    EXPECT_EQ(list[1].param, 1.0);
    EXPECT_EQ(list[1].position, Trivex(3, 0.01, 0));
}

// Edge 1 (1 -> 2) and its coincident twin 2 (4 -> 3) running the other way:
// the twin gets the same positions with parameters 1 - p and its own end
// nodes; a forward twin sharing both vertices shares their nodes.
TEST(EdgeNodePlacement, TwinEdgesSharePositions) {
    EdgeModel m;
    m.Vertex(1, {0, 0, 0});
    m.Vertex(2, {3, 0, 0});
    m.Vertex(3, {0, 0, 0});
    m.Vertex(4, {3, 0, 0});
    m.Edge(1, 1, 2);
    m.Edge(2, 4, 3);
    m.Edge(3, 1, 2);
    // Edges 2 and 3 are linked to edge 1 but not to each other, so they can agree only through it.
    m.Twin(1, -2);
    m.Twin(1, 3);
    m.Twin(2, -1);
    m.Twin(3, 1);
    MeshEdgeNodes nodes(m.model);
    // Coincident vertices have equal sizes, 1 with 3 and 2 with 4, but the two ends differ, so a
    // reversed twin that was not mirrored would show.
    nodes.SetVertexSize(1, 0.2);
    nodes.SetVertexSize(2, 0.6);
    nodes.SetVertexSize(3, 0.2);
    nodes.SetVertexSize(4, 0.6);
    nodes.BuildEdgeSegments(kNoEdges, kNoVertices, kNoPairs);
    Placed out;
    Place(nodes, m, out);

    const List<MeshEdgeNodes::EdgeNode>& own = nodes.edges.Get(1).nodes;
    const List<MeshEdgeNodes::EdgeNode>& reversed = nodes.edges.Get(2).nodes;
    const List<MeshEdgeNodes::EdgeNode>& forward = nodes.edges.Get(3).nodes;
    const int n = own.Count();
    ASSERT_GT(n, 3);
    ASSERT_EQ(reversed.Count(), n);
    ASSERT_EQ(forward.Count(), n);
    std::set<int> ids;
    for (int i = 0; i < n; ++i) {
        const MeshEdgeNodes::EdgeNode& mirror = reversed[n - 1 - i];
        // The comparison is exact: the twin must hold the very same position, not one evaluated
        // again on its own curve.
        EXPECT_EQ(mirror.position, own[i].position);
        EXPECT_NEAR(mirror.param, 1.0 - own[i].param, 1e-12);
        EXPECT_EQ(forward[i].position, own[i].position);
        EXPECT_EQ(forward[i].param, own[i].param);
        ids.insert(own[i].node);
        ids.insert(mirror.node);
        ids.insert(forward[i].node);
        EXPECT_EQ(out.newPositions.Get(mirror.node), mirror.position);
    }
    EXPECT_EQ(reversed[0].node, out.nodeOfVertex.Get(4));
    EXPECT_EQ(reversed[-1].node, out.nodeOfVertex.Get(3));
    EXPECT_EQ(forward[0].node, own[0].node);
    EXPECT_EQ(forward[-1].node, own[-1].node);
    // Interior nodes are distinct per edge; the forward twin shares only the ends.
    EXPECT_EQ(static_cast<int>(ids.size()), 3 * (n - 2) + 4);
}

// Averaging over links skips a link whose segment count differs.
TEST(EdgeNodePlacement, LinkWithOtherSegmentCountIsNotAveraged) {
    EdgeModel m;
    m.Vertex(1, {0, 0, 0});
    m.Vertex(2, {2, 0, 0});
    m.Vertex(3, {0, 0, 0});
    m.Vertex(4, {2, 0, 0});
    m.Edge(1, 1, 2);
    m.Edge(2, 3, 4);
    m.Twin(1, 2);
    m.Twin(2, 1);
    MeshEdgeNodes nodes(m.model);
    // Averaging the two edges would give (0.5 + 0.1) / 2 = 0.3, so an unchanged 0.5 on edge 1
    // shows that the link was skipped.
    for (int v = 1; v <= 4; ++v)
        nodes.SetVertexSize(v, v <= 2 ? 0.5 : 0.1);
    nodes.BuildEdgeSegments(kNoEdges, kNoVertices, kNoPairs);
    List<Segment>& split = nodes.edges.Get(2).segments;
    // Splits edge 2 by hand at parameter 0.5. The two segments must stay contiguous, so the first
    // is cut back to end at vertex 9, where the appended one starts.
    split.Append(Segment{2, 9, 4, -1, -1, 0.5, 1.0, 0.1, 0.1, false});
    split[0].endVertex = 9;
    split[0].endParam = 0.5;
    Placed out;
    Place(nodes, m, out);
    EXPECT_EQ(nodes.edges.Get(1).segments[0].startSize, 0.5);
    // On their own sizes the edges would differ, with 2 / 0.5 = 4 intervals against 2 / 0.1 = 20.
    // Equal counts mean that nodes still pass across the link although the sizes are not averaged.
    EXPECT_EQ(nodes.edges.Get(2).nodes.Count(), nodes.edges.Get(1).nodes.Count());
}

TEST(EdgeSegments, PairedSurfaceFlags) {
    EdgeModel m;
    for (int v = 1; v <= 4; ++v)
        m.Vertex(v, {double(v), 0, 0});
    m.Edge(1, 1, 2);
    m.Edge(2, 3, 4);
    m.Edge(3, 2, 3);
    MeshEdgeNodes nodes(m.model);
    for (int v = 1; v <= 4; ++v)
        nodes.SetVertexSize(v, 1.0);
    MeshEdgeNodes::PairedVertices paired;
    // The partners 11 to 13 are not in the model; the flags depend on a vertex having a partner.
    paired.Set(1, {11});
    paired.Set(2, {12});
    paired.Set(3, {13});
    Set<int> templateVertices;
    templateVertices.Add(1);
    nodes.BuildEdgeSegments({}, templateVertices, paired);
    // 1 -> 2: both paired, the neighbour (2) paired: start paired.
    EXPECT_EQ(nodes.edges.Get(1).flags,
              MeshEdgeNodes::OnPairedSurfaces | MeshEdgeNodes::StartPaired | MeshEdgeNodes::EndPaired
                  | MeshEdgeNodes::StartTemplate);
    // 3 -> 4: 4 has no partner, so no piece qualifies.
    EXPECT_EQ(nodes.edges.Get(2).flags, 0);
    EXPECT_EQ(nodes.edges.Get(3).segments[0].startSize, 1.0);
}

// The sequence from the flaw sizes to node placement on the cube, with a flaw
// facet at one corner and a crack front 0.2 beside edge 3: the edge near the
// front is split; every edge ends with contiguous segments of positive sizes
// from 0 to 1 and nodes ascending from parameter 0 to 1.
TEST(EdgeNodePlacement, WholeSequenceOnTheCube) {
    EdgeModel m;
    BuildCube(m);
    Msh3D::Flaw flaw;
    // The flaw reuses the ids and positions of model vertices 1, 2 and 5, so the sizes it sets
    // also serve the cube's edges.
    for (const int v : {1, 2, 5})
        flaw.Vertices.Set(v, m.positions.Get(v));
    flaw.AddFacet(1, 2, 5);
    MeshEdgeNodes nodes(m.model);
    nodes.SetFlawNodeSizes(flaw, m.positions, false);
    // Vertex 5 already has a size from the flaw, and the check keeps it from being overwritten.
    // Vertices 1 and 2 are flaw vertices too and need no default.
    for (int v = 3; v <= 8; ++v) {
        if (!nodes.VertexSize(v))
            nodes.SetVertexSize(v, 0.5);
    }
    nodes.BuildEdgeSegments(kNoEdges, kNoVertices, kNoPairs);
    List<Trivex> front;
    // Thirteen points from x = 0.2 to x = 0.8 at y = 1.2, alongside edge 3 at y = 1.
    for (int k = 0; k <= 12; ++k)
        front.Append(Trivex(0.2 + 0.05 * k, 1.2, 0));
    MeshEdgeNodes::TemplateMap templates = Fronts({front}, 0.02);
    int nextVertex = 0;
    // Refinement splits existing segments, so it has to come after BuildEdgeSegments and before
    // placement. It also raises the id counter from 0 past the eight model vertices, so that split
    // vertices get unused ids.
    nodes.RefineEdges(flaw, {}, kNoPairs, true, m.positions, {}, templates, nextVertex);
    EXPECT_GE(nextVertex, 9);
    EXPECT_GT(nodes.edges.Get(3).segments.Count(), 1);
    Placed out;
    Place(nodes, m, out);

    for (const auto entry : nodes.edges) {
        SCOPED_TRACE(entry.key);
        const List<Segment>& segments = entry.value.segments;
        ASSERT_GT(segments.Count(), 0);
        EXPECT_EQ(segments[0].startParam, 0.0);
        EXPECT_EQ(segments[-1].endParam, 1.0);
        for (int i = 0; i < segments.Count(); ++i) {
            EXPECT_GT(segments[i].startSize, 0.0);
            EXPECT_GT(segments[i].endSize, 0.0);
            if (i > 0) {
                // Neighbouring segments must share the same parameter and vertex exactly; even a
                // rounding gap would fail.
                EXPECT_EQ(segments[i].startParam, segments[i - 1].endParam);
                EXPECT_EQ(segments[i].startVertex, segments[i - 1].endVertex);
            }
        }
        const List<MeshEdgeNodes::EdgeNode>& list = entry.value.nodes;
        ASSERT_GE(list.Count(), 2);
        EXPECT_EQ(list[0].param, 0.0);
        EXPECT_EQ(list[-1].param, 1.0);
        for (int i = 1; i < list.Count(); ++i)
            EXPECT_GT(list[i].param, list[i - 1].param);
    }
}

} // namespace
