#include "mesher/insert/Template3D.h"

#include "mesher/tests/insert/TemplateBuildFixtures.h"

#include "femodel/FemModel.h"
#include "geometry/SearchTreeSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <vector>

using Msh3D::Template3D;
using ZTools::TemplateParams;
using ZTools::Trivex;
namespace T = Msh3D::Testing;

namespace {

constexpr double kBuildPi = std::numbers::pi;

// Area of the regular polygon of the outer ring.
double BuildSectionArea(int circ, double radius)
{
    return 0.5 * circ * radius * radius * std::sin(2.0 * kBuildPi / circ);
}

struct BuildTrees {
    ZTools::SearchTreeSpline surfaces;
    ZTools::SearchTreeSpline edges;
};

TemplateParams BuildParams(int frontType, bool tets)
{
    TemplateParams params;
    params.NumCirc = 8;
    params.NumRings = 3;
    params.FrontElemType = frontType;
    params.TetElems = tets;
    return params;
}

// The penny front: vertices on the front and on their rings, the closing
// position aliased, and wedges and bricks that fill the tube.
TEST(TemplateBuild, PennyFrontTemplate) {
    T::BuildFront penny(T::PennyArcs(4), true, {5, 5, 5, 5});
    auto t = penny.Template(BuildParams(TemplateParams::WedgeFront, false), 0.25);
    BuildTrees trees;
    t->Build(trees.surfaces, trees.edges);

    EXPECT_TRUE(t->closedFront);
    ASSERT_EQ(t->segmentRanges.Count(), 1);
    const int sections = t->positionCount - 1;
    EXPECT_EQ(sections % 2, 0);
    EXPECT_EQ(t->segmentRanges[0].first, 0);
    EXPECT_EQ(t->segmentRanges[0].second, t->positionCount);
    EXPECT_EQ(t->vertexCount, sections * t->VertexCountPerSection());
    EXPECT_EQ(t->VertexCountPerSection(), 28);
    EXPECT_EQ(t->NodeCountPerSection(), 79);

    const ZTools::List<double> fractions = t->RingFractions();
    for (int p = 0; p < t->positionCount; ++p) {
        SCOPED_TRACE(p);
        const double param = t->positionParam.Get(p);
        const Trivex front = t->vertices.Get(t->VertexAt(p, 0, 0)).position;
        const double onCurve = t->front->ParamOf(front);
        EXPECT_NEAR((t->front->Point(onCurve) - front).Length(), 0.0, 1e-9);
        // The section plane: spanned by the extension direction and the tangent's part across it.
        const Trivex x = t->front->Direction(param, 0);
        const Trivex normal = x.Cross(t->front->Tangent(param, 0).Cross(x)).Normalized();
        for (int c = 0; c <= 8; ++c) {
            for (int r = 1; r <= 3; ++r) {
                const Trivex v = t->vertices.Get(t->VertexAt(p, c, r)).position - front;
                EXPECT_NEAR(v.Length(), 0.25 * fractions[r], 1e-9);
                EXPECT_NEAR(v.Dot(normal), 0.0, 1e-9);
            }
        }
        const int first = t->VertexAt(p, 0, 3);
        EXPECT_EQ(t->secondFaceMate.Get(first), t->VertexAt(p, 8, 3));
        EXPECT_EQ(t->vertices.Get(first).kind, Template3D::FirstCrackFace);
    }
    for (int c = 0; c <= 8; ++c) {
        for (int r = c == 0 ? 0 : 1; r <= 3; ++r)
            EXPECT_EQ(t->VertexAt(sections, c, r), t->VertexAt(0, c, r));
    }

    ASSERT_EQ(t->elements.Count(), sections * 3 * 8);
    double volume = 0.0;
    int invalid = 0;
    for (const auto entry : t->elements) {
        const T::ElementCheck v = T::ElementVolume(*t, entry.value);
        volume += v.volume;
        invalid += v.valid ? 0 : 1;
        EXPECT_EQ(entry.value[-1], t->front->Region(0.5, 0));
    }
    EXPECT_EQ(invalid, 0);
    // Pappus: the section's area swept around the unit circle.
    EXPECT_NEAR(volume, 2.0 * kBuildPi * BuildSectionArea(8, 0.25), 2e-2 * volume);
}

// A closed polygonal front whose start and end meet on a corner: the two
// sections at that corner are one section, so the turn there is shared as at
// every other corner, and no element of the tube turns inside out.
TEST(TemplateBuild, ClosedPolygonFrontSeamOnACornerFoldsNoElement) {
    const int sides = 16;
    std::vector<ZTools::FrontGeomSegment> pieces;
    std::vector<int> groups;
    for (int i = 0; i < sides; ++i) {
        const double a = 2.0 * kBuildPi * i / sides;
        const double b = 2.0 * kBuildPi * (i + 1) / sides;
        const double m = 0.5 * (a + b);
        pieces.push_back(T::StraightGeometry(Trivex(std::cos(a), std::sin(a), 0.0),
                                             Trivex(std::cos(b), std::sin(b), 0.0),
                                             Trivex(std::cos(m), std::sin(m), 0.0)));
        groups.push_back(5);
    }
    T::BuildFront polygon(pieces, true, groups);
    auto t = polygon.Template(BuildParams(TemplateParams::WedgeFront, false), 0.1);
    BuildTrees trees;
    t->Build(trees.surfaces, trees.edges);

    ASSERT_TRUE(t->closedFront);
    ASSERT_GT(t->elements.Count(), 0);
    for (const auto entry : t->elements) {
        SCOPED_TRACE(entry.key);
        EXPECT_TRUE(T::ElementVolume(*t, entry.value).valid);
    }
}

// An open front is templated up to its end: both end positions get their
// vertices, and the elements fill the straight tube exactly.
TEST(TemplateBuild, OpenFrontClosedAtBothEnds) {
    struct OpenCase {
        const char* name;
        int frontType;
        int elementsPerCell;
        int frontVerticesPerPosition;
    };
    const OpenCase cases[] = {
        {"wedge", TemplateParams::WedgeFront, 1, 1},
        {"collapsed brick", TemplateParams::CollapsedBrickFront, 1, 1},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), false, {5, 5});
        auto t = line.Template(BuildParams(c.frontType, false), 0.3);
        BuildTrees trees;
        t->Build(trees.surfaces, trees.edges);
        EXPECT_FALSE(t->closedFront);
        ASSERT_EQ(t->segmentRanges.Count(), 1);
        const int positions = t->positionCount;
        EXPECT_EQ(t->segmentRanges[0].second, positions);
        EXPECT_NEAR(t->positionParam.Get(positions - 1), 1.0, 1e-12);
        for (int r = 0; r <= 3; ++r)
            EXPECT_NO_THROW(t->VertexAt(positions - 1, r == 0 ? 0 : 8, r));
        ASSERT_EQ(t->elements.Count(), (positions - 1) * 3 * 8);
        double volume = 0.0;
        for (const auto entry : t->elements) {
            const T::ElementCheck v = T::ElementVolume(*t, entry.value);
            volume += v.volume;
            EXPECT_TRUE(v.valid);
        }
        EXPECT_NEAR(volume, 2.0 * BuildSectionArea(8, 0.3), 1e-6 * volume);
        ASSERT_EQ(t->endTypes.Count(), 2);
        EXPECT_EQ(t->endTypes[1].first, positions - 1);
    }
}

