/*
 * Feeds short texts through string streams to the table readers and compares the results with
 * literal pairs, lists, curve families and grids. Two helpers flatten the program's own containers
 * into std::vector pairs, so that gtest can compare a whole result at once. The writers are
 * checked by their exact output text, and some of that output is read in again to show that
 * nothing is lost. The expected values also fix what becomes of odd input, such as short rows,
 * empty fields, blank lines and words in place of numbers.
 */
#include "gui/framework/TableFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace ZTools;

namespace {

// The count of x drives the loop, so the points need a y for each x. Nothing is sorted, so a
// comparison also checks the order.
std::vector<std::pair<double, double>> Pairs(const TablePoints& points)
{
    std::vector<std::pair<double, double>> pairs;
    for (int k = 0; k < points.x.Count(); ++k)
        pairs.emplace_back(points.x[k], points.y[k]);
    return pairs;
}

using PairList = std::vector<std::pair<double, double>>;

} // namespace

TEST(TableFiles, CurveFormsAndPadding)
{
    struct Case {
        const char* text;
        PairList points;
    };
    // The form is chosen once, from the text before the first blank, and later lines keep it: in
    // "1 2,3\r\n4,5\n" the leading "1" sets the blank form, so "4,5" is one field that reads 4,
    // and the missing y becomes 0. Results are padded with zero points to at least two, a third
    // field is dropped, blank lines are skipped and a lone \r ends a line.
    const Case cases[] = {
        {"1,2\n3,4\n", {{1, 2}, {3, 4}}},
        {"1 2\n3 4", {{1, 2}, {3, 4}}},
        {"1, 2\n3,   4\r\n", {{1, 2}, {3, 4}}},       // "1," holds a comma: comma form
        {"1 ,2\n3 4\n", {{1, 0}, {3, 4}}},            // "1" has none: blank form, ",2" reads 0
        {"1 2,5\n", {{1, 2}, {0, 0}}},                // blank form: "2,5" reads 2
        {"5\n", {{5, 0}, {0, 0}}},
        {"", {{0, 0}, {0, 0}}},
        {"2 20\n\n   \n1 10\r3 30 99\n", {{2, 20}, {1, 10}, {3, 30}}},
        {"1 2,3\n", {{1, 2}, {0, 0}}},
        {"1 2,3\r\n4,5\n", {{1, 2}, {4, 0}}},
        {"#1 2\n", {{0, 2}, {0, 0}}},                 // no comments: "#1" is a bad number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        EXPECT_EQ(Pairs(ReadCurvePoints(in)), c.points);
    }
    // In comma form blanks inside a field stay: "1 2" reads 1.
    std::istringstream commaFirst("0,0\n1 2,3\n");
    EXPECT_EQ(Pairs(ReadCurvePoints(commaFirst)), (PairList{{0, 0}, {1, 3}}));
}

TEST(TableFiles, ScatterSkipsHeadingsOnly)
{
    std::istringstream in("Time Stress\n0 0\nabc 5\n\n1.5 2\n-0 0\n.5 0\n");
    // "Time Stress" and "-0 0" both read as two zeros and give no point, while a plain "0 0" gives
    // one. "abc 5" stays as {0, 5}, because one of its fields is not zero.
    EXPECT_EQ(Pairs(ReadScatterPoints(in)), (PairList{{0, 0}, {0, 5}, {1.5, 2}, {0.5, 0}}));
    std::istringstream empty("");
    // There is no padding here, unlike in the curve reader: empty input gives no points.
    EXPECT_EQ(ReadScatterPoints(empty).x.Count(), 0);
}

