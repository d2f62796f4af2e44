/*
 * Reads small decks, checks the conditions they give in each load step, and writes the model back
 * as deck text that is checked or read again. Load step 0 holds what stands before the first
 * *Step, and the steps of the deck follow from 1. Prescribed compares the values that result at
 * the nodes, while Describe compares the conditions one by one in their order. The tests work on
 * the fixture's model and log, so Read has to come before Conditions, StepAttrs or Write.
 */
#include "solvers/abaqus/tests/AbaqusStepDeck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace ZTools;
using namespace AbaqusTest;

namespace {

using TextLines = std::vector<std::string>;

// The name of a condition's target node set.
std::string TargetName(const FemModel& model, const FemModel::BoundCond& condition)
{
    return model.nodeSets.Get(condition.targetId).name.CStr();
}

// A condition without an attribute table and one without the key both give "", so the caller needs
// no check for either.
std::string Text(const FemModel::BoundCond& condition, const char* key)
{
    return condition.attrs && condition.attrs->Has(key) ? condition.attrs->GetString(key).CStr() : "";
}

// A short description of every condition of a load step, for comparing two models.
TextLines Describe(const FemModel& model, int step)
{
    TextLines lines;
    const FemModel::LoadStep& loadStep = model.loadSteps[step];
    for (int i = 0; i < loadStep.bcIds.Count(); ++i) {
        const FemModel::BoundCond& c = model.boundConds.Get(loadStep.bcIds[i]);
        // The writer names the default type; read back it is the condition's own.
        const std::string type = Text(c, "TYPE").empty() ? "DISPLACEMENT" : Text(c, "TYPE");
        std::string line = std::to_string(c.type) + " " + std::to_string(c.components) + " " +
                           std::to_string(c.value) + " " + type + " " + Text(c, "FIXED") + " " + Text(c, "OP");
        const FemModel::Set& set = model.nodeSets.Get(c.targetId);
        // A per-node condition is described by its node values, a uniform one by the name of its
        // set. Names that begin with "disp_" are left out, because the reader forms them from the
        // set's id, and that id may differ between the two models although the conditions are the
        // same.
        if (c.fromSetValues) {
            std::vector<std::pair<int, double>> values;
            for (auto entry : set.distributions[c.setValueList])
                values.emplace_back(entry.key, entry.value);
            std::sort(values.begin(), values.end());
            for (const auto& [node, value] : values)
                line += " " + std::to_string(node) + ":" + std::to_string(value);
        } else if (set.name.Find(String("disp_")) != 0) {
            line += std::string(" ") + set.name.CStr();
        }
        lines.push_back(line);
    }
    return lines;
}

// What the displacement conditions of a load step prescribe when applied in
// their order, a later one winning where they share a node and direction (as
// the solver applies the lines): "node:bit=value" in node order.
TextLines Prescribed(const FemModel& model, int step)
{
    // The key pairs the node with the direction bit, so the map itself yields the lines by node
    // and then by bit, such as "1:1" before "1:2".
    std::map<std::pair<int, std::uint32_t>, double> values;
    const FemModel::LoadStep& loadStep = model.loadSteps[step];
    for (int i = 0; i < loadStep.bcIds.Count(); ++i) {
        const FemModel::BoundCond& c = model.boundConds.Get(loadStep.bcIds[i]);
        // Per-node (1) and uniform (2) displacements are compared here; other conditions, such as
        // temperatures, are left out.
        if (c.type != 1 && c.type != 2)
            continue;
        const FemModel::Set& set = model.nodeSets.Get(c.targetId);
        List<int> nodes;
        set.GetData(nodes, true);
        // Assignment lets a later condition replace an earlier one. "LEFT, 1, 1, 0.01" puts 0.01
        // at node 2, then "2, 1, 1, 0.015" overwrites it, giving "2:1=0.015000" and leaving 0.01
        // at nodes 1, 3 and 4.
        for (int n = 0; n < nodes.Count(); ++n)
            values[{nodes[n], c.components}] =
                c.fromSetValues ? set.distributions[c.setValueList].Get(nodes[n]) : c.value;
    }
    TextLines lines;
    for (const auto& [key, value] : values)
        lines.push_back(std::to_string(key.first) + ":" + std::to_string(key.second) + "=" + std::to_string(value));
    return lines;
}

} // namespace

