#include "gui/dialogs/model/SurfFaces.h"

#include "gui/dialogs/tests/model/BrickModels.h"

#include "femodel/ElemFaces.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace ZTools;
using BrickModels::NodeId;
using BrickModels::Sorted;

namespace {

Dict<int, int> AllNodes(const FemModel& model)
{
    Dict<int, int> ids;
    for (const auto& entry : model.nodes)
        ids.Set(entry.key, 0);
    return ids;
}

int FaceIndexOf(const SurfFaces& faces, int code)
{
    for (int f = 0; f < faces.Faces().Count(); ++f)
        if (faces.Faces()[f].faceCode == code)
            return f;
    return -1;
}

int SurfaceOfFace(const SurfFaces& faces, int code)
{
    const int f = FaceIndexOf(faces, code);
    for (int s = 0; s < faces.SurfaceCount(); ++s)
        if (faces.SurfaceFaces(s).Contains(f))
            return s;
    return -1;
}

/// A vertical ray through (x, y) from z = 5 down to z = -5.
Z3DView::PickRay DownAt(double x, double y)
{
    Z3DView::PickRay ray;
    ray.nearPoint = Trivex(x, y, 5.0);
    ray.farPoint = Trivex(x, y, -5.0);
    ray.nearWidth = ray.farWidth = 0.01;
    return ray;
}

struct Built {
    FemModel model;
    SurfFaces faces;
    explicit Built(double degrees)
    {
        BrickModels::TwoBricks(model, degrees);
        faces.SetModel(&model);
        faces.BuildFaces(model);
    }
};

} // namespace

TEST(SurfFaces, GroupsAcrossSmoothEdgesOnly)
{
    // Top faces 20 degrees apart join; 40 degrees apart they stay two surfaces.
    // The other faces: bottom, front and back pairs are coplanar, the ends alone.
    struct Case {
        double degrees;
        int surfaces;
    };
    for (const Case& c : {Case{20.0, 6}, Case{40.0, 7}}) {
        Built b(c.degrees);
        ASSERT_EQ(b.faces.Faces().Count(), 10);
        const auto range = b.faces.GroupFaces(AllNodes(b.model), true);
        EXPECT_EQ(range.first, 0);
        EXPECT_EQ(range.second, c.surfaces) << c.degrees;
        EXPECT_EQ(SurfaceOfFace(b.faces, 11) == SurfaceOfFace(b.faces, 21), c.degrees < 30.0);
        // The shared face of the two bricks is interior.
        EXPECT_EQ(FaceIndexOf(b.faces, 15), -1);
        EXPECT_EQ(FaceIndexOf(b.faces, 24), -1);

        b.faces.SelectAll();
        List<int> codes;
        b.faces.SelectedFaceCodes(codes);
        EXPECT_EQ(Sorted(codes), (std::vector<int>{10, 11, 12, 13, 14, 20, 21, 22, 23, 25}));
    }
}

TEST(SurfFaces, CandidateFacesFollowTheAllCornersFlag)
{
    // Brick 1's corners only: with all corners required, brick 2's faces stay out;
    // with one corner enough, every face touching them joins.
    Built b(0.0);
    Dict<int, int> brickOne;
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < 2; ++i)
                brickOne.Set(NodeId(i, j, k), 0);
    b.faces.GroupFaces(brickOne, true);
    int inSurface = 0;
    for (const SurfFaces::Face& face : b.faces.Faces())
        inSurface += face.inSurface ? 1 : 0;
    EXPECT_EQ(inSurface, 5);

    Built loose(0.0);
    loose.faces.GroupFaces(brickOne, false);
    inSurface = 0;
    for (const SurfFaces::Face& face : loose.faces.Faces())
        inSurface += face.inSurface ? 1 : 0;
    EXPECT_EQ(inSurface, 9); // all but brick 2's far end
}

