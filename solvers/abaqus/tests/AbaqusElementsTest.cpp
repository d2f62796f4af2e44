/*
 * Follows elements through reading and writing: deck text is translated into a model whose node
 * order differs from the deck's, and the writer has to turn that order back. Solid types the model
 * knows go to its element table, others to the native elements, and each group has its own blocks,
 * naming and numbering in the written deck. The cases check both directions separately and then a
 * full round trip. Exact line layouts are compared with text built independently in EntryLines.
 */
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/abaqus/tests/AbaqusTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace ZTools;
using AbaqusTest::AllLogged;
using AbaqusTest::Logged;

namespace {

// Copies the node list into a standard vector, which can be compared with a literal and is printed
// when a check fails.
std::vector<int> Nodes(const FemModel::Elem& elem)
{
    return std::vector<int>(elem.nodes.begin(), elem.nodes.end());
}

// The text of a deck read into a model with the full translator.
bool ReadText(const TempDirectory& dir, const std::string& text, FemModel& model)
{
    // The file name is fixed, so a second call with the same folder replaces the deck read before.
    WriteTextFile(dir / "deck.inp", text);
    return TranslateAbaqusDeck(model, (dir / "deck.inp").c_str(), 0, 0);
}

} // namespace

TEST(AbaqusElements, SolidElementsIntoModelOrder)
{
    TempDirectory dir;
    LogCapture log;
    FemModel model;
    // Element 5 has no comma at the end of its line, so the entry stops at 15 nodes instead of 20
    // and is dropped. The *Element card without a type is logged too. Neither makes the read as a
    // whole fail.
    ASSERT_TRUE(ReadText(dir,
                         "*Element, type=C3D4, elset=Tets\n"
                         "1, 11, 12, 13, 14\n"
                         "*Element, type=C3D8R, ELSET=Part-1.Bricks\n"
                         "2, 1, 2, 3, 4, 5, 6, 7, 8\n"
                         "3, 1, 2, 3, 4, 9, 9, 9, 9\n"   // top face collapsed: a pyramid
                         "*Element, type=C3D20R\n"
                         "4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,\n"
                         "   16, 17, 18, 19, 20\n"
                         "5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15\n"   // 15 nodes only
                         "6, 7, 7, 7, 7, 5, 6, 3, 4, 9, 10, 11, 12, 13, 14, 15,\n"   // bottom face collapsed
                         "16, 17, 18, 19, 20\n"
                         "*Element, type=DC3D10, extra=1\n"
                         "7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10\n"
                         "8, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10\n"
                         "*Element, type=C3D15\n"
                         "9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15\n"
                         "*Element\n"
                         "10, 1, 2\n",
                         model))
        << AllLogged(log);
    EXPECT_EQ(model.elems.Get(1).type, 0);
    EXPECT_EQ(Nodes(model.elems.Get(1)), (std::vector<int>{11, 12, 14, 13}));
    EXPECT_EQ(model.elems.Get(2).type, 6);
    EXPECT_EQ(Nodes(model.elems.Get(2)), (std::vector<int>{4, 1, 8, 5, 3, 2, 7, 6}));
    EXPECT_EQ(model.elems.Get(3).type, 2);
    // Four equal nodes on one face make that face the apex of a pyramid. The other face gives the
    // base, here in reverse order, and the apex comes last.
    EXPECT_EQ(Nodes(model.elems.Get(3)), (std::vector<int>{4, 3, 2, 1, 9}));
    EXPECT_EQ(model.elems.Get(4).type, 7);
    EXPECT_EQ(Nodes(model.elems.Get(4)),
              (std::vector<int>{4, 1, 8, 5, 3, 2, 7, 6, 12, 16, 10, 14, 20, 17, 19, 18, 11, 9, 15, 13}));
    EXPECT_FALSE(model.elems.Contains(5));
    EXPECT_TRUE(Logged(log, "Element 5 (")) << AllLogged(log);
    EXPECT_EQ(model.elems.Get(6).type, 3);
    // The collapsed bottom face makes node 7 the apex and the top face the base. Of the mid-side
    // nodes, 9 to 12 lay on the collapsed face and are dropped, leaving 4 + 1 + 8 = 13 nodes.
    EXPECT_EQ(Nodes(model.elems.Get(6)), (std::vector<int>{3, 4, 5, 6, 7, 15, 16, 13, 14, 19, 20, 17, 18}));
    EXPECT_EQ(model.elems.Get(7).type, 1);
    EXPECT_EQ(Nodes(model.elems.Get(7)), (std::vector<int>{1, 2, 4, 3, 5, 9, 8, 10, 6, 7}));
    EXPECT_EQ(model.elems.Get(9).type, 5);
    EXPECT_EQ(Nodes(model.elems.Get(9)), (std::vector<int>{1, 3, 2, 4, 6, 5, 9, 8, 7, 12, 11, 10, 13, 15, 14}));
    EXPECT_EQ(model.elems.Get(2).attrs->GetString("abaqus_native_element_eset"), "C3D8R");
    // Elements 7 and 8 share one heat transfer block, and the message comes once, not once for
    // each of them.
    EXPECT_EQ(std::count(log.messages.begin(), log.messages.end(),
                         "Heat transfer converted to regular structural elements"),
              1);
    EXPECT_TRUE(Logged(log, "For keyword *ELEMENT, ignoring parameter: extra=1")) << AllLogged(log);
    EXPECT_TRUE(Logged(log, "Unknown element type in input file: ")) << AllLogged(log);
    // The dot in Part-1.Bricks becomes an underscore while the hyphen stays. The set counts both
    // elements of its block, including the one that turned into a pyramid.
    const FemModel::Set& bricks = model.elemSets.Get(model.elemSetIds.Get("Part-1_Bricks"));
    EXPECT_EQ(bricks.Size(), 2);
    EXPECT_EQ(bricks.attrs->GetString("element_type_name"), "C3D8R");
    EXPECT_EQ(model.elemSets.Get(model.elemSetIds.Get("Tets")).Size(), 1);
}

