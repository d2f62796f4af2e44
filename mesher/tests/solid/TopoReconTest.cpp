#include "mesher/solid/SplineTopoRecon3D.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/tests/solid/TopoReconTestModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <span>
#include <utility>
#include <vector>

namespace {

using Msh3D::SolidModel;
using Msh3D::SplineTopoRecon3D;
using Msh3D::TopoRecon;
using Msh3D::Testing::BuildCrack;
using Msh3D::Testing::CubeMesh;
using Msh3D::Testing::CylinderMesh;
using Msh3D::Testing::DumpGroups;
using Msh3D::Testing::FacetMesh;
using Msh3D::Testing::FillRecon;
using Msh3D::Testing::IcosphereMesh;
using Msh3D::Testing::Members;
using ZTools::List;
using ZTools::Trivex;

constexpr double Pi = 3.14159265358979323846;

// Every facet sits in exactly one face group; every facet edge of an edge
// group in exactly one edge group.
void ExpectPartitions(const TopoRecon& recon, int facetCount)
{
    std::multiset<int> facets;
    for (const TopoRecon::Group* group = recon.faceGroupList.head; group; group = group->next) {
        EXPECT_GT(group->members.Count(), 0) << "empty face group " << group->id;
        for (int facet : Members(*group))
            facets.insert(facet);
    }
    EXPECT_EQ(static_cast<int>(facets.size()), facetCount);
    EXPECT_EQ(static_cast<int>(std::set<int>(facets.begin(), facets.end()).size()), facetCount);
    std::multiset<int> edges;
    for (const TopoRecon::Group* group = recon.edgeGroupList.head; group; group = group->next) {
        for (int edge : Members(*group))
            edges.insert(edge);
    }
    EXPECT_EQ(edges.size(), std::set<int>(edges.begin(), edges.end()).size());
}

std::set<int> AllEndVertices(const TopoRecon& recon)
{
    std::set<int> ends;
    for (const TopoRecon::Group* group = recon.endGroupList.head; group; group = group->next) {
        for (int vertex : Members(*group))
            ends.insert(vertex);
    }
    return ends;
}

TEST(TopoRecon, CoreTablesAndIds)
{
    SolidModel model(0);
    auto recon = SplineTopoRecon3D::Create(model, model.faceGeometry, 150.0, 1);
    recon->AddFacet(5, {1, 2, 3}, 2, -1);
    recon->AddFacet(6, {3, 2, 4}, 0, -1);
    ASSERT_NE(recon->faceGroupList.head, nullptr);
    EXPECT_EQ(recon->faceGroupList.head->id, 0);
    EXPECT_EQ(recon->faceGroupList.Count(), 1);
    EXPECT_EQ(Members(*recon->faceGroupList.head).size(), 2u);
    EXPECT_EQ(recon->regionCount, 3);
    EXPECT_EQ(recon->vertexFacets.Get(3).Count(), 2);

    const int id = recon->FacetEdgeId(7, 3);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(recon->FacetEdgeId(3, 7), id);
    EXPECT_EQ(recon->FacetEdgeId(3, 8), 2);
    EXPECT_EQ(recon->facetEdgeEnds.Get(id), (ZTools::UPair<int>{3, 7}));

    recon->AddVertexFlag(9, false);
    recon->AddVertexFlag(9, true);
    EXPECT_EQ(recon->vertexFlags.Get(9), 3);
    recon->AddVertexFlag4(9);
    EXPECT_EQ(recon->vertexFlags.Get(9), 7);

    recon->AddCoincidentSet(10, {11});
    EXPECT_EQ(recon->CoincidentPartners(11).Count(), 2);
    EXPECT_EQ(recon->CoincidentPartners(12).Count(), 0);

    TopoRecon::Group* ends = recon->endGroupList.Append();
    ends->members.Set(4, 1);
    recon->ReplaceEndVertex(99, 100);
    EXPECT_FALSE(recon->IsEndVertex(100));
    recon->ReplaceEndVertex(4, 40);
    EXPECT_TRUE(recon->IsEndVertex(40));
    EXPECT_FALSE(recon->IsEndVertex(4));
}

TEST(TopoRecon, NoFacetsLeaveEverythingEmpty)
{
    SolidModel model(0);
    auto recon = SplineTopoRecon3D::Create(model, model.faceGeometry, 150.0, 1);
    recon->RunPasses(true);
    EXPECT_EQ(recon->faceGroupList.Count(), 0);
    EXPECT_EQ(recon->edgeGroupList.Count(), 0);
    EXPECT_EQ(recon->endGroupList.Count(), 0);
    EXPECT_EQ(recon->regionTable.Count(), 0);
}

TEST(TopoRecon, ParametersFollowTheFeatureAngle)
{
    Msh3D::TopoReconParams params;
    EXPECT_NEAR(params.featureCos, std::cos(30.0 * Pi / 180.0), 1e-9);
    EXPECT_NEAR(params.relaxedCos, std::cos(40.0 * Pi / 180.0), 1e-9);
    EXPECT_NEAR(params.flaggedCos, 0.5, 1e-9);
    params.SetFeatureAngle(170.0);
    EXPECT_NEAR(params.featureCos, std::cos(10.0 * Pi / 180.0), 1e-9);
    params.Reset();
    EXPECT_EQ(params.featureAngle, 150.0);
}

TEST(TopoRecon, CubeHasSixFacesTwelveEdgesEightCorners)
{
    for (double angle : {150.0, 170.0}) {
        SCOPED_TRACE(angle);
        SolidModel model(0);
        CubeMesh().AddTo(model);
        auto recon = FillRecon(model, angle);
        recon->RunPasses(true);
        ExpectPartitions(*recon, 12);
        EXPECT_EQ(recon->faceGroupList.Count(), 6);
        for (const TopoRecon::Group* group = recon->faceGroupList.head; group; group = group->next)
            EXPECT_EQ(group->members.Count(), 2);
        EXPECT_EQ(recon->edgeGroupList.Count(), 12);
        for (const TopoRecon::Group* group = recon->edgeGroupList.head; group; group = group->next)
            EXPECT_EQ(group->members.Count(), 1);
        // Each edge ends at two corners; the end groups of the same corner
        // are merged into one group per corner.
        EXPECT_EQ(recon->endPairs.Count(), 12);
        EXPECT_EQ(recon->endGroupList.Count(), 8);
        for (const TopoRecon::Group* group = recon->endGroupList.head; group; group = group->next)
            EXPECT_EQ(group->members.Count(), 1);
        EXPECT_EQ(AllEndVertices(*recon), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        EXPECT_EQ(recon->creaseEdges.Count(), 12);
        EXPECT_EQ(recon->reversedFacets.Count(), 0);
        ASSERT_EQ(recon->regionTable.Count(), 1);
        EXPECT_EQ(recon->regionTable[0].Count(), 6);
        EXPECT_EQ(recon->facetFaceGroup.Count(), 12);
    }
}

// A face group in two pieces splits into the piece of its walk's start and a
// new group with the rest, each whole; a connected group splits off nothing
// yet its empty split takes a group id, so the ids of later groups stay put.
TEST(TopoRecon, ContiguityKeepsPiecesWholeAndGroupIdsInStep)
{
    SolidModel model(0);
    auto recon = SplineTopoRecon3D::Create(model, model.faceGeometry, 150.0, 1);
    const int loops[][3] = {{1, 2, 3}, {1, 3, 4}, {5, 6, 7}, {5, 7, 8}, {2, 9, 3}};
    for (int f = 0; f < 5; ++f)
        recon->AddFacet(f + 1, {loops[f][0], loops[f][1], loops[f][2]}, 0, -1);
    recon->BuildEdgeFacetTable();
    recon->FindContiguousFaceGroups();
    ASSERT_EQ(recon->faceGroupList.Count(), 2);
    const TopoRecon::Group* first = recon->faceGroupList.head;
    const TopoRecon::Group* second = first->next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->id, 0);
    EXPECT_EQ(second->id, 1);
    const std::set<int> pieceA{1, 2, 5};
    const std::set<int> pieceB{3, 4};
    const auto asSet = [](const TopoRecon::Group& group) {
        const std::vector<int> members = Members(group);
        return std::set<int>(members.begin(), members.end());
    };
    EXPECT_TRUE((asSet(*first) == pieceA && asSet(*second) == pieceB)
                || (asSet(*first) == pieceB && asSet(*second) == pieceA));
    EXPECT_EQ(recon->faceGroupList.nextId, 3);
    recon->FindContiguousFaceGroups();
    EXPECT_EQ(recon->faceGroupList.Count(), 2);
    EXPECT_EQ(recon->faceGroupList.nextId, 5);
    EXPECT_EQ(recon->faceGroupList.head, first);
}

TEST(TopoRecon, CappedCylinderHasThreeFacesAndTwoClosedEdges)
{
    SolidModel model(0);
    CylinderMesh(24).AddTo(model);
    auto recon = FillRecon(model);
    recon->RunPasses(true);
    ExpectPartitions(*recon, 96);
    ASSERT_EQ(recon->faceGroupList.Count(), 3);
    std::multiset<int> sizes;
    for (const TopoRecon::Group* group = recon->faceGroupList.head; group; group = group->next)
        sizes.insert(group->members.Count());
    EXPECT_EQ(sizes, (std::multiset<int>{24, 24, 48}));
    ASSERT_EQ(recon->edgeGroupList.Count(), 2);
    for (const TopoRecon::Group* group = recon->edgeGroupList.head; group; group = group->next)
        EXPECT_EQ(group->members.Count(), 24);
    // A closed chain has one stand-in end and no end pair.
    ASSERT_EQ(recon->endGroupList.Count(), 2);
    for (const TopoRecon::Group* group = recon->endGroupList.head; group; group = group->next)
        EXPECT_EQ(group->members.Count(), 1);
    EXPECT_EQ(recon->endPairs.Count(), 0);
}

// A prism of height 1 over four arcs that bulge out between the corners of the
// unit square turned by 45 degrees: `per` segments an arc, `rings` layers up the
// side, caps fanned to their centres. The arcs meet at sharp corners; along an
// arc the side bends gently.
FacetMesh LobedPrismMesh(int per, int rings, double bulge)
{
    FacetMesh mesh;
    const int n = 4 * per;
    auto around = [&](int i) {
        const int arc = i / per;
        const double t = static_cast<double>(i % per) / per;
        const Trivex c0(std::cos(arc * Pi / 2), std::sin(arc * Pi / 2), 0.0);
        const Trivex c1(std::cos((arc + 1) * Pi / 2), std::sin((arc + 1) * Pi / 2), 0.0);
        const Trivex out = (c0 + c1).Normalized();
        return c0 * (1.0 - t) + c1 * t + out * (bulge * std::sin(Pi * t));
    };
    const auto id = [n](int ring, int i) { return 1 + ring * n + i % n; };
    for (int ring = 0; ring <= rings; ++ring) {
        for (int i = 0; i < n; ++i)
            mesh.points[id(ring, i)] = around(i) + Trivex(0.0, 0.0, static_cast<double>(ring) / rings);
    }
    const int bottom = id(rings + 1, 0), top = bottom + 1;
    mesh.points[bottom] = Trivex(0.0, 0.0, 0.0);
    mesh.points[top] = Trivex(0.0, 0.0, 1.0);
    for (int i = 0; i < n; ++i) {
        for (int ring = 0; ring < rings; ++ring)
            mesh.Quad(id(ring, i), id(ring, i + 1), id(ring + 1, i + 1), id(ring + 1, i));
        mesh.triangles.push_back({bottom, id(0, i + 1), id(0, i)});
        mesh.triangles.push_back({top, id(rings, i), id(rings, i + 1)});
    }
    return mesh;
}

// The smooth pass visits again the part of a group its flood did not reach, and
// that part is cut at its own folds: each side of a lobed prism and each cap ends
// as a face group of its own, whichever of them the first flood takes, and a
// finely divided cube gives its six faces.
TEST(TopoRecon, PartsLeftByAFloodAreCutAtTheirOwnFolds)
{
    struct PartsCase {
        const char* name;
        FacetMesh mesh;
        std::multiset<int> sizes;
    };
    const PartsCase cases[] = {
        {"lobes", LobedPrismMesh(6, 4, 0.08), {24, 24, 48, 48, 48, 48}},
        {"soft lobes", LobedPrismMesh(12, 2, 0.3), {48, 48, 48, 48, 48, 48}},
        {"cube", CubeMesh(), {2, 2, 2, 2, 2, 2}},
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.name);
        SolidModel model(0);
        c.mesh.AddTo(model);
        auto recon = FillRecon(model, 170.0);
        recon->RunPasses(true);
        ExpectPartitions(*recon, static_cast<int>(c.mesh.triangles.size()));
        std::multiset<int> sizes;
        for (const TopoRecon::Group* group = recon->faceGroupList.head; group; group = group->next)
            sizes.insert(group->members.Count());
        EXPECT_EQ(sizes, c.sizes);
    }
}

