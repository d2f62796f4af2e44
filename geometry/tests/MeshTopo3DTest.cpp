/*
 * Checks how MeshTopo3D numbers faces, links them to elements and edges, and keeps its tables
 * while elements come and go. The first tests cover the sorted face keys and the fixed corner
 * tables of the element shapes, on which the rest depends. Small hand-made meshes then pin down
 * exact ids, errors and the walk round an element's shell, which needs node positions set
 * beforehand. The larger tests add elements in a scattered order, take some out and put them back,
 * and compare the tables with a simple model or with a second topology built in another way.
 */
#include "geometry/MeshTopo3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

using namespace ZTools;

namespace {

/// Node positions of a test mesh, handed to the topology through its user pointer.
using Positions = std::map<int, Trivex>;

// A node missing from the map throws std::out_of_range here, so a forgotten position ends the test
// instead of bending the geometry.
Trivex PositionOf(int node, void* user)
{
    return static_cast<Positions*>(user)->at(node);
}

// The topology receives a bare pointer, so the map must outlive the geometric queries. The tests
// call this before ElementShell or NeighbourFaces, which depend on where the nodes lie; purely
// combinatorial tests leave it out.
void UsePositions(MeshTopo3D& topology, Positions& positions)
{
    topology.nodePosition = PositionOf;
    topology.nodePositionUser = &positions;
}

// Copying the keys into an ordered set lets two results be compared without regard to the table's
// own order.
std::set<int> Keys(const Dict<int, int>& set)
{
    std::set<int> keys;
    for (const auto& entry : set)
        keys.insert(entry.key);
    return keys;
}

/// The faces that name the element on one of their sides.
std::set<int> OwnFaces(const MeshTopo3D& topology, int element)
{
    // Collected by a plain scan over the face table, so the result does not rest on the shell walk
    // it is compared with.
    std::set<int> faces;
    for (const auto& entry : topology.Faces())
        if (entry.value->side0 == element || entry.value->side1 == element)
            faces.insert(entry.key);
    return faces;
}

} // namespace

TEST(FaceKey, SortsTheCornersInEveryOrder)
{
    // Every order of four corners, with repeats and negative ids, and of
    // three (whose missing fourth is -1 and sorts first).
    const std::vector<std::array<int, 4>> sets = {
        {1, 2, 3, 4}, {7, 7, 2, 9}, {-5, 3, -5, 3}, {2000000000, -2000000000, 0, 1}, {6, 6, 6, 6}};
    for (const auto& set : sets) {
        // With a count of three, the first three ids of the set are permuted and the fourth is
        // ignored.
        for (const int count : {4, 3}) {
            std::array<int, 4> corners = set;
            // next_permutation starts from the lowest order and returns false after the highest,
            // so without this sort some orders would be skipped. Repeats reduce the rounds: 1, 2,
            // 3, 4 gives 24 orders, 7, 7, 2, 9 gives 12 and 6, 6, 6, 6 just one.
            std::sort(corners.begin(), corners.begin() + count);
            do {
                std::array<int, 4> expected = {-1, -1, -1, -1};
                std::copy(corners.begin(), corners.begin() + count, expected.begin());
                // The padding is sorted along with the ids. For -5, 3, -5 with a count of three
                // the result is -5, -5, -1, 3, so the -1 may end up in the middle. The set with
                // plus and minus 2000000000 catches comparisons done by subtraction, as that
                // difference does not fit an int.
                std::sort(expected.begin(), expected.end());
                const FaceKey key = FaceKey::Of(count, corners.data());
                // The count belongs to the key, since a triangle's padding of -1 could otherwise
                // match a quadrilateral that has a node with id -1.
                EXPECT_EQ(key.count, count);
                EXPECT_EQ(std::vector<int>(key.slots, key.slots + 4),
                          std::vector<int>(expected.begin(), expected.end()));
            } while (std::next_permutation(corners.begin(), corners.begin() + count));
        }
    }
}

TEST(ElemTopology, TablesAreConsistent)
{
    const ElemTopology* tables[] = {&ElemTopology::Tetrahedron(), &ElemTopology::Pyramid(), &ElemTopology::Wedge(),
                                    &ElemTopology::Hexahedron()};
    const int corners[] = {4, 5, 6, 8};
    for (int t = 0; t < 4; ++t) {
        SCOPED_TRACE(corners[t]);
        const ElemTopology& table = *tables[t];
        EXPECT_EQ(table.CornerCount(), corners[t]);
        // Every edge lies on exactly its two listed faces, which walk it in opposite directions.
        for (int e = 0; e < table.edgeCount; ++e) {
            const int a = table.edges[e][0], b = table.edges[e][1];
            // The two counters record the direction in which faces walk the edge, and onFaces is a
            // bit mask of the faces that touch it. An edge on faces 1 and 3 must give 2 | 8, which
            // is 10.
            int forward = 0, backward = 0, onFaces = 0;
            for (int f = 0; f < table.faceCount; ++f) {
                const ElemTopology::Face& face = table.faces[f];
                for (int k = 0; k < face.count; ++k) {
                    // The modulo closes the loop: on a triangle, k = 2 goes from the last corner
                    // back to the first.
                    const int from = face.corners[k], to = face.corners[(k + 1) % face.count];
                    if (from == a && to == b)
                        ++forward;
                    if (from == b && to == a)
                        ++backward;
                    if ((from == a && to == b) || (from == b && to == a))
                        onFaces |= 1 << f;
                }
            }
            // One walk in either direction means that the two faces at an edge are wound alike as
            // seen from outside. If a face in the table were turned over, one counter would reach
            // 2 and the other stay at 0.
            EXPECT_EQ(forward, 1);
            EXPECT_EQ(backward, 1);
            EXPECT_EQ(onFaces, (1 << table.edgeFaces[e][0]) | (1 << table.edgeFaces[e][1]));
        }
    }
}

