#include "mesher/generate/BoundingPlanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using Msh3D::BoundingPlanes;
using ZTools::Trivex;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Plane {
    Trivex normal;
    double offset;
};

// The planes one at a time, as the bound was first written.
double PlainBeyond(const std::vector<Plane>& planes, const Trivex& point)
{
    double bound = 0.0;
    for (const Plane& plane : planes)
        bound = std::max(bound, plane.normal.Dot(point) - plane.offset);
    return bound;
}

BoundingPlanes Made(const std::vector<Plane>& planes)
{
    BoundingPlanes made;
    for (const Plane& plane : planes)
        made.Add(plane.normal, plane.offset);
    return made;
}

std::string Text(const Trivex& p)
{
    return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
}

// Unit normals of a triangle's upright sides and of its plane from both sides, offsets
// through its corners: the shape the surface mesher keeps around a patch.
const double kThird = 1.0 / std::sqrt(3.0);
const std::vector<Plane> kPrism = {
    {Trivex(0.0, 0.0, 1.0), 0.25},   {Trivex(0.0, 0.0, -1.0), 0.25},  {Trivex(0.0, -1.0, 0.0), 0.0},
    {Trivex(-1.0, 0.0, 0.0), 0.0},   {Trivex(kThird, kThird, 0.0), kThird},
};

struct PlaneSetCase {
    const char* name;
    std::vector<Plane> planes;
};

const PlaneSetCase kPlaneSets[] = {
    {"none", {}},
    {"one", {{Trivex(1.0, 0.0, 0.0), 1.0}}},
    {"two equal", {{Trivex(1.0, 0.0, 0.0), 1.0}, {Trivex(1.0, 0.0, 0.0), 1.0}}},
    {"three", {kPrism[0], kPrism[2], kPrism[4]}},
    {"four", {kPrism[0], kPrism[1], kPrism[2], kPrism[3]}},
    {"prism", kPrism},
    {"prism reversed", {kPrism[4], kPrism[3], kPrism[2], kPrism[1], kPrism[0]}},
    {"rounding", {{Trivex(0.1, 0.7, -0.3), 0.3}, {Trivex(-0.6, 0.2, 0.7), 1e-17}, {Trivex(1e-300, 3.0, 1e300), -2.0}}},
    {"infinite offset", {{Trivex(1.0, 0.0, 0.0), -kInf}, {Trivex(0.0, 1.0, 0.0), kInf}}},
};

const Trivex kPoints[] = {
    Trivex(0.25, 0.25, 0.0),       // inside
    Trivex(0.0, 0.5, 0.1),         // on a side
    Trivex(1.0, 0.0, 0.0),         // on the slanted side and the first plane
    Trivex(-0.5, -0.5, 0.0),       // beyond two sides equally
    Trivex(2.0, 2.0, 3.0),         // beyond several, one farthest
    Trivex(-0.0, -0.0, -0.0),      // signed zeros
    Trivex(0.3, -1e-17, 0.2),      // barely outside
    Trivex(1e300, -1e300, 1e300),  // overflow to infinity
    Trivex(kInf, 0.0, 0.0),
    Trivex(-kInf, 0.5, 0.5),
    Trivex(0.0, 0.0, kInf),
    Trivex(kNaN, 0.0, 0.0),
    Trivex(0.5, kNaN, -kInf),
    Trivex(kInf, -kInf, 0.0),
};

TEST(BoundingPlanes, BeyondAgreesBitForBitWithThePlanesOneAtATime)
{
    for (const PlaneSetCase& set : kPlaneSets) {
        const BoundingPlanes made = Made(set.planes);
        EXPECT_EQ(made.Count(), int(set.planes.size()));
        for (const Trivex& point : kPoints) {
            SCOPED_TRACE(std::string(set.name) + " at " + Text(point));
            const double plain = PlainBeyond(set.planes, point);
            const double fast = made.Beyond(point);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(plain))
                << fast << " against " << plain;
        }
    }
}

TEST(BoundingPlanes, BeyondIsTheFarthestPlaneAndZeroInside)
{
    const BoundingPlanes prism = Made(kPrism);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(prism.Beyond(Trivex(0.25, 0.25, 0.0))), std::bit_cast<std::uint64_t>(0.0));
    EXPECT_EQ(prism.Beyond(Trivex(0.25, 0.25, 1.25)), 1.0);
    EXPECT_EQ(prism.Beyond(Trivex(-3.0, 0.25, 0.0)), 3.0);
    EXPECT_EQ(prism.Beyond(Trivex(-2.0, -3.0, 0.5)), 3.0);
    // The last plane added counts as much as the first.
    EXPECT_EQ(prism.Beyond(Trivex(2.0, 1.0, 0.0)), kPrism[4].normal.Dot(Trivex(2.0, 1.0, 0.0)) - kThird);
    EXPECT_EQ(prism.Beyond(Trivex(kNaN, kNaN, kNaN)), 0.0);
    EXPECT_EQ(prism.Beyond(Trivex(0.0, 0.0, kInf)), kInf);
}

} // namespace
