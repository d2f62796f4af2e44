#include "mesher/solid/SolidModel.h"
#include "mesher/tests/solid/SolidModelChecks.h"
#include "mesher/tests/solid/SolidModelTestModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using Msh3D::SolidModel;
using Msh3D::Testing::CheckSolidModel;
using Msh3D::Testing::FlatLoopFace;
using Msh3D::Testing::SolidModelCounters;
using Msh3D::Testing::Vec;
using ZTools::List;
using ZTools::Trivex;
using ZTools::Vec2D;

struct InsertAfterCase {
    int value;
    std::vector<int> list;
    int index;
    std::vector<int> expected;
};

TEST(SolidModelCorners, InsertAfter)
{
    const InsertAfterCase cases[] = {
        {7, {1, 2, 3}, 2, {1, 2, 3, 7}},
        {7, {1, 2, 3}, 0, {1, 7, 2, 3}},
        {7, {1, 2, 3}, 1, {1, 2, 7, 3}},
        {-4, {5}, 0, {5, -4}},
    };
    for (const InsertAfterCase& c : cases) {
        SCOPED_TRACE(c.index);
        List<int> list;
        for (int x : c.list)
            list.Append(x);
        SolidModel::InsertAfter(c.value, list, c.index);
        EXPECT_EQ(Vec(list), c.expected);
    }
}

// The face with the vertex loop in any rotation, or -1.
int CornerFaceWithLoop(const SolidModel& model, const std::vector<int>& loop)
{
    List<int> list;
    for (int v : loop)
        list.Append(v);
    return model.FindFaceByVertices(list);
}

// Flat faces on z = 0 (the (u, v) of a point is its x, y):
//   quad 1 (1 2 3 4) on the unit square, triangle 2 (2 5 3) across side 2-3,
//   triangle 3 (4 3 6) across side 3-4. Each loop starts `rotation` places
//   on, so that the corner 3 sits anywhere in it.
void AddRotatedFlatFace(SolidModel& model, int id, const std::vector<int>& ids, const std::vector<Vec2D>& points,
                        int rotation)
{
    List<int> loop;
    List<Vec2D> uv;
    const int n = static_cast<int>(ids.size());
    for (int i = 0; i < n; ++i) {
        loop.Append(ids[(i + rotation) % n]);
        uv.Append(points[(i + rotation) % n]);
    }
    model.AddFace(id, 1, FlatLoopFace(id, loop, uv, 0, -1));
}

void BuildCornerModel(SolidModel& model, int rotation = 0)
{
    AddRotatedFlatFace(model, 1, {1, 2, 3, 4}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, rotation);
    AddRotatedFlatFace(model, 2, {2, 5, 3}, {{1, 0}, {2, 0.5}, {1, 1}}, rotation);
    AddRotatedFlatFace(model, 3, {4, 3, 6}, {{0, 1}, {1, 1}, {0.5, 2}}, rotation);
}

