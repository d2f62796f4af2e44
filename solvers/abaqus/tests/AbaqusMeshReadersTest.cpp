#include "base/ExceptBase.h"
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/abaqus/tests/AbaqusTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace ZTools;
using AbaqusTest::ExpectNear;
using AbaqusTest::AllLogged;
using AbaqusTest::Logged;

namespace {

// Reads a deck text with the full translator; the translator stays for inspection.
class MeshDeck : public testing::Test {
protected:
    bool Read(const std::string& text)
    {
        WriteTextFile(dir / "deck.inp", text);
        stack.Push((dir / "deck.inp").c_str());
        translator = std::make_unique<AbaqusDeckTranslator>(model, stack, 0);
        return translator->ReadDeck(0);
    }
    Trivex At(int id) { return model.nodes.Get(id).position; }

    TempDirectory dir;
    AbaqusFileStack stack;
    FemModel model;
    std::unique_ptr<AbaqusDeckTranslator> translator;
    LogCapture log;
};

} // namespace

TEST_F(MeshDeck, NodesInRectangularCylindricalSphericalAndLocalSystems)
{
    ASSERT_TRUE(Read("*Node, nset=Part-1.Top\n"
                     "1, 1.0, 2.0\n"
                     "2, 1, 2, 3, 99\n"
                     "*NODE,SYSTEM=C\n"
                     "5, 2.0, 90.0, 3.0\n"
                     "*Node, system=S, nset=\"S 1\"\n"
                     "6, 1.0, 0.0, 90.0\n"
                     "*Node, system=X\n"
                     "7, 1, 2, 3\n"
                     "*System\n"
                     "10, 0, 0, 10, 1, 0\n"
                     "*Node\n"
                     "8, 1, 2, 3\n"
                     "*System\n"
                     "*Node, nset=N9\n"
                     "9, 1, 2, 3\n"
                     "1, 5, 5\n"   // a node again: its position is replaced
                     "3, 1.0\n"    // coordinates left out are 0
                     "4\n"
                     "11, 1, 1, 1\n"))
        << AllLogged(log);
    ExpectNear(At(1), Trivex(5, 5, 0));
    ExpectNear(At(2), Trivex(1, 2, 3));
    ExpectNear(At(5), Trivex(0, 2, 3));
    ExpectNear(At(6), Trivex(0, 0, 1));
    ExpectNear(At(7), Trivex(1, 2, 3));
    ExpectNear(At(8), Trivex(8, 1, 3));      // local x = global y, y = -global x
    ExpectNear(At(9), Trivex(1, 2, 3));
    ExpectNear(At(3), Trivex(1, 0, 0));
    ExpectNear(At(4), Trivex(0, 0, 0));
    ExpectNear(At(11), Trivex(1, 1, 1));
    EXPECT_FALSE(Logged(log, "Data line not read")) << AllLogged(log);
    EXPECT_EQ(model.nodeSets.Get(model.nodeSetIds.Get("Part-1_Top")).Size(), 2);
    EXPECT_EQ(model.nodeSets.Get(model.nodeSetIds.Get("_S_1_")).Size(), 1);
    EXPECT_EQ(model.nodeSets.Get(model.nodeSetIds.Get("N9")).Size(), 5);
}

// Elements go into the model as AddElem of each in turn would put them: the
// table's order is that of storing their ids one by one, a repeated id
// replaces the element before it, and an id below the highest so far takes
// its place among them.
TEST_F(MeshDeck, ElementsAreStoredAsEachInTurn)
{
    std::string deck = "*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n*Element, type=C3D4, elset=A\n";
    std::vector<int> ids;
    for (int i = 0; i < 300; ++i)
        ids.push_back(1 + (i * 37) % 401);
    for (const int id : ids)
        deck += std::to_string(id) + ", 1, 2, 3, 4\n";
    deck += "*Element, type=C3D4, elset=B\n38, 4, 3, 2, 1\n2, 1, 2, 4, 3\n";
    ids.push_back(38);
    ids.push_back(2);
    ASSERT_TRUE(Read(deck)) << AllLogged(log);
    Dict<int, int> expected;
    for (const int id : ids)
        expected.Set(id, 0);
    ASSERT_EQ(model.elems.Count(), expected.Count());
    auto want = expected.begin();
    for (const auto entry : model.elems) {
        ASSERT_EQ(entry.key, (*want).key);
        EXPECT_EQ(entry.value.id, entry.key);
        ASSERT_TRUE(entry.value.attrs);
        EXPECT_EQ(entry.value.attrs->GetString("abaqus_native_element_eset"), "C3D4");
        ++want;
    }
    // Element 1 was read with nodes 1, 2, 3, 4; the others of the second block not.
    const auto nodesOf = [&](int id) {
        const List<int>& nodes = model.elems.Get(id).nodes;
        return std::vector<int>(nodes.begin(), nodes.end());
    };
    EXPECT_EQ(nodesOf(5), nodesOf(1));
    EXPECT_NE(nodesOf(38), nodesOf(1));
    EXPECT_NE(nodesOf(2), nodesOf(1));
    EXPECT_EQ(model.lastElemId, 401);
}

