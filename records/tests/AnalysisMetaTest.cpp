/*
 * Round-trips two bracketed text sections, AnalysisMeta and IntList, through string streams and
 * compares the written text exactly. Each write check builds a record, writes it to a string and
 * feeds that text back through a FileIterator into a record that already holds data or into a
 * fresh one. The readers advance the iterator themselves, so it has to stand before the section
 * when a read begins, and a successful read leaves it on the closing bracket. Malformed sections
 * are sorted by exception type: bad layout, unsupported version, or too few fields on a line.
 */
#include "records/AnalysisMeta.h"
#include "records/IntList.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using ZTools::FileIterator;
using ZTools::List;
using namespace ZTools;

namespace {

// Copies into a std::vector so that EXPECT_EQ compares whole lists and prints their elements when
// they differ.
std::vector<int> Values(const List<std::int32_t>& list)
{
    return std::vector<int>(list.begin(), list.end());
}

std::string WrittenMeta(const AnalysisMeta& meta)
{
    std::ostringstream out;
    meta.Write(out);
    return out.str();
}

// Reads the section; the iterator starts on a line before it. Returns the
// field 0 of the line the read ended on.
std::string ReadMeta(AnalysisMeta& meta, const std::string& text)
{
    std::istringstream in("before\n" + text + "NEXT_SECTION\n");
    FileIterator lines(in);
    lines.Next();
    meta.Read(lines);
    return lines.Field(0).CStr();
}

// Sets every kind of line the writer can produce, and also extraFiles, which has no line in the
// expected text.
AnalysisMeta FullMeta()
{
    AnalysisMeta meta;
    meta.analysisType = 4;
    meta.meshFile = "dir/part mesh.inp";
    meta.resultFile = "part.odb";
    meta.temperatureFile = "temps.txt";
    meta.contactPressureFile = "press.txt";
    meta.globalFile = "global.inp";
    meta.extraFiles.Append("extra.inp");
    meta.notQuarterPoint = true;
    meta.loadSteps.Append({"part.odb", AnalysisMeta::GLOBAL});
    meta.loadSteps.Append({"1D Poly CFT", AnalysisMeta::Z3D});
    AnalysisMeta::CoordSysInfo system;
    system.id = 12;
    system.type = 1;
    // One third has no finite decimal form, so it shows how many digits are written, and 1e-20
    // forces exponent notation.
    double values[6] = {0.1, 2.0, -3.5, 1.0 / 3.0, 0.0, 1e-20};
    for (int i = 0; i < 6; ++i)
        system.values[i] = values[i];
    meta.coordSystems.Append(system);
    return meta;
}

} // namespace

TEST(AnalysisMeta, WritesTheSectionAndReadsItBack)
{
    const AnalysisMeta meta = FullMeta();
    const std::string text = WrittenMeta(meta);
    // File names and load step labels come last on their lines, which is why "part mesh.inp" and
    // "1D Poly CFT" can contain spaces without quoting.
    EXPECT_EQ(text, "STATICMETA\n(\nVERSION: 1\nANAL_TYPE: ABAQUS\nMESH_FILE: dir/part mesh.inp\n"
                    "RSLT_FILE: part.odb\nTEMP_FILE: temps.txt\nCONTACT_PRESS_FILE: press.txt\n"
                    "GLOBAL_FILE: global.inp\nLOAD_STEPS: 2\n    GLOBAL part.odb\n    Z3D 1D Poly CFT\n"
                    "COORD_SYSTEMS: 1\n    12 CYLINDRICAL 0.1 2 -3.5 0.333333333333333 0 1e-20\n"
                    "NOT_QUARTER_POINT: TRUE\n)\n");
    // The section name line is optional: the second pass cuts the text after its first newline, so
    // that it begins at the opening bracket.
    for (bool withName : {true, false}) {
        SCOPED_TRACE(withName);
        AnalysisMeta back;
        // Seeds a list the section does not mention; the count of 0 below shows that a read clears
        // old contents first.
        back.extraFiles.Append("stale");
        EXPECT_EQ(ReadMeta(back, withName ? text : text.substr(text.find('\n') + 1)), ")");
        EXPECT_EQ(back.analysisType, 4);
        EXPECT_STREQ(back.meshFile.CStr(), "dir/part mesh.inp");
        EXPECT_STREQ(back.globalFile.CStr(), "global.inp");
        EXPECT_EQ(back.extraFiles.Count(), 0);
        EXPECT_TRUE(back.notQuarterPoint);
        ASSERT_EQ(back.loadSteps.Count(), 2);
        EXPECT_EQ(back.loadSteps[1], meta.loadSteps[1]);
        ASSERT_EQ(back.coordSystems.Count(), 1);
        // The writer keeps 15 significant digits, so the value read back equals this literal and
        // not 1.0 / 3.0.
        EXPECT_EQ(back.coordSystems[0].values[3], 0.333333333333333);
        EXPECT_EQ(back.coordSystems[0].type, 1);
    }
}