TEST(AbaqusElements, NativeElementsAndTheirBlocks)
{
    TempDirectory dir;
    FemModel model;
    ASSERT_TRUE(ReadText(dir,
                         "*Node\n1, 0, 0, 0\n2, 1, 0, 0\n"
                         "*Element, type=C3D4\n"
                         "5, 1, 2, 1, 2\n"
                         "*Element, type=MASS, elset=M1\n"
                         "7, 1\n"
                         "*Element, type=MASS\n"
                         "5, 2\n"
                         "*Element, type=B31\n"
                         "8, 1, 2\n"
                         "9, 2,\n"
                         "1\n",
                         model));
    ASSERT_EQ(model.nativeElems.Count(), 4);
    const FemModel::Elem& mass = model.nativeElems.Get(7);
    EXPECT_EQ(mass.attrs->GetString("native_element_etype"), "MASS");
    EXPECT_EQ(mass.attrs->GetString("native_element_elset"), "M1");
    EXPECT_FALSE(model.nativeElems.Get(5).attrs->Has("native_element_elset"));
    // The comma at the end of "9, 2," carries the entry over to the next line, where node 1
    // completes it.
    EXPECT_EQ(Nodes(model.nativeElems.Get(9)), (std::vector<int>{2, 1}));
    EXPECT_TRUE(model.elemSets.Get(model.elemSetIds.Get("M1")).Contains(7));

    // The highest id counts native elements as well: 9 + 1 = 10, so 7 becomes 17, 5 becomes 15,
    // and the beams 8 and 9 become 18 and 19.
    const std::string text = AbaqusTest::WrittenDeck(model, 2);
    // Native element 5 shares its id with a solid: every native element moves
    // up by the highest element id + 1.
    const std::size_t massBlock = text.find("*Element, type=MASS\n");
    const std::size_t beamBlock = text.find("*Element, type=B31, elset=B31_elems\n");
    ASSERT_NE(massBlock, std::string::npos) << text;
    ASSERT_NE(beamBlock, std::string::npos) << text;
    // The text is cut to the MASS block, so both masses must stand in it together although they
    // were read from separate cards. The cut relies on the MASS block coming before the B31 block.
    for (const char* line : {"\n      17,       1\n", "\n      15,       2\n"})
        EXPECT_NE(text.substr(massBlock, beamBlock - massBlock).find(line), std::string::npos) << line << text;
    for (const char* line : {"\n      18,       1,       2\n", "\n      19,       2,       1\n"})
        EXPECT_NE(text.find(line, beamBlock), std::string::npos) << line << text;
    EXPECT_EQ(text.find("elset=M1"), std::string::npos);   // M1's element went to the MASS block
    // The solid keeps its id 5; only native elements move. Its nodes 1, 2, 1, 2 are held as 1, 2,
    // 2, 1 in the model and swapped back here.
    EXPECT_NE(text.find("*Element, type=C3D4, Elset=all_elements\n       5,       1,       2,       1,       2\n"),
              std::string::npos)
        << text;
}

