/*
 * These tests pin down how FemResults stores, finds, copies, merges and extracts results. A value
 * is found by an entity id, an integer entity kind, a quantity and a ResultsId made of a load step
 * and a sub-step. AddValue fills the result tables and the first and last sub-step tables
 * together, and lookups with sub-step -1 depend on the latter. Other tables, such as uniformTemps,
 * tempSources and pendingSubSteps, are public and are set directly here, without going through
 * AddValue.
 */
#include "base/ExceptBase.h"
#include "femodel/FemResults.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ZTools;

namespace {

constexpr auto Temp = FemResults::Temperature;
constexpr auto Disp = FemResults::Displacement;

// Copies the list into a std::vector so that a whole list, order included, can be compared with
// one EXPECT_EQ.
template <class T>
std::vector<T> Items(const List<T>& list)
{
    return std::vector<T>(list.begin(), list.end());
}

} // namespace

// The return value of AddValue tells a new key from a replaced one: true for the first 10.0, false
// when 20.0 takes its place. The count stays at 1, so a repeated key must not leave a second entry
// behind.
TEST(FemResults, RepeatedKeyKeepsTheSecondValue)
{
    FemResults results;
    EXPECT_TRUE(results.AddValue(3, 0, Temp, 10.0, ResultsId{1, 1}));
    EXPECT_FALSE(results.AddValue(3, 0, Temp, 20.0, ResultsId{1, 1}));
    EXPECT_EQ(results.nodalResults.Count(), 1);
    EXPECT_EQ(results.ScalarValue(3, 0, Temp, ResultsId{1, 1}), 20.0);
    // The same key among the element values is another value.
    EXPECT_TRUE(results.AddValue(3, 1, Temp, 30.0, ResultsId{1, 1}));
    EXPECT_EQ(results.ScalarValue(3, 0, Temp, ResultsId{1, 1}), 20.0);
    EXPECT_EQ(results.ScalarValue(3, 1, Temp, ResultsId{1, 1}), 30.0);
}

TEST(FemResults, ManyValuesSpanPoolBlocks)
{
    FemResults results;
    // One value more than 1000 forces a second block. The halves are exact in binary, so comparing
    // doubles for equality is sound here.
    for (int node = 1; node <= 1001; ++node)
        results.AddValue(node, 0, Temp, node * 0.5, ResultsId{1, 0});
    EXPECT_EQ(results.scalarPool.BlockCount(), 2);
    // Each kind of value has its own pool, and a pool that has received nothing holds no block.
    EXPECT_EQ(results.vectorPool.BlockCount(), 0);
    for (int node = 1; node <= 1001; ++node)
        ASSERT_EQ(results.ScalarValue(node, 0, Temp, ResultsId{1, 0}), node * 0.5) << node;
}

TEST(FemResults, SubStepBookkeeping)
{
    FemResults results;
    results.AddValue(1, 0, Disp, Trivex(1, 0, 0), ResultsId{5, 2});
    results.AddValue(1, 0, Disp, Trivex(3, 0, 0), ResultsId{5, 3});
    // Sub-step -1 means the last known sub-step of the load step, here 3 out of 2 and 3. An
    // explicit sub-step passes through unchanged.
    EXPECT_EQ(results.NormalizeId(ResultsId{5, -1}), (ResultsId{5, 3}));
    EXPECT_EQ(results.NormalizeId(ResultsId{5, 2}), (ResultsId{5, 2}));
    EXPECT_EQ(results.firstSubStep.Get(5), 2);
    EXPECT_EQ(results.VectorValue(1, 0, Disp, ResultsId{5, -1}), Trivex(3, 0, 0));

    // Out of order: first and last still the extremes.
    for (int subStep : {3, 1, 2})
        results.AddValue(1, 0, Temp, 1.0, ResultsId{6, subStep});
    // The last one added was 2, so tables that merely remembered the first and latest arrival
    // would give 3 and 2 instead of 1 and 3.
    EXPECT_EQ(results.firstSubStep.Get(6), 1);
    EXPECT_EQ(results.lastSubStep.Get(6), 3);

    // Sub-step -1 stands for itself until an explicit sub-step arrives, and
    // never enters the first sub-step table.
    results.AddValue(2, 0, Temp, 7.0, ResultsId{7, -1});
    EXPECT_FALSE(results.firstSubStep.Contains(7));
    EXPECT_TRUE(results.HasValue(2, 0, Temp, ResultsId{7, -1}));
    EXPECT_EQ(results.ScalarValue(2, 0, Temp, ResultsId{7, -1}), 7.0);
    results.AddValue(2, 0, Temp, 8.0, ResultsId{7, 4});
    EXPECT_EQ(results.NormalizeId(ResultsId{7, -1}), (ResultsId{7, 4}));
    EXPECT_EQ(results.firstSubStep.Get(7), 4);
    // The 7.0 was stored under -1 itself. Now that sub-step 4 exists, -1 resolves to 4 and the
    // lookup gives 8.0, so adding an explicit sub-step changes what the same request returns.
    EXPECT_EQ(results.ScalarValue(2, 0, Temp, ResultsId{7, -1}), 8.0);

    EXPECT_EQ(results.LastLoadStep(), 7);
    EXPECT_EQ(FemResults().LastLoadStep(), -1);
    // A load step without any sub-step cannot resolve -1, so NormalizeId throws. HasValue must
    // answer false for the same id, which lets callers ask first without catching anything.
    EXPECT_THROW(results.NormalizeId(ResultsId{9, -1}), LookupError);
    EXPECT_FALSE(results.HasValue(1, 0, Disp, ResultsId{9, -1}));
    EXPECT_FALSE(results.HasValue(1, 0, Disp, ResultsId{9, 0}));
}

