#include "mesher/insert/CoincidentVertices.h"
#include "mesher/insert/NotchTemplate3D.h"
#include "mesher/insert/Template3D.h"

#include "mesher/tests/insert/TemplateBuildFixtures.h"

#include "geometry/SearchTreeSpline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>

using Msh3D::CoincidentVertices;
using Msh3D::NotchTemplate3D;
using Msh3D::Template3D;
using ZTools::List;
using ZTools::TemplateParams;
using ZTools::Trivex;
using ZTools::UPair;
namespace T = Msh3D::Testing;

namespace {

TemplateParams FaceParams(bool tets)
{
    TemplateParams params;
    params.NumCirc = 8;
    params.NumRings = 3;
    params.TetElems = tets;
    return params;
}

void BuildAndAssign(Template3D& t, CoincidentVertices& registry)
{
    ZTools::SearchTreeSpline surfaces;
    ZTools::SearchTreeSpline edges;
    t.Build(surfaces, edges);
    registry.tolerance = 1e-6;
    t.AssignModelVertices(registry);
}

// Directed edge uses of polygons given as model vertex ids.
struct EdgeUses {
    std::map<std::pair<int, int>, int> uses;

    void Add(const List<int>& polygon)
    {
        for (int i = 0; i < polygon.Count(); ++i)
            ++uses[{polygon[i], polygon[(i + 1) % polygon.Count()]}];
    }

    // Every edge is used once each way: the polygons close a surface.
    void ExpectClosed() const
    {
        for (const auto& [edge, count] : uses) {
            SCOPED_TRACE(testing::Message() << edge.first << "-" << edge.second);
            EXPECT_EQ(count, 1);
            const auto back = uses.find({edge.second, edge.first});
            ASSERT_NE(back, uses.end());
            EXPECT_EQ(back->second, 1);
        }
    }
};

// The seam edges of a template.
struct Seams {
    List<UPair<int>> edges;
    List<Template3D::SurfCode> codes;
    List<Trivex> directions;
    List<bool> along;
    List<double> lengths;

    explicit Seams(Template3D& t) { t.SeamEdges(edges, codes, directions, along, lengths); }
};

List<int> ModelPolygon(const Template3D& t, const Template3D::Face& face)
{
    List<int> polygon;
    for (int v : face.vertices) {
        if (v >= 0)
            polygon.Append(t.vertices.Get(v).modelVertex);
    }
    return polygon;
}

bool Contains(const List<int>& list, int value)
{
    for (int v : list) {
        if (v == value)
            return true;
    }
    return false;
}

// A cap over the cross-section at position p, wound as the template winds its own caps.
void AddCap(const Template3D& t, EdgeUses& uses, int p, bool atEnd)
{
    const auto at = [&](int c, int r) { return t.ModelVertexAt(p, c, r); };
    for (int k = 0; k < 8; ++k) {
        if (atEnd)
            uses.Add({at(0, 0), at(k, 1), at(k + 1, 1)});
        else
            uses.Add({at(0, 0), at(k + 1, 1), at(k, 1)});
        for (int r = 1; r < 3; ++r) {
            if (atEnd)
                uses.Add({at(k, r), at(k, r + 1), at(k + 1, r + 1), at(k + 1, r)});
            else
                uses.Add({at(k, r), at(k + 1, r), at(k + 1, r + 1), at(k, r + 1)});
        }
    }
}

// The outer surface, the caps at free starts and ends and the crack faces
// close the tube; the lower crack face runs the same way round as the upper
// one (both carry one crack normal), so it closes the tube when reversed. A
// front whose surfaces change twice is templated in two segments with a free
// end and a free start between them: no crack-face quadrilateral spans that gap.
TEST(TemplateBoundaryFaces, OuterSurfaceCapsAndCrackFacesCloseTheTube) {
    struct TubeCase {
        const char* name;
        std::vector<int> groups;
        bool tets;
        int segments;
    };
    const TubeCase cases[] = {
        {"bricks", {-1, 5, 5}, false, 1},
        {"tetrahedra", {-1, 5, 5}, true, 1},
        {"two segments", {5, 6, 7}, false, 2},
        {"two segments, tetrahedra", {5, 6, 7}, true, 2},
    };
    for (const TubeCase& c : cases) {
        SCOPED_TRACE(c.name);
        T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}), false, c.groups);
        auto t = line.Template(FaceParams(c.tets), 0.1);
        CoincidentVertices registry;
        BuildAndAssign(*t, registry);
        ASSERT_EQ(t->segmentRanges.Count(), c.segments);
        ASSERT_EQ(t->freeStartPositions.Count(), 1);
        ASSERT_EQ(t->freeEndPositions.Count(), c.segments - 1);

        t->BuildFaces();
        int pairs = 0;
        for (const auto& range : t->segmentRanges)
            pairs += range.second - range.first - 1;
        const int caps = t->freeStartPositions.Count() + t->freeEndPositions.Count();
        const int perFace = c.tets ? 2 : 1;
        EXPECT_EQ(t->faces.Count(), perFace * (pairs * 8 + caps * 8 * 2) + caps * 8);

        List<List<int>> upper;
        List<List<int>> lower;
        ZTools::Dict<int, int> front;
        t->CrackFaceQuads(upper, lower, front);
        EXPECT_EQ(upper.Count(), pairs * 3);
        EXPECT_EQ(lower.Count(), pairs * 3);
        EXPECT_EQ(front.Count(), pairs + c.segments);

        EdgeUses uses;
        for (const Template3D::Face& face : t->faces)
            uses.Add(ModelPolygon(*t, face));
        for (const List<int>& quad : upper)
            uses.Add(quad);
        for (const List<int>& quad : lower)
            uses.Add({quad[3], quad[2], quad[1], quad[0]});
        // The front's own ends lie in body surfaces and get no caps: cap them here.
        for (const auto& range : t->segmentRanges) {
            if (!Contains(t->freeStartPositions, range.first))
                AddCap(*t, uses, range.first, false);
            if (!Contains(t->freeEndPositions, range.second - 1))
                AddCap(*t, uses, range.second - 1, true);
        }
        uses.ExpectClosed();
    }
}

