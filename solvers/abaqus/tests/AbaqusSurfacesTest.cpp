/*
 * Checks how surfaces travel from deck text into the model and back into a written deck. The
 * fixture reads a deck through the translator, after which tests look up surfaces by name and
 * compare their faces as integer codes, ten times the element id plus the local face number. Local
 * numbers differ from the deck's S numbers, so the conversion between the two is tested first and
 * the later expectations build on it. Writing is checked by pulling the data lines below a keyword
 * out of the produced text, and in some tests by reading that text again.
 */
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusFaceLabels.h"
#include "solvers/abaqus/tests/AbaqusTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace ZTools;
using AbaqusTest::AllLogged;
using AbaqusTest::Logged;
using AbaqusTest::BlockAfter;
using AbaqusTest::Occurrences;

namespace {

// One element of an ABAQUS type with the nodes 1..count (written in that
// order) and the deck's face definitions: node positions (from 1) per face S1..
struct FaceCase {
    const char* type;
    std::vector<int> nodes;   // as written on the element line
    // Even types are the first-order shapes and odd ones their second-order partners: 0 and 1
    // tetrahedra, 2 and 3 pyramids, 4 and 5 wedges, 6 and 7 bricks.
    int modelType;
    std::vector<std::vector<int>> faces;   // empty: the type has no such face
};

// Faces hold positions on the element line, not node ids. For the first-order pyramid, S3 is {1,
// 5, 6, 2}; positions 5 and 6 both carry node 5, so the face comes down to the triangle 1, 2, 5.
const FaceCase kFaceCases[] = {
    {"C3D4", {1, 2, 3, 4}, 0, {{1, 2, 3}, {1, 4, 2}, {2, 4, 3}, {3, 4, 1}}},
    {"C3D10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1,
     {{1, 2, 3, 5, 6, 7}, {1, 4, 2, 8, 9, 5}, {2, 4, 3, 9, 10, 6}, {3, 4, 1, 10, 8, 7}}},
    {"C3D6", {1, 2, 3, 4, 5, 6}, 4, {{1, 2, 3}, {4, 6, 5}, {1, 4, 5, 2}, {2, 5, 6, 3}, {3, 6, 4, 1}}},
    {"C3D15", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 5,
     {{1, 2, 3, 7, 8, 9},
      {4, 6, 5, 10, 11, 12},
      {1, 4, 5, 2, 13, 10, 14, 7},
      {2, 5, 6, 3, 14, 11, 15, 8},
      {3, 6, 4, 1, 15, 12, 13, 9}}},
    {"C3D8", {1, 2, 3, 4, 5, 6, 7, 8}, 6,
     {{1, 2, 3, 4}, {5, 8, 7, 6}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 8, 4}, {4, 8, 5, 1}}},
    {"C3D20", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 7,
     {{1, 2, 3, 4, 9, 10, 11, 12},
      {5, 8, 7, 6, 16, 15, 14, 13},
      {1, 5, 6, 2, 17, 13, 18, 9},
      {2, 6, 7, 3, 18, 14, 19, 10},
      {3, 7, 8, 4, 19, 15, 20, 11},
      {4, 8, 5, 1, 20, 16, 17, 12}}},
    // Pyramids are bricks whose top face is collapsed to the apex.
    {"C3D8", {1, 2, 3, 4, 5, 5, 5, 5}, 2, {{1, 2, 3, 4}, {}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 8, 4}, {4, 8, 5, 1}}},
    {"C3D20", {1, 2, 3, 4, 5, 5, 5, 5, 9, 10, 11, 12, 5, 5, 5, 5, 17, 18, 19, 20}, 3,
     {{1, 2, 3, 4, 9, 10, 11, 12},
      {},
      {1, 5, 6, 2, 17, 13, 18, 9},
      {2, 6, 7, 3, 18, 14, 19, 10},
      {3, 7, 8, 4, 19, 15, 20, 11},
      {4, 8, 5, 1, 20, 16, 17, 12}}},
};

