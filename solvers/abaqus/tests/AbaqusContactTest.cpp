/*
 * Reads small decks built around one tetrahedron and checks how contact, tie and submodel data are
 * held in the model and written out again. Each test fills the fixture's model by reading text, in
 * some cases adds pairs to the model or connections to the options, and then writes a deck from
 * both. The written text is compared by lines, by their order and by counts of a phrase. The log
 * kept by the fixture shows which input was reported instead of being taken as given.
 */
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/tests/AbaqusTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace ZTools;
using AbaqusTest::AllLogged;
using AbaqusTest::Logged;
using AbaqusTest::LineIndex;
using AbaqusTest::Lines;
using AbaqusTest::Occurrences;

namespace {

// The sets NA and NB and the surfaces Slave-1 and Master-1 are there for the tests to name. The
// surfaces lie on faces S1 and S2 of the one element, so a test that needs a further face defines
// its own surface.
const char* const kMesh = "*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n"
                          "*Element, type=C3D4, elset=T\n1, 1, 2, 3, 4\n"
                          "*Nset, nset=NA\n1, 2\n*Nset, nset=NB\n3\n"
                          "*Surface, name=Slave-1, type=ELEMENT\nT, S1\n"
                          "*Surface, name=Master-1, type=ELEMENT\nT, S2\n";

// A deck of one tetrahedron and what follows, read in mode 0.
class ContactDeck : public testing::Test {
protected:
    // Translates into the fixture's one model without clearing it first. A test that needs a
    // second, separate deck therefore uses a model of its own.
    bool Read(const std::string& text)
    {
        WriteTextFile(dir / "deck.inp", kMesh + text);
        return TranslateAbaqusDeck(model, (dir / "deck.inp").c_str(), 0, 0);
    }
    // Writes from the model and options as they are at the call, so a test can change an option
    // and call again to see the difference. A failed write is recorded as a test failure, but the
    // text written so far is still returned.
    std::string Deck(int mode = 2)
    {
        std::ostringstream out;
        EXPECT_TRUE(WriteAbaqusDeck(out, model, options, mode));
        return out.str();
    }

    TempDirectory dir;
    FemModel model;
    AbaqusOutOptions options;
    LogCapture log;
};

} // namespace

TEST_F(ContactDeck, ContactPairsAtModelLevelAndInSteps)
{
    // No surface is called CRACK_a, and its pair is not kept: three pairs are given, two are
    // expected, and the one in the step still gets the next number, contact_pair_1.
    ASSERT_TRUE(Read("*Contact Pair, interaction=IntProp-1, type=SURFACE TO SURFACE\nSlave-1, Master-1\n"
                     "*Contact Pair, interaction=IntProp-1\nCRACK_a, Master-1\n"
                     "*Step\n*Static\n*End Step\n"
                     "*Step\n*Static\n*Contact Pair, interaction=IntProp-2\nMaster-1, Slave-1\n*End Step\n"))
        << AllLogged(log);
    ASSERT_EQ(model.contactPairs.Count(), 2);
    const FemModel::SurfPairDef& first = model.contactPairs.Get("contact_pair_0");
    EXPECT_EQ(AbaqusTest::Strings(first.firstSurfaces), std::vector<std::string>{"Slave-1"});
    EXPECT_EQ(AbaqusTest::Strings(first.secondSurfaces), std::vector<std::string>{"Master-1"});
    EXPECT_STREQ(first.attrs->GetString("abaqus_contact_pair"), "contact_pair_Slave-1");
    // A pair at model level is told from one in a step by having no step attribute at all. Steps
    // count from one, so the pair under the second *Step holds 2.
    EXPECT_FALSE(first.attrs->Has("contact_pair_loadstep"));
    const FemModel::SurfPairDef& inStep = model.contactPairs.Get("contact_pair_1");
    EXPECT_EQ(inStep.attrs->GetInt("contact_pair_loadstep"), 2);

    const std::vector<std::string> lines = Lines(Deck());
    const int modelPair = LineIndex(lines, "*Contact Pair, interaction=IntProp-1, type=SURFACE TO SURFACE");
    ASSERT_GE(modelPair, 0);
    EXPECT_EQ(lines[modelPair + 1], "Slave-1, Master-1");
    const int stepPair = LineIndex(lines, "*Contact Pair, interaction=IntProp-2");
    ASSERT_GE(stepPair, 0);
    EXPECT_EQ(lines[stepPair + 1], "Master-1, Slave-1");
    // Counts the step headers above the pair; a match at position 0 means the line starts with
    // *Step. Two of them place the pair in the second step and not merely somewhere after the
    // model data.
    int steps = 0;
    for (int i = 0; i < stepPair; ++i)
        steps += lines[i].rfind("*Step", 0) == 0 ? 1 : 0;
    EXPECT_EQ(steps, 2);
    EXPECT_LT(modelPair, LineIndex(lines, "*Step"));
    EXPECT_EQ(LineIndex(lines, "CRACK_a, Master-1"), -1);
}

