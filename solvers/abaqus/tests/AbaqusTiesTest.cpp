/*
 * Each test writes a small deck to a temporary directory, translates it into a FemModel, checks
 * what the model holds, then writes the model back in mode 2 and looks for whole lines in the
 * resulting text. The first covers ties, couplings, rigid bodies and pre-tension sections, and
 * also puts ties and a cyclic symmetry into the model by hand between reading and writing. The
 * second covers multi-point constraints, where unusable lines are passed over while the deck as a
 * whole is still accepted. Expected lines match exactly, so blanks, commas and letter case in the
 * writer's output matter.
 */
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/tests/AbaqusTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace ZTools;
using AbaqusTest::AllLogged;
using AbaqusTest::LineIndex;
using AbaqusTest::Lines;
using AbaqusTest::Occurrences;

namespace {

// The numbers are chosen for the checks below: node 17 belongs to no element, 18 and 19 only to
// truss 20, and 1 to the tetrahedron. T1 appears twice with its surfaces swapped, Gone names
// undeclared surfaces, C2 spells its surface in lower case, and the last pre-tension section names
// element 5, which is not defined.
const char* const kTieDeck = "*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n17, 5, 5, 5\n18, 6, 6, 6\n"
                             "19, 7, 7, 7\n"
                             "*Element, type=C3D4, elset=T\n1, 1, 2, 3, 4\n"
                             "*Element, type=T3D2, elset=BAR\n20, 18, 19\n"
                             "*Nset, nset=PINS\n1\n"
                             "*Surface, name=S1, type=ELEMENT\nT, S1\n*Surface, name=M1, type=ELEMENT\nT, S2\n"
                             "*Tie, name=T1, adjust=no\nS1, M1\n"
                             "*Tie, name=T1, position tolerance=0.02\nM1, S1\n"
                             "*Tie, name=Gone\nX1, X2\n"
                             "*Coupling, constraint name=C1, ref node=17, surface=S1\n*Kinematic\n1, 3\n4, 6\n"
                             "*Coupling, constraint name=C2, ref node=1, surface=s1\n"
                             "*Distributing, weighting method=uniform\n1, 3\n"
                             "*Rigid Body, ref node=PINS, analytical surface=S1, pin nset=PINS\n"
                             "*Rigid Body, ref node=19, pin nset=PINS, elset=T\n"
                             "*Pre-tension Section, node=18, element=20\n"
                             "*Pre-tension Section, node=PINS, element=T\n0., 0., 1.\n"
                             "*Pre-tension Section, node=PINS, element=5\n"
                             "*Step\n*Static\n*End Step\n";

} // namespace

