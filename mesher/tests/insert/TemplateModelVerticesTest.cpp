#include "mesher/insert/CoincidentVertices.h"
#include "mesher/insert/NotchTemplate3D.h"
#include "mesher/insert/Template3D.h"

#include "mesher/tests/insert/TemplateBuildFixtures.h"

#include "geometry/SearchTreeSpline.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using Msh3D::CoincidentVertices;
using Msh3D::NotchTemplate3D;
using Msh3D::Template3D;
using ZTools::List;
using ZTools::TemplateParams;
using ZTools::Trivex;
namespace T = Msh3D::Testing;

namespace {

TemplateParams ModelParams(int frontType, bool constrained, bool tets)
{
    TemplateParams params;
    params.NumCirc = 8;
    params.NumRings = 3;
    params.FrontElemType = frontType;
    params.ConstrainedFront = constrained;
    params.TetElems = tets;
    return params;
}

void ModelBuild(Template3D& t)
{
    ZTools::SearchTreeSpline surfaces;
    ZTools::SearchTreeSpline edges;
    t.Build(surfaces, edges);
}

// Model vertex ids of every template vertex: all given, none shared.
void ExpectDistinctModelVertices(const Template3D& t)
{
    std::set<int> ids;
    for (const auto entry : t.vertices) {
        EXPECT_GE(entry.value.modelVertex, 0);
        ids.insert(entry.value.modelVertex);
    }
    EXPECT_EQ(static_cast<int>(ids.size()), t.vertexCount);
}

// Template vertices take registry vertices at their positions, except that a
// second template vertex at the same registry vertex (the other crack face)
// gets an id of its own; everything else gets fresh ids from the counter.
TEST(TemplateModelVertices, RegistryVerticesAndFreshIds) {
    T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}}), false, {5});
    auto t = line.Template(ModelParams(TemplateParams::WedgeFront, true, false), 0.3);
    ModelBuild(*t);
    CoincidentVertices registry;
    registry.tolerance = 1e-6;
    registry.nextId = 1000;
    const int first = t->VertexAt(0, 0, 3);
    const int last = t->VertexAt(0, 8, 3);
    const Trivex onBody = t->vertices.Get(first).position + Trivex(0.0, 0.0, 1e-7);
    registry.AddVertex(500, onBody, 1, 0);

    t->AssignModelVertices(registry);
    ExpectDistinctModelVertices(*t);
    EXPECT_EQ(t->vertices.Get(first).modelVertex, 500);
    EXPECT_EQ(t->vertices.Get(first).position, onBody);
    EXPECT_EQ(t->vertices.Get(last).position, onBody);
    EXPECT_GE(t->vertices.Get(last).modelVertex, 1000);
    EXPECT_EQ(t->modelToTemplate.Get(500), (ZTools::UPair<int>{first, last}));
    EXPECT_EQ(registry.nextId, 1000 + t->vertexCount - 1);
    EXPECT_EQ(registry.vertices.Count(), 1);
}

// Ring 0 gets one model vertex per front vertex the sections made: one per
// position for a constrained collapsed front, one per angle for a free one;
// a closed front's last position carries the ids of position 0.
TEST(TemplateModelVertices, FrontVerticesAndClosure) {
    struct FrontCase {
        const char* name;
        int frontType;
        bool constrained;
        int perPosition;
    };
    const FrontCase cases[] = {
        {"wedge", TemplateParams::WedgeFront, true, 1},
        {"constrained collapsed", TemplateParams::CollapsedBrickFront, true, 1},
        {"free collapsed", TemplateParams::CollapsedBrickFront, false, 9},
    };
    for (const FrontCase& c : cases) {
        SCOPED_TRACE(c.name);
        T::BuildFront penny(T::PennyArcs(4), true, {5, 5, 5, 5});
        auto t = penny.Template(ModelParams(c.frontType, c.constrained, false), 0.25);
        ModelBuild(*t);
        CoincidentVertices registry;
        t->AssignModelVertices(registry);
        ExpectDistinctModelVertices(*t);
        std::set<int> ring0;
        for (int k = 0; k <= 8; ++k) {
            if (const int* vertex = t->vertexIndex.Find({0, k, 0}))
                ring0.insert(t->vertices.Get(*vertex).modelVertex);
        }
        EXPECT_EQ(static_cast<int>(ring0.size()), c.perPosition);
        const int closing = t->positionCount - 1;
        for (int r = 0; r <= 3; ++r) {
            for (int k = 0; k <= (r == 0 ? c.perPosition - 1 : 8); ++k)
                EXPECT_EQ(t->ModelVertexAt(closing, k, r), t->ModelVertexAt(0, k, r));
        }
        EXPECT_EQ(registry.nextId, 1 + t->vertexCount);
    }
}