// The unit cube with each face divided into k x k quads, faces outward: vertex id
// 1 + x + (k + 1) y + (k + 1)^2 z on the grid of steps 1/k.
FacetMesh DividedCubeMesh(int k)
{
    FacetMesh mesh;
    const auto id = [k](int x, int y, int z) { return 1 + x + (k + 1) * y + (k + 1) * (k + 1) * z; };
    for (int z = 0; z <= k; ++z)
        for (int y = 0; y <= k; ++y)
            for (int x = 0; x <= k; ++x)
                mesh.points[id(x, y, z)] = Trivex(x, y, z) / k;
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j < k; ++j) {
            mesh.Quad(id(i, j, 0), id(i, j + 1, 0), id(i + 1, j + 1, 0), id(i + 1, j, 0));
            mesh.Quad(id(i, j, k), id(i + 1, j, k), id(i + 1, j + 1, k), id(i, j + 1, k));
            mesh.Quad(id(i, 0, j), id(i + 1, 0, j), id(i + 1, 0, j + 1), id(i, 0, j + 1));
            mesh.Quad(id(i, k, j), id(i, k, j + 1), id(i + 1, k, j + 1), id(i + 1, k, j));
            mesh.Quad(id(0, i, j), id(0, i, j + 1), id(0, i + 1, j + 1), id(0, i + 1, j));
            mesh.Quad(id(k, i, j), id(k, i + 1, j), id(k, i + 1, j + 1), id(k, i, j + 1));
        }
    }
    return mesh;
}

