/*
 * Feeds short Abaqus report texts from string streams to ReadAbaqusReport and checks what lands in
 * a FemResults. The step number passed to the reader becomes the first part of the ResultsId under
 * which values are looked up afterwards. Good input is checked value by value. For bad input a
 * readable table comes first, so that the checks can tell a read that stores nothing from one that
 * stops halfway.
 */
#include "base/tests/WarningCapture.h"
#include "base/FileIterator.h"
#include "solvers/results/AbaqusReportReader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace ZTools {
namespace AbaqusReportTest {

// Matches the step number 1 passed to the reader; values read with step 2 are found under {2, 0}
// instead.
const ResultsId kId{1, 0};

TEST(AbaqusReport, NodeTableHeaders)
{
    struct Row {
        const char* text;
    };
    // The same displacements under the header forms a report can have.
    const Row rows[] = {
        {"    Node           U.U1           U.U2           U.U3\n"
         "   Label          @Loc 1         @Loc 1         @Loc 1\n"
         "-----------------------------------------------------\n"
         "      1     1.0E-03    -2.0E-03     3.0E-03\n"
         "      1     9.0         9.0         9.0\n"},
        {"  Node Label U.U1 U.U2 U.U3\n  @Loc 1 1 1\n  ------\n  1 1.0E-03 -2.0E-03 3.0E-03\n  2 NoValue 1. 1.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::istringstream in(row.text);
        FemResults results;
        ASSERT_TRUE(ReadAbaqusReport(in, results, 1));
        const Trivex u = results.VectorValue(1, 0, FemResults::Displacement, kId);
        // The first text lists node 1 twice. Getting 1.0E-03 back, and not 9.0 or a mean, shows
        // that the first row of a node stands.
        EXPECT_DOUBLE_EQ(u.x, 1e-3);
        EXPECT_DOUBLE_EQ(u.y, -2e-3);
        EXPECT_DOUBLE_EQ(u.z, 3e-3);
        // In the second text node 2 has NoValue in one column, which drops its whole row although
        // two numbers follow. The first text has no node 2.
        EXPECT_FALSE(results.HasValue(2, 0, FemResults::Displacement, kId));
    }
}

TEST(AbaqusReport, TwoWordLabelsShiftTheColumns)
{
    // S.MAX. PRIN and S.THIRD INV are two words but one column each. Counted by words S.S11 is the
    // seventh name after the label, yet its value 1.0 is the fifth number of the row.
    std::istringstream in(" NODE LABEL NT11 S.MISES S.MAX. PRIN S.THIRD INV S.S11 S.S22 S.S33 S.S12 S.S13 S.S23\n"
                          " @LOC 1 1 1 1 1 1 1 1 1 1\n ----------\n"
                          " 3 20.0 5.0 6.0 7.0 1.0 2.0 3.0 4.0 5.0 6.0\n 4 21.0\n");
    FemResults results;
    ASSERT_TRUE(ReadAbaqusReport(in, results, 2));
    const ResultsId id{2, 0};
    EXPECT_DOUBLE_EQ(results.ScalarValue(3, 0, FemResults::Temperature, id), 20.0);
    // The row of node 4 ends after the temperature, and that value is still stored.
    EXPECT_DOUBLE_EQ(results.ScalarValue(4, 0, FemResults::Temperature, id), 21.0);
    const ColTensor stress = results.TensorValue(3, 0, FemResults::Stress, id);
    // S13 and S23 trade places: the tensor's order is xx, yy, zz, xy, yz, xz.
    const double expected[6] = {1.0, 2.0, 3.0, 4.0, 6.0, 5.0};
    for (int c = 0; c < 6; ++c)
        EXPECT_DOUBLE_EQ(stress[c], expected[c]) << c;
}

TEST(AbaqusReport, ElementNodeMeansAndContactPressures)
{
    // Two tables in one stream, parted by the Total line. In the second the node is the third
    // number of a row, after the element and the Int column.
    std::istringstream in("  Element Label Node Label S.Mises S.S11 S.S22 S.S33 S.S12 S.S13 S.S23\n"
                          "  @Loc 1 1 1 1 1 1 1 1 1\n  -----\n"
                          "  1 5 100. 1. 2. 3. 4. 5. 6.\n"
                          "  2 5 100. 3. 2. 3. 4. 5. 6.\n"
                          "  3 5 100. 5. 2. 3. 4. 5. 6.\n"
                          "  3 6 100. 1. 1. 1. 1. 1. 1.\n"
                          "  Total\n"
                          "  Element Label Int CPRESS\n  Label @Loc 1\n  ---\n"
                          "  1 1 7 2.0\n  2 1 7 4.0\n  2 1 8 -1.0\n");
    FemResults results;
    // Node 6 also has a row of ones in the report, so an overwrite or a mean would show.
    results.AddValue(6, 0, FemResults::Stress, ColTensor(9, 9, 9, 9, 9, 9), kId);
    ASSERT_TRUE(ReadAbaqusReport(in, results, 1));
    // Node 5 is listed by three elements: (1 + 3 + 5) / 3 = 3.
    EXPECT_DOUBLE_EQ(results.TensorValue(5, 0, FemResults::Stress, kId)[0], 3.0);
    EXPECT_DOUBLE_EQ(results.TensorValue(5, 0, FemResults::Stress, kId)[4], 6.0);
    // A stress already held is kept.
    EXPECT_DOUBLE_EQ(results.TensorValue(6, 0, FemResults::Stress, kId)[0], 9.0);
    EXPECT_DOUBLE_EQ(results.ScalarValue(7, 0, FemResults::ContactPressure, kId), 3.0);
    // The report has no status column. The status 2 comes with the positive mean pressure (2 + 4)
    // / 2 = 3 of node 7, while the negative pressure of node 8 is stored without a status.
    EXPECT_DOUBLE_EQ(results.ScalarValue(7, 0, FemResults::ContactStatus, kId), 2.0);
    EXPECT_DOUBLE_EQ(results.ScalarValue(8, 0, FemResults::ContactPressure, kId), -1.0);
    EXPECT_FALSE(results.HasValue(8, 0, FemResults::ContactStatus, kId));
}

TEST(AbaqusReport, TablesItCannotReadStoreNothing)
{
    {
        // The node table is readable, but the unknown column X of the next table makes the read
        // return false with a single warning, and the displacements already parsed are not handed
        // over.
        WarningCapture warnings;
        std::istringstream in(" Node U.U1 U.U2 U.U3\n Label @Loc\n ---\n 1 1.0 1.0 1.0\n Total\n"
                              "  Element Label S.Mises X\n  Label @Loc 1\n ----\n 1 1 100.\n");
        FemResults results;
        EXPECT_FALSE(ReadAbaqusReport(in, results, 1));
        EXPECT_FALSE(results.HasValue(1, 0, FemResults::Displacement, kId));
        ASSERT_EQ(warnings.Messages().size(), 1u);
        EXPECT_NE(warnings.Messages()[0].find("Report data not handled"), std::string::npos);
    }
    // A header that ends early, a word in place of a number and a row without its pressure. Each
    // follows a good table, whose node 1 must not reach the results when the exception leaves the
    // reader.
    for (const char* text : {"  Element Label\n", " Node U.U1 U.U2 U.U3\n Label @Loc\n ---\n 1 abc 1.0 2.0\n",
                             "  Element Label Int CPRESS\n  Label @Loc 1\n  ---\n  1 1 7\n"}) {
        SCOPED_TRACE(text);
        std::istringstream in(std::string(" Node U.U1 U.U2 U.U3\n Label @Loc\n ---\n 1 1.0 1.0 1.0\n Total\n") + text);
        FemResults results;
        EXPECT_THROW(ReadAbaqusReport(in, results, 1), FileIterator::NumValuesExc);
        EXPECT_FALSE(results.HasValue(1, 0, FemResults::Displacement, kId));
    }
    std::istringstream empty("");
    FemResults results;
    // A report without any text counts as read, not as a failure.
    EXPECT_TRUE(ReadAbaqusReport(empty, results, 1));
}

} // namespace AbaqusReportTest
} // namespace ZTools