TEST_F(ContactDeck, GeneralContactAndControls)
{
    ASSERT_TRUE(Read("*Contact, op=NEW\n*Contact Inclusions, ALL EXTERIOR\n"
                     "*Contact Property Assignment\n , , IntProp-1\n"
                     "*Contact Formulation, type=PURE MASTER-SLAVE\n"
                     "*Surface Property Assignment, property=THICKNESS\nPart.Surf, ORIGINAL, 2.0\n"
                     "*Step\n*Static\n*Contact Controls, master=Part-1.Surf, reset\n"
                     "*End Step\n"))
        << AllLogged(log);
    EXPECT_STREQ(model.attrs.GetString("general_contact"), "NEW");
    EXPECT_STREQ(model.attrs.GetString("general_contact_inclusions"), "ALL EXTERIOR");
    // The property name is held in capitals, and the written deck below repeats it that way,
    // although it was read as IntProp-1.
    EXPECT_STREQ(model.attrs.GetString("general_contact_property"), "INTPROP-1");
    const std::vector<std::string> lines = Lines(Deck());
    const int contact = LineIndex(lines, "*Contact, OP=NEW");
    ASSERT_GE(contact, 0);
    // The seven lines are compared as one run, so a changed order or a line put between them fails
    // too. The dot in Part.Surf comes out as an underscore.
    const std::vector<std::string> block(lines.begin() + contact, lines.begin() + contact + 7);
    EXPECT_EQ(block, (std::vector<std::string>{"*Contact, OP=NEW", "*Contact Inclusions, ALL EXTERIOR",
                                               "*Contact Property Assignment", " , , INTPROP-1",
                                               "*Contact Formulation, type=PURE MASTER-SLAVE",
                                               "*Surface Property Assignment, property=THICKNESS",
                                               "Part_Surf, ORIGINAL, 2.0"}));

    // The deck has a single step, and its data is at index 1 of the load steps.
    const FemModel::AttrTable& step = *model.loadSteps[1].attrs;
    // The kept blocks are found in two stages: this list holds the names of attributes, and the
    // attribute of each such name holds the block's lines. The keyword is part of the name, so a
    // search in the names finds the block.
    const List<String>& names = step.GetStringList("pass_through_blocks");
    String controls;
    for (int i = 0; i < names.Count(); ++i) {
        if (String(names[i]).Find("CONTACT CONTROLS") >= 0)
            controls = names[i];
    }
    // Still empty here means that no kept block has the keyword; the lookup by this name further
    // down needs a real one.
    ASSERT_FALSE(controls.IsEmpty()) << AllLogged(log);
    EXPECT_TRUE(String(controls).Find("abaqus_*CONTACT CONTROLS_") == 0);
    EXPECT_STREQ(step.GetStringList(controls)[0], "*Contact Controls, master=Part-1_Surf, reset");

    // Inclusions of surfaces: one pair from the first data line.
    FemModel other;
    // The mesh text is a plain character pointer and must become a string before more text can be
    // added to it.
    WriteTextFile(dir / "other.inp", std::string(kMesh) + "*Contact\n*Contact Inclusions\nSlave-1, Master-1\n"
                                                          "*Contact Property Assignment\n , , \n");
    ASSERT_TRUE(TranslateAbaqusDeck(other, (dir / "other.inp").c_str(), 0, 0));
    EXPECT_STREQ(other.attrs.GetString("general_contact_pair"), "contact_pair_0");
    // A property line with no name in it is reported, yet the deck as a whole still reads
    // successfully.
    EXPECT_TRUE(Logged(log, "Error with *Contact Property Assignment"));
    std::ostringstream out;
    WriteAbaqusDeck(out, other, options, 2);
    const std::vector<std::string> written = Lines(out.str());
    const int at = LineIndex(written, "*Contact");
    ASSERT_GE(at, 0);
    EXPECT_EQ(written[at + 1], "*Contact Inclusions");
    EXPECT_EQ(written[at + 2], "Slave-1, Master-1");
}

