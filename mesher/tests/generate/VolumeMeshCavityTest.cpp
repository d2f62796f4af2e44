/*
 * Checks three queries on a cavity's faces: the cluster reached from one face, a point inside all
 * their planes, and the choice of a face to remove by angle. Each test loads a small region and
 * reads the mesher's fields directly. The last depends on call order, since closing a face changes
 * the front and the dictionary carries earlier picks into later calls.
 */
#include "mesher/generate/VolumeMesh.h"
#include "mesher/tests/generate/VolumeMeshChecks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using Msh3D::VolumeMesh;
using ZTools::Trivex;

// Two cubes side by side in one mesher: two separate cavities.
ZTools::FemModel TwoCubes()
{
    ZTools::FemModel model = VolumeMeshTesting::CubeRegion();
    const ZTools::FemModel other = VolumeMeshTesting::CubeRegion();
    // A cube's node ids lie between 1 and 64, so adding 100 keeps the two sets apart and id < 100
    // marks the first cube.
    for (const auto entry : other.nodes)
        model.AddNode(entry.key + 100, entry.value.position + Trivex(10, 0, 0), 0);
    for (const auto entry : other.elems) {
        ZTools::List<int> ids;
        for (int id : entry.value.nodes)
            ids.Append(id + 100);
        // One cube has 108 triangles, so an offset of 100 would use elements 101 to 108 twice.
        model.AddElem(entry.key + 1000, 1, 8, ids);
    }
    return model;
}

TEST(VolumeMeshCavity, FrontClusterStaysInItsCavity)
{
    VolumeMesh mesh;
    mesh.LoadRegion(TwoCubes());
    ASSERT_EQ(mesh.faces.Count(), 216);
    for (const auto entry : mesh.faces) {
        const ZTools::List<int> cluster = mesh.FrontCluster(entry.value);
        ASSERT_EQ(cluster.Count(), 108);
        const bool first = entry.value.vertices[0]->id < 100;
        for (int id : cluster)
            EXPECT_EQ(mesh.faces.Get(id).vertices[0]->id < 100, first);
        const Trivex centre = mesh.WeightedCentroid(cluster);
        EXPECT_NEAR((centre - Trivex(first ? 1.5 : 11.5, 1.5, 1.5)).Length(), 0.0, 1e-12);
        // One seed face is tried; `first` fits the checks to whichever cube it comes from.
        break;
    }
}

TEST(VolumeMeshCavity, KernelPointOfConvexCavities)
{
    for (bool cube : {false, true}) {
        SCOPED_TRACE(cube ? "cube" : "tetrahedron");
        VolumeMesh mesh;
        mesh.LoadRegion(cube ? VolumeMeshTesting::CubeRegion() : VolumeMeshTesting::TetRegion(1.0));
        mesh.mode = 1;
        ZTools::List<int> all;
        for (const auto entry : mesh.faces)
            all.Append(entry.key);
        const VolumeMesh::KernelPointResult kernel = mesh.CavityKernelPoint(all);
        ASSERT_TRUE(kernel.found);
        for (int id : all) {
            const VolumeMesh::Face& face = mesh.faces.Get(id);
            EXPECT_GT(face.normal.Dot(kernel.point) + face.planeOffset, 0.0);
        }
        // Symmetry fixes the cube's point; the tetrahedron's need only lie strictly inside.
        if (cube) {
            EXPECT_NEAR((kernel.point - Trivex(1.5, 1.5, 1.5)).Length(), 0.0, 1e-12);
        }
    }
}

TEST(VolumeMeshCavity, RemovalByAngleNeedsAnElementBehind)
{
    VolumeMesh mesh;
    mesh.LoadRegion(VolumeMeshTesting::BipyramidRegion());
    mesh.mode = 1;
    ZTools::List<int> all;
    for (const auto entry : mesh.faces)
        all.Append(entry.key);
    ZTools::Dict<int, int> used;
    EXPECT_EQ(mesh.ChooseRemovalFaceByAngle(all, used).faceId, -1);
    EXPECT_TRUE(used.Contains(-1));

    const std::array<int, 3> lower{1, 2, 5};
    const int face = *mesh.faceIdByKey.Find(VolumeMesh::KeyOf(3, lower.data()));
    // Vertices 1, 2, 5 and 3 span the whole lower half, so triangle 1, 2, 3 becomes the only front
    // face with an element behind it.
    const int opened = mesh.CloseFaceWithVertex(mesh.faces.Get(face), mesh.vertices.Get(3));
    ZTools::List<int> front;
    for (const auto entry : mesh.faces)
        front.Append(entry.key);
    ZTools::Dict<int, int> fresh;
    const VolumeMesh::AngleChoice choice = mesh.ChooseRemovalFaceByAngle(front, fresh);
    EXPECT_EQ(choice.faceId, opened);
    EXPECT_TRUE(fresh.Contains(opened));
    // `fresh` already holds the opened face, so nothing is left to choose.
    EXPECT_EQ(mesh.ChooseRemovalFaceByAngle(front, fresh).faceId, -1);
}

} // namespace
