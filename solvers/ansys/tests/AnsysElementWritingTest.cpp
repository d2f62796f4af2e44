/*
 * Checks the deck writer by writing models as text and, in several tests, reading that text back
 * with the deck reader. WrittenDeck calls the writer's parts one by one for types, nodes and
 * elements, while the later tests go through WriteAnsysDeck as a whole. Reading back shows that
 * elements and nodes survive the trip, and searches in the text pin down type lines, field widths
 * and block ends. The remaining tests cover what must not be written: empty blocks, changes to the
 * caller's stream format and a deck whose new element ids would not fit.
 */
#include "base/ExceptBase.h"
#include "solvers/ansys/tests/AnsysShapeDeck.h"
#include "solvers/ansys/tests/AnsysTestSupport.h"

#include "solvers/ansys/AnsysDeckWriter.h"

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

using namespace ZTools;
using namespace ZTools::AnsysTest;

namespace {

// The element types of the read deck entered in every section, as a model
// read from a deck carries them into the written deck.
void EnterDeckTypes(DeckRead& read)
{
    for (auto entry : read.model.sections) {
        for (const auto type : read.translator->elementTypes)
            entry.value.intTable.Set(type.key, type.value);
    }
}

// Writes the model's types, nodes and elements as a deck text.
std::string WrittenDeck(FemModel& model, AnsysOutOptions& options)
{
    // The text is taken while the writer still exists, so it holds just what the three calls
    // wrote.
    std::ostringstream text;
    AnsysDeckWriter writer(text, model, options, AnsysDeckWriter::Analysis);
    writer.WriteElementTypes();
    writer.WriteNodeBlock();
    writer.WriteElementBlock();
    return text.str();
}

// Compares whole lines, so that a search for the end line -1 is not met by a longer line that
// merely contains it.
bool HasLine(const std::string& text, const std::string& line)
{
    std::istringstream lines(text);
    for (std::string candidate; std::getline(lines, candidate);) {
        if (candidate == line)
            return true;
    }
    return false;
}

} // namespace

TEST(AnsysElementWriting, ShapesReadWrittenAndReadAgainStayTheSame)
{
    DeckDirectory directory;
    DeckWriter deck;
    DeckRead first;
    first.Read(directory, ShapeDeck(deck));
    EnterDeckTypes(first);
    AnsysOutOptions options;
    const std::string written = WrittenDeck(first.model, options);
    // Types 1 (186), 2 (187) and 3 (185) come from the sections; the 186
    // tetrahedron goes out as a 187 element of 10 nodes.
    EXPECT_TRUE(HasLine(written, "ET, 1, 186"));
    EXPECT_TRUE(HasLine(written, "ET, 2, 187"));
    EXPECT_TRUE(HasLine(written, "ET, 3, 185"));

    DeckDirectory again;
    DeckRead second;
    second.Read(again, written);
    // Equal counts, together with every id of the first model being found in the second, prove
    // that the two sets of elements are the same.
    ASSERT_EQ(second.model.elems.Count(), first.model.elems.Count());
    for (const auto entry : first.model.elems) {
        SCOPED_TRACE(entry.key);
        ASSERT_TRUE(second.model.elems.Contains(entry.key));
        const FemModel::Elem& elem = second.model.elems.Get(entry.key);
        EXPECT_EQ(elem.type, entry.value.type);
        EXPECT_EQ(Ids(elem.nodes), Ids(entry.value.nodes));
        // Left-handed shapes were turned in the first read and written in that order, so the
        // second read finds nothing to turn.
        EXPECT_FALSE(second.translator->flippedElements.Contains(entry.key));
        if (elem.type == FemModel::ElemTet10) {
            // This holds for the collapsed 186 tetrahedron too: its repeated nodes are gone and
            // only the 10 distinct ones are written.
            EXPECT_EQ(second.model.nativeElemTypes.Get(entry.key), 187);
            EXPECT_EQ(second.model.nativeElemNodes.Get(entry.key).Count(), 10);
        }
    }
    ASSERT_EQ(second.model.nodes.Count(), first.model.nodes.Count());
    for (const auto entry : first.model.nodes)
        EXPECT_LE(Distance(second.model.nodes.Get(entry.key).position, entry.value.position), 1e-11);
}

