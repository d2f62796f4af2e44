/*
 * Checks the iterators that MakeTemplateIterator builds for notch templates against a synthetic
 * notch whose geometry and node numbers are known. NotchWalk makes the layer iterator; the walk
 * test goes from it down to rings, then to the elements and surface faces of each ring, with
 * ReadCell copying cells into plain vectors. The elements of a ring have to be collected before
 * its faces, because RingFaces looks each face up among them. Expected counts follow from the ring
 * starts, which set how many elements and wedges a ring has. The last test passes spoiled front
 * records and expects a null iterator.
 */
#include "fracture/integrals/FractureParams.h"
#include "fracture/iterators/NotchIterators.h"
#include "fracture/tests/iterators/NotchFixture.h"
#include "mesher/frontend/TemplateParams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

using TemplateTest::ElementVolume;
using TemplateTest::SyntheticNotch;
using ZTools::FemResults;
using ZTools::List;
using ZTools::Trivex;
namespace FP = ZTools::FractureParams;

namespace {

ZTools::TemplateParams NotchParams(bool tets, double radius)
{
    ZTools::TemplateParams params;
    params.TemplateType = ZTools::TemplateParams::NotchTemplate;
    params.TetElems = tets;
    params.NotchRadius = radius;
    return params;
}

// The front comes in apart from the fixture, so a test can pass a spoiled copy while the model,
// the tet flag and the root radius still come from the intact notch.
std::unique_ptr<ZTools::LayerIterator> NotchWalk(const SyntheticNotch& t, const ZTools::TemplateNodesFront& front,
                                                 bool allRings = true, int options = 0)
{
    // Static, so both outlive this call and stay valid should the returned iterator go on
    // referring to them.
    static const FemResults noResults;
    static const ZTools::Dict<int, ZTools::ColTensor> noTensors;
    return ZTools::MakeTemplateIterator(allRings, NotchParams(t.tets, t.rho), front, t.model, noResults,
                                        List<FP::LoadStepData>(), noTensors, options, false);
}

/// The nodes of one element or face as the iterator hands them out.
struct NotchCell {
    // The five vectors run in parallel: entry i of each describes the same node. A plane of 1
    // means the layer's mid-plane, where the weights can be nonzero.
    std::vector<int> ids;
    std::vector<Trivex> coords;
    std::vector<int> planes;
    std::vector<double> plateau;
    std::vector<double> ramp;
};

// Takes the common base of the element and surface iterators, so the same code reads volume cells
// and faces.
NotchCell ReadCell(const ZTools::TemplateCellIterator& cell)
{
    const ZTools::TemplateNodeRef* table = nullptr;
    const int count = cell.NodeTable(table);
    // Room for the largest cell, the 20-node brick; wedges, tetrahedra and faces fill only the
    // front part.
    Trivex coords[20];
    EXPECT_EQ(cell.NodeCoords(coords), count);
    const List<int> ids = cell.NodeIds();
    // Both pointers are held at the same time, so the second call must not overwrite the table
    // returned by the first.
    const double* plateau = cell.QWeights(true);
    const double* ramp = cell.QWeights(false);
    NotchCell read;
    for (int i = 0; i < count; ++i) {
        read.ids.push_back(ids[i]);
        read.coords.push_back(coords[i]);
        read.planes.push_back(table[i].plane);
        read.plateau.push_back(plateau[i]);
        read.ramp.push_back(ramp[i]);
    }
    return read;
}

/// The mid-plane nodes of one ring of a layer: on its inner arc, on its radial
/// row (the centres of split radial faces) and on its outer arc.
struct RingMidNodes {
    // With bricks the radial set stays empty, since radial faces are then not split and have no
    // centre node.
    std::set<int> inner, radial, outer;
};

RingMidNodes MidNodesOf(const SyntheticNotch& t, int layer, int ring)
{
    const SyntheticNotch::Plane& mid = t.midPlanes[layer];
    RingMidNodes nodes;
    // Ring r lies between arcs r and r + 1. Neighbouring rings share an arc, so a node that is
    // outer in one ring, with ramp weight 0, is inner in the next, with ramp weight 1.
    nodes.inner.insert(mid.arcs[ring].begin(), mid.arcs[ring].end());
    nodes.outer.insert(mid.arcs[ring + 1].begin(), mid.arcs[ring + 1].end());
    if (t.tets)
        nodes.radial.insert(mid.radials[ring].begin(), mid.radials[ring].end());
    return nodes;
}

/// Plateau weights are 1 exactly at the mid-plane nodes; ramp weights fall
/// from 1 on the ring's inner side through 0.5 at the centres of its split
/// radial faces to 0 on its outer side.
void ExpectWeights(const NotchCell& cell, const RingMidNodes& mid, bool checkRamp)
{
    for (std::size_t i = 0; i < cell.ids.size(); ++i) {
        SCOPED_TRACE(i + 1);
        // Compared exactly, without a tolerance: the weights are expected to be the plain values
        // 0, 0.5 and 1.
        EXPECT_EQ(cell.plateau[i], cell.planes[i] == 1 ? 1.0 : 0.0);
        if (!checkRamp)
            continue;
        double expected = 0.0;
        // The inner arc is tried first, then the radial row; what is left must be on the outer
        // side. A mid-plane node found in mid.radial gives 0.5, while nodes of the two corner
        // planes keep 0 whatever their arc.
        if (cell.planes[i] == 1)
            expected = mid.inner.count(cell.ids[i]) ? 1.0 : mid.radial.count(cell.ids[i]) ? 0.5 : 0.0;
        EXPECT_EQ(cell.ramp[i], expected);
    }
}

/// Every mid-side node of a tetrahedron or triangle lies at the middle of its edge.
void ExpectStraightSides(const NotchCell& cell)
{
    static const int tetEdges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {1, 3}, {0, 3}};
    // Ten nodes are a tetrahedron with 4 corners and 6 edges, six nodes a triangle with 3 corners
    // and 3 edges. The triangle uses just the first three rows of tetEdges. For a tetrahedron, e =
    // 3 compares node 7 with the middle of corners 2 and 3, counting from 0.
    const int corners = cell.ids.size() == 10 ? 4 : 3;
    for (int e = 0; e < static_cast<int>(cell.ids.size()) - corners; ++e) {
        const Trivex middle = (cell.coords[tetEdges[e][0]] + cell.coords[tetEdges[e][1]]) * 0.5;
        EXPECT_NEAR((cell.coords[corners + e] - middle).Length(), 0.0, 1e-12) << "mid-side node " << corners + e + 1;
    }
}

