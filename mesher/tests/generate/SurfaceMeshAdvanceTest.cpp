#include "mesher/generate/SurfaceMesher.h"
#include "mesher/tests/generate/SurfaceMesherFixtures.h"
#include "base/tests/WordDigest.h"
#include "base/ExceptBase.h"
#include "mesher/generate/SlottedDict.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#include <functional>
#include <numbers>

namespace {

using Msh3D::BaseSurfaceMesher;
using Msh3D::SurfaceMesher;
using ZTools::List;
using ZTools::Trivex;
using namespace Msh3D::SurfaceTesting;

const Trivex kUp(0, 0, 1);

Trivex Upward(const Trivex&)
{
    return kUp;
}

// The square [0, 4]² with the hole [1.5, 2.5]², over two flat patches,
// boundary nodes every h.
struct HoledSquare {
    static constexpr double h = 0.5;
    List<LoopBuilder> loops;

    HoledSquare()
    {
        int id = 1;
        LoopBuilder outer;
        const Trivex corners[4] = {Trivex(0, 0, 0), Trivex(4, 0, 0), Trivex(4, 4, 0), Trivex(0, 4, 0)};
        for (int i = 0; i < 4; ++i)
            AddSide(outer, id, corners[i], corners[(i + 1) % 4], 8);
        // The hole runs clockwise.
        LoopBuilder hole;
        const Trivex holeCorners[4] = {Trivex(1.5, 1.5, 0), Trivex(1.5, 2.5, 0), Trivex(2.5, 2.5, 0),
                                       Trivex(2.5, 1.5, 0)};
        id = 101;
        for (int i = 0; i < 4; ++i)
            AddSide(hole, id, holeCorners[i], holeCorners[(i + 1) % 4], 2);
        loops = {outer, hole};
    }

    void Feed(SurfaceMesher& mesher) const
    {
        FeedLoops(mesher, loops, Upward);
        mesher.AddPatch(FlatPatch(Trivex(0, 4, 0), Trivex(0, 0, 0), Trivex(4, 0, 0)), Trivex(h, h, h));
        mesher.AddPatch(FlatPatch(Trivex(0, 4, 0), Trivex(4, 0, 0), Trivex(4, 4, 0)), Trivex(h, h, h));
        mesher.newNodeBase = 1000;
    }
};

FaceMesh MeshFace(SurfaceMesher& mesher)
{
    FaceMesh mesh;
    mesher.Mesh(mesh.nodes, mesh.elements);
    return mesh;
}

/// Hash of the elements in order and of every node id and position to the bit.
std::uint64_t MeshDigest(const FaceMesh& mesh)
{
    WordDigest digest;
    for (const auto& e : mesh.elements)
        for (int k = 0; k < 3; ++k)
            digest.Add(std::uint32_t(e.nodes[k]));
    for (const auto entry : mesh.nodes) {
        digest.Add(std::uint64_t(entry.key));
        digest.AddBits(entry.value.x);
        digest.AddBits(entry.value.y);
        digest.AddBits(entry.value.z);
    }
    return digest.Value();
}

// Share of edge lengths within [0.5, 2]·h, and the quality histogram in tenths.
double EdgeLengthShare(const FaceMesh& mesh, double h)
{
    int inside = 0;
    int total = 0;
    for (const auto& e : mesh.elements) {
        for (int j = 0; j < 3; ++j) {
            const double length = (mesh.nodes.Get(e.nodes[j]) - mesh.nodes.Get(e.nodes[(j + 1) % 3])).Length();
            ++total;
            inside += length >= 0.5 * h && length <= 2.0 * h ? 1 : 0;
        }
    }
    return static_cast<double>(inside) / total;
}

void ReportQuality(const FaceMesh& mesh)
{
    int histogram[10] = {};
    for (const auto& e : mesh.elements) {
        const double q = BaseSurfaceMesher::TriangleQuality(mesh.nodes.Get(e.nodes[0]), mesh.nodes.Get(e.nodes[1]),
                                                            mesh.nodes.Get(e.nodes[2]));
        ++histogram[std::min(9, static_cast<int>(q * 10.0))];
    }
    testing::Message text;
    for (int i = 0; i < 10; ++i)
        text << (i ? " " : "") << histogram[i];
    testing::Test::RecordProperty("quality_tenths", text.GetString());
    std::printf("quality histogram (0.0-0.1 ... 0.9-1.0): %s\n", text.GetString().c_str());
}

TEST(SurfaceMeshAdvance, FlatHoledSquareConformsAndFollowsTheSize)
{
    const HoledSquare face;
    SurfaceMesher mesher;
    face.Feed(mesher);
    const FaceMesh mesh = MeshFace(mesher);
    ExpectConformingMesh(mesh, face.loops, Upward, 1000, 0);
    EXPECT_NEAR(MeshArea(mesh), 15.0, 15.0 * 1e-9);
    for (const auto entry : mesh.nodes)
        EXPECT_EQ(entry.value.z, 0.0);
    EXPECT_GE(EdgeLengthShare(mesh, HoledSquare::h), 0.95);
    ReportQuality(mesh);
}

TEST(SurfaceMeshAdvance, TheSameInputGivesTheSameMesh)
{
    const HoledSquare face;
    SurfaceMesher first;
    face.Feed(first);
    const FaceMesh a = MeshFace(first);
    SurfaceMesher second;
    face.Feed(second);
    const FaceMesh b = MeshFace(second);
    ASSERT_EQ(a.elements.Count(), b.elements.Count());
    for (int i = 0; i < a.elements.Count(); ++i)
        EXPECT_EQ(a.elements[i], b.elements[i]) << "element " << i;
    ASSERT_EQ(a.nodes.Count(), b.nodes.Count());
    for (const auto entry : a.nodes)
        EXPECT_EQ(b.nodes.Get(entry.key), entry.value);
}

TEST(SurfaceMeshAdvance, HoledSquareMeshIsKeptToTheBit)
{
    // Element order fixes element ids downstream: a faster search or a kept projection
    // must give the same elements in the same order and every node at the same place.
    const HoledSquare face;
    SurfaceMesher mesher;
    face.Feed(mesher);
    const FaceMesh mesh = MeshFace(mesher);
    EXPECT_EQ(mesh.elements.Count(), 80);
    EXPECT_EQ(MeshDigest(mesh), 0xde67d1a8118d128eull);
}

// A curved face: its patches, the analytic outward normal and the boundary loop.
struct CurvedFace {
    List<ZTools::CubicBezSurf> patches;
    std::function<Trivex(const Trivex&)> normalAt;
    LoopBuilder loop;
    double h = 0.0;

