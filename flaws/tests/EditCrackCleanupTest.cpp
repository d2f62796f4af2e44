/*
 * Covers the work done on a crack after it has grown: deleting dangling faces, trimming fronts
 * that leave the body, filling notches in the boundary, and exporting the model. Each case damages
 * or extends a small grid crack, runs one clean-up call, and compares face and vertex counts with
 * those of the plain grid, in which a cell holds two faces. Deleting and trimming depend on a
 * box-shaped body that decides what lies outside, while notch filling also works without one. The
 * export is checked directly and again after a trip through the flaw file.
 */
#include "flaws/tests/EditCrackTestModels.h"

#include "base/tests/WarningCapture.h"

#include <gtest/gtest.h>

#include <sstream>

using ZTools::Dict;
using ZTools::EditCrackGeom;
using ZTools::FlawGeometry;
using ZTools::GridCrack;
using ZTools::GridVertexId;
using ZTools::List;
using ZTools::Trivex;

namespace {

/// Adds the flat face (a, b, c) over the model's vertex positions.
void AddFlatCleanupFace(EditCrackGeom& model, int a, int b, int c)
{
    model.AddFace(a, b, c, ZTools::FlatFlawPatch(model.vertices.Get(a), model.vertices.Get(b), model.vertices.Get(c)));
}

} // namespace

// The fold has to go when it is free and stay when one of its edges is a front, although it lies
// outside the body both times. Neither outcome may raise a warning.
TEST(EditCrackCleanup, DanglingFoldOutsideTheBodyIsDeleted)
{
    for (bool onFront : {false, true}) {
        SCOPED_TRACE(onFront);
        FlawGeometry flaw = GridCrack(2, 2);
        // The front uses edge 30-31, which belongs to the first fold face only, yet both faces
        // must be kept.
        if (onFront)
            flaw.fronts.Append(List<int>{30, 31});
        // A fold of two faces beyond the body's side x = 2.5.
        flaw.AddPatch(30, 31, 32, ZTools::FlatFlawPatch({3, 0, 0}, {4, 0, 0}, {3, 1, 0}));
        // Both faces lie on the same side of their shared edge 30-32 and face opposite ways, so
        // together they form a flat, folded flap.
        flaw.AddPatch(30, 32, 33, ZTools::FlatFlawPatch({3, 0, 0}, {3, 1, 0}, {4, 1, 0}));
        flaw.RebuildVertices();
        EditCrackGeom model(flaw, nullptr);
        const auto body = ZTools::EditCrackBoxBody({-1, -1, -1}, {2.5, 3, 1});
        ZTools::WarningCapture warnings;
        model.CleanAfterGrowth(body.get());
        // The grid has 8 faces and 9 vertices; the fold adds 2 faces and 4 vertices when it is
        // kept.
        EXPECT_EQ(model.faces.Count(), onFront ? 10 : 8);
        EXPECT_EQ(model.vertices.Count(), onFront ? 13 : 9);
        EXPECT_TRUE(warnings.Messages().empty());
        ZTools::ExpectConsistentModel(model);
    }
}

TEST(EditCrackCleanup, IsolatedFacesGoOnlyWhenOutside)
{
    EditCrackGeom model(GridCrack(2, 2), nullptr);
    // The vertices go in first because the helper reads the patch corners from the model. This
    // triangle floats within the body, the next one lies beyond its side x = 3.
    model.InsertVertex(40, {0.5, 0.5, 0.5});
    model.InsertVertex(41, {1.5, 0.5, 0.5});
    model.InsertVertex(42, {1.0, 1.5, 0.5});
    AddFlatCleanupFace(model, 40, 41, 42);
    model.InsertVertex(50, {5, 0, 0});
    model.InsertVertex(51, {6, 0, 0});
    model.InsertVertex(52, {5, 1, 0});
    AddFlatCleanupFace(model, 50, 51, 52);
    const auto body = ZTools::EditCrackBoxBody({-1, -1, -1}, {3, 3, 1});
    ZTools::WarningCapture warnings;
    model.DeleteDanglingFaces(*body);
    // Of the 8 + 2 faces only the outer one goes, and its vertices with it. The inner one is kept
    // and reported by a single warning.
    EXPECT_EQ(model.faces.Count(), 9);
    EXPECT_FALSE(model.vertices.Contains(50));
    EXPECT_TRUE(model.vertices.Contains(40));
    EXPECT_EQ(warnings.Messages(), std::vector<std::string>{"WARNING Dangling face detected but not deleted"});
}

