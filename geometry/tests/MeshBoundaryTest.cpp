/*
 * Builds small tetrahedron and brick meshes, puts their elements into groups and checks the tables
 * that MeshBoundary::Run fills. A test first completes a MeshTopo3D, hands its address to a
 * MeshBoundary, adds elements with a group number and then calls Run, because the results are read
 * from the object afterwards. Regions are the connected parts of a group; boundary faces lie on
 * the outside or between two regions. Node positions reach the topology through a callback and a
 * pointer to a map the test owns.
 */
#include "geometry/MeshBoundary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

using namespace ZTools;

namespace {

using Positions = std::map<int, Trivex>;

// Searching with at() makes a node without a position throw std::out_of_range, where operator[]
// would quietly insert a default one.
Trivex BoundaryTestPosition(int node, void* user)
{
    return static_cast<Positions*>(user)->at(node);
}

/// Unit bricks in a row along x; node id 4 * x + 2 * z + y.
struct BrickRow {
    Positions positions;
    MeshTopo3D topology;

    BrickRow()
    {
        topology.nodePosition = BoundaryTestPosition;
        // The topology keeps the address of this object's own map, so a copied BrickRow would
        // still refer to the map of its source. Keep a row where it was built.
        topology.nodePositionUser = &positions;
    }
    static int Node(int x, int y, int z) { return 4 * x + 2 * z + y; }
    void AddBrick(int element, int x)
    {
        int corners[8];
        // The bits of the corner number are its offsets: corner 5 is binary 101, so x + 1, y 0, z
        // 1. Brick 0 covers nodes 0 to 7 and brick 1 nodes 4 to 11, and the common ids 4 to 7 are
        // what makes them neighbours.
        for (int corner = 0; corner < 8; ++corner) {
            const int xi = x + (corner & 1), yi = (corner >> 1) & 1, zi = (corner >> 2) & 1;
            corners[corner] = Node(xi, yi, zi);
            positions[corners[corner]] = Trivex(xi, yi, zi);
        }
        topology.AddHex(element, corners);
    }
};

class RecordingHandler : public MeshBoundary::UpdateHandler {
public:
    using ZTools::BoundaryUpdateHandler::BoundaryUpdateHandler;
    void Update(int percent) override { reports.push_back(percent); }
    std::vector<int> reports;
};

} // namespace

TEST(MeshBoundary, TwoGroupsOfTwoTetrahedra)
{
    // Four tetrahedra in a chain: 1-2 share a face, 2-3 share a face (between the groups),
    // 3-4 share a face.
    Positions positions{{0, {0, 0, 0}}, {1, {1, 0, 0}}, {2, {0, 1, 0}}, {3, {0, 0, 1}},
                        {4, {1, 1, 1}}, {5, {-1, 0, 1}}, {6, {0, 1, 2}}};
    MeshTopo3D topology;
    topology.nodePosition = BoundaryTestPosition;
    topology.nodePositionUser = &positions;
    const int t1[] = {0, 1, 2, 3};   // face (1, 3, 2) shared with t2
    const int t2[] = {1, 2, 3, 4};   // face (2, 3, 4) shared with t3 (check orientation below)
    const int t3[] = {2, 3, 4, 6};
    const int t4[] = {2, 3, 6, 5};
    for (const int* t : {t1, t2, t3, t4}) {
        const Trivex p0 = positions[t[0]], p1 = positions[t[1]], p2 = positions[t[2]], p3 = positions[t[3]];
        ASSERT_GT((p1 - p0).Cross(p2 - p0).Dot(p3 - p0), 0.0) << "test tetrahedra are positively oriented";
    }
    topology.AddTet(1, t1);
    topology.AddTet(2, t2);
    topology.AddTet(3, t3);
    topology.AddTet(4, t4);
    // Four tetrahedra list 16 faces; the three shared ones are stored once, which leaves 13.
    ASSERT_EQ(topology.Faces().Count(), 13);

    MeshBoundary boundary(&topology, nullptr);
    boundary.AddElement(1, 7);
    boundary.AddElement(2, 7);
    boundary.AddElement(3, 9);
    boundary.AddElement(4, 9);
    boundary.Run();

    EXPECT_EQ(boundary.regions.Count(), 2);
    EXPECT_EQ(boundary.regionGroups.Get(0), 7);
    EXPECT_EQ(boundary.regionGroups.Get(1), 9);
    // 10 outer faces plus the face between the groups; the faces inside a group are not
    // boundary faces.
    EXPECT_EQ(boundary.faceCounter, 11);
    EXPECT_EQ(boundary.faceNodes.Count(), 11);
    const int between[] = {2, 3, 4};
    const int betweenFace = topology.FindFace(3, between);
    int sharedIndex = -1;
    for (const auto& entry : boundary.faceTags) {
        const List<int>& tags = entry.value;
        // A tag divided by ten gives the face id, which tells the entry of the face between the
        // groups from the outer ones.
        if (tags[0] / 10 != betweenFace) {
            EXPECT_EQ(tags.Count(), 1);
            continue;
        }
        sharedIndex = entry.key;
        EXPECT_EQ(tags.Count(), 2);
        EXPECT_EQ(tags[1], tags[0]);
    }
    ASSERT_GE(sharedIndex, 0);
    const UPair<int> regions = boundary.faceRegions.Get(sharedIndex);
    EXPECT_TRUE((regions == UPair<int>{0, 1}) || (regions == UPair<int>{1, 0}));
    const UPair<int> elements = boundary.faceElements.Get(sharedIndex);
    EXPECT_TRUE((elements == UPair<int>{2, 3}) || (elements == UPair<int>{3, 2}));
    for (const auto& entry : boundary.faceRegions) {
        if (entry.key == sharedIndex)
            continue;
        EXPECT_TRUE(entry.value.first == -1 || entry.value.second == -1);
    }
}

