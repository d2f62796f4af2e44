#include "geometry/ExteriorFaces.h"

#include <gtest/gtest.h>

#include <set>

using namespace ZTools;

namespace {

/// Corner i of the unit brick sits at the bits of i.
Trivex BrickCorner(int node)
{
    return Trivex(node & 1, (node >> 1) & 1, (node >> 2) & 1);
}

std::set<int> FaceCodes(const ExteriorFaces& faces)
{
    std::set<int> codes;
    for (const auto& entry : faces.faceCodes)
        codes.insert(entry.value);
    return codes;
}

} // namespace

TEST(ExteriorFaces, OneTetrahedronKeepsAllFaces)
{
    ExteriorFaces faces;
    faces.AddTet(7, {10, 11, 12, 13});
    EXPECT_EQ(faces.faceNodes.Count(), 4);
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(faces.faceCodes.Get(index), 70 + index);
    EXPECT_EQ(faces.nextFaceIndex, 4);
    const ExteriorFaces::FaceRecord& second = faces.faceNodes.Get(1);
    EXPECT_EQ(second.nodes[0], 11);
    EXPECT_EQ(second.nodes[1], 13);
    EXPECT_EQ(second.nodes[2], 12);
    EXPECT_EQ(second.nodes[3], -1);
}

TEST(ExteriorFaces, AnElementTooLargeForFaceCodesKeepsItsFacesAndItsId)
{
    // Element id × 10 + face (0 to 9) fits an int up to element 214748363:
    // the faces of a larger one stay, with their element, and no code that
    // would name another element's face.
    ExteriorFaces faces;
    faces.AddTet(214748363, {10, 11, 12, 13});
    faces.AddTet(214748364, {20, 21, 22, 23});
    faces.AddTet(2147483647, {30, 31, 32, 33});
    EXPECT_EQ(faces.faceNodes.Count(), 12);
    for (int index = 0; index < 12; ++index) {
        const int element = index < 4 ? 214748363 : index < 8 ? 214748364 : 2147483647;
        EXPECT_EQ(faces.faceElements.Get(index), element);
        EXPECT_EQ(faces.faceCodes.Get(index), index < 4 ? 2147483630 + index : -1);
    }
    faces.AddTet(9, {31, 30, 32, 34});   // shares the last element's first face
    EXPECT_FALSE(faces.faceElements.Contains(8));
    EXPECT_FALSE(faces.faceCodes.Contains(8));
}

TEST(ExteriorFaces, SharedFaceCancels)
{
    ExteriorFaces faces;
    faces.AddTet(1, {0, 1, 2, 3});
    faces.AddTet(2, {1, 0, 2, 4}); // face 0 is (1, 0, 2): the first tetrahedron's face 0 reversed
    EXPECT_EQ(faces.faceNodes.Count(), 6);
    EXPECT_EQ(faces.faceCodes.Count(), 6);
    EXPECT_EQ(faces.faceIndexByKey.Count(), 6);
    EXPECT_FALSE(faces.faceNodes.Contains(0));
    EXPECT_EQ(FaceCodes(faces), (std::set<int>{11, 12, 13, 21, 22, 23}));
    for (int index = 4; index < 7; ++index)
        EXPECT_TRUE(faces.faceNodes.Contains(index));
    EXPECT_EQ(faces.nextFaceIndex, 7);
}

