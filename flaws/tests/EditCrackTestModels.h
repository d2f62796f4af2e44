#pragma once
#include "flaws/EditCrackGeom.h"
#include "flaws/FlawGeometry.h"
#include "flaws/tests/FlawTestPatches.h"
#include "geometry/SearchTreeSpline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace ZTools {

/// Vertex id of grid point (i, j) of a grid with nx cells along x.
inline int GridVertexId(int i, int j, int nx)
{
    return 1 + i + j * (nx + 1);
}

/// A crack over nx × ny unit cells in the plane z = height(x, y) (flat patches
/// through the corners), two triangles per cell, faces counter-clockwise seen
/// from +z. `cellOrder` (cell indices i + j·nx) sets the order of the patches.
inline FlawGeometry GridCrack(int nx, int ny, std::function<double(double, double)> height = {},
                              std::vector<int> cellOrder = {})
{
    FlawGeometry flaw(FlawGeometry::GenericCrack, TemplateParams());
    auto point = [&](int i, int j) {
        return Trivex(i, j, height ? height(i, j) : 0.0);
    };
    if (cellOrder.empty()) {
        for (int c = 0; c < nx * ny; ++c)
            cellOrder.push_back(c);
    }
    for (int cell : cellOrder) {
        const int i = cell % nx;
        const int j = cell / nx;
        const int a = GridVertexId(i, j, nx), b = GridVertexId(i + 1, j, nx);
        const int c = GridVertexId(i + 1, j + 1, nx), d = GridVertexId(i, j + 1, nx);
        flaw.AddPatch(a, b, c, FlatFlawPatch(point(i, j), point(i + 1, j), point(i + 1, j + 1)));
        flaw.AddPatch(a, c, d, FlatFlawPatch(point(i, j), point(i + 1, j + 1), point(i, j + 1)));
    }
    flaw.RebuildVertices();
    return flaw;
}

/// The front along the grid row j = 0, from x = 0 to x = nx.
inline List<int> BottomRowFront(int nx)
{
    List<int> front;
    for (int i = 0; i <= nx; ++i)
        front.Append(GridVertexId(i, 0, nx));
    return front;
}

/// V - E + F of the model.
inline int EulerCharacteristic(const EditCrackGeom& model)
{
    return model.vertices.Count() - model.edges.Count() + model.faces.Count();
}

/// Checks the model's bookkeeping: every face is in the use list of its three
/// edges and the face lists of its three vertices, its triple is registered,
/// no edge has more than two uses and no use names a missing face.
inline void ExpectConsistentModel(const EditCrackGeom& model)
{
    for (auto entry : model.faces) {
        int ids[3];
        model.FaceVertices(entry.key, ids);
        EXPECT_TRUE(model.faceIds.Contains(EditCrackGeom::SortedTriple(ids[0], ids[1], ids[2])));
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(model.vertices.Contains(ids[i]));
            const List<int>& faces = model.vertexFaces.Get(ids[i]);
            EXPECT_TRUE(std::find(faces.begin(), faces.end(), entry.key) != faces.end());
            const List<int> uses = model.EdgeFaces(entry.value.edge[i]);
            const int expected = entry.value.edge[i] > 0 ? entry.key : -entry.key;
            EXPECT_TRUE(std::find(uses.begin(), uses.end(), expected) != uses.end());
        }
    }
    for (auto entry : model.edges) {
        const List<int> uses = model.EdgeFaces(entry.key);
        EXPECT_GE(uses.Count(), 1);
        EXPECT_LE(uses.Count(), 2) << "edge " << entry.key << " is non-manifold";
        for (int use : uses)
            EXPECT_NE(model.FindFace(std::abs(use)), nullptr);
    }
}

/// The front chains as (front id, sorted vertex ids) for comparisons that do not
/// depend on where a chain starts.
inline std::vector<std::pair<int, std::vector<int>>> ChainVertexSets(const EditCrackGeom& model)
{
    std::vector<std::pair<int, std::vector<int>>> sets;
    for (const EditCrackGeom::FrontChain& chain : model.FrontChains()) {
        std::set<int> ids(chain.second.begin(), chain.second.end());
        sets.emplace_back(chain.first, std::vector<int>(ids.begin(), ids.end()));
    }
    std::sort(sets.begin(), sets.end());
    return sets;
}

/// The closed surface of the box [lo, hi] as twelve flat patches, outward normals.
inline std::unique_ptr<SearchTreeSpline> EditCrackBoxBody(const Trivex& lo, const Trivex& hi)
{
    auto tree = std::make_unique<SearchTreeSpline>();
    auto corner = [&](int k) { return Trivex(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z); };
    // Each side as a quad of corner indices, counter-clockwise seen from outside.
    const int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    int id = 1;
    for (const auto& side : sides) {
        const int triangles[2][3] = {{side[0], side[1], side[2]}, {side[0], side[2], side[3]}};
        for (const auto& t : triangles) {
            tree->ids.Append(id);
            tree->patches.Set(id, ZTools::FlatFlawPatch(corner(t[0]), corner(t[1]), corner(t[2])));
            ++id;
        }
    }
    tree->BuildTree();
    return tree;
}

inline void ExpectEditPoint(const Trivex& actual, const Trivex& expected, double tolerance = 1e-12)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace ZTools