TEST(MeshTopo3D, SharedTriangleHasBothSides)
{
    MeshTopo3D topology;
    const int first[] = {0, 1, 2, 3};
    const int second[] = {1, 0, 2, 4};
    EXPECT_TRUE(topology.AddTet(10, first));
    EXPECT_TRUE(topology.AddTet(20, second));
    const int shared[] = {2, 0, 1};
    const int face = topology.FindFace(3, shared);
    // Face ids start at 1 and follow the order in which faces are entered. This triangle was the
    // first face of the first tetrahedron, and it is found although its corners are given here in
    // another order.
    ASSERT_EQ(face, 1);
    const MeshTopo3D::FaceRec& record = topology.Face(face);
    // The element that enters the face first takes side1 and leaves its id in the tag; the one
    // that meets it later from the other side takes side0.
    EXPECT_EQ(record.side1, 10);
    EXPECT_EQ(record.side0, 20);
    EXPECT_EQ(record.tag, 10);
    // Two tetrahedra list 4 + 4 faces and share one, so 7 are stored. The shared one is no longer
    // exterior, which leaves 6.
    EXPECT_EQ(topology.Faces().Count(), 7);
    EXPECT_EQ(topology.ExteriorFaceTable().Count(), 6);
    EXPECT_FALSE(topology.ExteriorFaceTable().Contains(face));
    int element = -1, localFace = -1, cornerCount = -1;
    // A face with elements on both sides has no single owner, so the lookup is refused even though
    // the face exists.
    EXPECT_FALSE(topology.ExteriorFaceOwner(3, shared, element, localFace, cornerCount));
    const int outerFace[] = {0, 4, 2}; // the second tetrahedron's face 1
    EXPECT_TRUE(topology.ExteriorFaceOwner(3, outerFace, element, localFace, cornerCount));
    EXPECT_EQ(element, 20);
    EXPECT_EQ(localFace, 1);
    // This is the corner count of the owning element, 4 for a tetrahedron, not the 3 corners of
    // the face.
    EXPECT_EQ(cornerCount, 4);
    // Each shared edge lists the shared face once.
    const int edges[][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto& edge : edges) {
        int count = 0;
        // An element enters an edge through two of its faces, so a face linked again by the second
        // tetrahedron would show up twice in this list.
        for (int id : topology.EdgeFaces(edge[0], edge[1]))
            count += id == face;
        EXPECT_EQ(count, 1);
    }
}

TEST(MeshTopo3D, ThirdElementOnFullFaceThrows)
{
    MeshTopo3D topology;
    const int first[] = {0, 1, 2, 3};
    const int second[] = {1, 0, 2, 4};
    const int third[] = {0, 1, 2, 5};
    topology.AddTet(1, first);
    topology.AddTet(2, second);
    // The exception is caught by hand because its message is checked too. The third tetrahedron
    // brings the triangle 0, 1, 2 once more, after both of its sides have been taken.
    try {
        topology.AddTet(3, third);
        FAIL() << "no error";
    } catch (const MeshTopo3D::MeshTopologyError& error) {
        EXPECT_STREQ(error.what(), "bad mesh topology");
    }
    // Unknown ids raise the error here, unlike FindFace, which answers -1. The ids 999, 99 and 42
    // occur in none of the three tetrahedra, so these checks do not depend on how far the failed
    // add went.
    EXPECT_THROW(topology.Face(999), MeshTopo3D::MeshTopologyError);
    EXPECT_THROW(topology.IsOpenFace(999), MeshTopo3D::MeshTopologyError);
    EXPECT_THROW(topology.EdgeFaces(0, 99), MeshTopo3D::MeshTopologyError);
    Dict<int, int> faces, nodes;
    EXPECT_THROW(topology.ElementShell(42, faces, nodes), MeshTopo3D::MeshTopologyError);
}

TEST(MeshTopo3D, TriangleAndQuadKeysDiffer)
{
    MeshTopo3D topology;
    const int tet[] = {1, 2, 3, 9};
    const int pyramid[] = {1, 2, 3, 4, 8};
    topology.AddTet(1, tet);
    topology.AddPyramid(2, pyramid);
    const int triangle[] = {1, 2, 3};
    // The quadrilateral is given backwards, which must not matter to the lookup. It contains all
    // three nodes of the triangle, so a lookup that ignored the corner count could mix the two up.
    const int quad[] = {4, 3, 2, 1};
    const int triangleFace = topology.FindFace(3, triangle);
    const int quadFace = topology.FindFace(4, quad);
    EXPECT_GT(triangleFace, 0);
    EXPECT_GT(quadFace, 0);
    EXPECT_NE(triangleFace, quadFace);
    // A face has three or four corners. The array holds four ids, so a count of five has to be
    // turned down without reading a fifth.
    EXPECT_EQ(topology.FindFace(5, quad), -1);
}

TEST(MeshTopo3D, ShellOfHexahedron)
{
    Positions positions;
    for (int corner = 0; corner < 8; ++corner)
        positions[100 + corner] = Trivex(corner & 1, (corner >> 1) & 1, (corner >> 2) & 1);
    // Both orientations of the same brick: corner order as given, and mirrored (z flipped).
    for (bool mirrored : {false, true}) {
        // Flipping bit 2 with corner ^ 4 swaps the bottom and top corners, 0 with 4 and 1 with 5.
        // The brick occupies the same space but is turned inside out, so the shell walk has to
        // cope with both senses of rotation.
        SCOPED_TRACE(mirrored);
        MeshTopo3D topology;
        UsePositions(topology, positions);
        int corners[8];
        for (int corner = 0; corner < 8; ++corner)
            corners[corner] = 100 + (mirrored ? corner ^ 4 : corner);
        topology.AddHex(5, corners);
        Dict<int, int> faces, nodes;
        // A leftover entry shows whether the call starts from an empty table: if 77 survived, the
        // key sets would differ and the count would be 7.
        faces.Set(77, 1);
        topology.ElementShell(5, faces, nodes);
        EXPECT_EQ(Keys(faces), OwnFaces(topology, 5));
        EXPECT_EQ(faces.Count(), 6);
        EXPECT_EQ(nodes.Count(), 8);
    }
}