// Set lines and node lines of one *BOUNDARY for the same direction, in
// either order and repeated: the later line wins where they meet, read, as
// written and as read again (the writer keeps the conditions' order).
TEST_F(StepDeck, BoundaryLinesOfSetsAndNodesKeepTheirOrder)
{
    struct Case {
        const char* lines;
        TextLines expected;
    };
    // In the fourth case node 3 goes from 0.5 to 0.1 by the set line and then to 0.7, while node 5
    // is outside LEFT and keeps 0.2. Direction 3 appears as bit 4.
    const Case cases[] = {
        {"LEFT, 1, 1, 0.01\n2, 1, 1, 0.015\n",
         {"1:1=0.010000", "2:1=0.015000", "3:1=0.010000", "4:1=0.010000"}},
        {"2, 1, 1, 0.015\nLEFT, 1, 1, 0.01\n",
         {"1:1=0.010000", "2:1=0.010000", "3:1=0.010000", "4:1=0.010000"}},
        // A set again after a node line: the set's later value everywhere.
        {"LEFT, 1, 1, 0.1\n2, 1, 1, 0.2\nLEFT, 1, 1, 0.3\n",
         {"1:1=0.300000", "2:1=0.300000", "3:1=0.300000", "4:1=0.300000"}},
        // Node runs split by a set line; another direction beside them.
        {"3, 1, 1, 0.5\n5, 1, 1, 0.2\nLEFT, 1, 1, 0.1\n3, 1, 1, 0.7\nLEFT, 2, 2, 0.4\n1, 2, 2, 0.6\n",
         {"1:1=0.100000", "1:2=0.600000", "2:1=0.100000", "2:2=0.400000", "3:1=0.700000", "3:2=0.400000",
          "4:1=0.100000", "4:2=0.400000", "5:1=0.200000"}},
        // Two sets that share nodes 5 and 6: the later one there.
        {"HOT, 3, 3, 0.1\nTOP, 3, 3, 0.2\nHOT, 3, 3, 0.3\n",
         {"5:4=0.300000", "6:4=0.300000", "7:4=0.200000", "8:4=0.200000"}},
        // Unequal node values: one per-node condition.
        {"TOP, 3, 3, 0.1\n5, 3, 3, 0.2\n6, 3, 3, 0.3\n",
         {"5:4=0.200000", "6:4=0.300000", "7:4=0.100000", "8:4=0.100000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // The same lines must give the same result before *Step, where they land in load step 0,
        // and inside it, where they land in load step 1.
        for (const bool beforeStep : {false, true}) {
            SCOPED_TRACE(beforeStep ? "model data" : "in a step");
            const std::string block = std::string("*Boundary\n") + c.lines;
            model = FemModel();
            ASSERT_TRUE(Read(std::string(BrickModel) + "*Nset, nset=TOP\n5, 6, 7, 8\n" + (beforeStep ? block : "") +
                             "*Step\n*Static\n" + (beforeStep ? "" : block) + "*End Step\n"))
                << AllLogged(log);
            const int step = beforeStep ? 0 : 1;
            EXPECT_EQ(Prescribed(model, step), c.expected);
            // Reading the written deck back shows that the order survives: conditions written in
            // another order would leave the first model right but give other values in the second.
            const std::string deck = Write(2);
            FemModel again;
            WriteTextFile(dir / "again.inp", deck);
            ASSERT_TRUE(TranslateAbaqusDeck(again, (dir / "again.inp").c_str(), 0, 0)) << AllLogged(log);
            EXPECT_EQ(Prescribed(again, step), c.expected) << deck;
        }
    }
}

TEST_F(StepDeck, BoundaryConditionsFromCodesNodesAndSets)
{
    ASSERT_TRUE(Read(std::string(BrickModel) + "*Step\n*Static\n"
                                               "*Boundary\nLEFT, ENCASTRE\n"
                                               "*Boundary, type=VELOCITY, fixed, amplitude=Ramp\n"
                                               "5, 1, 1, 0.2\n6, 1, 1, 0.2\n7, 1, 1, 0.2\n"
                                               "5, 2, 2, 0.2\n6, 2, 2, 0.2\n6, 2, 2, 0.3\n"
                                               "HOT, 3, 3, 1.5\n"
                                               "*Boundary\nHOT, 9\nNone, 1\nHOT, 9, 9, 1.5\n8, 11, 11, 300.\n"
                                               "*End Step\n"))
        << AllLogged(log);
    // Neither bad line stops the reading or leaves a condition. A lone 9 is taken as a code and
    // refused, while "HOT, 9, 9, 1.5" names directions and a value and is accepted.
    EXPECT_TRUE(Logged(log, "Unknown boundary condition code: 9")) << AllLogged(log);
    EXPECT_TRUE(Logged(log, "*Boundary node set None not defined; check case/spelling")) << AllLogged(log);
    const auto conditions = Conditions(1);
    // Six conditions come from ENCASTRE, three from the velocity block (direction 1, direction 2
    // and the HOT line) and two from the last block.
    ASSERT_EQ(conditions.size(), 6u + 3u + 2u);
    // ENCASTRE gives one condition for each component it fixes; the bits step over 8, which is not
    // among them.
    const std::uint32_t bits[6] = {1, 2, 4, 16, 32, 64};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(conditions[i]->type, 2);
        EXPECT_EQ(conditions[i]->components, bits[i]);
        EXPECT_EQ(conditions[i]->value, 0.0);
        EXPECT_EQ(TargetName(model, *conditions[i]), "LEFT");
    }
    // Equal magnitudes: one uniform condition on a set of the nodes.
    const FemModel::BoundCond& uniform = *conditions[6];
    EXPECT_EQ(uniform.type, 2);
    EXPECT_EQ(uniform.value, 0.2);
    const FemModel::Set& nodes = model.nodeSets.Get(uniform.targetId);
    // The set made for the nodes is named by its own id, so the name can change when the deck is
    // read into another model.
    EXPECT_EQ(nodes.name, String("disp_") + String(uniform.targetId));
    EXPECT_EQ(nodes.Size(), 3);
    EXPECT_EQ(Text(uniform, "TYPE"), "VELOCITY");
    EXPECT_EQ(Text(uniform, "FIXED"), "yes");
    EXPECT_EQ(Text(uniform, "AMPLITUDE"), "Ramp");
    // Unequal ones (the later line of a node wins): one per-node condition.
    const FemModel::BoundCond& perNode = *conditions[7];
    EXPECT_EQ(perNode.type, 1);
    EXPECT_EQ(perNode.components, 2u);
    ASSERT_EQ(perNode.fromSetValues, 1);
    const Dict<int, double>& table = model.nodeSets.Get(perNode.targetId).distributions[perNode.setValueList];
    // Nodes 5 and 6 have one entry each although node 6 has two lines: its 0.3 replaces 0.2, and
    // the unequal values rule out a uniform condition.
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Get(6), 0.3);
    // A set line in the same keyword makes its own condition.
    EXPECT_EQ(conditions[8]->components, 4u);
    EXPECT_EQ(TargetName(model, *conditions[8]), "HOT");
    EXPECT_EQ(conditions[9]->type, 20);   // node 8, temperature
    EXPECT_EQ(conditions[10]->type, 30);  // HOT, potential
    EXPECT_EQ(conditions[10]->value, 1.5);
    EXPECT_EQ(StepAttrs(1).GetString("has_nonzero_disp"), "yes");
}

