/*
 * Checks three helpers that work on deck text or file names, without building a model in any test.
 * The command and quadratic-solid tests walk tables of rows, each traced by its deck, so a failure
 * names the row. The set-name test writes real files through DeckFiles, because its deck includes
 * a second file.
 */
#include "solvers/nastran/NastranDeckScans.h"
#include "solvers/nastran/NastranFileStack.h"
#include "solvers/nastran/tests/NastranDeckFixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace ZTools {
namespace DeckScansTest {

TEST(NastranDeckScans, CommandNamesTheDeckToRun)
{
    struct Row {
        const char* global;
        const char* deck;
        const char* executable;
        bool includePath;
        const char* command;
        // Text one captured warning must hold; null means the row must raise no warning at all.
        const char* warning;
    };
    // With a global model file, the deck to run gets "_full" before its extension:
    // C:\run\plate.bdf becomes plate_full.bdf, its directory dropped unless includePath is set. An
    // executable that already has quotes is not quoted again. The .inp global file leaves the
    // executable alone on the line.
    const Row rows[] = {
        {"", "/work/run/plate.bdf", "/opt/nast/nastran", false, "\"/opt/nast/nastran\" \"plate.bdf\" ", nullptr},
        {"/models/global.nas", "C:\\run\\plate.bdf", "\"nastran\"", false, "\"nastran\" \"plate_full.bdf\" ", nullptr},
        {"/models/global.DAT", "/work/run/plate.bdf", "nastran", true, "\"nastran\" \"/work/run/plate_full.bdf\" ",
         nullptr},
        {"/models/global.inp", "plate.bdf", "nastran", false, "\"nastran\"",
         "Global model file name: /models/global.inp invalid file"},
        {"", "", "nastran", false, "", nullptr},
        {"", "", "", false, "", nullptr},
        // A quote or a line break in the name would end or split the line.
        {"", "/work/run/pl\"ate.bdf", "nastran", false, "", "holds a quote or a line break"},
        {"", "/work/run/pl\nate.bdf", "nastran", false, "", "holds a quote or a line break"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.deck);
        // A new capture for each row, so that an earlier row's warning cannot satisfy or break
        // this one's check.
        WarningCapture warnings;
        NastranOutOptions options;
        // Preset so that the rows expecting an empty command prove the old text is cleared, not
        // just left unset.
        options.command = "stale";
        options.executable = row.executable;
        options.include_path = row.includePath;
        ComposeNastranCommand(row.global, row.deck, options);
        EXPECT_EQ(std::string(options.command.CStr()), row.command);
        if (row.warning) {
            EXPECT_TRUE(Warned(warnings, row.warning));
        } else {
            EXPECT_TRUE(warnings.Messages().empty());
        }
    }
    // An empty executable with a deck gives the two quotes.
    NastranOutOptions options;
    ComposeNastranCommand("", "a.bdf", options);
    EXPECT_EQ(std::string(options.command.CStr()), "\"\" \"a.bdf\" ");
}

TEST(NastranDeckScans, QuadraticSolidsAreFound)
{
    struct Row {
        const char* deck;
        bool quadratic;
    };
    // The first line holds the element id, the property and up to six grids, so the corner count
    // decides: a CHEXA with 6 + 2 = 8 grids is linear, one with 6 + 8 = 14 is not, and a CTETRA
    // passes its four corners on the first line. A CPENTA's six corners fill that line, and the
    // GRID after it must not count as its continuation.
    const Row rows[] = {
        // A linear CPENTA on one line, then a 20-node CHEXA.
        {"CPENTA         1       1       1       2       3       4       5       6\n"
         "CHEXA          2       1       1       2       3       4       5       6+\n"
         "+             7       8       9      10      11      12      13      14+\n"
         "+            15      16      17      18      19      20\n",
         true},
        // An 8-node CHEXA: its continuation holds two grids, with or without a marker.
        {"CHEXA          2       1       1       2       3       4       5       6\n               7       8\n", false},
        {"CHEXA          2       1       1       2       3       4       5       6+H2\n+H2            7       8\n",
         false},
        {"CHEXA,2,1,1,2,3,4,5,6,+\n+,7,8,9,10,11,12,13,14\n", true},
        {"$ CHEXA 2 1 1 2 3 4 5 6\n$ 7 8 9 10\nCTETRA,1,1,1,2,3,4\n", false},
        {"CTETRA         1       1       1       2       3       4       5       6+\n+              7       8\n", true},
        // A 15-node CPENTA; a linear one whose next card is a GRID.
        {"CPENTA,1,1,1,2,3,4,5,6,+\n+,7,8,9,10,11,12,13,14,+\n+,15\n", true},
        {"CPENTA,1,1,1,2,3,4,5,6\nGRID,1,,1,2,3\n", false},
        {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.deck);
        std::stringstream stream(row.deck);
        std::string skipped;
        // For the empty deck this read also sets the stream's end and fail flags, so the scan is
        // handed a stream in that state too.
        std::getline(stream, skipped);   // the scan starts from the stream's start
        EXPECT_EQ(DeckHasQuadraticSolids(stream), row.quadratic);
    }
}

TEST(NastranDeckScans, SetNamesInDeckOrder)
{
    DeckFiles files;
    files.Write("sets.bdf", "SET1,12,1,2\n$ Set: fixed_nodes\nSET1,3,4\n");
    // A SET1 without a name comment is named by its first field as written.
    const String deck = files.Write("deck.bdf", "BEGIN BULK\nSET1,0020,5\n$ Set: global_connect_surf\n"
                                                "SET1,7,1,THRU,8\nSET1,21,3\nSET1*    12\nSET3,9,GRID,1\n"
                                                "INCLUDE 'sets.bdf'\nENDDATA\n");
    List<String> names;
    names.Append("kept");
    ListDeckSets(deck, names);
    std::vector<std::string> listed;
    for (const String& name : names)
        listed.emplace_back(name.CStr());
    // Names are appended after what the list held. Set 12 stands in both the deck and the included
    // file but is listed once, at its first place. A name comment serves only the next SET1, so 21
    // falls back to its number, and the SET3 adds nothing.
    EXPECT_EQ(listed, (std::vector<std::string>{"kept", "set_0020", "global_connect_surf", "set_21", "set_12",
                                               "fixed_nodes"}));

    // Path only builds the name and creates no file, so the open must fail.
    EXPECT_THROW(ListDeckSets(files.Path("missing.bdf"), names), NastranFileStack::FileOpenError);
}

} // namespace DeckScansTest
} // namespace ZTools