TEST(FemResults, LookupsOfMissingOrOtherKindsThrow)
{
    FemResults results;
    results.AddValue(1, 0, Disp, Trivex(1, 2, 3), ResultsId{1, 1});
    // The key exists but holds a vector. Asking with the getter of another kind is treated like a
    // missing value, not converted.
    EXPECT_THROW(results.ScalarValue(1, 0, Disp, ResultsId{1, 1}), LookupError);
    EXPECT_THROW(results.VectorValue(2, 0, Disp, ResultsId{1, 1}), LookupError);
    // Step 2 is unknown, so here it is the -1 that cannot be resolved; callers see the same
    // exception type as for a missing node.
    EXPECT_THROW(results.VectorValue(1, 0, Disp, ResultsId{2, -1}), LookupError);
    // Labels belong to list values. A single value throws, whereas a list stored without labels
    // gives an empty label list.
    EXPECT_THROW(results.ListLabels(1, 0, Disp, ResultsId{1, 1}), LookupError);
}

TEST(FemResults, PendingSubSteps)
{
    FemResults results;
    results.pendingSubSteps.Set(ResultsId{2, 3}, 0.0);
    results.pendingSubSteps.Set(ResultsId{2, 0}, 0.0);
    struct Case {
        FemResults::ResultsType type;
        ResultsId id;
        bool pending;
    };
    // An entry in the table is not enough: the quantity counts too, as the Voltage row shows with
    // the same id as the first row.
    const Case cases[] = {
        {Disp, {2, 3}, true},
        {FemResults::Voltage, {2, 3}, false},
        {Disp, {2, 0}, false},  // sub-step 0 is never pending
        {Disp, {2, -1}, false}, // not normalised
        {Disp, {2, 4}, false},
    };
    for (const Case& c : cases) {
        // Names the failing row, since all rows share one EXPECT line.
        SCOPED_TRACE(testing::Message() << c.type << " (" << c.id.step << ", " << c.id.subStep << ")");
        EXPECT_EQ(results.IsPendingSubStep(1, c.type, c.id), c.pending);
    }
    results.ClearPendingSubStep(ResultsId{2, 3});
    EXPECT_FALSE(results.IsPendingSubStep(0, Disp, ResultsId{2, 3}));
}