void CheckNewCornerVertex(int rotation)
{
    SolidModel model(0);
    BuildCornerModel(model, rotation);
    const List<int> loopOf1 = model.faces.Get(1).edgeLoop;
    const SolidModelCounters before = SolidModelCounters::Of(model);
    const int side23 = model.FindEdgeId(2, 3);
    const int side34 = model.FindEdgeId(3, 4);
    const List<int> loopOf2 = model.faces.Get(2).edgeLoop;
    const List<int> loopOf3 = model.faces.Get(3).edgeLoop;

    const Trivex position(0.8, 0.8, 0.0);
    model.InsertCornerVertex(3, 1, 7, position);
    ASSERT_TRUE(CheckSolidModel(model, &before));

    // Face 1 runs d -> g -> c on its old edges; each neighbour runs through 3 and 7.
    EXPECT_EQ(CornerFaceWithLoop(model, {1, 2, 7, 4}), 1);
    EXPECT_EQ(Vec(model.faces.Get(1).edgeLoop), Vec(loopOf1));
    EXPECT_EQ(CornerFaceWithLoop(model, {2, 5, 3, 7}), 2);
    EXPECT_EQ(CornerFaceWithLoop(model, {3, 6, 4, 7}), 3);
    const int o = model.FindEdgeId(3, 7);
    ASSERT_EQ(o, model.lastEdgeId);
    EXPECT_EQ(model.edges.Get(o).vertex0, 3);
    EXPECT_EQ(model.edges.Get(o).vertex1, 7);
    // Face 2 runs 3 -> 7 along it, face 3 runs 7 -> 3.
    std::vector<int> uses = Vec(model.EdgeFaces(o));
    std::sort(uses.begin(), uses.end());
    EXPECT_EQ(uses, (std::vector<int>{-3, 2}));
    // Face 2 ran from 3 towards 2: the new edge goes before its side entry.
    // Face 3 ran from 4 to 3: the new edge goes after it, negated.
    List<int> expected2 = loopOf2;
    List<int> expected3 = loopOf3;
    for (int j = 0; j < expected2.Count(); ++j) {
        if (std::abs(expected2[j]) == side23) {
            expected2.Insert(j, o);
            break;
        }
    }
    for (int j = 0; j < expected3.Count(); ++j) {
        if (std::abs(expected3[j]) == side34) {
            SolidModel::InsertAfter(-o, expected3, j);
            break;
        }
    }
    EXPECT_EQ(Vec(model.faces.Get(2).edgeLoop), Vec(expected2));
    EXPECT_EQ(Vec(model.faces.Get(3).edgeLoop), Vec(expected3));
    EXPECT_EQ(model.FindEdgeId(2, 3), -1);
    EXPECT_EQ(model.FindEdgeId(2, 7), side23);

    const Msh3D::TrimmedFace& face1 = model.faceGeometry.Get(1);
    const int at = (2 + 4 - rotation) % 4;
    EXPECT_EQ(face1.vertexIds[at], 7);
    EXPECT_NEAR(face1.paramPoints[at].x, 0.8, 1e-9);
    EXPECT_NEAR(face1.paramPoints[at].y, 0.8, 1e-9);
    EXPECT_EQ(model.faceGeometry.Get(2).vertexIds.Count(), 4);
    EXPECT_EQ(model.faceGeometry.Get(3).vertexIds.Count(), 4);
    EXPECT_EQ(model.vertices.Get(7).position, position);
    EXPECT_EQ(model.maxVertexId, 7);
}

TEST(SolidModelCorners, NewCornerVertexJoinsBothNeighbours)
{
    for (int rotation = 0; rotation < 4; ++rotation) {
        SCOPED_TRACE(rotation);
        CheckNewCornerVertex(rotation);
    }
}

struct CollapseCase {
    const char* name;
    int g;                       // the neighbour of corner 3 it moves onto
    int keptSide[2];             // f's side that survives, re-pointed
    std::vector<int> face1;      // f's loop afterwards
    int neighbour;               // the face that gains g
    std::vector<int> neighbourLoop;
    int untouched;               // the face across the collapsed side
    int collapsed[2];            // the collapsed side's vertex pair
};

