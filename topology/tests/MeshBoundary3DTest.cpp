/*
 * Builds MeshBoundary3D from small meshes and checks which faces it keeps, the regions and
 * elements on either side of them, and how the elements are grouped into regions. Most tests go
 * through BuildMeshBoundary with a FemModel; one does the steps by hand, adding elements to a
 * topology and to the boundary before calling Build. Faces are read through a cursor, and -1
 * stands for no region or no element on that side. Expected counts follow from adding up the
 * elements' faces and taking off the shared ones.
 */
#include "topology/MeshBoundary3D.h"

#include "base/tests/WarningCapture.h"
#include "femodel/FemModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

using ZTools::Dict;
using ZTools::FemModel;
using ZTools::List;
using ZTools::MeshBoundary3D;
using ZTools::Pair;

namespace {

/// Nodes 0-7 at the unit-cube corners (corner i at the bits of i), nodes 8 and 9 below and
/// beside the cube.
FemModel CubeNodes()
{
    FemModel model;
    // Node 5, binary 101, lies at (1, 0, 1).
    for (int node = 0; node < 8; ++node)
        model.AddNode(node, ZTools::Trivex{double(node & 1), double((node >> 1) & 1), double((node >> 2) & 1)}, 0);
    model.AddNode(8, ZTools::Trivex{0.5, 0.5, -1}, 0);
    model.AddNode(9, ZTools::Trivex{2, 0, 0}, 0);
    model.AddNode(10, ZTools::Trivex{2, 1, 0}, 0);
    model.AddNode(11, ZTools::Trivex{2, 0, 1}, 0);
    return model;
}

// Gathers the indices in a set, so the tests do not depend on the cursor's order.
std::set<int> FaceIndices(const MeshBoundary3D& boundary)
{
    std::set<int> indices;
    for (auto cursor = boundary.Faces(); !cursor.AtEnd(); cursor.Next())
        indices.insert(cursor.Face());
    return indices;
}

} // namespace

TEST(MeshBoundary3D, SingleBrick)
{
    FemModel model = CubeNodes();
    model.AddElem(5, 7, 6, List<int>{0, 1, 2, 3, 4, 5, 6, 7});
    const auto boundary = ZTools::BuildMeshBoundary(model);
    EXPECT_EQ(boundary->regions.Count(), 1);
    EXPECT_EQ(boundary->region_property.Get(0), 7);
    EXPECT_EQ(FaceIndices(*boundary), (std::set<int>{0, 1, 2, 3, 4, 5}));
    for (auto cursor = boundary->Faces(); !cursor.AtEnd(); cursor.Next()) {
        SCOPED_TRACE(cursor.Face());
        EXPECT_EQ(cursor.Nodes().Count(), 4);
        // The outside comes first in both pairs: region -1 with element -1, then region 0 with
        // element 5.
        EXPECT_EQ(*cursor.Regions(), (Pair<int, int>{-1, 0}));
        EXPECT_EQ(*cursor.Elements(), (Pair<int, int>{-1, 5}));
        EXPECT_FALSE(cursor.Retained());
    }
    // An index without a face gives a null pointer, so callers must test it before reading the
    // regions.
    EXPECT_EQ(boundary->FaceRegions(6), nullptr);
}

