#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranDeckWriter.h"
#include "solvers/nastran/tests/NastranDeckFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace ZTools {
namespace {

std::string Grids()
{
    std::string text;
    for (int id = 1; id <= 10; ++id)
        text += "GRID," + std::to_string(id) + ",," + std::to_string(id) + ".,0.,0.\n";
    return text;
}

FemModel Read(const DeckFiles& files, const std::string& caseControl, const std::string& bulk)
{
    FemModel model;
    const std::string deck = "SOL 101\nCEND\n" + caseControl + "BEGIN BULK\n" + Grids() + bulk + "ENDDATA\n";
    EXPECT_TRUE(TranslateNastranDeck(model, files.Write("deck.bdf", deck), 0, 0));
    return model;
}

const FemModel::BoundCond* Named(const FemModel& model, const std::string& setName)
{
    for (const auto entry : model.boundConds) {
        const FemModel::BoundCond& bc = entry.value;
        if (bc.targetKind != FemModel::BoundCond::NodeSetTarget)
            continue;
        const FemModel::Set* set = model.nodeSets.Find(bc.targetId);
        if (set && std::string(set->name.CStr()) == setName)
            return &bc;
    }
    return nullptr;
}

std::vector<int> SortedMembers(const FemModel& model, const FemModel::BoundCond& bc)
{
    List<int> ids;
    model.nodeSets.Get(bc.targetId).GetData(ids, true);
    std::vector<int> sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

bool StepHas(const FemModel::LoadStep& step, int bcId)
{
    for (int id : step.bcIds) {
        if (id == bcId)
            return true;
    }
    return false;
}

TEST(NastranConstraints, EverySpcTripleWithAGridHolds)
{
    struct Row {
        std::string card;
        // Grid to its value in z.
        std::map<int, double> z;
    };
    const Row rows[] = {
        // The second value field blank or absent: 0.
        {"SPC,100,1,3,,2,3\n", {{1, 0.0}, {2, 0.0}}},
        {"SPC,100,1,3,0.5,2,3\n", {{1, 0.5}, {2, 0.0}}},
        {SmallLine({"SPC", "100", "1", "3", "", "2", "3"}), {{1, 0.0}, {2, 0.0}}},
        {SmallLine({"SPC", "100", "1", "3", "0.5", "2", "3", "0.25"}), {{1, 0.5}, {2, 0.25}}},
        // A large-field line stopping after the first components: its value
        // is blank, and the second grid opens the continuation.
        {"SPC*    100             1               3\n*       2               3\n",
         {{1, 0.0}, {2, 0.0}}},
        // A first triple without its grid: the second still holds.
        {"SPC,100,,,,2,3\n", {{2, 0.0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.card);
        DeckFiles files;
        FemModel model = Read(files, "SPC = 100\n", row.card);
        const FemModel back = ReadWrittenDeck(files, model);
        for (const FemModel* read : {static_cast<const FemModel*>(&model), &back}) {
            const FemModel::BoundCond* bc = Named(*read, "SPC_100_z");
            ASSERT_NE(bc, nullptr);
            std::map<int, double> z;
            for (int grid : SortedMembers(*read, *bc))
                z[grid] = bc->fromSetValues ? read->nodeSets.Get(bc->targetId).distributions[bc->setValueList].Get(grid)
                                            : bc->value;
            EXPECT_EQ(z, row.z) << (read == &back ? "written deck" : "deck");
        }
    }
}

TEST(NastranConstraints, Spc1RangeGivesSixUniformConditions)
{
    DeckFiles files;
    WarningCapture warnings;
    const FemModel model = Read(files, "", "SPC1,10,123456,1,THRU,4\n");
    // The solver leaves out a set no subcase selects, and so does the model:
    // said once for the set, not once per direction.
    int said = 0;
    for (const std::string& message : warnings.Messages())
        said += message.find("SPC set 10 is selected by no subcase: its constraints act in no load step") !=
                std::string::npos;
    EXPECT_EQ(said, 1);
    const char* suffixes[] = {"x", "y", "z", "rx", "ry", "rz"};
    const std::uint32_t bits[] = {1, 2, 4, 16, 32, 64};
    for (int d = 0; d < 6; ++d) {
        SCOPED_TRACE(suffixes[d]);
        const FemModel::BoundCond* bc = Named(model, std::string("SPC1_10_") + suffixes[d]);
        ASSERT_NE(bc, nullptr);
        EXPECT_EQ(bc->type, 2);
        EXPECT_EQ(bc->components, bits[d]);
        EXPECT_EQ(bc->value, 0.0);
        EXPECT_EQ(bc->attrs->GetInt("nas_sid"), 10);
        EXPECT_EQ(SortedMembers(model, *bc), (std::vector<int>{1, 2, 3, 4}));
        for (const FemModel::LoadStep& step : model.loadSteps)
            EXPECT_FALSE(StepHas(step, bc->id));
    }
}

TEST(NastranConstraints, SelectionsCombinationsAndTables)
{
    DeckFiles files;
    const FemModel model = Read(files, "SPC = 10\nLOAD = 20\n",
                                "SPCADD,10,1,2\nSPC,1,1,123,0.\nSPC1,2,3,5,6\nSPC1,3,3,7\n"
                                "SPCD,5,7,13,0.1,8,13,0.2\nLOAD,20,2.,1.,5,0.5,5,1.5,6\n");
    const FemModel::LoadStep& step = model.loadSteps[1];
    EXPECT_EQ(step.spcSetId, 10);
    EXPECT_TRUE(step.spcSets.Contains(1));
    EXPECT_TRUE(step.spcSets.Contains(2));
    EXPECT_EQ(step.loadScale, 2.0);
    // A repeated set of the combination is kept once.
    ASSERT_EQ(step.loadCombination.Count(), 2);
    EXPECT_EQ(step.loadCombination[0].first, 5);
    EXPECT_EQ(step.loadCombination[1].first, 6);

    for (const char* name : {"SPC_1_x", "SPC_1_z", "SPC1_2_z"}) {
        SCOPED_TRACE(name);
        const FemModel::BoundCond* bc = Named(model, name);
        ASSERT_NE(bc, nullptr);
        EXPECT_TRUE(StepHas(step, bc->id));
        EXPECT_FALSE(StepHas(model.loadSteps[0], bc->id));
    }
    const FemModel::BoundCond* unselected = Named(model, "SPC1_3_z");
    ASSERT_NE(unselected, nullptr);
    for (const FemModel::LoadStep& each : model.loadSteps)
        EXPECT_FALSE(StepHas(each, unselected->id));

    // Different values give a table; displacements follow the load selection.
    const FemModel::BoundCond* x = Named(model, "SPCD_5_x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->type, 1);
    const Dict<int, double>& table = model.nodeSets.Get(x->targetId).distributions[x->setValueList];
    EXPECT_EQ(table.Get(7), 0.1);
    EXPECT_EQ(table.Get(8), 0.2);
    EXPECT_TRUE(StepHas(step, x->id));
    EXPECT_NE(Named(model, "SPCD_5_z"), nullptr);
    EXPECT_EQ(Named(model, "SPCD_5_y"), nullptr);
}

TEST(NastranConstraints, ShortCardsAreRefused)
{
    DeckFiles files;
    for (const char* card : {"SPC1,10,1,1,THRU\n", "SPC1,10,1,1,THRU,x\n", "SPC,1,1,12,zero\n"}) {
        SCOPED_TRACE(card);
        FemModel model;
        const std::string deck = "BEGIN BULK\n" + Grids() + card + "ENDDATA\n";
        EXPECT_THROW(TranslateNastranDeck(model, files.Write("short.bdf", deck), 0, 0), FileIterator::NumValuesExc);
    }
}

// Type, set id, components, target members and values of every condition,
// by set id, components and whether it is a displacement (SPCD).
using Condition = std::tuple<int, int, std::uint32_t, std::vector<int>, std::map<int, double>>;
using ConditionKey = std::tuple<int, std::uint32_t, bool>;

std::map<ConditionKey, Condition> Conditions(const FemModel& model)
{
    std::map<ConditionKey, Condition> out;
    for (const auto entry : model.boundConds) {
        const FemModel::BoundCond& bc = entry.value;
        const FemModel::Set& set = model.nodeSets.Get(bc.targetId);
        std::map<int, double> values;
        if (bc.type == 1) {
            for (const auto value : set.distributions[bc.setValueList])
                values[value.key] = value.value;
        } else {
            values[0] = bc.value;
        }
        const ConditionKey key{bc.attrs->GetInt("nas_sid"), bc.components, bc.name.Find(String("SPCD")) >= 0};
        out[key] = {bc.type, bc.attrs->GetInt("nas_sid"), bc.components, SortedMembers(model, bc),
                                values};
    }
    return out;
}

TEST(NastranConstraints, WrittenDeckReadsBackTheSame)
{
    DeckFiles files;
    FemModel model = Read(files, "SPC = 10\nLOAD = 20\n",
                          "SPCADD,10,1,2,3,4,5,6,7,8,9\nSPC,1,1,123,0.\nSPC1,2,3,5,6\n"
                          "SPCD,5,7,13,0.1,8,13,0.2\nLOAD,20,2.,1.,5,0.5,6,1.5,7,+A\n+A,2.5,8\n");
    std::ostringstream out;
    ASSERT_TRUE(WriteNastranDeck(out, model, NastranOutOptions(), 1));
    const std::string text = out.str();
    EXPECT_NE(text.find("SPCD*                  5               7               1"), std::string::npos);
    EXPECT_NE(text.find("SPC*                   1               1               2"), std::string::npos);
    // Eight fields to a line, the continuation mark in column 73.
    const size_t load = text.find("\nLOAD    ");
    ASSERT_NE(load, std::string::npos);
    EXPECT_EQ(text.find('\n', load + 1) - load - 1, 73u);
    EXPECT_EQ(text[load + 73], '+');

    FemModel back;
    ASSERT_TRUE(TranslateNastranDeck(back, files.Write("back.bdf", text), 0, 0));
    EXPECT_EQ(Conditions(back), Conditions(model));
    EXPECT_EQ(back.loadSteps[1].loadCombination.Count(), 4);
    EXPECT_EQ(back.loadSteps[1].spcSets.Count(), 9);
}

// Constraints on scalar points (component 0 or blank) go back to the deck,
// once, beside the grids' constraints of the same cards; a grid without a
// component is said to constrain nothing.
TEST(NastranConstraints, ScalarPointConstraintsGoBackToTheDeck)
{
    DeckFiles files;
    WarningCapture warnings;
    const std::string bulk = "SPOINT,100,101,102\nSPC,1,100,0,0.5\n" +
                             SmallLine({"SPC", "1", "3", "12", "", "101"}) + "SPC1,1,0,102\nSPC,1,4,,0.\n";
    FemModel model = Read(files, "SPC = 1\n", bulk);
    EXPECT_TRUE(Warned(warnings, "SPC on grid 4 names no component (1 to 6); it constrains nothing and is left out"));
    ASSERT_NE(Named(model, "SPC_1_x"), nullptr);
    EXPECT_EQ(SortedMembers(model, *Named(model, "SPC_1_x")), (std::vector<int>{3}));
    std::ostringstream out;
    ASSERT_TRUE(WriteNastranDeck(out, model, NastranOutOptions(), 1));
    const std::string text = out.str();
    const std::vector<std::string> kept = {"\nSPC,1,100,0,0.5\n", "\nSPC,1,101,0,0.\n", "\nSPC1,1,0,102\n"};
    for (const std::string& line : kept)
        EXPECT_NE(text.find(line), std::string::npos) << line << text;

    FemModel back;
    ASSERT_TRUE(TranslateNastranDeck(back, files.Write("back.bdf", text), 0, 0));
    EXPECT_EQ(Conditions(back), Conditions(model));
    std::ostringstream again;
    ASSERT_TRUE(WriteNastranDeck(again, back, NastranOutOptions(), 1));
    for (const std::string& line : kept) {
        const std::size_t at = again.str().find(line);
        ASSERT_NE(at, std::string::npos) << line << again.str();
        EXPECT_EQ(again.str().find(line, at + 1), std::string::npos) << line << again.str();
    }
}

// Scalar and extra points hold grid ids above every grid's: a new node of
// the model (an insertion's) and a point the writer gives a new id pass
// them, or the written deck would hold a GRID and an SPOINT of one id.
TEST(NastranConstraints, NewNodeIdsPassTheScalarPoints)
{
    DeckFiles files;
    FemModel model = Read(files, "SPC = 1\n", "SPOINT,11,THRU,13\nEPOINT* 14\nSPC,1,12,0,0.5\n");
    EXPECT_EQ(HighestNodeIdTaken(model), 14);
    EXPECT_GT(model.NextNodeId(), 14);
    // A point of the deck whose id a node of the model took is written
    // under a new id.
    ASSERT_TRUE(model.nodes.Contains(3));
    model.AddNativeNode(3, Trivex(0.5, 1.0, 0.0));
    std::ostringstream out;
    ASSERT_TRUE(WriteNastranDeck(out, model, NastranOutOptions(), 1));
    const std::string text = out.str();
    for (const char* id : {"11", "12", "13", "14"})
        EXPECT_EQ(text.find(String::Format("GRID*   %16s", id).CStr()), std::string::npos) << id << "\n" << text;
    EXPECT_NE(text.find(String::Format("GRID*   %16s", "15").CStr()), std::string::npos) << text;
    EXPECT_NE(text.find("SPOINT,11,THRU,13\n"), std::string::npos) << text;

    // A deck of bulk data only.
    FemModel bulk;
    ASSERT_TRUE(TranslateNastranDeck(bulk, files.Write("bulk.bdf", "GRID,1,,0.,0.,0.\nSPOINT,30\nENDDATA\n"), 0, 0));
    EXPECT_EQ(HighestNodeIdTaken(bulk), 30);

    // Springs, dampers and masses make scalar points without an SPOINT card:
    // a grid field with component 0 or blank, the point fields of forms 3
    // and 4; in free, small and large field.
    struct Row {
        const char* name;
        const char* bulk;
        int highest;
    };
    const Row rows[] = {
        {"component 0", "CELAS2,21,100.,40,0,3,1\n", 40},
        {"blank component", "CDAMP1,23,7,3,1,50\n", 50},
        {"points only", "CMASS4  22      1.      41      44\n", 44},
        {"large field", "CELAS3* 24              7               60              61\n", 61},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FemModel springs = Read(files, "SPC = 1\n", row.bulk);
        EXPECT_EQ(HighestNodeIdTaken(springs), row.highest);
        EXPECT_GT(springs.NextNodeId(), row.highest);
    }
}

// Continued SPC1 cards whose markers differ in case from the lines that
// repeat them: every grid of the card is constrained, and the written deck
// reads back to the same conditions. The card ended at the first marker of
// another case, the grids after it lost their constraint without a word and
// their lines were written back as cards of their own.
TEST(NastranConstraints, ContinuedCardsOfEveryFormReachEveryGrid)
{
    const struct {
        const char* title;
        std::string bulk;
    } cases[] = {
        {"small field", SmallLine({"SPC1", "10", "3", "1", "2", "3", "4", "5", "6"}, "+SP1a") +
                            SmallLine({"+SP1A", "7", "8", "", "", "", "", "", ""}, "+SP1b") + SmallLine({"+sp1B", "9", "10"})},
        {"large field", std::string(String::Format("%-8s%16s%16s%16s%16s+sp1a\n", "SPC1*", "10", "3", "1", "2").CStr()) +
                            String::Format("%-8s%16s%16s%16s%16s\n", "*SP1A", "3", "4", "5", "6").CStr() +
                            String::Format("%-8s%16s%16s%16s%16s\n", "*", "7", "8", "9", "10").CStr()},
        {"free field", "spc1,10,3,1,2,3,4,5,6,+sp1a\n+SP1A,7,8,9,10\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        DeckFiles files;
        FemModel model = Read(files, "SPC = 10\n", c.bulk);
        const FemModel::BoundCond* bc = Named(model, "SPC1_10_z");
        ASSERT_NE(bc, nullptr);
        EXPECT_EQ(SortedMembers(model, *bc), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        EXPECT_FALSE(model.attrs.Has("BULKDATA")) << "no line of the card is kept as a card of its own";
        std::ostringstream out;
        ASSERT_TRUE(WriteNastranDeck(out, model, NastranOutOptions(), 1));
        FemModel back;
        ASSERT_TRUE(TranslateNastranDeck(back, files.Write("back.bdf", out.str()), 0, 0));
        EXPECT_EQ(Conditions(back), Conditions(model)) << out.str();
    }
}

// The grids of the written deck's cards of a kind: the second large field.
std::vector<int> CardGrids(const std::string& deck, const std::string& card)
{
    std::vector<int> grids;
    std::istringstream lines(deck);
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, 8, card) == 0 && line.size() >= 40)
            grids.push_back(std::stoi(line.substr(24, 16)));
    }
    return grids;
}

// A constraint, force or moment on a grid the deck does not define is said
// to be such, with the deck's line and card; a range may run over ids the
// model lacks, and a blank field names no grid. The written deck has no card
// on such a grid (the solver refused it) and reads back without a word.
TEST(NastranConstraints, GridsTheDeckLacks)
{
    DeckFiles files;
    WarningCapture warnings;
    FemModel model = Read(files, "SPC = 1\nLOAD = 3\n",
                          "SPC,1,99,123,0.\nSPC,1,2,1,0.,98,1,0.\nSPC1,1,3,4,97,5\nSPC1,1,2,8,THRU,20\n"
                          "SPC1,1,1,6,,7\nSPCD,3,95,1,0.1\nFORCE,3,94,0,1.,1.,0.,0.\nFORCE,3,6,0,2.,1.,0.,0.\n"
                          "MOMENT,3,93,0,1.,0.,0.,1.\n");
    const char* const expected[] = {
        "deck.bdf, line 16: SPC on grid 99: the model has no such grid",
        "deck.bdf, line 17: SPC on grid 98: the model has no such grid",
        "deck.bdf, line 18: SPC1 on grid 97: the model has no such grid",
        "deck.bdf, line 21: SPCD on grid 95: the model has no such grid",
        "deck.bdf, line 22: FORCE on grid 94: the model has no such grid",
        "deck.bdf, line 24: MOMENT on grid 93: the model has no such grid",
    };
    for (const char* text : expected) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Warned(warnings, text));
    }
    int said = 0;
    for (const std::string& message : warnings.Messages())
        said += message.find("the model has no such grid") != std::string::npos ? 1 : 0;
    EXPECT_EQ(said, 6);

    std::ostringstream out;
    ASSERT_TRUE(WriteNastranDeck(out, model, NastranOutOptions(), 1));
    const std::string deck = out.str();
    const std::map<std::string, std::vector<int>> written = {
        {"SPC*    ", CardGrids(deck, "SPC*    ")}, {"FORCE*  ", CardGrids(deck, "FORCE*  ")},
        {"MOMENT* ", CardGrids(deck, "MOMENT* ")}, {"SPCD*   ", CardGrids(deck, "SPCD*   ")}};
    for (const auto& [card, grids] : written) {
        SCOPED_TRACE(card);
        for (int grid : grids)
            EXPECT_LE(grid, 10);
    }
    EXPECT_FALSE(written.at("SPC*    ").empty());
    EXPECT_EQ(written.at("FORCE*  "), std::vector<int>{6});
    WarningCapture again;
    FemModel back;
    ASSERT_TRUE(TranslateNastranDeck(back, files.Write("back.bdf", deck), 0, 0));
    EXPECT_FALSE(Warned(again, "the model has no such grid"));
}

// Conditions of a model whose grids are partly gone (as after a remesh), or
// are mid-side nodes the linear elements written leave out: the cards of the
// grids the deck has are written, a condition without any is not and is said
// to be left out.
TEST(NastranConstraints, ConditionsOnGridsTheModelLacksAreLeftOut)
{
    struct Row {
        const char* title;
        int type;               // 2 constraint, 1 constraint table, 5 force, 8 moment
        std::vector<int> set;   // the target set; none: a node target
        int node;
        const char* card;
        std::vector<int> written;
        const char* warning;    // after the condition's name; empty: none
        int order = 0;          // of the elements written of a tetrahedron on
                                // corners 1, 2, 3, 11 and mid-sides 12-17; 0: none
    };
    const Row rows[] = {
        {"constraint, one grid gone", 2, {2, 7}, 0, "SPC*    ", {2}, ""},
        {"constraint table, one grid gone", 1, {1, 7}, 0, "SPC*    ", {1}, ""},
        {"constraint, every grid gone", 2, {7, 8}, 0, "SPC*    ", {}, " not written: its node set gone holds no node of "
                                                                     "the model"},
        {"force, one grid gone", 5, {3, 9}, 0, "FORCE*  ", {3}, ""},
        {"force on a node", 5, {}, 2, "FORCE*  ", {2}, ""},
        {"moment on a node gone", 8, {}, 9, "MOMENT* ", {}, " not written: the model has no node 9"},
        {"constraint on a corner and a mid-side, linear", 2, {2, 12}, 0, "SPC*    ", {2}, "", 1},
        {"constraint table on mid-sides, linear", 1, {12, 13}, 0, "SPC*    ", {}, " not written: its node set gone "
         "holds no node of the deck, the linear elements written leave out the mid-side nodes", 1},
        {"force on mid-sides and a grid gone, linear", 5, {14, 9}, 0, "FORCE*  ", {}, " not written: its node set "
         "gone holds no node of the deck, the linear elements written leave out the mid-side nodes", 1},
        {"moment on a mid-side, linear", 8, {}, 12, "MOMENT* ", {}, " not written: its node 12 is a mid-side node, "
         "which the linear elements written leave out", 1},
        {"force on a mid-side, quadratic", 5, {12}, 0, "FORCE*  ", {12}, "", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        FemModel model;
        for (int id = 1; id <= 3; ++id)
            model.AddNode(id, Trivex(id, 0.0, 0.0), 0);
        if (row.order != 0) {
            for (int id = 11; id <= 17; ++id)
                model.AddNode(id, Trivex(id, 1.0, 0.0), 0);
            model.AddElem(1, 1, FemModel::ElemTet10, List<int>{1, 2, 3, 11, 12, 13, 14, 15, 16, 17});
        }
        int target = row.node;
        int kind = FemModel::BoundCond::NodeTarget;
        if (!row.set.empty()) {
            FemModel::Set& set = model.NodeSet("gone");
            Dict<int, double> table;
            for (int id : row.set) {
                set.AddMember(id);
                table.Set(id, 0.25 * id);
            }
            set.distributions.Append(table);
            target = set.id;
            kind = FemModel::BoundCond::NodeSetTarget;
        }
        const std::uint32_t components = row.type == 8 ? 16u : 1u;
        FemModel::BoundCond& bc = model.MakeBcName(row.type, kind, target, components, String());
        bc.components = components;
        bc.value = 1.0;
        if (row.type == 1) {
            bc.fromSetValues = 1;
            bc.setValueList = 0;
        }
        const std::string name = bc.name.CStr();
        WarningCapture warnings;
        std::ostringstream out;
        NastranOutOptions options;
        if (row.order != 0)
            options.elem_order = row.order;
        ASSERT_TRUE(WriteNastranDeck(out, model, options, 1));
        EXPECT_EQ(CardGrids(out.str(), row.card), row.written) << out.str();
        // No set card without ids: a set of only mid-side nodes beside the
        // linear elements written is left out.
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("SET1    ", 0) == 0) {
                EXPECT_NE(line.find_first_not_of(' ', 16), std::string::npos) << out.str();
            }
        }
        if (*row.warning) {
            EXPECT_TRUE(Warned(warnings, "Condition " + name + row.warning));
        } else {
            EXPECT_FALSE(Warned(warnings, " not written"));
        }
    }
    // A rotation about a grid the model lacks: left out, no longer without a word.
    FemModel model;
    model.AddNode(1, Trivex(0.0, 0.0, 0.0), 0);
    FemModel::BoundCond& spin = model.MakeBcName(24, FemModel::BoundCond::ElemSetTarget, 0);
    spin.attrs.Ensure().SetInt("grid_id", 9);
    const std::string name = spin.name.CStr();
    WarningCapture warnings;
    std::ostringstream out;
    ASSERT_TRUE(WriteNastranDeck(out, model, NastranOutOptions(), 1));
    EXPECT_EQ(out.str().find("RFORCE"), std::string::npos);
    EXPECT_TRUE(Warned(warnings, "Condition " + name + " not written: the model has no node 9"));
}

// The small fields 2 to 9 of a written card's first line, without their blanks.
std::vector<std::string> SmallFields(const std::string& line)
{
    std::vector<std::string> fields;
    for (size_t at = 8; at + 8 <= line.size() && at < 72; at += 8) {
        std::string field = line.substr(at, 8);
        field.erase(0, field.find_first_not_of(' '));
        fields.push_back(field);
    }
    return fields;
}

// What a written deck defines and names: the grids, the constraint and load
// set ids of its cards, and the set ids its combinations and case control select.
struct DeckSets {
    std::set<int> grids;
    std::set<int> spcDefined, loadDefined, spcNamed, loadNamed;
    std::vector<int> conditionGrids; // of the SPC*, SPCD*, FORCE*, MOMENT* and TEMP* cards

