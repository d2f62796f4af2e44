/*
 * Runs hand-made crack-front point lists through the check, the file reader and writer, and the
 * midpoint generator, and compares results with values worked out by hand. The check takes points,
 * flags and radius by reference and may rewrite all three, so the tests look at these arguments as
 * well as at the returned UserPointsCheck. Reading fills a UserPointsFile and returns 0 or the
 * number of the offending line. Points form a closed loop: the last one is joined to the first,
 * which matters for both rotation and midpoints.
 */
#include "gui/dialogs/flaw/UserPoints.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using ZTools::List;
using ZTools::Trivex;
using ZTools::UserPointsCheck;

namespace {

// Copies into a std::vector so that a whole flag list can be compared with a braced list in one
// expectation.
std::vector<int> Flags(const List<int>& flags)
{
    return std::vector<int>(flags.begin(), flags.end());
}

// One call of the check with its expected outcome. first and second count points from 1 and stay 0
// when the message names no points.
struct CheckCase {
    const char* what;
    std::vector<Trivex> points;
    std::vector<int> flags;
    const char* error;   // null: valid
    int first, second;
};

TEST(UserPointsCheck, RefusesWhatMakesNoCrack)
{
    // Three points follow their own rule: a repeated point among them gets the same message as a
    // straight line, while among four points the equal pair is named. Points 2 and 4 there are
    // list indices 1 and 3. The message keeps its %d marks unfilled, since the numbers travel in
    // first and second.
    const CheckCase cases[] = {
        {"two points", {{0, 0, 0}, {1, 0, 0}}, {1, 1}, "Crack cannot be created with less than three points.", 0, 0},
        {"three on a line", {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, {1, 1, 0},
         "Crack cannot be created with these three poionts.", 0, 0},
        {"three, the first two equal", {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}}, {1, 1, 0},
         "Crack cannot be created with these three poionts.", 0, 0},
        {"a right triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {1, 1, 0}, nullptr, 0, 0},
        {"points 2 and 4 equal", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0}}, {1, 1, 0, 0}, "Points %d and %d are equal.",
         2, 4},
        {"one front flag", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, 0, 0, 0},
         "At least two points must be flagged as crack front points.", 0, 0},
        {"flag 2 is no front", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, 2, 0, 0},
         "At least two points must be flagged as crack front points.", 0, 0},
        {"a square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, 1, 0, 0}, nullptr, 0, 0},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        List<Trivex> points;
        for (const Trivex& point : c.points)
            points.Append(point);
        List<int> flags;
        for (int flag : c.flags)
            flags.Append(flag);
        // Set anew for each case, because the check may overwrite the radius it is given.
        double radius = 0.1;
        const UserPointsCheck check = ZTools::CheckUserPoints(points, flags, false, radius);
        EXPECT_EQ(check.valid, c.error == nullptr);
        // A null error becomes an empty string first, as a std::string must not be built from a
        // null pointer.
        EXPECT_EQ(std::string(check.error ? check.error : ""), std::string(c.error ? c.error : ""));
        EXPECT_EQ(check.first, c.first);
        EXPECT_EQ(check.second, c.second);
    }
}

TEST(UserPointsCheck, AFrontAcrossTheEndOfTheListComesFirst)
{
    List<Trivex> points{{1, 0, 0}, {2, 0, 0}, {3, 1, 0}, {2, 2, 0}, {0, 2, 0}, {0, 1, 0}};
    // The front run 5, 6, 1, 2 wraps past the end of the list. The check has to turn points and
    // flags together, or flags would end up on the wrong points.
    List<int> flags{1, 1, 0, 0, 1, 1};
    double radius = 0.1;
    ASSERT_TRUE(ZTools::CheckUserPoints(points, flags, false, radius).valid);
    EXPECT_EQ(Flags(flags), (std::vector<int>{1, 1, 1, 1, 0, 0}));
    // In the order 5, 6, 1, 2, 3, 4.
    EXPECT_EQ(points[0], Trivex(0, 2, 0));
    EXPECT_EQ(points[1], Trivex(0, 1, 0));
    EXPECT_EQ(points[2], Trivex(1, 0, 0));
    EXPECT_EQ(points[5], Trivex(2, 2, 0));
    // Front pairs 1-2 (1) and 5-6 (1) before the rotation: radius half of 1.
    EXPECT_DOUBLE_EQ(radius, 0.5);
}