TEST(MeshBoundary3D, TetrahedraOfOneAndTwoProperties)
{
    for (const int secondProperty : {1, 2}) {
        SCOPED_TRACE(secondProperty);
        FemModel model = CubeNodes();
        model.AddElem(1, 1, 0, List<int>{0, 1, 2, 4});
        // Shares the face 0, 1, 2 with the first tetrahedron but lists it in the opposite order,
        // as seen from the other side.
        model.AddElem(2, secondProperty, 0, List<int>{0, 2, 1, 8});
        const auto boundary = ZTools::BuildMeshBoundary(model);
        if (secondProperty == 1) {
            EXPECT_EQ(boundary->regions.Count(), 1);
            // With one property the shared face is interior and drops out on both sides: 4 + 4 - 2
            // = 6.
            EXPECT_EQ(boundary->face_nodes.Count(), 6);
            continue;
        }
        EXPECT_EQ(boundary->regions.Count(), 2);
        // With two properties it stays as one face between the regions: 4 + 4 - 1 = 7.
        EXPECT_EQ(boundary->face_nodes.Count(), 7);
        int shared = 0;
        for (auto cursor = boundary->Faces(); !cursor.AtEnd(); cursor.Next())
            if (cursor.Regions()->first >= 0 && cursor.Regions()->second >= 0) {
                ++shared;
                // Compared as sets, because which region comes first is left open.
                EXPECT_EQ(std::set<int>({cursor.Regions()->first, cursor.Regions()->second}), (std::set<int>{0, 1}));
                EXPECT_EQ(std::set<int>({cursor.Elements()->first, cursor.Elements()->second}), (std::set<int>{1, 2}));
            }
        EXPECT_EQ(shared, 1);
    }
}

TEST(MeshBoundary3D, RegionsSplitAtEdgeContact)
{
    // Two bricks of one property touching along the edge 1-3 only.
    FemModel model = CubeNodes();
    model.AddElem(1, 4, 6, List<int>{0, 1, 2, 3, 4, 5, 6, 7});
    model.AddNode(12, ZTools::Trivex{2, 0, -1}, 0);
    model.AddNode(13, ZTools::Trivex{2, 1, -1}, 0);
    model.AddNode(14, ZTools::Trivex{1, 0, -1}, 0);
    model.AddNode(15, ZTools::Trivex{1, 1, -1}, 0);
    // The second brick spans x from 1 to 2 and z from -1 to 0, so the two have nodes 1 and 3 in
    // common but no face.
    model.AddElem(2, 4, 6, List<int>{14, 12, 15, 13, 1, 9, 3, 10});
    const auto boundary = ZTools::BuildMeshBoundary(model);
    ASSERT_EQ(boundary->regions.Count(), 2);
    EXPECT_EQ(boundary->region_property.Get(0), 4);
    EXPECT_EQ(boundary->region_property.Get(1), 4);
    // No face is shared, so both bricks keep all six.
    EXPECT_EQ(boundary->face_nodes.Count(), 12);
    std::ostringstream text;
    // A line gives the region's index, its number of elements and then their ids.
    MeshBoundary3D::PrintRegions(text, boundary->regions);
    EXPECT_EQ(text.str(), "0 1 [ 1 ]\n1 1 [ 2 ]\n");
}