bool ContainsAll(const std::vector<int>& outer, const std::vector<int>& inner)
{
    // Order plays no part, because a face may list its nodes in another order than the element it
    // belongs to. An empty inner list gives true.
    return std::all_of(inner.begin(), inner.end(),
                       [&](int id) { return std::find(outer.begin(), outer.end(), id) != outer.end(); });
}

struct NotchCase {
    const char* name;
    // One entry per arc, so n rings need n + 1 entries. Ring i has 2 * starts[i + 1] elements, of
    // which 2 * (starts[i + 1] - starts[i]) are wedges. So {2, 3, 4} gives ring 0 six elements and
    // ring 1 eight, each with two wedges, and {3, 3, 5, 6} gives ring 0 none and ring 1 four.
    std::vector<int> starts;
    bool tets;
};
const NotchCase kNotchCases[] = {
    {"bricks, one wedge at each end of every ring", {2, 3, 4}, false},
    {"tetrahedra, one wedge cell at each end of every ring", {2, 3, 4}, true},
    {"bricks, ring 0 without wedges, two at each end of ring 1", {3, 3, 5, 6}, false},
    {"tetrahedra, ring 0 without wedge cells, two at each end of ring 1", {3, 3, 5, 6}, true},
    {"bricks, two wedges at each end of ring 0", {2, 4, 5}, false},
    {"tetrahedra, two wedge cells at each end of ring 0", {2, 4, 5}, true},
};