void CheckCollapse(const CollapseCase& c, int rotation)
{
    SolidModel model(0);
    BuildCornerModel(model, rotation);
    const SolidModelCounters before = SolidModelCounters::Of(model);
    const int kept = model.FindEdgeId(c.keptSide[0], c.keptSide[1]);
    const int collapsed = model.FindEdgeId(c.collapsed[0], c.collapsed[1]);
    const List<int> untouchedLoop = model.faces.Get(c.untouched).edgeLoop;
    const int lastEdge = model.lastEdgeId;

    model.InsertCornerVertex(3, 1, c.g, model.vertices.Get(c.g).position);
    ASSERT_TRUE(CheckSolidModel(model, &before));
    EXPECT_EQ(model.lastEdgeId, lastEdge);
    EXPECT_EQ(CornerFaceWithLoop(model, c.face1), 1);
    EXPECT_EQ(model.faces.Get(1).edgeLoop.Count(), 3);
    // The kept side now joins g and f's next corner.
    EXPECT_EQ(model.FindEdgeId(c.g, c.keptSide[0] == 3 ? c.keptSide[1] : c.keptSide[0]), kept);
    // The collapsed side carries the neighbours on both sides but not f.
    List<int> faces;
    for (int use : model.EdgeFaces(collapsed))
        faces.Append(std::abs(use));
    EXPECT_EQ(faces.Count(), 2);
    for (int f : faces)
        EXPECT_NE(f, 1);
    EXPECT_EQ(CornerFaceWithLoop(model, c.neighbourLoop), c.neighbour);
    EXPECT_EQ(Vec(model.faces.Get(c.untouched).edgeLoop), Vec(untouchedLoop));

    const Msh3D::TrimmedFace& face1 = model.faceGeometry.Get(1);
    EXPECT_EQ(face1.paramPoints.Count(), 3);
    EXPECT_EQ(face1.paramCurves.Count(), 3);
    EXPECT_EQ(face1.edgeTags.Count(), 3);
    EXPECT_EQ(face1.paramTriangles.Count(), 1);
    EXPECT_EQ(model.faceGeometry.Get(c.neighbour).vertexIds.Count(), 4);
    EXPECT_EQ(model.vertexFaces.Find(3)->Count(), 2);
    // The side that spans the collapsed corner runs straight between its ends.
    for (int side = 0; side < 3; ++side) {
        const ZTools::BSpline3D& curve = face1.paramCurves[side];
        const Vec2D& from = face1.paramPoints[side];
        const Vec2D& to = face1.paramPoints[(side + 1) % 3];
        EXPECT_NEAR(curve.Evaluate(0).x, from.x, 1e-9);
        EXPECT_NEAR(curve.Evaluate(0).y, from.y, 1e-9);
        EXPECT_NEAR(curve.Evaluate(1).x, to.x, 1e-9);
        EXPECT_NEAR(curve.Evaluate(1).y, to.y, 1e-9);
    }
}

TEST(SolidModelCorners, CornerOntoItsNeighbourCollapsesASide)
{
    const CollapseCase cases[] = {
        {"onto d", 2, {3, 4}, {1, 2, 4}, 3, {2, 3, 6, 4}, 2, {2, 3}},
        {"onto c", 4, {2, 3}, {1, 2, 4}, 2, {2, 5, 3, 4}, 3, {3, 4}},
    };
    for (const CollapseCase& c : cases) {
        for (int rotation = 0; rotation < 4; ++rotation) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(rotation);
            CheckCollapse(c, rotation);
        }
    }
}

TEST(SolidModelCorners, PatchCornerNamesTheVertexThatReplacedIt)
{
    // g 7 is a new vertex; 2 and 4 are the corner's neighbours on face 1.
    for (int g : {7, 2, 4}) {
        // In these rotations vertex 3 is one of face 1's patch corners.
        for (int rotation = 0; rotation < 3; ++rotation) {
            SCOPED_TRACE(g);
            SCOPED_TRACE(rotation);
            SolidModel model(0);
            BuildCornerModel(model, rotation);
            const int* corners = model.faceGeometry.Get(1).cornerVertices;
            std::vector<int> expected(corners, corners + 3);
            ASSERT_NE(std::find(expected.begin(), expected.end(), 3), expected.end());
            std::replace(expected.begin(), expected.end(), 3, g);
            const Trivex position = g == 7 ? Trivex(0.8, 0.8, 0.0) : model.vertices.Get(g).position;
            model.InsertCornerVertex(3, 1, g, position);
            const int* after = model.faceGeometry.Get(1).cornerVertices;
            EXPECT_EQ(std::vector<int>(after, after + 3), expected);
        }
    }
}

TEST(SolidModelCorners, CornerNotOnTheFaceChangesNothing)
{
    SolidModel model(0);
    BuildCornerModel(model);
    const int lastEdge = model.lastEdgeId;
    const List<int> loop = model.faces.Get(1).edgeLoop;
    EXPECT_THROW(model.InsertCornerVertex(5, 1, 9, Trivex(0, 0, 0)), SolidModel::TopoUpdateError);
    EXPECT_THROW(model.InsertCornerVertex(3, 99, 9, Trivex(0, 0, 0)), SolidModel::TopoUpdateError);
    EXPECT_THROW(model.InsertCornerVertex(3, 1, 3, Trivex(0, 0, 0)), SolidModel::TopoUpdateError);
    EXPECT_EQ(model.lastEdgeId, lastEdge);
    EXPECT_EQ(Vec(model.faces.Get(1).edgeLoop), Vec(loop));
    EXPECT_FALSE(model.vertices.Contains(9));
    EXPECT_TRUE(CheckSolidModel(model));
}

} // namespace
