/*
 * Loads small surface regions into a mesher and checks that the front, the open faces round the
 * part still to be meshed, stays consistent while elements are built and taken out. A typical run
 * finds a face by its corners in faceIdByKey, closes it with CloseFaceWithVertex and undoes that
 * with DeleteElementBehind. The table carries the state between these steps: a positive id is an
 * open face, a negative one a face no longer open, and 0 a face asked for but not built. Further
 * tests cover the edge rings, coincident vertices, queue order and element slots that the front
 * works with.
 */
#include "mesher/generate/VolumeMesh.h"
#include "mesher/tests/generate/VolumeMeshChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

namespace {

using Msh3D::VolumeMesh;
using VolumeMeshTesting::FrontIsConsistent;
using ZTools::Trivex;

// The open faces as id -> corner cycle, rotated to start at the smallest id.
std::map<int, std::vector<int>> FrontFaces(const VolumeMesh& mesh)
{
    std::map<int, std::vector<int>> front;
    for (const auto entry : mesh.faces) {
        std::vector<int> corners;
        for (int i = 0; i < entry.value.CornerCount(); ++i)
            corners.push_back(entry.value.vertices[i]->id);
        // Rotating keeps the cyclic order: (5, 2, 1) and (2, 1, 5) both become (1, 5, 2), while
        // the flipped face (1, 2, 5) stays different. Two such maps therefore differ when a face
        // has turned over, but not when it merely starts at another corner.
        std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
        front[entry.key] = corners;
    }
    return front;
}

// Positive when the fourth corner lies on the side to which the first three turn by the right-hand
// rule, so a wrong corner order shows up as a negative volume. The corners (0,0,0), (1,0,0),
// (0,1,0), (0,0,1) give 1/6.
double SignedVolume(const VolumeMesh& mesh, const VolumeMesh::TetCorners& corners)
{
    const Trivex p0 = mesh.vertices.Get(corners[0]).position;
    const Trivex p1 = mesh.vertices.Get(corners[1]).position;
    const Trivex p2 = mesh.vertices.Get(corners[2]).position;
    const Trivex p3 = mesh.vertices.Get(corners[3]).position;
    return (p1 - p0).Cross(p2 - p0).Dot(p3 - p0) / 6.0;
}

TEST(VolumeMeshFront, CubeRegionLoadsWithInwardFacesAndLinkedRings)
{
    VolumeMesh mesh;
    mesh.LoadRegion(VolumeMeshTesting::CubeRegion());
    // The cube has 3 x 3 squares on a side: 64 grid points less the 8 inner ones leave 56, six
    // sides of 9 halved squares make 108 triangles, and 108 * 3 / 2 = 162 edges, since two faces
    // share an edge. The ids keep the gaps of the inner points and run up to 64, hence 65 as the
    // next one.
    EXPECT_EQ(mesh.vertices.Count(), 56);
    EXPECT_EQ(mesh.faces.Count(), 108);
    EXPECT_EQ(mesh.edges.Count(), 162);
    EXPECT_EQ(mesh.nextVertexId, 65);
    EXPECT_EQ(mesh.boundaryVertexIds.Count(), 56);
    EXPECT_EQ(mesh.boundaryEdges.Count(), 162);
    EXPECT_EQ(mesh.faceBoxes.ActiveCount(), 108);
    EXPECT_TRUE(FrontIsConsistent(mesh));
    ASSERT_NE(mesh.octree, nullptr);
    ASSERT_NE(mesh.vertexTree, nullptr);
    EXPECT_EQ(mesh.coincidentVertices.Count(), 0);

    // The cube is convex, so a face looks inward exactly when the centre lies on the side its
    // normal points to.
    const Trivex centre(1.5, 1.5, 1.5);
    for (const auto entry : mesh.faces) {
        const VolumeMesh::Face& face = entry.value;
        SCOPED_TRACE(::testing::Message() << "face " << face.id);
        EXPECT_GT((centre - face.centroid).Dot(face.normal), 0.0);
        EXPECT_DOUBLE_EQ(face.area, 0.5);
        EXPECT_GT(face.targetSize, 0.0);
        for (int i = 0; i < 3; ++i) {
            // A neighbour of 0 means an unlinked side; the test has to stop here, before that id
            // is looked up as a face.
            ASSERT_NE(face.neighbours[i], 0);
            const VolumeMesh::Face& other = mesh.faces.Get(face.neighbours[i]);
            // Neighbours either lie in one side of the cube, with a normal product of 1 and an
            // angle of pi, or meet at a cube edge, with a product of 0 and an angle of pi/2. The
            // limit of 0.5 tells the two apart without depending on rounding.
            const bool cubeEdge = std::abs(other.normal.Dot(face.normal)) < 0.5;
            EXPECT_NEAR(face.edgeAngles[i], cubeEdge ? std::numbers::pi / 2 : std::numbers::pi, 1e-12);
        }
    }
    for (const auto entry : mesh.edges)
        EXPECT_EQ(mesh.FacesOfEdge(entry.key).Count(), 2);
}

TEST(VolumeMeshFront, FaceElementTableKeepsEachFacesSlotsApart)
{
    // Ids on both sides of the table's inner boundaries and far beyond the
    // rest, given out of order; every element value a face can hold.
    const int ids[] = {4097, 1, 4095, 4096, 100000, 2};
    VolumeMesh::FaceElementTable table;
    EXPECT_EQ(table.Find(1), nullptr);
    EXPECT_FALSE(table.Contains(100000));
    int n = 0;
    for (int id : ids) {
        SCOPED_TRACE(id);
        bool added = false;
        // The slots are {-1, n}, so each face holds a value of its own and a mix-up between two
        // ids would be seen in the second pass.
        VolumeMesh::ElementSlots& slots = table.FindOrAdd(id, {-1, n}, added);
        EXPECT_TRUE(added);
        EXPECT_EQ(table.Find(id), &slots);
        // No listed id plus 3 is itself in the list: 4097 gives 4100, and 1 gives 4.
        EXPECT_FALSE(table.Contains(id + 3)) << "a neighbour has none";
        ++n;
    }
    n = 0;
    for (int id : ids) {
        SCOPED_TRACE(id);
        bool added = true;
        // The offered {7, 7} must be ignored because the slots exist already. Writing through the
        // returned reference then changes the stored pair: 4095, at n = 2, ends as {12, 2}, and
        // 4097, at n = 0, as {10, 0}.
        VolumeMesh::ElementSlots& slots = table.FindOrAdd(id, {7, 7}, added);
        EXPECT_FALSE(added) << "a face's slots are kept";
        EXPECT_EQ(slots, (VolumeMesh::ElementSlots{-1, n}));
        slots[0] = n + 10;
        ++n;
    }
    EXPECT_FALSE(table.Contains(50000)) << "between ids far apart";
    // Its neighbours 4095 and 4097 must keep their slots, and adding 4096 again later must not
    // bring back the old {13, 3}.
    table.Remove(4096);
    table.Remove(99);  // none there: nothing happens
    EXPECT_FALSE(table.Contains(4096));
    EXPECT_EQ(*table.Find(4095), (VolumeMesh::ElementSlots{12, 2}));
    EXPECT_EQ(*table.Find(4097), (VolumeMesh::ElementSlots{10, 0}));
    table.Add(4096, {5, -1});
    EXPECT_EQ(*table.Find(4096), (VolumeMesh::ElementSlots{5, -1}));
    table.Clear();
    for (int id : ids)
        EXPECT_FALSE(table.Contains(id));
}

TEST(VolumeMeshFront, ClosingAndDeletingATetrahedronRestoresTheFront)
{
    VolumeMesh mesh;
    mesh.LoadRegion(VolumeMeshTesting::BipyramidRegion());
    ASSERT_TRUE(FrontIsConsistent(mesh));
    const std::map<int, std::vector<int>> before = FrontFaces(mesh);
    ZTools::Dict<VolumeMesh::FaceKey, int> keysBefore = mesh.faceIdByKey;

    // The lower tetrahedron (1, 2, 3, 5) closes the face (2, 1, 5) with vertex 3.
    const int* lowerId = mesh.faceIdByKey.Find(VolumeMesh::KeyOf(3, std::array<int, 3>{1, 2, 5}.data()));
    ASSERT_NE(lowerId, nullptr);
    mesh.mode = 1;
    const int opened = mesh.CloseFaceWithVertex(mesh.faces.Get(*lowerId), mesh.vertices.Get(3));
    ASSERT_GT(opened, 0);
    EXPECT_TRUE(FrontIsConsistent(mesh));
    // Three of the six faces close and the middle triangle (1, 2, 3) opens: 6 - 3 + 1 = 4.
    EXPECT_EQ(mesh.faces.Count(), 4);
    EXPECT_EQ(mesh.tetNodes.Count(), 1);
    const VolumeMesh::Face& middle = mesh.faces.Get(opened);
    EXPECT_GT(middle.normal.z, 0.99) << "the new face looks up, into the unmeshed part";
    EXPECT_EQ(middle.generation, 1);
    // The key is worked out now because the deletion below takes the middle face out of the mesh,
    // after which the reference must not be used.
    const VolumeMesh::FaceKey middleKey = VolumeMesh::KeyOf(middle);
    EXPECT_LT(*mesh.faceIdByKey.Find(VolumeMesh::KeyOf(3, std::array<int, 3>{1, 2, 5}.data())), 0);

    // Backtracking takes the tetrahedron out again.
    mesh.mode = 3;
    mesh.DeleteElementBehind(opened, -1);
    EXPECT_TRUE(FrontIsConsistent(mesh));
    EXPECT_EQ(FrontFaces(mesh), before);
    EXPECT_EQ(mesh.tetNodes.Count(), 0);
    // The old keys are checked one by one, not the tables as a whole: the middle face's key
    // remains as an extra entry, holding -opened.
    for (const auto entry : keysBefore) {
        const int* now = mesh.faceIdByKey.Find(entry.key);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(*now, entry.value);
    }
    EXPECT_EQ(*mesh.faceIdByKey.Find(middleKey), -opened);
}

TEST(VolumeMeshFront, QueuedFacesKeepTheirRanksAsTheFrontChanges)
{
    // A flat double pyramid: its sharpest wedges are on the equator.
    VolumeMesh mesh;
    mesh.LoadRegion(VolumeMeshTesting::RegionModel({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.3, 0.3, 0.2}, {0.3, 0.3, -0.2}},
                                                   {{1, 2, 4}, {2, 3, 4}, {3, 1, 4}, {2, 1, 5}, {3, 2, 5}, {1, 3, 5}}));
    // Queued as the face-closing loop queues them.
    for (auto entry : mesh.faces)
        entry.value.queueHandle = mesh.frontQueue.PushWithHandle(VolumeMesh::QueuedFace(&entry.value));
    ASSERT_TRUE(FrontIsConsistent(mesh));
    // A key does not depend on the order of the corners, so {1, 2, 5} finds the face given as (2,
    // 1, 5).
    auto faceOf = [&mesh](std::array<int, 3> corners) -> VolumeMesh::Face& {
        return mesh.faces.Get(*mesh.faceIdByKey.Find(VolumeMesh::KeyOf(3, corners.data())));
    };
    // The reference is used again after the closing and after the deletion, so it relies on this
    // face staying open and its record staying in place while others come and go.
    const VolumeMesh::Face& upper = faceOf({1, 2, 4});
    const double wedgeBefore = mesh.frontQueue.EntryOf(upper.queueHandle)->sharpestAngle;

