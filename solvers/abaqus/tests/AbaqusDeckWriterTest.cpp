/*
 * Writes small models as Abaqus input decks and compares the text with what is expected, down to
 * column widths and line order. Several cases get the deck as a string from a helper; those that
 * need the stream itself call WriteAbaqusDeck, and those that must force splitting build an
 * AbaqusDeckWriter and lower its lineSplit limits before WriteDeck. The split runs are measured
 * against a run with one part, so sharing work among threads may change neither the text nor the
 * warnings. Where a case starts from deck text, TranslateAbaqusDeck fills the model first.
 */
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/abaqus/tests/AbaqusTestSupport.h"

#include "base/ExceptBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace ZTools;

namespace {

// Stores raw deck lines under a block name as a string list attribute of the model, from which the
// writer takes the text it passes on.
void Keep(FemModel& model, const char* block, std::initializer_list<const char*> lines)
{
    List<String> list;
    for (const char* line : lines)
        list.Append(String(line));
    model.attrs.SetStringList(block, list);
}

} // namespace

TEST(AbaqusDeckWriter, HeadingAndMaximumIds)
{
    FemModel model;
    // Without a title a default one is written, both maxima are 0, and the *Node header appears
    // though no node follows. Element and node set blocks are left out altogether.
    EXPECT_EQ(AbaqusTest::WrittenDeck(model, 2), "*Heading\n"
                               "model from ZORVA3D\n"
                               "** Maximum node id: 0\n"
                               "** Maximum element id: 0\n"
                               "**\n"
                               "*Node\n");
    for (int id : {1, 5, 1000})
        model.AddNode(id, Trivex(id, 0, 0), 0);
    // The model holds the last two corners of this type swapped against the deck, so 1, 5, 1000, 1
    // is written as 1, 5, 1, 1000. A repeated node is no reason to refuse the element.
    model.AddElem(7, 0, 0, List<int>({1, 5, 1000, 1}));
    model.attrs.SetString("title", "bracket, load case 2");
    EXPECT_EQ(AbaqusTest::WrittenDeck(model, 2), "*Heading\n"
                               "bracket, load case 2\n"
                               "** Maximum node id: 1000\n"
                               "** Maximum element id: 7\n"
                               "**\n"
                               "*Node\n"
                               "       1,  1.00000000000e+00,  0.00000000000e+00,  0.00000000000e+00\n"
                               "       5,  5.00000000000e+00,  0.00000000000e+00,  0.00000000000e+00\n"
                               "    1000,  1.00000000000e+03,  0.00000000000e+00,  0.00000000000e+00\n"
                               "*Element, type=C3D4, Elset=all_elements\n"
                               "       7,       1,       5,       1,    1000\n"
                               "*Nset,Nset=all_nodes\n"
                               "1,5,1000,\n");
}

TEST(AbaqusDeckWriter, NodesAndElementsAscendingWhereverTheirIdsLie)
{
    // Ids near the count, a negative one and ids far past the count, which
    // go their own way to the ascending order.
    const std::vector<int> ids = {4200, 3, -7, 5000000, 1, 2, 4125, 5000001};
    FemModel model;
    for (const int id : ids) {
        model.AddNode(id, Trivex(id, 0, 0), 0);
        model.AddElem(id, 0, 0, List<int>({1, 2, 3, -7}));
    }
    std::vector<int> ascending = ids;
    std::sort(ascending.begin(), ascending.end());
    std::ostringstream out;
    ASSERT_TRUE(WriteAbaqusDeck(out, model, AbaqusOutOptions(), 2));
    const std::string text = out.str();
    for (const char* header : {"*Node\n", "*Element, type=C3D4, Elset=all_elements\n"}) {
        SCOPED_TRACE(header);
        std::istringstream block(text.substr(text.find(header) + std::string(header).size()));
        std::vector<int> written;
        std::string line;
        // A line opening with a star is the next card and ends the block. std::stoi skips the
        // padding and stops at the first comma, which leaves just the id of each record.
        while (std::getline(block, line) && line[0] != '*')
            written.push_back(std::stoi(line));
        EXPECT_EQ(written, ascending);
    }
}

