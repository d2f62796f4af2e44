/*
 * Reads a small hand-written deck, writes the model out, reads that text into a second model and
 * compares the two. The decks are not compared as text, since the writer may lay out the same
 * model differently; Summary reduces each model to sorted lines instead, and those must be equal.
 * BarNodes and kMain supply the two input files, the second including the first by name, so both
 * must be in the directory before the read. The written deck is also checked against the line and
 * number limits.
 */
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/tests/AbaqusTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace ZTools;
using AbaqusTest::AllLogged;
using AbaqusTest::Lines;

namespace {

// A bar of one 20-node brick and one 10-node tetrahedron in a part placed by
// an instance, nodes in an included file, two materials, and two steps of
// displacements, forces and pressures.
std::string BarNodes()
{
    std::string text = "*Node\n";
    // Corners 1 to 8 come first, then the mid-edge nodes: 9 to 12 around z = 0, 13 to 16 around z
    // = 4, and 17 to 20 halfway up at z = 2. The element line in kMain relies on this order.
    const double brick[20][3] = {{0, 0, 0},   {1, 0, 0},   {1, 1, 0},   {0, 1, 0},   {0, 0, 4},   {1, 0, 4},
                                 {1, 1, 4},   {0, 1, 4},   {.5, 0, 0},  {1, .5, 0},  {.5, 1, 0},  {0, .5, 0},
                                 {.5, 0, 4},  {1, .5, 4},  {.5, 1, 4},  {0, .5, 4},  {0, 0, 2},   {1, 0, 2},
                                 {1, 1, 2},   {0, 1, 2}};
    for (int i = 0; i < 20; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "%d, %g, %g, %g\n", i + 1, brick[i][0], brick[i][1], brick[i][2]);
        text += line;
    }
    // Nodes for the tetrahedron on the brick's top face: 21 is its apex, and 22 to 25 are
    // midpoints of edges. Node 23, for example, lies at (.5, .5, 4), halfway between 6 and 8. The
    // other five of its ten nodes are shared with the brick.
    text += "21, 0, 0, 5\n22, .5, 0, 4.5\n23, .5, .5, 4\n24, 0, .5, 4.5\n25, 0, 0, 4.5\n";
    return text;
}

// Sets are defined inside the part but loaded from the steps through the instance name, as in
// I1.FIXED, so the read has to resolve the prefix. The instance is also moved by (1, 2, 3). FIXED,
// generated from 1 to 4 by 1, holds nodes 1, 2, 3 and 4.
const char* const kMain = "*Heading\nround trip bar\n"
                          "*Part, name=Bar\n"
                          "*Include, input=bar_nodes.inp\n"
                          "*Element, type=C3D20R, elset=BRICKS\n"
                          "1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,\n16, 17, 18, 19, 20\n"
                          "*Element, type=C3D10, elset=TETS\n2, 5, 6, 8, 21, 13, 23, 16, 25, 22, 24\n"
                          "*Nset, nset=FIXED, generate\n1, 4, 1\n"
                          "*Nset, nset=TOP\n5, 6, 7, 8\n"
                          "*Elset, elset=BOTH, generate\n1, 2, 1\n"
                          "*Solid Section, elset=BRICKS, material=Steel\n"
                          "*Solid Section, elset=TETS, material=Alu\n"
                          "*End Part\n"
                          "*Assembly, name=A\n"
                          "*Instance, name=I1, part=Bar\n1., 2., 3.\n*End Instance\n"
                          "*End Assembly\n"
                          "*Material, name=Steel\n*Elastic\n200000., 0.3\n*Density\n7.85e-9\n"
                          "*Material, name=Alu\n*Elastic\n70000., 0.33\n"
                          "*Step\n*Static\n"
                          "*Boundary\nI1.FIXED, 1, 3\n"
                          "*Cload\nI1.5, 2, 10.\nI1.6, 2, 12.5\n"
                          "*Dload\nI1.BRICKS, P2, 5.0\n"
                          "*End Step\n"
                          "*Step\n*Static\n"
                          "*Cload, op=NEW\nI1.TOP, 1, 7.\n"
                          "*Dload\nI1.BRICKS, P1, -3.0\n"
                          "*End Step\n";