// Reads a deck text with the full translator (mode 0, no mesh check).
class SurfaceDeck : public testing::Test {
protected:
    // The order matters: the file goes on the stack before the translator is built on it, and
    // PreScan runs before ReadDeck. The result is only that of ReadDeck; many faults in a deck
    // show up in the log instead.
    bool Read(const std::string& text)
    {
        WriteTextFile(dir / "deck.inp", text);
        stack.Push((dir / "deck.inp").c_str());
        translator = std::make_unique<AbaqusDeckTranslator>(model, stack, 0);
        translator->PreScan((dir / "deck.inp").c_str());
        return translator->ReadDeck(0);
    }
    // Gives nullptr for an unknown name, so tests can also check that a surface was not made.
    const FemModel::Surface* Surface(const char* name)
    {
        const int* id = model.surfaceIds.Find(name);
        return id ? &model.surfaces.Get(*id) : nullptr;
    }
    // Returns the face codes of one set in ascending order, so that expectations do not depend on
    // how the set stores them. Code 1015 means element 101, local face 5.
    std::vector<int> Codes(int setId)
    {
        List<int> codes;
        model.surfSets.Get(setId).GetData(codes, true);
        std::vector<int> sorted(codes.begin(), codes.end());
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

    TempDirectory dir;
    AbaqusFileStack stack;
    FemModel model;
    // Declared after the stack and the model it is built with, so it is destroyed before them.
    std::unique_ptr<AbaqusDeckTranslator> translator;
    LogCapture log;
};

std::string NodeLines(int count)
{
    // Node 3 becomes "3, 3.0, 2.0, 0.5", as 9 % 7 is 2. With z fixed at 0.5 the solids built on
    // these nodes are flat, which is enough here because only node ids and face numbers are
    // compared.
    std::string text = "*Node\n";
    for (int id = 1; id <= count; ++id)
        text += std::to_string(id) + ", " + std::to_string(id) + ".0, " + std::to_string(id * id % 7) + ".0, 0.5\n";
    return text;
}

} // namespace

TEST(AbaqusFaceLabels, LocalAndDeckNumbersAreInverse)
{
    // Number of faces by model type, so the index must run in step with the types 0 to 7.
    const int faceCounts[] = {4, 4, 5, 5, 5, 5, 6, 6};
    for (int type = 0; type < 8; ++type) {
        SCOPED_TRACE(type);
        for (int local = 0; local < faceCounts[type]; ++local) {
            const int number = LocalFaceToAbaqus(type, local);
            ASSERT_GE(number, 1);
            EXPECT_EQ(AbaqusFaceToLocal(type, number), local);
        }
        // One past the last local face gives -1, but deck number 0 gives 0, which is also a valid
        // local face. A result of 0 therefore does not tell a caller that the number was missing.
        EXPECT_EQ(LocalFaceToAbaqus(type, faceCounts[type]), -1);
        EXPECT_EQ(AbaqusFaceToLocal(type, 0), 0);
    }
    // Collapsed brick face of a pyramid, and faces a tetrahedron does not have.
    EXPECT_EQ(AbaqusFaceToLocal(2, 2), -1);
    EXPECT_EQ(AbaqusFaceToLocal(0, 5), -1);
    // Outside the eight solid types the deck number is simply the local one plus 1: 3 becomes 4
    // and 2 becomes 3.
    EXPECT_EQ(LocalFaceToAbaqus(10, 3), 4);
    EXPECT_EQ(LocalFaceToAbaqus(12, 2), 3);
}

