#include "base/tests/WarningCapture.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranDeckWriter.h"
#include "solvers/nastran/tests/NastranDeckFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace ZTools {
namespace {

List<int> MakeIds(std::initializer_list<int> values)
{
    List<int> ids;
    for (int value : values)
        ids.Append(value);
    return ids;
}

// Grids 1 to 20 on a line.
std::string LineGrids()
{
    std::string text;
    for (int id = 1; id <= 20; ++id)
        text += "GRID," + std::to_string(id) + ",," + std::to_string(id) + ".,0.,0.\n";
    return text;
}

List<int> Members(const FemModel::Set& set)
{
    List<int> ids;
    set.GetData(ids, true);
    return ids;
}

std::vector<int> Sorted(const FemModel::Set& set)
{
    std::vector<int> ids;
    for (int id : Members(set))
        ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

const FemModel::Set* NodeSetNamed(const FemModel& model, const String& name)
{
    for (const auto entry : model.nodeSets) {
        if (entry.value.name == name)
            return &entry.value;
    }
    return nullptr;
}

const FemModel::Set* ElemSetNamed(const FemModel& model, const String& name)
{
    for (const auto entry : model.elemSets) {
        if (entry.value.name == name)
            return &entry.value;
    }
    return nullptr;
}

TEST(NastranSets, BulkSetCards)
{
    struct Row {
        std::string card;
        const char* name;
        std::vector<int> members;
        bool ordered;
    };
    const Row rows[] = {
        {"SET1,5,10,11\n", "set_5", {10, 11}, false},
        {"SET1,5,10,THRU,14\n", "set_5", {10, 11, 12, 13, 14}, false},
        // A range past the model's grids stops at the highest grid.
        {"SET1,6,18,THRU,2000000000\n", "set_6", {18, 19, 20}, false},
        {"SET1,6,18,THRU,3\n", "set_6", {18}, false},
        // A range holds the grids in it, however far apart their ids and
        // wherever in the bulk data they are given.
        {"GRID,1000000,,0.,0.,0.\nSET1,6,18,THRU,2000000000\n", "set_6", {18, 19, 20, 1000000}, false},
        {"SET1,6,18,THRU,30\nGRID,25,,0.,0.,0.\n", "set_6", {18, 19, 20, 25}, false},
        {"GRID,900,,0.,0.,0.\nSET3,9,GRID,2,THRU,1000\n", "set_9",
         {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 900}, false},
        {"$ Set: FRONT_NODES_2\nSET1,7,3,1,2\n", "front_nodes_2", {3, 1, 2}, true},
        {"$ Set: Flange\nSET1,8,4,5\n", "Flange", {4, 5}, false},
        // The name comment belongs to the card right after it only.
        {"$ Set: Flange\nSET1,8,4,5\nSET1,9,6\n", "set_9", {6}, false},
        {"$ Set: Lug\nSET3,9,GRID,4,THRU,6\n", "Lug", {4, 5, 6}, false},
        {"SET3,9,GRID,7,8\n", "set_9", {7, 8}, false},
        // Blank fields are skipped: the members go on after them, in the
        // line or in its continuation.
        {SmallLine({"SET1", "5", "10", "11"}, "+S") + SmallLine({"+S", "12", "13"}), "set_5", {10, 11, 12, 13}, false},
        {SmallLine({"SET1", "5", "", "10", "", "11"}), "set_5", {10, 11}, false},
        {SmallLine({"SET3", "9", "GRID", "7"}, "+T") + SmallLine({"+T", "", "8"}), "set_9", {7, 8}, false},
        {"SET1,5,10,,11\n", "set_5", {10, 11}, false},
        {"SET1,5,10,11,,,,,,\n,12,13\n", "set_5", {10, 11, 12, 13}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.card);
        DeckFiles files;
        FemModel model;
        ASSERT_TRUE(TranslateNastranDeck(model, files.Write("sets.bdf", LineGrids() + row.card), 0, 0));
        const FemModel::Set* set = NodeSetNamed(model, row.name);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ((set->flags & FemModel::Set::Ordered) != 0, row.ordered);
        std::vector<int> ids;
        for (int id : Members(*set))
            ids.push_back(id);
        if (!row.ordered)
            std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, row.members);
    }
}

TEST(NastranSets, Set1OfIdsThatAreNotGridsIsWrittenWhole)
{
    struct Row {
        std::string card;
        // The card's lines as the written deck must hold them.
        std::string written;
    };
    const Row rows[] = {
        // Aerodynamic boxes for a spline: a range past the grids.
        {"SET1,60,1,THRU,121\n", "SET1,60,1,THRU,121\n"},
        {SmallLine({"SET1", "61", "1", "THRU", "121"}), SmallLine({"SET1", "61", "1", "THRU", "121"})},
        // Modes a design response names: ids of no grid among grids.
        {"SET1,62,3,25,26\n", "SET1,62,3,25,26\n"},
        {SmallLine({"SET1", "63", "2", "30", "31", "32", "33", "34", "35"}, "+A") + SmallLine({"+A", "36"}),
         SmallLine({"SET1", "63", "2", "30", "31", "32", "33", "34", "35"}, "+A") + SmallLine({"+A", "36"})},
        {"SET1*   64              5               THRU            99\n",
         "SET1*   64              5               THRU            99\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.card);
        DeckFiles files;
        FemModel model;
        ASSERT_TRUE(TranslateNastranDeck(model, files.Write("sets.bdf", LineGrids() + row.card), 0, 0));
        std::ostringstream out;
        ASSERT_TRUE(WriteNastranDeck(out, model, NastranOutOptions(), 1));
        const std::string deck = out.str();
        EXPECT_NE(deck.find(row.written), std::string::npos) << deck;
        // Once only: the set of its grids gets no card of its own.
        const std::string id = row.written.substr(row.written[4] == '*' ? 8 : 5, 2);
        EXPECT_EQ(deck.find("$ Set: set_" + id + "\n"), std::string::npos) << deck;
        // The written deck keeps it so.
        FemModel back;
        ASSERT_TRUE(TranslateNastranDeck(back, files.Write("written.bdf", deck), 0, 0));
        std::ostringstream again;
        ASSERT_TRUE(WriteNastranDeck(again, back, NastranOutOptions(), 1));
        EXPECT_NE(again.str().find(row.written), std::string::npos) << again.str();
    }
}

TEST(NastranSets, ElementSet3AndBadFieldsAreNotNodeSets)
{
    DeckFiles files;
    FemModel model;
    ASSERT_TRUE(TranslateNastranDeck(model, files.Write("elem.bdf", LineGrids() + "SET3,9,ELEM,1,2\n"), 0, 0));
    EXPECT_EQ(NodeSetNamed(model, "set_9"), nullptr);

    FemModel bad;
    EXPECT_THROW(TranslateNastranDeck(bad, files.Write("bad.bdf", LineGrids() + "SET1,5,10,x\n"), 0, 0),
                 FileIterator::NumValuesExc);
    // Blank fields only: no member, not grid 0.
    FemModel empty;
    EXPECT_THROW(TranslateNastranDeck(empty, files.Write("empty.bdf", LineGrids() + "SET1,5,,\n"), 0, 0),
                 FileIterator::NumValuesExc);
}

TEST(NastranSets, CaseControlSetByComment)
{
    DeckFiles files;
    const std::string deck = "SOL 101\nCEND\n$ nodes\nSET 3 = 1, 4 THRU 6, 9\n"
                             "$ Name:Bolt: nodes\nSET 4 = 2 THRU 3\n"
                             "$ elements\nSET 5 = 1\n"
                             "$ elements\nSET 6 = 2 THRU 2000000000\n"
                             "$ nodes\nSET 7 = 19 THRU 2000000000, 3\n"
                             "BEGIN BULK\n" + LineGrids() + "CHEXA,1,1,1,2,3,4,5,6\n,7,8\n"
                             "CHEXA,2,1,9,10,11,12,13,14\n,15,16\nCQUAD4,300000,2,1,2,3,4\nENDDATA\n";
    FemModel model;
    ASSERT_TRUE(TranslateNastranDeck(model, files.Write("cc.bdf", deck), 0, 0));
    const FemModel::Set* nodes = NodeSetNamed(model, "set_3");
    ASSERT_NE(nodes, nullptr);
    EXPECT_EQ(Sorted(*nodes), (std::vector<int>{1, 4, 5, 6, 9}));
    const FemModel::Set* named = NodeSetNamed(model, "set_4_Bolt");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(Sorted(*named), (std::vector<int>{2, 3}));
    const FemModel::Set* elems = ElemSetNamed(model, "set_5");
    ASSERT_NE(elems, nullptr);
    EXPECT_EQ(Sorted(*elems), (std::vector<int>{1}));
    // An element range holds the elements the bulk data gives after it, ids
    // above the highest grid too; a range of either kind names no more.
    const FemModel::Set* range = ElemSetNamed(model, "set_6");
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(Sorted(*range), (std::vector<int>{2, 300000}));
    const FemModel::Set* nodeRange = NodeSetNamed(model, "set_7");
    ASSERT_NE(nodeRange, nullptr);
    EXPECT_EQ(Sorted(*nodeRange), (std::vector<int>{3, 19, 20}));
    // No insertion maps a set its comment types: each is named for the
    // warning an insertion gives.
    ASSERT_TRUE(model.attrs.Has("sets_kept_as_read"));
    const List<String>& asRead = model.attrs.GetStringList("sets_kept_as_read");
    ASSERT_EQ(asRead.Count(), 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(std::string(asRead[k].CStr()), "case-control SET " + std::to_string(k + 3) +
                                                     ": typed by its comment, not by the output requests that use it");
    // The lines stay in the case control, where output requests name them.
    std::ostringstream out;
    ASSERT_TRUE(WriteNastranDeck(out, model, NastranOutOptions(), 1));
    EXPECT_NE(out.str().find("SET 3 = 1, 4 THRU 6, 9"), std::string::npos);
}

TEST(NastranSets, CaseControlSetByItsOutputRequests)
{
    DeckFiles files;
    const std::string control = "SET 3 = 1 THRU 10 EXCEPT 4, 5, 12\nOLOAD = 3\n"
                                "SET 4 = 2.5, 3.\nOFREQ = 4\n"
                                "SET 5 = 1,\n 2\nSTRESS(SORT1) = 5\n"
                                "SET 6 = 1 EXCEPT 2\nSPCFORCES = 6\n"
                                "SET 7 = 3\n";
    const std::string deck = "SOL 101\nCEND\nSUBCASE 1\n" + control + "BEGIN BULK\n" + LineGrids() +
                             "CHEXA,1,1,1,2,3,4,5,6\n,7,8\nCHEXA,2,1,9,10,11,12,13,14\n,15,16\nENDDATA\n";
    FemModel model;
    ASSERT_TRUE(TranslateNastranDeck(model, files.Write("cc.bdf", deck), 0, 0));
    // An exception list ends at the first id outside its range.
    const FemModel::Set* grids = NodeSetNamed(model, "case_set_3");
    ASSERT_NE(grids, nullptr);
    EXPECT_EQ(Sorted(*grids), (std::vector<int>{1, 2, 3, 6, 7, 8, 9, 10, 12}));
    const FemModel::Set* elems = ElemSetNamed(model, "case_set_5");
    ASSERT_NE(elems, nullptr);
    EXPECT_EQ(Sorted(*elems), (std::vector<int>{1, 2}));
    EXPECT_EQ(NodeSetNamed(model, "case_set_4"), nullptr);
    // Frequencies name nothing of the mesh; an EXCEPT of no range and a set
    // no request uses are said to stay as read.
    ASSERT_TRUE(model.attrs.Has("sets_kept_as_read"));
    const List<String>& asRead = model.attrs.GetStringList("sets_kept_as_read");
    ASSERT_EQ(asRead.Count(), 2);
    EXPECT_STREQ(asRead[0].CStr(), "case-control SET 6: its EXCEPT follows no THRU range");
    EXPECT_STREQ(asRead[1].CStr(), "case-control SET 7: used by no grid or element output request");
    // Written back, every line is as read and no set becomes a SET1.
    std::ostringstream out;
    ASSERT_TRUE(WriteNastranDeck(out, model, NastranOutOptions(), 2));
    EXPECT_NE(out.str().find(control.substr(0, control.find("SPCFORCES"))), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("SET1"), std::string::npos);
}

FemModel LineModel()
{
    FemModel model;
    for (int id = 1; id <= 20; ++id)
        model.AddNode(id, Trivex(id, 0.0, 0.0), 0);
    return model;
}

TEST(NastranSets, WrittenSetsReadBack)
{
    FemModel model = LineModel();
    model.NodeSet("SET_901").AddMembers(MakeIds({5, 6}), false);
    model.NodeSet("FRONT_NODES_1").AddMembers(MakeIds({3, 2, 1}), true);
    model.NodeSet("all_main_side_nodes").AddMembers(MakeIds({7, 8}), false);
    model.NodeSet("SET_950").AddMembers(MakeIds({9}), false);
    model.NodeSet("Flange").AddMembers(MakeIds({10, 11}), false);
    model.NodeSet("force_1").AddMembers(MakeIds({12}), false);
    model.NodeSet("far").AddMembers(MakeIds({500}), false);
    std::ostringstream out;
    ASSERT_TRUE(WriteNastranDeck(out, model, NastranOutOptions(), 1));
    const std::string text = out.str();
    EXPECT_NE(text.find("$ Set: SET_950\nSET1         950       9\n"), std::string::npos);
    EXPECT_NE(text.find("$ Set: front_nodes_1\nSET1        "), std::string::npos);
    // Every SET1 id once, whichever set took it first.
    std::set<std::string> ids;
    int cards = 0;
    for (size_t at = text.find("\nSET1    "); at != std::string::npos; at = text.find("\nSET1    ", at + 1)) {
        ids.insert(text.substr(at + 9, 8));
        ++cards;
    }
    EXPECT_EQ(cards, 5);
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(text.find("force_1"), std::string::npos);
    EXPECT_EQ(text.find("$ Set: far"), std::string::npos);

    DeckFiles files;
    FemModel back;
    ASSERT_TRUE(TranslateNastranDeck(back, files.Write("back.bdf", text), 0, 0));
    for (const char* name : {"SET_901", "front_nodes_1", "all_main_side_nodes", "SET_950", "Flange"}) {
        SCOPED_TRACE(name);
        const FemModel::Set* set = NodeSetNamed(back, name);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(Sorted(*set), Sorted(*NodeSetNamed(model, String(name).Lower() == "front_nodes_1"
                                                                 ? String("FRONT_NODES_1")
                                                                 : String(name))));
    }
    EXPECT_EQ(Members(*NodeSetNamed(back, "front_nodes_1"))[0], 1);
}

TEST(NastranSets, CaseControlSetsOfTheCrack)
{
    FemModel model = LineModel();
    List<int> many;
    for (int id = 1; id <= 20; ++id)
        many.Append(id);
    model.NodeSet("local_cracked_nodes").AddMembers(many, false);
    NastranOutOptions options;
    options.output_nset = 1;
    options.cface_contact = true;
    std::ostringstream out;
    ASSERT_TRUE(WriteNastranDeck(out, model, options, 1));
    const std::string text = out.str();
    const size_t local = text.find("$ Set: all cracked submodel nodes\nSET ");
    ASSERT_NE(local, std::string::npos);
    const size_t list = text.find(" = ", local);
    const size_t end = text.find("$ Set:", list);
    std::string ids = text.substr(list + 3, end - list - 3);
    // Wrapped lines go on after one blank and stay short.
    EXPECT_NE(ids.find(", \n "), std::string::npos);
    std::string joined;
    std::istringstream lines(ids);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size() + (joined.empty() ? 10 : 0), 66u) << line;
        joined += line;
    }
    EXPECT_EQ(joined, "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,  16, 17, 18, 19, 20");
    // No pair set: the crack-surface SET is written empty all the same.
    const size_t pairs = text.find("$ Set: all crack surface nodes\nSET ");
    ASSERT_NE(pairs, std::string::npos);
    const size_t setLine = text.find('\n', pairs) + 1;
    const std::string line = text.substr(setLine, text.find('\n', setLine) - setLine);
    EXPECT_EQ(line.substr(line.size() - 3), " = ");
    EXPECT_LT(pairs, text.find("BEGIN BULK"));
}

// The user's displacement request of a case-control SET stays when the set
// holds the nodes the analysis reads (the output set's); one that lacks some
// asks for the output set instead, and the writer says which set it was.
TEST(NastranSets, DisplacementRequestOfTheUsersSet)
{
    struct Row {
        const char* set;
        const char* request;
        bool warned;
    };
    const Row rows[] = {
        {"SET 7 = 1 THRU 6", "  DISPLACEMENT(PRINT,PUNCH) = 7\n", false},
        {"SET 7 = 1, 2, 9", "  DISPLACEMENT(PRINT,PUNCH) = ", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.set);
        DeckFiles files;
        const std::string deck = std::string("SOL 101\nCEND\nSUBCASE 1\n") + row.set +
                                 "\n  DISPLACEMENT(PRINT) = 7\nBEGIN BULK\n" + LineGrids() + "ENDDATA\n";
        FemModel model;
        ASSERT_TRUE(TranslateNastranDeck(model, files.Write("disp.bdf", deck), 0, 0));
        model.NodeSet("local_cracked_nodes").AddMembers(MakeIds({2, 3, 5}), false);
        NastranOutOptions options;
        options.output_nset = 1;
        WarningCapture warnings;
        std::ostringstream out;
        ASSERT_TRUE(WriteNastranDeck(out, model, options, 1));
        const std::string text = out.str();
        const std::string subcase = text.substr(text.find("SUBCASE 1\n"));
        EXPECT_NE(subcase.find(row.request), std::string::npos) << subcase;
        // One displacement request in the subcase, the punch request the run reads.
        EXPECT_EQ(subcase.find("DISPLACEMENT", subcase.find("DISPLACEMENT") + 1), std::string::npos) << subcase;
        EXPECT_EQ(Warned(warnings, "asks for SET 7, which lacks nodes"), row.warned);
        if (row.warned) {
            // The output set's id it asks for instead.
            const std::size_t set = text.find("$ Set: all cracked submodel nodes\nSET ");
            ASSERT_NE(set, std::string::npos);
            const std::string id = text.substr(set + 38, text.find(' ', set + 38) - set - 38);
            EXPECT_NE(subcase.find(std::string(row.request) + id + "\n"), std::string::npos) << subcase;
        }
    }
}

// Writing a deck leaves the model as it was: the kept case-control lines
// whose requests the writer edits (above the subcases and in one) are edited
// in the deck only, so a second deck of the model is the first, with the
// same warnings.
TEST(NastranSets, WritingTwiceGivesTheSameDeckAndKeepsTheLinesAsRead)
{
    DeckFiles files;
    const std::string deck = "SOL 101\nCEND\nSET 7 = 1, 2, 9\nDISP = 7\nSUBCASE 1\n"
                             "  DISPLACEMENT(PRINT) = 7\nBEGIN BULK\n" +
                             LineGrids() + "ENDDATA\n";
    FemModel model;
    ASSERT_TRUE(TranslateNastranDeck(model, files.Write("twice.bdf", deck), 0, 0));
    model.NodeSet("local_cracked_nodes").AddMembers(MakeIds({2, 3, 5}), false);
    const auto keptLines = [&model]() {
        std::vector<std::string> lines;
        if (model.attrs.Has("NAS_TITLE"))
            for (const String& line : model.attrs.GetStringList("NAS_TITLE"))
                lines.push_back(line.CStr());
        for (const auto& step : model.loadSteps)
            if (step.attrs && step.attrs->Has("SUBCASE"))
                for (const String& line : step.attrs->GetStringList("SUBCASE"))
                    lines.push_back(line.CStr());
        return lines;
    };
    const std::vector<std::string> asRead = keptLines();
    ASSERT_FALSE(asRead.empty());
    NastranOutOptions options;
    options.output_nset = 1;
    std::string decks[2];
    std::vector<std::string> warned[2];
    for (int pass = 0; pass < 2; ++pass) {
        WarningCapture warnings;
        std::ostringstream out;
        ASSERT_TRUE(WriteNastranDeck(out, model, options, 1));
        decks[pass] = out.str();
        warned[pass] = warnings.Messages();
        EXPECT_EQ(keptLines(), asRead) << "pass " << pass;
    }
    EXPECT_EQ(decks[1], decks[0]);
    EXPECT_EQ(warned[1], warned[0]);
    // Both requests were edited, and said so, each time.
    EXPECT_EQ(std::count_if(warned[1].begin(), warned[1].end(),
                            [](const std::string& m) { return m.find("asks for SET 7, which lacks nodes") != std::string::npos; }),
              2);
}

} // namespace
} // namespace ZTools