// Outer faces touching a section where the front meets a body surface carry
// the side bits; a tetrahedral template splits them into two triangles with
// the low and high bits, and with a single ring always along one diagonal.
TEST(TemplateBoundaryFaces, SurfaceEndCodesOnTheOuterSurface) {
    for (int rings : {1, 3}) {
        SCOPED_TRACE(rings);
        T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}}), false, {5});
        TemplateParams params = FaceParams(true);
        params.NumRings = rings;
        auto t = line.Template(params, 0.1);
        CoincidentVertices registry;
        BuildAndAssign(*t, registry);
        ASSERT_GE(t->positionCount, 3);
        // Mark both ends as surface passages.
        t->endTypes = {{0, Template3D::EntersSurface}, {t->positionCount - 1, Template3D::LeavesSurface}};
        t->freeStartPositions.Clear();
        t->freeEndPositions.Clear();
        t->BuildFaces();
        ASSERT_EQ(t->faces.Count(), 2 * 8 * (t->positionCount - 1));
        const Template3D::Face& first = t->faces[0];
        EXPECT_EQ(first.code, 1);
        EXPECT_EQ(t->faces[1].code, 0);
        const int h = t->VertexAt(0, 0, rings);
        const int o = t->VertexAt(1, 0, rings);
        EXPECT_EQ(first.vertices[0], h);
        if (rings == 1) {
            EXPECT_EQ(first.vertices[2], o);
        }
        const Template3D::Face& lastFace = t->faces[-1];
        EXPECT_EQ(lastFace.code, 2);
    }
}

// Seams of a straight crack template with a free start, its tube closing
// round the front: along the front at the first crack face (inward, towards
// index 1) and up the free start's crack face ring by ring, one edge per ring
// as the two faces meet there; crack-mouth points per position.
TEST(TemplateBoundaryFaces, SeamsAndCrackMouthOfACrackTemplate) {
    T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), false, {-1, 5});
    auto t = line.Template(FaceParams(false), 0.1);
    CoincidentVertices registry;
    BuildAndAssign(*t, registry);
    ASSERT_EQ(t->freeStartPositions.Count(), 1);
    ASSERT_TRUE(t->wrapsAround);
    const int start = t->freeStartPositions[0];

    Seams seams(*t);
    const List<UPair<int>>& edges = seams.edges;
    const List<Template3D::SurfCode>& codes = seams.codes;
    const List<Trivex>& directions = seams.directions;
    const List<bool>& along = seams.along;
    const List<double>& lengths = seams.lengths;
    const int first = t->segmentRanges[0].first;
    const int pairs = t->segmentRanges[0].second - first - 1;
    ASSERT_EQ(edges.Count(), pairs + 3);
    for (int i = 0; i < edges.Count(); ++i) {
        SCOPED_TRACE(i);
        const bool alongFront = i < pairs;
        const int p = alongFront ? first + i : start;
        const int ring = alongFront ? 3 : i - pairs;
        const UPair<int> expected = alongFront
            ? UPair<int>{t->VertexAt(p, 0, 3), t->VertexAt(p + 1, 0, 3)}
            : UPair<int>{t->VertexAt(p, 0, ring), t->VertexAt(p, 0, ring + 1)};
        EXPECT_EQ(edges[i], expected);
        const Trivex a = t->vertices.Get(edges[i].first).position;
        const Trivex b = t->vertices.Get(edges[i].second).position;
        EXPECT_DOUBLE_EQ(lengths[i], a.Distance(b));
        EXPECT_EQ(along[i], alongFront);
        EXPECT_EQ(codes[i], Template3D::FirstCrackFace);
        const int inner = std::max(ring, 1);
        EXPECT_GT(directions[i].Dot(t->PositionAt(p, 1, inner) - t->PositionAt(p, 0, inner)), 0.0);
        if (alongFront) {
            EXPECT_NEAR(directions[i].Dot(b - a), 0.0, 1e-9);
        }
    }

    List<Trivex> frontPoints;
    List<UPair<Trivex>> corners;
    List<UPair<Template3D::SurfCode>> kinds;
    t->CrackMouthPoints(frontPoints, corners, kinds);
    ASSERT_EQ(frontPoints.Count(), t->positionCount);
    for (int q = 0; q < t->positionCount; ++q) {
        EXPECT_EQ(frontPoints[q], t->PositionAt(q, 0, 0));
        EXPECT_EQ(corners[q].first, t->PositionAt(q, 0, 3));
        EXPECT_EQ(corners[q].second, t->PositionAt(q, 8, 3));
        EXPECT_EQ(kinds[q].first, Template3D::FirstCrackFace);
    }
    List<ZTools::Pair<int, Trivex>> onSurfaces;
    List<Trivex> normals;
    t->SurfaceContactPoints(frontPoints, onSurfaces, normals);
    EXPECT_EQ(onSurfaces.Count(), 0);
}

