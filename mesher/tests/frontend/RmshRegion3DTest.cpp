#include "mesher/frontend/RmshRegion3D.h"

#include "femodel/FemModel.h"
#include "geometry/SearchTreePoly.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/insert/Template3D.h"
#include "mesher/tests/frontend/RmshRegionFixtures.h"
#include "mesher/tests/solid/TopoReconTestModels.h"

#include "mesher/tests/insert/TemplateBuildFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <cstdio>
#include <vector>

using Msh3D::CrackRegion3D;
using Msh3D::Testing::AddBoxRow;
using Msh3D::Testing::DriverTables;
using Msh3D::Testing::PlaceBoxEdgeNodes;
using Msh3D::RmshRegion3D;
using Msh3D::SolidModel;
using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

constexpr double kPi = 3.14159265358979323846;

// det J of a four-node tetrahedron (corners at natural (1,0,0), (0,1,0), (0,0,1), (0,0,0)).
double TetJacobian(const Trivex& p0, const Trivex& p1, const Trivex& p2, const Trivex& p3)
{
    return (p0 - p3).Dot((p1 - p3).Cross(p2 - p3));
}

struct ProgressLog {
    std::vector<std::pair<int, int>> calls;
    static void Record(int stage, int value, void* data)
    {
        static_cast<ProgressLog*>(data)->calls.emplace_back(stage, value);
    }
};

// Runs the stages from the edge nodes to the volume mesh on the boxes.
void MeshBoxes(DriverTables& t, int boxes, double size, double elementSize)
{
    PlaceBoxEdgeNodes(t, boxes, size, elementSize);
    t.driver.MeshSurfaces(false);
    t.driver.MeshVolume();
}

} // namespace

