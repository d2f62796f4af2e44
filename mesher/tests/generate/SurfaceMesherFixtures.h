#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Trivex.h"
#include "geometry/CubicBezSurf.h"
#include "mesher/generate/SurfaceMesher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>

namespace Msh3D::SurfaceTesting {

using ZTools::List;
using ZTools::Trivex;

/// The (u, v) of the ten control points in stored order: index i has the
/// exponents of u, v and w of its Bernstein weight.
inline void ControlParameters(int i, double& u, double& v)
{
    static constexpr int kU[10] = {0, 0, 1, 0, 1, 2, 0, 1, 2, 3};
    static constexpr int kV[10] = {3, 2, 2, 1, 1, 1, 0, 0, 0, 0};
    u = kU[i] / 3.0;
    v = kV[i] / 3.0;
}

/// The flat patch S(u, v) = u·c2 + v·c0 + w·c1; its normal is (c2 - c1) × (c0 - c1).
inline ZTools::CubicBezSurf FlatPatch(const Trivex& c0, const Trivex& c1, const Trivex& c2)
{
    Trivex points[10];
    for (int i = 0; i < 10; ++i) {
        double u = 0.0, v = 0.0;
        ControlParameters(i, u, v);
        points[i] = c2 * u + c0 * v + c1 * (1.0 - u - v);
    }
    return ZTools::CubicBezSurf(true, std::span<const Trivex>(points, 10), false);
}

/// The patch through the ten points of `shape` at the control point parameters.
inline ZTools::CubicBezSurf InterpolatingPatch(const std::function<Trivex(double, double)>& shape)
{
    Trivex points[10];
    for (int i = 0; i < 10; ++i) {
        double u = 0.0, v = 0.0;
        ControlParameters(i, u, v);
        points[i] = shape(u, v);
    }
    return ZTools::CubicBezSurf(true, std::span<const Trivex>(points, 10), true);
}

/// Area of a patch by a 64-by-64 midpoint rule over the parameter triangle.
inline double PatchArea(const ZTools::CubicBezSurf& patch)
{
    const int n = 64;
    double area = 0.0;
    const double h = 1.0 / n;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n - i; ++j) {
            // Upward cell centroid, then the downward one.
            area += patch.NormalLength((i + 1.0 / 3.0) * h, (j + 1.0 / 3.0) * h) * h * h / 2.0;
            if (i + j + 1 < n)
                area += patch.NormalLength((i + 2.0 / 3.0) * h, (j + 2.0 / 3.0) * h) * h * h / 2.0;
        }
    }
    return area;
}

/// A boundary loop under construction: node ids, positions and the surface
/// normal at each edge midpoint, from which the inward directions follow.
struct LoopBuilder {
    List<int> ids;
    List<Trivex> positions;

    void Add(int id, const Trivex& p)
    {
        ids.Append(id);
        positions.Append(p);
    }
    /// normalise(n × edge) for every edge, n from the normal function at the chord midpoint.
    List<Trivex> Directions(const std::function<Trivex(const Trivex&)>& normalAt) const
    {
        List<Trivex> directions;
        for (int j = 0; j < positions.Count(); ++j) {
            const Trivex& a = positions[j];
            const Trivex& b = positions[(j + 1) % positions.Count()];
            directions.Append(normalAt((a + b) * 0.5).Cross(b - a).Normalized());
        }
        return directions;
    }
};

/// Adds the loops' nodes (tags 0 and 1, as the front end passes them) and the loops.
inline void FeedLoops(SurfaceMesher& mesher, const List<LoopBuilder>& loops,
                      const std::function<Trivex(const Trivex&)>& normalAt)
{
    List<List<int>> ids;
    List<List<Trivex>> directions;
    for (const LoopBuilder& loop : loops) {
        for (int i = 0; i < loop.ids.Count(); ++i)
            mesher.AddNode(loop.ids[i], loop.positions[i], 0, 1);
        ids.Append(loop.ids);
        directions.Append(loop.Directions(normalAt));
    }
    mesher.SetLoops(ids, directions);
}

/// Builds the mesher's front from its input as an attempt 0 would, after the patch tree.
inline void StartFront(SurfaceMesher& mesher, int firstNewNodeId)
{
    mesher.BuildPatchTree();
    ZTools::Dict<int, BaseSurfaceMesher::MeshNode> fixed;
    for (const auto entry : mesher.inputNodes)
        fixed.Set(entry.key, {entry.value.position, true});
    mesher.InitFront(fixed, mesher.loops, mesher.loopDirections, firstNewNodeId, 0);
}

