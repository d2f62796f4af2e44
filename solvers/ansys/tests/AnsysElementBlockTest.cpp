#include "solvers/ansys/tests/AnsysDeckWriting.h"
#include "solvers/ansys/tests/AnsysTestSupport.h"

#include "femodel/ElemFaces.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace ZTools;
using namespace ZTools::AnsysTest;

namespace {

// Corner patterns of the 8-corner records: brick corners I to P are 0 to 7,
// 8 is a pyramid's apex; repeated corners collapse the brick as ANSYS does.
const std::vector<int> kBrick = {0, 1, 2, 3, 4, 5, 6, 7};
const std::vector<int> kWedge = {0, 1, 2, 2, 4, 5, 6, 6};
const std::vector<int> kPyramid = {0, 1, 2, 3, 8, 8, 8, 8};
const std::vector<int> kTetrahedron = {0, 1, 2, 2, 4, 4, 4, 4};

struct ShapeCase {
    const char* name;
    int typeId;                  // 1: SOLID186, 2: SOLID187, 3: SOLID185
    const std::vector<int>* corners;
    int modelType;
    bool leftHanded;             // written mirrored, so that the reader must reorder it
};

const ShapeCase kShapes[] = {
    {"186 brick", 1, &kBrick, FemModel::ElemBrick20, false},
    {"186 wedge", 1, &kWedge, FemModel::ElemWedge15, false},
    {"186 pyramid", 1, &kPyramid, FemModel::ElemPyramid13, false},
    {"186 tetrahedron", 1, &kTetrahedron, FemModel::ElemTet10, false},
    {"187 tetrahedron", 2, &kTetrahedron, FemModel::ElemTet10, false},
    {"185 brick", 3, &kBrick, FemModel::ElemBrick8, false},
    {"185 wedge", 3, &kWedge, FemModel::ElemWedge6, false},
    {"185 pyramid", 3, &kPyramid, FemModel::ElemPyramid5, false},
    {"185 tetrahedron", 3, &kTetrahedron, FemModel::ElemTet4, false},
    {"186 brick, left-handed", 1, &kBrick, FemModel::ElemBrick20, true},
    {"186 tetrahedron, left-handed", 1, &kTetrahedron, FemModel::ElemTet10, true},
    {"186 wedge, left-handed", 1, &kWedge, FemModel::ElemWedge15, true},
    {"186 pyramid, left-handed", 1, &kPyramid, FemModel::ElemPyramid13, true},
    {"185 brick, left-handed", 3, &kBrick, FemModel::ElemBrick8, true},
    {"185 pyramid, left-handed", 3, &kPyramid, FemModel::ElemPyramid5, true},
    {"187 tetrahedron, left-handed", 2, &kTetrahedron, FemModel::ElemTet10, true},
};

constexpr int kShapeCount = sizeof kShapes / sizeof kShapes[0];

// A skewed, scaled brick with its apex, element k placed along x; the
// left-handed ones mirrored in z. The base lies in y = 0 and z = 0 planes
// partly, so that CDWRITE's short node lines occur.
std::vector<int> ShapeCorners(DeckWriter& deck, int k, bool mirrored)
{
    const double unit[9][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1},
                               {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0.5, 0.5, 1}};
    std::vector<int> ids;
    for (const auto& u : unit) {
        const double z = 1.3 * u[2];
        Trivex p{3.0 * k + 0.7 * u[0] + 0.3 * z + 0.1 * u[1], 0.9 * u[1], mirrored ? -z : z};
        ids.push_back(deck.Node(p));
    }
    return ids;
}

std::vector<int> RecordNodes(DeckWriter& deck, const ShapeCase& shape, int k)
{
    const std::vector<int> points = ShapeCorners(deck, k, shape.leftHanded);
    std::vector<int> corners;
    for (int index : *shape.corners)
        corners.push_back(points[static_cast<std::size_t>(index)]);
    if (shape.typeId == 1)
        return deck.Brick20(corners);
    if (shape.typeId == 2)
        return deck.Tet10({corners[0], corners[1], corners[2], corners[4]});
    return corners;
}

