/*
 * Exercises two operations on the faces of a SolidModel: turning a triangulated face into faces
 * with patches of their own, and cutting spikes, where a loop runs out to a vertex and straight
 * back. The first needs a fixed order: triangulating the face yields its triangles and the points
 * along their sides, and SplitIntoFacets then builds one face per triangle from both, writing to a
 * target model and advancing the caller's id counter. The second changes the model in place, so
 * topology, geometry and the vertex and edge tables have to stay in step.
 */
#include "geometry/BezierTrianglePatch.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/tests/solid/SolidModelChecks.h"
#include "mesher/tests/solid/SolidModelCrackBoxModel.h"
#include "mesher/tests/solid/SolidModelTestModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>

namespace Msh3D {
namespace {

using Testing::CheckSolidModel;
using Testing::Vec;
using ZTools::CubicBezSurf;
using ZTools::List;
using ZTools::Trivex;
using ZTools::Vec2D;

// A curved patch: the corners' normals lean apart like those of a dome.
CubicBezSurf FacetsDomePatch()
{
    const Trivex c0(0, 1, 0), c1(0, 0, 0), c2(1, 0, 0);
    return CubicBezSurf(c0, c1, c2, Trivex(-0.3, 0.4, 1).Normalized(), Trivex(-0.3, -0.3, 1).Normalized(),
                        Trivex(0.4, -0.3, 1).Normalized());
}

// Works from the closest point on the patch, so a match with the surface can be tested without
// knowing the parameters of x.
double DistanceToPatch(const CubicBezSurf& patch, const Trivex& x)
{
    double u = 0.0, v = 0.0;
    Trivex foot;
    patch.ClosestPoint(x, u, v, foot, true);
    return (foot - x).Length();
}

TEST(SolidModelFacets, SplitsTriangulatedFaceIntoOwnPatches)
{
    SolidModel source(0);
    const CubicBezSurf dome = FacetsDomePatch();
    TrimmedFace face = Testing::UntriangulatedLoopFace(7, dome, {1, 2, 3, 4},
                                      {Vec2D(0.1, 0.1), Vec2D(0.7, 0.1), Vec2D(0.5, 0.4), Vec2D(0.1, 0.5)});
    source.AddFace(7, 1 | 8, face);
    TrimmedFace& geometry = source.faceGeometry.Get(7);
    // The positions are listed in the order of the face's vertexIds, one for each loop vertex.
    List<Trivex> positions;
    for (int v : geometry.vertexIds)
        positions.Append(source.vertices.Get(v).position);
    const SolidModel::SidePoints sides = geometry.TriangulateCurved(positions, false, false);
    // A loop of four vertices gives 4 - 2 = 2 triangles; the new ids 50 and 51 and the final
    // counter 52 follow from this.
    ASSERT_EQ(geometry.paramTriangles.Count(), 2);

    SolidModel target(0);
    int nextId = 50;
    ASSERT_TRUE(source.SplitIntoFacets(true, 7, source.faces.Get(7), geometry, sides, nextId, target));
    EXPECT_EQ(nextId, 52);
    ASSERT_EQ(target.faces.Count(), 2);
    for (int id : {50, 51}) {
        SCOPED_TRACE(id);
        const TrimmedFace& made = target.faceGeometry.Get(id);
        EXPECT_EQ(made.id, id);
        // The source face was added with flags 1 | 8, and both bits pass to the pieces.
        EXPECT_EQ(target.faces.Get(id).flags, 9);
        EXPECT_EQ(made.region0, 0);
        EXPECT_EQ(made.region1, -1);
        EXPECT_EQ(made.paramCurves.Count(), 3);
        EXPECT_EQ(made.cartEdges.Count(), 3);
        ASSERT_EQ(made.paramPoints.Count(), 3);
        // Each piece fills a whole patch of its own, so its vertices sit at the corners of the
        // parameter triangle and no longer at the source face's (u, v).
        EXPECT_TRUE(made.paramPoints[0] == Vec2D(0, 1) && made.paramPoints[1] == Vec2D(0, 0)
                    && made.paramPoints[2] == Vec2D(1, 0));
        ASSERT_EQ(made.paramTriangles.Count(), 1);
        EXPECT_EQ(made.edgeTags.Count(), 3);
        EXPECT_EQ(Vec(made.vertexIds), std::vector<int>(made.cornerVertices, made.cornerVertices + 3));
        // Corners exactly at the source vertices, the middle on the source surface.
        const int cornerControl[3] = {0, 6, 9};
        for (int j = 0; j < 3; ++j)
            EXPECT_TRUE(made.surface.controlPoints[cornerControl[j]]
                        == source.vertices.Get(made.vertexIds[j]).position);
        EXPECT_LT(DistanceToPatch(dome, made.surface.Evaluate(1.0 / 3.0, 1.0 / 3.0)), 1e-9);
        for (int j = 0; j < 3; ++j)
            EXPECT_TRUE(target.vertices.Get(made.vertexIds[j]).position
                        == source.vertices.Get(made.vertexIds[j]).position);
    }
    EXPECT_TRUE(CheckSolidModel(target));
}

TEST(SolidModelFacets, FoldedTriangleIsRefusedOnlyWithTheCheck)
{
    SolidModel source(0);
    const Trivex c0(0, 1, 0), c1(0, 0, 0), c2(1, 0, 0);
    source.AddFacet(3, 1, 0, -1, 10, 11, 12, c0, c1, c2, false);
    // Side 0 swings out past side 2 at its start: the boundary folds at corner 0.
    SolidModel::SidePoints sides;
    // Side points are keyed by the loop indices of the side's ends and run from the first to the
    // second, so {0, 2} starts with the point near corner 0.
    sides.Set({0, 1}, {Trivex(0.9, 0.7, 0), Trivex(0.9, 0.3, 0)});
    sides.Set({1, 2}, {Trivex(1.0 / 3.0, 0, 0), Trivex(2.0 / 3.0, 0, 0)});
    sides.Set({0, 2}, {Trivex(1.0 / 3.0, 2.0 / 3.0, 0), Trivex(2.0 / 3.0, 1.0 / 3.0, 0)});
    // This array walks the boundary 0-1-2-0, so the two points of side {0, 2} stand in reverse
    // order. From corner 0 the side to corner 1 leaves along (0.9, -0.3), which lies beyond the
    // direction (1/3, -1/3) of the side to corner 2.
    const Trivex boundary[9] = {c0, c1, c2, Trivex(0.9, 0.7, 0), Trivex(0.9, 0.3, 0), Trivex(1.0 / 3.0, 0, 0),
                                Trivex(2.0 / 3.0, 0, 0), Trivex(2.0 / 3.0, 1.0 / 3.0, 0), Trivex(1.0 / 3.0, 2.0 / 3.0, 0)};
    ASSERT_TRUE(ZTools::BezierTrianglePatch::IsFolded(std::span<const Trivex, 9>(boundary, 9)));

    const TrimmedFace& geometry = source.faceGeometry.Get(3);
    SolidModel target(0);
    int nextId = 20;
    // A refusal uses up no id and adds no face, so the same counter and target serve for the
    // second call.
    EXPECT_FALSE(source.SplitIntoFacets(true, 3, source.faces.Get(3), geometry, sides, nextId, target));
    EXPECT_EQ(nextId, 20);
    EXPECT_EQ(target.faces.Count(), 0);
    EXPECT_TRUE(source.SplitIntoFacets(false, 3, source.faces.Get(3), geometry, sides, nextId, target));
    EXPECT_EQ(nextId, 21);
    EXPECT_TRUE(target.faces.Contains(20));

    // Side points missing for a triangle edge cannot make a patch.
    SolidModel::SidePoints partial;
    // Sides {1, 2} and {0, 2} are left out, and this raises an error even with the fold check off.
    partial.Set({0, 1}, sides.Get({0, 1}));
    EXPECT_THROW(source.SplitIntoFacets(false, 3, source.faces.Get(3), geometry, partial, nextId, target),
                 SolidModel::TopoFaceError);
}

// ids and uv run in parallel, one parameter point per loop entry, so the vertex where the spike
// starts is listed twice with the same uv. loopAfter matters only when removed is false.
struct SpikeCase {
    const char* name;
    List<int> ids;
    List<Vec2D> uv;
    bool removed;
    std::vector<int> loopAfter;
};

TEST(SolidModelFacets, LoopSpikes)
{
    // The spike is 11, 12, 11 in these loops. Tip (0.7, 0.05) lies below the triangle 10 11 13,
    // whose lowest side is at v = 0.1, and is cut. Tip (0.3, 0.3) lies within the quad from 0.1 to
    // 0.5 by 0.1 to 0.4 and stays as a slit. In the last loop just 10 and 11 would remain, which
    // bound no area, so the face goes.
    const SpikeCase cases[] = {
        {"tip outside the rest",
         {10, 11, 12, 11, 13},
         {Vec2D(0.1, 0.1), Vec2D(0.5, 0.1), Vec2D(0.7, 0.05), Vec2D(0.5, 0.1), Vec2D(0.1, 0.5)},
         false,
         {10, 11, 13}},
        {"tip inside the rest",
         {10, 11, 12, 11, 13, 14},
         {Vec2D(0.1, 0.1), Vec2D(0.5, 0.1), Vec2D(0.3, 0.3), Vec2D(0.5, 0.1), Vec2D(0.5, 0.4), Vec2D(0.1, 0.4)},
         false,
         {10, 11, 12, 11, 13, 14}},
        {"nothing but the spike", {10, 11, 12, 11}, {Vec2D(0.1, 0.1), Vec2D(0.5, 0.1), Vec2D(0.7, 0.05), Vec2D(0.5, 0.1)},
         true, {}},
    };
    const Trivex n(0, 0, 1);
    const CubicBezSurf flat(Trivex(0, 1, 0), Trivex(0, 0, 0), Trivex(1, 0, 0), n, n, n);
    for (const SpikeCase& c : cases) {
        SCOPED_TRACE(c.name);
        SolidModel model(0);
        model.AddFace(5, 1, Testing::UntriangulatedLoopFace(5, flat, c.ids, c.uv));
        model.RemoveLoopSpikes();
        if (c.removed) {
            EXPECT_FALSE(model.faces.Contains(5));
            EXPECT_FALSE(model.faceGeometry.Contains(5));
            continue;
        }
        ASSERT_TRUE(model.faces.Contains(5));
        // The loop in the topology and the vertexIds in the geometry are separate data and have to
        // shrink together.
        EXPECT_EQ(Vec(model.FaceVertices(5)), c.loopAfter);
        const TrimmedFace& face = model.faceGeometry.Get(5);
        EXPECT_EQ(Vec(face.vertexIds), c.loopAfter);
        EXPECT_EQ(face.paramPoints.Count(), face.vertexIds.Count());
        EXPECT_EQ(face.paramCurves.Count(), face.vertexIds.Count());
        EXPECT_TRUE(CheckSolidModel(model));
        if (c.loopAfter.size() == 3) {
            EXPECT_EQ(face.cartEdges.Count(), 0);
            // With the spike gone no face uses side 11-12, so its edge is removed. Vertex 12 keeps
            // an empty face list, and vertex 11, which was in the loop twice, lists the face once.
            EXPECT_FALSE(model.edges.Contains(model.FindEdgeId(11, 12)));
            EXPECT_EQ(model.vertexFaces.Get(12).Count(), 0);
            EXPECT_EQ(model.vertexFaces.Get(11).Count(), 1);
        }
    }
}

} // namespace
} // namespace Msh3D
