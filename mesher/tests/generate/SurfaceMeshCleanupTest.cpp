#include "mesher/generate/SurfaceMesher.h"
#include "mesher/tests/generate/SurfaceMesherFixtures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace {

using Msh3D::BaseSurfaceMesher;
using Msh3D::SurfaceMesher;
using ZTools::List;
using ZTools::Trivex;
using namespace Msh3D::SurfaceTesting;

using Element = BaseSurfaceMesher::Element;

// A mesher with hand-made nodes and triangles over the flat square [0, 10]².
struct HandMesh {
    SurfaceMesher mesher;

    HandMesh()
    {
        mesher.AddPatch(FlatPatch(Trivex(0, 10, 0), Trivex(0, 0, 0), Trivex(10, 0, 0)), Trivex(1, 1, 1));
        mesher.AddPatch(FlatPatch(Trivex(0, 10, 0), Trivex(10, 0, 0), Trivex(10, 10, 0)), Trivex(1, 1, 1));
        mesher.BuildPatchTree();
    }
    void Node(int id, double x, double y, bool fixed) { mesher.nodes.Set(id, {Trivex(x, y, 0), fixed}); }
    // A fan around the node `centre` over the ring of node ids, counter-clockwise.
    void Fan(int centre, const List<int>& ring)
    {
        for (int i = 0; i < ring.Count(); ++i)
            mesher.elements.Append(Element{{centre, ring[i], ring[(i + 1) % ring.Count()]}});
    }
    Trivex Position(int id) { return mesher.nodes.Get(id).position; }
};

TEST(SurfaceMeshCleanup, FreeNodeOfDegreeThreeIsMergedAway)
{
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed centre" : "free centre");
        HandMesh hand;
        hand.Node(1, 0, 0, true);
        hand.Node(2, 2, 0, true);
        hand.Node(3, 1, 2, true);
        hand.Node(4, 1, 0.7, fixed);
        hand.mesher.elements = {Element{{1, 2, 4}}, Element{{2, 3, 4}}, Element{{3, 1, 4}}};
        const List<Element> before = hand.mesher.elements;
        hand.mesher.RemoveDegreeThreeNodes();
        if (fixed) {
            EXPECT_EQ(hand.mesher.elements[0], before[0]);
            EXPECT_EQ(hand.mesher.elements[2], before[2]);
            continue;
        }
        EXPECT_EQ(hand.mesher.elements[0], (Element{{1, 2, 3}}));
        EXPECT_TRUE(hand.mesher.elements[1].Deleted());
        EXPECT_TRUE(hand.mesher.elements[2].Deleted());
        EXPECT_TRUE(hand.mesher.nodes.Contains(4));
    }
}

TEST(SurfaceMeshCleanup, SmoothingMovesFreeNodesTowardTheirNeighbours)
{
    HandMesh hand;
    const double ring[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    for (int i = 0; i < 8; ++i)
        hand.Node(i + 1, ring[i][0], ring[i][1], true);
    hand.Node(9, 1.3, 0.8, false);
    hand.Fan(9, {1, 2, 3, 4, 5, 6, 7, 8});
    hand.mesher.Smooth();
    EXPECT_NEAR((hand.Position(9) - Trivex(1, 1, 0)).Length(), 0.0, 1e-9);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(hand.Position(i + 1), Trivex(ring[i][0], ring[i][1], 0));
}

TEST(SurfaceMeshCleanup, SmoothingUndoesAMoveThatFlipsATriangle)
{
    // An L-shaped ring whose mean lies outside it: the move would turn the
    // triangle on the inner corner over.
    HandMesh hand;
    const double ring[6][2] = {{0, 0}, {10, 0}, {10, 1}, {1, 1}, {1, 10}, {0, 10}};
    for (int i = 0; i < 6; ++i)
        hand.Node(i + 1, ring[i][0], ring[i][1], true);
    hand.Node(7, 0.5, 0.5, false);
    hand.Fan(7, {1, 2, 3, 4, 5, 6});
    hand.mesher.Smooth();
    EXPECT_EQ(hand.Position(7), Trivex(0.5, 0.5, 0));
}

TEST(SurfaceMeshCleanup, SmoothingUndoesAMoveThatMakesASliver)
{
    // The mean of this ring lies inside it but so close to the side 1-2 that
    // the triangle on that side would fall below quality 0.1.
    HandMesh hand;
    const double ring[5][2] = {{0, 0}, {4, 0}, {2.2, 0.15}, {2, 0.15}, {1.8, 0.15}};
    for (int i = 0; i < 5; ++i)
        hand.Node(i + 1, ring[i][0], ring[i][1], true);
    hand.Node(6, 2, 0.1, false);
    hand.Fan(6, {1, 2, 3, 4, 5});
    const Trivex mean = (hand.Position(1) + hand.Position(2) + hand.Position(3) + hand.Position(4)
                         + hand.Position(5)) / 5.0;
    ASSERT_LT(BaseSurfaceMesher::TriangleQuality(mean, hand.Position(1), hand.Position(2)), 0.1);
    hand.mesher.Smooth();
    EXPECT_EQ(hand.Position(6), Trivex(2, 0.1, 0));
}

} // namespace

