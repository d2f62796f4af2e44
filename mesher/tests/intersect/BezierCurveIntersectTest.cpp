#include "mesher/intersect/BezierCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace Msh3D {
namespace {

using ZTools::List;
using ZTools::Pair;
using ZTools::Trivex;
using ZTools::UPair;

constexpr double kEps = 2.22044604925e-15;

// Distinct values of a list, merged within `gap`, sorted.
std::vector<double> Distinct(std::vector<double> values, double gap)
{
    std::sort(values.begin(), values.end());
    std::vector<double> distinct;
    for (double v : values)
        if (distinct.empty() || v - distinct.back() > gap)
            distinct.push_back(v);
    return distinct;
}

TEST(BezierCurveIntersect, SplitHalvesReproduceTheCurve)
{
    const BezierCurve curve(Trivex(0, 0, 0), Trivex(1, 2, -1), Trivex(2, -1, 0.5), Trivex(3, 1, 2),
                            false);
    for (double at : {0.5, 0.3, 0.0, 1.0}) {
        SCOPED_TRACE(at);
        const UPair<BezierCurve> halves = curve.Split(at);
        for (double s : {0.0, 0.25, 0.7, 1.0}) {
            EXPECT_LT(halves.first.Evaluate(s).Distance(curve.Evaluate(s * at)), 1e-14);
            EXPECT_LT(halves.second.Evaluate(s).Distance(curve.Evaluate(at + s * (1 - at))), 1e-14);
            // The power form of a piece follows its control points.
            EXPECT_LT(halves.second.Derivative(s).Distance(curve.Derivative(at + s * (1 - at)) * (1 - at)),
                      1e-13);
        }
    }
    const BezierCurve middle = curve.Piece(0.2, 0.6);
    EXPECT_LT(middle.Evaluate(0.5).Distance(curve.Evaluate(0.4)), 1e-14);
}

TEST(BezierCurveIntersect, PlaneRootsOfACubic)
{
    // y(t) = (t - 0.2)(t - 0.5)(t - 0.8) against the plane y = 0.
    const BezierCurve curve(Trivex(0, -0.08, 0), Trivex(1.0 / 3, 0.14, 0), Trivex(2.0 / 3, -0.14, 0),
                            Trivex(1, 0.08, 0), false);
    const Trivex up(0, 1, 0);
    const List<Pair<Trivex, double>> hits = curve.IntersectWithPlane(up, 0.0, 1e-14, kEps);
    std::vector<double> ts;
    for (const Pair<Trivex, double>& hit : hits) {
        EXPECT_LT(std::abs(hit.first.y), 1e-14);
        EXPECT_EQ(hit.first, curve.Evaluate(hit.second));
        ts.push_back(hit.second);
    }
    const std::vector<double> roots = Distinct(ts, 1e-9);
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_NEAR(roots[0], 0.2, 1e-12);
    EXPECT_NEAR(roots[1], 0.5, 1e-12);
    EXPECT_NEAR(roots[2], 0.8, 1e-12);

    // The same plane moved: y = 0.5 is never reached.
    EXPECT_EQ(curve.IntersectWithPlane(up, -0.5, 1e-14, kEps).Count(), 0);
    // A curve lying in the plane gives nothing.
    const BezierCurve flat(Trivex(0, 0, 0), Trivex(1, 0, 1), Trivex(2, 0, -1), Trivex(3, 0, 0), false);
    EXPECT_EQ(flat.IntersectWithPlane(up, 0.0, 1e-14, kEps).Count(), 0);
    // Starting on the plane, otherwise above it: one result at the start.
    const BezierCurve lifting(Trivex(0, 0, 0), Trivex(1, 1, 0), Trivex(2, 1, 0), Trivex(3, 1, 0), false);
    const List<Pair<Trivex, double>> start = lifting.IntersectWithPlane(up, 0.0, 1e-14, kEps);
    ASSERT_EQ(start.Count(), 1);
    EXPECT_NEAR(start[0].second, 0.0, 1e-12);
}

TEST(BezierCurveIntersect, CoplanarCurves)
{
    const Trivex normal(0, 0, 1);
    const double tol = 1e-10;
    const BezierCurve arc(Trivex(0, 0, 0), Trivex(1, 1, 0), Trivex(2, 1, 0), Trivex(3, 0, 0), false);
    const BezierCurve post(Trivex(1.2, -1, 0), Trivex(1.2, 0, 0), Trivex(1.2, 1, 0), Trivex(1.2, 2, 0),
                           false);
    // One crossing: pairs (t on the receiver, t on the other) at the crossing.
    List<UPair<double>> pairs = arc.IntersectWithCoplanarCurve(post, normal, 0.0, tol, kEps);
    ASSERT_GE(pairs.Count(), 1);
    std::vector<double> ts;
    for (const UPair<double>& pair : pairs) {
        EXPECT_LT(arc.Evaluate(pair.first).Distance(post.Evaluate(pair.second)), tol);
        EXPECT_NEAR(arc.Evaluate(pair.first).x, 1.2, 1e-9);
        ts.push_back(pair.first);
    }
    EXPECT_EQ(Distinct(ts, 1e-8).size(), 1u);
    // Swapped roles swap the pair.
    pairs = post.IntersectWithCoplanarCurve(arc, normal, 0.0, tol, kEps);
    ASSERT_GE(pairs.Count(), 1);
    EXPECT_NEAR(post.Evaluate(pairs[0].first).Distance(arc.Evaluate(pairs[0].second)), 0.0, tol);

    // A shared end where the tangents agree within 2 degrees: exactly the ends.
    const BezierCurve into(Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(2, 0, 0), Trivex(3, 0, 0), false);
    const BezierCurve outOf(Trivex(3, 0, 0), Trivex(4, -0.03, 0), Trivex(5, -0.06, 0),
                            Trivex(6, -0.09, 0), false);
    pairs = into.IntersectWithCoplanarCurve(outOf, normal, 0.0, tol, kEps);
    ASSERT_GE(pairs.Count(), 1);
    for (const UPair<double>& pair : pairs) {
        EXPECT_EQ(pair.first, 1.0);
        EXPECT_EQ(pair.second, 0.0);
    }

    // Coincident curves give no pair; nor do curves far apart.
    EXPECT_EQ(arc.IntersectWithCoplanarCurve(arc, normal, 0.0, tol, kEps).Count(), 0);
    const BezierCurve far(Trivex(0, 5, 0), Trivex(1, 5, 0), Trivex(2, 6, 0), Trivex(3, 5, 0), false);
    EXPECT_EQ(arc.IntersectWithCoplanarCurve(far, normal, 0.0, tol, kEps).Count(), 0);
}

// Two curved pieces meeting at a shared end with (anti)parallel tangents: the
// shared end is found, and only it. The end piece of either curve is nearly
// straight there, so its fat line is thin, and the other curve touches it at
// one point only.
TEST(BezierCurveIntersect, SharedEndsOfCurvesWithParallelTangents)
{
    const Trivex normal(0, 0, 1);
    const double tol = 1e-10;
    const BezierCurve arch(Trivex(0, 0, 0), Trivex(1, 1, 0), Trivex(2, 1, 0), Trivex(3, 0, 0), false);
    struct Row {
        const char* name;
        BezierCurve other;
        double atArch;
        double atOther;
    };
    const Row rows[] = {
        // Tangents at (3, 0, 0): (1, -1) and (1, -1.02), half a degree apart.
        {"bowl out of the arch's end", BezierCurve(Trivex(3, 0, 0), Trivex(4, -1.02, 0), Trivex(5, -1, 0),
                                                   Trivex(6, 0, 0), false), 1.0, 0.0},
        {"the same bowl run backwards", BezierCurve(Trivex(6, 0, 0), Trivex(5, -1, 0), Trivex(4, -1.02, 0),
                                                    Trivex(3, 0, 0), false), 1.0, 1.0},
        // The partner's first three control points lie on the shared tangent:
        // its start is straight.
        {"straight start on the tangent", BezierCurve(Trivex(3, 0, 0), Trivex(3.7, -0.7, 0), Trivex(4.4, -1.4, 0),
                                                      Trivex(5.8, 1.9, 0), false), 1.0, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        List<UPair<double>> pairs = arch.IntersectWithCoplanarCurve(row.other, normal, 0.0, tol, kEps);
        ASSERT_GE(pairs.Count(), 1);
        for (const UPair<double>& pair : pairs) {
            EXPECT_EQ(pair.first, row.atArch);
            EXPECT_EQ(pair.second, row.atOther);
        }
        pairs = row.other.IntersectWithCoplanarCurve(arch, normal, 0.0, tol, kEps);
        ASSERT_GE(pairs.Count(), 1);
        for (const UPair<double>& pair : pairs) {
            EXPECT_EQ(pair.first, row.atOther);
            EXPECT_EQ(pair.second, row.atArch);
        }
    }
}

// Shared ends over a sweep of partner shapes: curves leaving the arch's end and
// entering its start, either way round, with tangents up to 1.2 degrees apart,
// straight starts on the tangent among them. Each is found from both curves.
TEST(BezierCurveIntersect, SharedEndsOverASweepOfShapes)
{
    const Trivex normal(0, 0, 1);
    const double tol = 1e-10;
    const BezierCurve arch(Trivex(0, 0, 0), Trivex(1, 1, 0), Trivex(2, 1, 0), Trivex(3, 0, 0), false);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> spread(-2.0, 2.0);
    const double quarter = std::atan(1.0);
    for (int k = 0; k < 400; ++k) {
        const bool atEnd = k % 4 < 2;     // else entering the arch's start
        const bool reversed = k % 2 == 1; // the partner's points run backwards
        const bool straight = k % 8 < 2;  // three control points on the tangent
        const double turn = spread(random) * 0.01;
        const double reach = 0.3 + std::abs(spread(random));
        Trivex c[4];
        if (atEnd) {
            const Trivex d(std::cos(turn - quarter), std::sin(turn - quarter), 0);
            c[0] = Trivex(3, 0, 0);
            c[1] = c[0] + d * reach;
            c[2] = straight ? c[0] + d * (2 * reach) : Trivex(5 + spread(random), spread(random), 0);
            c[3] = Trivex(6 + spread(random), spread(random), 0);
        } else {
            const Trivex d(std::cos(turn + quarter), std::sin(turn + quarter), 0);
            c[3] = Trivex(0, 0, 0);
            c[2] = c[3] - d * reach;
            c[1] = straight ? c[3] - d * (2 * reach) : Trivex(-2 + spread(random), spread(random), 0);
            c[0] = Trivex(-3 + spread(random), spread(random), 0);
        }
        if (reversed) {
            std::swap(c[0], c[3]);
            std::swap(c[1], c[2]);
        }
        const BezierCurve partner(c, false);
        const double atArch = atEnd ? 1.0 : 0.0;
        const double atPartner = atEnd == reversed ? 1.0 : 0.0;
        SCOPED_TRACE(k);
        const auto holds = [](const List<UPair<double>>& pairs, double first, double second) {
            for (const UPair<double>& pair : pairs) {
                if (pair.first == first && pair.second == second)
                    return true;
            }
            return false;
        };
        EXPECT_TRUE(holds(arch.IntersectWithCoplanarCurve(partner, normal, 0.0, tol, kEps), atArch, atPartner));
        EXPECT_TRUE(holds(partner.IntersectWithCoplanarCurve(arch, normal, 0.0, tol, kEps), atPartner, atArch));
    }
}

} // namespace
} // namespace Msh3D
