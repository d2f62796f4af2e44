/*
 * Checks how a model builds, names, copies and deletes boundary conditions, how load steps refer
 * to them, and how amplitudes are read at a time. Conditions live in the model's table; a step
 * holds their ids together with a parallel list of factors. A test first makes a condition through
 * the model, then activates its id in a step, and then asks the step or the model about the
 * result. Expected ids are plain numbers because they follow from the order in which records are
 * added to a fresh model.
 */
#include "base/tests/WarningCapture.h"
#include "femodel/FemModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZTools;

namespace {

using BoundCond = FemModel::BoundCond;

/// Adds the condition to the step with factor 1.
void Activate(FemModel::LoadStep& step, const BoundCond& condition)
{
    // Both lists must grow together: the factor at a position belongs to the condition id at the
    // same position.
    step.bcIds.Append(condition.id);
    step.factors.Append(1.0);
}

} // namespace

// The name is a prefix chosen by the type, then the target, then the components in a fixed order.
// The flags are bits, so the order in which they are combined is lost: RX, RY, RZ and Y give
// "Y_RX_RY_RZ".
TEST(BoundCond, GeneratedNames)
{
    struct Case {
        int type;
        const char* target;
        std::uint32_t components;
        const char* name;
        const char* warning; // nullptr for none
    };
    // Type 10 leaves its components out of the name, and types 27 and 35 need none. Type 1 without
    // components still gets a name, but with a warning. Types 0 and 36 lie just outside the known
    // ones, since 1 and 35 still have prefixes of their own.
    const Case cases[] = {
        {2, "FIX", BoundCond::X | BoundCond::Z, "DISP_FIX_X_Z", nullptr},
        {5, "FIX", BoundCond::N, "FORCE_FIX_N", nullptr},
        {9, "S", BoundCond::RX | BoundCond::RY | BoundCond::RZ | BoundCond::Y, "MOMENT_S_Y_RX_RY_RZ", nullptr},
        {10, "FIX", BoundCond::X | BoundCond::Y, "PRESS_FIX", nullptr},
        {27, "ALL", 0, "OMEGA_ALL", nullptr},
        {35, "N", 0, "VELOCITY_N", nullptr},
        {1, "FIX", 0, "DISP_FIX", "WARNING FemModel::GenBcName missing components"},
        {0, "FIX", 1, "UNKN_BC_FIX", "WARNING FemModel::GenBcName Unknown BC type"},
        {36, "", 1, "UNKN_BC_", "WARNING FemModel::GenBcName Unknown BC type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps the warnings of earlier cases out of the comparison.
        WarningCapture capture;
        EXPECT_STREQ(FemModel::GenBcName(c.type, c.target, c.components), c.name);
        // For a case without a warning the list stays empty, so an unexpected message fails the
        // test too.
        std::vector<std::string> expected;
        if (c.warning)
            expected.push_back(c.warning);
        EXPECT_EQ(capture.Messages(), expected);
    }
}

// Repeated requests for the same type, target and components must give separate records. The first
// keeps the plain name and the later ones get a running suffix that starts at 2.
TEST(BoundCond, MadeNamesAreUnique)
{
    FemModel model;
    const int fixId = model.NodeSet("FIX").id;
    // The three references are read after all three calls, so the test also relies on stored
    // conditions staying in place while the table grows.
    const BoundCond& first = model.MakeBcName(2, BoundCond::NodeSetTarget, fixId, BoundCond::X | BoundCond::Z, "");
    const BoundCond& second = model.MakeBcName(2, BoundCond::NodeSetTarget, fixId, BoundCond::X | BoundCond::Z, "");
    const BoundCond& third = model.MakeBcName(2, BoundCond::NodeSetTarget, fixId, BoundCond::X | BoundCond::Z, "");
    EXPECT_STREQ(first.name, "DISP_FIX_X_Z");
    EXPECT_STREQ(second.name, "DISP_FIX_X_Z_2");
    EXPECT_STREQ(third.name, "DISP_FIX_X_Z_3");
    EXPECT_EQ(third.id, 3);
    EXPECT_EQ(model.bcIds.Get("DISP_FIX_X_Z_3"), 3);
    EXPECT_EQ(third.owner, &model);
    // The condition keeps just the target id; NodeSet() finds the set through the owner, so it
    // must be the very object in the model's table.
    EXPECT_EQ(&third.NodeSet(), &model.nodeSets.Get(fixId));

    // Without a named set, the target part comes from the kind and the id, so NodeTarget with 12
    // gives "NODE12". A prefix goes in front of the whole name, and NoTarget leaves the id 5 out.
    const BoundCond& temperature = model.MakeBcName(17, BoundCond::NodeTarget, 12);
    EXPECT_STREQ(temperature.name, "TEMP_NODE12");
    EXPECT_EQ(temperature.targetKind, BoundCond::NodeTarget);
    EXPECT_EQ(temperature.targetId, 12);
    EXPECT_EQ(temperature.setValueList, -1);
    EXPECT_STREQ(model.MakeBcName(10, BoundCond::FaceTarget, 51, 0, "pre_").name, "pre_PRESS_FACE51");
    EXPECT_STREQ(model.MakeBcName(23, BoundCond::NoTarget, 5).name, "BODY_");
}

// A copied condition can be found in the new model under two names: the one it carried and the one
// generated from its type and target.
TEST(BoundCond, CopyKeepsBothNames)
{
    FemModel source;
    BoundCond& original = source.MakeBcName(2, BoundCond::ElemTarget, 8, BoundCond::Y, "");
    // The name is changed on the record itself, so it no longer matches the generated
    // "DISP_ELEM8_Y". This lets the test tell the two index entries apart.
    original.name = "my_disp";
    original.value = 0.25;
    original.valueTable = std::make_unique<InterpFunc>();
    original.memberValues.Set(3, List<double>{1.0});

    FemModel target;
    // Takes id 1 in the target, so the copy must get 2 and cannot simply keep the id 1 it had in
    // the source.
    target.MakeBcName(1, BoundCond::NodeTarget, 1);
    BoundCond& copy = target.AddBoundCondCopy(original);
    EXPECT_EQ(copy.id, 2);
    EXPECT_STREQ(copy.name, "my_disp");
    EXPECT_EQ(copy.owner, &target);
    EXPECT_EQ(copy.value, 0.25);
    EXPECT_TRUE(copy.valueTable);
    // Different pointers show that the table is cloned. Sharing it would let a change in one model
    // reach the other.
    EXPECT_NE(copy.valueTable.get(), original.valueTable.get());
    EXPECT_EQ(target.bcIds.Get("my_disp"), 2);
    EXPECT_EQ(target.bcIds.Get("DISP_ELEM8_Y"), 2);

    // The reset clears the value, the member values and the owner but keeps the name and the value
    // table. The record stays in the model's table, yet its owner is null afterwards.
    copy.ResetToType(4);
    EXPECT_EQ(copy.type, 4);
    EXPECT_EQ(copy.value, 0.0);
    EXPECT_EQ(copy.memberValues.Count(), 0);
    EXPECT_EQ(copy.owner, nullptr);
    EXPECT_STREQ(copy.name, "my_disp");
    EXPECT_TRUE(copy.valueTable);

    // Deleting by name removes the record that copy refers to, so copy is not used from here on.
    target.DeleteBoundCond("my_disp");
    EXPECT_FALSE(target.boundConds.Contains(2));
    target.DeleteBoundCond(1);
    EXPECT_EQ(target.boundConds.Count(), 0);
    EXPECT_FALSE(target.bcIds.Contains("DISP_NODE1"));
}

TEST(LoadStep, ConditionsAndCaseData)
{
    FemModel model;
    FemModel::LoadStep& step = model.AddLoadStep();
    // A new model already holds one step, so the added one is the second.
    EXPECT_EQ(model.loadSteps.Count(), 2);
    EXPECT_EQ(step.owner, &model);
    EXPECT_FALSE(step.HasBoundCondNamed("DISP_NODE1_X"));
    Activate(step, model.MakeBcName(1, BoundCond::NodeTarget, 1, BoundCond::X, ""));
    Activate(step, model.MakeBcName(1, BoundCond::NodeTarget, 2, BoundCond::X, ""));
    // The factors now differ, so the check after the removal can tell which of them was kept.
    step.factors[1] = 2.0;
    EXPECT_TRUE(step.HasBoundCondNamed("DISP_NODE1_X"));
    // Negative positions count from the end, so -1 is the condition on node 2.
    EXPECT_STREQ(step.BoundCondAt(-1).name, "DISP_NODE2_X");
    // The argument is a condition id, not a position. Removing id 1 takes out position 0 with its
    // factor and leaves 2.0 in front; the unknown id 99 is ignored. The condition itself stays in
    // the model, where other steps may use it.
    step.RemoveBoundCond(1);
    step.RemoveBoundCond(99);
    ASSERT_EQ(step.bcIds.Count(), 1);
    EXPECT_EQ(step.factors[0], 2.0);
    EXPECT_TRUE(model.boundConds.Contains(1));

    Dict<int, int> spc;
    spc.Set(4, 4);
    step.MergeSpcSets(spc);
    spc.Set(5, 5);
    // The second merge brings 4 again together with 5; the key already present is not doubled, so
    // two remain.
    step.MergeSpcSets(spc);
    EXPECT_EQ(step.spcSets.Count(), 2);

    // SetLoadCombination replaces the scale but appends its pairs: two calls and one AddLoadPair
    // leave scale 3.0 and three pairs. SetLoadPairs, in contrast, replaces the whole list.
    step.SetLoadCombination(2.0, List<FemModel::IFPair>{{1, 0.5}});
    step.SetLoadCombination(3.0, List<FemModel::IFPair>{{2, 1.5}});
    step.AddLoadPair({3, 1.0});
    EXPECT_EQ(step.loadScale, 3.0);
    EXPECT_EQ(step.loadCombination.Count(), 3);
    step.SetLoadPairs(List<FemModel::IFPair>{{9, 9.0}});
    EXPECT_EQ(step.loadCombination.Count(), 1);
    step.SetDynLoadCombination(0.5, List<FemModel::IFPair>{{1, 1.0}});
    step.AddDynLoadPair({2, 1.0});
    EXPECT_EQ(step.dynLoadScale, 0.5);
    EXPECT_EQ(step.dynLoadCombination.Count(), 2);
    step.SetDynLoadPairs(List<FemModel::IFPair>());
    EXPECT_EQ(step.dynLoadCombination.Count(), 0);
}

TEST(Amplitude, ValueAtTime)
{
    FemModel model;
    FemModel::Amplitude& amplitude = model.AddAmplitude("ramp");
    amplitude.points.Append({0.0, 0.0});
    amplitude.points.Append({1.0, 2.0});
    amplitude.points.Append({3.0, 2.0});
    WarningCapture capture;
    // Linear between (0, 0) and (1, 2): a quarter of the way gives 0.5.
    EXPECT_EQ(amplitude.ValueAt(0.25), 0.5);
    EXPECT_EQ(amplitude.ValueAt(1.0), 2.0);
    EXPECT_EQ(amplitude.ValueAt(2.0), 2.0);
    // The interval found last is kept as the place where the next search starts. Time 2.0 lies
    // between points 1 and 2, hence index 1.
    EXPECT_EQ(amplitude.lastInterval, 1);
    EXPECT_EQ(amplitude.ValueAt(0.5), 1.0); // earlier: starts again at the first interval
    // Past the last point the result is 1.0 with a warning, not the last value 2.0.
    EXPECT_EQ(amplitude.ValueAt(3.5), 1.0);
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"WARNING Could not find amplitude at time: 3.500000"});
    // A failed lookup must not spoil the next one: a time inside the range works again and adds no
    // warning.
    EXPECT_EQ(amplitude.ValueAt(0.5), 1.0);
    EXPECT_EQ(capture.Messages().size(), 1u);

    FemModel::Amplitude single;
    single.points.Append({1.0, 5.0});
    // One point makes no interval, so even its own time gives the fallback 1.0 and a warning
    // instead of 5.0.
    EXPECT_EQ(single.ValueAt(1.0), 1.0);
    EXPECT_EQ(capture.Messages().size(), 2u);
}