// Constrained collapsed bricks repeat the front vertex; free ones have a
// front vertex per angle position.
TEST(TemplateBuild, CollapsedFrontVertices) {
    for (bool constrained : {true, false}) {
        SCOPED_TRACE(constrained);
        T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}}), false, {5});
        TemplateParams params = BuildParams(TemplateParams::CollapsedBrickFront, false);
        params.ConstrainedFront = constrained;
        auto t = line.Template(params, 0.3);
        BuildTrees trees;
        t->Build(trees.surfaces, trees.edges);
        EXPECT_EQ(t->CollapsedFrontCount(), constrained ? 0 : 8);
        EXPECT_EQ(t->CollapsedFrontHalfCount(), constrained ? 0 : 4);
        EXPECT_EQ(t->frontVertices.Count(), t->positionCount * (constrained ? 1 : 9));
        const ZTools::List<int>& first = t->elements.Get(0);
        EXPECT_EQ(first[0] == first[1], constrained);
        EXPECT_EQ(first[4] == first[5], constrained);
    }
}

// Tetrahedral elements: three per front wedge and five per brick, with the
// diagonals of neighbouring cells matching, so every face inside the tube is
// shared by exactly two tetrahedra.
TEST(TemplateBuild, TetrahedraShareTheirInnerFaces) {
    T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}}), false, {5});
    auto t = line.Template(BuildParams(TemplateParams::WedgeFront, true), 0.3);
    BuildTrees trees;
    t->Build(trees.surfaces, trees.edges);
    const int n = t->positionCount - 1;
    ASSERT_EQ(t->elements.Count(), n * 8 * (3 + 2 * 5));
    EXPECT_EQ(t->tetSourcePrisms.Count(), n * 8);
    EXPECT_EQ(t->tetSourceBricks.Count(), n * 8 * 2);

    const T::TetFaceCounts counts = T::CountTetFaces(*t);
    EXPECT_EQ(counts.notTets, 0);
    EXPECT_LE(counts.mostUses, 2);
    // End caps, outer surface and the two crack faces, in triangles.
    const int caps = 2 * (8 + 2 * 8 * 2);
    const int outer = 2 * 8 * n;
    const int crackFaces = 2 * 2 * 3 * n;
    EXPECT_EQ(counts.boundary, caps + outer + crackFaces);
    EXPECT_NEAR(counts.volume, BuildSectionArea(8, 0.3), 1e-6 * counts.volume);
}

