#pragma once
// A deck of one element of every solid shape the reader makes, right- and
// left-handed, written as CDWRITE writes it.

#include "solvers/ansys/tests/AnsysDeckWriting.h"

#include "femodel/FemModel.h"

#include <string>
#include <vector>

namespace ZTools::AnsysTest {

// Corner patterns of the 8-corner records: brick corners I to P are 0 to 7,
// 8 is a pyramid's apex; repeated corners collapse the brick as ANSYS does.
inline const std::vector<int> kBrick = {0, 1, 2, 3, 4, 5, 6, 7};
inline const std::vector<int> kWedge = {0, 1, 2, 2, 4, 5, 6, 6};
inline const std::vector<int> kPyramid = {0, 1, 2, 3, 8, 8, 8, 8};
inline const std::vector<int> kTetrahedron = {0, 1, 2, 2, 4, 4, 4, 4};

struct ShapeCase {
    const char* name;
    int typeId;                  // 1: SOLID186, 2: SOLID187, 3: SOLID185
    const std::vector<int>* corners;
    int modelType;
    bool leftHanded;             // written mirrored, so that the reader must reorder it
};

inline const ShapeCase kShapes[] = {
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

inline constexpr int kShapeCount = sizeof kShapes / sizeof kShapes[0];

// A skewed, scaled brick with its apex, element k placed along x; the
// left-handed ones mirrored in z. The base lies in y = 0 and z = 0 planes
// partly, so that CDWRITE's short node lines occur.
inline std::vector<int> ShapeCorners(DeckWriter& deck, int k, bool mirrored)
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

inline std::vector<int> RecordNodes(DeckWriter& deck, const ShapeCase& shape, int k)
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

inline std::string ShapeDeck(DeckWriter& deck)
{
    for (int k = 0; k < kShapeCount; ++k)
        deck.Element(100 + k, kShapes[k].typeId, RecordNodes(deck, kShapes[k], k));
    return "/PREP7\nET,1,186\nET,2,187\nET,3,185\n" + deck.NodeBlock() + deck.ElementBlock() + "FINISH\n";
}

} // namespace ZTools::AnsysTest
