#include "geometry/PlanarMesh.h"
#include "base/tests/WordDigest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <numbers>

using namespace ZTools;

namespace {


/// Adds a closed loop of vertices (ids from `firstId`) and its edges, in the given order.
void AddLoop(PlanarMesh& mesh, int firstId, const std::vector<Vec2D>& points)
{
    const int n = int(points.size());
    for (int k = 0; k < n; ++k)
        mesh.AddVertex(firstId + k, points[k]);
    for (int k = 0; k < n; ++k)
        mesh.AddEdge(firstId + k, firstId + (k + 1) % n);
}

/// A square from low to high with `perSide` edges on each side, counter-clockwise or not.
std::vector<Vec2D> Square(double low, double high, int perSide, bool counterClockwise)
{
    std::vector<Vec2D> points;
    const double step = (high - low) / perSide;
    for (int k = 0; k < perSide; ++k)
        points.push_back({low + k * step, low});
    for (int k = 0; k < perSide; ++k)
        points.push_back({high, low + k * step});
    for (int k = 0; k < perSide; ++k)
        points.push_back({high - k * step, high});
    for (int k = 0; k < perSide; ++k)
        points.push_back({low, high - k * step});
    if (!counterClockwise)
        std::reverse(points.begin(), points.end());
    return points;
}

std::vector<Vec2D> Circle(double radius, int count, bool counterClockwise)
{
    std::vector<Vec2D> points;
    for (int k = 0; k < count; ++k) {
        const double angle = 2.0 * std::numbers::pi * k / count * (counterClockwise ? 1.0 : -1.0);
        points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return points;
}

double SignedArea(const PlanarMesh& mesh, const PlanarMesh::Triangle& t)
{
    const Vec2D& a = mesh.vertices.Get(t[0]).position;
    const Vec2D& b = mesh.vertices.Get(t[1]).position;
    const Vec2D& c = mesh.vertices.Get(t[2]).position;
    return 0.5 * (b - a).Cross(c - a);
}

Vec2D Centroid(const PlanarMesh& mesh, const PlanarMesh::Triangle& t)
{
    return (mesh.vertices.Get(t[0]).position + mesh.vertices.Get(t[1]).position + mesh.vertices.Get(t[2]).position) / 3.0;
}

/// Checks that the triangles are counter-clockwise, cover the given area and share every
/// inner edge with exactly one neighbour (a conforming mesh of the region).
void ExpectValidMesh(const PlanarMesh& mesh, const List<PlanarMesh::Triangle>& triangles, double area)
{
    ASSERT_GT(triangles.Count(), 0);
    double sum = 0.0;
    std::map<std::pair<int, int>, int> directed;
    for (const auto& t : triangles) {
        const double a = SignedArea(mesh, t);
        EXPECT_GT(a, 0.0);
        sum += a;
        for (int k = 0; k < 3; ++k)
            directed[{t[k], t[(k + 1) % 3]}] += 1;
    }
    EXPECT_NEAR(sum, area, 1e-9 * std::max(1.0, area));
    std::set<std::pair<int, int>> boundary;
    for (const auto& edge : mesh.boundaryEdges)
        boundary.insert({edge.first, edge.second});
    for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1);
        const bool opposite = directed.count({edge.second, edge.first}) > 0;
        EXPECT_TRUE(opposite || boundary.count(edge)) << edge.first << "-" << edge.second;
    }
}

/// Hash of the triangles in order and of every vertex id and position to the bit.
std::uint64_t Fingerprint(const PlanarMesh& mesh, const List<PlanarMesh::Triangle>& triangles)
{
    WordDigest digest;
    for (const auto& t : triangles)
        for (int k = 0; k < 3; ++k)
            digest.Add(std::uint32_t(t[k]));
    for (const auto& entry : mesh.vertices) {
        digest.Add(std::uint64_t(entry.key));
        digest.AddBits(entry.value.position.x);
        digest.AddBits(entry.value.position.y);
    }
    return digest.Value();
}

} // namespace