// The elements read before an include that cannot be opened stay in the model.
TEST_F(MeshDeck, ElementsBeforeAFailedIncludeStay)
{
    EXPECT_THROW(Read("*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n*Element, type=C3D4\n"
                      "1, 1, 2, 3, 4\n7, 1, 2, 4, 3\n*Include, input=missing.inp\n"),
                 AbaqusFileStack::FileOpenError);
    EXPECT_EQ(model.elems.Count(), 2);
    EXPECT_TRUE(model.elems.Contains(7));
}

// An id below 1 names nothing a solver reads, and 0 in an element's node
// list is a place left empty: such lines are passed over, each said with its line.
TEST_F(MeshDeck, NodesAndElementsWithoutAUsableIdAreNotRead)
{
    ASSERT_TRUE(Read("*Node, nset=N\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n0, 5, 5, 5\n-2, 1, 1, 1\n"
                     "*Element, type=C3D4, elset=E\n1, 1, 2, 3, 4\n0, 1, 2,\n3, 4\nx, 4, 3, 2, 1\n"
                     "*Element, type=MASS, elset=M\n-7, 1\n8, 2\n"))
        << AllLogged(log);
    EXPECT_EQ(model.nodes.Count(), 4);
    EXPECT_FALSE(model.nodes.Contains(0));
    EXPECT_FALSE(model.nodes.Contains(-2));
    EXPECT_FALSE(model.nodeSets.Get(model.nodeSetIds.Get("N")).Contains(0));
    EXPECT_EQ(model.elems.Count(), 1);
    EXPECT_TRUE(model.elems.Contains(1));
    EXPECT_TRUE(model.nativeElems.Contains(8));
    EXPECT_FALSE(model.nativeElems.Contains(-7));
    for (const char* said : {"Node \"0\" (", "line 6) has no id of 1 or more; not read", "Node \"-2\" (",
                             "line 7) has no id", "Element \"0\" (", "line 10) has no id", "Element \"x\" (",
                             "line 12) has no id", "Element \"-7\" (", "line 14) has no id"})
        EXPECT_TRUE(Logged(log, said)) << said << "\n" << AllLogged(log);
}

// Elements that name nodes no *NODE defines (the model is refused for it) are
// told with the first of them, its node and its block's line; the nodes may
// come after the elements.
TEST_F(MeshDeck, ElementsOnMissingNodesAreToldByTheirBlock)
{
    ASSERT_TRUE(Read("*Element, type=C3D4, elset=E\n1, 1, 2, 3, 4\n"
                     "*Element, type=C3D4, elset=F\n7, 1, 2, 3, 40\n5, 1, 2, 30, 4\n"
                     "*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n"))
        << AllLogged(log);
    EXPECT_TRUE(Logged(log, "2 elements name nodes the deck does not define: element 5 (*ELEMENT, " +
                                std::string(dir / "deck.inp") + ", line 3) names node 30"))
        << AllLogged(log);

    model = FemModel();
    log.messages.clear();
    ASSERT_TRUE(Read("*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n"
                     "*Element, type=C3D4, elset=E\n1, 1, 2, 3, 4\n"))
        << AllLogged(log);
    EXPECT_FALSE(Logged(log, "nodes the deck does not define")) << AllLogged(log);
}

TEST_F(MeshDeck, AssemblyNodesAreRenumbered)
{
    ASSERT_TRUE(Read("*Node\n100, 0, 0, 0\n*Assembly, name=A\n*Node, nset=S\n7, 1, 0, 0\n*End Assembly\n"));
    ExpectNear(At(101), Trivex(1, 0, 0));
    EXPECT_EQ(translator->assemblyNodeMap.Get(7), 101);
    EXPECT_TRUE(model.nodeSets.Get(model.nodeSetIds.Get("S")).Contains(101));
}

