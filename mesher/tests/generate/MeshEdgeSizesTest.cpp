#include "mesher/generate/MeshEdgeNodes.h"

#include "geometry/BSpline3D.h"
#include "mesher/frontend/MeshParams.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/insert/Template3D.h"

#include "mesher/tests/generate/MeshEdgeNodesFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using Msh3D::Flaw;
using Msh3D::MeshEdgeNodes;
using Msh3D::SolidModel;
using ZTools::Dict;
using ZTools::List;
using ZTools::Set;
using ZTools::Trivex;
using namespace Msh3D::Testing;

namespace {

using Segment = MeshEdgeNodes::EdgeCelSegment;

/// A straight model edge of the given pieces (facet nodes in order, with their parameters).
void AddEdge(SolidModel& model, int id, const List<int>& chain, const List<double>& params, bool withCurve)
{
    SolidModel::EdgeCurveData curve;
    curve.id = id;
    for (int i = 0; i + 1 < chain.Count(); ++i) {
        SolidModel::EdgeSegData span;
        span.vertex0 = chain[i];
        span.vertex1 = chain[i + 1];
        span.t0 = params[i];
        span.t1 = params[i + 1];
        curve.spans.Append(span);
    }
    curve.vStart = chain[0];
    curve.vAfterStart = chain[1];
    curve.vBeforeEnd = chain[-2];
    curve.vEnd = chain[-1];
    if (withCurve) {
        curve.curve = std::make_unique<ZTools::BSpline3D>(
            List<Trivex>{model.vertices.Get(chain[0]).position, model.vertices.Get(chain[-1]).position}, true);
    }
    model.edgeCurves.Set(id, std::move(curve));
}

void AddVertex(SolidModel& model, Dict<int, Trivex>& positions, int id, const Trivex& p)
{
    model.vertices.Set(id, SolidModel::VertexData{p, 0});
    positions.Set(id, p);
}

bool AllPositive(const MeshEdgeNodes& nodes, const Flaw& flaw)
{
    for (const auto entry : flaw.Vertices) {
        const double* size = nodes.VertexSize(entry.key);
        if (!size || !(*size > 0.0))
            return false;
    }
    return true;
}

TEST(FlawNodeSizes, ShortestAdjacentLengthAndExplicitGrading) {
    SolidModel model(0);
    Flaw flaw;
    flaw.Vertices.Set(1, {0, 0, 0});
    flaw.Vertices.Set(2, {0.4, 0, 0});
    flaw.Vertices.Set(3, {0, 3, 0});
    flaw.AddFacet(1, 2, 3);
    MeshEdgeNodes nodes(model);
    nodes.SetFlawNodeSizes(flaw, kNoPositions, false);
    EXPECT_NEAR(*nodes.VertexSize(1), 0.4, 1e-12);
    EXPECT_NEAR(*nodes.VertexSize(2), 0.4, 1e-12);

    // An explicit 0.1 at node 1 grades node 2, one away, to (0.5 + 0.1)/1.5.
    Flaw sized;
    sized.Vertices.Set(1, {0, 0, 0});
    sized.Vertices.Set(2, {1, 0, 0});
    sized.Vertices.Set(3, {0, 5, 0});
    sized.AddFacet(1, 2, 3);
    sized.VertexSizes.Set(1, 0.1);
    MeshEdgeNodes graded(model);
    graded.SetFlawNodeSizes(sized, kNoPositions, false);
    EXPECT_NEAR(*graded.VertexSize(1), 0.1, 1e-12);
    EXPECT_NEAR(*graded.VertexSize(2), 0.4, 1e-12);
}

// Coincident nodes (zero facet edge) and a node on no facet still get
// positive sizes: the default size, else the smallest size of another node.
TEST(FlawNodeSizes, SizesStayPositive) {
    SolidModel model(0);
    for (const double defaultSize : {-1.0, 0.3}) {
        SCOPED_TRACE(defaultSize);
        Flaw flaw;
        flaw.Vertices.Set(1, {0, 0, 0});
        flaw.Vertices.Set(2, {0, 0, 0});
        flaw.Vertices.Set(3, {0, 2, 0});
        flaw.Vertices.Set(4, {5, 5, 5});
        flaw.AddFacet(1, 2, 3);
        flaw.DefaultSize = defaultSize;
        MeshEdgeNodes nodes(model);
        nodes.SetFlawNodeSizes(flaw, kNoPositions, false);
        EXPECT_TRUE(AllPositive(nodes, flaw));
        if (defaultSize > 0.0) {
            EXPECT_NEAR(*nodes.VertexSize(4), 0.3, 1e-12);
        }
    }
}

TEST(CrackEndSizes, ShortOrMeanOfAdjacentLengths) {
    SolidModel model(0);
    MeshEdgeNodes nodes(model);
    MeshEdgeNodes::Adjacency adjacency;
    adjacency.Set(1, {{2, 1.0, false}, {3, 12.0, false}});
    adjacency.Set(2, {{1, 1.0, false}, {3, 9.0, false}});
    adjacency.Set(3, {{1, 12.0, false}, {2, 9.0, false}});
    Set<int> ends;
    ends.Add(1);
    ends.Add(2);
    ends.Add(3);
    nodes.SetVertexSize(3, 2.0);
    nodes.SetCrackEndSizes(ends, adjacency);
    EXPECT_EQ(*nodes.VertexSize(1), 6.5);
    EXPECT_EQ(*nodes.VertexSize(2), 1.0);
    EXPECT_EQ(*nodes.VertexSize(3), 2.0);
}

// Paired vertices: the mean in SetVertexSizes, the smallest in ApplyPairedAndFlawSizes.
TEST(VertexSizes, PairedVerticesEndEqual) {
    SolidModel model(0);
    Dict<int, Trivex> positions;
    const Trivex p[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i)
        AddVertex(model, positions, i + 1, p[i]);
    model.AddFacet(1, 0, -1, 0, 1, 2, 3, p[0], p[1], p[2], false);
    MeshEdgeNodes nodes(model);
    nodes.SetVertexSize(4, 1.0);
    MeshEdgeNodes::PairedVertices paired;
    paired.Set(1, {4});
    MeshEdgeNodes::TemplateMap templates;
    nodes.SetVertexSizes(positions, paired, templates);
    const double perimeter = 2.0 + std::sqrt(2.0);
    const double own = 0.9 * perimeter / 3.0;
    EXPECT_NEAR(*nodes.VertexSize(1), (own + 1.0) / 2.0, 1e-12);
    EXPECT_EQ(*nodes.VertexSize(4), *nodes.VertexSize(1));
    EXPECT_NEAR(*nodes.VertexSize(2), own, 1e-12);

    nodes.SetVertexSize(4, 0.2);
    Set<int> ends;
    ends.Add(1);
    int nextVertex = 0;
    nodes.ApplyPairedAndFlawSizes(paired, ends, Flaw(), positions, nextVertex);
    EXPECT_EQ(*nodes.VertexSize(1), 0.2);
    EXPECT_EQ(*nodes.VertexSize(4), 0.2);
    EXPECT_EQ(nextVertex, 5);
}

// Flaw vertices grade the sizes of the model's vertices around them, each
// with the size it has at that point of the walk: a flaw vertex graded down
// by a smaller one before the vertex beyond it grades that vertex with its
// new size. Two rows far apart, entered in opposite orders, so that one of
// them meets its middle vertex first whatever the walk's order. A vertex
// without a size gets none.
TEST(VertexSizes, FlawVerticesGradeTheSurfaceWithTheirPresentSizes) {
    struct Row { int small, middle, far; double x; bool farFirst; };
    const Row rows[2] = {{1, 2, 3, 0.0, false}, {5, 6, 7, 100.0, true}};
    SolidModel model(0);
    Dict<int, Trivex> positions;
    Flaw flaw;
    for (const Row& row : rows) {
        AddVertex(model, positions, row.small, {row.x, 0, 0});
        if (row.farFirst)
            AddVertex(model, positions, row.far, {row.x + 2, 0, 0});
        AddVertex(model, positions, row.middle, {row.x + 1, 0, 0});
        if (!row.farFirst)
            AddVertex(model, positions, row.far, {row.x + 2, 0, 0});
        flaw.Vertices.Set(row.small, {row.x, 0, 0});
        flaw.Vertices.Set(row.middle, {row.x + 1, 0, 0});
    }
    AddVertex(model, positions, 9, {1, 1, 0});
    MeshEdgeNodes sized(model);
    for (const Row& row : rows) {
        sized.SetVertexSize(row.small, 0.1);
        sized.SetVertexSize(row.middle, 10.0);
        sized.SetVertexSize(row.far, 10.0);
    }
    int nextVertex = 0;
    sized.ApplyPairedAndFlawSizes(MeshEdgeNodes::PairedVertices(), Set<int>(), flaw, positions, nextVertex);

    const double middle = MeshEdgeNodes::GradeSize(0.1, 2.5, 1.0);  // 0.64
    const double fromSmall = MeshEdgeNodes::GradeSize(0.1, 2.5, 2.0);  // 1.24
    const double chained = MeshEdgeNodes::GradeSize(middle, 2.5, 1.0);  // 0.856
    const List<int> order = sized.ModelVertexIds();
    const auto at = [&](int id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
    int chains = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.middle);
        const bool middleFirst = at(row.middle) < at(row.far);
        chains += middleFirst ? 1 : 0;
        EXPECT_EQ(*sized.VertexSize(row.small), 0.1);
        EXPECT_EQ(*sized.VertexSize(row.middle), middle);
        EXPECT_EQ(*sized.VertexSize(row.far), middleFirst ? chained : fromSmall);
    }
    EXPECT_GE(chains, 1);
    EXPECT_EQ(sized.VertexSize(9), nullptr);
    EXPECT_EQ(nextVertex, 10);
}

