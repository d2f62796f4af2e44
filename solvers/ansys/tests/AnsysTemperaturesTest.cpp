#include "solvers/ansys/AnsysDeckWriter.h"
#include "solvers/ansys/tests/AnsysTestSupport.h"

#include "base/FileIterator.h"

#include <cfloat>
#include <sstream>
#include <string>
#include <vector>

using namespace ZTools;
using namespace ZTools::AnsysTest;

namespace {

// A deck text read in the solution of a model: a quadratic brick (element
// 12, nodes 1 to 20) and node 30 on no element.
struct Temperatures {
    explicit Temperatures(const std::string& text, double time = -1.0)
    {
        read.Open(directory, text);
        FemModel& model = read.model;
        for (int id = 1; id <= 20; ++id)
            model.AddNode(id, Trivex(id, 0, 0), 0);
        model.AddNode(30, Trivex(0, 0, 0), 0);
        List<int> nodes;
        for (int id = 1; id <= 20; ++id)
            nodes.Append(id);
        model.AddElem(12, 0, FemModel::ElemBrick20, nodes);
        read.translator->stage = 2;
        read.translator->currentTime = time;
        List<List<double>> timeNode = {{0.0, 1.0, 2.0}, {3.0, 10.0, 20.0, 40.0}};
        read.translator->tableData.Set("%TN%", timeNode);
        read.translator->tableKinds.Set("%TN%", 1);
        read.translator->tableKinds.Set("%T3%", 3);
        read.translator->MainPass(AnsysDeckTranslator::Import);
    }
    std::vector<const FemModel::BoundCond*> Conditions()
    {
        std::vector<const FemModel::BoundCond*> conditions;
        for (int id : read.model.loadSteps[read.translator->loadStep].bcIds)
            conditions.push_back(&read.model.boundConds.Get(id));
        return conditions;
    }
    const Dict<int, double>& Values(const FemModel::BoundCond& condition)
    {
        return read.model.nodeSets.Get(condition.targetId).distributions[condition.setValueList];
    }
    bool NonZero()
    {
        const FemModel::LoadStep& step = read.model.loadSteps[read.translator->loadStep];
        return step.attrs && step.attrs->Has("has_nonzero_temp");
    }

    DeckDirectory directory;
    DeckRead read;
};

} // namespace

TEST(AnsysTemperatures, NodalRuns)
{
    struct RunCase {
        const char* name;
        const char* deck;
        int type;
        double value;
        const char* table;
    };
    const RunCase cases[] = {
        {"all nodes", "BF,ALL,TEMP,70\nBF,1,TEMP,20\n", 17, 70.0, ""},
        // One value on some of the nodes stays on those nodes.
        {"equal values", "BF,1,TEMP,20.0\nBF,2,TEMP,20.0\nbf,3,temp,20\n", 16, 1.0, ""},
        {"one table", "BF,1,TEMP,%T3%\nBF,2,TEMP,%T3%\n", 18, 0.0, "%T3%"},
        {"block", "BFBLOCK,5,TEMP,2\n(i9,e20.12)\n        1  20.000000000000\n        2  20.000000000000\nBF,END\n",
         16, 1.0, ""},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        Temperatures read(c.deck);
        const auto conditions = read.Conditions();
        ASSERT_GE(conditions.size(), 1u);
        EXPECT_EQ(conditions[0]->type, c.type);
        // Temperatures of some nodes are held on a set of those nodes.
        const FemModel::Set& set = read.read.model.nodeSets.Get(conditions[0]->targetId);
        EXPECT_EQ(set.name == "all_nodes", c.type != 16) << set.name.CStr();
        EXPECT_EQ(conditions[0]->value, c.value);
        EXPECT_EQ(conditions[0]->tableName, c.table);
        EXPECT_TRUE(read.NonZero());
    }
    // The line after an all-nodes BF starts a run of its own.
    Temperatures all("BF,ALL,TEMP,70\nBF,1,TEMP,20\n");
    EXPECT_EQ(all.Conditions().size(), 2u);
}