TEST(Amplitude, ByNameInTheModel)
{
    FemModel model;
    model.AddAmplitude("ramp").points = {{0.0, 0.0}, {2.0, 4.0}};
    // Interpolated: 4.0 * 0.5 / 2.0 = 1.0, the same number as the fallback in the next check but
    // reached by another way.
    EXPECT_EQ(model.AmplitudeAt("ramp", 0.5), 1.0);
    EXPECT_EQ(model.AmplitudeAt("ramp", 3.0), 1.0); // outside: warning and 1
}

TEST(Amplitude, ModelTable)
{
    FemModel model;
    FemModel::Amplitude& ramp = model.AddAmplitude("ramp");
    EXPECT_EQ(ramp.id, 1);
    // Adding a name that exists returns the existing record, so its points and id survive.
    EXPECT_EQ(&model.AddAmplitude("ramp"), &ramp);
    ramp.points.Append({0.0, 1.0});
    // Set away from -1 so that the copy below can show that the search position is not carried
    // over.
    ramp.lastInterval = 0;
    EXPECT_STREQ(model.AddAmplitude(5).name, "amplitude_5");
    EXPECT_EQ(model.AddAmplitude(3, "step").id, 3);
    // The last id is the highest one given so far; adding the lower id 3 afterwards does not bring
    // it down.
    EXPECT_EQ(model.lastAmplitudeId, 5);

    // The copy keeps the name "ramp" and is also listed as "amplitude_9". From here the name
    // "ramp" leads to id 9, and the first record can be reached by its id 1.
    FemModel::Amplitude& copy = model.AddAmplitude(9, ramp);
    EXPECT_STREQ(copy.name, "ramp");
    EXPECT_EQ(copy.points.Count(), 1);
    EXPECT_EQ(copy.lastInterval, -1);
    EXPECT_EQ(model.amplitudeIds.Get("amplitude_9"), 9);
    EXPECT_EQ(model.amplitudeIds.Get("ramp"), 9);

    model.DeleteAmplitude("step");
    model.DeleteAmplitude(5);
    EXPECT_EQ(model.amplitudes.Count(), 2);
}

