#include "solvers/abaqus/tests/AbaqusStepDeck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace ZTools;
using namespace AbaqusTest;

namespace {

// A part of one brick with a node set, element sets (one made of others) and
// an orientation its section uses.
const char* const BoltPart = "*Heading\nt\n"
                             "*Part, name=Bolt\n*Node\n"
                             "1, 1, 0, 0\n2, 2, 0, 0\n3, 2, 1, 0\n4, 1, 1, 0\n"
                             "5, 1, 0, 1\n6, 2, 0, 1\n7, 2, 1, 1\n8, 1, 1, 1\n"
                             "*Element, type=C3D8, elset=Body\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
                             "*Nset, nset=Top\n5, 6, 7, 8\n"
                             "*Elset, elset=A\n1\n*Elset, elset=B\n1\n*Elset, elset=Both\nA, B\n"
                             "*Orientation, name=OR1\n1., 0., 0., 0., 1., 0.\n"
                             "*Solid Section, elset=Body, material=Steel, orientation=OR1\n,\n"
                             "*End Part\n"
                             "*Assembly, name=Asm\n"
                             "*Instance, name=Bolt-1, part=Bolt\n*End Instance\n"
                             "*Instance, name=Bolt-2, part=Bolt\n10, 0, 0\n0, 0, 0, 0, 0, 1, 90\n*End Instance\n"
                             "*End Assembly\n"
                             "*Material, name=Steel\n*Elastic\n200000., 0.3\n";

} // namespace

TEST_F(StepDeck, InstancesAreCopiedPlacedAndScoped)
{
    ASSERT_TRUE(Read(BoltPart)) << AllLogged(log);
    ASSERT_EQ(model.nodes.Count(), 16);
    ASSERT_EQ(model.elems.Count(), 2);
    ExpectNear(model.nodes.Get(1).position, Trivex(1, 0, 0));
    // Translated by (10, 0, 0), then turned 90 degrees about z: (1, 0, 0) goes to (0, 11, 0).
    ExpectNear(model.nodes.Get(9).position, Trivex(0, 11, 0));
    EXPECT_EQ(model.elems.Get(2).nodes[0] > 8, true);
    ASSERT_TRUE(model.nodeSetIds.Contains("Bolt-2_Top"));
    EXPECT_TRUE(model.nodeSets.Get(model.nodeSetIds.Get("Bolt-2_Top")).Contains(13));
    // The set made of A and B is made of Bolt-2_A and Bolt-2_B, expanded after reading.
    ASSERT_TRUE(model.elemSetIds.Contains("Bolt-2_Both"));
    EXPECT_TRUE(model.elemSets.Get(model.elemSetIds.Get("Bolt-2_Both")).Contains(2));
    EXPECT_FALSE(model.elemSets.Get(model.elemSetIds.Get("Bolt-2_Both")).Contains(1));

    // The first copy keeps the name OR1; the second, turned, takes its scoped name.
    const FemModel::CoordSys& first = model.coordSystems.Get(model.coordSysIds.Get("Bolt-1_OR1"));
    const FemModel::CoordSys& second = model.coordSystems.Get(model.coordSysIds.Get("Bolt-2_OR1"));
    EXPECT_EQ(first.name, "OR1");
    EXPECT_EQ(second.name, "Bolt-2_OR1");
    ExpectNear(second.firstVector, Trivex(0, 1, 0));
    ExpectNear(second.secondVector, Trivex(-1, 0, 0));
    ASSERT_EQ(model.sections.Count(), 2);
    for (auto entry : model.sections)
        EXPECT_TRUE(entry.value.coordSysId == first.id || entry.value.coordSysId == second.id);
    EXPECT_NE(model.elems.Get(1).propId, model.elems.Get(2).propId);

    // Written flat and read again: the same mesh and systems.
    const std::string deck = Write();
    FemModel again;
    WriteTextFile(dir / "again.inp", deck);
    ASSERT_TRUE(TranslateAbaqusDeck(again, (dir / "again.inp").c_str(), 0, 0)) << AllLogged(log);
    ASSERT_EQ(again.nodes.Count(), 16);
    for (auto entry : model.nodes)
        ExpectNear(again.nodes.Get(entry.key).position, entry.value.position);
    EXPECT_EQ(again.elems.Count(), 2);
    EXPECT_TRUE(again.nodeSetIds.Contains("Bolt-2_Top"));
    ExpectNear(again.coordSystems.Get(again.coordSysIds.Get("Bolt-2_OR1")).firstVector, Trivex(0, 1, 0));
    EXPECT_NE(again.elems.Get(1).propId, again.elems.Get(2).propId);
}