TEST_F(ContactDeck, WrapperAndSplitPairs)
{
    // Only the mesh is read; the pairs are put into the model directly, since their cs_ attributes
    // and the split mark are set by hand here.
    ASSERT_TRUE(Read(""));
    options.crack_contact.friction = 0.2;
    FemModel::SurfPairDef& made = model.AddContactPair("made", List<String>({"Slave-1"}), List<String>({"Master-1"}));
    FemModel::AttrTable& attrs = made.attrs.Ensure();
    // Each attribute turns into a part of the keyword line: yes for cs_tied gives tied, 0.5 for
    // cs_adjust_tol gives adjust=5.00000000000e-01, and yes for cs_small_sliding gives small
    // sliding.
    attrs.SetString("cs_interaction", "LG");
    attrs.SetString("cs_tied", "yes");
    attrs.SetFloat("cs_adjust_tol", 0.5);
    attrs.SetString("cs_small_sliding", "yes");
    FemModel::SurfPairDef& split = model.AddContactPair("split", "Slave-1", "Master-1");
    // A pair with this mark is written only as comment lines, which start with two stars, so the
    // solver does not apply it.
    split.attrs.Ensure().SetString("split_contact_surface", "Slave-1/Master-1");
    split.attrs->SetString("cs_interaction", "LG");
    FemModel::SurfPairDef& unnamed = model.AddContactPair("unnamed", "Slave-1", "Master-1");
    // An empty interaction name is not the same as a missing one: the attribute is there, and the
    // writer reports it.
    unnamed.attrs.Ensure().SetString("cs_interaction", "");

    const std::string deck = Deck();
    const std::vector<std::string> lines = Lines(deck);
    const int at = LineIndex(lines, "*surface interaction, name=LG");
    ASSERT_GE(at, 0);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + at, lines.begin() + at + 7),
              (std::vector<std::string>{"*surface interaction, name=LG", "1.", "*Friction, slip tolerance=0.005",
                                        "2.00000000000e-01", "*surface behavior, pressure-overclosure=hard",
                                        "*Contact Pair, interaction=LG, type=SURFACE TO SURFACE, tied, "
                                        "adjust=5.00000000000e-01, small sliding",
                                        "Slave-1, Master-1"}));
    const int comment = LineIndex(lines, "** this contact surface might be incorrect after local / global split");
    ASSERT_GE(comment, 0);
    EXPECT_EQ(lines[comment + 1], "**Contact Pair, interaction=LG");
    EXPECT_EQ(lines[comment + 2], "** surface_pair: Slave-1/Master-1");
    // The pattern starts with a line end and a single star, which keeps the commented split pair
    // out of the count; of the three pairs added, two are active.
    EXPECT_EQ(Occurrences(deck, "\n*Contact Pair, interaction="), 2);
    EXPECT_TRUE(Logged(log, "Contact pair interaction undefined"));
}