TEST(AnsysTemperatures, PerNodeValuesTablesAndMidsideNodes)
{
    // Corners 1, 2 and 5 of the brick: the mid-side node of edge 1-2 gets their mean.
    Temperatures mixed("BF,1,TEMP,20.0\nBF,2,TEMP,20.0\nBF,5,TEMP,25.0\nBF,99,TEMP,1\n");
    auto conditions = mixed.Conditions();
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0]->type, 16);
    const Dict<int, double>& values = mixed.Values(*conditions[0]);
    EXPECT_EQ(values.Count(), 5);
    EXPECT_EQ(values.Get(9), 20.0);    // edge 1-2
    EXPECT_EQ(values.Get(17), 22.5);   // edge 1-5
    EXPECT_FALSE(values.Contains(99));

    // A time-and-node table at time 1.5: the mean of the two columns around it
    // (row 0 the times, then a row per node led by its id).
    Temperatures table("BF,3,TEMP,%TN%\nBF,4,TEMP,%TN%\n", 1.5);
    conditions = table.Conditions();
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0]->type, 16);
    EXPECT_EQ(table.Values(*conditions[0]).Get(3), 15.0);
    EXPECT_FALSE(table.Values(*conditions[0]).Contains(4));   // no row: kept as a table entry, dropped

    // A run holding a table entry fills no mid-side node.
    Temperatures noFill("BF,1,TEMP,20.0\nBF,2,TEMP,%T3%\n");
    conditions = noFill.Conditions();
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(noFill.Values(*conditions[0]).Count(), 1);

    LogCapture log;
    Temperatures labels("BF,1,HGEN,5\nBFBLOCK,5,HGEN,1\n");
    EXPECT_EQ(log.Count("BF type HGEN not processed"), 1);
    EXPECT_EQ(log.Count("BFBLOCK type HGEN not supported "), 1);
    // Nodes the deck does not name cannot be loaded: refused, naming the line.
    for (const char* deck : {"BF,P51X,TEMP,5\n", "BF,HOT,TEMP,5\n"}) {
        SCOPED_TRACE(deck);
        try {
            Temperatures refused(deck);
            ADD_FAILURE() << "read";
        } catch (const FileIterator::NumValuesExc& error) {
            EXPECT_NE(std::string(error.what()).find(", line 1: "), std::string::npos) << error.what();
        }
    }
}

TEST(AnsysTemperatures, ElementRuns)
{
    Temperatures one("BFE,12,TEMP,1,300\n");
    auto conditions = one.Conditions();
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0]->type, 16);   // the element's only line: all its nodes, and no other
    EXPECT_EQ(one.Values(*conditions[0]).Count(), 20);
    EXPECT_EQ(one.Values(*conditions[0]).Get(20), 300.0);
    EXPECT_FALSE(one.Values(*conditions[0]).Contains(30));

    Temperatures two("BFE,12,TEMP,1,300\nBFE,12,TEMP,2,310\nBFE,ALL,TEMP,1,5\nBFE,12,TEMP,9,320\n");
    conditions = two.Conditions();
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0]->type, 16);
    const Dict<int, double>& values = two.Values(*conditions[0]);
    EXPECT_EQ(values.Count(), 3);
    EXPECT_EQ(values.Get(1), 300.0);
    EXPECT_EQ(values.Get(2), 310.0);

    Temperatures block("BFEBLOCK,3,TEMP,1\n(2i9,e20.12)\n12,1,%T3%\n-1\n");
    conditions = block.Conditions();
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0]->type, 18);
    EXPECT_EQ(conditions[0]->tableName, "%T3%");
}

TEST(AnsysTemperatures, UniformTemperaturesReadAndWritten)
{
    Temperatures tiny("BFUNIF,TEMP,_TINY\n");
    auto conditions = tiny.Conditions();
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0]->value, DBL_MIN);
    EXPECT_EQ(conditions[0]->attrs->GetFloat("bf_unif_temp"), DBL_MIN);
    Temperatures zero("BFUNIF,TEMP,0\nBFUNIF,TEMP,0\n");
    EXPECT_EQ(zero.Conditions().size(), 1u);   // a later BFUNIF replaces the one before
    EXPECT_FALSE(zero.NonZero());

    FemModel& model = tiny.read.model;
    AnsysOutOptions options;
    std::ostringstream text;
    AnsysDeckWriter writer(text, model, options, AnsysDeckWriter::Analysis);
    writer.loadStep = 1;
    writer.WriteUniformTemperature(*conditions[0]);
    // BFUNIF stays BFUNIF: as BF on all nodes it would replace the nodes' own temperatures.
    FemModel::BoundCond unif = *conditions[0];
    unif.value = 20.0;
    writer.WriteUniformTemperature(unif);
    FemModel::BoundCond fifty = *conditions[0];
    fifty.attrs.reset();
    fifty.value = 50.0;
    writer.WriteUniformTemperature(fifty);
    model.AddLoadStep().attrs.Ensure();
    writer.loadStep = 2;
    writer.WriteUniformTemperature(fifty);
    model.loadSteps[2].attrs->SetString("delete_bodyforce", "all,all,all");
    writer.WriteUniformTemperature(fifty);
    EXPECT_EQ(text.str(), "BFUNIF, TEMP, _TINY\nBFUNIF,TEMP,20\nBF,all,TEMP,50\nbfdele,all,all\nbfedele,all,all\nBF,all,TEMP,50\n"
                          "BF,all,TEMP,50\n");
}