// A notch entering a body surface: seams along both flanks and around the
// end section at the surface, pointing into the tube; the outer surface
// between the flanks and the notch faces close the notch tube with the two
// end sections; crack-mouth points are the two flank corners.
TEST(TemplateBoundaryFaces, NotchSurfaceSeamsAndFaces) {
    T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}), false, {-1, 5, 5});
    auto t = line.NotchTemplate(T::NotchParams(false), 0.05);
    CoincidentVertices registry;
    BuildAndAssign(*t, registry);
    ASSERT_EQ(t->endTypes[0].second, Template3D::EntersSurface);
    ASSERT_EQ(t->segmentRanges.Count(), 1);
    const int rings = t->RingCount();
    const int w = t->HalfWidth(rings);
    const int e = t->endTypes[0].first;

    const Seams seams(*t);
    const int pairs = t->positionCount - 1;
    ASSERT_EQ(seams.edges.Count(), 2 * pairs + 2 * w);
    for (int i = 0; i < 2 * w; ++i) {
        const int k = 2 * pairs + i;
        EXPECT_EQ(seams.edges[k], (UPair<int>{t->VertexAt(e, i - w, rings), t->VertexAt(e, i - w + 1, rings)}));
        EXPECT_FALSE(seams.along[k]);
        EXPECT_GT(seams.directions[k].x, 0.5);
    }
    EXPECT_EQ(seams.codes[0], Template3D::FirstBoundingSurface);
    EXPECT_EQ(seams.codes[1], Template3D::LastBoundingSurface);
    // The end section's flank corners bound the notch like every section's:
    // the first seam around the end at the surface starts on the first.
    EXPECT_EQ(t->KindAt(e, -w, rings), Template3D::FirstBoundingSurface);
    EXPECT_EQ(t->KindAt(e, w, rings), Template3D::LastBoundingSurface);
    EXPECT_EQ(seams.codes[2 * pairs], Template3D::FirstBoundingSurface);

    t->BuildFaces();
    EXPECT_EQ(t->faces.Count(), pairs * 2 * w);
    List<List<int>> upper;
    List<List<int>> lower;
    ZTools::Dict<int, int> front;
    t->CrackFaceQuads(upper, lower, front);
    EXPECT_EQ(lower.Count(), 0);
    EXPECT_EQ(front.Count(), 0);
    EdgeUses uses;
    for (const Template3D::Face& face : t->faces)
        uses.Add(ModelPolygon(*t, face));
    for (const List<int>& quad : upper)
        uses.Add(quad);
    // The two end sections' outer polygons between the flanks close it.
    for (int p : {0, t->positionCount - 1}) {
        List<int> outline;
        for (int r = 0; r < rings; ++r)
            outline.Append(t->ModelVertexAt(p, -t->HalfWidth(r + 1), r + 1));
        for (int j = -w + 1; j <= w; ++j)
            outline.Append(t->ModelVertexAt(p, j, rings));
        for (int r = rings - 1; r >= 1; --r)
            outline.Append(t->ModelVertexAt(p, t->HalfWidth(r), r));
        for (int j = t->HalfWidth(0); j >= -t->HalfWidth(0); --j)
            outline.Append(t->ModelVertexAt(p, j, 0));
        if (p == 0) {
            List<int> reversed;
            for (int i = outline.Count() - 1; i >= 0; --i)
                reversed.Append(outline[i]);
            outline = reversed;
        }
        uses.Add(outline);
    }
    uses.ExpectClosed();

    List<Trivex> frontPoints;
    List<UPair<Trivex>> corners;
    List<UPair<Template3D::SurfCode>> kinds;
    t->CrackMouthPoints(frontPoints, corners, kinds);
    EXPECT_EQ(frontPoints.Count(), 0);
    ASSERT_EQ(corners.Count(), t->positionCount);
    EXPECT_EQ(corners[1].first, t->PositionAt(1, -w, rings));
    EXPECT_EQ(kinds[1].first, Template3D::FirstBoundingSurface);
    EXPECT_EQ(kinds[1].second, Template3D::LastBoundingSurface);
}

} // namespace
