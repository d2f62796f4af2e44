/*
 * Checks the iterators that MakeTemplateIterator builds for crack templates with wedge,
 * collapsed-brick and tetrahedral fronts, each as a full and a symmetric model. Walk makes the
 * layer iterator from a synthetic template, and the tests compare what layers, rings, elements and
 * faces report with values worked out from the template's own sizes and axes. Displaced and
 * OneStep supply results and load steps that belong together, for the tests that read
 * displacements and temperatures. The remaining tests cover front records that must be refused and
 * the rule that First has to run before a layer's data is asked for.
 */
#include "fracture/integrals/FractureParams.h"
#include "fracture/iterators/CrackIterators.h"
#include "fracture/tests/TemplateFixture.h"
#include "femodel/ElemClass.h"
#include "mesher/frontend/TemplateParams.h"

#include <gtest/gtest.h>

#include <functional>

using TemplateTest::ElementVolume;
using TemplateTest::SyntheticTemplate;
using ZTools::FemResults;
using ZTools::List;
using ZTools::ResultsId;
using ZTools::Trivex;
namespace FP = ZTools::FractureParams;

namespace {

ZTools::TemplateParams CrackParams(bool collapsed)
{
    ZTools::TemplateParams params;
    params.TemplateType = ZTools::TemplateParams::CrackTemplate;
    params.FrontElemType = collapsed ? ZTools::TemplateParams::CollapsedBrickFront : ZTools::TemplateParams::WedgeFront;
    return params;
}

struct VariantCase {
    const char* name;
    bool collapsed;
    bool symmetric;
    bool tets;
};
// Tetrahedra are not combined with a collapsed front, because Walk replaces the front type by
// TetFront whenever the template has tetrahedra.
const VariantCase kVariants[] = {{"Crack", false, false, false},    {"SymCrack", false, true, false},
                                 {"Collapse", true, false, false},  {"SymCollapse", true, true, false},
                                 {"CrackTet", false, false, true},  {"SymCrackTet", false, true, true}};

const ZTools::Dict<int, ZTools::ColTensor>& NoTensors()
{
    // One empty dictionary for the whole run, so the reference stays valid for as long as an
    // iterator may hold it.
    static const ZTools::Dict<int, ZTools::ColTensor> none;
    return none;
}

std::unique_ptr<ZTools::LayerIterator> Walk(const SyntheticTemplate& t, const FemResults& results,
                                           const List<FP::LoadStepData>& steps, bool allRings, int options = 0)
{
    ZTools::TemplateParams params = CrackParams(t.collapsed);
    if (t.tets)
        params.FrontElemType = ZTools::TemplateParams::TetFront;
    // The symmetry bit, 64, is taken from the template, so a test passes only its extra options
    // and cannot let the two disagree.
    return ZTools::MakeTemplateIterator(allRings, params, t.front, t.model, results, steps, NoTensors(),
                                        options | (t.symmetric ? 64 : 0), false);
}

TEST(CrackTemplateIterators, GeometryOfSkewStraightTemplates)
{
    for (const VariantCase& v : kVariants) {
        SCOPED_TRACE(v.name);
        // Four elements around the front, three rings and three layers.
        const SyntheticTemplate t(4, 3, 3, v.collapsed, v.symmetric, v.tets);
        const FemResults results;
        // Without allRings the outermost ring is left out, so two of the three rings are walked
        // below.
        auto layers = Walk(t, results, List<FP::LoadStepData>(), false);
        ASSERT_NE(layers, nullptr);
        int layerCount = 0;
        for (layers->First(); layers->More(); layers->Next(), ++layerCount) {
            SCOPED_TRACE(layerCount);
            // The layer frame is the template's own.
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR((layers->Axes()[i] - t.axes[i]).Length(), 0.0, 1e-12);
            // Two thirds of the layer length is the integral of a parabola that is 1 at the
            // layer's mid-plane and 0 at its end planes.
            EXPECT_NEAR(layers->LayerWeight(), 2.0 * t.layerLength / 3.0, 1e-12);
            int frontId = 0;
            Trivex frontPosition, frontAxes[3];
            layers->FrontNode(frontId, frontPosition, frontAxes);
            EXPECT_NEAR((frontPosition - t.Place(Trivex(0, 0, (layerCount + 0.5) * t.layerLength))).Length(), 0.0,
                        1e-12);
            const int tip = layers->TipElementId();
            if (!v.tets) {
                // Element ids start at 1 and run through all rings of a layer before the next
                // layer. With 4 elements around and 3 rings the tips are 1, 13 and 25; the ring
                // left out of the walk still counts.
                EXPECT_EQ(tip, 1 + layerCount * t.nc * t.rings);
            }

            auto ring = layers->MakeRingIterator();
            int ringCount = 0;
            for (ring->First(); ring->More(); ring->Next(), ++ringCount) {
                SCOPED_TRACE(ringCount);
                double volume = 0.0;
                auto elements = ring->MakeElementIterator();
                int elementCount = 0;
                for (elements->First(); elements->More(); elements->Next(), ++elementCount) {
                    Trivex nodes[20];
                    const int count = elements->NodeCoords(nodes);
                    volume += ElementVolume(nodes, count);
                    if (v.tets)
                        continue;   // the fixture has no tetrahedra in its model
                    const int id = t.model.ElementWithNodes(elements->NodeIds());
                    EXPECT_GT(id, 0);
                    EXPECT_EQ(count, t.model.elems.Get(id).nodes.Count());
                    if (elementCount == 0 && ringCount == 0) {
                        EXPECT_EQ(id, tip);
                    }
                }
                // Ring 0 consists of wedges, which split into 3 tetrahedra each, and further rings
                // of bricks, which split into 5. With 4 around the front that is 12, then 20.
                EXPECT_EQ(elementCount, v.tets ? (ringCount == 0 ? 3 : 5) * t.nc : t.nc);
                // The ring's cross-section is the polygon through its outer corners less the one
                // through its inner corners. In ring 0 the inner radius is 0.
                const double expected = (t.PolygonArea(t.spacing * (ringCount + 1))
                                         - t.PolygonArea(t.spacing * ringCount))
                                        * t.layerLength;
                EXPECT_NEAR(volume, expected, 1e-10);

                // The crack-face faces lie in the crack plane behind the front.
                auto faces = ring->MakeSurfaceIterator();
                int faceCount = 0;
                for (faces->First(); faces->More(); faces->Next(), ++faceCount) {
                    Trivex nodes[8];
                    const int count = faces->NodeCoords(nodes);
                    // ASSERT, because count bounds the loop over an array of 8 nodes.
                    ASSERT_EQ(count, v.tets ? 6 : 8);
                    for (int i = 0; i < count; ++i) {
                        EXPECT_NEAR(nodes[i].y, 0.0, 1e-12);
                        EXPECT_LE(nodes[i].x, 1e-12);
                    }
                }
                EXPECT_EQ(faceCount, v.tets ? 2 : v.symmetric ? 1 : 2);

                // The ring's front quad lies ahead of the front in the crack plane.
                for (const Trivex& p : ring->FrontQuad()) {
                    EXPECT_NEAR(p.y, 0.0, 1e-12);
                    // The quad of a ring begins no nearer to the front than the ring's inner
                    // radius: 0 for ring 0, one spacing for ring 1.
                    EXPECT_GE(p.x, t.spacing * ringCount - 1e-12);
                }
            }
            EXPECT_EQ(ringCount, 2);
        }
        EXPECT_EQ(layerCount, 3);
    }
}

TEST(CrackTemplateIterators, PlaneCountsAndFrontIndices)
{
    const SyntheticTemplate crack(4, 2, 1, false, false);
    const FemResults results;
    auto layers = Walk(crack, results, List<FP::LoadStepData>(), true);
    ASSERT_NE(layers, nullptr);
    // The tip node, then for each of two rings 5 mid-side nodes on the radial lines and 9 nodes on
    // the arc: 1 + 2 * 14 = 29.
    EXPECT_EQ(layers->PlaneNodeCount(2, true), 29);
    // The mid-plane has only the nodes between corners: the tip and 5 on each of two arcs, 11 in
    // all.
    EXPECT_EQ(layers->PlaneNodeCount(2, false), 11);
    layers->First();
    int tipMid = -1, tipCorner = -1;
    ZTools::PlaneIndex pairs[8];
    Trivex origin;
    layers->FrontQuadDef(tipMid, tipCorner, pairs, origin);
    // Each pair is plane and index in that plane, corners first and then mid-sides. In a corner
    // plane index 0 is the tip, 1 to 5 are the radial mid-side nodes and 6 to 14 the first arc, so
    // 3 and 10 lie straight ahead. In the mid-plane the first arc is 1 to 5, with 3 straight
    // ahead.
    const int expected[8][2] = {{0, 0}, {2, 0}, {2, 10}, {0, 10}, {1, 0}, {2, 3}, {1, 3}, {0, 3}};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(pairs[k].plane, expected[k][0]);
        EXPECT_EQ(pairs[k].index, expected[k][1]);
    }
    // One layer: the first Next ends the walk.
    layers->Next();
    EXPECT_FALSE(layers->More());

