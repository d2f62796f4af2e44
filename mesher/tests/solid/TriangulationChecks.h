#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Vec2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Msh3D::TestSupport {

/// Whether two lists hold equal elements in the same order.
template <class T>
::testing::AssertionResult SameList(const ZTools::List<T>& a, const ZTools::List<T>& b)
{
    if (a.Count() != b.Count())
        return ::testing::AssertionFailure() << "counts " << a.Count() << " and " << b.Count();
    for (int i = 0; i < a.Count(); ++i) {
        if (!(a[i] == b[i]))
            return ::testing::AssertionFailure() << "element " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

/// Twice the signed area of a plane triangle.
inline double Area2(const ZTools::Vec2D& a, const ZTools::Vec2D& b, const ZTools::Vec2D& c)
{
    return (b - a).Cross(c - a);
}

/// Twice the signed area of a closed plane loop.
inline double LoopArea2(const ZTools::List<ZTools::Vec2D>& loop)
{
    double sum = 0.0;
    for (int i = 0; i < loop.Count(); ++i)
        sum += loop[i].Cross(loop[(i + 1) % loop.Count()]);
    return sum;
}

/// Whether two plane segments cross at a point inside both (touching ends do not count).
inline bool ProperCrossing(const ZTools::Vec2D& a, const ZTools::Vec2D& b, const ZTools::Vec2D& c,
                           const ZTools::Vec2D& d)
{
    const double scale = 1e-12 * ((b - a).Length() + (d - c).Length()) * ((b - a).Length() + (d - c).Length());
    const double d1 = Area2(a, b, c), d2 = Area2(a, b, d), d3 = Area2(c, d, a), d4 = Area2(c, d, b);
    return ((d1 > scale && d2 < -scale) || (d1 < -scale && d2 > scale))
        && ((d3 > scale && d4 < -scale) || (d3 < -scale && d4 > scale));
}

/// A triangulation of the loop `points` (vertices 0 .. n-1 in loop order, seen
/// in the plane) is valid: n - 2 triangles, all counter-clockwise, area equal
/// to the loop's, every loop edge used once in loop direction, every other edge
/// twice in opposite directions, and no two edges crossing.
inline void ExpectValidTriangulation(const ZTools::List<ZTools::Vec2D>& points,
                                     const ZTools::List<ZTools::UTriple<int>>& triangles)
{
    const int n = points.Count();
    ASSERT_EQ(triangles.Count(), n - 2);
    double area = 0.0;
    ZTools::Dict<ZTools::UPair<int>, int> directed;
    for (const auto& t : triangles) {
        const double a = Area2(points[t.first], points[t.second], points[t.third]);
        EXPECT_GT(a, 0.0) << t.first << " " << t.second << " " << t.third;
        area += a;
        const int corners[3] = {t.first, t.second, t.third};
        for (int k = 0; k < 3; ++k) {
            const ZTools::UPair<int> key{corners[k], corners[(k + 1) % 3]};
            EXPECT_FALSE(directed.Contains(key)) << "edge used twice the same way " << key.first << " " << key.second;
            directed.Set(key, 1);
        }
    }
    const double loopArea = LoopArea2(points);
    EXPECT_NEAR(area, loopArea, 1e-12 * std::fabs(loopArea));
    for (auto entry : directed) {
        const int a = entry.key.first, b = entry.key.second;
        const bool loopEdge = b == (a + 1) % n;
        const bool reverseLoopEdge = a == (b + 1) % n;
        EXPECT_FALSE(reverseLoopEdge) << "loop edge run backwards " << a << " " << b;
        if (!loopEdge && !reverseLoopEdge) {
            EXPECT_TRUE(directed.Contains(ZTools::UPair<int>{b, a})) << "interior edge used once " << a << " " << b;
        }
    }
    for (int i = 0; i < n; ++i)
        EXPECT_TRUE(directed.Contains(ZTools::UPair<int>{i, (i + 1) % n})) << "loop edge missing " << i;
    ZTools::List<ZTools::UPair<int>> all;
    for (auto entry : directed)
        all.Append(entry.key);
    for (int i = 0; i < all.Count(); ++i) {
        for (int j = i + 1; j < all.Count(); ++j) {
            EXPECT_FALSE(ProperCrossing(points[all[i].first], points[all[i].second], points[all[j].first],
                                        points[all[j].second]))
                << all[i].first << "-" << all[i].second << " x " << all[j].first << "-" << all[j].second;
        }
    }
}

/// A convex regular n-gon of radius 1, counter-clockwise.
inline ZTools::List<ZTools::Vec2D> RegularPolygon(int n)
{
    ZTools::List<ZTools::Vec2D> points;
    for (int i = 0; i < n; ++i) {
        const double angle = 2.0 * 3.14159265358979323846 * i / n + 0.1;
        points.Append(ZTools::Vec2D(std::cos(angle), std::sin(angle)));
    }
    return points;
}

/// A comb of k teeth (4k vertices, area 4k - 1), counter-clockwise: a base
/// strip 0 <= y <= 1 with teeth of width 1 and height 2 at even x.
inline ZTools::List<ZTools::Vec2D> Comb(int k)
{
    ZTools::List<ZTools::Vec2D> points;
    points.Append(ZTools::Vec2D(0, 0));
    points.Append(ZTools::Vec2D(2 * k - 1, 0));
    for (int i = k - 1; i >= 0; --i) {
        points.Append(ZTools::Vec2D(2 * i + 1, 3));
        points.Append(ZTools::Vec2D(2 * i, 3));
        if (i > 0) {
            points.Append(ZTools::Vec2D(2 * i, 1));
            points.Append(ZTools::Vec2D(2 * i - 1, 1));
        }
    }
    return points;
}

} // namespace Msh3D::TestSupport