TEST(RmshSolidAngle, SquareSeenFromItsAxis)
{
    const List<Trivex> square{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    // 3.14159265359 is the angle constant of the sum; the result is good to about 1e-11.
    EXPECT_NEAR(RmshRegion3D::PolygonSolidAngle({0, 0, 1}, square), 2.0 * kPi / 3.0, 1e-9);
    EXPECT_NEAR(RmshRegion3D::PolygonSolidAngle({0, 0, -1}, square), -2.0 * kPi / 3.0, 1e-9);
    // In the plane: outside the polygon, and on a side.
    EXPECT_NEAR(RmshRegion3D::PolygonSolidAngle({3, 0.5, 0}, square), 0.0, 1e-9);
    EXPECT_EQ(RmshRegion3D::PolygonSolidAngle({1, 0.5, 0}, square), 0.0);
    // A closed surface subtends 4π from inside and nothing from outside.
    DriverTables t;
    AddBoxRow(*t.solid, 1, 2.0);
    t.solid->RebuildTopology();
    for (const auto entry : t.solid->vertices)
        t.vertices.Set(entry.key, {entry.value.position, 1});
    List<int> regions;
    List<RmshRegion3D::RegionFaceTable> tables;
    t.driver.RegionFaceTables(regions, tables);
    ASSERT_EQ(regions.Count(), 1);
    EXPECT_TRUE(t.driver.InsideBody({0.5, 1.5, 1.0}, regions, tables));
    EXPECT_FALSE(t.driver.InsideBody({2.5, 1.0, 1.0}, regions, tables));
}

TEST(RmshFrontChains, PiecesOfTheOldFronts)
{
    using Edge = RmshRegion3D::FrontEdge;
    struct ChainCase {
        const char* name;
        std::map<int, std::vector<int>> oldFronts;
        std::vector<Edge> edges;
        std::map<int, std::vector<int>> fronts;
        std::vector<int> dropped;
        std::map<int, std::vector<int>> split;
        std::map<int, std::vector<int>> merged;
    };
    const ChainCase cases[] = {
        {"whole front, edges out of order", {{4, {1, 2, 3, 4}}}, {{2, 3, 4}, {1, 2, 4}, {3, 4, 4}},
         {{4, {1, 2, 3, 4}}}, {}, {}, {}},
        {"closed front", {{0, {1, 2, 3, 1}}}, {{1, 2, 0}, {2, 3, 0}, {3, 1, 0}}, {{0, {1, 2, 3, 1}}}, {}, {}, {}},
        {"cut into two pieces", {{2, {1, 2, 3, 4, 5}}, {7, {8, 9}}}, {{1, 2, 2}, {4, 5, 2}, {8, 9, 7}},
         {{2, {1, 2}}, {8, {4, 5}}, {7, {8, 9}}}, {}, {{2, {2, 8}}}, {}},
        // Front 3 comes before front 1 in the table.
        {"two fronts joined, one dropped", {{3, {1, 2}}, {1, {2, 3}}, {5, {6, 7}}}, {{2, 3, 1}, {1, 2, 3}},
         {{3, {1, 2, 3}}}, {5}, {}, {{3, {3, 1}}}},
        // The second piece holds only front 1, already handled by the merge.
        {"piece left over by a merge", {{3, {1, 2}}, {1, {2, 3, 9, 10}}}, {{1, 2, 3}, {2, 3, 1}, {9, 10, 1}},
         {{3, {1, 2, 3}}, {4, {9, 10}}}, {}, {{1, {1, 4}}}, {{3, {3, 1}}}},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        Msh3D::Flaw inserted;
        for (const auto& [id, vertices] : c.oldFronts) {
            List<int> list;
            for (const int v : vertices)
                list.Append(v);
            inserted.Fronts.Set(id, list);
        }
        List<Edge> edges;
        for (const Edge& e : c.edges)
            edges.Append(e);
        Msh3D::Flaw out;
        RmshRegion3D::AssignFrontIds(RmshRegion3D::ChainFrontEdges(edges), inserted, out);
        std::map<int, std::vector<int>> fronts;
        for (const auto entry : out.Fronts)
            fronts[entry.key] = std::vector<int>(entry.value.begin(), entry.value.end());
        EXPECT_EQ(fronts, c.fronts);
        EXPECT_EQ(std::vector<int>(out.Changes.DroppedFronts.begin(), out.Changes.DroppedFronts.end()), c.dropped);
        std::map<int, std::vector<int>> split;
        for (const auto entry : out.Changes.SplitFronts)
            split[entry.key] = std::vector<int>(entry.value.begin(), entry.value.end());
        EXPECT_EQ(split, c.split);
        std::map<int, std::vector<int>> merged;
        for (const auto entry : out.Changes.MergedFronts)
            merged[entry.key] = std::vector<int>(entry.value.begin(), entry.value.end());
        EXPECT_EQ(merged, c.merged);
    }
}

// Surface and volume stages on one box and on two boxes sharing a wall: the
// tetrahedra are valid, fill each region and keep the wall's nodes in both.
TEST(RmshVolume, BoxesMeshedRegionByRegion)
{
    for (const int boxes : {1, 2}) {
        SCOPED_TRACE(boxes);
        DriverTables t;
        ProgressLog log;
        t.driver.Progress = &ProgressLog::Record;
        t.driver.ProgressData = &log;
        MeshBoxes(t, boxes, 2.0, 0.7);

        std::vector<std::pair<int, int>> expected;
        for (int i = 0; i < boxes; ++i)
            expected.emplace_back(5, i);
        EXPECT_EQ(log.calls, expected);
        EXPECT_EQ(t.driver.RegionNodeUse != nullptr, boxes > 1);

        std::map<int, double> volume;
        std::map<UPair<int>, int> faceUses;  // sorted corner pair per face side count
        ASSERT_GT(t.output.LinearElems.Count(), 0);
        for (const auto entry : t.output.LinearElems) {
            const CrackRegion3D::LinearElem& e = entry.value;
            ASSERT_EQ(e.cornerCount, 4);
            const Trivex& p0 = t.output.Nodes.Get(e.nodes[0]);
            const Trivex& p1 = t.output.Nodes.Get(e.nodes[1]);
            const Trivex& p2 = t.output.Nodes.Get(e.nodes[2]);
            const Trivex& p3 = t.output.Nodes.Get(e.nodes[3]);
            const double det = TetJacobian(p0, p1, p2, p3);
            EXPECT_GT(det, 0.0) << "element " << entry.key;
            volume[e.material] += det / 6.0;
        }
        for (int region = 0; region < boxes; ++region)
            EXPECT_NEAR(volume[10 + region], 8.0, 1e-9) << "region " << region;

        // Every surface node is an output node; inner nodes of the two
        // regions differ, and every wall node is used by both regions.
        for (const auto entry : t.driver.NodePoints)
            EXPECT_TRUE(t.output.Nodes.Contains(entry.key));
        if (boxes == 2) {
            std::map<int, std::set<int>> regionsOfNode;
            for (const auto entry : t.output.LinearElems)
                for (int i = 0; i < 4; ++i)
                    regionsOfNode[entry.value.nodes[i]].insert(entry.value.material);
            for (const auto& [node, regions] : regionsOfNode) {
                const Trivex& p = t.output.Nodes.Get(node);
                const bool onWall = std::fabs(p.x - 2.0) < 1e-12;
                EXPECT_EQ(regions.size(), onWall ? 2u : 1u) << "node " << node;
            }
        }
    }
}

// Region models from hand-made face meshes: a region without meshed faces
// drops out of both lists, and the node use follows the kept models.
TEST(RmshVolume, RegionWithoutMeshedFacesDropsOut)
{
    DriverTables t;
    SolidModel& model = *t.solid;
    const auto group = [&](int id, int region0, int region1) {
        SolidModel::FaceGroupData face;
        face.id = id;
        face.region0 = region0;
        face.region1 = region1;
        model.faceGroups.Set(id, face);
    };
    group(1, 0, -1);
    group(2, 5, -1);
    group(3, 7, 0);
    model.regionFaceGroups.Set(0, List<int>{1, 3});
    model.regionFaceGroups.Set(5, List<int>{2});
    model.regionFaceGroups.Set(7, List<int>{3});
    for (int node = 1; node <= 4; ++node)
        t.driver.NodePoints.Set(node, Trivex(node, 0, node % 2));
    RmshRegion3D::Element a;
    a.nodes[0] = 1, a.nodes[1] = 2, a.nodes[2] = 3;
    RmshRegion3D::Element b;
    b.nodes[0] = 2, b.nodes[1] = 3, b.nodes[2] = 4;
    t.driver.FaceElements.Set(1, List<RmshRegion3D::Element>{a});
    t.driver.FaceElements.Set(3, List<RmshRegion3D::Element>{b});
    t.driver.FaceNodeFlags.Set(3, 4);
    ProgressLog log;
    t.driver.Progress = &ProgressLog::Record;
    t.driver.ProgressData = &log;

    List<std::unique_ptr<ZTools::FemModel>> models;
    List<int> regionIds;
    t.driver.BuildVolumeRegions(models, regionIds, false);
    ASSERT_EQ(regionIds.Count(), 2);
    ASSERT_EQ(models.Count(), 2);
    int index0 = regionIds[0] == 0 ? 0 : 1;
    EXPECT_EQ(regionIds[1 - index0], 7);
    EXPECT_EQ(models[index0]->elems.Count(), 2);
    EXPECT_EQ(models[1 - index0]->elems.Count(), 1);
    EXPECT_EQ(log.calls.size(), 3u);
    // Face 3 lies on region 7's positive side and on region 0's negative one.
    const List<int>& nodes = (*models[1 - index0]->elems.begin()).value.nodes;
    EXPECT_EQ(std::vector<int>(nodes.begin(), nodes.end()), (std::vector<int>{2, 3, 4}));
    ASSERT_TRUE(t.driver.RegionNodeUse);
    EXPECT_EQ(t.driver.RegionNodeUse->Get(1).Count(), 1);
    EXPECT_EQ(t.driver.RegionNodeUse->Get(3).Count(), 2);
    EXPECT_EQ(t.output.NodeSides.Get(4), 4);
    EXPECT_FALSE(t.output.NodeSides.Contains(1));
    EXPECT_EQ(t.output.NextNodeId, 5);
}

// One region's boundary of two tetrahedron surfaces: side by side they are
// two volumes, each with its own nodes; the small one inside the large one is
// a cavity and stays with it.
TEST(RmshVolume, RegionSplitsIntoItsSeparateVolumes)
{
    const Trivex corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const int faces[4][3] = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}};
    struct Case { double smallScale; Trivex smallShift; int volumes; };
    const Case cases[] = {
        {1.0, Trivex(5, 0, 0), 2},        // side by side
        {0.1, Trivex(0.1, 0.1, 0.1), 1},  // a cavity in the large one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volumes);
        DriverTables t;
        SolidModel::FaceGroupData group;
        group.id = 1;
        group.region0 = 0;
        group.region1 = -1;
        t.solid->faceGroups.Set(1, group);
        t.solid->regionFaceGroups.Set(0, List<int>{1});
        // Large tetrahedron on nodes 1 to 4, small one on 5 to 8.
        List<RmshRegion3D::Element> elements;
        for (int piece = 0; piece < 2; ++piece) {
            const int first = piece == 0 ? 5 : 1;
            for (int k = 0; k < 4; ++k) {
                const Trivex p = piece == 0 ? corners[k] * c.smallScale + c.smallShift : corners[k] * 4.0;
                t.driver.NodePoints.Set(first + k, p);
            }
            for (const auto& face : faces) {
                RmshRegion3D::Element element;
                for (int k = 0; k < 3; ++k)
                    element.nodes[k] = first + face[k];
                elements.Append(element);
            }
        }
        t.driver.FaceElements.Set(1, elements);

        List<std::unique_ptr<ZTools::FemModel>> models;
        List<int> regionIds;
        t.driver.BuildVolumeRegions(models, regionIds, false);
        ASSERT_EQ(models.Count(), c.volumes);
        ASSERT_EQ(regionIds.Count(), c.volumes);
        for (const int region : regionIds)
            EXPECT_EQ(region, 0);
        if (c.volumes == 1) {
            EXPECT_EQ(models[0]->elems.Count(), 8);
            EXPECT_EQ(models[0]->nodes.Count(), 8);
            continue;
        }
        // Each volume holds one tetrahedron's nodes alone, and each node's
        // use names the volume that holds it.
        for (int v = 0; v < 2; ++v) {
            EXPECT_EQ(models[v]->elems.Count(), 4);
            ASSERT_EQ(models[v]->nodes.Count(), 4);
            const bool small = (*models[v]->nodes.begin()).key >= 5;
            for (const auto node : models[v]->nodes) {
                EXPECT_EQ(node.key >= 5, small) << "volume " << v << " node " << node.key;
                const List<int>& use = t.driver.RegionNodeUse->Get(node.key);
                EXPECT_EQ(std::vector<int>(use.begin(), use.end()), std::vector<int>{v}) << "node " << node.key;
            }
        }
    }
}

