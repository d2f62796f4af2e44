/*
 * Writes small .dtp files into a directory made for each test and reads them back through the
 * full, single-step and step-list readers. The file is a sequence of keyword lines followed by
 * value rows: LOADSTEP and SUBSTEP set the id that later rows are stored under, and INCLUDE
 * continues in another file. Results are looked up with numeric types cast to
 * FemResults::ResultsType. The later tests check that errors leave results and step lists as they
 * were, and that messages name the file, the line and its text.
 */
#include "solvers/results/DtpResultsReader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace ZTools {
namespace {

// Owns a temporary directory for the length of one test; paths returned by Write are valid until
// TearDown removes it.
class DtpFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test name and the process id keep tests apart when several processes run them at the
        // same time.
        directory = std::filesystem::temp_directory_path() /
                    ("dtp_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                     std::to_string(::getpid()));
        std::filesystem::create_directories(directory);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    String Write(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = directory / name;
        // A name may contain directories, as in steps/one/s1.dtp, and these are created on the
        // way.
        std::filesystem::create_directories(path.parent_path());
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the caller gets the path.
        std::ofstream(path) << text;
        return String(path.string().c_str());
    }

    std::filesystem::path directory;
};

using Type = FemResults::ResultsType;

// Reports a missing value with its entity and type. The expectation does not stop the test, so the
// value is still fetched afterwards.
double Scalar(const FemResults& results, int entity, int type, const ResultsId& id, int isElem = 0)
{
    EXPECT_TRUE(results.HasValue(entity, isElem, Type(type), id)) << "entity " << entity << " type " << type;
    return results.ScalarValue(entity, isElem, Type(type), id);
}

TEST_F(DtpFiles, EveryRecordOfTheTable)
{
    // One file with many record kinds, most with a repeated or incomplete row to fix what happens
    // then. The CMBL block at the end has rows that look like values and must not end the read
    // with an error.
    const String path = Write("all.dtp", R"(# written by the extraction script
NUM STEP 1
LOADSTEP 1
DISPLACEMENT
1 0.1 0.2 0.3
2 1.0 2.0
1 9.0 9.0 9.0
VOLTAGE
3 5.5
TEMPERATURE
1 20.0
PRESSURE
1 7.0
SHEAR STRESS 1
1 0.5
SHEAR STRESS 3
2 99.0
SLIP
1 3.0
SLIP
1 4.0
GAP
1 0.1
1 0.2
STATUS
1 0.5
2 1.0
CONTACT
4 -1 0 0 0 0 0 0
5 1 2 3 4 5 6 7
STRESS
1 1 2 3 4 5 6
1 6 5 4 3 2 1
STRESS ELEMENT NODAL
10 7 1 1 1 1 1 1
11 7 3 3 3 3 3 3
STRESS ELEMENT INTEGRATION POINTS
5 1 1 0 0 0 0 0
5 2 2 0 0 0 0 0
6 1 3 0 0 0 0 0
5 3 4 0 0 0 0 0
ELASTIC STRAIN ELEMENT NODAL
10 8 2 2 2 2 2 2
10 8 4 4 4 4 4 4
HEAT_FLUX
9 1 2 3
TEMPERATURE_GRADIENT
9 4 5 6
ELASTIC_STRAIN_ENERGY_DENSITY
5 1 0.25
5 2 0.75
CMBL FRNTNODE
1 0.0 0.0 0.0
-5 0 0
)");
    FemResults results;
    ASSERT_TRUE(ReadDtpResults(results, path));
    // LOADSTEP 1 without a SUBSTEP line stores under sub step 0.
    const ResultsId id{1, 0};
    const Trivex first = results.VectorValue(1, 0, Type(0), id);
    // The first displacement row of node 1 stands against the later 9 9 9. Stresses go the other
    // way: the second STRESS row of node 1 replaces the first.
    EXPECT_DOUBLE_EQ(first.z, 0.3);
    EXPECT_DOUBLE_EQ(results.VectorValue(2, 0, Type(0), id).z, 0.0);
    // A voltage is stored as the x component of the type 0 vector, the type that displacements
    // use.
    EXPECT_DOUBLE_EQ(results.VectorValue(3, 0, Type(0), id).x, 5.5);
    EXPECT_DOUBLE_EQ(Scalar(results, 1, 4, id), 20.0);
    EXPECT_DOUBLE_EQ(Scalar(results, 1, 8, id), 7.0);
    EXPECT_DOUBLE_EQ(Scalar(results, 1, 14, id), 0.5);
    EXPECT_FALSE(results.HasValue(2, 0, Type(15), id));
    // Two SLIP records for a node combine as components: sqrt(3² + 4²) = 5. The two GAP rows do
    // not combine; the later 0.2 stands.
    EXPECT_DOUBLE_EQ(Scalar(results, 1, 11, id), 5.0);
    EXPECT_DOUBLE_EQ(Scalar(results, 1, 12, id), 0.2);
    // A STATUS of 0.5 stores nothing and 1.0 is stored as 2. In a CONTACT row the status 1 of node
    // 5 is stored as it is, and the row of node 4 with status -1 leaves no value of type 7.
    EXPECT_FALSE(results.HasValue(1, 0, Type(6), id));
    EXPECT_DOUBLE_EQ(Scalar(results, 2, 6, id), 2.0);
    EXPECT_FALSE(results.HasValue(4, 0, Type(7), id));
    EXPECT_DOUBLE_EQ(Scalar(results, 5, 6, id), 1.0);
    EXPECT_DOUBLE_EQ(Scalar(results, 5, 12, id), 7.0);
    EXPECT_EQ(results.TensorValue(1, 0, Type(2), id), ColTensor(6, 5, 4, 3, 2, 1));
    // Element nodal rows are averaged at the node: (1 + 3) / 2 = 2 for the stress of node 7, and
    // (2 + 4) / 2 = 3 for the strain of node 8.
    EXPECT_EQ(results.TensorValue(7, 0, Type(2), id), ColTensor(2, 2, 2, 2, 2, 2));
    EXPECT_EQ(results.TensorValue(8, 0, Type(18), id), ColTensor(3, 3, 3, 3, 3, 3));
    // HEAT_FLUX fills the first three components and TEMPERATURE_GRADIENT the last three of one
    // tensor, so the second record must not clear the first.
    EXPECT_EQ(results.TensorValue(9, 0, Type(2), id), ColTensor(1, 2, 3, 4, 5, 6));
    const List<ColTensor>& points = results.TensorListValues(5, 1, Type(53), id);
    // Rows of element 5 come back after one of element 6, and its list starts again: the points 1
    // and 2 are gone and the tensor with 4 remains.
    ASSERT_EQ(points.Count(), 1);
    EXPECT_DOUBLE_EQ(points[0][0], 4.0);
    EXPECT_EQ(results.TensorListValues(6, 1, Type(53), id).Count(), 1);
    const List<double>& energy = results.ScalarListValues(5, 1, Type(48), id);
    ASSERT_EQ(energy.Count(), 2);
    EXPECT_DOUBLE_EQ(energy[1], 0.75);
}

TEST_F(DtpFiles, StepsPhasesAndTimes)
{
    // Displacements come before any step, then for sub step 3, then under two phases, so each
    // block can be told apart by its value 1, 2, 3 or 4.
    const String path = Write("steps.dtp", R"(DISPLACEMENT
1 1 1 1
LOADSTEP 2
SUBSTEP 3
TIME 0.5
DISPLACEMENT
1 2 2 2
PHASE 45
TIME 0.75
DISPLACEMENT
1 3 3 3
PHASE 90 Deg
DISPLACEMENT
1 4 4 4
)");
    FemResults results;
    List<ResultsId> steps;
    ASSERT_TRUE(ReadDtpResultsAndSteps(results, steps, path));
    // Values ahead of the first LOADSTEP are stored under {0, -1}, an id that is not in the step
    // list below.
    EXPECT_DOUBLE_EQ(results.VectorValue(1, 0, Type(0), {0, -1}).x, 1.0);
    ASSERT_EQ(steps.Count(), 4);
    // SUBSTEP 3 announces the sub steps 0 to 3 of load step 2, including those without any data.
    for (int k = 0; k <= 3; ++k)
        EXPECT_EQ(steps[k], (ResultsId{2, k}));
    // Announced sub steps stay pending until displacements arrive for them.
    ASSERT_TRUE(results.pendingSubSteps.Contains({2, 1}));
    // DBL_MAX is the time held for a sub step for which none was given.
    EXPECT_DOUBLE_EQ(results.pendingSubSteps.Get({2, 1}), DBL_MAX);
    EXPECT_FALSE(results.pendingSubSteps.Contains({2, 2}));
    EXPECT_FALSE(results.pendingSubSteps.Contains({2, 3}));
    EXPECT_DOUBLE_EQ(results.VectorValue(1, 0, Type(0), {2, 3}).x, 2.0);
    // The TIME line under PHASE 45 replaces the earlier 0.5 of {2, 3}, while the displacements
    // there keep the 2 from before the phase.
    EXPECT_DOUBLE_EQ(results.stepTimes.Get({2, 3}), 0.75);
    // The displacements under PHASE 90 end up in sub step 2, one below the announced 3.
    EXPECT_DOUBLE_EQ(results.VectorValue(1, 0, Type(0), {2, 2}).x, 4.0);

    FemResults one;
    // Reads step {2, 3} of the file and stores it under {5, 0}; the other steps must stay out of
    // the results.
    ASSERT_TRUE(ReadDtpStepAs(one, {2, 3}, {5, 0}, path));
    EXPECT_DOUBLE_EQ(one.VectorValue(1, 0, Type(0), {5, 0}).x, 2.0);
    EXPECT_FALSE(one.HasValue(1, 0, Type(0), {2, 2}));
    List<ResultsId> listed;
    ASSERT_TRUE(ListDtpSteps(listed, path));
    EXPECT_EQ(listed.Count(), 4);
}

TEST_F(DtpFiles, IncludesFromNestedDirectories)
{
    // The include path is relative to the directory of s1.dtp, not to main.dtp. The included row
    // has no keyword of its own: it continues the displacement table opened here, which goes on
    // with node 2 after the return.
    Write("steps/one/s1.dtp", "LOADSTEP 1\nDISPLACEMENT\n1 1 0 0\ninclude ../two/s2.dtp\n2 2 0 0\n");
    Write("steps/two/s2.dtp", "3 3 0 0\n");
    const String main = Write("main.dtp", "# results\nINCLUDE steps/one/s1.dtp\nTEMPERATURE\nALL 20.0\n5 99\n");
    FemResults results;
    ASSERT_TRUE(ReadDtpResults(results, main));
    for (int node = 1; node <= 3; ++node)
        EXPECT_DOUBLE_EQ(results.VectorValue(node, 0, Type(0), {1, 0}).x, node);
    // ALL gives one temperature for the whole step, kept in uniformTemps and not at single nodes.
    EXPECT_DOUBLE_EQ(results.uniformTemps.Get({1, 0}), 20.0);

    const String missing = Write("missing.dtp", "LOADSTEP 1\nDISPLACEMENT\n1 1 0 0\nINCLUDE nowhere.dtp\n");
    // A file that includes itself ends with the same error as one that cannot be found, instead of
    // being read without end.
    const String self = Write("self.dtp", "LOADSTEP 1\nINCLUDE self.dtp\n");
    for (const String& path : {missing, self}) {
        FemResults unchanged;
        EXPECT_THROW(ReadDtpResults(unchanged, path), DtpFileStack::FileOpenError);
        // The row of node 1 in missing.dtp was read before the bad INCLUDE, and must still not
        // show up.
        EXPECT_FALSE(unchanged.HasValue(1, 0, Type(0), {1, 0}));
    }
}

// A backslash is an ordinary character of a file name here: results in
// such a directory, and included names holding one, are read as named.
TEST_F(DtpFiles, BackslashesInNamesAreKept)
{
    struct Case {
        const char* title;
        const char* mainName;
        const char* includeLine;
        const char* includedName;
    };
    const Case cases[] = {
        {"directory of the results", "run\\1/main.dtp", "INCLUDE step.dtp", "run\\1/step.dtp"},
        {"included name as written", "main.dtp", "INCLUDE a\\b.dtp", "a\\b.dtp"},
        {"include written with the other separator", "main.dtp", "INCLUDE steps\\s1.dtp", "steps/s1.dtp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Files left by the case before could satisfy this one's INCLUDE. Write creates the
        // directory again.
        std::filesystem::remove_all(directory);
        Write(c.includedName, "2 2 0 0\n");
        const String main =
            Write(c.mainName, std::string("LOADSTEP 1\nDISPLACEMENT\n1 1 0 0\n") + c.includeLine + "\n");
        FemResults results;
        ASSERT_NO_THROW(ReadDtpResults(results, main));
        ASSERT_TRUE(results.HasValue(2, 0, Type(0), {1, 0}));
        EXPECT_DOUBLE_EQ(results.VectorValue(2, 0, Type(0), {1, 0}).x, 2.0);
    }
}

TEST_F(DtpFiles, LoadStepListAppendsTheAnnouncedSteps)
{
    Write("later.dtp", "LOADSTEP 3\nDISPLACEMENT\n1 1 0 0\n");
    const String path = Write("steps.dtp", "LOADSTEP 1\nDISPLACEMENT\n1 0 0 0\nLOADSTEP 2\nSUBSTEP 2\n"
                                           "DISPLACEMENT\n1 0 0 0\nINCLUDE later.dtp\n");
    List<ResultsId> steps;
    // The entry {9, 9} shows that the reader appends to the caller's list.
    steps.Append(ResultsId{9, 9});
    ASSERT_TRUE(ListDtpLoadSteps(path, steps));
    // SUBSTEP 2 expands to the sub steps 0, 1 and 2, steps without one give sub step 0, and the
    // step of the included file comes last.
    const ResultsId expected[] = {{9, 9}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {3, 0}};
    ASSERT_EQ(steps.Count(), 6);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(steps[k], expected[k]) << k;

    // A failed read leaves what the caller listed before.
    const String bad = Write("bad.dtp", "LOADSTEP 1\nLOADSTEP x\n");
    EXPECT_THROW(ListDtpLoadSteps(bad, steps), FileIterator::NumValuesExc);
    EXPECT_THROW(ListDtpLoadSteps(Write("gone.dtp", "INCLUDE none.dtp\n"), steps), DtpFileStack::FileOpenError);
    // LOADSTEP 1 of bad.dtp was valid and came before the error, yet it is not added either.
    EXPECT_EQ(steps.Count(), 6);
}

// A results file made only of includes, one per load step: the first line is
// followed as every other, by the step list and by the full read.
TEST_F(DtpFiles, IncludeOnTheFirstLineIsFollowed)
{
    Write("ls1.dtp", "LOADSTEP 1\nDISPLACEMENT\n1 1 0 0\n");
    Write("ls2.dtp", "LOADSTEP 2\nDISPLACEMENT\n1 2 0 0\n");
    const String path = Write("all.dtp", "INCLUDE ls1.dtp\nINCLUDE ls2.dtp\n");
    List<ResultsId> steps;
    ASSERT_TRUE(ListDtpLoadSteps(path, steps));
    // Two steps mean that reading went on in the outer file once the first included file had
    // ended.
    ASSERT_EQ(steps.Count(), 2);
    EXPECT_EQ(steps[0], (ResultsId{1, 0}));
    EXPECT_EQ(steps[1], (ResultsId{2, 0}));
    FemResults results;
    ASSERT_TRUE(ReadDtpResults(results, path));
    // Both files give node 1; the load step read from each keeps the values apart.
    EXPECT_DOUBLE_EQ(results.VectorValue(1, 0, Type(0), {1, 0}).x, 1.0);
    EXPECT_DOUBLE_EQ(results.VectorValue(1, 0, Type(0), {2, 0}).x, 2.0);
}

TEST_F(DtpFiles, MalformedValuesEndTheRead)
{
    struct Case {
        const char* title;
        const char* text;
        const char* message;   // what follows the path
    };
    // Lines are counted from 1 and the message quotes the offending line. Sub steps are bounded on
    // both sides. In the last case 1. and 1.0 pass as whole numbers and only 1.5 is refused.
    const Case cases[] = {
        {"text for a value", "LOADSTEP 1\nDISPLACEMENT\n1 0.5 ****\n", ", line 3: a number is expected: 1 0.5 ****"},
        {"cut line", "LOADSTEP 1\nSTRESS\n1 1 2 3 4 5 6\n2 1 2 3\n",
         ", line 4: a value line of another length: 2 1 2 3"},
        {"negative sub step", "LOADSTEP 1\nSUBSTEP -2\n", ", line 2: a sub step out of range: SUBSTEP -2"},
        {"too many sub steps", "LOADSTEP 1\nSUBSTEP 2000000000\n",
         ", line 2: a sub step out of range: SUBSTEP 2000000000"},
        {"ANSYS ids are whole numbers", "LOADSTEP 1.\nDISPLACEMENT\n1.0 0 0 0\n1.5 0 0 0\n",
         ", line 4: a whole number is expected: 1.5 0 0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const String path = Write("bad.dtp", c.text);
        FemResults results;
        // A try block is used because the message itself is compared; the failure added after the
        // call reports a read that ends without an exception.
        try {
            ReadDtpResults(results, path);
            ADD_FAILURE() << "no error";
        } catch (const FileIterator::NumValuesExc& error) {
            EXPECT_EQ(std::string(path.CStr()) + c.message, error.what());
        }
        // In the last case the row of node 1 is valid and precedes the error, so this also shows
        // that nothing is stored from a read that fails later.
        EXPECT_FALSE(results.HasValue(1, 0, Type(0), {1, 0}));
    }
}

} // namespace
} // namespace ZTools
