/*
 * Builds Nastran punch text in memory, reads it back and checks which value lands at which node,
 * result type and step. Punch collects the lines, Read turns the finished text into results, and
 * ExpectVector looks up one vector in them. A full read files values under a subcase and a mode,
 * or 0 where there is none, so {1, 2} is mode 2 of subcase 1. Other tests feed in a printed F06
 * table, garbled numbers and results that already hold values, or call the functions that just
 * list subcases.
 */
#include "solvers/results/NastranPunchReader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace ZTools {
namespace {

// Punch lines: text to column 72, the sequence number in columns 73-80.
class Punch {
public:
    Punch& Header(const std::string& text) { return Line(text); }
    // Pads or cuts the text to 72 columns, so the number starts in column 73 whatever the text's
    // length. An unnumbered line is written as given and does not advance the sequence.
    Punch& Line(const std::string& text, bool numbered = true)
    {
        std::string line = text;
        if (numbered) {
            line.resize(72, ' ');
            line += String::Format("%8d", ++sequence).CStr();
        }
        out += line + "\n";
        return *this;
    }
    // A grid line (id, "G", values) and continuation lines, per values per line.
    Punch& Point(int id, const std::vector<double>& values, int perLine, bool numbered = true,
                 const char* type = "G")
    {
        // Ten columns of id and eight of type make 18, the width the continuation mark is padded
        // to, so values start in column 19 on both kinds of line. Three values of 18 columns then
        // end exactly at column 72, touching the number field.
        std::string first = String::Format("%10d%8s", id, type).CStr();
        for (std::size_t i = 0; i < values.size(); i += perLine) {
            std::string line = i == 0 ? first : std::string("-CONT-");
            line.resize(18, ' ');
            for (std::size_t k = i; k < i + perLine && k < values.size(); ++k)
                line += String::Format("%18.6E", values[k]).CStr();
            Line(line, numbered);
        }
        return *this;
    }
    Punch& Block(const char* kind, int subcase)
    {
        Header("$TITLE   = PLATE");
        Header("$LABEL   = LOADS");
        Header(kind);
        Header("$REAL OUTPUT");
        return Header(String::Format("$SUBCASE ID =%12d", subcase).CStr());
    }