// The log is captured before translating, so a refused deck prints its messages with the failed
// assertion.
TEST(AbaqusTies, TiesCouplingsRigidBodiesAndPreTensionSections)
{
    TempDirectory dir;
    WriteTextFile(dir / "ties.inp", kTieDeck);
    LogCapture log;
    FemModel model;
    ASSERT_TRUE(TranslateAbaqusDeck(model, (dir / "ties.inp").c_str(), 0, 0)) << AllLogged(log);

    // Both T1 blocks end up in one definition. Equal positions in the two lists form a pair, here
    // S1 with M1 and then M1 with S1, so the lists must stay in step.
    const FemModel::SurfPairDef& tie = model.ties.Get("T1");
    EXPECT_EQ(AbaqusTest::Strings(tie.firstSurfaces), (std::vector<std::string>{"S1", "M1"}));
    EXPECT_EQ(AbaqusTest::Strings(tie.secondSurfaces), (std::vector<std::string>{"M1", "S1"}));

    // A reference node no element uses leaves the mesh; one in use stays.
    EXPECT_FALSE(model.nodes.Contains(17));
    EXPECT_TRUE(model.nativeNodes.Contains(17));
    EXPECT_TRUE(model.nodes.Contains(1));
    // Couplings are found by their place in the deck, counted from 1.
    const FemModel::Coupling& kinematic = model.couplings.Get(1);
    EXPECT_EQ(kinematic.kind, FemModel::Coupling::Kinematic);
    // The numeric node 17 is replaced by a generated name that carries the coupling's number.
    EXPECT_STREQ(kinematic.refNode, "cp_1_ref_node");
    EXPECT_EQ(model.couplings.Get(2).kind, FemModel::Coupling::Distributing);
    // The deck says s1; the model keeps the spelling under which the surface was declared.
    EXPECT_STREQ(model.couplings.Get(2).surface, "S1");
    // The rigid body's reference node is carried as a native node as well.
    EXPECT_TRUE(model.nodes.Contains(19));
    EXPECT_TRUE(model.nativeNodes.Contains(19));

    FemModel::SurfPairDef& made = model.AddTie("W");
    made.firstSurfaces.Append("S1");
    made.secondSurfaces.Append("M1");
    // Ensure() comes before the arrow access on the next line, which needs the attributes to
    // exist.
    made.attrs.Ensure().SetString("ADJUST", "yes");
    made.attrs->SetFloat("POSITION_TOL", 0.001);
    FemModel::SurfPairDef& plain = model.AddTie("X");
    plain.firstSurfaces.Append("S1");
    plain.secondSurfaces.Append("M1");
    // A first surface without a second makes no pair, so this tie must leave no trace in the
    // written deck.
    FemModel::SurfPairDef& uneven = model.AddTie("Uneven");
    uneven.firstSurfaces.Append("S1");
    // A count followed by three direction values. The count is deliberately not whole: 6.7 is
    // written as N=6, so it is cut off and not rounded to 7.
    model.attrs.SetFloatList("cyclic symmetry", List<double>({6.7, 0.0, 0.0, 1.0}));

    const std::string deck = AbaqusTest::WrittenDeck(model, 2);
    const std::vector<std::string> lines = Lines(deck);
    // The keyword line kept for T1 is that of its second block; adjust=no from the first is not on
    // it. The assertion asks for at least 1 because the line before the match is read next.
    const int t1 = LineIndex(lines, "*Tie, name=T1, position tolerance=0.02");
    ASSERT_GE(t1, 1) << deck;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + t1 - 1, lines.begin() + t1 + 3),
              (std::vector<std::string>{"** tie master/slave surfaces", "*Tie, name=T1, position tolerance=0.02",
                                        "S1, M1", "M1, S1"}));
    EXPECT_EQ(deck.find("Gone"), std::string::npos);
    EXPECT_EQ(deck.find("Uneven"), std::string::npos);
    // Expected numbers go through the writer's own Real(), which keeps the test independent of how
    // it formats them.
    const std::string tolerance = AbaqusDeckWriter::Real(0.001).CStr();
    EXPECT_GE(LineIndex(lines, "*TIE, NAME=W , adjust=yes , POSITION TOLERANCE=" + tolerance), 0);
    // X was given no attributes, so it gets a tolerance of 0.01 and no adjust parameter.
    EXPECT_GE(LineIndex(lines, "*TIE, NAME=X , POSITION TOLERANCE=0.01"), 0);
    // One heading each for T1, W and X; a fourth would mean that Gone or Uneven had left an empty
    // block.
    EXPECT_EQ(Occurrences(deck, "** tie master/slave surfaces"), 3);

    const int coupling = LineIndex(lines, "*Coupling, constraint name=C1, ref node=cp_1_ref_node, surface=S1");
    ASSERT_GE(coupling, 0);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + coupling + 1, lines.begin() + coupling + 4),
              (std::vector<std::string>{"*Kinematic", "1, 3", "4, 6"}));
    // With an analytical surface the pin node set is not written, while the next rigid body, given
    // by an element set, keeps its own.
    EXPECT_GE(LineIndex(lines, "*Rigid Body, ref node=PINS, analytical surface=S1"), 0);
    // Node number 19 becomes a name numbered by the body's place, 2, whereas the set name PINS
    // above is written as it was read.
    EXPECT_GE(LineIndex(lines, "*Rigid Body, ref node=rigid_body_2_ref_node, pin nset=PINS, elset=T"), 0);

    // The same rule holds here: node 18 turns into a generated set name, and PINS in the second
    // section stays.
    EXPECT_GE(LineIndex(lines, "*Pre-tension Section, node=pretens_1_ns, element=20"), 0);
    const int byName = LineIndex(lines, "*Pre-tension Section, node=PINS, element=T");
    ASSERT_GE(byName, 0);
    EXPECT_EQ(lines[byName + 1], std::string(AbaqusDeckWriter::Real(0.0).CStr()) + ", " +
                                     AbaqusDeckWriter::Real(0.0).CStr() + ", " + AbaqusDeckWriter::Real(1.0).CStr());
    // The section on the undefined element 5 is dropped entirely.
    EXPECT_EQ(deck.find("element=5"), std::string::npos);

    const int cyclic = LineIndex(lines, "*Cyclic symmetry model, N=6");
    ASSERT_GE(cyclic, 0);
    // Unlike the pre-tension direction, these values are joined by commas without blanks.
    EXPECT_EQ(lines[cyclic + 1], std::string(AbaqusDeckWriter::Real(0.0).CStr()) + "," +
                                     AbaqusDeckWriter::Real(0.0).CStr() + "," + AbaqusDeckWriter::Real(1.0).CStr());
}

