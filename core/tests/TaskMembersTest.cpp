/*
 * Checks the members of the core that store, create on demand, reset and rebuild its records. Most
 * tests put a core into a state by writing its public members, call one method, and then look at
 * both what changed and what had to stay. State flags are compared as whole values, so a bit lost
 * or added by mistake fails the test too. Several tests begin with an empty core, where a call
 * must do nothing or give an empty record.
 */
#include "core/Z3DCore.h"

#include "core/tests/CoreTestFixtures.h"
#include "femodel/FemResults.h"
#include "flaws/FlawGeometry.h"
#include "records/AnalysisMeta.h"
#include "records/AnsysOutOptions.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthPlan.h"
#include "records/GrowthVariables.h"
#include "records/LoadStepMap.h"
#include "records/SierraOutOptions.h"

#include <gtest/gtest.h>

namespace {

using ZCore::Z3DCore;
using ZTools::FrontPoint;

// Five adjacent bits, together 0x1F0, which clearing the results must remove while the other flags
// stay.
constexpr int kResultBits = 0x10 | 0x20 | 0x40 | 0x80 | 0x100;

// A crack growth history of the number of steps, each with one front of two
// points carrying SIFs and an extension.
std::unique_ptr<ZTools::CrackGrowthData> History(int steps)
{
    auto data = std::make_unique<ZTools::CrackGrowthData>();
    for (int step = 0; step < steps; ++step) {
        // The last argument is a point index, not a count: index 1 makes points 0 and 1.
        data->EnsureStepFrontPoint(step, 0, 1);
        for (FrontPoint& point : data->steps[step].fronts[0].points) {
            point.Ks.Append(ZTools::Trivex(10.0, 1.0, 0.5));
            point.Ext = 0.2;
            // HAS_COORD is no result. It is set so that a clear that wiped the whole presence mask
            // would be noticed.
            point.presence |= FrontPoint::HAS_KS | FrontPoint::HAS_EXT | FrontPoint::HAS_COORD;
        }
    }
    return data;
}

} // namespace

TEST(TaskMembers, ClearResultsWithoutResultsStillResetsTheResultState)
{
    for (const bool withMeta : {false, true}) {
        SCOPED_TRACE(withMeta);
        Z3DCore core;
        core.stateFlags = Z3DCore::MeshData | Z3DCore::InsertedFlaw | kResultBits | Z3DCore::GrowthParamsSet;
        if (withMeta) {
            core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>();
            core.analysisMeta->resultFile = "part.rst";
        }
        core.ClearResults();
        // UnsavedChanges was not set before: the clear adds it, even though there were no results
        // to drop.
        EXPECT_EQ(core.stateFlags,
                  Z3DCore::UnsavedChanges | Z3DCore::MeshData | Z3DCore::InsertedFlaw | Z3DCore::GrowthParamsSet);
        EXPECT_FALSE(core.femResults);
        // The record itself stays; only its result file name is emptied.
        if (withMeta) {
            EXPECT_EQ(core.analysisMeta->resultFile.Length(), 0);
        }
    }
}

TEST(TaskMembers, ClearLastStepResultsTouchesOnlyTheLastStep)
{
    Z3DCore core;
    core.ClearLastStepResults(); // no growth data: nothing
    EXPECT_FALSE(core.growthData);
    // A history without steps has no last one: its count less one would be the index -1.
    core.growthData = History(0);
    core.ClearLastStepResults(); // no crack step: nothing
    EXPECT_EQ(core.growthData->steps.Count(), 0);

    core.growthData = History(2);
    core.ClearLastStepResults();
    for (const FrontPoint& point : core.growthData->steps[0].fronts[0].points) {
        EXPECT_EQ(point.Ks.Count(), 1);
        EXPECT_TRUE(point.presence & FrontPoint::HAS_KS);
    }
    // Of two steps, only index 1 is cleared: the SIFs go along with their bit and the extension's
    // bit, while the coordinate bit remains.
    for (const FrontPoint& point : core.growthData->steps[1].fronts[0].points) {
        EXPECT_EQ(point.Ks.Count(), 0);
        EXPECT_FALSE(point.presence & (FrontPoint::HAS_KS | FrontPoint::HAS_EXT));
        EXPECT_TRUE(point.presence & FrontPoint::HAS_COORD);
    }
}

TEST(TaskMembers, GrowthRecordsAreMadeOnFirstUseAndReset)
{
    Z3DCore core;
    ZTools::GrowthVariables& variables = core.GetGrowthVariables();
    EXPECT_EQ(variables.scaleNode, 0.5);
    EXPECT_EQ(variables.endCycle, -1.0);
    // The same address shows that a second call returns the stored record and does not make a new
    // one.
    EXPECT_EQ(&core.GetGrowthVariables(), &variables);

    ZTools::GrowthPlan& plan = core.GetGrowthPlan();
    EXPECT_EQ(plan.numSteps, 1);
    // Written through the reference, so the next call must show 12; the reset then brings back the
    // default of 1.
    plan.numSteps = 12;
    EXPECT_EQ(core.GetGrowthPlan().numSteps, 12);
    core.ResetGrowthPlan();
    EXPECT_EQ(core.GetGrowthPlan().numSteps, 1);

    EXPECT_EQ(core.GetFrontFitList().Count(), 0);
    core.GetFrontFitList().Append(ZTools::FitFrontParams::FitData());
    EXPECT_EQ(core.GetFrontFitList().Count(), 1);
    core.ResetFrontFitList();
    EXPECT_EQ(core.GetFrontFitList().Count(), 0);

    // The member stays null until the getter is first called, so testing the pointer does not
    // create the record.
    EXPECT_FALSE(core.templateParams);
    EXPECT_TRUE(core.GetTemplateParams().UseTemplates);
    EXPECT_TRUE(core.templateParams);
}