// Advice is independent of validity: a list can pass and still carry a hint on front spacing or on
// non-front points.
TEST(UserPointsCheck, RadiusAdviceAndMissingFlags)
{
    // Front spacing 1, 1 and 4: mean 2, largest 4 is not above twice the mean;
    // the non-front pair spans 6, three times the mean.
    List<Trivex> points{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {6, 0, 0}, {6, 3, 0}, {0, 3, 0}};
    List<int> flags{1, 1, 1, 1, 0, 0};
    double radius = 0.1;
    UserPointsCheck check = ZTools::CheckUserPoints(points, flags, false, radius);
    ASSERT_TRUE(check.valid);
    EXPECT_DOUBLE_EQ(radius, 1.0);
    EXPECT_FALSE(check.adviseSmoothing);
    EXPECT_TRUE(check.adviseNonFront);

    // Front spacing is now 1, 0.5 and 4.5: the mean is still 2, but 4.5 is above twice the mean,
    // so smoothing is advised.
    points = List<Trivex>{{0, 0, 0}, {1, 0, 0}, {1.5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {0, 1, 0}};
    check = ZTools::CheckUserPoints(points, flags, false, radius);
    EXPECT_TRUE(check.adviseSmoothing);

    // No two consecutive front points: the radius keeps its value.
    points = List<Trivex>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Two front points meet the minimum, but they are not neighbours, so there is no spacing to
    // average.
    flags = List<int>{1, 0, 1, 0};
    radius = 0.25;
    EXPECT_TRUE(ZTools::CheckUserPoints(points, flags, false, radius).valid);
    EXPECT_EQ(radius, 0.25);

    // A file without flags and none set: every point is a front point.
    flags = List<int>{0, 0, 0, 0};
    EXPECT_TRUE(ZTools::CheckUserPoints(points, flags, true, radius).valid);
    EXPECT_EQ(Flags(flags), (std::vector<int>{1, 1, 1, 1}));
    // The flags are zeroed again because the previous call set them to 1. With the third argument
    // false, zeros count as given and leave too few front points.
    flags = List<int>{0, 0, 0, 0};
    EXPECT_FALSE(ZTools::CheckUserPoints(points, flags, false, radius).valid);
}

TEST(UserPointsFile, ReadsPointsAndFlagsAndRefusesShortLines)
{
    // Covers what the reader accepts: a blank line, tabs, text after the flag, and a number with a
    // letter attached (7x gives 7). The second point has no flag, so it gets 0 and flagMissing is
    // set.
    std::istringstream good("\n 1 2 3 1 extra\n4\t5 6\n7x 8 9 0\n");
    ZTools::UserPointsFile file;
    ASSERT_EQ(ZTools::ReadUserPoints(good, "p.txt", file), 0);
    ASSERT_EQ(file.points.Count(), 3);
    EXPECT_EQ(file.points[0], Trivex(1, 2, 3));
    EXPECT_EQ(file.points[2], Trivex(7, 8, 9));
    EXPECT_EQ(Flags(file.flags), (std::vector<int>{1, 0, 0}));
    EXPECT_TRUE(file.flagMissing);

    std::istringstream bad("0 0 0 1\n1 0 0 1\n1 1\n");
    ZTools::UserPointsFile kept;
    kept.points.Append(Trivex(5, 5, 5));
    // The result is the number of the short line, counted from 1. The two good lines before it
    // must not reach kept, which still holds its old point.
    EXPECT_EQ(ZTools::ReadUserPoints(bad, "p.txt", kept), 3);
    EXPECT_EQ(kept.points.Count(), 1);

    std::istringstream empty("");
    // An empty stream is a successful read, so unlike the failed one it replaces the old contents,
    // here with nothing.
    EXPECT_EQ(ZTools::ReadUserPoints(empty, "p.txt", kept), 0);
    EXPECT_EQ(kept.points.Count(), 0);
}

TEST(UserPointsFile, WrittenWithSixDigitsAndReadBack)
{
    std::ostringstream out;
    // The flag list is shorter than the point list on purpose: the second point is written with
    // flag 0.
    ZTools::WriteUserPoints(out, List<Trivex>{{1.23456789, -0.0001, 1234567.0}, {0, 0, 0}}, List<int>{1});
    EXPECT_EQ(out.str(), "1.23457 -0.0001 1.23457e+06 1 \n0 0 0 0 \n");
    std::istringstream in(out.str());
    ZTools::UserPointsFile file;
    ASSERT_EQ(ZTools::ReadUserPoints(in, "p.txt", file), 0);
    // Precision is lost in the file: 1.23456789 comes back as 1.23457.
    EXPECT_DOUBLE_EQ(file.points[0].x, 1.23457);
    EXPECT_FALSE(file.flagMissing);
}

TEST(UserPointsNonFront, MidpointsOnLongSegmentsWithANonFrontEnd)
{
    // Front 0-1 (spacing 1); the far side 4 long; four candidate lengths use 1.5.
    List<Trivex> points{{0, 0, 0}, {1, 0, 0}, {1, 4, 0}, {0, 4, 0}};
    List<int> flags{1, 1, 0, 0};
    ASSERT_EQ(ZTools::GenerateNonFrontPoints(points, flags), ZTools::NonFrontResult::Added);
    // 2-3 (4 long) and 3-4 (1 long, not) and the closing 4-1 (4 long).
    ASSERT_EQ(points.Count(), 6);
    // Each long segment gets one midpoint, inserted between its ends, so the old points 3 and 4
    // move to indices 3 and 4. The closing segment's midpoint goes at the end of the list, and
    // both new points are flagged 0.
    EXPECT_EQ(points[2], Trivex(1, 2, 0));
    EXPECT_EQ(points[5], Trivex(0, 2, 0));
    EXPECT_EQ(Flags(flags), (std::vector<int>{1, 1, 0, 0, 0, 0}));

    List<int> allFront{1, 1, 1, 1};
    EXPECT_EQ(ZTools::GenerateNonFrontPoints(points, allFront), ZTools::NonFrontResult::NoNonFrontPoint);
    // In a unit square each segment is as long as the front spacing, so none qualifies and the
    // list keeps its size.
    List<Trivex> close{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    List<int> closeFlags{1, 1, 0, 0};
    EXPECT_EQ(ZTools::GenerateNonFrontPoints(close, closeFlags), ZTools::NonFrontResult::NoneAdded);
    EXPECT_EQ(close.Count(), 4);
}

} // namespace