TEST(AnsysElementWriting, TypesWidthsLinearOutputAndUnwrittenKinds)
{
    FemModel model;
    // The bits of i are the coordinates: i = 5 gives node 6 at (1, 0, 1).
    for (int i = 0; i < 8; ++i)
        model.AddNode(i + 1, Trivex{static_cast<double>(i & 1), static_cast<double>((i >> 1) & 1),
                                    static_cast<double>(i >> 2)},
                      0);
    model.AddElem(1, 0, FemModel::ElemBrick8, List<int>{1, 2, 3, 4, 5, 6, 7, 8});
    model.AddElem(2, 0, FemModel::ElemTri6, List<int>{1, 2, 3, 4, 5, 6});
    model.AddElem(3, 0, FemModel::ElemTet4, List<int>{1, 2, 3, 5});
    AnsysOutOptions options;
    std::string written = WrittenDeck(model, options);
    // No section names a type: 185, 186 and 187 get the ids 1 to 3.
    EXPECT_TRUE(HasLine(written, "ET, 1, 185"));
    EXPECT_TRUE(HasLine(written, "ET, 2, 186"));
    EXPECT_TRUE(HasLine(written, "ET, 3, 187"));
    // Eight characters is the width while the ids are short; the wider cases below are measured
    // against it.
    EXPECT_TRUE(HasLine(written, "(19i8)"));
    EXPECT_TRUE(HasLine(written, "(3i8,6e22.15)"));
    EXPECT_TRUE(HasLine(written, "-1"));

    DeckDirectory directory;
    DeckRead read;
    read.Read(directory, written);
    EXPECT_TRUE(read.model.elems.Contains(1));
    EXPECT_FALSE(read.model.elems.Contains(2));   // the 6-node triangle is not written
    EXPECT_EQ(read.model.elems.Get(3).type, FemModel::ElemTet4);

    // An id of 10 000 000 widens every integer field to 10.
    model.AddNode(10000000, Trivex{2, 0, 0}, 0);
    model.AddElem(10000000, 0, FemModel::ElemTet4, List<int>{1, 2, 3, 10000000});
    written = WrittenDeck(model, options);
    EXPECT_TRUE(HasLine(written, "(19i10)"));
    EXPECT_TRUE(HasLine(written, "(3i10,6e22.15)"));
    DeckDirectory wide;
    DeckRead wideRead;
    wideRead.Read(wide, written);
    EXPECT_EQ(Ids(wideRead.model.elems.Get(10000000).nodes), (std::vector<int>{1, 2, 3, 10000000}));
    EXPECT_EQ(wideRead.model.nodes.Get(10000000).position, Trivex(2, 0, 0));

    // So does a material id that large, which every element line holds.
    FemModel material;
    for (int i = 0; i < 4; ++i)
        material.AddNode(i + 1, Trivex{static_cast<double>(i == 1), static_cast<double>(i == 2),
                                       static_cast<double>(i == 3)},
                         0);
    // Node and element ids stay small in this model, so only the material's nine digits can force
    // the wider fields.
    material.AddSection(1).matId = 123456789;
    material.AddElem(1, 1, FemModel::ElemTet4, List<int>{1, 2, 3, 4});
    written = WrittenDeck(material, options);
    EXPECT_TRUE(HasLine(written, "(19i10)")) << written;
    // The leading blank shows that the number stays apart from the field before it: nine digits in
    // a field of ten.
    EXPECT_NE(written.find(" 123456789"), std::string::npos) << written;

    // And a real constant set or section kept from the deck read, which
    // would otherwise run into the field before it.
    for (const char* kept : {"native_element_rc", "native_element_secid"}) {
        SCOPED_TRACE(kept);
        // Puts the material back to a short id, so that the kept attribute alone has to widen the
        // fields.
        material.sections.Get(1).matId = 1;
        material.elems.Get(1).attrs.Ensure().SetInt(kept, 123456789);
        written = WrittenDeck(material, options);
        EXPECT_TRUE(HasLine(written, "(19i10)")) << written;
        EXPECT_NE(written.find(" 123456789"), std::string::npos) << written;
        // Removed again so that the second pass tests its own attribute and not the first one's.
        material.elems.Get(1).attrs->Remove(kept);
    }
}