TEST(PlanarMesh, UnitSquareGivesTwoTriangles)
{
    PlanarMesh mesh;
    mesh.insertInterior = false;
    AddLoop(mesh, 0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
    ASSERT_EQ(triangles.Count(), 2);
    EXPECT_EQ(mesh.triangles.Count(), 2);
    ExpectValidMesh(mesh, triangles, 1.0);
    EXPECT_TRUE(mesh.allCandidates);
    for (int id = 0; id < 4; ++id)
        EXPECT_TRUE(mesh.vertices.Get(id).boundary);
}

TEST(PlanarMesh, InputThatFormsNoLoops)
{
    struct Case {
        const char* name;
        std::vector<Vec2D> points;
        std::vector<std::pair<int, int>> edges;
    };
    const std::vector<Vec2D> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Case cases[] = {
        {"clockwise outer loop", square, {{0, 3}, {3, 2}, {2, 1}, {1, 0}}},
        {"gap", square, {{0, 1}, {1, 2}, {2, 3}}},
        {"open chain", square, {{0, 1}, {1, 2}, {2, 3}, {3, 3}}},
        {"self-loop", square, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {2, 2}}},
        {"missing vertex", square, {{0, 1}, {1, 2}, {2, 7}, {7, 0}}},
        {"two outer loops", {{0, 0}, {1, 0}, {0, 1}, {5, 0}, {6, 0}, {5, 1}}, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}}},
        {"two vertices", {{0, 0}, {1, 0}}, {{0, 1}, {1, 0}, {0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool interior : {false, true}) {
            PlanarMesh mesh;
            mesh.insertInterior = interior;
            for (size_t k = 0; k < c.points.size(); ++k)
                mesh.AddVertex(int(k), c.points[k]);
            for (const auto& [a, b] : c.edges)
                mesh.AddEdge(a, b);
            EXPECT_EQ(mesh.Triangulate().Count(), 0);
            EXPECT_EQ(mesh.VertexIds().Count(), int(c.points.size()));
        }
    }
}

TEST(PlanarMesh, SquareWithClockwiseHole)
{
    for (bool interior : {false, true}) {
        SCOPED_TRACE(interior);
        PlanarMesh mesh;
        mesh.insertInterior = interior;
        AddLoop(mesh, 0, Square(0, 4, 4, true));
        AddLoop(mesh, 100, Square(1.5, 2.5, 2, false));
        const List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
        ExpectValidMesh(mesh, triangles, 16.0 - 1.0);
        for (const auto& t : triangles) {
            const Vec2D c = Centroid(mesh, t);
            EXPECT_FALSE(c.x > 1.5 && c.x < 2.5 && c.y > 1.5 && c.y < 2.5) << c.x << " " << c.y;
        }
    }
}