// Front and crack-face flags: with free collapsed front elements the front
// vertex is the middle one and the others pair up across it; the ring
// vertices at the two crack faces pair up on every ring.
TEST(TemplateModelVertices, FrontVertexFlagsAndPairs) {
    T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}}), false, {5});
    auto t = line.Template(ModelParams(TemplateParams::CollapsedBrickFront, false, false), 0.3);
    ModelBuild(*t);
    CoincidentVertices registry;
    t->AssignModelVertices(registry);
    ZTools::Dict<int, int> flags;
    ZTools::Dict<int, int> pairs;
    List<int> front{99};
    bool closed = true;
    t->FrontVertexFlags(flags, pairs, front, closed);
    EXPECT_FALSE(closed);
    ASSERT_EQ(front.Count(), t->positionCount);
    for (int p = 0; p < t->positionCount; ++p) {
        SCOPED_TRACE(p);
        const int middle = t->ModelVertexAt(p, 4, 0);
        EXPECT_EQ(front[p], middle);
        EXPECT_EQ(flags.Get(middle), 16);
        EXPECT_EQ(pairs.Get(middle), middle);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(pairs.Get(t->ModelVertexAt(p, 8 - k, 0)), t->ModelVertexAt(p, k, 0));
            EXPECT_EQ(flags.Get(t->ModelVertexAt(p, 8 - k, 0)), 130);
            EXPECT_EQ(flags.Get(t->ModelVertexAt(p, k, 0)), 258);
        }
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(pairs.Get(t->ModelVertexAt(p, 0, r)), t->ModelVertexAt(p, 8, r));
            EXPECT_EQ(flags.Get(t->ModelVertexAt(p, 8, r)), 130);
        }
        EXPECT_FALSE(flags.Contains(t->ModelVertexAt(p, 3, 2)));
    }

    // A notch template flags its root and flank vertices as notch surface vertices.
    auto notch = line.NotchTemplate(T::NotchParams(false), 0.05);
    ModelBuild(*notch);
    CoincidentVertices notchRegistry;
    notch->AssignModelVertices(notchRegistry);
    ExpectDistinctModelVertices(*notch);
    ZTools::Dict<int, int> notchFlags;
    ZTools::Dict<int, int> notchPairs;
    notch->FrontVertexFlags(notchFlags, notchPairs, front, closed);
    EXPECT_EQ(notchPairs.Count(), 0);
    ASSERT_EQ(front.Count(), notch->positionCount);
    EXPECT_EQ(front[1], notch->ModelVertexAt(1, 0, 0));
    const List<int> widths = notch->ArcCounts();
    EXPECT_EQ(notchFlags.Count(), notch->positionCount * (2 * widths[0] + 1 + 2 * notch->RingCount()));
    for (const auto entry : notchFlags)
        EXPECT_EQ(entry.value, 34);
}

// Edges of the template's elements, each with a midside node of its own.
Template3D::EdgeNodes ModelElementEdges(const Template3D& t, const Template3D::VertexNodes& vertexToNode)
{
    Template3D::EdgeNodes edges;
    int next = 1000000;
    const auto add = [&](const List<int>& element, int i, int j) {
        const int a = vertexToNode.Get(t.vertices.Get(element[i]).modelVertex);
        const int b = vertexToNode.Get(t.vertices.Get(element[j]).modelVertex);
        const ZTools::UPair<int> key{std::min(a, b), std::max(a, b)};
        if (a != b && !edges.Contains(key))
            edges.Set(key, next++);
    };
    for (const auto entry : t.elements) {
        const List<int>& element = entry.value;
        const int corners = element.Count() - 1;
        for (int i = 0; i < corners; ++i) {
            for (int j = i + 1; j < corners; ++j) {
                const bool brickEdge = corners == 8 && ((i ^ j) == 1 || (i ^ j) == 2 || (i ^ j) == 4);
                const bool wedgeEdge = corners == 6 && (j == i + 3 || (i < 3 && j < 3) || (i >= 3 && j >= 3));
                if (corners == 4 || brickEdge || wedgeEdge)
                    add(element, i, j);
            }
        }
    }
    return edges;
}