    // The lower tetrahedron (1, 2, 3, 5): the upper faces' sides on the
    // equator now meet the flat face (1, 2, 3), at half the angle.
    mesh.mode = 1;
    const int opened = mesh.CloseFaceWithVertex(faceOf({1, 2, 5}), mesh.vertices.Get(3));
    ASSERT_GT(opened, 0);
    EXPECT_TRUE(FrontIsConsistent(mesh));
    // On the edge (1, 2) the apexes lie 0.3 inward and 0.2 up or down, so each pyramid rises by
    // atan(0.2 / 0.3), about 0.588. The wedge is 1.176 before the closing and 0.588 after it. The
    // queue's own copy of the angle must follow, or the face would keep an outdated rank.
    EXPECT_LT(mesh.frontQueue.EntryOf(upper.queueHandle)->sharpestAngle, wedgeBefore);

    mesh.mode = 3;
    mesh.DeleteElementBehind(opened, -1);
    EXPECT_TRUE(FrontIsConsistent(mesh));
    // Compared without a tolerance: undoing the element must bring back the very same rank, not
    // one close to it.
    EXPECT_EQ(mesh.frontQueue.EntryOf(upper.queueHandle)->sharpestAngle, wedgeBefore);
}

TEST(VolumeMeshFront, TetFacesHandsOutTheKeyEntriesThatBuildingWrites)
{
    VolumeMesh mesh;
    mesh.LoadRegion(VolumeMeshTesting::BipyramidRegion());
    mesh.mode = 1;
    // The lower tetrahedron (1, 2, 3, 5) on the face (2, 1, 5): three open
    // faces and the middle one, unknown.
    const int* lowerId = mesh.faceIdByKey.Find(VolumeMesh::KeyOf(3, std::array<int, 3>{1, 2, 5}.data()));
    ASSERT_NE(lowerId, nullptr);
    const VolumeMesh::Face& lower = mesh.faces.Get(*lowerId);
    // The face's corners keep their own cycle and the closing vertex comes last, since the order
    // decides which way the tetrahedron is turned.
    const int corners[4] = {lower.vertices[0]->id, lower.vertices[1]->id, lower.vertices[2]->id, 3};
    int plainIds[4];
    int plainCorners[4][3];
    const int keysBefore = mesh.faceIdByKey.Count();
    // Without slots the call only looks up: it fills in the ids and corners of the four faces,
    // with an id of 0 for a face the table does not know.
    const int plainGeneration = mesh.TetFaces(corners, plainIds, plainCorners);
    EXPECT_EQ(mesh.faceIdByKey.Count(), keysBefore) << "without slots nothing is added";

    int ids[4];
    int faceCorners[4][3];
    int* slots[4];
    // With slots it also hands out a pointer to each face's table entry, and for that it has to
    // add the missing one.
    EXPECT_EQ(mesh.TetFaces(corners, ids, faceCorners, slots), plainGeneration);
    EXPECT_EQ(mesh.faceIdByKey.Count(), keysBefore + 1) << "the unknown face gets an entry of 0";
    int opened = 0;
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(ids[f], plainIds[f]);
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(faceCorners[f][j], plainCorners[f][j]);
        EXPECT_EQ(slots[f], mesh.faceIdByKey.Find(VolumeMesh::KeyOf(3, faceCorners[f])));
        EXPECT_EQ(*slots[f], ids[f]);
        opened += ids[f] == 0 ? 1 : 0;
    }
    ASSERT_EQ(opened, 1);

    // Building the tetrahedron writes through the same entries: closed faces
    // negated, the new face under the next id.
    const int nextFace = mesh.nextFaceId;
    // The caller gives out the element id. The result is the id of the one face that opens, taken
    // from nextFaceId, which is why that counter is read beforehand.
    ASSERT_EQ(mesh.AddTetrahedron(corners, mesh.nextElementId++), nextFace);
    EXPECT_TRUE(FrontIsConsistent(mesh));
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(f);
        // The pointers are still good after the building because the fourth entry was added in
        // advance. An open face 5 would now read -5, and the entry that held 0 now holds the new
        // face's id.
        EXPECT_EQ(*slots[f], ids[f] > 0 ? -ids[f] : nextFace);
        EXPECT_EQ(slots[f], mesh.faceIdByKey.Find(VolumeMesh::KeyOf(3, faceCorners[f])));
    }
}

