/*
 * Tests the steps around the front calculation one at a time: checking results at the front nodes,
 * listing the result sets, normalising positions, and building and storing points. FrameModel
 * supplies a small model with complete results, which the tests then damage or extend; EntryModel
 * adds sub-steps, modal steps and tractions to it. The result checks report through their return
 * code, and a missing node also through LastMissingNodeId and debug_sif.txt in the working
 * directory. Tests that look at that file therefore create a ScratchDirectory before the first
 * check.
 */
#include "fracture/drivers/SifFrame.h"

#include "femodel/FemModel.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/LoadStepMap.h"

#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

using ZTools::FemModel;
using ZTools::FemResults;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::ResultsId;
using ZTools::String;
using ZTools::Trivex;
namespace FP = ZTools::FractureParams;

namespace {

// Returns the whole file, or an empty string when it does not exist. Comparing the result with a
// single line also shows that a new failure replaces the earlier text instead of adding to it.
std::string DebugLine()
{
    std::ifstream in("debug_sif.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Four template nodes, the first three on the front at x = 0, 1, 3; one
/// material and section; load steps 1 and 2 (sub-step 0 each) with
/// displacements and temperatures at every node.
struct FrameModel {
    FemModel model;
    FemResults results;
    ZTools::LoadStepMap map;
    ZTools::TemplateNodesFront front;
    ZTools::SifCompParams params;

    explicit FrameModel(int loadSteps = 2)
    {
        // Node 4 lies at (3, 1, 0), off the initial front; the position test later uses it to
        // close a loop. The front chords are 1 and 2 long, which gives a total of 3.
        const double xs[4] = {0.0, 1.0, 3.0, 3.0};
        for (int id = 1; id <= 4; ++id)
            model.AddNode(id, Trivex(xs[id - 1], id == 4 ? 1.0 : 0.0, 0.0), 0);
        // The section refers to its material by id, so deleting the material later leaves the
        // section with an id that matches nothing.
        model.AddSection(1).matId = model.AddMatProps("steel").id;
        for (int k = 0; k < loadSteps; ++k)
            model.AddLoadStep();
        // The map must list the same steps as the model, because a check with load case -1 takes
        // its sets from the map.
        map.EnsureSteps(loadSteps);
        for (int id = 1; id <= 4; ++id) {
            front.nodes.Append(id);
            for (int step = 1; step <= loadSteps; ++step) {
                results.AddValue(id, 0, FemResults::Displacement, Trivex(0.1, 0, 0), ResultsId{step, 0});
                results.AddValue(id, 0, FemResults::Temperature, 20.0, ResultsId{step, 0});
                results.AddValue(id, 0, FemResults::Voltage, 5.0, ResultsId{step, 0});
            }
        }
        front.front_nodes = {1, 2, 3};
    }
    ZTools::Fem::AttrTable& StepAttrs(int step)
    {
        // Step 0 can be asked for too; the reference temperature test stores ref_temp there. The
        // table is created on first use and kept afterwards.
        FemModel::LoadStep& entry = model.loadSteps[step];
        if (!entry.attrs)
            entry.attrs = std::make_unique<ZTools::Fem::AttrTable>();
        return *entry.attrs;
    }
};

TEST(SifFrame, ResultsCheckCodesAndDebugLine)
{
    // Must come before the first check, since the test goes on to assert that debug_sif.txt does
    // not exist yet.
    ScratchDirectory scratch;
    {
        // The last missing node lives for the process (other tests may have
        // set it): a front without nodes leaves it as it was.
        const int before = ZTools::LastMissingNodeId();
        // Zero load steps leave the nodes and the front in place but give no results and no sets.
        // The failure then shows in the return code alone, with no file and no node id.
        FrameModel empty(0);
        EXPECT_EQ(ZTools::CheckFrontResults(empty.model, empty.results, empty.front, empty.params, 1, empty.map),
                  ZTools::SifNoDisplacement);
        EXPECT_FALSE(std::filesystem::exists("debug_sif.txt"));
        EXPECT_EQ(ZTools::LastMissingNodeId(), before);
    }
    {
        FrameModel noMaterial;
        noMaterial.model.DeleteMatProps("steel");
        testing::internal::CaptureStdout();
        EXPECT_EQ(ZTools::CheckFrontResults(noMaterial.model, noMaterial.results, noMaterial.front,
                                            noMaterial.params, -1, noMaterial.map),
                  ZTools::SifNoMaterial);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "No material data!\n");
        // There is a material again, but not the one the section names, so the check gets past the
        // first message and stops at the second.
        noMaterial.model.AddMatProps(7, "other");
        testing::internal::CaptureStdout();
        EXPECT_EQ(ZTools::CheckFrontResults(noMaterial.model, noMaterial.results, noMaterial.front,
                                            noMaterial.params, -1, noMaterial.map),
                  ZTools::SifNoMaterial);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Element material doesn't match any material property!\n");
    }

    FrameModel f;
    EXPECT_EQ(ZTools::CheckFrontResults(f.model, f.results, f.front, f.params, -1, f.map), ZTools::SifStored);
    // Neither the material failures above, which print to stdout, nor a successful check creates
    // the file.
    EXPECT_FALSE(std::filesystem::exists("debug_sif.txt"));

    // A displacement missing in set (2, 0) at node 3.
    FrameModel missing(2);
    // Starting again from empty results also drops the temperatures, which the thermal part below
    // relies on.
    missing.results = FemResults();
    for (int id = 1; id <= 4; ++id)
        for (int step = 1; step <= 2; ++step)
            if (!(id == 3 && step == 2))
                missing.results.AddValue(id, 0, FemResults::Displacement, Trivex(), ResultsId{step, 0});
    // With this repeat, four displacements have been added for step 2, as many as there are nodes.
    // Counting values would not reveal the gap; the check has to look at each node.
    missing.results.AddValue(1, 0, FemResults::Displacement, Trivex(), ResultsId{2, 0});
    EXPECT_EQ(ZTools::CheckFrontResults(missing.model, missing.results, missing.front, missing.params, -1,
                                        missing.map),
              ZTools::SifNoDisplacement);
    EXPECT_EQ(ZTools::LastMissingNodeId(), 3);
    EXPECT_EQ(DebugLine(), "No displacements at node: 3 for step: 2 and substep: 0\n");
    // A load case number instead of -1 limits the check to that step and shortens the message.
    // Case 2 still fails at node 3, while case 1 is complete and passes.
    EXPECT_EQ(ZTools::CheckFrontResults(missing.model, missing.results, missing.front, missing.params, 2,
                                        missing.map),
              ZTools::SifNoDisplacement);
    EXPECT_EQ(DebugLine(), "No displacements at node: 3 for load case: 2\n");
    EXPECT_EQ(ZTools::CheckFrontResults(missing.model, missing.results, missing.front, missing.params, 1,
                                        missing.map),
              ZTools::SifStored);

    // Temperatures count only with thermal terms on.
    missing.params.thermalTerms = true;
    // Node 1 now has a temperature, so the first node without one is node 2.
    missing.results.AddValue(1, 0, FemResults::Temperature, 20.0, ResultsId{1, 0});
    EXPECT_EQ(ZTools::CheckFrontResults(missing.model, missing.results, missing.front, missing.params, 1,
                                        missing.map),
              ZTools::SifNoTemperature);
    EXPECT_EQ(ZTools::LastMissingNodeId(), 2);
    EXPECT_EQ(DebugLine(), "No temperature at node: 2 for load case: 1\n");
}

TEST(SifFrame, SetsWithoutDisplacementsAreExcused)
{
    ScratchDirectory scratch;
    FrameModel f;
    // Once step 2 has sub-steps, its sub-step 0 is no longer a set, so the displacements
    // FrameModel stored for (2, 0) do not count. Those added below cover (2, 1) and leave (2, 2)
    // empty.
    f.map.AddSubStep(2, 1);
    f.map.AddSubStep(2, 2);
    for (int id = 1; id <= 4; ++id)
        f.results.AddValue(id, 0, FemResults::Displacement, Trivex(), ResultsId{2, 1});
    EXPECT_EQ(ZTools::CheckFrontResults(f.model, f.results, f.front, f.params, -1, f.map), ZTools::SifNoDisplacement);
    EXPECT_EQ(DebugLine(), "No displacements at node: 1 for step: 2 and substep: 2\n");
    // The pending entry is the only change between the failing and the passing check.
    f.results.pendingSubSteps.Set(ResultsId{2, 2}, 0.0);
    EXPECT_EQ(ZTools::CheckFrontResults(f.model, f.results, f.front, f.params, -1, f.map), ZTools::SifStored);
}

TEST(SifFrame, VoltageCheck)
{
    ScratchDirectory scratch;
    FrameModel f;
    EXPECT_EQ(ZTools::CheckFrontVoltages(f.model, f.results, f.front, -1, f.map), ZTools::SifStored);
    FrameModel bare;
    bare.results = FemResults();
    EXPECT_EQ(ZTools::CheckFrontVoltages(bare.model, bare.results, bare.front, -1, bare.map), ZTools::SifNoVoltage);
    EXPECT_EQ(DebugLine(), "No voltage at node: 1 for step: 1 and substep: 0\n");
    EXPECT_EQ(ZTools::CheckFrontVoltages(bare.model, bare.results, bare.front, 2, bare.map), ZTools::SifNoVoltage);
    // The load case message says "voltages" where the step message says "voltage"; both are
    // compared as whole text, so the wording matters.
    EXPECT_EQ(DebugLine(), "No voltages at node: 1 for load case: 2\n");
    FrameModel empty(0);
    EXPECT_EQ(ZTools::CheckFrontVoltages(empty.model, empty.results, empty.front, 1, empty.map), ZTools::SifNoVoltage);
}

/// Load steps 1 (CFT step without thermal expansion, a ramp traction), 2
/// (modal, sub-steps 1 and 2), 3 (modal, first step given) and 4 (sub-steps 1
/// and 2, the second without displacements; a force and then a pressure traction).
struct EntryModel : FrameModel {
    EntryModel() : FrameModel(4)
    {
        // The sets become (1,0), (2,1), (2,2), (3,0), (4,1) and (4,2). The tests below address the
        // entries by their index in this order.
        map.AddSubStep(2, 1);
        map.AddSubStep(2, 2);
        map.AddSubStep(4, 1);
        map.AddSubStep(4, 2);
        results.pendingSubSteps.Set(ResultsId{4, 2}, 0.0);
        // These times are where the amplitudes are read: step 1 at 0.5, step 4 at 2.0. Sets
        // without a time get the factor 1.
        results.stepTimes.Set(ResultsId{1, 0}, 0.5);
        results.stepTimes.Set(ResultsId{4, 1}, 2.0);

        StepAttrs(1).SetInt("CFT_new_load_step", 1);
        StepAttrs(1).SetInt("CFT_allow_therm_expan", 0);
        StepAttrs(2).SetInt("modal_step", 1);
        StepAttrs(3).SetInt("modal_step", 1);
        // Step 4 comes after step 3, so it cannot serve as the first half of a pair until the test
        // changes this value.
        StepAttrs(3).SetInt("modal_first_step", 4);

        FemModel::Amplitude& ramp = model.AddAmplitude("ramp");
        // Both segments have slope 2, so the factor is twice the time: 0.5 gives 1 and 4 gives 8.
        // The table ends at time 4.
        ramp.points = {{0.0, 0.0}, {1.0, 2.0}, {4.0, 8.0}};
        FemModel::Amplitude& half = model.AddAmplitude("half");
        half.points = {{0.0, 0.5}, {10.0, 0.5}};
        AddTraction(1, "CFT_PRESSURE", "ramp");
        // The force comes before the pressure, so taking the first traction would give ramp(2.0) =
        // 4 instead of the expected 0.5.
        AddTraction(4, "CFT_FORCE", "ramp");
        AddTraction(4, "CFT_PRESSURE", "half");

        params.thermalTerms = true;
        params.refTemperature = 20.0;
        params.pressureTerms = true;
        params.crackFaceContact = true;
    }
    void AddTraction(int step, const char* type, const char* amplitude)
    {
        FemModel::BoundCond& condition = model.MakeBcName(29, ZTools::Fem::BoundCond::NodeTarget, 1);
        condition.attrs = std::make_unique<ZTools::Fem::AttrTable>();
        condition.attrs->SetString("CFT_type", type);
        condition.attrs->SetString("CFT_AMPLITUDE", amplitude);
        // bcIds and factors run in parallel, so both must grow by one entry for each condition.
        model.loadSteps[step].bcIds.Append(condition.id);
        model.loadSteps[step].factors.Append(1.0);
    }
};

struct EntryCase {
    int loadStep, subStep;
    bool thermal;
    double tractionFactor;
    bool modal, modalSecond;
    // An index into the entry list, not a step number, with -1 for no partner. Set (2,1) has 2
    // because (2,2) is the entry at index 2.
    int modalPartner;
    bool noResults;
};

TEST(SifFrame, LoadStepEntries)
{
    EntryModel f;
    const List<FP::LoadStepData> entries = ZTools::LoadStepEntries(f.model, f.results, f.params, f.map, false);
    const EntryCase expected[] = {
        {1, 0, false, 1.0, false, false, -1, false},   // ramp(0.5) = 1.0
        {2, 1, false, 1.0, true, false, 2, false},
        {2, 2, false, 1.0, true, true, -1, false},
        {3, 0, false, 1.0, true, false, -1, false},    // its first step comes later: no pair
        {4, 1, true, 0.5, false, false, -1, false},    // the force traction is passed over
        {4, 2, true, 0.0, false, false, -1, true},
    };
    ASSERT_EQ(entries.Count(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const FP::LoadStepData& e = entries[i];
        const EntryCase& x = expected[i];
        EXPECT_EQ(e.loadStep, x.loadStep);
        EXPECT_EQ(e.subStep, x.subStep);
        EXPECT_EQ(e.thermal, x.thermal);
        EXPECT_EQ(e.tractionFactor, x.tractionFactor);
        // Contact is switched on for the whole model, so it is expected for the sets that have
        // results and not for the pending one.
        EXPECT_EQ(e.contact, !x.noResults);
        EXPECT_EQ(e.modal, x.modal);
        EXPECT_EQ(e.modalSecond, x.modalSecond);
        EXPECT_EQ(e.modalPartner, x.modalPartner);
        EXPECT_EQ(e.noResults, x.noResults);
    }

    // A first step named before the set pairs with that step's final sub-step.
    f.StepAttrs(3).SetInt("modal_first_step", 1);
    // Now entry 0, set (1,0), is the first half and entry 3, set (3,0), the second. Step 1 has no
    // sub-steps, so its final one is sub-step 0.
    const List<FP::LoadStepData> paired = ZTools::LoadStepEntries(f.model, f.results, f.params, f.map, false);
    EXPECT_EQ(paired[0].modalPartner, 3);
    EXPECT_TRUE(paired[3].modalSecond);

    // Without pressure terms no factor; an unset reference temperature turns
    // thermal terms off; the opening driver keeps only the no-results flag.
    f.params.pressureTerms = false;
    f.params.refTemperature = -10000.0;
    for (const FP::LoadStepData& e : ZTools::LoadStepEntries(f.model, f.results, f.params, f.map, false)) {
        EXPECT_EQ(e.tractionFactor, 0.0);
        // The pending set is left out of this check, so its thermal flag may have either value.
        EXPECT_FALSE(e.thermal && !e.noResults);
    }
    const List<FP::LoadStepData> openings = ZTools::LoadStepEntries(f.model, f.results, f.params, f.map, true);
    for (int i = 0; i < openings.Count(); ++i) {
        // Index 5 is the pending set (4,2).
        EXPECT_EQ(openings[i].noResults, i == 5);
        EXPECT_FALSE(openings[i].modal);
        EXPECT_FALSE(openings[i].contact);
    }
}

TEST(SifFrame, CrackFaceLoadFactorWithoutTimeOrMatchIsOne)
{
    EntryModel f;
    ZTools::Dict<int, double> cache;
    // Load step 2 has neither a time nor a traction.
    EXPECT_EQ(ZTools::CrackFaceLoadFactor(ResultsId{2, 1}, f.model, f.results, cache), 1.0);
    f.results.stepTimes.Set(ResultsId{1, 0}, 4.0);
    EXPECT_EQ(ZTools::CrackFaceLoadFactor(ResultsId{1, 0}, f.model, f.results, cache), 8.0);
    // Cached by load step, whatever the sub-step.
    f.results.stepTimes.Set(ResultsId{1, 0}, 1.0);
    // Sub-step 3 has no time of its own and the stored time for step 1 has changed, yet the 8 from
    // the earlier call is returned. A cache must therefore not be reused after the times or
    // amplitudes change.
    EXPECT_EQ(ZTools::CrackFaceLoadFactor(ResultsId{1, 3}, f.model, f.results, cache), 8.0);
    // A time outside the table warns and gives 1.
    ZTools::Dict<int, double> fresh;
    f.results.stepTimes.Set(ResultsId{1, 0}, 9.0);
    EXPECT_EQ(ZTools::CrackFaceLoadFactor(ResultsId{1, 0}, f.model, f.results, fresh), 1.0);
}

TEST(SifFrame, NormalisedFrontPositions)
{
    FrameModel f;
    // Positions are chord lengths summed along front_nodes and divided by the total: 0, 1/3 and
    // 3/3.
    ZTools::Dict<int, double> open = ZTools::NormalisedFrontPositions(f.model, f.front);
    EXPECT_EQ(open.Get(1), 0.0);
    EXPECT_DOUBLE_EQ(open.Get(2), 1.0 / 3.0);
    EXPECT_EQ(open.Get(3), 1.0);

    // Closed without repeating its first node: the closing chord counts.
    f.front.front_nodes = {1, 3, 4};
    f.front.closed = true;
    ZTools::Dict<int, double> closed = ZTools::NormalisedFrontPositions(f.model, f.front);
    // The chords are 3 from node 1 to 3, 1 from node 3 to 4, and sqrt(10) back to node 1, about
    // 7.16 in all. Node 4 therefore lies near 0.56 and not at 1.
    const double total = 3.0 + 1.0 + std::sqrt(10.0);
    EXPECT_DOUBLE_EQ(closed.Get(3), 3.0 / total);
    EXPECT_DOUBLE_EQ(closed.Get(4), 4.0 / total);
    EXPECT_LT(closed.Get(4), 1.0);

    // Closed and repeating its first node: no extra length, the repeat is last.
    f.front.front_nodes = {1, 3, 4, 1};
    ZTools::Dict<int, double> repeated = ZTools::NormalisedFrontPositions(f.model, f.front);
    // The result is keyed by node id, so a node listed twice keeps one position: the 1.0 of its
    // last place replaces the 0.0 of its first.
    EXPECT_EQ(repeated.Get(1), 1.0);
    EXPECT_DOUBLE_EQ(repeated.Get(4), 4.0 / total);

    // A front of zero length: every position 0.
    f.front.front_nodes = {3, 3};
    // The same node twice gives a total length of 0, and dividing by it would not give a usable
    // position.
    f.front.closed = false;
    ZTools::Dict<int, double> point = ZTools::NormalisedFrontPositions(f.model, f.front);
    EXPECT_EQ(point.Get(3), 0.0);
}

TEST(SifFrame, FrontPointsFromRecords)
{
    ZTools::Dict<int, double> positions;
    positions.Set(1, 0.0);
    positions.Set(2, 0.5);
    List<FrontPoint> points;
    FP::CrackParams record;
    // One record is reused for the three points and changed in between, so fields not reset carry
    // over to the next point.
    record.nodeId = 1;
    record.position = Trivex(1, 2, 3);
    record.axes[0] = Trivex(0, 1, 0);
    record.sectionIds[0] = 4;
    record.sectionIds[1] = 9;
    ZTools::AppendFrontPoint(points, record, positions);
    record.nodeId = 2;
    record.temperatures = {20.0, 30.0};
    ZTools::AppendFrontPoint(points, record, positions);
    record.nodeId = 1;   // the closing point of a closed front
    // Clearing the temperatures also takes their flag away: the third point is back to 0x661,
    // while the second has 0x671.
    record.temperatures.Clear();
    ZTools::AppendFrontPoint(points, record, positions);

    ASSERT_EQ(points.Count(), 3);
    EXPECT_EQ(points[0].presence, 0x661u);
    EXPECT_EQ(points[0].NPos, 0.0);
    EXPECT_EQ(points[0].NodeId, 1);
    EXPECT_EQ(points[0].Coord, Trivex(1, 2, 3));
    EXPECT_EQ(points[0].Axes[0], Trivex(0, 1, 0));
    EXPECT_EQ(points[0].SectId[0], 4);
    EXPECT_EQ(points[0].SectId[1], 9);
    EXPECT_EQ(points[1].presence, 0x671u);
    EXPECT_EQ(points[1].Temp.Count(), 2);
    EXPECT_EQ(points[1].NPos, 0.5);
    // The positions give 0.0 for node 1, but the list already has a point for that node, so its
    // second appearance is taken as the end of the loop and gets 1.0.
    EXPECT_EQ(points[2].NPos, 1.0);
    EXPECT_EQ(points[2].presence, 0x661u);
}

TEST(SifFrame, StoringMergesSameCountAndResetsOtherwise)
{
    FrameModel f;
    f.front.symmetric = true;
    ZTools::CrackGrowthData growth;
    // Front index 1 in an empty record creates the step and two fronts. The start and stop are the
    // coordinates of the first and last front node, here nodes 1 and 3.
    ZTools::WriteFrontHeader(growth, f.model, f.front, 1);
    ASSERT_EQ(growth.steps.Count(), 1);
    ASSERT_EQ(growth.steps[0].fronts.Count(), 2);
    const ZTools::CrackFront& header = growth.steps[0].fronts[1];
    EXPECT_TRUE(header.symmetry);
    EXPECT_EQ(header.start, Trivex(0, 0, 0));
    EXPECT_EQ(header.stop, Trivex(3, 0, 0));
    EXPECT_EQ(header.presence, ZTools::CrackFront::HAS_START | ZTools::CrackFront::HAS_STOP
                                   | ZTools::CrackFront::HAS_SYMMETRY);

    List<FrontPoint> first;
    for (int i = 0; i < 2; ++i) {
        first.AppendDefault();
        first[-1].Ks = {Trivex(i, 0, 0)};
        first[-1].NodeId = 10 + i;
        // The flags are set by hand because they tell the merge which fields a point carries.
        first[-1].presence = FrontPoint::HAS_KS | FrontPoint::HAS_NODE_ID;
    }
    ZTools::StoreFrontPoints(growth, 1, first, true);
    List<FrontPoint> second;
    for (int i = 0; i < 2; ++i) {
        second.AppendDefault();
        // Ks and NodeId stay at their defaults and have no flag here, so the merge must not copy
        // them over the stored values.
        second[-1].Js = {5.0 + i};
        second[-1].presence = FrontPoint::HAS_JS;
    }
    ZTools::StoreFrontPoints(growth, 1, second, true);
    const List<FrontPoint>& merged = growth.steps[0].fronts[1].points;
    ASSERT_EQ(merged.Count(), 2);
    EXPECT_EQ(merged[1].Ks[0], Trivex(1, 0, 0));
    EXPECT_EQ(merged[1].NodeId, 11);
    EXPECT_EQ(merged[1].Js[0], 6.0);
    // After a merge the flags are the union of the old and the new ones.
    EXPECT_EQ(merged[1].presence, FrontPoint::HAS_KS | FrontPoint::HAS_NODE_ID | FrontPoint::HAS_JS);

    // Same count without merging, or another count: the points are replaced.
    ZTools::StoreFrontPoints(growth, 1, second, false);
    EXPECT_EQ(growth.steps[0].fronts[1].points[1].presence, FrontPoint::HAS_JS);
    second.AppendDefault();
    // The two stored points get their Ks back by merging, so the next call has something to
    // discard.
    ZTools::StoreFrontPoints(growth, 1, first, true);
    // Three points against two stored ones cannot be matched, so the list is replaced although
    // merging is asked for.
    ZTools::StoreFrontPoints(growth, 1, second, true);
    EXPECT_EQ(growth.steps[0].fronts[1].points.Count(), 3);
    EXPECT_EQ(growth.steps[0].fronts[1].points[0].Ks.Count(), 0);
}

TEST(SifFrame, ReferenceTemperatureOptionsAndNodeTemperature)
{
    FrameModel f;
    f.params.thermalTerms = true;
    ZTools::CompleteReferenceTemperature(f.model, f.params);
    EXPECT_EQ(f.params.refTemperature, 0.0);
    f.params.refTemperature = -10000.0;
    f.StepAttrs(0).SetFloat("ref_temp", 15.0);
    ZTools::CompleteReferenceTemperature(f.model, f.params);
    EXPECT_EQ(f.params.refTemperature, 15.0);
    // A reference temperature that is already set wins over the 15 in the model.
    f.params.refTemperature = 7.0;
    ZTools::CompleteReferenceTemperature(f.model, f.params);
    EXPECT_EQ(f.params.refTemperature, 7.0);

    EXPECT_EQ(ZTools::NodeTemperature(2, f.model, f.results, ResultsId{1, 0}), 20.0);
    // Step 5 has no results, so the node falls back to the model's ref_temp of 15, not to the 7
    // held in params.
    EXPECT_EQ(ZTools::NodeTemperature(2, f.model, f.results, ResultsId{5, 0}), 15.0);
    f.StepAttrs(1).SetInt("Perturbation", 1);
    // The perturbation flag makes the stored 20 count for nothing, and the fallback applies again.
    EXPECT_EQ(ZTools::NodeTemperature(2, f.model, f.results, ResultsId{1, 0}), 15.0);

    ZTools::TemplateParams templateParams;
    templateParams.TetElems = true;
    f.params.largeRotations = true;
    f.params.doEpj = true;
    f.params.initStress.present = true;
    f.params.finiteStrains = true;
    // The bits add up to 11468. Comparing the whole word also catches a bit that should not be
    // set; thermalTerms is still on from the start of the test.
    EXPECT_EQ(ZTools::SifOptionWord(f.model, templateParams, f.params, true), 4 | 8 | 64 | 128 | 1024 | 2048 | 8192);
    f.model.AddSection(2);
    f.params = ZTools::SifCompParams();
    templateParams.TetElems = false;
    // The section count, the parameters and the last argument have all changed, and no bit may
    // remain.
    EXPECT_EQ(ZTools::SifOptionWord(f.model, templateParams, f.params, false), 0);
}

TEST(SifFrame, RingOneWedgeNodes)
{
    // Wedge i = 1 of a layer with C = 4 elements around.
    const int planes[15] = {2, 2, 2, 0, 0, 0, 2, 2, 2, 0, 0, 0, 1, 1, 1};
    // Both tables run over the 15 local nodes: 0 to 2 and 6 to 8 on plane 2, 3 to 5 and 9 to 11 on
    // plane 0, and 12 to 14 on plane 1 between them. Planes 2 and 0 repeat the same indices, so a
    // node is told apart by plane and index together.
    const int indices[15] = {0, 8, 10, 0, 8, 10, 2, 9, 3, 2, 9, 3, 0, 2, 3};
    for (int k = 0; k < 15; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(ZTools::WedgeNodePlane(k), planes[k]);
        EXPECT_EQ(ZTools::WedgeNodeIndex(1, k, 4), indices[k]);
    }
    // Local nodes run from 0 to 14; the first number past the end gives 0.
    EXPECT_EQ(ZTools::WedgeNodeIndex(1, 15, 4), 0);
}

} // namespace