std::string ShapeDeck(DeckWriter& deck)
{
    for (int k = 0; k < kShapeCount; ++k)
        deck.Element(100 + k, kShapes[k].typeId, RecordNodes(deck, kShapes[k], k));
    return "/PREP7\nET,1,186\nET,2,187\nET,3,185\n" + deck.NodeBlock() + deck.ElementBlock() + "FINISH\n";
}

Trivex NodePosition(const FemModel& model, int id)
{
    return model.nodes.Get(id).position;
}

// det J of an element at its class's centroid.
double CentroidJacobian(const FemModel& model, const FemModel::Elem& elem)
{
    const ElemClass* elemClass = Fem::SolidElemClassOf(elem.type);
    Trivex derivatives[20];
    const int count = elemClass->ShapeDerivatives(elemClass->Centroid(), derivatives);
    double j[3][3] = {};
    for (int i = 0; i < count; ++i) {
        const Trivex p = NodePosition(model, elem.nodes[i]);
        const double x[3] = {p.x, p.y, p.z};
        const double d[3] = {derivatives[i].x, derivatives[i].y, derivatives[i].z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                j[r][c] += x[r] * d[c];
    }
    return j[0][0] * (j[1][1] * j[2][2] - j[1][2] * j[2][1]) - j[0][1] * (j[1][0] * j[2][2] - j[1][2] * j[2][0])
           + j[0][2] * (j[1][0] * j[2][1] - j[1][1] * j[2][0]);
}

// The face's normal (right-hand rule over its corners in the class's order)
// dotted with the direction from the element's corner centroid to the face.
double OutwardFlux(const FemModel& model, const FemModel::Elem& elem, int face)
{
    const ElemClass* elemClass = Fem::SolidElemClassOf(elem.type);
    const int cornerCount = elem.type == FemModel::ElemTet4 || elem.type == FemModel::ElemTet10 ? 4
                            : elem.type == FemModel::ElemPyramid5 || elem.type == FemModel::ElemPyramid13 ? 5
                            : elem.type == FemModel::ElemWedge6 || elem.type == FemModel::ElemWedge15   ? 6
                                                                                                         : 8;
    Trivex centre;
    for (int i = 0; i < cornerCount; ++i)
        centre = centre + NodePosition(model, elem.nodes[i]) * (1.0 / cornerCount);
    const int* corners = elemClass->FaceCorners(face);
    const int count = elemClass->FaceCornerCount(face);
    List<Trivex> points;
    Trivex faceCentre;
    for (int i = 0; i < count; ++i) {
        points.Append(NodePosition(model, elem.nodes[corners[i]]));
        faceCentre = faceCentre + points[-1] * (1.0 / count);
    }
    const Trivex normal = count == 3 ? Cross(points[1] - points[0], points[2] - points[0])
                                     : Cross(points[2] - points[0], points[3] - points[1]);
    return Dot(normal, faceCentre - centre);
}

std::vector<int> Ids(const List<int>& ids)
{
    return std::vector<int>(ids.begin(), ids.end());
}

} // namespace

