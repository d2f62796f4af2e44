#pragma once
// Consistency checks and small region models for the volume mesher's tests.
#include "femodel/FemModel.h"
#include "mesher/generate/VolumeMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace VolumeMeshTesting {

using Msh3D::VolumeMesh;
using ZTools::Trivex;

/// Every open face is keyed, uses live edges in its stated direction and sits
/// once in each of its edges' rings; every edge ring holds only faces that use
/// the edge; neighbours point back; use counts equal the live edges at a vertex.
inline ::testing::AssertionResult FrontIsConsistent(const VolumeMesh& mesh)
{
    for (const auto entry : mesh.faces) {
        const VolumeMesh::Face& face = entry.value;
        if (face.id != entry.key)
            return ::testing::AssertionFailure() << "face " << entry.key << " stored with id " << face.id;
        const int* keyed = mesh.faceIdByKey.Find(VolumeMesh::KeyOf(face));
        if (!keyed || *keyed != face.id)
            return ::testing::AssertionFailure() << "face " << face.id << " not found by its key";
        if (face.keySlot != keyed)
            return ::testing::AssertionFailure() << "face " << face.id << " holds another key's entry";
        if (face.queueHandle) {
            // The queue compares the ranks its entries hold, not the faces.
            const VolumeMesh::QueuedFace* queued = mesh.frontQueue.EntryOf(face.queueHandle);
            const VolumeMesh::QueuedFace now(&face);
            if (!queued || queued->id != face.id)
                return ::testing::AssertionFailure() << "face " << face.id << " has a dead queue handle";
            if (queued->sharpestAngle != now.sharpestAngle || queued->area != now.area
                || queued->failCount != now.failCount || queued->generation != now.generation)
                return ::testing::AssertionFailure() << "face " << face.id << " is queued under an old rank";
        }
        const int count = face.CornerCount();
        for (int i = 0; i < count; ++i) {
            const VolumeMesh::Edge* edge = mesh.edges.Find(std::abs(face.edges[i]));
            if (!edge)
                return ::testing::AssertionFailure() << "face " << face.id << " side " << i << " has no edge";
            const VolumeMesh::Vertex* from = face.edges[i] > 0 ? edge->start : edge->end;
            const VolumeMesh::Vertex* to = face.edges[i] > 0 ? edge->end : edge->start;
            if (from != face.vertices[i] || to != face.vertices[(i + 1) % count])
                return ::testing::AssertionFailure() << "face " << face.id << " side " << i << " edge runs elsewhere";
            const int signedId = face.edges[i] > 0 ? face.id : -face.id;
            int seen = 0;
            for (const VolumeMesh::RingNode* node = edge->faceRing; node; node = node->next)
                seen += node->faceId == signedId;
            if (seen != 1)
                return ::testing::AssertionFailure()
                    << "face " << signedId << " is " << seen << " times in the ring of edge " << edge->id;
            if (face.neighbours[i] != 0) {
                const int j = face.neighbourEdge[i];
                const VolumeMesh::Face* other = mesh.faces.Find(std::abs(face.neighbours[i]));
                if (!other || j > 3 || other->neighbours[j] != face.id || other->neighbourEdge[j] != i
                    || std::abs(other->edges[j]) != edge->id)
                    return ::testing::AssertionFailure() << "face " << face.id << " side " << i
                                                         << ": neighbour " << face.neighbours[i] << " is not mutual";
            }
        }
    }
    ZTools::Dict<int, int> ends;
    for (const auto entry : mesh.edges) {
        const VolumeMesh::Edge& edge = entry.value;
        if (!edge.faceRing)
            return ::testing::AssertionFailure() << "edge " << edge.id << " has an empty ring";
        const int* keyed = mesh.edgeIdByKey.Find(ZTools::SortedPair(edge.start->id, edge.end->id));
        if (!keyed || *keyed != edge.id)
            return ::testing::AssertionFailure() << "edge " << edge.id << " not found by its key";
        for (const VolumeMesh::RingNode* node = edge.faceRing; node; node = node->next) {
            const VolumeMesh::Face* face = mesh.faces.Find(std::abs(node->faceId));
            bool uses = false;
            for (int i = 0; face && i < face->CornerCount(); ++i)
                uses = uses || face->edges[i] == (node->faceId > 0 ? edge.id : -edge.id);
            if (!uses)
                return ::testing::AssertionFailure()
                    << "ring of edge " << edge.id << " holds face " << node->faceId << " that does not use it";
        }
        for (int id : {edge.start->id, edge.end->id}) {
            int* count = ends.Find(id);
            if (count)
                *count += 1;
            else
                ends.Set(id, 1);
        }
    }
    for (const auto entry : mesh.vertices) {
        const int* count = ends.Find(entry.key);
        if (entry.value.useCount != (count ? *count : 0))
            return ::testing::AssertionFailure() << "vertex " << entry.key << " use count " << entry.value.useCount
                                                 << ", live edges " << (count ? *count : 0);
    }
    return ::testing::AssertionSuccess();
}

