/*
 * Drives StepIntegrator over small hand-built crack growth data, from the bare segment
 * intersection up to the text dump of a whole step. A builder makes growth steps whose fronts are
 * straight lines along z growing along x, so matched positions and interpolated values can be
 * worked out by hand. The integrator gets a pointer to that data, which is therefore declared
 * first and outlives it. Matching fills stepPoints, and DumpStep reports missing input by
 * throwing.
 */
#include "growth/loading/StepIntegrator.h"

#include "records/CrackGrowthData.h"
#include "records/LoadStepMap.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace ZTools;

namespace {

// Flags the axes as present without assigning them, so the default-constructed axes are what the
// integrator reads. An empty ks leaves the HAS_KS bit unset, which is not the same as holding a
// zero K vector.
FrontPoint StraightFrontPoint(const Trivex& coord, double npos, const List<Trivex>& ks)
{
    FrontPoint point;
    point.presence = FrontPoint::HAS_COORD | FrontPoint::HAS_AXES | FrontPoint::HAS_NPOS;
    point.Coord = coord;
    point.NPos = npos;
    if (ks.Count() > 0) {
        point.presence |= FrontPoint::HAS_KS;
        for (const Trivex& k : ks)
            point.Ks.Append(k);
    }
    return point;
}

} // namespace

// The expected w is the fraction of the way from p1 to p2; it is compared for hits alone, and
// misses carry 0.0 as filler.
struct SegmentCase {
    const char* name;
    Trivex p1;
    Trivex p2;
    bool hit;
    double w;
};

// A hit needs a single crossing of the plane on the growing side of the point. From z = −1 to z =
// 3 the plane lies 1/(1 + 3) = 0.25 of the way along. A segment ending in the plane still hits
// with w = 1, while one lying wholly in it is a miss.
TEST(StepIntegration, SegmentHitsAheadInThePlane)
{
    // The point at the origin grows along x; its plane is z = 0.
    const SegmentCase cases[] = {
        {"crossing ahead", Trivex(2, 0, -1), Trivex(2, 0, 3), true, 0.25},
        {"end in the plane", Trivex(2, 0, 1), Trivex(2, 0, 0), true, 1.0},
        {"both ends above", Trivex(2, 0, 1), Trivex(2, 0, 2), false, 0.0},
        {"behind the point", Trivex(-2, 0, -1), Trivex(-2, 0, 1), false, 0.0},
        {"in the plane", Trivex(2, 0, 0), Trivex(3, 0, 0), false, 0.0},
        {"in the plane through the point", Trivex(-1, 0, 0), Trivex(1, 0, 0), false, 0.0},
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        const StepIntegrator::SegmentHit hit =
            StepIntegrator::IntersectSegment(Trivex(), Trivex(1, 0, 0), Trivex(0, 0, 1), c.p1, c.p2);
        EXPECT_EQ(hit.hit, c.hit);
        if (c.hit) {
            EXPECT_DOUBLE_EQ(hit.w, c.w);
            EXPECT_DOUBLE_EQ(hit.distance, 2.0);
        }
    }
}

namespace {

// Two crack steps of two fronts each, growing along x. Step 0: front 0 at
// x = 1, z = 0, 1, 2 and front 1 at x = 1, z = 5, 6, under a map of two load
// steps but with one K vector per point and no temperatures. Step 1: front 0
// at x = 3, z = 0, 1, 2 with temperatures, front 1 at x = 2, z = 5.5, 6.5,
// whose second point has no temperatures. The plane of point z = 5 misses
// every segment of step 1.
CrackGrowthData TwoFrontSteps()
{
    CrackGrowthData growth;
    growth.AppendStep(String());
    growth.AppendStep(String());
    // There may be fewer temperatures than points: a point past the end of that list gets no
    // HAS_TEMP bit. kI has to cover each z, since k[i] is read without a check.
    auto addFront = [&](int step, double x, std::initializer_list<double> zs, std::initializer_list<double> kI,
                        std::initializer_list<double> temperatures) {
        growth.steps[step].fronts.AppendDefault();
        CrackFront& front = growth.steps[step].fronts[-1];
        const List<double> k(kI);
        const List<double> t(temperatures);
        int i = 0;
        for (double z : zs) {
            FrontPoint point = StraightFrontPoint(Trivex(x, 0, z), 0.25 * i, List<Trivex>{Trivex(k[i], 1, 0)});
            if (i < t.Count()) {
                point.presence |= FrontPoint::HAS_TEMP;
                point.Temp.Append(t[i]);
            }
            front.points.Append(point);
            ++i;
        }
    };
    addFront(0, 1.0, {0, 1, 2}, {10, 11, 12}, {});
    addFront(0, 1.0, {5, 6}, {13, 14}, {});
    addFront(1, 3.0, {0, 1, 2}, {20, 22, 24}, {100, 110, 120});
    addFront(1, 2.0, {5.5, 6.5}, {30, 40}, {300});
    LoadStepMap map;
    // The map asks for two load steps while the points of step 0 carry one K vector, so the dump
    // has to fill up: 10 1 0 is followed by 0 0 0, and the absent temperatures print as 0 0.
    map.EnsureSteps(2);
    growth.SetLoadStepMap(0, map);
    return growth;
}

} // namespace

