#include "mesher/generate/VolumeSmooth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <numbers>
#include <set>
#include <vector>

namespace {

using Msh3D::VolumeSmooth;
using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;
using SmoothTet = VolumeSmooth::TetCorners;

const Dict<int, VolumeSmooth::PyramidCorners>& SmoothNoPyramids()
{
    static const Dict<int, VolumeSmooth::PyramidCorners> none;
    return none;
}

// Positions with ids 1, 2, ... in list order.
Dict<int, Trivex> SmoothPoints(std::initializer_list<Trivex> points)
{
    Dict<int, Trivex> result;
    int id = 1;
    for (const Trivex& point : points)
        result.Set(id++, point);
    return result;
}

double SmoothVolume(const Dict<int, Trivex>& p, const SmoothTet& t)
{
    const Trivex& p0 = p.Get(t[0]);
    return (p.Get(t[1]) - p0).Cross(p.Get(t[2]) - p0).Dot(p.Get(t[3]) - p0) / 6.0;
}

double SmoothTotalVolume(const Dict<int, Trivex>& p, const Dict<int, SmoothTet>& tets)
{
    double sum = 0.0;
    for (const auto entry : tets)
        sum += SmoothVolume(p, entry.value);
    return sum;
}

double SmoothWorst(const Dict<int, Trivex>& p, const Dict<int, SmoothTet>& tets)
{
    double worst = 100.0;
    for (const auto entry : tets) {
        const SmoothTet& t = entry.value;
        worst = std::min(worst, VolumeSmooth::TetQuality(p.Get(t[0]), p.Get(t[1]), p.Get(t[2]), p.Get(t[3])));
    }
    return worst;
}

// Adds a tetrahedron, turned to positive volume.
void SmoothAddTet(Dict<int, SmoothTet>& tets, const Dict<int, Trivex>& p, int id, SmoothTet t)
{
    if (SmoothVolume(p, t) < 0.0)
        std::swap(t[0], t[1]);
    tets.Set(id, t);
}

TEST(VolumeSmoothQuality, RegularMirroredPermutedAndDegenerate)
{
    const Trivex p[4] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    const double regular = VolumeSmooth::TetQuality(p[0], p[1], p[2], p[3]);
    EXPECT_NEAR(std::fabs(regular), 1.0, 1e-14);
    const int s = regular > 0 ? 1 : -1;
    // Even permutations keep the value, odd ones negate it.
    const int even[][4] = {{1, 2, 0, 3}, {2, 0, 1, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {0, 2, 3, 1}};
    const int odd[][4] = {{1, 0, 2, 3}, {0, 1, 3, 2}, {3, 1, 2, 0}};
    for (const auto& e : even)
        EXPECT_NEAR(VolumeSmooth::TetQuality(p[e[0]], p[e[1]], p[e[2]], p[e[3]]), s * 1.0, 1e-14);
    for (const auto& o : odd)
        EXPECT_NEAR(VolumeSmooth::TetQuality(p[o[0]], p[o[1]], p[o[2]], p[o[3]]), -s * 1.0, 1e-14);
    // Flat, and all corners at one point: 0, not NaN.
    EXPECT_EQ(VolumeSmooth::TetQuality({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}), 0.0);
    EXPECT_EQ(VolumeSmooth::TetQuality(p[0], p[0], p[0], p[0]), 0.0);
}

TEST(VolumeSmoothQuality, GradientMatchesDifferences)
{
    // General corners, and corners whose sides have zero coordinates (each
    // face's cross product then has zero terms), inverted ones too.
    const Trivex cases[][4] = {
        {{0, 0, 0}, {1.2, 0.1, 0}, {0.3, 0.9, 0.1}, {0.4, 0.2, 0.3}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.2, 0.3, 0.7}},
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0.5}},
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0.3, 0.3, 0.4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "apex " << c[3].x << " " << c[3].y << " " << c[3].z);
        Trivex corners[4] = {c[0], c[1], c[2], c[3]};
        List<Trivex*> points;
        for (Trivex& corner : corners)
            points.Append(&corner);
        Trivex gradient;
        const double q = VolumeSmooth::TetQualityGradient(points, gradient);
        EXPECT_DOUBLE_EQ(q, VolumeSmooth::TetQuality(corners[0], corners[1], corners[2], corners[3]));
        const double h = 1e-6;
        for (int axis = 0; axis < 3; ++axis) {
            Trivex up = corners[3];
            Trivex down = corners[3];
            up[axis] += h;
            down[axis] -= h;
            const double difference = (VolumeSmooth::TetQuality(corners[0], corners[1], corners[2], up)
                                       - VolumeSmooth::TetQuality(corners[0], corners[1], corners[2], down))
                / (2 * h);
            EXPECT_NEAR(gradient[axis], difference, 1e-6) << "axis " << axis;
        }
    }
}

TEST(VolumeSmoothWeights, MinimumNormPointOfTheHull)
{
    // Orthogonal unit gradients: the midpoint.
    List<double> w = VolumeSmooth::MinNormWeights(List<double>{1, 0, 0, 1}, 2);
    EXPECT_NEAR(w[0], 0.5, 1e-12);
    EXPECT_NEAR(w[1], 0.5, 1e-12);
    // g2 = 2 g1: the shorter end, the other weight held at zero.
    w = VolumeSmooth::MinNormWeights(List<double>{1, 2, 2, 4}, 2);
    EXPECT_NEAR(w[0], 1.0, 1e-12);
    EXPECT_NEAR(w[1], 0.0, 1e-12);
    // Two identical gradients leave the system without a solution.
    EXPECT_THROW(VolumeSmooth::MinNormWeights(List<double>{1, 1, 1, 1}, 2), VolumeSmooth::SingularSystem);
}

