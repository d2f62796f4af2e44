/*
 * Writes short decks into a temporary directory, reads them and checks what arrives in the model:
 * title, kept text blocks, sets, load steps and logged messages. Many tests go through an entry
 * point, TranslateAbaqusDeck, ReadAbaqusMesh or TranslateAbaqusLoadStepDeck. Others push the deck
 * on an AbaqusFileStack and run an AbaqusDeckTranslator themselves, because what they check, such
 * as the coordinate system, the parts and the nesting, is held by the translator. Tests with a
 * table of cases make a new model for each one, so no case sees what an earlier one read.
 */
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/tests/AbaqusTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZTools;
using AbaqusTest::AllLogged;
using AbaqusTest::Logged;

namespace {

// Gives the lines of a kept block as standard strings for comparing. A missing attribute gives an
// empty list, so an empty result does not tell a missing block from an empty one; attrs.Has does.
std::vector<std::string> Lines(FemModel& model, const char* name)
{
    std::vector<std::string> lines;
    if (!model.attrs.Has(name))
        return lines;
    const List<String>& list = model.attrs.GetStringList(name);
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list[i].CStr());
    return lines;
}

// A deck in a directory of its own, read by an entry point.
class DeckTest : public testing::Test {
protected:
    // Reads into the fixture's model without clearing it, so a second call in one test would meet
    // what the first one left there.
    bool Translate(const std::string& text, int mode = 0)
    {
        WriteTextFile(deck(), text);
        // The temporary string from deck() lives until the call returns, so its c_str() can be
        // passed on directly.
        return TranslateAbaqusDeck(model, deck().c_str(), mode, 0);
    }
    std::string deck() const { return dir / "deck.inp"; }

    // Declared first and therefore destroyed last, after the model and the log.
    TempDirectory dir;
    FemModel model;
    LogCapture log;
};

} // namespace