// The smooth pass alone on shapes whose first group it cuts into several: the
// groups, their ids, the order of their members and the order of the creases are
// what later passes and the written model follow, so they are pinned as a run
// gives them. A part a flood left is visited again; these shapes have parts cut
// again at their own folds (cube faces, lobes of a bulging prism), a side with
// three facets (a fin on a cube edge) and sides with four mated facets (a crack).
TEST(TopoRecon, SmoothPassGivesTheSameGroupsInTheSameOrder)
{
    FacetMesh finned = DividedCubeMesh(2);
    finned.points[100] = Trivex(0.25, -0.5, -0.5);
    finned.triangles.push_back({1, 2, 100});
    struct GroupsCase {
        const char* name;
        FacetMesh mesh;
        bool crack;
        const char* groups;
        const char* creases;
        int nextId;
    };
    const GroupsCase cases[] = {
        {"divided cube", DividedCubeMesh(3), false,
         "0:[37=0 1=0 73=0 38=0 2=0 74=0 85=0 49=0 13=0 86=0 50=0 14=0 25=0 61=0 97=0 98=0 26=0 "
         "62=0 ] 3:[75=0 3=0 39=0 76=0 40=0 4=0 87=0 51=0 15=0 88=0 52=0 16=0 99=0 63=0 27=0 "
         "100=0 64=0 28=0 ] 4:[77=0 5=0 41=0 78=0 6=0 42=0 89=0 17=0 53=0 18=0 54=0 90=0 29=0 "
         "65=0 101=0 30=0 66=0 102=0 ] 5:[79=0 7=0 43=0 80=0 8=0 44=0 19=0 55=0 91=0 20=0 56=0 "
         "92=0 67=0 103=0 31=0 32=0 68=0 104=0 ] 6:[45=0 9=0 81=0 46=0 10=0 82=0 22=0 58=0 94=0 "
         "21=0 57=0 93=0 105=0 69=0 33=0 106=0 70=0 34=0 ] 7:[83=0 11=0 47=0 84=0 12=0 48=0 24=0 "
         "60=0 96=0 23=0 59=0 95=0 107=0 71=0 35=0 108=0 72=0 36=0 ] ",
         "145 40 4 150 78 152 47 46 10 11 49 48 12 13 87 14 88 17 20 58 21 95 60 59 135 133 98 26 "
         "27 137 136 64 138 143 107 35 ",
         9},
        {"lobed prism", LobedPrismMesh(3, 2, 0.08), false,
         "0:[37=0 38=0 39=0 40=0 43=0 44=0 45=0 46=0 49=0 50=0 51=0 52=0 ] 3:[1=0 2=0 3=0 4=0 7=0 "
         "8=0 9=0 10=0 13=0 14=0 15=0 16=0 ] 4:[41=0 5=0 47=0 11=0 17=0 53=0 59=0 23=0 29=0 65=0 "
         "71=0 35=0 ] 5:[42=0 6=0 48=0 12=0 18=0 54=0 24=0 60=0 66=0 30=0 36=0 72=0 ] 6:[55=0 "
         "56=0 58=0 57=0 61=0 63=0 62=0 64=0 67=0 68=0 69=0 70=0 ] 7:[19=0 20=0 22=0 21=0 25=0 "
         "27=0 26=0 28=0 31=0 32=0 33=0 34=0 ] ",
         "1 76 75 4 39 40 81 45 8 46 10 84 49 48 15 53 16 17 18 55 94 93 58 57 99 63 27 101 66 30 "
         "108 107 ",
         9},
        {"finned cube", finned, false,
         "0:[37=0 1=0 38=0 2=0 13=0 14=0 25=0 26=0 ] 3:[39=0 3=0 40=0 4=0 15=0 16=0 27=0 28=0 ] "
         "4:[41=0 5=0 42=0 6=0 17=0 18=0 29=0 30=0 ] 5:[45=0 9=0 10=0 46=0 22=0 21=0 33=0 34=0 ] "
         "6:[7=0 43=0 8=0 44=0 20=0 19=0 31=0 32=0 ] 7:[48=0 12=0 11=0 47=0 24=0 23=0 36=0 35=0 ] "
         "8:[49=0 ] ",
         "37 2 4 42 45 7 47 12 14 53 17 20 57 22 60 62 26 29 66 30 68 72 36 ",
         10},
        {"crack", {}, true,
         "0:[5=0 6=0 7=0 8=0 ] 2:[1=0 2=0 3=0 4=0 ] ",
         "",
         6},
    };
    for (const GroupsCase& c : cases) {
        SCOPED_TRACE(c.name);
        SolidModel model(0);
        if (c.crack)
            BuildCrack(model);
        else
            c.mesh.AddTo(model);
        auto recon = FillRecon(model, 170.0);
        recon->params.recordCreases = true;
        recon->FindSameAdjacentFaceGroups();
        recon->FindRetainedFaceGroups();
        recon->BuildEdgeFacetTable();
        recon->FindContiguousFaceGroups();
        recon->RemoveDuplicateFaceGroups();
        recon->FindSmoothFaceGroups();
        std::ostringstream creases;
        for (const auto entry : recon->creaseEdges)
            creases << entry.key << " ";
        EXPECT_EQ(DumpGroups(recon->faceGroupList), c.groups);
        EXPECT_EQ(creases.str(), c.creases);
        EXPECT_EQ(recon->faceGroupList.nextId, c.nextId);
    }
}