TEST(AnsysElementBlock, SolidShapesBecomeValidModelElements)
{
    DeckDirectory directory;
    DeckWriter deck;
    DeckRead read;
    read.Read(directory, ShapeDeck(deck));
    const FemModel& model = read.model;

    // Every node, short lines included, to 1e-12 relative.
    ASSERT_EQ(model.nodes.Count(), static_cast<int>(deck.positions.size()));
    for (std::size_t i = 0; i < deck.positions.size(); ++i) {
        const Trivex& expected = deck.positions[i];
        const Trivex read = NodePosition(model, static_cast<int>(i + 1));
        const double scale = std::max(1.0, std::sqrt(expected.x * expected.x + expected.y * expected.y
                                                     + expected.z * expected.z));
        EXPECT_LE(Distance(read, expected), 1e-12 * scale) << "node " << i + 1;
    }

    for (int k = 0; k < kShapeCount; ++k) {
        const ShapeCase& shape = kShapes[k];
        SCOPED_TRACE(shape.name);
        const int id = 100 + k;
        ASSERT_TRUE(model.elems.Contains(id));
        const FemModel::Elem& elem = model.elems.Get(id);
        EXPECT_EQ(elem.type, shape.modelType);
        const ElemClass* elemClass = Fem::SolidElemClassOf(elem.type);
        ASSERT_EQ(elem.nodes.Count(), elemClass->NodeCount());
        EXPECT_EQ(read.translator->flippedElements.Contains(id), shape.leftHanded);

        std::set<int> distinct(elem.nodes.begin(), elem.nodes.end());
        EXPECT_EQ(static_cast<int>(distinct.size()), elem.nodes.Count()) << "a node is repeated";
        EXPECT_EQ(distinct.count(0), 0u);
        for (int edge = 0; edge < elemClass->EdgeCount(); ++edge) {
            const int* ends = elemClass->EdgeNodes(edge);
            if (ends[2] < 0)
                continue;
            const Trivex a = NodePosition(model, elem.nodes[ends[0]]);
            const Trivex b = NodePosition(model, elem.nodes[ends[1]]);
            const Trivex middle{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
            EXPECT_LE(Distance(NodePosition(model, elem.nodes[ends[2]]), middle), 1e-12) << "edge " << edge;
        }
        // Every face the class lists turns outwards, and det J has the sign
        // of such elements of the class: positive but for the 6-node wedge,
        // whose reference triangle runs the other way round from its face list.
        for (int face = 0; face < elemClass->FaceCount(); ++face)
            EXPECT_GT(OutwardFlux(model, elem, face), 0.0) << "face " << face;
        const double expectedSign = elem.type == FemModel::ElemWedge6 ? -1.0 : 1.0;
        EXPECT_GT(expectedSign * CentroidJacobian(model, elem), 0.0);

        // The native records keep the deck's own node list, repeats included.
        EXPECT_EQ(elem.attrs->GetInt("native_element_eset"), shape.typeId);
        EXPECT_EQ(Ids(elem.attrs->GetIntList("native_node_list")), Ids(model.nativeElemNodes.Get(id)));
        EXPECT_EQ(model.nativeElemTypes.Get(id), shape.typeId == 1 ? 186 : shape.typeId == 2 ? 187 : 185);
    }
}

TEST(AnsysElementBlock, AnsysFacesNameTheElementClassFaces)
{
    DeckDirectory directory;
    DeckWriter deck;
    DeckRead read;
    read.Read(directory, ShapeDeck(deck));
    const FemModel& model = read.model;
    for (int k = 0; k < kShapeCount; ++k) {
        if (kShapes[k].leftHanded)
            continue;
        SCOPED_TRACE(kShapes[k].name);
        const FemModel::Elem& elem = model.elems.Get(100 + k);
        const ElemClass* elemClass = Fem::SolidElemClassOf(elem.type);
        for (int face = 1; face <= 6; ++face) {
            SCOPED_TRACE(face);
            List<int> native;
            ASSERT_TRUE(read.translator->NativeFaceNodes(elem.id, face, native));
            const std::set<int> nativeCorners(native.begin(), native.end());
            if (nativeCorners.size() < 3)
                continue;   // a face the shape collapses (or a 10-node tetrahedron has not)
            const int local = AnsysFaceToLocalFace(elem.type, face);
            ASSERT_GE(local, 0);
            std::set<int> classCorners;
            for (int corner = 0; corner < elemClass->FaceCornerCount(local); ++corner)
                classCorners.insert(elem.nodes[elemClass->FaceCorners(local)[corner]]);
            EXPECT_EQ(classCorners, nativeCorners);
        }
    }
    List<int> none;
    EXPECT_FALSE(read.translator->NativeFaceNodes(9999, 1, none));
    EXPECT_TRUE(read.translator->NativeFaceNodes(104, 5, none));   // a 10-node tetrahedron has no face 5
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(AnsysFaceToLocalFace(FemModel::ElemBrick8, 1), 2);
    EXPECT_EQ(AnsysFaceToLocalFace(FemModel::ElemBrick8, 6), 3);
    EXPECT_EQ(AnsysFaceToLocalFace(FemModel::ElemWedge6, 4), -1);
    EXPECT_EQ(AnsysFaceToLocalFace(FemModel::ElemQuad4, 5), -1);
    EXPECT_EQ(AnsysFaceToLocalFace(FemModel::ElemTri3, 3), 2);
}