// A crack-mouth edge 10 long with start size 1: m = 1.5, 2.25, 3.375 (ratio 0.558).
TEST(EdgeRefinement, CrackMouthMidpointSize) {
    SolidModel model(0);
    Dict<int, Trivex> positions;
    AddVertex(model, positions, 1, {0, 0, 0});
    AddVertex(model, positions, 2, {10, 0, 0});
    AddEdge(model, 1, {1, 2}, {0.0, 1.0}, true);
    MeshEdgeNodes nodes(model);
    nodes.SetVertexSize(1, 1.0);
    nodes.SetVertexSize(2, 1.0);
    nodes.BuildEdgeSegments(kNoEdges, kNoVertices, kNoPairs);
    nodes.edges.Get(1).flags = MeshEdgeNodes::OnPairedSurfaces;
    int nextVertex = 50;
    nodes.CoarsenCrackMouth(positions, {}, nextVertex);
    EXPECT_EQ(nextVertex, 51);
    EXPECT_NEAR(*nodes.VertexSize(50), 3.375, 1e-12);
    const List<Segment>& segments = nodes.edges.Get(1).segments;
    ASSERT_EQ(segments.Count(), 2);
    EXPECT_EQ(segments[0].endVertex, 50);
    EXPECT_EQ(segments[0].endParam, 0.5);
    EXPECT_EQ(segments[1].startSize, 3.375);
}