TEST_F(StepDeck, BoundaryOpNewAloneAndLoadStepDeckNames)
{
    ASSERT_TRUE(Read(std::string(BrickModel) + "*Step\n*Static\n*Boundary, op=NEW\n*Boundary\nLEFT, 1, 3\n*End Step\n"));
    // With no data lines there is no condition to carry op=NEW, so the keyword line itself is kept
    // in the step as a block of text, with its parameter respelled.
    EXPECT_EQ(StepList(1, "pass_through_blocks"), TextLines{"abaqus_*Boundary_0"});
    EXPECT_EQ(StepList(1, "abaqus_*Boundary_0"), TextLines{"*Boundary, Op=new"});
    // Directions 1 to 3 give one condition each; with no value in the line they are zero, so the
    // nonzero mark stays unset.
    EXPECT_EQ(Conditions(1).size(), 3u);
    EXPECT_FALSE(StepAttrs(1).Has("has_nonzero_disp"));

    FemModel steps;
    WriteTextFile(path(), "*Step\n*Static\n*Boundary\n10, 1, 1, 0.5\n11, 1, 1, 0.5\n*Boundary\n12, 11, 11, 1.\n"
                          "*End Step\n");
    ASSERT_TRUE(TranslateAbaqusLoadStepDeck(steps, path().c_str())) << AllLogged(log);
    ASSERT_EQ(steps.loadSteps.Count(), 2);
    const FemModel::LoadStep& step = steps.loadSteps[1];
    ASSERT_EQ(step.bcIds.Count(), 2);
    // rfind with position 0 can match only at the start, so a result of 0 means the name begins
    // with this prefix; the rest of the name is left open.
    EXPECT_EQ(TargetName(steps, steps.boundConds.Get(step.bcIds[0])).rfind("global_disp_", 0), 0u);
    EXPECT_EQ(TargetName(steps, steps.boundConds.Get(step.bcIds[1])).rfind("global_surftemp_", 0), 0u);
}

