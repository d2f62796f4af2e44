#pragma once
#include "flaws/FlawGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace ZTools {

/// Calls f(u, v, weight) at the nodes of a collapsed 8 x 8 Gauss rule on the
/// parameter triangle (exact for polynomials up to degree 14; the weights sum
/// to the triangle's area 1/2).
template <class F>
void ForTriangleRule(F f)
{
    static const double x[8] = {-0.9602898564975363, -0.7966664774136267, -0.5255324099163290,
                                -0.1834346424956498, 0.1834346424956498,  0.5255324099163290,
                                0.7966664774136267,  0.9602898564975363};
    static const double w[8] = {0.1012285362903763, 0.2223810344533745, 0.3137066458778873,
                                0.3626837833783620, 0.3626837833783620, 0.3137066458778873,
                                0.2223810344533745, 0.1012285362903763};
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            const double s = 0.5 * (x[i] + 1.0), t = 0.5 * (x[j] + 1.0);
            f(s * (1.0 - t), t, 0.25 * w[i] * w[j] * (1.0 - t));
        }
    }
}

/// The ids of a list, for comparisons in tests.
inline std::vector<int> IdVector(const List<int>& ids)
{
    return std::vector<int>(ids.begin(), ids.end());
}

/// Surface area of all patches.
inline double FlawArea(const FlawGeometry& flaw)
{
    double area = 0.0;
    for (const FlawGeometry::Patch& patch : flaw.patches)
        ForTriangleRule([&](double u, double v, double weight) { area += weight * patch.surface.NormalLength(u, v); });
    return area;
}

/// (1/3) times the flux of the position through the right-hand normals: the
/// volume enclosed by a closed surface, negative when the normals point in.
inline double FlawFluxVolume(const FlawGeometry& flaw)
{
    double volume = 0.0;
    for (const FlawGeometry::Patch& patch : flaw.patches)
        ForTriangleRule([&](double u, double v, double weight) {
            volume += weight * patch.surface.Evaluate(u, v).Dot(patch.surface.Normal(u, v)) / 3.0;
        });
    return volume;
}

/// Number of directed patch edges (by corner ids) that lack their opposite
/// twin or appear more than once: 0 for a closed, consistently oriented surface.
inline int UnpairedEdges(const FlawGeometry& flaw)
{
    std::map<std::pair<int, int>, int> directed;
    for (const FlawGeometry::Patch& patch : flaw.patches)
        for (int j = 0; j < 3; ++j)
            ++directed[{patch.vertexIds[j], patch.vertexIds[(j + 1) % 3]}];
    int bad = 0;
    for (const auto& [edge, count] : directed) {
        const auto twin = directed.find({edge.second, edge.first});
        if (count != 1 || twin == directed.end() || twin->second != 1) ++bad;
    }
    return bad;
}

/// The largest distance between the two patches' curves along every shared
/// edge, sampled at five points: 0 for a watertight surface.
inline double EdgeGap(const FlawGeometry& flaw)
{
    std::map<std::pair<int, int>, std::pair<int, int>> firstUse;
    double gap = 0.0;
    for (int p = 0; p < flaw.patches.Count(); ++p) {
        const FlawGeometry::Patch& patch = flaw.patches[p];
        for (int j = 0; j < 3; ++j) {
            const int a = patch.vertexIds[j], b = patch.vertexIds[(j + 1) % 3];
            const auto other = firstUse.find({b, a});
            if (other == firstUse.end()) {
                firstUse[{a, b}] = {p, j};
                continue;
            }
            const CubicBezCurve mine = patch.surface.EdgeCurve(j);
            const CubicBezCurve theirs = flaw.patches[other->second.first].surface.EdgeCurve(other->second.second);
            for (int k = 0; k <= 4; ++k)
                gap = std::max(gap, mine.Evaluate(k / 4.0).Distance(theirs.Evaluate(1.0 - k / 4.0)));
        }
    }
    return gap;
}

/// Every front id is a vertex; every local x at the interpolation points is a
/// unit vector in z = 0, normal to the front curve and, given a point inside
/// a convex flaw, pointing away from it.
inline void ExpectTemplateFronts(const FlawGeometry& flaw, const Trivex* inside)
{
    ASSERT_EQ(flaw.fronts.Count(), flaw.frontGeometry.Count());
    for (int f = 0; f < flaw.fronts.Count(); ++f) {
        for (int id : flaw.fronts[f])
            EXPECT_TRUE(flaw.vertices.Contains(id)) << id;
        ASSERT_EQ(flaw.frontGeometry[f].Count(), flaw.fronts[f].Count() - 1);
        for (int s = 0; s < flaw.frontGeometry[f].Count(); ++s) {
            const FrontGeomSegment& segment = flaw.frontGeometry[f][s];
            EXPECT_LT(segment.curve.Evaluate(0.0).Distance(flaw.vertices.Get(flaw.fronts[f][s])), 1e-12);
            EXPECT_LT(segment.curve.Evaluate(1.0).Distance(flaw.vertices.Get(flaw.fronts[f][s + 1])), 1e-12);
            for (int k = 0; k <= 3; ++k) {
                const double t = k / 3.0;
                const Trivex x = segment.localX.Evaluate(t);
                EXPECT_NEAR(x.Length(), 1.0, 1e-12);
                EXPECT_EQ(x.z, 0.0);
                EXPECT_LT(std::abs(x.Dot(segment.curve.Tangent(t).Normalized())), 2e-3);
                if (inside != nullptr) {
                    EXPECT_GT(x.Dot(segment.curve.Evaluate(t) - *inside), 0.0);
                }
            }
        }
    }
}

} // namespace ZTools