TEST(MeshTopo3D, ShellsOfNeighboursStayOnOwnFaces)
{
    // A row of three bricks plus a wedge and a pyramid on top, in both orientations.
    Positions positions;
    // Ids are built from the decimal digits, so node 110 is x = 0, y = 1, z = 1. The extra nodes
    // from 900 upwards cannot collide with them, as the grid ends at 113.
    auto node = [](int x, int y, int z) { return 100 * z + 10 * y + x; };
    for (int x = 0; x <= 3; ++x)
        for (int y = 0; y <= 1; ++y)
            for (int z = 0; z <= 1; ++z)
                positions[node(x, y, z)] = Trivex(x, y, z);
    positions[900] = Trivex(0.5, 0.5, 1.7);
    positions[901] = Trivex(1.5, 0.0, 1.7);
    positions[902] = Trivex(1.5, 1.0, 1.7);
    positions[911] = Trivex(2.5, 0.0, 1.7);
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        MeshTopo3D topology;
        UsePositions(topology, positions);
        for (int b = 0; b < 3; ++b) {
            int corners[8];
            for (int corner = 0; corner < 8; ++corner) {
                // As in the single brick test, flipping the z bit mirrors the element. The pyramid
                // and the wedge below are mirrored by reversing their corner order, so that the
                // whole mesh turns one way.
                const int c = mirrored ? corner ^ 4 : corner;
                corners[corner] = node(b + (c & 1), (c >> 1) & 1, (c >> 2) & 1);
            }
            topology.AddHex(b, corners);
        }
        const int pyramid[] = {node(0, 0, 1), node(1, 0, 1), node(1, 1, 1), node(0, 1, 1), 900};
        const int pyramidMirrored[] = {node(0, 0, 1), node(0, 1, 1), node(1, 1, 1), node(1, 0, 1), 900};
        // The pyramid's base has the same four nodes as the top of brick 0, so the two share that
        // face. Four faces then meet at the edge between nodes 101 and 111: this base, a side of
        // the pyramid, the wall between bricks 0 and 1, and the top of brick 1.
        topology.AddPyramid(10, mirrored ? pyramidMirrored : pyramid);
        // A wedge standing on half of the middle brick's top.
        const int wedgeUp[] = {node(1, 0, 1), node(2, 0, 1), node(2, 1, 1), 901, 911, 902};
        const int wedgeDown[] = {node(1, 0, 1), node(2, 1, 1), node(2, 0, 1), 901, 902, 911};
        // The wedge's bottom is a triangle lying on the brick's quadrilateral top. They share
        // edges but are different faces, so the shell of either element has to pass by the face of
        // the other at those edges.
        topology.AddWedge(11, mirrored ? wedgeDown : wedgeUp);
        for (int element : {0, 1, 2, 10, 11}) {
            SCOPED_TRACE(element);
            Dict<int, int> faces, nodes;
            topology.ElementShell(element, faces, nodes);
            // At edges with more than two faces a walk can leave the element; comparing with a
            // scan of the side entries would show a face too many or too few.
            EXPECT_EQ(Keys(faces), OwnFaces(topology, element));
        }
    }
}

TEST(MeshTopo3D, CoincidentCrackFaces)
{
    // Two tetrahedra on either side of a crack: their faces (0, 1, 2) and (1, 0, 4) lie on one
    // another (node 4 sits where node 2 does) and share the edge 0-1.
    Positions positions{{0, {0, 0, 0}}, {1, {1, 0, 0}}, {2, {0, 1, 0}}, {3, {0, 0, 1}}, {4, {0, 1, 0}}, {5, {0, 0, -1}}};
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        Positions placed = positions;
        // Turning z over puts each tetrahedron on the other side of the crack and reverses its
        // orientation, while the two crack faces stay in the plane z = 0.
        if (mirrored)
            for (auto& entry : placed)
                entry.second.z = -entry.second.z;
        MeshTopo3D topology;
        UsePositions(topology, placed);
        const int upper[] = {0, 1, 2, 3};
        const int lower[] = {1, 0, 4, 5};
        topology.AddTet(1, upper);
        topology.AddTet(2, lower);
        const int crackFace[] = {0, 1, 2};
        const int face = topology.FindFace(3, crackFace);
        int negative = -1, positive = -1;
        // Face 0, 1, 4 lies at the same angle round the edge as the face asked about, so angles
        // alone cannot order them. The result is false for that reason, yet both neighbours are
        // still filled in.
        EXPECT_FALSE(topology.NeighbourFaces(face, 0, 1, negative, positive));
        EXPECT_NE(negative, -1);
        EXPECT_NE(positive, -1);
        for (int element : {1, 2}) {
            Dict<int, int> faces, nodes;
            topology.ElementShell(element, faces, nodes);
            // The shell must not cross to the coincident face of the other tetrahedron. If it did,
            // foreign face ids would appear here and the node count would rise above 4.
            EXPECT_EQ(Keys(faces), OwnFaces(topology, element));
            EXPECT_EQ(nodes.Count(), 4);
        }
    }
}

TEST(MeshTopo3D, NeighbourFacesOrderByAngle)
{
    // Four triangles fanned round the edge 0-1 (the x axis) at 0, 90, 180 and 270 degrees.
    Positions positions{{0, {0, 0, 0}}, {1, {1, 0, 0}}, {2, {0, 1, 0}}, {3, {0, 0, 1}}, {4, {0, -1, 0}}, {5, {0, 0, -1}}};
    MeshTopo3D topology;
    UsePositions(topology, positions);
    const int a[] = {0, 1, 2, 3};
    const int b[] = {0, 1, 4, 5};
    topology.AddTet(1, a);
    topology.AddTet(2, b);
    const int at0[] = {0, 1, 2}, at90[] = {0, 1, 3}, at180[] = {0, 1, 4}, at270[] = {0, 1, 5};
    int negative = -1, positive = -1;
    // Seen along the edge, angles run from the y axis towards the z axis. Starting at 0 degrees,
    // the next face upwards is at 90 and the next one downwards wraps round to 270.
    EXPECT_TRUE(topology.NeighbourFaces(topology.FindFace(3, at0), 0, 1, negative, positive));
    EXPECT_EQ(positive, topology.FindFace(3, at90));
    EXPECT_EQ(negative, topology.FindFace(3, at270));
    // The edge is named from its other end this time. The positive neighbour of the face at 180
    // degrees is still the one at the next higher angle, 270, and the negative one is at 90.
    EXPECT_TRUE(topology.NeighbourFaces(topology.FindFace(3, at180), 1, 0, negative, positive));
    EXPECT_EQ(positive, topology.FindFace(3, at270));
    EXPECT_EQ(negative, topology.FindFace(3, at90));
}