TEST(MeshBoundary, DisconnectedGroupSplitsAndMarksFaces)
{
    BrickRow row;
    row.AddBrick(1, 0);
    row.AddBrick(2, 1); // touches brick 1
    row.AddBrick(3, 3); // touches nothing
    Dict<int, int> marked;
    for (int y = 0; y <= 1; ++y)
        for (int z = 0; z <= 1; ++z)
            marked.Set(BrickRow::Node(4, y, z), 1);
    MeshBoundary boundary(&row.topology, &marked);
    boundary.AddElement(1, 5);
    boundary.AddElement(3, 5);
    // The brick that touches brick 1 is added after the lone one, so regions must follow contact
    // and not the order of adding.
    boundary.AddElement(2, 5);
    boundary.Run();
    ASSERT_EQ(boundary.regions.Count(), 2);
    EXPECT_EQ(boundary.regions[0]->Count() + boundary.regions[1]->Count(), 3);
    EXPECT_EQ(boundary.regionGroups.Get(1), 5);
    // The group now owns regions 0 and 1, and this table keeps the first.
    EXPECT_EQ(boundary.groupRegions.Get(5), 0);
    EXPECT_EQ(boundary.faceCounter, 10 + 6);
    // Only the far end face of the lone brick has all its nodes in the node set.
    EXPECT_EQ(boundary.markedFaces.Count(), 1);
}

TEST(MeshBoundary, ConnectedGroupLeavesNoEmptyRegion)
{
    BrickRow row;
    for (int b = 0; b < 4; ++b)
        row.AddBrick(b, b);
    MeshBoundary boundary(&row.topology, nullptr);
    for (int b = 0; b < 4; ++b)
        boundary.AddElement(b, b < 2 ? 1 : 2);
    boundary.Run();
    EXPECT_EQ(boundary.regions.Count(), 2);
    // Four bricks in a row show 4 * 4 sides and 2 ends, and the extra face lies between bricks 1
    // and 2, where the group changes.
    EXPECT_EQ(boundary.faceCounter, 18 + 1);
}

TEST(MeshBoundary, ProgressReports)
{
    struct Case {
        const char* name;
        int steps;
        int bricks;
    };
    const Case cases[] = {{"20 steps, 40 bricks", 20, 40}, {"20 steps, 3 bricks", 20, 3}, {"no steps", 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrickRow row;
        for (int b = 0; b < c.bricks; ++b)
            row.AddBrick(b, b);
        MeshBoundary boundary(&row.topology, nullptr);
        for (int b = 0; b < c.bricks; ++b)
            boundary.AddElement(b, 0);
        RecordingHandler handler(c.steps);
        boundary.handler = &handler;
        boundary.Run();
        if (c.steps == 0) {
            EXPECT_TRUE(handler.reports.empty());
            continue;
        }
        ASSERT_FALSE(handler.reports.empty());
        EXPECT_EQ(handler.reports.back(), 100);
        for (size_t i = 1; i < handler.reports.size(); ++i)
            EXPECT_LE(handler.reports[i - 1], handler.reports[i]);
        // The split reports up to 50, the face search from 50 on.
        EXPECT_NE(std::find(handler.reports.begin(), handler.reports.end(), 50), handler.reports.end());
        if (c.bricks >= c.steps) {
            // With 40 bricks and 20 steps a report comes every 2 bricks: 2 * 100.0 / 40 is 5
            // percent, halved to 2 because the split fills the first half of the scale. With 3
            // bricks the integer division 3 / 20 would give 0, hence the condition above.
            EXPECT_EQ(handler.reports.front(), int(c.bricks / c.steps * 100.0 / c.bricks) / 2);
            EXPECT_EQ(handler.reports.size(), size_t(2 * c.steps + 1));
        }
    }
}