/// The faces of a ring in walk order, a face's triangles gathered into one.
std::vector<NotchCell> RingFaces(ZTools::RingIterator& ring, const std::vector<NotchCell>& elements,
                                 const RingMidNodes& mid, bool tets)
{
    std::vector<NotchCell> faces;
    auto walk = ring.MakeSurfaceIterator();
    for (int step = 0; walk->More(); walk->Next(), ++step) {
        const NotchCell cell = ReadCell(*walk);
        // The two triangles of a split face carry the same index: steps 0 and 1 are face 0, steps
        // 2 and 3 are face 1.
        EXPECT_EQ(walk->FaceIndex(), tets ? step / 2 : step);
        EXPECT_EQ(cell.ids.size(), tets ? 6u : 8u);
        // The ramp is compared only outside ring 0; the plateau weights are compared in every
        // ring.
        ExpectWeights(cell, mid, ring.RingIndex() > 0);
        if (tets)
            ExpectStraightSides(cell);
        // Every face is a face of one of the ring's elements.
        EXPECT_TRUE(std::any_of(elements.begin(), elements.end(),
                                [&](const NotchCell& element) { return ContainsAll(element.ids, cell.ids); }))
            << "face " << walk->FaceIndex();
        if (!tets || step % 2 == 0) {
            faces.push_back(cell);
            continue;
        }
        // An odd step is the second triangle of the face pushed one step earlier, so back()
        // exists. Only ids and coords are joined: planes and weights keep the first triangle's six
        // entries, which is why ExpectWeights runs on the single cell before this. Nodes on the
        // shared diagonal appear twice.
        faces.back().ids.insert(faces.back().ids.end(), cell.ids.begin(), cell.ids.end());
        faces.back().coords.insert(faces.back().coords.end(), cell.coords.begin(), cell.coords.end());
    }
    return faces;
}