// Two triangles on the side 1-2, the second folded down by the angle.
FacetMesh FoldMesh(double degrees)
{
    FacetMesh mesh;
    const double angle = degrees * Pi / 180.0;
    mesh.points[1] = Trivex(0.0, 0.0, 0.0);
    mesh.points[2] = Trivex(1.0, 0.0, 0.0);
    mesh.points[3] = Trivex(0.5, 1.0, 0.0);
    mesh.points[4] = Trivex(0.5, -std::cos(angle), -std::sin(angle));
    mesh.triangles.push_back({1, 2, 3});
    mesh.triangles.push_back({2, 1, 4});
    return mesh;
}

TEST(TopoRecon, FoldAnglesDecideTheFaceGroups)
{
    struct FoldCase {
        double degrees;
        bool flagged;     // both facets flagged
        int vertexFlag;   // flag bits on both ends of the fold side
        int groups;
        bool crease;
    };
    const FoldCase cases[] = {
        {0.0, false, 0, 1, false},  {25.0, false, 0, 1, false}, {35.0, false, 0, 1, false},
        {45.0, false, 0, 2, true},  {50.0, false, 0, 2, true},  {50.0, true, 0, 1, false},
        {65.0, true, 0, 2, true},   {0.0, false, 2, 2, false},  {0.0, false, 4, 2, false},
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " flagged " << c.flagged << " vertex flag " << c.vertexFlag);
        SolidModel model(0);
        FoldMesh(c.degrees).AddTo(model);
        auto recon = FillRecon(model);
        if (c.flagged) {
            recon->flaggedFacets.Set(1, 1);
            recon->flaggedFacets.Set(2, 1);
        }
        if (c.vertexFlag == 2) {
            recon->AddVertexFlag(1, true);
            recon->AddVertexFlag(2, true);
        } else if (c.vertexFlag == 4) {
            recon->AddVertexFlag4(1);
            recon->AddVertexFlag4(2);
        }
        recon->RunPasses(true);
        ExpectPartitions(*recon, 2);
        EXPECT_EQ(recon->faceGroupList.Count(), c.groups);
        const int fold = recon->FacetEdgeId(1, 2);
        EXPECT_EQ(recon->creaseEdges.Contains(fold), c.crease);
        if (c.groups == 2) {
            // The fold side ends up as one edge of its own.
            bool found = false;
            for (const TopoRecon::Group* group = recon->edgeGroupList.head; group; group = group->next)
                found = found || group->members.Contains(fold);
            EXPECT_TRUE(found);
        }
    }
}

