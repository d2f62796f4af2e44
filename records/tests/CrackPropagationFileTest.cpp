/*
 * Checks the crack propagation file that WritePropagation makes from a history. The first section
 * lists the old, new and fitted front points, the second the kink angles and extensions. Each test
 * writes to the temporary directory, compares the whole file with the expected text and removes
 * it.
 */
#include "records/CrackGrowthData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

using ZTools::List;
using ZTools::Trivex;
using namespace ZTools;

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path TestFile(const char* name)
{
    // The process id keeps test runs going on at the same time from writing to one another's
    // files.
    return fs::temp_directory_path() / (std::string("zorva3d-frt-") + std::to_string(getpid()) + "-" + name);
}

} // namespace

TEST(CrackPropagationFile, WritesOldNewAndFittedPointsThenAnglesAndExtensions)
{
    CrackGrowthData data;
    data.EnsureStepFrontPoint(1, 0, 1);
    CrackFront& front = data.steps[1].fronts[0];
    for (int i = 0; i < 2; ++i) {
        FrontPoint& point = front.points[i];
        point.Coord = Trivex(i, 0.1, -2.5);
        // Point 0 goes straight ahead, from x = 0 to 0.5. Point 1 turns by 90 degrees, so y goes
        // from 0.1 to 0.6; its angle is stored in radians and written in degrees.
        point.KAng = i == 0 ? 0.0 : 3.141592653589793 / 2;
        point.Ext = 0.5;
    }
    front.fitFrt.Append(Trivex(1.0 / 3.0, 1e-20, 12345678.9));
    // Fitted extensions replace the points' own 0.5 in the file and bring their own count, 3
    // instead of 2.
    front.fitExt = List<double>{0.25, 0.5, 0.75};   // not the point count

    const fs::path path = TestFile("front.frt");
    ASSERT_TRUE(data.WritePropagation(path.c_str()));
    const std::string pad(22, ' ');
    // Numbers are right-aligned in 22 columns with up to 15 significant digits; the text passed in
    // must not be longer than 22.
    auto field = [](const char* text) { return std::string(22 - std::string(text).size(), ' ') + text; };
    auto point = [&](const char* x, const char* y, const char* z) {
        return "    " + field(x) + " " + field(y) + " " + field(z) + "\n";
    };
    const std::string expected = "CRACK_PROPAGATION\n{\nVERSION: 1\nNUM_CRACK_FRONTS: 1\n"
                                 "OLD_FRT_PTS: 0 2\n" + point("0", "0.1", "-2.5") + point("1", "0.1", "-2.5")
                                 + "NEW_FRT_PTS: 0 2\n" + point("0.5", "0.1", "-2.5") + point("1", "0.6", "-2.5")
                                 + "FIT_FRT_PTS: 0 1\n" + point("0.333333333333333", "1e-20", "12345678.9")
                                 + "}\nCRACK_FRONT_KINK_ANGLE_EXTENSION\n{\nVERSION: 1\nNUM_CRACK_FRONTS: 1\n"
                                   "KINK_ANGLES: 0 2\n" + field("0") + "\n" + field("90") + "\n"
                                 + "EXTENSION: 0 3\n" + field("0.25") + "\n" + field("0.5") + "\n" + field("0.75")
                                 + "\n}\n";
    EXPECT_EQ(ReadFile(path), expected);
    fs::remove(path);
}

TEST(CrackPropagationFile, EmptyHistoryAndUnwritableFile)
{
    const CrackGrowthData data;
    const fs::path path = TestFile("empty.frt");
    ASSERT_TRUE(data.WritePropagation(path.c_str()));
    // Without any fronts both sections are still written, each with a count of zero.
    EXPECT_EQ(ReadFile(path), "CRACK_PROPAGATION\n{\nVERSION: 1\nNUM_CRACK_FRONTS: 0\n}\n"
                              "CRACK_FRONT_KINK_ANGLE_EXTENSION\n{\nVERSION: 1\nNUM_CRACK_FRONTS: 0\n}\n");
    fs::remove(path);
    // The directory does not exist, so the file cannot be opened and the call returns false
    // instead of throwing.
    EXPECT_FALSE(data.WritePropagation((TestFile("missing-dir") / "front.frt").c_str()));
}