TEST_F(StepDeck, DisplacementsWrittenUnderSharedLines)
{
    ASSERT_TRUE(Read(std::string(BrickModel) + "*Boundary\nLEFT, 1, 1, 0.5\n"
                                               "*Step\n*Static\n"
                                               "*Boundary\nLEFT, 1, 1, 0.5\nLEFT, 2, 2\n"
                                               "*Boundary, type=VELOCITY, fixed\nHOT, 3\n"
                                               "*Boundary, submodel, step=2\nHOT, 1, 2\n"
                                               "*Boundary\n6, 9, 9, 2.\n5, 9, 9, 1.\n"
                                               "*End Step\n"
                                               "*Step\n*Static\n*Boundary\nLEFT, 1\n*Boundary, op=NEW\nHOT, 2\n"
                                               "*End Step\n"))
        << AllLogged(log);
    const std::string deck = Write();
    // Load step 0 before the first step, without op.
    EXPECT_EQ(Between(deck, "", "** loading and boundary conditions ").back(), "LEFT, 1, 1, 5.00000000000e-01");
    // Parts missing from the input are written out: "LEFT, 2, 2" comes back with a value of zero,
    // and "HOT, 3" as "HOT, 3, 3" with zero. The submodel line keeps its short form without a
    // value. Nodes 6 and 5 were read in that order and are written in rising order.
    EXPECT_EQ(Between(deck.substr(deck.find("** for load case 1")), "*Static", "*Output, field"),
              (TextLines{"*Boundary, type=displacement", "LEFT, 1, 1, 5.00000000000e-01", "LEFT, 2, 2, 0.00000000000e+00",
                     "*Boundary, type=VELOCITY, fixed", "HOT, 3, 3, 0.00000000000e+00", "*Boundary, submodel , step=2",
                     "HOT, 1, 2", "*Boundary", "5, 9, 9, 1.00000000000e+00", "6, 9, 9, 2.00000000000e+00"}));
    // OP=NEW on one condition goes to every displacement line of its step.
    EXPECT_EQ(Between(deck.substr(deck.find("** for load case 2")), "*Static", "*Output, field"),
              (TextLines{"*Boundary, type=displacement, op=NEW", "LEFT, 1, 1, 0.00000000000e+00",
                     "HOT, 2, 2, 0.00000000000e+00"}));

    // A displacement on several components (another solver's) gets a line per component.
    FemModel::BoundCond& both = model.MakeBcName(2, FemModel::BoundCond::NodeSetTarget,
                                                 model.nodeSetIds.Get("HOT"), 1 | 4 | 8, String());
    // The mask 1 | 4 | 8 gives lines for directions 1 and 3 only; the bit 8 has no line in the
    // expected text.
    both.value = -1.0;
    model.loadSteps[2].bcIds.Append(both.id);
    model.loadSteps[2].factors.Append(1.0);
    const std::string again = Write();
    // Starting after the "HOT, 2, 2" line shows that the new lines follow under the same *Boundary
    // line, with no second keyword line between.
    EXPECT_EQ(Between(again.substr(again.find("** for load case 2")), "HOT, 2, 2, 0.00000000000e+00",
                      "*Output, field"),
              (TextLines{"HOT, 1, 1, -1.00000000000e+00", "HOT, 3, 3, -1.00000000000e+00"}));
}