TEST(FemResults, UniformTemperaturesAndTemperatureSources)
{
    FemResults results;
    results.AddValue(1, 0, Temp, 100.0, ResultsId{1, 2});
    results.AddValue(2, 0, Temp, 200.0, ResultsId{1, 2});
    // The displacements make steps 3 and 4 known with last sub-step 1, which the later lookups
    // with -1 need. Neither step has temperatures of its own.
    results.AddValue(1, 0, Disp, Trivex(), ResultsId{3, 1});
    results.AddValue(1, 0, Disp, Trivex(), ResultsId{4, 1});

    // Load step 3 takes over the temperatures of the last sub-step of step 1.
    results.tempSources.Set(ResultsId{3, 1}, ResultsId{1, -1});
    EXPECT_TRUE(results.HasValue(2, 0, Temp, ResultsId{3, 1}));
    // The path is {3, 1} to its source {1, -1}, which resolves to {1, 2}, where node 2 has 200.0.
    // The source itself may therefore be given with -1.
    EXPECT_EQ(results.ScalarValue(2, 0, Temp, ResultsId{3, 1}), 200.0);
    EXPECT_FALSE(results.HasValue(9, 0, Temp, ResultsId{3, 1}));
    EXPECT_TRUE(results.HasTemperatureSource(ResultsId{3, -1}));
    // The source comes back as it was set, with -1 unresolved. The pair {-1, -1} means that there
    // is none.
    EXPECT_EQ(results.TemperatureSource(ResultsId{3, 1}), (ResultsId{1, -1}));
    EXPECT_EQ(results.TemperatureSource(ResultsId{4, 1}), (ResultsId{-1, -1}));

    // A uniform temperature answers for every node.
    results.uniformTemps.Set(ResultsId{4, 1}, 55.0);
    EXPECT_TRUE(results.HasValue(12345, 0, Temp, ResultsId{4, -1}));
    EXPECT_EQ(results.ScalarValue(12345, 0, Temp, ResultsId{4, -1}), 55.0);
    EXPECT_TRUE(results.HasUniformTemperature(ResultsId{4, 1}));
    EXPECT_EQ(results.UniformTemperature(ResultsId{4, -1}), 55.0);
    // Without an entry the answer is 0.0, which could also be a real temperature;
    // HasUniformTemperature tells the two apart.
    EXPECT_EQ(results.UniformTemperature(ResultsId{3, 1}), 0.0);
    EXPECT_FALSE(results.HasUniformTemperature(ResultsId{8, -1}));
    // Other quantities do not follow the temperature rules.
    EXPECT_FALSE(results.HasValue(12345, 0, Disp, ResultsId{4, 1}));

    // Source chains that run in a circle end.
    results.uniformTemps.Remove(ResultsId{4, 1});
    results.tempSources.Set(ResultsId{3, 1}, ResultsId{4, 1});
    results.tempSources.Set(ResultsId{4, 1}, ResultsId{3, 1});
    EXPECT_FALSE(results.HasValue(1, 0, Temp, ResultsId{3, 1}));
    EXPECT_THROW(results.ScalarValue(1, 0, Temp, ResultsId{4, 1}), LookupError);
    // The shortest circle is an id that names itself as its source.
    results.tempSources.Set(ResultsId{4, 1}, ResultsId{4, 1});
    EXPECT_FALSE(results.HasValue(1, 0, Temp, ResultsId{4, 1}));
}