TEST(SurfFaces, SelectionCountsFacesPerSurface)
{
    Built b(40.0);
    b.faces.GroupFaces(AllNodes(b.model), true);
    List<int> codes;

    // A code given twice counts twice and survives one unselect.
    b.faces.SelectFaceCodes(List<int>{11, 11, 999});
    const int listed = b.faces.SurfaceCount() - 1;
    EXPECT_TRUE(b.faces.IsSurfaceSelected(listed));
    EXPECT_EQ(b.faces.Faces()[FaceIndexOf(b.faces, 11)].count, 2);
    b.faces.SetSurfaceSelected(listed, false);
    b.faces.SelectedFaceCodes(codes);
    EXPECT_EQ(Sorted(codes), std::vector<int>{11});
    b.faces.ClearSelection();

    // A face of two selected surfaces survives unselecting one of them.
    const int grouped = SurfaceOfFace(b.faces, 10); // the bottom: faces 10 and 20
    Dict<int, int> bottomOfBrickOne;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            bottomOfBrickOne.Set(NodeId(i, j, 0), 0);
    const int extra = b.faces.AddSurfaceFromNodes(bottomOfBrickOne, true, false);
    b.faces.SetSurfaceSelected(grouped, true);
    b.faces.SetSurfaceSelected(extra, true);
    b.faces.SetSurfaceSelected(-1, false); // the surface appended last, `extra`
    b.faces.SelectedFaceCodes(codes);
    EXPECT_EQ(Sorted(codes), (std::vector<int>{10, 20}));
    EXPECT_FALSE(b.faces.IsSurfaceSelected(extra));

    // After SelectAll, unselecting a surface clears every one of its faces,
    // also the one another surface holds.
    b.faces.ClearSelection();
    b.faces.SelectAll();
    b.faces.SetSurfaceSelected(extra, false);
    b.faces.SelectedFaceCodes(codes);
    EXPECT_TRUE(std::find(codes.begin(), codes.end(), 10) == codes.end());
    EXPECT_TRUE(std::find(codes.begin(), codes.end(), 20) != codes.end());
    b.faces.SetSurfaceSelected(grouped, false);
    b.faces.SelectedFaceCodes(codes);
    EXPECT_TRUE(std::find(codes.begin(), codes.end(), 20) == codes.end());
    EXPECT_EQ(b.faces.Faces()[FaceIndexOf(b.faces, 10)].count, 0);
}

TEST(SurfFaces, NodeCollectionSurfacesCountTheirNodes)
{
    // A node-collection surface carries its nodes: ids the model lacks are dropped,
    // and selecting it reports faces' corners and the collection's nodes once each.
    Built b(0.0);
    Dict<int, int> nodes;
    nodes.Set(NodeId(0, 0, 0), 0);
    nodes.Set(NodeId(2, 1, 1), 0);
    nodes.Set(4242, 0);
    const int s = b.faces.AddSurfaceFromNodes(nodes, true, false);
    b.faces.SetSurfaceSelected(s, true);
    List<int> selected;
    b.faces.SelectedNodes(selected);
    EXPECT_EQ(Sorted(selected), (std::vector<int>{NodeId(0, 0, 0), NodeId(2, 1, 1)}));
    EXPECT_FALSE(b.faces.NodeCounts().Contains(4242));
    b.faces.SetSurfaceSelected(s, false);
    b.faces.SelectedNodes(selected);
    EXPECT_EQ(selected.Count(), 0);
    b.faces.SelectNodes(List<int>{NodeId(1, 0, 0)});
    b.faces.SelectedNodes(selected);
    EXPECT_EQ(Sorted(selected), std::vector<int>{NodeId(1, 0, 0)});
}

