/*
 * Checks how the model finds, identifies and labels the faces of its elements. Most tests build a
 * small block of bricks with BrickGrid, whose node indices go in half steps, so corners have even
 * indices and mid-side nodes an odd one. They then query faces by node, by set or for the whole
 * model and compare counts, face codes or labels. A face that two elements share has to drop out
 * of exterior faces and surfaces, and the last two tests exercise the FaceParity class, which does
 * such cancelling, on its own.
 */
#include "base/ExceptBase.h"
#include "base/tests/WarningCapture.h"
#include "femodel/ElemFaces.h"
#include "femodel/FaceParity.h"
#include "femodel/FemModel.h"
#include "femodel/tests/MeshFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <random>
#include <vector>
#include <stdexcept>

using namespace ZTools;
using MeshTest::BrickGrid;

namespace {

/// Labels as "element:label" texts, sorted, for comparing whole lists.
std::vector<std::string> LabelTexts(const List<Pair<int, String>>& labels)
{
    std::vector<std::string> texts;
    for (const auto& label : labels)
        texts.push_back(std::to_string(label.first) + ":" + label.second.CStr());
    // Sorted as text, so that the comparison does not depend on the order in which faces are
    // found.
    std::sort(texts.begin(), texts.end());
    return texts;
}

/// The local face of a brick whose corners all lie at the given offset bit
/// (bit 2 x, bit 1 y, bit 0 z) with the given value: 0 the low side, 1 the high side.
int BrickFace(int bit, int value)
{
    // Brick corner numbers are read as three offset bits, so BrickFace(0, 1) finds the face with
    // corners 1, 3, 5 and 7, the high z side. The result also serves 20-node bricks, whose faces
    // list the same corners in the same order. It is -1 if no face fits.
    const ElemClass* brick = Fem::SolidElemClassOf(FemModel::ElemBrick8);
    for (int face = 0; face < brick->FaceCount(); ++face) {
        bool all = true;
        for (int c = 0; c < 4; ++c)
            all = all && ((brick->FaceCorners(face)[c] >> bit) & 1) == value;
        if (all)
            return face;
    }
    return -1;
}

} // namespace

TEST(ElemFaces, FaceRecord)
{
    // A 6-node face: three corners, sorted, the fourth slot empty.
    const Fem::Face face(6, List<int>{30, 10, 20, 1, 2, 3}, 0);
    EXPECT_EQ(face.cornerCount, 3);
    EXPECT_EQ(face.corners[0], 10);
    EXPECT_EQ(face.corners[1], 20);
    EXPECT_EQ(face.corners[2], 30);
    // The filler for the unused fourth corner of a triangle.
    EXPECT_EQ(face.corners[3], -999);
    EXPECT_EQ(face.nodes.Count(), 6);
    // Only the corners are sorted; the node list keeps the order given, which normals and
    // orientation depend on.
    EXPECT_EQ(face.nodes[0], 30);

    // Without an explicit tag the list constructor sets 1, which is a real tag and not the neutral
    // 0.
    EXPECT_EQ(Fem::Face(List<int>{1, 2, 3, 4}).tag, 1);
    EXPECT_EQ(Fem::Face(List<int>{1, 2, 3, 4, 5, 6, 7, 8}).cornerCount, 4);
    // Ten nodes is no known face size, so the constructor throws instead of guessing the corners.
    EXPECT_THROW(Fem::Face(List<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), ZTools::ArgumentError);

    // Identity: corners only, tags when both are set.
    const int reversed[] = {30, 20, 10};
    // A 6-node face with tag 0 equals a 3-node face with tag 7: mid-side nodes, corner order and
    // an unset tag play no part. Tags 7 and 8 are both set and differ, so the last pair is
    // unequal.
    EXPECT_TRUE(face == Fem::Face(3, reversed, 7));
    EXPECT_TRUE(Fem::Face(3, reversed, 7) == Fem::Face(3, reversed, 7));
    EXPECT_FALSE(Fem::Face(3, reversed, 7) == Fem::Face(3, reversed, 8));
    // The hash is 102030, built from the sorted corners. The tag must stay out of it, since faces
    // with tags 0 and 7 are equal and so need equal hashes.
    EXPECT_EQ(Fem::DictHash(face), 10000 * 10 + 100 * 20 + 30);

    // The code is element times ten plus face, which leaves one decimal digit for the face.
    EXPECT_EQ(Fem::FaceCode(12, 4), 124);
    EXPECT_EQ(Fem::FaceCodeElem(124), 12);
    EXPECT_EQ(Fem::FaceCodeFace(124), 4);
    // With a 32-bit int the largest element is 214748363, giving 2147483639 with face 9. The next
    // one is refused even for face 0, because the limit keeps room for any face digit.
    EXPECT_EQ(Fem::FaceCode((INT_MAX - 9) / 10, 9), (INT_MAX - 9) / 10 * 10 + 9);
    EXPECT_THROW(Fem::FaceCode((INT_MAX - 9) / 10 + 1, 0), ZTools::LookupError);
    EXPECT_THROW(Fem::FaceCode(-3, 0), ZTools::LookupError);
}