// One volume mesh whose inner node reuses an id the output already gives
// another node: the inner node gets a new id instead of moving that node.
TEST(RmshVolume, InnerNodeOnAnIdInUseGetsANewId)
{
    DriverTables t;
    t.output.Nodes.Set(1, {0, 0, 0});
    t.output.Nodes.Set(2, {1, 0, 0});
    t.output.Nodes.Set(3, {0, 1, 0});
    t.output.Nodes.Set(4, {5, 5, 5});  // a template node, say
    t.output.NextNodeId = 9;
    t.output.NextElemId = 20;
    auto mesh = std::make_unique<ZTools::FemModel>();
    mesh->AddNode(1, Trivex(0, 0, 0), 0);
    mesh->AddNode(2, Trivex(1, 0, 0), 0);
    mesh->AddNode(3, Trivex(0, 1, 0), 0);
    mesh->AddNode(4, Trivex(0.2, 0.2, 1), 0);
    mesh->AddElem(1, 0, ZTools::Fem::ElemTet4, List<int>{1, 2, 3, 4});
    mesh->AddElem(2, 0, ZTools::Fem::ElemTri3, List<int>{1, 2, 3});
    List<std::unique_ptr<ZTools::FemModel>> meshes;
    meshes.Append(std::move(mesh));
    t.materials.Set(6, 33);
    t.driver.AddVolumeElements(meshes, List<int>{6}, true);

    ASSERT_EQ(t.output.LinearElems.Count(), 1);
    const CrackRegion3D::LinearElem& e = t.output.LinearElems.Get(20);
    EXPECT_EQ(e.material, 33);
    EXPECT_EQ(std::vector<int>(e.nodes, e.nodes + 4), (std::vector<int>{1, 3, 2, 9}));
    EXPECT_EQ(t.output.Nodes.Get(4), Trivex(5, 5, 5));
    EXPECT_EQ(t.output.Nodes.Get(9), Trivex(0.2, 0.2, 1));
    EXPECT_EQ(t.output.NextNodeId, 10);
    EXPECT_EQ(t.output.NextElemId, 21);
}