TEST(StepIntegration, MatchingAndDump)
{
    CrackGrowthData growth = TwoFrontSteps();
    StepIntegrator integrator(&growth, nullptr, nullptr);
    std::ostringstream out;
    integrator.DumpStep(0, out);
    // DumpStep has matched the fronts itself by now. Unmatched points stay in the list, so it
    // holds 5 where the dump says NUM_PTS 4, and the dumped indices keep the gap: 0, 1, 2, 4.
    ASSERT_EQ(integrator.stepPoints.Count(), 5);
    EXPECT_FALSE(integrator.stepPoints[3].matched);
    EXPECT_EQ(integrator.stepPoints[4].nextFront, 1);
    // Equal distances keep the earlier segment: point z = 1 lies at the end of segment 0.
    EXPECT_EQ(integrator.stepPoints[1].segment, 0);
    // The last point, z = 6, meets the segment from z = 5.5 to 6.5 at w = 0.5, giving K 35 from 30
    // and 40 and NDIST 0.125 from 0 and 0.25. One end of that segment has no temperature, so the
    // largest double is printed instead of an interpolated value.
    EXPECT_EQ(out.str(),
              "STEP: 0\n"
              "NUM_PTS: 4\n"
              "  POINT: 0\n"
              "    NDIST_i: 0\n"
              "    COORD_i: 1 0 0\n"
              "    Ks_i: 10 1 0 0 0 0\n"
              "    Temp_i: 0 0\n"
              "    NDIST_i+1: 0\n"
              "    COORD_i+1: 3 0 0\n"
              "    Ks_i+1: 20 1 0\n"
              "    Temp_i+1: 100\n"
              "  POINT: 1\n"
              "    NDIST_i: 0.25\n"
              "    COORD_i: 1 0 1\n"
              "    Ks_i: 11 1 0 0 0 0\n"
              "    Temp_i: 0 0\n"
              "    NDIST_i+1: 0.25\n"
              "    COORD_i+1: 3 0 1\n"
              "    Ks_i+1: 22 1 0\n"
              "    Temp_i+1: 110\n"
              "  POINT: 2\n"
              "    NDIST_i: 0.5\n"
              "    COORD_i: 1 0 2\n"
              "    Ks_i: 12 1 0 0 0 0\n"
              "    Temp_i: 0 0\n"
              "    NDIST_i+1: 0.5\n"
              "    COORD_i+1: 3 0 2\n"
              "    Ks_i+1: 24 1 0\n"
              "    Temp_i+1: 120\n"
              "  POINT: 4\n"
              "    NDIST_i: 0.25\n"
              "    COORD_i: 1 0 6\n"
              "    Ks_i: 14 1 0 0 0 0\n"
              "    Temp_i: 0 0\n"
              "    NDIST_i+1: 0.125\n"
              "    COORD_i+1: 2 0 6\n"
              "    Ks_i+1: 35 1 0\n"
              "    Temp_i+1: 1.79769e+308\n");
}

TEST(StepIntegration, NearestMatchAheadWins)
{
    // A next front behind the point and two ahead at distances 2 and 1.
    CrackGrowthData growth;
    for (int s = 0; s < 2; ++s)
        growth.AppendStep(String());
    // x = 1 alone goes to step 0; the others become fronts 0, 1 and 2 of step 1, at x = 0, 3 and
    // 2. The nearest one ahead comes last, so stopping at the first match ahead would give front 1
    // instead of 2.
    for (double x : {1.0, 0.0, 3.0, 2.0}) {
        const int step = x == 1.0 ? 0 : 1;
        growth.steps[step].fronts.AppendDefault();
        CrackFront& front = growth.steps[step].fronts[-1];
        for (double z : {-1.0, 1.0})
            front.points.Append(StraightFrontPoint(Trivex(x, 0, z), 0.5, List<Trivex>{Trivex(1, 0, 0)}));
    }
    StepIntegrator integrator(&growth, nullptr, nullptr);
    integrator.MatchFronts(0);
    ASSERT_EQ(integrator.stepPoints.Count(), 2);
    EXPECT_TRUE(integrator.stepPoints[0].matched);
    EXPECT_EQ(integrator.stepPoints[0].nextFront, 2);
    EXPECT_EQ(integrator.stepPoints[0].matchPoint, Trivex(2, 0, -1));
}

// Each case spoils one thing in a fresh copy of the good data, so a throw has a single cause. A
// front needs two points to form a segment, on the current step as well as on the next.
TEST(StepIntegration, MissingStepDataIsRefused)
{
    const char* cases[] = {"one-point front", "next front of one point", "no axes", "no next step", "next without K"};
    for (const char* name : cases) {
        SCOPED_TRACE(name);
        CrackGrowthData growth = TwoFrontSteps();
        const std::string c = name;
        if (c == "one-point front")
            growth.steps[0].fronts[1].points.RemoveLast();
        if (c == "next front of one point")
            growth.steps[1].fronts[1].points.RemoveLast();
        if (c == "no axes")
            growth.steps[0].fronts[0].points[1].presence &= ~FrontPoint::HAS_AXES;
        if (c == "no next step")
            growth.steps.RemoveLast();
        if (c == "next without K")
            growth.steps[1].fronts[0].points[1].presence &= ~FrontPoint::HAS_KS;
        StepIntegrator integrator(&growth, nullptr, nullptr);
        std::ostringstream out;
        EXPECT_THROW(integrator.DumpStep(0, out), StepIntegrator::MissingData);
    }
}