TEST(AbaqusInstances, PlacementScopedNamesAndEndKeywords)
{
    const InstanceTransform none = InstanceTransform::Make(Trivex(1, 2, 3), Trivex(1, 1, 1), Trivex(1, 1, 1), 30);
    ExpectNear(none.Apply(Trivex(0, 0, 0)), Trivex(1, 2, 3));
    ExpectNear(none.Turn(Trivex(1, 0, 0)), Trivex(1, 0, 0));
    struct Case {
        const char* name;
        const char* instance;
        const char* scoped;
    };
    const Case cases[] = {
        {"Top", "Bolt-1", "Bolt-1_Top"}, {"Top", "", "Top"}, {"", "I", "I_"},
        {"\"My set\"", "I", "_I_My_set_"}, {"Top", "\"My inst\"", "_My_inst_Top_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AbaqusDeckTranslator::ScopedName(c.name, c.instance), c.scoped);
    }

    TempDirectory dir;
    LogCapture log;
    FemModel model;
    WriteTextFile(dir / "deck.inp", "*Part, name=P\n*End, Part\n*End, Foo\n*Instance, name=I, part=Missing\n"
                                    "*Node\n1, 0, 0, 0\n*End Instance\n");
    ASSERT_TRUE(TranslateAbaqusDeck(model, (dir / "deck.inp").c_str(), 0, 0));
    EXPECT_TRUE(Logged(log, "Unhandled *END Foo")) << AllLogged(log);
    EXPECT_TRUE(Logged(log, "*INSTANCE I names the part Missing")) << AllLogged(log);
    EXPECT_TRUE(model.nodes.Contains(1));   // the instance's own node, after *End, Part closed the part
}

// A part whose ids, raised past those the model has, would pass the largest
// id (here an element naming node 2147483647, beside a model of one node) is
// left out with a warning; the rest of the deck reads as usual.
TEST(AbaqusInstances, AnInstanceWhoseRaisedIdsPassTheLargestIdIsLeftOut)
{
    TempDirectory dir;
    LogCapture log;
    FemModel model;
    WriteTextFile(dir / "deck.inp", "*Part, name=P\n*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n"
                                    "*Element, type=C3D4, elset=E\n1, 1, 2, 3, 2147483647\n*End Part\n"
                                    "*Part, name=Q\n*Node\n1, 0, 0, 1\n*End Part\n"
                                    "*Assembly, name=A\n*Node\n1, 5, 5, 5\n"
                                    "*Instance, name=P-1, part=P\n*End Instance\n"
                                    "*Instance, name=Q-1, part=Q\n*End Instance\n*End Assembly\n");
    ASSERT_TRUE(TranslateAbaqusDeck(model, (dir / "deck.inp").c_str(), 0, 0)) << AllLogged(log);
    EXPECT_TRUE(Logged(log, "*INSTANCE P-1 left out")) << AllLogged(log);
    EXPECT_EQ(model.elems.Count(), 0);
    EXPECT_FALSE(model.elemSetIds.Contains("P-1_E"));
    ASSERT_EQ(model.nodes.Count(), 2);  // the assembly's node and Q-1's
    ExpectNear(model.nodes.Get(2).position, Trivex(0, 0, 1));
}

namespace {

// A part of one brick placed once, then a reference point at assembly level.
// The instance takes ids 1 to 8, so the point, written as node 1, is stored
// under 9: a line that names node 1 at assembly level means the point, and
// one that names I.2 the instance's node 2.
const char* const ReferencePointAssembly = "*Part, name=P\n*Node\n"
                                           "1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n"
                                           "5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n8, 0, 1, 1\n"
                                           "*Element, type=C3D8, elset=E\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
                                           "*End Part\n"
                                           "*Assembly, name=A\n"
                                           "*Instance, name=I, part=P\n*End Instance\n"
                                           "*Node\n1, 5, 5, 5\n";

std::vector<int> SetMembers(const FemModel& model, const char* name)
{
    List<int> ids;
    if (const int* id = model.nodeSetIds.Find(name))
        model.nodeSets.Get(*id).GetData(ids, true);
    return std::vector<int>(ids.begin(), ids.begin() + ids.Count());
}

// The nodes of the node sets that the conditions of the type name.
std::vector<int> ConditionNodes(const FemModel& model, int type)
{
    std::vector<int> nodes;
    for (auto entry : model.boundConds) {
        if (entry.value.type != type)
            continue;
        List<int> ids;
        model.nodeSets.Get(entry.value.targetId).GetData(ids, true);
        nodes.insert(nodes.end(), ids.begin(), ids.begin() + ids.Count());
    }
    return nodes;
}

Trivex PositionOf(const FemModel& model, int id)
{
    if (const FemModel::Node* node = model.nodes.Find(id))
        return node->position;
    if (const FemModel::Node* node = model.nativeNodes.Find(id))
        return node->position;
    return Trivex(-1, -1, -1);
}

using NamedNodes = std::vector<int> (*)(const FemModel&);

// The nodes of the first equation, in term order.
std::vector<int> EquationNodes(const FemModel& model)
{
    const List<int>& ids = model.equations.Get(1).nodes;
    return std::vector<int>(ids.begin(), ids.begin() + ids.Count());
}

// The node of the first MPC, then its reference nodes.
std::vector<int> MpcNodes(const FemModel& model)
{
    const FemModel::Mpc& mpc = model.mpcs.Get(1);
    std::vector<int> ids(mpc.nodes.begin(), mpc.nodes.begin() + mpc.nodes.Count());
    ids.insert(ids.end(), mpc.refNodes.begin(), mpc.refNodes.begin() + mpc.refNodes.Count());
    return ids;
}

// Reads the deck and expects the nodes that `named` picks out of the model to
// stand at the positions given, in order.
void ExpectNamedPositions(const std::string& deck, NamedNodes named, const std::vector<Trivex>& expected)
{
    TempDirectory dir;
    LogCapture log;
    FemModel model;
    WriteTextFile(dir / "deck.inp", deck);
    ASSERT_TRUE(TranslateAbaqusDeck(model, (dir / "deck.inp").c_str(), 0, 0)) << AllLogged(log);
    std::vector<Trivex> positions;
    for (int id : named(model))
        positions.push_back(PositionOf(model, id));
    ASSERT_EQ(positions.size(), expected.size()) << AllLogged(log);
    for (std::size_t i = 0; i < positions.size(); ++i)
        ExpectNear(positions[i], expected[i]);
}

} // namespace

// Each assembly-level keyword that names a node by number names the
// assembly's own node of that number, and I.n the instance's node n.
TEST(AbaqusInstances, AssemblyLevelNodeNumbersNameTheAssemblyNodes)
{
    struct Case {
        const char* keyword;
        const char* lines;
        NamedNodes named;
        std::vector<Trivex> positions;
    };
    const Trivex point(5, 5, 5);
    const Trivex corner(1, 0, 0);   // the instance's node 2
    const Case cases[] = {
        {"*Nset", "*Nset, nset=RP\n1\n", [](const FemModel& m) { return SetMembers(m, "RP"); }, {point}},
        {"*Boundary by number", "*Boundary\n1, 1\n", [](const FemModel& m) { return ConditionNodes(m, 2); },
         {point}},
        {"*Boundary by set", "*Nset, nset=RP\n1\n*Boundary\nRP, 1\n",
         [](const FemModel& m) { return ConditionNodes(m, 2); }, {point}},
        {"*Boundary by instance node", "*Boundary\nI.2, 1\n",
         [](const FemModel& m) { return ConditionNodes(m, 2); }, {corner}},
        {"*Cload", "*Cload\n1, 2, 10.\n", [](const FemModel& m) { return ConditionNodes(m, 4); }, {point}},
        {"*Temperature", "*Temperature\n1, 300.\n",
         [](const FemModel& m) {
             std::vector<int> nodes;
             for (auto entry : m.nodeSets) {
                 for (int d = 0; d < entry.value.distributions.Count(); ++d) {
                     for (auto value : entry.value.distributions[d])
                         nodes.push_back(value.key);
                 }
             }
             return nodes;
         },
         {point}},
        {"*Equation", "*Equation\n2\n1, 1, 1.0, 2, 1, -1.0\n", EquationNodes,
         {point, corner}},
        {"*MPC", "*MPC\nLINEAR, 1, 2, 3\n", MpcNodes,
         {point, corner, Trivex(1, 1, 0)}},
        {"*Equation by instance nodes", "*Equation\n3\nI.2, 1, 1.0, I.3, 1, 1.0, 1, 1, -1.0\n", EquationNodes,
         {corner, Trivex(1, 1, 0), point}},
        {"*MPC by instance nodes", "*MPC\nLINEAR, I.2, 1, I.3\n", MpcNodes,
         {corner, point, Trivex(1, 1, 0)}},
        {"*Element", "*Element, type=MASS, elset=M\n1, 1\n",
         [](const FemModel& m) {
             std::vector<int> nodes;
             for (auto entry : m.nativeElems)
                 nodes.insert(nodes.end(), entry.value.nodes.begin(),
                              entry.value.nodes.begin() + entry.value.nodes.Count());
             return nodes;
         },
         {point}},
        {"*Coupling", "*Surface, name=S, type=ELEMENT\nI_E, S1\n*Coupling, constraint name=C, ref node=1, surface=S\n"
                      "*Kinematic\n1, 3\n",
         [](const FemModel& m) { return SetMembers(m, "cp_1_ref_node"); }, {point}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        ExpectNamedPositions(std::string(ReferencePointAssembly) + c.lines + "*End Assembly\n", c.named, c.positions);
    }
}

namespace {

// The reference-point assembly grown into a second brick at assembly level:
// its nodes are written 1 to 8 from (5, 5, 5) and stored under 9 to 16, its
// element is written 1 and stored under 2.
const std::string AssemblyBrick = std::string(ReferencePointAssembly) +
                                  "2, 6, 5, 5\n3, 6, 6, 5\n4, 5, 6, 5\n"
                                  "5, 5, 5, 6\n6, 6, 5, 6\n7, 6, 6, 6\n8, 5, 6, 6\n"
                                  "*Element, type=C3D8, elset=AE\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
                                  "*End Assembly\n";

// The lowest node id of each element of the element sets whose name starts
// with the prefix: the assembly's brick has (5, 5, 5) there, the instance's
// the origin.
std::vector<int> LowestNodesOfSets(const FemModel& model, const char* prefix)
{
    std::vector<int> nodes;
    for (auto entry : model.elemSetIds) {
        if (!entry.key.StartsWith(prefix))
            continue;
        List<int> ids;
        model.elemSets.Get(entry.value).GetData(ids, true);
        for (int id : ids) {
            const List<int>& elementNodes = model.elems.Get(id).nodes;
            nodes.push_back(*std::min_element(elementNodes.begin(), elementNodes.begin() + elementNodes.Count()));
        }
    }
    return nodes;
}

// The distinct nodes the boundary conditions hold: a line for several degrees
// of freedom may become a condition for each.
std::vector<int> HeldNodes(const FemModel& model)
{
    std::vector<int> nodes = ConditionNodes(model, 2);
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    return nodes;
}

} // namespace

// A surface given by numbers names the assembly's nodes or element faces,
// which take ids of their own: in the assembly and after it, it is left out
// with a warning rather than put on whatever nodes have those ids.
TEST(AbaqusInstances, ASurfaceByNumbersAtAssemblyLevelIsLeftOutAndSaidSo)
{
    const struct {
        const char* name;
        const char* lines;
        const char* warning;
    } cases[] = {
        {"nodes in the assembly", "*Surface, type=NODE, name=S\n1, 1.\n*End Assembly\n",
         "Surface node assembly mapping not done"},
        {"nodes after it", "*End Assembly\n*Surface, type=NODE, name=S\n1, 1.\n",
         "Surface node assembly mapping not done"},
        {"faces after it", "*End Assembly\n*Surface, type=ELEMENT, name=S\n1, S1\n",
         "Surface element assembly mapping not done"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory dir;
        LogCapture log;
        FemModel model;
        WriteTextFile(dir / "deck.inp", std::string(ReferencePointAssembly) + c.lines);
        ASSERT_TRUE(TranslateAbaqusDeck(model, (dir / "deck.inp").c_str(), 0, 0)) << AllLogged(log);
        EXPECT_TRUE(Logged(log, c.warning)) << AllLogged(log);
        EXPECT_FALSE(model.surfaceIds.Contains("S"));
    }
}

// After *End Assembly, in the steps and in model data outside any part, a plain
// number still names the assembly's own node or element of that number, and
// I.n the instance's node n; a deck without an assembly takes numbers as
// written.
TEST(AbaqusInstances, NumbersAfterTheAssemblyNameTheAssemblyNodes)
{
    struct Case {
        const char* name;
        std::string deck;
        NamedNodes named;
        std::vector<Trivex> positions;
    };
    const Trivex point(5, 5, 5);
    const Trivex corner(1, 0, 0);   // the instance's node 2
    const std::string assembly = std::string(ReferencePointAssembly) + "*End Assembly\n";
    const std::string step = "*Step\n*Static\n";
    const Case cases[] = {
        {"*Nset", assembly + "*Nset, nset=RP\n1\n", [](const FemModel& m) { return SetMembers(m, "RP"); },
         {point}},
        {"*Nset of the instance", assembly + "*Nset, nset=C, instance=I\n2\n",
         [](const FemModel& m) { return SetMembers(m, "C"); }, {corner}},
        {"*Boundary in a step", assembly + step + "*Boundary\n1, 1, 3\n*End Step\n", HeldNodes, {point}},
        {"*Boundary on an instance node", assembly + step + "*Boundary\nI.2, 1, 3\n*End Step\n", HeldNodes,
         {corner}},
        {"*Cload in a step", assembly + step + "*Cload\n1, 2, 10.\n*End Step\n",
         [](const FemModel& m) { return ConditionNodes(m, 4); }, {point}},
        {"*Elset", AssemblyBrick + "*Elset, elset=X\n1\n",
         [](const FemModel& m) { return LowestNodesOfSets(m, "X"); }, {point}},
        {"*Dload in a step", AssemblyBrick + step + "*Dload\n1, P1, 10.\n*End Step\n",
         [](const FemModel& m) { return LowestNodesOfSets(m, "fes_"); }, {point}},
        {"no assembly",
         "*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n8, 0, 1, 1\n"
         "9, 5, 5, 5\n*Element, type=C3D8, elset=E\n1, 1, 2, 3, 4, 5, 6, 7, 8\n*Nset, nset=N\n2\n" +
             step + "*Boundary\n1, 1, 3\n*End Step\n",
         [](const FemModel& m) {
             std::vector<int> nodes = SetMembers(m, "N");
             const std::vector<int> held = HeldNodes(m);
             nodes.insert(nodes.end(), held.begin(), held.end());
             return nodes;
         },
         {corner, Trivex(0, 0, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNamedPositions(c.deck, c.named, c.positions);
    }
}

// An orientation whose coordinates start with a sign is computed in the part
// and turned with each instance as a digit-led one is; the flat deck written
// (coordinates such as -7.07e-01) reads back to the same axes. One kept as
// text is written as read, and the rotation that misses it is said.
TEST_F(StepDeck, ASignedOrientationOfAPartTurnsWithItsInstances)
{
    std::string deck = BoltPart;
    deck.replace(deck.find("1., 0., 0., 0., 1., 0.\n"), 23,
                 "-1., 1., 0., -1., -1., 0.\n*Orientation, name=ByNodes, definition=NODES\n1, 2, 4\n");
    ASSERT_TRUE(Read(deck)) << AllLogged(log);
    // One kept as text cannot follow the turn: said for the turned instance only.
    EXPECT_TRUE(Logged(log, "Orientation ByNodes of instance Bolt-2 is kept as the deck wrote it; the instance's "
                            "rotation does not reach it"))
        << AllLogged(log);
    EXPECT_FALSE(Logged(log, "of instance Bolt-1")) << AllLogged(log);
    const double h = std::sqrt(0.5);
    // The flat deck names the first copy as the part did.
    const auto expectAxes = [h](const FemModel& read, const char* firstName) {
        const FemModel::CoordSys& first = read.coordSystems.Get(read.coordSysIds.Get(firstName));
        ExpectNear(first.firstVector, Trivex(-h, h, 0));
        ExpectNear(first.secondVector, Trivex(-h, -h, 0));
        // Bolt-2 is turned 90 degrees about z.
        const FemModel::CoordSys& second = read.coordSystems.Get(read.coordSysIds.Get("Bolt-2_OR1"));
        ExpectNear(second.firstVector, Trivex(-h, -h, 0));
        ExpectNear(second.secondVector, Trivex(h, -h, 0));
        EXPECT_FALSE(second.attrs && second.attrs->Has("orient_first_line"));
    };
    expectAxes(model, "Bolt-1_OR1");
    const std::string written = Write();
    EXPECT_EQ(written.find("-1., 1., 0."), std::string::npos) << written;
    FemModel again;
    WriteTextFile(dir / "again.inp", written);
    ASSERT_TRUE(TranslateAbaqusDeck(again, (dir / "again.inp").c_str(), 0, 0)) << AllLogged(log);
    expectAxes(again, "OR1");
}

// "I.2" in *Equation and *MPC is node 2 of instance I (it was read as a node
// set and as node 0); the flat deck written holds the same nodes. A reference
// to a node no instance has is said, with its line, and not read.
TEST(AbaqusInstances, EquationAndMpcTermsNameInstanceNodes)
{
    TempDirectory dir;
    LogCapture log;
    FemModel model;
    WriteTextFile(dir / "deck.inp", std::string(ReferencePointAssembly) +
                                        "*Equation\n2\nI.2, 1, 1.0, I.3, 1, -1.0\n"
                                        "*Equation\n2\nJ.2, 2, 1.0, I.3, 2, -1.0\n"
                                        "*MPC\nLINEAR, I.4, 1, I.5\nLINEAR, I.99, 1, I.5\n*End Assembly\n"
                                        "*Step\n*Static\n*End Step\n");
    ASSERT_TRUE(TranslateAbaqusDeck(model, (dir / "deck.inp").c_str(), 0, 0)) << AllLogged(log);
    EXPECT_TRUE(Logged(log, "deck.inp, line 24) names J.2, a node no instance has")) << AllLogged(log);
    EXPECT_TRUE(Logged(log, "deck.inp, line 27) names I.99, a node no instance has")) << AllLogged(log);
    const auto expectRead = [](const FemModel& read) {
        ASSERT_EQ(read.equations.Count(), 1);
        const FemModel::Equation& equation = read.equations.Get(1);
        ASSERT_EQ(equation.nodes.Count(), 2);
        ExpectNear(PositionOf(read, equation.nodes[0]), Trivex(1, 0, 0));
        ExpectNear(PositionOf(read, equation.nodes[1]), Trivex(1, 1, 0));
        EXPECT_FALSE(equation.attrs && equation.attrs->Has("group_list"));
        ASSERT_EQ(read.mpcs.Count(), 1);
        const FemModel::Mpc& mpc = read.mpcs.Get(1);
        ASSERT_EQ(mpc.refNodes.Count(), 2);
        ExpectNear(PositionOf(read, mpc.nodes[0]), Trivex(0, 1, 0));
        ExpectNear(PositionOf(read, mpc.refNodes[0]), Trivex(5, 5, 5));
        ExpectNear(PositionOf(read, mpc.refNodes[1]), Trivex(0, 0, 1));
    };
    expectRead(model);
    FemModel again;
    WriteTextFile(dir / "again.inp", WrittenDeck(model, 2));
    ASSERT_TRUE(TranslateAbaqusDeck(again, (dir / "again.inp").c_str(), 0, 0)) << AllLogged(log);
    expectRead(again);
}

namespace {

// A part with conditions of its own: a clamped base, a displacement, a force,
// pressures, gravity, a rotation load and temperatures, on its nodes, sets
// and elements.
const char* const LoadedPart = "*Part, name=P\n*Node\n"
                               "1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n"
                               "5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n8, 0, 1, 1\n"
                               "*Element, type=C3D8, elset=E\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
                               "*Nset, nset=Base\n1, 2, 3, 4\n*Surface, name=Top, type=ELEMENT\nE, S2\n"
                               "*Solid Section, elset=E, material=Steel\n,\n";
const char* const PartConditions = "*Boundary\nBase, ENCASTRE\n5, 1, 1, 0.25\n*Cload\n7, 2, 10.\n"
                                   "*Dload\nE, P2, 5.\nE, GRAV, 9.81, 0, 0, -1\nE, CENT, 7850., 0, 0, 0, 0, 0, 1\n"
                                   "*Dsload\nTop, P, 2.\n*Temperature\n8, 300.\nBase, 20.\n";
const char* const SteelMaterial = "*Material, name=Steel\n*Elastic\n200000., 0.3\n*Density\n7850.\n";

// The same conditions as the assembly names them on instance I.
std::string AssemblyConditions(const std::string& i)
{
    return "*Boundary\n" + i + ".Base, ENCASTRE\n" + i + ".5, 1, 1, 0.25\n*Cload\n" + i + ".7, 2, 10.\n*Dload\n" +
           i + ".E, P2, 5.\n" + i + ".E, GRAV, 9.81, 0, 0, -1\n" + i + ".E, CENT, 7850., 0, 0, 0, 0, 0, 1\n" +
           "*Dsload\n" + i + ".Top, P, 2.\n*Temperature\n" + i + ".8, 300.\n" + i + ".Base, 20.\n";
}

std::string Place(const Trivex& p)
{
    return String::Format("(%.6f %.6f %.6f)", p.x + 0.0, p.y + 0.0, p.z + 0.0).CStr();
}

Trivex Centroid(const FemModel& model, int elemId)
{
    const FemModel::Elem& elem = model.elems.Get(elemId);
    Trivex sum;
    for (int i = 0; i < elem.nodes.Count(); ++i)
        sum = sum + model.nodes.Get(elem.nodes[i]).position;
    return sum * (1.0 / elem.nodes.Count());
}

// Every condition of the load step, one line per node, element or face it
// holds, by place (the ids and set names differ between the decks compared).
std::vector<std::string> ConditionsByPlace(const FemModel& model, int step)
{
    std::vector<std::string> lines;
    const FemModel::LoadStep& loadStep = model.loadSteps[step];
    for (int i = 0; i < loadStep.bcIds.Count(); ++i) {
        const FemModel::BoundCond& c = model.boundConds.Get(loadStep.bcIds[i]);
        const std::string head = std::to_string(c.type) + " " + std::to_string(c.components) + " ";
        const std::string tail = String::Format(" %.6g %s", c.value, Place(c.direction).c_str()).CStr();
        List<int> ids;
        if (c.targetKind == FemModel::BoundCond::NodeSetTarget) {
            const FemModel::Set& set = model.nodeSets.Get(c.targetId);
            if (c.fromSetValues) {
                for (auto entry : set.distributions[c.setValueList])
                    lines.push_back(head + Place(model.nodes.Get(entry.key).position) +
                                    String::Format(" %.6g", entry.value).CStr());
                continue;
            }
            set.GetData(ids, true);
            for (const int node : ids)
                lines.push_back(head + Place(model.nodes.Get(node).position) + tail);
        } else if (c.targetKind == FemModel::BoundCond::SurfSetTarget ||
                   c.targetKind == FemModel::BoundCond::SurfaceTarget) {
            if (c.targetKind == FemModel::BoundCond::SurfSetTarget) {
                model.surfSets.Get(c.targetId).GetData(ids, true);
            } else {
                const FemModel::Surface& surface = model.surfaces.Get(c.targetId);
                for (int s = 0; s < surface.setIds.Count(); ++s)
                    model.surfSets.Get(surface.setIds[s]).GetData(ids, false);
            }
            for (const int code : ids)
                lines.push_back(head + Place(Centroid(model, code / 10)) + " face " + std::to_string(code % 10) + tail);
        } else if (c.targetKind == FemModel::BoundCond::ElemSetTarget) {
            model.elemSets.Get(c.targetId).GetData(ids, true);
            for (const int elem : ids)
                lines.push_back(head + Place(Centroid(model, elem)) + tail);
        } else {
            lines.push_back(head + "target kind " + std::to_string(c.targetKind));
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> DisplacementsOnly(std::vector<std::string> lines)
{
    std::erase_if(lines, [](const std::string& line) { return line.rfind("1 ", 0) != 0 && line.rfind("2 ", 0) != 0; });
    return lines;
}

} // namespace

// The conditions a part (or an instance) gives itself reach the model on
// every instance of it, placed, as the same conditions written at assembly
// level do; they were lost without a word. The deck written flat keeps them
// (of the model data, the solver takes the displacements).
TEST(AbaqusInstances, APartsOwnConditionsReachEveryInstance)
{
    const std::string rotated = "*Instance, name=I2, part=P\n10., 0., 0.\n0, 0, 0, 0, 0, 1, 90\n";
    const struct {
        const char* name;
        std::string instances;
        std::vector<std::string> names;
    } cases[] = {
        {"one instance", "*Instance, name=I1, part=P\n*End Instance\n", {"I1"}},
        {"two, translated and rotated",
         "*Instance, name=I1, part=P\n5., 0., 0.\n*End Instance\n" + rotated + "*End Instance\n", {"I1", "I2"}},
        {"own conditions of a rotated instance", rotated + PartConditions + "*End Instance\n", {"I2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory dir;
        LogCapture log;
        const bool ownConditions = c.instances.find("*Boundary") != std::string::npos;
        // The conditions inside the part (or the instance), and the same at assembly level.
        std::string inside = std::string(LoadedPart) + (ownConditions ? "" : PartConditions) + "*End Part\n" +
                             "*Assembly, name=A\n" + c.instances + "*End Assembly\n" + SteelMaterial;
        std::string outside = std::string(LoadedPart) + "*End Part\n*Assembly, name=A\n" + c.instances;
        if (ownConditions)
            outside.replace(outside.find(PartConditions), std::string(PartConditions).size(), "");
        for (const std::string& name : c.names)
            outside += AssemblyConditions(name);
        outside += std::string("*End Assembly\n") + SteelMaterial;
        FemModel model;
        FemModel flat;
        WriteTextFile(dir / "inside.inp", inside);
        WriteTextFile(dir / "outside.inp", outside);
        ASSERT_TRUE(TranslateAbaqusDeck(model, (dir / "inside.inp").c_str(), 0, 0)) << AllLogged(log);
        ASSERT_TRUE(TranslateAbaqusDeck(flat, (dir / "outside.inp").c_str(), 0, 0)) << AllLogged(log);
        const std::vector<std::string> expected = ConditionsByPlace(flat, 0);
        EXPECT_EQ(expected.size(), c.names.size() * 35) << AllLogged(log);
        EXPECT_EQ(ConditionsByPlace(model, 0), expected);

        FemModel again;
        WriteTextFile(dir / "again.inp", WrittenDeck(model, 2));
        ASSERT_TRUE(TranslateAbaqusDeck(again, (dir / "again.inp").c_str(), 0, 0)) << AllLogged(log);
        EXPECT_EQ(DisplacementsOnly(ConditionsByPlace(again, 0)), DisplacementsOnly(expected));
    }
}

// A load the reader keeps as text names the part's own elements or surfaces:
// inside a part it is refused with its line, not written on whatever the
// model has under those numbers and names.
TEST(AbaqusInstances, ALoadKeptAsTextInsideAPartRefusesTheDeck)
{
    for (const char* load : {"*Dload\nE, BX, 3.\n", "*Surface, name=S, type=ELEMENT\nE, S1\n*Dsload\nS, PNU, 1.\n"}) {
        SCOPED_TRACE(load);
        TempDirectory dir;
        LogCapture log;
        FemModel model;
        WriteTextFile(dir / "deck.inp", std::string(LoadedPart) + load + "*End Part\n*Assembly, name=A\n"
                                            "*Instance, name=I1, part=P\n*End Instance\n*End Assembly\n" +
                                            SteelMaterial);
        EXPECT_FALSE(TranslateAbaqusDeck(model, (dir / "deck.inp").c_str(), 0, 0));
        EXPECT_TRUE(Logged(log, "inside a part or an instance")) << AllLogged(log);
        EXPECT_TRUE(Logged(log, "deck.inp, line ")) << AllLogged(log);
    }
}

// Equations and multi-point constraints of a part reach every instance on its
// nodes and sets, as the conditions do; they were lost with a warning that
// their nodes did not exist.
TEST(AbaqusInstances, APartsEquationsAndMpcsReachEveryInstance)
{
    TempDirectory dir;
    LogCapture log;
    FemModel model;
    WriteTextFile(dir / "deck.inp", std::string(LoadedPart) +
                                        "*Equation\n2\n5, 1, 1.0, 6, 1, -1.0\n*Equation\n2\nBase, 3, 1.0, 7, 3, -1.0\n"
                                        "*MPC\nLINEAR, 8, 5, 6\n*End Part\n*Assembly, name=A\n"
                                        "*Instance, name=I1, part=P\n*End Instance\n"
                                        "*Instance, name=I2, part=P\n10., 0., 0.\n0, 0, 0, 0, 0, 1, 90\n"
                                        "*End Instance\n*End Assembly\n" + SteelMaterial +
                                        "*Step\n*Static\n*End Step\n");
    ASSERT_TRUE(TranslateAbaqusDeck(model, (dir / "deck.inp").c_str(), 0, 0)) << AllLogged(log);
    EXPECT_FALSE(Logged(log, "but node does not exist")) << AllLogged(log);
    const auto expectRead = [](const FemModel& read) {
        ASSERT_EQ(read.equations.Count(), 4);
        ASSERT_EQ(read.mpcs.Count(), 2);
        // I2 places the part's (0, 0, 1) at (0, 10, 1); each line: the
        // equation's nodes and its set, or the MPC's node and last node.
        std::vector<std::string> places;
        for (auto entry : read.equations) {
            std::string text;
            for (int i = 0; i < entry.value.nodes.Count(); ++i)
                text += Place(PositionOf(read, entry.value.nodes[i]));
            if (entry.value.attrs && entry.value.attrs->Has("group_list"))
                text += Strings(entry.value.attrs->GetStringList("group_list"))[0];
            places.push_back(text);
        }
        for (auto entry : read.mpcs)
            places.push_back(Place(PositionOf(read, entry.value.nodes[0])) +
                             Place(PositionOf(read, entry.value.refNodes[1])));
        std::sort(places.begin(), places.end());
        const std::vector<std::string> expected = {
            "(-1.000000 10.000000 1.000000)(0.000000 11.000000 1.000000)",   // I2's MPC
            "(-1.000000 11.000000 1.000000)I2_Base",
            "(0.000000 0.000000 1.000000)(1.000000 0.000000 1.000000)",      // I1's equation of nodes
            "(0.000000 1.000000 1.000000)(1.000000 0.000000 1.000000)",      // I1's MPC
            "(0.000000 10.000000 1.000000)(0.000000 11.000000 1.000000)",
            "(1.000000 1.000000 1.000000)I1_Base",
        };
        EXPECT_EQ(places, expected);
    };
    expectRead(model);
    FemModel again;
    WriteTextFile(dir / "again.inp", WrittenDeck(model, 2));
    ASSERT_TRUE(TranslateAbaqusDeck(again, (dir / "again.inp").c_str(), 0, 0)) << AllLogged(log);
    expectRead(again);
}

// A *Transform of a part gives the nodes of its set in every instance the
// instance's copy of the system, placed with it; it was lost, or given to an
// assembly set of the same name.
TEST(AbaqusInstances, APartsNodalSystemReachesEveryInstance)
{
    TempDirectory dir;
    LogCapture log;
    FemModel model;
    WriteTextFile(dir / "deck.inp", std::string(LoadedPart) +
                                        "*Nset, nset=Rim\n7, 8\n*Transform, nset=Rim, type=C\n0., 0., 0., 0., 0., 1.\n"
                                        "*End Part\n*Assembly, name=A\n*Instance, name=I1, part=P\n*End Instance\n"
                                        "*Instance, name=I2, part=P\n10., 0., 0.\n0, 0, 0, 0, 0, 1, 90\n"
                                        "*End Instance\n*Nset, nset=Rim\nI1.1\n*End Assembly\n" +
                                        SteelMaterial);
    ASSERT_TRUE(TranslateAbaqusDeck(model, (dir / "deck.inp").c_str(), 0, 0)) << AllLogged(log);
    // Each node with a system: its place, then the system's axis points.
    const auto systems = [](const FemModel& read) {
        std::vector<std::string> lines;
        for (auto entry : read.nodes) {
            if (entry.value.coordSys == 0)
                continue;
            const FemModel::CoordSys& cs = read.coordSystems.Get(entry.value.coordSys);
            lines.push_back(Place(entry.value.position) + Place(cs.firstVector) + Place(cs.secondVector) +
                            std::to_string(cs.flags));
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    const std::vector<std::string> expected = {
        "(-1.000000 10.000000 1.000000)(0.000000 10.000000 0.000000)(0.000000 10.000000 1.000000)9",
        "(-1.000000 11.000000 1.000000)(0.000000 10.000000 0.000000)(0.000000 10.000000 1.000000)9",
        "(0.000000 1.000000 1.000000)(0.000000 0.000000 0.000000)(0.000000 0.000000 1.000000)9",
        "(1.000000 1.000000 1.000000)(0.000000 0.000000 0.000000)(0.000000 0.000000 1.000000)9",
    };
    EXPECT_EQ(systems(model), expected);
    FemModel again;
    WriteTextFile(dir / "again.inp", WrittenDeck(model, 2));
    ASSERT_TRUE(TranslateAbaqusDeck(again, (dir / "again.inp").c_str(), 0, 0)) << AllLogged(log);
    EXPECT_EQ(systems(again), expected);
}

namespace {

// A part with a reference node that a kinematic coupling and a force name,
// in two instances (the second translated and turned), and a force at
// assembly level on the second instance's reference node.
const char* const CoupledPart =
    "*Heading\n"
    "t\n"
    "*Part, name=P\n"
    "*Node\n"
    "1, 0, 0, 0\n"
    "2, 1, 0, 0\n"
    "3, 1, 1, 0\n"
    "4, 0, 1, 0\n"
    "5, 0, 0, 1\n"
    "6, 1, 0, 1\n"
    "7, 1, 1, 1\n"
    "8, 0, 1, 1\n"
    "20, 0.5, 0.5, 2.\n"
    "*Element, type=C3D8, elset=E\n"
    "1, 1, 2, 3, 4, 5, 6, 7, 8\n"
    "*Nset, nset=Base\n"
    "1, 2, 3, 4\n"
    "*Nset, nset=RP\n"
    "20\n"
    "*Nset, nset=TopN\n"
    "5, 6, 7, 8\n"
    "*Surface, name=Top, type=NODE\n"
    "TopN\n"
    "*Solid Section, elset=E, material=Steel\n"
    ",\n"
    "*Coupling, constraint name=C1, ref node=RP, surface=Top\n"
    "*Kinematic\n"
    "1, 3\n"
    "*Boundary\n"
    "Base, ENCASTRE\n"
    "RP, 6, 6\n"
    "*Cload\n"
    "20, 3, -10.\n"
    "*End Part\n"
    "*Assembly, name=A\n"
    "*Instance, name=I1, part=P\n"
    "*End Instance\n"
    "*Instance, name=I2, part=P\n"
    "10., 0., 0.\n"
    "0, 0, 0, 0, 0, 1, 90\n"
    "*End Instance\n"
    "*End Assembly\n"
    "*Material, name=Steel\n"
    "*Elastic\n"
    "200000., 0.3\n"
    "*Step\n"
    "*Static\n"
    "*Cload\n"
    "I1.20, 3, -5.\n"
    "I2.20, 1, 2.\n"
    "*Node Print\n"
    "U\n"
    "*End Step\n";

// The value of the condition at the node.
std::string ValueAt(const FemModel& model, const FemModel::BoundCond& c, int node)
{
    double value = c.value;
    if (c.targetKind == FemModel::BoundCond::NodeSetTarget && c.fromSetValues) {
        const FemModel::Set& set = model.nodeSets.Get(c.targetId);
        if (c.setValueList >= 0 && c.setValueList < set.distributions.Count()) {
            const double* at = set.distributions[c.setValueList].Find(node);
            value = at ? *at : -999.0;
        }
    }
    return String::Format(" %.6g", value).CStr();
}

// The reference nodes of the model's couplings and beam constraints, each of
// these with the place of its reference node and of its coupled nodes; then every force on a
// reference node, by step, with the place of that node.
std::vector<std::string> CouplingsAndForces(const FemModel& model)
{
    std::vector<std::string> lines;
    for (auto entry : model.nativeNodes)
        lines.push_back("reference node " + Place(entry.value.position));
    for (auto entry : model.couplings) {
        const FemModel::Coupling& coupling = entry.value;
        std::string line = "coupling kind " + std::to_string(coupling.kind) + " at";
        for (const int node : SetMembers(model, coupling.refNode.CStr()))
            line += " " + Place(PositionOf(model, node));
        line += " on";
        std::vector<std::string> surface;
        if (const int* id = model.surfaceIds.Find(coupling.surface)) {
            const FemModel::Surface& s = model.surfaces.Get(*id);
            for (int i = 0; i < s.setIds.Count(); ++i) {
                for (const int node : SetMembers(model, model.nodeSets.Get(s.setIds[i]).name.CStr()))
                    surface.push_back(Place(PositionOf(model, node)));
            }
        }
        std::sort(surface.begin(), surface.end());
        for (const std::string& place : surface)
            line += " " + place;
        lines.push_back(line);
    }
    for (auto entry : model.mpcs) {
        const FemModel::Mpc& mpc = entry.value;
        if (mpc.type != 3 || !mpc.attrs)
            continue;
        std::string line = "beam at";
        for (const int node : SetMembers(model, mpc.attrs->GetString("RefNode").CStr()))
            line += " " + Place(PositionOf(model, node));
        line += " on";
        std::vector<std::string> coupled;
        for (const int node : SetMembers(model, mpc.attrs->GetString("CouplingSurface").CStr()))
            coupled.push_back(Place(PositionOf(model, node)));
        std::sort(coupled.begin(), coupled.end());
        for (const std::string& place : coupled)
            line += " " + place;
        lines.push_back(line);
    }
    for (int step = 0; step < model.loadSteps.Count(); ++step) {
        const FemModel::LoadStep& loadStep = model.loadSteps[step];
        for (int i = 0; i < loadStep.bcIds.Count(); ++i) {
            const FemModel::BoundCond& c = model.boundConds.Get(loadStep.bcIds[i]);
            std::vector<int> nodes;
            if (c.targetKind == FemModel::BoundCond::NodeTarget)
                nodes.push_back(c.targetId);
            else if (c.targetKind == FemModel::BoundCond::NodeSetTarget)
                nodes = SetMembers(model, model.nodeSets.Get(c.targetId).name.CStr());
            for (const int node : nodes) {
                if (model.nativeNodes.Contains(node))
                    lines.push_back("step " + std::to_string(step) + " type " + std::to_string(c.type) + " " +
                                    std::to_string(c.components) +
                                    " " + Place(PositionOf(model, node)) + ValueAt(model, c, node));
            }
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

// The reference node of a part's coupling is a node of its own in every
// instance, placed with it, named by that instance's coupling and loaded by
// the loads on it; the couplings were lost with it.
TEST(AbaqusInstances, APartsCouplingHasItsOwnReferenceNodeInEveryInstance)
{
    const std::string coupling = "*Coupling, constraint name=C1, ref node=RP, surface=Top\n*Kinematic\n1, 3\n";
    const struct {
        const char* name;
        std::string constraint;
        const char* found;
        std::vector<std::string> written;
    } cases[] = {
        {"kinematic coupling", coupling, "coupling kind 1 at",
         {"*Coupling, constraint name=I1_C1, ref node=I1_RP, surface=I1_Top\n*Kinematic\n1, 3\n",
          "*Coupling, constraint name=I2_C1, ref node=I2_RP, surface=I2_Top\n*Kinematic\n1, 3\n"}},
        {"distributing coupling", "*Coupling, constraint name=C1, ref node=RP, surface=Top\n*Distributing\n1, 3\n",
         "coupling kind 2 at",
         {"*Coupling, constraint name=I1_C1, ref node=I1_RP, surface=I1_Top\n*Distributing\n1, 3\n",
          "*Coupling, constraint name=I2_C1, ref node=I2_RP, surface=I2_Top\n*Distributing\n1, 3\n"}},
        {"beam constraint", "*MPC\nBEAM, TopN, RP\n", "beam at", {"BEAM, I1_TopN, I1_RP\n", "BEAM, I2_TopN, I2_RP\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDirectory dir;
        LogCapture log;
        FemModel model;
        std::string deck = CoupledPart;
        deck.replace(deck.find(coupling), coupling.size(), c.constraint);
        WriteTextFile(dir / "deck.inp", deck);
        ASSERT_TRUE(TranslateAbaqusDeck(model, (dir / "deck.inp").c_str(), 0, 0)) << AllLogged(log);
        // I2 turns the part's (0.5, 0.5, 2) about z to (-0.5, 10.5, 2) after the translation.
        const std::string i1 = " (0.500000 0.500000 2.000000) on (0.000000 0.000000 1.000000) "
                               "(0.000000 1.000000 1.000000) (1.000000 0.000000 1.000000) (1.000000 1.000000 1.000000)";
        const std::string i2 = " (-0.500000 10.500000 2.000000) on (-1.000000 10.000000 1.000000) "
                               "(-1.000000 11.000000 1.000000) (0.000000 10.000000 1.000000) "
                               "(0.000000 11.000000 1.000000)";
        std::vector<std::string> expected = {
            c.found + i2,
            c.found + i1,
            "reference node (-0.500000 10.500000 2.000000)",
            "reference node (0.500000 0.500000 2.000000)",
            "step 0 type 2 64 (-0.500000 10.500000 2.000000) 0",
            "step 0 type 2 64 (0.500000 0.500000 2.000000) 0",
            "step 0 type 4 4 (-0.500000 10.500000 2.000000) -10",
            "step 0 type 4 4 (0.500000 0.500000 2.000000) -10",
            "step 1 type 4 1 (-0.500000 10.500000 2.000000) 2",
            "step 1 type 4 4 (0.500000 0.500000 2.000000) -5",
        };
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(CouplingsAndForces(model), expected) << AllLogged(log);
        // The flat deck names each instance's own reference node set.
        const std::string written = WrittenDeck(model, 2);
        for (const std::string& lines : c.written)
            EXPECT_EQ(Occurrences(written, lines), 1) << written;
        // Read again, the same; the forces outside a step (which the reader
        // warns of) are not written.
        std::vector<std::string> kept = expected;
        std::erase_if(kept, [](const std::string& line) { return line.rfind("step 0 type 4 ", 0) == 0; });
        FemModel again;
        WriteTextFile(dir / "again.inp", written);
        ASSERT_TRUE(TranslateAbaqusDeck(again, (dir / "again.inp").c_str(), 0, 0)) << AllLogged(log);
        EXPECT_EQ(CouplingsAndForces(again), kept) << written;
    }
}

// A part's pre-tension section reaches every instance on the instance's own
// copy of its node and surface, its normal turned with the instance; it was
// lost.
TEST(AbaqusInstances, APartsPreTensionSectionReachesEveryInstance)
{
    const std::string coupling = "*Coupling, constraint name=C1, ref node=RP, surface=Top\n*Kinematic\n1, 3\n";
    std::string deck = CoupledPart;
    deck.replace(deck.find(coupling), coupling.size(), "*Pre-tension Section, node=RP, surface=Top\n1., 0., 0.\n");
    TempDirectory dir;
    LogCapture log;
    FemModel model;
    WriteTextFile(dir / "deck.inp", deck);
    ASSERT_TRUE(TranslateAbaqusDeck(model, (dir / "deck.inp").c_str(), 0, 0)) << AllLogged(log);
    const auto sections = [](const FemModel& read) {
        std::vector<std::string> lines;
        for (auto entry : read.pretensionSections) {
            std::string line = entry.value.surface.CStr() + std::string(" normal ") + Place(entry.value.normal) + " at";
            for (const int node : SetMembers(read, entry.value.node.CStr()))
                line += " " + Place(PositionOf(read, node)) + (read.nativeNodes.Contains(node) ? " native" : "");
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    const std::vector<std::string> expected = {
        "I1_Top normal (1.000000 0.000000 0.000000) at (0.500000 0.500000 2.000000) native",
        "I2_Top normal (0.000000 1.000000 0.000000) at (-0.500000 10.500000 2.000000) native",
    };
    EXPECT_EQ(sections(model), expected) << AllLogged(log);
    FemModel again;
    const std::string written = WrittenDeck(model, 2);
    WriteTextFile(dir / "again.inp", written);
    ASSERT_TRUE(TranslateAbaqusDeck(again, (dir / "again.inp").c_str(), 0, 0)) << AllLogged(log);
    EXPECT_EQ(sections(again), expected) << written;
}

// A coupling whose sub-block the reader keeps as text names the part's own
// nodes and sets: inside a part it is refused with its line, not written on
// whatever the model has under those names.
TEST(AbaqusInstances, ACouplingKeptAsTextInsideAPartRefusesTheDeck)
{
    const std::string coupling = "*Coupling, constraint name=C1, ref node=RP, surface=Top\n*Kinematic\n1, 3\n";
    std::string deck = CoupledPart;
    deck.replace(deck.find(coupling), coupling.size(), "*Coupling, constraint name=C1, ref node=RP, surface=Top\n"
                                                       "*Boundary\nRP, 1, 3\n");
    TempDirectory dir;
    LogCapture log;
    FemModel model;
    WriteTextFile(dir / "deck.inp", deck);
    EXPECT_FALSE(TranslateAbaqusDeck(model, (dir / "deck.inp").c_str(), 0, 0));
    EXPECT_TRUE(Logged(log, "*COUPLING inside a part or an instance followed by *Boundary")) << AllLogged(log);
    EXPECT_TRUE(Logged(log, "deck.inp, line 27")) << AllLogged(log);
}