TEST(VolumeSmoothPyramids, SplitAlongTheShorterDiagonal)
{
    struct Case {
        double skew; // moves u2 outward along the diagonal u0-u2
        SmoothTet first;
        SmoothTet second;
    };
    const Case cases[] = {
        {0.0, {2, 3, 4, 5}, {2, 4, 1, 5}},  // equal diagonals: along u1-u3
        {0.5, {2, 3, 4, 5}, {2, 4, 1, 5}},  // u0-u2 longer: along u1-u3
        {-0.5, {1, 2, 3, 5}, {1, 3, 4, 5}}, // u1-u3 longer: along u0-u2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skew);
        Dict<int, Trivex> p;
        p.Set(1, {0, 0, 0});
        p.Set(2, {1, 0, 0});
        p.Set(3, {1 + c.skew, 1 + c.skew, 0});
        p.Set(4, {0, 1, 0});
        p.Set(5, {0.5, 0.5, 0.7});
        Dict<int, SmoothTet> tets;
        Dict<int, VolumeSmooth::PyramidCorners> pyramids;
        pyramids.Set(7, {1, 2, 3, 4, 5});
        const Dict<int, int> fixed;
        VolumeSmooth smooth(tets, pyramids, p, fixed);
        ASSERT_EQ(smooth.PyramidTets().Count(), 2);
        EXPECT_EQ(smooth.PyramidTets().Get(-1), c.first);
        EXPECT_EQ(smooth.PyramidTets().Get(-2), c.second);
        EXPECT_EQ(smooth.Qualities().Count(), 2);
    }
}

// The octahedron of the six unit axis points (ids 1..6, fixed) around a free
// vertex 7 placed off centre: eight tetrahedra.
struct SmoothStar {
    Dict<int, Trivex> positions;
    Dict<int, SmoothTet> tets;
    Dict<int, int> fixed;
    explicit SmoothStar(const Trivex& centre, double height = 1.0)
    {
        const Trivex axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, height}, {0, 0, -height}};
        for (int i = 0; i < 6; ++i) {
            positions.Set(i + 1, axes[i]);
            fixed.Set(i + 1, 0);
        }
        positions.Set(7, centre);
        int id = 1;
        for (int x : {1, 2})
            for (int y : {3, 4})
                for (int z : {5, 6})
                    SmoothAddTet(tets, positions, id++, {x, y, z, 7});
    }
};

TEST(VolumeSmoothVertices, FreeVertexMovesToBetterPlaceFixedOnesStay)
{
    SmoothStar star({0.7, 0.15, -0.1});
    const double before = SmoothWorst(star.positions, star.tets);
    ASSERT_LT(before, 0.5);
    VolumeSmooth smooth(star.tets, SmoothNoPyramids(), star.positions, star.fixed);
    EXPECT_TRUE(smooth.SmoothVertices());
    const double after = SmoothWorst(star.positions, star.tets);
    EXPECT_GT(after, before + 0.1);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(star.positions.Get(i), SmoothStar({0, 0, 0}).positions.Get(i));
    EXPECT_NEAR(SmoothTotalVolume(star.positions, star.tets), 4.0 / 3.0, 1e-12);
    // The stored qualities follow the move.
    for (const auto entry : star.tets)
        EXPECT_DOUBLE_EQ(smooth.Qualities().Get(entry.key), smooth.ComputeQuality(entry.key));
    EXPECT_EQ(smooth.ComputeQuality(99), -1000.0);

    // The same bad vertex, fixed: nothing moves and no vertex is optimised.
    SmoothStar held({0.7, 0.15, -0.1});
    held.fixed.Set(7, 0);
    VolumeSmooth still(held.tets, SmoothNoPyramids(), held.positions, held.fixed);
    EXPECT_FALSE(still.SmoothVertices());
    EXPECT_EQ(held.positions.Get(7), Trivex(0.7, 0.15, -0.1));
}

// Vertex ids far apart (too sparse for an array by id) or far from 1 give the
// moves that ids 1..7 give: the passes read and move positions alike either way,
// and the moved positions reach the caller's table.
TEST(VolumeSmoothVertices, SameMovesWhateverTheVertexIds)
{
    SmoothStar plain({0.7, 0.15, -0.1});
    VolumeSmooth reference(plain.tets, SmoothNoPyramids(), plain.positions, plain.fixed);
    ASSERT_TRUE(reference.SmoothVertices());
    reference.RaiseSmallDihedrals(12.0);
    ASSERT_NE(plain.positions.Get(7), Trivex(0.7, 0.15, -0.1));

    struct IdCase {
        const char* name;
        int scale;
        int offset;
    };
    const IdCase cases[] = {{"sparse", 100000, 3}, {"far from 1", 1, 1 << 24}, {"as given", 1, 0}};
    for (const IdCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto idOf = [&c](int id) { return id * c.scale + c.offset; };
        const SmoothStar star({0.7, 0.15, -0.1});
        Dict<int, Trivex> positions;
        Dict<int, int> fixed;
        for (const auto entry : star.positions)
            positions.Set(idOf(entry.key), entry.value);
        for (const auto entry : star.fixed)
            fixed.Set(idOf(entry.key), 0);
        // A copy keeps the tetrahedra's order, which the moves depend on.
        Dict<int, SmoothTet> tets = star.tets;
        for (const auto entry : tets)
            for (int& corner : entry.value)
                corner = idOf(corner);
        VolumeSmooth smooth(tets, SmoothNoPyramids(), positions, fixed);
        EXPECT_TRUE(smooth.SmoothVertices());
        smooth.RaiseSmallDihedrals(12.0);
        for (const auto entry : plain.positions)
            EXPECT_EQ(positions.Get(idOf(entry.key)), entry.value) << "vertex " << entry.key;
        for (const auto entry : plain.tets)
            EXPECT_EQ(smooth.Qualities().Get(entry.key), reference.Qualities().Get(entry.key)) << "tet " << entry.key;
    }
}