TEST(AbaqusElements, EveryTypeWrittenAndReadBack)
{
    TempDirectory dir;
    FemModel model;
    // Indexed by element type: linear and quadratic tetrahedra, pyramids, wedges and bricks in
    // turn, so an even type is linear and the odd one after it is its quadratic form.
    const int nodeCounts[8] = {4, 10, 5, 13, 6, 15, 8, 20};
    for (int id = 1; id <= 20; ++id)
        model.AddNode(id, Trivex(id, 0, 0), 0);
    for (int type = 0; type < 8; ++type)
        model.AddElem(type + 1, 0, type, AbaqusTest::IdRange(1, nodeCounts[type]));
    // A native element of 27 nodes wraps after the id and 15 nodes.
    model.AddNativeElem(30, 0, AbaqusTest::IdRange(1, 20)).attrs.Ensure().SetString("native_element_etype", "C3D27");
    // Twenty nodes and these seven make 27, so the entry needs a second line for the last twelve.
    model.nativeElems.Get(30).nodes.AppendAll(AbaqusTest::IdRange(1, 7));
    const std::string text = AbaqusTest::WrittenDeck(model, 2);

    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        SCOPED_TRACE(line);
        if (line.empty() || line[0] == '*')
            continue;
        const bool goesOn = line.back() == ',';
        // Each comma closes a field, and a line without a comma at its end has one field more than
        // commas. Abaqus takes at most 16 items on a data line.
        EXPECT_LE(std::count(line.begin(), line.end(), ',') + (goesOn ? 0 : 1), 16);
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, ',');)
            EXPECT_LE(field.size(), 20u);
    }

    FemModel back;
    WriteTextFile(dir / "written.inp", text);
    ASSERT_TRUE(TranslateAbaqusDeck(back, (dir / "written.inp").c_str(), 0, 0));
    // Comparing with the original model shows that the reading order undoes the writing order for
    // each type; a slip in either table alone would show here.
    for (int type = 0; type < 8; ++type) {
        SCOPED_TRACE(type);
        const FemModel::Elem& elem = back.elems.Get(type + 1);
        EXPECT_EQ(elem.type, type);
        EXPECT_EQ(Nodes(elem), Nodes(model.elems.Get(type + 1)));
    }
    EXPECT_EQ(Nodes(back.nativeElems.Get(30)), Nodes(model.nativeElems.Get(30)));
}

namespace {

// The lines of an element entry as "%8d" fields give them: the id, then the
// nodes with "," between them, a line end after every 15th node and the last.
std::string EntryLines(int id, const std::vector<int>& nodes)
{
    // Sixteen characters hold the longest int, 11 with its sign, plus the comma and the closing
    // zero.
    char field[16];
    std::snprintf(field, sizeof field, "%8d,", id);
    std::string text = field;
    for (size_t i = 0; i < nodes.size(); ++i) {
        std::snprintf(field, sizeof field, "%8d", nodes[i]);
        text += field;
        if (i + 1 < nodes.size())
            text += ',';
        // A single test for both reasons keeps an entry of exactly 15 nodes from getting two line
        // ends. With 16 nodes the first line ends in a comma and node 16 stands alone on the
        // second.
        if ((i + 1) % 15 == 0 || i + 1 == nodes.size())
            text += '\n';
    }
    // Without nodes the loop adds no line end, so the id and its comma get theirs here.
    return nodes.empty() ? text + "\n" : text;
}

} // namespace

TEST(AbaqusElements, EntryLinesOfEveryLength)
{
    FemModel model;
    for (int id = 1; id <= 46; ++id)
        model.AddNode(id, Trivex(id, 0, 0), 0);
    // Native entries around the line breaks, and solid elements (nodes in
    // the brick's written order) with a short one between them left out.
    const int counts[] = {0, 1, 14, 15, 16, 29, 30, 31, 46};
    for (int count : counts)
        model.AddNativeElem(100 + count, 0, count == 0 ? List<int>() : AbaqusTest::IdRange(1, count))
            .attrs.Ensure()
            .SetString("native_element_etype", "USER");
    model.AddElem(1, 0, 7, AbaqusTest::IdRange(1, 20));
    // Type 7 needs 20 nodes, so this element with 8 cannot be written; the log must name it and
    // its neighbours must still come out.
    model.AddElem(2, 0, 7, AbaqusTest::IdRange(1, 8));
    model.AddElem(3, 0, 7, AbaqusTest::IdRange(21, 40));
    LogCapture log;
    const std::string text = AbaqusTest::WrittenDeck(model, 2);

    for (int count : counts) {
        SCOPED_TRACE(count);
        std::vector<int> nodes;
        for (int node = 1; node <= count; ++node)
            nodes.push_back(node);
        EXPECT_NE(text.find("\n" + EntryLines(100 + count, nodes)), std::string::npos) << text;
    }
    // For each place in the written entry, the place in the model's node list counted from 0. With
    // first = 1 an entry begins 2, 6, 5, 1.
    const int brick[20] = {1, 5, 4, 0, 3, 7, 6, 2, 17, 10, 16, 8, 19, 11, 18, 9, 13, 15, 14, 12};
    const auto brickLines = [&](int id, int first) {
        std::vector<int> nodes;
        for (int place : brick)
            nodes.push_back(first + place);
        return EntryLines(id, nodes);
    };
    // Element 3 has to follow element 1 directly, with the star of the next card right behind it,
    // so no fragment of the refused element 2 can lie in the block.
    EXPECT_NE(text.find("*Element, type=C3D20, Elset=all_elements\n" + brickLines(1, 1) + brickLines(3, 21) + "*"),
              std::string::npos)
        << text;
    EXPECT_TRUE(Logged(log, "Error writing element 2"));
}