TEST(MeshTopo3D, RemoveOpenAndSplit)
{
    MeshTopo3D topology;
    const int first[] = {0, 1, 2, 3};
    const int second[] = {1, 0, 2, 4};
    topology.AddTet(1, first);
    topology.AddTet(2, second);
    const int outer[] = {0, 1, 3};
    const int removedFace = topology.FindFace(3, outer);
    // Removal takes the corners as well as the id. The three faces that belonged to element 1
    // alone disappear, while the triangle shared with element 2 stays, so 7 faces drop to 4.
    topology.RemoveElement(1, first);
    EXPECT_EQ(topology.FindFace(3, outer), -1);
    EXPECT_THROW(topology.Face(removedFace), MeshTopo3D::MeshTopologyError);
    // Edge 0-3 was used by element 1 alone, so it is gone with its last face, and asking for it is
    // an error rather than an empty list.
    EXPECT_THROW(topology.EdgeFaces(0, 3), MeshTopo3D::MeshTopologyError);
    EXPECT_THROW(topology.RemoveElement(1, first), MeshTopo3D::MeshTopologyError);
    EXPECT_EQ(topology.Faces().Count(), 4);
    EXPECT_EQ(topology.Elements().Count(), 1);
    // Face ids keep rising after removals.
    const int third[] = {0, 1, 3, 5};
    topology.AddTet(3, third);
    // The first two tetrahedra used ids 1 to 7. The triangle 0, 1, 3 existed before under one of
    // them, but comes back as a new face with the next number.
    EXPECT_EQ(topology.FindFace(3, outer), 8);

    topology.SetOpenFaces();
    // Element 3 is the one element at this face, so its other side is free and the face counts as
    // open.
    EXPECT_TRUE(topology.IsOpenFace(8));

    MeshTopo3D bricks;
    const int hex[] = {0, 1, 2, 3, 4, 5, 6, 7};
    bricks.AddHex(1, hex);
    bricks.SplitQuads();
    // Six quadrilaterals become two triangles each, 12 in all.
    EXPECT_EQ(bricks.Faces().Count(), 12);
    for (const auto& entry : bricks.Faces())
        EXPECT_EQ(entry.value->count, 3);
    int onDiagonal = 0;
    // Nodes 0 and 3 are opposite corners of the brick's bottom, so this edge exists once that face
    // has been cut from 0 to 3. A cut from 1 to 2 would make EdgeFaces throw. The two halves of
    // the quadrilateral are the two faces expected on the diagonal.
    for (int id : bricks.EdgeFaces(0, 3)) {
        (void)id;
        ++onDiagonal;
    }
    EXPECT_EQ(onDiagonal, 2);
}

TEST(MeshTopo3D, DegenerateElementEntersARepeatedFaceOnce)
{
    // An element whose corners repeat may list one face twice: the repeat
    // finds the face entered for it a moment ago, so every distinct corner
    // set is one face, and every face names the element.
    struct Case {
        const char* name;
        const ElemTopology& table;
        std::vector<int> corners;
    };
    const Case cases[] = {
        {"flat brick", ElemTopology::Hexahedron(), {11, 12, 13, 14, 11, 12, 13, 14}},
        {"flat wedge", ElemTopology::Wedge(), {21, 22, 23, 21, 22, 23}},
        {"tetrahedron on three nodes", ElemTopology::Tetrahedron(), {31, 32, 33, 31}},
        {"pyramid with its apex on the base", ElemTopology::Pyramid(), {41, 42, 43, 44, 41}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshTopo3D topology;
        const int element = 5;
        // The number of corners picks the shape: 4, 5, 6 or 8 for tetrahedron, pyramid, wedge and
        // brick.
        switch (c.corners.size()) {
        case 4: topology.AddTet(element, c.corners.data()); break;
        case 5: topology.AddPyramid(element, c.corners.data()); break;
        case 6: topology.AddWedge(element, c.corners.data()); break;
        default: topology.AddHex(element, c.corners.data()); break;
        }
        std::set<std::vector<int>> keys;
        for (int j = 0; j < c.table.faceCount; ++j) {
            // A triangle fills three entries, and the fourth keeps its -1.
            int rotated[4] = {-1, -1, -1, -1};
            const int count = c.table.RotatedFaceCorners(j, c.corners.data(), rotated);
            const FaceKey key = FaceKey::Of(count, rotated);
            // Slots alone are enough to tell faces apart here, because the node ids are positive:
            // a triangle has a -1 among its slots and a quadrilateral has none. For the
            // tetrahedron 31, 32, 33, 31 the four faces give three keys, as the faces 31, 32, 33
            // and 32, 33, 31 are the same set.
            keys.insert(std::vector<int>(key.slots, key.slots + 4));
            EXPECT_GT(topology.FindFace(count, rotated), 0);
        }
        EXPECT_EQ(static_cast<std::size_t>(topology.Faces().Count()), keys.size());
        for (const auto& entry : topology.Faces())
            EXPECT_TRUE(entry.value->side0 == element || entry.value->side1 == element);
    }
}

TEST(MeshTopo3D, AddTellsWhetherTheElementIdIsNew)
{
    // A repeated id is no new element, and its newer faces stand for it;
    // once taken out, the id is new again.
    MeshTopo3D topology;
    const int first[] = {1, 2, 3, 4};
    const int second[] = {5, 6, 7, 8};
    EXPECT_TRUE(topology.AddTet(7, first));
    // The value stored for an element is one of its faces, which makes it possible to see below
    // that the second add replaced it.
    const int firstFace = topology.Elements().Get(7);
    EXPECT_FALSE(topology.AddTet(7, second));
    EXPECT_EQ(topology.Elements().Count(), 1);
    EXPECT_NE(topology.Elements().Get(7), firstFace);
    // The corners passed are those of the second add, since they are the ones the element stands
    // for by now.
    topology.RemoveElement(7, second);
    EXPECT_FALSE(topology.Elements().Contains(7));
    EXPECT_TRUE(topology.AddTet(7, second));
    EXPECT_TRUE(topology.AddTet(9, first));
    EXPECT_EQ(topology.Elements().Count(), 2);
}

TEST(MeshTopo3D, ManyBricks)
{
    constexpr int nx = 30, ny = 30, nz = 10;
    // Each grid point has one id whichever brick asks for it, and that is what lets neighbouring
    // bricks find their common faces.
    auto node = [](int x, int y, int z) { return (z * (ny + 1) + y) * (nx + 1) + x; };
    MeshTopo3D topology;
    int element = 0;
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x) {
                int corners[8];
                for (int corner = 0; corner < 8; ++corner)
                    corners[corner] = node(x + (corner & 1), y + ((corner >> 1) & 1), z + ((corner >> 2) & 1));
                topology.AddHex(element++, corners);
            }
    // For 30 x 30 x 10 bricks the outside has 2 * (900 + 300 + 300) = 3000 faces.
    EXPECT_EQ(topology.ExteriorFaceTable().Count(), 2 * (nx * ny + ny * nz + nx * nz));
    // Bricks alone would give three faces each, 27000, and the closing layer in each direction
    // adds 900, 300 and 300, so 28500 are stored.
    EXPECT_EQ(topology.Faces().Count(), 3 * nx * ny * nz + nx * ny + ny * nz + nx * nz);
}