// Node runs of built and numbered templates: one run per run of segments,
// every section and mid-section in it, and no midside node missing.
TEST(TemplateModelVertices, NodeRunsHaveNoMissingMidsideNode) {
    struct RunCase {
        const char* name;
        bool notch;
        int frontType;
        bool tets;
        int midNodes;  // crack templates: nodes of one mid-section
    };
    const RunCase cases[] = {
        {"wedge", false, TemplateParams::WedgeFront, false, 1 + 3 * 9},
        {"free collapsed", false, TemplateParams::CollapsedBrickFront, false, 4 * 9},
        {"tetrahedra", false, TemplateParams::WedgeFront, true, 1 + 3 * (3 * 8 + 2)},
        {"notch", true, 0, false, 0},
        {"notch tetrahedra", true, 0, true, 0},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        T::BuildFront line(T::Polyline({{0, 0, 0}, {0.5, 0, 0}}), false, {5});
        std::unique_ptr<Template3D> t;
        if (c.notch)
            t = line.NotchTemplate(T::NotchParams(c.tets), 0.05);
        else
            t = line.Template(ModelParams(c.frontType, c.frontType == TemplateParams::WedgeFront, c.tets), 0.3);
        ModelBuild(*t);
        CoincidentVertices registry;
        t->AssignModelVertices(registry);
        Template3D::VertexNodes vertexToNode;
        for (const auto entry : t->vertices)
            vertexToNode.Set(entry.value.modelVertex, entry.value.modelVertex + 5000);
        const Template3D::EdgeNodes edges = ModelElementEdges(*t, vertexToNode);

        const List<List<int>> sections = t->SectionNodeRuns(vertexToNode, edges);
        ASSERT_EQ(sections.Count(), 1);
        const int positions = t->positionCount;
        if (!c.notch) {
            EXPECT_EQ(sections[0].Count(), positions * t->NodeCountPerSection() + (positions - 1) * c.midNodes);
        } else {
            // A notch mid-section has one node per section vertex, more with tetrahedra.
            const int least = positions * t->NodeCountPerSection() + (positions - 1) * t->VertexCountPerSection();
            if (c.tets) {
                EXPECT_GT(sections[0].Count(), least);
            } else {
                EXPECT_EQ(sections[0].Count(), least);
            }
        }
        std::set<int> distinct;
        for (int node : sections[0]) {
            EXPECT_NE(node, -1);
            distinct.insert(node);
        }
        EXPECT_EQ(static_cast<int>(distinct.size()), sections[0].Count());

        const int rings = t->RingCount();
        const List<List<int>> ahead = t->AheadLineNodeRuns(vertexToNode, edges);
        ASSERT_EQ(ahead.Count(), 1);
        // Between two sections the line's nodes along the sweep, and with
        // notch tetrahedra the diagonals as well.
        const int between = c.notch && c.tets ? 1 + 2 * rings : 1 + rings;
        EXPECT_EQ(ahead[0].Count(), positions * (1 + 2 * rings) + (positions - 1) * between);
        for (int node : ahead[0])
            EXPECT_NE(node, -1);
        const List<List<int>> outer = t->OuterRingNodeRuns(vertexToNode, edges);
        ASSERT_EQ(outer.Count(), 1);
        for (int node : outer[0])
            EXPECT_NE(node, -1);
    }
}