// Stars whose vertex, after steps taken, meets a step whose every halving the
// line search refuses: the vertex stays where the last step taken left it (a
// refused trial place is worse there), keeping the gain made, and the
// qualities stored are those of the place it stays at.
TEST(VolumeSmoothVertices, AllHalvingsRefusedKeepTheLastStepTaken)
{
    struct RefusedCase {
        Trivex centre;
        Trivex reached;       ///< where the last step taken left the vertex
        double reachedWorst;  ///< the worst quality around it there
    };
    const RefusedCase cases[] = {
        {{-0.9, -0.5, 0.3}, {-0.83995620844459751, -0.83906266691218212, -2.9042912891836788e-05}, 0.51532436875427001},
        {{-0.7, -0.9, 0.0}, {-0.8395506246943899, -0.84057373613792141, 0.0}, 0.51516960494320829},
        // The refused trial place is below the bar of the removal passes there.
        {{-0.7, -0.6, 0.0}, {-0.84023808160527325, -0.8392484830832162, -8.6485054276942769e-19}, 0.51532575215848819},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "centre " << c.centre.x << " " << c.centre.y << " " << c.centre.z);
        SmoothStar star(c.centre);
        VolumeSmooth smooth(star.tets, SmoothNoPyramids(), star.positions, star.fixed);
        ASSERT_TRUE(smooth.SmoothVertices());
        EXPECT_LT(star.positions.Get(7).Distance(c.reached), 1e-12);
        double storedWorst = 1.0;
        for (const auto entry : star.tets) {
            EXPECT_DOUBLE_EQ(smooth.Qualities().Get(entry.key), smooth.ComputeQuality(entry.key)) << "tet " << entry.key;
            storedWorst = std::min(storedWorst, smooth.Qualities().Get(entry.key));
        }
        EXPECT_NEAR(storedWorst, c.reachedWorst, 1e-12);
        EXPECT_NEAR(SmoothWorst(star.positions, star.tets), c.reachedWorst, 1e-12);
    }
}

TEST(VolumeSmoothVertices, LoneTetrahedronAndGoodStarStay)
{
    // A free corner of a single bad tetrahedron has nothing to bound its step.
    Dict<int, Trivex> p = SmoothPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.3, 0.3, 0.05}});
    Dict<int, SmoothTet> tets;
    SmoothAddTet(tets, p, 1, {1, 2, 3, 4});
    Dict<int, int> fixed;
    for (int id : {1, 2, 3})
        fixed.Set(id, 0);
    VolumeSmooth lone(tets, SmoothNoPyramids(), p, fixed);
    EXPECT_TRUE(lone.SmoothVertices());
    EXPECT_EQ(p.Get(4), Trivex(0.3, 0.3, 0.05));

    // Centred: every tetrahedron is good, the vertex is not touched.
    SmoothStar star({0, 0, 0});
    VolumeSmooth smooth(star.tets, SmoothNoPyramids(), star.positions, star.fixed);
    EXPECT_FALSE(smooth.SmoothVertices());
    EXPECT_EQ(star.positions.Get(7), Trivex(0, 0, 0));

    // Centred in a flattened octahedron: all eight equally bad and all active,
    // so no step is bounded (or the hull system of eight gradients in 3D is
    // singular); either way the vertex stays and its qualities stand.
    SmoothStar flat({0, 0, 0}, 0.2);
    VolumeSmooth flattened(flat.tets, SmoothNoPyramids(), flat.positions, flat.fixed);
    const double bad = flattened.Qualities().Get(1);
    ASSERT_LT(bad, 0.5);
    EXPECT_TRUE(flattened.SmoothVertices());
    EXPECT_EQ(flat.positions.Get(7), Trivex(0, 0, 0));
    for (const auto entry : flat.tets)
        EXPECT_NEAR(flattened.Qualities().Get(entry.key), bad, 1e-12);

    const List<int> histogram = smooth.QualityHistogram();
    ASSERT_EQ(histogram.Count(), 100);
    int counted = 0;
    for (int count : histogram)
        counted += count;
    EXPECT_EQ(counted, 8);
}

// An equilateral triangle 1, 2, 3 in z = 0 with points 4 and 5 on the z axis
// and tetrahedra on them.
struct SmoothStack {
    Dict<int, Trivex> positions;
    Dict<int, SmoothTet> tets;
    SmoothStack(double z4, double z5, std::initializer_list<SmoothTet> corners)
    {
        positions = SmoothPoints({{1, 0, 0}, {-0.5, 0.866, 0}, {-0.5, -0.866, 0}, {0, 0, z4}, {0, 0, z5}});
        int id = 1;
        for (const SmoothTet& t : corners)
            SmoothAddTet(tets, positions, id++, t);
    }
};