// The face and exterior tables as one Add per new face, and one Remove per
// face met again (exterior) or deleted (faces), would leave them, in the order
// of the elements and their faces; read after every few changes or only at
// the end, with elements taken out and put back between (stale exterior
// entries of deleted faces stay, as they always did).
TEST(MeshTopo3D, FaceTablesAreThoseOfTheirAddsAndRemovesHoweverOftenRead)
{
    // A block, and a slab whose faces mostly stay exterior (so that many
    // entries sit next to the table's growths).
    struct Block {
        int nx, ny, nz;
    };
    for (const Block& block : {Block{7, 6, 5}, Block{20, 20, 1}}) {
        const auto node = [&block](int i, int j, int k) { return 1 + i + (block.nx + 1) * (j + (block.ny + 1) * k); };
        std::vector<std::array<int, 8>> bricks;
        for (int k = 0; k < block.nz; ++k)
            for (int j = 0; j < block.ny; ++j)
                for (int i = 0; i < block.nx; ++i) {
                    std::array<int, 8> corners{};
                    for (int c = 0; c < 8; ++c)
                        corners[static_cast<std::size_t>(c)] =
                            node(i + (c & 1), j + ((c >> 1) & 1), k + ((c >> 2) & 1));
                    bricks.push_back(corners);
                }
        // Scattered, as a hash table's order hands elements out; three times a
        // step takes an element out and the next puts it back.
        const int count = block.nx * block.ny * block.nz;
        std::vector<int> steps;
        // The multiplier 47 has no common factor with 210 or 400, the two brick counts, so the
        // remainders hit each element once. Adding 1 keeps ids above zero, because the sign of a
        // step says whether the element goes in or out.
        for (int e = 0; e < count; ++e)
            steps.push_back((e * 47) % count + 1);
        // Both positions lie before index 150, where the extra steps are inserted, so the elements
        // are already in the mesh when they are taken out.
        const int early = steps[10], later = steps[100];
        for (const int again : {early, later, early})
            steps.insert(steps.begin() + 150, {-again, again});
        const ElemTopology& table = ElemTopology::Hexahedron();
        for (const int readEvery : {1, 7, 0}) {
            SCOPED_TRACE(testing::Message() << block.nx << " x " << block.ny << " x " << block.nz << ", read every "
                                            << readEvery);
            MeshTopo3D topology;
            Dict<int, MeshTopo3D::ExteriorFaceInfo> expected;
            Dict<int, int> expectedFaces;
            // The model numbers faces itself, in the order in which AddHex is expected to enter
            // them. An id that differs from the topology's shows up in the final comparison.
            int nextFace = 1;
            for (std::size_t s = 0; s < steps.size(); ++s) {
                const int element = std::abs(steps[s]);
                const int* corners = bricks[static_cast<std::size_t>(element - 1)].data();
                int nodes[6][4];
                int before[6];
                for (int j = 0; j < table.faceCount; ++j) {
                    for (int k = 0; k < 4; ++k)
                        nodes[j][k] = corners[table.faces[j].corners[k]];
                    // The lookup has to happen before the mesh is changed. Its answer, an id or
                    // -1, is what separates a face met again from a new one.
                    before[j] = topology.FindFace(4, nodes[j]);
                }
                if (steps[s] < 0) {
                    topology.RemoveElement(element, corners);
                    // A face that was there before and cannot be found now was deleted with the
                    // element. Faces kept by a neighbour are still found and stay in the model.
                    for (int j = 0; j < table.faceCount; ++j)
                        if (topology.FindFace(4, nodes[j]) < 0)
                            expectedFaces.Remove(before[j]);
                    continue;
                }
                for (int j = 0; j < table.faceCount; ++j) {
                    if (before[j] >= 0) {
                        // A face met again is no longer exterior. When an element is put back, its
                        // face may have left this table long ago, so the key can be absent.
                        expected.Remove(before[j]);
                        continue;
                    }
                    expectedFaces.Add(nextFace, 0);
                    // Both tables use the same id, so the counter moves on here and not in the
                    // line before. The 8 is the corner count of a brick.
                    expected.Add(nextFace++, MeshTopo3D::ExteriorFaceInfo{element, j, 8});
                }
                topology.AddHex(element, corners);
                // Reading in between may force pending changes into the tables, and the outcome
                // must not depend on it. Zero means no read before the end, and testing for it
                // first also avoids a remainder by zero. Steps that take an element out skip this
                // read.
                if (readEvery > 0 && s % static_cast<std::size_t>(readEvery) == 0) {
                    EXPECT_EQ(topology.ExteriorFaceTable().Count(), expected.Count());
                    EXPECT_EQ(topology.Faces().Count(), expectedFaces.Count());
                }
            }
            // Makes sure that the table has grown well beyond a small size, as the order of
            // entries could otherwise match without any growth being tested.
            ASSERT_GT(expected.BucketCount(), 64);
            const Dict<int, MeshTopo3D::ExteriorFaceInfo>& exterior = topology.ExteriorFaceTable();
            EXPECT_EQ(exterior.BucketCount(), expected.BucketCount());
            std::vector<std::array<int, 4>> got, want;
            for (const auto& entry : exterior)
                got.push_back({entry.key, entry.value.element, entry.value.localFace, entry.value.cornerCount});
            for (const auto& entry : expected)
                want.push_back({entry.key, entry.value.element, entry.value.localFace, entry.value.cornerCount});
            // The entries are compared unsorted, in the order the tables hand them out, so a
            // different history of adds and removes is noticed even when the contents agree.
            EXPECT_EQ(got, want);
            std::vector<int> faces, wantFaces;
            for (const auto& entry : topology.Faces())
                faces.push_back(entry.key);
            for (const auto& entry : expectedFaces)
                wantFaces.push_back(entry.key);
            EXPECT_EQ(topology.Faces().BucketCount(), expectedFaces.BucketCount());
            EXPECT_EQ(faces, wantFaces);
        }
    }
}