TEST_F(StepDeck, TemperaturesWrittenBack)
{
    ASSERT_TRUE(Read(std::string(BrickModel) + "*Step\n*Static\n"
                                               "*Temperature\n6, 310.\n3, 300.,\n"
                                               "*Temperature\nHOT, 400.\nnone, 1.\n7\n"
                                               "*Temperature, file=job.odb, bstep=1\n"
                                               "*End Step\n"))
        << AllLogged(log);
    EXPECT_TRUE(Logged(log, "*BOUNDARY node set none not defined; check case or spelling")) << AllLogged(log);
    const auto conditions = Conditions(1);
    // The first block gives one per-node condition, the second a node and a set condition, and the
    // file block the fourth; the undefined set adds nothing.
    ASSERT_EQ(conditions.size(), 4u);
    EXPECT_EQ(conditions[0]->type, 16);
    EXPECT_EQ(TargetName(model, *conditions[0]), "all_nodes");
    const Dict<int, double>& table =
        model.nodeSets.Get(conditions[0]->targetId).distributions[conditions[0]->setValueList];
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Get(3), 300.0);   // the trailing comma does not drop the value
    EXPECT_EQ(table.Get(6), 310.0);
    // Node and set lines of one keyword both count; a line with a node only is 0.
    EXPECT_EQ(conditions[1]->type, 16);
    // Node 7 stands in the condition ahead of HOT although its line comes later, so the index
    // follows the kind of line and not the deck's order.
    EXPECT_EQ(model.nodeSets.Get(conditions[1]->targetId).distributions[conditions[1]->setValueList].Get(7), 0.0);
    EXPECT_EQ(conditions[2]->type, 17);
    EXPECT_EQ(TargetName(model, *conditions[2]), "HOT");
    // The values are in another file, so the condition carries the keyword line as text and Write
    // puts it back unchanged.
    EXPECT_EQ(Text(*conditions[3], "temperature_from_file"), "*Temperature, file=job.odb, bstep=1");
    EXPECT_EQ(StepAttrs(1).GetString("has_nonzero_temp"), "yes");

    const std::string deck = Write();
    // Nodes come back in rising order, 3 before 6, though read as 6 then 3, and node 7 gets its
    // zero written out.
    EXPECT_EQ(Between(deck, "*Static", "*Output, field"),
              (TextLines{"*Temperature", "3, 3.00000000000e+02", "6, 3.10000000000e+02", "*Temperature",
                     "7, 0.00000000000e+00", "*Temperature", "HOT, 4.00000000000e+02",
                     "*Temperature, file=job.odb, bstep=1"}));
}