TEST_F(ContactDeck, InteractionsClearancesAndKeptKeywords)
{
    ASSERT_TRUE(Read("*Surface Interaction, name=IntProp-1\n*Friction\n0.1\n"
                     "*Surface Inter, name=Short\n"
                     "*Clearance, master=A.Surf, slave=B, value=0.01\n"
                     "*Clearance, master=A\n1, 0.2\n"
                     "*Rotary Inertia, elset=T\n1., 2., 3.\n"))
        << AllLogged(log);
    // Only the interaction given with the full keyword is listed by name. The one under the
    // shortened *Surface Inter is kept as text below but does not enter this list.
    EXPECT_EQ(AbaqusTest::Strings(model.attrs.GetStringList("surface interactions")), std::vector<std::string>{"IntProp-1"});
    const std::vector<std::string> prestep = AbaqusTest::Strings(model.attrs.GetStringList("PRESTEP"));
    // Blocks stay in deck order with their data lines. The dot in A.Surf becomes an underscore,
    // and the clearance line with a slave is put together anew, which is why it reads "slave =B"
    // with a space.
    EXPECT_EQ(prestep, (std::vector<std::string>{"*Surface Interaction, name=IntProp-1", "*Friction", "0.1",
                                                 "*Surface Inter, name=Short",
                                                 "*Clearance, master=A_Surf, slave =B, value=0.01",
                                                 "*Clearance, master=A", "1, 0.2", "*Rotary Inertia, elset=T",
                                                 "1., 2., 3."}));
    // The same model is written in both modes: mode 0 leaves the kept keywords out, mode 2 writes
    // them once.
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        const std::string deck = Deck(mode);
        EXPECT_EQ(Occurrences(deck, "*Rotary Inertia, elset=T"), mode == 2 ? 1 : 0);
    }
    // The crack-face contact does not define the deck's interaction again.
    options.cface_contact = true;
    // The crack contact takes the name of an interaction the deck already defines. The pair must
    // still be written with that name, while the definition, the only text with "name=" before it,
    // must appear once.
    options.crack_contact.surf_interact = "IntProp-1";
    const std::string deck = Deck(2);
    EXPECT_EQ(Occurrences(deck, "name=IntProp-1"), 1);
    EXPECT_EQ(Occurrences(deck, "*Contact Pair, interaction=IntProp-1"), 1);
}