TEST(LoadSteps, ModelQueries)
{
    FemModel model;
    // Starts at a value other than 0 to show that a failed query also writes 0.0 to its argument.
    double reference = 5.0;
    EXPECT_FALSE(model.ReferenceTemperature(reference));
    EXPECT_EQ(reference, 0.0);
    EXPECT_FALSE(model.HasThermalLoad());
    // The argument is the position of the step. A step without conditions counts as having only
    // zero displacements.
    EXPECT_TRUE(model.HasOnlyZeroDisplacements(0));

    FemModel::LoadStep& first = model.loadSteps[0];
    Activate(first, model.MakeBcName(1, BoundCond::NodeTarget, 1, BoundCond::X, ""));
    EXPECT_TRUE(model.HasOnlyZeroDisplacements(0));
    // This temperature condition makes the model thermal and ends the "only zero displacements"
    // state, but it gives no reference temperature, although its value is 50.
    BoundCond& perMember = model.MakeBcName(17, BoundCond::NodeSetTarget, model.NodeSet("hot").id);
    perMember.fromSetValues = 1;
    perMember.value = 50.0;
    Activate(first, perMember);
    EXPECT_FALSE(model.ReferenceTemperature(reference));
    EXPECT_TRUE(model.HasThermalLoad());
    EXPECT_FALSE(model.HasOnlyZeroDisplacements(0));
    BoundCond& uniform = model.MakeBcName(16, BoundCond::NodeSetTarget, model.NodeSet("all_nodes").id);
    uniform.value = 21.0;
    Activate(first, uniform);
    EXPECT_TRUE(model.ReferenceTemperature(reference));
    EXPECT_EQ(reference, 21.0);
    // A "ref_temp" attribute on the step wins over the temperature condition: 20.0 instead of
    // 21.0.
    first.attrs.Ensure().SetFloat("ref_temp", 20.0);
    EXPECT_TRUE(model.ReferenceTemperature(reference));
    EXPECT_EQ(reference, 20.0);

    FemModel::LoadStep& second = model.AddLoadStep();
    Activate(second, model.MakeBcName(1, BoundCond::NodeTarget, 2, BoundCond::Y, ""));
    EXPECT_TRUE(model.HasOnlyZeroDisplacements(1));
    model.boundConds.Get(second.bcIds[0]).attrs.Ensure().SetInt("PilotNode", 3);
    EXPECT_FALSE(model.HasOnlyZeroDisplacements(1));
    // Takes the attribute away again, so that the next false result can come from the step's own
    // attribute alone.
    model.boundConds.Get(second.bcIds[0]).attrs.reset();
    second.attrs.Ensure().SetInt("global_has_bcs", 1);
    EXPECT_FALSE(model.HasOnlyZeroDisplacements(1));
}