namespace {

// The two mated crack faces of BuildCrack with one node per curve vertex on
// every model edge (node id = vertex id) and the first face's facets as its mesh.
struct MatedCrack {
    DriverTables t;
    int face = -1;
    int mate = -1;

    MatedCrack()
    {
        SolidModel& model = *t.solid;
        Msh3D::Testing::BuildCrack(model);
        model.RebuildTopology();
        for (const auto entry : model.edgeCurves) {
            Msh3D::MeshEdgeNodes::EdgeRecord record;
            const auto add = [&](int vertex) {
                const Trivex& p = model.vertices.Get(vertex).position;
                record.nodes.Append({vertex, static_cast<double>(record.nodes.Count()), p});
                t.driver.NodePoints.Set(vertex, p);
            };
            add(entry.value.spans[0].vertex0);
            for (const SolidModel::EdgeSegData& span : entry.value.spans)
                add(span.vertex1);
            t.driver.EdgeNodes.edges.Set(entry.key, record);
        }
        for (const auto entry : model.faceGroups) {
            if (entry.value.mate >= 0 && face < 0) {
                face = entry.key;
                mate = entry.value.mate;
            }
        }
        List<RmshRegion3D::Element> elements;
        for (const int facet : model.faceGroups.Get(face).faces) {
            List<int> corners = model.FaceVertices(facet);
            if (facet < 0)
                corners.Reverse();
            RmshRegion3D::Element element;
            for (int i = 0; i < 3; ++i)
                element.nodes[i] = corners[i];
            elements.Append(element);
        }
        t.driver.FaceElements.Set(face, elements);
    }

    int Partner(int vertex) const
    {
        const ZTools::SmallSet<int, 2>& set = t.solid->coincidentSets[t.solid->coincidentSetOf.Get(vertex)];
        return set[0] == vertex ? set[1] : set[0];
    }
};

} // namespace

TEST(RmshMatedFace, CopyIsReversedOnThePartnerNodes)
{
    MatedCrack c;
    ASSERT_GE(c.face, 0);
    RmshRegion3D& driver = c.t.driver;
    driver.CopyMatedFace(c.face, c.mate, 4 | 1, List<List<int>>(), driver.NodePoints, c.t.output.CrackNodePairs);

    EXPECT_EQ(driver.FaceNodeFlags.Get(c.mate), 8 | 1);
    const List<RmshRegion3D::Element>& own = driver.FaceElements.Get(c.face);
    const List<RmshRegion3D::Element>& copy = driver.FaceElements.Get(c.mate);
    ASSERT_EQ(copy.Count(), own.Count());
    for (int i = 0; i < own.Count(); ++i) {
        const int* a = own[i].nodes;
        const int* b = copy[i].nodes;
        EXPECT_EQ(std::vector<int>(b, b + 4), (std::vector<int>{c.Partner(a[0]), c.Partner(a[2]), c.Partner(a[1]), -1}));
    }
    for (const auto entry : driver.MatedNodes) {
        EXPECT_EQ(entry.value, c.Partner(entry.key));
        EXPECT_EQ(c.t.output.CrackNodePairs.Get(entry.key).first, entry.value);
        EXPECT_EQ(c.t.output.CrackNodePairs.Get(entry.value).first, entry.key);
    }
    EXPECT_EQ(driver.MatedNodes.Count(), 6);
}

TEST(RmshMatedFace, MatedEdgeWithAnotherNodeCountIsASurfaceMeshError)
{
    MatedCrack c;
    ASSERT_GE(c.face, 0);
    const int edge = std::abs(c.t.solid->faceGroups.Get(c.mate).loops[0][0]);
    Msh3D::MeshEdgeNodes::EdgeRecord& record = c.t.driver.EdgeNodes.edges.Get(edge);
    record.nodes.Append(record.nodes[-1]);
    EXPECT_THROW(c.t.driver.CopyMatedFace(c.face, c.mate, 4, List<List<int>>(), c.t.driver.NodePoints,
                                          c.t.output.CrackNodePairs),
                 RmshRegion3D::SurfMeshError);
}

