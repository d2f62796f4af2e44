/*
 * Builds small meshes in MeshTopo3D and checks the face records, edge look-ups and copies that
 * come out of them. Adding an element files its faces under ids that start at 1, and a face met
 * again from the other side fills the free slot of its record instead of making a new one, with -1
 * marking an empty slot. Removing an element frees its slots and drops faces left without an
 * owner. Node positions matter just to the tests that turn around an edge or walk a shell, and
 * those set node_position first.
 */
#include "topology/MeshTopo3D.h"

#include "base/ExceptBase.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

using Z3D::MeshTopo3D;
using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;

namespace {

// Keeps the list's order, so comparisons through it check the sequence as well as the members.
std::vector<int> Ids(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

// Gathers the keys into a sorted set, so a comparison does not depend on the dictionary's
// iteration order.
std::set<int> Keys(const Dict<int, int>& dict)
{
    std::set<int> keys;
    for (const auto& entry : dict)
        keys.insert(entry.key);
    return keys;
}

// Unit-cube corners in the brick numbering: corner i at the bits of i.
Trivex CubeCorner(int node, void*) { return {double(node & 1), double((node >> 1) & 1), double((node >> 2) & 1)}; }

// A tetrahedron 1-2-3-4 and its mirror 1-3-2-5 through the face 1-2-3.
Trivex TwoTetPosition(int node, void*)
{
    // Nodes 1, 2 and 3 lie in the plane z = 0 with 4 above and 5 below; node 5 is served by the
    // default case.
    switch (node) {
    case 1: return {0, 0, 0};
    case 2: return {1, 0, 0};
    case 3: return {0, 1, 0};
    case 4: return {0, 0, 1};
    default: return {0, 0, -1};
    }
}

} // namespace

TEST(TopoMeshTopo3D, OneTetrahedron)
{
    MeshTopo3D topology;
    const int tet[4] = {1, 2, 3, 4};
    // The element id 10 differs from every face id, so a mix-up of the two would show in the slots
    // below.
    topology.AddTet(10, tet);
    EXPECT_EQ(topology.LastFaceId(), 4);
    EXPECT_EQ(Ids(topology.ElementFaceList(10)), (std::vector<int>{1, 2, 3, 4}));
    for (int face = 1; face <= 4; ++face) {
        SCOPED_TRACE(face);
        EXPECT_EQ(topology.Face(face).slots[0], -1);
        EXPECT_EQ(topology.Face(face).slots[1], 10);
        EXPECT_EQ(topology.Face(face).count, 3);
        EXPECT_EQ(topology.Face(face).corners[3], -1);   // a triangle has no fourth corner
    }
    // Each of the six edges of a tetrahedron lies on exactly two of its four faces. The look-up is
    // made with the ends swapped, since the order of the two nodes must not matter.
    const int edges[6][2] = {{1, 2}, {2, 3}, {1, 3}, {3, 4}, {2, 4}, {1, 4}};
    for (const auto& edge : edges) {
        // The trace number reads as the two nodes, for example 12 for the edge 1-2.
        SCOPED_TRACE(edge[0] * 10 + edge[1]);
        const List<int> onEdge = topology.FacesOnEdge(edge[1], edge[0]);
        ASSERT_EQ(onEdge.Count(), 2);
        for (const int face : onEdge) {
            const auto& corners = topology.Face(face).corners;
            EXPECT_TRUE(std::set<int>(corners, corners + 3).count(edge[0]));
            EXPECT_TRUE(std::set<int>(corners, corners + 3).count(edge[1]));
        }
    }
    // An unknown edge yields an empty list, not an exception.
    EXPECT_EQ(topology.FacesOnEdge(1, 99).Count(), 0);
    // These are the three rotations of one triangle; all must find the same face whichever corner
    // comes first.
    const int permutations[3][3] = {{1, 2, 3}, {3, 1, 2}, {2, 3, 1}};
    for (const auto& corners : permutations)
        EXPECT_EQ(topology.FaceId(3, corners), 1);
    // FaceId answers -1 for corners that form no face, while Face throws on an unknown id, so
    // callers may probe by corners but not by id.
    const int absent[3] = {1, 2, 99};
    EXPECT_EQ(topology.FaceId(3, absent), -1);
    EXPECT_THROW(topology.Face(99), ZTools::LookupError);
}

TEST(TopoMeshTopo3D, SharedFaceAndRejectedElements)
{
    MeshTopo3D topology;
    const int first[4] = {1, 2, 3, 4};
    const int mirror[4] = {1, 3, 2, 5};
    topology.AddTet(1, first);
    topology.AddTet(2, mirror);
    // Two tetrahedra have 4 + 4 faces and the common one is stored once, which leaves 7.
    EXPECT_EQ(topology.LastFaceId(), 7);
    EXPECT_EQ(topology.Faces().Count(), 7);
    const int shared[3] = {1, 2, 3};
    const int face = topology.FaceId(3, shared);
    // The first element holds slot 1. The mirror runs through the same face the other way round,
    // 1-3-2, and so lands in slot 0.
    EXPECT_EQ(topology.Face(face).slots[0], 2);
    EXPECT_EQ(topology.Face(face).slots[1], 1);
    EXPECT_EQ(topology.FaceOwners().Get(face).shareState, 1);
    int element = 0, localFace = 0, cornerCount = 0;
    // FaceOwner reports the element that made the face, not the later neighbour. The corner count
    // is the element's, 4 for a tetrahedron, not the face's 3.
    ASSERT_TRUE(topology.FaceOwner(3, shared, element, localFace, cornerCount));
    EXPECT_EQ(element, 1);
    EXPECT_EQ(localFace, 0);
    EXPECT_EQ(cornerCount, 4);

    // A third element on the shared face, one that repeats the first element's
    // orientation, and a repeated element id are all rejected, changing nothing else.
    const int third[4] = {1, 2, 3, 6};
    EXPECT_THROW(topology.AddTet(3, third), MeshTopo3D::InvalidMesh);
    // The refused element still leaves a trace: shareState goes from 1 to 2, although no face or
    // element entry is added.
    EXPECT_EQ(topology.FaceOwners().Get(face).shareState, 2);
    EXPECT_EQ(topology.Faces().Count(), 7);
    EXPECT_FALSE(topology.ElementFaces().Contains(3));

    // A fresh topology is needed here because the face must still have a free slot; the refusal
    // then comes from the orientation alone.
    MeshTopo3D single;
    single.AddTet(1, first);
    const int sameWay[4] = {1, 2, 3, 7};
    EXPECT_THROW(single.AddTet(2, sameWay), MeshTopo3D::InvalidMesh);
    EXPECT_EQ(single.Face(1).slots[1], 1);
    EXPECT_EQ(single.Faces().Count(), 4);
    // The mirror would fit the free side of the face, so the repeated id 1 is the one reason to
    // refuse it.
    EXPECT_THROW(single.AddTet(1, mirror), MeshTopo3D::InvalidMesh);
}

TEST(TopoMeshTopo3D, QuadrilateralStoredFromSmallestCorner)
{
    MeshTopo3D topology;
    // The base 7-3-9-5 is rotated to start at its smallest corner, giving 3-9-5-7. The cyclic
    // direction is kept, because it decides which slot the element takes.
    const int pyramid[5] = {7, 3, 9, 5, 1};
    topology.AddPyramid(1, pyramid);
    const auto& record = topology.Face(topology.ElementFaceList(1)[0]);
    EXPECT_EQ(std::vector<int>(record.corners, record.corners + 4), (std::vector<int>{3, 9, 5, 7}));
    // The same base run backwards with another apex: it must match the stored quadrilateral and
    // take its opposite slot.
    const int other[5] = {7, 5, 9, 3, 2};
    topology.AddPyramid(2, other);
    EXPECT_EQ(topology.Face(topology.ElementFaceList(1)[0]).slots[0], 2);
    EXPECT_EQ(topology.ElementFaceList(2)[0], topology.ElementFaceList(1)[0]);
}

TEST(TopoMeshTopo3D, CollapsedBrickIsWedge)
{
    MeshTopo3D topology;
    // Corners 0 and 1 share node 0, and corners 4 and 5 share node 4. The side between those two
    // edges vanishes, the bottom and top shrink to triangles, and three quadrilaterals remain,
    // five faces in all.
    const int brick[8] = {0, 0, 2, 3, 4, 4, 6, 7};
    topology.AddBrick(1, brick);
    EXPECT_EQ(topology.Faces().Count(), 5);
    int quads = 0;
    for (const auto& entry : topology.Faces())
        quads += entry.value.count == 4;
    EXPECT_EQ(quads, 3);
    int element = 0, localFace = 0, cornerCount = 0;
    const int top[3] = {4, 6, 7};
    ASSERT_TRUE(topology.FaceOwner(3, top, element, localFace, cornerCount));
    // Six corners show that the element is held as a wedge, not as the eight-node brick that was
    // passed in.
    EXPECT_EQ(cornerCount, 6);
}

TEST(TopoMeshTopo3D, SplitQuadFacesOfBrick)
{
    MeshTopo3D topology;
    const int brick[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    topology.AddBrick(1, brick);
    topology.SplitQuadFaces();
    // Six quadrilaterals become two triangles each. With twelve distinct keys, a smallest id of 1
    // and a largest of 12 prove that the numbering has no gaps.
    EXPECT_EQ(topology.Faces().Count(), 12);
    std::set<int> ids;
    for (const auto& entry : topology.Faces()) {
        ids.insert(entry.key);
        EXPECT_EQ(entry.value.count, 3);
    }
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), 12);
    // The element's own face list must follow the split too, or it would still name the former six
    // faces.
    EXPECT_EQ(topology.ElementFaceList(1).Count(), 12);
    // Every edge of the triangulated cube carries exactly two faces.
    std::map<std::pair<int, int>, int> uses;
    for (const auto& entry : topology.Faces())
        for (int k = 0; k < 3; ++k) {
            const int a = entry.value.corners[k], b = entry.value.corners[(k + 1) % 3];
            // Ordering the pair makes both directions of an edge count under one key.
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    // Twelve cube edges plus one diagonal on each of six sides make 18, which agrees with 12
    // triangles × 3 sides / 2.
    EXPECT_EQ(uses.size(), 18u);
    for (const auto& [edge, count] : uses) {
        EXPECT_EQ(count, 2);
        EXPECT_EQ(topology.FacesOnEdge(edge.first, edge.second).Count(), 2);
    }
}

TEST(TopoMeshTopo3D, RemoveElement)
{
    MeshTopo3D topology;
    const int first[4] = {1, 2, 3, 4};
    const int mirror[4] = {1, 3, 2, 5};
    topology.AddTet(1, first);
    topology.AddTet(2, mirror);
    const int shared[3] = {1, 2, 3};
    const int face = topology.FaceId(3, shared);
    topology.RemoveElement(1, first);
    // Of the 7 faces, the three that belonged to element 1 alone go; the shared one stays for
    // element 2 with slot 1 empty.
    EXPECT_EQ(topology.Faces().Count(), 4);
    EXPECT_EQ(topology.Face(face).slots[0], 2);
    EXPECT_EQ(topology.Face(face).slots[1], -1);
    // The edge 1-4 belonged to element 1 alone, so its list empties, while 1-2 keeps the shared
    // face and 1-2-5.
    EXPECT_EQ(topology.FacesOnEdge(1, 4).Count(), 0);
    EXPECT_EQ(topology.FacesOnEdge(1, 2).Count(), 2);
    // The freed side takes a new element again.
    topology.AddTet(3, first);
    // The new element has the first one's node order, so it takes the same slot 1 under the
    // unchanged face id.
    EXPECT_EQ(topology.Face(face).slots[1], 3);
    topology.RemoveElement(3, first);
    topology.RemoveElement(2, mirror);
    // Once both owners are gone the face itself disappears, including from the look-ups by corners
    // and by edge.
    EXPECT_EQ(topology.Faces().Count(), 0);
    EXPECT_EQ(topology.FaceId(3, shared), -1);
    EXPECT_EQ(topology.FacesOnEdge(1, 2).Count(), 0);
    EXPECT_THROW(topology.RemoveElement(2, mirror), ZTools::LookupError);
}

TEST(TopoMeshTopo3D, ElementOfAnOwnTableIsRemovedByIt)
{
    // A table that is a copy, not one of the shared ones, is kept with the element.
    const ZTools::ElemTopology ownTet = ZTools::ElemTopology::Tetrahedron();
    MeshTopo3D topology;
    const int first[4] = {1, 2, 3, 4};
    const int mirror[4] = {1, 3, 2, 5};
    topology.AddElement(ownTet, 1, first);
    topology.AddTet(2, mirror);
    // Copied while the element with its own table is still present, so the copy must be able to
    // remove that element later by itself.
    MeshTopo3D copy(topology);
    topology.RemoveElement(1, first);
    EXPECT_EQ(topology.Faces().Count(), 4);
    EXPECT_EQ(topology.FacesOnEdge(1, 4).Count(), 0);
    topology.RemoveElement(2, mirror);
    EXPECT_EQ(topology.Faces().Count(), 0);
    // The copy keeps its own records and look-ups.
    EXPECT_EQ(copy.Faces().Count(), 7);
    const int shared[3] = {3, 1, 2};
    const int face = copy.FaceId(3, shared);
    ASSERT_GT(face, 0);
    EXPECT_EQ(copy.Face(face).slots[0], 2);
    EXPECT_EQ(copy.Face(face).slots[1], 1);
    // The edge 1-2 lies on 1-2-3, 1-2-4 and 1-2-5, three faces, even though the source has been
    // emptied by now.
    EXPECT_EQ(Ids(copy.FacesOnEdge(2, 1)).size(), 3u);
    copy.RemoveElement(1, first);
    EXPECT_EQ(copy.Faces().Count(), 4);
    EXPECT_THROW(copy.Face(face + 100), ZTools::LookupError);
}

TEST(TopoMeshTopo3D, OpenFacesAndCopy)
{
    MeshTopo3D topology;
    const int first[4] = {1, 2, 3, 4};
    const int mirror[4] = {1, 3, 2, 5};
    topology.AddTet(1, first);
    topology.AddTet(2, mirror);
    MeshTopo3D copy;
    // The assignment comes before MarkOpenFaces, so the marks set on the source must not appear in
    // the copy.
    copy = topology;
    topology.MarkOpenFaces();
    const int shared[3] = {1, 2, 3};
    EXPECT_FALSE(topology.IsOpenFace(topology.FaceId(3, shared)));
    // Entry 0 of the list is the shared face, so entry 1 is a face with a single owner and counts
    // as open.
    EXPECT_TRUE(topology.IsOpenFace(topology.ElementFaceList(1)[1]));
    EXPECT_FALSE(copy.IsOpenFace(copy.ElementFaceList(1)[1]));
    std::ostringstream original, copied;
    copy.Write(copied);
    MeshTopo3D fresh;
    fresh.AddTet(1, first);
    fresh.AddTet(2, mirror);
    fresh.Write(original);
    // Equal text shows that an assigned topology writes exactly like one built directly from the
    // same elements.
    EXPECT_EQ(copied.str(), original.str());
    EXPECT_EQ(original.str().substr(0, 10), "7\n7\nFaces:");
}

TEST(TopoMeshTopo3D, NextFaceAroundEdgeAndShell)
{
    MeshTopo3D topology;
    topology.node_position = TwoTetPosition;
    const int first[4] = {1, 2, 3, 4};
    const int mirror[4] = {1, 3, 2, 5};
    topology.AddTet(1, first);
    topology.AddTet(2, mirror);
    // About the edge 1-2: the shared face (z = 0), tet 1's face 1-2-4 (y = 0 above) and
    // tet 2's face 1-2-5 (y = 0 below).
    const int shared[3] = {1, 2, 3};
    const int up[3] = {1, 2, 4};
    const int down[3] = {1, 2, 5};
    const int sharedFace = topology.FaceId(3, shared);
    const auto around = topology.NextFaceAroundEdge(sharedFace, 1, 2);
    // A set is compared because the test does not fix which neighbour comes first in the pair.
    const std::set<int> both{around.first, around.second};
    EXPECT_EQ(both, (std::set<int>{topology.FaceId(3, up), topology.FaceId(3, down)}));
    EXPECT_NE(around.first, around.second);

    Dict<int, int> visited, nodes;
    for (int element = 1; element <= 2; ++element) {
        SCOPED_TRACE(element);
        // The same two dictionaries serve every walk. The second result must hold just element 2's
        // faces, so each walk has to discard what the previous one left.
        topology.WalkShell(element, visited, nodes);
        std::set<int> own(topology.ElementFaceList(element).begin(), topology.ElementFaceList(element).end());
        EXPECT_EQ(Keys(visited), own);
        EXPECT_EQ(Keys(nodes).size(), 4u);
    }

    MeshTopo3D cube;
    cube.node_position = CubeCorner;
    const int brick[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    cube.AddBrick(1, brick);
    cube.WalkShell(1, visited, nodes);
    EXPECT_EQ(visited.Count(), 6);
    EXPECT_EQ(nodes.Count(), 8);
}

TEST(TopoMeshTopo3D, EdgeChainsAsIfGatheredElementByElement)
{
    // A 2 x 2 x 1 block of bricks with a tetrahedron, a pyramid and a wedge
    // on its top, then a collapsed brick (taken as a wedge): every edge's
    // faces, newest first, must read the same whether the edges were asked
    // for only at the end or after the first element, when every later
    // element pushes its edges as it comes.
    const auto node = [](int i, int j, int k) { return 1 + i + 3 * j + 9 * k; };
    // Corners run along i first, then j, then k, as AddBrick expects. The grid uses node ids 1 to
    // 18, so the ids from 100 up are new nodes.
    std::vector<std::vector<int>> bricks;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            bricks.push_back({node(i, j, 0), node(i + 1, j, 0), node(i, j + 1, 0), node(i + 1, j + 1, 0),
                              node(i, j, 1), node(i + 1, j, 1), node(i, j + 1, 1), node(i + 1, j + 1, 1)});
    const int tet[4] = {node(0, 0, 1), node(1, 0, 1), node(0, 1, 1), 100};
    // This base is the whole top of the fourth brick, so the face is shared; the tetrahedron
    // before it covers half a brick top and shares edges only.
    const int pyramid[5] = {node(1, 1, 1), node(2, 1, 1), node(2, 2, 1), node(1, 2, 1), 101};
    const int wedge[6] = {node(1, 0, 1), node(2, 0, 1), node(1, 1, 1), 102, 103, 104};
    // The doubled corners are 102 and 103, an edge of the wedge's upper triangle, so the two
    // elements meet in that edge.
    const int collapsed[8] = {102, 102, 105, 106, 103, 103, 107, 108};
    const auto build = [&](MeshTopo3D& topology, bool askEarly) {
        for (int b = 0; b < static_cast<int>(bricks.size()); ++b) {
            topology.AddBrick(b + 1, bricks[static_cast<std::size_t>(b)].data());
            // A single edge query after the first brick is the one difference between the two
            // builds.
            if (askEarly && b == 0) {
                EXPECT_EQ(topology.FacesOnEdge(node(0, 0, 0), node(1, 0, 0)).Count(), 2);
            }
        }
        topology.AddTet(10, tet);
        topology.AddPyramid(11, pyramid);
        topology.AddWedge(12, wedge);
        topology.AddBrick(13, collapsed);
    };
    MeshTopo3D late, early;
    build(late, false);
    build(early, true);
    std::ostringstream lateText, earlyText;
    late.Write(lateText);
    early.Write(earlyText);
    EXPECT_EQ(lateText.str(), earlyText.str());
    // The inner vertical edge carries the four faces between the bricks.
    EXPECT_EQ(late.FacesOnEdge(node(1, 1, 0), node(1, 1, 1)).Count(), 4);
    // Four bricks meet here, and each face between two of them is stored once, giving 4 entries
    // and not 8. Face ids grow as faces are made, so falling ids mean newest first.
    const List<int> onEdge = late.FacesOnEdge(node(1, 1, 0), node(1, 1, 1));
    for (int i = 1; i < onEdge.Count(); ++i)
        EXPECT_GT(onEdge[i - 1], onEdge[i]);   // newest first

    // A copy made while the edges wait gathers the same ones.
    MeshTopo3D waiting;
    // No edge is queried before the copy is taken, which is the state this part needs; an earlier
    // FacesOnEdge call would defeat it.
    build(waiting, false);
    const MeshTopo3D copy(waiting);
    std::ostringstream copyText;
    copy.Write(copyText);
    EXPECT_EQ(copyText.str(), lateText.str());
}
