/*
 * Hinges two triangles on the edge 1-3 and reads back which edges and faces the model hands to its
 * search trees. The position of vertex 4 sets the bend at the shared edge, and that bend decides
 * whether the edge joins the four boundary edges in the curve tree. The face tree depends on
 * region ids instead, so these are changed on the finished model before the tree is built.
 */
#include "mesher/solid/SolidModel.h"
#include "mesher/tests/solid/SolidModelTestModels.h"

#include "geometry/SearchTreeBezCurve.h"
#include "geometry/SearchTreeSpline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using Msh3D::SolidModel;
using ZTools::Trivex;

// Two triangles 1-2-3 and 1-3-4 sharing the edge 1-3; the second folded
// about that edge by the given height of vertex 4.
void BuildHinge(SolidModel& model, const Trivex& fourth, int region1 = -1)
{
    const Trivex p1(0, 0, 0), p2(1, -1, 0), p3(2, 0, 0);
    // The first loop runs the shared edge from 3 to 1 and the second from 1 to 3, so the two
    // normals agree when vertex 4 lies in the plane.
    model.AddFacet(1, 1, 0, region1, 1, 2, 3, p1, p2, p3, false);
    model.AddFacet(2, 1, 0, region1, 1, 3, 4, p1, p3, fourth, false);
}

std::vector<int> TreeIds(const ZTools::SearchTreeBezCurve& tree)
{
    // Copied out because callers pass a tree whose owning pointer dies at the end of the same
    // statement.
    return std::vector<int>(tree.ids.begin(), tree.ids.end());
}

TEST(SolidModelTrees, EdgeCurveTreeEntries)
{
    SolidModel flat(0);
    BuildHinge(flat, Trivex(1, 1, 0));
    const int shared = flat.FindEdgeId(1, 3);
    std::vector<int> ids = TreeIds(*flat.BuildEdgeCurveTree());
    EXPECT_EQ(ids.size(), 4u) << "the four boundary edges";
    EXPECT_EQ(std::count(ids.begin(), ids.end(), shared), 0) << "a coplanar pair is no crease";

    SolidModel creased(0);
    BuildHinge(creased, Trivex(1, 0, 1));
    ids = TreeIds(*creased.BuildEdgeCurveTree());
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), creased.FindEdgeId(1, 3)), 1) << "a 90 degree crease";

    SolidModel gentle(0);
    // Vertex 4 rises 0.3 at a distance of 1 from the hinge line: atan(0.3) is about 16.7 degrees,
    // too little for a crease.
    BuildHinge(gentle, Trivex(1, 1, 0.3));
    EXPECT_EQ(TreeIds(*gentle.BuildEdgeCurveTree()).size(), 4u) << "a bend of 17 degrees";
}

TEST(SolidModelTrees, EdgeCurveTreeClosestPoints)
{
    SolidModel model(0);
    BuildHinge(model, Trivex(1, 0, 1));
    std::unique_ptr<ZTools::SearchTreeBezCurve> tree = model.BuildEdgeCurveTree();
    const int shared = model.FindEdgeId(1, 3);
    // The shared edge's curve runs between the vertices' positions.
    const ZTools::CubicBezCurve& curve = tree->curves.Get(shared);
    // The sum of both ends leaves open which of them the curve starts from.
    EXPECT_EQ(curve.Evaluate(0.0) + curve.Evaluate(1.0), Trivex(2, 0, 0));

    Trivex closest;
    tree->ClosestPoint(Trivex(1.0, 0.02, 0.01), closest);
    EXPECT_EQ(tree->lastId, shared);
    EXPECT_NEAR(closest.x, 1.0, 1e-9);
    EXPECT_NEAR(closest.y, 0.0, 1e-12);

    // Beyond an end the end point itself, not a point on the extension.
    Trivex end;
    ASSERT_TRUE(tree->ClosestPointOnItem(Trivex(3, 0, 0), shared, end));
    EXPECT_EQ(end, Trivex(2, 0, 0));
    ASSERT_TRUE(tree->ClosestPointOnItem(Trivex(-1, 0, 0), shared, end));
    EXPECT_EQ(end, Trivex(0, 0, 0));

    // Segments never hit a curve.
    ZTools::List<Trivex> hits;
    ZTools::List<ZTools::GeoSearchTree::IntType> types;
    tree->SegmentHits(Trivex(1, -1, -1), Trivex(1, 1, 1), 0.1, 0.1, 0.1, hits, types);
    EXPECT_EQ(hits.Count(), 0);
}

TEST(SolidModelTrees, FaceSurfaceTree)
{
    SolidModel outside(0);
    BuildHinge(outside, Trivex(1, 1, 0));
    // region1 is -1 by default, so the face now has no region on either side and drops out; with
    // both faces out there is no tree.
    outside.faces.Get(1).region0 = -1;
    outside.faces.Get(2).region0 = -1;
    EXPECT_EQ(outside.BuildFaceSurfaceTree(), nullptr);

    SolidModel model(0);
    BuildHinge(model, Trivex(1, 1, 0));
    model.faces.Get(1).region0 = -1;
    std::unique_ptr<ZTools::SearchTreeSpline> tree = model.BuildFaceSurfaceTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(std::vector<int>(tree->ids.begin(), tree->ids.end()), (std::vector<int>{2}));
}

} // namespace