TEST(TemplateBuild, CountsAndParity) {
    T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}}), false, {5});
    struct CountCase {
        int frontType;
        int circ;
        int vertices;
        int nodes;
    };
    const CountCase cases[] = {
        {TemplateParams::WedgeFront, 8, 28, 79},
        {TemplateParams::CollapsedBrickFront, 8, 36, 95},
        {TemplateParams::WedgeFront, 7, 25, 70},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.vertices);
        TemplateParams params = BuildParams(c.frontType, false);
        params.NumCirc = c.circ;
        auto t = line.Template(params, 0.3);
        EXPECT_EQ(t->VertexCountPerSection(), c.vertices);
        EXPECT_EQ(t->NodeCountPerSection(), c.nodes);
    }
    auto t = line.Template(BuildParams(TemplateParams::WedgeFront, false), 0.3);
    EXPECT_FALSE(t->DiagonalParity(0, 0, 0));
    EXPECT_TRUE(t->DiagonalParity(0, 1, 1));
    EXPECT_TRUE(t->DiagonalParity(1, 0, 0));
}

// The stand-alone FE model holds every template vertex used by a wedge or
// brick and one element per wedge or brick; it reads back from its text.
TEST(TemplateBuild, FemModelOfTheTemplate) {
    T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}}), false, {5});
    auto t = line.Template(BuildParams(TemplateParams::WedgeFront, false), 0.3);
    BuildTrees trees;
    t->Build(trees.surfaces, trees.edges);
    ZTools::FemModel model;
    t->MakeFemModel(model, Trivex(10.0, 0.0, 0.0));
    EXPECT_EQ(model.nodes.Count(), t->vertexCount);
    EXPECT_EQ(model.elems.Count(), t->elements.Count());
    int wedges = 0;
    for (const auto entry : model.elems)
        wedges += entry.value.nodes.Count() == 6 ? 1 : 0;
    EXPECT_EQ(wedges, (t->positionCount - 1) * 8);
    const Trivex moved = model.nodes.Get(1).position;
    EXPECT_NEAR((moved - t->vertices.Get(0).position - Trivex(10.0, 0.0, 0.0)).Length(), 0.0, 1e-15);

    std::ostringstream text;
    model.Write(text);
    ZTools::FemModel back;
    std::istringstream in(text.str());
    back.Read(in);
    EXPECT_EQ(back.nodes.Count(), model.nodes.Count());
    EXPECT_EQ(back.elems.Count(), model.elems.Count());
    EXPECT_EQ(back.elems.Get(1).nodes.Count(), model.elems.Get(1).nodes.Count());
}

// Node runs of one section list every vertex and midside node of the
// section once per use: as many as the section's quadratic node count.
TEST(TemplateBuild, SectionNodeRunsMatchTheNodeCounts) {
    struct RunCase {
        const char* name;
        int frontType;
        bool tets;
    };
    const RunCase cases[] = {
        {"wedge", TemplateParams::WedgeFront, false},
        {"collapsed brick", TemplateParams::CollapsedBrickFront, false},
        {"tetrahedra", TemplateParams::WedgeFront, true},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}}), false, {5});
        auto t = line.Template(BuildParams(c.frontType, c.tets), 0.3);
        BuildTrees trees;
        t->Build(trees.surfaces, trees.edges);
        Template3D::VertexNodes vertexToNode;
        Template3D::EdgeNodes edgeToNode;
        for (const auto entry : t->vertices) {
            t->vertices.Get(entry.key).modelVertex = entry.key + 100;
            vertexToNode.Set(entry.key + 100, entry.key + 1000);
        }
        ZTools::List<ZTools::List<int>> runs;
        runs.AppendDefault();
        t->SectionNodes(1, vertexToNode, edgeToNode, runs);
        EXPECT_EQ(runs[0].Count(), t->NodeCountPerSection());
        runs.AppendDefault();
        t->AheadLineNodes(1, vertexToNode, edgeToNode, runs);
        ASSERT_EQ(runs[1].Count(), 1 + 2 * 3);
        EXPECT_EQ(runs[1][6], t->NodeAt(1, 4, 3, vertexToNode));
        EXPECT_EQ(runs[1][1], -1);
        runs.AppendDefault();
        t->OuterRingNodes(1, vertexToNode, edgeToNode, runs);
        EXPECT_EQ(runs[2].Count(), 2 * 8 + 1);
        EXPECT_EQ(runs[2][16], t->NodeAt(1, 8, 3, vertexToNode));
    }
    EXPECT_EQ(Template3D::MidNode(7, 7, Template3D::EdgeNodes()), 7);
    Template3D::EdgeNodes edges;
    edges.Set({3, 9}, 40);
    EXPECT_EQ(Template3D::MidNode(9, 3, edges), 40);
}

