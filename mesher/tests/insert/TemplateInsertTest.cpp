#include "mesher/insert/CoincidentVertices.h"
#include "mesher/insert/NotchTemplate3D.h"
#include "mesher/insert/Template3D.h"
#include "mesher/insert/TemplateInsert.h"
#include "mesher/solid/TrimmedFace.h"

#include "mesher/tests/insert/TemplateBuildFixtures.h"

#include "geometry/SearchTreeSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using Msh3D::CoincidentVertices;
using Msh3D::Template3D;
using Msh3D::TemplateInsert;
using ZTools::List;
using ZTools::TemplateParams;
using ZTools::Trivex;
namespace T = Msh3D::Testing;

namespace {

// One straight front through the fixture's body, handed to the front driver.
struct DriverFixture {
    T::BuildFront line{T::Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), false, {-1, 5}};
    CoincidentVertices registry;
    TemplateInsert::TemplateList templates;
    TemplateInsert::FrontChains chains;
    TemplateInsert::FrontGeometry geometry;
    ZTools::SearchTreeSpline faceTree;
    ZTools::SearchTreeSpline edgeTree;

    DriverFixture()
    {
        registry.tolerance = 1e-6;
        registry.nextId = 100;
        chains.Set(0, line.chains);
        geometry.Set(0, line.geometry);
    }

    int Run(const TemplateParams& params, bool symmetric = false)
    {
        TemplateInsert insert(&line.model, &registry, symmetric, &templates);
        return insert.InsertTemplates(chains, geometry, params, faceTree, edgeTree, 40);
    }
};

TemplateParams CrackParams(double radius)
{
    TemplateParams params;
    params.NumCirc = 8;
    params.NumRings = 3;
    params.Radii = {radius};
    return params;
}

// The driver builds one template per front, hands it on in the list and
// registers its vertices: first crack-face vertices as front vertices,
// second crack-face vertices not at all, all others as template vertices.
TEST(TemplateInsertDriver, BuildsRegistersAndHandsOnEachFront) {
    DriverFixture f;
    EXPECT_EQ(f.Run(CrackParams(0.1)), 40);
    ASSERT_EQ(f.templates.Count(), 1);
    const Template3D& t = *f.templates[0];
    EXPECT_GT(t.positionCount, 0);
    EXPECT_FALSE(t.closedFront);
    int secondFace = 0;
    for (const auto entry : t.vertices) {
        const Template3D::TemplateVertex& v = entry.value;
        ASSERT_GE(v.modelVertex, 100);
        const CoincidentVertices::Vertex* record = f.registry.vertices.Find(v.modelVertex);
        if (v.kind == Template3D::SecondCrackFace) {
            ++secondFace;
            EXPECT_EQ(record, nullptr);
            continue;
        }
        ASSERT_NE(record, nullptr);
        const bool firstFace = v.kind == Template3D::FirstCrackFace;
        EXPECT_EQ(record->kind, firstFace ? 16 : 64);
        EXPECT_EQ(record->flags, firstFace ? 16 : 0);
    }
    EXPECT_GT(secondFace, 0);
    EXPECT_EQ(f.line.model.vertexTags.Count(), 0);
}

// A notch front needs no crack radius; an empty front table builds nothing;
// a front whose template cannot be built ends the driver with its error and
// leaves the template in the list.
TEST(TemplateInsertDriver, NotchFrontsEmptyTablesAndBuildFailures) {
    {
        DriverFixture f;
        TemplateParams params = T::NotchParams(false);
        params.NotchRadius = 0.05;
        params.Radii.Clear();
        f.Run(params);
        ASSERT_EQ(f.templates.Count(), 1);
        EXPECT_TRUE(f.templates[0]->IsNotch());
    }
    {
        DriverFixture f;
        f.chains.Clear();
        EXPECT_EQ(f.Run(CrackParams(0.1)), 40);
        EXPECT_EQ(f.templates.Count(), 0);
        EXPECT_EQ(f.registry.vertices.Count(), 0);
    }
    {
        DriverFixture f;
        EXPECT_THROW(f.Run(CrackParams(0.0)), TemplateInsert::TemplateInsertError);
        EXPECT_EQ(f.templates.Count(), 1);
    }
}

// A template asked for is built or refused, never dropped: with the crack
// faces in no face group of the body the template finds no surface for its
// front, and the driver ends with its error naming the front.
TEST(TemplateInsertDriver, TemplateWithoutSurfaceIsRefusedNotDropped) {
    DriverFixture f;
    f.line.model.faceGroups.Clear();
    try {
        f.Run(CrackParams(0.1));
        ADD_FAILURE() << "no error, " << f.templates.Count() << " templates";
    } catch (const TemplateInsert::TemplateInsertError& error) {
        EXPECT_NE(std::string(error.what()).find("front 1 "), std::string::npos) << error.what();
        EXPECT_EQ(f.templates.Count(), 0);
    }
}