TEST(VolumeMeshFront, OneTetrahedronRegionClosesCompletely)
{
    VolumeMesh mesh;
    mesh.LoadRegion(VolumeMeshTesting::TetRegion(1.0));
    ASSERT_EQ(mesh.faces.Count(), 4);
    const int* bottom = mesh.faceIdByKey.Find(VolumeMesh::KeyOf(3, std::array<int, 3>{1, 2, 3}.data()));
    ASSERT_NE(bottom, nullptr);
    mesh.mode = 1;
    // All four faces close at once, so there is no new face to name and the result is -1 instead
    // of an id.
    EXPECT_EQ(mesh.CloseFaceWithVertex(mesh.faces.Get(*bottom), mesh.vertices.Get(4)), -1);
    EXPECT_EQ(mesh.faces.Count(), 0);
    EXPECT_EQ(mesh.edges.Count(), 0);
    EXPECT_EQ(mesh.edgeIdByKey.Count(), 0);
    EXPECT_EQ(mesh.frontQueue.Count(), 0);
    EXPECT_EQ(mesh.faceBoxes.ActiveCount(), 0);
    // The vertices stay in the mesh, as the elements need their positions, but with no open face
    // using them they must be gone from the search tree.
    for (const auto entry : mesh.vertices) {
        EXPECT_EQ(entry.value.useCount, 0);
        EXPECT_FALSE(mesh.vertexTree->ContainsId(entry.key));
    }
    ASSERT_EQ(mesh.tetNodes.Count(), 1);
    for (const auto entry : mesh.tetNodes)
        EXPECT_NEAR(SignedVolume(mesh, entry.value), 1.0 / 6.0, 1e-12);
    EXPECT_EQ(mesh.nextElementId, 2);
}