// GrowthIntervals(1, 2.5, 10) = 2.026: two intervals, m = 1/0.475^1.026; a
// front point 10 from an edge of size 3 asks for ratio 3/m; near the ends nothing.
TEST(EdgeRefinement, FrontPointRatio) {
    MeshEdgeNodes::EdgeRecord record;
    record.segments.Append(Segment{1, 1, 2, -1, -1, 0.0, 1.0, 3.0, 3.0, false});
    const ZTools::BSpline3D curve(List<Trivex>{{-20, 0, 0}, {20, 0, 0}}, true);
    List<double> params;
    List<double> ratios;
    MeshEdgeNodes::FrontPointSize({0, 10, 0}, 1.0, 2.5, record, curve, params, ratios);
    ASSERT_EQ(params.Count(), 1);
    EXPECT_NEAR(params[0], 0.5, 1e-9);
    EXPECT_NEAR(ratios[0], 3.0 * std::pow(0.475, MeshEdgeNodes::GrowthIntervals(1.0, 2.5, 10.0) - 1.0), 1e-9);
    EXPECT_NEAR(ratios[0], 1.398, 1e-3);
    for (const double t : {0.004, 0.996}) {
        MeshEdgeNodes::FrontPointSize({-20 + 40 * t, 10, 0}, 1.0, 2.5, record, curve, params, ratios);
        EXPECT_EQ(params.Count(), 1);
    }
}