TEST(FemResults, TypesListsAndLabels)
{
    FemResults results;
    // Adding the same type twice must leave one entry. Types are kept per entity kind, so Disp
    // under 0 is not found under 1.
    results.AddType(Disp, 0);
    results.AddType(Disp, 0);
    results.AddType(FemResults::ElemStress, 1);
    EXPECT_EQ(results.nodalTypes.Count(), 1);
    EXPECT_TRUE(results.HasType(Disp, 0));
    EXPECT_FALSE(results.HasType(Disp, 1));
    EXPECT_TRUE(results.HasType(FemResults::ElemStress, 1));
    EXPECT_FALSE(results.HasType(FemResults::ElemStress, 2));
    EXPECT_EQ(results.Types(true).Count(), 1);

    const List<ColTensor> stresses{ColTensor(1, 2, 3, 4, 5, 6), ColTensor()};
    // Labels run parallel to the values: label 11 at index 1 goes with the second tensor. In the
    // first tensor the sixth component is Xz, hence the 6.0 below.
    results.AddValue(8, 1, FemResults::ElemStress, stresses, List<int>{10, 11}, ResultsId{1, 1});
    results.AddValue(8, 1, FemResults::ElasticSed, List<double>{0.5}, ResultsId{1, 1});
    results.AddValue(8, 1, FemResults::Stress, ColTensor(1, 1, 1, 0, 0, 0), ResultsId{1, 1});
    EXPECT_TRUE(results.IsListValue(8, 1, FemResults::ElemStress, ResultsId{1, -1}));
    EXPECT_TRUE(results.IsListValue(8, 1, FemResults::ElasticSed, ResultsId{1, 1}));
    EXPECT_FALSE(results.IsListValue(8, 1, FemResults::Stress, ResultsId{1, 1}));
    EXPECT_FALSE(results.IsListValue(8, 2, FemResults::ElemStress, ResultsId{1, 1}));
    EXPECT_EQ(results.TensorListValues(8, 1, FemResults::ElemStress, ResultsId{1, 1})[0].Xz(), 6.0);
    EXPECT_EQ(results.ListLabels(8, 1, FemResults::ElemStress, ResultsId{1, 1})[1], 11);
    EXPECT_EQ(results.ListLabels(8, 1, FemResults::ElasticSed, ResultsId{1, 1}).Count(), 0);
    EXPECT_EQ(results.TensorValue(8, 1, FemResults::Stress, ResultsId{1, 1}).Yy(), 1.0);

    results.AddValue(4, 1, FemResults::ElemStress, stresses, ResultsId{2, 1});
    results.AddValue(8, 1, FemResults::ElemStress, stresses, ResultsId{2, 1});
    // Element 8 has stresses in steps 1 and 2 but must be listed once. The ids are sorted before
    // comparing so that the test does not depend on the order in which they are returned.
    List<int> ids = results.EntityIds(1, FemResults::ElemStress);
    ids.Sort([](const int* a, const int* b) { return *a - *b; });
    EXPECT_EQ(Items(ids), (std::vector<int>{4, 8}));
}

TEST(FemResults, CopyIsIndependent)
{
    // Held by pointer so that the original can be destroyed before the copy is read. A copy that
    // still pointed at the original's records would then read freed memory.
    auto original = std::make_unique<FemResults>();
    original->AddValue(1, 0, Disp, Trivex(1, 2, 3), ResultsId{1, 1});
    original->AddValue(2, 1, FemResults::ElasticSed, List<double>{1, 2}, ResultsId{1, 1});
    original->AddType(Disp, 0);
    original->stepTimes.Set(ResultsId{1, 1}, 0.5);
    FemResults copy(*original);
    original.reset();
    EXPECT_EQ(copy.VectorValue(1, 0, Disp, ResultsId{1, -1}), Trivex(1, 2, 3));
    EXPECT_EQ(Items(copy.ScalarListValues(2, 1, FemResults::ElasticSed, ResultsId{1, 1})),
              (std::vector<double>{1, 2}));
    EXPECT_EQ(copy.nodalTypes.Count(), 1);
    EXPECT_EQ(copy.stepTimes.Get(ResultsId{1, 1}), 0.5);
    EXPECT_EQ(copy.lastSubStep.Get(1), 1);

    FemResults other;
    other.AddValue(5, 0, Temp, 1.0, ResultsId{3, 0});
    other = copy;
    // Assignment replaces the former content instead of adding to it: the value of node 5 is gone
    // and only the one nodal value of the copy remains.
    EXPECT_FALSE(other.HasValue(5, 0, Temp, ResultsId{3, 0}));
    EXPECT_EQ(other.nodalResults.Count(), 1);
}

TEST(FemResults, MergeAddsAndReplaces)
{
    FemResults target;
    FemResults source;
    for (int subStep = 1; subStep <= 3; ++subStep)
        target.AddValue(1, 0, Temp, subStep, ResultsId{5, subStep});
    // The ranges overlap on purpose: the target has sub-steps 1 to 3 with values 1, 2, 3 and the
    // source has 2 to 4 with 20, 30, 40. Where both have a value the source wins, so the merged
    // values are 1, 20, 30, 40.
    for (int subStep = 2; subStep <= 4; ++subStep)
        source.AddValue(1, 0, Temp, 10.0 * subStep, ResultsId{5, subStep});
    target.AddType(Temp, 0);
    source.AddType(Disp, 0);
    source.AddType(Temp, 0);
    source.uniformTemps.Set(ResultsId{6, 1}, 20.0);
    source.stepTimes.Set(ResultsId{5, 4}, 4.0);

    target.Merge(source);
    EXPECT_EQ(target.firstSubStep.Get(5), 1);
    EXPECT_EQ(target.lastSubStep.Get(5), 4);
    EXPECT_EQ(target.ScalarValue(1, 0, Temp, ResultsId{5, 1}), 1.0);
    EXPECT_EQ(target.ScalarValue(1, 0, Temp, ResultsId{5, 2}), 20.0);
    EXPECT_EQ(target.ScalarValue(1, 0, Temp, ResultsId{5, -1}), 40.0);
    // The target's own types keep their place and only new ones are appended, so Temp is not
    // repeated.
    EXPECT_EQ(Items(target.nodalTypes), (std::vector<FemResults::ResultsType>{Temp, Disp}));
    EXPECT_EQ(target.uniformTemps.Get(ResultsId{6, 1}), 20.0);
    EXPECT_EQ(target.stepTimes.Get(ResultsId{5, 4}), 4.0);

    target.Merge(target); // merging with itself changes nothing
    EXPECT_EQ(target.nodalResults.Count(), 4);
}