// HEADING lines follow the title and CONTACT comes last in all four modes, whereas UNKNOWN and
// PRESTEP text gets through in modes 1 and 2 only.
TEST(AbaqusDeckWriter, KeptBlocksByWriteMode)
{
    FemModel model;
    Keep(model, "HEADING", {"*Preprint, echo=NO"});
    Keep(model, "UNKNOWN", {"*Physical Constants, absolute zero=0", "*NMAP,NSET=PART,TYPE=SCALE"});
    Keep(model, "PRESTEP", {"*Nmap,Nset=PART", "*NMAP, NSET=PART", "1, 2"});
    Keep(model, "CONTACT", {"*Contact"});
    const std::string head = "*Heading\nmodel from ZORVA3D\n*Preprint, echo=NO\n"
                             "** Maximum node id: 0\n** Maximum element id: 0\n**\n";
    const std::string kept = "*Physical Constants, absolute zero=0\n"
                             "*NMAP, NSET=all_nodes, TYPE=SCALE\n"
                             "*Nmap, Nset=all_nodes\n"
                             "*NMAP, NSET=all_nodes\n"
                             "1, 2\n";
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        const bool writesKept = mode == 1 || mode == 2;
        const std::string nodes = mode == 1 ? "*Node, nset=all_nodes\n" : "*Node\n";
        EXPECT_EQ(AbaqusTest::WrittenDeck(model, mode), head + nodes + (writesKept ? kept : "") +
                                                              "*Contact\n");
    }
}

TEST(AbaqusDeckWriter, ReadDeckWrittenAgain)
{
    TempDirectory dir;
    // The line after *HEADING becomes the title, and the cards behind it stay with the heading:
    // they come back before the maximum id comments, not after the *Node card where UNKNOWN text
    // goes.
    WriteTextFile(dir / "deck.inp", "*HEADING\n"
                                    "Plate\n"
                                    "*Physical Constants, absolute zero=0\n"
                                    "*Frequency\n"
                                    "10\n");
    FemModel model;
    ASSERT_TRUE(TranslateAbaqusDeck(model, (dir / "deck.inp").c_str(), 0, 0));
    EXPECT_EQ(AbaqusTest::WrittenDeck(model, 1), "*Heading\nPlate\n*Physical Constants, absolute zero=0\n*Frequency\n10\n"
                               "** Maximum node id: 0\n** Maximum element id: 0\n**\n*Node, nset=all_nodes\n");
}

TEST(AbaqusDeckWriter, RealsAndStreamState)
{
    struct Case {
        double value;
        const char* text;
    };
    // The largest negative double sets the width limit: a sign, 13 characters of mantissa, "e+"
    // and three exponent digits make 19. The last value is the smallest subnormal, shown with more
    // digits than the literal has.
    const Case cases[] = {
        {0.5, "5.00000000000e-01"},
        {-1.0 / 3.0, "-3.33333333333e-01"},
        {0.0, "0.00000000000e+00"},
        {-1.7976931348623157e308, "-1.79769313486e+308"},
        {4.9e-324, "4.94065645841e-324"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AbaqusDeckWriter::Real(c.value), c.text);
        EXPECT_LE(AbaqusDeckWriter::Real(c.value).Length(), 19);
    }

    FemModel model;
    std::ostringstream out;
    // Formatting unlike the deck's own is set first. It must be in force again after the write, or
    // whatever the caller prints next to the same stream would change shape.
    out << std::fixed << std::setprecision(3);
    const std::ios::fmtflags flags = out.flags();
    ASSERT_TRUE(WriteAbaqusDeck(out, model, AbaqusOutOptions(), 2));
    EXPECT_EQ(out.flags(), flags);
    EXPECT_EQ(out.precision(), 3);
}

TEST(AbaqusDeckWriter, FailedStreamIsReported)
{
    FemModel model;
    std::ostringstream out;
    // With the default exception mask a bad stream throws nothing, so the false return is what
    // tells the caller that the deck was not written.
    out.setstate(std::ios::badbit);
    EXPECT_FALSE(WriteAbaqusDeck(out, model, AbaqusOutOptions(), 2));
}

