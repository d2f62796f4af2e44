/*
 * Pins the text Timers produces: the elapsed-time format, the report's columns and the message for
 * a bad token. Start hands out tokens counting up from 0, Stop takes one back, and Report lists
 * the stopped timers. Elapsed values vary between runs, so report lines are checked by prefix and
 * column.
 */
#include "base/Timers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace ZTools;

TEST(Timers, ElapsedTimeColumn)
{
    const std::pair<double, const char*> cases[] = {
        {0.0, "000:00:00.0"},
        {12.34, "000:00:12.3"},
        {59.96, "000:00:60.0"},
        {75.5, "000:01:00.0"},
        {3600.0, "000:60:00.0"},
        {3700.0, "001:01:00.0"},
        {90061.0, "025:01:00.0"},
    };
    for (const auto& [seconds, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_STREQ(Timers::ElapsedText(seconds), text);
    }
}

TEST(Timers, ReportIndentsByLevelAndAlignsTheTimes)
{
    Timers timers;
    EXPECT_EQ(timers.Start("mesh", 0), 0);
    EXPECT_EQ(timers.Start("smooth", 1), 1);
    timers.Stop(1);
    timers.Stop(0);
    List<String> lines = timers.Report();
    ASSERT_EQ(lines.Count(), 2);
    // The widest entry is "smooth" at level 1: 10 characters, times from column 12.
    const std::string mesh(lines[0]);
    const std::string smooth(lines[1]);
    // rfind limited to position 0 is a prefix test: "mesh" needs 8 blanks to reach column 12, and
    // the varying last digits are left out.
    EXPECT_EQ(mesh.rfind("mesh        000:00:0", 0), 0u) << mesh;
    EXPECT_EQ(smooth.rfind("    smooth  000:00:0", 0), 0u) << smooth;
    EXPECT_EQ(mesh.size(), smooth.size());
}

TEST(Timers, RunningTimersWidenTheColumnButGetNoLine)
{
    Timers timers;
    int token = timers.Start("a", 0);
    timers.Start("a long running phase", 0);
    timers.Stop(token);
    List<String> lines = timers.Report();
    ASSERT_EQ(lines.Count(), 1);
    // The unfinished name has 20 characters, so with the gap of 2 the time of "a" starts at column
    // 22.
    EXPECT_EQ(std::string(lines[0]).find("000:"), std::strlen("a long running phase") + 2);
}

TEST(Timers, InvalidTokenIsReported)
{
    Timers timers;
    timers.Start("a", 0);
    timers.Start("b", 0);
    // Tokens 0 and 1 are in use, so 2 is the first past the end.
    for (int token : {5, 2, -1}) {
        SCOPED_TRACE(token);
        ::testing::internal::CaptureStderr();
        timers.Stop(token);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Invalid Timer Token\n");
    }
    EXPECT_EQ(timers.Report().Count(), 0);
}
