// Continued cards in the three field formats, read through the translator:
// each card continued by its marker is read (or kept as text) whatever cards
// came before it, a free-field continuation may start with blanks before its
// comma, and a replication line is never taken for a continuation.
#include "femodel/FemModel.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranDeckWriter.h"
#include "solvers/nastran/tests/NastranDeckFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ZTools {
namespace {

// A large-field line: the name in 8 columns, the fields in 16, the marker
// (when given) in columns 73-80.
std::string LargeLine(const std::vector<std::string>& fields, const std::string& marker = "")
{
    std::string line = fields.front();
    line.resize(8, ' ');
    for (std::size_t i = 1; i < fields.size(); ++i)
        line += String::Format("%-16s", fields[i].c_str()).CStr();
    if (!marker.empty()) {
        line.resize(72, ' ');
        line += marker;
    }
    return line + "\n";
}

std::string Trimmed(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// Whether the deck holds the lines one after the other, trailing blanks aside.
bool HoldsInARow(const std::string& deck, const std::vector<std::string>& lines)
{
    std::vector<std::string> all;
    std::istringstream in(deck);
    for (std::string line; std::getline(in, line);)
        all.push_back(Trimmed(line));
    for (std::size_t at = 0; at + lines.size() <= all.size(); ++at) {
        bool same = true;
        for (std::size_t i = 0; i < lines.size() && same; ++i)
            same = all[at + i] == Trimmed(lines[i]);
        if (same)
            return true;
    }
    return false;
}

struct ContinuedCase {
    std::string title;
    std::string deck;
    /// Cards kept as text: each one's lines, which the written deck must hold in a row.
    std::vector<std::vector<std::string>> keptCards;
    /// Native elements the deck must give.
    std::vector<int> nativeElements;
    /// Grids and their basic coordinates.
    std::map<int, std::array<double, 3>> nodes;
    /// The cause of a refusal and the line it names.
    const char* refusal = nullptr;
    int refusalLine = 0;
};

const std::string kGrids = "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,9,,0.,1.,0.\n";
const std::map<int, std::array<double, 3>> kGridPoints = {{1, {0, 0, 0}}, {2, {1, 0, 0}}, {9, {0, 1, 0}}};

std::vector<ContinuedCase> Cases()
{
    std::vector<ContinuedCase> cases;
    // A card the translator keeps as text after a card that names no section
    // for it (a native element after a kept card): it was dropped, and its
    // continuation came up as a line of no card.
    {
        const std::string pbarl = SmallLine({"PBARL", "1", "2", "MSCBML0", "ROD"}, "+");
        const std::string next = "+        10.0000  0.0000\n";
        cases.push_back({"small field: PBARL continued after short CONM2 and CBUSH lines",
                         "BEGIN BULK\n" + kGrids + "CONM2          7       3       0 10.0000\n" +
                             "CBUSH          8       2       9       1                               1\n" + pbarl +
                             next + "ENDDATA\n",
                         {{"CONM2          7       3       0 10.0000"}, {pbarl, next}}, {8}, kGridPoints});
    }
    {
        const std::string conm2 = SmallLine({"CONM2", "7", "1", "0", "10."}, "+       ");
        const std::string next = SmallLine({"+", "", "1.", "2.", "3."});
        cases.push_back({"small field: CONM2 continued after short SPOINT and CBAR lines",
                         "SOL 101\nCEND\nBEGIN BULK\n" + kGrids + "SPOINT      1000\n" +
                             SmallLine({"CBAR", "9", "2", "1", "2", "0.", "0.", "1."}) + conm2 + next + "ENDDATA\n",
                         {{"SPOINT      1000"}, {conm2, next}}, {9}, kGridPoints});
    }
    {
        const std::string pbarl = LargeLine({"PBARL*", "1", "2", "MSCBML0", "ROD"}, "*P1");
        const std::string next = LargeLine({"*P1", "", "10.0", "0.0"});
        cases.push_back({"large field: PBARL* continued after short CONM2* and CBUSH* lines",
                         "BEGIN BULK\n" + kGrids + LargeLine({"CONM2*", "7", "3", "0", "10.0"}) +
                             LargeLine({"CBUSH*", "8", "2", "9", "1"}) + pbarl + next + "ENDDATA\n",
                         {{LargeLine({"CONM2*", "7", "3", "0", "10.0"})}, {pbarl, next}}, {8}, kGridPoints});
    }
    cases.push_back({"free field: PBARL continued after short CONM2 and CBUSH lines",
                     "BEGIN BULK\n" + kGrids + "CONM2,7,3,0,10.0\nCBUSH,8,2,9,1,,,,1\nPBARL,1,2,MSCBML0,ROD,,,,,+\n"
                                               "+,10.0,0.0\nENDDATA\n",
                     {{"CONM2,7,3,0,10.0"}, {"PBARL,1,2,MSCBML0,ROD,,,,,+", "+,10.0,0.0"}}, {8}, kGridPoints});
    // Cards read by the translator but not translated take their
    // continuation lines with them: a FORCE1 is kept as written.
    {
        const std::string force1 = SmallLine({"FORCE1", "3", "2", "5.", "1", "2"}, "+F1");
        const std::string next = SmallLine({"+F1"});
        cases.push_back({"small field: continued FORCE1 and ID after a CBAR",
                         "BEGIN BULK\n" + kGrids + SmallLine({"CBAR", "9", "2", "1", "2", "0.", "0.", "1."}) +
                             force1 + next + SmallLine({"ID", "A", "B"}, "+I1") + SmallLine({"+I1", "C"}) +
                             "ENDDATA\n",
                         {{force1, next}}, {9}, kGridPoints});
    }
    cases.push_back({"free field: continued FORCE1 after a CBAR",
                     "BEGIN BULK\n" + kGrids + "CBAR,9,2,1,2,0.,0.,1.\nFORCE1,3,2,5.,1,2,,,,+F1\n+F1\nENDDATA\n",
                     {{"FORCE1,3,2,5.,1,2,,,,+F1", "+F1"}}, {9}, kGridPoints});
    // A card may go on in another field format: the free GRID* lost its
    // third coordinate, the small-field PBARL its free-field line.
    cases.push_back({"free field GRID* with a large-field continuation",
                     "GRID*,1,,1.,2.\n*       3.\nGRID,2,,0.,0.,0.\n", {}, {}, {{1, {1, 2, 3}}, {2, {0, 0, 0}}}});
    {
        const std::string pbarl = SmallLine({"PBARL", "1", "2", "MSCBML0", "ROD"}, "+P");
        cases.push_back({"small field PBARL with a free-field continuation after a CBAR",
                         "BEGIN BULK\n" + kGrids + SmallLine({"CBAR", "9", "2", "1", "2", "0.", "0.", "1."}) + pbarl +
                             "+P,10.0,0.0\nENDDATA\n",
                         {{pbarl, "+P,10.0,0.0"}}, {9}, kGridPoints});
    }
    // A free-field continuation line may start with blanks or a tab before
    // its comma: point C of the system was lost and its axes degenerate.
    // System 5 has its x axis along basic y; spherical 50 is the basic axes.
    for (const char* lead : {" ", "    ", "\t"}) {
        const std::string title = std::string("free field: continuation led by \"") + (lead[0] == '\t' ? "\\t" : lead) +
                                  "\" and a comma";
        cases.push_back({title,
                         "GRID,1,5,1.,0.,0.\nGRID,2,50,2.,90.,0.\nCORD2R, 5, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0\n" +
                             std::string(lead) + ", 0.0, 1.0, 0.0\nCORD2S, 50, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0\n" +
                             lead + ", 1.0, 0.0, 0.0\n",
                         {}, {}, {{1, {0, 1, 0}}, {2, {2, 0, 0}}}});
    }
    // After a line ending in its own marker, a comma-led line continues the
    // card and the marker is no datum (it was read as point C's first).
    for (const char* lead : {"", "  "})
        cases.push_back({std::string("free field: continuation led by \"") + lead + ",\" after a line's own marker",
                         "GRID,1,5,1.,0.,0.\nCORD2R,5,0,0.,0.,0.,0.,0.,1.,+C5\n" + std::string(lead) + ",0.,1.,0.\n",
                         {}, {}, {{1, {0, 1, 0}}}});
    // A replication line is refused as one, whatever the card before it.
    cases.push_back({"free field: replication line after a GRID ending in a comma",
                     kGrids + "GRID,3,,1.,1.,0.,\n=,*(1),=,=,*(14.8),=,*(1)\n", {}, {}, {}, "replication lines", 5});
    cases.push_back({"free field: replication line after a full line ending in a comma",
                     kGrids + "GRID,3,,1.,1.,0.,,,,\n==\n", {}, {}, {}, "replication lines", 5});
    cases.push_back({"small field: replication line after a GRID",
                     kGrids + SmallLine({"GRID", "3", "", "1.", "1.", "0."}) + "=,*(1),=,=,*(14.8)\n", {}, {}, {},
                     "replication lines", 5});
    cases.push_back({"large field: replication line after a GRID*",
                     kGrids + LargeLine({"GRID*", "3", "", "1.", "1."}) + LargeLine({"*", "0."}) + "=,*(1),=,=,*(1.)\n",
                     {}, {}, {}, "replication lines", 6});
    // A comma-less line whose marker stands after blanks is no continuation
    // of a free-field card: its data were dropped with its first word. It is
    // refused, as after a fixed-format card. A '*' line in column 1 is a
    // large-field line even after a comma, and a blank name field continues
    // a free-field card as it does a fixed-format one.
    const char* blankLed = "a continuation line that continues no card: its name field starts with a blank";
    for (const char* lead : {" ", "  "})
        cases.push_back({std::string("free field GRID* then a large-field line led by \"") + lead + "*\"",
                         "GRID*,1,,1.,2.\n" + std::string(lead) + "*       3.\n", {}, {}, {}, blankLed, 2});
    cases.push_back({"free field GRID* ending in a comma, then a blank-led large-field line",
                     "GRID*,1,,1.,2.,\n *       3.\n", {}, {}, {}, blankLed, 2});
    cases.push_back({"free field GRID, then its marker after a blank with data",
                     "GRID,1,,1.,2.,3.,,,,+G1\n +G1    7\n", {}, {}, {}, blankLed, 2});
    cases.push_back({"large field GRID* then a blank-led large-field line",
                     LargeLine({"GRID*", "1", "", "1.", "2."}) + " *       3.\n", {}, {}, {}, blankLed, 2});
    cases.push_back({"free field full GRID line ending in a comma, then a marker line with data",
                     "GRID,3,,1.,1.,0.,,,,\n+A      7.\n", {}, {}, {}, "a continuation line that continues no card",
                     2});
    cases.push_back({"free field GRID* ending in a comma, then a large-field line",
                     "GRID*,1,,1.,2.,\n*       3.\nGRID,2,,0.,0.,0.\n", {}, {}, {{1, {1, 2, 3}}, {2, {0, 0, 0}}}});
    cases.push_back({"free field CORD2R ending in its marker and a comma, then the marker's small-field line",
                     "GRID,1,5,1.,0.,0.\nCORD2R,5,0,0.,0.,0.,0.,0.,1.,+C5,\n+C5     0.      1.      0.\n", {}, {},
                     {{1, {0, 1, 0}}}});
    cases.push_back({"free field CORD2R with a blank name field small-field line",
                     "GRID,1,5,1.,0.,0.\nCORD2R,5,0,0.,0.,0.,0.,0.,1.\n        0.      1.      0.\n", {}, {},
                     {{1, {0, 1, 0}}}});
    // A line of data that no rule makes a continuation was kept as a card of
    // its own, and the card it was written for read without it.
    const char* dataLine = "a line of data that continues no card";
    cases.push_back({"free field GRID, then a line of data", "GRID,1,,1.,2.\n3.\n", {}, {}, {}, dataLine, 2});
    cases.push_back({"small field GRID, then a line of data after a blank",
                     SmallLine({"GRID", "1", "", "1.", "2."}) + " -3.\n", {}, {}, {}, dataLine, 2});
    // BCSET selects a contact set in the case control; a bulk card of the
    // name is kept as written, its continuation with it (the continuation
    // was refused as a line of no card).
    {
        const std::string bcset = SmallLine({"BCSET", "7", "1", "2"}, "+B1");
        const std::string next = SmallLine({"+B1", "", "3", "4"});
        cases.push_back({"small field: BCSET in bulk data with a continuation", "BEGIN BULK\n" + kGrids + bcset + next +
                             "ENDDATA\n",
                         {{bcset, next}}, {}, kGridPoints});
    }
    {
        const std::string bcset = LargeLine({"BCSET*", "7", "1", "2"}, "*B1");
        const std::string next = LargeLine({"*B1", "", "3", "4"});
        cases.push_back({"large field: BCSET* in bulk data with a continuation",
                         "BEGIN BULK\n" + kGrids + bcset + next + "ENDDATA\n", {{bcset, next}}, {}, kGridPoints});
    }
    cases.push_back({"free field: BCSET in bulk data with a continuation",
                     "BEGIN BULK\n" + kGrids + "BCSET,7,1,2,,,,,,+B1\n+B1,,3,4\nENDDATA\n",
                     {{"BCSET,7,1,2,,,,,,+B1", "+B1,,3,4"}}, {}, kGridPoints});
    // A refusal names its own cause after the file and line.
    cases.push_back({"solid with some of its mid-side grids",
                     kGrids + "GRID,4,,0.,0.,1.\nGRID,5,,.5,0.,0.\nCTETRA,7,1,1,2,9,4,5\n", {}, {}, {},
                     "the CTETRA gives 1 of its 6 mid-side grids", 6});
    cases.push_back({"coordinate system of degenerate axes", "GRID,1,5,1.,0.,0.\nCORD2R,5,0,0.,0.,0.,0.,0.,1.\n",
                     {}, {}, {}, "coordinate system 5 has degenerate axes", 2});
    cases.push_back({"contact definition on a surface that is not defined",
                     "SOL 101\nCEND\nBCSET = 3\nBEGIN BULK\n" + kGrids + "BCTSET,3,,2\n", {}, {}, {},
                     "the card's line 1: a definition whose source surface", 8});
    return cases;
}

// One case; a failed assertion ends the case only, so that every case is seen.
void CheckCase(const ContinuedCase& c, const DeckFiles& files)
{
    String path = files.Write("deck.bdf", c.deck);
    FemModel model;
    if (c.refusal) {
        try {
            TranslateNastranDeck(model, path, 0, 0);
            ADD_FAILURE() << "read without an error";
        } catch (const FileIterator::NumValuesExc& error) {
            const std::string message = error.what();
            // The file and line, then the cause itself.
            const std::string place = "deck.bdf, line " + std::to_string(c.refusalLine) + ": ";
            EXPECT_NE(message.find(place + c.refusal), std::string::npos) << message;
            EXPECT_EQ(message.find(files.Path("deck.bdf").CStr()), 0u) << message;
        }
        return;
    }
    ASSERT_NO_THROW(TranslateNastranDeck(model, path, 0, 0));
    for (const auto& [id, p] : c.nodes) {
        const FemModel::Node* node = model.nodes.Find(id);
        ASSERT_NE(node, nullptr) << id;
        EXPECT_NEAR((node->position - Trivex(p[0], p[1], p[2])).Length(), 0.0, 1e-12) << id;
    }
    for (int id : c.nativeElements)
        EXPECT_TRUE(model.nativeElems.Contains(id)) << id;
    // The kept cards are written whole, and read and written again the same.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        std::ostringstream out;
        ASSERT_TRUE(WriteNastranDeck(out, model, NastranOutOptions(), 2));
        for (const auto& card : c.keptCards)
            EXPECT_TRUE(HoldsInARow(out.str(), card)) << card.front() << "\n" << out.str();
        path = files.Write("written.bdf", out.str());
        model = FemModel();
        ASSERT_NO_THROW(TranslateNastranDeck(model, path, 0, 0)) << out.str();
    }
}

TEST(NastranContinuedCards, ReadWhateverCameBeforeOrRefusedWithTheCause)
{
    const DeckFiles files;
    for (const ContinuedCase& c : Cases()) {
        SCOPED_TRACE(c.title);
        CheckCase(c, files);
    }
}

} // namespace
} // namespace ZTools