TEST(TopoRecon, CreasesAreRecordedOnlyWhenAsked)
{
    SolidModel model(0);
    FoldMesh(45.0).AddTo(model);
    auto recon = FillRecon(model);
    recon->RunPasses(false);
    EXPECT_EQ(recon->faceGroupList.Count(), 2);
    EXPECT_EQ(recon->creaseEdges.Count(), 0);
}

TEST(TopoRecon, RegionPairsAndOrientation)
{
    // Facet 2 lies flat beside facet 1 but runs the other way and has its
    // regions swapped: the same face, seen from the other side.
    FacetMesh mesh;
    mesh.points[1] = Trivex(0.0, 0.0, 0.0);
    mesh.points[2] = Trivex(1.0, 0.0, 0.0);
    mesh.points[3] = Trivex(0.5, 1.0, 0.0);
    mesh.points[4] = Trivex(0.5, -1.0, 0.0);
    mesh.points[5] = Trivex(1.5, 1.0, 0.0);
    mesh.triangles.push_back({1, 2, 3, 1, 2});
    mesh.triangles.push_back({1, 2, 4, 2, 1});
    mesh.triangles.push_back({2, 5, 3, 1, 3});
    SolidModel model(0);
    mesh.AddTo(model);

    // The region pass keeps 1 and 2 together with the second one's side turned.
    auto steps = FillRecon(model);
    steps->FindSameAdjacentFaceGroups();
    ASSERT_EQ(steps->faceGroupList.Count(), 2);
    const TopoRecon::Group* pair = steps->faceGroupList.head;
    ASSERT_TRUE(pair->members.Contains(1) && pair->members.Contains(2));
    const int first = Msh3D::FirstMember(*pair);
    const int other = first == 1 ? 2 : first == 2 ? 1 : 0;
    ASSERT_NE(other, 0);
    EXPECT_EQ(pair->members.Get(first), 0);
    EXPECT_EQ(pair->members.Get(other), 1);

    auto recon = FillRecon(model);
    recon->RunPasses(true);
    ExpectPartitions(*recon, 3);
    ASSERT_EQ(recon->faceGroupList.Count(), 2);
    const int group12 = recon->facetFaceGroup.Get(1);
    EXPECT_EQ(recon->facetFaceGroup.Get(2), group12);
    const int group13 = recon->facetFaceGroup.Get(3);
    EXPECT_NE(group13, group12);

    // Orientation turns the other facet round: its loop reversed, the first
    // one's regions, side 0 again, and listed for the model to flip.
    const TopoRecon::Group* shared = recon->faceGroupList.Find(group12);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(Msh3D::FirstMember(*shared), first);
    EXPECT_EQ(shared->members.Get(other), 0);
    ASSERT_EQ(recon->reversedFacets.Count(), 1);
    EXPECT_EQ(recon->reversedFacets[0], other);
    EXPECT_EQ(recon->facetRegions.Get(other), recon->facetRegions.Get(first));
    const List<int>& loop = recon->facetLoops.Get(other);
    const List<int> original = model.FaceVertices(other);
    ASSERT_EQ(loop.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(loop[i], original[2 - i]);

    // Region 1 bounds both groups on its region0 side or region1 side as entered.
    ASSERT_EQ(recon->regionTable.Count(), 4);
    EXPECT_TRUE(recon->regionTable[1].Contains(group12));
    EXPECT_TRUE(recon->regionTable[1].Contains(group13));
    EXPECT_EQ(recon->regionTable[3].Get(group13), 1);
    EXPECT_EQ(recon->regionTable[0].Count(), 0);
}

TEST(TopoRecon, ClosedSmoothSurfaceGivesOneFaceGroupPerFacet)
{
    SolidModel model(0);
    IcosphereMesh().AddTo(model);
    auto recon = FillRecon(model);
    recon->RunPasses(true);
    ExpectPartitions(*recon, 80);
    EXPECT_EQ(recon->faceGroupList.Count(), 80);
    EXPECT_EQ(recon->creaseEdges.Count(), 0);
    // Every side separates two faces and every vertex joins five or six: each
    // side is an edge of its own.
    EXPECT_EQ(recon->edgeGroupList.Count(), 120);
    EXPECT_EQ(AllEndVertices(*recon).size(), 42u);
    // The first group keeps its id; the others were made for single facets.
    EXPECT_EQ(recon->faceGroupList.head->id, 0);
}

TEST(TopoRecon, CrackChainsAreCutAtTheSamePlaces)
{
    SolidModel model(0);
    BuildCrack(model);
    auto recon = FillRecon(model);
    recon->AddVertexFlag(10, false);  // the upper chain ends at 10
    recon->RunPasses(true);
    ExpectPartitions(*recon, 8);
    ASSERT_EQ(recon->faceGroupList.Count(), 2);
    const int upperGroup = recon->facetFaceGroup.Get(1);
    const int lowerGroup = recon->facetFaceGroup.Get(5);
    EXPECT_EQ(recon->faceGroupMates.Get(upperGroup), lowerGroup);
    EXPECT_EQ(recon->faceGroupMates.Get(lowerGroup), upperGroup);

    // Vertex 11 got 10's flag and the lower chain is cut there as well: five
    // chains on each face.
    EXPECT_EQ(recon->vertexFlags.Get(11), 1);
    EXPECT_TRUE(recon->IsEndVertex(10));
    EXPECT_TRUE(recon->IsEndVertex(11));
    EXPECT_EQ(recon->edgeGroupList.Count(), 10);
    EXPECT_EQ(recon->edgeGroupList.head->id, 1);
    EXPECT_EQ(recon->endGroupList.head->id, 1);
}

TEST(TopoRecon, CrackWithoutLoneEndsRunsTheEdgePassesOnce)
{
    SolidModel model(0);
    BuildCrack(model);
    auto recon = FillRecon(model);
    recon->RunPasses(true);
    EXPECT_FALSE(recon->vertexFlags.Contains(11));
    EXPECT_FALSE(recon->IsEndVertex(10));
    EXPECT_EQ(recon->edgeGroupList.Count(), 8);
}

TEST(TopoRecon, RunsAreDeterministic)
{
    auto run = [](bool crack) {
        SolidModel model(0);
        if (crack)
            BuildCrack(model);
        else
            CylinderMesh(24).AddTo(model);
        auto recon = FillRecon(model);
        if (crack)
            recon->AddVertexFlag(10, false);
        recon->RunPasses(true);
        return DumpGroups(recon->faceGroupList) + "|" + DumpGroups(recon->edgeGroupList) + "|"
               + DumpGroups(recon->endGroupList);
    };
    for (bool crack : {false, true}) {
        SCOPED_TRACE(crack);
        const std::string first = run(crack);
        EXPECT_EQ(run(crack), first);
        EXPECT_FALSE(first.empty());
    }
}

TEST(TopoRecon, SplineSlotsOnAFlatFacet)
{
    SolidModel model(0);
    model.AddFacet(1, 1, 0, -1, 1, 2, 3, Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 1, 0), false);
    auto recon = SplineTopoRecon3D::Create(model, model.faceGeometry, 150.0, 1);
    const ZTools::UPair<Trivex> frame = recon->EdgeFrame(1, 2, 1);
    EXPECT_NEAR((frame.first - Trivex(1, 0, 0)).Length(), 0.0, 1e-12);
    EXPECT_NEAR((frame.second - Trivex(0, 1, 0)).Length(), 0.0, 1e-12);
    const auto atStart = recon->EdgeEndDirection(1, 2, true, 1);
    const auto atEnd = recon->EdgeEndDirection(1, 2, false, 1);
    EXPECT_NEAR((atStart.first - Trivex(1, 0, 0)).Length(), 0.0, 1e-12);
    EXPECT_NEAR((atEnd.first - Trivex(-1, 0, 0)).Length(), 0.0, 1e-12);
    EXPECT_EQ(atStart.second, 1);
    EXPECT_EQ(atEnd.second, 1);
    EXPECT_NEAR((recon->FacetNormal(1, 2, 1) - Trivex(0, 0, 1)).Length(), 0.0, 1e-12);
    EXPECT_EQ(recon->VertexPosition(99).Length(), 0.0);
    EXPECT_EQ(recon->VertexPosition(2).x, 1.0);
    // Questions about facets without geometry get zero answers.
    EXPECT_EQ(recon->FacetNormal(1, 2, 42).Length(), 0.0);
    EXPECT_EQ(recon->EdgeEndDirection(1, 2, true, 42).second, 0);
}