// The look-ups index arrays by node slot; ids far apart, negative or huge go
// another way. A numbering that keeps the order of the ids must give the same
// faces, the same faces on every edge in the same order and the same tables,
// before and after elements are taken out and quadrilaterals split.
TEST(MeshTopo3D, AnswersDoNotDependOnTheNodeNumbering)
{
    // Bricks of a 3 x 3 x 2 block, node (i, j, k) = 1 + i + 4j + 16k.
    const auto node = [](int i, int j, int k) { return 1 + i + 4 * (j + 4 * k); };
    std::vector<std::array<int, 8>> bricks;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                std::array<int, 8> corners{};
                for (int c = 0; c < 8; ++c)
                    corners[c] = node(i + (c & 1), j + ((c >> 1) & 1), k + ((c >> 2) & 1));
                bricks.push_back(corners);
            }
    struct Numbering {
        const char* name;
        int (*map)(int);
    };
    // All three numberings rise with the plain id, from 1 to 48. The second maps 1 to -29000, 19
    // to -11000, 20 to 1999999720 and 48 to 1999999916; the third reaches 1440000000 at most,
    // which still fits an int.
    const Numbering numberings[] = {
        {"dense", [](int id) { return id; }},
        {"negative and huge", [](int id) { return id < 20 ? id * 1000 - 30000 : 2000000000 - (60 - id) * 7; }},
        {"sparse", [](int id) { return id * 30000000; }},
    };
    struct Tables {
        std::vector<std::pair<int, std::vector<int>>> faces;
        std::vector<std::pair<int, int>> elements;
        std::vector<int> exterior;
        std::vector<std::vector<int>> edgeFaces;
        std::vector<int> found;
    };
    const auto tablesOf = [](const MeshTopo3D& topology, int (*map)(int), const std::vector<int>& probes) {
        Tables tables;
        for (const auto& entry : topology.Faces()) {
            const MeshTopo3D::FaceRec& record = *entry.value;
            // Two entries are stored for a face: first the values that hold no node ids, then the
            // nodes. The comparison at the end relies on this pairing.
            tables.faces.push_back({entry.key, {record.side0, record.side1, record.count, record.tag}});
            std::vector<int> nodes(record.nodes, record.nodes + record.count);
            tables.faces.push_back({entry.key, nodes});
            for (int k = 0; k < record.count; ++k) {
                const int a = record.nodes[k], b = record.nodes[(k + 1) % record.count];
                std::vector<int> onEdge;
                // The ends are taken from the record and so are already in the numbering under
                // test. The order in the list is kept, because it is part of what must agree.
                for (const int face : topology.EdgeFaces(a, b))
                    onEdge.push_back(face);
                tables.edgeFaces.push_back(onEdge);
            }
        }
        for (const auto& entry : topology.Elements())
            tables.elements.push_back({entry.key, entry.value});
        for (const auto& entry : topology.ExteriorFaceTable())
            tables.exterior.push_back(entry.key);
        // Faces looked up by their corners, given in the numbering.
        for (std::size_t p = 0; p + 4 <= probes.size(); p += 4) {
            const int nodes[4] = {map(probes[p]), map(probes[p + 1]), map(probes[p + 2]), map(probes[p + 3])};
            tables.found.push_back(topology.FindFace(4, nodes));
        }
        return tables;
    };
    // Brick faces by their corners: a bottom, a shared and a removed one.
    const std::vector<int> probes = {1, 2, 6, 5, 2, 3, 7, 6, 17, 18, 22, 21, 22, 23, 39, 38};
    // The first index is the stage, 0 after adding and 1 after removing and splitting; the second
    // follows the numberings, with the dense one at 0 as the reference.
    std::vector<Tables> results[2];
    for (const Numbering& numbering : numberings) {
        SCOPED_TRACE(numbering.name);
        MeshTopo3D topology;
        for (std::size_t e = 0; e < bricks.size(); ++e) {
            int corners[8];
            for (int c = 0; c < 8; ++c)
                corners[c] = numbering.map(bricks[e][static_cast<std::size_t>(c)]);
            ASSERT_TRUE(topology.AddHex(static_cast<int>(e) + 1, corners));
        }
        results[0].push_back(tablesOf(topology, numbering.map, probes));
        for (const int removed : {5, 14, 1}) {
            int corners[8];
            for (int c = 0; c < 8; ++c)
                corners[c] = numbering.map(bricks[static_cast<std::size_t>(removed - 1)][static_cast<std::size_t>(c)]);
            topology.RemoveElement(removed, corners);
        }
        topology.SetOpenFaces();
        topology.SplitQuads();
        results[1].push_back(tablesOf(topology, numbering.map, probes));
        // Without a face that is really found, the lists of lookups would agree even if each of
        // them were -1. It looks at stage 0, as the later stage has removed brick 1 and split the
        // quadrilaterals.
        EXPECT_NE(results[0].back().found[0], -1);
    }
    for (int stage = 0; stage < 2; ++stage) {
        SCOPED_TRACE(stage);
        const Tables& dense = results[stage][0];
        for (std::size_t n = 1; n < results[stage].size(); ++n) {
            SCOPED_TRACE(numberings[n].name);
            const Tables& other = results[stage][n];
            // The loop below indexes both lists with the same number, so a difference in size has
            // to stop the test here.
            ASSERT_EQ(other.faces.size(), dense.faces.size());
            for (std::size_t f = 0; f < dense.faces.size(); f += 2) {
                EXPECT_EQ(other.faces[f], dense.faces[f]);
                std::vector<int> mapped;
                // Node ids are the one part that differs by design, so the dense ones are
                // translated before they are compared; the order within the face must be kept.
                for (const int id : dense.faces[f + 1].second)
                    mapped.push_back(numberings[n].map(id));
                EXPECT_EQ(other.faces[f + 1].second, mapped);
            }
            EXPECT_EQ(other.elements, dense.elements);
            EXPECT_EQ(other.exterior, dense.exterior);
            EXPECT_EQ(other.edgeFaces, dense.edgeFaces);
            EXPECT_EQ(other.found, dense.found);
        }
    }
}