// Flaw faces go back with their side code (all on side A in a symmetric
// model) and the coincident pairs of their mated nodes; other faces do not.
TEST(RmshCrackSurface, FlawFacesAndTheirPairs)
{
    for (const bool symmetric : {false, true}) {
        SCOPED_TRACE(symmetric);
        DriverTables t;
        const auto group = [&](int id, int facet) {
            SolidModel::FaceGroupData face;
            face.id = id;
            face.faces.Append(facet);
            t.solid->faceGroups.Set(id, face);
        };
        group(1, 11);
        group(2, -12);
        group(3, 13);
        RmshRegion3D& driver = t.driver;
        driver.InsertState.symmetricCrack = symmetric;
        driver.FlawPatches.Set(11, 1);
        driver.FlawPatches.Set(12, -1);
        for (int node = 1; node <= 9; ++node)
            driver.NodePoints.Set(node, Trivex(node, 0, 0));
        const auto mesh = [&](int face, int a, int b, int c) {
            RmshRegion3D::Element e;
            e.nodes[0] = a, e.nodes[1] = b, e.nodes[2] = c;
            driver.FaceElements.Set(face, List<RmshRegion3D::Element>{e});
        };
        mesh(1, 1, 2, 3);
        mesh(2, 4, 6, 5);
        mesh(3, 7, 8, 9);
        for (int node = 1; node <= 3; ++node)
            driver.MatedNodes.Set(node, node + 3);

        CrackRegion3D::CrackSurfaceRecord record;
        driver.ExportCrackSurfaces(record);
        std::set<std::vector<int>> facets;
        for (int i = 0; i < record.Facets.Count(); i += 4)
            facets.insert({record.Facets[i], record.Facets[i + 1], record.Facets[i + 2], record.Facets[i + 3]});
        EXPECT_EQ(facets, (std::set<std::vector<int>>{{3, 1, 2, 3}, {symmetric ? 3 : -3, 4, 6, 5}}));
        EXPECT_EQ(record.NodePositions.Count(), 6);
        EXPECT_EQ(record.MarkedNodes.Count(), 0);
        EXPECT_EQ(record.CoincidentPairs.Count(), 6);
        for (int node = 1; node <= 3; ++node) {
            EXPECT_EQ(record.CoincidentPairs.Get(node), node + 3);
            EXPECT_EQ(record.CoincidentPairs.Get(node + 3), node);
        }
    }
}

namespace {

// A flat hexagonal crack of the given radius centred in the 2-box at height
// z, vertex ids from firstVertex, facet ids from firstFacet.
Msh3D::Flaw HexagonCrack(double radius, double z, int firstVertex, int firstFacet)
{
    Msh3D::Flaw flaw;
    flaw.Vertices.Set(1, Trivex(1.0, 1.0, z));
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3.0;
        flaw.Vertices.Set(2 + i, Trivex(1.0 + radius * std::cos(a), 1.0 + radius * std::sin(a), z));
        flaw.AddFacet(1, 2 + i, 2 + (i + 1) % 6);
    }
    flaw.Fronts.Set(0, List<int>{2, 3, 4, 5, 6, 7, 2});
    flaw.FillMissingPatches();
    flaw.RenumberVertices(firstVertex);
    flaw.RenumberFacets(firstFacet);
    return flaw;
}

double CrackTriangleArea(const Trivex& a, const Trivex& b, const Trivex& c) { return 0.5 * (b - a).Cross(c - a).Length(); }

// The penny crack without templates cut into the 2-box, up to the edge nodes; the
// progress goes to `log` when given.
Msh3D::Flaw PlacePennyEdgeNodes(DriverTables& t, ProgressLog* log = nullptr)
{
    AddBoxRow(*t.solid, 1, 2.0);
    for (const auto entry : t.solid->vertices)
        t.vertices.Set(entry.key, {entry.value.position, 1});
    t.materials.Set(0, 10);
    Msh3D::Flaw flaw = HexagonCrack(0.5, 1.0, 9, 13);
    flaw.UseTemplate = false;
    flaw.DefaultSize = 0.2;
    RmshRegion3D& driver = t.driver;
    driver.NextVertexId = 9;
    t.output.NextNodeId = 9;
    t.output.NextElemId = 1;
    if (log) {
        driver.Progress = &ProgressLog::Record;
        driver.ProgressData = log;
    }
    driver.AddFlawVertices(flaw);
    int nextFaceId = 19;
    List<std::unique_ptr<Msh3D::Template3D>> templates;
    EXPECT_TRUE(driver.InsertFlaw(flaw, ZTools::TemplateParams(), templates, nextFaceId));
    EXPECT_EQ(driver.Templates.Count(), 0);
    driver.SetVertexSizes();
    driver.InitEdgeRecords();
    driver.AdjustEdgeSizes(flaw);
    driver.PlaceEdgeNodes();
    return flaw;
}

} // namespace