TEST_F(ContactDeck, ExtraTiesAndContacts)
{
    ASSERT_TRUE(Read("*Surface, name=S3, type=ELEMENT\nT, S3\n"));
    AbaqusConstraintOpts tie;
    tie.adjust = true;
    // A tolerance of zero leaves the position tolerance out of the tie line, while 0.5 is written.
    // The object is reused for the second tie, and the first is still expected without a
    // tolerance.
    tie.pos_tol = 0.0;
    options.AddConstraintConnection({"Master-1"}, {"Slave-1"}, tie);
    tie.pos_tol = 0.5;
    options.AddConstraintConnection({"Master-1"}, {"NA"}, tie);
    // No surface or set is called Nowhere, so this third tie must not appear, which the search for
    // extra_tie_2 checks.
    options.AddConstraintConnection({"Nowhere"}, {"Slave-1"}, tie);
    AbaqusContactOpts contact;
    contact.surf_interact = "EX";
    contact.friction = 0.3;
    // Paired lists are matched entry by entry, not each with all: three names on either side give
    // three pairs. The deck line turns the order round, so Master-1 with Slave-1 is written as
    // "Slave-1, Master-1", and NB with NA as "NA, NB". Node sets may stand in the lists beside
    // surfaces.
    options.AddContactConnection(AnalysisOptions::PAIRED_CONTACT, {"Master-1", "NB", "S3"}, {"Slave-1", "NA", "S3"},
                                 contact);
    options.AddContactConnection(AnalysisOptions::PAIRED_CONTACT, {"Master-1"}, {"NA"}, contact);

    const std::string deck = Deck();
    const std::vector<std::string> lines = Lines(deck);
    const int first = LineIndex(lines, "*TIE, NAME=extra_tie_0, adjust=yes");
    ASSERT_GE(first, 1);
    EXPECT_EQ(lines[first - 1], "** extra tie constraint");
    EXPECT_EQ(lines[first + 1], "Slave-1, Master-1");
    const int second = LineIndex(lines, "*TIE, NAME=extra_tie_1, adjust=yes, position tolerance=5.00000000000e-01");
    ASSERT_GE(second, 0);
    EXPECT_EQ(lines[second + 1], "NA, Master-1");
    EXPECT_EQ(deck.find("extra_tie_2"), std::string::npos);

    const int interaction = LineIndex(lines, "*surface interaction, name=EX");
    ASSERT_GE(interaction, 0);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + interaction, lines.begin() + interaction + 11),
              (std::vector<std::string>{"*surface interaction, name=EX", "1.", "*Friction", "3.00000000000e-01",
                                        "*Surface behavior, pressure-overclosure=hard",
                                        "*Contact Pair, interaction=EX, small sliding, type=SURFACE TO SURFACE, "
                                        "sliding transition=linear",
                                        "Slave-1, Master-1",
                                        "*Contact Pair, interaction=EX, small sliding, type=SURFACE TO SURFACE, "
                                        "sliding transition=linear",
                                        "NA, NB",
                                        "*Contact Pair, interaction=EX, small sliding, type=SURFACE TO SURFACE, "
                                        "sliding transition=linear",
                                        "S3, S3"}));
    // The second entry shares the name: no second definition in the deck.
    EXPECT_EQ(Occurrences(deck, "*surface interaction, name=EX"), 1);
    // Three pairs from the first connection and one from the second.
    EXPECT_EQ(Occurrences(deck, "*Contact Pair, interaction=EX"), 4);

    // The next deck is written with the same connections; only the "1." line before the friction
    // and the pressure-overclosure behavior should go.
    options.omit_contact_defaults = true;
    const std::string bare = Deck();
    EXPECT_EQ(bare.find("1.\n*Friction\n"), std::string::npos);
    EXPECT_EQ(bare.find("pressure-overclosure"), std::string::npos);
}

TEST_F(ContactDeck, SubmodelDrivenSetsAndSurfaces)
{
    // Names match in either case: nb marks the set NB and master-1 the surface Master-1. The first
    // keyword has no type and is taken as NODE, the 7 is a node number where a set is wanted, and
    // ELEMENT is not supported. These cases are logged, and the read still succeeds.
    ASSERT_TRUE(Read("*Submodel, exterior tolerance=0.05\nNA, nb\n"
                     "*SUBMODEL, TYPE=SURFACE, GLOBAL ELSET=T\nSlave-1, master-1\n"
                     "*Submodel, type=NODE\nNA\n"
                     "*Submodel, type=NODE\n7\n"
                     "*Submodel, type=ELEMENT\n"))
        << AllLogged(log);
    const auto marked = [&](const char* set) {
        return model.nodeSets.Get(model.nodeSetIds.Get(set)).attrs->GetString("submodel_data");
    };
    // NA is named under two keywords and holds the later one, while NB, named only under the
    // first, keeps that.
    EXPECT_STREQ(marked("NA"), "*Submodel, type=NODE");
    EXPECT_STREQ(marked("NB"), "*Submodel, exterior tolerance=0.05");
    EXPECT_STREQ(model.surfaces.Get(model.surfaceIds.Get("Master-1")).attrs->GetString("submodel_data"),
                 "*SUBMODEL, TYPE=SURFACE, GLOBAL ELSET=T");
    for (const char* text : {"*SUBMODEL type not specified; assuming NODE type", "Only support NSETS for *SUBMODEL",
                             "*SUBMODEL type ELEMENT not supported"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Logged(log, text));
    }
    const std::vector<std::string> lines = Lines(Deck());
    // Each name must stand alone on a line directly under a line starting with *S, although the
    // deck read had them two to a line.
    for (const char* name : {"NA", "NB", "Slave-1", "Master-1"}) {
        SCOPED_TRACE(name);
        const int at = LineIndex(lines, name);
        ASSERT_GE(at, 1);
        EXPECT_EQ(lines[at - 1].rfind("*S", 0), 0u);
    }
    // NA was named twice but is written once under the keyword it holds.
    EXPECT_EQ(Occurrences(Deck(), "*Submodel, type=NODE\nNA\n"), 1);
}

