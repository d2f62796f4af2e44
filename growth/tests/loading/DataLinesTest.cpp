/*
 * Checks the DataLines functions in the order text passes through them: a stream or file becomes
 * lines, lines become rows of values, and rows become a LoadSpectrum, load-step labels or factors.
 * Most tests run tables of cases in a loop under SCOPED_TRACE, so a failure names its case. Small
 * converters turn the library's lists into standard vectors for comparison, and RowsOf builds rows
 * straight from literals, so the row tests don't depend on the splitting functions. Several tests
 * fill the output object with old content first, because the functions must replace it rather than
 * add to it.
 */
#include "growth/loading/DataLines.h"

#include "growth/loading/LoadSpectrum.h"
#include "records/LoadStepMap.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using ZTools::List;
using ZTools::LoadSpectrum;
using ZTools::String;
using ZTools::UPair;

namespace data_lines_test {

using Texts = std::vector<std::string>;

using Steps = std::vector<std::pair<int, int>>;

// The result is a standard vector of pairs, which compares with == and which a failed EXPECT_EQ
// can print value by value.
Steps StepsOf(const List<UPair<int>>& steps)
{
    Steps out;
    for (const UPair<int>& step : steps)
        out.emplace_back(step.first, step.second);
    return out;
}

std::vector<std::vector<double>> ValuesOf(const List<List<double>>& rows)
{
    std::vector<std::vector<double>> out;
    for (const List<double>& row : rows)
        out.emplace_back(row.begin(), row.end());
    return out;
}

// Copies through CStr(), so the comparison covers the text up to its first null character.
Texts TextsOf(const List<String>& values)
{
    Texts out;
    for (const String& value : values)
        out.push_back(value.CStr());
    return out;
}

// An empty inner vector still appends a row, one without values; the tests for short and empty
// rows rely on that.
DataLines::Rows RowsOf(const std::vector<Texts>& table)
{
    DataLines::Rows rows;
    for (const Texts& texts : table) {
        DataLines::Row row;
        for (const std::string& text : texts)
            row.Append(String(text.c_str()));
        rows.Append(row);
    }
    return rows;
}

// The text is a std::string so that a case can compute it, as the 1000-character line does; the
// name labels the trace because the text itself holds control characters.
struct LinesCase {
    const char* name;
    std::string text;
    Texts lines;
};

// A terminator ends a line instead of separating two: "a\r\nb\r\n" gives two lines, not three, and
// a single "\n" gives one empty line while empty text gives none. CR LF counts as one terminator,
// or every such file would show a blank line after each real one.
TEST(DataLines, FilesReadIntoLinesWhateverTheTerminator)
{
    const LinesCase cases[] = {
        {"blank line inside, no final terminator", "a\n\nb", {"a", "", "b"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"lone CR", "a\rb", {"a", "b"}},
        {"CR LF then blank CR LF", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"empty", "", {}},
        {"one terminator", "\n", {""}},
        {"long line", std::string(1000, 'x') + "\nz", {std::string(1000, 'x'), "z"}},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        std::string buffer;
        EXPECT_EQ(TextsOf(DataLines::ReadDataLines(in, buffer)), c.lines);
    }
    // A file that cannot be opened gives an empty list, the same result as an empty file.
    EXPECT_EQ(DataLines::ReadDataFile(String("/nonexistent/dir/spectrum.txt")).Count(), 0);
}

TEST(DataLines, ReadingPastTheEndGivesEmptyLines)
{
    std::istringstream in("last");
    String line;
    DataLines::ReadDataLine(in, line);
    EXPECT_STREQ(line.CStr(), "last");
    // Reading twice shows that the end is a stable state: the line is emptied each time instead of
    // keeping "last", and the stream still reports eof.
    for (int i = 0; i < 2; ++i) {
        DataLines::ReadDataLine(in, line);
        EXPECT_STREQ(line.CStr(), "");
        EXPECT_TRUE(in.eof());
    }
}

struct SplitCase {
    const char* line;
    Texts commas;
    Texts blanks;
};

// Commas keep every field exactly, so "a,b," has three values and "1.0, 2.0" keeps the blank
// before 2.0. Runs of blanks and tabs act as one separator and never yield empty values. An empty
// line has no values either way, although " \t " is one comma field.
TEST(DataLines, LinesSplitAtCommasAsWrittenAndAtBlankRuns)
{
    const SplitCase cases[] = {
        {"1.0,2.0,3", {"1.0", "2.0", "3"}, {"1.0,2.0,3"}},
        {"1.0, 2.0", {"1.0", " 2.0"}, {"1.0,", "2.0"}},
        {"a,,b", {"a", "", "b"}, {"a,,b"}},
        {",a", {"", "a"}, {",a"}},
        {"a,b,", {"a", "b", ""}, {"a,b,"}},
        {"  1  2\t3", {"  1  2\t3"}, {"1", "2", "3"}},
        // Trailing blanks give no further value: "100 10 " is two columns, not three.
        {"100 10 ", {"100 10 "}, {"100", "10"}},
        {"1 2\t \t", {"1 2\t \t"}, {"1", "2"}},
        {" \t ", {" \t "}, {}},
        {"", {}, {}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.line);
        // The list starts with an old value, and the second call receives the first call's result,
        // so a splitter that appended without clearing would fail.
        List<String> values{String("stale")};
        DataLines::SplitCommaFields(String(c.line), values);
        EXPECT_EQ(TextsOf(values), c.commas);
        DataLines::SplitBlankFields(String(c.line), values);
        EXPECT_EQ(TextsOf(values), c.blanks);
        EXPECT_EQ(TextsOf(DataLines::SplitCommaFields(String(c.line))), c.commas);
        EXPECT_EQ(TextsOf(DataLines::SplitBlankFields(String(c.line))), c.blanks);
    }
}

// Code 1 stands for commas and 0 for everything else. Only the text after the last dot of the name
// counts: "data.csv.txt" gives 0, and so does "csv", which has no dot.
TEST(DataLines, OnlyALowerOrUpperCaseCsvExtensionChoosesCommas)
{
    const std::pair<const char*, int> cases[] = {
        {"data.csv", 1}, {"data.CSV", 1}, {"/a.b/data.csv", 1}, {"data.Csv", 0},
        {"data.txt", 0}, {"data", 0},     {"csv", 0},            {"data.csv.txt", 0},
    };
    for (const auto& [name, code] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(DataLines::DelimiterOf(String(name)), code);
    }
}

// Digits, signs, points, exponent letters, blanks and commas can all occur in a line of numbers.
// One other character, such as the x in "1 2 x", is enough to make a heading; an empty line is
// none.
TEST(DataLines, AHeadingIsALineWithACharacterNoNumberHolds)
{
    EXPECT_TRUE(DataLines::IsHeaderLine(String("Max Min Count")));
    EXPECT_TRUE(DataLines::IsHeaderLine(String("1 2 x")));
    EXPECT_FALSE(DataLines::IsHeaderLine(String("1e3 -2.5E+2 3")));
    EXPECT_FALSE(DataLines::IsHeaderLine(String("1,\t2 ,3")));
    EXPECT_FALSE(DataLines::IsHeaderLine(String("")));
}

TEST(DataLines, SplitLinesStartsAtTheFirstLineToUse)
{
    const List<String> lines{String("t1"), String("t2"), String("1 2"), String("")};
    // Starting at index 2 leaves "1 2" and the empty line, so an empty line still gives a row.
    EXPECT_EQ(DataLines::SplitLines(lines, 0, 2).Count(), 2);
    // A negative start reads from the first line.
    EXPECT_EQ(DataLines::SplitLines(lines, 0, -3).Count(), 4);
    EXPECT_EQ(DataLines::SplitLines(lines, 0, 9).Count(), 0);
}

// ---------------------------------------------------------------- spectrum

struct RangeText {
    double max;
    double min;
    int count;
};

// The step fields must all be -1, since ranges read from rows refer to no load step. The count is
// asserted first to keep the indexing in bounds; a failed assertion leaves only this helper, not
// the calling test.
void ExpectRanges(const LoadSpectrum& spectrum, const std::vector<RangeText>& ranges)
{
    ASSERT_EQ(spectrum.ranges.Count(), static_cast<int>(ranges.size()));
    for (int i = 0; i < spectrum.ranges.Count(); ++i) {
        SCOPED_TRACE(i);
        const LoadSpectrum::SpectrumItem& item = spectrum.ranges[i];
        EXPECT_EQ(item.maxScale, ranges[i].max);
        EXPECT_EQ(item.minScale, ranges[i].min);
        EXPECT_EQ(item.count, ranges[i].count);
        EXPECT_EQ(item.maxLoadStep, -1);
        EXPECT_EQ(item.maxSubStep, -1);
        EXPECT_EQ(item.minLoadStep, -1);
        EXPECT_EQ(item.minSubStep, -1);
    }
}

TEST(DataLinesSpectrum, CountedRowsSkipAllZeroRowsAndSumTheCounts)
{
    LoadSpectrum spectrum;
    spectrum.label = String("old");
    spectrum.current = 4;
    spectrum.ranges.AppendDefault();
    const DataLines::Rows rows = RowsOf({{"Max", "Min", "Count"}, {"100", "10", "2"}, {"0", "0", "0"},
                                         {"50", "-5", "3"}, {"7"}, {"0", "0", "2"}});
    // Reading starts at row 1, after the heading. The zero row and the one-value row are dropped,
    // but {0, 0, 2} stays because its count is not zero, so the cycles are 2 + 3 + 2 = 7.
    DataLines::BuildSpectrum(rows, 1, {0, 1, 2}, spectrum);
    ExpectRanges(spectrum, {{100, 10, 2}, {50, -5, 3}, {0, 0, 2}});
    EXPECT_EQ(spectrum.numCycles, 7);
    EXPECT_TRUE(spectrum.multiCount);
    // The rest is a new spectrum's.
    EXPECT_STREQ(spectrum.label.CStr(), "");
    EXPECT_EQ(spectrum.current, 0);
    EXPECT_EQ(spectrum.currentCount, 0);
    EXPECT_EQ(spectrum.lastCycle, -2);
}

TEST(DataLinesSpectrum, WithoutACountColumnEveryRowCountsOnce)
{
    LoadSpectrum spectrum;
    // Column -1 means there is no count. The row of two zeros is then kept with count 1, and "x"
    // reads as 0.
    DataLines::BuildSpectrum(RowsOf({{"1", "2"}, {"0", "0"}, {"x", "3.5"}}), 0, {0, 1, -1}, spectrum);
    ExpectRanges(spectrum, {{1, 2, 1}, {0, 0, 1}, {0, 3.5, 1}});
    EXPECT_EQ(spectrum.numCycles, 3);
    EXPECT_FALSE(spectrum.multiCount);
}

TEST(DataLinesSpectrum, ColumnsMayComeInAnyOrderAndNoRowKeepsTheNewState)
{
    LoadSpectrum spectrum;
    // The column list gives maximum, minimum and count in that order: 20 from column 2, -4 from
    // column 3, 1 from column 0. The second row has no column 2 and is dropped. A count column
    // alone does not set multiCount when the count is 1.
    DataLines::BuildSpectrum(RowsOf({{"1", "9", "20", "-4"}, {"1", "2"}}), 0, {2, 3, 0}, spectrum);
    ExpectRanges(spectrum, {{20, -4, 1}});
    EXPECT_EQ(spectrum.numCycles, 1);
    EXPECT_FALSE(spectrum.multiCount);

    DataLines::BuildSpectrum(RowsOf({{"1"}}), 0, {0, 1, 2}, spectrum);
    EXPECT_EQ(spectrum.ranges.Count(), 0);
    // With no usable row the cycle count stays at a new spectrum's -1, not 0.
    EXPECT_EQ(spectrum.numCycles, -1);
}

TEST(DataLinesSpectrum, CountsBeyondOnePassAreRefusedNotWrapped)
{
    // 2e9 + 2e9 cycles do not fit a pass: the build says so and keeps the
    // ranges before the one that would overflow; a count that fits exactly
    // is taken.
    LoadSpectrum spectrum;
    // The third row would fit by itself after the first, 2000000001 in total, yet it is not taken:
    // building stops at the first overflow.
    EXPECT_FALSE(DataLines::BuildSpectrum(RowsOf({{"1", "0", "2000000000"}, {"2", "0", "2000000000"}, {"3", "0", "1"}}),
                                          0, {0, 1, 2}, spectrum));
    ExpectRanges(spectrum, {{1, 0, 2000000000}});
    EXPECT_EQ(spectrum.numCycles, 2000000000);
    EXPECT_TRUE(DataLines::BuildSpectrum(RowsOf({{"1", "0", "2147483646"}, {"2", "0", "1"}}), 0, {0, 1, 2}, spectrum));
    EXPECT_EQ(spectrum.numCycles, 2147483647);
}

// ---------------------------------------------------------------- load steps

TEST(DataLinesSteps, LabelsAndWhatIsNoLabel)
{
    // The second number is the sub-step, with -1 for the final one, and {-1, -1} means unused. The
    // words match in any case, and "f" may stand for "final".
    const std::pair<const char*, UPair<int>> labels[] = {
        {"unused", {-1, -1}}, {"UNUSED", {-1, -1}}, {"UnUsed", {-1, -1}}, {"-1", {-1, -1}},
        {"-1:-1", {-1, -1}},  {"4", {4, -1}},       {"4:final", {4, -1}}, {"4:FINAL", {4, -1}},
        {"4:F", {4, -1}},     {"4:f", {4, -1}},     {"4:-1", {4, -1}},    {"2:3", {2, 3}},
        {"12:0", {12, 0}},
    };
    for (const auto& [text, expected] : labels) {
        SCOPED_TRACE(text);
        // Starts from values no label here yields, so a parse that returned true without writing
        // the step would fail.
        UPair<int> step{7, 7};
        EXPECT_TRUE(DataLines::ParseStepLabel(String(text), step));
        EXPECT_EQ(step, expected);
    }
    // The whole text has to be a label: blanks, a plus sign, trailing characters, cut or
    // lengthened words and numbers too large for an int are all refused.
    for (const char* text : {"-12", "+4", "3:4x", " 1", "1 ", "", "4:", "4:fin", "4:finals", ":3", "a", "-1:2",
                             "4:-2", "99999999999", "2:3:4"}) {
        SCOPED_TRACE(text);
        UPair<int> step;
        EXPECT_FALSE(DataLines::ParseStepLabel(String(text), step));
    }
}

// Five steps; step 2 has sub-steps 1 to 4.
ZTools::LoadStepMap FiveSteps()
{
    ZTools::LoadStepMap map;
    map.EnsureSteps(5);
    // Only 1 and 4 are added, yet "2:3" is accepted below: the map treats sub-steps as a range up
    // to the highest one.
    map.AddSubStep(2, 1);
    map.AddSubStep(2, 4);
    return map;
}

TEST(DataLinesSteps, ALabelLineNeedsEveryValueToNameAStepOfTheMap)
{
    const ZTools::LoadStepMap map = FiveSteps();
    List<UPair<int>> steps;
    ASSERT_TRUE(DataLines::ParseStepRow(RowsOf({{"unused", "1", "2:3", "4:final"}})[0], map, steps));
    EXPECT_EQ(StepsOf(steps), (Steps{{-1, -1}, {1, -1}, {2, 3}, {4, -1}}));

    const std::vector<Texts> refused = {
        {"1", "2", "7"},   // beyond the map
        {"0"},             // no step 0
        {"2:5"},           // beyond step 2's sub-steps
        {"3:1"},           // step 3 has none
        {"1", "-12"},      // not a label
        {"1", ""},         // an empty value
        {},                // nothing
    };
    for (const Texts& row : refused) {
        SCOPED_TRACE(row.empty() ? std::string("(empty)") : row.back());
        // Starting with an entry shows that a refusal empties the list, also when valid values
        // come before the bad one, as in {"1", "2", "7"}.
        steps = {{1, 1}};
        EXPECT_FALSE(DataLines::ParseStepRow(RowsOf({row})[0], map, steps));
        EXPECT_EQ(steps.Count(), 0);
    }
}

TEST(DataLinesSteps, FactorRowsReadShortRowsWithZeros)
{
    const DataLines::Rows rows = RowsOf({{"1", "2:3"}, {"1.5", "abc", "9"}, {"2"}, {}});
    // Skips the first row and gives each remaining row exactly two values: "abc" reads as 0, the
    // extra "9" is cut off, and missing values become 0, even for a row with none.
    const List<List<double>> values = DataLines::FactorRows(rows, 1, 2);
    EXPECT_EQ(ValuesOf(values), (std::vector<std::vector<double>>{{1.5, 0.0}, {2.0, 0.0}, {0.0, 0.0}}));
    EXPECT_EQ(DataLines::FactorRows(rows, -2, 1).Count(), 4);
}

} // namespace data_lines_test