// A crack without templates cut into a box, meshed and handed back: valid
// tetrahedra filling the box, two crack sides of the flaw's area on
// coincident node pairs, and the front kept as one closed front.
TEST(RmshInsertion, PennyCrackWithoutTemplates)
{
    DriverTables t;
    ProgressLog log;
    const Msh3D::Flaw flaw = PlacePennyEdgeNodes(t, &log);
    RmshRegion3D& driver = t.driver;
    driver.MeshSurfaces(flaw.IsClosedBody);
    driver.MeshVolume();
    CrackRegion3D::CrackSurfaceRecord record;
    driver.ExportCrackSurfaces(record);
    EXPECT_EQ(log.calls, (std::vector<std::pair<int, int>>{{1, 0}, {5, 0}}));

    double volume = 0.0;
    for (const auto entry : t.output.LinearElems) {
        const CrackRegion3D::LinearElem& e = entry.value;
        ASSERT_EQ(e.cornerCount, 4);
        const double det = TetJacobian(t.output.Nodes.Get(e.nodes[0]), t.output.Nodes.Get(e.nodes[1]),
                                       t.output.Nodes.Get(e.nodes[2]), t.output.Nodes.Get(e.nodes[3]));
        EXPECT_GT(det, 0.0) << "element " << entry.key;
        volume += det / 6.0;
    }
    EXPECT_NEAR(volume, 8.0, 1e-9);

    const double flawArea = 6.0 * CrackTriangleArea({0, 0, 0}, {0.5, 0, 0}, {0.25, 0.5 * std::sqrt(0.75), 0});
    double area[2] = {0.0, 0.0};
    for (int i = 0; i < record.Facets.Count(); i += 1 + std::abs(record.Facets[i])) {
        ASSERT_EQ(std::abs(record.Facets[i]), 3);
        const Trivex& a = record.NodePositions.Get(record.Facets[i + 1]);
        const Trivex& b = record.NodePositions.Get(record.Facets[i + 2]);
        const Trivex& c = record.NodePositions.Get(record.Facets[i + 3]);
        area[record.Facets[i] > 0 ? 0 : 1] += CrackTriangleArea(a, b, c);
    }
    EXPECT_NEAR(area[0], flawArea, 1e-9);
    EXPECT_NEAR(area[1], flawArea, 1e-9);
    for (const auto entry : record.CoincidentPairs) {
        if (entry.value < 0)
            continue;
        EXPECT_LT(record.NodePositions.Get(entry.key).Distance(record.NodePositions.Get(entry.value)), 1e-12);
    }
    ASSERT_EQ(driver.Flaw.Fronts.Count(), 1);
    const List<int>& front = (*driver.Flaw.Fronts.begin()).value;
    EXPECT_EQ(front[0], front[-1]);
}

namespace {

// The surface sizes MeshSurfaces starts from.
void SetSurfaceSizes(RmshRegion3D& driver)
{
    ZTools::Set<int> flawFacets;
    for (const auto entry : driver.FlawPatches)
        flawFacets.Add(entry.key);
    driver.EdgeNodes.SetModel(*driver.Solid);
    driver.EdgeNodes.SetSurfaceSizes(driver.Params, flawFacets);
}

// MeshSurfaces of a body with a surface outside and no retained faces, one face after
// another in the table's order, each face meshed in full before the next begins.
void MeshSurfacesOneByOne(RmshRegion3D& driver)
{
    SetSurfaceSizes(driver);
    if (driver.Params.DoCrackProximityRefine)
        driver.EdgeNodes.RefineNearCrackFront(driver.Params.SurfCrackFrontDecayRatio, driver.Templates);
    std::set<int> done;
    for (const auto entry : driver.Solid->faceGroups) {
        ASSERT_FALSE(driver.RetainsFace(entry.key));
        if (done.count(entry.key))
            continue;
        driver.MeshFace(entry.key, driver.NodePoints, driver.Output.CrackNodePairs);
        done.insert(entry.key);
        if (entry.value.mate >= 0)
            done.insert(entry.value.mate);
    }
}

// Every table the surface meshing writes, walked in order, to the bit.
std::vector<std::string> SurfaceTables(const DriverTables& t)
{
    std::vector<std::string> lines;
    const auto bits = [](const Trivex& p) {
        char text[80];
        std::snprintf(text, sizeof text, "%a %a %a", p.x, p.y, p.z);
        return std::string(text);
    };
    for (const auto entry : t.driver.NodePoints)
        lines.push_back("node " + std::to_string(entry.key) + " " + bits(entry.value));
    for (const auto entry : t.driver.FaceElements) {
        std::string line = "face " + std::to_string(entry.key) + " flags "
            + std::to_string(t.driver.FaceNodeFlags.Get(entry.key)) + ":";
        for (const RmshRegion3D::Element& e : entry.value)
            for (const int node : e.nodes)
                line += " " + std::to_string(node);
        lines.push_back(line);
    }
    for (const auto entry : t.driver.MatedNodes)
        lines.push_back("mate " + std::to_string(entry.key) + " " + std::to_string(entry.value));
    for (const auto entry : t.output.CrackNodePairs)
        lines.push_back("pair " + std::to_string(entry.key) + " " + std::to_string(entry.value.first) + " "
                        + std::to_string(entry.value.second));
    for (const auto entry : t.output.NodeSides)
        lines.push_back("side " + std::to_string(entry.key) + " " + std::to_string(entry.value));
    lines.push_back("next node " + std::to_string(t.output.NextNodeId));
    return lines;
}

} // namespace

