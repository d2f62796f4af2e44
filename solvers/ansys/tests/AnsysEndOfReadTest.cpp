/*
 * Runs small ANSYS decks through the translator and checks what the end of the read leaves in the
 * model: element types, node sets, contact pairs, native elements, pilot nodes and time tables.
 * Most tests build a deck as text, pass it through Translate or Read, and then query the model
 * held by DeckRead. The brick from BrickDeck gives the surface elements faces to lie on, so a test
 * decides by its node lists which elements become sets and which stay native. The last test skips
 * the deck text and fills the translator's table state by hand before calling the check directly.
 */
#include "solvers/ansys/tests/AnsysDeckWriting.h"
#include "solvers/ansys/tests/AnsysTestSupport.h"

#include "solvers/ansys/AnsysDeckWriter.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ZTools;
using namespace ZTools::AnsysTest;

namespace {

// One brick (nodes 1 to 8, element 1 of type 1) and the surface elements of
// the deck's own types on its faces, all on real-constant set 1.
std::string BrickDeck(const std::string& types, const std::vector<std::pair<int, std::vector<int>>>& surfaces)
{
    DeckWriter deck;
    // Nodes 1 to 4 go round the square at z = 0 and nodes 5 to 8 repeat it at z = 1. For example k
    // = 2 gives (1,1,0) and k = 7 gives (0,1,1). The expected faces in the tests rest on this
    // order.
    for (int k = 0; k < 8; ++k)
        deck.Node({static_cast<double>(k == 1 || k == 2 || k == 5 || k == 6), static_cast<double>(k % 4 >= 2),
                   static_cast<double>(k >= 4)});
    deck.Element(1, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    // The brick holds id 1 and the id is raised before use, so the first surface element is 2, the
    // second 3 and so on. Tests that look up an element by id count on this.
    int id = 1;
    for (const auto& surface : surfaces)
        deck.Element(++id, surface.first, surface.second, 3);
    return "ET,1,185\n" + types + deck.NodeBlock() + deck.ElementBlock();
}

// A full translation: the pre-scan, then the main pass in the mode.
void Translate(DeckRead& read, const DeckDirectory& directory, const std::string& text, int mode)
{
    // The order matters: the deck must be open before either pass, and the main pass runs on what
    // the pre-scan has set up in the same translator.
    read.Open(directory, text);
    read.translator->Prescan((directory.path / "deck.cdb").string().c_str());
    read.translator->MainPass(mode);
}

} // namespace

TEST(AnsysEndOfRead, MissingSolidTypesFollowTheHighestId)
{
    DeckDirectory directory;
    DeckRead read;
    // The deck defines 185 and 187 but no 186, so the missing one goes to 5 + 1 = 6. The unused
    // ids 1, 3 and 4 are not filled.
    read.Read(directory, "ET,2,185\nET,5,187\n");
    const Dict<int, int>& types = read.translator->elementTypes;
    EXPECT_EQ(types.Count(), 3);
    EXPECT_EQ(types.Get(6), 186);
    // A deck without element types gets all three under 1, 2, 3.
    DeckDirectory other;
    DeckRead empty;
    empty.Read(other, "/COM, nothing\n");
    EXPECT_EQ(empty.translator->elementTypes.Get(1), 185);
    EXPECT_EQ(empty.translator->elementTypes.Get(3), 187);
    // A deck that holds no solution commands still ends up with one load step.
    EXPECT_EQ(empty.model.loadSteps.Count(), 1);
}

TEST(AnsysEndOfRead, NativeContactElementsBecomeNodeSets)
{
    // Two contact groups (types 2, 3) and one target group (type 4) on one
    // real set; the last contact element of type 2 lies on no face.
    const std::string deck = BrickDeck("ET,2,174\nET,3,174\nET,4,170\n", {{2, {1, 2, 3, 4}},
                                                                           {2, {1, 3, 6, 8}},
                                                                           {3, {5, 6, 7, 8}},
                                                                           {4, {1, 2, 6, 5}}});
    DeckDirectory directory;
    DeckRead read;
    Translate(read, directory, deck, AnsysDeckTranslator::Import);
    const FemModel& model = read.model;
    // The set name joins the real-constant set and the element type number, so the three types
    // give three sets although they share real set 1.
    for (const char* name : {"contact_surface_1_2", "contact_surface_1_3", "contact_surface_1_4"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(model.nodeSetIds.Contains(name));
        const FemModel::Set& set = model.nodeSets.Get(model.nodeSetIds.Get(name));
        EXPECT_EQ(set.attrs->GetInt("native_element_rc"), 1);
        EXPECT_EQ(set.attrs->GetInt("native_element_mat"), 3);
    }
    const FemModel::Set& twoGroup = model.nodeSets.Get(model.nodeSetIds.Get("contact_surface_1_2"));
    // Elements 2 and 3 have type 2; nodes 1, 2, 3, 4 together with 1, 3, 6, 8 make 1, 2, 3, 4, 6,
    // 8.
    EXPECT_EQ(twoGroup.Size(), 6);   // the off-face element's nodes join as well
    EXPECT_EQ(model.nodeSets.Get(model.nodeSetIds.Get("contact_surface_1_4")).attrs->GetInt("native_element_et"), 170);
    // Two contact groups share the one target group on this real set, and no pair is made from
    // them.
    EXPECT_EQ(model.contactPairs.Count(), 0);
    // Elements on faces of the brick are rebuilt from the sets; the other stays.
    EXPECT_EQ(model.nativeElems.Count(), 1);
    // Element 3 is the second surface entry, with nodes 1, 3, 6, 8, which are not the corners of
    // one brick face.
    EXPECT_TRUE(model.nativeElems.Contains(3));

    // One target and one contact group make a pair; an analysis read converts nothing.
    DeckDirectory pairDirectory;
    DeckRead pair;
    Translate(pair, pairDirectory, BrickDeck("ET,2,174\nET,4,170\n", {{2, {1, 2, 3, 4}}, {4, {5, 6, 7, 8}}}),
              AnsysDeckTranslator::Import);
    ASSERT_TRUE(pair.model.contactPairs.Contains("contact_pair_1"));
    EXPECT_EQ(pair.model.contactPairs.Get("contact_pair_1").attrs->GetString("ansys_contact_pair"), "contact_pair_1");
    DeckDirectory analysisDirectory;
    DeckRead analysis;
    Translate(analysis, analysisDirectory, deck, AnsysDeckTranslator::Analysis);
    // All four surface elements, ids 2 to 5, stay native in this mode.
    EXPECT_EQ(analysis.model.nativeElems.Count(), 4);
    EXPECT_FALSE(analysis.model.nodeSetIds.Contains("contact_surface_1_2"));
}

TEST(AnsysEndOfRead, SurfaceEffectElementsOnTheMesh)
{
    DeckDirectory directory;
    DeckRead read;
    // The repeated node 3 makes this quadrilateral a triangle on half of the brick's bottom face.
    Translate(read, directory, BrickDeck("ET,2,154\n", {{2, {1, 2, 3, 3}}}), AnsysDeckTranslator::Import);
    ASSERT_TRUE(read.model.nodeSetIds.Contains("surf154_nodes"));
    const FemModel::Set& set = read.model.nodeSets.Get(read.model.nodeSetIds.Get("surf154_nodes"));
    EXPECT_EQ(set.Size(), 3);   // a collapsed quadrilateral is its triangle
    EXPECT_EQ(set.attrs->GetInt("native_element_et"), 154);
    // Three of a brick face's four corners make no face: the element stays.
    EXPECT_EQ(read.model.nativeElems.Count(), 1);
}

// Checks how repeated nodes are removed from surface elements. In the eight-node row, node 3
// stands for corners three and four and for the midside between them, so corners 1, 2, 3 and
// midsides 5, 6, 7 remain. Five nodes fit no supported shape and give an empty list.
TEST(AnsysEndOfRead, CollapsedSurfaceNodes)
{
    const struct {
        std::vector<int> nodes;
        std::vector<int> face;
    } rows[] = {
        {{1, 2, 3}, {1, 2, 3}},
        {{1, 2, 3, 3}, {1, 2, 3}},
        {{1, 2, 3, 4}, {1, 2, 3, 4}},
        {{1, 2, 3, 3, 5, 6, 3, 7}, {1, 2, 3, 5, 6, 7}},
        {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {{1, 2, 3, 4, 5}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.nodes.size());
        List<int> nodes;
        for (int node : row.nodes)
            nodes.Append(node);
        EXPECT_EQ(Ids(CollapsedSurfaceNodes(nodes)), row.face);
    }
}

TEST(AnsysEndOfRead, PilotNodesAndTimeTables)
{
    DeckWriter nodes;
    for (int k = 0; k < 8; ++k)
        nodes.Node({static_cast<double>(k), 0.0, 0.0});
    // _NPILOT2 names node 8, which is also in the node block. The *PREAD count of 6 matches the
    // two rows of three numbers, and the D command refers to the table, so it counts as used.
    const std::string deck = "/PREP7\n*SET,_NPILOT2,8\n*DIM,TN,TABLE,2,2,1,TIME,NODE\n*PREAD,TN,6\n"
                             "0 1 2\n0 5 6\nEND PREAD\n"
                             + nodes.NodeBlock() + "/SOLU\nD,1,UX,%TN%\n";
    LogCapture log;
    DeckDirectory directory;
    DeckRead read;
    Translate(read, directory, deck, AnsysDeckTranslator::Import);
    FemModel& model = read.model;
    // The pilot node is moved, not copied: it leaves the ordinary nodes and keeps its number 2 as
    // an attribute on the native node.
    EXPECT_FALSE(model.nodes.Contains(8));
    ASSERT_TRUE(model.nativeNodes.Contains(8));
    EXPECT_EQ(model.nativeNodes.Get(8).attrs->GetString("pilot_num"), "2");
    // A time-and-node table a load uses is not converted: its text is dropped.
    EXPECT_EQ(log.Count("TIME,NODE table not converted to boundary conditions"), 1);
    EXPECT_FALSE(model.attrs.Has("ansys_table_%TN%"));

    std::ostringstream text;
    AnsysOutOptions options;
    AnsysDeckWriter writer(text, model, options, AnsysDeckWriter::Analysis);
    writer.WritePrep7Block();
    // The writer must give the parameter back from pilot_num and the node id, or the pilot would
    // be lost on a round trip.
    EXPECT_NE(text.str().find("*SET, _NPILOT2, 8\n"), std::string::npos) << text.str();
}

TEST(AnsysEndOfRead, TablesThatCannotBeChecked)
{
    // Each row is stored under the name %A%. The first declares B instead, the second has a third
    // dimension of 2, the third sets an entry with a zero index, and the last fills C.
    const struct {
        std::vector<const char*> lines;
        const char* warning;
    } rows[] = {
        {{"*DIM,B,TABLE,2,1,1,TIME,,"}, "Table name not consistent: B"},
        {{"*DIM,A,TABLE,2,1,2,TIME,,"}, "Cannot process table: %A%"},
        {{"*DIM,A,TABLE,2,1,1,TIME,,", "*SET,A(1,0),1"}, "Cannot process table: %A%"},
        {{"*DIM,A,TABLE,2,1,1,TIME,,", "*PREAD,C,3"}, "Inconsistent table: %A%"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.warning);
        LogCapture log;
        DeckDirectory directory;
        DeckRead read;
        // The empty deck serves only to create a translator; the lines below supply the state that
        // CheckTimeTables works on.
        read.Open(directory, "");
        List<String> lines;
        for (const char* line : row.lines)
            lines.Append(line);
        read.model.attrs.SetStringList("ansys_table_%A%", lines);
        read.translator->tableNames.Append("%A%");
        read.translator->tableInGlobal = true;
        read.translator->hasExtraLoadStepFiles = true;   // every table counts as used
        read.translator->CheckTimeTables();
        EXPECT_EQ(log.Count(row.warning), 1);
        // After any of these warnings the table text stays in the model, unlike the TIME,NODE
        // table of the test above, whose text is dropped.
        EXPECT_TRUE(read.model.attrs.Has("ansys_table_%A%"));
    }
}