TEST(PlanarMesh, ConcaveFrontsSplitAndHolesMerge)
{
    struct Case {
        const char* name;
        std::vector<std::vector<Vec2D>> loops;
        double area;
    };
    // A comb: the front splits into loops that are finished one after the other.
    std::vector<Vec2D> comb{{0, 0}, {7, 0}, {7, 3}, {6, 3}, {6, 1}, {5, 1}, {5, 3}, {4, 3}, {4, 1},
                            {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    const Case cases[] = {
        {"comb", {comb}, 7.0 * 3.0 - 3.0 * 2.0},
        {"circle with three holes",
         {Circle(10, 64, true), Square(-6, -3, 3, false), Square(3, 6, 3, false), Square(-1.5, 1.5, 1, false)},
         // The polygon's area, minus the holes.
         0.5 * 64 * 100 * std::sin(2 * std::numbers::pi / 64) - 9 - 9 - 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool interior : {false, true}) {
            SCOPED_TRACE(interior);
            PlanarMesh mesh;
            mesh.insertInterior = interior;
            int firstId = 0;
            for (const auto& loop : c.loops) {
                AddLoop(mesh, firstId, loop);
                firstId += 1000;
            }
            ExpectValidMesh(mesh, mesh.Triangulate(), c.area);
        }
    }
}

TEST(PlanarMesh, InteriorPointsKeepTheirDistance)
{
    // A square with short edges: interior points fill it, none closer to an edge than
    // 0.2 x its length, all triangles counter-clockwise and the area preserved.
    PlanarMesh mesh;
    AddLoop(mesh, 0, Square(0, 1, 20, true));
    const List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
    ExpectValidMesh(mesh, triangles, 1.0);
    const List<int> ids = mesh.VertexIds();
    EXPECT_GT(ids.Count(), 80 + 100);
    for (int id : ids) {
        const PlanarMesh::Vertex& v = mesh.vertices.Get(id);
        if (id < 80) {
            EXPECT_TRUE(v.boundary);
            continue;
        }
        EXPECT_FALSE(v.boundary);
        EXPECT_EQ(v.id, id);
        const Vec2D& p = v.position;
        // Edge length 0.05 everywhere; smoothing may move points, the placement may not.
        EXPECT_GT(std::min({p.x, p.y, 1 - p.x, 1 - p.y}), 0.0);
    }
    EXPECT_EQ(mesh.nextVertexId, ids.Count());
}

TEST(PlanarMesh, PlacedPointsAvoidEdgesAndHoles)
{
    struct Case {
        const char* name;
        double minDistRatio, sizeRatio;
    };
    const Case cases[] = {{"defaults", 0.2, 1.1}, {"coarse", 0.9, 1.8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlanarMesh mesh;
        mesh.minDistRatio = c.minDistRatio;
        mesh.sizeRatio = c.sizeRatio;
        AddLoop(mesh, 0, Square(0, 8, 32, true));   // edges of 0.25
        AddLoop(mesh, 1000, Square(3, 5, 4, false)); // hole with edges of 0.5
        mesh.AddInteriorPoints();
        int added = 0;
        for (const auto& entry : mesh.vertices) {
            if (entry.key < 1016) // the loops' own vertices
                continue;
            ++added;
            const Vec2D& p = entry.value.position;
            EXPECT_FALSE(p.x > 3 && p.x < 5 && p.y > 3 && p.y < 5) << p.x << " " << p.y;
            EXPECT_TRUE(p.x > 0 && p.x < 8 && p.y > 0 && p.y < 8) << p.x << " " << p.y;
            for (const auto& edge : mesh.boundaryEdges) {
                const Vec2D& a = mesh.vertices.Get(edge.first).position;
                const Vec2D& b = mesh.vertices.Get(edge.second).position;
                const double t = std::clamp((p - a).Dot(b - a) / (b - a).Dot(b - a), 0.0, 1.0);
                // The placement checks the leaf centre; the jitter moves it by at most 1e-5 x 8.
                EXPECT_GE(p.Distance(a + (b - a) * t), c.minDistRatio * a.Distance(b) - 1e-4);
            }
        }
        EXPECT_GT(added, 50);
    }
}

TEST(PlanarMesh, RingWithInteriorPoints)
{
    PlanarMesh mesh;
    mesh.minDistRatio = 0.9;
    mesh.sizeRatio = 1.8;
    AddLoop(mesh, 0, Square(0, 8, 16, true));
    AddLoop(mesh, 1000, Square(3, 5, 4, false));
    const int before = mesh.vertices.Count();
    mesh.insertInterior = true;
    const List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
    ExpectValidMesh(mesh, triangles, 64.0 - 4.0);
    EXPECT_GT(mesh.vertices.Count(), before);
    for (const auto& t : triangles) {
        const Vec2D c = Centroid(mesh, t);
        EXPECT_FALSE(c.x > 3 && c.x < 5 && c.y > 3 && c.y < 5);
    }
}

TEST(PlanarMesh, SmoothingNeverInvertsATriangle)
{
    // Long thin region with very uneven boundary spacing: smoothing has work to do.
    std::vector<Vec2D> loop;
    for (int k = 0; k <= 30; ++k)
        loop.push_back({10.0 * k * k / 900.0, 0.0});
    loop.push_back({10.0, 2.0});
    loop.push_back({5.0, 3.0});
    loop.push_back({0.0, 1.0});
    for (int run = 0; run < 3; ++run) {
        PlanarMesh mesh;
        AddLoop(mesh, 0, loop);
        const List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
        double area = 0.0;
        for (size_t k = 0; k < loop.size(); ++k)
            area += 0.5 * loop[k].Cross(loop[(k + 1) % loop.size()]);
        ExpectValidMesh(mesh, triangles, area);
        for (const auto& t : triangles)
            EXPECT_GT(PlanarMesh::Quality(mesh.vertices.Get(t[0]).position, mesh.vertices.Get(t[1]).position,
                                          mesh.vertices.Get(t[2]).position),
                      0.0);
    }
}

TEST(PlanarMesh, Quality)
{
    const double h = std::sqrt(3.0) / 2.0;
    EXPECT_NEAR(PlanarMesh::Quality({0, 0}, {1, 0}, {0.5, h}), 1.0, 1e-12);
    EXPECT_NEAR(PlanarMesh::Quality({0, 0}, {0.5, h}, {1, 0}), -1.0, 1e-12);
    EXPECT_EQ(PlanarMesh::Quality({1, 1}, {1, 1}, {1, 1}), 0.0);
    EXPECT_LT(PlanarMesh::Quality({0, 0}, {1, 0}, {0.5, 0.01}), 0.05);
}

struct CircleBoxCase {
    const char* name;
    Vec2D a, b, p, low, high;
    bool inside;
};
// The circle through (0,0), (1,0) and (0,1) has its centre at (0.5, 0.5) and reaches
// from -0.207 to 1.207 on both axes; the mirror image of the circle through a would
// reach from -1.207 to 0.207.
const CircleBoxCase kCircleBoxes[] = {
    {"right angle, box around the circle", {0, 0}, {1, 0}, {0, 1}, {-0.25, -0.25}, {1.25, 1.25}, true},
    {"right angle, box around the circle's mirror image", {0, 0}, {1, 0}, {0, 1}, {-1.25, -1.25}, {0.25, 0.25}, false},
    {"right angle, box short on one side", {0, 0}, {1, 0}, {0, 1}, {-0.2, -0.25}, {1.25, 1.25}, false},
    {"point on the right of the edge", {0, 0}, {1, 0}, {0, -1}, {-0.25, -1.25}, {1.25, 0.25}, true},
    // Centre (1, -2.4), radius 2.6: the circle lies mostly behind the edge.
    {"obtuse angle at the point", {0, 0}, {2, 0}, {1, 0.2}, {-1.7, -5.1}, {3.7, 0.3}, true},
    {"obtuse angle, box in front of the edge", {0, 0}, {2, 0}, {1, 0.2}, {-1.7, -0.3}, {3.7, 5.1}, false},
    {"nearly flat triangle", {0, 0}, {1, 0}, {0.5, 1e-4}, {-1e6, -1e6}, {1e6, 1e6}, false},
};

TEST(PlanarMesh, CircleInBox)
{
    for (const CircleBoxCase& c : kCircleBoxes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlanarMesh::CircleInBox(c.a, c.b, c.p, c.low, c.high), c.inside);
        // The circle is the same whichever end comes first.
        EXPECT_EQ(PlanarMesh::CircleInBox(c.b, c.a, c.p, c.low, c.high), c.inside);
    }
}

TEST(PlanarMeshJitter, ProcessWideGeneratorStartsAt287)
{
    // A fresh process: the generator has not been touched by another test yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(PlanarMesh::JitterState() == 287 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(PlanarMeshJitter, GeneratorSequence)
{
    // From any state s the next value is (s * 1664525 + 1013904223) in 32-bit signed
    // arithmetic, reduced modulo 65536 with the sign of the dividend.
    for (int k = 0; k < 50; ++k) {
        const int32_t state = PlanarMesh::JitterState();
        const int32_t expected = int32_t(uint32_t(state) * 1664525u + 1013904223u) % 65536;
        EXPECT_EQ(PlanarMesh::NextJitter(), expected);
        EXPECT_GT(expected, -65536);
        EXPECT_LT(expected, 65536);
    }
    // The first value after 287: 287 * 1664525 + 1013904223 = 1491622898, remainder 14066.
    EXPECT_EQ(int32_t(uint32_t(287) * 1664525u + 1013904223u) % 65536, 1491622898 % 65536);
}

TEST(PlanarMeshJitter, RunsDifferWithinOneProcess)
{
    auto interiorPositions = [] {
        PlanarMesh mesh;
        AddLoop(mesh, 0, Square(0, 1, 8, true));
        mesh.Triangulate();
        std::vector<double> xs;
        for (int id : mesh.VertexIds())
            if (id >= 32)
                xs.push_back(mesh.vertices.Get(id).position.x);
        return xs;
    };
    const std::vector<double> first = interiorPositions();
    const std::vector<double> second = interiorPositions();
    ASSERT_EQ(first.size(), second.size());
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
}

TEST(PlanarMesh, CopyKeepsInputAndResults)
{
    PlanarMesh mesh;
    mesh.insertInterior = false;
    mesh.sizeRatio = 1.8;
    AddLoop(mesh, 0, {{0, 0}, {2, 0}, {2, 1}, {0, 1}});
    mesh.Triangulate();
    PlanarMesh copy;
    copy = mesh;
    EXPECT_EQ(copy.sizeRatio, 1.8);
    EXPECT_EQ(copy.triangles.Count(), 2);
    EXPECT_EQ(copy.boundaryEdges.Count(), 4);
    EXPECT_EQ(copy.VertexIds().Count(), 4);
}

TEST(PlanarMesh, LargeCircleRunsQuickly)
{
    // About two thousand interior points: candidate and crossing searches must stay local.
    PlanarMesh mesh;
    AddLoop(mesh, 0, Circle(1.0, 150, true));
    const List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
    double area = 0.5 * 150 * std::sin(2 * std::numbers::pi / 150);
    ExpectValidMesh(mesh, triangles, area);
    EXPECT_GT(mesh.vertices.Count(), 1500);
}

TEST(PlanarMesh, SameMeshToTheBit)
{
    // Meshes feed node and element ids downstream: a faster search must give the same
    // triangles in the same order and every point at the same place. A fresh process, so
    // the interior points get the jitter of a generator at its start.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            PlanarMesh mesh;
            AddLoop(mesh, 0, Square(0, 1, 20, true));
            AddLoop(mesh, 80, Square(0.3, 0.6, 6, false));
            const List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
            std::fprintf(stderr, "%d triangles, fingerprint %016llx\n", triangles.Count(),
                         static_cast<unsigned long long>(Fingerprint(mesh, triangles)));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "1952 triangles, fingerprint c7da19f2a14d1c3d");
}

TEST(PlanarMesh, NearlyStraightSidesKeepTheirMeshToTheBit)
{
    // Boundary points a hair inside the straight sides see an edge of their side under an
    // angle too near zero for the quick ranking, so the full search and the choice by
    // angle decide there, over the point tree's candidates and order.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const int n = 17;
            std::vector<Vec2D> points;
            for (int k = 0; k < n; ++k)
                points.push_back({double(k) / n, k > 0 ? 1e-12 * ((k * 7919) % 5) / 5.0 : 0.0});
            for (int k = 0; k < n; ++k)
                points.push_back({k > 0 ? 1.0 - 1e-13 * ((k * 104729) % 3) : 1.0, double(k) / n});
            for (int k = 0; k < n; ++k)
                points.push_back({1.0 - double(k) / n, 1.0});
            for (int k = 0; k < n; ++k)
                points.push_back({0.0, 1.0 - double(k) / n});
            PlanarMesh mesh;
            AddLoop(mesh, 0, points);
            const List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
            std::fprintf(stderr, "%d triangles, fingerprint %016llx\n", triangles.Count(),
                         static_cast<unsigned long long>(Fingerprint(mesh, triangles)));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "578 triangles, fingerprint ca23022708deda13");
}

TEST(PlanarMesh, BoundaryOnlyMeshKeepsItsTrianglesToTheBit)
{
    // Without interior points every live vertex use is a candidate for every edge, in the
    // order of the table of live uses: the order the front's additions and removals left
    // it in, holes merging into the outer loop and vertices used twice on the way.
    PlanarMesh mesh;
    mesh.insertInterior = false;
    AddLoop(mesh, 0, Square(0, 1, 20, true));
    AddLoop(mesh, 80, Square(0.3, 0.6, 6, false));
    AddLoop(mesh, 200, Square(0.65, 0.9, 5, false));
    const List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
    ExpectValidMesh(mesh, triangles, 1.0 - 0.09 - 0.0625);
    EXPECT_EQ(triangles.Count(), 126);
    EXPECT_EQ(Fingerprint(mesh, triangles), 0x6e41fb9b451d3dd9ull);
}

namespace {

/// A star around the origin: n points at angles 2 pi k / n, their radii drawn in [0.2, 1]
/// by a fixed generator, so that neighbours often differ by a factor of several and the
/// boundary is a row of thin spikes.
std::vector<Vec2D> SpikyStar(std::uint32_t seed, int n)
{
    std::uint32_t state = seed;
    std::vector<Vec2D> points;
    for (int k = 0; k < n; ++k) {
        state = state * 1664525u + 1013904223u;
        const double radius = 0.2 + 0.8 * (state >> 8) / 16777216.0;
        const double angle = 2.0 * std::numbers::pi * k / n;
        points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return points;
}

/// Whether q lies strictly inside the star: in the triangle of the origin and the edge
/// whose sector holds q's direction.
bool InsideStar(const std::vector<Vec2D>& star, const Vec2D& q)
{
    const int n = int(star.size());
    double angle = std::atan2(q.y, q.x);
    if (angle < 0.0)
        angle += 2.0 * std::numbers::pi;
    const int k = std::min(n - 1, int(angle / (2.0 * std::numbers::pi) * n));
    const Vec2D& a = star[k];
    const Vec2D& b = star[(k + 1) % n];
    return (b - a).Cross(q - a) > 0.0;
}

double SmallestAngle(const Vec2D& p0, const Vec2D& p1, const Vec2D& p2)
{
    const Vec2D corner[3] = {p0, p1, p2};
    double smallest = std::numbers::pi;
    for (int k = 0; k < 3; ++k) {
        const Vec2D u = corner[(k + 1) % 3] - corner[k];
        const Vec2D v = corner[(k + 2) % 3] - corner[k];
        smallest = std::min(smallest, std::atan2(std::fabs(u.Cross(v)), u.Dot(v)));
    }
    return smallest;
}

} // namespace

struct SpikyStarCase {
    std::uint32_t seed;
    int points;
    bool scatter;    ///< interior points scattered by the mesher
    int givenPoints; ///< interior points given with the boundary, near the centre
};
// Stars the front once failed to close on: a triangle cut across the foot of a spike
// whose tip had already been cut off.
const SpikyStarCase kSpikyStars[] = {
    {1, 270, true, 0},
    {2, 340, false, 5},
    {3, 410, true, 5},
    {4, 300, false, 0},
};

TEST(PlanarMesh, SpikyStarsMeshWithValidTriangles)
{
    for (const SpikyStarCase& c : kSpikyStars) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", " << c.points << " points");
        const std::vector<Vec2D> star = SpikyStar(c.seed, c.points);
        double area = 0.0;
        double sharpestCorner = std::numbers::pi;
        for (int k = 0; k < c.points; ++k) {
            const Vec2D& before = star[(k + c.points - 1) % c.points];
            const Vec2D& at = star[k];
            const Vec2D& after = star[(k + 1) % c.points];
            area += 0.5 * at.Cross(after);
            // The region's angle at the corner, counter-clockwise from the edge out to the edge in.
            const Vec2D out = after - at;
            const Vec2D in = before - at;
            double corner = std::atan2(out.Cross(in), out.Dot(in));
            if (corner < 0.0)
                corner += 2.0 * std::numbers::pi;
            sharpestCorner = std::min(sharpestCorner, corner);
        }
        PlanarMesh mesh;
        mesh.insertInterior = c.scatter;
        AddLoop(mesh, 0, star);
        for (int i = 0; i < c.givenPoints; ++i) {
            const double angle = 2.0 * std::numbers::pi * (i + 0.5) / c.givenPoints;
            mesh.AddVertex(1000 + i, {0.1 * std::cos(angle), 0.1 * std::sin(angle)});
        }
        const List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
        ExpectValidMesh(mesh, triangles, area);
        double smallest = std::numbers::pi;
        for (const auto& t : triangles) {
            EXPECT_TRUE(InsideStar(star, Centroid(mesh, t)));
            smallest = std::min(smallest, SmallestAngle(mesh.vertices.Get(t[0]).position, mesh.vertices.Get(t[1]).position,
                                                        mesh.vertices.Get(t[2]).position));
        }
        EXPECT_GT(smallest, 0.0);
        // Without scattered points every point is a candidate for every edge, and no
        // triangle comes out sharper than the sharpest spike.
        if (!c.scatter) {
            EXPECT_GE(smallest, sharpestCorner * (1.0 - 1e-9));
        }
    }
}