TEST(VolumeMeshFront, RingOfTwoCoincidentFacesTakesAThirdBetweenThem)
{
    // Two coincident crack faces on the edge (1, 2), both in the half-plane
    // y = 0, x > 0, and a third face in the half-plane behind the crack front.
    VolumeMesh mesh;
    const Trivex points[] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0.5}, {-1, 0, 0.5}, {1, 0, 0.5}};
    for (int i = 0; i < 5; ++i) {
        VolumeMesh::Vertex vertex;
        vertex.id = i + 1;
        vertex.position = points[i];
        mesh.vertices.Set(i + 1, vertex);
    }
    mesh.AddInputTriangle(1, 2, 3);
    mesh.AddInputTriangle(2, 1, 5);
    ASSERT_TRUE(FrontIsConsistent(mesh));
    const int edge = *mesh.edgeIdByKey.Find(ZTools::UPair<int>{1, 2});
    ASSERT_EQ(mesh.FacesOfEdge(edge).Count(), 2);
    // Seen round the edge, faces 1 and 2 lie at the same angle and this one half a turn away.
    // Angles alone cannot tell whether it belongs between them or after both.
    mesh.AddInputTriangle(1, 2, 4);
    const ZTools::List<int> ring = mesh.FacesOfEdge(edge);
    ASSERT_EQ(ring.Count(), 3);
    EXPECT_EQ(ring[0], 1);
    EXPECT_EQ(ring[1], 3) << "the new face lies between the two coincident ones";
    // The sign gives the direction in which a face runs along the edge: (2, 1, 5) passes it from 2
    // to 1, against the other two.
    EXPECT_EQ(ring[2], -2);
    // The new face bounds the unmeshed wedge that the lower crack face closes.
    const VolumeMesh::Face& third = mesh.faces.Get(3);
    const VolumeMesh::Face& lower = mesh.faces.Get(2);
    EXPECT_EQ(third.neighbours[0], 2);
    int across = 0;
    // Finds the side of the lower face that lies on the shared edge. The edge ids of a face are
    // signed, hence the absolute value; 3 means no such side, and the check below keeps it from
    // being used as an index.
    while (across < 3 && std::abs(lower.edges[across]) != edge)
        ++across;
    ASSERT_LT(across, 3);
    EXPECT_EQ(lower.neighbours[across], 3);
}

