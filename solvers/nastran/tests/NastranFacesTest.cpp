#include "femodel/ElemClass.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/tests/NastranDeckFixture.h"

#include <gtest/gtest.h>

namespace ZTools {
namespace {

// A unit cube as one 8-node hexahedron (ids 1-8) and, beside it, a 10-node
// tetrahedron (ids 11-20), both read from a deck.
const std::string kFaceDeck = kUnitCubeGrids + R"(GRID,11,,3.,0.,0.
GRID,12,,4.,0.,0.
GRID,13,,3.,1.,0.
GRID,14,,3.,0.,1.
GRID,15,,3.5,0.,0.
GRID,16,,3.5,.5,0.
GRID,17,,3.,.5,0.
GRID,18,,3.,0.,.5
GRID,19,,3.5,0.,.5
GRID,20,,3.,.5,.5
CHEXA,1,1,1,2,3,4,5,6,+
+,7,8
CTETRA,2,1,11,12,13,14,15,16,+
+,17,18,19,20
)";

struct Faces : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(TranslateNastranDeck(model, files.Write("faces.bdf", kFaceDeck), 0, 0));
        translator = std::make_unique<NastranDeckTranslator>(model, stack, 0);
    }

    // The face the grids name on the element (-1: any), as its sorted corner set.
    Dict<int, int> Find(int elemId, std::initializer_list<int> grids, int* foundElem = nullptr)
    {
        List<int> ids;
        for (int grid : grids)
            ids.Append(grid);
        int faceIndex = -1;
        List<int> nodes;
        Trivex normal;
        translator->FindElementFace(elemId, ids, faceIndex, nodes, normal);
        if (foundElem)
            *foundElem = elemId;
        Dict<int, int> out;
        for (int node : nodes)
            out.Set(node, 0);
        return out;
    }

    DeckFiles files;
    FemModel model;
    NastranFileStack stack;
    std::unique_ptr<NastranDeckTranslator> translator;
};

bool Holds(const Dict<int, int>& face, std::initializer_list<int> ids)
{
    for (int id : ids) {
        if (!face.Contains(id))
            return false;
    }
    return true;
}

TEST_F(Faces, FaceOfAnElementFromItsGrids)
{
    // Two diagonal corners of the bottom face.
    const Dict<int, int> bottom = Find(1, {1, 3});
    EXPECT_EQ(bottom.Count(), 4);
    EXPECT_TRUE(Holds(bottom, {1, 2, 3, 4}));
    // All four corners of the top face, in any order.
    EXPECT_TRUE(Holds(Find(1, {7, 5, 8, 6}), {5, 6, 7, 8}));
    // A tetrahedron face by one of its grids and the grid opposite it.
    const Dict<int, int> opposite = Find(2, {11, 14});
    EXPECT_EQ(opposite.Count(), 6);
    EXPECT_TRUE(Holds(opposite, {11, 12, 13, 15, 16, 17}));
    EXPECT_FALSE(opposite.Contains(14));
}

TEST_F(Faces, ExteriorFaceSearchAndMisses)
{
    int elem = -1;
    const Dict<int, int> face = Find(-1, {12, 13, 14}, &elem);
    EXPECT_EQ(elem, 2);
    EXPECT_TRUE(Holds(face, {12, 13, 14, 16, 19, 20}));
    EXPECT_EQ(Find(-1, {1, 7}).Count(), 0);
    EXPECT_EQ(Find(99, {1, 2, 3}).Count(), 0);
    EXPECT_EQ(Find(1, {1, 7, 11}).Count(), 0);
}

TEST_F(Faces, Pload4CornersOfEveryFace)
{
    const ElemClass* solid = nullptr;
    const SurfElemClass* surface = nullptr;
    const FemModel::Elem& hexa = model.elems.Get(1);
    FemModel::ElemClassOf(hexa.type, solid, surface);
    for (int face = 0; face < solid->FaceCount(); ++face) {
        SCOPED_TRACE(face);
        int g1 = -1;
        const int g3 = NastranDeckTranslator::Pload4CornerPair(hexa, face, g1);
        EXPECT_EQ(g1, solid->FaceCorners(face)[0]);
        EXPECT_EQ(g3, solid->FaceCorners(face)[2]);
    }
    const FemModel::Elem& tetra = model.elems.Get(2);
    FemModel::ElemClassOf(tetra.type, solid, surface);
    int g1 = -1;
    EXPECT_EQ(NastranDeckTranslator::Pload4CornerPair(tetra, 0, g1), solid->OppositeNode(0));
    FemModel::Elem native;
    native.type = FemModel::ElemNative;
    EXPECT_EQ(NastranDeckTranslator::Pload4CornerPair(native, 0, g1), -1);
}

TEST_F(Faces, TwoTetrahedraAroundAnOmitGridBecomeAPyramid)
{
    // Split the unit cube's bottom half-pyramid: apex 9 over the square 1-4.
    FemModel pyramid;
    const double corners[][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {.5, .5, 1}};
    for (int i = 0; i < 5; ++i)
        pyramid.AddNode(i + 1, Trivex(corners[i][0], corners[i][1], corners[i][2]), 0);
    int next = 10;
    auto mid = [&](int a, int b) {
        const Trivex& p = pyramid.nodes.Get(a).position;
        const Trivex& q = pyramid.nodes.Get(b).position;
        pyramid.AddNode(next, Trivex(0.5 * (p.x + q.x), 0.5 * (p.y + q.y), 0.5 * (p.z + q.z)), 0);
        return next++;
    };
    // Tetrahedra (1, 2, 3, 5) and (1, 3, 4, 5) in the model's 10-node order.
    const int m12 = mid(1, 2), m23 = mid(2, 3), m13 = mid(1, 3), m15 = mid(1, 5), m25 = mid(2, 5),
              m35 = mid(3, 5), m34 = mid(3, 4), m14 = mid(1, 4), m45 = mid(4, 5);
    pyramid.AddElem(1, 3, FemModel::ElemTet10, List<int>{1, 2, 3, 5, m12, m23, m13, m35, m25, m15});
    pyramid.AddElem(2, 3, FemModel::ElemTet10, List<int>{1, 3, 4, 5, m13, m34, m14, m45, m35, m15});
    for (int elem = 1; elem <= 2; ++elem)
        ASSERT_TRUE(MidsidesAtMidpoints(pyramid, pyramid.elems.Get(elem)));
    NastranFileStack empty;
    NastranDeckTranslator merger(pyramid, empty, 0);
    merger.omitIds.Set(m13, 0);
    merger.MergeOmitPyramids();
    ASSERT_EQ(pyramid.elems.Count(), 1);
    // It keeps the id of the first tetrahedron on the grid.
    const FemModel::Elem& merged = (*pyramid.elems.begin()).value;
    EXPECT_EQ(merged.type, FemModel::ElemPyramid13);
    EXPECT_EQ(merged.propId, 3);
    EXPECT_EQ(merged.nodes.Count(), 13);
}

} // namespace
} // namespace ZTools