// Counts told ahead only spare the tables their growth: a mixed mesh added in
// a scattered order, with elements taken out and put back (their edge records
// handed out again), gives the same faces, the same faces on every edge in the
// same order and the same tables whether the counts were told, told too low or
// not told at all.
TEST(MeshTopo3D, ExpectedCountsChangeNothing)
{
    // A 6 x 5 x 4 block of cells, every third cell cut into two wedges.
    constexpr int nx = 6, ny = 5, nz = 4;
    const auto node = [](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
    struct Element {
        int id;
        std::vector<int> corners;
    };
    std::vector<Element> elements;
    int id = 1;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const auto at = [&](int x, int y, int z) { return node(i + x, j + y, k + z); };
                // Two cells of each row of six are cut, which gives 40 cells with two wedges and
                // 80 whole bricks, 160 elements in all.
                if ((i + 2 * j + k) % 3 != 0) {
                    std::vector<int> corners;
                    for (int c = 0; c < 8; ++c)
                        corners.push_back(at(c & 1, (c >> 1) & 1, (c >> 2) & 1));
                    elements.push_back({id++, corners});
                    continue;
                }
                // The cut runs along the diagonal from (0, 0) to (1, 1), so the two wedges share
                // the upright quadrilateral on it.
                elements.push_back({id++, {at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 0, 1), at(1, 0, 1), at(1, 1, 1)}});
                elements.push_back({id++, {at(0, 0, 0), at(1, 1, 0), at(0, 1, 0), at(0, 0, 1), at(1, 1, 1), at(0, 1, 1)}});
            }
    const int count = static_cast<int>(elements.size());
    std::vector<int> steps;
    // 37 and 160 have no common factor, so each element is used once.
    for (int e = 0; e < count; ++e)
        steps.push_back((e * 37) % count);
    for (const int again : {steps[3], steps[40], steps[3]})
        steps.insert(steps.begin() + 60, {-1 - again, again});
    const auto add = [&](MeshTopo3D& topology, const Element& element) {
        if (element.corners.size() == 8)
            topology.AddHex(element.id, element.corners.data());
        else
            topology.AddWedge(element.id, element.corners.data());
    };
    const auto tablesOf = [&](int elementCount, int nodeCount) {
        MeshTopo3D topology;
        // A negative count stands for not calling Expect at all, which gives the reference result.
        if (elementCount >= 0)
            topology.Expect(elementCount, nodeCount);
        for (const int step : steps) {
            if (step < 0) {
                const Element& element = elements[static_cast<std::size_t>(-1 - step)];
                topology.RemoveElement(element.id, element.corners.data());
                continue;
            }
            add(topology, elements[static_cast<std::size_t>(step)]);
        }
        std::vector<std::vector<int>> tables;
        for (const auto& entry : topology.Faces()) {
            const MeshTopo3D::FaceRec& record = *entry.value;
            // Four node slots are compared for triangles too, so the slot a triangle does not use
            // must also come out the same.
            tables.push_back({entry.key, record.side0, record.side1, record.count, record.tag, record.nodes[0],
                              record.nodes[1], record.nodes[2], record.nodes[3]});
            for (int k = 0; k < record.count; ++k) {
                std::vector<int> onEdge;
                for (const int face : topology.EdgeFaces(record.nodes[k], record.nodes[(k + 1) % record.count]))
                    onEdge.push_back(face);
                tables.push_back(onEdge);
            }
        }
        for (const auto& entry : topology.Elements())
            tables.push_back({entry.key, entry.value});
        for (const auto& entry : topology.ExteriorFaceTable())
            tables.push_back({entry.key, entry.value.element, entry.value.localFace, entry.value.cornerCount});
        return tables;
    };
    const auto plain = tablesOf(-1, 0);
    // More rows than elements shows that faces and edges were really collected, and that the
    // comparisons below are not between empty tables.
    ASSERT_GT(plain.size(), static_cast<std::size_t>(count));
    const int nodeCount = (nx + 1) * (ny + 1) * (nz + 1);
    struct Told {
        const char* name;
        int elements, nodes;
    };
    // The low figures, 5 elements and 7 nodes, make the tables grow beyond what was told; the high
    // ones are 8000 and 10500 for a mesh of 160 elements and 210 nodes.
    for (const Told& told : {Told{"exact", count, nodeCount}, Told{"too low", 5, 7}, Told{"far too high", 50 * count, 50 * nodeCount}}) {
        SCOPED_TRACE(told.name);
        EXPECT_EQ(tablesOf(told.elements, told.nodes), plain);
    }
}