TEST(EditCrackCleanup, TrimmingRemovesOutsideFacesAtTheFrontEnd)
{
    FlawGeometry flaw = GridCrack(4, 1);
    flaw.fronts.Append(ZTools::BottomRowFront(4));
    EditCrackGeom model(flaw, nullptr);
    const auto body = ZTools::EditCrackBoxBody({-1, -1, -1}, {2.5, 3, 1});
    Dict<int, int> trimmed;
    // A stale entry: TrimAfterGrowth has to empty the table before it notes the vertices it
    // trimmed.
    trimmed.Set(77, 0);
    model.TrimAfterGrowth(body.get(), trimmed);
    // One of the 8 faces goes and the front's end moves from x = 4 to x = 3. That new end is still
    // beyond the body's side at 2.5, so this call takes the front back by one edge and not all the
    // way to the body.
    EXPECT_EQ(model.faces.Count(), 7);
    EXPECT_EQ(trimmed.Count(), 1);
    EXPECT_TRUE(trimmed.Contains(GridVertexId(4, 0, 4)));
    const List<EditCrackGeom::FrontChain> chains = model.FrontChains();
    ASSERT_EQ(chains.Count(), 1);
    EXPECT_EQ(chains[0].second[-1], GridVertexId(3, 0, 4));
    ZTools::ExpectConsistentModel(model);

    // Without a body nothing happens, the table included.
    model.TrimAfterGrowth(nullptr, trimmed);
    EXPECT_EQ(trimmed.Count(), 1);
    EXPECT_EQ(model.faces.Count(), 7);
}

TEST(EditCrackCleanup, NotchesLargerThanTheReferenceAreFilled)
{
    for (bool smallFaces : {false, true}) {
        SCOPED_TRACE(smallFaces);
        EditCrackGeom model(GridCrack(4, 2), nullptr);
        // A V-shaped notch in the top side: the faces at (2, 2) go.
        const List<int> around = model.vertexFaces.Get(GridVertexId(2, 2, 4));
        for (int face : around)
            model.DeleteFace(face, true);
        // Small faces elsewhere lower the reference area below the notch's.
        if (smallFaces) {
            for (int face : {1, 2, 3})
                model.SplitFace(face);
        }
        // Counted after the splits, so that only faces added by the filling make the number grow.
        const int faces = model.faces.Count();
        model.CleanAfterGrowth(nullptr);
        // Without the small faces the notch is not larger than the reference area and stays open,
        // so the count must not change.
        EXPECT_EQ(model.faces.Count() > faces, smallFaces);
        for (auto entry : model.faces)
            EXPECT_GT(entry.value.patch.Normal(0.3, 0.3).z, 0.0) << "filled like its neighbours";
        ZTools::ExpectConsistentModel(model);
    }
    // The filling must also cope with a model that has no faces to take a reference area from.
    EditCrackGeom empty;
    empty.FillBoundaryNotches();
    EXPECT_EQ(empty.faces.Count(), 0);
}