TEST(VolumeMeshFront, SlitVerticesPairUpAndFaceTheirOwnSide)
{
    // Two coincident squares of a slit: the upper one (ids 1-4) looks up into
    // the region, the lower one (ids 5-8) down; vertex 9 lies within 1 % of the shortest
    // side of vertex 1, vertex 10 just beyond.
    ZTools::FemModel model = VolumeMeshTesting::RegionModel(
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
         {0.005, 0.0, 0.0}, {0.0, 1.0, 0.02}},
        {{1, 4, 3}, {1, 3, 2}, {5, 6, 7}, {5, 7, 8}});
    // The shortest side is 1, so the reach is 0.01. Vertex 9 is 0.005 away from vertices 1 and 5
    // and pairs with both; vertex 10 is 0.02 away from vertices 4 and 8 and pairs with none.
    VolumeMesh mesh;
    mesh.LoadRegion(model);

    struct Partners {
        int vertex;
        std::vector<int> expected;
    };
    const Partners table[] = {{1, {5, 9}}, {5, {1, 9}}, {9, {1, 5}}, {2, {6}}, {6, {2}},
                              {3, {7}},    {7, {3}},    {4, {8}},    {8, {4}}, {10, {}}};
    for (const Partners& row : table) {
        SCOPED_TRACE(::testing::Message() << "vertex " << row.vertex);
        const ZTools::List<VolumeMesh::Vertex*>* found = mesh.coincidentVertices.Find(row.vertex);
        std::vector<int> ids;
        if (found)
            for (const VolumeMesh::Vertex* partner : *found)
                ids.push_back(partner->id);
        // Sorted because the order of the partners does not matter here. A vertex without an entry
        // leaves the list empty, which matches the {} of vertex 10.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, row.expected);
        // The mark spares the hit tests the table look-up: it must agree with the table.
        EXPECT_EQ(mesh.vertices.Get(row.vertex).hasPartners, found != nullptr);
    }
    struct Facing {
        int vertex;
        Trivex direction;
    };
    // The elements are given looking out of the region: (1, 4, 3) turns towards -z, so its
    // vertices are expected to face +z. Vertices 9 and 10 belong to no face and keep a zero
    // direction.
    const Facing directions[] = {{1, {0, 0, 1}}, {3, {0, 0, 1}}, {5, {0, 0, -1}}, {7, {0, 0, -1}},
                                 {9, {0, 0, 0}},  {10, {0, 0, 0}}};
    for (const Facing& row : directions) {
        SCOPED_TRACE(::testing::Message() << "vertex " << row.vertex);
        const Trivex& direction = mesh.vertices.Get(row.vertex).direction;
        EXPECT_NEAR(direction.x, row.direction.x, 1e-15);
        EXPECT_NEAR(direction.y, row.direction.y, 1e-15);
        EXPECT_NEAR(direction.z, row.direction.z, 1e-15);
    }
}

