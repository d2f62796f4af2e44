/*
 * Checks nodal loads in both directions: D, F, DBLOCK and FBLOCK text read into the conditions of
 * load step 1, and conditions written back as D and F lines. NodalLoads runs the translator's main
 * pass over a text with the nodes already in place, and the tests compare the type, component
 * bits, nodes and values of what it made. The writing test builds its model by hand and compares
 * exact text.
 */
#include "solvers/ansys/AnsysDeckWriter.h"
#include "solvers/ansys/tests/AnsysTestSupport.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace ZTools;
using namespace ZTools::AnsysTest;

namespace {

// The conditions a deck text makes in load step 1 of a model with nodes 1 to 5.
struct NodalLoads {
    /// With `shell`, nodes 4 and 5 carry a native SHELL181 element (which turns too).
    explicit NodalLoads(const std::string& text, bool shell = false)
    {
        read.Open(directory, text);
        for (int id = 1; id <= 5; ++id)
            read.model.AddNode(id, Trivex(id, 0, 0), 0);
        if (shell) {
            FemModel::Elem& elem = read.model.AddNativeElem(9, 0, List<int>{4, 5, 5, 4});
            elem.attrs = std::make_unique<FemModel::AttrTable>();
            elem.attrs->SetInt("native_element_et", 181);
        }
        // Nodes, elements and stage have to be set before the pass: a load on a node the model
        // lacks makes no condition, and the label ALL depends on the elements at the node.
        read.translator->stage = 2;
        read.translator->MainPass(AnsysDeckTranslator::Import);
    }
    // Gives an empty list when the text made no load step 1. The pointers refer to the model
    // inside this object, so it has to outlive them.
    std::vector<const FemModel::BoundCond*> Conditions()
    {
        std::vector<const FemModel::BoundCond*> conditions;
        if (read.model.loadSteps.Count() > 1) {
            for (int id : read.model.loadSteps[1].bcIds)
                conditions.push_back(&read.model.boundConds.Get(id));
        }
        return conditions;
    }
    // Sorted, so that expected lists do not depend on the order in which the set gives its
    // members.
    std::vector<int> Nodes(const FemModel::BoundCond& condition)
    {
        List<int> members;
        read.model.nodeSets.Get(condition.targetId).GetData(members, true);
        std::vector<int> nodes(members.begin(), members.end());
        std::sort(nodes.begin(), nodes.end());
        return nodes;
    }
    // Valid just for a condition with values per node, where setValueList is an index into the
    // set's distributions.
    double NodeValue(const FemModel::BoundCond& condition, int node)
    {
        return read.model.nodeSets.Get(condition.targetId).distributions[condition.setValueList].Get(node);
    }

    // Declared before the reader that uses it, so it is built first and destroyed last.
    DeckDirectory directory;
    DeckRead read;
};

// The type tells the kind of load and where its value comes from: displacements are 1 for values
// per node, 2 for one value and 3 for a table, forces 4, 5 and 6 in the same order. Moments have
// types of their own but reuse the force bits, so MZ is type 8 with bit 4.
struct Made {
    int type;
    std::uint32_t bits;
    std::vector<int> nodes;
    const char* table;
};

struct RunCase {
    const char* name;
    const char* deck;
    std::vector<Made> made;
};

} // namespace

