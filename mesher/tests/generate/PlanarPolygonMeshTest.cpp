#include "mesher/generate/PlanarPolygonMesh.h"

#include "base/ExceptBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

using Msh3D::PlanarPolygonMesh;
using ZTools::List;
using ZTools::Trivex;

namespace {

// A point of the tilted plane spanned by (1, 0, 1)/sqrt 2 and (0, 1, 0) through (1, 2, 3).
Trivex PpmTilted(double u, double v)
{
    const double s = 1.0 / std::sqrt(2.0);
    return Trivex(1.0, 2.0, 3.0) + u * Trivex(s, 0.0, s) + v * Trivex(0.0, 1.0, 0.0);
}

double PpmArea(const Trivex& a, const Trivex& b, const Trivex& c)
{
    return 0.5 * (b - a).Cross(c - a).Length();
}

} // namespace

// A square gives two triangles over its own ids that cover it.
TEST(PlanarPolygonMesh, SquareLoop) {
    PlanarPolygonMesh empty;
    EXPECT_EQ(empty.Triangles().Count(), 0);

    PlanarPolygonMesh mesh;
    const List<int> ids{10, 11, 12, 13};
    const List<Trivex> points{PpmTilted(0, 0), PpmTilted(2, 0), PpmTilted(2, 2), PpmTilted(0, 2)};
    mesh.TriangulateLoop(ids, points);
    const List<ZTools::UTriple<int>> triangles = mesh.Triangles();
    ASSERT_EQ(triangles.Count(), 2);
    std::map<int, Trivex> at{{10, points[0]}, {11, points[1]}, {12, points[2]}, {13, points[3]}};
    double area = 0.0;
    std::set<int> used;
    for (const auto& t : triangles) {
        for (int id : {t.first, t.second, t.third}) {
            ASSERT_TRUE(at.count(id)) << id;
            used.insert(id);
        }
        area += PpmArea(at[t.first], at[t.second], at[t.third]);
    }
    EXPECT_EQ(used.size(), 4u);
    EXPECT_NEAR(area, 4.0, 1e-12);
}

// Fewer points than loop vertices are refused before any vertex is entered;
// extra points after the last loop's are not read.
TEST(PlanarPolygonMesh, PointsMustCoverEveryLoopVertex) {
    const List<List<int>> loops{{1, 2, 3, 4}, {5, 8, 7, 6}};
    const List<Trivex> outer{PpmTilted(0, 0), PpmTilted(4, 0), PpmTilted(4, 4), PpmTilted(0, 4)};
    List<Trivex> seven = outer;
    seven.AppendAll(List<Trivex>{PpmTilted(1, 1), PpmTilted(1, 3), PpmTilted(3, 3)});
    const List<Trivex>* const lists[] = {&outer, &seven};
    for (const List<Trivex>* points : lists) {
        PlanarPolygonMesh mesh;
        EXPECT_THROW(mesh.TriangulateLoops(loops, *points), ZTools::ArgumentError);
    }
    PlanarPolygonMesh single;
    EXPECT_THROW(single.TriangulateLoop({1, 2, 3, 4}, List<Trivex>{PpmTilted(0, 0), PpmTilted(4, 0)}),
                 ZTools::ArgumentError);
    List<Trivex> extra = outer;
    extra.Append(PpmTilted(9, 9));
    PlanarPolygonMesh mesh;
    mesh.TriangulateLoop({1, 2, 3, 4}, extra);
    EXPECT_EQ(mesh.Triangles().Count(), 2);
}

// A square with a square hole (running the other way) is covered by the annulus alone.
TEST(PlanarPolygonMesh, SquareWithHole) {
    PlanarPolygonMesh mesh;
    const List<List<int>> loops{{1, 2, 3, 4}, {5, 8, 7, 6}};
    const List<Trivex> points{PpmTilted(0, 0), PpmTilted(4, 0), PpmTilted(4, 4), PpmTilted(0, 4),
                              PpmTilted(1, 1), PpmTilted(1, 3), PpmTilted(3, 3), PpmTilted(3, 1)};
    mesh.TriangulateLoops(loops, points);
    const List<ZTools::UTriple<int>> triangles = mesh.Triangles();
    ASSERT_GT(triangles.Count(), 0);
    std::map<int, Trivex> at;
    int next = 0;
    for (const List<int>& loop : loops)
        for (int id : loop)
            at[id] = points[next++];
    double area = 0.0;
    for (const auto& t : triangles) {
        for (int id : {t.first, t.second, t.third})
            ASSERT_TRUE(at.count(id)) << id;
        // No triangle spans the hole: not all three corners on the hole loop.
        EXPECT_FALSE(t.first >= 5 && t.second >= 5 && t.third >= 5);
        area += PpmArea(at[t.first], at[t.second], at[t.third]);
    }
    EXPECT_NEAR(area, 16.0 - 4.0, 1e-9);
}