TEST(AbaqusElements, LinearCoupledAndSurfaceOutput)
{
    FemModel model;
    for (int id = 1; id <= 20; ++id)
        model.AddNode(id, Trivex(id, 0, 0), 0);
    model.AddElem(1, 0, 7, AbaqusTest::IdRange(1, 20)).attrs.Ensure().SetString("abaqus_native_element_eset", "C3D20R");
    model.AddElem(2, 0, 5, AbaqusTest::IdRange(1, 15));
    model.AddElem(3, 0, 12, AbaqusTest::IdRange(1, 3));

    const std::string linear = AbaqusTest::WrittenDeck(model, 2, 1);
    // At element order 1 the quadratic brick keeps its eight corners only and goes out as C3D8,
    // although it records the name C3D20R.
    EXPECT_NE(linear.find("*Element, type=C3D8, Elset=all_elements\n       1,       2,       6,       5,       1,"
                          "       4,       8,       7,       3\n"),
              std::string::npos)
        << linear;
    EXPECT_NE(linear.find("*Element, type=C3D6, Elset=all_elements\n"), std::string::npos);
    EXPECT_EQ(linear.find("S3"), std::string::npos);

    // Added after the first deck was taken, so one model serves both decks and the coupled names
    // come in only with the second.
    model.AddLoadStep().attrs.Ensure().SetString("CoupledSolve", "coupled_temperature_displacement");
    const std::string coupled = AbaqusTest::WrittenDeck(model, 3);
    EXPECT_NE(coupled.find("*Element, type=C3D20T, Elset=all_elements\n       1,"), std::string::npos) << coupled;
    // The 15-node wedge has no block of its own name here: it is written as a C3D20T brick with a
    // collapsed edge, which is why node 4 appears twice in a row.
    EXPECT_NE(coupled.find("*Element, type=C3D20T, Elset=all_elements\n       2,       1,       4,       4,"),
              std::string::npos)
        << coupled;
    EXPECT_NE(coupled.find("*Element, type=S3, Elset=all_elements\n       3,       1,       2,       3\n"),
              std::string::npos);
}

// Elements recording different type names for one type: the name written is
// the one the last element in table order records, however far the table
// reaches beyond the first few buckets.
TEST(AbaqusElements, LastRecordedTypeNameInTableOrderIsWritten)
{
    struct Case {
        int oddAt;   // place in table order of the one element recording C3D8I
        const char* written;
    };
    constexpr int count = 400;
    for (const Case& c : {Case{0, "C3D8R"}, Case{count / 2, "C3D8R"}, Case{count - 1, "C3D8I"}}) {
        FemModel model;
        for (int id = 1; id <= 8; ++id)
            model.AddNode(id, Trivex(id, 0, 0), 0);
        for (int id = 1; id <= count; ++id) {
            FemModel::Elem& elem = model.AddElem(id, 0, 6, AbaqusTest::IdRange(1, 8));
            elem.attrs.Ensure().SetString("abaqus_native_element_eset", "C3D8R");
        }
        int place = 0;
        // Places are counted in the table's own iteration order, which need not follow the ids.
        // The odd element is therefore picked while walking the table and not by its id.
        for (auto entry : model.elems) {
            if (place++ == c.oddAt)
                entry.value.attrs->SetString("abaqus_native_element_eset", "C3D8I");
        }
        const std::string deck = AbaqusTest::WrittenDeck(model, 2);
        EXPECT_NE(deck.find(std::string("*Element, type=") + c.written + ", Elset=all_elements\n"), std::string::npos)
            << "odd element at " << c.oddAt;
        // The fifth letter tells which of the two names was expected, and the other must be
        // absent: all 400 elements share one type name, even when a single element decided it.
        EXPECT_EQ(deck.find(std::string("*Element, type=") + (c.written[4] == 'R' ? "C3D8I" : "C3D8R")),
                  std::string::npos)
            << "odd element at " << c.oddAt;
    }
}
