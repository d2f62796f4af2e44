/*
 * Checks two operations on the vertices of a SolidModel: moving a vertex of one face, which may
 * reshape the patch, shift the vertex's parameter point or do nothing, and reseating a vertex on
 * the faces around it. Position, parameter loop, control points and edge curves are separate data
 * that describe the same vertex, so they are compared with each other after a move.
 */
#include "mesher/solid/SolidModel.h"
#include "mesher/tests/solid/SolidModelChecks.h"
#include "mesher/tests/solid/SolidModelTestModels.h"
#include "geometry/tests/GeometryTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Msh3D::SolidModel;
using Msh3D::TrimmedFace;
using Msh3D::Testing::AddTetraFacet;
using Msh3D::Testing::BuildTetrahedron;
using Msh3D::Testing::CheckSolidModel;
using Msh3D::Testing::FlatLoopFace;
using Msh3D::Testing::Vec;
using ZTools::List;
using ZTools::Trivex;
using ZTools::Vec2D;


// A flat quad 1 2 3 6 on the patch S(u, v) = (u, v, 0); vertex 6 is no patch corner.
void AddFlatQuad(SolidModel& model)
{
    model.AddFace(1, 1, FlatLoopFace(1, {1, 2, 3, 6}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0, -1));
}

TEST(SolidModelMove, MovingACornerMovesTheControlNetByTheCornerWeights)
{
    const double third = 0.333333333333333;
    const double twoThirds = 0.666666666666667;
    // Row c holds the barycentric weight of patch corner c at the ten control points, so the
    // corner's own point moves by the full delta and the opposite side stays put. With corner 0
    // moved by (0.1, -0.05, 0.2), control point 1 moves by two thirds of that and points 6 to 9
    // not at all. The columns add up to 1.
    const double weights[3][10] = {
        {1, twoThirds, twoThirds, third, third, third, 0, 0, 0, 0},
        {0, third, 0, twoThirds, third, 0, 1, twoThirds, third, 0},
        {0, 0, third, 0, third, twoThirds, 0, third, twoThirds, 1},
    };
    const int cornerVertex[3] = {1, 3, 2};  // face 1 of the tetrahedron runs 1 3 2
    for (int corner = 0; corner < 3; ++corner) {
        SCOPED_TRACE(corner);
        SolidModel model(0);
        BuildTetrahedron(model);
        // A copy, because the move rewrites the face in place and the old control points are
        // needed for the comparison.
        const TrimmedFace before = model.faceGeometry.Get(1);
        const Trivex delta(0.1, -0.05, 0.2);
        const int v = cornerVertex[corner];
        const Trivex target = model.vertices.Get(v).position + delta;

        model.MoveFaceVertex(1, v, target);
        const TrimmedFace& after = model.faceGeometry.Get(1);
        for (int k = 0; k < 10; ++k) {
            SCOPED_TRACE(k);
            ExpectNear(after.surface.controlPoints[k],
                       before.surface.controlPoints[k] + delta * weights[corner][k], 1e-15);
        }
        EXPECT_EQ(model.vertices.Get(v).position, target);
        // The parameter points still have to lead to the three vertices, the two unmoved ones
        // included.
        for (int k = 0; k < 3; ++k) {
            const Vec2D& uv = after.paramPoints[k];
            ExpectNear(after.surface.Evaluate(uv.x, uv.y), model.vertices.Get(after.vertexIds[k]).position, 1e-9);
        }
        ASSERT_EQ(after.cartEdges.Count(), 3);
        // Edge curve k starts at loop vertex k, so the moved corner is found at parameter 0.
        ExpectNear(after.cartEdges[corner].Evaluate(0.0), target, 1e-9);
        EXPECT_TRUE(CheckSolidModel(model));
    }
}

