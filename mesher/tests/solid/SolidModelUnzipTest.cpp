/*
 * Opens cracks by splitting shared edges and vertices, and checks the table that groups ids into
 * classes. UnzipFaceEdges comes first: it sorts the faces around each side of a flank into runs
 * and gives all but one run an edge of their own. UnzipVertex then separates the fans of faces
 * that no longer hang together at a corner, taking new ids from the caller or from a counter.
 * CollectFanAtVertex, the walk from face to face around one vertex, is tested directly at the end.
 * After most steps the whole model is checked for consistency.
 */
#include "mesher/solid/IdClassTable.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/tests/solid/SolidModelChecks.h"
#include "mesher/tests/solid/SolidModelCrackBoxModel.h"
#include "mesher/tests/solid/SolidModelTestModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace Msh3D {
namespace {

using Testing::CheckSolidModel;
using Testing::SolidModelCounters;
using Testing::Vec;
using ZTools::List;
using ZTools::UPair;

// The class must exist in the table. Collecting into a set makes the comparison independent of the
// order in which ids joined.
std::set<int> UnzipClassIds(const IdClassTable& table, int cls)
{
    std::set<int> ids;
    for (const auto entry : table.members.Get(cls))
        ids.insert(entry.key);
    return ids;
}

TEST(IdClassTable, JoinMergesClasses)
{
    IdClassTable table;
    table.Join(1, 2);
    table.Join(3, 4);
    EXPECT_NE(table.ClassOf(1), table.ClassOf(3));
    // Joins one member from each class, which must pull 1 and 4 along as well and leave a single
    // class.
    table.Join(2, 3);
    ASSERT_EQ(table.members.Count(), 1);
    const int cls = table.ClassOf(1);
    EXPECT_EQ(UnzipClassIds(table, cls), (std::set<int>{1, 2, 3, 4}));
    for (int id : {1, 2, 3, 4})
        EXPECT_EQ(table.ClassOf(id), cls);
    // A newcomer joins the class of its partner, from either side.
    table.Join(5, 4);
    table.Join(1, 6);
    // Uses the class number read before the newcomers joined, so it also shows that an existing
    // class keeps its number.
    EXPECT_EQ(UnzipClassIds(table, cls), (std::set<int>{1, 2, 3, 4, 5, 6}));
    // An id that was never joined has class -1.
    EXPECT_EQ(table.ClassOf(9), -1);
}

TEST(IdClassTable, JoinWithItselfMakesClassOfOne)
{
    IdClassTable table;
    table.Join(7, 7);
    ASSERT_EQ(table.members.Count(), 1);
    EXPECT_EQ(UnzipClassIds(table, table.ClassOf(7)), (std::set<int>{7}));
    table.Join(7, 7);
    EXPECT_EQ(table.members.Count(), 1);
    // Only one class number was issued, so the repeated join used up none.
    EXPECT_EQ(table.nextClass, 1);
}

// The edge split off `parent` over the same vertex pair, or 0.
int SplitOffEdge(const SolidModel& model, int a, int b, int parent)
{
    for (const auto entry : model.edges) {
        const SolidModel::EdgeKey key = SolidModel::EdgeKey::Of(entry.value.vertex0, entry.value.vertex1);
        // A split edge names itself as its parentEdge, so without the first condition the parent
        // could be returned as its own offshoot.
        if (entry.key != parent && key == SolidModel::EdgeKey::Of(a, b) && entry.value.parentEdge == parent)
            return entry.key;
    }
    return 0;
}

// The ids keep their signs, so a comparison covers the direction of each use as well as the face;
// only the order is dropped.
std::set<int> FacesOnEdge(const SolidModel& model, int edgeId)
{
    std::set<int> faces;
    for (int use : model.EdgeFaces(edgeId))
        faces.insert(use);
    return faces;
}

TEST(SolidModelUnzip, CrackFlankEdgesSplitIntoRuns)
{
    using namespace Testing;
    SolidModel model(0);
    BuildCrackBox(model);
    ASSERT_TRUE(CheckSolidModel(model));
    const int mouth = model.FindEdgeId(kCrackFrontTop, kCrackBackTop);
    const int front = model.FindEdgeId(kCrackFrontLow, kCrackBackLow);
    const int lastEdge = model.lastEdgeId;
    const SolidModelCounters before = SolidModelCounters::Of(model);

    // The lists start with entries of their own, to tell appending from starting afresh.
    List<int> cutCorners{99};
    List<int> otherCorners;
    List<UPair<int>> keptSides{{1, 2}};
    model.UnzipFaceEdges(kRightFlank, kLeftFlank, cutCorners, otherCorners, keptSides);

    // The corner lists are appended to; the kept sides start empty.
    EXPECT_EQ(Vec(cutCorners), (std::vector<int>{99, kCrackBackTop, kCrackFrontTop}));
    EXPECT_EQ(Vec(otherCorners), (std::vector<int>{kCrackFrontLow, kCrackBackLow}));
    ASSERT_EQ(keptSides.Count(), 1);  // the crack front borders only the body
    EXPECT_EQ(keptSides[0], (UPair<int>{kCrackFrontLow, kCrackBackLow}));

    // Three mouth sides, each into two runs: the left flank's run moves to a
    // new edge, the old edge keeps the right flank's run.
    EXPECT_EQ(model.lastEdgeId, lastEdge + 3);
    const int newMouth = SplitOffEdge(model, kCrackFrontTop, kCrackBackTop, mouth);
    ASSERT_NE(newMouth, 0);
    // Each run pairs a flank with the outer face next to it, used in opposite directions: face 3
    // with the left flank, face 4 with the right.
    EXPECT_EQ(FacesOnEdge(model, newMouth), (std::set<int>{3, -kLeftFlank}));
    EXPECT_EQ(FacesOnEdge(model, mouth), (std::set<int>{-4, kRightFlank}));
    // An edge that was cut becomes its own parent, while the uncut crack front keeps 0.
    EXPECT_EQ(model.edges.Get(mouth).parentEdge, mouth);
    EXPECT_FALSE(model.edges.Get(mouth).ordered);
    EXPECT_EQ(model.edges.Get(front).parentEdge, 0);
    // Two edges now join the same vertex pair, and the lookup by vertices must still give the old
    // one.
    EXPECT_EQ(model.FindEdgeId(kCrackFrontTop, kCrackBackTop), mouth);
    // Two runs only: no forced edges.
    EXPECT_EQ(model.unzippedEdges.Count(), 0);
    EXPECT_TRUE(CheckSolidModel(model, &before));

    // The mate's sides are done now: nothing more is cut.
    List<int> mateCut;
    List<int> mateOther;
    model.UnzipFaceEdges(kLeftFlank, kRightFlank, mateCut, mateOther, keptSides);
    EXPECT_EQ(model.lastEdgeId, lastEdge + 3);
    EXPECT_EQ(Vec(mateCut).size(), 2u);
    // Still one, not two, because the list is emptied at the start of the second call too.
    EXPECT_EQ(keptSides.Count(), 1);
    // No face has the id 77, and an unknown mate is reported by an exception.
    EXPECT_THROW(model.UnzipFaceEdges(kLeftFlank, 77, mateCut, mateOther, keptSides), SolidModel::TopoFaceError);
}

// Six fins around the edge from vertex 1 (origin) to vertex 2 (0, 0, 1): fin k
// (face k + 1) at 60k degrees. Sectors between fins: 0-60 region 0, 120-180
// region 1, 240-300 region 2, the others empty.
void BuildFinFan(SolidModel& model)
{
    // Entry k is the sector between fin k and the next. Fin 0 (face 1) gets region0 = entry 0 = 0
    // and region1 = entry 5 = -1; fin 1 (face 2) gets -1 and 0. So faces 1 and 2 enclose region 0,
    // faces 3 and 4 region 1, and faces 5 and 6 region 2.
    const int sectorRegion[6] = {0, -1, 1, -1, 2, -1};
    for (int k = 0; k < 6; ++k) {
        const double angle = k * 3.14159265358979323846 / 3.0;
        const ZTools::Trivex tip(std::cos(angle), std::sin(angle), 0.5);
        // The patch normal turns counter-clockwise about the edge: region0 is
        // the sector after the fin, region1 the one before.
        model.AddFacet(k + 1, 1, sectorRegion[k], sectorRegion[(k + 5) % 6], 1, 2, k + 3, {0, 0, 0}, {0, 0, 1}, tip,
                       false);
    }
}

TEST(SolidModelUnzip, EdgeOfThreeRunsGivesForcedEdges)
{
    // A run is the pair of fins around one filled sector. Whichever side of its sector the flank
    // is on, its own run goes to the first new edge, faces 5 and 6 go to the second, and faces 3
    // and 4 keep the old edge.
    struct FinCase {
        const char* name;
        int flank;
        std::set<int> newRuns[2];
        std::set<int> keptRun;
    };
    const FinCase cases[] = {
        {"empty space behind the flank", 2, {{2, 1}, {6, 5}}, {4, 3}},
        {"empty space ahead of the flank", 1, {{1, 2}, {6, 5}}, {4, 3}},
    };
    for (const FinCase& c : cases) {
        SCOPED_TRACE(c.name);
        SolidModel model(0);
        BuildFinFan(model);
        const int edge = model.FindEdgeId(1, 2);
        List<int> cut, other;
        List<UPair<int>> kept;
        // The mate is 0, which is no face here: a flank can be unzipped without one.
        model.UnzipFaceEdges(0, c.flank, cut, other, kept);
        // The flank's two outer sides have no other face on them, so there is nothing to split
        // there.
        EXPECT_EQ(kept.Count(), 2);
        // Six fins have two outer sides each and share one edge, 13 in all; splitting that edge
        // into three runs adds two.
        ASSERT_EQ(model.edges.Count(), 6 * 2 + 3);
        // New edges get consecutive ids, so the two latest are the ones made by this call.
        const int first = model.lastEdgeId - 1;
        const int second = model.lastEdgeId;
        EXPECT_EQ(FacesOnEdge(model, first), c.newRuns[0]);
        EXPECT_EQ(FacesOnEdge(model, second), c.newRuns[1]);
        EXPECT_EQ(FacesOnEdge(model, edge), c.keptRun);
        EXPECT_EQ(model.unzippedEdges.Count(), 3);
        for (int id : {edge, first, second})
            EXPECT_TRUE(model.unzippedEdges.Contains(id));
        // Each fin's loop starts with vertices 1 and 2, so position 0 is the side on the split
        // edge.
        for (int f : c.newRuns[0])
            EXPECT_EQ(model.faces.Get(f).edgeLoop[0], first);
        EXPECT_TRUE(CheckSolidModel(model));
    }
}

TEST(SolidModelUnzip, CrackMouthVerticesSplitIntoFans)
{
    using namespace Testing;
    SolidModel model(0);
    BuildCrackBox(model);
    model.vertexTags.Set(kCrackFrontTop, 4);
    // Face 3 will move to the new vertices, so the nodes of its group have to follow it.
    model.NewRetainedGroup({3}, {kBoxE, kCrackFrontTop, kCrackBackTop, kBoxH});
    List<int> cut, other;
    List<UPair<int>> kept;
    model.UnzipFaceEdges(kRightFlank, kLeftFlank, cut, other, kept);
    const SolidModelCounters before = SolidModelCounters::Of(model);
    const int eulerBefore = EulerCharacteristic(model);

    int counter = 100;
    List<int> made;
    // The new id 57 is given and the right flank is named as the face that keeps the old vertex,
    // so the counter stays untouched.
    model.UnzipVertex(made, kCrackFrontTop, 57, kRightFlank, &counter);
    EXPECT_EQ(Vec(made), (std::vector<int>{57}));
    EXPECT_EQ(counter, 100);
    // With -1 for the id, the counter is raised first and then used: 100 becomes 101.
    model.UnzipVertex(made, kCrackBackTop, -1, -1, &counter);
    ASSERT_EQ(made.Count(), 2);
    EXPECT_EQ(made[1], 101);
    EXPECT_EQ(counter, 101);
    // The crack front's ends keep one fan each.
    model.UnzipVertex(made, kCrackFrontLow, -1, -1, &counter);
    model.UnzipVertex(made, kCrackBackLow, -1, -1, &counter);
    EXPECT_EQ(made.Count(), 2);

    // The right flank's fan keeps the vertex; the left flank's fan moves to 57.
    const std::vector<int> right = Vec(model.FaceVertices(kRightFlank));
    const std::vector<int> left = Vec(model.FaceVertices(kLeftFlank));
    EXPECT_NE(std::find(right.begin(), right.end(), kCrackFrontTop), right.end());
    EXPECT_NE(std::find(left.begin(), left.end(), 57), left.end());
    for (int f : {3, 5, kLeftFlank}) {
        SCOPED_TRACE(f);
        const std::vector<int> loop = Vec(model.FaceVertices(f));
        EXPECT_EQ(std::find(loop.begin(), loop.end(), kCrackFrontTop), loop.end());
        // The topological loop and the face geometry each store vertex ids, and both have to be
        // renumbered together.
        EXPECT_EQ(Vec(model.faceGeometry.Get(f).vertexIds), loop);
    }
    std::vector<int> fan57 = Vec(model.vertexFaces.Get(57));
    std::sort(fan57.begin(), fan57.end());
    EXPECT_EQ(fan57, (std::vector<int>{3, 5, kLeftFlank}));
    std::vector<int> keptFan = Vec(model.vertexFaces.Get(kCrackFrontTop));
    std::sort(keptFan.begin(), keptFan.end());
    EXPECT_EQ(keptFan, (std::vector<int>{4, 6, kRightFlank}));
    EXPECT_TRUE(model.vertices.Get(57).position == model.vertices.Get(kCrackFrontTop).position);
    EXPECT_EQ(model.vertexTags.Get(57), 4);
    EXPECT_EQ(Vec(model.retainedGroups.Get(0).nodes), (std::vector<int>{kBoxE, 57, 101, kBoxH}));
    // The new ids came from the caller, so the model must raise its own maximum to cover them.
    EXPECT_GE(model.maxVertexId, 101);
    EXPECT_TRUE(CheckSolidModel(model, &before));

    // The crack is open: the model is a closed two-manifold, one more vertex
    // and one more edge at each mouth corner.
    for (const auto entry : model.edges) {
        SCOPED_TRACE(entry.key);
        EXPECT_EQ(model.EdgeFaces(entry.key).Count(), 2);
    }
    // The vertex split adds two vertices and no edges or faces, which takes the characteristic
    // from 0 to 2, that of a closed surface without handles.
    EXPECT_EQ(EulerCharacteristic(model), eulerBefore + 2);
    EXPECT_EQ(EulerCharacteristic(model), 2);
}

TEST(SolidModelUnzip, VertexFansAndGivenIds)
{
    // Three triangles that meet only at vertex 1: three fans.
    SolidModel model(0);
    const ZTools::Trivex o(0, 0, 0);
    model.AddFacet(1, 1, 0, -1, 1, 2, 3, o, {1, 0, 0}, {0, 1, 0}, false);
    model.AddFacet(2, 1, 0, -1, 1, 4, 5, o, {-1, 0, 0}, {0, -1, 0}, false);
    model.AddFacet(3, 1, 0, -1, 1, 6, 7, o, {0, 0, 1}, {1, 0, 1}, false);
    int counter = 40;
    List<int> made;
    // Face 2 keeps vertex 1, which leaves two fans to move: one takes the given id 57, the other
    // the raised counter, 41.
    model.UnzipVertex(made, 1, 57, 2, &counter);
    ASSERT_EQ(made.Count(), 2);
    EXPECT_EQ(made[0], 57);
    EXPECT_EQ(made[1], 41);
    EXPECT_EQ(Vec(model.FaceVertices(2)), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(Vec(model.vertexFaces.Get(1)), (std::vector<int>{2}));
    std::set<int> moved;
    for (int f : {1, 3}) {
        const int id = model.FaceVertices(f)[0];
        moved.insert(id);
        EXPECT_EQ(Vec(model.vertexFaces.Get(id)), (std::vector<int>{f}));
        EXPECT_EQ(model.faceGeometry.Get(f).vertexIds[0], id);
    }
    // Compared as a set, because which of faces 1 and 3 gets which id is left open.
    EXPECT_EQ(moved, (std::set<int>{57, 41}));
    EXPECT_TRUE(CheckSolidModel(model));

    // One fan: nothing to split.
    SolidModel tetra(0);
    Testing::BuildTetrahedron(tetra);
    List<int> none;
    // The given id 57 is not used either, and the counter stays at 41 from the split above.
    tetra.UnzipVertex(none, 1, 57, 2, &counter);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(counter, 41);
    EXPECT_EQ(tetra.vertexFaces.Get(1).Count(), 3);
}

TEST(SolidModelUnzip, CollectFanStopsAtTiedFaces)
{
    SolidModel tetra(0);
    Testing::BuildTetrahedron(tetra);
    // Faces around vertex 1: 1 (1 3 2), 2 (1 2 4), 4 (1 4 3).
    const int e12 = tetra.FindEdgeId(1, 2);
    ZTools::Dict<int, int> stop, visited, reached, crossed;
    // The walk starts from one signed use of the edge 1-2, so the start face is 1 or 2 depending
    // on which is listed first.
    const int use = tetra.EdgeFaces(e12)[0];
    tetra.CollectFanAtVertex(1, use, e12, stop, visited, reached, crossed);
    // With no stops the walk goes all the way round vertex 1. Face 3 does not touch that vertex
    // and is not reached.
    EXPECT_EQ(visited.Count(), 3);
    EXPECT_TRUE(reached.Contains(1) && reached.Contains(2) && reached.Contains(4));
    EXPECT_TRUE(crossed.Contains(e12));

    // Both neighbours tied to the start face: only the edges to them are crossed.
    ZTools::Dict<int, int> stopBoth, visitedHere, reachedHere, crossedHere;
    const int start = std::abs(use);
    // The table maps a face to the one it is tied to. If the walk starts at face 1, the entries
    // are 2 to 1 and 4 to 1.
    for (int f : {1, 2, 4}) {
        if (f != start)
            stopBoth.Set(f, start);
    }
    tetra.CollectFanAtVertex(1, use, e12, stopBoth, visitedHere, reachedHere, crossedHere);
    EXPECT_EQ(visitedHere.Count(), 1);
    EXPECT_TRUE(visitedHere.Contains(start));
    // These are the start face's two edges at vertex 1. An edge counts as crossed even when the
    // face behind it stops the walk and is not visited.
    EXPECT_EQ(crossedHere.Count(), 2);
    EXPECT_TRUE(crossedHere.Contains(e12));
}

} // namespace
} // namespace Msh3D