TEST(SurfFaces, QuadraticFaceGivesItsCornersOnly)
{
    FemModel model;
    BrickModels::QuadraticBrick(model);
    SurfFaces faces;
    faces.SetModel(&model);
    faces.BuildFaces(model);
    ASSERT_EQ(faces.Faces().Count(), 6);
    faces.GroupFaces(AllNodes(model), true);
    EXPECT_EQ(faces.SurfaceCount(), 6);
    faces.SetSurfaceSelected(SurfaceOfFace(faces, Fem::FaceCode(1, 1)), true);
    List<int> selected;
    faces.SelectedNodes(selected);
    EXPECT_EQ(Sorted(selected), (std::vector<int>{5, 6, 7, 8}));
}

TEST(SurfFaces, PickGivesTheNearerFacesSurface)
{
    Built b(0.0);
    // Only the bottom faces form a surface: the top face in front hides them.
    Dict<int, int> bottom;
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j < 2; ++j)
            bottom.Set(NodeId(i, j, 0), 0);
    b.faces.GroupFaces(bottom, true);
    EXPECT_EQ(b.faces.PickSurface(DownAt(0.5, 0.5)), -1);
    // Once the tops are grouped too, the nearer top face's surface is picked.
    b.faces.GroupFaces(AllNodes(b.model), true);
    const int top = b.faces.PickSurface(DownAt(0.5, 0.5));
    EXPECT_EQ(top, SurfaceOfFace(b.faces, 11));
    EXPECT_NE(top, SurfaceOfFace(b.faces, 10));
    // A ray from below meets the bottom first; a ray beside the model meets nothing.
    Z3DView::PickRay up = DownAt(1.5, 0.5);
    std::swap(up.nearPoint, up.farPoint);
    EXPECT_EQ(b.faces.PickSurface(up), SurfaceOfFace(b.faces, 20));
    EXPECT_EQ(b.faces.PickSurface(DownAt(3.0, 0.5)), -1);
}

TEST(SurfFaces, RebuildForAnotherModelDropsTheOldSurfaces)
{
    // Surfaces, counts and pick boxes index faces by position, so a rebuild for a
    // smaller model must not leave them behind.
    Built b(0.0);
    b.faces.GroupFaces(AllNodes(b.model), true);
    b.faces.SelectAll();
    b.faces.SelectNode(NodeId(2, 0, 0));
    EXPECT_NE(b.faces.PickSurface(DownAt(1.5, 0.5)), -1);

    FemModel small;
    BrickModels::QuadraticBrick(small);
    b.faces.SetModel(&small);
    b.faces.BuildFaces(small);
    EXPECT_EQ(b.faces.SurfaceCount(), 0);
    List<int> out;
    b.faces.SelectedFaceCodes(out);
    EXPECT_EQ(out.Count(), 0);
    b.faces.SelectedNodes(out);
    EXPECT_EQ(out.Count(), 0);
    b.faces.SetSurfaceSelected(0, true); // no surfaces: nothing happens
    EXPECT_EQ(b.faces.PickSurface(DownAt(0.5, 0.5)), -1);
    b.faces.GroupFaces(AllNodes(small), true);
    EXPECT_EQ(b.faces.PickSurface(DownAt(0.5, 0.5)), SurfaceOfFace(b.faces, 11));
}

TEST(SurfFaces, EdgesAndSlivers)
{
    Built b(0.0);
    Dict<Pair<int, int>, int> edges;
    b.faces.CollectEdges(edges);
    EXPECT_EQ(edges.Count(), 20); // 12 per brick, the 4 of the shared face once
    for (const auto& entry : edges)
        EXPECT_LT(entry.key.first, entry.key.second);

    List<int> slivers;
    EXPECT_FALSE(b.faces.FindSliverFaces(0.3, slivers));
    // A brick squashed to a thickness of 0.01 has four sliver faces round its sides.
    FemModel flat;
    BrickModels::TwoBricks(flat, 0.0);
    for (auto entry : flat.nodes)
        entry.value.position.z *= 0.01;
    SurfFaces thin;
    thin.BuildFaces(flat);
    EXPECT_TRUE(thin.FindSliverFaces(0.1, slivers));
}
