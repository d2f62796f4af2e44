/*
 * Runs ANSYS listing texts through ReadAnsysListing or ReadAnsysResults and checks the nodal,
 * contact and element values that come out under step {1, 0}. Most tests go through ReadListing,
 * which expects success and returns the filled results, while a WarningCapture opened beforehand
 * collects messages for Warned to search. The listings hold what makes such text hard to read:
 * numbers run together, exponents without a letter, repeated nodes, summary lines that end a table
 * and rows broken over two lines. The last tests cover input that ends in an exception and the
 * splitting of joined numbers by itself.
 */
#include "base/tests/WarningCapture.h"
#include "solvers/results/AnsysListingReader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace ZTools {
namespace AnsysListingTest {

// No step is passed to the ANSYS readers; what they read from these texts is looked up under this
// id.
const ResultsId kId{1, 0};

// The flag picks ReadAnsysResults, which keeps stresses as lists per element, over
// ReadAnsysListing, which averages them at the nodes. A read that fails is recorded by
// EXPECT_TRUE, but the results are still returned and the calling test goes on.
FemResults ReadListing(const std::string& text, bool perElement = false)
{
    std::istringstream in(text);
    FemResults results;
    EXPECT_TRUE(perElement ? ReadAnsysResults(in, results, "test.lis") : ReadAnsysListing(in, results, "test.lis"));
    return results;
}

// Matches part of a message, so callers need not spell out the full warning text.
bool Warned(const WarningCapture& warnings, const std::string& text)
{
    for (const std::string& message : warnings.Messages()) {
        if (message.find(text) != std::string::npos)
            return true;
    }
    return false;
}

TEST(AnsysListing, DisplacementRows)
{
    // Must exist before the read, since the warnings are raised during it.
    WarningCapture warnings;
    const FemResults results = ReadListing("    NODE       UX           UY           UZ\n"
                                           "       1   0.1  0.2\n"
                                           "       2   1.0  2.0  3.0  9.0\n"
                                           "      12  0.1E-01-0.2E-01-0.3E-01\n"
                                           "       3   4.0  5.0  6.0\n"
                                           "       3   7.0  8.0  9.0\n"
                                           "       4   1.0-105  0.0  0.0\n"
                                           "       7   0.5\n"
                                           "       8\n"
                                           " MAXIMUM ABSOLUTE VALUES\n"
                                           "       9   1.0  1.0  1.0\n"
                                           "    NODE       UX           UY           UZ\n"
                                           "       3   1.0  1.0  1.0\n"
                                           "      10   1.0  1.0  1.0\n");
    struct Row {
        int node;
        Trivex value;
    };
    // A missing third value becomes 0 (node 1) and a fourth is ignored (node 2). Joined numbers
    // are parted at the minus signs (node 12), and 1.0-105 is read as 1e-105 (node 4). Within a
    // table the later row of node 3 wins, 7 8 9 over 4 5 6, but the second table's 1 1 1 does not
    // replace it; that table still adds node 10.
    const Row rows[] = {{1, Trivex(0.1, 0.2, 0.0)},      {2, Trivex(1.0, 2.0, 3.0)},
                        {12, Trivex(0.01, -0.02, -0.03)}, {3, Trivex(7.0, 8.0, 9.0)},
                        {4, Trivex(1e-105, 0.0, 0.0)},    {10, Trivex(1.0, 1.0, 1.0)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.node);
        ASSERT_TRUE(results.HasValue(row.node, 0, FemResults::Displacement, kId));
        const Trivex value = results.VectorValue(row.node, 0, FemResults::Displacement, kId);
        EXPECT_DOUBLE_EQ(value.x, row.value.x);
        EXPECT_DOUBLE_EQ(value.y, row.value.y);
        EXPECT_DOUBLE_EQ(value.z, row.value.z);
    }
    // Node 7 has one value and node 8 none, too few for a displacement. Node 9 stands after the
    // MAXIMUM line, which ends the table until the next NODE header.
    for (int node : {7, 8, 9})
        EXPECT_FALSE(results.HasValue(node, 0, FemResults::Displacement, kId)) << node;
    // The spelling is that of the reader's message and has to stay in step with it.
    EXPECT_TRUE(Warned(warnings, "No displacment read for node: 7"));
    // A row with a node number alone is passed over silently, unlike the row of node 7 with its
    // single value.
    EXPECT_FALSE(Warned(warnings, "node: 8"));
}

// A first table of ascending nodes, then a table that lists some again and
// some new: the first table's values stay, the new nodes are added.
TEST(AnsysListing, AscendingTableThenAnother)
{
    std::string text = "    NODE       UX           UY           UZ\n";
    for (int node = 1; node <= 100; ++node)
        text += "  " + std::to_string(node) + "   " + std::to_string(node) + ".0  0.5  -1.0\n";
    // Node 50 is listed again with other values, and the new nodes 200 and 150 come in descending
    // order, so the second table does not continue the ascending run of the first.
    text += " MAXIMUM ABSOLUTE VALUES\n"
            "    NODE       UX           UY           UZ\n"
            "      50   7.0  7.0  7.0\n"
            "     200   2.0  3.0  4.0\n"
            "     150   1.0  1.0  1.0\n";
    const FemResults results = ReadListing(text);
    for (int node = 1; node <= 100; ++node) {
        ASSERT_TRUE(results.HasValue(node, 0, FemResults::Displacement, kId)) << node;
        // At node 50 this expects (50, 0.5, -1), not the 7 7 7 of the second table.
        EXPECT_EQ(results.VectorValue(node, 0, FemResults::Displacement, kId), Trivex(node, 0.5, -1.0)) << node;
    }
    EXPECT_EQ(results.VectorValue(200, 0, FemResults::Displacement, kId), Trivex(2.0, 3.0, 4.0));
    EXPECT_EQ(results.VectorValue(150, 0, FemResults::Displacement, kId), Trivex(1.0, 1.0, 1.0));
    // Node 101 lies between the last node of the first table and the new ones, and must not appear
    // through the gap in numbering.
    EXPECT_FALSE(results.HasValue(101, 0, FemResults::Displacement, kId));
}

// Shared by the averaging and the per-element test. Node 5 belongs to both elements, the row of
// node 6 has two numbers run together, and the 99 row after MINIMUM VALUES belongs to no table.
const std::string kElementStresses = " ELEMENT=       1        SOLID186\n"
                                     "    NODE    SX          SY          SZ          SXY         SYZ         SXZ\n"
                                     "       5   10.0  1.0  2.0  3.0  4.0  5.0\n"
                                     "       6   1.0-2.0 -3.0 -4.0 -5.0 -6.0\n"
                                     " ELEMENT=       2        SOLID186\n"
                                     "    NODE    SX          SY          SZ          SXY         SYZ         SXZ\n"
                                     "       5   20.0  3.0  2.0  3.0  4.0  5.0\n"
                                     " MINIMUM VALUES\n"
                                     "       5   99.0  99.0  99.0  99.0  99.0  99.0\n";

TEST(AnsysListing, NodalStressesAreAveragedOverElements)
{
    const FemResults results = ReadListing(kElementStresses);
    const ColTensor five = results.TensorValue(5, 0, FemResults::Stress, kId);
    // (10 + 20) / 2 = 15. Had the row after MINIMUM VALUES been counted, the mean would be (10 +
    // 20 + 99) / 3 = 43.
    EXPECT_DOUBLE_EQ(five[0], 15.0);
    EXPECT_DOUBLE_EQ(five[1], 2.0);
    const ColTensor six = results.TensorValue(6, 0, FemResults::Stress, kId);
    // 1.0-2.0 has to be split into 1 and -2; the remaining components then keep their places up to
    // -6 in the last one.
    EXPECT_DOUBLE_EQ(six[1], -2.0);
    EXPECT_DOUBLE_EQ(six[5], -6.0);
    EXPECT_FALSE(results.HasValue(1, 1, FemResults::ElemStress, kId));
}

TEST(AnsysListing, ElementStressListsWithTheFlag)
{
    const FemResults results = ReadListing(kElementStresses, true);
    // The same text now gives no nodal stress: the flag replaces the averages by the lists instead
    // of adding to them.
    EXPECT_FALSE(results.HasValue(5, 0, FemResults::Stress, kId));
    // Element lists are looked up by element number with the second argument 1, where nodal values
    // use 0. The tensors keep the row order, so first[1] is the row of node 6.
    const List<ColTensor>& first = results.TensorListValues(1, 1, FemResults::ElemStress, kId);
    ASSERT_EQ(first.Count(), 2);
    EXPECT_DOUBLE_EQ(first[0][0], 10.0);
    EXPECT_DOUBLE_EQ(first[1][2], -3.0);
    const List<ColTensor>& second = results.TensorListValues(2, 1, FemResults::ElemStress, kId);
    // One tensor, so the 99 row after MINIMUM VALUES was not added to the element that came last.
    ASSERT_EQ(second.Count(), 1);
    EXPECT_DOUBLE_EQ(second[0][0], 20.0);

    // A repeated header inside an element's table starts its list again.
    const FemResults repeated = ReadListing(" ELEMENT= 3\n    NODE  SX\n   1 1. 1. 1. 1. 1. 1.\n"
                                            "    NODE  SX\n   2 2. 2. 2. 2. 2. 2.\n",
                                            true);
    const List<ColTensor>& rows = repeated.TensorListValues(3, 1, FemResults::ElemStress, kId);
    ASSERT_EQ(rows.Count(), 1);
    EXPECT_DOUBLE_EQ(rows[0][0], 2.0);
}

TEST(AnsysListing, OtherTablesAndCoordinateNotes)
{
    WarningCapture warnings;
    const FemResults results = ReadListing(" THE FOLLOWING RESULTS ARE IN THE GLOBAL COORDINATE SYSTEM\n"
                                           "    NODE   EPTOX  EPTOY  EPTOZ  EPTOXY  EPTOYZ  EPTOXZ\n"
                                           "       5   1.0  2.0  3.0  4.0  5.0  6.0\n"
                                           " MAXIMUM VALUES\n"
                                           "    NODE   SIG_1 a b c d e f g h i\n"
                                           "       6   0 0 0 0 1.0 2.0 3.0 4.0 5.0 6.0\n"
                                           " MINIMUM VALUES\n"
                                           "    NODE   TEMPERATURE\n"
                                           "       7   100.0\n"
                                           " MAXIMUM VALUES\n"
                                           " THE RESULTS ARE IN COORDINATE SYSTEM 0\n");
    EXPECT_DOUBLE_EQ(results.TensorValue(5, 0, FemResults::TotalStrain, kId)[5], 6.0);
    // The SIG_1 table has ten numbers per row, and the tensor is made of the last six: 0 0 0 0 are
    // skipped and 1.0 is the first component.
    EXPECT_DOUBLE_EQ(results.TensorValue(6, 0, FemResults::Stress, kId)[0], 1.0);
    EXPECT_DOUBLE_EQ(results.ScalarValue(7, 0, FemResults::Temperature, kId), 100.0);
    // The capture goes on collecting, so this check has to come before the next read, which does
    // raise the warning. Both the GLOBAL note and COORDINATE SYSTEM 0 pass without one.
    EXPECT_FALSE(Warned(warnings, "global Cartesian"));
    ReadListing(" THE FOLLOWING X,Y,Z RESULTS ARE IN COORDINATE SYSTEM 11\n");
    EXPECT_TRUE(Warned(warnings, "Results not in global Cartesian coordinate system"));
}

TEST(AnsysListing, ContactRecordsAndFacePressures)
{
    // Three forms of contact input: a table with one line per row, a table whose header and rows
    // take two lines, and SFE pressure records with their values on the next line.
    const FemResults results = ReadListing("    NODE STAT PENE PRES SFRI STOT SLID GAP FLUX CNOS TASS\n"
                                           "      10  2.0  0.1  5.0  1.0  2.0  0.0  0.0  0.0  1.0  0.0\n"
                                           "      10  2.0  0.3  7.0  1.0  2.0  0.0  0.0  0.0  1.0  0.0\n"
                                           "      11  2.0  0.3  7.0  1.0  2.0  0.0  0.0\n"
                                           " MAXIMUM\n"
                                           "    NODE  STAT  PENE  PRES  SFRI  STOT  SLID\n"
                                           "          GAP   FLUX  CNOS\n"
                                           "      20  1.0  0.1  4.0  1.0  2.0  0.0  0.0\n"
                                           "      1.5  1.0  0.0\n"
                                           " MAXIMUM\n"
                                           "SFE,       1,       2,PRES,       0,       1\n"
                                           "  2.0  2.0  2.0  2.0\n"
                                           "SFE,       3,       2,PRES,       0,       1\n"
                                           "  1.0  2.0  3.0  4.0\n"
                                           "SFE,       4,       2,PRES,       2,       1\n"
                                           "  5.0\n");
    // The two rows of node 10 are averaged: (0.1 + 0.3) / 2 = 0.2, and for the pressure (5 + 7) /
    // 2 = 6.
    EXPECT_DOUBLE_EQ(results.ScalarValue(10, 0, FemResults::ContactPenetration, kId), 0.2);
    EXPECT_DOUBLE_EQ(results.ScalarValue(10, 0, FemResults::ContactPressure, kId), 6.0);
    // Seven of the ten values are there. Under a header of one line such a row is dropped and not
    // continued on the next line.
    EXPECT_FALSE(results.HasValue(11, 0, FemResults::ContactStatus, kId));
    EXPECT_DOUBLE_EQ(results.ScalarValue(20, 0, FemResults::ContactPressure, kId), 4.0);
    // The row breaks after seven values although the header breaks after six names. Counted across
    // both lines, FLUX is the eighth value, the 1.5 that opens the second line.
    EXPECT_DOUBLE_EQ(results.ScalarValue(20, 0, FemResults::ContactHeatFlux, kId), 1.5);
    EXPECT_DOUBLE_EQ(results.ScalarValue(1, 1, FemResults::FacePressure, kId), 2.0);
    // The face pressure is the mean of the values listed: (1 + 2 + 3 + 4) / 4 = 2.5.
    EXPECT_DOUBLE_EQ(results.ScalarValue(3, 1, FemResults::FacePressure, kId), 2.5);
    // The record of element 4 has 2 where the others have 0 after PRES, and one value instead of
    // four; nothing is stored for it.
    EXPECT_FALSE(results.HasValue(4, 1, FemResults::FacePressure, kId));
}

TEST(AnsysListing, BadLinesLeaveTheResultsUnchanged)
{
    // A header without columns, an SFE record cut short, a field of asterisks and a word among the
    // numbers.
    const char* bad[] = {
        "    NODE\n",
        "SFE,1,2\n",
        "    NODE  UX\n       1  2.0  ********  3.0\n",
        "    NODE  UX\n       1  2.0  abc  3.0\n",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        FemResults results;
        results.AddValue(1, 0, FemResults::Displacement, Trivex(5.0, 5.0, 5.0), kId);
        // The good table for node 2 comes first. It is parsed before the bad line is met, so
        // finding node 2 afterwards would mean that values were stored before the whole text was
        // read.
        std::istringstream in(std::string("    NODE  UX\n       2  1.0  1.0  1.0\n MAXIMUM\n") + text);
        EXPECT_THROW(ReadAnsysListing(in, results, "bad.lis"), FileIterator::NumValuesExc);
        EXPECT_FALSE(results.HasValue(2, 0, FemResults::Displacement, kId));
        // The value held before the call survives the exception.
        EXPECT_DOUBLE_EQ(results.VectorValue(1, 0, FemResults::Displacement, kId).x, 5.0);
    }
    FemResults empty;
    std::istringstream nothing("");
    // An empty stream is a successful read, here also without the file name argument.
    EXPECT_TRUE(ReadAnsysListing(nothing, empty));
}

TEST(AnsysListing, SplitIfExponential)
{
    struct Row {
        const char* line;
        int count;
        const char* last;
    };
    // Where nothing is split the count is 0 and nothing is appended, even for six separate words.
    // Eight words give seven pieces, the eighth being left out. 12-3 4 5 is cut into four pieces,
    // while 1-2 3 4 stays whole.
    const Row rows[] = {
        {"1 2 3 4 5", 0, nullptr},
        {"1 2 3 4 5 6", 0, nullptr},
        {"1 2 3 4 5 6 7 8", 7, "7"},
        {"12  0.1E-01-0.2E-01-0.3E-01", 4, "-0.3E-01"},
        {"1-2 3 4", 0, nullptr},
        {"12-3 4 5", 4, "5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        List<String> pieces;
        // An entry already in the list shows that pieces are appended and the list is not cleared.
        pieces.Append(String("kept"));
        EXPECT_EQ(SplitIfExponential(String(row.line), pieces), row.count);
        EXPECT_EQ(pieces.Count(), 1 + row.count);
        if (row.last) {
            // The index -1 is the last piece of the list; rows that append nothing have no such
            // piece to compare.
            EXPECT_STREQ(pieces[-1], row.last);
        }
    }
}

} // namespace AnsysListingTest
} // namespace ZTools