TEST(AnsysNodalLoads, RunsBecomeFewConditions)
{
    // Displacements are grouped by label and value, while forces on several nodes become one
    // condition with values per node, even if equal (type 4); a single loaded node gets the
    // one-value type. In the block case the third record has no value and the fourth lies past the
    // declared count of 3, so neither makes a condition.
    const RunCase cases[] = {
        {"uniform displacement", "D,1,UX,0.0\nD,2,UX,0.0\nd,3,ux,0\n", {{2, 1, {1, 2, 3}, ""}}},
        {"forces keep their values", "F,1,FX,5.0\nF,2,FX,5.0\nF,3,FX,5.0\n", {{4, 1, {1, 2, 3}, ""}}},
        {"one force", "F,4,MZ,5.0\n", {{8, 4, {4}, ""}}},
        {"two labels", "D,1,UX,0\nD,2,UY,0\n", {{2, 1, {1}, ""}, {2, 2, {2}, ""}}},
        // The nodes of one value together: the later line of a node wins.
        {"values of nodes", "D,1,UZ,1\nD,2,UZ,2\nD,1,UZ,3\n", {{2, 4, {2}, ""}, {2, 4, {1}, ""}}},
        {"one table", "D,1,UZ,%T1%\nD,2,UZ,%T1%\n", {{3, 4, {1, 2}, "%T1%"}}},
        {"two tables", "D,1,UZ,%T1%\nD,2,UZ,%T2%\n", {{3, 4, {2}, "%T2%"}, {3, 4, {1}, "%T1%"}}},   // map order
        {"force tables", "F,1,MY,%M%\nF,2,MY,%M%\n", {{9, 2, {1, 2}, "%M%"}}},
        {"unknown node", "D,9,UX,0\n", {}},
        {"unsupported label mixed", "D,1,TEMP,5\nD,2,UX,0\n", {{2, 1, {2}, ""}}},
        {"unsupported label alone", "D,1,TEMP,5\n", {{2, 0, {1}, ""}}},
        {"block",
         "DBLOCK,5,NODE,3\n(1i9,a8,2e20.13)\n        1 UX      0.0000000000000E+00 0.0000000000000E+00\n"
         "        2 UY      0.0000000000000E+00 0.0000000000000E+00\n        3 UZ\n        4 UZ      1.0 0.0\n-1\n",
         {{2, 1, {1}, ""}, {2, 2, {2}, ""}}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        NodalLoads loads(c.deck);
        const auto conditions = loads.Conditions();
        // Has to stop the test on a mismatch, because the loop indexes both lists.
        ASSERT_EQ(conditions.size(), c.made.size());
        for (std::size_t i = 0; i < conditions.size(); ++i) {
            EXPECT_EQ(conditions[i]->type, c.made[i].type);
            EXPECT_EQ(conditions[i]->components, c.made[i].bits);
            EXPECT_EQ(loads.Nodes(*conditions[i]), c.made[i].nodes);
            EXPECT_EQ(conditions[i]->tableName, c.made[i].table);
        }
    }
    // The label ALL: the displacements of a solid's node, the rotations too on a shell's.
    NodalLoads all("D,1,ALL,0\nD,4,ALL,0\n", true);
    std::vector<std::uint32_t> bits;
    for (const FemModel::BoundCond* condition : all.Conditions())
        bits.push_back(condition->components);
    // One condition per component: 1, 2, 4 are UX, UY, UZ and 16, 32, 64 the rotations. Nodes 1
    // and 4 share the first three; node 4, on the shell, is alone in the others.
    EXPECT_EQ(bits, (std::vector<std::uint32_t>{1, 2, 4, 16, 32, 64}));
    EXPECT_EQ(all.Nodes(*all.Conditions()[0]), (std::vector<int>{1, 4}));
    EXPECT_EQ(all.Nodes(*all.Conditions()[3]), (std::vector<int>{4}));

    NodalLoads values("D,1,UZ,1\nD,2,UZ,2\nD,1,UZ,3\n");
    EXPECT_EQ(values.Conditions()[0]->value, 2.0);
    EXPECT_EQ(values.Conditions()[1]->value, 3.0);   // the later line wins
    NodalLoads forces("F,1,FZ,1\nF,2,FZ,2\nF,1,FZ,3\n");
    // Unlike the displacements above, both values sit in one condition: node 1 was given 1 and
    // then 3 and keeps 3, node 2 keeps 2.
    EXPECT_EQ(forces.NodeValue(*forces.Conditions()[0], 1), 3.0);
    EXPECT_EQ(forces.NodeValue(*forces.Conditions()[0], 2), 2.0);
}

TEST(AnsysNodalLoads, RunEndsAndCrackNodes)
{
    // The run ends at the first line that is no D line of four fields; the driver reads it.
    NodalLoads ended("D,1,UX,0\nD,2,UX\nF,3,FY,1\n");
    const auto conditions = ended.Conditions();
    // "D,2,UX" has three fields, so it is read apart from the run: nodes 1 and 2 get a condition
    // each although both are UX.
    ASSERT_EQ(conditions.size(), 3u);
    EXPECT_EQ(ended.Nodes(*conditions[0]), (std::vector<int>{1}));
    EXPECT_EQ(ended.Nodes(*conditions[1]), (std::vector<int>{2}));
    EXPECT_EQ(conditions[2]->type, 5);

    DeckDirectory directory;
    DeckRead read;
    read.Open(directory, "F,3,FX,1\nF,4,FX,1\nFBLOCK,5,NODE,1\n(1i9,a8,2e20.13)\n"
                         "        3 FX      1.0000000000000E+00 0.0000000000000E+00\n-1\n");
    for (int id = 1; id <= 5; ++id)
        read.model.AddNode(id, Trivex(id, 0, 0), 0);
    // Node 3 is made a crack front node before the pass. The F run then leaves it out and keeps
    // node 4, but the FBLOCK record for the same node still makes a condition.
    read.model.NodeSet("all_front_nodes").AddMembers(List<int>{3}, false);
    read.translator->stage = 2;
    read.translator->MainPass(AnsysDeckTranslator::Import);
    const FemModel::LoadStep& step = read.model.loadSteps[1];
    ASSERT_EQ(step.bcIds.Count(), 2);
    List<int> first;
    read.model.nodeSets.Get(read.model.boundConds.Get(step.bcIds[0]).targetId).GetData(first, true);
    EXPECT_EQ(std::vector<int>(first.begin(), first.end()), (std::vector<int>{4}));
    List<int> block;
    read.model.nodeSets.Get(read.model.boundConds.Get(step.bcIds[1]).targetId).GetData(block, true);
    EXPECT_EQ(std::vector<int>(block.begin(), block.end()), (std::vector<int>{3}));
}

TEST(AnsysNodalLoads, WrittenLines)
{
    FemModel model;
    for (int id : {2, 10, 11})
        model.AddNode(id, Trivex(id, 0, 0), 0);
    FemModel::Set& set = model.NodeSet("loaded");
    set.AddMembers(List<int>{10, 2}, true);
    set.distributions.Append(Dict<int, double>());
    // The values name node 11, which is no member of the set, and leave out member 10. Output with
    // values per node follows this table, so it has lines for 2 and 11 and none for 10.
    set.distributions[0].Set(11, 1.5);
    set.distributions[0].Set(2, -0.25);
    // Each condition carries a plain value, a table name and a value list at once, so the type
    // alone decides which of them is written.
    auto condition = [&](int type, std::uint32_t bits) -> FemModel::BoundCond& {
        FemModel::BoundCond& made = model.MakeBcName(type, FemModel::BoundCond::NodeSetTarget, set.id);
        made.components = bits;
        made.value = 0.125;
        made.tableName = "%T%";
        made.fromSetValues = 1;
        made.setValueList = 0;
        return made;
    };
    AnsysOutOptions options;
    std::ostringstream text;
    AnsysDeckWriter writer(text, model, options, AnsysDeckWriter::Analysis);
    writer.WriteDisplacements(condition(2, 1));
    // Bits 4 and 16 are UZ and ROTX; both are written for one node before the next node starts.
    writer.WriteDisplacements(condition(3, 4 | 16));
    writer.WriteDisplacements(condition(1, 2));
    EXPECT_EQ(text.str(), "D,        2, UX,            0.125, 0.0\nD,       10, UX,            0.125, 0.0\n"
                          "D,        2, UZ, %T%\nD,        2, ROTX, %T%\nD,       10, UZ, %T%\nD,       10, ROTX, %T%\n"
                          "D,        2, UY,            -0.25\nD,       11, UY,              1.5\n");
    text.str("");
    writer.WriteForces(condition(5, 1 | 4));
    writer.WriteForces(condition(6, 2));
    writer.WriteForces(condition(4, 1));
    // The members come as 10, 2 here but as 2, 10 in the D lines, and F fields are not padded; the
    // comparison holds both writers to their own layout.
    EXPECT_EQ(text.str(), "F, 10, FX, 0.125\nF, 10, FZ, 0.125\nF, 2, FX, 0.125\nF, 2, FZ, 0.125\n"
                          "F, 10, FY, %T%\nF, 2, FY, %T%\nF, 2, FX, -0.25\nF, 11, FX, 1.5\n");
    FemModel::BoundCond& orphan = condition(2, 1);
    // No set has this id: a condition whose target is gone writes nothing, in either writer.
    orphan.targetId = 999;
    text.str("");
    writer.WriteDisplacements(orphan);
    writer.WriteForces(orphan);
    EXPECT_EQ(text.str(), "");
}
