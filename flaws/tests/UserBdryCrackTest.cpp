/*
 * Checks cracks given as an outline of points with a flag for each point, where 1 marks the front.
 * Build turns runs of flagged points into fronts and covers the outline with patches, whose area
 * is compared with that of the polygon. SmoothBoundary works earlier, on the points and flags
 * themselves: it resamples the front and rewrites both lists, or returns false. The captured
 * warnings are compared with the expected texts word for word.
 */
#include "base/tests/WarningCapture.h"
#include "flaws/UserBdryCrack.h"
#include "flaws/tests/FlawTestMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ZTools {
namespace {

/// A crack with the points and flags.
UserBdryCrack OutlineCrack(const List<Trivex>& points, const List<int>& flags)
{
    // Braces are needed: with parentheses the line would declare a function instead of a crack.
    UserBdryCrack crack{TemplateParams()};
    crack.points = points;
    crack.frontFlags = flags;
    return crack;
}

/// n points around the circle of radius r in z = 0, counter-clockwise.
List<Trivex> CirclePoints(int n, double r)
{
    List<Trivex> points;
    // The first point isn't repeated at the end; the closing edge from the last point to the first
    // is implied.
    for (int i = 0; i < n; ++i)
        points.Append(Trivex(r * std::cos(2 * M_PI * i / n), r * std::sin(2 * M_PI * i / n), 0));
    return points;
}

/// Area of the polygon in z = 0.
double PolygonArea(const List<Trivex>& points)
{
    // Sums the cross products of neighbouring points, the modulo closing the outline. The absolute
    // value makes the result independent of the direction of travel.
    double twice = 0.0;
    for (int i = 0; i < points.Count(); ++i) {
        const Trivex& a = points[i];
        const Trivex& b = points[(i + 1) % points.Count()];
        twice += a.x * b.y - b.x * a.y;
    }
    return 0.5 * std::fabs(twice);
}

// Despite the name this is a right triangle with legs of 4 and an extra point in the middle of the
// lower one. Its area is 8.
const List<Trivex> kSquare = {Trivex(0, 0, 0), Trivex(2, 0, 0), Trivex(4, 0, 0), Trivex(4, 4, 0)};

TEST(UserBdryCrack, BuildMakesFrontsFromFlagRuns)
{
    struct Case {
        List<int> flags;
        std::vector<std::vector<int>> fronts;
        double radius;
    };
    // The radius is a twentieth of the distance between a front's first and last points. The run
    // 3, 0, 1 passes over the end of the list and spans (4, 4) to (2, 0), so sqrt(20). In a closed
    // front the repeated id isn't the last point: 0 to 3 gives sqrt(32). A front of one point
    // gives 0, and no front at all gives -1.
    const Case cases[] = {
        {{1, 1, 0, 1}, {{3, 0, 1}}, 0.05 * std::sqrt(20.0)},
        {{1, 1, 1, 1}, {{0, 1, 2, 3, 0}}, 0.05 * std::sqrt(32.0)},
        {{0, 1, 1, 0}, {{1, 2}}, 0.05 * 2.0},
        {{1, 0, 1, 0}, {{0}, {2}}, 0.0},
        {{0, 0, 0, 0}, {}, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>(c.flags.begin(), c.flags.end())));
        UserBdryCrack crack = OutlineCrack(kSquare, c.flags);
        WarningCapture quiet; // one-point fronts have no edges to collect
        crack.Build();
        ASSERT_EQ(crack.fronts.Count(), static_cast<int>(c.fronts.size()));
        for (int f = 0; f < crack.fronts.Count(); ++f)
            EXPECT_EQ(IdVector(crack.fronts[f]), c.fronts[f]);
        EXPECT_EQ(crack.templateParams.Radii.Count(), crack.fronts.Count());
        EXPECT_DOUBLE_EQ(crack.DefaultTemplateRadius(), c.radius);
        // The flags choose the front only, so the covered area is the same in every case.
        EXPECT_NEAR(FlawArea(crack), PolygonArea(kSquare), 1e-9);
    }
}

TEST(UserBdryCrack, PatchesCoverTheOutlineFacingItsNormal)
{
    UserBdryCrack crack = OutlineCrack(CirclePoints(24, 3.0), List<int>());
    // Half of the points are flagged, which gives one open front of 12 points and 11 segments.
    for (int i = 0; i < 24; ++i)
        crack.frontFlags.Append(i < 12 ? 1 : 0);
    crack.Build();
    // An outline of 24 points cut into triangles without further points has exactly 22.
    EXPECT_GT(crack.patches.Count(), 22); // interior points were added
    EXPECT_NEAR(FlawArea(crack), PolygonArea(crack.points), 1e-9);
    for (const FlawGeometry::Patch& patch : crack.patches)
        EXPECT_GT(patch.surface.Normal(1.0 / 3.0, 1.0 / 3.0).z, 0.0);
    ASSERT_EQ(crack.fronts.Count(), 1);
    EXPECT_EQ(crack.fronts[0].Count(), 12);
    EXPECT_EQ(crack.frontGeometry[0].Count(), 11);
    // Equal numbers mean that no id was skipped or left behind.
    EXPECT_EQ(crack.vertices.Count(), crack.nextVertexId);
    // Rebuilding gives the same surface.
    const int patches = crack.patches.Count();
    crack.Build();
    EXPECT_EQ(crack.patches.Count(), patches);
}