    std::string out;
    int sequence = 0;
};

FemResults Read(const std::string& text)
{
    std::istringstream in(text);
    FemResults results;
    EXPECT_TRUE(ReadNastranPunch(in, results, "test.pch"));
    return results;
}

void ExpectVector(const FemResults& results, int node, int type, const ResultsId& id, const Trivex& expected)
{
    SCOPED_TRACE(String::Format("node %d type %d at (%d, %d)", node, type, id.step, id.subStep).CStr());
    // A missing value leaves only this helper: the lookup below is skipped and the calling test
    // goes on with its next check.
    ASSERT_TRUE(results.HasValue(node, 0, FemResults::ResultsType(type), id));
    const Trivex value = results.VectorValue(node, 0, FemResults::ResultsType(type), id);
    EXPECT_DOUBLE_EQ(value.x, expected.x);
    EXPECT_DOUBLE_EQ(value.y, expected.y);
    EXPECT_DOUBLE_EQ(value.z, expected.z);
}

// Six numbers per point make two vectors: the first three go to type 0, the last three to type 40.
TEST(NastranPunch, DisplacementLayouts)
{
    Punch punch;
    punch.Block("$DISPLACEMENTS", 1)
        .Point(1, {1.5, 2.5, 3.5, 0.0, 0.0, 0.0}, 3)
        .Point(2, {-1e-3, 2e5, 0.25, 0.1, 0.2, 0.3}, 3);
    // At two values a line the vectors cross line ends: 4 5, then 6 7, then 8 9. The middle line
    // ends one vector and starts the other.
    punch.Block("$DISPLACEMENTS", 2).Point(1, {4, 5, 6, 7, 8, 9}, 2);
    punch.Block("$DISPLACEMENTS", 3).Point(3, {1, 2, 3, 0, 0, 1}, 3, false);
    // A last value run into an eight-digit sequence number.
    punch.Block("$DISPLACEMENTS", 4);
    // Punch numbers from 1 and so leaves blanks before the number. Here the two run together as
    // 3.000000E+0012345678, and only the limit at column 72 separates them.
    punch.out += String::Format("%10d       G%18.6E%18.6E%18.6E12345678\n", 4, 1.0, 2.0, 3.0).CStr();
    punch.out += String::Format("-CONT-            %18.6E%18.6E%18.6E12345679\n", 0.0, 0.0, 0.0).CStr();
    const FemResults results = Read(punch.out);
    ExpectVector(results, 1, 0, {1, 0}, {1.5, 2.5, 3.5});
    // Node 1's last three values are all zero, and no vector of type 40 is stored for it.
    EXPECT_FALSE(results.HasValue(1, 0, FemResults::ResultsType(40), {1, 0}));
    ExpectVector(results, 2, 0, {1, 0}, {-1e-3, 2e5, 0.25});
    ExpectVector(results, 2, 40, {1, 0}, {0.1, 0.2, 0.3});
    ExpectVector(results, 1, 0, {2, 0}, {4, 5, 6});
    ExpectVector(results, 1, 40, {2, 0}, {7, 8, 9});
    ExpectVector(results, 3, 0, {3, 0}, {1, 2, 3});
    ExpectVector(results, 3, 40, {3, 0}, {0, 0, 1});
    ExpectVector(results, 4, 0, {4, 0}, {1, 2, 3});
    EXPECT_TRUE(results.HasType(FemResults::Displacement, 0));
    EXPECT_FALSE(results.HasType(FemResults::ResultsType(40), 0));
}

// Three modes share subcase 1, and x equals the mode number, so an expected x tells which mode was
// read.
TEST(NastranPunch, EigenvectorOfOneModeForFretting)
{
    Punch punch;
    for (int mode = 1; mode <= 3; ++mode) {
        punch.Header("$TITLE   = MODES");
        punch.Header("$EIGENVECTOR");
        punch.Header("$REAL OUTPUT");
        punch.Header(String::Format("$SUBCASE ID =%12d", 1).CStr());
        punch.Header(String::Format("$EIGENVALUE = %14.7E  MODE = %5d", 100.0 * mode, mode).CStr());
        punch.Point(7, {1.0 * mode, 0, 0, 0, 0, 0}, 3);
    }
    std::istringstream in(punch.out);
    FemResults results;
    // Picks mode 3 of subcase 1 and files it under {5, 0}; nothing may appear under its own id {1,
    // 3}.
    ReadNastranPunchForFretting(in, results, {1, 3}, {5, 0}, "modes.pch");
    ExpectVector(results, 7, 0, {5, 0}, {3, 0, 0});
    EXPECT_FALSE(results.HasValue(7, 0, FemResults::Displacement, {1, 3}));
    const FemResults all = Read(punch.out);
    ExpectVector(all, 7, 0, {1, 2}, {2, 0, 0});
    List<ResultsId> subcases;
    std::istringstream again(punch.out);
    ListNastranPunchSubcases(again, subcases);
    // The three modes collapse into one entry, with 0 in place of the mode.
    ASSERT_EQ(subcases.Count(), 1);
    EXPECT_EQ(subcases[0], (ResultsId{1, 0}));
}

// Each value equals its position in the record, so an expected number names the field it came
// from: the tensor is built from fields 1, 9, 15, 2, 10 and 16.
TEST(NastranPunch, GridPointStressesAndTemperatures)
{
    std::vector<double> values;
    for (int i = 1; i <= 21; ++i)
        values.push_back(i);
    // Three values a line: value 7 (mean pressure) stands in the third line's first field.
    Punch punch;
    punch.Block("$GRID POINT STRESSES", 1).Point(9, values, 3, true, "");
    punch.Block("$TEMPERATURES", 1);
    // The continuation line carries no values and must not fail the read.
    punch.Line(String::Format("%10d       S%18.6E", 9, 250.0).CStr()).Line("-CONT-");
    const FemResults results = Read(punch.out);
    const ColTensor stress = results.TensorValue(9, 0, FemResults::Stress, {1, 0});
    EXPECT_EQ(stress, ColTensor(1, 9, 15, 2, 10, 16));
    EXPECT_DOUBLE_EQ(results.ScalarValue(9, 0, FemResults::ResultsType(41), {1, 0}), 8);
    EXPECT_DOUBLE_EQ(results.ScalarValue(9, 0, FemResults::ResultsType(42), {1, 0}), 3);
    EXPECT_DOUBLE_EQ(results.ScalarValue(9, 0, FemResults::ResultsType(46), {1, 0}), 17);
    ExpectVector(results, 9, 45, {1, 0}, {12, 13, 14});
    ExpectVector(results, 9, 47, {1, 0}, {18, 19, 20});
    EXPECT_DOUBLE_EQ(results.ScalarValue(9, 0, FemResults::Temperature, {1, 0}), 250.0);
}

// The same reader gets a printed table and must recognize it from the text alone. T1 equals the
// subcase and T2 twice the node, so {2, 4, 0.5} can only be node 2 of subcase 2.
TEST(NastranPunch, F06TablesOfTwoSubcases)
{
    std::string f06;
    for (int subcase = 1; subcase <= 2; ++subcase) {
        f06 += "1    PLATE                                         DECEMBER  17, 2026  NX NASTRAN     PAGE     " +
               std::to_string(subcase + 3) + "\n";
        f06 += "0                                                                                SUBCASE " +
               std::to_string(subcase) + "\n \n";
        f06 += "                                             D I S P L A C E M E N T   V E C T O R\n \n";
        f06 += "      POINT ID.   TYPE          T1             T2             T3             R1             R2   "
               "          R3\n";
        for (int node = 1; node <= 2; ++node)
            f06 += String::Format("%14d      G   %15.6E%15.6E%15.6E%15.6E%15.6E%15.6E\n", node, 1.0 * subcase,
                                  2.0 * node, 0.5, 0.0, 0.0, 0.0)
                       .CStr();
    }
    const FemResults results = Read(f06);
    ExpectVector(results, 2, 0, {1, 0}, {1, 4, 0.5});
    ExpectVector(results, 2, 0, {2, 0}, {2, 4, 0.5});
}

TEST(NastranPunch, FirstValueWinsAndGarbleLeavesResultsAlone)
{
    Punch punch;
    punch.Block("$DISPLACEMENTS", 1).Point(1, {1, 2, 3, 0, 0, 0}, 3);
    std::istringstream in(punch.out);
    FemResults results;
    // Stored before the read under the node, type and id the punch text uses, so 9, 9, 9 shows
    // that the reader keeps what is there.
    results.AddValue(1, 0, FemResults::Displacement, Trivex(9, 9, 9), {1, 0});
    ReadNastranPunch(in, results, "test.pch");
    ExpectVector(results, 1, 0, {1, 0}, {9, 9, 9});

    Punch garbled;
    garbled.Block("$DISPLACEMENTS", 2).Point(5, {1, 2, 3, 0, 0, 0}, 3);
    garbled.out.replace(garbled.out.find("1.000000E+00"), 12, "************");
    std::istringstream bad(garbled.out);
    try {
        ReadNastranPunch(bad, results, "bad.pch");
        ADD_FAILURE() << "no error";
    } catch (const FileIterator::NumValuesExc& error) {
        // The message ends with the offending line, which the exception also carries as a member;
        // appending that member avoids spelling out the padded line.
        const std::string expected = "bad.pch, line 6: a value is not a number (\"************\"): ";
        EXPECT_EQ(expected + error.line.CStr(), error.what());
        EXPECT_NE(std::string(error.line.CStr()).find("************"), std::string::npos) << error.line.CStr();
    }
    EXPECT_FALSE(results.HasValue(5, 0, FemResults::Displacement, {2, 0}));
}

TEST(NastranPunch, StepListAppendsSubcasesInTheOrderFirstMet)
{
    Punch punch;
    punch.Block("$DISPLACEMENTS", 2).Point(1, {1, 2, 3, 0, 0, 0}, 3);
    punch.Block("$DISPLACEMENTS", 1).Point(1, {1, 2, 3, 0, 0, 0}, 3);
    // Subcase 2 again: a repeat adds no second entry, and the earlier {7, 0} stays in front, so
    // the list ends as 7, 2, 1.
    punch.Block("$TEMPERATURES", 2);
    std::istringstream in(punch.out);
    List<ResultsId> steps;
    steps.Append(ResultsId{7, 0});
    ASSERT_TRUE(ListNastranPunchSteps(in, steps, "two.pch"));
    ASSERT_EQ(steps.Count(), 3);
    EXPECT_EQ(steps[0], (ResultsId{7, 0}));
    EXPECT_EQ(steps[1], (ResultsId{2, 0}));
    EXPECT_EQ(steps[2], (ResultsId{1, 0}));

    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"$SUBCASE ID = 1\n$SUBCASE ID = two\n",
         "garbled.pch, line 2: an id is not a whole number (\"two\"): $SUBCASE ID = two"},
        {"$TITLE = x\n\n$SUBCASE ID\n", "garbled.pch, line 3: a line lacks a field: $SUBCASE ID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream garbled(c.text);
        try {
            ListNastranPunchSteps(garbled, steps, "garbled.pch");
            ADD_FAILURE() << "no error";
        } catch (const FileIterator::NumValuesExc& error) {
            EXPECT_STREQ(c.message, error.what());
        }
        EXPECT_EQ(steps.Count(), 3);
    }
}

TEST(NastranPunch, TemperaturesFromAList)
{
    FemResults results;
    List<Pair<int, double>> temperatures;
    temperatures.Append(Pair<int, double>{3, 20.0});
    // A second temperature for node 3: the first one, 20, is kept.
    temperatures.Append(Pair<int, double>{3, 99.0});
    AddNodalTemperatures({2, 0}, temperatures, results);
    EXPECT_DOUBLE_EQ(results.ScalarValue(3, 0, FemResults::Temperature, {2, 0}), 20.0);
    EXPECT_TRUE(results.HasType(FemResults::Temperature, 0));
}

} // namespace
} // namespace ZTools