namespace {

// A mesh of the square [0, 10]² that nothing regular hides a fault in: a 7-by-7 grid whose
// inner nodes are shifted, each cell cut along either diagonal, and every fifth triangle
// split at its centroid by a free node of degree three (one of them fixed). Node ids run
// from `firstId` in steps of `idStep`, in the order the nodes are made.
struct IrregularMesh {
    HandMesh hand;
    List<int> ids;

    IrregularMesh(int firstId, int idStep)
    {
        constexpr int n = 7;
        constexpr double h = 10.0 / (n - 1);
        std::uint32_t state = 12345u;
        auto next = [&state] {
            state = state * 1103515245u + 12345u;
            return double((state >> 8) & 0xffff) / 65536.0;
        };
        auto newNode = [&](double x, double y, bool fixed) {
            const int id = firstId + ids.Count() * idStep;
            hand.Node(id, x, y, fixed);
            ids.Append(id);
            return id;
        };
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                const bool inner = i > 0 && j > 0 && i < n - 1 && j < n - 1;
                const double dx = inner ? (next() - 0.5) * 0.6 * h : 0.0;
                const double dy = inner ? (next() - 0.5) * 0.6 * h : 0.0;
                newNode(i * h + dx, j * h + dy, !inner);
            }
        }
        int triangles = 0;
        auto addTriangle = [&](int a, int b, int c) {
            if (++triangles % 5 != 0) {
                hand.mesher.elements.Append(Element{{a, b, c}});
                return;
            }
            const Trivex centre = (hand.Position(a) + hand.Position(b) + hand.Position(c)) / 3.0;
            const int m = newNode(centre[0], centre[1], triangles == 25);
            hand.mesher.elements.Append(Element{{a, b, m}});
            hand.mesher.elements.Append(Element{{b, c, m}});
            hand.mesher.elements.Append(Element{{c, a, m}});
        };
        for (int i = 0; i + 1 < n; ++i) {
            for (int j = 0; j + 1 < n; ++j) {
                const int p00 = ids[i * n + j], p10 = ids[(i + 1) * n + j];
                const int p01 = ids[i * n + j + 1], p11 = ids[(i + 1) * n + j + 1];
                if (next() < 0.5) {
                    addTriangle(p00, p10, p11);
                    addTriangle(p00, p11, p01);
                } else {
                    addTriangle(p00, p10, p01);
                    addTriangle(p10, p11, p01);
                }
            }
        }
    }

    // FNV-1a over the elements in order and every node's position bits in the order made.
    std::uint64_t Digest()
    {
        std::uint64_t hash = 14695981039346656037ull;
        auto mix = [&hash](std::uint64_t value) {
            for (int b = 0; b < 8; ++b) {
                hash ^= (value >> (8 * b)) & 0xff;
                hash *= 1099511628211ull;
            }
        };
        for (const Element& element : hand.mesher.elements)
            for (int node : element.nodes)
                mix(std::uint64_t(std::int64_t(node)));
        for (int id : ids) {
            const Trivex p = hand.Position(id);
            for (int a = 0; a < 3; ++a)
                mix(std::bit_cast<std::uint64_t>(p[a]));
        }
        return hash;
    }
};

struct CleanupCase {
    const char* name;
    int firstId;
    int idStep;
    std::uint64_t afterRemoval;
    std::uint64_t afterSmoothing;
};

// The node ids decide the order the passes take the nodes in, and so where they end up:
// digests of the results as the node tables of lists by id made them.
const CleanupCase kCleanupCases[] = {
    {"dense ids", 1, 1, 0xeb7f11c753365f61ull, 0x009934ea0a194c27ull},
    {"ids from 500", 500, 3, 0x9a2632e6f6d3deecull, 0x057d00735bc6135cull},
    {"scattered ids", 7, 999983, 0x78571d0ae61df3e1ull, 0xfe86971114a5a368ull},
};

TEST(SurfaceMeshCleanup, IrregularMeshCleansUpAsPinned)
{
    for (const CleanupCase& c : kCleanupCases) {
        SCOPED_TRACE(c.name);
        IrregularMesh mesh(c.firstId, c.idStep);
        mesh.hand.mesher.RemoveDegreeThreeNodes();
        EXPECT_EQ(mesh.Digest(), c.afterRemoval);
        mesh.hand.mesher.Smooth();
        EXPECT_EQ(mesh.Digest(), c.afterSmoothing);
    }
}

} // namespace