// Two flat triangles meeting at vertex 2 of the boundary chain 1-2-3, which
// turns there by the angle; 4 is the shared inner corner.
FacetMesh TurnMesh(double degrees)
{
    const double angle = degrees * Pi / 180.0;
    FacetMesh mesh;
    mesh.points[1] = Trivex(-1.0, 0.0, 0.0);
    mesh.points[2] = Trivex(0.0, 0.0, 0.0);
    mesh.points[3] = Trivex(std::cos(angle), std::sin(angle), 0.0);
    mesh.points[4] = Trivex(0.0, -1.0, 0.0);
    mesh.triangles.push_back({4, 1, 2});
    mesh.triangles.push_back({4, 2, 3});
    return mesh;
}

TEST(TopoRecon, EdgeChainsBendOnlyGently)
{
    struct TurnCase {
        double degrees;
        bool farEndsFlagged;
        int edgeGroups;
    };
    const TurnCase cases[] = {{20.0, false, 3}, {35.0, false, 4}, {35.0, true, 3}, {45.0, true, 4}};
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " far ends flagged " << c.farEndsFlagged);
        SolidModel model(0);
        TurnMesh(c.degrees).AddTo(model);
        auto recon = FillRecon(model);
        if (c.farEndsFlagged) {
            recon->AddVertexFlag(1, false);
            recon->AddVertexFlag(3, false);
        }
        recon->RunPasses(true);
        EXPECT_EQ(recon->faceGroupList.Count(), 1);
        EXPECT_EQ(recon->edgeGroupList.Count(), c.edgeGroups);
        EXPECT_EQ(recon->IsEndVertex(2), c.edgeGroups == 4);
    }
}