TEST(NotchTemplateIterators, WalkOfSkewTemplates)
{
    for (const NotchCase& c : kNotchCases) {
        SCOPED_TRACE(c.name);
        const SyntheticNotch t(c.starts, 2, c.tets);
        auto layers = NotchWalk(t, t.front);
        ASSERT_NE(layers, nullptr);
        EXPECT_EQ(layers->ElementsPerLayer(), t.ElementsPerLayer());
        int layerCount = 0;
        for (layers->First(); layers->More(); layers->Next(), ++layerCount) {
            SCOPED_TRACE(layerCount);
            const int k = layerCount;
            const double middle = (k + 0.5) * t.layerLength;
            // The layer frame is the template's, its origin the centre of the root circle.
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR((layers->Axes()[i] - t.axes[i]).Length(), 0.0, 1e-12);
            EXPECT_NEAR((layers->Origin() - t.Place(Trivex(0, 0, middle))).Length(), 0.0, 1e-12);
            int frontId = 0;
            Trivex frontPosition, frontAxes[3];
            layers->FrontNode(frontId, frontPosition, frontAxes);
            EXPECT_NEAR((frontPosition - t.Place(Trivex(t.rho, 0, middle))).Length(), 0.0, 1e-12);
            // This is the integral over the layer of a parabola that is 1 at the mid-plane and 0
            // at both end planes, hence two thirds of the layer length.
            EXPECT_NEAR(layers->LayerWeight(), 2.0 * t.layerLength / 3.0, 1e-12);
            // The front quad spans ring 0 straight ahead of the root's middle.
            for (const Trivex& p : layers->FrontQuadLocal()) {
                // These points are in the layer frame, with the origin at the centre of the root
                // circle, so ring 0 straight ahead runs from x = rho to the radius of arc 1.
                EXPECT_NEAR(p.y, 0.0, 1e-12);
                EXPECT_GE(p.x, t.rho - 1e-12);
                EXPECT_LE(p.x, t.ArcRadius(1) + 1e-12);
            }
            const int tip = layers->TipElementId();
            if (!c.tets) {
                EXPECT_EQ(tip, 1 + k * t.ElementsPerLayer());
            }

            auto ring = layers->MakeRingIterator();
            int ringCount = 0;
            for (ring->First(); ring->More(); ring->Next(), ++ringCount) {
                SCOPED_TRACE(ringCount);
                const int i = ringCount;
                const RingMidNodes mid = MidNodesOf(t, k, i);
                EXPECT_EQ(layers->ElementsAround(i), t.Around(i));
                // For a notch the ring's own quad is expected to be all zero points; the quad
                // ahead of the root is read from the layer through FrontQuadLocal.
                for (const Trivex& p : ring->FrontQuad())
                    EXPECT_EQ(p.Length(), 0.0);

                std::vector<NotchCell> elements;
                double volume = 0.0;
                // A new element iterator already stands on its first cell, so no First is called
                // here, unlike for layers and rings.
                auto walk = ring->MakeElementIterator();
                for (; walk->More(); walk->Next()) {
                    SCOPED_TRACE(walk->Index());
                    const NotchCell cell = ReadCell(*walk);
                    elements.push_back(cell);
                    ExpectWeights(cell, mid, true);
                    volume += ElementVolume(cell.coords.data(), static_cast<int>(cell.coords.size()));
                    if (c.tets) {
                        ExpectStraightSides(cell);
                        const Trivex* p = cell.coords.data();
                        // The triple product is six times the volume. Its sign is dropped, so
                        // either corner order passes and only flat tetrahedra fail.
                        EXPECT_GT(std::fabs((p[1] - p[0]).Dot((p[2] - p[0]).Cross(p[3] - p[0]))), 1e-6);
                        continue;
                    }
                    const int id = t.model.ElementWithNodes(walk->NodeIds());
                    EXPECT_GT(id, 0);
                    EXPECT_EQ(static_cast<int>(cell.ids.size()), t.model.elems.Get(id).nodes.Count());
                    if (i == 0 && walk->Index() == 0) {
                        EXPECT_EQ(id, tip);
                    }
                }
                const int A = t.Around(i), B = t.Transitions(i);
                // A brick splits into 5 tetrahedra and a wedge into 3, hence 5 * (A - B) + 3 * B.
                // With A = 6 and B = 2 that is 20 + 6 = 26.
                EXPECT_EQ(static_cast<int>(elements.size()), c.tets ? 5 * A - 2 * B : A);
                // The volumes adding up to the whole ring shows that the cells neither leave gaps
                // nor overlap, which counts alone would not show.
                EXPECT_NEAR(volume, t.RingArea(i) * t.layerLength, 1e-10);

                // Faces: the start flank on the lower flank, in ring 0 the root
                // faces in order along the root, the end flank on the upper flank.
                const std::vector<NotchCell> faces = RingFaces(*ring, elements, mid, c.tets);
                // Each element of ring 0 that is not a wedge has one face on the root, a wedge
                // only touches it with an edge. With A = 6 and B = 2 there are 4 root faces and 2
                // flanks. ASSERT, because the loop below tells the last face by this size.
                ASSERT_EQ(static_cast<int>(faces.size()), i == 0 ? A - B + 2 : 2);
                for (int f = 0; f < static_cast<int>(faces.size()); ++f) {
                    SCOPED_TRACE(f);
                    const bool flank = f == 0 || f + 1 == static_cast<int>(faces.size());
                    if (!flank) {
                        const std::vector<int>& root = t.cornerPlanes[k].arcs[0];
                        // Root faces follow each other along the arc and share end nodes. Face 1
                        // holds root nodes 0, 1, 2 and face 4 holds 6, 7, 8, the last of the 9
                        // nodes of a root with four faces.
                        EXPECT_TRUE(ContainsAll(faces[f].ids, {root[2 * f - 2], root[2 * f - 1], root[2 * f]}));
                        continue;
                    }
                    for (const Trivex& p : faces[f].coords) {
                        EXPECT_NEAR(p.y, f == 0 ? -t.flankHalfWidth : t.flankHalfWidth, 1e-12);
                        EXPECT_LE(p.x, 1e-12);
                    }
                }
            }
            EXPECT_EQ(ringCount, t.rings);
        }
        EXPECT_EQ(layerCount, 2);
    }
}