TEST_F(SurfaceDeck, EveryDeckFaceOfEverySolidTypeHasItsNodes)
{
    std::string deck = NodeLines(20);
    for (std::size_t c = 0; c < std::size(kFaceCases); ++c) {
        const FaceCase& face = kFaceCases[c];
        deck += std::string("*Element, type=") + face.type + "\n" + std::to_string(101 + c);
        // The element id and fifteen nodes fill the first line with sixteen entries. For a C3D20
        // the sixteenth node (n == 15) starts a second line, and the comma before the break marks
        // the continuation.
        for (std::size_t n = 0; n < face.nodes.size(); ++n)
            deck += (n == 15 ? ",\n" : ", ") + std::to_string(face.nodes[n]);
        deck += "\n";
    }
    ASSERT_TRUE(Read(deck)) << AllLogged(log);
    for (std::size_t c = 0; c < std::size(kFaceCases); ++c) {
        const FaceCase& face = kFaceCases[c];
        SCOPED_TRACE(std::string(face.type) + " as type " + std::to_string(face.modelType));
        const int elemId = 101 + static_cast<int>(c);
        // The same keyword C3D8 must give type 6 with eight different nodes and type 2 when the
        // last four are equal, so the type depends on the nodes as well as on the name.
        ASSERT_EQ(model.elems.Get(elemId).type, face.modelType);
        for (std::size_t k = 0; k < face.faces.size(); ++k) {
            SCOPED_TRACE(k + 1);
            const int local = AbaqusFaceToLocal(face.modelType, static_cast<int>(k) + 1);
            // A missing face has to be skipped here, since -1 is no face that FaceNodeIds could be
            // asked for.
            if (face.faces[k].empty()) {
                EXPECT_EQ(local, -1);
                continue;
            }
            // Sets make the comparison independent of the node order and merge the repeated apex
            // of a pyramid.
            std::set<int> expected;
            for (int position : face.faces[k])
                expected.insert(face.nodes[position - 1]);
            std::set<int> actual;
            for (auto node : model.FaceNodeIds(elemId, local))
                actual.insert(node.key);
            EXPECT_EQ(actual, expected);
        }
    }
}