TEST(SolidModelMove, MovingASideVertexKeepsThePatch)
{
    SolidModel model(0);
    AddFlatQuad(model);
    const TrimmedFace before = model.faceGeometry.Get(1);
    const Trivex target(0.1, 0.9, 0.0);

    model.MoveFaceVertex(1, 6, target);
    const TrimmedFace& after = model.faceGeometry.Get(1);
    // Compared for exact equality: moving this vertex may not touch the control points, not even
    // by rounding.
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(after.surface.controlPoints[k], before.surface.controlPoints[k]);
    // The patch maps (u, v) to (u, v, 0), so the target (0.1, 0.9, 0) gives the new parameter
    // point directly.
    EXPECT_NEAR(after.paramPoints[3].x, 0.1, 1e-9);
    EXPECT_NEAR(after.paramPoints[3].y, 0.9, 1e-9);
    // Side 3 starts at the vertex, side 2 ends there; the far ends stay.
    ExpectNear(after.paramCurves[3].Evaluate(0.0), Trivex(0.1, 0.9, 0), 1e-9);
    ExpectNear(after.paramCurves[3].Evaluate(1.0), Trivex(0, 0, 0), 1e-9);
    ExpectNear(after.paramCurves[2].Evaluate(0.0), Trivex(1, 1, 0), 1e-9);
    ExpectNear(after.paramCurves[2].Evaluate(1.0), Trivex(0.1, 0.9, 0), 1e-9);
    // Side 0 runs from vertex 1 to vertex 2 and does not touch vertex 6, so it keeps its end.
    ExpectNear(after.paramCurves[0].Evaluate(1.0), Trivex(1, 0, 0), 1e-12);
    ASSERT_EQ(after.cartEdges.Count(), 4);
    ExpectNear(after.cartEdges[3].Evaluate(0.0), target, 1e-9);
    EXPECT_TRUE(CheckSolidModel(model));
}

TEST(SolidModelMove, MoveWithoutEffect)
{
    SolidModel model(0);
    BuildTetrahedron(model);
    const Trivex position = model.vertices.Get(4).position;
    model.MoveFaceVertex(1, 4, Trivex(5, 5, 5));  // vertex 4 is not on face 1
    EXPECT_EQ(model.vertices.Get(4).position, position);
    // Vertex 4 is a corner of face 2, so here the missing geometry is what stops the move.
    model.faceGeometry.Remove(2);
    model.MoveFaceVertex(2, 4, Trivex(5, 5, 5));  // no geometry
    EXPECT_EQ(model.vertices.Get(4).position, position);
}

TEST(SolidModelMove, ReseatVertex)
{
    SolidModel model(0);
    BuildTetrahedron(model);
    AddTetraFacet(model, 5, 2, 3, 5, 1, -1);
    model.vertices.Get(5).position = Trivex(1, 1, 0);
    // Two extra entries for face 1, which reseating has to reduce to one.
    model.vertexFaces.Get(1).Append(1);
    model.vertexFaces.Get(1).Append(1);
    // The edge curves are built first, so the zero counts below show that reseating dropped them.
    for (int f : {1, 2, 4, 5})
        model.faceGeometry.Get(f).BuildCartEdges(-1.0);

    model.ReseatVertex(1, 1);
    EXPECT_EQ(Vec(model.vertexFaces.Get(1)), (std::vector<int>{1, 2, 4}));
    // The faces around vertex 1 still meet at the origin, so reseating leaves its position there
    // up to rounding.
    ExpectNear(model.vertices.Get(1).position, Trivex(0, 0, 0), 1e-12);
    for (int f : {1, 2, 4}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(model.faceGeometry.Get(f).cartEdges.Count(), 0);
    }

    // A vertex of one face stays where it is; the face still re-projects it.
    model.ReseatVertex(5, 5);
    EXPECT_EQ(model.vertices.Get(5).position, Trivex(1, 1, 0));
    EXPECT_EQ(model.faceGeometry.Get(5).cartEdges.Count(), 0);
    EXPECT_TRUE(CheckSolidModel(model));
}

} // namespace
