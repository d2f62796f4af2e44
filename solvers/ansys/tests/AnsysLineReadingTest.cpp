#include "solvers/ansys/AnsysBlockFormat.h"
#include "solvers/ansys/AnsysFileIterator.h"

#include "base/NumberText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace ZTools;

namespace {

std::vector<std::string> Fields(AnsysFileIterator& lines)
{
    std::vector<std::string> out;
    for (int i = 0; i < lines.Peek(); ++i)
        out.emplace_back(lines.Field(i).CStr());
    return out;
}

struct SplitCase {
    const char* line;
    std::vector<std::string> fields;
};

} // namespace

TEST(AnsysFileIterator, FieldsAreRunsBetweenBlanksTabsAndCommas)
{
    std::istringstream deck("D, 12,,UX ,0.0\r\n\n  ,, \nMP,EX,1,2e5 ! modulus\n");
    AnsysFileIterator lines(deck);
    lines.Next();
    EXPECT_EQ(Fields(lines), (std::vector<std::string>{"D", "12", "UX", "0.0"}));
    lines.Next();   // the empty and comma-only lines are no lines
    EXPECT_EQ(Fields(lines), (std::vector<std::string>{"MP", "EX", "1", "2e5", "!", "modulus"}));
    lines.Next();
    EXPECT_FALSE(lines.More());
}

TEST(AnsysFileIterator, CommaSplitLineKeepsArgumentPositions)
{
    const SplitCase cases[] = {
        {"ANTYPE,,RESTART", {"ANTYPE", "", "RESTART"}},
        {"D, 1 , UX,", {"D", "1", "UX", ""}},
        {"A B,C", {"A B", "C"}},
        {"X,,", {"X", "", ""}},
        {"  ,LOCAL", {"", "LOCAL"}},
        {"NSUBST,10\t,  ,20  ", {"NSUBST", "10", "", "20"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.line);
        std::istringstream deck(c.line);
        AnsysFileIterator lines(deck);
        lines.Next();
        CommaSplitLine(lines);
        EXPECT_EQ(Fields(lines), c.fields);
    }
}

namespace {

struct FormatCase {
    const char* text;
    std::string kinds;       // one letter per field
    std::vector<int> ends;   // end column of each field
};

std::string KindsOf(const AnsysBlockFormat& format)
{
    std::string kinds;
    for (int i = 0; i < format.FieldCount(); ++i)
        kinds += static_cast<char>(format.Kind(i));
    return kinds;
}

std::vector<int> EndsOf(const AnsysBlockFormat& format)
{
    std::vector<int> ends;
    for (int i = 0; i < format.FieldCount(); ++i) {
        ends.push_back(format.End(i));
        EXPECT_EQ(format.Start(i), i == 0 ? 0 : format.End(i - 1));
    }
    return ends;
}

} // namespace

TEST(AnsysBlockFormat, ParsesTheBlockFormats)
{
    const FormatCase cases[] = {
        {"(3i10,6e22.15)", "iiidddddd", {10, 20, 30, 52, 74, 96, 118, 140, 162}},
        {"(3i8,6e22.15)", "iiidddddd", {8, 16, 24, 46, 68, 90, 112, 134, 156}},
        {"(3i9,6e21.13e3)", "iiidddddd", {9, 18, 27, 48, 69, 90, 111, 132, 153}},
        {"( 2 i 5 )", "ii", {5, 10}},
        {"(2i9,19a9)", "iis", {9, 18, 189}},
        {"(a8)", "s", {8}},
        {"(i4,2a8)", "is", {4, 20}},
        {"(2a4,i3)", "ssi", {4, 8, 11}},
        {"(1f8.3,g10.2)", "dd", {8, 18}},
        {"(19i8)", std::string(19, 'i'), {8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 120, 128, 136, 144, 152}},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.text);
        const AnsysBlockFormat format = AnsysBlockFormat::Parse(c.text);
        EXPECT_EQ(KindsOf(format), c.kinds);
        EXPECT_EQ(EndsOf(format), c.ends);
    }
}