    explicit DeckSets(const std::string& deck)
    {
        std::istringstream lines(deck);
        for (std::string line; std::getline(lines, line);) {
            const std::string card = line.substr(0, 8);
            if (card == "GRID*   ")
                grids.insert(std::stoi(line.substr(8, 16)));
            const bool spc = card == "SPC*    ";
            const bool load = card == "SPCD*   " || card == "FORCE*  " || card == "MOMENT* ";
            if (spc || load || card == "TEMP*   ") {
                (spc ? spcDefined : loadDefined).insert(std::stoi(line.substr(8, 16)));
                conditionGrids.push_back(std::stoi(line.substr(24, 16)));
            }
            if (card == "SPCADD  " || card == "LOAD    ") {
                const std::vector<std::string> fields = SmallFields(line);
                (card == "LOAD    " ? loadDefined : spcDefined).insert(std::stoi(fields[0]));
                for (size_t i = card == "LOAD    " ? 3 : 1; i < fields.size(); i += card == "LOAD    " ? 2 : 1)
                    (card == "LOAD    " ? loadNamed : spcNamed).insert(std::stoi(fields[i]));
            }
            if (line.rfind("  SPC = ", 0) == 0)
                spcNamed.insert(std::stoi(line.substr(8)));
            if (line.rfind("  LOAD = ", 0) == 0)
                loadNamed.insert(std::stoi(line.substr(9)));
        }
    }
};

// A written deck names only what it defines: no condition card on a grid it
// has no GRID card for (a mid-side node of the linear elements written, a
// grid the model lacks), and no SPCADD, LOAD or case-control selection of a
// set none of whose cards is written. Sets with cards left keep theirs, and
// a combination keeps its parts that are written.
TEST(NastranConstraints, WrittenDeckNamesOnlyWhatItHolds)
{
    // Corners 1-4, mid-side nodes 5-10.
    const std::string tetra = "CTETRA,1,2,1,2,3,4,5,6,+T\n+T,7,8,9,10\n";
    struct Row {
        const char* title;
        std::string caseControl;
        std::string bulk;
        bool linear;
        std::vector<int> spcGrids;   // of the SPC* and SPCD* cards, in order
        std::vector<int> forceGrids; // of the FORCE* and MOMENT* cards
        std::vector<const char*> present;
        std::vector<const char*> absent;
        std::vector<const char*> warnings; // each after "Condition "
    };
    const Row rows[] = {
        {"linear elements: conditions on mid-side nodes", "SPC = 1\nLOAD = 3\n",
         tetra + "SPC1,1,1,2,5\nSPC1,1,2,6,7\nSPC,1,8,3,0.\nFORCE,3,9,0,1.,1.,0.,0.\nFORCE,3,1,0,2.,0.,1.,0.\n"
                 "MOMENT,3,10,0,1.,0.,0.,1.\nSPCD,3,5,1,0.1,2,1,0.2\n",
         true, {2, 2}, {1}, {"  SPC = 1\n", "  LOAD = 3\n"}, {},
         {"DISP_SPC1_1_y_Y not written: its node set SPC1_1_y holds no node of the deck",
          "DISP_SPC_1_z_Z not written", "MOMENT_moment_2_RZ not written"}},
        {"quadratic elements keep them", "SPC = 1\nLOAD = 3\n",
         tetra + "SPC1,1,1,2,5\nFORCE,3,9,0,1.,1.,0.,0.\nSPCD,3,5,1,0.1\n", false, {5, 2, 5}, {9}, {}, {},
         {}},
        {"selections of emptied sets", "SPC = 2\nLOAD = 4\n", "SPC,2,99,123,0.\nFORCE,4,98,0,1.,1.,0.,0.\n", false,
         {}, {}, {}, {"SPC =", "LOAD ="},
         {"DISP_SPC_2_x_X not written: its node set held no node of the model", "FORCE_force_1_X not written"}},
        {"a constraint set emptied, the load set of its id kept", "SPC = 3\nLOAD = 3\n",
         "SPC1,3,1,99\nFORCE,3,2,0,1.,1.,0.,0.\n", false, {}, {2}, {"  LOAD = 3\n"}, {"SPC ="}, {}},
        {"a combination keeps its written parts", "SPC = 5\nLOAD = 7\n",
         "SPCADD,5,1,2\nSPC,1,1,123,0.\nSPC,2,99,123,0.\nLOAD,7,1.,1.,3,2.,4\nFORCE,3,97,0,1.,1.,0.,0.\n"
         "FORCE,4,2,0,1.,1.,0.,0.\n",
         false, {1, 1, 1}, {2},
         {"SPCADD         5       1\n", "LOAD           7      1.      2.       4\n", "  SPC = 5\n",
          "  LOAD = 7\n"},
         {}, {}},
        {"a combination with nothing left", "SPC = 5\nLOAD = 7\n",
         "SPCADD,5,2\nSPC,2,99,123,0.\nLOAD,7,1.,1.,3\nFORCE,3,97,0,1.,1.,0.,0.\nSPC,1,1,1,0.\n", false, {1}, {},
         {}, {"SPCADD", "LOAD ", "SPC =", "LOAD ="}, {}},
        {"a subcase's selections", "SUBCASE 1\nSPC = 2\nLOAD = 4\nSUBCASE 2\nSPC = 1\n",
         "SPC,2,99,123,0.\nFORCE,4,98,0,1.,1.,0.,0.\nSPC,1,1,1,0.\n", false, {1}, {}, {"  SPC = 1\n"},
         {"  SPC = 2", "LOAD =", "fix as needed"}, {}},
        {"a range from a grid the model lacks", "SPC = 1\n", "GRID,12,,12.,0.,0.\nSPC1,1,3,11,THRU,12\n", false,
         {12}, {}, {"  SPC = 1\n"}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        DeckFiles files;
        FemModel model = Read(files, row.caseControl, row.bulk);
        NastranOutOptions options;
        options.elem_order = row.linear ? 1 : 2;
        WarningCapture warnings;
        std::ostringstream out;
        ASSERT_TRUE(WriteNastranDeck(out, model, options, 1));
        const std::string deck = out.str();
        SCOPED_TRACE(deck);
        const DeckSets sets(deck);
        for (int grid : sets.conditionGrids)
            EXPECT_TRUE(sets.grids.count(grid)) << "a card on grid " << grid;
        for (int id : sets.spcNamed)
            EXPECT_TRUE(sets.spcDefined.count(id)) << "constraint set " << id;
        for (int id : sets.loadNamed)
            EXPECT_TRUE(sets.loadDefined.count(id)) << "load set " << id;
        std::vector<int> spcGrids = CardGrids(deck, "SPC*    ");
        for (int grid : CardGrids(deck, "SPCD*   "))
            spcGrids.push_back(grid);
        std::vector<int> forceGrids = CardGrids(deck, "FORCE*  ");
        for (int grid : CardGrids(deck, "MOMENT* "))
            forceGrids.push_back(grid);
        EXPECT_EQ(spcGrids, row.spcGrids);
        EXPECT_EQ(forceGrids, row.forceGrids);
        for (const char* text : row.present)
            EXPECT_NE(deck.find(text), std::string::npos) << text;
        for (const char* text : row.absent)
            EXPECT_EQ(deck.find(text), std::string::npos) << text;
        for (const char* text : row.warnings)
            EXPECT_TRUE(Warned(warnings, std::string("Condition ") + text)) << text;
    }
}

} // namespace
} // namespace ZTools