// A split point closer than one target size to the segment start moves to
// exactly one target size from it; an edge linked to the split edge the other
// way copies the segments mirrored.
TEST(EdgeRefinement, SplitAtFrontPoints) {
    SolidModel model(0);
    Dict<int, Trivex> positions;
    AddVertex(model, positions, 1, {0, 0, 0});
    AddVertex(model, positions, 2, {10, 0, 0});
    AddVertex(model, positions, 3, {0, 0, 0});
    AddVertex(model, positions, 4, {10, 0, 0});
    AddEdge(model, 1, {1, 2}, {0.0, 1.0}, true);
    AddEdge(model, 2, {4, 3}, {0.0, 1.0}, true);
    model.edgeCurves.Get(2).twins.Append(SolidModel::TwinRecord{-1, 1, -1});
    MeshEdgeNodes nodes(model);
    for (int v = 1; v <= 4; ++v)
        nodes.SetVertexSize(v, 2.0);
    nodes.BuildEdgeSegments(kNoEdges, kNoVertices, kNoPairs);
    nodes.edges.Get(2).flags = MeshEdgeNodes::OnPairedSurfaces;
    nodes.edges.Get(2).segments[0].endSize = 4.0;

    // Target size 2/4 = 0.5, i.e. 0.05 in parameter.
    List<List<double>> params{List<double>{0.01}, List<double>{0.5}};
    List<List<double>> ratios{List<double>{4.0}, List<double>{1.5}};
    int nextVertex = 20;
    nodes.SplitAtFrontPoints({1, 2}, params, ratios, nextVertex);
    const List<Segment>& own = nodes.edges.Get(1).segments;
    ASSERT_EQ(own.Count(), 2);
    EXPECT_NEAR(own[0].endParam, 0.05, 1e-12);
    EXPECT_EQ(own[0].endVertex, 20);
    EXPECT_EQ(own[0].endSize, 0.5);
    EXPECT_EQ(own[1].startVertex, 20);

    const List<Segment>& mirrored = nodes.edges.Get(2).segments;
    ASSERT_EQ(mirrored.Count(), 2);
    EXPECT_EQ(mirrored[0].startVertex, 4);
    EXPECT_EQ(mirrored[0].endVertex, 21);
    EXPECT_EQ(mirrored[1].endVertex, 3);
    EXPECT_NEAR(mirrored[0].endParam, 0.95, 1e-12);
    EXPECT_EQ(mirrored[0].startSize, own[1].endSize);
    EXPECT_EQ(mirrored[1].endSize, own[0].startSize);
    EXPECT_EQ(mirrored[1].startSize, 0.5);
}

/// A flat (nearly) equilateral triangle of side 6 cut into unit triangles; its three
/// sides are model edges 1..3 of size 1 and the facets form face group 1.
struct TriangleFace {
    SolidModel model{0};
    Dict<int, Trivex> positions;
    int Id(int i, int j) const { return 1 + i * 7 + j; }  // row i, place j (j <= 6 - i)