TEST(AnsysBlockFormat, InvalidFormatsHaveNoFields)
{
    const char* const texts[] = {
        "3i10,6e22.15",              // no "("
        "(3i10,6e22.15",             // no ")"
        "(3i10,a)",                  // a text item without a width
        "(3I10)",                    // upper-case letters are not formats
        "(100001i8)",                // a count above the limit
        "(i100001)",                 // a width above the limit
        "(1025i1)",                  // more fields than a record can have
        "(2i1,1023i1)",              // the same over two items
        "(000000000000000000000000000001i8)",   // a digit run of 30
        "",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const AnsysBlockFormat format = AnsysBlockFormat::Parse(text);
        EXPECT_EQ(format.FieldCount(), 0);
        List<String> fields;
        fields.Append("left over");
        EXPECT_EQ(format.SplitRecord("       1       2", fields), 0);
        EXPECT_EQ(fields.Count(), 0);
    }
    EXPECT_EQ(AnsysBlockFormat::Parse("(1024i1)").FieldCount(), 1024);
    EXPECT_EQ(AnsysBlockFormat::Parse("(i100000)").End(0), 100000);
}

namespace {

struct RecordCase {
    const char* format;
    const char* record;
    int cut;
    std::vector<std::string> fields;
};

} // namespace

TEST(AnsysBlockFormat, SplitRecordFillsWhatTheRecordLacks)
{
    const RecordCase cases[] = {
        // A node record of CDWRITE that ends after its first coordinate.
        {"(3i9,6e21.13e3)", "        7        0        0 1.0000000000000E+000", 4,
         {"        7", "0", "        0", " 1.0000000000000E+000", "0", "0", "0", "0", "0"}},
        // One character into a field gives "0"; two give the characters.
        {"(3i4)", "   1   2 ", 2, {"   1", "2", "0"}},
        {"(3i4)", "   1   2 3", 3, {"   1", "2", " 3"}},
        // Field 1 loses every blank, inner ones too; the others keep theirs.
        {"(2i9,19a9)", "        3      185        0        2", 3,
         {"        3", "185", "        0        2"}},
        {"(2i4)", "  12 3 4", 2, {"  12", "34"}},
        {"(i5)", "", 0, {"0"}},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " | " + c.record);
        List<String> fields;
        EXPECT_EQ(AnsysBlockFormat::Parse(c.format).SplitRecord(c.record, fields), c.cut);
        std::vector<std::string> texts;
        for (const String& field : fields)
            texts.emplace_back(field.CStr());
        EXPECT_EQ(texts, c.fields);
    }
}

// The block readers convert fields in place; every value must be the one the
// cut text gives through LeadingInt and LeadingDouble.
TEST(AnsysBlockFormat, FieldValuesInPlaceAgreeWithTheCutTexts)
{
    const std::pair<const char*, const char*> cases[] = {
        {"(3i9,6e21.13e3)", "        7        0        0 1.0000000000000E+000-2.5000000000000E-001"},
        {"(3i9,6e21.13e3)", "       -1       +4      +-5 1.0000000000000E+000    1"},
        // Fields that touch, one that overflows an int, a sign alone, text after digits.
        {"(3i3)", "123-45+67"},
        {"(i12,i3,i4)", " 12345678901  - 12x"},
        {"(2i4)", "  12 3 4"},
        {"(2e8.1,i4)", "\t1.5e3  .25e-1    7"},
        {"(3i4)", "   1   2 "},
        {"(i5)", ""},
        // Eight and nine characters: blanks then digits, and the forms that are not.
        {"(6i9)", "        7   123456 12345678123456789000000012       00"},
        {"(6i9)", "  12 3456  1234x67 -1234567\t   12345         +12345678 "},
        {"(4i8)", "1234567812345678 1234567-1234567"},
        {"(3i8)", "       0        1x2     ab"},
    };
    for (const auto& [formatText, record] : cases) {
        SCOPED_TRACE(std::string(formatText) + " | " + record);
        const AnsysBlockFormat format = AnsysBlockFormat::Parse(formatText);
        List<String> fields;
        const int cut = format.SplitRecord(record, fields);
        const int length = static_cast<int>(std::string(record).size());
        EXPECT_EQ(format.CutCount(length), cut);
        for (int i = 0; i < format.FieldCount(); ++i) {
            EXPECT_EQ(format.IntField(record, length, i), LeadingInt(fields[i])) << "field " << i;
            const double real = format.RealField(record, length, i);
            const double expected = LeadingDouble(fields[i]);
            EXPECT_EQ(std::memcmp(&real, &expected, sizeof real), 0) << "field " << i << ": " << real;
        }
    }
}