// A contact pair between a surface of element faces given without TYPE and a
// node surface: both written as the solver reads them. The written deck read
// and written again (its surface's face set now one of the deck's sets) gives
// a deck that reads and writes to the same bytes.
TEST_F(ContactDeck, ContactDeckWrittenAndReadAgainWritesTheSameBytes)
{
    ASSERT_TRUE(Read("*Nset, nset=Nslav\n1, 2\n*Surface, name=Smast\nT, S3\n*Surface, name=Sslav, type=NODE\nNslav\n"
                     "*Material, name=EL\n*Elastic\n210000., 0.3\n*Solid Section, elset=T, material=EL\n"
                     "*Contact Pair, interaction=SI1, type=NODE TO SURFACE\nSslav, Smast\n"
                     "*Surface Interaction, name=SI1\n*Surface Behavior, pressure-overclosure=LINEAR\n1.e7\n"
                     "*Step\n*Static\n*Boundary\nNA, 1, 3\n*Cload\nNB, 1, 1.\n3, 2, 1.\n*End Step\n"))
        << AllLogged(log);
    const std::string first = Deck();
    EXPECT_EQ(AbaqusTest::BlockAfter(first, "*SURFACE, TYPE=NODE, NAME=Sslav"), std::vector<std::string>{"Nslav"});
    const std::vector<std::string> master = AbaqusTest::BlockAfter(first, "*SURFACE, TYPE=ELEMENT, NAME=Smast");
    // The writer chooses the name of this set, so the test takes it from the text before the comma
    // and uses it in the checks that follow.
    ASSERT_EQ(master.size(), 1u) << first;
    // The element set the face line names is written before it.
    const std::string faceSet = master[0].substr(0, master[0].find(','));
    EXPECT_EQ(master[0], faceSet + ", S3");
    // If the set were not written at all, its position would be the largest possible value and the
    // comparison would fail, so this checks presence as well as order.
    EXPECT_LT(first.find("*Elset, elset=" + faceSet + "\n"), first.find("NAME=Smast")) << first;
    EXPECT_EQ(Occurrences(first, "\nSslav, Smast\n"), 1) << first;

    // Each pass reads into a new model, so nothing carries over from the pass before except
    // through the deck text. The options are the fixture's own in each pass.
    const auto readAndWrite = [this](const std::string& deck, const char* file) {
        WriteTextFile(dir / file, deck);
        FemModel again;
        EXPECT_TRUE(TranslateAbaqusDeck(again, (dir / file).c_str(), 0, 0)) << AllLogged(log);
        std::ostringstream out;
        EXPECT_TRUE(WriteAbaqusDeck(out, again, options, 2));
        return out.str();
    };
    const std::string second = readAndWrite(first, "first.inp");
    // Only the line that defines the set ends with its name, since the face line goes on with ",
    // S3". A count of one therefore means the set read from the first deck is not defined a second
    // time.
    EXPECT_EQ(Occurrences(second, faceSet + "\n"), 1) << second;
    // Forces on node numbers stay on the nodes; no set is made for them.
    EXPECT_EQ(second.find("force_"), std::string::npos) << second;
    EXPECT_EQ(AbaqusTest::BlockAfter(second, "*SURFACE, TYPE=ELEMENT, NAME=Smast"), master) << second;
    // Whole decks are compared from the second to the third; between the first and second only the
    // parts checked above must agree.
    EXPECT_EQ(readAndWrite(second, "second.inp"), second);
}
