/*
 * Runs the contact and constraint writers of AnsysDeckWriter on small models and checks the
 * command text they produce, mostly by substring and by number of occurrences. Two helpers build a
 * fresh writer for each call, so the record of ids already defined starts empty each time, while
 * the options object is kept by the test and changed between calls. The last test goes through
 * WriteAnsysDeck instead, to check where the blocks stand in a whole deck.
 */
#include "solvers/ansys/AnsysContactCommands.h"
#include "solvers/ansys/AnsysDeckWriter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace ZTools;

namespace {

std::string Connections(AnsysOutOptions& options)
{
    FemModel model;
    std::ostringstream text;
    AnsysDeckWriter writer(text, model, options, AnsysDeckWriter::Analysis);
    writer.WriteConnections();
    // The flag must agree with the text in both directions: set when an ESURF was written, and
    // clear when the output is empty or holds constraint equations only.
    EXPECT_EQ(writer.connectionsWritten, text.str().find("ESURF") != std::string::npos);
    return text.str();
}

int Count(const std::string& text, const std::string& what)
{
    int count = 0;
    // The search resumes one character after the last hit, not after its end, so overlapping
    // matches would be counted too.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

} // namespace

TEST(AnsysConnections, SymmetricPairsDefineTheirIdsOnce)
{
    AnsysOutOptions options;
    options.AddContactConnection(AnalysisOptions::SINGLE_CONTACT, {"G1", "G2"}, {"L1"}, AnsysContactOpts());
    EXPECT_EQ(Connections(options), "");   // not switched on
    options.connectionsOn = true;
    std::string text = Connections(options);
    // The pair takes type 811 for the target (170) and 812 for the contact side (174). The reverse
    // pair takes the next two, 813 and 814, and real set 812.
    EXPECT_EQ(Count(text, "ET,811,170 \nET,812,174 \nKEYOP,812,5,4 \n"), 1);
    EXPECT_EQ(Count(text, "ET,813,170 \nET,814,174 \nKEYOP,814,5,4 \n"), 1);
    EXPECT_EQ(Count(text, "R,811 \n"), 1);
    EXPECT_EQ(Count(text, "R,812 \n"), 1);
    // The first cmsel starts a new selection and the following ones add to it with "a". A second
    // plain cmsel would drop G1 again.
    EXPECT_NE(text.find("! Generate the target surface   \ncmsel,,G1\ncmsel,a,G2\nCM,_TARGET,NODE \nTYPE,811 \n"),
              std::string::npos);
    // The reverse pair swaps the sides: L1, the contact side of the first pair, is now the target
    // under type 813.
    EXPECT_NE(text.find("! Generate the target surface   \ncmsel,,L1\nCM,_TARGET,NODE \nTYPE,813 \n"),
              std::string::npos);

    // A second connection of the same ids: only its reverse pair is defined again.
    options.AddContactConnection(AnalysisOptions::PAIRED_CONTACT, {"G3"}, {"L3"}, AnsysContactOpts());
    // The text holds both connections again, as the new writer starts from nothing; the counts
    // below are totals for the two.
    text = Connections(options);
    EXPECT_EQ(Count(text, "MP,MU,811,"), 1);
    EXPECT_EQ(Count(text, "ET,811,170 "), 1);
    EXPECT_EQ(Count(text, "ET,813,170 "), 2);
    EXPECT_EQ(Count(text, "R,812 \n"), 2);
    // One allsel for each connection, not for each pair, which would give four.
    EXPECT_EQ(Count(text, "allsel,all,all\n"), 2);
}

TEST(AnsysConnections, AsTargetTiesAndOtherKinds)
{
    AnsysOutOptions options;
    options.connectionsOn = true;
    AnsysContactOpts reversed;
    reversed.symmetric_pair = false;
    // With as_target 1 the second list, S, becomes the target and M the contact side. No 813 may
    // appear, since the reverse pair is off.
    reversed.as_target = 1;
    options.AddContactConnection(AnalysisOptions::SINGLE_CONTACT, {"M"}, {"S"}, reversed);
    AnsysConstraintOpts tie;
    tie.dofy = true;
    options.AddConstraintConnection({"A", "B"}, {"C"}, tie);
    options.AddConstraintConnection({"X"}, {"Y"}, tie);
    // Index 2 is the X/Y connection, after the contact at 0 and the A/B tie at 1.
    options.contact_types[2] = static_cast<AnalysisOptions::ContactOptType>(4);   // writes nothing
    const std::string text = Connections(options);
    EXPECT_NE(text.find("cmsel,,S\nCM,_TARGET,NODE \n"), std::string::npos);
    EXPECT_NE(text.find("cmsel,,M\nCM,_CONTACT,NODE \n"), std::string::npos);
    EXPECT_EQ(text.find("813"), std::string::npos);
    // CEINTF has six label places between the two numbers. With dofy alone, UY stands in the
    // second and the others stay blank, so the commas must be kept.
    EXPECT_NE(text.find("! select nodes on one surface and elements on other surface \ncmsel,,A\ncmsel,a,B\n"
                        "! collect elements tied to nodes  \nesln\ncmsel,a,C\n"
                        "CEINTF,0.250000,,UY,,,,,0.000000\nallsel,all,all\n"),
              std::string::npos);
    EXPECT_EQ(text.find("cmsel,,X"), std::string::npos);
    AnsysContactOpts zeros;
    // A zero key option is left out rather than written. Option 5 is 4 by default, which gives the
    // KEYOP,812,5,4 seen above.
    zeros.keyopt_5 = 0;
    EXPECT_EQ(ContactKeyOptions(zeros).Count(), 0);
}

namespace {

// Both blocks come from one writer, local-global first, so the crack face block sees which ids the
// first one has already defined.
std::string LocalGlobal(AnsysOutOptions& options)
{
    FemModel model;
    std::ostringstream text;
    AnsysDeckWriter writer(text, model, options, AnsysDeckWriter::Analysis);
    writer.WriteLocalGlobalConnection();
    writer.WriteCrackFaceContact();
    return text.str();
}

} // namespace

TEST(AnsysConnections, LocalGlobalConstraintEquations)
{
    AnsysOutOptions options;
    options.connection_type = 1;
    options.global_surf_labels = {"G1", "G2"};
    options.global_surf_selected = {false, false};   // not consulted for constraints
    options.locglob_constraint.dofx = true;
    options.locglob_constraint.dofz = true;
    EXPECT_EQ(LocalGlobal(options), "");   // no local labels: nothing
    options.merge_surf_labels = {"L1"};
    EXPECT_EQ(LocalGlobal(options),
              "! select nodes on one surface and elements on other surface \ncmsel,,G1\ncmsel,a,G2\n"
              "! collect elements tied to nodes  \nesln\ncmsel,a,L1\nCEINTF,0.250000,UX,,UZ,,,,0.000000\n"
              "allsel,all,all\n");
    // Switching the connection off wins over the type and labels, which are still set.
    options.connect_global = false;
    EXPECT_EQ(LocalGlobal(options), "");
}

TEST(AnsysConnections, LocalGlobalContactPair)
{
    AnsysOutOptions options;
    options.connection_type = 2;
    options.global_surf_labels = {"G1", "G2", "G3"};
    // G2 is not flagged, so the target selection goes from G1 straight to G3.
    options.global_surf_selected = {true, false, true};
    options.merge_surf_labels = {"L1", "L2"};
    options.merge_surf_selected = {true, true};
    options.cface_contact = true;   // its block shares material 811 and real set 811
    const std::string text = LocalGlobal(options);
    EXPECT_NE(text.find("! Generate the target surface   \ncmsel,,G1\ncmsel,a,G3\nCM,_GLOBAL,NODE \nTYPE,811 \n"),
              std::string::npos);
    // Both flagged local labels join the contact side.
    EXPECT_NE(text.find("! Generate the contact surface  \ncmsel,,L1\ncmsel,a,L2\nCM,_LOCAL,NODE \nTYPE,812 \n"),
              std::string::npos);
    EXPECT_EQ(Count(text, "MP,MU,811,"), 1);
    EXPECT_EQ(Count(text, "R,811 \n"), 1);
    // The shared real set is defined once, but each block still sets its own constants in it,
    // hence two RMODIF lines.
    EXPECT_EQ(Count(text, "RMODIF,811,3,"), 2);
    EXPECT_EQ(Count(text, "KEYOP,811,5,4 \n"), 1);   // the 170 type takes the block's options up to 6

    options.locglob_contact.symmetric_pair = false;   // as target 0: the local side is the target
    const std::string local = LocalGlobal(options);
    // Only the type numbers change sides. The component names _LOCAL and _GLOBAL stay with their
    // surfaces.
    EXPECT_NE(local.find("cmsel,,L1\ncmsel,a,L2\nCM,_LOCAL,NODE \nTYPE,811 \n"), std::string::npos);
    EXPECT_NE(local.find("cmsel,,G1\ncmsel,a,G3\nCM,_GLOBAL,NODE \nTYPE,812 \n"), std::string::npos);
}

TEST(AnsysConnections, DeckOrderLocalGlobalCrackFacesThenExtraConnections)
{
    FemModel model;
    model.AddNode(1, Trivex(), 0);
    AnsysOutOptions options;
    options.connection_type = 1;
    options.global_surf_labels = {"GLOBAL_SIDE"};
    options.merge_surf_labels = {"LOCAL_SIDE"};
    options.cface_contact = true;
    options.connectionsOn = true;
    // Each block gets labels of its own, so a label found in the deck marks the place of exactly
    // one block.
    options.AddConstraintConnection({"EXTRA_A"}, {"EXTRA_B"}, AnsysConstraintOpts());
    std::ostringstream text;
    ASSERT_TRUE(WriteAnsysDeck(text, model, options, AnsysDeckWriter::Analysis, ""));
    const std::string deck = text.str();
    const std::size_t localGlobal = deck.find("cmsel,,GLOBAL_SIDE\n");
    const std::size_t crackFaces = deck.find("/COM, CRACK FACE CONTACT PAIR CREATION - START\n");
    const std::size_t crackFacesEnd = deck.find("/COM, CRACK FACE CONTACT PAIR CREATION - END");
    const std::size_t extra = deck.find("cmsel,,EXTRA_A\n");
    ASSERT_NE(localGlobal, std::string::npos) << deck;
    ASSERT_NE(crackFacesEnd, std::string::npos) << deck;
    ASSERT_NE(extra, std::string::npos) << deck;
    EXPECT_LT(localGlobal, crackFaces);
    EXPECT_LT(crackFacesEnd, extra);
    // Element types, real sets and CEINTF belong to the preprocessor, so the extra connections
    // must be written before /solu opens the solution.
    EXPECT_LT(extra, deck.find("/solu \n"));
}
