#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranDeckWriter.h"
#include "solvers/nastran/tests/NastranDeckFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace ZTools {
namespace {

std::vector<int> Ids(const List<int>& list)
{
    return std::vector<int>(list.begin(), list.end());
}

std::vector<std::string> Lines(const List<String>& list)
{
    std::vector<std::string> lines;
    for (const String& line : list)
        lines.push_back(line.CStr());
    return lines;
}

struct Point {
    double x, y, z;
};

struct DeckCase {
    const char* title;
    std::string text;
    std::map<int, Point> nodes;                  // every node of the model
    std::map<int, std::vector<int>> elements;    // element id -> model nodes in order
    const char* error = nullptr;                 // the cause of a refusal
    int errorLine = 0;
};

// Grids 1 to 4 of a unit tetrahedron in the basic system, free field.
const std::string kTetGrids = "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\n";
const std::map<int, Point> kTetPoints = {{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {0, 1, 0}}, {4, {0, 0, 1}}};

std::vector<DeckCase> Cases()
{
    std::vector<DeckCase> cases;
    // The model's tetrahedron takes the card's grids in the order 1 2 4 3.
    {
        DeckCase c{"comment line inside a free-field card", "", {}, {}};
        c.text = "GRID,1,,0.,0.,0.\nGRID,2,,2.,0.,0.\nGRID,3,,0.,2.,0.\nGRID,4,,0.,0.,2.\n"
                 "GRID,5,,1.,0.,0.\nGRID,6,,1.,1.,0.\nGRID,7,,0.,1.,0.\nGRID,8,,0.,0.,1.\n"
                 "GRID,9,,1.,0.,1.\nGRID,10,,0.,1.,1.\n"
                 "CTETRA,9,1,1,2,3,4,5,6,\n$ midside nodes\n,7,8,9,10\n";
        c.nodes = {{1, {0, 0, 0}}, {2, {2, 0, 0}}, {3, {0, 2, 0}}, {4, {0, 0, 2}}, {5, {1, 0, 0}},
                   {6, {1, 1, 0}}, {7, {0, 1, 0}}, {8, {0, 0, 1}}, {9, {1, 0, 1}}, {10, {0, 1, 1}}};
        c.elements = {{9, {1, 2, 4, 3, 5, 9, 8, 10, 6, 7}}};
        cases.push_back(c);
    }
    {
        DeckCase c{"comment lines inside a small-field card", "", {}, {}};
        c.text = kUnitCubeGrids + SmallLine({"CHEXA", "1", "1", "1", "2", "3", "4", "5", "6"}, "+C1") +
                 "$ first comment\n$ second comment\n" + SmallLine({"+C1", "7", "8"});
        c.nodes = {{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {1, 1, 0}}, {4, {0, 1, 0}},
                   {5, {0, 0, 1}}, {6, {1, 0, 1}}, {7, {1, 1, 1}}, {8, {0, 1, 1}}};
        c.elements = {{1, {4, 1, 8, 5, 3, 2, 7, 6}}};
        cases.push_back(c);
    }
    {
        DeckCase c{"comment line inside a large-field card", "", {}, {}};
        c.text = String::Format("%-8s%16s%16s%16s%16s\n", "GRID*", "7", "", "1.5", "2.5").CStr() +
                 std::string("$ the third coordinate\n") + String::Format("%-8s%16s\n", "*", "3.5").CStr();
        c.nodes = {{7, {1.5, 2.5, 3.5}}};
        cases.push_back(c);
    }
    {
        DeckCase c{"blank trailing grid fields", "", {}, {}};
        c.text = SmallLine({"GRID", "1"}) + SmallLine({"GRID", "2", "", "1."}) +
                 SmallLine({"GRID", "3", "", "0.", "1."}) + SmallLine({"GRID", "4", "", "0.", "0.", "1.", "", ""}) +
                 "CTETRA,1,1,1,2,3,4\n";
        c.nodes = kTetPoints;
        c.elements = {{1, {1, 2, 4, 3}}};
        cases.push_back(c);
    }
    {
        DeckCase c{"tabs in small-field lines", "", {}, {}};
        c.text = "GRID\t1\t\t0.\t0.\t0.\nGRID\t2\t\t1.\t0.\t0.\nGRID\t3\t\t0.\t1.\t0.\nGRID\t4\t\t0.\t0.\t1.\n"
                 "CTETRA\t1\t1\t1\t2\t3\t4\n";
        c.nodes = kTetPoints;
        c.elements = {{1, {1, 2, 4, 3}}};
        cases.push_back(c);
    }
    // A rectangular system at (10, 0, 0) turned a quarter about z: its x axis
    // is the basic y axis, its y axis the basic -x axis.
    const std::string turned = SmallLine({"CORD2R", "5", "", "10.", "0.", "0.", "10.", "0.", "1."}, "+S5") +
                               SmallLine({"+S5", "10.", "1.", "0."});
    {
        DeckCase c{"system defined after the grids given in it", "", {}, {}};
        c.text = SmallLine({"GRID", "1", "5", "1.", "0.", "0."}) + SmallLine({"GRID", "2", "5", "0.", "1.", "2."}) +
                 turned;
        c.nodes = {{1, {10, 1, 0}}, {2, {9, 0, 2}}};
        cases.push_back(c);
    }
    {
        DeckCase c{"systems defined on other systems, in any order", "", {}, {}};
        // System 6 sits in the turned system 5 at its (0, 0, 1), its axes
        // those of 5; cylindrical 7 sits on the axes of 6 at its origin.
        c.text = SmallLine({"GRID", "1", "6", "1.", "0.", "0."}) + SmallLine({"GRID", "2", "7", "2.", "90.", "1."}) +
                 "CORD2C,7,6,0.,0.,0.,0.,0.,1.,\n,1.,0.,0.\n" +
                 "CORD2R,6,5,0.,0.,1.,0.,0.,2.,\n,1.,0.,1.\n" + turned;
        // The origin of 6 is (10, 0, 1); its x axis basic y, its y axis basic -x.
        c.nodes = {{1, {10, 1, 1}}, {2, {8, 0, 2}}};
        cases.push_back(c);
    }
    {
        DeckCase c{"system through grids, with a large-field system", "", {}, {}};
        c.text = kTetGrids + "CORD1R,3,1,4,2\n" + SmallLine({"GRID", "9", "3", "1.", "2.", "3."}) +
                 String::Format("%-8s%16s%16s%16s%16s\n", "CORD2R*", "4", "3", "0.", "0.").CStr() +
                 String::Format("%-8s%16s%16s%16s%16s\n", "*", "0.", "0.", "0.", "1.").CStr() +
                 String::Format("%-8s%16s%16s%16s\n", "*", "1.", "0.", "0.").CStr() +
                 SmallLine({"GRID", "10", "4", "1.", "0.", "0."});
        // Through grids 1, 4 and 2: the basic axes; system 4 on 3 is basic too.
        c.nodes = kTetPoints;
        c.nodes[9] = {1, 2, 3};
        c.nodes[10] = {1, 0, 0};
        cases.push_back(c);
    }
    {
        DeckCase c{"continuation marker differing in its first character", "", {}, {}};
        c.text = SmallLine({"GRID", "1", "8", "2.", "90.", "5."}) +
                 SmallLine({"CORD2C", "8", "", "0.", "0.", "0.", "0.", "0.", "1."}, "CORD1") +
                 SmallLine({"+ORD1", "1.", "0.", "0."});
        c.nodes = {{1, {0, 2, 5}}};
        cases.push_back(c);
    }
    {
        DeckCase c{"free-field line ending in its own marker", "", {}, {}};
        c.text = "GRID,1,5,1.,2.,3.\nCORD2R, 5, , 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, +C1,\n+C1, 1.0, 0.0, 0.0\n";
        c.nodes = {{1, {1, 2, 3}}};
        cases.push_back(c);
    }
    // A free-field line ending in a comma: after a full line the next line's
    // blank marker, however indented, is no datum; after a short one the
    // next line goes on with it and the marker place stays the card's.
    // System 755 has its z axis along basic -z and its x axis along basic y.
    {
        DeckCase c{"free-field line ending in a comma, then an indented blank marker", "", {}, {}};
        c.text = "GRID,1,755,1.,2.,3.\ncord2r, 755, , 0., 0., 0., 0., 0., -1.,\n      , 0., 1., 0.\n";
        c.nodes = {{1, {2, 1, -3}}};
        cases.push_back(c);
    }
    {
        DeckCase c{"free-field short line ending in a comma, then its marker", "", {}, {}};
        c.text = "GRID,1,5,1.,2.,3.\nCORD2R,5,,0.,0.,0.,\n0.,0.,-1.,+C1\n+C1,0.,1.,0.\n";
        c.nodes = {{1, {2, 1, -3}}};
        cases.push_back(c);
    }
    {
        DeckCase c{"free-field card ending in a comma before comment lines", "", {}, {}};
        c.text = kUnitCubeGrids + "CHEXA,1,1,1,2,3,4,5,6,+\n+,7,8,\n$CHEXA,2,1,1,2,3,4,5,6,+\n$+,7,8\n"
                                  "GRID,9,,2.,0.,0.\n";
        c.nodes = {{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {1, 1, 0}}, {4, {0, 1, 0}}, {5, {0, 0, 1}},
                   {6, {1, 0, 1}}, {7, {1, 1, 1}}, {8, {0, 1, 1}}, {9, {2, 0, 0}}};
        c.elements = {{1, {4, 1, 8, 5, 3, 2, 7, 6}}};
        cases.push_back(c);
    }
    {
        DeckCase c{"continuation markers of another case", "", {}, {}};
        c.text = SmallLine({"GRID", "1", "8", "2.", "90.", "5."}) +
                 SmallLine({"CORD2C", "8", "", "0.", "0.", "0.", "0.", "0.", "1."}, "+c8") +
                 SmallLine({"+C8", "1.", "0.", "0."});
        c.nodes = {{1, {0, 2, 5}}};
        cases.push_back(c);
    }
    {
        DeckCase c{"small-field table ending in ENDT", "", {}, {}};
        c.text = kTetGrids + SmallLine({"TABLEM2", "3", "0."}, "+T1") +
                 SmallLine({"+T1", "0.", "1.", "100.", "2.", "ENDT"});
        c.nodes = kTetPoints;
        cases.push_back(c);
    }
    {
        DeckCase c{"SUBCASE with an equal sign", "", {}, {}};
        c.text = "SOL 101\nCEND\nSUBCASE = 1\n  LOAD = 2\nSUBCASE=2\nBEGIN BULK\n" + kTetGrids + "ENDDATA\n";
        c.nodes = kTetPoints;
        cases.push_back(c);
    }
    // Refusals: the deck's line and the cause.
    cases.push_back({"unreadable grid field", kTetGrids + SmallLine({"GRID", "5", "", "1.", "x2."}), {}, {},
                     "field 5 (\"x2.\") is not a number", 5});
    cases.push_back({"grid in an undefined system", kTetGrids + SmallLine({"GRID", "5", "9", "1.", "0.", "0."}), {}, {},
                     "grid 5 is given in coordinate system 9, which the deck does not define", 5});
    cases.push_back({"grid with its displacements in an undefined system",
                     kTetGrids + SmallLine({"GRID", "5", "", "1.", "0.", "0.", "4"}), {}, {},
                     "grid 5 has its displacements in coordinate system 4", 5});
    cases.push_back({"system with degenerate axes",
                     kTetGrids + "CORD2R,3,,1.,1.,1.,1.,1.,1.,\n,2.,0.,0.\nGRID,5,3,1.,0.,0.\n", {}, {},
                     "coordinate system 3 has degenerate axes", 5});
    cases.push_back({"system on an undefined system", kTetGrids + "CORD2R,3,2,0.,0.,0.,0.,0.,1.,\n,1.,0.,0.\n", {},
                     {}, "coordinate system 3 is given in coordinate system 2", 5});
    cases.push_back({"systems defined on each other",
                     "CORD2R,3,2,0.,0.,0.,0.,0.,1.,\n,1.,0.,0.\nCORD2R,2,3,0.,0.,0.,0.,0.,1.,\n,1.,0.,0.\n", {}, {},
                     "coordinate system 2 is defined through itself", 3});
    cases.push_back({"system through a missing grid", kTetGrids + "CORD1R,3,1,4,12\n", {}, {},
                     "coordinate system 3 is defined by grid 12", 5});
    cases.push_back({"replication line", kTetGrids + "GRID,5,,1.,1.,1.\n=,*1,,=,=,*1.\n", {}, {},
                     "replication lines", 6});
    cases.push_back({"continuation line of no card",
                     kTetGrids + SmallLine({"SPC1", "1", "123", "1", "2", "3", "4", "5", "6"}, "+SP1A") +
                         SmallLine({"+SP1B", "7"}) + "CTETRA,1,1,1,2,3,4\n",
                     {}, {}, "a continuation line that continues no card", 6});
    // A padded first line keeps its blank fields: the continuation's grids
    // are the seventh and eighth, the third to sixth are missing.
    cases.push_back({"small-field CTETRA whose grids go on after blank fields",
                     kTetGrids + SmallLine({"CTETRA", "1", "1", "1", "2"}, "+C1") + "$ one\n" +
                         SmallLine({"+C1", "3", "4"}),
                     {}, {}, "2 grids where CTETRA needs 4", 5});
    // Read with their corners only, these lost the mid-side grids they give.
    cases.push_back({"tetrahedron with some of its mid-side grids",
                     kTetGrids + "GRID,5,,.5,0.,0.\nGRID,6,,.5,.5,0.\nCTETRA,1,1,1,2,3,4,5,,6\n", {}, {},
                     "the CTETRA gives 2 of its 6 mid-side grids", 7});
    cases.push_back({"hexahedron with one mid-side grid", kUnitCubeGrids + "CHEXA,1,1,1,2,3,4,5,6,\n,7,8,9\n", {}, {},
                     "the CHEXA gives 1 of its 12 mid-side grids", 9});
    // The executive control was kept on to the end of the deck, bulk data and all.
    cases.push_back({"executive control without CEND", "SOL 101\nTITLE = t\nBEGIN BULK\n" + kTetGrids + "ENDDATA\n",
                     {}, {}, "ends in no CEND", 3});
    cases.push_back({"superelement bulk data",
                     "SOL 101\nCEND\nBEGIN BULK\n" + kTetGrids + "BEGIN SUPER=2\nGRID,11,,0.,0.,0.\nENDDATA\n", {}, {},
                     "superelement bulk data (BEGIN SUPER) is not read", 8});
    return cases;
}

TEST(NastranUserDecks, ReadToTheRightModelOrRefusedWithTheCause)
{
    DeckFiles files;
    for (const DeckCase& c : Cases()) {
        SCOPED_TRACE(c.title);
        const String path = files.Write("deck.bdf", c.text);
        FemModel model;
        if (c.error) {
            try {
                TranslateNastranDeck(model, path, 0, 0);
                ADD_FAILURE() << "read without an error";
            } catch (const FileIterator::NumValuesExc& error) {
                const std::string message = error.what();
                EXPECT_NE(message.find(std::string("deck.bdf, line ") + std::to_string(c.errorLine) + ":"),
                          std::string::npos)
                    << message;
                EXPECT_NE(message.find(c.error), std::string::npos) << message;
            }
            continue;
        }
        ASSERT_NO_THROW(TranslateNastranDeck(model, path, 0, 0));
        double size = 1.0;
        for (const auto& [id, p] : c.nodes)
            size = std::max({size, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
        EXPECT_EQ(model.nodes.Count(), static_cast<int>(c.nodes.size()));
        for (const auto& [id, p] : c.nodes) {
            SCOPED_TRACE(id);
            const FemModel::Node* node = model.nodes.Find(id);
            ASSERT_NE(node, nullptr);
            EXPECT_NEAR(node->position.x, p.x, 1e-9 * size);
            EXPECT_NEAR(node->position.y, p.y, 1e-9 * size);
            EXPECT_NEAR(node->position.z, p.z, 1e-9 * size);
        }
        EXPECT_EQ(model.elems.Count(), static_cast<int>(c.elements.size()));
        for (const auto& [id, nodes] : c.elements) {
            const FemModel::Elem* elem = model.elems.Find(id);
            ASSERT_NE(elem, nullptr) << id;
            EXPECT_EQ(Ids(elem->nodes), nodes) << id;
        }
    }
}

TEST(NastranUserDecks, SubcaseIdsWithEqualSigns)
{
    DeckFiles files;
    const String path = files.Write(
        "deck.bdf", "SOL 101\nCEND\nSUBCASE = 4\n  LOAD = 2\nSUBCASE=7\nBEGIN BULK\n" + kTetGrids + "ENDDATA\n");
    FemModel model;
    ASSERT_NO_THROW(TranslateNastranDeck(model, path, 0, 0));
    ASSERT_EQ(model.loadSteps.Count(), 3);
    EXPECT_EQ(model.loadSteps[1].attrs->GetInt("nastran_subcase_id"), 4);
    EXPECT_EQ(model.loadSteps[2].attrs->GetInt("nastran_subcase_id"), 7);
}

TEST(NastranUserDecks, CaseControlLinesStayInTheCaseControl)
{
    DeckFiles files;
    const String path = files.Write("deck.bdf", "SOL 101\nCEND\nTITLE = t\nPARAM POST 0\nSTRESS = ALL\n"
                                                "SUBCASE 1\n  PARAM,LGDISP,1\n  FLUX = A\nBEGIN BULK\n" +
                                                    kTetGrids + "PARAM,AUTOSPC,YES\nENDDATA\n");
    FemModel model;
    ASSERT_NO_THROW(TranslateNastranDeck(model, path, 0, 0));
    std::ostringstream out;
    ASSERT_TRUE(WriteNastranDeck(out, model, NastranOutOptions(), 2));
    const std::string deck = out.str();
    const std::size_t bulk = deck.find("BEGIN BULK");
    ASSERT_NE(bulk, std::string::npos) << deck;
    for (const char* line : {"PARAM POST 0", "STRESS = ALL", "  PARAM,LGDISP,1", "  FLUX = A"}) {
        const std::size_t at = deck.find(line);
        EXPECT_LT(at, bulk) << line << "\n" << deck;
    }
    const std::size_t bulkParam = deck.find("PARAM,AUTOSPC,YES");
    EXPECT_NE(bulkParam, std::string::npos);
    EXPECT_GT(bulkParam, bulk);
}

TEST(NastranUserDecks, CommentBeforeTheNextCardStaysItsComment)
{
    // A comment after a card that is no continuation names the next card.
    std::istringstream in(SmallLine({"GRID", "1", "", "0.", "0.", "0."}, "+G1") + "$ Set: corner\n" +
                          "SET1,1,1\n");
    auto top = MakeBulkDataIterator(in);
    top->ReadCard();
    top->Fields(-1);
    top->ReadCard();
    String name, comment;
    EXPECT_EQ(top->CardName(name), "SET1");
    EXPECT_EQ(top->LastComment(comment), "$ Set: corner");
}

// Kept lines go back where they were read: case-control lines (words joined
// to their "=" or not) before the bulk data, each kept card's continuation
// right after its first line, in small and free field, written twice over.
TEST(NastranUserDecks, KeptLinesStayInTheirPlace)
{
    const std::string deck =
        "SOL 101\nCEND\nSUPER = ALL\nSTRESS=ALL\nSUBCASE=1\n  LOAD=2\nBEGIN BULK\n" + kTetGrids +
        "CTETRA,1,1,1,2,3,4\nPSOLID,1,1\n"
        "MAT1,1,2.0E5,,0.3,7.8E-9,1.2E-5,20.,,+M1\n+M1,100.,100.\n" +
        SmallLine({"PSHELL", "2", "1", "0.5", "1", "", "1"}) + SmallLine({"+", "0.833", "0."}) +
        "PSHELL,3,1,0.5,1,,1,,,\n,0.833,0.\n" +
        SmallLine({"PBUSH", "4", "K", "100.", "100.", "100."}, "+PB") +
        SmallLine({"+PB", "RCV", "1.", "1.", "1.", "1."}) +
        SmallLine({"NLPARM", "1", "10", "", "AUTO", "5", "25", "PW", "YES"}, "+NL1") +
        SmallLine({"+NL1", "0.001", "1.-7", "1.-3"}) + "FORCE,2,4,,1.,0.,0.,1.\nENDDATA\n";
    const std::vector<std::string> caseControl = {"SUPER = ALL", "STRESS=ALL"};
    const std::vector<std::pair<std::string, std::string>> cards = {
        {"MAT1,1,2.0E5,,0.3,7.8E-9,1.2E-5,20.,,+M1", "+M1,100.,100."},
        {SmallLine({"PSHELL", "2", "1", "0.5", "1", "", "1"}), SmallLine({"+", "0.833", "0."})},
        {"PSHELL,3,1,0.5,1,,1,,,", ",0.833,0."},
        {SmallLine({"PBUSH", "4", "K", "100.", "100.", "100."}, "+PB"),
         SmallLine({"+PB", "RCV", "1.", "1.", "1.", "1."})},
        {SmallLine({"NLPARM", "1", "10", "", "AUTO", "5", "25", "PW", "YES"}, "+NL1"),
         SmallLine({"+NL1", "0.001", "1.-7", "1.-3"})},
    };
    auto trimmed = [](std::string line) {
        while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
            line.pop_back();
        return line;
    };
    DeckFiles files;
    String path = files.Write("deck.bdf", deck);
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        FemModel model;
        ASSERT_NO_THROW(TranslateNastranDeck(model, path, 0, 0));
        std::ostringstream out;
        ASSERT_TRUE(WriteNastranDeck(out, model, NastranOutOptions(), 2));
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);)
            lines.push_back(trimmed(line));
        const auto at = [&](const std::string& line) {
            return std::find(lines.begin(), lines.end(), trimmed(line)) - lines.begin();
        };
        const auto bulk = at("BEGIN BULK");
        ASSERT_LT(bulk, static_cast<long>(lines.size())) << out.str();
        for (const std::string& line : caseControl)
            EXPECT_LT(at(line), bulk) << line << "\n" << out.str();
        for (const auto& [first, next] : cards) {
            const auto where = at(first);
            ASSERT_LT(where + 1, static_cast<long>(lines.size())) << first << "\n" << out.str();
            EXPECT_GT(where, bulk) << first;
            EXPECT_EQ(lines[where + 1], trimmed(next)) << first << "\n" << out.str();
        }
        path = files.Write("written.bdf", out.str());
    }
}