TEST_F(SurfaceDeck, ElementNodeAndKeptSurfaces)
{
    // ESH and ESH2 repeat the elements of ESET1 and ESET2 under other names, so the shell surface
    // can be followed apart from the solid ones.
    ASSERT_TRUE(Read(NodeLines(12) +
                     "*Element, type=C3D8, elset=ESET1\n101, 1, 2, 3, 4, 5, 6, 7, 8\n"
                     "*Element, type=C3D8, elset=ESET2\n102, 5, 6, 7, 8, 9, 10, 11, 12\n"
                     "*Elset, elset=ESH\n101\n*Elset, elset=ESH2\n102\n"
                     "*Surface, name=Top, type=ELEMENT\nESET1, S3\nESET2, S3\n"
                     "*Surface, name=ByLabel, type=element\n101, S3\n102, S1\n"
                     "*Surface, name=NoType\nESET2, S1\n"
                     "*Surface, name=Both, combine=union\nA\n B, x\n"
                     "*Surface, name=Assembly.Surf, type=NODE\n1, 1.0\n2\n"
                     "*Surface, name=Mixed, type=ELEMENT\n12, S1\nSETX, S2\n"
                     "*Surface, name=CRACK_Main_Side_1, type=ELEMENT\nESET1, S1\n"
                     "*Surface, name=All_Mate_Side, type=ELEMENT\nESET1, S2\n"
                     "*Surface, name=Shell, type=ELEMENT\nESH, SPOS\nESH2, SNEG\n"
                     "*Surface, name=Edges, type=ELEMENT\n101, E2\n102, E3\n"))
        << AllLogged(log);

    const FemModel::Surface* top = Surface("Top");
    ASSERT_NE(top, nullptr);
    // Surface types seen in these tests are 1 for nodes, 2 for element faces, 3 for revolution and
    // 5 for a union.
    EXPECT_EQ(top->type, 2);
    ASSERT_EQ(top->setIds.Count(), 2);
    EXPECT_STREQ(model.surfSets.Get(top->setIds[0]).name, "ESET1");
    EXPECT_STREQ(model.surfSets.Get(top->setIds[1]).name, "ESET2");
    // S3 of a brick is its local face 5.
    EXPECT_EQ(Codes(top->setIds[0]), std::vector<int>{1015});

    const FemModel::Surface* byLabel = Surface("ByLabel");
    ASSERT_NE(byLabel, nullptr);
    // Lines that give element labels are gathered in one set named after the surface, whereas Top
    // above got one set for each element set it names.
    ASSERT_EQ(byLabel->setIds.Count(), 1);
    EXPECT_STREQ(model.surfSets.Get(byLabel->setIds[0]).name, "ByLabel");
    // Element 101 with S3 gives 1015 and element 102 with S1 gives 1022.
    EXPECT_EQ(Codes(byLabel->setIds[0]), (std::vector<int>{1015, 1022}));

    // Without TYPE a surface is made of element faces; S1 of a brick is its local face 2.
    const FemModel::Surface* noType = Surface("NoType");
    ASSERT_NE(noType, nullptr);
    EXPECT_EQ(noType->type, 2);
    ASSERT_EQ(noType->setIds.Count(), 1);
    EXPECT_EQ(Codes(noType->setIds[0]), std::vector<int>{1022});

    const FemModel::Surface* both = Surface("Both");
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->type, 5);
    const List<String>& kept = both->attrs->GetStringList("surf_data");
    ASSERT_EQ(kept.Count(), 2);
    EXPECT_STREQ(kept[0], "A");
    // The operand lines of a union are kept as raw text. The leading blank must survive, because
    // the written deck is compared with it below.
    EXPECT_STREQ(kept[1], " B, x");

    const FemModel::Surface* nodal = Surface("Assembly_Surf");
    ASSERT_NE(nodal, nullptr);
    EXPECT_EQ(nodal->type, 1);
    // The dot in the name becomes an underscore, and the node set gets the new name with _nset
    // added. The 1.0 after node 1 adds no member, so the set has two nodes.
    EXPECT_STREQ(model.nodeSets.Get(nodal->setIds[0]).name, "Assembly_Surf_nset");
    EXPECT_EQ(model.nodeSets.Get(nodal->setIds[0]).Size(), 2);

    // The first line is taken as a set name once a name line follows.
    EXPECT_EQ(Surface("Mixed"), nullptr);
    EXPECT_TRUE(Logged(log, "Surface refers to element set 12, but it is not yet defined"));
    // The program's own crack surfaces are made again when a deck is written.
    EXPECT_EQ(Surface("CRACK_Main_Side_1"), nullptr);
    EXPECT_EQ(Surface("All_Mate_Side"), nullptr);

    const FemModel::Surface* shell = Surface("Shell");
    ASSERT_NE(shell, nullptr);
    // The surface itself carries the side of its last line, here SNEG, although its first set is
    // SPOS. Only the attribute of the set tells which side its elements use.
    EXPECT_STREQ(shell->attrs->GetString("shell_surf"), "SNEG");
    EXPECT_STREQ(model.surfSets.Get(shell->setIds[0]).attrs->GetString("shell_surf_set"), "SPOS");
    EXPECT_STREQ(model.surfSets.Get(shell->setIds[1]).attrs->GetString("shell_surf_set"), "SNEG");
    // The last digit is the side here, 1 for SPOS and 0 for SNEG. Passed through the face table of
    // a brick, number 1 would have become 2.
    EXPECT_EQ(Codes(shell->setIds[0]), std::vector<int>{1011});   // not converted
    EXPECT_EQ(Codes(shell->setIds[1]), std::vector<int>{1020});

    const FemModel::Surface* edges = Surface("Edges");
    ASSERT_NE(edges, nullptr);
    EXPECT_STREQ(edges->attrs->GetString("edge_surf"), "E");
    // Edge numbers are stored as they stand in the deck, so E2 of element 101 is 1012 and E3 of
    // element 102 is 1023.
    EXPECT_EQ(Codes(edges->setIds[0]), (std::vector<int>{1012, 1023}));

    // Read back from the written deck: shell and edge surfaces as they came.
    const std::string written = AbaqusTest::WrittenDeck(model, 2);
    EXPECT_EQ(BlockAfter(written, "*SURFACE, TYPE=ELEMENT, NAME=Shell"),
              (std::vector<std::string>{"ESH, SPOS", "ESH2, SNEG"}));
    // The order of the edge lines in the written deck is not part of the check, so they are sorted
    // first.
    std::vector<std::string> edgeLines = BlockAfter(written, "*SURFACE, TYPE=ELEMENT, NAME=Edges");
    std::sort(edgeLines.begin(), edgeLines.end());
    EXPECT_EQ(edgeLines, (std::vector<std::string>{"101, E2", "102, E3"}));
    EXPECT_EQ(BlockAfter(written, "*SURFACE, COMBINE=UNION, NAME=Both"), (std::vector<std::string>{"A", " B, x"}));
}