struct RemovalCase {
    const char* name;
    bool edges;      // RemoveEdges, else RemoveFaces
    double z4;
    double z5;
    bool aroundEdge; // three tetrahedra around 4-5, else two across the triangle
    int made;        // tetrahedra made when the removal happens, 0 when it must not
};

const RemovalCase kRemovals[] = {
    {"long edge: 3 -> 2", true, -2.0, 2.0, true, 2},
    {"short edge: the two would be worse", true, -0.2, 0.2, true, 0},
    {"flat tetrahedron over a face: 2 -> 3", false, 0.15, -1.5, false, 3},
    {"two good tetrahedra: face not considered", false, 0.8, -0.8, false, 0},
};

TEST(VolumeSmoothRemoval, RemovalsRaiseTheWorstQualityOrChangeNothing)
{
    const Dict<int, int> fixed;
    for (const RemovalCase& c : kRemovals) {
        SCOPED_TRACE(c.name);
        const std::initializer_list<SmoothTet> ring = {{4, 5, 1, 2}, {4, 5, 2, 3}, {4, 5, 3, 1}};
        const std::initializer_list<SmoothTet> pair = {{1, 2, 3, 4}, {1, 2, 3, 5}};
        SmoothStack stack(c.z4, c.z5, c.aroundEdge ? ring : pair);
        const SmoothStack original(c.z4, c.z5, c.aroundEdge ? ring : pair);
        const double before = SmoothWorst(stack.positions, stack.tets);
        VolumeSmooth smooth(stack.tets, SmoothNoPyramids(), stack.positions, fixed);
        int nextId = 10;
        const bool removed = c.edges ? smooth.RemoveEdges(nextId) : smooth.RemoveFaces(nextId);
        EXPECT_EQ(removed, c.made > 0);
        EXPECT_EQ(nextId, 10 + c.made) << "new ids are consecutive";
        if (c.made == 0) {
            EXPECT_EQ(stack.tets.Count(), original.tets.Count());
            continue;
        }
        ASSERT_LT(before, 0.5);
        ASSERT_EQ(stack.tets.Count(), c.made);
        for (int id = 10; id < nextId; ++id) {
            ASSERT_TRUE(stack.tets.Contains(id));
            EXPECT_GT(SmoothVolume(stack.positions, stack.tets.Get(id)), 0.0);
            EXPECT_DOUBLE_EQ(smooth.Qualities().Get(id), smooth.ComputeQuality(id));
        }
        EXPECT_EQ(smooth.Qualities().Count(), c.made) << "removed tetrahedra leave the quality table";
        EXPECT_GT(SmoothWorst(stack.positions, stack.tets), before);
        EXPECT_NEAR(SmoothTotalVolume(stack.positions, stack.tets), SmoothTotalVolume(original.positions, original.tets),
                    1e-12);
    }
}

TEST(VolumeSmoothRemoval, RingsOfSixAreTriangulatedRingsOfEightKept)
{
    // n points on the unit circle round the edge from (0, 0, -3) to (0, 0, 3).
    for (int n : {6, 8}) {
        SCOPED_TRACE(n);
        Dict<int, Trivex> p;
        for (int i = 0; i < n; ++i)
            p.Set(i + 1, {std::cos(2 * std::numbers::pi * i / n), std::sin(2 * std::numbers::pi * i / n), 0});
        p.Set(100, {0, 0, -3});
        p.Set(101, {0, 0, 3});
        // The tetrahedra in table order turn round the edge, so that its chain closes.
        Dict<int, SmoothTet> tets;
        for (int i = 0; i < n; ++i)
            tets.Set(i + 1, {});
        List<int> order;
        for (const auto entry : tets)
            order.Append(entry.key);
        for (int i = 0; i < n; ++i)
            SmoothAddTet(tets, p, order[i], {100, 101, i + 1, (i + 1) % n + 1});
        const double before = SmoothWorst(p, tets);
        const double volume = SmoothTotalVolume(p, tets);
        const Dict<int, int> fixed;
        VolumeSmooth smooth(tets, SmoothNoPyramids(), p, fixed);
        int nextId = 50;
        const bool removed = smooth.RemoveEdges(nextId);
        EXPECT_EQ(removed, n == 6);
        EXPECT_EQ(tets.Count(), n == 6 ? 2 * (n - 2) : n);
        EXPECT_NEAR(SmoothTotalVolume(p, tets), volume, 1e-12);
        if (removed) {
            EXPECT_GT(SmoothWorst(p, tets), before);
        }
    }
}

// Whether every tetrahedron has four distinct corners and positive volume and
// no two tetrahedra hold the same face in the same turn (no overlap).
bool SmoothTetsValid(const Dict<int, Trivex>& p, const Dict<int, SmoothTet>& tets)
{
    const int faceCorners[4][3] = {{0, 1, 2}, {1, 3, 2}, {3, 0, 2}, {1, 0, 3}};
    std::set<std::array<int, 3>> faces;
    for (const auto entry : tets) {
        const SmoothTet& t = entry.value;
        if (std::set<int>(t.begin(), t.end()).size() != 4 || !(SmoothVolume(p, t) > 0.0))
            return false;
        for (const auto& f : faceCorners) {
            std::array<int, 3> face{t[f[0]], t[f[1]], t[f[2]]};
            std::rotate(face.begin(), std::min_element(face.begin(), face.end()), face.end());
            if (!faces.insert(face).second)
                return false;
        }
    }
    return true;
}