TEST(ElemFaces, ExteriorFaces)
{
    struct Case {
        const char* what;
        int cells;
        int firstSection, secondSection;
        bool reorderSecond;
        int expected;
    };
    // Two bricks have 12 faces. The shared pair cancels and leaves 10, unless both sections are
    // set and differ, in which case both copies stay and the count is 12.
    const Case cases[] = {
        {"one brick", 1, 1, 1, false, 6},
        {"two bricks sharing a face", 2, 1, 1, false, 10},
        {"shared face listed in another order", 2, 1, 1, true, 10},
        {"different nonzero sections", 2, 1, 2, false, 12},
        {"one section zero", 2, 0, 2, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model;
        BrickGrid grid;
        grid.nx = c.cells;
        grid.Build(model, c.firstSection);
        if (c.cells == 2) {
            FemModel::Elem& second = model.elems.Get(BrickGrid::CellId(1, 0, 0));
            second.propId = c.secondSection;
            if (c.reorderSecond) {
                // The same brick seen from another corner: mirror it in y.
                const List<int> nodes = second.nodes;
                // Flipping bit 1 swaps the corners 0-2, 1-3, 4-6 and 5-7. The brick keeps its
                // place, but the shared face now lists its corners in another order. The copy is
                // needed because the loop overwrites the nodes it would still have to read.
                for (int n = 0; n < 8; ++n)
                    second.nodes[n] = nodes[n ^ 2];
            }
        }
        FemModel::FaceTable faces;
        model.CollectExteriorFaces(faces);
        EXPECT_EQ(faces.Count(), c.expected);
        for (auto entry : faces) {
            EXPECT_EQ(entry.value.nodes.Count(), 4);
            // An exterior face carries the section of the element it came from as its tag.
            EXPECT_EQ(entry.value.tag, model.elems.Get(entry.value.elemId).propId);
        }
    }
}

TEST(ElemFaces, ExteriorFacesByNode)
{
    FemModel model;
    BrickGrid grid;
    grid.nx = 2;
    grid.quadratic = true;
    grid.Build(model);
    FemModel::FacesByNode byNode;
    // A stale entry under an id the model does not have. The call must clear its output, not add
    // to it.
    byNode.Set(-5, List<Fem::Face>());
    model.ExteriorFacesByNode(byNode);
    EXPECT_FALSE(byNode.Contains(-5));
    EXPECT_EQ(byNode.Get(grid.GridId(0, 0, 0)).Count(), 3);    // a corner of the block
    // Each of the two bricks adds its y = 0 and z = 0 face here, and the shared face between them
    // is gone.
    EXPECT_EQ(byNode.Get(grid.GridId(2, 0, 0)).Count(), 4);    // on the shared face's edge
    EXPECT_EQ(byNode.Get(grid.GridId(1, 0, 0)).Count(), 2);    // a mid-side node
}

TEST(ElemFaces, FaceNormalOfFlatQuadraticFace)
{
    FemModel model;
    BrickGrid grid;
    grid.quadratic = true;
    grid.Build(model);
    const FemModel::Elem& brick = model.elems.Get(1);
    // FaceNormal takes the local face number, not the combined face code.
    const int top = BrickFace(0, 1);
    const List<Trivex> normals = model.FaceNormal(brick, top);
    // One normal per face node, mid-side nodes included. On a flat face they must all agree.
    ASSERT_EQ(normals.Count(), 8);
    for (const Trivex& normal : normals) {
        EXPECT_EQ(normal, normals[0]);
        EXPECT_NEAR(normal.Length(), 1.0, 1e-14);
        // Only the axis is tested; the sign would depend on the direction in which the face turns.
        EXPECT_NEAR(std::abs(normal.z), 1.0, 1e-14);
    }
    // The corner-plane normal agrees with the face normal.
    EXPECT_NEAR(Dot(model.FaceCornerNormal(brick, top), normals[0]), 1.0, 1e-14);
}

TEST(ElemFaces, FaceNormalOfDegenerateAndUnknownFaces)
{
    FemModel model;
    // Four nodes at one point make each cross product zero, so scaling to unit length would divide
    // by zero. The result must be zero vectors, still one for each of the three face nodes.
    for (int id = 1; id <= 4; ++id)
        model.AddNode(id, Trivex(0, 0, 0), 0);
    // A tetrahedron collapsed into a point: no area anywhere.
    model.AddElem(1, 1, FemModel::ElemTet4, List<int>{1, 2, 3, 4});
    const List<Trivex> normals = model.FaceNormal(model.elems.Get(1), 0);
    ASSERT_EQ(normals.Count(), 3);
    for (const Trivex& normal : normals)
        EXPECT_EQ(normal, Trivex());

    // Faces of other node counts: a planar element's two-node side.
    model.AddElem(2, 1, FemModel::ElemQuad4, List<int>{1, 2, 3, 4});
    // Has to exist before the call, so that the warning is caught.
    WarningCapture warnings;
    // A two-node side has no surface normal, so the answer is an empty list and one warning rather
    // than an exception.
    EXPECT_EQ(model.FaceNormal(model.elems.Get(2), 1).Count(), 0);
    ASSERT_EQ(warnings.Messages().size(), 1u);
    EXPECT_EQ(warnings.Messages()[0], "WARNING FemModel::FaceNormal face type error");
}

TEST(ElemFaces, NodeNormalsAverageAtAnEdge)
{
    FemModel model;
    BrickGrid grid;
    grid.Build(model);
    // The faces z = 1 and x = 1 meet along the edge x = 1, z = 1.
    FemModel::Set& nodes = model.NodeSet("two_faces");
    // Adds the four corners of z = 1 and the two remaining corners of x = 1, six in all. No other
    // face of the brick has its four corners in the set.
    for (int J = 0; J <= 2; J += 2) {
        for (int I = 0; I <= 2; I += 2)
            nodes.AddMember(grid.GridId(I, J, 2));
        nodes.AddMember(grid.GridId(2, J, 0));
    }
    ASSERT_EQ(nodes.FacesOnNodes().Count(), 2);
    Dict<int, Trivex> normals;
    nodes.NodeNormals(normals);
    EXPECT_EQ(normals.Count(), 6);
    const Trivex atEdge = normals.Get(grid.GridId(2, 0, 2));
    // The mean of (1, 0, 0) and (0, 0, 1) up to sign has components 0.5 and length sqrt(0.5).
    // Normals are averaged and not scaled back to unit length.
    EXPECT_NEAR(atEdge.Length(), std::sqrt(0.5), 1e-14);
    EXPECT_NEAR(std::abs(atEdge.x), 0.5, 1e-14);
    EXPECT_NEAR(std::abs(atEdge.z), 0.5, 1e-14);
    EXPECT_NEAR(normals.Get(grid.GridId(0, 0, 2)).Length(), 1.0, 1e-14);

    // The same over a surface set of the two faces.
    FemModel::Set& faces = model.AddSurfSet("two_faces");
    // The face codes found from the nodes become the members of the surface set, so both routes
    // average the same two faces and must agree.
    faces.AddMembers(nodes.FacesOnNodes());
    Dict<int, Trivex> surfaceNormals;
    faces.SurfaceNodeNormals(surfaceNormals);
    EXPECT_EQ(surfaceNormals.Get(grid.GridId(2, 0, 2)), atEdge);
}

// The faces of a set do not depend on how far apart its member ids lie,
// members that no element uses included.
TEST(ElemFaces, FacesOnNodesWhateverTheSpanOfTheIds)
{
    FemModel model;
    BrickGrid grid;
    grid.nx = 2;
    grid.ny = 2;
    grid.Build(model);
    // Neither node belongs to an element. Together they stretch the id range from -7 to 50
    // million, which would be very costly for anything sized by that range.
    model.AddNode(50000000, Trivex(9, 9, 9), 0);
    model.AddNode(-7, Trivex(-9, 9, 9), 0);
    struct SpanCase {
        const char* name;
        std::vector<int> extra;
    };
    const SpanCase cases[] = {
        {"top", {}},
        {"top_and_far_id", {50000000}},
        {"top_and_negative_id", {-7}},
        {"top_and_both", {-7, 50000000}},
    };
    // The top faces of the 2 by 2 block: i = 1 and 2 are the cells of the first row, 3 and 4 those
    // of the second.
    std::vector<int> expected;
    for (int i = 1; i <= 4; ++i)
        expected.push_back(Fem::FaceCode(i <= 2 ? BrickGrid::CellId(i - 1, 0, 0) : BrickGrid::CellId(i - 3, 1, 0),
                                         BrickFace(0, 1)));
    std::sort(expected.begin(), expected.end());
    for (const SpanCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The set starts with the nine top corners; the extra ids of the row must not change the
        // answer.
        FemModel::Set& set = model.NodeSet(c.name);
        for (int J = 0; J <= 4; J += 2)
            for (int I = 0; I <= 4; I += 2)
                set.AddMember(grid.GridId(I, J, 2));
        for (int id : c.extra)
            set.AddMember(id);
        std::vector<int> faces;
        for (const auto& entry : set.FacesOnNodes())
            faces.push_back(entry.key);
        // Both lists are sorted, since the iteration order of the dictionary is not part of the
        // check.
        std::sort(faces.begin(), faces.end());
        EXPECT_EQ(faces, expected);
    }
}

TEST(ElemFaces, SetFaceQueries)
{
    FemModel model;
    for (int id = 1; id <= 10; ++id)
        model.AddNode(id, Trivex(id % 3, id / 3, id % 2), 0);
    model.AddElem(1, 1, FemModel::ElemTet4, List<int>{1, 2, 3, 4});
    model.AddNativeElem(2, 1, List<int>{7, 8, 9});
    const ElemClass* tet = Fem::SolidElemClassOf(FemModel::ElemTet4);

    FemModel::Set& set = model.NodeSet("face");
    // An empty set has no faces; the call must not treat a face with no member as found.
    EXPECT_EQ(set.FacesOnNodes().Count(), 0);
    for (int c = 0; c < 3; ++c)
        set.AddMember(model.elems.Get(1).nodes[tet->FaceCorners(2)[c]]);
    Dict<int, int> faces = set.FacesOnNodes();
    ASSERT_EQ(faces.Count(), 1);
    // Code 12 is face 2 of element 1.
    EXPECT_TRUE(faces.Contains(12));
    set.AddMembers(List<int>{1, 2, 3, 4}, false);
    // With all four nodes in the set, each of the tetrahedron's four faces is complete.
    EXPECT_EQ(set.FacesOnNodes().Count(), 4);

    FemModel::Set& native = model.NodeSet("native");
    native.AddMembers(List<int>{7, 8, 9}, false);
    // Native elements contribute no faces, even when all their nodes are in the set.
    EXPECT_EQ(native.FacesOnCorners().Count(), 0);

    // A 10-node tetrahedron: corners of a face without its mid-side nodes.
    model.AddElem(3, 1, FemModel::ElemTet10, List<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const ElemClass* tet10 = Fem::SolidElemClassOf(FemModel::ElemTet10);
    FemModel::Set& corners = model.NodeSet("corners");
    // The element's nodes are 1 to 10 in order, so a local corner plus one is the node id.
    for (int c = 0; c < 3; ++c)
        corners.AddMember(1 + tet10->FaceCorners(0)[c]);
    // FacesOnCorners is content with the three corners, while FacesOnNodes also needs the mid-side
    // nodes, so face 0 of element 3, code 30, is found by the first only.
    EXPECT_TRUE(corners.FacesOnCorners().Contains(30));
    EXPECT_FALSE(corners.FacesOnNodes().Contains(30));

    // The nodes of a surface set's 8-node face.
    FemModel quadratic;
    BrickGrid grid;
    grid.quadratic = true;
    grid.Build(quadratic);
    FemModel::Set& surface = quadratic.AddSurfSet("top");
    surface.AddMember(Fem::FaceCode(1, BrickFace(0, 1)));
    // A surface set holds face codes, so its nodes come from resolving code 1 * 10 + face back to
    // the brick and reading the eight nodes of that face.
    const Dict<int, int> faceNodes = surface.CollectFaceNodes();
    EXPECT_EQ(faceNodes.Count(), 8);
    for (auto entry : faceNodes)
        EXPECT_EQ(quadratic.nodes.Get(entry.key).position.z, 1.0);
    EXPECT_EQ(quadratic.FaceNodeIds(1, BrickFace(0, 1)).Count(), 8);
}

TEST(ElemFaces, MidsideEdgesAndLinearConversion)
{
    FemModel model;
    for (int id = 1; id <= 10; ++id)
        model.AddNode(id, Trivex(id, 0, 0), 0);
    model.AddElem(1, 1, FemModel::ElemTet10, List<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    FemModel::MidsideByEdge edges;
    model.MidsideNodesByEdge(edges);
    // A tetrahedron has six edges, so six entries. Keys are pairs of corner node ids: local node 7
    // lies between corners 2 and 3, which gives id 8 under the pair 3, 4.
    EXPECT_EQ(edges.Count(), 6);
    EXPECT_EQ(edges.Get(Pair<int, int>{3, 4}), 8);
    EXPECT_EQ(edges.Get(Pair<int, int>{1, 2}), 5);

    FemModel bricks;
    BrickGrid grid;
    grid.quadratic = true;
    grid.Build(bricks);
    // Copied before the conversion, which changes the element's node list in place.
    const List<int> before = bricks.elems.Get(1).nodes;
    Dict<int, int> midside;
    // The order matters: the mid-side nodes have to be collected while the elements still list
    // them, and the conversion is then given that collection.
    bricks.CollectMidsideNodes(midside);
    bricks.ConvertToLinear(midside);
    const FemModel::Elem& linear = bricks.elems.Get(1);
    EXPECT_EQ(linear.type, FemModel::ElemBrick8);
    ASSERT_EQ(linear.nodes.Count(), 8);
    // Corners lead the node list, so the linear brick keeps the first eight ids unchanged.
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(linear.nodes[n], before[n]);
    // The mid-side nodes leave the model as well, not only the element.
    EXPECT_EQ(bricks.nodes.Count(), 8);
}

TEST(ElemFaces, ElemsWithFaceOnNodes)
{
    FemModel model;
    BrickGrid grid;
    grid.nx = 2;
    grid.Build(model);
    // The corners of the shared face x = 1.
    List<int> nodeIds;
    for (int K = 0; K <= 2; K += 2)
        for (int J = 0; J <= 2; J += 2)
            nodeIds.Append(grid.GridId(2, J, K));
    // The four nodes gathered above are a complete face of both bricks.
    List<int> elemIds;
    Dict<int, int> faceNodes;
    model.ElemsWithFaceOnNodes(nodeIds, elemIds, faceNodes);
    ASSERT_EQ(elemIds.Count(), 1); // one entry per face, the later element winning
    EXPECT_EQ(faceNodes.Count(), 4);
}

TEST(ElemFaces, SurfacesFromFaces)
{
    FemModel model;
    EXPECT_EQ(model.AddSurface("a", FemModel::Surface::FaceBased).id, 1);
    EXPECT_EQ(model.AddSurface("b", FemModel::Surface::NodeBased).id, 2);
    // Given only a number, the surface gets a name made from it and type 0, and the name is
    // entered in surfaceIds just as a lookup needs it.
    FemModel::Surface& numbered = model.AddSurface(7);
    EXPECT_STREQ(numbered.name, "surface_7");
    EXPECT_EQ(numbered.type, 0);
    EXPECT_EQ(model.surfaceIds.Get("surface_7"), 7);
    // Set ids are kept once: 3, 4, 3 and then 4 again leave two.
    numbered.AddSetIds(List<int>{3, 4, 3});
    numbered.AddSetId(4);
    EXPECT_EQ(numbered.setIds.Count(), 2);

    BrickGrid grid;
    grid.nx = 2;
    grid.Build(model);
    struct Case {
        const char* what;
        int lastI;
        int expected;
    };
    // Brick 2 offers the face x = 1 as well, which lies inside the pair.
    const Case cases[] = {
        {"nodes of brick 1", 2, 5},
        {"nodes of both bricks", 4, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel::Set& nodes = model.NodeSet(c.what);
        for (int K = 0; K <= 2; K += 2)
            for (int J = 0; J <= 2; J += 2)
                for (int I = 0; I <= c.lastI; I += 2)
                    nodes.AddMember(grid.GridId(I, J, K));
        List<Pair<int, String>> labels;
        model.AddSurfaceFaces(nodes, labels);
        EXPECT_EQ(labels.Count(), c.expected);
        // Faces of solid elements are labelled S and the face number; sides of planar elements get
        // an E, as tested further down.
        for (const auto& label : labels)
            EXPECT_EQ(label.second.CStr()[0], 'S');
    }
}

TEST(ElemFaces, SurfaceFacesOfOneBrickAndOrientation)
{
    FemModel model;
    BrickGrid grid;
    grid.Build(model);
    Dict<int, int> all;
    // Only the keys matter here: the dictionary serves as the set of allowed nodes.
    for (auto entry : model.nodes)
        all.Set(entry.key, 0);
    List<Pair<int, String>> labels;
    // With the orientation flag off and no directions, no face is filtered out and the brick gives
    // all six.
    model.AddSurfaceFaces(all, labels, false, Dict<int, Trivex>());
    EXPECT_EQ(LabelTexts(labels), (std::vector<std::string>{"1:S0", "1:S1", "1:S2", "1:S3", "1:S4", "1:S5"}));

    // Directions at every node against the top face's normal drop that face only.
    const FemModel::Elem& brick = model.elems.Get(1);
    const int top = BrickFace(0, 1);
    const Trivex topNormal = model.FaceCornerNormal(brick, top);
    // Directions are set at the four top corners only. Side faces contain two of them, but their
    // normals are square to the direction, and they must stay.
    Dict<int, Trivex> directions;
    for (int c = 0; c < 4; ++c)
        directions.Set(brick.nodes[Fem::SolidElemClassOf(brick.type)->FaceCorners(top)[c]], topNormal * -1.0);
    List<Pair<int, String>> oriented;
    model.AddSurfaceFaces(all, oriented, true, directions);
    const std::vector<std::string> texts = LabelTexts(oriented);
    EXPECT_EQ(texts.size(), 5u);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "1:S" + std::to_string(top)), 0);
}

TEST(ElemFaces, SurfaceFacesMixingSolidAndPlanarElements)
{
    FemModel model;
    BrickGrid grid;
    grid.Build(model);
    model.AddElem(5, 1, FemModel::ElemQuad4, List<int>{1, 3, 9, 7}); // on the face z = 0
    Dict<int, int> all;
    for (auto entry : model.nodes)
        all.Set(entry.key, 0);
    List<Pair<int, String>> labels;
    // An entry already in the caller's list. It must survive, and nothing may be added when the
    // call gives up with its warning.
    labels.Append(Pair<int, String>{99, String("S9")});
    WarningCapture warnings;
    model.AddSurfaceFaces(all, labels, false, Dict<int, Trivex>());
    EXPECT_EQ(labels.Count(), 1);
    ASSERT_EQ(warnings.Messages().size(), 1u);
    EXPECT_EQ(warnings.Messages()[0], "WARNING Cannot create surface from both solid and surface elements");

    FemModel planar;
    for (int id = 1; id <= 4; ++id)
        planar.AddNode(id, Trivex(id & 1, id >> 1, 0), 0);
    // The ids go round the element, so nodes 1 and 2 form its first side, which is labelled E0.
    planar.AddElem(1, 1, FemModel::ElemQuad4, List<int>{1, 2, 4, 3});
    Dict<int, int> edgeNodes;
    edgeNodes.Set(1, 0);
    edgeNodes.Set(2, 0);
    List<Pair<int, String>> edges;
    planar.AddSurfaceFaces(edgeNodes, edges, false, Dict<int, Trivex>());
    EXPECT_EQ(LabelTexts(edges), (std::vector<std::string>{"1:E0"}));
}

TEST(ElemFaces, FaceParityAgainstCounting)
{
    // Many faces over few nodes, so that keys collide, probe runs form and
    // cancelled faces free slots in the middle of runs.
    std::mt19937 generator(11);
    std::uniform_int_distribution<int> node(1, 9);
    Fem::FaceParity parity;
    std::map<std::vector<int>, int> counts;
    for (int i = 0; i < 6000; ++i) {
        Fem::FaceParity::Met met{};
        // Alternates triangles and quadrilaterals. Their sorted keys differ in length, so the
        // reference count never mixes them.
        met.cornerCount = 3 + i % 2;
        for (int c = 0; c < met.cornerCount; ++c)
            met.corners[c] = node(generator);
        met.elemId = i;
        // A face met a second time removes the one kept, a third time brings it back, so only the
        // parity of the count matters. Tags stay 0 here and so do not keep faces apart.
        parity.Toggle(met);
        std::vector<int> key(met.corners, met.corners + met.cornerCount);
        // Sorting makes the key independent of corner order, as the identity of a face is.
        std::sort(key.begin(), key.end());
        counts[key] += 1;
    }
    std::map<std::vector<int>, int> kept;
    int previous = -1;
    for (const Fem::FaceParity::Met& met : parity.Kept()) {
        // The element id is the loop index, so rising ids show the order of arrival. Starting at
        // -1 lets id 0 pass.
        EXPECT_GT(met.elemId, previous); // in the order met
        previous = met.elemId;
        std::vector<int> key(met.corners, met.corners + met.cornerCount);
        std::sort(key.begin(), key.end());
        kept[key] += 1;
    }
    for (const auto& [key, count] : counts)
        EXPECT_EQ(kept.count(key) ? kept[key] : 0, count % 2);
}

TEST(ElemFaces, FaceParityWithTags)
{
    const int corners[4] = {4, 3, 2, 1};
    // The corners are the same in each record, so the tag alone decides whether two of them
    // cancel.
    const auto met = [&](int tag, int elemId) {
        Fem::FaceParity::Met face{};
        std::copy(corners, corners + 4, face.corners);
        face.cornerCount = 4;
        face.tag = tag;
        face.elemId = elemId;
        return face;
    };
    Fem::FaceParity parity;
    parity.Toggle(met(1, 1));
    parity.Toggle(met(2, 2)); // another section: both stay
    // Tag 0 matches both kept faces, 1 and 2. It removes element 2, met last, and is not kept
    // itself, which leaves element 1.
    parity.Toggle(met(0, 3)); // no section: cancels the newest
    const std::vector<Fem::FaceParity::Met> kept = parity.Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].elemId, 1);
    // Same nonzero tag as the face still kept, so the two cancel and nothing remains.
    parity.Toggle(met(1, 4));
    EXPECT_EQ(parity.Kept().size(), 0u);
}
