/*
 * Checks two calculations used while translating a deck. AxesToLocalAngles turns three axis
 * vectors into rotation angles in degrees, tested on known axes and by rebuilding random systems
 * from the angles found. FindTimeColumns picks the two table columns that enclose the translator's
 * current time.
 */
#include "solvers/ansys/AnsysDeckTranslator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace ZTools;

namespace {

void ExpectNear(const Trivex& actual, const Trivex& expected, double tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

TEST(AnsysLocalAngles, KnownAxes)
{
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    struct AxesCase {
        const char* name;
        Trivex u, v, w;
        Trivex angles;
    };
    // In the third row the system turns 30 degrees about z and then 90 about its own x, which
    // carries y onto the global z. Axes that are not orthonormal give zero angles, not the 45
    // degrees that the first vector alone would suggest.
    const AxesCase cases[] = {
        {"global", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}},
        {"30 about z", {c, s, 0}, {-s, c, 0}, {0, 0, 1}, {30, 0, 0}},
        {"y along z", {c, s, 0}, {0, 0, 1}, {s, -c, 0}, {30, 90, 0}},
        {"not orthonormal", {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}},
    };
    for (const AxesCase& row : cases) {
        SCOPED_TRACE(row.name);
        ExpectNear(AxesToLocalAngles(row.u, row.v, row.w), row.angles, 1e-9);
    }
}

TEST(AnsysLocalAngles, AnglesRebuildRandomRotations)
{
    // The fixed seed repeats the same 200 rotations on every run, so a failing index can be looked
    // at again.
    std::mt19937 generator(20261218);
    std::uniform_real_distribution<double> angle(-179.0, 179.0);
    // The middle angle stops short of 90 degrees, where the first and third rotations turn about
    // the same line and cannot be told apart.
    std::uniform_real_distribution<double> tilt(-89.0, 89.0);
    for (int i = 0; i < 200; ++i) {
        const Trivex given(angle(generator), tilt(generator), angle(generator));
        const FemModel::CoordSys system = FemModel::CoordSys::FromAngles(given);
        const Trivex u = system.firstVector;
        const Trivex v = system.secondVector;
        const Trivex found = AxesToLocalAngles(u, v, u.Cross(v));
        const FemModel::CoordSys rebuilt = FemModel::CoordSys::FromAngles(found);
        SCOPED_TRACE(i);
        // The axes are compared and not the angles, because different angle triples can describe
        // the same rotation.
        ExpectNear(rebuilt.firstVector, u, 1e-9);
        ExpectNear(rebuilt.secondVector, v, 1e-9);
    }
}

TEST(AnsysLocalAngles, TimeColumns)
{
    FemModel model;
    AnsysFileStack input;
    AnsysDeckTranslator translator(model, input, 0, false);
    struct TimeCase {
        double time;
        int first, second;
    };
    const List<double> times = {0.0, 1.0, 2.0};
    // 1.5 lies between columns 1 and 2. An exact hit such as 1.0 gives the same column twice, and
    // times outside the table give the nearest end column twice. A time that is not a number
    // matches no column and ends with both at -1.
    for (const TimeCase& c : {TimeCase{1.5, 1, 2}, TimeCase{1.0, 1, 1}, TimeCase{-1.0, 0, 0}, TimeCase{3.0, 2, 2},
                              TimeCase{0.5, 0, 1}, TimeCase{std::nan(""), -1, -1}}) {
        SCOPED_TRACE(c.time);
        translator.currentTime = c.time;
        int first = -1, second = -1;
        translator.FindTimeColumns(times, first, second);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
    translator.currentTime = 4.0;
    int first = -1, second = -1;
    translator.FindTimeColumns({4.0}, first, second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
}