    TriangleFace()
    {
        // Slightly below sqrt(3)/2: the slanted facet edges are a hair shorter
        // than the level ones, which the continuous grading rule does not see.
        const double h = 0.866;
        for (int i = 0; i <= 6; ++i)
            for (int j = 0; j + i <= 6; ++j)
                AddVertex(model, positions, Id(i, j), {j + 0.5 * i, h * i, 0});
        int facet = 1;
        SolidModel::FaceGroupData group;
        group.id = 1;
        const auto add = [&](int a, int b, int c) {
            model.AddFacet(facet, 0, -1, 0, a, b, c, positions.Get(a), positions.Get(b), positions.Get(c), false);
            group.faces.Append(facet++);
        };
        for (int i = 0; i < 6; ++i) {
            for (int j = 0; j + i < 6; ++j) {
                add(Id(i, j), Id(i, j + 1), Id(i + 1, j));
                if (j + i + 1 < 6)
                    add(Id(i, j + 1), Id(i + 1, j + 1), Id(i + 1, j));
            }
        }
        model.faceGroups.Set(1, std::move(group));
        List<int> bottom, right, left;
        List<double> params;
        for (int k = 0; k <= 6; ++k) {
            bottom.Append(Id(0, k));
            right.Append(Id(k, 6 - k));
            left.Append(Id(6 - k, 0));
            params.Append(k / 6.0);
        }
        AddEdge(model, 1, bottom, params, false);
        AddEdge(model, 2, right, params, false);
        AddEdge(model, 3, left, params, false);
    }
};

// Interior vertices one and two facet edges in from sides of size 0.5 grow to
// GradeSize(0.5, 1.4, 1) = 0.643 and GradeSize(0.643, 1.4, 1) = 0.745.
TEST(SurfaceSizes, GrowInwardFromTheEdges) {
    TriangleFace face;
    MeshEdgeNodes nodes(face.model);
    for (int e = 1; e <= 3; ++e) {
        MeshEdgeNodes::EdgeRecord record;
        const SolidModel::EdgeCurveData& curve = face.model.edgeCurves.Get(e);
        record.segments.Append(Segment{e, curve.vStart, curve.vEnd, -1, -1, 0.0, 1.0, 0.5, 0.5, false});
        nodes.edges.Set(e, std::move(record));
    }
    nodes.SetSurfaceSizes(Msh3D::MeshParams(), {});
    const double first = MeshEdgeNodes::GradeSize(0.5, 1.4, 1.0);
    EXPECT_NEAR(first, 0.643, 1e-3);
    EXPECT_EQ(*nodes.VertexSize(face.Id(0, 3)), 0.5);
    EXPECT_NEAR(*nodes.VertexSize(face.Id(1, 1)), first, 1e-4);
    EXPECT_NEAR(*nodes.VertexSize(face.Id(1, 3)), first, 1e-4);
    EXPECT_NEAR(*nodes.VertexSize(face.Id(2, 2)), MeshEdgeNodes::GradeSize(first, 1.4, 1.0), 1e-4);
    EXPECT_NEAR(*nodes.VertexSize(face.Id(2, 2)), 0.745, 1e-3);

    // On a free-spaced face the start is 20 times the largest edge size, so nothing changes here.
    face.model.faceGroups.Get(1).mate = 7;
    MeshEdgeNodes free(face.model);
    free.edges = nodes.edges;
    free.SetSurfaceSizes(Msh3D::MeshParams(), {});
    EXPECT_NEAR(*free.VertexSize(face.Id(2, 2)), 0.745, 1e-3);
}

namespace {

/// Triangular faces of unit facets, face g of 24 + 2·(3g mod 7) rows (so that the larger
/// faces are not the first), its own group g + 1 with its own vertices, sides (model
/// edges 3g + 1 .. 3g + 3, of size 0.2 + 0.05·g) and place; but a face after the first
/// has one more facet, from two of its inner vertices to one of the face before.
struct TriangleFaces {
    SolidModel model{0};
    Dict<int, Trivex> positions;
    MeshEdgeNodes::TemplateMap fronts;