TEST_F(StepDeck, InitialConditionsAreModelData)
{
    std::string nodes = "*Node\n";
    // Two hundred nodes let MOST cover 99 percent of the model and still not be the whole of it.
    for (int id = 1; id <= 200; ++id)
        nodes += std::to_string(id) + ", " + std::to_string(id) + ", 0, 0\n";
    ASSERT_TRUE(Read("*Heading\nt\n" + nodes + "*Element, type=C3D4\n1, 1, 2, 3, 4\n"
                     "*Nset, nset=MOST, generate\n1, 198, 1\n*Nset, nset=FEW\n1, 2\n"
                     "*Initial Conditions, type=TEMPERATURE\nMOST, 20.\nFEW, 25.\n17, 5.\nGONE, 1.\n"
                     "*Initial Conditions, type=STRESS\nE1, 1., 2.\nE2, 3., 4.\n"
                     "*Initial Conditions, type=FIELD, variable=1\n"
                     "*Initial Conditions, type=VELOCITY\nFEW, 2, 3.5\n"
                     "*Initial Conditions, type=ROTATING VELOCITY\n"
                     "*Field, variable=1\nFEW, 1.\nMOST, 2.\n"
                     "*Step\n*Static\n*Output, field\n*Node Output\nU\n*Element Output\nS, E\n*End Step\n"))
        << AllLogged(log);
    // The lines for node 17 and for the undefined set GONE are logged and make no condition; Read
    // still succeeds.
    for (const char* message : {"Initial conditions at node 17 not set", "Initial conditions not set",
                                "*Initial Conditions, type=STRESS will not map to remeshed elements",
                                "Initial condition type=ROTATING VELOCITY not handled yet", "*FIELD data not read"})
        EXPECT_TRUE(Logged(log, message)) << message << "\n" << AllLogged(log);
    EXPECT_FALSE(Logged(log, "Data line not read")) << AllLogged(log);
    const FemModel::AttrTable& attrs = StepAttrs(0);
    // 25 is FEW's value; the 5 of node 17 and the 1 of GONE do not count, since those lines set
    // nothing.
    EXPECT_EQ(attrs.GetFloat("ref_temp"), 25.0);
    EXPECT_EQ(attrs.GetFloat("initial_conditions_temperature_value"), 25.0);
    const auto conditions = Conditions(0);
    ASSERT_EQ(conditions.size(), 3u);
    EXPECT_EQ(TargetName(model, *conditions[0]), "all_nodes");   // 198 of 200 nodes
    EXPECT_EQ(TargetName(model, *conditions[1]), "FEW");
    EXPECT_EQ(conditions[2]->type, 34);
    EXPECT_EQ(attrs.GetInt("initial_conditions_velocity_dir"), 2);

    std::string deck = Write(2);
    // The expected block has no line for ROTATING VELOCITY, node 17 or GONE, while the STRESS and
    // FIELD blocks come back as they were read.
    EXPECT_EQ(Between(deck, "*Initial conditions, type=temperature", "** loading and boundary conditions "),
              (TextLines{"all_nodes, 2.00000000000e+01", "FEW, 2.50000000000e+01", "*Initial Conditions, type=STRESS",
                     "E1, 1., 2.", "E2, 3., 4.", "*Initial Conditions, type=FIELD, variable=1",
                     "*Initial Conditions, type=VELOCITY", "FEW, 2, 3.50000000000e+00"}));
    // The initial temperature makes every step ask for temperatures.
    EXPECT_EQ(Between(deck, "*Static", "*END STEP"),
              (TextLines{"*Output, field", "*Node Output", "U", "*Element Output", "S, E", "*Node Output",
                     "U, NT, RF, CF "}));
    // Written with 0 in place of 2, the same model leaves out the initial velocity.
    deck = Write(0);
    EXPECT_EQ(deck.find("type=VELOCITY"), std::string::npos);
}

TEST_F(StepDeck, TwoStepDeckReadWrittenAndReadAgain)
{
    // The deck covers what Describe tells apart: model data ahead of the steps, attributes such as
    // type and op, uniform and per-node values, and sets generated from node lines.
    ASSERT_TRUE(Read(std::string(BrickModel) + "*Boundary\nLEFT, ENCASTRE\n"
                                               "*Step, name=One\n*Static\n0.1, 1.\n"
                                               "*Boundary, type=VELOCITY, fixed\nHOT, 1, 1, 0.5\n5, 3, 3, 0.1\n"
                                               "6, 3, 3, 0.2\n"
                                               "*Temperature\nHOT, 400.\n5, 300.\n"
                                               "*End Step\n"
                                               "*Step, name=Two\n*Static\n*Boundary, op=NEW\nLEFT, PINNED\n"
                                               "7, 2, 2, -0.5\n8, 2, 2, -0.5\n*Temperature\nHOT, 20.\n*End Step\n"))
        << AllLogged(log);
    const std::string deck = Write(2);
    FemModel again;
    WriteTextFile(dir / "again.inp", deck);
    ASSERT_TRUE(TranslateAbaqusDeck(again, (dir / "again.inp").c_str(), 0, 0)) << AllLogged(log);
    ASSERT_EQ(again.loadSteps.Count(), model.loadSteps.Count());
    for (int step = 0; step < model.loadSteps.Count(); ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(Describe(again, step), Describe(model, step));
        EXPECT_EQ(again.loadSteps[step].name, model.loadSteps[step].name);
    }
}