// The mate of a first crack-face vertex is the model vertex of its
// coincident vertex on the second crack face, on the outer ring and on the
// inner rings alike (inside the tube only the outer ring is entered in
// secondFaceMate); vertices that no template maps, or that have no mate, have none.
TEST(TemplateInsertDriver, CrackFaceMates) {
    DriverFixture f;
    f.Run(CrackParams(0.1));
    ASSERT_EQ(f.templates.Count(), 1);
    const Template3D& t = *f.templates[0];
    TemplateInsert insert(&f.line.model, &f.registry, false, &f.templates);
    const int p = t.positionCount / 2;
    EXPECT_EQ(insert.CrackFaceMate(t.ModelVertexAt(p, 0, 3)), t.ModelVertexAt(p, 8, 3));
    ASSERT_FALSE(t.secondFaceMate.Contains(t.VertexAt(p, 0, 1)));
    for (int r : {1, 2}) {
        SCOPED_TRACE(r);
        ASSERT_NE(t.ModelVertexAt(p, 0, r), t.ModelVertexAt(p, 8, r));
        EXPECT_EQ(insert.CrackFaceMate(t.ModelVertexAt(p, 0, r)), t.ModelVertexAt(p, 8, r));
    }
    EXPECT_EQ(insert.CrackFaceMate(t.ModelVertexAt(p, 4, 2)), -1);
    EXPECT_EQ(insert.CrackFaceMate(99999), -1);
}

// A circle through its start direction, the start direction's part across
// the axis; a start direction along the axis gives zero axes.
TEST(TemplateInsertGeometry, ArcCurve) {
    const Trivex centre(1.0, 2.0, 3.0);
    const TemplateInsert::ArcCurve arc(centre, {1.0, 0.0, 1.0}, {0.0, 0.0, 2.0}, 2.0);
    EXPECT_NEAR((arc.PointAt(0.0) - (centre + Trivex(2.0, 0.0, 0.0))).Length(), 0.0, 1e-12);
    EXPECT_NEAR((arc.PointAt(M_PI / 2) - (centre + Trivex(0.0, 2.0, 0.0))).Length(), 0.0, 1e-12);
    const double h = 1e-6;
    for (double t : {0.0, 0.7, 2.5}) {
        const Trivex numeric = (arc.PointAt(t + h) - arc.PointAt(t - h)) * (0.5 / h);
        EXPECT_NEAR((arc.TangentAt(t) - numeric).Length(), 0.0, 1e-8);
        EXPECT_NEAR(arc.PointAt(t).Distance(centre), 2.0, 1e-12);
    }
    const TemplateInsert::ArcCurve flat(centre, {0.0, 0.0, 1.0}, {0.0, 0.0, 1.0}, 2.0);
    EXPECT_EQ(flat.PointAt(1.0), centre);
    EXPECT_EQ(flat.TangentAt(1.0), Trivex());
}

Msh3D::TrimmedFace PolygonFace(const std::vector<Trivex>& corners)
{
    Msh3D::TrimmedFace face;
    const int n = static_cast<int>(corners.size());
    for (int i = 0; i < n; ++i) {
        const Trivex& a = corners[i];
        const Trivex& b = corners[(i + 1) % n];
        face.cartEdges.Append(
            Msh3D::CartEdge(ZTools::CubicBezCurve(a, a + (b - a) / 3.0, a + 2.0 * (b - a) / 3.0, b, false)));
    }
    return face;
}

TEST(TemplateInsertGeometry, OppositeTurnOfABoundaryLoop) {
    struct LoopCase {
        const char* name;
        std::vector<Trivex> corners;
        bool opposite;
    };
    const LoopCase cases[] = {
        {"convex", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, false},
        {"one reflex corner", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 1, 0}, {0, 2, 0}}, true},
        {"straight first corner", {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 0, 0}}, false},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TemplateInsert::HasOppositeTurn(PolygonFace(c.corners)), c.opposite);
    }
}


// For a crack in a symmetry plane the front vertices at the template's free
// ends are marked in the body.
TEST(TemplateInsertDriver, SymmetricCrackMarksFreeEndFrontVertices) {
    DriverFixture f;
    f.Run(CrackParams(0.1), true);
    ASSERT_EQ(f.templates.Count(), 1);
    const Template3D& t = *f.templates[0];
    EXPECT_TRUE(t.halfTemplate);
    const List<int> freeEnds = t.FreeEndFrontVertices();
    ASSERT_GT(freeEnds.Count(), 0);
    for (int vertex : freeEnds)
        EXPECT_EQ(f.line.model.vertexTags.Get(vertex) & 4, 4);
}


// Two fronts along the same line: the second template's vertices find the
// first one's registered vertices and share their model ids, except that
// the outer second crack-face vertices, never registered, get ids of their own.
TEST(TemplateInsertDriver, CoincidentVerticesOfTwoFrontsShareIds) {
    DriverFixture f;
    f.chains.Set(1, f.line.chains);
    f.geometry.Set(1, f.line.geometry);
    TemplateParams params = CrackParams(0.1);
    params.Radii = {0.1, 0.1};
    f.Run(params);
    ASSERT_EQ(f.templates.Count(), 2);
    const Template3D& first = *f.templates[0];
    const Template3D& second = *f.templates[1];
    ASSERT_EQ(first.positionCount, second.positionCount);
    const int p = first.positionCount / 2;
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(second.ModelVertexAt(p, 4, r), first.ModelVertexAt(p, 4, r));
        EXPECT_EQ(second.ModelVertexAt(p, 0, r), first.ModelVertexAt(p, 0, r));
    }
    EXPECT_NE(second.ModelVertexAt(p, 8, 3), first.ModelVertexAt(p, 8, 3));
}
} // namespace
