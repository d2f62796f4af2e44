#include "transforms/SubmodelMerger.h"

#include "transforms/tests/SubmodelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using SubmodelFixtures::AddBricks;
using SubmodelFixtures::Block;
using ZTools::FemModel;
using ZTools::List;
using ZTools::SubmodelMerger;
using ZTools::Trivex;

// Runs the scans of a merger over the two models.
void Scan(SubmodelMerger& merger, const FemModel& local, const FemModel& global)
{
    merger.SetModels(local, global);
    merger.ComputeTolerance();
    merger.ScanLocalModel();
    merger.ScanGlobalNearRegion();
}

int CountText(const std::string& text, const std::string& what)
{
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(SubmodelFaces, SharedFaceLeavesTenBoundaryFacesOnTwelveNodes)
{
    FemModel local;
    Block b;
    b.nx = 2;
    AddBricks(local, b);
    FemModel global;
    SubmodelMerger merger;
    Scan(merger, local, global);
    EXPECT_EQ(merger.LocalFaces().Count(), 10);
    EXPECT_EQ(merger.LocalBoundaryNodes().Count(), 12);
    EXPECT_EQ(merger.LocalEdges().Count(), 20);
    EXPECT_DOUBLE_EQ(merger.ShortestLocalEdge(), 1.0);
    EXPECT_EQ(merger.BoxHigh(), Trivex(2, 1, 1));
    EXPECT_FALSE(merger.HasSearchTree());
}

TEST(SubmodelFaces, TetrahedronEdgesCarryTheirMidsides)
{
    struct TetCase {
        FemModel::ElemType type;
        int midsides[6]; // in the order of the edges (0,1) (1,2) (2,0) (1,3) (3,2) (3,0)
    };
    const TetCase cases[] = {
        {FemModel::ElemTet10, {15, 16, 17, 19, 18, 20}},
        {FemModel::ElemTet4, {-1, -1, -1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        FemModel::Elem elem;
        elem.id = 3;
        elem.type = c.type;
        elem.nodes = {11, 12, 13, 14};
        if (c.type == FemModel::ElemTet10)
            for (int n = 15; n <= 20; ++n)
                elem.nodes.Append(n);
        SubmodelMerger::FaceTable faces;
        SubmodelMerger::EdgeTable edges;
        SubmodelMerger::AddElementFaces(elem, faces, edges);
        EXPECT_EQ(faces.Count(), 4);
        const int ends[6][2] = {{11, 12}, {12, 13}, {13, 11}, {12, 14}, {14, 13}, {14, 11}};
        for (int e = 0; e < 6; ++e)
            EXPECT_EQ(edges.Get(ZTools::SortedPair(ends[e][0], ends[e][1])), c.midsides[e]) << e;
        const auto& face = faces.Get({11, 12, 14}); // face (1,0,3)
        EXPECT_EQ(face.faceNumber, 3);
        EXPECT_EQ(face.corners[0], 12);
        EXPECT_EQ(face.corners[3], -1);
    }
}

// A 20-node global brick is tested on its first ten node ids only: a local
// box that holds only its 11th node leaves it out, one that holds its 10th
// node (bounds included) takes it in.
TEST(SubmodelFaces, NearRegionTestsTheLeadingNodesOnTheBoxBounds)
{
    Block globalBlock;
    globalBlock.quadratic = true;
    globalBlock.origin = Trivex(10, 10, 10);
    globalBlock.nodeBase = 1000;
    FemModel global;
    AddBricks(global, globalBlock);
    const List<int> globalNodes = global.elems.Get(1).nodes;
    struct NearCase {
        int position; // the global node the local box just reaches
        bool near;
    };
    // An unused global node inside every box, with an id far from the
    // others: the nodes in the box are then no short run of ids.
    for (const bool farId : {false, true})
    for (const NearCase c : {NearCase {9, true}, NearCase {10, false}}) {
        SCOPED_TRACE(c.position);
        SCOPED_TRACE(farId ? "with a far id in the box" : "dense ids");
        // A local tetrahedron whose box has the node's place as its upper corner.
        const Trivex corner = global.nodes.Get(globalNodes[c.position]).position;
        FemModel local;
        local.AddNode(1, corner - Trivex(0.1, 0.1, 0.1), 0);
        local.AddNode(2, corner - Trivex(0.1, 0.1, 0), 0);
        local.AddNode(3, corner - Trivex(0.1, 0, 0.1), 0);
        local.AddNode(4, corner - Trivex(0, 0.1, 0.1), 0);
        local.AddNode(5, corner, 0);
        local.AddElem(1, 1, FemModel::ElemPyramid5, {1, 2, 3, 4, 5});
        FemModel g = global;
        if (farId)
            g.AddNode(50'000'000, corner - Trivex(0.05, 0.05, 0.05), 0);
        SubmodelMerger merger;
        Scan(merger, local, g);
        EXPECT_EQ(merger.GlobalFaces().Count() == 6, c.near);
        EXPECT_EQ(merger.HasSearchTree(), c.near);
    }
}

TEST(SubmodelFaces, NearElementsEnterTheirFacesInTheTableOrder)
{
    // Quadratic global bricks around a local block; some global cells are
    // removed and added again, so that the table's order, the order of the
    // ids and the order of the records in memory all differ. Faces toggle and
    // a later element overwrites an edge's midside, so the tables' contents
    // and order follow the order in which the near elements enter them: the
    // table's, as the same steps over the table show.
    Block globalBlock;
    globalBlock.nx = globalBlock.ny = globalBlock.nz = 6;
    globalBlock.quadratic = true;
    FemModel global;
    AddBricks(global, globalBlock);
    for (int id : {3, 40, 77, 100, 150, 200}) {
        const List<int> nodes = global.elems.Get(id).nodes;
        global.RemoveElem(id);
        global.AddElem(id, 1, FemModel::ElemBrick20, nodes);
    }
    // One midside of a shared edge differs between its elements.
    global.AddNode(9000, Trivex(2.5, 2, 2), 0);
    global.elems.Get(1 + 2 + 6 * (2 + 6 * 2)).nodes[8] = 9000;
    Block localBlock;
    localBlock.nx = localBlock.ny = localBlock.nz = 2;
    localBlock.origin = Trivex(2, 2, 2);
    localBlock.nodeBase = 50000;
    FemModel local;
    AddBricks(local, localBlock);

    SubmodelMerger merger;
    Scan(merger, local, global);
    SubmodelMerger::FaceTable faces;
    SubmodelMerger::EdgeTable edges;
    const auto inBox = [&merger](const Trivex& p) {
        for (int axis = 0; axis < 3; ++axis)
            if (p[axis] < merger.BoxLow()[axis] || p[axis] > merger.BoxHigh()[axis])
                return false;
        return true;
    };
    for (const auto entry : global.elems) {
        // The leading half of a 20-node brick's list, as the scan tests it.
        bool near = false;
        for (int i = 0; i < 10 && !near; ++i)
            near = inBox(global.nodes.Get(entry.value.nodes[i]).position);
        if (near)
            SubmodelMerger::AddElementFaces(entry.value, faces, edges);
    }
    ASSERT_GT(faces.Count(), 24);
    std::vector<std::string> expected, found;
    const auto faceText = [](const auto& entry) {
        return std::to_string(entry.value.elemId) + "/" + std::to_string(entry.value.faceNumber);
    };
    const auto edgeText = [](const auto& entry) {
        return std::to_string(entry.key.first) + "-" + std::to_string(entry.key.second) + ":" +
               std::to_string(entry.value);
    };
    for (const auto entry : faces)
        expected.push_back(faceText(entry));
    for (const auto entry : edges)
        expected.push_back(edgeText(entry));
    for (const auto entry : merger.GlobalFaces())
        found.push_back(faceText(entry));
    for (const auto entry : merger.GlobalEdges())
        found.push_back(edgeText(entry));
    EXPECT_EQ(found, expected);
}

// A local brick on [0,1]³ and a global brick shifted onto it by `overlap`
// along x: their faces at x = 1 and x = 1 - overlap meet.
struct ShiftedPair {
    explicit ShiftedPair(double overlap)
    {
        AddBricks(local, Block {});
        Block g;
        g.origin = Trivex(1.0 - overlap, 0, 0);
        g.nodeBase = 100;
        AddBricks(global, g);
    }
    FemModel local;
    FemModel global;
};

TEST(SubmodelMatching, PositionPairsWithinFivePercentOfTheShortestEdge)
{
    struct OffsetCase {
        double offset;
        int pairs;
    };
    for (const OffsetCase c : {OffsetCase {0.04, 4}, OffsetCase {0.06, 0}}) {
        SCOPED_TRACE(c.offset);
        ShiftedPair models(c.offset);
        SubmodelMerger merger;
        Scan(merger, models.local, models.global);
        merger.MatchNodesByPosition();
        EXPECT_EQ(merger.MatchedNodes().Count(), c.pairs);
        if (c.pairs > 0) {
            // Local node 3 at (1, 0, 0) meets global node 100 at (1 - offset, 0, 0).
            EXPECT_EQ(merger.MatchedNodes().Get(3), 100);
            EXPECT_EQ(merger.GlobalToLocal().Get(100), 3);
        }
    }
}

TEST(SubmodelMatching, RecordedCutSurfaceIsUsedOnlyWhenItFitsTheModel)
{
    struct SetCase {
        List<int> members;
        int pairs;
    };
    const SetCase cases[] = {
        {{3, 9}, 2},      // the recorded cut surface
        {{3, 9, 999}, 4}, // names a node the model lacks: the boundary instead
    };
    for (const auto& c : cases) {
        ShiftedPair models(0.0);
        models.local.NodeSet("AUTO_CUT_SURF").AddMembers(c.members, false);
        SubmodelMerger merger;
        Scan(merger, models.local, models.global);
        merger.MatchNodesByPosition();
        EXPECT_EQ(merger.MatchedNodes().Count(), c.pairs);
    }
}

// Two blocks of one lattice: the local cell 1 and the global cell 2 share the
// four nodes of x = 1 by id.
struct SharedIds {
    SharedIds()
    {
        Block b;
        b.latticeX = 2;
        AddBricks(local, b, 0);
        AddBricks(global, b, 1);
    }
    FemModel local;
    FemModel global;
};

TEST(SubmodelMatching, EqualIdsApartAreNotPairedAndReportedOnce)
{
    SharedIds models;
    // Two of the shared nodes 1e-3 off in the global model.
    models.global.nodes.Get(3).position.y += 1e-3;
    models.global.nodes.Get(13).position.z += 1e-3;
    SubmodelMerger merger;
    Scan(merger, models.local, models.global);
    testing::internal::CaptureStdout();
    merger.MatchNodesById(SubmodelMerger::IdSet());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(merger.MatchedNodes().Count(), 2);
    EXPECT_FALSE(merger.MatchedNodes().Contains(3));
    EXPECT_EQ(CountText(out, "Matching local and global nodes ids, but coordinates differ; "
                             "node not retained for cut surface: "),
              1);
}

// Pairing by id compares with the smaller of the two models' tolerances,
// whichever of the two parts settles a case.
TEST(SubmodelMatching, PairingByIdUsesTheToleranceOfBothModels)
{
    struct ToleranceCase {
        const char* name;
        double offset;     // of the shared global node 3
        double smallBrick; // a far global brick of this size, 0 for none
        bool collapsed;    // every node of the global brick on node 3's place
        bool paired;
        double tolerance;
    };
    const ToleranceCase cases[] = {
        {"same place", 0.0, 0.0, false, true, 1e-6},
        {"within both parts", 5e-7, 0.0, false, true, 1e-6},
        {"beyond the local part", 2e-6, 0.0, false, false, 1e-6},
        {"beyond the global part", 5e-7, 1e-3, false, false, 1e-9},
        {"within the global part", 5e-10, 1e-3, false, true, 1e-9},
        {"global model without a measurable edge", 0.0, 0.0, true, false, -1e-6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SharedIds models;
        FemModel& global = models.global;
        if (c.collapsed) {
            const Trivex place = global.nodes.Get(3).position;
            for (int node : global.elems.Get(2).nodes)
                global.nodes.Get(node).position = place;
        }
        global.nodes.Get(3).position.y += c.offset;
        if (c.smallBrick > 0.0) {
            Block far;
            far.size = c.smallBrick;
            far.origin = Trivex(100, 100, 100);
            far.nodeBase = 500;
            far.elemBase = 50;
            AddBricks(global, far);
        }
        SubmodelMerger merger;
        Scan(merger, models.local, global);
        testing::internal::CaptureStdout();
        merger.MatchNodesById(SubmodelMerger::IdSet());
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(merger.MatchedNodes().Contains(3), c.paired);
        // The offset shortens edges of the global brick a little.
        EXPECT_NEAR(merger.Tolerance(), c.tolerance, 1e-3 * std::fabs(c.tolerance));
    }
}

TEST(SubmodelMatching, TiedNodesArePairedOnlyWhenRetained)
{
    SharedIds models;
    models.local.NodeSet("glue").AddMembers(List<int> {3, 13}, false);
    models.local.AddTie("tie1").firstSurfaces.Append("glue");
    SubmodelMerger::IdSet retained;
    retained.Set(13, 0);
    SubmodelMerger merger;
    List<int> cut;
    merger.FindCutSurfaceNodes(models.local, models.global, retained, cut);
    EXPECT_EQ(cut.Count(), 3);
    EXPECT_FALSE(merger.MatchedNodes().Contains(3));
    EXPECT_TRUE(merger.MatchedNodes().Contains(13));
}

TEST(SubmodelMatching, MidsidesOfPairedEdgesPairWhenEqual)
{
    Block b;
    b.latticeX = 2;
    b.quadratic = true;
    FemModel local;
    FemModel global;
    AddBricks(local, b, 0);
    AddBricks(global, b, 1);
    // The shared face's edge (2, 0, 0)-(2, 2, 0) in lattice steps: its midside (2, 1, 0).
    const int shared = SubmodelFixtures::LatticeId(b, 2, 1, 0);
    const int other = SubmodelFixtures::LatticeId(b, 2, 0, 1);

    struct MidsideCase {
        const char* name;
        int globalMidside; // replaces the global brick's node `shared`; -2 leaves it
        bool paired;
        int reports;
    };
    const MidsideCase cases[] = {
        {"equal", -2, true, 0},
        {"zero in the global model", 0, false, 0},
        {"different id", 777, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel g = global;
        if (c.globalMidside != -2) {
            for (int& node : g.elems.Get(2).nodes)
                if (node == shared)
                    node = c.globalMidside;
            if (c.globalMidside > 0)
                g.AddNode(c.globalMidside, g.nodes.Get(shared).position, 0);
        }
        SubmodelMerger merger;
        List<int> cut;
        testing::internal::CaptureStdout();
        merger.FindCutSurfaceNodes(local, g, SubmodelMerger::IdSet(), cut);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(merger.MatchedNodes().Contains(shared), c.paired);
        EXPECT_TRUE(merger.MatchedNodes().Contains(other));
        EXPECT_EQ(CountText(out, "Local and global midside node ids differ, but have the same coordinates; "
                                 "node not retained for cut surface.\n"),
                  c.reports);
    }
}

TEST(SubmodelMatching, EmptyLocalModelPairsNothing)
{
    FemModel local;
    local.AddNode(1, Trivex(), 0);
    local.NodeSet("AUTO_CUT_SURF").AddMember(1);
    FemModel global;
    Block b;
    b.origin = Trivex(-0.5, -0.5, -0.5);
    AddBricks(global, b);
    SubmodelMerger merger;
    Scan(merger, local, global);
    merger.MatchNodesByPosition();
    List<int> cut {5};
    SubmodelMerger other;
    other.FindCutSurfaceNodes(local, global, SubmodelMerger::IdSet(), cut);
    EXPECT_FALSE(merger.HasSearchTree());
    EXPECT_EQ(merger.MatchedNodes().Count(), 0);
    EXPECT_EQ(cut.Count(), 0);
}

} // namespace