TEST(VolumeSmoothRemoval, FourToFourThenAFaceOnARelinkedEdge)
{
    // Six tetrahedra cut from a meshed sphere. The face (234, 246, 918) is
    // removed 4 -> 4 (the apex segment 922-233 passes beyond its edge 246-918);
    // that relinks the chain of edge 233-918 out of turn, and the next candidate
    // face (233, 915, 918) must not read that chain as its ring: it did, took
    // the apex 963 for the vertex across the edge and made flat tetrahedra.
    Dict<int, Trivex> p;
    p.Set(915, {0.92713132520840302, 0.30876330977111027, 0.77745969436250584});
    p.Set(918, {0.81037691753967334, 0.37232709379575019, 0.88804493272381069});
    p.Set(233, {0.96560793307891557, 0.3752407303419803, 0.85727353286855368});
    p.Set(234, {0.91684795436411948, 0.38830592726156865, 0.91684795436411948});
    p.Set(922, {0.84954913085507644, 0.50549563612408643, 0.86817730058110887});
    p.Set(963, {0.91373506735025645, 0.45769650854881022, 0.7656846430710279});
    p.Set(246, {0.97343660990265302, 0.43767088785700614, 0.86328068787557277});
    // Entered in this order, the table hands them to the edge chains in the
    // order that puts the relinked chain out of turn.
    Dict<int, SmoothTet> tets;
    tets.Set(2675, {246, 918, 922, 963});
    tets.Set(738, {233, 234, 246, 918});
    tets.Set(2179, {234, 918, 233, 915});
    tets.Set(3711, {233, 963, 918, 246});
    tets.Set(3710, {233, 918, 963, 915});
    tets.Set(2337, {234, 246, 918, 922});
    ASSERT_TRUE(SmoothTetsValid(p, tets));
    const double volume = SmoothTotalVolume(p, tets);
    Dict<int, SmoothTet> removed;
    for (int id : {2337, 738, 3711, 2675})
        removed.Set(id, tets.Get(id));
    const Dict<int, int> fixed;
    VolumeSmooth smooth(tets, SmoothNoPyramids(), p, fixed);
    int nextId = 3786;
    EXPECT_TRUE(smooth.RemoveFaces(nextId));
    EXPECT_TRUE(SmoothTetsValid(p, tets));
    EXPECT_NEAR(SmoothTotalVolume(p, tets), volume, 1e-12 * volume);
    // The four around the removed face became four better ones around 922-233.
    EXPECT_EQ(nextId, 3790);
    EXPECT_EQ(tets.Count(), 6);
    Dict<int, SmoothTet> made;
    for (int id = 3786; id < nextId; ++id) {
        ASSERT_TRUE(tets.Contains(id));
        const SmoothTet& t = tets.Get(id);
        EXPECT_TRUE(std::count(t.begin(), t.end(), 922) == 1 && std::count(t.begin(), t.end(), 233) == 1);
        made.Set(id, t);
    }
    EXPECT_GT(SmoothWorst(p, made), SmoothWorst(p, removed));
    for (const auto entry : removed)
        EXPECT_FALSE(tets.Contains(entry.key));
    EXPECT_EQ(smooth.Qualities().Count(), tets.Count());
}

TEST(VolumeSmoothRemoval, SegmentNearFaceAcceptsInsideAndBeyondOneEdge)
{
    struct Crossing {
        double x;
        double y;
        bool near;
    };
    const Crossing crossings[] = {
        {0.0, 0.0, true},   // inside
        {-0.8, 0.0, true},  // beyond the edge opposite (1, 0, 0) only
        {2.0, 0.0, false},  // beyond the corner (1, 0, 0)
    };
    const Trivex c(1, 0, 0);
    const Trivex d(-0.5, 0.866, 0);
    const Trivex e(-0.5, -0.866, 0);
    for (const Crossing& k : crossings) {
        SCOPED_TRACE(k.x);
        EXPECT_EQ(VolumeSmooth::SegmentNearFace({k.x, k.y, 1}, {k.x, k.y, -1}, c, d, e), k.near);
    }
}

TEST(VolumeSmoothRemoval, FaceNextToAPyramidStays)
{
    // A bad tetrahedron on the base-side triangle of a pyramid: the pyramid's
    // tetrahedra are not in the face map's slots, so nothing is removed.
    Dict<int, Trivex> p =
        SmoothPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 0.5}, {1.05, 0.5, 0.5}});
    Dict<int, SmoothTet> tets;
    SmoothAddTet(tets, p, 1, {2, 3, 5, 6});
    Dict<int, VolumeSmooth::PyramidCorners> pyramids;
    pyramids.Set(1, {1, 4, 3, 2, 5});
    const Dict<int, int> fixed;
    VolumeSmooth smooth(tets, pyramids, p, fixed);
    int nextId = 2;
    EXPECT_FALSE(smooth.RemoveFaces(nextId));
    EXPECT_FALSE(smooth.RemoveEdges(nextId));
    EXPECT_EQ(nextId, 2);
    EXPECT_EQ(tets.Count(), 1);
}