TEST(AnsysElementWriting, AWriterThatWritesNothingLeavesTheStreamAlone)
{
    FemModel model;
    AnsysOutOptions options;
    std::ostringstream text;
    // A format unlike the stream's default, so that a writer which sets its own or resets to the
    // default is noticed. The inner block ends the writer's life before the checks, which brings
    // its destructor into the test.
    text << std::fixed << std::setprecision(3);
    { AnsysDeckWriter writer(text, model, options, AnsysDeckWriter::Analysis); }
    EXPECT_EQ(text.str(), "");
    EXPECT_EQ(text.precision(), 3);
    EXPECT_TRUE(text.flags() & std::ios::fixed);
}

TEST(AnsysElementWriting, LinearOutputWritesTheCorners)
{
    DeckDirectory directory;
    DeckWriter deck;
    DeckRead first;
    first.Read(directory, ShapeDeck(deck));
    const FemModel::Elem& brick = first.model.elems.Get(100);
    // The element needs mid-side nodes, otherwise linear output would have nothing to leave out.
    ASSERT_EQ(brick.type, FemModel::ElemBrick20);
    AnsysOutOptions options;
    options.element_order = 1;
    DeckDirectory again;
    DeckRead second;
    second.Read(again, WrittenDeck(first.model, options));
    // The record keeps its 186 type with the eight corners only: read again,
    // it is a 20-node brick whose mid-side places are empty.
    EXPECT_EQ(second.model.nativeElemNodes.Get(100).Count(), 8);
    const FemModel::Elem& linear = second.model.elems.Get(100);
    EXPECT_EQ(linear.type, FemModel::ElemBrick20);
    // The first eight nodes are the corners; filling up to 20 with zeros gives the empty mid-side
    // places.
    std::vector<int> expected(brick.nodes.begin(), brick.nodes.begin() + 8);
    expected.resize(20, 0);
    EXPECT_EQ(Ids(linear.nodes), expected);
}

TEST(AnsysElementWriting, VolumeMeshDeck)
{
    FemModel model;
    for (int i = 1; i <= 4; ++i)
        model.AddNode(i, Trivex{static_cast<double>(i & 1), static_cast<double>(i >> 1), 0}, 0);
    model.AddElem(1, 0, FemModel::ElemSurfTri3, List<int>{1, 2, 3});
    model.AddElem(2, 0, FemModel::ElemSurfQuad4, List<int>{1, 2, 4, 3});
    AnsysOutOptions options;
    std::ostringstream text;
    AnsysDeckWriter writer(text, model, options, AnsysDeckWriter::VolumeMesh);
    // No node block is written here, so the node positions play no part in the expected text.
    writer.WriteElementTypes();
    writer.WriteElementBlock();
    writer.WriteVolumeMeshMacro();
    const std::string deck = text.str();
    // A search backwards from position 0 can match only there, so the result 0 means the deck
    // begins with this text.
    EXPECT_EQ(deck.rfind("ET, 4, 42\nEBLOCK,19,SOLID\n(19i8)\n", 0), 0u);
    // Header: material 1, type 4, real 1, section 0, system 0, three zeros, 4 node fields, 0, the id.
    EXPECT_NE(deck.find("       1       4       1       0       0       0       0       0       4       0       1"
                        "       1       2       3       3\n"),
              std::string::npos);
    // The first number is the quadrilateral's element id, followed by its nodes. The macro has to
    // come straight after the block's end line.
    EXPECT_NE(deck.find("       2       1       2       4       3\n-1\n! do surface to volume meshing\n"),
              std::string::npos);
    EXPECT_NE(deck.find("    CDWR, DB, volume_mesh_from_surface_mesh, cdb\n*ENDIF\nFINI\n/EXIT, NOSAVE\n"),
              std::string::npos);
}