    TriangleFaces(const std::vector<int>& faces, int mated)
    {
        const double h = 0.866;
        List<List<Trivex>> lines;
        for (const int g : faces) {
            const int rows = 24 + 2 * (3 * g % 7);
            const double x0 = g * 50.0;
            const auto id = [&](int i, int j) { return 1 + g * 100000 + i * (rows + 1) + j; };
            for (int i = 0; i <= rows; ++i)
                for (int j = 0; j + i <= rows; ++j)
                    AddVertex(model, positions, id(i, j), {x0 + j + 0.5 * i, h * i, 0});
            SolidModel::FaceGroupData group;
            group.id = g + 1;
            group.mate = g == mated ? 999 : -1;
            int facet = 1 + g * 100000;
            const auto add = [&](int a, int b, int c) {
                model.AddFacet(facet, 0, -1, 0, a, b, c, positions.Get(a), positions.Get(b), positions.Get(c), false);
                group.faces.Append(facet++);
            };
            for (int i = 0; i < rows; ++i) {
                for (int j = 0; j + i < rows; ++j) {
                    add(id(i, j), id(i, j + 1), id(i + 1, j));
                    if (j + i + 1 < rows)
                        add(id(i, j + 1), id(i + 1, j + 1), id(i + 1, j));
                }
            }
            if (g > 0) {
                const int shared = 1 + (g - 1) * 100000 + 2 * (24 + 2 * (3 * (g - 1) % 7) + 1) + 2;
                if (!model.vertices.Contains(shared))
                    AddVertex(model, positions, shared, {(g - 1) * 50.0 + 3.0, 2 * h, 0});
                add(id(1, 1), id(1, 2), shared);
            }
            model.faceGroups.Set(g + 1, std::move(group));
            List<int> bottom, right, left;
            List<double> params;
            for (int k = 0; k <= rows; ++k) {
                bottom.Append(id(0, k));
                right.Append(id(k, rows - k));
                left.Append(id(rows - k, 0));
                params.Append(double(k) / rows);
            }
            AddEdge(model, 3 * g + 1, bottom, params, false);
            AddEdge(model, 3 * g + 2, right, params, false);
            AddEdge(model, 3 * g + 3, left, params, false);
            // A front across the face's middle rows.
            List<Trivex> line;
            for (int k = 0; k < 5; ++k)
                line.Append(Trivex(x0 + rows / 3.0 + 0.1 * k, h * rows / 3.0, 0));
            lines.Append(line);
        }
        fronts = Fronts(lines, 0.05);
    }

    /// The edge records and the sizes the faces get, graded and refined near the fronts.
    Dict<int, double> Sizes(const std::vector<int>& faces)
    {
        MeshEdgeNodes nodes(model);
        for (const int g : faces) {
            for (int e = 3 * g + 1; e <= 3 * g + 3; ++e) {
                MeshEdgeNodes::EdgeRecord record;
                const SolidModel::EdgeCurveData& curve = model.edgeCurves.Get(e);
                const double size = 0.2 + 0.05 * g;
                record.segments.Append(Segment{e, curve.vStart, curve.vEnd, -1, -1, 0.0, 1.0, size, size, false});
                nodes.edges.Set(e, std::move(record));
            }
        }
        nodes.SetSurfaceSizes(Msh3D::MeshParams(), {});
        nodes.RefineNearCrackFront(2.0, fronts);
        return nodes.vertexSizes;
    }
};

} // namespace

// Enough faces of enough facets to be graded and refined side by side: every vertex
// gets, to the bit, the size its face gets graded and refined alone (the mated face's
// spacing too), the later face's in the table's order where two faces share it, and no
// vertex is missed or added.
TEST(SurfaceSizes, FacesGradedSideBySideAsEachAlone) {
    const std::vector<int> all {0, 1, 2, 3, 4, 5, 6};  // 576 to 1 296 facets a face
    TriangleFaces together(all, 2);
    const Dict<int, double> sizes = together.Sizes(all);
    Dict<int, double> expected;
    int lowered = 0;
    int overridden = 0;
    for (const auto group : together.model.faceGroups) {
        const int g = group.key - 1;
        TriangleFaces alone({g}, 2);
        for (const auto entry : alone.Sizes({g})) {
            if (const double* before = expected.Find(entry.key))
                overridden += *before != entry.value;
            expected.Set(entry.key, entry.value);
            lowered += entry.value < 0.2 + 0.05 * g;
        }
    }
    for (const auto entry : expected) {
        const double* size = sizes.Find(entry.key);
        ASSERT_NE(size, nullptr) << "vertex " << entry.key;
        EXPECT_EQ(*size, entry.value) << "vertex " << entry.key;
    }
    EXPECT_EQ(sizes.Count(), expected.Count());
    EXPECT_GT(lowered, 0);
    EXPECT_EQ(overridden, 6);
}