TEST_F(MeshDeck, NodesFromAnInputFile)
{
    WriteTextFile(dir / "nodes.inp", "1, 1, 1, 1\n2, 2, 2, 2\n");
    ASSERT_TRUE(Read("*Node, input=nodes.inp, nset=ALL\n*Frequency\n")) << AllLogged(log);
    EXPECT_EQ(model.nodes.Count(), 2);
    EXPECT_EQ(model.nodeSets.Get(model.nodeSetIds.Get("ALL")).Size(), 2);
    EXPECT_FALSE(Logged(log, "Data line"));
}

TEST_F(MeshDeck, NodeCopiesAndNodeMaps)
{
    ASSERT_TRUE(Read("*Node, nset=OLD\n1, 1, 0, 0\n2, 0, 1, 0\n"
                     "*Ncopy, old set=OLD, change number=1000, new set=NEW, shift\n"
                     "0, 0, 1\n"
                     "0, 0, 0, 0, 0, 1, 90\n"
                     "*Ncopy, old set=MISSING, change number=10, shift\n0, 0, 0\n0, 0, 0\n"
                     "*NMAP, NSET=OLD, TYPE=SCALE\n1, 1, 1\n"))
        << AllLogged(log);
    ExpectNear(At(1001), Trivex(0, 1, 1));
    ExpectNear(At(1002), Trivex(-1, 0, 1));
    const FemModel::Set& copies = model.nodeSets.Get(model.nodeSetIds.Get("NEW"));
    EXPECT_EQ(copies.Size(), 2);
    EXPECT_EQ(copies.attrs->GetString("from_ncopy"), "OLD");
    EXPECT_TRUE(Logged(log, "Node set MISSING not found; cannot do NCOPY")) << AllLogged(log);
    EXPECT_TRUE(Logged(log, "Check units and verify that nset=all_nodes"));
    ASSERT_TRUE(model.attrs.Has("PRESTEP"));
    EXPECT_EQ(model.attrs.GetStringList("PRESTEP").Count(), 2);
}

TEST(AbaqusMeshCheck, CheckLevelMarksDoubledElements)
{
    TempDirectory dir;
    WriteTextFile(dir / "deck.inp", "*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n"
                                    "*Element, type=C3D4\n1, 1, 2, 3, 4\n2, 1, 2, 3, 4\n");
    FemModel model;
    LogCapture log;
    ASSERT_TRUE(TranslateAbaqusDeck(model, (dir / "deck.inp").c_str(), 0, 2));
    ASSERT_TRUE(model.attrs.Has("status_check_fail"));
    EXPECT_EQ(model.attrs.GetString("status_check_fail"), "yes");
    FemModel unchecked;
    ASSERT_TRUE(TranslateAbaqusDeck(unchecked, (dir / "deck.inp").c_str(), 0, 0));
    EXPECT_FALSE(unchecked.attrs.Has("status_check_fail"));
    EXPECT_TRUE(unchecked.nodeSetIds.Contains("all_nodes"));
}

TEST_F(MeshDeck, HighestIdsNeitherOverflowNorStallTheWriter)
{
    ASSERT_TRUE(Read("*Node\n2147483647, 1, 0, 0\n1, 0, 0, 0\n"
                     "*Element, type=MASS\n2147483647, 1\n"
                     "*Element, type=C3D4\n2147483647, 1, 1, 1, 1\n"
                     "*Assembly, name=A\n*Node\n5, 1, 1, 1\n*End Assembly\n"))
        << AllLogged(log);
    // Refused with the table and its highest id.
    EXPECT_TRUE(Logged(log, "No free id left")) << AllLogged(log);
    EXPECT_TRUE(Logged(log, "the model's node ids reach 2147483647")) << AllLogged(log);
    EXPECT_EQ(model.nodes.Count(), 2);
    // The mass element shares the tetrahedron's id and has no id left to move
    // up to: the deck is refused before its first line, not written with the
    // id twice.
    std::ostringstream out;
    try {
        WriteAbaqusDeck(out, model, AbaqusOutOptions(), 2);
        ADD_FAILURE() << "no refusal";
    } catch (const ArgumentError& error) {
        EXPECT_NE(std::string(error.what()).find("the model's element ids reach 2147483647: too few ids are left "
                                                 "above it for a new element"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(out.str(), "");
    // Without the clash the highest ids are written as they are.
    ASSERT_TRUE(model.elems.Remove(2147483647));
    const std::string text = AbaqusTest::WrittenDeck(model, 2);
    EXPECT_NE(text.find("\n2147483647,  1.00000000000e+00"), std::string::npos) << text;
    EXPECT_NE(text.find("*Element, type=MASS\n2147483647,       1\n"), std::string::npos) << text;
}