TEST(AbaqusDeckWriter, NodeBlocks)
{
    FemModel model;
    model.AddNode(12, Trivex(1, -2.5, 0), 0);
    // A 10-node tetrahedron: nodes 5 to 10 are its mid-side nodes.
    for (int id = 1; id <= 10; ++id)
        model.AddNode(id, Trivex(id, 0, 0), 0);
    model.AddElem(1, 0, 1, List<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    model.AddNativeNode(12, Trivex(9, 9, 9));   // also a regular node: written once
    // A sign and a three-digit exponent fill all 19 columns of the last coordinate, so no blank is
    // left between the comma and the number.
    model.AddNativeNode(40, Trivex(0.125, 0, -1e-300));
    struct Case {
        int mode;
        int elemOrder;
        const char* header;
        int nodeLines;
    };
    // Ten tetrahedron nodes and the unattached node 12 make 11 lines. At element order 1 the six
    // mid-side nodes drop out and 4 + 1 = 5 remain.
    for (const Case& c : {Case{1, 2, "*Node, nset=all_nodes", 11}, Case{2, 2, "*Node", 11}, Case{2, 1, "*Node", 5}}) {
        SCOPED_TRACE(c.mode * 10 + c.elemOrder);
        AbaqusOutOptions options;
        options.elem_order = c.elemOrder;
        std::ostringstream out;
        ASSERT_TRUE(WriteAbaqusDeck(out, model, options, c.mode));
        const std::string text = out.str();
        const std::string nodes = text.substr(text.find("*Node"));
        EXPECT_EQ(nodes.substr(0, nodes.find('\n')), c.header);
        EXPECT_NE(nodes.find("\n      12,  1.00000000000e+00, -2.50000000000e+00,  0.00000000000e+00\n"),
                  std::string::npos);
        // Regular node 9 has one nine followed by zeros, so two nines side by side could only come
        // from the native copy of node 12.
        EXPECT_EQ(nodes.find("9.00000000000e+00,  9.00000000000e+00"), std::string::npos);
        EXPECT_NE(nodes.find("\n*Node\n      40,  1.25000000000e-01,  0.00000000000e+00,-1.00000000000e-300\n"),
                  std::string::npos);
        // The lines between the two headers: one per regular node written.
        const std::string first = nodes.substr(0, nodes.find("\n*Node\n"));
        // The cut drops the line end of the last node line while the header's line end is counted,
        // so the number of line ends equals the number of node lines.
        EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), c.nodeLines);
        EXPECT_EQ(first.find("       6,") == std::string::npos, c.elemOrder == 1);
    }
}

TEST(AbaqusDeckWriter, AmplitudesAsTablesOrKeptText)
{
    TempDirectory dir;
    // A1 and Five state total time, in either letter case, and become tables. A2 without a time
    // parameter and A3 with a relative value keep their text. A4 comes twice, and its second,
    // tabular form must be in the deck.
    WriteTextFile(dir / "deck.inp", "*Amplitude, name=A1, time=TOTAL TIME\n0., 0., 1., 1.\n"
                                    "*Amplitude, name=Five, time=total time\n0,0,1,1,2,2,3,3,\n4,4\n0, 0, 1\n"
                                    "*Amplitude, name=A2\n0, 0\n"
                                    "*Amplitude, name=A3, time=TOTAL TIME, value=relative\n0, 0\n"
                                    "*Amplitude, name=A4, definition=SMOOTH STEP, time=TOTAL TIME\n0, 0, 1, 1\n"
                                    "*Amplitude, name=A4, time=TOTAL TIME\n0, 2\n"
                                    "*Amplitude\n0, 0\n");
    FemModel model;
    LogCapture log;
    ASSERT_TRUE(TranslateAbaqusDeck(model, (dir / "deck.inp").c_str(), 0, 0));
    EXPECT_TRUE(AbaqusTest::Logged(log, "Error reading amplitude data"));
    EXPECT_TRUE(AbaqusTest::Logged(log, "Amplitude A2 passed through; not available for CFTs"));
    EXPECT_TRUE(AbaqusTest::Logged(log, "Amplitude has no name"));
    const std::string text = AbaqusTest::WrittenDeck(model, 2);
    // Tables are written four pairs to a line, so the fifth pair of Five stands alone on the next.
    // Its incomplete input line of three values adds nothing after 4, 4.
    const char* expected[] = {
        "*Amplitude, name=A1, time=TOTAL TIME\n"
        "0.00000000000e+00, 0.00000000000e+00, 1.00000000000e+00, 1.00000000000e+00\n",
        "*Amplitude, name=Five, time=TOTAL TIME\n"
        "0.00000000000e+00, 0.00000000000e+00, 1.00000000000e+00, 1.00000000000e+00, 2.00000000000e+00, "
        "2.00000000000e+00, 3.00000000000e+00, 3.00000000000e+00\n4.00000000000e+00, 4.00000000000e+00\n",
        "*Amplitude, name=A2\n0, 0\n",
        "*Amplitude, name=A3, time=TOTAL TIME, value=relative\n0, 0\n",
        "*Amplitude, name=A4, time=TOTAL TIME\n0.00000000000e+00, 2.00000000000e+00\n",
    };
    for (const char* block : expected) {
        SCOPED_TRACE(block);
        EXPECT_NE(text.find(block), std::string::npos) << text;
    }
}