    void Feed(SurfaceMesher& mesher) const
    {
        FeedLoops(mesher, {loop}, normalAt);
        for (const auto& patch : patches)
            mesher.AddPatch(patch, Trivex(h, h, h));
        mesher.newNodeBase = 500;
    }
};

// Radius 2, a quarter turn about z, height 3, over two patches split along
// the diagonal of the (s, t) parameter square.
CurvedFace QuarterCylinder()
{
    const double r = 2.0;
    auto at = [r](double s, double t) {
        const double phi = s * std::numbers::pi / 2.0;
        return Trivex(r * std::cos(phi), r * std::sin(phi), 3.0 * t);
    };
    CurvedFace face;
    face.h = 0.5;
    face.patches.Append(InterpolatingPatch([&](double u, double v) { return at(u, v); }));
    face.patches.Append(InterpolatingPatch([&](double u, double v) { return at(1.0 - v, u + v); }));
    face.normalAt = [](const Trivex& p) { return Trivex(p.x, p.y, 0.0).Normalized(); };
    const ZTools::CubicBezSurf& lower = face.patches[0];
    const ZTools::CubicBezSurf& upper = face.patches[1];
    int id = 1;
    const int alongArc = 7;
    const int alongHeight = 6;
    for (int i = 0; i < alongArc; ++i)
        face.loop.Add(id++, lower.Evaluate(static_cast<double>(i) / alongArc, 0.0));
    for (int i = 0; i < alongHeight; ++i)
        face.loop.Add(id++, upper.Evaluate(static_cast<double>(i) / alongHeight, 0.0));
    for (int i = 0; i < alongArc; ++i)
        face.loop.Add(id++, upper.Evaluate(1.0 - static_cast<double>(i) / alongArc, static_cast<double>(i) / alongArc));
    for (int i = 0; i < alongHeight; ++i)
        face.loop.Add(id++, lower.Evaluate(0.0, 1.0 - static_cast<double>(i) / alongHeight));
    return face;
}

// An eighth of the sphere of radius 2 as one patch.
CurvedFace SphereOctant()
{
    const double r = 2.0;
    CurvedFace face;
    face.h = 0.4;
    face.patches.Append(InterpolatingPatch([r](double u, double v) {
        return Trivex(u, v, 1.0 - u - v).Normalized() * r;
    }));
    face.normalAt = [](const Trivex& p) { return p.Normalized(); };
    const ZTools::CubicBezSurf& patch = face.patches[0];
    const int n = 8;
    int id = 1;
    for (int i = 0; i < n; ++i)
        face.loop.Add(id++, patch.Evaluate(static_cast<double>(i) / n, 0.0));
    for (int i = 0; i < n; ++i)
        face.loop.Add(id++, patch.Evaluate(1.0 - static_cast<double>(i) / n, static_cast<double>(i) / n));
    for (int i = 0; i < n; ++i)
        face.loop.Add(id++, patch.Evaluate(0.0, 1.0 - static_cast<double>(i) / n));
    return face;
}

// The holed square's mesh with every new node id (those above `base`) moved by `shift`,
// the elements and the node table walked in the order they came.
FaceMesh ShiftedByHand(const FaceMesh& mesh, int base, int shift)
{
    const auto moved = [&](int id) { return id > base ? id + shift : id; };
    FaceMesh shifted;
    for (const auto entry : mesh.nodes)
        shifted.nodes.Set(moved(entry.key), entry.value);
    for (BaseSurfaceMesher::Element e : mesh.elements) {
        for (int& node : e.nodes)
            node = moved(node);
        shifted.elements.Append(e);
    }
    return shifted;
}

TEST(SurfaceMeshAdvance, AFaceAdvancedAtOneBaseAndMovedIsTheFaceMeshedAtTheOther)
{
    // The advance only tells node ids apart; the clean-up's order of the nodes, and the
    // outputs' order, follow the ids. Advanced with new ids from 1001 on and moved, the
    // face is to the bit the one meshed with its new ids there from the start.
    const HoledSquare square;
    bool orderFollowsIds = false;
    for (const int target : {1000, 1001, 5000, 123457, 2000000000}) {
        SCOPED_TRACE(target);
        SurfaceMesher plain;
        square.Feed(plain);
        plain.newNodeBase = target;
        const FaceMesh expected = MeshFace(plain);

        SurfaceMesher ahead;
        square.Feed(ahead);
        ASSERT_TRUE(ahead.Advance());
        ASSERT_TRUE(ahead.MayMoveNewNodes(target));
        const int made = ahead.NewNodeCount();
        ahead.MoveNewNodes(target);
        EXPECT_EQ(ahead.newNodeBase, target);
        FaceMesh moved;
        EXPECT_EQ(ahead.Finish(moved.nodes, moved.elements), plain.maxNodeId);
        EXPECT_EQ(moved.nodes.Count(), expected.nodes.Count());
        ASSERT_EQ(moved.elements.Count(), expected.elements.Count());
        for (int i = 0; i < moved.elements.Count(); ++i)
            EXPECT_EQ(moved.elements[i], expected.elements[i]) << "element " << i;
        EXPECT_EQ(MeshDigest(moved), MeshDigest(expected));
        EXPECT_EQ(made, expected.nodes.Count() - ahead.inputNodes.Count());

        SurfaceMesher first;
        square.Feed(first);
        const FaceMesh atFirst = MeshFace(first);
        orderFollowsIds = orderFollowsIds || MeshDigest(ShiftedByHand(atFirst, 1000, target - 1000)) != MeshDigest(expected);
    }
    // Renaming the nodes after the whole mesh would not do.
    EXPECT_TRUE(orderFollowsIds);

    // No moving down, none from a base at or below a boundary node (whose ids the advance
    // steps past), none past the ints.
    SurfaceMesher ahead;
    square.Feed(ahead);
    ASSERT_TRUE(ahead.Advance());
    EXPECT_FALSE(ahead.MayMoveNewNodes(999));
    EXPECT_FALSE(ahead.MayMoveNewNodes(2147483647 - ahead.NewNodeCount()));
    EXPECT_TRUE(ahead.MayMoveNewNodes(2147483646 - ahead.NewNodeCount()));
    FaceMesh ignored;
    ahead.Finish(ignored.nodes, ignored.elements);
    SurfaceMesher low;
    square.Feed(low);
    low.newNodeBase = 50;
    EXPECT_FALSE(low.MayMoveNewNodes(60));
}

TEST(SurfaceMeshAdvance, CurvedFacesStayOnTheirPatches)
{
    struct Case {
        const char* name;
        CurvedFace face;
    };
    const Case cases[] = {{"quarter cylinder", QuarterCylinder()}, {"sphere octant", SphereOctant()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfaceMesher mesher;
        c.face.Feed(mesher);
        const FaceMesh mesh = MeshFace(mesher);
        ExpectConformingMesh(mesh, {c.face.loop}, c.face.normalAt, 500, 1);
        for (const auto& e : mesh.elements) {
            const Trivex& a = mesh.nodes.Get(e.nodes[0]);
            const Trivex& b = mesh.nodes.Get(e.nodes[1]);
            const Trivex& d = mesh.nodes.Get(e.nodes[2]);
            Trivex foot, patchNormal;
            bool near = false;
            mesher.cachedPatch = -1;
            ASSERT_GE(mesher.ProjectToSurface((a + b + d) / 3.0, foot, patchNormal, near, -1.0), 0);
            EXPECT_GT((b - a).Cross(d - a).Normalized().Dot(patchNormal), 0.9);
        }
        for (const auto entry : mesh.nodes) {
            if (entry.key <= 500)
                continue;
            double nearest = 1e300;
            for (const auto& patch : c.face.patches) {
                Trivex foot;
                double u = 0.0, v = 0.0, distance = 0.0;
                patch.ProjectPoint(entry.value, foot, u, v, distance, false, 1e-12, 0.0);
                nearest = std::min(nearest, distance);
            }
            EXPECT_LT(nearest, 1e-9 * c.face.h) << "node " << entry.key;
        }
        double patchArea = 0.0;
        for (const auto& patch : c.face.patches)
            patchArea += PatchArea(patch);
        EXPECT_NEAR(MeshArea(mesh), patchArea, 0.02 * patchArea);
        ReportQuality(mesh);
    }
}

// A sheet waving in z over n x n squares of two interpolating patches each, its boundary
// nodes perSide to a square side; newNodeBase comes back in `firstNew`.
FaceMesh MeshWavySheet(int n, int perSide, int& firstNew, LoopBuilder& loop,
                       const std::function<Trivex(const Trivex&)>& normalAt)
{
    auto shape = [](double x, double y) {
        return Trivex(x, y, 0.05 * std::sin(2 * std::numbers::pi * x) * std::sin(3 * std::numbers::pi * y));
    };
    const double d = 1.0 / n;
    List<ZTools::CubicBezSurf> lower;
    List<ZTools::CubicBezSurf> upper;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            auto at = [&](double s, double t) { return shape((i + s) * d, (j + t) * d); };
            lower.Append(InterpolatingPatch([&](double u, double v) { return at(u, v); }));
            upper.Append(InterpolatingPatch([&](double u, double v) { return at(1.0 - v, u + v); }));
        }
    }
    int id = 1;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < perSide; ++k)
            loop.Add(id++, lower[i].Evaluate(double(k) / perSide, 0.0));
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < perSide; ++k)
            loop.Add(id++, upper[j * n + n - 1].Evaluate(double(k) / perSide, 0.0));
    for (int i = n - 1; i >= 0; --i)
        for (int k = 0; k < perSide; ++k)
            loop.Add(id++, upper[(n - 1) * n + i].Evaluate(1.0 - double(k) / perSide, double(k) / perSide));
    for (int j = n - 1; j >= 0; --j)
        for (int k = 0; k < perSide; ++k)
            loop.Add(id++, lower[j * n].Evaluate(0.0, 1.0 - double(k) / perSide));
    SurfaceMesher mesher;
    FeedLoops(mesher, {loop}, normalAt);
    const double h = d / perSide;
    for (int k = 0; k < n * n; ++k) {
        mesher.AddPatch(lower[k], Trivex(h, h, h));
        mesher.AddPatch(upper[k], Trivex(h, h, h));
    }
    firstNew = id + 10;
    mesher.newNodeBase = firstNew;
    return MeshFace(mesher);
}