TEST_F(DeckTest, HeadingTitleWithAbbreviationIndentationAndLineEnds)
{
    struct Case {
        const char* text;
        const char* title;
    };
    // Data lines are joined with nothing between them, so A and B give AB. The third deck ends its
    // lines with a bare carriage return and has a comment among the data, which is passed over. A
    // heading without a data line, even as the last text of the file with no line end, gets the
    // default title.
    const Case cases[] = {
        {"*HEADING\nA\nB\n*Node\n", "AB"},
        {"  *Head\r\nmodel, one\r\n", "model, one"},
        {"** comment\r*heading\rx\r** inside\ry\r", "xy"},
        {"*Heading\n*Node\n", "Originally from Abaqus input"},
        {"*Heading", "Originally from Abaqus input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FemModel fresh;
        WriteTextFile(deck(), c.text);
        EXPECT_TRUE(TranslateAbaqusDeck(fresh, deck().c_str(), 0, 0)) << AllLogged(log);
        ASSERT_TRUE(fresh.attrs.Has("title"));
        EXPECT_EQ(fresh.attrs.GetString("title"), c.title);
    }
}

TEST_F(DeckTest, UnknownKeywordsAreKeptAsBlocks)
{
    ASSERT_TRUE(Translate("*Heading\n"
                          "title\n"
                          "*Controls, analysis=discontinuous\n"
                          "** not kept\n"
                          "*Static\n"
                          "0.1, 1.\n"
                          "*Boundary\n"      // a keyword of the table ends the block
                          "*Physical Constants, absolute zero=-273.15,\n"
                          "  stefan boltzmann=5.67e-8\n"
                          "*Frequency\n"
                          "10\n"))
        << AllLogged(log);
    // *Controls and *Static follow the heading, so they are kept under HEADING, without the
    // comment line. *Boundary closes that block, and the next unknown keywords go to UNKNOWN.
    EXPECT_EQ(Lines(model, "HEADING"),
              (std::vector<std::string>{"*Controls, analysis=discontinuous", "*Static", "0.1, 1."}));
    // The comma at the end of the keyword line joins the next line to it, with that line's two
    // leading blanks.
    EXPECT_EQ(Lines(model, "UNKNOWN"),
              (std::vector<std::string>{"*Physical Constants, absolute zero=-273.15,  stefan boltzmann=5.67e-8",
                                        "*Frequency", "10"}));
    EXPECT_FALSE(model.attrs.Has("PRESTEP"));
    // No nodes were read, so the model was not finished.
    EXPECT_EQ(model.nodeSets.Count(), 0);
}

TEST_F(DeckTest, DataLineWithoutReaderIsSkippedWithItsPlace)
{
    ASSERT_TRUE(Translate("*Heading\n"
                          "t\n"
                          "*Part, name=P\n"
                          "1, 2, 3\n"
                          "*Frequency\n"))
        << AllLogged(log);
    // The data line after *Part has nothing to read it, so it is logged with its file and line
    // number, and the reading goes on.
    EXPECT_TRUE(Logged(log, "deck.inp, line 4): 1, 2, 3")) << AllLogged(log);
    // The heading block stays open until a kept block closes it.
    EXPECT_EQ(Lines(model, "HEADING"), (std::vector<std::string>{"*Frequency"}));
}

TEST_F(DeckTest, FirstLineIncludeAndIncludeFromAnotherDirectory)
{
    // The process stands in run while the included files lie beside the deck, so their names have
    // to be looked up from the deck's directory.
    std::filesystem::create_directory(dir / "run");
    WriteTextFile(dir / "head.inp", "*Heading\nfrom include\n");
    WriteTextFile(dir / "tail.inp", "*Frequency\n1\n");
    WorkingDirectory cwd(dir / "run");
    ASSERT_TRUE(Translate("*Include, input = head.inp\n"
                          "*Static\n"
                          "*INCLUDE, INPUT=tail.inp\n"
                          "2\n"))
        << AllLogged(log);
    EXPECT_EQ(model.attrs.GetString("title"), "from include");
    // An include does not close the open block: the lines of tail.inp join it, and after them the
    // 2 from the deck itself.
    EXPECT_EQ(Lines(model, "HEADING"), (std::vector<std::string>{"*Static", "*Frequency", "1", "2"}));
}

TEST_F(DeckTest, IncludeWithoutFileNameIsSkipped)
{
    ASSERT_TRUE(Translate("*Include\n*Heading\nx\n")) << AllLogged(log);
    // The include is dropped with a message, and the heading after it is still read.
    EXPECT_TRUE(Logged(log, "*INCLUDE without a file name")) << AllLogged(log);
    EXPECT_EQ(model.attrs.GetString("title"), "x");
}

TEST_F(DeckTest, FailuresAreLoggedAndReturnFalse)
{
    struct Case {
        const char* what;
        const char* text;
        // Texts that must occur in the log; other messages may be there as well.
        std::vector<std::string> messages;
    };
    // A file that includes itself is reported like one that does not open. *ELEM and *CONT fail
    // because more than one keyword begins with them, whereas *Head in the first test is a clear
    // short form. The parameter n fails for the same reason.
    const Case cases[] = {
        // A file that does not open is reported with the line that names it.
        {"missing include", "*Heading\n*Include, input=none.inp\n", {"Error reading file: none.inp",
                                                                      "Error reading .inp file: ", "deck.inp, line 2"}},
        {"self include", "*Heading\n*Include, input=deck.inp\n", {"Error reading file: deck.inp", "deck.inp, line 2"}},
        {"missing element input", "*Heading\n*Node\n1, 0, 0, 0\n*Element, type=C3D4, input=none.inp\n",
         {"Error reading file: none.inp", "deck.inp, line 4"}},
        {"second *SYSTEM line of two fields", "*System\n0, 0, 0\n1, 2\n",
         {"Error reading .inp file ", "\" 1, 2 \""}},
        {"*PART without NAME", "*Part\n", {"Error reading .inp file ", "\" *Part \""}},
        {"*ELEM", "*Heading\nt\n*ELEM, type=C3D8\n", {"Ambiguous Keyword *ELEM for: *ELEM, type=C3D8", "deck.inp, line 3"}},
        {"*CONT", "*Cont\n", {"Ambiguous Keyword *CONT for: *Cont", "deck.inp, line 1"}},
        {"ambiguous parameter", "*Assembly, N=a\n", {"Error reading .inp file ", "deck.inp, line 1"}},
        // The set names' scan passes the line by; the main pass says where it is.
        {"ambiguous parameter of a set", "*Heading\nt\n*Nset, n=A\n1\n",
         {"Error reading .inp file ambiguous keyword or parameter: N", "deck.inp, line 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture caseLog;
        FemModel fresh;
        WriteTextFile(deck(), c.text);
        EXPECT_FALSE(TranslateAbaqusDeck(fresh, deck().c_str(), 0, 0));
        for (const std::string& message : c.messages)
            EXPECT_TRUE(Logged(caseLog, message)) << message << "\n" << AllLogged(caseLog);
    }
    // When the deck itself does not open, nothing is turned into a false result: both entry points
    // let the exception through, so a caller has to catch it.
    EXPECT_THROW(TranslateAbaqusDeck(model, (dir / "absent.inp").c_str(), 0, 0), AbaqusFileStack::FileOpenError);
    EXPECT_THROW(ReadAbaqusMesh(model, (dir / "absent.inp").c_str()), AbaqusFileStack::FileOpenError);
}

// The program's own crack face contact block is read as a whole by the main
// pass; a line in it that the set names' scan could not parse failed the full
// read, while the load-step read of the same deck read it.
TEST_F(DeckTest, ALineTheMainPassReadsInABlockDoesNotFailTheScan)
{
    // The parameter n is ambiguous, as in the failure cases above. Here it stands behind the crack
    // contact comment, where the main pass takes the line as part of the block, so the scan has to
    // let it pass too.
    WriteTextFile(deck(), "*Node\n1, 0, 0, 0\n** crack face contact\n*Nset, n\n*Surface Behavior\n");
    FemModel full;
    EXPECT_TRUE(TranslateAbaqusDeck(full, deck().c_str(), 0, 0)) << AllLogged(log);
    FemModel steps;
    EXPECT_TRUE(TranslateAbaqusLoadStepDeck(steps, deck().c_str())) << AllLogged(log);
    EXPECT_EQ(full.nodes.Count(), 1);
}

TEST_F(DeckTest, VariantsKeepKeywordsOutsideTheirTablesAsText)
{
    WriteTextFile(deck(), "*Heading\nt\n*Boundary\n1, 1\n*Amplitude, name=A\n0, 0\n*Step\n*Static\n");
    FemModel mesh;
    ASSERT_TRUE(ReadAbaqusMesh(mesh, deck().c_str()));
    // *Boundary, *Amplitude, *Step and *Static are not keywords of the mesh table: one block.
    EXPECT_EQ(Lines(mesh, "HEADING"),
              (std::vector<std::string>{"*Boundary", "1, 1", "*Amplitude, name=A", "0, 0", "*Step", "*Static"}));
    // The load-step table reads *Boundary and *Step but not *Amplitude, which
    // is kept up to the next keyword of the table.
    FemModel steps;
    ASSERT_TRUE(TranslateAbaqusLoadStepDeck(steps, deck().c_str()));
    EXPECT_EQ(Lines(steps, "HEADING"), (std::vector<std::string>{"*Amplitude, name=A", "0, 0"}));
    // *Static comes after *Step here and is not kept as text, while outside a step, as in the test
    // of unknown keywords, it is.
    EXPECT_EQ(Lines(steps, "UNKNOWN"), std::vector<std::string>{});
    // *Boundary stands before the first *Step and goes to load step 0; *Step adds another, which
    // makes 2.
    EXPECT_EQ(steps.loadSteps[0].bcIds.Count(), 1);
    EXPECT_EQ(steps.loadSteps.Count(), 2);
    FemModel full;
    ASSERT_TRUE(TranslateAbaqusDeck(full, deck().c_str(), 0, 0));
    // The full read knows *Boundary and *Amplitude as well as *Step, so no text is left over for
    // either block.
    EXPECT_EQ(Lines(full, "HEADING"), std::vector<std::string>{});
    EXPECT_EQ(Lines(full, "UNKNOWN"), std::vector<std::string>{});
    EXPECT_EQ(full.loadSteps.Count(), 2);
    // The full table reads *Amplitude: one without TIME is kept as its own text.
    EXPECT_EQ(full.amplitudes.Count(), 1);
}

TEST_F(DeckTest, SystemGivesOriginAndAxes)
{
    struct Case {
        const char* data;
        bool active;
        Trivex origin;
        Trivex x, y, z;
    };
    // The first line gives the origin and, if present, a point on the x axis; a second line gives
    // a point towards y. In the third case x is (2, 0, 0) scaled to (1, 0, 0), y points to (0, 0,
    // 5), and z = x cross y = (0, -1, 0). Without a second line z stays (0, 0, 1) and y = z cross
    // x, so x (0, 1, 0) gives y (-1, 0, 0). An axis point equal to the origin gives zero x and y
    // axes.
    const Case cases[] = {
        {"0, 0, 0, 0, 1, 0\n", true, {0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {"1, 2, 3\n", true, {1, 2, 3}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"0, 0, 0, 2, 0, 0\n0, 0, 5\n", true, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {"1, 1, 1, 1, 1, 1\n", true, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}},
        {"", false, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        // *Heading ends the data of *System; in the last case it follows at once.
        WriteTextFile(deck(), std::string("*System\n") + c.data + "*Heading\n");
        AbaqusFileStack stack;
        stack.Push(deck().c_str());
        FemModel fresh;
        AbaqusDeckTranslator translator(fresh, stack, 0);
        // Set beforehand, so that a *System without data can be seen to switch it off.
        translator.systemActive = true;
        ASSERT_TRUE(translator.ReadDeck(0));
        EXPECT_EQ(translator.systemActive, c.active);
        if (!c.active)
            continue;
        // The origin is taken straight from the deck and has to match exactly; the axes are
        // computed and get a small tolerance.
        EXPECT_EQ((translator.systemOrigin - c.origin).Length(), 0.0);
        const Trivex axes[3] = {c.x, c.y, c.z};
        for (int column = 0; column < 3; ++column) {
            SCOPED_TRACE(column);
            // The axes are the columns of the matrix: the first index is the component, the second
            // the axis.
            EXPECT_NEAR(translator.systemAxes[0][column], axes[column].x, 1e-15);
            EXPECT_NEAR(translator.systemAxes[1][column], axes[column].y, 1e-15);
            EXPECT_NEAR(translator.systemAxes[2][column], axes[column].z, 1e-15);
        }
    }
}

TEST_F(DeckTest, PartsAssembliesAndPreScanNames)
{
    WriteTextFile(dir / "sets.inp", "*Nset, nset=Late\n1\n*Surface, name=S1, type=ELEMENT\n");
    // *Boundary uses Late before the included file defines it, so the name has to be known from
    // the scan.
    WriteTextFile(deck(), "*Heading\nt\n"
                          "*Part, name=\"Part 1\"\n"
                          "*Node, nset=N1\n"
                          "*Element, type=C3D8, elset=E1\n"
                          "*Part, name=Two\n"
                          "*Assembly, name=My Assembly, extra\n"
                          "*End Assembly\n"
                          "*Assembly\n"
                          "*Boundary\nLate, 1\n"
                          "*Include, input=sets.inp\n"
                          "*Elset, elset=E1, generate\n");
    AbaqusFileStack stack;
    stack.Push(deck().c_str());
    AbaqusDeckTranslator translator(model, stack, 0);
    // The scan runs before ReadDeck and follows includes: Late and S1 come from sets.inp. The
    // checks up to the ReadDeck call therefore see the scan's result alone.
    translator.PreScan(deck().c_str());
    EXPECT_TRUE(translator.nsetNames.Contains("N1"));
    EXPECT_TRUE(translator.nsetNames.Contains("Late"));
    // E1 is named by *Element and again by *Elset but counts once.
    EXPECT_EQ(translator.elsetNames.Count(), 1);
    EXPECT_TRUE(translator.surfaceNames.Contains("S1"));
    ASSERT_TRUE(translator.ReadDeck(0));
    ASSERT_EQ(translator.parts.Count(), 2);
    // Part names are kept in flat form, with quotes and blanks turned into underscores, and
    // lookups have to use that form.
    EXPECT_EQ(translator.partIndex.Get("_Part_1_"), 0);
    EXPECT_EQ(translator.partIndex.Get("Two"), 1);
    // No *End Part closes the second part, and the *Assembly lines after it do not change the
    // current model.
    EXPECT_EQ(translator.currentModel, translator.parts[1].get());
    // Two *Part and two *Assembly lines against one *End Assembly: 4 - 1 = 3.
    EXPECT_EQ(translator.nesting, 3);
    ASSERT_EQ(translator.assemblyNames.Count(), 2);
    EXPECT_EQ(translator.assemblyNames[0], "My_Assembly");
    // An assembly without a name still gets its entry, with an empty text.
    EXPECT_EQ(translator.assemblyNames[1], "");
    // One underscore stands for one replaced character, and runs are not merged: the point and the
    // quote before Set give two.
    EXPECT_EQ(AbaqusDeckTranslator::FlatName("In st.\"Set 1\""), "In_st__Set_1_");
}

// The whole-model sets stand for every node and element, whatever a deck
// lists under their names: a listing that plainly leaves some out is said.
// Another case of the name is a set of its own.
TEST_F(DeckTest, AWholeModelSetListedWithoutSomeIsReadWholeAndSaidSo)
{
    const std::string nodes = "1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n"
                              "5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n8, 0, 1, 1\n";
    // Kept apart from the other nodes so that a case can put node 9 in a block of its own. Element
    // 2 uses it in place of node 8.
    const std::string ninth = "9, 2, 0, 0\n";
    const std::string bricks = "*ELEMENT, TYPE=C3D8\n1, 1, 2, 3, 4, 5, 6, 7, 8\n2, 1, 2, 3, 4, 5, 6, 7, 9\n";
    const std::string plain = "*NODE\n" + nodes + ninth + bricks;
    struct Case {
        const char* what;
        std::string text;
        bool nodesSaid;
        bool elemsSaid;
        int ownSetMembers;   // of "ALL_NODES", -1 for none
        // The same names in other letters: sets of their own, but one with
        // the whole-model sets to a solver reading a deck written back.
        bool capitalNodesSaid = false;
        bool capitalElemsSaid = false;
    };
    // The range 1, 7, 2 gives nodes 1, 3, 5 and 7, four of nine, and is reported; 1, 9, 1 gives
    // nine and is not. Through BASE, All_Nodes has nodes 1, 2 and 3. That spelling is not
    // ALL_NODES, so the member count stays -1 there although the message is due.
    const Case cases[] = {
        {"no listing", plain, false, false, -1},
        {"every node listed", plain + "*NSET, NSET=all_nodes\n1, 2, 3, 4, 5, 6, 7, 8, 9\n", false, false, -1},
        {"every node in a range", plain + "*NSET, NSET=all_nodes, GENERATE\n1, 9, 1\n", false, false, -1},
        {"some nodes listed", plain + "*NSET, NSET=all_nodes\n1, 2, 3\n", true, false, -1},
        {"some nodes in a range", plain + "*NSET, NSET=all_nodes, GENERATE\n1, 7, 2\n", true, false, -1},
        {"a node block of the set and one without", "*NODE, NSET=all_nodes\n" + nodes + "*NODE\n" + ninth + bricks,
         true, false, -1},
        {"every node block of the set",
         "*NODE, NSET=all_nodes\n" + nodes + "*NODE, NSET=all_nodes\n" + ninth + bricks, false, false, -1},
        {"an element block of the set and one of another",
         "*NODE\n" + nodes + ninth +
             "*ELEMENT, TYPE=C3D8, ELSET=all_elements\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
             "*ELEMENT, TYPE=C3D8, ELSET=OTHER\n2, 1, 2, 3, 4, 5, 6, 7, 9\n",
         false, true, -1},
        {"an element set listing some", plain + "*ELSET, ELSET=all_elements\n2\n", false, true, -1},
        {"the name in capitals", plain + "*NSET, NSET=ALL_NODES\n1, 2, 3\n", false, false, 3, true},
        {"the name in capitals listing every node", plain + "*NSET, NSET=ALL_NODES, GENERATE\n1, 9, 1\n", false,
         false, 9},
        {"nodes in capitals through another set",
         plain + "*NSET, NSET=BASE\n1, 2\n*NSET, NSET=All_Nodes\nBASE, 3\n", false, false, -1, true},
        {"elements in capitals", plain + "*ELSET, ELSET=ALL_ELEMENTS\n2\n", false, false, -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture caseLog;
        FemModel fresh;
        WriteTextFile(deck(), c.text);
        ASSERT_TRUE(TranslateAbaqusDeck(fresh, deck().c_str(), 0, 0)) << AllLogged(caseLog);
        // Compared with the flag, so a message that should not appear fails the case too.
        EXPECT_EQ(Logged(caseLog, "of the model's 9 nodes; it is read as all of them"), c.nodesSaid)
            << AllLogged(caseLog);
        EXPECT_EQ(Logged(caseLog, "of the model's 2 elements; it is read as all of them"), c.elemsSaid)
            << AllLogged(caseLog);
        EXPECT_EQ(Logged(caseLog, "of the model's 9 nodes; in a deck written from this model a solver takes it for "
                                  "all_nodes, all of them"),
                  c.capitalNodesSaid)
            << AllLogged(caseLog);
        EXPECT_EQ(Logged(caseLog, "lists 1 of the model's 2 elements; in a deck written from this model a solver "
                                  "takes it for all_elements"),
                  c.capitalElemsSaid)
            << AllLogged(caseLog);
        // Read as before: the set of every node and element.
        List<int> all;
        fresh.nodeSets.Get(0).GetData(all, true);
        EXPECT_EQ(all.Count(), 9);
        // The same list is filled a second time; 2 and not 11 means that the nodes were replaced,
        // not added to.
        fresh.elemSets.Get(0).GetData(all, true);
        EXPECT_EQ(all.Count(), 2);
        // Find gives a pointer to the set's id, or null when no set has this exact spelling.
        const int* own = fresh.nodeSetIds.Find("ALL_NODES");
        EXPECT_EQ(own ? fresh.nodeSets.Get(*own).Size() : -1, c.ownSetMembers);
    }
}

TEST_F(DeckTest, FinishingAModelWithNodesAndElements)
{
    // The deck brings no mesh. The node and the element are put in the model by hand, and with
    // them the reading finishes the model, unlike the decks without nodes above.
    WriteTextFile(deck(), "*Heading\nt\n");
    struct Case {
        const char* setZero;   // name of node set 0 before reading; "" none
        bool warned;
    };
    // The whole-model node set belongs at id 0. An empty place or the same name in capitals gives
    // no warning; a set called first in that place is reported, and the reading still succeeds.
    for (const Case& c : {Case{"", false}, Case{"ALL_NODES", false}, Case{"first", true}}) {
        SCOPED_TRACE(c.setZero);
        LogCapture caseLog;
        FemModel mesh;
        mesh.AddNode(1, Trivex(0, 0, 0), 0);
        mesh.AddElem(1, 0, 8, List<int>({1, 1, 1}));
        // Looks at the first character, so an empty name adds no set.
        if (*c.setZero)
            mesh.AddNodeSet(0, c.setZero);
        AbaqusFileStack stack;
        stack.Push(deck().c_str());
        AbaqusDeckTranslator translator(mesh, stack, 0);
        ASSERT_TRUE(translator.ReadDeck(0));
        ASSERT_NE(mesh.nodeSets.Find(0), nullptr);
        ASSERT_NE(mesh.elemSets.Find(0), nullptr);
        EXPECT_EQ(Logged(caseLog, "all_nodes set should have ID=0"), c.warned) << AllLogged(caseLog);
        EXPECT_FALSE(Logged(caseLog, "all_elements set should have ID=0"));
        // Even in the case with the warning the model is not marked as failed.
        EXPECT_FALSE(mesh.attrs.Has("status_check_fail"));
    }
}