// Codes without a name fall back on writing: solver 1 becomes UNKNOWN and coordinate type 5
// becomes CARTESIAN, so both come back as 0. Empty mesh and result names still get their lines,
// while the other empty file names are left out.
TEST(AnalysisMeta, EmptyAndUnknownValues)
{
    AnalysisMeta meta;   // no solver, no files
    meta.analysisType = 1;
    AnalysisMeta::CoordSysInfo system;
    system.type = 5;
    meta.coordSystems.Append(system);
    meta.loadSteps.Append({"", AnalysisMeta::EXTRA});
    const std::string text = WrittenMeta(meta);
    EXPECT_NE(text.find("ANAL_TYPE: UNKNOWN\nMESH_FILE: \nRSLT_FILE: \nLOAD_STEPS: 1\n"), std::string::npos);
    EXPECT_NE(text.find("    0 CARTESIAN 0 0 0 0 0 0\n"), std::string::npos);
    AnalysisMeta back;
    EXPECT_EQ(ReadMeta(back, text), ")");
    EXPECT_EQ(back.analysisType, 0);
    EXPECT_TRUE(back.meshFile.IsEmpty());
    EXPECT_EQ(back.coordSystems[0].type, 0);
    ASSERT_EQ(back.loadSteps.Count(), 1);
    EXPECT_EQ(back.loadSteps[0].source, AnalysisMeta::EXTRA);
    EXPECT_TRUE(back.loadSteps[0].label.IsEmpty());
}

TEST(AnalysisMeta, ReaderCases)
{
    const std::string head = "STATICMETA\n(\nVERSION: 1\nANAL_TYPE: NASTRAN\n";
    AnalysisMeta meta;
    // Runs of blanks collapse, so "a    b" is read as "a b". An unrecognised source is kept as
    // UNKNOWN, but the one-word load step is dropped, leaving 2 of 3. The system with three values
    // is dropped as well, and POLAR falls back to type 0.
    ReadMeta(meta, head + "RSLT_FILE:   a    b  \nNOT_QUARTER_POINT: true\nNL_CONTOUR_INTEGRAL:\n"
                          "LOAD_STEPS: 3\n    ELSEWHERE label\n    lonely\n    SUBMODEL x\n"
                          "COORD_SYSTEMS: 2\n  1 SPHERICAL 1 2 3\n  2 POLAR 1 2 3 4 5 6\n)\n");
    EXPECT_EQ(meta.analysisType, 8);
    EXPECT_STREQ(meta.resultFile.CStr(), "a b");
    EXPECT_TRUE(meta.notQuarterPoint);
    ASSERT_EQ(meta.loadSteps.Count(), 2);
    EXPECT_EQ(meta.loadSteps[0].source, AnalysisMeta::UNKNOWN);
    EXPECT_EQ(meta.loadSteps[1].source, AnalysisMeta::SUBMODEL);
    ASSERT_EQ(meta.coordSystems.Count(), 1);
    EXPECT_EQ(meta.coordSystems[0].id, 2);
    EXPECT_EQ(meta.coordSystems[0].type, 0);

    // Reuses the record in which the flag was just read as true, so a value left over from that
    // read would show.
    ReadMeta(meta, head + "NOT_QUARTER_POINT: FALSE\n)\n");
    EXPECT_FALSE(meta.notQuarterPoint);
    // A list whose count runs past the section stops at its end.
    EXPECT_EQ(ReadMeta(meta, head + "LOAD_STEPS: 5\n    GLOBAL a\n)\n"), ")");
    // The count promised five steps, but the closing bracket ended the list after one.
    EXPECT_EQ(meta.loadSteps.Count(), 1);
}