TEST(EditCrackCleanup, ExportKeepsPatchesFrontsAndRadiiThroughTheFlawFile)
{
    FlawGeometry flaw = GridCrack(3, 3);
    flaw.fronts.Append(ZTools::BottomRowFront(3));
    List<int> top;
    for (int i = 3; i >= 0; --i)
        top.Append(GridVertexId(i, 3, 3));
    flaw.fronts.Append(top);
    flaw.templateParams.Radii.Clear();
    flaw.templateParams.Radii.Append(0.05);
    flaw.templateParams.Radii.Append(0.08);
    flaw.templateParams.NumRings = 4;
    flaw.symmetryFlag = true;
    flaw.symmetrySurfName = "SYM";
    flaw.symmetrySurfType = 1;
    flaw.biMaterialFlag = true;
    flaw.biMaterialAngle = 30.0;
    flaw.anchorNodes.Append(12);
    flaw.anchorPoints.Append({1, 1, 0});
    EditCrackGeom model(flaw, nullptr);
    // Only front 1 gets 6 rings; the exported value of 4 below shows that this setting is not the
    // one written.
    model.frontTemplates[1].NumRings = 6;
    // A third front added in the editor, without template parameters of its own.
    model.SetEdgeFront(model.edgeIds.Get(ZTools::SortedPair(GridVertexId(3, 1, 3), GridVertexId(3, 2, 3))), 5);
    model.SplitEdge(model.edgeIds.Get(ZTools::SortedPair(GridVertexId(0, 0, 3), GridVertexId(1, 0, 3))));

    const std::unique_ptr<FlawGeometry> exported = model.ToFlawGeometry();
    EXPECT_EQ(exported->flawKind, FlawGeometry::Crack);
    EXPECT_EQ(exported->patches.Count(), model.faces.Count());
    ASSERT_EQ(exported->fronts.Count(), 3);
    // Four vertices of the bottom row and the one from the split.
    EXPECT_EQ(exported->fronts[0].Count(), 5) << "front 0 with the split edge's new vertex";
    EXPECT_EQ(exported->fronts[2].Count(), 2);
    EXPECT_EQ(exported->templateParams.NumRings, 4)
        << "the last front added (5) has no parameters of its own and takes the first front's";
    ASSERT_EQ(exported->templateParams.Radii.Count(), 3);
    EXPECT_DOUBLE_EQ(exported->templateParams.Radii[0], 0.05);
    EXPECT_DOUBLE_EQ(exported->templateParams.Radii[1], 0.08);
    // The radius front 5 was left with, since none was set for it.
    EXPECT_DOUBLE_EQ(exported->templateParams.Radii[2], 0.01);
    EXPECT_TRUE(exported->symmetryFlag);
    EXPECT_EQ(exported->biMaterialAngle, 30.0);
    ASSERT_EQ(exported->anchorNodes.Count(), 1);
    // The anchor was given without a normal, and the entry for it says so.
    EXPECT_FALSE(exported->anchorNormals[0]);
    EXPECT_EQ(exported->frontGeometry.Count(), 3);

    std::stringstream file;
    exported->Write(file);
    const std::unique_ptr<FlawGeometry> read = FlawGeometry::ReadFile(file);
    const EditCrackGeom again(*read, nullptr);
    EXPECT_EQ(again.faces.Count(), model.faces.Count());
    EXPECT_EQ(again.vertices.Count(), model.vertices.Count());
    EXPECT_EQ(ZTools::ChainVertexSets(again).size(), 3u);
    // Front numbers are left out because 5 has become 2 in the file. The chains are compared by
    // their vertex ids, sorted so that their order does not matter either.
    std::vector<std::vector<int>> expected, actual;
    for (const auto& chain : ZTools::ChainVertexSets(model))
        expected.push_back(chain.second);
    for (const auto& chain : ZTools::ChainVertexSets(again))
        actual.push_back(chain.second);
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    EXPECT_EQ(actual, expected);
    EXPECT_DOUBLE_EQ(again.templateRadii.Get(0), 0.05);
    EXPECT_DOUBLE_EQ(again.templateRadii.Get(1), 0.08);
    EXPECT_DOUBLE_EQ(again.templateRadii.Get(2), 0.01);
    EXPECT_EQ(again.symmetrySurfName, "SYM");

    // The kind alone decides these exports, so models without faces are enough: 2 becomes a void,
    // and 1 a notch of the generic type.
    EditCrackGeom voidModel;
    voidModel.flawKind = 2;
    EXPECT_EQ(voidModel.ToFlawGeometry()->flawKind, FlawGeometry::Void);
    voidModel.flawKind = 1;
    EXPECT_EQ(voidModel.ToFlawGeometry()->notchType, FlawGeometry::GenericNotch);
}