TEST(ExteriorFaces, SameElementTwiceLeavesNothing)
{
    ExteriorFaces faces;
    faces.AddBrick(3, {0, 1, 2, 3, 4, 5, 6, 7});
    faces.AddBrick(3, {0, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(faces.faceNodes.Count(), 0);
    EXPECT_EQ(faces.faceCodes.Count(), 0);
    EXPECT_EQ(faces.faceIndexByKey.Count(), 0);
    EXPECT_EQ(faces.nextFaceIndex, 6);
}

TEST(ExteriorFaces, KeyIgnoresOrderButNotCornerCount)
{
    ExteriorFaces faces;
    const List<int> nodes{5, 6, 7, 8};
    const int triangle[] = {0, 1, 2};
    const int reversed[] = {2, 1, 0};
    const int quad[] = {0, 1, 2, 3};
    const int rotated[] = {2, 3, 0, 1};
    faces.AddFace(1, nodes, triangle, 3, 0);
    faces.AddFace(1, nodes, quad, 4, 1);
    EXPECT_EQ(faces.faceNodes.Count(), 2); // a quadrilateral never matches a triangle
    faces.AddFace(2, nodes, reversed, 3, 0);
    faces.AddFace(2, nodes, rotated, 4, 0);
    EXPECT_EQ(faces.faceNodes.Count(), 0);
}

TEST(ExteriorFaces, BrickAsTwoWedges)
{
    // Two wedges sharing the diagonal quadrilateral 0-3-7-4 of the unit brick.
    ExteriorFaces faces;
    faces.AddWedge(1, {0, 1, 3, 4, 5, 7});
    faces.AddWedge(2, {0, 3, 2, 4, 7, 6});
    EXPECT_EQ(faces.faceNodes.Count(), 8);
    int triangles = 0, quads = 0;
    for (const auto& entry : faces.faceNodes)
        (entry.value.Count() == 3 ? triangles : quads) += 1;
    EXPECT_EQ(triangles, 4);
    EXPECT_EQ(quads, 4);
    EXPECT_EQ(FaceCodes(faces), (std::set<int>{10, 12, 13, 14, 21, 22, 23, 24}));
}

TEST(ExteriorFaces, PyramidFaces)
{
    ExteriorFaces faces;
    faces.AddPyramid(4, {0, 1, 3, 2, 9});
    EXPECT_EQ(faces.faceNodes.Count(), 5);
    EXPECT_EQ(faces.faceNodes.Get(0).Count(), 4);
    EXPECT_EQ(FaceCodes(faces), (std::set<int>{40, 41, 42, 43, 44}));
}

TEST(ExteriorFaces, FeatureEdgesOfBricks)
{
    struct Case {
        const char* name;
        int bricks;
        int edges;
    };
    // Two bricks side by side: the four edges round the shared face lie between coplanar
    // faces and go; the box's twelve edges remain, the four along x split in two.
    const Case cases[] = {{"one brick", 1, 12}, {"two bricks in a row", 2, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExteriorFaces faces;
        // Brick b spans x from b to b + 1; node ids 4 per x layer: id = 4 * x + 2 * z + y.
        auto node = [](int x, int y, int z) { return 4 * x + 2 * z + y; };
        auto position = [](int id) { return Trivex(id / 4, id % 2, (id % 4) / 2); };
        for (int b = 0; b < c.bricks; ++b) {
            List<int> nodes;
            for (int corner = 0; corner < 8; ++corner)
                nodes.Append(node(b + (corner & 1), (corner >> 1) & 1, (corner >> 2) & 1));
            faces.AddBrick(b, nodes);
        }
        faces.BuildFeatureEdges(position);
        EXPECT_TRUE(faces.edgesBuilt);
        EXPECT_EQ(faces.edges.Count(), c.edges);
        for (const auto& entry : faces.edges)
            EXPECT_EQ(entry.value, 0);
    }
}

TEST(ExteriorFaces, FeatureEdgesOfFlatSheet)
{
    // A flat square of two triangles: the diagonal goes, the four sides stay with the index
    // of the one face that uses them.
    ExteriorFaces faces;
    const List<int> nodes{0, 1, 3, 2};
    const int first[] = {0, 1, 2};
    const int second[] = {0, 2, 3};
    faces.AddFace(1, nodes, first, 3, 0);
    faces.AddFace(2, nodes, second, 3, 0);
    faces.BuildFeatureEdges(BrickCorner);
    EXPECT_EQ(faces.edges.Count(), 4);
    EXPECT_FALSE(faces.edges.Contains({0, 3}));
    EXPECT_EQ(faces.edges.Get({2, 3}), 1);
    EXPECT_EQ(faces.edges.Get({1, 3}), 0);
}

TEST(ExteriorFaces, EdgeCountsAndAllEdges)
{
    ExteriorFaces faces;
    faces.AddEdge(4, 2);
    faces.AddEdge(2, 4);
    faces.AddEdge(1, 2);
    EXPECT_EQ(faces.edgeCounts.Get({2, 4}), 2);
    EXPECT_EQ(faces.edgeCounts.Get({1, 2}), 1);
    faces.AddTet(1, {0, 1, 2, 3});
    faces.BuildEdges();
    EXPECT_EQ(faces.edges.Count(), 6);
}

TEST(ExteriorFaces, ManyBricksStayHashed)
{
    // A 40 x 40 x 10 block of bricks: only the outer surface remains.
    constexpr int nx = 40, ny = 40, nz = 10;
    auto node = [](int x, int y, int z) { return (z * (ny + 1) + y) * (nx + 1) + x; };
    ExteriorFaces faces;
    int element = 0;
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x) {
                List<int> nodes;
                for (int corner = 0; corner < 8; ++corner)
                    nodes.Append(node(x + (corner & 1), y + ((corner >> 1) & 1), z + ((corner >> 2) & 1)));
                faces.AddBrick(element++, nodes);
            }
    EXPECT_EQ(faces.faceNodes.Count(), 2 * (nx * ny + ny * nz + nx * nz));
}
