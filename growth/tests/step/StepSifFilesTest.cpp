/*
 * Feeds small texts, from memory or a temporary directory, to the step SIF readers and compares
 * the resulting fronts and crack steps with values worked out by hand. The column tests use tables
 * whose first line names the columns; the other tests build bracketed blocks with StepCrackData,
 * which puts one StepCrackPoint under each front. Some presence masks are written as plain
 * numbers, so they must follow the bits of FrontPoint.
 */
#include "growth/step/StepSifFiles.h"

#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace ZTools {
namespace {

constexpr double kPi = 3.141592653589793;

TEST(StepSifFiles, GrowthColumnsSkipUnknownNamesAndConvertDegrees)
{
    std::istringstream in("npos DK_eff_equiv Angle Extension R_eff Crd-x Crd-y Crd-z\n"
                          "0 99 0.5 0.01 7 1 2 3\n"
                          "1 99 -10 0.02 7 4 5 6 extra\n");
    CrackFront front;
    front.id = 9;
    ASSERT_TRUE(ReadStepColumnFile(in, front));
    // The reader overwrites the id that the caller had set, here 9, with 0.
    EXPECT_EQ(front.id, 0);
    ASSERT_EQ(front.points.Count(), 2);
    const FrontPoint& first = front.points[0];
    // 417 is 256 + 128 + 32 + 1: four bits for the four fields checked here, from npos, Angle,
    // Extension and Crd.
    EXPECT_EQ(first.presence, 417u);
    EXPECT_DOUBLE_EQ(first.KAng, 0.5 * kPi / 180.0);
    EXPECT_EQ(first.Ext, 0.01);
    EXPECT_EQ(first.Coord, (Trivex {1, 2, 3}));
    EXPECT_EQ(front.points[1].NPos, 1.0);
    EXPECT_EQ(front.points[1].Coord, (Trivex {4, 5, 6}));
}

TEST(StepSifFiles, SifColumnsGiveOneKRowPerPoint)
{
    std::istringstream withK("npos KI KII KIII Crd-x Crd-y Crd-z Angle\n0.5 10 20 30 1 2 3 0.5\n0.7 11\n");
    CrackFront front;
    ReadStepSifColumnFile(withK, front);
    ASSERT_EQ(front.points.Count(), 2);
    EXPECT_EQ(front.points[0].presence, 35u | FrontPoint::HAS_KANG);
    ASSERT_EQ(front.points[0].Ks.Count(), 1);
    EXPECT_EQ(front.points[0].Ks[0], (Trivex {10, 20, 30}));
    EXPECT_EQ(front.points[0].KAng, 0.5);   // radians as read
    // Js stays empty without a J column, whereas Ks gets a row either way, as the second table
    // shows.
    EXPECT_EQ(front.points[0].Js.Count(), 0);
    // A short line keeps the defaults of the columns it lacks.
    EXPECT_EQ(front.points[1].Ks[0], (Trivex {11, 0, 0}));
    EXPECT_EQ(front.points[1].Coord, Trivex {});

    std::istringstream withoutK("npos J T\n0 1.5 -2\n");
    // The front still holds two points from the first table; they are replaced, not added to.
    ReadStepSifColumnFile(withoutK, front);
    ASSERT_EQ(front.points.Count(), 1);
    // Ks has a zero row even without K columns, so the presence bit is what tells read values from
    // defaults.
    EXPECT_EQ(front.points[0].presence & FrontPoint::HAS_KS, 0u);
    EXPECT_EQ(front.points[0].Ks[0], Trivex {});
    EXPECT_EQ(front.points[0].Js[0], 1.5);
    EXPECT_EQ(front.points[0].Ts[0], -2.0);
}

TEST(StepSifFiles, AxesCarryOverFromTheLineBefore)
{
    std::istringstream in("e1-x e1-y e1-z e2-x e2-y e2-z e3-x e3-y e3-z\n1 0 0 0 1 0 0 0 1\n0 1\n");
    CrackFront front;
    ReadStepColumnFile(in, front);
    ASSERT_EQ(front.points.Count(), 2);
    // The short line gives e1-x = 0 and e1-y = 1 only; e1-z and the other axes keep the first
    // line's values, unlike Coord, which falls back to zero.
    EXPECT_EQ(front.points[1].Axes[0], (Trivex {0, 1, 0}));
    EXPECT_EQ(front.points[1].Axes[2], (Trivex {0, 0, 1}));
}

// The two rows of four numbers give Ks in their first three places and Js in the fourth. The angle
// line is a parameter so that a test can make it too short.
std::string StepCrackPoint(const char* angleLine)
{
    return std::string("0.5 2 0 0\n1 2 3 4\n5 6 7 8\n0 0 1\n1 0 0\n0 1 0\n0 0 1\n") + angleLine
           + "\n0 0 0\n0 0 0\n0 0 0\n";
}

std::string StepCrackData(int version, const char* angleLine = "30 0.25 0 0")
{
    return "STEP_CRACK_DATA\n(\nVERSION: " + std::to_string(version) + "\nNUM_CRACK_FRONTS: 2\nCRACK_FRONT: 4 1\n"
           + StepCrackPoint(angleLine) + "CRACK_FRONT: 7 1\n" + StepCrackPoint(angleLine) + ")\n";
}

TEST(StepSifFiles, FilesBecomeNamedCrackSteps)
{
    TempDirectory dir;
    CrackGrowthData data;
    WriteTextFile(dir / "step_007.osif", StepCrackData(2));
    ASSERT_TRUE(ReadStepSifFiles((dir / "step_007.osif").c_str(), data));
    ASSERT_EQ(data.steps.Count(), 1);
    const CrackStep& step = data.steps[0];
    EXPECT_EQ(step.name, "step_007");
    EXPECT_EQ(step.presence, CrackStep::HAS_NAME);
    ASSERT_EQ(step.fronts.Count(), 2);
    EXPECT_EQ(step.fronts[0].id, 4);
    EXPECT_EQ(step.fronts[1].id, 7);
    const FrontPoint& point = step.fronts[1].points[0];
    EXPECT_EQ(point.presence, 487u);
    ASSERT_EQ(point.Ks.Count(), 2);
    EXPECT_EQ(point.Ks[1], (Trivex {5, 6, 7}));
    EXPECT_EQ(point.Js[1], 8.0);
    // The angle line holds degrees: 30 * pi / 180 = pi / 6.
    EXPECT_DOUBLE_EQ(point.KAng, kPi / 6);
    EXPECT_EQ(point.Ext, 0.25);

    WriteTextFile(dir / "header.cgp", "npos Angle\n");
    // A second read adds a step to the same data, and a table with a header but no rows still
    // gives a front.
    ASSERT_TRUE(ReadStepSifFiles((dir / "header.cgp").c_str(), data));
    ASSERT_EQ(data.steps.Count(), 2);
    ASSERT_EQ(data.steps[1].fronts.Count(), 1);
    EXPECT_EQ(data.steps[1].fronts[0].points.Count(), 0);
}

TEST(StepSifFiles, RefusedFilesAddNothing)
{
    TempDirectory dir;
    // The table itself is well formed, so the refusal comes from the upper-case extension.
    WriteTextFile(dir / "upper.SIF", "npos KI\n0 1\n");
    WriteTextFile(dir / "v3.osif", StepCrackData(3));
    WriteTextFile(dir / "short.osif", StepCrackData(2, "30 0.25 0"));
    // Sixty characters end inside the first CRACK_FRONT line, just before its colon.
    WriteTextFile(dir / "cut.osif", StepCrackData(2).substr(0, 60));
    // Removes the closing bracket and its line end. Both fronts are complete by then, yet no step
    // may be left behind.
    WriteTextFile(dir / "noclose.osif", StepCrackData(2).substr(0, StepCrackData(2).size() - 2));
    const char* names[] = {"upper.SIF", "v3.osif", "short.osif", "cut.osif", "noclose.osif", "missing.sif"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        CrackGrowthData data;
        EXPECT_FALSE(ReadStepSifFiles((dir / name).c_str(), data));
        EXPECT_EQ(data.steps.Count(), 0);
    }
}

TEST(StepSifFiles, OptionalLinesAndFrontIdsSection)
{
    std::string text = StepCrackData(1);
    text.insert(text.find("NUM_CRACK_FRONTS"), "DESCRIPTION: two fronts\nFILENAME: a.osif\n");
    // The last bracket is the outer one, so the section lands inside the block, after the last
    // front.
    text.insert(text.rfind(")\n"), "CRACKFRONTIDS\n(\nVERSION: 1\nNEXT_ID: 8\nNUM_OLD_IDS: 0\nOLD_IDS:\nNUM_NEW_IDS: 0\nNEW_IDS:\n"
                                   "NUM_TERM_IDS: 0\nTERM_IDS:\nNUM_SPLITS: 0\nNUM_MERGE: 0\n)\n");
    std::istringstream in(text);
    FileIterator lines(in);
    List<CrackFront> fronts;
    ReadStepCrackData(lines, fronts);
    EXPECT_EQ(fronts.Count(), 2);
}

} // namespace
} // namespace ZTools
