/*
 * Feeds small decks, built as strings, to the deck translator and compares the resulting model
 * with expected nodes, elements, sets, conditions and attributes. Other tests build a model by
 * hand and compare the text the writer makes of it, and one goes from deck to model to deck to
 * model. The translator's entry points take a path, so a deck first becomes a file in a
 * DeckDirectory. Tests that must seed the translator's tables call DeckRead::Open, set the tables
 * and then run MainPass, because Read would start the pass at once.
 */
#include "solvers/ansys/tests/AnsysDeckWriting.h"
#include "solvers/ansys/tests/AnsysShapeDeck.h"
#include "solvers/ansys/tests/AnsysTestSupport.h"

#include "solvers/ansys/AnsysDeckWriter.h"
#include "solvers/ansys/AnsysTranslation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

using namespace ZTools;
using namespace ZTools::AnsysTest;

namespace {

// Keep the ET,1,185 line as it is, newline included: the test of the added solid types finds that
// text and swaps it for its own ET lines.
std::string BrickDeck()
{
    DeckWriter deck;
    // The corners of a unit cube, counted around z = 0 and then around z = 1. For k = 2 this gives
    // (1, 1, 0), for k = 7 it gives (0, 1, 1).
    for (int k = 0; k < 8; ++k)
        deck.Node({static_cast<double>(k == 1 || k == 2 || k == 5 || k == 6), static_cast<double>(k % 4 >= 2),
                   static_cast<double>(k >= 4)});
    deck.Element(1, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    // In a component block a negative number closes a range, so 1 and -4 stand for nodes 1 to 4,
    // the face at z = 0. The count of 2 in the header is the count of numbers written, not of
    // nodes.
    return "/PREP7\nET,1,185\n" + deck.NodeBlock() + deck.ElementBlock()
           + "CMBLOCK,BOTTOM,NODE,2\n(8i10)\n         1        -4\nMP,EX,1,2.0e5\n";
}

// Gives an empty text both for a load step with no attribute table and for one without this
// attribute, so callers can compare without testing first. The step itself must exist, as it is
// indexed directly.
std::string LoadStepText(const FemModel& model, int step, const char* name)
{
    const FemModel::AttrTable* attrs = model.loadSteps[step].attrs.get();
    return attrs && attrs->Has(name) ? attrs->GetString(name).CStr() : "";
}

// 0: read; 1: a line short of a field; 2: a file that could not be opened.
int Outcome(const std::string& path, int mode)
{
    // The entry point wants a stream as well as a path; the stream stays empty and the deck comes
    // from the path.
    std::istringstream unused;
    try {
        FemModel model;
        TranslateAnsysDeck(unused, model, path.c_str(), mode, 0, false);
    } catch (const FileIterator::NumValuesExc&) {
        return 1;
    } catch (const AnsysFileStack::FileOpenError&) {
        return 2;
    }
    // Zero says just that no exception came out; the translator's own return value is not looked
    // at. An exception of another type passes through and fails the test that called.
    return 0;
}

} // namespace

TEST(AnsysTranslation, ModesAndSmallHandlers)
{
    DeckDirectory directory;
    std::istringstream unused;
    // Two solution phases follow the mesh: the first ends with a bare SOLVE, the second with
    // SOLVE,1, and the checks below tell the two apart. The ET after /POST1 is bait that must not
    // reach the model.
    const std::string deck = directory.Write(
        "part.cdb", "/BATCH\n/TITLE,Bracket, left side\n" + BrickDeck()
                        + "/SOLU\nD,1,UX,0.0\nSFGRAD,PRES,0,X,0,1\nSOLVE\nFINISH\n/SOLU\nD,2,UY,0\nSOLVE,1\n"
                          "/POST1\nET,2,187\n");
    FemModel full;
    EXPECT_TRUE(TranslateAnsysDeck(unused, full, deck.c_str(), 0, 0, false));
    EXPECT_EQ(full.attrs.GetString("title"), "Bracket, left side");
    EXPECT_EQ(full.nodes.Count(), 8);
    EXPECT_EQ(full.materials.Count(), 1);
    EXPECT_GE(full.boundConds.Count(), 1);
    EXPECT_EQ(LoadStepText(full, 1, "ansys_solve"), "yes");   // a lone SOLVE
    // SOLVE,1 must not set the mark that a bare SOLVE sets. The count is tested first because load
    // step 2 may not exist, and indexing it would then be wrong.
    EXPECT_TRUE(full.loadSteps.Count() < 3 || LoadStepText(full, 2, "ansys_solve").empty());
    // Has guards the list lookup, so a model that kept no PREP7 text passes too; what must not
    // happen is that /BATCH heads the kept lines.
    EXPECT_FALSE(full.attrs.Has("PREP7") && full.attrs.GetStringList("PREP7")[0] == "/BATCH");
    // /POST1 ends the reading: the ET after it is never read.
    for (const auto entry : full.sections) {
        // The pair is tested, not the number 2 alone: solid types 186 and 187 are added after the
        // largest type number, which is 1 here, so 2 may rightly be present with the value 186.
        for (const auto type : entry.value.intTable)
            EXPECT_FALSE(type.key == 2 && type.value == 187);
    }

    // The mesh only, by its own entry point or by the full one in mode 7.
    FemModel mesh;
    EXPECT_TRUE(ReadAnsysMesh(unused, mesh, deck.c_str()));
    FemModel mode7;
    EXPECT_TRUE(TranslateAnsysDeck(unused, mode7, deck.c_str(), AnsysDeckTranslator::MeshOnly, 0, false));
    // Both ways of reading the mesh must leave the same things out: conditions, materials, the
    // title and the solve marks. The same deck gave all of these in the full read above, so their
    // absence here comes from the mode.
    for (const FemModel* model : {&mesh, &mode7}) {
        SCOPED_TRACE(model == &mesh ? "ReadAnsysMesh" : "TranslateAnsysDeck, mode 7");
        EXPECT_EQ(model->nodes.Count(), 8);
        EXPECT_EQ(model->elems.Count(), 1);
        EXPECT_TRUE(model->nodeSetIds.Contains("BOTTOM"));
        EXPECT_EQ(model->boundConds.Count(), 0);
        EXPECT_EQ(model->materials.Count(), 0);
        EXPECT_FALSE(model->attrs.Has("title"));
        EXPECT_EQ(model->loadSteps.Count(), mesh.loadSteps.Count());
        for (const FemModel::LoadStep& step : model->loadSteps)
            EXPECT_FALSE(step.attrs && step.attrs->Has("ansys_solve"));
    }

    // A /TITLE line with no text after it leaves the model with the default title.
    const std::string empty = directory.Write("empty.cdb", "/TITLE\n");
    FemModel untitled;
    TranslateAnsysDeck(unused, untitled, empty.c_str(), 0, 0, false);
    EXPECT_EQ(untitled.attrs.GetString("title"), "translated ANSYS cdb file");
}

TEST(AnsysTranslation, MissingSolidTypesFollowTheLargestTypeNumber)
{
    // The cracked mesh's solid types go past the deck's largest type number;
    // a deck that used the largest number there is gets them at the smallest
    // free ones (the number overflowed before).
    struct Case {
        const char* types;
        std::vector<std::pair<int, int>> added;
    };
    // In the first case the largest number is 4, so 5 and 6 follow. In the second the largest is
    // the highest 32-bit int and nothing can follow it; 1 is taken, so the smallest free numbers
    // are 2 and 3.
    const Case cases[] = {
        {"ET,1,185\nET,4,200\n", {{5, 186}, {6, 187}}},
        {"ET,1,185\nET,2147483647,200\n", {{2, 186}, {3, 187}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.types);
        DeckDirectory directory;
        std::istringstream unused;
        std::string text = BrickDeck();
        // Nine characters are the eight of ET,1,185 and its newline. The new text ends with a
        // newline of its own, so the node block still starts on a fresh line.
        text.replace(text.find("ET,1,185\n"), 9, c.types);
        const std::string deck = directory.Write("types.cdb", text);
        FemModel model;
        ASSERT_TRUE(TranslateAnsysDeck(unused, model, deck.c_str(), 0, 0, false));
        // Without a section the loop below would run zero times and the test would pass having
        // checked nothing.
        ASSERT_GT(model.sections.Count(), 0);
        for (const auto entry : model.sections) {
            for (const auto& [number, type] : c.added) {
                ASSERT_TRUE(entry.value.intTable.Contains(number)) << number;
                EXPECT_EQ(entry.value.intTable.Get(number), type);
            }
        }
    }
}

TEST(AnsysTranslation, ExtraLoadStepFile)
{
    DeckDirectory directory;
    std::istringstream unused;
    const std::string extra = directory.Write("s03", "OUTRES,ALL,ALL\n");
    FemModel model;
    // A new model already has load step 0, which is why asking for load step 3 leads to a count of
    // 4: steps 1 and 2 are created on the way.
    ASSERT_EQ(model.loadSteps.Count(), 1);
    EXPECT_TRUE(TranslateAnsysExtraLoadStep(unused, model, extra.c_str(), 3, 5));
    ASSERT_EQ(model.loadSteps.Count(), 4);
    EXPECT_EQ(LoadStepText(model, 3, "extra_load_step_file"), extra);
    // The file's text is solution data of that load step.
    const FemModel::AttrTable& attrs = *model.loadSteps[3].attrs;
    ASSERT_TRUE(attrs.Has("pass_through_blocks"));
    // The lookup has two stages: pass_through_blocks lists names, and each name is itself an
    // attribute of the same table that holds the block's lines.
    const String block = attrs.GetStringList("pass_through_blocks")[0];
    EXPECT_EQ(attrs.GetStringList(block)[0], "OUTRES,ALL,ALL");
}

TEST(AnsysTranslation, MalformedDecksEndWithTheReadersErrors)
{
    DeckDirectory directory;
    const struct {
        const char* name;
        const char* text;
        int outcome;
    } rows[] = {
        {"short-cmblock.cdb", "CMBLOCK,A,NODE\n", 1},
        {"short-et.cdb", "ET,1\n", 0},
        {"short-nblock.cdb", "NBLOCK,6,SOLID\n(3i9,6e21.13e3)\n        1\n", 0},
        {"cmblock-count.cdb", "CMBLOCK,A,NODE,100\n(8i10)\n         1\n", 0},
        {"bad-format.cdb", "EBLOCK,19,SOLID\n(19q9\n        1\n", 1},
        {"self.cdb", "/INPUT,self,cdb\n", 2},
        {"missing-include.cdb", "/INPUT,nowhere,cdb\n", 2},
        {"cp-count.cdb", "CP,1,99999999,UX,0,1\n", 0},
        {"pread.cdb", "*DIM,T,TABLE,2,2,1,TIME,NODE\n*PREAD,T,2000000000\n1\n", 0},
    };
    // A count in a deck is a claim, not a promise. The file cmblock-count.cdb announces 100
    // numbers and holds one, and pread.cdb announces 2000000000 and holds one; both must still end
    // without an exception, in the full mode as in the others.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The file name is part of the case: self.cdb includes itself under exactly this name, and
        // that must end in the same open error as an include that does not exist.
        const std::string path = directory.Write(row.name, row.text);
        for (int mode : {0, 4, 7})
            EXPECT_EQ(Outcome(path, mode), row.outcome);
    }
    // The deck itself, when absent, is reported by the same exception type as an absent include.
    EXPECT_EQ(Outcome((directory.path / "absent.cdb").string(), 0), 2);
}

TEST(AnsysTranslation, TableDefinitionsAndParameters)
{
    DeckDirectory directory;
    DeckRead read;
    // The order of these lines matters. The table's definition is its *DIM and the *SET lines
    // directly after it; other lines come between them and the last *SET of PRES1, which is
    // therefore no longer part of the definition.
    read.Open(directory, "*DIM,PRES1,TABLE,2,1,1,TIME,\n*SET,PRES1(1,0),0.0\n*SET,PRES1(1,1),1.0\n"
                         "*DIM,ARR,ARRAY,3\n*SET,_NPILOT_A,1234\n*SET,_NBOLT,7\n*SET,OTHER,3\n*SET,PRES1(2,1),2.0\n");
    // Must be set before the main pass, and with the percent signs, since the table is looked up
    // by the name that loads use. This entry marks PRES1 as a table to be kept as an attribute of
    // its own.
    read.translator->tableKinds.Set("%PRES1%", 0);
    read.translator->MainPass(AnsysDeckTranslator::Import);
    const FemModel::AttrTable& attrs = read.model.attrs;
    ASSERT_TRUE(attrs.Has("ansys_table_%PRES1%"));
    const List<String>& table = attrs.GetStringList("ansys_table_%PRES1%");
    ASSERT_EQ(table.Count(), 3);
    EXPECT_EQ(table[0], "*DIM,PRES1,TABLE,2,1,1,TIME,");
    EXPECT_EQ(table[2], "*SET,PRES1(1,1),1.0");
    // The array, the other parameter and a later *SET of the table stay with the PREP7 text.
    const List<String>& prep7 = attrs.GetStringList("PREP7");
    std::vector<std::string> lines;
    for (const String& line : prep7)
        lines.push_back(line.CStr());
    // The whole list is compared, so this also proves that the _NPILOT and _NBOLT parameters are
    // taken out of the PREP7 text.
    EXPECT_EQ(lines, (std::vector<std::string>{"*DIM,ARR,ARRAY,3", "*SET,OTHER,3", "*SET,PRES1(2,1),2.0"}));
    // The parameter's value becomes the key and what follows the prefix becomes the name:
    // _NPILOT_A with 1234 gives _A under 1234. _NBOLT has nothing after its prefix, so 7 gets an
    // empty name.
    EXPECT_EQ(read.translator->pilotNames.Get(1234), "_A");
    EXPECT_EQ(read.translator->pretensionNames.Get(7), "");
}

TEST(AnsysTranslation, NodeAndElementLines)
{
    // Has to exist before the deck is read, as it collects only messages logged during its
    // lifetime.
    LogCapture log;
    DeckDirectory directory;
    DeckRead read;
    std::string nodes;
    for (int id = 1; id <= 8; ++id)
        nodes += "N,R5.3,LOC," + std::to_string(id) + ",0,0," + std::to_string(id) + ".5,0,0\n";
    // The ET lines come first because element records refer to types by number. Each element takes
    // two lines, ATTR and then NODE. The R5.3 form has the element id as its fifth value (5 and 6
    // here), while the R5.5 form has two more values before it, giving id 7.
    read.Read(directory, "ET,1,185\nET,2,200\nET,3,154\n" + nodes
                             + "N,R5.0,LOC,9,1,2,3\nN,R9.9,LOC,10,1,2,3\n"
                               "N,R5.3,ANG,1,0,0,30,0,0\nN,R5.3,ANG,2,0,0,30,0,0\nN,R5.3,ANG,3,0,0,0,0,0\n"
                               "EN,R5.3,ATTR,8,1,1,1,5\nEN,R5.3,NODE,1,2,3,3,5,5,7,8\n"
                               "EN,R5.3,ATTR,8,1,2,1,6\nEN,R5.3,NODE,1,2,3,4,5,6,7,8\n"
                               "EN,R5.5,ATTR,4,1,3,1,0,0,7\nEN,R5.5,NODE,1,2,3,4\n"
                               "SE,1,2,3,4,5,3\nSE,short\n");
    const FemModel& model = read.model;
    EXPECT_DOUBLE_EQ(model.nodes.Get(4).position.x, 4.5);
    EXPECT_DOUBLE_EQ(model.nodes.Get(9).position.z, 3.0);
    EXPECT_FALSE(model.nodes.Contains(10));   // unknown record version
    // The same rotation texts share one nodal system; zero angles rotate nothing.
    EXPECT_NE(model.nodes.Get(1).coordSys, 0);
    EXPECT_EQ(model.nodes.Get(1).coordSys, model.nodes.Get(2).coordSys);
    EXPECT_EQ(model.nodes.Get(3).coordSys, 0);
    // A brick record with positions 3 = 4 and 5 = 6 is a tetrahedron of nodes 1, 2, 5, 3.
    ASSERT_TRUE(model.elems.Contains(5));
    // The record reads 1,2,3,3,5,5,7,8. Its repeats decide the shape, although the type is
    // declared as 185 like a full brick; nodes 7 and 8 do not appear in the result.
    EXPECT_EQ(model.elems.Get(5).type, FemModel::ElemTet4);
    EXPECT_EQ(Ids(model.elems.Get(5).nodes), (std::vector<int>{1, 2, 5, 3}));
    EXPECT_FALSE(model.elems.Contains(6));   // MESH200 is not created
    EXPECT_FALSE(model.nativeElems.Contains(6));
    ASSERT_TRUE(model.nativeElems.Contains(7));
    EXPECT_EQ(model.nativeElems.Get(7).attrs->GetString("native_element_etype"), "ANS_154_4");
    // An SE line has no element id of its own to use here, and the element is found under key 0.
    ASSERT_TRUE(model.nativeElems.Contains(0));   // the SE element
    EXPECT_EQ(model.nativeElems.Get(0).attrs->GetString("native_element_etype"), "ANS_154_0");
    // A line too short to use is logged and skipped; it does not end the reading with an
    // exception.
    EXPECT_EQ(log.Count("SE,short not processed"), 1);
}

namespace {

// A CDWRITE deck: SOLID186 brick, wedge, pyramid and tetrahedron records, a
// SOLID185 wedge, node and element components, a material with temperature
// tables and a plasticity table, and the loads of one load step.
std::string CdwriteDeck()
{
    DeckWriter deck;
    // Indexes into the shape table. Their order fixes the element ids 1 to 5, and the list of
    // expected types in the read-write-read test follows the same order, so change both together.
    const int shapes[] = {0, 1, 2, 3, 6};
    for (int k = 0; k < 5; ++k)
        deck.Element(k + 1, kShapes[shapes[k]].typeId, RecordNodes(deck, kShapes[shapes[k]], k));
    // The blocks are asked for only after the loop has handed all elements to the deck. The loads
    // are two displacements, one force and one face pressure, which the round trip counts as four
    // conditions.
    return "/PREP7\nET,1,186\nET,2,187\nET,3,185\n" + deck.NodeBlock() + deck.ElementBlock()
           + "CMBLOCK,BASE,NODE,3\n(8i10)\n         1        -3         5\n"
             "CMBLOCK,QUADRATIC,ELEM,2\n(8i10)\n         1        -4\n"
             "MPTEMP,R5.0, 2, 1, 20.0, 100.0,\n"
             "MPDATA,R5.0, 2,EX  , 1, 1, 2.0e5, 1.9e5,\n"
             "MPTEMP,R5.0, 1, 1, 0.0,\n"
             "MPDATA,R5.0, 1,PRXY, 1, 1, 0.3,\n"
             "MP,DENS,1,7.8e-9\n"
             "TB,MISO,1,1,2\nTBTEMP,20\nTBPT,,0.001,200\nTBPT,,0.01,250\n"
             "FINISH\n/SOLU\nD,1,UX,0.0\nD,2,UY,0.5\nF,3,FY,10.0\n"
             "SFE,1,1,PRES,1,R5.0\n 100.0 100.0 100.0 100.0\nSOLVE\nFINISH\n";
}

// Sorts the members so that the order in which a set stores them does not matter. An unknown name
// gives an empty list, the same as an empty set, so compare at least one side with a written-out
// list.
std::vector<int> SetMembers(const FemModel& model, bool elements, const char* name)
{
    const Dict<String, int>& ids = elements ? model.elemSetIds : model.nodeSetIds;
    const auto& sets = elements ? model.elemSets : model.nodeSets;
    if (!ids.Contains(name))
        return {};
    List<int> members;
    sets.Get(ids.Get(name)).GetData(members, true);
    std::vector<int> sorted(members.begin(), members.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

TEST(AnsysTranslation, ReadWriteRead)
{
    DeckDirectory directory;
    std::istringstream unused;
    FemModel first;
    TranslateAnsysDeck(unused, first, directory.Write("first.cdb", CdwriteDeck()).c_str(), 0, 0, false);
    std::ostringstream written;
    AnsysOutOptions options;
    // The empty path leaves out the job header lines that are checked at the end of this test; the
    // text goes to the stream, and the test writes the second deck file itself.
    ASSERT_TRUE(WriteAnsysDeck(written, first, options, AnsysDeckWriter::FurtherProcessing, ""));
    FemModel second;
    TranslateAnsysDeck(unused, second, directory.Write("second.cdb", written.str()).c_str(), 0, 0, false);

    ASSERT_EQ(second.nodes.Count(), first.nodes.Count());
    for (const auto entry : first.nodes) {
        const Trivex& p = entry.value.position;
        const Trivex& q = second.nodes.Get(entry.key).position;
        // The tolerance is relative for large coordinates and absolute for small ones: 50 allows
        // 5e-11, while 0.2 allows 1e-12. A purely relative one would demand exact zeros.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(q[k], p[k], 1e-12 * std::max(1.0, std::abs(p[k])));
    }
    const int types[] = {FemModel::ElemBrick20, FemModel::ElemWedge15, FemModel::ElemPyramid13, FemModel::ElemTet10,
                         FemModel::ElemWedge6};
    ASSERT_EQ(second.elems.Count(), 5);
    for (int id = 1; id <= 5; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(first.elems.Get(id).type, types[id - 1]);
        EXPECT_EQ(second.elems.Get(id).type, types[id - 1]);
        EXPECT_EQ(Ids(second.elems.Get(id).nodes), Ids(first.elems.Get(id).nodes));
    }
    // The literal list comes first for a reason: if both models had lost the component, comparing
    // them with each other alone would find two empty lists equal.
    EXPECT_EQ(SetMembers(first, false, "BASE"), (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(SetMembers(second, false, "BASE"), SetMembers(first, false, "BASE"));
    EXPECT_EQ(SetMembers(first, true, "QUADRATIC"), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(SetMembers(second, true, "QUADRATIC"), SetMembers(first, true, "QUADRATIC"));

    // Materials: the temperature tables and the plasticity block come back.
    ASSERT_EQ(second.materials.Count(), first.materials.Count());
    for (const auto entry : first.materials) {
        SCOPED_TRACE(entry.key);
        FemModel::MatProps& before = entry.value;
        ASSERT_TRUE(second.materials.Contains(entry.key));
        FemModel::MatProps& after = second.materials.Get(entry.key);
        // 20 and 100 are the temperatures of the modulus table, 60 lies between them, so values at
        // the points and between them are both compared.
        for (double temperature : {20.0, 60.0, 100.0}) {
            EXPECT_DOUBLE_EQ(after.Value(FemModel::MatProps::ElasticModulus, 0, temperature),
                             before.Value(FemModel::MatProps::ElasticModulus, 0, temperature));
            // The ratio was given at the single temperature 0, and the density without one, so
            // both hold at each temperature tried.
            EXPECT_DOUBLE_EQ(after.Value(FemModel::MatProps::MajorPoisson, 0, temperature), 0.3);
            EXPECT_DOUBLE_EQ(after.Value(FemModel::MatProps::Density, 0, temperature), 7.8e-9);
        }
    }
    FemModel::MatProps& material = first.materials.Get(1);
    // Halfway from 20 to 100 the modulus is halfway from 2.0e5 to 1.9e5, that is 1.95e5.
    EXPECT_DOUBLE_EQ(material.Value(FemModel::MatProps::ElasticModulus, 0, 60.0), 1.95e5);
    ASSERT_TRUE(second.attrs.Has("ANSYS_mat_props"));
    auto texts = [](const List<String>& lines) {
        std::vector<std::string> out;
        for (const String& line : lines)
            out.push_back(line.CStr());
        return out;
    };
    EXPECT_EQ(texts(second.attrs.GetStringList("ANSYS_mat_props")), texts(first.attrs.GetStringList("ANSYS_mat_props")));
    const std::vector<std::string> kept = texts(first.attrs.GetStringList("ANSYS_mat_props"));
    // Stepping back four from the end is valid only with at least four lines. The four are the
    // plasticity block, which must stand last and in its original order.
    ASSERT_GE(kept.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(kept.end() - 4, kept.end()),
              (std::vector<std::string>{"TB,MISO,1,1,2", "TBTEMP,20", "TBPT,,0.001,200", "TBPT,,0.01,250"}));

    // The load step's conditions: displacements, the force and the face pressure.
    ASSERT_EQ(second.loadSteps.Count(), first.loadSteps.Count());
    // Load step 0 takes what comes before the solution phase, so the loads of this deck are in the
    // last step, not the first.
    const int last = first.loadSteps.Count() - 1;
    ASSERT_GE(last, 1);
    const List<int>& before = first.loadSteps[last].bcIds;
    const List<int>& after = second.loadSteps[last].bcIds;
    ASSERT_EQ(after.Count(), before.Count());
    EXPECT_EQ(before.Count(), 4);
    // Builds one text row for each condition and leaves the id out, since ids may change on the
    // way through a deck. A multiset ignores the order of conditions but still counts duplicates.
    // Values are printed with six decimals, so a smaller difference goes unnoticed.
    auto summary = [](const FemModel& model, const List<int>& ids) {
        std::multiset<std::string> rows;
        for (int id : ids) {
            const FemModel::BoundCond& bc = model.boundConds.Get(id);
            List<int> members;
            if (bc.targetKind == FemModel::BoundCond::NodeSetTarget)
                bc.NodeSet().GetData(members, true);
            else if (bc.targetKind == FemModel::BoundCond::SurfSetTarget)
                bc.SurfSet().GetData(members, true);
            std::string row = std::to_string(bc.type) + " " + std::to_string(bc.value) + " "
                              + std::to_string(bc.components) + " " + std::to_string(bc.targetKind) + ":";
            for (int member : members)
                row += " " + std::to_string(member);
            rows.insert(row);
        }
        return rows;
    };
    EXPECT_EQ(summary(second, after), summary(first, before));

    // Header lines of a deck with a path; a job name is cut to 31 characters.
    std::ostringstream named;
    ASSERT_TRUE(WriteAnsysDeck(named, first, options, AnsysDeckWriter::FurtherProcessing,
                               "/runs/a_job_name_of_more_than_thirty_one_chars.cdb"));
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // directory goes to /CWD and the file name without its extension to /FILNAME.
    EXPECT_EQ(named.str().rfind("/BATCH,LIST\n/CWD,'/runs'\n/FILNAME,'a_job_name_of_more_than_thirty_',1\n", 0), 0u)
        << named.str().substr(0, 200);
    std::ostringstream refused;
    // The path would stand between single quotes in /CWD, and a quote inside it would end the text
    // early. The writer refuses before its first output, so the stream stays empty.
    EXPECT_FALSE(WriteAnsysDeck(refused, first, options, AnsysDeckWriter::FurtherProcessing, "/runs/it's.cdb"));
    EXPECT_TRUE(refused.str().empty());
}

TEST(AnsysTranslation, StaticThenModalLoadSteps)
{
    for (int modalSteps : {1, 2}) {
        SCOPED_TRACE(modalSteps);
        FemModel model;
        model.AddNode(1, Trivex(0, 0, 0), 0);
        // Together with the load step a new model starts with, this gives steps 0 to 3, or 0 to 4
        // with two modal steps. Steps 1 and 2 are static, and the modal ones start at 3.
        for (int k = 0; k < 2 + modalSteps; ++k)
            model.AddLoadStep();
        model.loadSteps[2].attrs.Ensure().SetString("ansys_solve", "yes");
        for (int k = 3; k < 3 + modalSteps; ++k)
            model.loadSteps[k].attrs.Ensure().SetString("modal_step", "yes");
        AnsysOutOptions options;
        std::ostringstream text;
        ASSERT_TRUE(WriteAnsysDeck(text, model, options, AnsysDeckWriter::Analysis, "/w/job.cdb"));
        const std::string deck = text.str();
        const std::size_t start = deck.find("! start of modal analysis \n/solu \n_LSNUM= 3\n");
        EXPECT_NE(start, std::string::npos) << deck;
        // Restart control is wanted just when a second modal step follows the first; with one
        // modal step neither it nor the second modal heading may appear.
        EXPECT_EQ(deck.find("rescontrol") != std::string::npos, modalSteps == 2);
        EXPECT_EQ(deck.find("! next modal load step \n/solu \n_LSNUM= 4\n") != std::string::npos, modalSteps == 2);
        // Load step 1 solves; load step 2 keeps its own SOLVE; modal steps get none.
        const std::size_t one = deck.find("_LSNUM= 1\n");
        const std::size_t two = deck.find("_LSNUM= 2\n");
        ASSERT_NE(one, std::string::npos);
        EXPECT_NE(deck.substr(one, two - one).find("solve\n"), std::string::npos);
        // Step 2 is marked as having its own SOLVE, so the writer must not add another between
        // this step's number and the start of the modal part.
        EXPECT_EQ(deck.substr(two, start - two).find("solve\n"), std::string::npos);
        EXPECT_EQ(deck.substr(start).find("\nsolve\n"), std::string::npos);
        EXPECT_NE(deck.find("FINISH\n/EXIT,nosav\n"), std::string::npos);
    }
}

TEST(AnsysTranslation, TimeTrefAndTemperatures)
{
    // Interpolated in the table 1, 2, 3 against 0.1, 0.2, 0.3. Time 2.5 gives 0.2 + 0.5 * 0.1 =
    // 0.25 and time 2 hits a point. Outside the table the end values hold: 5 gives 0.3 and 0.5
    // gives 0.1.
    const struct {
        const char* time;
        double friction;
    } rows[] = {{"2.5", 0.25}, {"2", 0.2}, {"5", 0.3}, {"0.5", 0.1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.time);
        DeckDirectory directory;
        DeckRead read;
        // TIME and TREF before /SOLU belong to load step 0; the TIME after it opens load step 1,
        // the one that gets a friction value.
        read.Open(directory, std::string("/PREP7\nTIME,0.5\nTREF,20\nFINISH\n/SOLU\nTIME,") + row.time + "\n");
        read.translator->frictionTimes = {1.0, 2.0, 3.0};
        read.translator->frictionValues = {0.1, 0.2, 0.3};
        read.translator->MainPass(AnsysDeckTranslator::Import);
        const FemModel& model = read.model;
        EXPECT_DOUBLE_EQ(model.loadSteps[0].attrs->GetFloat("time"), 0.5);
        EXPECT_DOUBLE_EQ(model.loadSteps[0].attrs->GetFloat("ref_temp"), 20.0);
        ASSERT_EQ(model.loadSteps.Count(), 2);
        EXPECT_DOUBLE_EQ(model.loadSteps[1].attrs->GetFloat("time_friction"), row.friction);
    }

    FemModel model;
    for (int id = 1; id <= 3; ++id)
        model.AddNode(id, Trivex(id, 0, 0), 0);
    FemModel::Set& all = model.NodeSet("all_nodes");
    Dict<int, double> values;
    // Node 2 gets no value, and node 3 is entered before node 1, so the output shows both that
    // nodes without a value are left out and that the lines come in ascending order.
    values.Set(3, 30.0);
    values.Set(1, 10.0);
    all.distributions.Append(values);
    FemModel::BoundCond& perNode = model.MakeBcName(16, FemModel::BoundCond::NodeSetTarget, all.id);
    perNode.fromSetValues = 1;
    // An index into the set's distributions; 0 is the list appended just above.
    perNode.setValueList = 0;
    FemModel::BoundCond& byTable = model.MakeBcName(18, FemModel::BoundCond::NodeSetTarget, all.id);
    // A table name applies to the whole set, so node 2 gets a line here although it has no value
    // of its own.
    byTable.tableName = "%TT%";
    AnsysOutOptions options;
    std::ostringstream text;
    AnsysDeckWriter writer(text, model, options, AnsysDeckWriter::Analysis);
    writer.WriteTemperatures(model.boundConds.Get(perNode.id));
    writer.WriteTemperatures(model.boundConds.Get(byTable.id));
    EXPECT_EQ(text.str(), "BF, 1, TEMP, 10\nBF, 3, TEMP, 30\nBF, 1, TEMP, %TT%\nBF, 2, TEMP, %TT%\nBF, 3, TEMP, %TT%\n");
}

TEST(AnsysTranslation, OneLoadStepPerModeAndSubsteps)
{
    FemModel single;
    single.AddNode(1, Trivex(0, 0, 0), 0);
    AnsysOutOptions options;
    const struct {
        int mode;
        const char* ending;
    } rows[] = {{AnsysDeckWriter::FurtherProcessing, "/solu \n"}, {AnsysDeckWriter::Analysis, "FINISH\n/EXIT,nosav\n"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        std::ostringstream text;
        ASSERT_TRUE(WriteAnsysDeck(text, single, options, row.mode, ""));
        const std::string deck = text.str();
        EXPECT_EQ(deck.rfind("/COM, generated by ZORVA3D\n/PREP7\nSHPP,OFF\n/NOPR\n/TITLE, title\n", 0), 0u);
        // With load step 0 alone there is nothing to number, so no step counter is written in
        // either mode.
        EXPECT_EQ(deck.find("_LSNUM"), std::string::npos);
        EXPECT_EQ(deck.substr(deck.size() - std::string(row.ending).size()), row.ending) << deck;
    }

    // With contact written and no substeps of the first load step, every
    // static step without its own gets them before its solve.
    FemModel model;
    model.AddNode(1, Trivex(0, 0, 0), 0);
    model.AddLoadStep();
    model.AddLoadStep();
    model.loadSteps[1].attrs.Ensure().SetString("lsclear", "all");
    model.loadSteps[2].attrs.Ensure().SetString("ansys_nsubst", "yes");
    std::ostringstream text;
    AnsysDeckWriter writer(text, model, options, AnsysDeckWriter::Analysis);
    // Set by hand because WriteSolve is called directly here, without the part of the writer that
    // would write the contacts.
    writer.connectionsWritten = true;
    writer.WriteSolve(1);
    writer.WriteSolve(2);
    // Step 1 has no substeps of its own and gets the nsubst line before its solve. Step 2 is
    // marked as having them, so it gets the solve alone.
    EXPECT_EQ(text.str(), "nsubst,4,10,1\nsolve\nsolve\n");
}