TEST(NotchTemplateIterators, CountsOfRingStarts)
{
    for (bool tets : {false, true}) {
        SCOPED_TRACE(tets ? "tetrahedra" : "bricks");
        const SyntheticNotch t({2, 3, 4}, 1, tets);
        // The symmetric-front bit does not matter: a notch template is never a half model.
        auto layers = NotchWalk(t, t.front, false, 64);
        ASSERT_NE(layers, nullptr);
        if (tets)
            EXPECT_NE(dynamic_cast<ZTools::NotchTetLayerIterator*>(layers.get()), nullptr);
        else
            EXPECT_NE(dynamic_cast<ZTools::NotchBrickLayerIterator*>(layers.get()), nullptr);
        EXPECT_EQ(layers->ElementsAround(0), 6);
        EXPECT_EQ(layers->ElementsAround(1), 8);
        EXPECT_EQ(layers->PlaneNodeCount(0, true), 9);   // the root arc
        // For bricks: 9 nodes on the root arc, 13 on arc 1 with its six segments, and one mid-side
        // node on each of 7 radial lines, 29 in all. Tetrahedra add a diagonal node in each of the
        // 4 brick quads, giving 33.
        EXPECT_EQ(layers->PlaneNodeCount(1, true), tets ? 33 : 29);
        // The mid-plane of bricks has only the nodes above corners, 5 + 7 = 12. Tetrahedra add the
        // centres of split faces: 4 on the root, 7 radial and 6 on arc 1, giving 29.
        EXPECT_EQ(layers->PlaneNodeCount(1, false), tets ? 29 : 12);
        layers->First();
        int tipMid = -1, tipCorner = -1;
        ZTools::PlaneIndex pairs[8];
        Trivex origin;
        layers->FrontQuadDef(tipMid, tipCorner, pairs, origin);
        // The middle of the root arc in the mid-plane: of 5 nodes with bricks, of 9 with
        // tetrahedra. The corner plane has 9 nodes in both cases, so its middle is 4.
        EXPECT_EQ(tipMid, tets ? 4 : 2);
        EXPECT_EQ(tipCorner, 4);
        layers->Next();
        EXPECT_FALSE(layers->More());
    }

    // Ring 0 of (2, 3, 4) starts and ends with a wedge; with equal first ring
    // starts ring 0 has no wedges and starts with a brick.
    struct KindCase {
        std::vector<int> starts;
        std::vector<int> nodeCounts;
    };
    const KindCase kinds[] = {{{2, 3, 4}, {15, 20, 20, 20, 20, 15}}, {{3, 3, 4}, {20, 20, 20, 20, 20, 20}}};
    for (const KindCase& kind : kinds) {
        const SyntheticNotch t(kind.starts, 1, false);
        auto layers = NotchWalk(t, t.front);
        ASSERT_NE(layers, nullptr);
        layers->First();
        std::vector<int> counts;
        // The ring iterator is used without First and is not kept, so a new one must already stand
        // on ring 0 and the element walk must work without it.
        for (auto walk = layers->MakeRingIterator()->MakeElementIterator(); walk->More(); walk->Next()) {
            const ZTools::TemplateNodeRef* table = nullptr;
            counts.push_back(walk->NodeTable(table));
        }
        EXPECT_EQ(counts, kind.nodeCounts);
    }
}

TEST(NotchTemplateIterators, BadFrontRecordsGiveNoIterator)
{
    const SyntheticNotch t({2, 3, 4}, 2, false);
    struct Case {
        const char* name;
        std::function<void(ZTools::TemplateNodesFront&)> spoil;
    };
    const Case cases[] = {
        {"ring starts missing for the last ring", [](ZTools::TemplateNodesFront& f) { f.ring_starts.RemoveLast(); }},
        {"ring starts falling outward", [](ZTools::TemplateNodesFront& f) { f.ring_starts[1] = 1; }},
        {"negative first ring start", [](ZTools::TemplateNodesFront& f) { f.ring_starts[0] = -1; }},
        {"no ring", [](ZTools::TemplateNodesFront& f) { f.num_rings = 0; }},
        {"corner stride below the plane", [](ZTools::TemplateNodesFront& f) { f.corner_stride = 28; }},
        {"node list cut into the last plane", [](ZTools::TemplateNodesFront& f) {
             for (int i = 0; i < 5; ++i)
                 f.nodes.RemoveLast();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that one spoiled field is the only thing wrong with the
        // record.
        ZTools::TemplateNodesFront front = t.front;
        c.spoil(front);
        EXPECT_EQ(NotchWalk(t, front), nullptr);
    }
    // The unspoiled record still gives an iterator, so the nulls above come from the spoiled
    // fields and not from the setup.
    EXPECT_NE(NotchWalk(t, t.front), nullptr);
}

} // namespace