TEST_F(SurfaceDeck, BadSurfaceKeywordsAndLabels)
{
    // Reading succeeds although most of these surfaces are faulty: each problem is logged and the
    // reader goes on with the next keyword.
    ASSERT_TRUE(Read(NodeLines(8) + "*Element, type=C3D4, elset=T\n1, 1, 2, 3, 4\n"
                                    "*Surface, name=Rev, type=REVOLUTION, bogus=1\n0., 0., 0.\n"
                                    "*Surface, name=Odd, type=WEIRD\nT, S1\n"
                                    "*Surface, name=C, combine=UNION, type=ELEMENT\n"
                                    "*Surface, name=D, combine=DIFFERENCE\n"
                                    "*Surface, name=Sh, type=ELEMENT\n1, SPOS\n"
                                    "*Surface, name=Mix, type=ELEMENT\n1, S1\n1, E1\n"
                                    "*Surface, name=Big, type=ELEMENT\n1, S12\n1, S4\n"
                                    "*Surface, name=Beyond, type=ELEMENT\nT, S5\n"))
        << AllLogged(log);
    for (const char* text : {"For keyword *SURFACE, ignoring parameter: bogus=1", "Unhandled surface type WEIRD",
                             "Unhandled surface combine UNION with type ELEMENT",
                             "Unhandled surface combine DIFFERENCE", "Surface shell element set not created",
                             "Mixed shell & solid surfaces are not supported"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Logged(log, text)) << AllLogged(log);
    }
    // An unknown parameter is only ignored, so this surface is still made, unlike the ones checked
    // next.
    ASSERT_NE(Surface("Rev"), nullptr);
    EXPECT_EQ(Surface("Rev")->type, 3);
    for (const char* absent : {"Odd", "C", "D", "Sh", "Mix"}) {
        SCOPED_TRACE(absent);
        EXPECT_EQ(Surface(absent), nullptr);
    }
    // The forms the model cannot hold go into the deck written as they were read.
    const std::string written = AbaqusTest::WrittenDeck(model, 2);
    // Keyword lines kept as text have the spelling of the input, "*Surface, name=". Surfaces
    // written from the model start with "*SURFACE, TYPE=", so the search text also shows which way
    // a surface took.
    EXPECT_EQ(BlockAfter(written, "*Surface, name=Odd, type=WEIRD"), std::vector<std::string>{"T, S1"});
    EXPECT_EQ(Occurrences(written, "*Surface, name=C, combine=UNION, type=ELEMENT\n"), 1);
    EXPECT_EQ(Occurrences(written, "*Surface, name=D, combine=DIFFERENCE\n"), 1);
    // A two-digit face number would name another element's face; it is left
    // out, and S4 of the tetrahedron (local face 2) stays.
    ASSERT_NE(Surface("Big"), nullptr);
    // Element 1 with local face 2 gives 1 * 10 + 2 = 12, the one code left in the set.
    EXPECT_EQ(Codes(Surface("Big")->setIds[0]), std::vector<int>{12});
    // A tetrahedron has no S5: the face is dropped, no other face is taken.
    ASSERT_NE(Surface("Beyond"), nullptr);
    // The surface and its set still exist, only without faces, so a surface found by name may be
    // empty.
    EXPECT_TRUE(Codes(Surface("Beyond")->setIds[0]).empty());
}