// Decks of solids without a PSOLID: the section made for them is written on
// an id no kept property card has, named by every solid element, so that the
// deck reads back to the same section on the same elements.
TEST(NastranUserDecks, SolidSectionOfADeckWithoutPsolid)
{
    // The gravity load of the whole model gives the section of all elements.
    const std::string material = "MAT1,1,2.0E5,,0.3\nGRAV,5,,9.81,0.,0.,-1.\n";
    const struct {
        const char* title;
        std::string bulk;
        std::vector<int> keptIds;    // ids of the deck's own property cards
    } cases[] = {
        {"shell property on the solids' id",
         kTetGrids + "CTETRA,1,1,1,2,3,4\nCQUAD4,2,1,1,2,3,4\nPSHELL,1,1,0.5\n" + material, {1}},
        {"bar property on the material's id, solids on another",
         kTetGrids + "CTETRA,1,2,1,2,3,4\nCBAR,2,1,1,2,0.,0.,1.\nPBAR,1,1,1.0\n" + material, {1}},
        {"solids naming two missing properties",
         kTetGrids + "GRID,5,,1.,1.,1.\nCTETRA,1,3,1,2,3,4\nCTETRA,2,4,2,3,4,5\n" + material, {}},
        {"large-field shell property on the solids' id",
         kTetGrids + "CTETRA,1,7,1,2,3,4\nCQUAD4,2,7,1,2,3,4\n" +
             String::Format("%-8s%16s%16s%16s\n", "PSHELL*", "7", "1", "0.5").CStr() + material, {7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        DeckFiles files;
        const String path = files.Write("deck.bdf", "SOL 101\nCEND\nBEGIN BULK\n" + c.bulk + "ENDDATA\n");
        FemModel first;
        ASSERT_NO_THROW(TranslateNastranDeck(first, path, 0, 0));
        ASSERT_EQ(first.sections.Count(), 1);
        std::ostringstream out;
        ASSERT_TRUE(WriteNastranDeck(out, first, NastranOutOptions(), 2));
        const String written = files.Write("written.bdf", out.str());
        FemModel second;
        ASSERT_NO_THROW(TranslateNastranDeck(second, written, 0, 0)) << out.str();
        ASSERT_EQ(second.sections.Count(), 1) << out.str();
        const auto section = *second.sections.begin();
        EXPECT_EQ(section.value.matId, 1);
        for (int kept : c.keptIds)
            EXPECT_NE(section.key, kept) << out.str();
        ASSERT_EQ(second.elems.Count(), first.elems.Count());
        for (const auto entry : second.elems)
            EXPECT_EQ(entry.value.propId, section.key) << entry.key << "\n" << out.str();
        if (first.attrs.Has("PNATIVE")) {
            ASSERT_TRUE(second.attrs.Has("PNATIVE"));
            EXPECT_EQ(Lines(first.attrs.GetStringList("PNATIVE")), Lines(second.attrs.GetStringList("PNATIVE")));
        }
    }
}

// A condition on nodes as the deck gives it, whatever card it came from:
// type, set id, components, the nodes it holds and its values by node (one
// value for all of them at node 0).
using NodeCondition = std::tuple<int, int, std::uint32_t, std::vector<int>, std::map<int, double>>;

std::vector<NodeCondition> NodeConditions(const FemModel& model)
{
    std::vector<NodeCondition> out;
    for (const auto entry : model.boundConds) {
        const FemModel::BoundCond& bc = entry.value;
        std::vector<int> nodes;
        std::map<int, double> values;
        if (bc.targetKind == FemModel::BoundCond::NodeTarget) {
            nodes.push_back(bc.targetId);
        } else if (bc.targetKind == FemModel::BoundCond::NodeSetTarget) {
            const FemModel::Set* set = model.nodeSets.Find(bc.targetId);
            if (!set)
                continue;
            List<int> members;
            set->GetData(members, true);
            nodes.assign(members.begin(), members.end());
            if (bc.setValueList >= 0 && bc.setValueList < set->distributions.Count()) {
                for (const auto value : set->distributions[bc.setValueList])
                    values[value.key] = value.value;
            }
        } else {
            continue;
        }
        // A pressure is a load of faces, compared face by face: a PLOAD set
        // comes back as faces of PLOAD4 cards.
        if (bc.type == 10 || bc.type == 11)
            continue;
        if (values.empty())
            values[0] = bc.value;
        std::sort(nodes.begin(), nodes.end());
        const int setId = bc.attrs && bc.attrs->Has("nas_sid") ? bc.attrs->GetInt("nas_sid") : 0;
        out.emplace_back(bc.type, setId, bc.components, nodes, values);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The kept fields of every native element, blank fields at the end left out.
std::map<int, std::vector<std::string>> NativeFields(const FemModel& model)
{
    std::map<int, std::vector<std::string>> out;
    for (const auto entry : model.nativeElems) {
        if (!entry.value.attrs || !entry.value.attrs->Has("native_element_fields"))
            continue;
        std::vector<std::string> fields = Lines(entry.value.attrs->GetStringList("native_element_fields"));
        while (!fields.empty() && fields.back().empty())
            fields.pop_back();
        // The element id may move on writing; its fields may not.
        if (!fields.empty())
            fields.erase(fields.begin());
        out[entry.key] = fields;
    }
    return out;
}

// Every pair's name, surfaces and surface ids.
std::map<std::string, std::vector<std::string>> Pairs(const FemModel& model)
{
    std::map<std::string, std::vector<std::string>> out;
    for (const auto* table : {&model.contactPairs, &model.ties}) {
        for (const auto entry : *table) {
            std::vector<std::string>& pair = out[entry.key.CStr()];
            for (const String& name : entry.value.firstSurfaces)
                pair.push_back(name.CStr());
            pair.push_back("|");
            for (const String& name : entry.value.secondSurfaces)
                pair.push_back(name.CStr());
        }
    }
    return out;
}

// The decks of the test data (the box decks, the decks of the tests above
// and those of the deck reader's fuzz corpus that read and write), read,
// written and read again: the same mesh, kept text and native fields, every
// condition on the same nodes, the same contact pairs; for all but the
// corpus decks (some made to show how sections and output requests are
// written anew) the same sections and subcase text.
TEST(NastranUserDecks, RoundTripOfTheTestDecks)
{
    DeckFiles files;
    std::vector<std::pair<std::string, String>> decks;
    for (const char* name : {"box_free.bdf", "box_small.bdf", "box_large.bdf"})
        decks.emplace_back(name, String(ZORVA3D_TEST_DATA) + "/" + name);
    for (const DeckCase& c : Cases()) {
        if (!c.error)
            decks.emplace_back(c.title, files.Write(std::string("case") + std::to_string(decks.size()) + ".bdf",
                                                    c.text));
    }
    const std::filesystem::path corpus = std::filesystem::path(ZORVA3D_TEST_DATA) / "../../../../fuzz/corpus/NastranDeck";
    std::vector<std::filesystem::path> corpusDecks;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
        corpusDecks.push_back(entry.path());
    std::sort(corpusDecks.begin(), corpusDecks.end());
    ASSERT_FALSE(corpusDecks.empty()) << corpus;
    const std::size_t firstCorpusDeck = decks.size();
    for (const std::filesystem::path& path : corpusDecks) {
        // A corpus deck the reader or the writer refuses has no round trip.
        FemModel model;
        std::ostringstream out;
        try {
            TranslateNastranDeck(model, String(path.string().c_str()), 0, 0);
            WriteNastranDeck(out, model, NastranOutOptions(), 2);
        } catch (const std::exception&) {
            continue;
        }
        decks.emplace_back(path.filename().string(), String(path.string().c_str()));
    }
    for (std::size_t deck = 0; deck < decks.size(); ++deck) {
        const auto& [title, path] = decks[deck];
        const bool fromCorpus = deck >= firstCorpusDeck;
        SCOPED_TRACE(title);
        FemModel first;
        ASSERT_NO_THROW(TranslateNastranDeck(first, path, 0, 0));
        const FemModel original = first;
        std::ostringstream out;
        ASSERT_TRUE(WriteNastranDeck(out, first, NastranOutOptions(), 2));
        const String written = files.Write("written.bdf", out.str());
        FemModel second;
        ASSERT_NO_THROW(TranslateNastranDeck(second, written, 0, 0)) << out.str();
        ASSERT_EQ(original.nodes.Count(), second.nodes.Count());
        for (const auto entry : original.nodes) {
            const FemModel::Node* node = second.nodes.Find(entry.key);
            ASSERT_NE(node, nullptr) << entry.key;
            EXPECT_NEAR((node->position - entry.value.position).Length(), 0.0,
                        1e-6 * std::max(1.0, entry.value.position.Length()));
        }
        ASSERT_EQ(original.elems.Count(), second.elems.Count());
        for (const auto entry : original.elems) {
            const FemModel::Elem* elem = second.elems.Find(entry.key);
            ASSERT_NE(elem, nullptr) << entry.key;
            EXPECT_EQ(elem->type, entry.value.type);
            if (!fromCorpus) {
                EXPECT_EQ(elem->propId, entry.value.propId);
            }
            EXPECT_EQ(Ids(elem->nodes), Ids(entry.value.nodes)) << entry.key;
        }
        if (!fromCorpus) {
            ASSERT_EQ(original.sections.Count(), second.sections.Count());
            for (const auto entry : original.sections) {
                const FemModel::Section* section = second.sections.Find(entry.key);
                ASSERT_NE(section, nullptr) << entry.key;
                EXPECT_EQ(section->matId, entry.value.matId);
            }
        }
        // Every line kept in a section of the model comes back in it.
        for (const char* key : {"BEGINBULK", "GRID", "ELEMENT", "PSOLID", "PNATIVE", "MNATIVE", "CORD", "BULKDATA"}) {
            if (!original.attrs.Has(key))
                continue;
            ASSERT_TRUE(second.attrs.Has(key)) << key;
            EXPECT_EQ(Lines(original.attrs.GetStringList(key)), Lines(second.attrs.GetStringList(key))) << key;
        }
        EXPECT_EQ(NativeFields(original), NativeFields(second)) << out.str();
        EXPECT_EQ(NodeConditions(original), NodeConditions(second)) << out.str();
        EXPECT_EQ(FacePressures(original), FacePressures(second)) << out.str();
        EXPECT_EQ(Pairs(original), Pairs(second)) << out.str();
        for (int step = 1; !fromCorpus && step < original.loadSteps.Count() && step < second.loadSteps.Count();
             ++step) {
            const FemModel::LoadStep& before = original.loadSteps[step];
            if (!before.attrs || !before.attrs->Has("SUBCASE"))
                continue;
            const FemModel::LoadStep& after = second.loadSteps[step];
            ASSERT_TRUE(after.attrs && after.attrs->Has("SUBCASE")) << step;
            const List<String>& kept = after.attrs->GetStringList("SUBCASE");
            for (const String& line : before.attrs->GetStringList("SUBCASE")) {
                bool found = false;
                for (const String& again : kept)
                    found = found || again == line;
                EXPECT_TRUE(found) << line.CStr();
            }
        }
    }
}

} // namespace
} // namespace ZTools