TEST(TableFiles, ValueListsTakeTheLastOfOneOrTwoFields)
{
    struct Case {
        const char* text;
        std::vector<double> values;
    };
    // A single field is the value itself, and of two fields the second counts. A line of three
    // reads 0 but keeps its place: "4 5 6" gives the 0 between 3 and 7. Blank lines add nothing.
    const Case cases[] = {
        {"1.5\n2 3\n4 5 6\n\n7", {1.5, 3, 0, 7}},
        {"a,1.5\n2,3e-4\n4,5,6\n7\n", {1.5, 3e-4, 0, 7}},
        {"x\n", {0}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        const List<double> values = ReadValueList(in);
        EXPECT_EQ(std::vector<double>(values.begin(), values.end()), c.values);
    }
    std::ostringstream out;
    WriteValueList(out, List<double>{0.1, -2e-300, 5});
    EXPECT_EQ(out.str(), "0.1\n-2e-300\n5\n");
}

namespace {

using FamilyCurves = std::vector<std::pair<double, PairList>>;

FamilyCurves Curves(const InterpFunc2D& family)
{
    FamilyCurves out;
    // Curves and ZValues run in parallel: index c means the same curve in both.
    for (int c = 0; c < family.Curves().Count(); ++c) {
        PairList points;
        for (const auto& point : family.Curves()[c].Points())
            points.emplace_back(point.first, point.second);
        out.emplace_back(family.ZValues()[c], points);
    }
    return out;
}

} // namespace

TEST(TableFiles, CurveFamiliesInCommaAndTwoColumnForms)
{
    struct Case {
        const char* text;
        bool ok;
        FamilyCurves curves;
    };
    // In comma form the first line holds name and key pairs, the second the labels, and after that
    // each curve owns two fields per row. The empty pair in ",,6,3e-6" adds no point to curve 0.1,
    // which ends with one point while 0.5 has two. The text without commas becomes a single curve
    // under key 0.
    const Case cases[] = {
        {"R,0.1,R,0.5\nx,y,x,y\n5,1e-6,4,2e-6\n,,6,3e-6\n", true,
         {{0.1, {{5, 1e-6}}}, {0.5, {{4, 2e-6}, {6, 3e-6}}}}},
        {"1 2\n3\n", true, {{0, {{1, 2}, {3, 0}}}}},
        {"R,0.1\n", false, {}},                            // no label line
        {"R,0.1,R\nx,y,x\n", false, {}},                  // an odd key count
        {"R,0.1,R,0.5\nx,y,x,y\n1,2,3,4\n1,2,3\n", false, {}}, // a short row after good ones
        {"R,0.1,R,0.5\nx,y,x\n", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        InterpFunc2D family;
        EXPECT_EQ(ReadCurveFamilyCsv(in, family), c.ok);
        // After a failed read only the return value is checked, not what the family holds.
        if (c.ok) {
            EXPECT_EQ(Curves(family), c.curves);
        }
    }
}

TEST(TableFiles, RateTablesFeedOneCurvePerKey)
{
    // Two keys that read equal feed one curve; fields past the keys are ignored.
    std::istringstream in("dadN 0.1 0.5\n1e-6 5.2 4.1\n2e-6 6.3\n");
    InterpFunc2D family;
    // A row starts with the y its points share, and the fields after it are x values under the
    // header's keys: 5.2 under 0.1 gives (5.2, 1e-6). The two rows feed 2 + 1 = 3 points, which is
    // the returned count.
    EXPECT_EQ(ReadCurveFamilyTable(in, family), 3);
    EXPECT_EQ(Curves(family), (FamilyCurves{{0.1, {{5.2, 1e-6}, {6.3, 2e-6}}}, {0.5, {{4.1, 1e-6}}}}));
    std::istringstream comma("dadN,0.1,0.10\n1e-6,,3,9\n");
    InterpFunc2D merged;
    ReadCurveFamilyTable(comma, merged);
    // The empty field reads 0 and still makes a point, unlike an empty pair in ReadCurveFamilyCsv.
    EXPECT_EQ(Curves(merged), (FamilyCurves{{0.1, {{0, 1e-6}, {3, 1e-6}}}}));
}

TEST(TableFiles, CurveFamiliesWriteShortCurvesAsEmptyPairsAndReadBack)
{
    InterpFunc2D family;
    // The arguments are x, the curve's key and then y, so this is the point (1, 10) on curve 0.1.
    family.AddPoint(1, 0.1, 10);
    family.AddPoint(2, 0.1, 20);
    family.AddPoint(3, 0.1, 0.3);
    family.AddPoint(7, 0.5, 1e-7);
    std::ostringstream out;
    WriteCurveFamilyCsv(out, family, String("R"), String("dK"), String("rate"));
    EXPECT_EQ(out.str(), "R,0.1,R,0.5\ndK,rate,dK,rate\n1,10,7,1e-07\n2,20,,\n3,0.3,,\n");
    std::istringstream in(out.str());
    InterpFunc2D back;
    ASSERT_TRUE(ReadCurveFamilyCsv(in, back));
    EXPECT_EQ(Curves(back), Curves(family));

    // A family without curves still writes its key line and its label line, both empty.
    std::ostringstream none;
    WriteCurveFamilyCsv(none, InterpFunc2D(), String("R"), String("x"), String("y"));
    EXPECT_EQ(none.str(), "\n\n");
}

TEST(TableFiles, GridInBothFormsWithShortAndLongRows)
{
    const char* texts[] = {"\t10\t20\n1\t0.5\t0.6\n", ",10,20\n1,0.5,0.6\n", "  10 20\n\n1 0.5 0.6\n"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::istringstream in(text);
        const TableGrid grid = ReadGridTable(in);
        ASSERT_EQ(grid.columnKeys.Count(), 2);
        EXPECT_EQ(grid.columnKeys[0], 10.0);
        EXPECT_EQ(grid.columnKeys[1], 20.0);
        ASSERT_EQ(grid.rowKeys.Count(), 1);
        EXPECT_EQ(grid.rowKeys[0], 1.0);
        EXPECT_EQ(grid.values[0][0], 0.5);
        EXPECT_EQ(grid.values[0][1], 0.6);
    }
    std::istringstream holes(",10,20,30\n1,,0.6\n2,1,2,3,4\n3\n");
    const TableGrid grid = ReadGridTable(holes);
    ASSERT_EQ(grid.rowKeys.Count(), 3);
    // Row 1 has a hole and a missing end, and both read 0. Row 2 loses its fourth value because
    // there are only three keys, and row 3 holds nothing but its key.
    const double expected[3][3] = {{0, 0.6, 0}, {1, 2, 3}, {0, 0, 0}};
    for (int r = 0; r < 3; ++r) {
        ASSERT_EQ(grid.values[r].Count(), 3) << "every row has one value per key";
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(grid.values[r][c], expected[r][c]) << r << "," << c;
    }
    std::istringstream empty("\n\n");
    const TableGrid none = ReadGridTable(empty);
    EXPECT_EQ(none.columnKeys.Count(), 0);
    EXPECT_EQ(none.rowKeys.Count(), 0);
}

TEST(TableFiles, WrittenFormAndDelimiter)
{
    TableGrid grid;
    grid.columnKeys.Append(10.0);
    grid.columnKeys.Append(1e-5);
    grid.rowKeys.Append(0.1);
    List<double> row;
    row.Append(2.0);
    row.Append(3.14159265);
    grid.values.Append(row);
    std::ostringstream tabs;
    // The extension is matched in lower case only, so "data.CSV" gets tabs.
    WriteGridTable(tabs, grid, GridDelimiterFor(String("data.CSV")));
    EXPECT_EQ(tabs.str(), "\t10\t1e-05\n0.1\t2\t3.14159265\n");
    std::ostringstream commas;
    WriteGridTable(commas, grid, GridDelimiterFor(String("dir.csv/data.csv")));
    EXPECT_EQ(commas.str(), ",10,1e-05\n0.1,2,3.14159265\n");
    EXPECT_EQ(GridDelimiterFor(String("data.txt")), '\t');
    EXPECT_EQ(GridDelimiterFor(String("data")), '\t');

    TablePoints points;
    points.x.Append(0.0000001);
    points.y.Append(-2.0);
    std::ostringstream out;
    WritePoints(out, points);
    EXPECT_EQ(out.str(), "1e-07 -2\n");
}

TEST(TableFiles, SaveAndLoadGiveBackEveryDoubleExactly)
{
    const double values[] = {3.14159265358979, 1.0 / 3.0, -2.5e-300, 1.7976931348623157e308, 0.1, 123456789.123, 5e-324};
    TablePoints points;
    TableGrid grid;
    for (double v : values) {
        points.x.Append(v);
        points.y.Append(-v);
        grid.columnKeys.Append(v);
    }
    // Halving 5e-324 rounds to 0, and the square of 1.7976931348623157e308 overflows to infinity,
    // so the file has to carry infinities too. No product is NaN, which would not compare equal
    // even to itself.
    for (double v : values) {
        grid.rowKeys.Append(v * 0.5);
        List<double> row;
        for (double w : values)
            row.Append(v * w);
        grid.values.Append(row);
    }
    std::stringstream curve;
    WritePoints(curve, points);
    // Seven points exceed the reader's minimum of two, so no padding disturbs the comparison.
    EXPECT_EQ(Pairs(ReadCurvePoints(curve)), Pairs(points));
    for (char delimiter : {'\t', ','}) {
        std::stringstream file;
        WriteGridTable(file, grid, delimiter);
        const TableGrid back = ReadGridTable(file);
        ASSERT_EQ(back.rowKeys.Count(), grid.rowKeys.Count());
        for (int c = 0; c < grid.columnKeys.Count(); ++c)
            EXPECT_EQ(back.columnKeys[c], grid.columnKeys[c]);
        for (int r = 0; r < grid.rowKeys.Count(); ++r) {
            EXPECT_EQ(back.rowKeys[r], grid.rowKeys[r]);
            for (int c = 0; c < grid.columnKeys.Count(); ++c)
                EXPECT_EQ(back.values[r][c], grid.values[r][c]);
        }
    }
}