TEST(AbaqusDeckWriter, LinesSharedOutAmongThreadsAsOnOne)
{
    // Around the size a block is split from and the edges of its pieces and
    // rounds (three records a piece, three pieces a round), with records
    // refused here and there; the text and the refusals are those of one
    // thread.
    AbaqusSupport::LineSplit split;
    // With these limits a block is split from ten records on, and a full round is nine: three
    // pieces of 24 bytes, each with room for three records of 8.
    split.from = 10;
    split.parts = 3;
    split.pieceBytes = 3 * 8;
    AbaqusSupport::LineSplit one = split;
    one.parts = 1;
    // Writes one record and returns its end, or null to refuse it. At most seven characters are
    // filled, leaving the eighth byte free; the largest number here, 99 * 31 = 3069, needs four.
    // Lengths vary, so gaps between records would show.
    const auto put = [](std::size_t record, char* at) -> char* {
        if (record % 7 == 5)
            return nullptr;
        return std::to_chars(at, at + 7, record * 31).ptr;
    };
    // Counts 9, 18 and 27 end on a full round, 12 ends on a piece, and 10, 19 and 28 open a new
    // round with a single record. Of 28 records 5, 12, 19 and 26 are refused, and both runs must
    // report them in the same order.
    for (const std::size_t count : {0, 1, 9, 10, 11, 12, 17, 18, 19, 27, 28, 100}) {
        SCOPED_TRACE(count);
        std::ostringstream single, shared;
        std::vector<std::size_t> refusedSingle, refusedShared;
        AbaqusSupport::WriteRecordLines(
            single, count, 8, put, [&](std::size_t record) { refusedSingle.push_back(record); }, one);
        AbaqusSupport::WriteRecordLines(
            shared, count, 8, put, [&](std::size_t record) { refusedShared.push_back(record); }, split);
        EXPECT_EQ(shared.str(), single.str());
        EXPECT_EQ(refusedShared, refusedSingle);
    }
    // A piece that fails makes the call fail before its round is written;
    // the rounds before it stay written.
    std::ostringstream failed;
    // Record 13 lies in the second round, records 9 to 17, in the piece 12 to 14. Records 9 to 11
    // can be formed but share that round, so they must not reach the stream either.
    const auto failing = [&](std::size_t record, char* at) -> char* {
        if (record == 13)
            throw std::runtime_error("no room");
        return put(record, at);
    };
    EXPECT_THROW(AbaqusSupport::WriteRecordLines(failed, 40, 8, failing, [](std::size_t) {}, split),
                 std::runtime_error);
    std::ostringstream firstRound;
    // Nine records are exactly the first round. Record 5 is refused, so eight lines are all that
    // the failed call may have written.
    AbaqusSupport::WriteRecordLines(firstRound, 9, 8, put, [](std::size_t) {}, one);
    EXPECT_EQ(failed.str(), firstRound.str());
}

TEST(AbaqusDeckWriter, ElementRecordFailureReachesTheCaller)
{
    // The element blocks are prepared while the nodes are written: a record
    // that cannot be read there still fails the write, small model or large.
    for (const int count : {3, 200}) {
        SCOPED_TRACE(count);
        FemModel model;
        for (int id = 1; id <= count; ++id) {
            model.AddNode(id, Trivex(id, 0, 0), 0);
            model.AddElem(id, 0, 0, List<int>({id, 1, 2, 3}));
        }
        // An integer sits where the writer looks for the type name as a string, so reading it
        // throws LookupError.
        model.elems.Get(2).attrs.Ensure().SetInt("abaqus_native_element_eset", 4);
        std::ostringstream out;
        AbaqusOutOptions options;
        AbaqusDeckWriter writer(out, model, options, 2);
        writer.lineSplit.from = 10;
        writer.lineSplit.pieceBytes = 300;
        // Unlike a failed stream, which gives a false return, this error leaves WriteDeck as an
        // exception, and it must do so before any element header is written.
        EXPECT_THROW(writer.WriteDeck(), LookupError);
        EXPECT_EQ(out.str().find("*Element"), std::string::npos);
    }
}

