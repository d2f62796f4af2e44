/*
 * Checks what the translator's pre-scan gathers from a deck before any main pass: analysis type,
 * DELTIM values, time tables and which loads name them. Each test puts a small deck into a
 * Prescanned, whose constructor runs the whole scan, and then reads the translator's fields.
 * Tables are keyed by name between percent signs, as loads refer to them. The scan goes through
 * the deck in order, so a table counts for a load only once its *DIM has been read.
 */
#include "solvers/ansys/tests/AnsysTestSupport.h"

#include "solvers/ansys/AnsysDeckTranslator.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ZTools;
using namespace ZTools::AnsysTest;

namespace {

// A translator that has pre-scanned a deck text (no main pass).
struct Prescanned {
    // Writes the text to a file and scans it at once, so a LogCapture meant to see the messages
    // has to exist before this object.
    explicit Prescanned(const std::string& text) { translator.Prescan(directory.Write("deck.cdb", text).c_str()); }

    DeckDirectory directory;
    FemModel model;
    AnsysFileStack input;
    // Constructed with model and input, so it has to be declared after them.
    AnsysDeckTranslator translator{model, input, 0, false};
};

// Sorted, so that expectations do not depend on the iteration order of the table.
std::vector<std::string> Names(const Dict<String, int>& table)
{
    std::vector<std::string> names;
    for (const auto entry : table)
        names.push_back(entry.key.CStr());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<double> Values(const List<double>& values)
{
    return std::vector<double>(values.begin(), values.end());
}

} // namespace

TEST(AnsysPrescan, AnalysisTypeAndDeltim)
{
    // The stored type is not the ANTYPE number: 1 becomes 5, 2 becomes 1 and 3 becomes 2, while 0
    // and 4 stay. The ANTYPE,4 put before each row makes a result of 0 the work of the row itself.
    const struct {
        const char* line;
        int type;
    } rows[] = {{"ANTYPE,4", 4}, {"ANTYPE,TRANS", 0}, {"ANTYPE,1", 5}, {"ANTYPE,2", 1},
                {"ANTYPE,3", 2}, {"antype,0", 0},     {"ANTYPE,,REST", 4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        Prescanned scan(std::string("ANTYPE,4\n") + row.line + "\n");
        EXPECT_EQ(scan.translator.prescanAnalysisType, row.type);   // an empty type keeps the one before
    }
    // Each DELTIM line adds an entry of three values. Fields missing at the end become 1, so "0.5"
    // gives 0.5, 1, 1; an empty field between commas becomes 0, so "0.1,,2.0" gives 0.1, 0, 2.
    Prescanned scan("DELTIM,0.5\nDELTIM,0.1,,2.0\n");
    ASSERT_EQ(scan.translator.deltimValues.Count(), 2);
    EXPECT_EQ(Values(scan.translator.deltimValues[0]), (std::vector<double>{0.5, 1.0, 1.0}));
    EXPECT_EQ(Values(scan.translator.deltimValues[1]), (std::vector<double>{0.1, 0.0, 2.0}));
}

TEST(AnsysPrescan, TableKindsAndValues)
{
    LogCapture log;
    Prescanned scan("TIME,1\n"   // before any DELTIM: no warning
                    "*DIM,TN,TABLE,3,2,1,TIME,NODE\n"
                    "*DIM,TE,TABLE,2,2,1,TIME,ELEM\n"
                    "*DIM,T0,TABLE,2,1,1,TIME,\n"
                    "*DIM,TX,TABLE,2,1,1,TIME,X\n"
                    "*DIM,T7,TABLE,2,1,1,TIME\n"
                    "*DIM,TY,TABLE,2,1,1,X,TIME\n"
                    "*DIM,P,TABLE,3,3,1,TIME,NODE\n"
                    "*PREAD,P,12\n"
                    "0 1 2 3\n4 5 6 7\n8 9 10 11\n"
                    "END PREAD\n"
                    "*DIM,S,TABLE,2,1,1,TIME,\n"
                    "*SET,S(1,0),1.0\n"
                    "*DIM,BAD,TABLE,0,1,1,TIME,\n"
                    "DELTIM,0.1\nTIME,2\nTIME,3\n");
    const AnsysDeckTranslator& t = scan.translator;
    // The field after TIME decides the kind: NODE 1, ELEM 2, and 3 for X. The trailing comma
    // matters: "TIME," has an empty field and gives 0, "TIME" alone has none and gives 3.
    const struct {
        const char* name;
        int kind;
    } kinds[] = {{"%TN%", 1}, {"%TE%", 2}, {"%T0%", 0}, {"%TX%", 3}, {"%T7%", 3}, {"%P%", 1}};
    for (const auto& row : kinds) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(t.tableKinds.Contains(row.name));
        EXPECT_EQ(t.tableKinds.Get(row.name), row.kind);
    }
    // Not a time table, a table given by *SET, and sizes below 1 enter no kind.
    EXPECT_EQ(Names(t.tableKinds), (std::vector<std::string>{"%P%", "%T0%", "%T7%", "%TE%", "%TN%", "%TX%"}));
    // The *SET after the *DIM moves S out of tableKinds and into setTables.
    EXPECT_TRUE(t.setTables.Contains("%S%"));
    EXPECT_EQ(log.Count("not read as a table"), 1);
    // Twelve values of a three-row table: three groups of four.
    ASSERT_TRUE(t.tableData.Contains("%P%"));
    const List<List<double>>& groups = t.tableData.Get("%P%");
    ASSERT_EQ(groups.Count(), 3);
    EXPECT_EQ(Values(groups[1]), (std::vector<double>{4, 5, 6, 7}));
    EXPECT_EQ(Values(groups[2]), (std::vector<double>{8, 9, 10, 11}));
    // Two TIME lines follow the DELTIM, yet the message appears once.
    EXPECT_EQ(log.Count("DELTIM settings not supported with tables"), 1);
    EXPECT_EQ(log.Count("Transient analyis"), 0);
}

TEST(AnsysPrescan, TransientTimeTablesWarn)
{
    LogCapture log;
    // Both time tables, one without a further variable and one over nodes, log both messages,
    // hence two of each.
    Prescanned scan("ANTYPE,4\n*DIM,A,TABLE,2,1,1,TIME,\n*DIM,B,TABLE,2,3,1,TIME,NODE\n");
    EXPECT_EQ(log.Count("Transient analyis using node/time table not supported"), 2);
    EXPECT_EQ(log.Count("Only final time table value will be applied"), 2);
}

TEST(AnsysPrescan, LoadsNameOnlyKnownTables)
{
    // %EARLY% is declared only after the D line naming it, and %NONE% never is, so neither is
    // recorded. %T2% is named by two BF lines but is a single key in the result.
    Prescanned scan("D,1,UX,%EARLY%\n"   // no *DIM yet
                    "*DIM,EARLY,TABLE,2,1,1,TIME,\n*DIM,T1,TABLE,2,1,1,TIME,\n*DIM,T2,TABLE,2,1,1,TIME,\n"
                    "BF,1,TEMP,%T1%\nBF,2,TEMP,%T2%\nbf,3,temp,%T2%\n"
                    "D,4,UY,%T1%\nD,5,UZ,%NONE%\n"
                    "SFE,7,1,PRES,1,%T2%\n"
                    "OMEGA,%T1%,0,%NONE%\n");
    const AnsysDeckTranslator& t = scan.translator;
    EXPECT_EQ(Names(t.tempTableRefs), (std::vector<std::string>{"%T1%", "%T2%"}));
    // The D line right after the BF run is still looked at.
    EXPECT_EQ(Names(t.dispTableRefs), (std::vector<std::string>{"%T1%"}));
    EXPECT_EQ(Names(t.presTableRefs), (std::vector<std::string>{"%T2%"}));
    EXPECT_EQ(Names(t.inertiaTableRefs), (std::vector<std::string>{"%T1%"}));
}

TEST(AnsysPrescan, SetTablesCountFromBlocksOnly)
{
    // S is given by *SET first and declared a time table again later: an F
    // line naming it is taken as a parameter, an FBLOCK record as a table.
    Prescanned scan("*DIM,S,TABLE,2,1,1,X\n*SET,S(1,1),0\n*DIM,S,TABLE,2,1,1,TIME,\n*DIM,R,TABLE,2,1,1,TIME,\n"
                    "F,4,FY,%S%\nF,5,FY,%R%\n");
    // Declaring S again as a time table does not take it out of setTables, and that is why the F
    // line naming it is passed over while %R% counts.
    EXPECT_TRUE(scan.translator.setTables.Contains("%S%"));
    EXPECT_EQ(Names(scan.translator.forceTableRefs), (std::vector<std::string>{"%R%"}));
    // The format gives four columns of nine characters, with the name right-aligned in the third;
    // a longer name needs fewer blanks before it or the columns shift.
    Prescanned block("*DIM,S,TABLE,2,1,1,X\n*SET,S(1,1),0\n*DIM,S,TABLE,2,1,1,TIME,\n"
                     "FBLOCK,8,2\n(4i9)\n        5        1      %S%        0\n       -1\n");
    EXPECT_EQ(Names(block.translator.forceTableRefs), (std::vector<std::string>{"%S%"}));
}