TEST(FemResults, ExtractKeepsMappedValuesAndEveryPerSetTable)
{
    FemResults results;
    results.AddValue(1, 0, Disp, Trivex(1, 0, 0), ResultsId{1, 1});
    results.AddValue(2, 0, Disp, Trivex(2, 0, 0), ResultsId{1, 1});
    results.AddValue(7, 1, FemResults::ElasticSed, List<double>{7}, ResultsId{1, 1});
    results.AddValue(8, 1, FemResults::ElasticSed, List<double>{8}, ResultsId{1, 2});
    results.AddType(Disp, 0);
    results.AddType(FemResults::ElasticSed, 1);
    results.uniformTemps.Set(ResultsId{1, 1}, 3.0);
    results.tempSources.Set(ResultsId{2, 1}, ResultsId{1, -1});
    results.pendingSubSteps.Set(ResultsId{1, 5}, 0.0);
    results.stepTimes.Set(ResultsId{1, 1}, 1.5);

    Dict<int, int> elemMap;
    elemMap.Set(8, 80);
    // The map keys choose the entities to keep, and with true the mapped numbers become their new
    // ids. Element 8 becomes 80, while element 7 and both nodes are dropped. With no nodes mapped,
    // the nodal types go as well.
    const FemResults elementsOnly = results.Extract(Dict<int, int>(), elemMap, true);
    EXPECT_EQ(elementsOnly.nodalResults.Count(), 0);
    EXPECT_EQ(elementsOnly.nodalTypes.Count(), 0);
    EXPECT_EQ(elementsOnly.elemResults.Count(), 1);
    EXPECT_EQ(elementsOnly.elemTypes.Count(), 1);
    EXPECT_EQ(elementsOnly.ScalarListValues(80, 1, FemResults::ElasticSed, ResultsId{1, 2})[0], 8.0);
    EXPECT_EQ(elementsOnly.uniformTemps.Count(), 1);
    EXPECT_EQ(elementsOnly.tempSources.Count(), 1);
    EXPECT_EQ(elementsOnly.pendingSubSteps.Count(), 1);
    EXPECT_EQ(elementsOnly.stepTimes.Count(), 1);
    // The only value kept lies in sub-step 2, yet the first sub-step is still 1: the sub-step
    // range of the source is carried over, not worked out again from what is left.
    EXPECT_EQ(elementsOnly.firstSubStep.Get(1), 1);
    EXPECT_EQ(elementsOnly.lastSubStep.Get(1), 2);

    Dict<int, int> nodeMap;
    nodeMap.Set(2, 20);
    // With false the map only selects: node 2 keeps its id and the 20 is not used.
    const FemResults kept = results.Extract(nodeMap, Dict<int, int>(), false);
    EXPECT_EQ(kept.nodalResults.Count(), 1);
    EXPECT_EQ(kept.VectorValue(2, 0, Disp, ResultsId{1, 1}), Trivex(2, 0, 0));
    EXPECT_EQ(kept.elemResults.Count(), 0);
}

// The sizes are upper limits, so smaller records pass. A member added to either record can break
// the limit and fail here.
TEST(FemResults, RecordsStayCompact)
{
    // Results hold millions of values: a vector or tensor value costs its
    // record plus one table entry (32 bytes) and a bucket share.
    EXPECT_LE(sizeof(FemResults::VectorResults), 40u);
    EXPECT_LE(sizeof(FemResults::TensorResults), 64u);
}