TEST_F(SurfaceDeck, SurfaceNamesResolveByCaseOrAsPlaceholders)
{
    ASSERT_TRUE(Read(NodeLines(4) + "*Element, type=C3D4, elset=T\n1, 1, 2, 3, 4\n"
                                    "*Surface, name=TOP, type=ELEMENT\nT, S1\n"
                                    "*Surface, name=Later, type=ELEMENT\nT, S2\n"))
        << AllLogged(log);
    struct Case {
        const char* asked;
        const char* resolved;
    };
    // The name is changed in place to the spelling of the definition. One without a match, such as
    // nowhere, stays as it was and is reported in the log.
    const Case cases[] = {{"top", "TOP"}, {"Top", "TOP"}, {"LATER", "Later"}, {"nowhere", "nowhere"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        String name = c.asked;
        translator->ResolveSurfaceName(name);
        EXPECT_STREQ(name, c.resolved);
    }
    EXPECT_TRUE(Logged(log, "Surface nowhere not defined; check case and/or spelling"));
    EXPECT_TRUE(Logged(log, "Or surface might be used before it is defined"));

    // A name used before its *SURFACE: a placeholder now, the real one later.
    FemModel early;
    // A fresh model and stack are used, because those of the fixture already hold the first deck
    // and would upset the surface counts below.
    AbaqusFileStack earlyStack;
    WriteTextFile(dir / "early.inp", NodeLines(4) + "*Element, type=C3D4, elset=T\n1, 1, 2, 3, 4\n"
                                                    "*Surface, name=Late, type=ELEMENT\nT, S1\n");
    earlyStack.Push((dir / "early.inp").c_str());
    AbaqusDeckTranslator reader(early, earlyStack, 0);
    reader.PreScan((dir / "early.inp").c_str());
    String name = "Late";
    reader.ResolveSurfaceName(name);
    EXPECT_STREQ(name, "Late");
    ASSERT_EQ(early.surfaces.Count(), 1);
    ASSERT_TRUE(reader.ReadDeck(0));
    // The definition adds a second surface and does not fill in the placeholder, so the count goes
    // from 1 to 2.
    ASSERT_EQ(early.surfaces.Count(), 2);
    // Only the real surface reaches the written deck.
    const std::string written = AbaqusTest::WrittenDeck(early, 2);
    EXPECT_EQ(BlockAfter(written, "*SURFACE, TYPE=ELEMENT, NAME=Late"),
              std::vector<std::string>{"Late_0__0_S1, S1"});
    // The first and last match are at the same place, so the name occurs once. The check before
    // has already shown that it occurs at all.
    EXPECT_EQ(written.find("NAME=Late"), written.rfind("NAME=Late"));
}

TEST(AbaqusSurfaceWriting, FaceElementSetsNodeSurfacesAndSharedSets)
{
    FemModel model;
    for (int id = 1; id <= 8; ++id)
        model.AddNode(id, Trivex(id, 0, 0), 0);
    // The seventeen bricks share the same eight nodes and the two tetrahedra four of them, since
    // the writer is tested only on ids, types and faces.
    for (int id = 1; id <= 17; ++id)
        model.AddElem(id, 1, 6, AbaqusTest::IdRange(1, 8));
    model.AddElem(30, 1, 0, AbaqusTest::IdRange(1, 4));
    model.AddElem(31, 1, 0, AbaqusTest::IdRange(1, 4));

    FemModel::Set& faces = model.AddSurfSet("top_faces");
    // The members are face codes: 10 to 40 are local face 0 of bricks 1 to 4, which is S6 in the
    // deck, and 303 and 313 are local face 3 of tetrahedra 30 and 31, which is S1.
    for (int id : {1, 2, 3, 4})
        faces.AddMember(id * 10);
    faces.AddMember(303);
    faces.AddMember(313);
    const int facesId = faces.id;
    model.AddSurface("Top", 2).AddSetId(facesId);
    // A second surface on the same set refers to the same element sets.
    model.AddSurface("Again", 2).AddSetId(facesId);

    FemModel::Set& many = model.AddSurfSet("many");
    // Codes 11 to 171 are local face 1 of the seventeen bricks, written as S4.
    for (int id = 1; id <= 17; ++id)
        many.AddMember(id * 10 + 1);
    const int manyId = many.id;
    model.AddSurface("Big", 2).AddSetId(manyId);

    const int first = model.NodeSet("N1").id;
    model.NodeSet("N1").AddMember(1);
    const int second = model.NodeSet("N2").id;
    model.NodeSet("N2").AddMember(2);
    FemModel::Surface& nodal = model.AddSurface("Nodal", 1);
    nodal.AddSetId(first);
    nodal.AddSetId(second);

    const std::string deck = AbaqusTest::WrittenDeck(model, 2);
    // The surface written first names the element sets; the other refers to them.
    const std::vector<std::string> top = BlockAfter(deck, "*SURFACE, TYPE=ELEMENT, NAME=Top");
    EXPECT_EQ(BlockAfter(deck, "*SURFACE, TYPE=ELEMENT, NAME=Again"), top);
    // Which of the two surfaces is written first is left open, so the owner of the shared element
    // sets is read from the positions in the deck.
    const std::string owner = deck.find("NAME=Top") < deck.find("NAME=Again") ? "Top" : "Again";
    // One face set splits into an element set per type and face. In these names the number before
    // S is the model type, 6 for the bricks and 0 for the tetrahedra.
    EXPECT_EQ(top, (std::vector<std::string>{owner + "_0__6_S6, S6", owner + "_0__0_S1, S1"}));
    EXPECT_EQ(Occurrences(deck, "*Elset, elset=" + owner + "_0__6_S6\n"), 1);
    // The count of 4 includes a comma after the last id, so four bricks give four commas. The same
    // holds for the sixteen and the one expected below.
    EXPECT_EQ(Occurrences(BlockAfter(deck, "*Elset, elset=" + owner + "_0__6_S6").at(0), ","), 4);
    EXPECT_EQ(BlockAfter(deck, "*Elset, elset=" + owner + "_0__0_S1").size(), 1u);
    // Seventeen ids: sixteen on the first line, one on the second.
    const std::vector<std::string> big = BlockAfter(deck, "*Elset, elset=Big_0__6_S4");
    ASSERT_EQ(big.size(), 2u);
    EXPECT_EQ(Occurrences(big[0], ","), 16);
    EXPECT_EQ(Occurrences(big[1], ","), 1);
    EXPECT_EQ(BlockAfter(deck, "*SURFACE, TYPE=NODE, NAME=Nodal"), (std::vector<std::string>{"N1", "N2"}));
}

// Faces of elements the model carries only as the deck's text (plane and
// axisymmetric elements) keep their face numbers: the written surfaces name
// the same faces, read again as often as it may be.
TEST_F(SurfaceDeck, FacesOfNativeElementsKeepTheirNumbers)
{
    ASSERT_TRUE(Read(NodeLines(6) + "*Element, type=CAX4, elset=RING\n1, 1, 2, 5, 4\n2, 2, 3, 6, 5\n"
                                    "*Surface, name=Slave\n2, S1\n*Surface, name=Master\n1, S3\n"))
        << AllLogged(log);
    std::string written = AbaqusTest::WrittenDeck(model, 2);
    // Round 0 checks the deck written from the first model, round 1 the deck written after reading
    // that one back. A face number that shifted on the way through would show up in the second
    // round.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::vector<std::string> slave = BlockAfter(written, "*SURFACE, TYPE=ELEMENT, NAME=Slave");
        const std::vector<std::string> master = BlockAfter(written, "*SURFACE, TYPE=ELEMENT, NAME=Master");
        ASSERT_EQ(slave.size(), 1u) << written;
        ASSERT_EQ(master.size(), 1u) << written;
        // Only the part from the comma on is compared, because the name of the element set is the
        // writer's choice.
        EXPECT_EQ(slave[0].substr(slave[0].find(',')), ", S1");
        EXPECT_EQ(master[0].substr(master[0].find(',')), ", S3");
        // The face set holds its one element (read back, it is one of the deck's sets).
        const std::string faceSet = slave[0].substr(0, slave[0].find(','));
        // The keyword has another spelling in round 1, where the set came in with the deck and is
        // written as one of its own. The data line must still name element 2 alone.
        EXPECT_EQ(BlockAfter(written, (round == 0 ? "*Elset, elset=" : "*Elset,Elset=") + faceSet),
                  std::vector<std::string>{"2,"})
            << written;
        WriteTextFile(dir / "again.inp", written);
        // A new model in each round keeps the sets of the previous one out of the next deck.
        FemModel again;
        ASSERT_TRUE(TranslateAbaqusDeck(again, (dir / "again.inp").c_str(), 0, 0)) << AllLogged(log);
        written = AbaqusTest::WrittenDeck(again, 2);
    }
}