std::string Number(double value)
{
    char text[32];
    // Nine significant digits hide the last-digit rounding of a trip through text, while a real
    // change such as 12.5 to 12.6 still shows.
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// A text of what a read model holds, in a fixed order: nodes, elements,
// named sets (not the ones a reader names after its own counters), materials
// and the conditions of every step with what they act on.
std::string Summary(const FemModel& model)
{
    std::vector<std::string> lines;
    for (auto node : model.nodes)
        lines.push_back("node " + std::to_string(node.key) + " " + Number(node.value.position.x) + " " +
                        Number(node.value.position.y) + " " + Number(node.value.position.z));
    for (auto elem : model.elems) {
        // Nodes stay in element order, since a changed order would describe a different element;
        // only whole lines are sorted later.
        std::string line = "elem " + std::to_string(elem.key) + " type " + std::to_string(elem.value.type);
        for (int i = 0; i < elem.value.nodes.Count(); ++i)
            line += " " + std::to_string(elem.value.nodes[i]);
        lines.push_back(line);
    }
    // rfind with position 0 matches only at the start, so "force_1" is left out but "my_force_1"
    // is kept.
    const auto generated = [](const String& name) {
        const std::string text = name.CStr();
        return text.rfind("force_", 0) == 0 || text.rfind("disp_", 0) == 0 || text.rfind("fes_", 0) == 0;
    };
    // Members counted as listed: a whole-model set read back as a plain set
    // of every node holds the same nodes.
    const auto count = [](const FemModel::Set& set) {
        List<int> members;
        set.GetData(members, true);
        return std::to_string(members.Count());
    };
    for (auto set : model.nodeSets) {
        if (!generated(set.value.name))
            lines.push_back(std::string("nset ") + set.value.name.CStr() + " " + count(set.value));
    }
    for (auto set : model.elemSets) {
        if (!generated(set.value.name))
            lines.push_back(std::string("elset ") + set.value.name.CStr() + " " + count(set.value));
    }
    // Only the name and one elastic modulus are compared; a difference in density would not show
    // here.
    for (auto material : model.materials) {
        FemModel::MatProps copy = material.value;
        lines.push_back(std::string("material ") + copy.name.CStr() + " " +
                        Number(copy.Value(FemModel::MatProps::ElasticModulus, 0, 0.0)));
    }
    std::vector<std::string> conditions;
    // Entry 0 is not one of the deck's steps: two *Step blocks give a count of 3, so the loop runs
    // over 1 and 2.
    for (int step = 1; step < model.loadSteps.Count(); ++step) {
        const FemModel::LoadStep& loadStep = model.loadSteps[step];
        for (int i = 0; i < loadStep.bcIds.Count(); ++i) {
            const FemModel::BoundCond& condition = model.boundConds.Get(loadStep.bcIds[i]);
            std::string line = "step " + std::to_string(step) + " type " + std::to_string(condition.type) +
                               " components " + std::to_string(condition.components) + " value " +
                               Number(condition.value);
            // Conditions on other kinds of target get a null table and are summarised without
            // members. Target ids are left out of the line too, so sets numbered differently in
            // the second model do not count as a change.
            const Dict<int, Fem::Set>* table = condition.targetKind == FemModel::BoundCond::NodeSetTarget ? &model.nodeSets
                                               : condition.targetKind == FemModel::BoundCond::SurfSetTarget
                                                   ? &model.surfSets
                                                   : nullptr;
            if (table && table->Contains(condition.targetId)) {
                const FemModel::Set& set = table->Get(condition.targetId);
                List<int> members;
                set.GetData(members, true);
                // The order in which a set lists its members carries no meaning here, so it must
                // not make two lines differ.
                std::sort(members.begin(), members.end());
                for (int m = 0; m < members.Count(); ++m) {
                    line += " " + std::to_string(members[m]);
                    // A member with a value of its own is written as id=value, such as 6=12.5. The
                    // list index is checked at both ends before it is used.
                    if (condition.fromSetValues && condition.setValueList >= 0 &&
                        condition.setValueList < set.distributions.Count())
                        line += "=" + Number(set.distributions[condition.setValueList].Get(members[m]));
                }
            }
            conditions.push_back(line);
        }
    }
    // Table order may differ between the models, so it is sorted away. Duplicates stay, which
    // means a condition written twice still makes the texts differ.
    std::sort(lines.begin(), lines.end());
    std::sort(conditions.begin(), conditions.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    for (const std::string& line : conditions)
        text += line + "\n";
    return text;
}

} // namespace

TEST(AbaqusRoundTrip, HandWrittenDeckReadsBackTheSame)
{
    TempDirectory dir;
    WriteTextFile(dir / "bar_nodes.inp", BarNodes());
    WriteTextFile(dir / "bar.inp", kMain);
    LogCapture log;
    FemModel first;
    ASSERT_TRUE(TranslateAbaqusDeck(first, (dir / "bar.inp").c_str(), 0, 0)) << AllLogged(log);
    ASSERT_EQ(first.elems.Count(), 2);
    // Two steps and the entry before them, which Summary skips.
    ASSERT_EQ(first.loadSteps.Count(), 3);
    ASSERT_EQ(first.materials.Count(), 2);

    const std::string deck = AbaqusTest::WrittenDeck(first, 2);
    // The solver reads at most 16 entries a data line and 20 characters a number.
    for (const std::string& line : Lines(deck)) {
        if (line.empty() || line[0] == '*')
            continue;
        SCOPED_TRACE(line);
        // Sixteen entries have 15 commas between them; the sixteenth allows for a trailing comma
        // on a line that continues.
        EXPECT_LE(std::count(line.begin(), line.end(), ','), 16);
        // Walks the fields between commas. Without a further comma, find gives npos and min cuts
        // it to the line's length, so the last field is measured too and the loop ends. In "1,
        // 2.5" the fields measure 1 and 4, the second with its blank.
        std::size_t start = 0;
        while (start < line.size()) {
            const std::size_t end = std::min(line.find(',', start), line.size());
            EXPECT_LE(end - start, 20u + 1u);   // one blank after the comma
            start = end + 1;
        }
    }
    WriteTextFile(dir / "again.inp", deck);
    FemModel second;
    ASSERT_TRUE(TranslateAbaqusDeck(second, (dir / "again.inp").c_str(), 0, 0)) << AllLogged(log);
    EXPECT_EQ(Summary(second), Summary(first)) << deck;
}