TEST(SurfaceMeshAdvance, WavySheetOverManyPatchesIsKeptToTheBit)
{
    // A point is projected onto every patch whose box holds it and the first nearest is
    // taken: leaving out patches known to be farther, or finding the patches of a face of
    // few patches without the patch tree, must not change a single foot. The sheet of 8
    // patches is found by a scan of the patch boxes, the one of 32 through the tree.
    auto normalAt = [](const Trivex& p) {
        const double pi = std::numbers::pi;
        const double fx = 0.05 * 2 * pi * std::cos(2 * pi * p.x) * std::sin(3 * pi * p.y);
        const double fy = 0.05 * 3 * pi * std::sin(2 * pi * p.x) * std::cos(3 * pi * p.y);
        return Trivex(-fx, -fy, 1.0).Normalized();
    };
    struct Case {
        int squares;
        int perSide;
        int elements;
        std::uint64_t digest;
    };
    const Case cases[] = {{4, 6, 1064, 0x6a0c5e82fa688a64ull}, {2, 9, 596, 0xe71345cb8a60f0c8ull}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.squares);
        int firstNew = 0;
        LoopBuilder loop;
        const FaceMesh mesh = MeshWavySheet(c.squares, c.perSide, firstNew, loop, normalAt);
        ExpectConformingMesh(mesh, {loop}, normalAt, firstNew, 1);
        EXPECT_EQ(mesh.elements.Count(), c.elements);
        EXPECT_EQ(MeshDigest(mesh), c.digest) << std::hex << "digest 0x" << MeshDigest(mesh);
    }
}