// The faces on every edge are exactly the faces that have the edge as a side,
// newest first, and every face is found by its corners: on a block of bricks,
// pyramids about a centre node, wedges and tetrahedra (nodes with more edges
// and faces than their own lists hold), added in a scattered order under
// scattered and far node ids, then with elements taken out and put back.
TEST(MeshTopo3D, EdgeFacesAreTheFacesOnTheEdgeNewestFirst)
{
    constexpr int n = 4;
    const auto node = [](int i, int j, int k) {
        const int plain = 1 + i + (n + 1) * (j + (n + 1) * k);
        // Multiples of three go to ids just below 1500000000, the others are scattered below
        // 10007: 1 becomes 7919, 2 becomes 5831 and 3 becomes 1499999997. The remainders cannot
        // repeat because 10007 is prime and larger than the 125 plain ids.
        return plain % 3 == 0 ? 1500000000 - plain : plain * 7919 % 10007;
    };
    struct Element {
        int id;
        std::vector<int> corners;
    };
    std::vector<Element> elements;
    int id = 1;
    int centre = 2000000000;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // Corner (x, y, z) of the cell; a brick lists them with y
                // fastest, so that every element turns the same way.
                const auto at = [&](int x, int y, int z) { return node(i + x, j + y, k + z); };
                // Each layer of cells has its own shape: 16 bricks, 96 pyramids, 32 wedges and 96
                // tetrahedra, 240 elements together.
                switch (k % 4) {
                case 0: {
                    std::vector<int> corners;
                    for (int c = 0; c < 8; ++c)
                        corners.push_back(at((c >> 1) & 1, c & 1, (c >> 2) & 1));
                    elements.push_back({id++, corners});
                    break;
                }
                case 1: {
                    // The apex ids count down from 2000000000, well above the grid ids, so a
                    // cell's centre cannot be taken for a grid node.
                    const int apex = centre--;
                    // The six sides of the cell are the bases, and opposite sides are listed in
                    // opposite senses so that all six pyramids are oriented alike about the
                    // centre.
                    const int bases[6][4] = {
                        {at(0, 0, 0), at(0, 1, 0), at(1, 1, 0), at(1, 0, 0)}, {at(0, 0, 1), at(1, 0, 1), at(1, 1, 1), at(0, 1, 1)},
                        {at(0, 0, 0), at(1, 0, 0), at(1, 0, 1), at(0, 0, 1)}, {at(0, 1, 0), at(0, 1, 1), at(1, 1, 1), at(1, 1, 0)},
                        {at(0, 0, 0), at(0, 0, 1), at(0, 1, 1), at(0, 1, 0)}, {at(1, 0, 0), at(1, 1, 0), at(1, 1, 1), at(1, 0, 1)}};
                    for (const auto& base : bases)
                        elements.push_back({id++, {base[0], base[1], base[2], base[3], apex}});
                    break;
                }
                case 2:
                    elements.push_back({id++, {at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 0, 1), at(1, 0, 1), at(1, 1, 1)}});
                    elements.push_back({id++, {at(0, 0, 0), at(1, 1, 0), at(0, 1, 0), at(0, 0, 1), at(1, 1, 1), at(0, 1, 1)}});
                    break;
                default: {
                    // Six tetrahedra along the main diagonal.
                    const int paths[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
                    for (const auto& path : paths) {
                        int step[3] = {0, 0, 0};
                        std::vector<int> corners = {at(0, 0, 0)};
                        for (const int axis : path) {
                            step[axis] = 1;
                            corners.push_back(at(step[0], step[1], step[2]));
                        }
                        // An odd path turns the other way.
                        if ((path[0] + 1) % 3 != path[1])
                            std::swap(corners[1], corners[2]);
                        elements.push_back({id++, corners});
                    }
                    break;
                }
                }
            }
    const auto add = [](MeshTopo3D& topology, const Element& element) {
        switch (element.corners.size()) {
        case 4: topology.AddTet(element.id, element.corners.data()); break;
        case 5: topology.AddPyramid(element.id, element.corners.data()); break;
        case 6: topology.AddWedge(element.id, element.corners.data()); break;
        default: topology.AddHex(element.id, element.corners.data()); break;
        }
    };
    const auto check = [](const MeshTopo3D& topology) {
        // The expected lists are built from the face records alone. The smaller node goes first in
        // the key, so that faces walking the edge in opposite directions fall under the same
        // entry.
        std::map<std::pair<int, int>, std::vector<int>> onEdge;
        for (const auto& entry : topology.Faces()) {
            const MeshTopo3D::FaceRec& record = *entry.value;
            EXPECT_EQ(topology.FindFace(record.count, record.nodes), entry.key);
            for (int k = 0; k < record.count; ++k) {
                const int a = record.nodes[k], b = record.nodes[(k + 1) % record.count];
                onEdge[{std::min(a, b), std::max(a, b)}].push_back(entry.key);
            }
        }
        ASSERT_FALSE(onEdge.empty());
        for (auto& [edge, faces] : onEdge) {
            // Face ids rise as faces are entered, so newest first means the highest id first.
            std::sort(faces.begin(), faces.end(), std::greater<int>());
            std::vector<int> listed;
            // The larger node is passed first on purpose, as the order of the two ends must not
            // affect the answer.
            for (const int face : topology.EdgeFaces(edge.second, edge.first))
                listed.push_back(face);
            EXPECT_EQ(listed, faces) << edge.first << "-" << edge.second;
        }
    };
    const int count = static_cast<int>(elements.size());
    MeshTopo3D topology;
    for (int e = 0; e < count; ++e)
        add(topology, elements[static_cast<std::size_t>((e * 53) % count)]);
    {
        SCOPED_TRACE("added");
        check(topology);
    }
    // Takes out 80 elements spread over all four shapes. Their neighbours keep the common faces,
    // so old ids remain on many edges beside those entered later.
    for (int e = 0; e < count; e += 3)
        topology.RemoveElement(elements[static_cast<std::size_t>(e)].id, elements[static_cast<std::size_t>(e)].corners.data());
    {
        SCOPED_TRACE("taken out");
        check(topology);
    }
    // Starts at the highest multiple of three below the count, 237 for 240 elements, and goes
    // down. The elements taken out come back in reverse, so reused storage is filled in another
    // order than it was released.
    for (int e = count - 1 - (count - 1) % 3; e >= 0; e -= 3)
        add(topology, elements[static_cast<std::size_t>(e)]);
    {
        SCOPED_TRACE("put back");
        check(topology);
        EXPECT_EQ(topology.Elements().Count(), count);
    }
}
