/*
 * Writes one deck with the shapes of the kShapes table, reads it into a model and checks the
 * geometry and face numbering of the solids that come out. Shape k is element 100 + k and the
 * writer's position i is node i + 1, so both tests find their expected values by index alone. The
 * first test measures each element through its element class, with face directions and det J
 * computed here from the node positions. The second compares the corners of each deck face with
 * those of the class face it maps to.
 */
#include "solvers/ansys/tests/AnsysShapeDeck.h"
#include "solvers/ansys/tests/AnsysTestSupport.h"

#include "femodel/ElemFaces.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace ZTools;
using namespace ZTools::AnsysTest;

namespace {

Trivex NodePosition(const FemModel& model, int id)
{
    return model.nodes.Get(id).position;
}

// det J of an element at its class's centroid.
double CentroidJacobian(const FemModel& model, const FemModel::Elem& elem)
{
    const ElemClass* elemClass = Fem::SolidElemClassOf(elem.type);
    // Sized for the 20-node brick; count tells how many entries were filled.
    Trivex derivatives[20];
    const int count = elemClass->ShapeDerivatives(elemClass->Centroid(), derivatives);
    // Starts at zero because each node adds its share: j[r][c] becomes the sum of coordinate r
    // times the shape function's derivative along local axis c.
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
    // The corners stand first in a node list, so the first 4, 5, 6 or 8 entries leave mid-side
    // nodes out of the centroid. A type not named here is taken for a brick.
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
    // Both forms give twice the face's area along its normal. A unit square has the diagonals
    // (1,1,0) and (-1,1,0), whose product is (0,0,2), and using both diagonals takes in all four
    // corners of a warped face.
    const Trivex normal = count == 3 ? Cross(points[1] - points[0], points[2] - points[0])
                                     : Cross(points[2] - points[0], points[3] - points[1]);
    // Nothing is normalised, so only the sign has a meaning: positive when the corner order turns
    // the face away from the element's middle.
    return Dot(normal, faceCentre - centre);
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
        // The floor of 1 makes the tolerance absolute near the origin; a node 100 away may be off
        // by 1e-10.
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
        // The translator must list exactly the shapes given left-handed, neither missing one nor
        // turning an upright one.
        EXPECT_EQ(read.translator->flippedElements.Contains(id), shape.leftHanded);

        // Shapes collapsed by repeating nodes have to arrive as a class with fewer nodes, so a
        // repeat left in the list means the wrong class was chosen. Id 0 would be an empty
        // mid-side place.
        std::set<int> distinct(elem.nodes.begin(), elem.nodes.end());
        EXPECT_EQ(static_cast<int>(distinct.size()), elem.nodes.Count()) << "a node is repeated";
        EXPECT_EQ(distinct.count(0), 0u);
        for (int edge = 0; edge < elemClass->EdgeCount(); ++edge) {
            // Entries 0 and 1 are the edge's ends and entry 2 its mid-side node, negative in a
            // linear class. A mid-side node stored under the wrong edge misses that edge's middle.
            const int* ends = elemClass->EdgeNodes(edge);
            if (ends[2] < 0)
                continue;
            const Trivex a = NodePosition(model, elem.nodes[ends[0]]);
            const Trivex b = NodePosition(model, elem.nodes[ends[1]]);
            const Trivex middle{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
            EXPECT_LE(Distance(NodePosition(model, elem.nodes[ends[2]]), middle), 1e-12) << "edge " << edge;
        }
        // Every face the class lists turns outwards and det J is positive,
        // the linear and the quadratic wedge alike.
        for (int face = 0; face < elemClass->FaceCount(); ++face)
            EXPECT_GT(OutwardFlux(model, elem, face), 0.0) << "face " << face;
        EXPECT_GT(CentroidJacobian(model, elem), 0.0);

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
        // The face map takes only the element type and face number, so it cannot know of a node
        // order changed by turning the element.
        if (kShapes[k].leftHanded)
            continue;
        SCOPED_TRACE(kShapes[k].name);
        const FemModel::Elem& elem = model.elems.Get(100 + k);
        const ElemClass* elemClass = Fem::SolidElemClassOf(elem.type);
        for (int face = 1; face <= 6; ++face) {
            SCOPED_TRACE(face);
            List<int> native;
            ASSERT_TRUE(read.translator->NativeFaceNodes(elem.id, face, native));
            // The set drops the repeats of a collapsed face: a quadrilateral with one doubled node
            // leaves three corners and is compared as a triangle, while one shrunk to an edge or a
            // point is skipped.
            const std::set<int> nativeCorners(native.begin(), native.end());
            if (nativeCorners.size() < 3)
                continue;   // a face the shape collapses (or a 10-node tetrahedron has not)
            const int local = AnsysFaceToLocalFace(elem.type, face);
            ASSERT_GE(local, 0);
            std::set<int> classCorners;
            for (int corner = 0; corner < elemClass->FaceCornerCount(local); ++corner)
                classCorners.insert(elem.nodes[elemClass->FaceCorners(local)[corner]]);
            // Compared as sets, since the two numberings may start at different corners or run in
            // opposite directions.
            EXPECT_EQ(classCorners, nativeCorners);
        }
    }
    List<int> none;
    // False means the element is unknown; a known element without that face gives true and an
    // empty list.
    EXPECT_FALSE(read.translator->NativeFaceNodes(9999, 1, none));
    EXPECT_TRUE(read.translator->NativeFaceNodes(104, 5, none));   // a 10-node tetrahedron has no face 5
    EXPECT_EQ(none.Count(), 0);
    // Deck faces count from 1 and class faces from 0, but the map is no plain shift: brick face 1
    // is class face 2 and face 6 is class face 3. A face the type lacks gives -1.
    EXPECT_EQ(AnsysFaceToLocalFace(FemModel::ElemBrick8, 1), 2);
    EXPECT_EQ(AnsysFaceToLocalFace(FemModel::ElemBrick8, 6), 3);
    EXPECT_EQ(AnsysFaceToLocalFace(FemModel::ElemWedge6, 4), -1);
    EXPECT_EQ(AnsysFaceToLocalFace(FemModel::ElemQuad4, 5), -1);
    EXPECT_EQ(AnsysFaceToLocalFace(FemModel::ElemTri3, 3), 2);
}
