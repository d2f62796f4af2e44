/*
 * Runs the front advance on small closed regions and checks the result by geometry, not against a
 * stored mesh. LoadRegion sets up the front, AdvanceFront builds tetrahedra until no face is left,
 * and the test then adds up the volumes and counts how often each triangle occurs. Two further
 * tests make the advance end in an exception, once at the element limit and once on a front with a
 * hole.
 */
#include "mesher/generate/VolumeMesh.h"
#include "mesher/tests/generate/VolumeMeshChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {

using Msh3D::VolumeMesh;
using ZTools::Trivex;

struct AdvanceCase {
    const char* name;
    ZTools::FemModel (*region)();
    double volume;
};

// The table's pointer type takes no arguments, so TetRegion with its argument needs this wrapper.
ZTools::FemModel AdvanceTet() { return VolumeMeshTesting::TetRegion(1.0); }
ZTools::FemModel AdvanceBipyramid() { return VolumeMeshTesting::BipyramidRegion(); }
ZTools::FemModel AdvanceCube() { return VolumeMeshTesting::CubeRegion(); }

TEST(VolumeMeshAdvance, FrontClosesIntoPositiveTetrahedraThatFillTheRegion)
{
    const AdvanceCase table[] = {
        {"tetrahedron", AdvanceTet, 1.0 / 6.0},
        {"bipyramid", AdvanceBipyramid, 1.0 / 3.0},
        {"cube", AdvanceCube, 27.0},
    };
    for (const AdvanceCase& row : table) {
        SCOPED_TRACE(row.name);
        VolumeMesh mesh;
        const ZTools::FemModel region = row.region();
        mesh.LoadRegion(region);
        mesh.AdvanceFront(0, 0);
        EXPECT_EQ(mesh.faces.Count(), 0);
        ASSERT_GT(mesh.tetNodes.Count(), 0);

        // Every element face lies either on one input face (from inside) or
        // between two elements.
        std::map<std::vector<int>, int> sides;
        double volume = 0.0;
        for (const auto entry : mesh.tetNodes) {
            const auto& c = entry.value;
            const Trivex p0 = mesh.vertices.Get(c[0]).position;
            // The triple product is six times the signed volume: the origin and the three unit
            // points give 1/6, and swapping two corners gives -1/6.
            const double v = (mesh.vertices.Get(c[1]).position - p0)
                                 .Cross(mesh.vertices.Get(c[2]).position - p0)
                                 .Dot(mesh.vertices.Get(c[3]).position - p0)
                / 6.0;
            EXPECT_GT(v, 0.0) << "element " << entry.key;
            volume += v;
            static constexpr int kFaces[4][3] = {{0, 1, 2}, {1, 3, 2}, {3, 0, 2}, {1, 0, 3}};
            for (const auto& f : kFaces) {
                std::vector<int> key{c[f[0]], c[f[1]], c[f[2]]};
                // Two neighbours may list their common face in different orders; sorting gives
                // both the same key.
                std::sort(key.begin(), key.end());
                sides[key] += 1;
            }
        }
        EXPECT_NEAR(volume, row.volume, 1e-9 * row.volume);
        std::set<std::vector<int>> boundary;
        for (const auto entry : region.elems) {
            std::vector<int> key(entry.value.nodes.begin(), entry.value.nodes.begin() + 3);
            std::sort(key.begin(), key.end());
            boundary.insert(key);
        }
        for (const auto& [key, count] : sides)
            EXPECT_EQ(count, boundary.count(key) ? 1 : 2);
        // The loop above sees only triangles that occur in elements, so an input face that no
        // element uses has to be looked for from this side.
        for (const auto& key : boundary)
            EXPECT_EQ(sides.count(key), 1u);
    }
}

TEST(VolumeMeshAdvance, ElementLimitStopsTheLoop)
{
    VolumeMesh mesh;
    mesh.LoadRegion(VolumeMeshTesting::CubeRegion());
    mesh.maxElements = 5;
    EXPECT_THROW(mesh.AdvanceFront(0, 0), VolumeMesh::MaxGeneratedElementsError);
    // The bound allows one element past the limit of 5 before the advance stops.
    EXPECT_LE(mesh.tetNodes.Count(), 6);
}

TEST(VolumeMeshAdvance, FrontWithAHoleFailsInsteadOfGrowingOutward)
{
    // Without the side face 1 the front is open: it used to grow out through
    // the hole, one vertex after another, until memory ran out.
    VolumeMesh mesh;
    mesh.LoadRegion(VolumeMeshTesting::CubeRegion());
    mesh.CloseFace(1, 0);
    EXPECT_THROW(mesh.AdvanceFront(0, 0), VolumeMesh::MeshingFailure);
    for (const auto entry : mesh.vertices)
        for (int axis = 0; axis < 3; ++axis) {
            // The cube runs from 0 to 3 on each axis, so vertices made before the failure may lie
            // at most 0.1 outside it.
            EXPECT_GE(entry.value.position[axis], -0.1);
            EXPECT_LE(entry.value.position[axis], 3.1);
        }
}

} // namespace