TEST(SurfaceMeshAdvance, TrianglesMadeAnEvenNumberOfTimesCancel)
{
    using Element = BaseSurfaceMesher::Element;
    SurfaceMesher mesher;
    for (int id = 1; id <= 6; ++id)
        mesher.nodes.Set(id, {Trivex(id, 0, 0), true});
    mesher.elements = {Element{{1, 2, 3}}, Element{{4, 5, 6}}, Element{}, Element{{2, 3, 1}},
                       Element{{5, 6, 4}}, Element{{6, 5, 4}}, Element{}};
    ZTools::Dict<int, Trivex> nodes;
    List<Element> elements = {Element{{9, 9, 9}}};
    mesher.FillOutputs(nodes, elements);
    ASSERT_EQ(elements.Count(), 1);
    EXPECT_EQ(elements[0], (Element{{6, 5, 4}}));  // of three, the third stays
    EXPECT_EQ(nodes.Count(), 6);
}

TEST(SurfaceMeshAdvance, FourEdgeLoopsCloseAlongTheBetterDiagonal)
{
    struct Case {
        const char* what;
        Trivex corners[4];     // A, B, C, D with E running from B to C
        int generated;         // generation of E, 0 for a boundary loop
        bool closes;
        bool alongAC;
    };
    const Case cases[] = {
        {"boundary quadrilateral goes through the general case",
         {Trivex(0, 1, 0), Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(1, 1, 0)}, 0, false, false},
        {"square: equal qualities take A-C",
         {Trivex(0, 1, 0), Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(1, 1, 0)}, 1, true, true},
        {"kite long along A-C: B-D is better",
         {Trivex(-1, 1, 0), Trivex(0, 0, 0), Trivex(0.6, 0, 0), Trivex(1.2, 1.4, 0)}, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SurfaceMesher mesher;
        LoopBuilder loop;
        // Uses 0..3 are B, C, D, A: edge 0 runs B to C.
        for (int i = 0; i < 4; ++i)
            loop.Add(i + 1, c.corners[(i + 1) % 4]);
        FeedLoops(mesher, {loop}, Upward);
        mesher.AddPatch(FlatPatch(Trivex(-5, 5, 0), Trivex(-5, -5, 0), Trivex(5, -5, 0)), Trivex(1, 1, 1));
        StartFront(mesher, 10);
        mesher.edges.Get(0).generation = c.generated;
        BaseSurfaceMesher::QuadClosure closure;
        ASSERT_EQ(mesher.CloseQuadrilateral(0, closure), c.closes);
        if (!c.closes) {
            EXPECT_EQ(mesher.edges.Count(), 4);
            continue;
        }
        EXPECT_EQ(mesher.edges.Count(), 0);
        EXPECT_EQ(closure.previousEdge.id, 3);
        EXPECT_EQ(closure.nextEdge.id, 1);
        // A-C: (A, B, C) and (C, D, A); B-D: (A, B, D) and (C, D, B).
        EXPECT_EQ(closure.previousUse, c.alongAC ? 1 : 2);
        EXPECT_EQ(closure.nextUse, c.alongAC ? 3 : 0);
    }
}

// The front's links agree, and the sizes of its loops, longest first.
std::vector<int> FrontLoopSizes(const SurfaceMesher& mesher)
{
    ZTools::Dict<int, int> seen;
    std::vector<int> sizes;
    for (const auto entry : mesher.edges) {
        const auto& edge = entry.value;
        EXPECT_EQ(mesher.uses[edge.firstUse].outgoing, edge.id);
        EXPECT_EQ(mesher.uses[edge.secondUse].incoming, edge.id);
        EXPECT_EQ(mesher.edges.Get(edge.next).previous, edge.id);
        EXPECT_EQ(mesher.edges.Get(edge.next).firstUse, edge.secondUse);
        EXPECT_TRUE(mesher.useTree->ContainsId(edge.firstUse));
        if (seen.Contains(entry.key))
            continue;
        int size = 0;
        for (int id = entry.key; !seen.Contains(id) && size <= mesher.edges.Count(); id = mesher.edges.Get(id).next) {
            seen.Set(id, 0);
            ++size;
        }
        sizes.push_back(size);
    }
    std::sort(sizes.rbegin(), sizes.rend());
    return sizes;
}

// The front of the square [0, 4]² with a node every 1, over two flat patches: edge k
// runs from use k to use k+1.
void StartSquareFront(SurfaceMesher& mesher)
{
    LoopBuilder loop;
    int id = 1;
    const Trivex corners[4] = {Trivex(0, 0, 0), Trivex(4, 0, 0), Trivex(4, 4, 0), Trivex(0, 4, 0)};
    for (int i = 0; i < 4; ++i)
        AddSide(loop, id, corners[i], corners[(i + 1) % 4], 4);
    FeedLoops(mesher, {loop}, Upward);
    mesher.AddPatch(FlatPatch(Trivex(0, 4, 0), Trivex(0, 0, 0), Trivex(4, 0, 0)), Trivex(1, 1, 1));
    mesher.AddPatch(FlatPatch(Trivex(0, 4, 0), Trivex(4, 0, 0), Trivex(4, 4, 0)), Trivex(1, 1, 1));
    StartFront(mesher, 100);
}

TEST(SurfaceMeshAdvance, UpdateFrontJoinsNewAndExistingNodes)
{
    SurfaceMesher mesher;
    StartSquareFront(mesher);
    EXPECT_EQ(FrontLoopSizes(mesher), (std::vector<int>{16}));

    // A new node on edge 0 replaces it by two edges.
    List<int> nodeUses = {mesher.NewNode(Trivex(0.5, 0.8, 0), Trivex(0, 0, 1))};
    mesher.UpdateFront(0, nodeUses);
    EXPECT_EQ(FrontLoopSizes(mesher), (std::vector<int>{17}));
    EXPECT_EQ(mesher.uses[nodeUses[0]].previous, 0);
    EXPECT_EQ(mesher.uses[nodeUses[0]].next, 1);
    EXPECT_TRUE(mesher.usedEdges.Contains({0, 1}));

    // Edge 1, (1, 0) to (2, 0), joined to the top node (2, 4): the front
    // touches itself there and splits into two loops sharing that node.
    const int top = 10;
    const int usesBefore = mesher.uses.Count();
    List<int> topUses = {top};
    mesher.UpdateFront(1, topUses);
    EXPECT_EQ(FrontLoopSizes(mesher), (std::vector<int>{9, 9}));
    ASSERT_EQ(topUses.Count(), 2);
    EXPECT_EQ(topUses[1], usesBefore);
    EXPECT_EQ(mesher.uses[topUses[1]].node, mesher.uses[top].node);
    EXPECT_TRUE(mesher.useTree->ContainsId(topUses[1]));
    EXPECT_FALSE(mesher.edges.Contains(1));

    // The edge from the new node to (1, 0) joined to the node before the new
    // node, (0, 0): one edge (0, 0)-(1, 0) replaces two, the new node leaves.
    const int fromNew = mesher.uses[nodeUses[0]].outgoing;
    List<int> before = {mesher.uses[nodeUses[0]].previous};
    mesher.UpdateFront(fromNew, before);
    EXPECT_EQ(FrontLoopSizes(mesher), (std::vector<int>{9, 8}));
}

// Every front edge is queued once, its entry naming it.
void ExpectQueueHoldsEveryEdge(const SurfaceMesher& mesher)
{
    EXPECT_EQ(mesher.edgeQueue.Count(), mesher.edges.Count());
    for (const auto entry : mesher.edges) {
        SCOPED_TRACE(entry.key);
        const BaseSurfaceMesher::QueuedEdge* queued = mesher.edgeQueue.EntryOf(entry.value.queueHandle);
        ASSERT_NE(queued, nullptr);
        EXPECT_EQ(queued->id, entry.key);
    }
}

// A plain queue of the edges' records, ranked by what the records hold at the moment
// of each comparison: how the edge queue must order, however it keeps its entries.
class RecordQueue final : public ZTools::Heap<const BaseSurfaceMesher::FrontEdge*, RecordQueue> {
public:
    RecordQueue() : Heap(100) {}
    int Compare(const BaseSurfaceMesher::FrontEdge* const& a, const BaseSurfaceMesher::FrontEdge* const& b) const override
    {
        return ranks.Compare(BaseSurfaceMesher::QueuedEdge{a->id, a}, BaseSurfaceMesher::QueuedEdge{b->id, b});
    }

private:
    BaseSurfaceMesher::EdgeHeapClass ranks;
};

TEST(SurfaceMeshAdvance, EdgeQueueOrderIsThatOfTheLiveRecords)
{
    // Sixteen edges of one length and one angle: most comparisons are ties.
    SurfaceMesher mesher;
    StartSquareFront(mesher);
    // The front angles were set after the edges were queued.
    ExpectQueueHoldsEveryEdge(mesher);

    // Both queues fed the same operations from empty.
    RecordQueue reference;
    ZTools::Dict<int, RecordQueue::Handle*> referenceHandles;
    auto requeue = [&](int edge) {
        if (RecordQueue::Handle** handle = referenceHandles.Find(edge))
            reference.Remove(*handle);
        mesher.RequeueEdge(edge);
        referenceHandles.Set(edge, reference.PushWithHandle(&mesher.edges.Get(edge)));
    };
    for (int edge = 0; edge < 16; ++edge) {
        mesher.edgeQueue.Remove(mesher.edges.Get(edge).queueHandle);
        mesher.edges.Get(edge).queueHandle = nullptr;
    }
    for (int edge = 0; edge < 16; ++edge)
        requeue(edge);

    enum Kind { Requeue, Retry, MoveFirstNode, Add, Remove };
    struct Step {
        Kind kind;
        int edge;            // for Add: the first use
        Trivex to;           // for MoveFirstNode: the node's new place; for Add: x is the second use, y the generation
    };
    const Step steps[] = {
        {MoveFirstNode, 5, Trivex(4.6, 1, 0)},     // a sharp corner at use 5, without a requeue
        {MoveFirstNode, 9, Trivex(3, 5.5, 0)},
        {Retry, 5, {}},
        {Requeue, 3, {}},
        {Add, 2, Trivex(6, 2, 0)},                 // generations two and three decide by the other rules
        {Add, 12, Trivex(14, 3, 0)},
        {MoveFirstNode, 11, Trivex(1, 4.2, 0)},
        {Retry, 0, {}},
        {Remove, 7, {}},
        {Retry, 9, {}},
        {Requeue, 5, {}},
        {MoveFirstNode, 14, Trivex(-0.8, 2, 0)},
        {Remove, 14, {}},
        {Retry, 16, {}},
        {Retry, 0, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "step " << int(step.kind) << " on " << step.edge);
        switch (step.kind) {
        case Requeue:
            requeue(step.edge);
            break;
        case Retry:
            mesher.edges.Get(step.edge).retries += 1;
            requeue(step.edge);
            break;
        case MoveFirstNode: {
            const BaseSurfaceMesher::FrontEdge& edge = mesher.edges.Get(step.edge);
            mesher.nodes.Get(mesher.uses[edge.firstUse].node).position = step.to;
            mesher.UpdateFrontAngle(edge.previous, step.edge);
            break;
        }
        case Add: {
            const int added = mesher.NewFrontEdge(step.edge, int(step.to.x), -1, -1, int(step.to.y));
            referenceHandles.Set(added, reference.PushWithHandle(&mesher.edges.Get(added)));
            break;
        }
        case Remove:
            reference.Remove(referenceHandles.Get(step.edge));
            mesher.RemoveFrontEdge(step.edge);
            break;
        }
        ExpectQueueHoldsEveryEdge(mesher);
        ASSERT_EQ(mesher.edgeQueue.Top()->id, (*reference.Top())->id);
    }

    std::vector<int> order;
    std::vector<int> expected;
    while (mesher.edgeQueue.Count() > 0) {
        const int top = mesher.edgeQueue.Top()->id;
        order.push_back(top);
        expected.push_back((*reference.Pop())->id);
        mesher.RemoveFrontEdge(top);
    }
    EXPECT_EQ(order, expected);
    EXPECT_EQ(reference.Count(), 0);
}

TEST(SurfaceMeshAdvance, ShortNeighbourAtASharpCornerGivesItsFarNode)
{
    // Edge 0 runs (0, 0) to (1, 0); the edge before it comes from J = (0.1, 0.17),
    // shorter than a quarter of edge 0, at a corner of about 60 degrees.
    SurfaceMesher mesher;
    LoopBuilder loop;
    loop.Add(1, Trivex(0, 0, 0));
    loop.Add(2, Trivex(1, 0, 0));
    loop.Add(3, Trivex(1, 1, 0));
    loop.Add(4, Trivex(0.1, 1, 0));
    loop.Add(5, Trivex(0.1, 0.17, 0));
    FeedLoops(mesher, {loop}, Upward);
    mesher.AddPatch(FlatPatch(Trivex(0, 2, 0), Trivex(0, 0, 0), Trivex(2, 0, 0)), Trivex(1, 1, 1));
    StartFront(mesher, 10);
    const auto& edge = mesher.edges.Get(0);
    ASSERT_LT(edge.firstAngle, 1.57);
    EXPECT_EQ(mesher.FindExistingNode(edge, Trivex(0.5, 0.85, 0), Trivex(0, 0, 1), 1.0), 4);
}

TEST(SurfaceMeshAdvance, ThreeNodeLoopIsOneTriangle)
{
    SurfaceMesher mesher;
    LoopBuilder loop;
    loop.Add(4, Trivex(0, 0, 0));
    loop.Add(5, Trivex(2, 0, 0));
    loop.Add(6, Trivex(0, 1, 0));
    FeedLoops(mesher, {loop}, Upward);
    mesher.AddNode(99, Trivex(5, 5, 0), 0, 1);  // on no loop
    mesher.AddPatch(FlatPatch(Trivex(0, 3, 0), Trivex(0, 0, 0), Trivex(3, 0, 0)), Trivex(1, 1, 1));
    mesher.newNodeBase = 100;
    FaceMesh mesh;
    EXPECT_EQ(mesher.Mesh(mesh.nodes, mesh.elements), 99);
    ASSERT_EQ(mesh.elements.Count(), 1);
    EXPECT_EQ(mesh.nodes.Count(), 3);
    EXPECT_FALSE(mesh.nodes.Contains(99));
    ExpectConformingMesh(mesh, {loop}, Upward, 100, 1);
}

TEST(SurfaceMeshAdvance, ZeroLengthEdgeFailsWithoutOutput)
{
    SurfaceMesher mesher;
    LoopBuilder loop;
    loop.Add(1, Trivex(0, 0, 0));
    loop.Add(2, Trivex(1, 0, 0));
    loop.Add(3, Trivex(1, 0, 0));
    loop.Add(4, Trivex(0, 1, 0));
    List<Trivex> directions = loop.Directions(Upward);
    directions[1] = Trivex(0, 1, 0);
    for (int i = 0; i < 4; ++i)
        mesher.AddNode(loop.ids[i], loop.positions[i], 0, 1);
    mesher.SetLoops({loop.ids}, {directions});
    mesher.AddPatch(FlatPatch(Trivex(0, 2, 0), Trivex(0, 0, 0), Trivex(2, 0, 0)), Trivex(0.3, 0.3, 0.3));
    FaceMesh mesh;
    mesh.nodes.Set(42, Trivex(4, 2, 0));
    EXPECT_THROW(mesher.Mesh(mesh.nodes, mesh.elements), BaseSurfaceMesher::UnknownMeshError);
    EXPECT_EQ(mesh.nodes.Count(), 1);
    EXPECT_EQ(mesh.elements.Count(), 0);
}

TEST(SurfaceMeshAdvance, BoundaryOffEveryPatchEndsWithMaxElementsExceeded)
{
    SurfaceMesher mesher;
    LoopBuilder loop;
    int id = 1;
    const Trivex corners[4] = {Trivex(0, 0, 50), Trivex(1, 0, 50), Trivex(1, 1, 50), Trivex(0, 1, 50)};
    for (int i = 0; i < 4; ++i)
        AddSide(loop, id, corners[i], corners[(i + 1) % 4], 2);
    FeedLoops(mesher, {loop}, Upward);
    mesher.AddPatch(FlatPatch(Trivex(0, 1, 0), Trivex(0, 0, 0), Trivex(1, 0, 0)), Trivex(0.5, 0.5, 0.5));
    FaceMesh mesh;
    EXPECT_THROW(mesher.Mesh(mesh.nodes, mesh.elements), BaseSurfaceMesher::MaxElementsExceeded);
    EXPECT_EQ(mesh.nodes.Count(), 8);
}

// The front edges' table: a Dict with an array by id beside it.
namespace slotted {

using Msh3D::SlottedDict;
using ZTools::Dict;

// The entries in iteration order, as (key, value) pairs.
template <class Table>
std::vector<std::pair<int, int>> Entries(const Table& table)
{
    std::vector<std::pair<int, int>> entries;
    for (const auto entry : table)
        entries.emplace_back(entry.key, entry.value);
    return entries;
}

// Every id of the range and the ids the run used answer as a plain Dict does, and the
// iteration order is the Dict's.
void ExpectSameAs(const SlottedDict<int>& table, const Dict<int, int>& reference, const std::vector<int>& ids)
{
    ASSERT_EQ(table.Count(), reference.Count());
    EXPECT_EQ(Entries(table), Entries(reference));
    for (int id : ids) {
        SCOPED_TRACE(id);
        const int* found = table.Find(id);
        const int* expected = reference.Find(id);
        ASSERT_EQ(found != nullptr, expected != nullptr);
        if (found) {
            EXPECT_EQ(*found, *expected);
        }
    }
}

struct Step {
    enum Kind { Set, Remove, Clear } kind;
    int id = 0;
    int value = 0;
};

struct RunCase {
    const char* name;
    std::vector<Step> steps;
};

// Runs of the kinds a table by id gets wrong: an id removed (its slot must empty) and
// entered again (the slot must name the new entry, not the freed one), ids given again
// from 0 after a Clear, ids far beyond the array or negative that only the hash table
// holds, and such an id that the array comes to cover as it grows.
std::vector<RunCase> Runs()
{
    std::vector<RunCase> runs;
    RunCase removedAndReused {"removed and reused", {}};
    for (int id = 0; id < 40; ++id)
        removedAndReused.steps.push_back({Step::Set, id, 100 + id});
    for (int id = 0; id < 40; id += 3)
        removedAndReused.steps.push_back({Step::Remove, id, 0});
    for (int id = 0; id < 40; id += 6)
        removedAndReused.steps.push_back({Step::Set, id, 200 + id});
    removedAndReused.steps.push_back({Step::Set, 7, 7});   // replaces in place
    removedAndReused.steps.push_back({Step::Remove, 3, 0});  // absent already
    runs.push_back(removedAndReused);

    RunCase clearedAndGivenAgain {"cleared and given again", {}};
    for (int id = 0; id < 30; ++id)
        clearedAndGivenAgain.steps.push_back({Step::Set, id, id});
    clearedAndGivenAgain.steps.push_back({Step::Remove, 12, 0});
    clearedAndGivenAgain.steps.push_back({Step::Clear, 0, 0});
    for (int id = 0; id < 20; ++id)
        clearedAndGivenAgain.steps.push_back({Step::Set, id, 50 + id});
    runs.push_back(clearedAndGivenAgain);

    // Far past the reach of the few ids held: the hash table keeps them, then the array
    // grows over 5000 once enough ids came.
    RunCase sparse {"sparse ids, then covered", {}};
    for (int id : {-4, 1'000'000, 5000, -1, 2'000'000'000})
        sparse.steps.push_back({Step::Set, id, id / 2});
    sparse.steps.push_back({Step::Remove, -1, 0});
    sparse.steps.push_back({Step::Set, 0, 1});
    for (int id = 1; id < 4200; id += 2)
        sparse.steps.push_back({Step::Set, id, -id});
    sparse.steps.push_back({Step::Remove, 5000, 0});
    sparse.steps.push_back({Step::Set, 5000, 9});
    sparse.steps.push_back({Step::Remove, 1'000'000, 0});
    runs.push_back(sparse);
    return runs;
}

} // namespace slotted

TEST(SlottedDict, AnswersAsTheDictThroughARun)
{
    using namespace slotted;
    for (const RunCase& run : Runs()) {
        SCOPED_TRACE(run.name);
        SlottedDict<int> table;
        Dict<int, int> reference;
        std::vector<int> ids;
        for (int id = -8; id < 4300; ++id)
            ids.push_back(id);
        for (const Step& step : run.steps) {
            ids.push_back(step.id);
            switch (step.kind) {
            case Step::Set:
                EXPECT_EQ(table.Set(step.id, step.value), reference.Set(step.id, step.value));
                break;
            case Step::Remove:
                table.Remove(step.id);
                reference.Remove(step.id);
                break;
            case Step::Clear:
                table.Clear();
                reference.Clear();
                break;
            }
        }
        ExpectSameAs(table, reference, ids);
    }
}

TEST(SlottedDict, ValuesStayPutAndAbsentIdsThrow)
{
    using slotted::SlottedDict;
    SlottedDict<int> table;
    table.Set(3, 30);
    table.Set(-7, 70);
    int* three = &table.Get(3);
    int* negative = &table.Get(-7);
    for (int id = 4; id < 9000; ++id)
        table.Set(id, id);
    table.Set(3, 31);
    EXPECT_EQ(&table.Get(3), three);
    EXPECT_EQ(*three, 31);
    EXPECT_EQ(&table.Get(-7), negative);

    table.Remove(3);
    EXPECT_FALSE(table.Contains(3));
    EXPECT_THROW(table.Get(3), ZTools::LookupError);
    EXPECT_THROW(table.Get(9000), ZTools::LookupError);
    EXPECT_THROW(table.Get(-8), ZTools::LookupError);
}

} // namespace