    const SyntheticTemplate collapse(4, 1, 1, true, false);
    // Called directly because Walk passes false as the last argument and this case needs true.
    auto collapsed = ZTools::MakeTemplateIterator(true, CrackParams(true), collapse.front, collapse.model, results,
                                                  List<FP::LoadStepData>(), NoTensors(), 0, true);
    ASSERT_NE(collapsed, nullptr);
    // A collapsed front keeps a whole row of nodes at the tip: 9 there, 5 on the radial lines and
    // 9 on the arc give 23. In the mid-plane it is 5 + 5 = 10.
    EXPECT_EQ(collapsed->PlaneNodeCount(1, true), 23);
    EXPECT_EQ(collapsed->PlaneNodeCount(1, false), 10);
    collapsed->First();
    collapsed->FrontQuadDef(tipMid, tipCorner, pairs, origin);
    // The middle of the row at the tip, index 2 of 5 in the mid-plane and index 4 of 9 in a corner
    // plane.
    EXPECT_EQ(tipMid, 2);
    EXPECT_EQ(tipCorner, 4);

    const SyntheticTemplate tets(4, 2, 1, false, false, true);
    auto tetLayers = Walk(tets, results, List<FP::LoadStepData>(), true);
    ASSERT_NE(tetLayers, nullptr);
    // Tetrahedra add one diagonal node in each of the 4 brick quads of ring 1: 29 + 4. The wedges
    // of ring 0 have triangular ends and need none.
    EXPECT_EQ(tetLayers->PlaneNodeCount(2, true), 33);
    // To the 11 nodes of the wedge and brick template come the centres of split faces, 5 radial
    // and 4 on the outer arc for each of two rings: 11 + 18 = 29.
    EXPECT_EQ(tetLayers->PlaneNodeCount(2, false), 29);
}