// The faces are meshed side by side, each taking its new node ids where its turn in the
// one-by-one walk would start them: every node, element, mate and id is the walk's.
TEST(RmshSurfaces, FacesMeshedSideBySideAreTheFacesMeshedOneByOne)
{
    DriverTables together;
    PlacePennyEdgeNodes(together);
    DriverTables alone;
    PlacePennyEdgeNodes(alone);
    together.driver.MeshSurfaces(false);
    MeshSurfacesOneByOne(alone.driver);
    const std::vector<std::string> expected = SurfaceTables(alone);
    EXPECT_GT(alone.driver.FaceElements.Count(), 6);
    EXPECT_GT(alone.driver.MatedNodes.Count(), 0);
    EXPECT_EQ(SurfaceTables(together), expected);
}

// Of two faces that cannot be meshed, the refusal names the first in the walk's order,
// with the walk's own text; the faces after it are not meshed.
TEST(RmshSurfaces, TheFirstFaceThatFailsInOrderIsTheOneRefused)
{
    const auto breakFaces = [](DriverTables& t, std::vector<int>& broken) {
        // A boundary node moved onto its neighbour leaves a front edge of no length.
        RmshRegion3D& driver = t.driver;
        SetSurfaceSizes(driver);
        std::vector<int> faces;
        for (const auto entry : driver.Solid->faceGroups)
            if (!driver.RetainsFace(entry.key) && entry.value.mate < 0)
                faces.push_back(entry.key);
        for (const int face : {faces[1], faces.back()}) {
            List<List<int>> loops;
            List<List<Trivex>> directions;
            double size = 0.0;
            driver.FaceLoops(face, loops, directions, size);
            driver.NodePoints.Set(loops[0][1], driver.NodePoints.Get(loops[0][2]));
            broken.push_back(face);
        }
    };
    DriverTables together;
    PlacePennyEdgeNodes(together);
    DriverTables alone;
    PlacePennyEdgeNodes(alone);
    std::vector<int> broken;
    breakFaces(together, broken);
    breakFaces(alone, broken);
    std::string expected;
    try {
        MeshSurfacesOneByOne(alone.driver);
    } catch (const RmshRegion3D::SurfMeshError& error) {
        expected = error.what();
    }
    ASSERT_NE(expected, "");
    EXPECT_EQ(expected.rfind("face " + std::to_string(broken[0]) + " near (", 0), 0u) << expected;
    EXPECT_NE(expected.find(" did not mesh because of: "), std::string::npos) << expected;
    try {
        together.driver.MeshSurfaces(false);
        ADD_FAILURE() << "no refusal";
    } catch (const RmshRegion3D::SurfMeshError& error) {
        EXPECT_EQ(std::string(error.what()), expected);
    }
    EXPECT_EQ(SurfaceTables(together), SurfaceTables(alone));
}

// A box whose sides are retained quadrilaterals of the old mesh: every side
// keeps its facet as one four-node element, and the volume mesh closes the
// quadrilaterals with pyramids, all of them valid.
TEST(RmshVolume, RetainedQuadrilateralsKeepTheirFacets)
{
    DriverTables t;
    AddBoxRow(*t.solid, 1, 2.0);
    for (int first = 1; first <= 11; first += 2) {
        const List<int> a = t.solid->FaceVertices(first);
        const List<int> b = t.solid->FaceVertices(first + 1);
        t.solid->AddRetainedGroup(List<int>{first, first + 1}, List<int>{a[0], a[1], a[2], b[2]});
    }
    for (int vertex = 1; vertex <= 8; ++vertex)
        t.nodeFlags.Set(vertex, 1);
    t.solid->FitSmoothGeometry();
    for (const auto entry : t.solid->vertices)
        t.vertices.Set(entry.key, {entry.value.position, 1});
    t.output.NextNodeId = 9;
    RmshRegion3D& driver = t.driver;
    driver.SetVertexSizes();
    for (const auto entry : t.solid->vertices)
        driver.EdgeNodes.SetVertexSize(entry.key, 3.0);
    driver.InitEdgeRecords();
    driver.AdjustEdgeSizes(Msh3D::Flaw());
    driver.PlaceEdgeNodes();
    driver.MeshSurfaces(false);

    ASSERT_EQ(driver.FaceElements.Count(), 6);
    for (const auto entry : driver.FaceElements) {
        ASSERT_EQ(entry.value.Count(), 1);
        for (const int node : entry.value[0].nodes)
            EXPECT_TRUE(node >= 1 && node <= 8) << "face " << entry.key;
    }
    driver.MeshVolume();
    const ZTools::ECTetrahedral4 tet;
    const ZTools::ECPyramid5 pyramid;
    int pyramids = 0;
    for (const auto entry : t.output.LinearElems) {
        const CrackRegion3D::LinearElem& e = entry.value;
        std::vector<Trivex> corners;
        for (int i = 0; i < e.cornerCount; ++i)
            corners.push_back(t.output.Nodes.Get(e.nodes[i]));
        ASSERT_TRUE(e.cornerCount == 4 || e.cornerCount == 5);
        pyramids += e.cornerCount == 5 ? 1 : 0;
        const double det = e.cornerCount == 4 ? Msh3D::Testing::ElementJacobian(tet, corners, {0.25, 0.25, 0.25})
                                              : Msh3D::Testing::ElementJacobian(pyramid, corners, {0.5, 0, 0});
        EXPECT_GT(det, 0.0) << "element " << entry.key;
    }
    EXPECT_EQ(pyramids, 6);
}