TEST(TopoRecon, FinsNeverJoin)
{
    // Three facets on the side 1-2; two of them continue each other flat.
    FacetMesh mesh;
    mesh.points[1] = Trivex(0.0, 0.0, 0.0);
    mesh.points[2] = Trivex(1.0, 0.0, 0.0);
    mesh.points[3] = Trivex(0.5, 1.0, 0.0);
    mesh.points[4] = Trivex(0.5, -1.0, 0.0);
    mesh.points[5] = Trivex(0.5, 0.0, 1.0);
    mesh.triangles.push_back({1, 2, 3});
    mesh.triangles.push_back({2, 1, 4});
    mesh.triangles.push_back({2, 1, 5});
    SolidModel model(0);
    mesh.AddTo(model);
    auto recon = FillRecon(model);
    recon->RunPasses(true);
    ExpectPartitions(*recon, 3);
    EXPECT_EQ(recon->faceGroupList.Count(), 3);
}

// A flat strip of five quads along x followed by five quads that bend down
// by 10 degrees each; the strip is 1 wide in y.
FacetMesh BentStripMesh()
{
    FacetMesh mesh;
    Trivex at(0.0, 0.0, 0.0);
    for (int i = 0; i <= 10; ++i) {
        mesh.points[1 + i] = at;
        mesh.points[101 + i] = at + Trivex(0.0, 1.0, 0.0);
        const double bend = i < 5 ? 0.0 : (i - 4) * 10.0 * Pi / 180.0;
        at = at + Trivex(std::cos(bend), 0.0, -std::sin(bend));
    }
    for (int i = 0; i < 10; ++i)
        mesh.Quad(1 + i, 2 + i, 102 + i, 101 + i);
    return mesh;
}

TEST(TopoRecon, PlanarPassPullsOutFlatClusters)
{
    struct PlanarCase {
        bool planar;
        int minFacets;
        bool mated;
        std::multiset<int> sizes;
    };
    const PlanarCase cases[] = {
        {false, 5, false, {20}},
        {true, 5, false, {10, 10}},
        {true, 20, false, {20}},
        {true, 5, true, {2, 18}},  // the mated pair leaves later, on its own
    };
    for (const PlanarCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.planar << " " << c.minFacets << " " << c.mated);
        SolidModel model(0);
        BentStripMesh().AddTo(model);
        auto recon = FillRecon(model);
        if (c.planar)
            recon->params.SetPlanarSeed(175.0, c.minFacets);
        if (c.mated) {
            recon->facetMates.Set(1, 2);
            recon->facetMates.Set(2, 1);
        }
        recon->RunPasses(true);
        ExpectPartitions(*recon, 20);
        std::multiset<int> sizes;
        for (const TopoRecon::Group* group = recon->faceGroupList.head; group; group = group->next)
            sizes.insert(group->members.Count());
        EXPECT_EQ(sizes, c.sizes);
    }
}