TEST(CrackTemplateIterators, BadFrontRecordsGiveNoIterator)
{
    const SyntheticTemplate t(4, 2, 2, false, false);
    const FemResults results;
    struct Case {
        const char* name;
        std::function<void(ZTools::TemplateNodesFront&)> spoil;
    };
    // Corner planes of this template need 29 nodes and mid-planes 11, so strides of 20 and 5 would
    // make planes overlap. A single ring is refused because these calls leave out the outermost
    // ring, and none would remain.
    const Case cases[] = {
        {"node list cut into the last plane", [](ZTools::TemplateNodesFront& f) {
             for (int i = 0; i < 3; ++i)
                 f.nodes.RemoveLast();
         }},
        {"corner stride below the plane", [](ZTools::TemplateNodesFront& f) { f.corner_stride = 20; }},
        {"mid stride below the plane", [](ZTools::TemplateNodesFront& f) { f.mid_stride = 5; }},
        {"node missing from the model", [](ZTools::TemplateNodesFront& f) { f.nodes[40] = 777777; }},
        {"one ring only", [](ZTools::TemplateNodesFront& f) { f.num_rings = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZTools::TemplateNodesFront front = t.front;
        c.spoil(front);
        // Not through Walk, which reads the template's intact front record.
        EXPECT_EQ(ZTools::MakeTemplateIterator(false, CrackParams(false), front, t.model, results,
                                               List<FP::LoadStepData>(), NoTensors(), 0, false),
                  nullptr);
    }
    // Walking all rings of a template without rings would read a front quad
    // outside the planes.
    ZTools::TemplateNodesFront noRings = t.front;
    noRings.num_rings = 0;
    EXPECT_EQ(ZTools::MakeTemplateIterator(true, CrackParams(false), noRings, t.model, results,
                                           List<FP::LoadStepData>(), NoTensors(), 0, false),
              nullptr);
    // The record of a crack must not pass as that of a notch merely because the parameters say so.
    ZTools::TemplateParams notch = CrackParams(false);
    notch.TemplateType = ZTools::TemplateParams::NotchTemplate;
    EXPECT_EQ(ZTools::MakeTemplateIterator(false, notch, t.front, t.model, results, List<FP::LoadStepData>(),
                                           NoTensors(), 0, false),
              nullptr);
}

/// Displacements u(X) of every model node in set (1, 0).
FemResults Displaced(const SyntheticTemplate& t, const std::function<Trivex(const Trivex&)>& field)
{
    FemResults results;
    // Every node gets a value, so no node of a layer is left without a displacement. The set (1,
    // 0) has to match the load step that OneStep describes.
    for (auto entry : t.model.nodes)
        results.AddValue(entry.key, 0, FemResults::Displacement, field(entry.value.position), ResultsId{1, 0});
    return results;
}

List<FP::LoadStepData> OneStep()
{
    List<FP::LoadStepData> steps;
    steps.AppendDefault();
    // Index -1 is the last entry, the one just appended. The substep keeps its default, and the
    // tests find the values of set (1, 0) through it.
    steps[-1].loadStep = 1;
    return steps;
}

TEST(CrackTemplateIterators, LocalDisplacements)
{
    const SyntheticTemplate t(4, 2, 2, false, false);
    // A general linear field: the local displacements are the rotated global ones.
    auto linear = [](const Trivex& p) { return Trivex(0.01 * p.x - 0.02 * p.z, 0.03 * p.y + 0.001, -0.01 * p.x); };
    const FemResults results = Displaced(t, linear);
    auto layers = Walk(t, results, OneStep(), false);
    ASSERT_NE(layers, nullptr);
    for (layers->First(); layers->More(); layers->Next()) {
        // No First is needed: a new ring iterator stands on the innermost ring and a new element
        // iterator on its first cell.
        auto elements = layers->MakeRingIterator()->MakeElementIterator();
        for (; elements->More(); elements->Next()) {
            Trivex u[20];
            const int count = elements->NodeDisplacements(0, u);
            const List<int> ids = elements->NodeIds();
            for (int i = 0; i < count; ++i) {
                const Trivex global = linear(t.model.nodes.Get(ids[i]).position);
                for (int a = 0; a < 3; ++a)
                    EXPECT_NEAR(u[i][a], t.axes[a].Dot(global), 1e-14);
            }
        }
    }

    // With large rotations a rigid translation and a rigid rotation leave nothing.
    const Trivex centre(1.0, 0.5, -2.0);
    const Trivex axis = Trivex(0.3, -1.0, 0.4).Normalized();
    const double angle = 0.25;
    auto rigidRotation = [&](const Trivex& p) {
        const Trivex r = p - centre;
        // The rotation formula of Rodrigues for a unit axis, exact for any angle, which is why
        // axis is normalized above.
        const Trivex turned = r * std::cos(angle) + axis.Cross(r) * std::sin(angle)
                              + axis * (axis.Dot(r) * (1 - std::cos(angle)));
        // A displacement is the new position less the old one; the centre cancels out.
        return turned - r;
    };
    const FemResults translated = Displaced(t, [](const Trivex&) { return Trivex(0.3, -0.2, 0.7); });
    const FemResults rotated = Displaced(t, rigidRotation);
    for (const FemResults* rigid : {&translated, &rotated}) {
        // Option 1024 turns on the handling of large rotations. At 0.25 radians a small-angle
        // treatment would leave errors of about 0.25 * 0.25 / 2, or 3 percent of the distance from
        // the axis, far above the tolerance.
        auto large = Walk(t, *rigid, OneStep(), true, 1024);
        ASSERT_NE(large, nullptr);
        for (large->First(); large->More(); large->Next()) {
            const ZTools::LayerList<Trivex>& u = large->Displacements()[0];
            for (int plane = 0; plane < 3; ++plane)
                for (int i = 0; i < u.Count(plane); ++i)
                    EXPECT_NEAR(u[plane][i].Length(), 0.0, 1e-12);
        }
    }
}

TEST(CrackTemplateIterators, SetWithoutResultsCarriesTheMarker)
{
    const SyntheticTemplate t(4, 2, 1, false, true);
    FemResults results = Displaced(t, [](const Trivex&) { return Trivex(); });
    for (auto entry : t.model.nodes)
        results.AddValue(entry.key, 0, FemResults::Temperature, 25.0, ResultsId{1, 0});
    results.AddType(FemResults::Temperature, 0);
    // Set (1, 2) is only announced here and gets no values, while set (1, 0) has both
    // displacements and temperatures.
    results.pendingSubSteps.Set(ResultsId{1, 2}, 0.0);
    List<FP::LoadStepData> steps = OneStep();
    steps.AppendDefault();
    steps[-1].loadStep = 1;
    steps[-1].subStep = 2;
    auto layers = Walk(t, results, steps, false);
    ASSERT_NE(layers, nullptr);
    layers->First();
    // ASSERT, because the lists read next are expected only when there are temperatures.
    ASSERT_TRUE(layers->HasTemperatures());
    const ZTools::LayerList<double>& with = layers->Temperatures()[0];
    const ZTools::LayerList<double>& without = layers->Temperatures()[1];
    for (int plane = 0; plane < 3; ++plane)
        for (int i = 0; i < with.Count(plane); ++i) {
            EXPECT_EQ(with[plane][i], 25.0);
            // Compared exactly: the marker must arrive as stored, neither averaged with other
            // nodes nor turned into 0.
            EXPECT_EQ(without[plane][i], ZTools::NO_DBL_VALUE);
        }
    // The model displacements are there to read too, the marker in the set
    // without results.
    ASSERT_EQ(layers->GlobalDisplacements().Count(), 2);
    const ZTools::LayerList<Trivex>& moved = layers->GlobalDisplacements()[0];
    const ZTools::LayerList<Trivex>& unmoved = layers->GlobalDisplacements()[1];
    for (int plane = 0; plane < 3; ++plane)
        for (int i = 0; i < moved.Count(plane); ++i) {
            EXPECT_EQ(moved[plane][i], Trivex());
            // All three components carry the marker, not rotated or scaled. This keeps a node
            // without results distinct from one that did not move, which is exactly zero as in the
            // set above.
            EXPECT_EQ(unmoved[plane][i], Trivex(ZTools::NO_DBL_VALUE, ZTools::NO_DBL_VALUE, ZTools::NO_DBL_VALUE));
        }
    // First again gives the same layer.
    const int firstId = layers->Ids()[2][5];
    // With a single layer Next goes past the end, so First has to rebuild the layer and not merely
    // keep the current one.
    layers->Next();
    layers->First();
    EXPECT_EQ(layers->Ids()[2][5], firstId);
    EXPECT_EQ(layers->LayerIndex(), 0);
}

// Before First() there is no layer: asking for its front quadrilateral or its
// tip element is an error, not a read of arrays that are not there yet.
TEST(CrackTemplateIterators, NoLayerBeforeFirst)
{
    for (const VariantCase& v : kVariants) {
        SCOPED_TRACE(v.name);
        const SyntheticTemplate t(4, 2, 2, v.collapsed, v.symmetric, v.tets);
        const FemResults results;
        auto layers = Walk(t, results, List<FP::LoadStepData>(), false);
        ASSERT_NE(layers, nullptr);
        int tipMid = 0, tipCorner = 0;
        ZTools::PlaneIndex pairs[8];
        Trivex origin;
        // The outputs are given valid storage, so the missing layer is the only reason left for
        // the throw.
        EXPECT_THROW(layers->FrontQuadDef(tipMid, tipCorner, pairs, origin), ZTools::LookupError);
        EXPECT_THROW(layers->TipElementId(), ZTools::LookupError);
        layers->First();
        // The same call on the same iterator succeeds once First has run, so the error depends on
        // the walk's state and not on the variant.
        EXPECT_NO_THROW(layers->FrontQuadDef(tipMid, tipCorner, pairs, origin));
    }
}

} // namespace
