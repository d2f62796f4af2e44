/*
 * Builds a small cracked model, writes it as an Abaqus deck and compares the crack contact part of
 * the text line by line, then checks the text section that holds the contact options. The
 * fixture's tests call Build once, change options and call Deck, which writes the current state of
 * model and options afresh, so several settings can be checked on one model. One test also reads
 * the written deck into a new model and writes it again. The option tests need no model: they pass
 * text through a FileIterator into AbaqusContactOpts::Read and look at the values and messages.
 */
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/tests/AbaqusTestSupport.h"

#include "base/FileIterator.h"
#include "records/AbaqusOutOptions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace ZTools;
using AbaqusTest::AllLogged;
using AbaqusTest::Logged;
using AbaqusTest::BlockAfter;
using AbaqusTest::LinesFrom;
using AbaqusTest::Occurrences;

namespace {

// Two ten-node tetrahedra across a crack: element 1 on the main side, element
// 2 on the mate side, their local faces 0 and 1 paired. Node 4 (corner 3 of
// both) is on face 1 of each, not on face 0; with a front it is the front.
class CrackedModel : public testing::Test {
protected:
    // Adds both elements, the pairing of their faces and the two side node sets, and turns the
    // contact output on. It adds to the fixture's model without emptying it, so a test calls it
    // once, before the first Deck. withFront does no more than put node 4 in all_front_nodes; the
    // mesh is the same either way.
    void Build(bool withFront)
    {
        const Trivex corners[4] = {Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 1, 0), Trivex(0.2, 0.3, 1)};
        const int edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
        const auto addTet = [&](int elemId, int firstId, double shift) {
            List<int> ids;
            // Corner 3 is node 4 in both elements; the other ids count up from firstId. With
            // firstId 11 they are 11, 12, 13, 4 and 15 to 20, and 14 stays unused. Sharing node 4
            // joins the two sides at that corner.
            for (int k = 0; k < 10; ++k)
                ids.Append(k == 3 ? 4 : firstId + k);
            // Both elements add node 4, so it has to get the same place both times: it is left out
            // of the shift.
            for (int k = 0; k < 4; ++k)
                model.AddNode(ids[k], corners[k] + Trivex(k == 3 ? 0 : shift, 0, 0), 0);
            // Mid-side nodes are worked out from the corners as stored in the model, so the
            // corners have to be added first. On element 2 an edge to node 4 moves by half the
            // shift: between nodes 11 and 4, x is (0.001 + 0.2) / 2 = 0.1005.
            for (int e = 0; e < 6; ++e) {
                const Trivex mid = (model.nodes.Get(ids[edges[e][0]]).position +
                                    model.nodes.Get(ids[edges[e][1]]).position) * 0.5;
                model.AddNode(ids[4 + e], mid, 0);
            }
            model.AddElem(elemId, 1, 1, ids);
        };
        addTet(1, 1, 0.0);
        addTet(2, 11, 0.001);
        FemModel::Set& faces = model.AddSurfSet("all_crack_faces");
        // A member is 10 times the element id plus the local face, main side first: 10 and 20 pair
        // face 0 of elements 1 and 2, 11 and 21 pair face 1.
        faces.AddMember(10, 20);
        faces.AddMember(11, 21);
        // These are the corners of face 0 on either side. Node 4 is in neither set, though face 1
        // has it.
        model.NodeSet("all_main_side_nodes").AddMembers(List<int>({1, 2, 3}), false);
        model.NodeSet("all_mate_side_nodes").AddMembers(List<int>({11, 12, 13}), false);
        if (withFront)
            model.NodeSet("all_front_nodes").AddMember(4);
        // Without this the deck has no crack surfaces and no contact block, as the first test
        // checks at its end.
        options.cface_contact = true;
    }
    std::string Deck(int mode = 2)
    {
        std::ostringstream out;
        // A failed write is recorded but does not end the test, so the text written up to then
        // still goes to the comparisons.
        EXPECT_TRUE(WriteAbaqusDeck(out, model, options, mode));
        return out.str();
    }

    FemModel model;
    AbaqusOutOptions options;
    LogCapture log;
};

} // namespace