// A closed front with corners: a kink end at every corner, one segment per
// side, a single front vertex at each kink and the closing kink aliased.
TEST(TemplateBuild, KinkedClosedFront) {
    T::BuildFront square(T::Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}), true, {5, 5, 5, 5});
    auto t = square.Template(BuildParams(TemplateParams::WedgeFront, false), 0.1);
    BuildTrees trees;
    t->Build(trees.surfaces, trees.edges);
    EXPECT_TRUE(t->closedFront);
    ASSERT_EQ(t->segmentRanges.Count(), 4);
    int kinkVertices = 0;
    for (const auto entry : t->frontVertices)
        kinkVertices += entry.value == 1 ? 1 : 0;
    EXPECT_EQ(kinkVertices, 4);
    const int last = t->positionCount - 1;
    EXPECT_EQ(t->VertexAt(last, 0, 0), t->VertexAt(0, 0, 0));
    EXPECT_EQ(t->segmentRanges[3].second, t->positionCount);
    int cells = 0;
    for (const ZTools::UPair<int>& range : t->segmentRanges)
        cells += range.second - range.first - 1;
    EXPECT_EQ(t->elements.Count(), cells * 3 * 8);
}

// A front whose template radius is zero, or so small that the sections
// could not be counted, ends with the build error in both attempts.
TEST(TemplateBuild, UnusableRadiusIsABuildError) {
    for (double radius : {0.0, 1e-12}) {
        SCOPED_TRACE(radius);
        T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}}), false, {5});
        auto t = line.Template(BuildParams(TemplateParams::WedgeFront, false), radius);
        BuildTrees trees;
        EXPECT_THROW(t->Build(trees.surfaces, trees.edges), Template3D::TemplateError);
        EXPECT_TRUE(t->simpleIntersection);
        EXPECT_EQ(t->vertexCount, 0);
    }
}

/// Distance of p from the line through a and b.
double DistanceFromLine(const Trivex& p, const Trivex& a, const Trivex& b)
{
    const Trivex along = (b - a).Normalized();
    const Trivex off = p - a;
    return (off - along * off.Dot(along)).Length();
}

// A closed polygonal front of sharp corners (a triangle, a square): each
// corner's section lies in the plane that halves the turn, its crack-face
// vertices as far from the side before as from the side after, and no
// element of the tube beside a corner turns inside out.
TEST(TemplateBuild, SharpCornersOfAPolygonFrontAreMitred) {
    for (int sides : {3, 4}) {
        SCOPED_TRACE(sides);
        std::vector<Trivex> corners;
        for (int i = 0; i < sides; ++i) {
            const double a = 2.0 * kBuildPi * i / sides + kBuildPi / 4;
            corners.push_back(Trivex(std::cos(a), std::sin(a), 0.0));
        }
        std::vector<ZTools::FrontGeomSegment> pieces;
        std::vector<int> groups;
        for (int i = 0; i < sides; ++i) {
            const Trivex& a = corners[i];
            const Trivex& b = corners[(i + 1) % sides];
            pieces.push_back(T::StraightGeometry(a, b, ((a + b) * 0.5).Normalized()));
            groups.push_back(5);
        }
        T::BuildFront polygon(pieces, true, groups);
        const double radius = 0.1;
        auto t = polygon.Template(BuildParams(TemplateParams::WedgeFront, false), radius);
        BuildTrees trees;
        t->Build(trees.surfaces, trees.edges);

        ASSERT_GT(t->elements.Count(), 0);
        int folded = 0;
        for (const auto entry : t->elements)
            folded += T::ElementVolume(*t, entry.value).valid ? 0 : 1;
        EXPECT_EQ(folded, 0);
        int mitred = 0;
        for (int p = 0; p < t->positionCount; ++p) {
            const Trivex front = t->vertices.Get(t->VertexAt(p, 0, 0)).position;
            for (int i = 0; i < sides; ++i) {
                if (front.Distance(corners[i]) > 1e-9)
                    continue;
                SCOPED_TRACE(p);
                ++mitred;
                const Trivex& before = corners[(i + sides - 1) % sides];
                const Trivex& after = corners[(i + 1) % sides];
                const Trivex face = t->vertices.Get(t->VertexAt(p, 0, 3)).position;
                EXPECT_NEAR(DistanceFromLine(face, before, corners[i]), radius, 1e-9);
                EXPECT_NEAR(DistanceFromLine(face, corners[i], after), radius, 1e-9);
            }
        }
        // Every corner, the closing one once more as the alias of the first.
        EXPECT_GE(mitred, sides);
    }
}

} // namespace