TEST(AbaqusDeckWriter, TemplateElementsInABlockOfTheirOwn)
{
    // Bricks 1 to 30, brick 7's nodes all in the crack-front template: it is
    // written in a block of its own, under the plain quadratic name, and its
    // nodes make all_template_nodes.
    FemModel model;
    for (int id = 1; id <= 600; ++id)
        model.AddNode(id, Trivex(id, 0, 0), 0);
    for (int id = 1; id <= 30; ++id) {
        FemModel::Elem& brick = model.AddElem(id, 0, 7, AbaqusTest::IdRange(20 * id - 19, 20 * id));
        brick.attrs.Ensure().SetString("abaqus_native_element_eset", "C3D20R");
    }
    model.NodeSet("front_temp_nodes_0").AddMembers(AbaqusTest::IdRange(121, 140), false);
    const std::string text = AbaqusTest::WrittenDeck(model, 2);
    const std::string insideHeader = "*Element, type=C3D20, Elset=all_elements";
    const size_t outside = text.find("*Element, type=C3D20R, Elset=all_elements\n       1,");
    // The first node written for a brick is its second one in the model. Brick 7 owns nodes 20 * 7
    // - 19 = 121 to 140, so its line opens with 122, and that of brick 30 with 582.
    const size_t inside = text.find(insideHeader + "\n       7,     122,");
    ASSERT_NE(outside, std::string::npos) << text;
    ASSERT_NE(inside, std::string::npos) << text.substr(outside);
    // The first line of element 7 after the C3D20R header must be the one right under the C3D20
    // header. An earlier hit would mean that brick 7 was written among the others as well.
    EXPECT_EQ(text.find("\n       7,", outside), inside + insideHeader.size());
    EXPECT_LT(text.find("\n      30,     582,", outside), inside);
    EXPECT_EQ(text.find("\n       8,", inside), std::string::npos);
    EXPECT_NE(text.find("*Nset,Nset=all_template_nodes\n121,122,123,"), std::string::npos);
}

TEST(AbaqusDeckWriter, LargeBlocksWrittenOnSeveralThreadsAsOnOne)
{
    // Node and element blocks split into pieces of a few lines: dense ids
    // with holes, a negative id and ids far past the count, and an element
    // too short for its block, which is left out with a warning.
    for (const int count : {9, 10, 11, 40, 97}) {
        SCOPED_TRACE(count);
        FemModel model;
        std::size_t shortOnes = 0;
        // Ids 3, 8, 13 and so on are skipped to make holes. For count 9 seven nodes remain, and
        // the three ids added after the loop bring the block to 10 records, the very size from
        // which it is split.
        for (int id = 1; id <= count; ++id) {
            if (id % 5 == 3)
                continue;
            model.AddNode(id, Trivex(0.5 * id, -1.0 / id, 1e6 * id), 0);
            // Evaluated after the holes are skipped: up to 97 it picks 7, 29, 40, 51, 62, 84 and
            // 95, while 18 and 73 are holes and must give no warning.
            const bool tooShort = id % 11 == 7;
            shortOnes += tooShort ? 1 : 0;
            model.AddElem(id, 0, 0, tooShort ? List<int>({1, 2}) : List<int>({id, 1, 2, 4}));
        }
        for (const int id : {-4, 3000000, 3000002}) {
            model.AddNode(id, Trivex(id, 0, 0), 0);
            model.AddElem(id, 0, 0, List<int>({1, 2, 4, -4}));
        }
        // The log capture lives for one call, so the warnings handed back belong to this write
        // alone and the two runs can be compared.
        const auto written = [&](std::size_t parts, std::vector<std::string>& warnings) {
            LogCapture log;
            std::ostringstream out;
            AbaqusOutOptions options;
            AbaqusDeckWriter writer(out, model, options, 2);
            writer.lineSplit.from = 10;
            writer.lineSplit.parts = parts;
            // A node line takes 69 characters, so 300 bytes have room for four and even a block of
            // ten lines needs several pieces.
            writer.lineSplit.pieceBytes = 300;
            writer.WriteDeck();
            warnings = log.messages;
            return out.str();
        };
        std::vector<std::string> single, shared;
        const std::string text = written(1, single);
        EXPECT_EQ(written(4, shared), text);
        EXPECT_EQ(shared, single);
        EXPECT_EQ(single.size(), shortOnes);
    }
}