// The intersection's failures reach the caller as the driver's own: a crack
// outside the box is not inside the body.
TEST(RmshInsertion, CrackOutsideTheBoxIsNotInside)
{
    DriverTables t;
    AddBoxRow(*t.solid, 1, 2.0);
    for (const auto entry : t.solid->vertices)
        t.vertices.Set(entry.key, {entry.value.position, 1});
    t.materials.Set(0, 10);
    Msh3D::Flaw flaw = HexagonCrack(0.5, 5.0, 9, 13);
    flaw.UseTemplate = false;
    t.driver.NextVertexId = 9;
    t.output.NextNodeId = 9;
    t.driver.AddFlawVertices(flaw);
    int nextFaceId = 19;
    List<std::unique_ptr<Msh3D::Template3D>> templates;
    EXPECT_THROW(t.driver.InsertFlaw(flaw, ZTools::TemplateParams(), templates, nextFaceId),
                 RmshRegion3D::FlawNotInsideError);
}

namespace {

// Numbers in [0, 1) from a fixed seed, and triangles of them scattered over
// a cube of 100 with two legs in two planes.
struct ScatteredTriangles {
    unsigned state;
    double Next()
    {
        state = state * 1103515245u + 12345u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
    }
    List<Trivex> Triangles(int count, double leg)
    {
        List<Trivex> triangles;
        for (int k = 0; k < count; ++k) {
            const Trivex corner(100.0 * Next(), 100.0 * Next(), 100.0 * Next());
            triangles.Append(corner);
            triangles.Append(corner + Trivex(leg * Next(), leg * Next(), 0.0));
            triangles.Append(corner + Trivex(0.0, leg * Next(), leg * Next()));
        }
        return triangles;
    }
};

} // namespace

// The nearest triangle is found while the triangles whose boxes lie farther
// are passed over: the distance is the one every triangle's projection gives,
// for points far off, near, on a triangle and on a corner.
TEST(RmshRegion3D, SurfaceDistanceIsTheNearestOfAllTriangles)
{
    ScatteredTriangles scattered{2024u};
    const auto next = [&scattered] { return scattered.Next(); };
    const List<Trivex> triangles = scattered.Triangles(200, 5.0);
    List<Trivex> points{triangles[0], triangles[4], (triangles[6] + triangles[7] + triangles[8]) / 3.0,
                        Trivex(-50, -50, -50), Trivex(500, 20, 30)};
    for (int k = 0; k < 40; ++k)
        points.Append(Trivex(120.0 * next() - 10.0, 120.0 * next() - 10.0, 120.0 * next() - 10.0));
    const ZTools::SearchTreePoly closestOn;
    const RmshRegion3D::SurfaceTriangleTree tree(triangles);
    for (const Trivex& p : points) {
        double nearest = -1.0;
        for (int k = 0; k + 2 < triangles.Count(); k += 3) {
            Trivex closest, normal;
            int index = 0;
            closestOn.ClosestPointOnTriangle(p, triangles[k], triangles[k + 1], triangles[k + 2], closest, normal,
                                             index);
            if (nearest < 0.0 || closest.Distance(p) < nearest)
                nearest = closest.Distance(p);
        }
        EXPECT_EQ(tree.Distance(p), nearest) << p.x << " " << p.y << " " << p.z;
    }
    EXPECT_EQ(RmshRegion3D::SurfaceTriangleTree(List<Trivex>()).Distance(Trivex()), -1.0);
}

// The triangles near a run of points give every distance within the reach as
// the whole surface does, and a farther one never nearer than it is: points
// on triangles, just off them, at the edge of the reach and far out.
TEST(RmshRegion3D, TrianglesNearPointsKeepTheDistancesWithinTheirReach)
{
    ScatteredTriangles scattered{77u};
    const auto next = [&scattered] { return scattered.Next(); };
    const List<Trivex> triangles = scattered.Triangles(300, 4.0);
    const RmshRegion3D::SurfaceTriangleTree whole(triangles);
    const double reach = 1.5;
    List<Trivex> points{triangles[0], (triangles[3] + triangles[4] + triangles[5]) / 3.0,
                        triangles[9] + Trivex(0.0, 0.0, 0.5 * reach), triangles[12] + Trivex(reach, 0.0, 0.0)};
    for (int k = 0; k < 30; ++k)
        points.Append(Trivex(40.0 + 20.0 * next(), 40.0 + 20.0 * next(), 40.0 + 20.0 * next()));
    const List<Trivex> near = RmshRegion3D::TrianglesNearPoints(triangles, points, reach);
    ASSERT_LT(near.Count(), triangles.Count());
    ASSERT_EQ(near.Count() % 3, 0);
    const RmshRegion3D::SurfaceTriangleTree nearTree(near);
    int within = 0;
    for (const Trivex& p : points) {
        const double all = whole.Distance(p);
        const double some = nearTree.Distance(p);
        if (all <= reach) {
            ++within;
            EXPECT_EQ(some, all) << p.x << " " << p.y << " " << p.z;
        } else if (some >= 0.0) {
            EXPECT_GE(some, all) << p.x << " " << p.y << " " << p.z;
        }
    }
    EXPECT_GE(within, 4);
    EXPECT_EQ(RmshRegion3D::TrianglesNearPoints(triangles, List<Trivex>(), reach).Count(), 0);
}