TEST(MeshBoundary3D, BrickTetInterface)
{
    // The brick's face x = 1 (corners 1, 3, 7, 5) is covered by two tetrahedra towards
    // nodes 9-11, split along either diagonal, with a third tetrahedron joining them through
    // faces; with one tetrahedron only the face is half exposed.
    struct Case { const char* name; List<int> tets[3]; int tetCount; bool repaired; };
    const Case cases[] = {
        {"diagonal 1-7", {List<int>{1, 3, 7, 10}, List<int>{1, 7, 5, 11}, List<int>{7, 1, 10, 11}}, 3, true},
        {"diagonal 3-5", {List<int>{1, 3, 5, 9}, List<int>{3, 7, 5, 10}, List<int>{3, 5, 9, 10}}, 3, true},
        {"half", {List<int>{1, 7, 5, 11}, List<int>{}, List<int>{}}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model = CubeNodes();
        model.AddElem(1, 1, 6, List<int>{0, 1, 2, 3, 4, 5, 6, 7});
        for (int t = 0; t < c.tetCount; ++t)
            model.AddElem(2 + t, 2, 0, c.tets[t]);
        ZTools::WarningCapture warnings;
        const auto boundary = ZTools::BuildMeshBoundary(model);
        const std::set<int> brickFace{1, 3, 5, 7};
        int interfaceFaces = 0;
        std::set<int> labels;
        for (auto cursor = boundary->Faces(); !cursor.AtEnd(); cursor.Next()) {
            const List<int>& nodes = cursor.Nodes();
            std::set<int> corners(nodes.begin(), nodes.end());
            // A face belongs to the interface if its corners all lie on the brick's side x = 1.
            // This finds the brick's quadrilateral as well as the triangles of the tetrahedra.
            bool inside = true;
            for (const int node : corners)
                inside = inside && brickFace.count(node);
            interfaceFaces += inside;
            for (const int label : {cursor.Regions()->first, cursor.Regions()->second})
                if (label >= 0)
                    labels.insert(label);
        }
        if (c.repaired) {
            // After the repair, the quadrilateral and the two triangles that cover it are gone
            // from the boundary. The brick and the three tetrahedra form one region of four
            // elements, although their properties are 1 and 2.
            EXPECT_EQ(interfaceFaces, 0);
            EXPECT_EQ(labels, std::set<int>{0});
            EXPECT_EQ(boundary->regions.Count(), 1);
            EXPECT_EQ(boundary->regions[0]->Count(), 4);
            EXPECT_TRUE(warnings.Messages().empty());
        } else {
            // The quadrilateral and the single triangle 1, 7, 5 both remain, and the two elements
            // stay in separate regions.
            EXPECT_EQ(interfaceFaces, 2);
            EXPECT_EQ(labels, (std::set<int>{0, 1}));
            EXPECT_EQ(warnings.Messages(),
                      std::vector<std::string>{"WARNING Error: brick face half exposed on brick/tet interface"});
        }
    }
}

TEST(MeshBoundary3D, RetainedFacesAndCopies)
{
    Z3D::MeshTopo3D topology;
    Dict<int, int> retained;
    for (const int node : {1, 2, 3})
        retained.Set(node, 1);
    const int tet[4] = {1, 2, 3, 4};
    topology.AddTet(7, tet);
    // The boundary keeps the addresses of both arguments, as the checks on shared and rebound
    // below show, so they must outlive it.
    MeshBoundary3D boundary(topology, retained);
    boundary.AddElement(7, 3);
    boundary.Build();
    int retainedCount = 0;
    for (auto cursor = boundary.Faces(); !cursor.AtEnd(); cursor.Next()) {
        const std::set<int> corners(cursor.Nodes().begin(), cursor.Nodes().end());
        // A face is retained when its three corners are all retained nodes. Node 4 is not, and it
        // belongs to the other three faces.
        EXPECT_EQ(cursor.Retained(), corners == std::set<int>({1, 2, 3}));
        retainedCount += cursor.Retained();
    }
    EXPECT_EQ(retainedCount, 1);

    Z3D::MeshTopo3D otherTopology;
    Dict<int, int> otherRetained;
    const MeshBoundary3D shared(boundary);
    // Takes over the faces already built but points at another topology and another table of
    // retained nodes. A plain copy goes on using the original ones.
    const MeshBoundary3D rebound(boundary, otherTopology, otherRetained);
    EXPECT_EQ(shared.topology, &topology);
    EXPECT_EQ(rebound.topology, &otherTopology);
    EXPECT_EQ(rebound.retained_nodes, &otherRetained);
    EXPECT_EQ(rebound.face_nodes.Count(), 4);
    EXPECT_EQ(rebound.retained_faces.Count(), 1);
    auto cursor = rebound.Faces();
    cursor.Next();
    // Goes back to the first face after a step forward, so a cursor can be used for a second pass.
    cursor.Rewind();
    EXPECT_EQ(cursor.Face(), (*rebound.face_nodes.begin()).key);
}

TEST(MeshBoundary3D, BadModels)
{
    FemModel model = CubeNodes();
    // The record stays filed under key 9 and only its id changes, so the clash shows when the ids
    // of the records themselves are read.
    model.nodes.Get(9).id = 8; // two records claim node id 8
    EXPECT_THROW(ZTools::BuildMeshBoundary(model), ZTools::DuplicateNodeId);

    FemModel crowded = CubeNodes();
    crowded.AddElem(1, 1, 0, List<int>{0, 1, 2, 4});
    crowded.AddElem(2, 1, 0, List<int>{0, 2, 1, 8});
    // A third tetrahedron on the face 0, 1, 2. A face can have an element on each of its two sides
    // and no more.
    crowded.AddElem(3, 1, 0, List<int>{0, 2, 1, 9});
    EXPECT_THROW(ZTools::BuildMeshBoundary(crowded), Z3D::MeshTopo3D::InvalidMesh);
}

TEST(MeshBoundary3D, SurfaceModel)
{
    FemModel model = CubeNodes();
    model.AddElem(1, 1, 12, List<int>{0, 1, 2});
    // Nodes 20 to 23 are not in the model, which does no harm: the face takes the first four
    // nodes, its corners.
    model.AddElem(2, 1, 15, List<int>{0, 1, 3, 2, 20, 21, 22, 23});
    model.AddElem(3, 1, 0, List<int>{0, 1, 2, 4});
    ZTools::Dict<int, int> retained;
    Z3D::MeshTopo3D topology;
    MeshBoundary3D boundary(topology, retained);
    testing::internal::CaptureStdout();
    boundary.LoadSurfaceModel(model);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "is this a surface model?  It should be if you are reading this...\n");
    ASSERT_EQ(boundary.face_nodes.Count(), 3);
    std::multiset<int> sizes;
    for (auto cursor = boundary.Faces(); !cursor.AtEnd(); cursor.Next()) {
        sizes.insert(cursor.Nodes().Count());
        EXPECT_TRUE(cursor.Retained());
        EXPECT_EQ(*cursor.Regions(), (Pair<int, int>{-1, -1}));
    }
    // The volume element 3 still gets an entry, but with no nodes, so code that walks these faces
    // must allow for an empty list.
    EXPECT_EQ(sizes, (std::multiset<int>{0, 3, 4}));
    // The loaded faces go into face_nodes, while face_count stays at 0: it cannot be used as their
    // number here.
    EXPECT_EQ(boundary.face_count, 0);
}

