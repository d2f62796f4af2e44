/*
 * Tests how the volume mesher takes back work, and what its diagnostics write. The backtrack tests
 * build the lower half of a bipyramid and call Backtrack on the face left in the middle. On
 * success the built tetrahedron is removed and the whole region is filled from one new vertex; on
 * failure the open faces are marked and the front stays consistent. The last test compares plots
 * and an element dump with expected text.
 */
#include "base/tests/TestFiles.h"
#include "mesher/generate/VolumeMesh.h"
#include "mesher/tests/generate/VolumeMeshChecks.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

namespace {

using Msh3D::VolumeMesh;
using ZTools::Trivex;

// The volume is signed: positive when the fourth corner lies on the side to which the right-hand
// normal of the first three points, negative for a tetrahedron turned inside out.
double TetVolume(const VolumeMesh& mesh, const VolumeMesh::TetCorners& corners)
{
    const Trivex p0 = mesh.vertices.Get(corners[0]).position;
    return (mesh.vertices.Get(corners[1]).position - p0)
               .Cross(mesh.vertices.Get(corners[2]).position - p0)
               .Dot(mesh.vertices.Get(corners[3]).position - p0)
        / 6.0;
}

// The bipyramid with its lower tetrahedron built: the upper cavity is left open.
int CloseLowerTetrahedron(VolumeMesh& mesh)
{
    mesh.LoadRegion(VolumeMeshTesting::BipyramidRegion());
    mesh.mode = 1;
    const std::array<int, 3> lower{1, 2, 5};
    const int face = *mesh.faceIdByKey.Find(VolumeMesh::KeyOf(3, lower.data()));
    // Joining face 1-2-5 to vertex 3 adds one new face, 1-2-3, whose id is returned. The other two
    // sides, 2-3-5 and 1-3-5, are input faces and leave the front with it.
    return mesh.CloseFaceWithVertex(mesh.faces.Get(face), mesh.vertices.Get(3));
}

TEST(VolumeMeshBacktrack, StarShapedCavityIsRefilledFromOneVertex)
{
    VolumeMesh mesh;
    const int middle = CloseLowerTetrahedron(mesh);
    ASSERT_GT(middle, 0);
    // The closing ran in mode 1; starting from 3 shows that the 2 checked below is set by
    // Backtrack.
    mesh.mode = 3;
    EXPECT_TRUE(mesh.Backtrack(mesh.faces.Get(middle), 5, false));
    EXPECT_EQ(mesh.backtrackCount, 1);
    EXPECT_EQ(mesh.backtrackSteps, 1);
    EXPECT_EQ(mesh.mode, 2);
    EXPECT_EQ(mesh.faces.Count(), 0);
    // The bipyramid has five vertices and six faces: vertex 6 is the new one, and it forms one
    // tetrahedron with each face.
    EXPECT_EQ(mesh.vertices.Count(), 6);
    // The old tetrahedron is gone; six new ones fill the bipyramid.
    ASSERT_EQ(mesh.tetNodes.Count(), 6);
    double volume = 0.0;
    for (const auto entry : mesh.tetNodes) {
        const double v = TetVolume(mesh, entry.value);
        EXPECT_GT(v, 0.0);
        volume += v;
        EXPECT_EQ(entry.value[3], 6) << "every new tetrahedron stands on the new vertex";
    }
    EXPECT_NEAR(volume, 1.0 / 3.0, 1e-12);
}

TEST(VolumeMeshBacktrack, FailedBacktrackMarksTheCluster)
{
    VolumeMesh mesh;
    const int middle = CloseLowerTetrahedron(mesh);
    mesh.mode = 3;
    EXPECT_FALSE(mesh.Backtrack(mesh.faces.Get(middle), 0, false));
    // The lower tetrahedron used three of the six input faces; the three upper ones and the middle
    // face remain.
    EXPECT_EQ(mesh.faces.Count(), 4);
    for (const auto entry : mesh.faces)
        EXPECT_EQ(entry.value.failCount, 1);
    EXPECT_TRUE(VolumeMeshTesting::FrontIsConsistent(mesh));
}

TEST(VolumeMeshDiagnostics, PlotsChecksAndElementDump)
{
    // The mesher's streams open their plot file in the working directory when
    // first used.
    const ScratchDirectory scratch;
    VolumeMesh empty;
    std::ostringstream front;
    empty.PlotFront(front);
    EXPECT_EQ(front.str(), "f\n");

    VolumeMesh mesh;
    mesh.LoadRegion(VolumeMeshTesting::TetRegion(1.0));
    EXPECT_TRUE(mesh.CheckAdjacency("loaded"));
    std::ostringstream plot;
    mesh.plotFaceIds.Set(1, 0);
    mesh.PlotFront(plot);
    const std::string text = plot.str();
    EXPECT_NE(text.find(" 0 0.5 0\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "f\n");

    const VolumeMesh::Vertex* first[3] = {&mesh.vertices.Get(1), &mesh.vertices.Get(2), &mesh.vertices.Get(3)};
    const VolumeMesh::Vertex* second[3] = {&mesh.vertices.Get(1), &mesh.vertices.Get(2), &mesh.vertices.Get(4)};
    for (bool coincident : {true, false}) {
        std::ostringstream lines;
        VolumeMesh::PlotIntersection(lines, first, second, 1, 2, 3, coincident);
        EXPECT_NE(lines.str().find(coincident ? "a intersect_1_2_3_coincident\nf\n" : "a intersect_1_2_3_not_coicident\nf\n"),
                  std::string::npos);
    }

    // Close the tetrahedron, add a pyramid record whose apex no tetrahedron uses.
    const std::array<int, 3> bottom{1, 2, 3};
    mesh.mode = 1;
    mesh.CloseFaceWithVertex(mesh.faces.Get(*mesh.faceIdByKey.Find(VolumeMesh::KeyOf(3, bottom.data()))),
                             mesh.vertices.Get(4));
    mesh.pyramidNodes.Set(7, VolumeMesh::PyramidCorners{1, 2, 3, 4, 9});
    ZTools::Dict<int, Trivex> positions;
    for (const auto entry : mesh.vertices)
        positions.Set(entry.key, entry.value.position);
    // Vertex 9 occurs only in the pyramid record and not in the mesh, so its position has to be
    // added by hand for its NODE line.
    positions.Set(9, Trivex(0.5, 0.5, 2.0));
    TempDirectory directory;
    ASSERT_TRUE(mesh.WriteElements((directory / "elements.txt").c_str(), positions));
    // Nodes come first by rising id, then pyramids, then tetrahedra, each with its own id ahead of
    // its corners.
    EXPECT_EQ(ReadTextFile(directory / "elements.txt"),
              "NODE: 1 0 0 0\nNODE: 2 1 0 0\nNODE: 3 0 1 0\nNODE: 4 1 1 1\nNODE: 9 0.5 0.5 2\n"
              "PYR: 7 1 2 3 4 9\nTET: 1 1 2 3 4\n");
    // The parent directory does not exist, so the file cannot be opened and the failure comes back
    // as false.
    EXPECT_FALSE(mesh.WriteElements((directory / "missing/elements.txt").c_str(), positions));
}

} // namespace