// Front sizes t + f·(l - t) with l the second front edge, or the only edge of
// a two-point front; a one-point front is skipped; a negative size becomes 0.01·t.
TEST(EdgeRefinement, FrontCurvesAndSizes) {
    SolidModel model(0);
    MeshEdgeNodes nodes(model);
    MeshEdgeNodes::TemplateMap templates =
        Fronts({List<Trivex>{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}}, List<Trivex>{{0, 5, 0}, {0, 6, 0}},
                List<Trivex>{{7, 7, 7}}},
               0.2);
    List<ZTools::BSpline3D> curves;
    List<double> sizes;
    nodes.FrontCurves(2.5, 0.85, templates, curves, sizes);
    ASSERT_EQ(curves.Count(), 2);
    EXPECT_NEAR(sizes[0], 0.2 + 2.5 * (2.0 - 0.2), 1e-12);
    EXPECT_NEAR(sizes[1], 0.2 + 2.5 * (1.0 - 0.2), 1e-12);
    EXPECT_NEAR(curves[1].Evaluate(0.0).y, 5.075, 1e-6);
    EXPECT_NEAR(curves[1].Evaluate(1.0).y, 5.925, 1e-6);

    nodes.FrontCurves(-1.0, 1.0, templates, curves, sizes);
    ASSERT_EQ(sizes.Count(), 2);
    EXPECT_NEAR(sizes[0], 0.002, 1e-15);
}

// Sizes near a crack front: a vertex on the front curve gets the front size,
// its neighbours the size graded from the curve; faces with a twin are left alone.
TEST(SurfaceSizes, RefinedNearCrackFront) {
    TriangleFace face;
    MeshEdgeNodes nodes(face.model);
    for (const auto entry : face.model.vertices)
        nodes.SetVertexSize(entry.key, 1.0);
    // Front along the row through vertex (2, 2), spacing 0.1 and radius 0.05: size 0.05 + 2·(0.1 - 0.05).
    List<Trivex> line;
    for (int k = 0; k < 5; ++k)
        line.Append(Trivex(2.8 + 0.1 * k, 2 * 0.866, 0));
    MeshEdgeNodes::TemplateMap templates = Fronts({line}, 0.05);

    face.model.faceGroups.Get(1).mate = 3;
    nodes.RefineNearCrackFront(2.0, templates);
    EXPECT_EQ(*nodes.VertexSize(face.Id(2, 2)), 1.0);

    face.model.faceGroups.Get(1).mate = -1;
    nodes.RefineNearCrackFront(2.0, templates);
    EXPECT_NEAR(*nodes.VertexSize(face.Id(2, 2)), 0.15, 1e-9);
    const double beside = *nodes.VertexSize(face.Id(2, 1));
    EXPECT_GT(beside, 0.15);
    EXPECT_LT(beside, 1.0);
    EXPECT_EQ(*nodes.VertexSize(face.Id(6, 0)), 1.0);
}