// An n^3 grid of unit cubes, each cut into the six tetrahedra round its main
// diagonal, with the inner points pushed off the grid by up to `jitter`.
struct SmoothGrid {
    Dict<int, Trivex> positions;
    Dict<int, SmoothTet> tets;
    SmoothGrid(int n, double jitter)
    {
        auto id = [n](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
        std::uint32_t state = 12345;
        auto shift = [&state, jitter]() {
            state = state * 1103515245u + 12345u;
            return jitter * (2.0 * (state >> 8) / double(1u << 24) - 1.0);
        };
        for (int k = 0; k <= n; ++k)
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n; ++i) {
                    Trivex point(i, j, k);
                    if (i > 0 && i < n && j > 0 && j < n && k > 0 && k < n)
                        point += Trivex(shift(), shift(), shift());
                    positions.Set(id(i, j, k), point);
                }
        const int axes[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        int tetId = 1;
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    for (const auto& order : axes) {
                        int at[3] = {i, j, k};
                        SmoothTet t{};
                        t[0] = id(at[0], at[1], at[2]);
                        for (int step = 0; step < 3; ++step) {
                            ++at[order[step]];
                            t[step + 1] = id(at[0], at[1], at[2]);
                        }
                        SmoothAddTet(tets, positions, tetId++, t);
                    }
    }
};

std::map<int, SmoothTet> SmoothById(const Dict<int, SmoothTet>& tets)
{
    std::map<int, SmoothTet> byId;
    for (const auto entry : tets)
        byId[entry.key] = entry.value;
    return byId;
}

// A grid with a smoothing of its tetrahedra (every vertex free) and the next id.
struct SmoothGridRun {
    SmoothGridRun(int n, double jitter) : grid(n, jitter), smooth(grid.tets, SmoothNoPyramids(), grid.positions, fixed)
    {
    }
    SmoothGrid grid;
    Dict<int, int> fixed;
    VolumeSmooth smooth;
    int nextId = grid.tets.Count() + 1;
};

// The run's tetrahedra as they are now, copied, with a smoothing of their own
// that meets them afresh.
struct SmoothFreshCopy {
    explicit SmoothFreshCopy(const SmoothGridRun& run)
        : tets(run.grid.tets), positions(run.grid.positions), smooth(tets, SmoothNoPyramids(), positions, run.fixed),
          nextId(run.nextId)
    {
    }
    Dict<int, SmoothTet> tets;
    Dict<int, Trivex> positions;
    VolumeSmooth smooth;
    int nextId;
};

// One removal pass on the run and on its fresh copy: both remove something
// and leave the same next id and the same tetrahedra.
void SmoothExpectPassAsAfresh(SmoothGridRun& run, SmoothFreshCopy& fresh, bool (VolumeSmooth::*pass)(int&))
{
    const int before = run.nextId;
    EXPECT_TRUE((run.smooth.*pass)(run.nextId));
    EXPECT_TRUE((fresh.smooth.*pass)(fresh.nextId));
    EXPECT_GT(run.nextId, before);
    EXPECT_EQ(run.nextId, fresh.nextId);
    EXPECT_TRUE(SmoothById(run.grid.tets) == SmoothById(fresh.tets));
}

// Face removal right after edge removal works on the edge rings the edge
// removal made, brought up to date for what it changed: it must do what it
// does on the same tetrahedra met afresh.
TEST(VolumeSmoothRemoval, FacesAfterEdgesAsOnTheSameTetrahedraAfresh)
{
    for (double jitter : {0.3, 0.35}) {
        SCOPED_TRACE(jitter);
        SmoothGridRun run(5, jitter);
        auto& [grid, fixed, smooth, nextId] = run;
        ASSERT_TRUE(SmoothTetsValid(grid.positions, grid.tets));
        const int firstNew = nextId;
        ASSERT_TRUE(smooth.RemoveEdges(nextId));
        ASSERT_GT(nextId, firstNew);

        SmoothFreshCopy fresh(run);
        SmoothExpectPassAsAfresh(run, fresh, &VolumeSmooth::RemoveFaces);
        EXPECT_TRUE(SmoothTetsValid(grid.positions, grid.tets));
    }
}

// Each removal pass takes over the edge rings the pass before left, brought
// up to date for what it changed: edge removal after face removal, and face
// removal after it, must do what they do on the same tetrahedra met afresh
// (on the largest grid the faces to try are found in ranges side by side;
// with threads asked for, the edges to try too).
TEST(VolumeSmoothRemoval, PassesAfterFacesAsOnTheSameTetrahedraAfresh)
{
    struct Grid {
        int n;
        double jitter;
        int threads;
    };
    const Grid grids[] = {{6, 0.3, 0}, {6, 0.33, 0}, {6, 0.36, 0}, {10, 0.3, 0}, {14, 0.25, 0}, {10, 0.3, 3}};
    for (const auto& [n, jitter, threads] : grids) {
        SCOPED_TRACE(testing::Message() << n << " cells a side, jitter " << jitter << ", threads " << threads);
        SmoothGridRun run(n, jitter);
        auto& [grid, fixed, smooth, nextId] = run;
        smooth.SetVertexThreads(threads);
        ASSERT_TRUE(SmoothTetsValid(grid.positions, grid.tets));
        smooth.RemoveEdges(nextId);
        ASSERT_TRUE(smooth.RemoveFaces(nextId));

        SmoothFreshCopy fresh(run);
        SmoothExpectPassAsAfresh(run, fresh, &VolumeSmooth::RemoveEdges);
        SmoothExpectPassAsAfresh(run, fresh, &VolumeSmooth::RemoveFaces);
        EXPECT_TRUE(SmoothTetsValid(grid.positions, grid.tets));
    }
}

// The qualities of a large mesh (the walks that make them ask for entries
// ahead) are listed as a table made by a Set for each tetrahedron in the
// mesh's order would list them, each as TetQuality gives it.
TEST(VolumeSmoothQuality, LargeMeshQualitiesInTheMeshOrder)
{
    const SmoothGridRun run(10, 0.3);
    Dict<int, double> expected;
    for (const auto entry : run.grid.tets) {
        const SmoothTet& t = entry.value;
        const Dict<int, Trivex>& p = run.grid.positions;
        expected.Set(entry.key, VolumeSmooth::TetQuality(p.Get(t[0]), p.Get(t[1]), p.Get(t[2]), p.Get(t[3])));
    }
    std::vector<std::pair<int, double>> listed;
    for (const auto entry : run.smooth.Qualities())
        listed.emplace_back(entry.key, entry.value);
    std::vector<std::pair<int, double>> wanted;
    for (const auto entry : expected)
        wanted.emplace_back(entry.key, entry.value);
    ASSERT_EQ(listed.size(), std::size_t{6000});
    EXPECT_TRUE(listed == wanted);
}

// After a pass of vertex moves on a large mesh, the stored quality of every
// tetrahedron is that of its corners where they ended up.
TEST(VolumeSmoothVertices, StoredQualitiesAreThoseOfTheFinalPlaces)
{
    for (double jitter : {0.3, 0.36}) {
        SCOPED_TRACE(jitter);
        SmoothGridRun run(8, jitter);
        ASSERT_TRUE(run.smooth.SmoothVertices());
        for (const auto entry : run.grid.tets)
            EXPECT_NEAR(run.smooth.Qualities().Get(entry.key), run.smooth.ComputeQuality(entry.key), 1e-12)
                << "tet " << entry.key;
    }
}

// The same positions and tetrahedra, bit for bit, and qualities for the
// same tetrahedra (a fresh smoothing takes them by another sum of the same
// terms, which can differ in the last bits).
void SmoothExpectSameState(const SmoothGridRun& run, const SmoothFreshCopy& fresh)
{
    for (const auto entry : run.grid.positions)
        EXPECT_TRUE(entry.value == fresh.positions.Get(entry.key)) << "vertex " << entry.key;
    EXPECT_TRUE(SmoothById(run.grid.tets) == SmoothById(fresh.tets));
    EXPECT_EQ(run.smooth.Qualities().Count(), fresh.smooth.Qualities().Count());
    for (const auto entry : run.smooth.Qualities()) {
        const double* other = fresh.smooth.Qualities().Find(entry.key);
        ASSERT_NE(other, nullptr) << "tet " << entry.key;
        EXPECT_NEAR(entry.value, *other, 1e-12) << "tet " << entry.key;
    }
}

// Which tetrahedra are good is carried from pass to pass as the qualities
// change: whole rounds of smoothing and removal after a round must do what
// they do on the same tetrahedra met afresh, vertex moves included.
TEST(VolumeSmoothRounds, RoundsAfterARoundAsOnTheSameTetrahedraAfresh)
{
    const std::pair<int, double> grids[] = {{6, 0.3}, {6, 0.36}, {10, 0.3}};
    for (const auto& [n, jitter] : grids) {
        SCOPED_TRACE(testing::Message() << n << " cells a side, jitter " << jitter);
        SmoothGridRun run(n, jitter);
        auto& [grid, fixed, smooth, nextId] = run;
        ASSERT_TRUE(SmoothTetsValid(grid.positions, grid.tets));
        ASSERT_TRUE(smooth.SmoothVertices());
        smooth.RemoveEdges(nextId);
        smooth.RemoveFaces(nextId);

        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            SmoothFreshCopy fresh(run);
            EXPECT_EQ(smooth.SmoothVertices(), fresh.smooth.SmoothVertices());
            SmoothExpectSameState(run, fresh);
            EXPECT_EQ(smooth.RemoveEdges(nextId), fresh.smooth.RemoveEdges(fresh.nextId));
            EXPECT_EQ(nextId, fresh.nextId);
            SmoothExpectSameState(run, fresh);
            EXPECT_EQ(smooth.RemoveFaces(nextId), fresh.smooth.RemoveFaces(fresh.nextId));
            EXPECT_EQ(nextId, fresh.nextId);
            SmoothExpectSameState(run, fresh);
        }
    }
}