TEST(TopoRecon, RetainedFacetBecomesItsOwnFaceGroup)
{
    // A retained quadrilateral 11-12-13-14 modelled by three facets around the
    // extra vertex 15 on its side 11-12, between two plain quads.
    FacetMesh mesh;
    mesh.points[10] = Trivex(0, 0, 0);
    mesh.points[11] = Trivex(1, 0, 0);
    mesh.points[12] = Trivex(2, 0, 0);
    mesh.points[16] = Trivex(3, 0, 0);
    mesh.points[17] = Trivex(0, 1, 0);
    mesh.points[14] = Trivex(1, 1, 0);
    mesh.points[13] = Trivex(2, 1, 0);
    mesh.points[18] = Trivex(3, 1, 0);
    mesh.points[15] = Trivex(1.5, 0, 0);
    mesh.Quad(10, 11, 14, 17);
    mesh.triangles.push_back({11, 15, 14});
    mesh.triangles.push_back({15, 12, 13});
    mesh.triangles.push_back({15, 13, 14});
    mesh.Quad(12, 16, 18, 13);
    SolidModel model(0);
    mesh.AddTo(model);
    auto recon = FillRecon(model);
    TopoRecon::RetainedFacets retained;
    retained.facets = {3, 4, 5};
    retained.corners = {11, 12, 13, 14};
    recon->retainedGroups.Set(0, retained);
    for (int facet : {3, 4, 5})
        recon->retainedGroupOfFacet.Set(facet, 0);
    recon->RunPasses(true);
    ExpectPartitions(*recon, 7);

    ASSERT_EQ(recon->faceGroupList.Count(), 3);
    const TopoRecon::Group* group = recon->faceGroupList.Find(recon->facetFaceGroup.Get(3));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->retained);
    EXPECT_EQ(Members(*group).size(), 3u);
    for (int corner : {11, 12, 13, 14})
        EXPECT_EQ(recon->vertexFlags.Get(corner) & 1, 1) << corner;
    // The chain 11-15-12 passes the inner vertex: every side is spanned.
    EXPECT_FALSE(recon->IsEndVertex(15));
    EXPECT_EQ(recon->unresolvedSides.Count(), 0);
}

TEST(TopoRecon, UnspannedRetainedSidesAreListed)
{
    SolidModel model(0);
    auto recon = SplineTopoRecon3D::Create(model, model.faceGeometry, 150.0, 1);
    TopoRecon::RetainedFacets retained;
    retained.corners = {1, 2, 3};
    recon->retainedGroups.Set(7, retained);
    recon->endPairs.Add({1, 2});
    recon->endPairs.Add({2, 3});
    recon->endPairs.Add({1, 4});
    recon->FindUnresolvedRetainedSides();
    ASSERT_EQ(recon->unresolvedSides.Count(), 1);
    EXPECT_EQ(recon->unresolvedSides[0], (ZTools::UPair<int>{7, 2}));
}

// Links of a flood: each facet's far facets in the order added, whatever order
// the facets come in; ids close together and ids far apart (a few stray large
// ids, which no array by id covers) answer alike.
struct FacetLinksCase {
    const char* name;
    std::vector<std::pair<int, int>> links;
    std::vector<std::pair<int, std::vector<int>>> across;  // facet and its far facets
    int facetCount;
};

TEST(TopoRecon, FacetLinksKeepEachFacetsLinksInOrder)
{
    const FacetLinksCase cases[] = {
        {"none", {}, {{1, {}}, {-5, {}}}, 0},
        {"dense",
         {{3, 4}, {1, 2}, {3, 1}, {2, 3}, {3, 2}, {1, 3}},
         {{1, {2, 3}}, {2, {3}}, {3, {4, 1, 2}}, {4, {}}, {0, {}}, {9, {}}},
         3},
        {"sparse",
         {{2000000, 7}, {5, 2000000}, {-3, 5}, {2000000, 5}, {5, -3}},
         {{2000000, {7, 5}}, {5, {2000000, -3}}, {-3, {5}}, {7, {}}, {6, {}}, {3000000, {}}},
         3},
    };
    for (const FacetLinksCase& c : cases) {
        SCOPED_TRACE(c.name);
        Msh3D::FacetLinks links;
        for (const auto& [from, to] : c.links)
            links.Add(from, to);
        links.Finish();
        EXPECT_EQ(links.FacetCount(), c.facetCount);
        for (const auto& [facet, expected] : c.across) {
            SCOPED_TRACE(facet);
            const std::span<const int> across = links.Across(facet);
            EXPECT_EQ(std::vector<int>(across.begin(), across.end()), expected);
        }
    }
}

} // namespace