TEST(AnalysisMeta, BadSectionsThrow)
{
    // EXPECT_THROW needs its exception type at compile time, so kind picks the branch that names
    // it.
    struct Case {
        const char* name;
        std::string text;
        int kind;   // 0 format, 1 version, 2 too few fields
    };
    const Case cases[] = {
        {"lower-case solver", "(\nVERSION: 1\nANAL_TYPE: ansys\n)\n", 0},
        {"version 2", "(\nVERSION: 2\nANAL_TYPE: ANSYS\n)\n", 1},
        {"no version line", "(\nANAL_TYPE: ANSYS\n)\n", 0},
        {"unknown keyword", "(\nVERSION: 1\nANAL_TYPE: ANSYS\nCOLOUR: red\n)\n", 0},
        {"bare ANAL_TYPE", "(\nVERSION: 1\nANAL_TYPE:\n)\n", 2},
        {"no closing line", "(\nVERSION: 1\nANAL_TYPE: ANSYS\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        FileIterator lines(in);
        AnalysisMeta meta;
        if (c.kind == 0)
            EXPECT_THROW(meta.Read(lines), AnalysisMeta::FormatException);
        else if (c.kind == 1)
            EXPECT_THROW(meta.Read(lines), AnalysisMeta::VersionException);
        else
            EXPECT_THROW(meta.Read(lines), FileIterator::NumValuesExc);
    }
}

// Covers the line break around ten values: an empty list writes no value line, ten fill exactly
// one, and the eleventh starts a second.
TEST(IntList, WritesTenValuesALine)
{
    struct Case {
        int count;
        const char* values;
    };
    const Case cases[] = {
        {0, ""},
        {10, " 0 1 2 3 4 5 6 7 8 9\n"},
        {11, " 0 1 2 3 4 5 6 7 8 9\n 10\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        List<std::int32_t> list;
        for (int i = 0; i < c.count; ++i)
            list.Append(i);
        std::ostringstream out;
        IntList::Write(list, "RETAINED_NODES", out);
        EXPECT_EQ(out.str(), "RETAINED_NODES\n(\nVERSION: 1\nLEN: " + std::to_string(c.count) + "\n" + c.values + ")\n");

        std::istringstream in(out.str() + "NEXT\n");
        FileIterator lines(in);
        List<std::int32_t> back;
        // The 99 must be gone afterwards, since a read replaces the list instead of adding to it.
        back.Append(99);
        IntList::Read(back, lines);
        EXPECT_EQ(Values(back), Values(list));
        EXPECT_STREQ(lines.Field(0).CStr(), ")");
    }
}

TEST(IntList, ReaderCases)
{
    auto read = [](const std::string& text, List<std::int32_t>& list) {
        std::istringstream in(text);
        FileIterator lines(in);
        IntList::Read(list, lines);
    };
    // One list serves all the calls below, so a refused read that changed it would be noticed.
    List<std::int32_t> list;
    // Surplus values on a line are dropped; the next line must follow the layout.
    read("NODES\n(\nVERSION: 0\nLEN: 3\n 5 -6 7 8\n)\n", list);
    EXPECT_EQ(Values(list), (std::vector<int>{5, -6, 7}));
    // LEN asks for two values but the line holds one, which is reported as a short line and not as
    // a layout error.
    EXPECT_THROW(read("NODES\n(\nVERSION: 1\nLEN: 2\n 5\n)\n", list), FileIterator::NumValuesExc);
    // A refused list leaves the one read into as it was.
    EXPECT_EQ(Values(list), (std::vector<int>{5, -6, 7}));
    EXPECT_THROW(read("NODES\n(\nVERSION: 2\nLEN: 0\n)\n", list), IntList::VersionException);
    EXPECT_THROW(read("NODES\n(\nVERSION: 1\nCOUNT: 0\n)\n", list), IntList::FormatException);
    EXPECT_THROW(read("NODES\n(\nVERSION: 1\nLEN: 1\n 4\n 5\n)\n", list), IntList::FormatException);
    // A huge length with no values behind it must end in a format error when the text runs out.
    EXPECT_THROW(read("NODES\n(\nVERSION: 1\nLEN: 1000000000\n", list), IntList::FormatException);
}