TEST(TaskMembers, SettersStoreCopies)
{
    Z3DCore core;
    std::unique_ptr<ZTools::FemModel> block = CoreTest::Block(1, 1, 1);
    core.SetFemModel(*block);
    const int nodes = block->nodes.Count();
    // Emptying the source shows that the core holds nodes of its own: with shared ones, its count
    // would drop to 0.
    block->nodes.Clear();
    ASSERT_TRUE(core.femModel);
    EXPECT_EQ(core.femModel->nodes.Count(), nodes);

    ZTools::SierraOutOptions sierra;
    sierra.num_procs = 4;
    core.SetSierraOptions(sierra);
    const ZTools::SierraOutOptions* first = core.sierraOptions.get();
    sierra.num_procs = 9;
    EXPECT_EQ(core.sierraOptions->num_procs, 4);
    core.SetSierraOptions(sierra);
    EXPECT_EQ(core.sierraOptions->num_procs, 9);
    // The second call replaces the stored object, so the first pointer may dangle by now; only its
    // address is compared and it is never dereferenced.
    EXPECT_NE(core.sierraOptions.get(), first);

    ZTools::AnsysInitialStrainFiles files;
    files.xyz_file = "a.xyz";
    files.strain_file = "a.eps";
    files.strain_format = "6E20.10";
    core.SetAnsysInitialStrain(files);
    ASSERT_TRUE(core.ansysInitialStrain);
    EXPECT_STREQ(core.ansysInitialStrain->coordinateFile.CStr(), "a.xyz");
    EXPECT_STREQ(core.ansysInitialStrain->strainFile.CStr(), "a.eps");
    // No coordinate format was set above, so this is the default, whereas the strain format is the
    // one handed in.
    EXPECT_STREQ(core.ansysInitialStrain->coordinateFormat.CStr(), "3E23.14");
    EXPECT_STREQ(core.ansysInitialStrain->strainFormat.CStr(), "6E20.10");
}

TEST(TaskMembers, RebuildLoadStepMapFollowsTheModel)
{
    Z3DCore core;
    EXPECT_EQ(core.RebuildLoadStepMap().NumLoadSteps(), 0); // no model: an empty map
    CoreTest::PutBlock(core);
    core.femModel->AddLoadStep();
    core.femModel->AddLoadStep();
    ZTools::LoadStepMap& map = core.RebuildLoadStepMap();
    EXPECT_EQ(&map, core.loadStepMap.get());
    // The map counts one step fewer than the model's list has entries, so the expected number is
    // taken from the list.
    EXPECT_EQ(map.NumLoadSteps(), core.femModel->loadSteps.Count() - 1);
    EXPECT_FALSE(map.IsStale());
}

TEST(TaskMembers, RestoreUncrackedModelDropsTheFlawAndItsResults)
{
    Z3DCore core;
    core.RestoreUncrackedModel(); // nothing to restore from
    EXPECT_FALSE(core.femModel);

    CoreTest::PutBlock(core);
    const int uncrackedNodes = core.origModel->nodes.Count();
    // Takes the place of the cracked mesh, leaving origModel as the only source for the restore.
    core.femModel = CoreTest::Block(1, 1, 1);
    core.flawGeometry = CoreTest::PennyCrack(1.0);
    core.femResults = std::make_unique<ZTools::FemResults>();
    core.stateFlags = Z3DCore::MeshData | Z3DCore::InsertedFlaw | Z3DCore::FlawFronts | Z3DCore::Results |
                      Z3DCore::GrowStepDone | Z3DCore::GrowthParamsSet;
    core.RestoreUncrackedModel();
    ASSERT_TRUE(core.femModel);
    // The restored model must be a separate object, or later changes to the current mesh would
    // also alter the uncracked one.
    EXPECT_NE(core.femModel.get(), core.origModel.get());
    EXPECT_EQ(core.femModel->nodes.Count(), uncrackedNodes);
    EXPECT_FALSE(core.flawGeometry);
    EXPECT_FALSE(core.femResults);
    // The flaw, front, result and growth step bits go, the mesh and growth parameter bits stay,
    // and UnsavedChanges is added.
    EXPECT_EQ(core.stateFlags, Z3DCore::UnsavedChanges | Z3DCore::MeshData | Z3DCore::GrowthParamsSet);
    ASSERT_TRUE(core.geomRecon);
}