TEST(UserBdryCrack, SmoothBoundaryResamplesTheFrontFirst)
{
    const List<Trivex> line = {Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(2, 0, 0), Trivex(2, 2, 0), Trivex(0, 2, 0)};
    UserBdryCrack few = OutlineCrack(line, {1, 1, 1, 0, 0});
    // Three front points stay as they are: the call succeeds, but the outline keeps its five
    // points despite the 8 samples asked for.
    ASSERT_TRUE(few.SmoothBoundary(8));
    EXPECT_EQ(few.points.Count(), 5);
    EXPECT_EQ(std::vector<int>(few.frontFlags.begin(), few.frontFlags.end()), (std::vector<int>{1, 1, 1, 0, 0}));

    // Front 1..4, the others 5 and (across the end) 0.
    const List<Trivex> hexagon = {Trivex(0, -1, 0), Trivex(1, 0, 0),  Trivex(2, 0.2, 0),
                                  Trivex(3, 0.2, 0), Trivex(4, 0, 0), Trivex(2, -3, 0)};
    UserBdryCrack wrapped = OutlineCrack(hexagon, {0, 1, 1, 1, 1, 0});
    ASSERT_TRUE(wrapped.SmoothBoundary(6));
    // Six samples make seven front points, both ends included. They come first in the list,
    // followed by the other points in outline order from the front's end on, here 5 and then 0.
    ASSERT_EQ(wrapped.points.Count(), 7 + 2);
    EXPECT_NEAR(wrapped.points[0].Distance(hexagon[1]), 0.0, 1e-6);
    EXPECT_NEAR(wrapped.points[6].Distance(hexagon[4]), 0.0, 1e-6);
    EXPECT_EQ(wrapped.points[7], hexagon[5]);
    EXPECT_EQ(wrapped.points[8], hexagon[0]);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(wrapped.frontFlags[i], i < 7 ? 1 : 0);

    // A closed front: two halves, h + 1 and h points.
    UserBdryCrack closed = OutlineCrack(CirclePoints(12, 1.0), List<int>());
    for (int i = 0; i < 12; ++i)
        closed.frontFlags.Append(1);
    ASSERT_TRUE(closed.SmoothBoundary(10));
    // Ten samples make halves of h = 5, so 6 + 5 points; a joint between the halves isn't stored
    // twice.
    EXPECT_EQ(closed.points.Count(), 6 + 5);
}

TEST(UserBdryCrack, SmoothBoundaryRefusalsChangeNothing)
{
    struct Case {
        const char* name;
        List<Trivex> points;
        List<int> flags;
        int samples;
        std::vector<std::string> warnings;
    };
    // The step from the second point to the third goes back in x from 2 to 1. The warning counts
    // points from one, so it names 2 and 3.
    const List<Trivex> turning = {Trivex(0, 0, 0), Trivex(2, 0, 0), Trivex(1, 0.1, 0), Trivex(3, 3, 0)};
    // Some refusals are silent: an empty list means that false is returned without any warning.
    // The flag 2 marks an interior point.
    const Case cases[] = {
        {"no samples", kSquare, {1, 1, 0, 0}, 0, {}},
        {"no front point", kSquare, {0, 0, 0, 0}, 4, {"WARNING User-defined crack error: no front points defined"}},
        {"interior point", kSquare, {1, 1, 2, 0}, 4, {"WARNING User-defined crack error: interior points not allowed yet"}},
        {"front turns back", turning, {1, 1, 1, 0}, 4, {"WARNING Error in front point ordering at 2 and 3"}},
        {"closed front of three", {Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(2, 1, 0)}, {1, 1, 1}, 8, {}},
        {"closed front, one sample", kSquare, {1, 1, 1, 1}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserBdryCrack crack = OutlineCrack(c.points, c.flags);
        WarningCapture warnings;
        EXPECT_FALSE(crack.SmoothBoundary(c.samples));
        EXPECT_EQ(warnings.Messages(), c.warnings);
        // Only the number of points is compared, whereas the flags must be equal one by one.
        EXPECT_EQ(crack.points.Count(), c.points.Count());
        EXPECT_EQ(std::vector<int>(crack.frontFlags.begin(), crack.frontFlags.end()),
                  std::vector<int>(c.flags.begin(), c.flags.end()));
    }
}

TEST(UserBdryCrack, SparseOutlineIsWarnedAbout)
{
    // Four front points close together, one far boundary point.
    const List<Trivex> points = {Trivex(0, 0, 0), Trivex(0.1, 0, 0), Trivex(0.2, 0, 0), Trivex(0.3, 0, 0),
                                 Trivex(0.15, 5, 0)};
    // The front points are 0.1 apart, while the only other point lies 5 away.
    UserBdryCrack crack = OutlineCrack(points, {1, 1, 1, 1, 0});
    WarningCapture warnings;
    // This is advice and not a refusal: the call returns true and the outline is resampled, three
    // samples giving four front points.
    EXPECT_TRUE(crack.SmoothBoundary(3));
    EXPECT_EQ(warnings.Messages(),
              std::vector<std::string>{"WARNING Additional non-front points should improve crack geoemtry"});
    EXPECT_EQ(crack.points.Count(), 4 + 1);
}

} // namespace
} // namespace ZTools