// Every vertex gets the smallest of its size and the sizes graded from its nearest
// point on each front curve, whether it lies near a front or far from all of them
// (where no curve need be searched), for sizes that some grading lowers and some not.
TEST(SurfaceSizes, RefinedNearCrackFrontAsGradedFromEveryCurve) {
    struct Case {
        double ratio;
        double sizeBase;
        double sizeStep;  // added per row: far rows may be finer than what reaches them
    };
    for (const Case& c : {Case{2.0, 1.0, 0.0}, Case{1.3, 0.3, 0.2}, Case{1.05, 2.0, -0.3}, Case{1.0, 0.05, 0.02}}) {
        TriangleFace face;
        MeshEdgeNodes nodes(face.model);
        Dict<int, double> start;
        for (int i = 0; i <= 6; ++i)
            for (int j = 0; j + i <= 6; ++j)
                start.Set(face.Id(i, j), c.sizeBase + c.sizeStep * i);
        for (const auto entry : start)
            nodes.SetVertexSize(entry.key, entry.value);
        List<Trivex> row;
        List<Trivex> slant;
        for (int k = 0; k < 5; ++k) {
            row.Append(Trivex(2.8 + 0.1 * k, 2 * 0.866, 0));
            slant.Append(Trivex(0.2 + 0.05 * k, 0.1 * k, 0.3));
        }
        MeshEdgeNodes::TemplateMap templates = Fronts({row, slant}, 0.05);
        List<ZTools::BSpline3D> curves;
        List<double> frontSizes;
        nodes.FrontCurves(c.ratio, 0.85, templates, curves, frontSizes);
        ASSERT_EQ(curves.Count(), 2);

        nodes.RefineNearCrackFront(c.ratio, templates);
        int lowered = 0;
        for (const auto entry : start) {
            const Trivex& x = face.positions.Get(entry.key);
            double expected = entry.value;
            for (int k = 0; k < curves.Count(); ++k) {
                double t = 0.5;
                curves[k].ClosestPoint(x, t, false, 1e-7);
                const double distance = x.Distance(curves[k].Evaluate(t));
                expected = std::min(expected, MeshEdgeNodes::GradeSize(frontSizes[k], c.ratio, distance));
            }
            lowered += expected < entry.value ? 1 : 0;
            EXPECT_EQ(*nodes.VertexSize(entry.key), expected) << "vertex " << entry.key << " ratio " << c.ratio;
        }
        EXPECT_GT(lowered, 0) << "ratio " << c.ratio;
        EXPECT_LT(lowered, start.Count()) << "ratio " << c.ratio;
    }
}

// An edge whose facets are finer than its segment is split at an inner facet
// node farther than 1.05 facet lengths from both ends.
TEST(EdgeRefinement, RefineToFacets) {
    SolidModel model(0);
    Dict<int, Trivex> positions;
    const double xs[5] = {0, 1, 2, 3, 10};
    for (int i = 0; i < 5; ++i)
        AddVertex(model, positions, i + 1, {xs[i], 0, 0});
    AddEdge(model, 1, {1, 2, 3, 4, 5}, {0.0, 0.1, 0.2, 0.3, 1.0}, true);
    MeshEdgeNodes nodes(model);
    nodes.SetVertexSize(1, 5.0);
    nodes.SetVertexSize(5, 5.0);
    nodes.BuildEdgeSegments(kNoEdges, kNoVertices, kNoPairs);
    nodes.RefineToFacets({});
    const List<Segment>& segments = nodes.edges.Get(1).segments;
    ASSERT_EQ(segments.Count(), 2);
    EXPECT_EQ(segments[0].endVertex, 3);
    EXPECT_EQ(segments[0].endParam, 0.2);
    EXPECT_EQ(segments[0].endSize, 1.0);
    EXPECT_EQ(segments[1].startVertex, 3);
    EXPECT_EQ(segments[1].startSize, 1.0);
    EXPECT_EQ(segments[1].endSize, 5.0);
}

// A vertex that a template node maps onto takes the template node's size.
TEST(VertexSizes, TemplateNodeSize) {
    SolidModel model(0);
    Dict<int, Trivex> positions;
    const Trivex p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (int i = 0; i < 3; ++i)
        AddVertex(model, positions, i + 1, p[i]);
    model.AddFacet(1, 0, -1, 0, 1, 2, 3, p[0], p[1], p[2], false);
    MeshEdgeNodes::TemplateMap templates = Fronts(List<List<Trivex>>(), 0.1);
    Msh3D::Template3D& tmpl = *templates.Get(1);
    tmpl.vertices.Set(0, Msh3D::Template3D::TemplateVertex{0, 2, p[1], 0, 0.05});
    tmpl.modelToTemplate.Set(2, {0, -1});
    MeshEdgeNodes nodes(model);
    nodes.SetVertexSizes(positions, kNoPairs, templates);
    EXPECT_EQ(*nodes.VertexSize(2), 0.05);
    EXPECT_NEAR(*nodes.VertexSize(1), 0.9 * (2.0 + std::sqrt(2.0)) / 3.0, 1e-12);
}

} // namespace
