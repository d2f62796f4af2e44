/*
 * Builds small decks of separate unit cubes and checks what the deck translator makes of element
 * types, element records, sections and malformed blocks. CubeNodes has to run first in a test that
 * uses cubes, because Cube and Record only name node ids by the same numbering. Most tests hand
 * the text to DeckRead and then look at both the model and the translator's own tables. The error
 * tests catch the reader's exception and compare the line it carries, then check what had been
 * read by then. The last group of checks also covers direct calls to the orientation test and the
 * keyword tables.
 */
#include "solvers/ansys/tests/AnsysDeckWriting.h"
#include "solvers/ansys/tests/AnsysTestSupport.h"

#include <string>
#include <vector>

using namespace ZTools;
using namespace ZTools::AnsysTest;

namespace {

// A deck of unit cubes' corner nodes (ids 1 to 8 for cube 0, 9 to 16 for cube 1 ...).
std::string CubeNodes(DeckWriter& deck, int cubes)
{
    // Cube k spans x from 2k to 2k + 1, so a gap of 1 keeps neighbouring cubes from having
    // coincident nodes.
    for (int k = 0; k < cubes; ++k) {
        const double unit[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                   {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        for (const auto& u : unit)
            deck.Node({2.0 * k + u[0], u[1], u[2]});
    }
    return deck.NodeBlock();
}

// The ids CubeNodes gives cube k, bottom corners first and then the top: Cube(1) is 9 to 16, with
// node 13 above node 9.
std::vector<int> Cube(int k)
{
    std::vector<int> ids;
    for (int i = 1; i <= 8; ++i)
        ids.push_back(8 * k + i);
    return ids;
}

// Writes one element record in fields of nine characters. A count of -1 stands for the real number
// of nodes; another value makes the header promise more or fewer ids than follow.
std::string Record(int id, int typeId, const std::vector<int>& nodes, int material = 1, int coordSys = 0,
                   int count = -1)
{
    // Material, type, system, node count and element id sit at places 0, 1, 4, 8 and 10, which the
    // tests rely on when they cut records short.
    const int header[11] = {material, typeId, 1, 1, coordSys, 0, 0, 0,
                            count < 0 ? static_cast<int>(nodes.size()) : count, 0, id};
    std::string line;
    for (int value : header)
        line += FortranInt(value, 9);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // Eleven header fields and eight nodes fill the 19 fields of a line, so the ninth node
        // opens a continuation. An eight-node record gets no second line.
        if (i == 8)
            line += "\n";
        line += FortranInt(nodes[i], 9);
    }
    return line + "\n";
}

} // namespace

TEST(AnsysElementRecords, ElementNumbersDecideWhatARecordBecomes)
{
    DeckDirectory directory;
    DeckWriter deck;
    const std::string nodes = CubeNodes(deck, 4);
    DeckRead read;
    // An analysis read keeps contact and surface elements native at its end.
    read.Open(directory, "ET,1,185\nET,2,174\nET,3,154\nET,4,200\nET,5,52\nET,6,1234\n" + nodes
                             + "EBLOCK,19,SOLID\n(19i9)\n" + Record(1, 1, Cube(0))
                             + Record(2, 2, {1, 2, 3, 4}, 7) + Record(3, 3, {5, 6, 7, 8}) + Record(4, 4, Cube(1))
                             + Record(5, 5, Cube(2)) + Record(6, 6, Cube(3)) + Record(7, 9, Cube(3)) + "-1\n");
    // The pass is started by hand after Open so that its Analysis argument can be given.
    read.translator->MainPass(AnsysDeckTranslator::Analysis);
    const FemModel& model = read.model;
    EXPECT_EQ(model.elems.Get(1).type, FemModel::ElemBrick8);
    // Contact (174) and surface (154) elements and unknown numbers stay as they are.
    for (int id : {2, 3, 6, 7}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(model.nativeElems.Contains(id));
        EXPECT_FALSE(model.elems.Contains(id));
        EXPECT_EQ(model.nativeElems.Get(id).type, FemModel::ElemNative);
    }
    // 200 and 52 are dropped.
    for (int id : {4, 5}) {
        // Both tables are checked, since a dropped element must not survive as a native one
        // either.
        EXPECT_FALSE(model.nativeElems.Contains(id));
        EXPECT_FALSE(model.elems.Contains(id));
    }
    const FemModel::Elem& contact = model.nativeElems.Get(2);
    EXPECT_EQ(contact.propId, 7);   // a contact element keeps its material as property
    EXPECT_EQ(contact.attrs->GetInt("native_element_et"), 174);
    EXPECT_EQ(contact.attrs->GetString("native_element_etype"), "ANS_174_4");
    EXPECT_EQ(contact.nodes.Count(), 4);
    EXPECT_FALSE(model.nativeElems.Get(7).attrs->Has("native_element_et"));   // type 9 has no ET line
    // Only the solid and the unknown numbers join the section's element set.
    const FemModel::Set& set = model.elemSets.Get(model.sections.Get(model.elems.Get(1).propId).elemSetId);
    // The three members are elements 1, 6 and 7: contact element 2 and surface element 3 stay out,
    // and 4 and 5 no longer exist.
    EXPECT_EQ(set.members.Count(), 3);
}

// With no type table the number of node fields decides: 8 gives 185, 20 gives 186 and 10 gives
// 187. Four nodes name no solid here, so element 4 stays native.
TEST(AnsysElementRecords, WithoutEtLinesNodeCountsNameTheSolids)
{
    DeckDirectory directory;
    DeckWriter deck;
    const std::string nodes = CubeNodes(deck, 3);
    std::vector<int> twenty = Cube(1);
    // The zeros count as fields: 8 corners and 12 zeros make 20, which selects the 20-node brick
    // although only its corners are named.
    for (int i = 0; i < 12; ++i)
        twenty.push_back(0);   // mid-side nodes the deck left out
    DeckRead read;
    read.Read(directory, nodes + "EBLOCK,19,SOLID\n(19i9)\n" + Record(1, 1, Cube(0))
                             + Record(2, 1, twenty) + Record(3, 1, {17, 18, 19, 21, 0, 0, 0, 0, 0, 0})
                             + Record(4, 1, {1, 2, 3, 5}) + "-1\n");
    const FemModel& model = read.model;
    EXPECT_EQ(model.elems.Get(1).type, FemModel::ElemBrick8);
    EXPECT_EQ(model.nativeElemTypes.Get(1), 185);
    EXPECT_EQ(model.elems.Get(2).type, FemModel::ElemBrick20);
    EXPECT_EQ(model.nativeElemTypes.Get(2), 186);
    EXPECT_EQ(model.elems.Get(3).type, FemModel::ElemTet10);
    EXPECT_EQ(model.nativeElemTypes.Get(3), 187);
    EXPECT_TRUE(model.nativeElems.Contains(4));
    // Empty mid-side places stay 0; no node 0 appears.
    const FemModel::Elem& brick = model.elems.Get(2);
    for (int i = 8; i < 20; ++i)
        EXPECT_EQ(brick.nodes[i], 0);
    EXPECT_FALSE(model.nodes.Contains(0));
}

// Covers ET, ETBLOCK and TYPE in one deck. An ET line without an element number defines nothing,
// and the block's three records are all entered although its header says 2, the -1 line being its
// end.
TEST(AnsysElementRecords, ElementTypeLines)
{
    DeckDirectory directory;
    DeckRead read;
    read.Read(directory,
              "ET,4\nTYPE,7\nET,3,185\nETBLOCK,2,2\n(2i9,19a9)\n"
              "        5      186        0        2        0        3\n"
              "        3      185        0        2\n"
              "        6      187\n"
              "-1\nET,7,185\nTYPE,7\n");
    AnsysDeckTranslator& translator = *read.translator;
    EXPECT_FALSE(translator.elementTypes.Contains(4));
    EXPECT_EQ(translator.elementTypes.Get(3), 185);
    EXPECT_EQ(translator.elementTypes.Get(5), 186);
    EXPECT_EQ(translator.elementTypes.Get(6), 187);
    EXPECT_EQ(translator.elementTypes.Get(7), 185);
    const List<FemModel::IFPair>& five = translator.keyOptions.Get(5);
    ASSERT_EQ(five.Count(), 2);
    // An option's number is its place after the element number, and zeros are not stored. The
    // fields 0, 2, 0, 3 therefore give option 2 the value 2 and option 4 the value 3.
    EXPECT_EQ(five[0], (FemModel::IFPair{2, 2.0}));
    EXPECT_EQ(five[1], (FemModel::IFPair{4, 3.0}));
    ASSERT_EQ(translator.keyOptions.Get(3).Count(), 1);
    EXPECT_EQ(translator.keyOptions.Get(3)[0], (FemModel::IFPair{2, 2.0}));
    // Type 6 has no option fields, so it gets no entry at all rather than an empty list.
    EXPECT_FALSE(translator.keyOptions.Contains(6));
    EXPECT_EQ(translator.category, "PRE_NODE");
    // TYPE is kept as text only for a type the deck has defined.
    EXPECT_TRUE(translator.passLineThrough);
    DeckDirectory other;
    DeckRead unknown;
    unknown.Read(other, "TYPE,7\n");
    EXPECT_FALSE(unknown.translator->passLineThrough);
}

TEST(AnsysElementRecords, BlocksEndAtTheirTerminatorsOrTheNextCommand)
{
    DeckDirectory directory;
    DeckWriter deck;
    const std::string nodes = CubeNodes(deck, 3);
    DeckRead read;
    // EBLOCK 20 is no block this reader knows: its lines reach the main loop.
    // A block ended by "EN" consumes that line; one that runs into a command
    // gives the command back.
    read.Read(directory, "ET,1,185\n" + nodes + "EBLOCK,20,SOLID\n(19i9)\n" + Record(1, 1, Cube(0))
                             + "-1\nEBLOCK,19,SOLID\n(19i9)\n" + Record(2, 1, Cube(1)) + "EN,R5.5,ATTR\nET,8,185\n"
                             + "EBLOCK,19,SOLID\n(19i9)\n" + Record(3, 1, Cube(2)) + "ET,9,186\n");
    const FemModel& model = read.model;
    // Element 1 stands in the EBLOCK,20 section, so its lines are read as commands and make no
    // element.
    EXPECT_FALSE(model.elems.Contains(1));
    EXPECT_TRUE(model.elems.Contains(2));
    EXPECT_TRUE(model.elems.Contains(3));
    EXPECT_TRUE(read.translator->elementTypes.Contains(8));
    // Type 9 is defined by the very line that ended the third block, so it is missing if the block
    // reader keeps that line.
    EXPECT_TRUE(read.translator->elementTypes.Contains(9));
}

// Each case breaks off a block in its own way and names the line the exception has to carry. For a
// record of several lines that is the first one, even when the fault shows only further down.
TEST(AnsysElementRecords, ShortRecordsAndFormatsAreErrors)
{
    struct Case {
        const char* name;
        std::string block;
        std::string lineInError;
    };
    // Twenty node ids need a continuation line. Its first line alone is 19 fields of 9 characters,
    // 171 in all, and still announces 20 nodes.
    const std::string twenty = Record(1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4});
    const std::string firstLine = twenty.substr(0, twenty.find('\n'));
    // The length 144 is the 11 header fields and 5 node ids at nine characters each, the record
    // without its line end. In the EN case with 10 announced nodes, the two node lines bring 8 and
    // 1 ids, one too few.
    const Case cases[] = {
        {"format without node fields", "EBLOCK,19,SOLID\n(11i9)\n" + Record(1, 1, Cube(0)) + "-1\n", "(11i9)"},
        {"node block format without coordinates", "NBLOCK,6,SOLID\n(3i9,2e21.13)\n       1\nN,R5.3,LOC,-1\n",
         "(3i9,2e21.13)"},
        {"fewer node ids than the count", "EBLOCK,19,SOLID\n(19i9)\n" + Record(1, 1, {1, 2, 3, 4, 5}, 1, 0, 8),
         Record(1, 1, {1, 2, 3, 4, 5}, 1, 0, 8).substr(0, 144)},
        {"continuation missing before the terminator", "EBLOCK,19,SOLID\n(19i9)\n" + firstLine + "\n-1\n",
         firstLine},
        {"continuation missing before a command", "EBLOCK,19,SOLID\n(19i9)\n" + firstLine + "\nET,2,185\n",
         firstLine},
        {"record cut before its element id", "EBLOCK,19,SOLID\n(19i9)\n        1        1        1\n-1\n",
         "        1        1        1"},
        {"EN record whose node lines stop before a command",
         "EN,R5.5,ATTR,20,1,1,1,0,0,7\nEN,R5.5,NODE,1,2,3,4,5,6,7,8\nFINISH\nET,2,185\n",
         "EN,R5.5,ATTR,20,1,1,1,0,0,7"},
        {"EN record whose node lines stop before the next record",
         "EN,R5.5,ATTR,10,1,1,1,0,0,7\nEN,R5.5,NODE,1,2,3,4,5,6,7,8\nEN,R5.5,ATTR,8,1,1,1,0,0,8\n",
         "EN,R5.5,ATTR,10,1,1,1,0,0,7"},
        {"EN node line with fewer ids than the count",
         "EN,R5.3,ATTR,10,1,1,1,7\nEN,R5.3,NODE,1,2,3,4,5,6,7,8\nEN,R5.3,NODE,9\nET,2,185\n",
         "EN,R5.3,ATTR,10,1,1,1,7"},
        {"EN record at the end of the deck", "EN,R5.5,ATTR,8,1,1,1,0,0,7\n", "EN,R5.5,ATTR,8,1,1,1,0,0,7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeckDirectory directory;
        DeckRead read;
        try {
            read.Read(directory, "ET,1,186\n" + c.block);
            ADD_FAILURE() << "no error";
        } catch (const FileIterator::NumValuesExc& error) {
            EXPECT_EQ(std::string(error.line.CStr()), c.lineInError);
            EXPECT_GT(error.lineNumber, 1);
        }
        // Several cases put ET,2 after the broken record; type 2 would be defined if the reader
        // had gone on past the error.
        EXPECT_FALSE(read.translator->elementTypes.Contains(2));
    }
}

// A section belongs to a pair of material and coordinate system. Elements 1 and 2 share (2, 0),
// element 3 has (2, 12) and element 4 has (3, 0), which makes three sections.
TEST(AnsysElementRecords, SectionsAndSetsPerMaterialAndSystem)
{
    DeckDirectory directory;
    DeckWriter deck;
    const std::string nodes = CubeNodes(deck, 4);
    DeckRead read;
    read.Read(directory, "ET,1,185\n" + nodes + "EBLOCK,19,SOLID\n(19i9)\n" + Record(1, 1, Cube(0), 2, 0)
                             + Record(2, 1, Cube(1), 2, 0) + Record(3, 1, Cube(2), 2, 12) + Record(4, 1, Cube(3), 3, 0)
                             + "-1\n");
    const FemModel& model = read.model;
    const int first = model.elems.Get(1).propId;
    EXPECT_EQ(model.elems.Get(2).propId, first);
    const int second = model.elems.Get(3).propId;
    EXPECT_NE(second, first);
    EXPECT_EQ(model.sections.Get(second).matId, 2);
    EXPECT_EQ(model.sections.Get(second).coordSysId, 12);
    const FemModel::Set& set = model.elemSets.Get(model.sections.Get(first).elemSetId);
    EXPECT_EQ(set.name, String::Format("section_elset_%d", set.id));
    EXPECT_EQ(set.members.Count(), 2);
    EXPECT_EQ(model.sections.Count(), 3);
    // Asking again for a known pair returns the section made during the read.
    const Pair<int, int> again = read.translator->SectionElset(2, 12);
    EXPECT_EQ(again.first, second);
}

// The result is 2 when the list was turned in place, 1 when it was left as good and 0 when it
// could not be judged. Code 4 takes a brick and code 0 a tetrahedron, and the node positions come
// from the model read just before.
TEST(AnsysElementRecords, OrientationTest)
{
    DeckDirectory directory;
    DeckWriter deck;
    DeckRead read;
    read.Read(directory, CubeNodes(deck, 1));
    AnsysDeckTranslator& translator = *read.translator;
    // A brick standing on its head is turned top to bottom.
    List<int> upsideDown{5, 6, 7, 8, 1, 2, 3, 4};
    EXPECT_EQ(translator.CheckElementOrientation(4, upsideDown), 2);
    EXPECT_EQ(std::vector<int>(upsideDown.begin(), upsideDown.end()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    List<int> upright{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(translator.CheckElementOrientation(4, upright), 1);
    // Coincident first nodes give a zero triple product: left alone.
    List<int> flat{1, 1, 3, 4, 8, 6, 7, 5};
    EXPECT_EQ(translator.CheckElementOrientation(4, flat), 1);
    // The edges from node 1 to 4, 2 and 5 also give -1; swapping the second and third nodes puts
    // it right.
    List<int> tetrahedron{1, 4, 2, 5};
    EXPECT_EQ(translator.CheckElementOrientation(0, tetrahedron), 2);
    EXPECT_EQ(std::vector<int>(tetrahedron.begin(), tetrahedron.end()), (std::vector<int>{1, 2, 4, 5}));
    // Node 99 is not in the model, so there is no position to judge by.
    List<int> missing{1, 2, 3, 99, 5, 6, 7, 8};
    EXPECT_EQ(translator.CheckElementOrientation(4, missing), 0);
    // These nodes would be turned under code 4. An unknown code must leave the list untouched as
    // well as return 0.
    List<int> badCode{5, 6, 7, 8, 1, 2, 3, 4};
    EXPECT_EQ(translator.CheckElementOrientation(12, badCode), 0);
    EXPECT_EQ(badCode[0], 5);
}

TEST(AnsysElementRecords, KeywordTableVariants)
{
    // No deck is opened: constructing a translator is enough to fill its keyword table, and the
    // three can share one model and input.
    FemModel model;
    AnsysFileStack input;
    AnsysDeckTranslator full(model, input, 0, false);
    const auto loadStep = MakeLoadStepTranslator(model, input);
    const auto meshOnly = MakeMeshOnlyTranslator(model, input);
    for (const char* keyword : {"ET", "ETBLOCK", "NBLOCK", "EBLOCK"}) {
        EXPECT_TRUE(full.mainHandlers.Contains(keyword));
        EXPECT_TRUE(loadStep->mainHandlers.Contains(keyword));
        EXPECT_TRUE(meshOnly->mainHandlers.Contains(keyword));
    }
    // The variants differ by the keywords they leave out, here TYPE for load steps and LOCAL for
    // the mesh alone.
    EXPECT_TRUE(full.mainHandlers.Contains("TYPE"));
    EXPECT_FALSE(loadStep->mainHandlers.Contains("TYPE"));
    EXPECT_TRUE(loadStep->mainHandlers.Contains("LOCAL"));
    EXPECT_FALSE(meshOnly->mainHandlers.Contains("LOCAL"));
    EXPECT_EQ(full.coordinateSystemKinds.Count(), 3);
    EXPECT_EQ(full.materialPropertyCodes.Get("NUXZ"), (Pair<int, int>{256, 2}));
    EXPECT_EQ(full.currentTime, -1.0);
}

// A block that announces enough records looks node positions up in an array
// by id, a short one in the node table: the same elements either way, turned
// where they stand on their heads. The records read before a short one are in
// the model when its error comes.
TEST(AnsysElementRecords, BlockOrientationWithAndWithoutTheNodeArray)
{
    const std::vector<int> upright = Cube(0);
    const std::vector<int> upsideDown = {13, 14, 15, 16, 9, 10, 11, 12};
    // Node 99 does not exist, so this element's orientation cannot be judged and its order has to
    // stay as it is.
    const std::vector<int> missingNode = {17, 18, 19, 99, 21, 22, 23, 24};
    const std::string shortRecord = Record(4, 1, {1, 2, 3, 4, 5}, 1, 0, 8);
    // Only the second header announces its number of records, 4, which selects the lookup by
    // array.
    for (const char* header : {"EBLOCK,19,SOLID\n", "EBLOCK,19,SOLID,       4,       4\n"}) {
        SCOPED_TRACE(header);
        DeckDirectory directory;
        DeckWriter deck;
        const std::string nodes = CubeNodes(deck, 3);
        DeckRead read;
        try {
            read.Read(directory, "ET,1,185\n" + nodes + header + "(19i9)\n" + Record(1, 1, upright)
                                     + Record(2, 1, upsideDown) + Record(3, 1, missingNode) + shortRecord
                                     + "-1\n");
            ADD_FAILURE() << "no error";
        } catch (const FileIterator::NumValuesExc& error) {
            EXPECT_EQ(std::string(error.line.CStr()), shortRecord.substr(0, shortRecord.size() - 1));
        }
        const FemModel& model = read.model;
        // The short fourth record raises the error, yet the three before it must already be
        // stored.
        ASSERT_EQ(model.elems.Count(), 3);
        // The upright cube's nodes 1 to 8 show where the model's order takes
        // each place of a record.
        const std::vector<int> places = Ids(model.elems.Get(1).nodes);
        // Element 1 was not turned, so its stored ids are the places themselves: a first stored id
        // of 3 would mean that the model puts the record's third node first.
        const auto inModelOrder = [&places](const std::vector<int>& record) {
            std::vector<int> ordered;
            for (int place : places)
                ordered.push_back(record[place - 1]);
            return ordered;
        };
        // Element 2 was given top first, so after turning it must match the upright order of cube
        // 1, not the order in its record.
        EXPECT_EQ(Ids(model.elems.Get(2).nodes), inModelOrder(Cube(1)));
        EXPECT_EQ(Ids(model.elems.Get(3).nodes), inModelOrder(missingNode));
        EXPECT_FALSE(read.translator->flippedElements.Contains(1));
        EXPECT_TRUE(read.translator->flippedElements.Contains(2));
        EXPECT_FALSE(read.translator->flippedElements.Contains(3));
        // Turning affects only the model's own list; the native one keeps the order of the deck.
        EXPECT_EQ(Ids(model.nativeElemNodes.Get(2)), upsideDown);
        // The lookup array must be gone after the block even when an exception ended it, as here.
        EXPECT_EQ(read.translator->blockNodePositions, nullptr);
    }
}