// A grid's tetrahedra and positions with every vertex id multiplied by
// `stride`, and its outer vertices fixed where asked.
struct SmoothSpreadGrid {
    Dict<int, Trivex> positions;
    Dict<int, SmoothTet> tets;
    Dict<int, int> fixed;
    SmoothSpreadGrid(int n, double jitter, int stride, bool fixOuter)
    {
        const SmoothGrid grid(n, jitter);
        for (const auto entry : grid.positions) {
            const int id = entry.key * stride;
            positions.Set(id, entry.value);
            const Trivex& p = entry.value;
            const bool outer = p.x == 0.0 || p.y == 0.0 || p.z == 0.0 || p.x == n || p.y == n || p.z == n;
            if (fixOuter && outer)
                fixed.Set(id, 1);
        }
        for (const auto entry : grid.tets) {
            SmoothTet t = entry.value;
            for (int& corner : t)
                corner *= stride;
            tets.Set(entry.key, t);
        }
    }
};

// A pass of vertex moves shared among threads, each vertex waiting for its
// neighbours before it in the pass's order, moves every vertex as the pass
// one vertex after another does, bit for bit, round after round of moves
// and removals: with outer vertices fixed or free, and on ids spread too
// thinly for the threads (which then leave the pass to one).
TEST(VolumeSmoothVertices, ThreadsMoveTheVerticesAsOneThreadDoes)
{
    struct Case {
        int n;
        double jitter;
        int stride;
        bool fixOuter;
    };
    const Case cases[] = {{10, 0.3, 1, false}, {10, 0.36, 1, true}, {8, 0.33, 97, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " cells a side, jitter " << c.jitter << ", id stride " << c.stride
                                        << (c.fixOuter ? ", outer vertices fixed" : ""));
        SmoothSpreadGrid one(c.n, c.jitter, c.stride, c.fixOuter);
        SmoothSpreadGrid shared(c.n, c.jitter, c.stride, c.fixOuter);
        VolumeSmooth alone(one.tets, SmoothNoPyramids(), one.positions, one.fixed);
        VolumeSmooth threaded(shared.tets, SmoothNoPyramids(), shared.positions, shared.fixed);
        alone.SetVertexThreads(1);
        threaded.SetVertexThreads(4);
        int nextAlone = one.tets.Count() + 1;
        int nextThreaded = nextAlone;
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            const bool moved = alone.SmoothVertices();
            EXPECT_EQ(threaded.SmoothVertices(), moved);
            EXPECT_TRUE(moved || round > 0);
            for (const auto entry : one.positions)
                ASSERT_TRUE(entry.value == shared.positions.Get(entry.key)) << "vertex " << entry.key;
            ASSERT_EQ(threaded.Qualities().Count(), alone.Qualities().Count());
            for (const auto entry : alone.Qualities())
                ASSERT_EQ(threaded.Qualities().Get(entry.key), entry.value) << "tet " << entry.key;
            EXPECT_EQ(alone.RemoveEdges(nextAlone), threaded.RemoveEdges(nextThreaded));
            EXPECT_EQ(alone.RemoveFaces(nextAlone), threaded.RemoveFaces(nextThreaded));
            ASSERT_EQ(nextAlone, nextThreaded);
            ASSERT_TRUE(SmoothById(one.tets) == SmoothById(shared.tets));
        }
    }
}

} // namespace