/// Points from a to b in n equal steps, a included, b not.
inline void AddSide(LoopBuilder& loop, int& nextId, const Trivex& a, const Trivex& b, int n)
{
    for (int i = 0; i < n; ++i)
        loop.Add(nextId++, a + (b - a) * (static_cast<double>(i) / n));
}

/// A face meshed by a SurfaceMesher: the outputs and what the checks need.
struct FaceMesh {
    ZTools::Dict<int, Trivex> nodes;
    List<BaseSurfaceMesher::Element> elements;
};

inline double TriangleArea(const FaceMesh& mesh, const BaseSurfaceMesher::Element& e)
{
    const Trivex& a = mesh.nodes.Get(e.nodes[0]);
    return 0.5 * (mesh.nodes.Get(e.nodes[1]) - a).Cross(mesh.nodes.Get(e.nodes[2]) - a).Length();
}

inline double MeshArea(const FaceMesh& mesh)
{
    double area = 0.0;
    for (const auto& e : mesh.elements)
        area += TriangleArea(mesh, e);
    return area;
}

/// Conformity of a face mesh with its boundary loops: boundary nodes keep
/// their positions; every triangle runs counter-clockwise about the surface
/// normal; every boundary edge is used once in loop direction and every other
/// edge twice in opposite directions; V - E + F equals `euler`; new nodes lie
/// above newNodeBase.
inline void ExpectConformingMesh(const FaceMesh& mesh, const List<LoopBuilder>& loops,
                                 const std::function<Trivex(const Trivex&)>& normalAt, int newNodeBase, int euler)
{
    ZTools::Dict<int, int> boundary;
    for (const LoopBuilder& loop : loops) {
        for (int i = 0; i < loop.ids.Count(); ++i) {
            boundary.Set(loop.ids[i], 0);
            const Trivex* p = mesh.nodes.Find(loop.ids[i]);
            ASSERT_NE(p, nullptr) << "boundary node " << loop.ids[i];
            EXPECT_EQ(*p, loop.positions[i]) << "boundary node " << loop.ids[i];
        }
    }
    ZTools::Dict<ZTools::UPair<int>, int> directed;
    ZTools::Dict<int, int> used;
    for (const auto& e : mesh.elements) {
        const Trivex& a = mesh.nodes.Get(e.nodes[0]);
        const Trivex& b = mesh.nodes.Get(e.nodes[1]);
        const Trivex& c = mesh.nodes.Get(e.nodes[2]);
        EXPECT_GT((b - a).Cross(c - a).Dot(normalAt((a + b + c) / 3.0)), 0.0)
            << "triangle " << e.nodes[0] << " " << e.nodes[1] << " " << e.nodes[2];
        for (int j = 0; j < 3; ++j) {
            const ZTools::UPair<int> key {e.nodes[j], e.nodes[(j + 1) % 3]};
            int* count = directed.Find(key);
            EXPECT_EQ(count, nullptr) << "edge " << key.first << "-" << key.second << " used twice in one direction";
            directed.Set(key, 1);
            used.Set(e.nodes[j], 0);
        }
    }
    int undirectedEdges = 0;
    for (const auto entry : directed) {
        const ZTools::UPair<int> reverse {entry.key.second, entry.key.first};
        if (directed.Contains(reverse)) {
            if (entry.key.first < entry.key.second)
                ++undirectedEdges;
            continue;
        }
        ++undirectedEdges;
        // A single-use edge must be a boundary edge in loop direction.
        bool onLoop = false;
        for (const LoopBuilder& loop : loops)
            for (int i = 0; i < loop.ids.Count(); ++i)
                onLoop = onLoop
                    || (loop.ids[i] == entry.key.first && loop.ids[(i + 1) % loop.ids.Count()] == entry.key.second);
        EXPECT_TRUE(onLoop) << "open edge " << entry.key.first << "-" << entry.key.second;
    }
    for (const LoopBuilder& loop : loops)
        for (int i = 0; i < loop.ids.Count(); ++i)
            EXPECT_TRUE(directed.Contains({loop.ids[i], loop.ids[(i + 1) % loop.ids.Count()]}))
                << "boundary edge " << loop.ids[i] << " unused";
    EXPECT_EQ(used.Count() - undirectedEdges + mesh.elements.Count(), euler);
    for (const auto entry : mesh.nodes) {
        if (!boundary.Contains(entry.key)) {
            EXPECT_GT(entry.key, newNodeBase);
        }
    }
}

} // namespace Msh3D::SurfaceTesting
