#include "femodel/FemResults.h"
#include "fracture/drivers/SifFrame.h"
#include "fracture/drivers/TemplateLayerGeometry.h"
#include "fracture/tests/TemplateFixture.h"
#include "transforms/ModelMaterials.h"

#include <gtest/gtest.h>

using TemplateTest::SyntheticTemplate;
using ZTools::LayerPlanes;
using ZTools::List;
using ZTools::TemplateLayerGeometry;
using ZTools::Trivex;

namespace {

/// Shared-plane layers of a wedge template of nc elements around.
SyntheticTemplate LayerTemplate(int nc, int rings, int layers, bool half)
{
    SyntheticTemplate t(nc, rings, layers, false, half);
    t.front.num_layers = 2 * layers + 1;
    t.front.stride = 1;
    return t;
}

void ExpectNear(const Trivex& a, const Trivex& b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(TemplateLayerGeometry, LocalAxesOfAStraightFront)
{
    // Front along z, crack faces behind it in the xz plane.
    const int nc = 4;
    List<Trivex> planes[3];
    planes[0].Append(Trivex(0, 0, 0));
    planes[2].Append(Trivex(0, 0, 1));
    planes[1].Append(Trivex(0, 0, 0.5));
    for (int k = 0; k <= nc; ++k) {
        const double theta = -M_PI + 2.0 * M_PI * k / nc;
        planes[1].Append(Trivex(std::cos(theta), std::sin(theta), 0.5));
    }
    Trivex origin, axes[3];
    TemplateLayerGeometry::LocalAxes(planes, nc, false, origin, axes);
    EXPECT_EQ(origin, Trivex(0, 0, 0.5));
    ExpectNear(axes[0], Trivex(1, 0, 0), 1e-15);
    ExpectNear(axes[1], Trivex(0, 1, 0), 1e-15);
    ExpectNear(axes[2], Trivex(0, 0, 1), 1e-15);

    // Planes in reverse order: z and y flip, x stays.
    std::swap(planes[0], planes[2]);
    TemplateLayerGeometry::LocalAxes(planes, nc, false, origin, axes);
    ExpectNear(axes[0], Trivex(1, 0, 0), 1e-15);
    ExpectNear(axes[1], Trivex(0, -1, 0), 1e-15);
    ExpectNear(axes[2], Trivex(0, 0, -1), 1e-15);
}

TEST(TemplateLayerGeometry, SetUpOfFullAndHalfTemplates)
{
    for (const bool half : {false, true}) {
        SCOPED_TRACE(half ? "half" : "full");
        SyntheticTemplate t = LayerTemplate(8, 2, 2, half);
        List<LayerPlanes> layers;
        ASSERT_TRUE(ZTools::CutTemplateLayers(t.model, t.front, 2, layers));
        ASSERT_EQ(layers.Count(), 2);
        ZTools::FemResults results;
        ZTools::ModelMaterials materials(t.model);
        for (int layer = 0; layer < 2; ++layer) {
            TemplateLayerGeometry geometry(t.model, results, half, 8, 2, materials);
            geometry.SetUp(layers[layer]);
            EXPECT_EQ(geometry.CornerCount(), ZTools::CornerPlaneCount(8, 2));
            EXPECT_EQ(geometry.MidCount(), ZTools::MidPlaneCount(8, 2));
            for (int i = 0; i < 3; ++i)
                ExpectNear(geometry.Axes()[i], t.axes[i], 1e-13);
            // Every node at its template position, the origin at the mid-plane front node.
            const double midZ = (layer + 0.5) * t.layerLength;
            for (int p = 0; p < 3; ++p)
                for (int i = 0; i < layers[layer].ids[p].Count(); ++i) {
                    const Trivex expected = t.localPositions[layers[layer].ids[p][i] - 1] - Trivex(0, 0, midZ);
                    ExpectNear(geometry.Local()[p][i], expected, 1e-12);
                }
            ExpectNear(geometry.FrontSegment(), t.axes[2] * t.layerLength, 1e-12);
            EXPECT_NEAR(geometry.ExtensionArea(), 2.0 / 3.0 * t.layerLength, 1e-12);
            Trivex turned[2];
            const Trivex vectors[2] = {t.axes[1], t.axes[0] * 2.0};
            geometry.RotateVectors(vectors, turned, 2);
            ExpectNear(turned[0], Trivex(0, 1, 0), 1e-13);
            ExpectNear(turned[1], Trivex(2, 0, 0), 1e-13);
        }
    }
}

TEST(TemplateLayerGeometry, CuttingTheNodeList)
{
    SyntheticTemplate t = LayerTemplate(4, 2, 2, false);
    List<LayerPlanes> layers;
    // Shared corner planes: two layers, the second starting on the first's end plane.
    ASSERT_TRUE(ZTools::CutTemplateLayers(t.model, t.front, 1, layers));
    ASSERT_EQ(layers.Count(), 2);
    EXPECT_EQ(layers[1].ids[0][0], t.cornerPlanes[1][0]);
    EXPECT_EQ(layers[1].ids[2][0], t.cornerPlanes[2][0]);
    EXPECT_EQ(layers[0].positions[1][3], t.model.nodes.Get(t.midPlanes[0][3]).position);

    // Layers of their own three planes (stride 3): corner plane 1 listed twice.
    ZTools::TemplateNodesFront own = t.front;
    own.stride = 3;
    own.num_layers = 6;
    own.nodes = List<int>();
    for (const std::vector<int>* plane :
         {&t.cornerPlanes[0], &t.midPlanes[0], &t.cornerPlanes[1], &t.cornerPlanes[1], &t.midPlanes[1],
          &t.cornerPlanes[2]}) {
        for (int id : *plane)
            own.nodes.Append(id);
        for (int i = 0; i < t.padding; ++i)
            own.nodes.Append(999999);
    }
    ASSERT_TRUE(ZTools::CutTemplateLayers(t.model, own, 1, layers));
    ASSERT_EQ(layers.Count(), 2);
    EXPECT_EQ(layers[1].ids[0][0], t.cornerPlanes[1][0]);
    EXPECT_EQ(layers[1].ids[1][0], t.midPlanes[1][0]);
    EXPECT_EQ(layers[1].ids[2][5], t.cornerPlanes[2][5]);

    // Refused, never read past: a list one node short, too few rings, too few
    // elements around, a node the model lacks.
    struct Refusal {
        const char* name;
        void (*spoil)(ZTools::TemplateNodesFront&);
        int minRings;
    };
    const Refusal refusals[] = {
        {"short list", [](ZTools::TemplateNodesFront& f) { f.num_layers = 7; }, 1},
        {"rings", [](ZTools::TemplateNodesFront&) {}, 3},
        {"around", [](ZTools::TemplateNodesFront& f) { f.num_circ = 2; }, 1},
        {"unknown node", [](ZTools::TemplateNodesFront& f) { f.nodes[3] = 123456; }, 1},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        ZTools::TemplateNodesFront spoilt = t.front;
        refusal.spoil(spoilt);
        EXPECT_FALSE(ZTools::CutTemplateLayers(t.model, spoilt, refusal.minRings, layers));
        EXPECT_EQ(layers.Count(), 0);
    }
    // Fewer layers than one asks for still gives the first when it is there.
    ZTools::TemplateNodesFront one = t.front;
    one.num_layers = 1;
    ASSERT_TRUE(ZTools::CutTemplateLayers(t.model, one, 1, layers));
    EXPECT_EQ(layers.Count(), 1);
}

TEST(TemplateLayerGeometry, ElementsOfTheNodeTables)
{
    const int nc = 8;
    SyntheticTemplate t = LayerTemplate(nc, 2, 1, false);
    List<LayerPlanes> layers;
    ASSERT_TRUE(ZTools::CutTemplateLayers(t.model, t.front, 2, layers));
    const LayerPlanes& planes = layers[0];
    for (int i = 0; i < nc; ++i) {
        SCOPED_TRACE(i);
        // Ring-1 wedge i: its six corners find it (element ids run around ring 1 first).
        List<int> corners;
        for (int k = 0; k < 6; ++k)
            corners.Append(planes.ids[ZTools::WedgeNodePlane(k)][ZTools::WedgeNodeIndex(i, k, nc)]);
        EXPECT_EQ(ZTools::ElementSharingNodes(t.model, corners), i + 1);

        // Ring-2 brick i in the brick class's order: the element that holds
        // its nodes, untwisted (its volume is the exact one).
        List<int> ids;
        Trivex local[20];
        for (int k = 0; k < 20; ++k) {
            const int plane = ZTools::BrickNodePlane(k);
            const int index = ZTools::BrickNodeIndex(i, k, nc);
            ids.Append(planes.ids[plane][index]);
            local[k] = t.localPositions[planes.ids[plane][index] - 1];
        }
        EXPECT_EQ(ZTools::ElementSharingNodes(t.model, ids), nc + i + 1);
        EXPECT_EQ(t.model.ElementWithNodes(ids), nc + i + 1);
        const double exact = (t.PolygonArea(2 * t.spacing) - t.PolygonArea(t.spacing)) / nc * t.layerLength;
        EXPECT_NEAR(TemplateTest::ElementVolume(local, 20), exact, 1e-12);
    }
    // Nodes that no one element holds: the front nodes of two layers apart.
    EXPECT_EQ(ZTools::ElementSharingNodes(t.model, List<int>{planes.ids[0][0], planes.ids[1][5], 999999}), -1);
    EXPECT_EQ(ZTools::BrickNodeIndex(0, 20, nc), 0);
}

} // namespace