namespace {

struct DihedralCase {
    const char* name;
    Trivex corners[4];
    double degrees;
};

const DihedralCase kDihedralCases[] = {
    {"regular", {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}}, 70.52877936550931},
    {"corner", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 54.735610317245346},
    {"flat", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, 0.0},
    {"two corners at one place", {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 0.0},
};

// The smallest angle of every tetrahedron of the table.
double SmoothSmallestDihedral(const Dict<int, Trivex>& p, const Dict<int, SmoothTet>& tets)
{
    double smallest = 180.0;
    for (const auto entry : tets) {
        const SmoothTet& t = entry.value;
        smallest = std::min(smallest,
                            VolumeSmooth::MinDihedralDegrees(p.Get(t[0]), p.Get(t[1]), p.Get(t[2]), p.Get(t[3])));
    }
    return smallest;
}

} // namespace

TEST(VolumeSmoothDihedral, SmallestAngleOfKnownTetrahedraInAnyOrder)
{
    const int orders[][4] = {{0, 1, 2, 3}, {1, 0, 2, 3}, {3, 2, 1, 0}, {2, 3, 0, 1}};
    for (const DihedralCase& c : kDihedralCases) {
        SCOPED_TRACE(c.name);
        for (const auto& o : orders)
            EXPECT_NEAR(VolumeSmooth::MinDihedralDegrees(c.corners[o[0]], c.corners[o[1]], c.corners[o[2]],
                                                         c.corners[o[3]]),
                        c.degrees, 1e-9);
    }
}

// A mesh without a small angle stays bit for bit; a vertex that makes small
// angles moves until they are large, and no quality around it gets worse.
TEST(VolumeSmoothDihedral, MovesOnlyTheCornersOfSmallAngles)
{
    struct Case {
        const char* name;
        Trivex centre;
        bool moves;
    };
    const Case cases[] = {
        {"centred", {0.0, 0.0, 0.0}, false},
        {"off centre, angles still large", {0.2, -0.1, 0.1}, false},
        {"near a corner", {0.9, 0.02, 0.0}, true},
        {"near a side", {0.45, 0.45, 0.03}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmoothStar star(c.centre);
        Dict<int, Trivex>& p = star.positions;
        const Dict<int, Trivex> before = p;
        const double smallestBefore = SmoothSmallestDihedral(p, star.tets);
        const double worstBefore = SmoothWorst(p, star.tets);
        ASSERT_EQ(smallestBefore < 12.0, c.moves);

        VolumeSmooth smooth(star.tets, SmoothNoPyramids(), p, star.fixed);
        EXPECT_EQ(smooth.RaiseSmallDihedrals(12.0), c.moves);
        for (int i = 1; i <= 6; ++i)
            EXPECT_EQ(p.Get(i), before.Get(i)) << "fixed vertex " << i;
        if (!c.moves) {
            EXPECT_EQ(p.Get(7), before.Get(7));
            continue;
        }
        EXPECT_GE(SmoothSmallestDihedral(p, star.tets), 12.0);
        EXPECT_GE(SmoothWorst(p, star.tets), worstBefore);
        for (const auto entry : star.tets)
            EXPECT_EQ(smooth.Qualities().Get(entry.key), smooth.ComputeQuality(entry.key));
        EXPECT_NEAR(SmoothTotalVolume(p, star.tets), 4.0 / 3.0, 1e-12);
    }
}
