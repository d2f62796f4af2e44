/*
 * Feeds the Abaqus fil reader records built in memory and checks the values stored, the steps
 * listed and the errors thrown. The helpers Increment, Record, I, D and A compose the text of a
 * record, and each test reads it through a string stream.
 */
#include "base/FileIterator.h"
#include "solvers/results/AbaqusFilReader.h"
#include "solvers/results/tests/AbaqusFilRecords.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace ZTools {
namespace AbaqusFilTest {

const ResultsId kFirst{1, 1};

// Reads one increment with many record kinds, wrapped over several lines, so that a value may be
// found only if the reader joins the lines again.
TEST(AbaqusFil, ValueRecordsAcrossLines)
{
    const std::string records =
        Increment(1, 1) + Record(101, {I(7), D(12.5), D(-1.0), D(2.0), D(9.0)}) +
        Record(1, {I(30), I(1), I(0), I(2), I(3)}) + Record(11, {D(1), D(2), D(3), D(4), D(5), D(6)}) +
        Record(21, {D(1), D(2), D(3)}) + Record(22, {A("PE"), D(1), D(2)}) + Record(1504, {I(8)}) +
        Record(1511, {D(-1.5), D(0.5), D(0.25)}) + Record(1521, {D(0.0), D(3.0), D(4.0)}) +
        Record(1, {I(40), I(1), I(0), I(2), I(3)}) + Record(3, {I(2), D(0.0)}) + Record(1922, {I(1)}) +
        Record(1504, {I(9)}) + Record(1521, {D(0.001), D(0.0), D(0.0)}) + Record(201, {I(7), D(20.0)});
    std::istringstream in(Wrapped(records));
    FemResults results;
    ASSERT_TRUE(ReadAbaqusFil(in, results, "job.fil"));
    const Trivex u = results.VectorValue(7, 0, FemResults::Displacement, kFirst);
    EXPECT_DOUBLE_EQ(u.x, 12.5);
    EXPECT_DOUBLE_EQ(u.z, 2.0);
    const ColTensor stress = results.TensorValue(30, 0, FemResults::Stress, kFirst);
    // The last two components change places: the record's 1 to 6 are expected as 1, 2, 3, 4, 6, 5.
    const double expected[6] = {1, 2, 3, 4, 6, 5};
    for (int c = 0; c < 6; ++c)
        EXPECT_DOUBLE_EQ(stress[c], expected[c]) << c;
    // The strain record has only three values, so the components it does not give must read as
    // zero.
    EXPECT_DOUBLE_EQ(results.TensorValue(30, 0, FemResults::TotalStrain, kFirst)[3], 0.0);
    EXPECT_DOUBLE_EQ(results.TensorValue(30, 0, FemResults::PlasticStrain, kFirst)[1], 2.0);
    // The slip is the length of the last two values of record 1521: 3 and 4 give 5.
    EXPECT_DOUBLE_EQ(results.ScalarValue(8, 0, FemResults::ContactSlip, kFirst), 5.0);
    EXPECT_DOUBLE_EQ(results.ScalarValue(8, 0, FemResults::ContactStatus, kFirst), 2.0);
    EXPECT_DOUBLE_EQ(results.ScalarValue(8, 0, FemResults::ContactPressure, kFirst), -1.5);
    EXPECT_DOUBLE_EQ(results.ScalarValue(9, 0, FemResults::ContactStatus, kFirst), 0.0);
    EXPECT_FALSE(results.HasValue(40, 1, FemResults::FacePressure, kFirst));
    EXPECT_DOUBLE_EQ(results.ScalarValue(7, 0, FemResults::Temperature, kFirst), 20.0);
}

TEST(AbaqusFil, FrettingFilterAndStepList)
{
    // Increment 5 occurs in steps 2 and 3 with different displacements, so a filter that compared
    // only one of the two numbers could pick the wrong block.
    const std::string records = Increment(2, 4) + Record(101, {I(1), D(4.0), D(0), D(0)}) + Increment(2, 5) +
                                Record(101, {I(1), D(5.0), D(0), D(0)}) + Increment(3, 5) +
                                Record(101, {I(1), D(6.0), D(0), D(0)}) + Record(1980, {I(5)}) +
                                Record(1980, {I(6)});
    FemResults results;
    std::istringstream in(records);
    ASSERT_TRUE(ReadAbaqusFilForFretting(in, results, ResultsId{2, 5}, ResultsId{7, 0}));
    EXPECT_DOUBLE_EQ(results.VectorValue(1, 0, FemResults::Displacement, ResultsId{7, 0}).x, 5.0);
    EXPECT_FALSE(results.HasValue(1, 0, FemResults::Displacement, ResultsId{2, 4}));

    // The listed steps are appended after what the list held.
    List<ResultsId> steps{ResultsId{9, 9}};
    std::istringstream again(records);
    ASSERT_TRUE(ListAbaqusFilSteps(again, steps));
    // One step was held before and four are new: (2, 4), (2, 5), (3, 5) and (3, 6). The 1980
    // record with 5 repeats (3, 5) and adds nothing, while the one with 6 is filed under the
    // current step 3. The assertion ends the test before a short list is indexed.
    ASSERT_EQ(steps.Count(), 5);
    EXPECT_TRUE(steps[0] == (ResultsId{9, 9}));
    EXPECT_TRUE(steps[1] == (ResultsId{2, 4}));
    EXPECT_TRUE(steps[3] == (ResultsId{3, 5}));
    EXPECT_TRUE(steps[4] == (ResultsId{3, 6}));
}

TEST(AbaqusFil, JIntegralLineAndBadWords)
{
    // Capturing starts before the read because the J-integral and the complaint about the bad
    // record are printed during it, and the read still returns true.
    testing::internal::CaptureStdout();
    std::istringstream in(Record(1991, {I(1), I(1), I(3), D(1.5), D(2.5), D(3.5)}) + Record(5, {A("x")}) +
                          "*" + I(3) + A("x"));
    FemResults results;
    ASSERT_TRUE(ReadAbaqusFil(in, results));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("J-integral: 3.5\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Invalid fil record!"), std::string::npos) << printed;

    const std::pair<std::string, const char*> cases[] = {
        {Record(11, {D(1), A("x")}), "Invalid fil stress entry!"},
        {Record(101, {I(1), "D  garbage-not-a-number  "}), "Invalid fil nodal displacement entry!"},
    };
    for (const auto& [bad, cause] : cases) {
        SCOPED_TRACE(bad);
        FemResults kept;
        // A good record stands before the bad one, so the test can tell whether values read before
        // the error reach the caller.
        std::istringstream input(Record(101, {I(2), D(1), D(1), D(1)}) + bad);
        try {
            ReadAbaqusFil(input, kept, "bad.fil");
            ADD_FAILURE() << "no error";
        } catch (const FileIterator::NumValuesExc& error) {
            EXPECT_EQ("bad.fil, line 1: " + std::string(cause) + ": " + error.line.CStr(), error.what());
            // The line quoted by the exception has to be text of the bad record, not of the good
            // one before it.
            EXPECT_NE(bad.find(error.line.CStr()), std::string::npos) << error.line.CStr();
        }
        // The records have no increment in front, hence the id (0, -1) in this check.
        EXPECT_FALSE(kept.HasValue(2, 0, FemResults::Displacement, ResultsId{0, -1}));
    }
}

} // namespace AbaqusFilTest
} // namespace ZTools