TEST(AbaqusTies, MultiPointConstraints)
{
    TempDirectory dir;
    // Four constraints come out of these lines: LINEAR on 5, QUADRATIC, and the first two lines of
    // the BEAM block. The line starting with other counts as a second BEAM, and short lacks its
    // reference. The last block adds nothing, its LINEAR line included.
    WriteTextFile(dir / "mpc.inp", "*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n5, 0, 0, 2\n7, 0, 0, 3\n"
                                   "9, 0, 0, 4\n30, 9, 9, 9\n"
                                   "*Element, type=C3D4, elset=T\n1, 1, 2, 3, 4\n"
                                   "*Nset, nset=FACE\n1, 2\n*Nset, nset=REF\n30\n"
                                   "*MPC\nLINEAR, 5, 7, 9\nQUADRATIC, 1, 2, 3, 4\nFOO, 1, 2\n"
                                   "*MPC\nBEAM, FACE, REF\nother, face, REF\nshort, FACE\n"
                                   "*MPC\nUNKNOWN, 1\n"
                                   "*MPC\nBILINEAR, 1, 2\nLINEAR, 1, 2, 3\n"
                                   "*Step\n*Static\n*End Step\n");
    LogCapture log;
    FemModel model;
    ASSERT_TRUE(TranslateAbaqusDeck(model, (dir / "mpc.inp").c_str(), 0, 0)) << AllLogged(log);
    ASSERT_EQ(model.mpcs.Count(), 4);
    const FemModel::Mpc& linear = model.mpcs.Get(1);
    EXPECT_EQ(linear.type, 4);
    // The first number of a LINEAR line goes to nodes and the rest to refNodes.
    EXPECT_EQ(std::vector<int>(linear.nodes.begin(), linear.nodes.end()), std::vector<int>{5});
    EXPECT_EQ(std::vector<int>(linear.refNodes.begin(), linear.refNodes.end()), (std::vector<int>{7, 9}));
    EXPECT_EQ(model.mpcs.Get(3).type, 3);
    // The deck line has face in lower case; the attribute holds the declared set name.
    EXPECT_STREQ(model.mpcs.Get(4).attrs->GetString("CouplingSurface"), "FACE");
    EXPECT_STREQ(model.mpcs.Get(4).attrs->GetString("RefNode"), "REF");
    // An unsupported type is reported in the log and does not make the translation fail.
    EXPECT_TRUE(AbaqusTest::Logged(log, "MPC type FOO not handled yet"));
    EXPECT_TRUE(AbaqusTest::Logged(log, "MPC type UNKNOWN not handled yet"));
    // The reference node of a beam no element uses leaves the mesh.
    EXPECT_FALSE(model.nodes.Contains(30));
    EXPECT_TRUE(model.nativeNodes.Contains(30));

    const std::vector<std::string> lines = Lines(AbaqusTest::WrittenDeck(model, 2));
    const int at = LineIndex(lines, "*MPC");
    ASSERT_GE(at, 0);
    // All four lines must stand under a single keyword. They are sorted first, so their order in
    // the deck is left open.
    std::vector<std::string> written(lines.begin() + at + 1, lines.begin() + at + 5);
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"BEAM, FACE, REF", "BEAM, FACE, REF", "LINEAR, 5, 7, 9",
                                                 "QUADRATIC, 1, 2, 3, 4"}));

    // A constraint without any nodes must not produce a bare keyword line.
    FemModel other;
    other.AddMpc(1, 1);
    EXPECT_EQ(AbaqusTest::WrittenDeck(other, 2).find("*MPC"), std::string::npos);
}