TEST_F(CrackedModel, CrackSurfacesOfBothSides)
{
    Build(false);
    const std::string deck = Deck();
    EXPECT_EQ(BlockAfter(deck, "*SURFACE, TYPE=NODE, NAME=all_main_side_nodes"),
              std::vector<std::string>{"all_main_side_nodes"});
    // Local face 0 comes out as S2 and face 1 as S3, with one element set per side and face. So
    // the main side's S2 set holds element 1 and the mate side's S3 set element 2.
    EXPECT_EQ(BlockAfter(deck, "*Elset, elset=all_main_side_1_S2"), std::vector<std::string>{"1,"});
    EXPECT_EQ(BlockAfter(deck, "*Elset, elset=all_mate_side_1_S3"), std::vector<std::string>{"2,"});
    EXPECT_EQ(BlockAfter(deck, "*SURFACE, TYPE=ELEMENT, NAME=all_main_side"),
              (std::vector<std::string>{"all_main_side_1_S2, S2", "all_main_side_1_S3, S3"}));
    // The surface for self contact joins both sides, main side first. It is written although the
    // default contact pair below does not use it.
    EXPECT_EQ(BlockAfter(deck, "*SURFACE, TYPE=ELEMENT, NAME=crack_both_sides"),
              (std::vector<std::string>{"all_main_side_1_S2, S2", "all_main_side_1_S3, S3", "all_mate_side_1_S2, S2",
                                        "all_mate_side_1_S3, S3"}));
    // Defaults: no interaction name, surface to surface with the adjust value.
    EXPECT_EQ(LinesFrom(deck, "*Contact Pair, interaction=, type=SURFACE TO SURFACE, adjust=1.00000000000e-01", 2),
              (std::vector<std::string>{"*Contact Pair, interaction=, type=SURFACE TO SURFACE, adjust=1.00000000000e-01",
                                        "all_main_side, all_mate_side"}));
    // The empty interaction name is written as it is and reported, and the write still succeeds.
    EXPECT_TRUE(Logged(log, "Crack face contact pair interaction undefined"));
    // include_normals is off by default, so no normals block may appear.
    EXPECT_EQ(deck.find("*NORMAL"), std::string::npos);

    options.cface_contact = false;
    const std::string off = Deck();
    // Fragments, not whole lines, so that one entry covers several names: elset=all_m matches the
    // sets of main and mate side alike.
    for (const char* absent : {"NAME=all_main_side", "elset=all_m", "crack_both_sides", "crack face contact", "*Contact Pair"}) {
        SCOPED_TRACE(absent);
        EXPECT_EQ(off.find(absent), std::string::npos);
    }
}

TEST_F(CrackedModel, FrontFacesAndNormals)
{
    // With the front set, face 1 (S3) of both elements touches the front through node 4 and face 0
    // (S2) does not. include_front brings S3 back on the mate side alone.
    Build(true);
    for (bool includeFront : {false, true}) {
        SCOPED_TRACE(includeFront);
        options.crack_contact.include_front = includeFront;
        const std::string deck = Deck();
        // The main side never keeps a face on the front.
        EXPECT_EQ(BlockAfter(deck, "*SURFACE, TYPE=ELEMENT, NAME=all_main_side"),
                  std::vector<std::string>{"all_main_side_1_S2, S2"});
        std::vector<std::string> mate = {"all_mate_side_1_S2, S2"};
        if (includeFront)
            mate.push_back("all_mate_side_1_S3, S3");
        EXPECT_EQ(BlockAfter(deck, "*SURFACE, TYPE=ELEMENT, NAME=all_mate_side"), mate);
    }

    // The front face has to be included here, or the mate surface would have a single face and no
    // node where two normals meet.
    options.crack_contact.include_front = true;
    options.crack_contact.include_normals = true;
    const std::vector<std::string> normals = BlockAfter(Deck(), "*NORMAL, TYPE=CONTACT SURFACE");
    // Nodes of both mate faces (corners 1 and 2, the mid-side node between
    // them) get the mean of the two faces' normals; the others one normal.
    const FemModel::Elem& mate = model.elems.Get(2);
    const Trivex first = model.FaceCornerNormal(mate, 0);
    const Trivex second = model.FaceCornerNormal(mate, 1);
    // The mean is not scaled back to unit length; the written values are compared with this plain
    // half sum.
    const Trivex mean = (first + second) * 0.5;
    // Formats numbers with the writer's own function, so the check is about the values and not
    // about a second copy of the number format.
    const auto line = [](int node, const Trivex& n) {
        return "all_mate_side, " + std::to_string(node) + ", " + AbaqusDeckWriter::Real(n.x).CStr() + ", " +
               AbaqusDeckWriter::Real(n.y).CStr() + ", " + AbaqusDeckWriter::Real(n.z).CStr();
    };
    std::vector<std::string> expected;
    Dict<int, int> nodesFirst = model.FaceNodeIds(2, 0);
    Dict<int, int> nodesSecond = model.FaceNodeIds(2, 1);
    // For element 2, face 0 has nodes 11, 12, 13, 15, 16, 17 and face 1 has 4, 12, 13, 16, 19, 20.
    // Nodes 12, 13 and 16 are on both and get the mean.
    for (auto node : nodesFirst)
        expected.push_back(line(node.key, nodesSecond.Contains(node.key) ? mean : first));
    // Shared nodes were listed with the first face and are passed over here, so they appear once.
    for (auto node : nodesSecond) {
        if (!nodesFirst.Contains(node.key))
            expected.push_back(line(node.key, second));
    }
    // The order of the nodes in the block is not part of the check, so both lists are sorted as
    // text first.
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> actual(normals.begin(), normals.end());
    std::sort(actual.begin(), actual.end());
    EXPECT_EQ(actual, expected);
    // Two faces of six nodes that share three: 6 + 6 - 3 = 9. Checked apart, since the expected
    // lines come from the model itself and two equally short lists would compare equal.
    EXPECT_EQ(expected.size(), 9u);
}

