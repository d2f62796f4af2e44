/*
 * Checks the two readers of fracture contour integrals, ReadAbaqusCIData for Abaqus listings and
 * ReadAnsysCIData for ANSYS ones. Both fill two parallel lists, the names or node numbers of the
 * crack front and one row of contour values for each. The Abaqus tests build on the shared table
 * kJTable, putting titles before it or other tables after it. Failed reads are run on lists that
 * already hold entries, which must come through unchanged.
 */
#include "base/FileIterator.h"
#include "solvers/results/ContourIntegralReaders.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace ZTools {
namespace ContourIntegralTest {

// Ten contours, so both the heading and each row continue on a second line. The quantity letter is
// in lower case, and the last value, 1.05+1, has an exponent without its letter and means 10.5.
const std::string kJTable = " j\n"
                            " CRACK CRACKFRONT CONTOURS\n"
                            " NUMBER NODE SET 1 2 3 4 5\n"
                            " 1 2 3 4 5\n"
                            " 6 7 8 9 10\n"
                            " 1 CT_FRONT_12 1.0 2.0 3.0 4.0 5.0\n"
                            " 6.0 7.0 8.0 9.0 10.0\n"
                            " 1 CT_FRONT_13 1.5 2.5 3.5 4.5 5.5\n"
                            " 6.5 7.5 8.5 9.5 1.05+1\n"
                            " ESTIMATED J\n";

TEST(AbaqusContourIntegrals, JTableOfTenContoursAndItsLabels)
{
    // The K and T tables follow with rows of their own, one of them without K2. They must be
    // passed over, so that the two J rows remain the entire result.
    std::istringstream in(kJTable + " LABELS REFERENCED IN THE ABOVE TABLE\n CT_FRONT_13 CT_FRONT-1_13\n"
                                    " K\n CRACK CRACKFRONT CONTOURS\n NUMBER NODE SET\n 1 2\n"
                                    " 1 K_ROW K1: 1.0 2.0\n K2: 0.1 0.2\n K3: 0.0 0.0\n MTS\n MERR\n"
                                    " 1 K_SECOND K1: 1.0 2.0\n K3: 0.0 0.0\n"
                                    " LABELS REFERENCED\n K_ROW CT_FRONT_12\n"
                                    " T\n CRACK CRACKFRONT CONTOURS\n NUMBER NODE SET\n 1\n 1 T_ROW 5.0\n");
    List<String> names;
    List<List<double>> values;
    ASSERT_TRUE(ReadAbaqusCIData(in, names, values, "job.dat"));
    ASSERT_EQ(names.Count(), 2);
    ASSERT_EQ(values.Count(), 2);
    // The label block renames the J row; the one after the K table does not.
    EXPECT_STREQ(names[0], "CT_FRONT_12");
    EXPECT_STREQ(names[1], "CT_FRONT-1_13");
    // Five values from the row's first line and five from its continuation.
    ASSERT_EQ(values[0].Count(), 10);
    EXPECT_DOUBLE_EQ(values[0][9], 10.0);
    EXPECT_DOUBLE_EQ(values[1][9], 10.5);
}

// The listing's title lines start with the quantity's letter as the table's
// own quantity line does: the table is the one under the crack and contour
// header, whatever title comes before it.
TEST(AbaqusContourIntegrals, TheTableIsFoundUnderItsTitle)
{
    const std::string jTitle = "                  J - I N T E G R A L   E S T I M A T E S\n";
    const std::string kTitle = "                  K   F A C T O R       E S T I M A T E S\n";
    const std::string underline = "                  -----------------------------------------\n";
    struct TitleCase {
        const char* name;
        std::string text;
        int rows;
    };
    // The last case cuts kJTable at its crack header and so removes the line with the letter j;
    // the title then stands directly above the header. The case without a table still counts as a
    // successful read.
    const TitleCase cases[] = {
        {"title right before the table", jTitle + kJTable, 2},
        {"title and its underline", jTitle + underline + kJTable, 2},
        {"title before a K title and the table", jTitle + kTitle + kJTable, 2},
        {"a title without a table", jTitle + underline + " THE ANALYSIS HAS BEEN COMPLETED\n", 0},
        {"a title right before the crack header", jTitle + kJTable.substr(kJTable.find(" CRACK")), 2},
    };
    for (const TitleCase& row : cases) {
        SCOPED_TRACE(row.name);
        std::istringstream in(row.text);
        List<String> names;
        List<List<double>> values;
        ASSERT_TRUE(ReadAbaqusCIData(in, names, values, "job.dat"));
        ASSERT_EQ(values.Count(), row.rows);
        // Without rows there is no names[0] or values[1] to look at.
        if (row.rows == 0)
            continue;
        EXPECT_STREQ(names[0], "CT_FRONT_12");
        ASSERT_EQ(values[1].Count(), 10);
        EXPECT_DOUBLE_EQ(values[1][9], 10.5);
    }
}

TEST(AbaqusContourIntegrals, BadRowsLeaveTheListsUntouched)
{
    // A row with nothing after the crack number, and a row with a word in place of its second
    // value.
    for (const char* tail : {" 1\n", " 1 ROW 1.0 abc\n"}) {
        SCOPED_TRACE(tail);
        std::istringstream in(std::string(" J\n CRACK CRACKFRONT CONTOURS\n NUMBER NODE SET\n 1 2\n") + tail);
        List<String> names;
        names.Append(String("kept"));
        List<List<double>> values;
        EXPECT_THROW(ReadAbaqusCIData(in, names, values), FileIterator::NumValuesExc);
        // The count stays at 1: the kept entry is there and no row name was added before the
        // exception.
        EXPECT_EQ(names.Count(), 1);
    }
    std::istringstream nothing("no tables here\n");
    List<String> names;
    List<List<double>> values;
    // Text without a table is not an error; it returns true with empty lists.
    EXPECT_TRUE(ReadAbaqusCIData(nothing, names, values));
    EXPECT_EQ(names.Count(), 0);
}

TEST(AnsysContourIntegrals, CrackBlocksGiveNodesAndRows)
{
    std::string text;
    for (int crack = 1; crack <= 2; ++crack) {
        text += " CRACKID = " + std::to_string(crack) + "\n";
        for (int node = 1; node <= 3; ++node) {
            // Node numbers carry the crack: crack 2 with node 3 gives 203. The order of the result
            // then shows whether blocks were mixed.
            text += " CRACK FRONT NODE = " + std::to_string(100 * crack + node) + "\n";
            text += " CONTOUR 1 : 1.0\n CONTOUR 2 : 2.0\n CONTOUR 3 : 3.0\n";
        }
        text += " ***** POST1 *****\n";
    }
    std::istringstream in(text);
    List<int> nodes;
    List<List<double>> values;
    ASSERT_TRUE(ReadAnsysCIData(in, nodes, values));
    ASSERT_EQ(nodes.Count(), 6);
    ASSERT_EQ(values.Count(), 6);
    EXPECT_EQ(nodes[0], 101);
    EXPECT_EQ(nodes[5], 203);
    // Index 4 is the second node of the second crack, 202, so its row must not have gathered
    // contours from the nodes before it.
    ASSERT_EQ(values[4].Count(), 3);
    EXPECT_DOUBLE_EQ(values[4][2], 3.0);

    // The lists still hold the six nodes of the good read, so an unchanged count shows that the
    // failed one neither cleared nor extended them.
    std::istringstream bad(" CRACKID\n CRACK FRONT NODE = x1\n");
    EXPECT_THROW(ReadAnsysCIData(bad, nodes, values), FileIterator::NumValuesExc);
    EXPECT_EQ(nodes.Count(), 6);
}

} // namespace ContourIntegralTest
} // namespace ZTools