TEST(MeshBoundary3D, ProgressRisesThroughBothPhasesToTheEnd)
{
    // Keeps the percentages in the order they arrive, so that both their values and their sequence
    // can be checked.
    struct Recorder : ZTools::BoundaryUpdateHandler {
        explicit Recorder(int steps) : BoundaryUpdateHandler(steps) {}
        void Update(int percent) override { heard.push_back(percent); }
        std::vector<int> heard;
    };
    // A row of 40 unit bricks along x.
    FemModel model;
    for (int i = 0; i <= 40; ++i)
        for (int c = 0; c < 4; ++c)
            model.AddNode(4 * i + c, ZTools::Trivex{double(i), double(c & 1), double(c >> 1)}, 0);
    for (int i = 0; i < 40; ++i) {
        const int a = 4 * i, b = 4 * (i + 1);
        model.AddElem(i + 1, 1, 6, List<int>{a, a + 1, a + 3, a + 2, b, b + 1, b + 3, b + 2});
    }
    Recorder recorder(4);
    const auto boundary = ZTools::BuildMeshBoundary(model, &recorder);
    // The row has two end faces and four side faces per brick, 162 in all; the 39 faces between
    // neighbouring bricks are not counted.
    EXPECT_EQ(boundary->face_count, 2 + 4 * 40);
    ASSERT_FALSE(recorder.heard.empty());
    // The sequence must not fall, but it may repeat a value, as the final 100 does.
    EXPECT_TRUE(std::is_sorted(recorder.heard.begin(), recorder.heard.end()));
    EXPECT_EQ(recorder.heard.back(), 100);
    // Four reports for each half, then the closing one.
    EXPECT_EQ(recorder.heard, (std::vector<int>{12, 25, 37, 50, 62, 75, 87, 100, 100}));

    // With no steps asked for, even the closing report is left out.
    Recorder silent(0);
    ZTools::BuildMeshBoundary(model, &silent);
    EXPECT_TRUE(silent.heard.empty());
}