namespace ZTools {
namespace {

// A block without records is no block a reader takes: another reader took
// the end line of an empty node block for a node.
TEST(AnsysElementWriting, NodeAndElementBlocksOnlyWhenThereAreRecords)
{
    struct Row {
        const char* title;
        bool withNodes;
        bool withElement;
    };
    // The rows add one kind of record at a time, so each block can be tied to the records that
    // call for it.
    for (const Row& row : {Row{"nothing", false, false}, Row{"nodes only", true, false},
                           Row{"one element", true, true}}) {
        SCOPED_TRACE(row.title);
        FemModel model;
        if (row.withNodes) {
            model.AddNode(1, Trivex(0, 0, 0), 0);
            model.AddNode(2, Trivex(1, 0, 0), 0);
            model.AddNode(3, Trivex(0, 1, 0), 0);
            model.AddNode(4, Trivex(0, 0, 1), 0);
        }
        if (row.withElement) {
            List<int> nodes;
            for (int id : {1, 2, 3, 4})
                nodes.Append(id);
            model.AddElem(1, 1, FemModel::ElemTet4, nodes);
        }
        AnsysOutOptions options;
        std::ostringstream text;
        ASSERT_TRUE(WriteAnsysDeck(text, model, options, AnsysDeckWriter::FurtherProcessing, ""));
        const std::string deck = text.str();
        EXPECT_EQ(deck.find("NBLOCK") != std::string::npos, row.withNodes) << deck;
        // This is the end line of the node block, which must disappear together with the block.
        EXPECT_EQ(deck.find("N,R5.3,LOC") != std::string::npos, row.withNodes) << deck;
        EXPECT_EQ(deck.find("EBLOCK") != std::string::npos, row.withElement) << deck;
        // The type lines follow the elements as well: a model with nodes alone gets none.
        EXPECT_EQ(deck.find("ET, ") != std::string::npos, row.withElement) << deck;
    }
}

TEST(AnsysElementWriting, MovedNativeIdsThatWouldNotFitAreRefusedBeforeWriting)
{
    // The native elements clash with tetrahedron 1 and move up by 2147483001.
    for (const int highestNative : {645, 646}) {
        SCOPED_TRACE(highestNative);
        FemModel model;
        for (int i = 1; i <= 4; ++i)
            model.AddNode(i, Trivex{static_cast<double>(i & 1), static_cast<double>(i >> 1), 0}, 0);
        const List<int> nodes{1, 2, 3, 4};
        model.AddElem(1, 1, FemModel::ElemTet4, nodes);
        model.AddElem(2147483000, 1, FemModel::ElemTet4, nodes);
        // Native element 1 has the same id as a tetrahedron, and this clash is what makes the
        // native ids move.
        model.AddNativeElem(1, 1, List<int>{1, 2});
        model.AddNativeElem(highestNative, 1, List<int>{2, 3});
        AnsysOutOptions options;
        std::ostringstream text;
        // The lower id only has to be accepted; the rest of the loop is for the refused one.
        if (highestNative == 645) {
            EXPECT_TRUE(WriteAnsysDeck(text, model, options, AnsysDeckWriter::FurtherProcessing, ""));
            continue;
        }
        try {
            WriteAnsysDeck(text, model, options, AnsysDeckWriter::FurtherProcessing, "");
            ADD_FAILURE() << "no refusal";
        } catch (const ArgumentError& error) {
            EXPECT_STREQ(error.what(), "the model's element ids reach 2147483000: too few ids are left above it for "
                                       "the 2 new elements; renumber the model's elements");
        }
        // The ids have to be checked before the first output, so that a refusal leaves no
        // half-written deck behind.
        EXPECT_EQ(text.str(), "") << "nothing written";
    }
}

} // namespace
} // namespace ZTools