TEST(VolumeMeshFront, FacesAreOrderedByFailuresGenerationWedgeAndSize)
{
    VolumeMesh::FacePriorityQueue queue(10);
    auto face = [](int id, int failCount, int generation, double angle, double area) {
        VolumeMesh::Face f;
        f.id = id;
        f.failCount = failCount;
        f.generation = generation;
        f.area = area;
        // An angle of 1000 stands for a face without neighbours: sharpestEdge keeps its default
        // and no angle is stored, so Compare has to supply the 1000 itself.
        if (angle < 1000.0) {
            f.sharpestEdge = 1;
            f.edgeAngles[1] = angle;
        }
        return f;
    };
    struct Order {
        const char* why;
        VolumeMesh::Face first;
        VolumeMesh::Face second;
    };
    // In each row the criteria ranked below the one named speak for the second face, so the first
    // can win only by the named one. The wedge rows place the limit for sharp between 1.2 and 1.3:
    // below it the angle beats the generation, above it a lead of two generations beats the angle.
    const Order table[] = {
        {"fewer failures", face(2, 0, 5, 3.0, 9.0), face(1, 1, 0, 0.5, 1.0)},
        {"input face", face(2, 0, 0, 3.0, 9.0), face(1, 0, 1, 0.5, 1.0)},
        {"sharp wedge", face(2, 0, 4, 1.2, 9.0), face(1, 0, 1, 1.3, 1.0)},
        {"sharper wedge", face(2, 0, 4, 0.4, 9.0), face(1, 0, 1, 0.5, 1.0)},
        {"older by two generations", face(2, 0, 1, 3.0, 9.0), face(1, 0, 3, 2.0, 1.0)},
        {"smaller angle", face(2, 0, 1, 2.0, 9.0), face(1, 0, 2, 3.0, 1.0)},
        {"no neighbours counts as 1000", face(2, 0, 1, 3.0, 9.0), face(1, 0, 1, 1000.0, 1.0)},
        {"smaller area", face(2, 0, 1, 3.0, 1.0), face(1, 0, 1, 3.0, 9.0)},
        {"smaller id", face(1, 0, 1, 3.0, 1.0), face(2, 0, 1, 3.0, 1.0)},
    };
    for (const Order& row : table) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(queue.Compare(&row.first, &row.second), -1);
        // The swapped call must give the opposite answer, as a queue cannot keep its order with a
        // one-sided comparison.
        EXPECT_EQ(queue.Compare(&row.second, &row.first), 1);
    }
}

} // namespace