/// Builds a region model from points and outward triangles (node ids from 1).
inline ZTools::FemModel RegionModel(std::initializer_list<Trivex> points,
                                    std::initializer_list<std::array<int, 3>> triangles)
{
    ZTools::FemModel model;
    int id = 1;
    for (const Trivex& p : points)
        model.AddNode(id++, p, 0);
    int elem = 1;
    for (const auto& t : triangles)
        model.AddElem(elem++, 1, 8, ZTools::List<int>{t[0], t[1], t[2]});
    return model;
}

/// The tetrahedron (a, b, c, d) with d above the x-y plane as a region: its
/// faces in the model point outward.
inline ZTools::FemModel TetRegion(double height)
{
    return RegionModel({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, height}},
                       {{1, 3, 2}, {1, 2, 4}, {2, 3, 4}, {3, 1, 4}});
}

/// The bipyramid of the triangle (1, 2, 3) in z = 0 with apexes 4 above and 5 below.
inline ZTools::FemModel BipyramidRegion()
{
    return RegionModel({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.3, 0.3, 1}, {0.3, 0.3, -1}},
                       {{1, 2, 4}, {2, 3, 4}, {3, 1, 4}, {2, 1, 5}, {3, 2, 5}, {1, 3, 5}});
}

/// The cube [0, 3]^3 with every side cut into 3 x 3 unit squares, each split
/// into two triangles, or kept whole on the sides across the axes of the bit
/// mask quadAxes; faces point outward. Node ids follow the grid.
inline ZTools::FemModel CubeRegion(double shift = 0.0, int quadAxes = 0)
{
    ZTools::FemModel model;
    auto id = [](int i, int j, int k) { return 1 + i + 4 * j + 16 * k; };
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                if (i == 0 || i == 3 || j == 0 || j == 3 || k == 0 || k == 3)
                    model.AddNode(id(i, j, k), Trivex(i + shift, j + shift / 3.0, k + shift / 7.0), 0);
    int elem = 1;
    // For each side: its axis, its level (0 or 3) and the two in-plane axes in
    // an order whose cross product points outward.
    for (int axis = 0; axis < 3; ++axis) {
        for (int level : {0, 3}) {
            int u = (axis + 1) % 3;
            int v = (axis + 2) % 3;
            if (level == 0)
                std::swap(u, v);
            for (int a = 0; a < 3; ++a) {
                for (int b = 0; b < 3; ++b) {
                    int corner[4][3];
                    const int du[4] = {0, 1, 1, 0};
                    const int dv[4] = {0, 0, 1, 1};
                    for (int c = 0; c < 4; ++c) {
                        corner[c][axis] = level;
                        corner[c][u] = a + du[c];
                        corner[c][v] = b + dv[c];
                    }
                    int ids[4];
                    for (int c = 0; c < 4; ++c)
                        ids[c] = id(corner[c][0], corner[c][1], corner[c][2]);
                    if (quadAxes & (1 << axis)) {
                        model.AddElem(elem++, 1, 10, ZTools::List<int>{ids[0], ids[1], ids[2], ids[3]});
                        continue;
                    }
                    model.AddElem(elem++, 1, 8, ZTools::List<int>{ids[0], ids[1], ids[2]});
                    model.AddElem(elem++, 1, 8, ZTools::List<int>{ids[0], ids[2], ids[3]});
                }
            }
        }
    }
    return model;
}

} // namespace VolumeMeshTesting