// The front polylines follow the front, one per run; the run edge counts
// count their points. A kinked closed front is one run.
TEST(TemplateModelVertices, FrontPolylinesFollowTheFront) {
    struct LineCase {
        const char* name;
        std::vector<ZTools::FrontGeomSegment> pieces;
        int segments;
    };
    const LineCase cases[] = {
        {"penny", T::PennyArcs(4), 1},
        {"square", T::Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}), 4},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        T::BuildFront closed(c.pieces, true, std::vector<int>(c.pieces.size(), 5));
        auto t = closed.Template(ModelParams(TemplateParams::WedgeFront, true, false), 0.1);
        ModelBuild(*t);
        EXPECT_EQ(t->segmentRanges.Count(), c.segments);
        const List<List<Trivex>> lines = t->FrontPolylines();
        ASSERT_EQ(lines.Count(), 1);
        EXPECT_EQ(lines[0].Count(), t->positionCount);
        for (const Trivex& point : lines[0]) {
            const double param = t->front->ParamOf(point);
            EXPECT_NEAR((t->front->Point(param) - point).Length(), 0.0, 1e-9);
        }
        const List<int> counts = t->FrontRunEdgeCounts();
        ASSERT_EQ(counts.Count(), 1);
        EXPECT_EQ(counts[0], t->positionCount);
    }
}

// The notch template's ring and arc counts, its outer ring's points and the
// front's template points at the outer ring's angle steps.
TEST(TemplateModelVertices, NotchRingQueries) {
    T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}}), false, {5});
    auto t = line.NotchTemplate(T::NotchParams(true), 0.05);
    ModelBuild(*t);
    EXPECT_TRUE(t->IsNotch());
    EXPECT_TRUE(t->UsesTetElements());
    EXPECT_EQ(t->RingCount(), 3);
    EXPECT_EQ(t->CircCount(), t->params.NumCirc);
    const List<int> widths = t->ArcCounts();
    ASSERT_EQ(widths.Count(), 4);
    for (int r = 0; r <= 3; ++r)
        EXPECT_EQ(widths[r], t->HalfWidth(r));
    const int w = widths[3];
    const List<Trivex> ring = t->RingPoints(1);
    ASSERT_EQ(ring.Count(), 2 * w + 1);
    EXPECT_EQ(ring[0], t->vertices.Get(t->VertexAt(1, -w, 3)).position);
    const List<Trivex> arc = t->ArcPoints(0.5, 0);
    ASSERT_EQ(arc.Count(), 2 * w + 1);
    const Trivex centre = t->front->Point(0.5);
    for (const Trivex& point : arc) {
        EXPECT_NEAR((point - centre).Length(), t->front->Radius(0.5), 1e-9);
        EXPECT_NEAR(point.x, centre.x, 1e-9);
    }

    auto crack = line.Template(ModelParams(TemplateParams::WedgeFront, true, true), 0.3);
    EXPECT_FALSE(crack->IsNotch());
    EXPECT_FALSE(crack->UsesTetElements());
    EXPECT_EQ(crack->CircCount(), 9);
    EXPECT_EQ(crack->ArcCounts().Count(), 0);
}

// The front vertices at free ends are reported by their model ids; moved
// template vertices take their model vertices in the registry with them.
TEST(TemplateModelVertices, FreeEndFrontVerticesAndMoves) {
    T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}), false, {-1, 5, 5});
    auto t = line.Template(ModelParams(TemplateParams::WedgeFront, true, false), 0.1);
    ModelBuild(*t);
    ASSERT_EQ(t->freeStartPositions.Count(), 1);
    CoincidentVertices registry;
    registry.tolerance = 1e-6;
    t->AssignModelVertices(registry);
    const int start = t->freeStartPositions[0];
    const List<int> freeEnds = t->FreeEndFrontVertices();
    ASSERT_EQ(freeEnds.Count(), 1);
    EXPECT_EQ(freeEnds[0], t->ModelVertexAt(start, 0, 0));

    const int vertex = t->VertexAt(start, 2, 1);
    const int model = t->vertices.Get(vertex).modelVertex;
    registry.AddVertex(model, t->vertices.Get(vertex).position, 64, 0);
    const Trivex to(5.0, 6.0, 7.0);
    t->MoveVertices({{vertex, to}}, registry);
    EXPECT_EQ(t->vertices.Get(vertex).position, to);
    EXPECT_EQ(registry.vertices.Get(model).position, to);
}

} // namespace
