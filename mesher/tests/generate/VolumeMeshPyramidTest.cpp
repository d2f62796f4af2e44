/*
 * Meshes a cube of side 3 with quadrilaterals on some or all of its sides and checks that the
 * elements fill it exactly. GeneratePyramids has to come first: it covers the quadrilaterals and
 * leaves a front of triangles, which AdvanceFront then fills with tetrahedra.
 */
#include "mesher/generate/VolumeMesh.h"
#include "mesher/tests/generate/VolumeMeshChecks.h"

#include <gtest/gtest.h>

namespace {

using Msh3D::VolumeMesh;
using ZTools::Trivex;

double CornerTetVolume(const VolumeMesh& mesh, int a, int b, int c, int d)
{
    const Trivex p0 = mesh.vertices.Get(a).position;
    return (mesh.vertices.Get(b).position - p0)
               .Cross(mesh.vertices.Get(c).position - p0)
               .Dot(mesh.vertices.Get(d).position - p0)
        / 6.0;
}

TEST(VolumeMeshPyramid, QuadrilateralsGetPyramidsAndTheRestFillsUp)
{
    struct Case {
        const char* why;
        int quadAxes;
        int quads;
    };
    // quadAxes works as a bit mask with one bit per axis, and each axis brings two opposite sides
    // of 9 quadrilaterals: 3 sets two bits and gives 2 * 18 = 36.
    const Case table[] = {
        {"two opposite sides of quadrilaterals", 1, 18},
        {"two sides meeting at an edge", 3, 36},
        {"every side", 7, 54},
    };
    for (const Case& row : table) {
        SCOPED_TRACE(row.why);
        VolumeMesh mesh;
        mesh.LoadRegion(VolumeMeshTesting::CubeRegion(0.0, row.quadAxes));
        mesh.GeneratePyramids();
        for (const auto entry : mesh.faces)
            EXPECT_EQ(entry.value.CornerCount(), 3) << "face " << entry.key;
        EXPECT_EQ(mesh.pyramidNodes.Count(), row.quads);
        mesh.AdvanceFront(0, 0);
        EXPECT_EQ(mesh.faces.Count(), 0);
        double volume = 0.0;
        for (const auto entry : mesh.pyramidNodes) {
            const auto& c = entry.value;
            // The diagonal from corner 0 to corner 2 of the base splits the pyramid into two
            // tetrahedra that share the apex c[4].
            const double first = CornerTetVolume(mesh, c[0], c[1], c[2], c[4]);
            const double second = CornerTetVolume(mesh, c[0], c[2], c[3], c[4]);
            EXPECT_GT(first, 0.0);
            EXPECT_GT(second, 0.0);
            volume += first + second;
        }
        for (const auto entry : mesh.tetNodes) {
            const auto& c = entry.value;
            const double v = CornerTetVolume(mesh, c[0], c[1], c[2], c[3]);
            EXPECT_GT(v, 0.0);
            volume += v;
        }
        EXPECT_NEAR(volume, 27.0, 27e-9);
    }
}

} // namespace