// A step marked with "CFT_new_load_step" takes over the constraints and case data of the step
// before it. Conditions with a value other than zero are replaced by copies with value zero, so
// the supports hold without repeating the movement.
TEST(LoadSteps, CrackFaceTractionStepsTakeTheConstraints)
{
    FemModel model;
    FemModel::LoadStep& first = model.loadSteps[0];
    const int fixId = model.NodeSet("FIX").id;
    const BoundCond& fixed = model.MakeBcName(1, BoundCond::NodeSetTarget, fixId, BoundCond::X, "");
    BoundCond& moved = model.MakeBcName(2, BoundCond::NodeTarget, 7, BoundCond::Z, "");
    moved.value = 0.5;
    Activate(first, fixed);
    Activate(first, moved);
    first.hasCaseData = true;
    first.spcSetId = 11;
    first.spcSets.Set(11, 11);

    // Without a crack-face step nothing happens.
    model.PrepareCftLoadSteps();
    EXPECT_EQ(model.boundConds.Count(), 2);

    FemModel::LoadStep& cft = model.AddLoadStep();
    cft.attrs.Ensure().SetInt("CFT_new_load_step", 1);
    model.PrepareCftLoadSteps();
    ASSERT_EQ(cft.bcIds.Count(), 2);
    // This condition already has value zero, so the step shares it by id and no copy is made.
    EXPECT_EQ(cft.bcIds[0], fixed.id);
    // The value 0.5 must not be changed on the original, which the first step still uses; a third
    // condition with a prefixed name holds the zero.
    const BoundCond& zeroed = model.boundConds.Get(cft.bcIds[1]);
    EXPECT_STREQ(zeroed.name, "cft_fixed_DISP_NODE7_Z");
    EXPECT_EQ(zeroed.type, 2);
    EXPECT_EQ(zeroed.value, 0.0);
    EXPECT_EQ(zeroed.targetId, 7);
    EXPECT_EQ(cft.factors[0], 1.0);
    EXPECT_EQ(cft.factors[1], 1.0);
    EXPECT_TRUE(cft.hasCaseData);
    EXPECT_EQ(cft.spcSetId, 11);
    EXPECT_TRUE(cft.spcSets.Contains(11));

    // A second run finds the constraints in place.
    model.PrepareCftLoadSteps();
    EXPECT_EQ(cft.bcIds.Count(), 2);
    EXPECT_EQ(model.boundConds.Count(), 3);
}