TEST_F(CrackedModel, ContactBlockByContactType)
{
    Build(false);
    // A reference, so the changes below reach the next Deck call.
    AbaqusContactOpts& contact = options.crack_contact;
    contact.contact_type = 1;
    contact.surf_interact = "CF";
    contact.friction = 0.3;
    contact.tied = true;
    contact.adjust = 0.1;
    // surf_behavior still has its default 1 here, which gives pressure-overclosure=hard; the loop
    // below sets 0 for penalty=linear.
    EXPECT_EQ(LinesFrom(Deck(), "*surface interaction, name=CF", 8),
              (std::vector<std::string>{"*surface interaction, name=CF", "1.", "*Friction, slip tolerance=0.005",
                                        "3.00000000000e-01", "*surface behavior, pressure-overclosure=hard",
                                        "** crack face contact",
                                        "*Contact Pair, interaction=CF, type=SURFACE TO SURFACE, tied, "
                                        "adjust=1.00000000000e-01",
                                        "all_main_side, all_mate_side"}));

    struct Case {
        int type;
        bool tied;
        double adjust;
        bool smallSliding;
        // The lines expected right after the surface behavior line.
        std::vector<std::string> tail;
    };
    // Type 1 pairs the two side surfaces, 2 the main side's nodes with the mate surface, 3 the
    // joined surface with itself, and 0 writes general contact without a pair. An adjust of 0.0
    // leaves the parameter out, while 0.5 gives adjust=5.00000000000e-01.
    const Case cases[] = {
        {1, false, 0.0, false, {"** crack face contact", "*Contact Pair, interaction=CF, type=SURFACE TO SURFACE",
                                "all_main_side, all_mate_side"}},
        {2, false, 0.5, true, {"** crack face contact",
                               "*Contact Pair, interaction=CF, type=NODE TO SURFACE, adjust=5.00000000000e-01, small sliding",
                               "all_main_side_nodes, all_mate_side"}},
        {3, false, 0.0, false, {"** crack face self contact",
                                "*Contact Pair, interaction=CF, type=SURFACE TO SURFACE",
                                "crack_both_sides, crack_both_sides"}},
        {0, false, 0.0, false, {"** Interaction: GenCont", "*Contact", "*Contact Inclusions, ALL EXTERIOR",
                                "*Contact Property Assignment", " ,  , CF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The options carry over from the case before, so the fields a case depends on are set
        // again; the interaction name and the friction stay as set above.
        contact.contact_type = c.type;
        contact.tied = c.tied;
        contact.adjust = c.adjust;
        contact.small_sliding = c.smallSliding;
        contact.surf_behavior = 0;
        const std::string deck = Deck();
        // One line more than the tail, for the surface behavior line itself. Starting there also
        // shows that nothing comes between it and the contact block.
        EXPECT_EQ(LinesFrom(deck, "*surface behavior, penalty=linear", c.tail.size() + 1),
                  [&] {
                      std::vector<std::string> lines = {"*surface behavior, penalty=linear"};
                      lines.insert(lines.end(), c.tail.begin(), c.tail.end());
                      return lines;
                  }());
    }

    // An interaction the deck defines itself, or a wrapper's contact pair of
    // the same name, is defined once.
    contact.contact_type = 1;
    // The pair and the crack block both name CF, and the count of 1 shows that they share one
    // definition.
    FemModel::SurfPairDef& pair = model.AddContactPair("contact_pair_0", "A", "B");
    pair.attrs.Ensure().SetString("cs_interaction", "CF");
    EXPECT_EQ(Occurrences(Deck(), "*surface interaction, name=CF"), 1);
    // A name in this list counts as defined by the deck's own text. No such text was put in the
    // model here, so the count falls to 0.
    model.attrs.SetStringList("surface interactions", List<String>({"CF"}));
    EXPECT_EQ(Occurrences(Deck(), "*surface interaction, name=CF"), 0);
}

// Reading has to turn the crack block into the one attribute, not into surfaces and a contact
// pair. Otherwise the second write would put out the pair that was read as well as the block the
// options ask for.
TEST_F(CrackedModel, WrittenDeckReadsBackWithoutDoublingTheContact)
{
    Build(false);
    options.crack_contact.surf_interact = "CF";
    // false has to come first: the attributes set in the second round stay on the fixture's model.
    for (bool predefined : {false, true}) {
        SCOPED_TRACE(predefined);
        if (predefined) {
            // The deck defines the interaction before the crack block.
            model.attrs.SetStringList("PRESTEP", List<String>({"*Surface Interaction, name=CF", "1.",
                                                               "*Surface Behavior, pressure-overclosure=hard"}));
            model.attrs.SetStringList("surface interactions", List<String>({"CF"}));
        }
        TempDirectory dir;
        WriteTextFile(dir / "cracked.inp", Deck());
        FemModel read;
        ASSERT_TRUE(TranslateAbaqusDeck(read, (dir / "cracked.inp").c_str(), 0, 0)) << AllLogged(log);
        EXPECT_STREQ(read.attrs.GetString("crack_face_contact"), "contact");
        EXPECT_EQ(read.contactPairs.Count(), 0);
        for (const char* name : {"all_main_side", "all_mate_side", "crack_both_sides", "all_main_side_nodes"}) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(read.surfaceIds.Contains(name));
        }
        std::ostringstream again;
        ASSERT_TRUE(WriteAbaqusDeck(again, read, options, 2));
        EXPECT_EQ(Occurrences(again.str(), "*Contact Pair"), 1);
        // The block writes the keyword in small letters and the deck's own text with capital
        // initials, so both spellings are added up. One definition must be left in either round.
        EXPECT_EQ(Occurrences(again.str(), "*surface interaction, name=CF") +
                      Occurrences(again.str(), "*Surface Interaction, name=CF"),
                  1);
    }
}

namespace {

// Reads a section text with the iterator on the line before its name.
AbaqusContactOpts ReadSection(const std::string& text, AbaqusContactOpts start = AbaqusContactOpts())
{
    // start is a copy, so the caller's object does not change. An item that is not read leaves its
    // value in place, which is how the tests recognise refused or unread items.
    std::istringstream in(text);
    FileIterator lines(in);
    start.Read(lines);
    return start;
}

// Wraps item lines in a version 1 section. The items have to end in a line break, or the closing
// bracket would join the last one.
std::string Section(const std::string& items)
{
    return "ABAQUS_CFC_PARAMS\n(\nVERSION: 1\n" + items + ")\n";
}

} // namespace

TEST(AbaqusCfcParams, DefaultsRoundTripWithTheUnnamedInteraction)
{
    std::ostringstream text;
    AbaqusContactOpts().Write(text);
    EXPECT_EQ(text.str(), "ABAQUS_CFC_PARAMS\n(\nVERSION: 1\nContactType: 1\nSurfInteract: \nSurfBehavior: 1\n"
                          "Friction: 0\nSmallSliding: FALSE\nTied: FALSE\nAdjust: 0.1\nNlgeom: FALSE\n"
                          "IncludeFront: FALSE\nIncludeNormals: FALSE\n)\n");
    LogCapture log;
    // The added line break makes an empty first line for the iterator to stand on.
    const AbaqusContactOpts read = ReadSection("\n" + text.str());
    EXPECT_TRUE(log.messages.empty()) << AllLogged(log);
    // The empty name is written as nothing after the colon and comes back as this text, not as an
    // empty string, without a message.
    EXPECT_STREQ(read.surf_interact, "no_user_name_given");
    EXPECT_EQ(read.contact_type, 1);
    EXPECT_EQ(read.surf_behavior, 1);
    EXPECT_EQ(read.adjust, 0.1);
    EXPECT_FALSE(read.tied);

    // The values set here differ from the defaults, so one that Write or Read dropped would come
    // back as its default and fail: adjust 0.0 against 0.1, surf_behavior 0 against 1.
    AbaqusContactOpts set;
    set.contact_type = 3;
    set.surf_interact = "IntProp-1";
    set.surf_behavior = 0;
    set.friction = 0.25;
    set.small_sliding = set.tied = set.nlgeom = set.include_front = set.include_normals = true;
    set.adjust = 0.0;
    std::ostringstream written;
    set.Write(written);
    // Standing on the name line works as well as on the line before it.
    const AbaqusContactOpts back = ReadSection(written.str());
    EXPECT_EQ(back.contact_type, 3);
    EXPECT_STREQ(back.surf_interact, "IntProp-1");
    EXPECT_EQ(back.surf_behavior, 0);
    EXPECT_EQ(back.friction, 0.25);
    EXPECT_TRUE(back.small_sliding && back.tied && back.nlgeom && back.include_front && back.include_normals);
    EXPECT_EQ(back.adjust, 0.0);
}

TEST(AbaqusCfcParams, VersionsValuesOrderAndUnknownItems)
{
    LogCapture log;
    AbaqusContactOpts start;
    start.friction = 0.7;
    // Version 2 is refused as a whole: friction keeps the 0.7 it started with instead of taking
    // 0.3, and one message is logged.
    const AbaqusContactOpts refused = ReadSection("ABAQUS_CFC_PARAMS\n(\nVERSION: 2\nFriction: 0.3\n)\n", start);
    EXPECT_EQ(refused.friction, 0.7);
    EXPECT_EQ(log.messages.size(), 1u);
    EXPECT_TRUE(Logged(log, "Error in ABAQUS_CFC_PARAMS"));

    struct TiedCase {
        const char* line;
        bool tied;
    };
    // tied starts as true, so the false results show that another word or a missing value switches
    // it off and does not leave it alone. Small and capital letters of true count the same.
    for (const TiedCase& c : {TiedCase{"Tied: true\n", true}, TiedCase{"Tied: yes\n", false},
                              TiedCase{"Tied:\n", false}, TiedCase{"Tied: TRUE\n", true}}) {
        SCOPED_TRACE(c.line);
        AbaqusContactOpts tiedStart;
        tiedStart.tied = true;
        EXPECT_EQ(ReadSection(Section(c.line), tiedStart).tied, c.tied);
    }

    // Items may come in another order than the written one, and some may be left out. The name
    // ends at the first blank: CF rest gives CF.
    const AbaqusContactOpts reordered =
        ReadSection(Section("Adjust: 0.5\nIncludeNormals: TRUE\nSurfInteract: CF rest\nContactType: 2\n"));
    EXPECT_EQ(reordered.adjust, 0.5);
    EXPECT_TRUE(reordered.include_normals);
    EXPECT_STREQ(reordered.surf_interact, "CF");
    EXPECT_EQ(reordered.contact_type, 2);

    log.messages.clear();
    // An unknown item ends the reading with one message. Friction before it is kept at 0.3;
    // ContactType after it is not reached and stays at its default 1.
    const AbaqusContactOpts stopped = ReadSection(Section("Friction: 0.3\nColour: red\nContactType: 3\n"));
    EXPECT_EQ(stopped.friction, 0.3);
    EXPECT_EQ(stopped.contact_type, 1);
    EXPECT_EQ(log.messages.size(), 1u);

    // The input ends inside the section: the same warning, nothing thrown.
    log.messages.clear();
    EXPECT_EQ(ReadSection("ABAQUS_CFC_PARAMS\n(\nVERSION: 1\nFriction: 0.4\n").friction, 0.4);
    EXPECT_EQ(log.messages.size(), 1u);
    // A VERSION line without a value throws out of Read, unlike the refused version and the
    // section cut short, which log a message and return.
    EXPECT_THROW(ReadSection("ABAQUS_CFC_PARAMS\n(\nVERSION:\n)\n"), FileIterator::NumValuesExc);
}
