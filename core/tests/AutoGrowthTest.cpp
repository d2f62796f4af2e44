// Automatic growth and the crack growth operations: their refusals, the
// driver's start and the automatic growth of a crack through a block.
#include "core/tests/CoreTestFixtures.h"
#include "core/tests/CrackedBlock.h"
#include "core/tests/ParisGrowth.h"

#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "femodel/FemResults.h"
#include "flaws/FlawFactories.h"
#include "flaws/FlawPlacement.h"
#include "flaws/ParametricFlaw.h"
#include "geometry/SearchTreeSpline.h"
#include "topology/GeomRecon.h"
#include "records/CrackGrowthData.h"
#include "records/LoadStepList.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AnalysisOptions.h"
#include "records/GrowthParams.h"
#include "records/GrowthPlan.h"
#include "records/GrowthVariables.h"
#include "records/SifCompParams.h"
#include "records/AnalysisMeta.h"
#include "solvers/wrappers/RunWatcher.h"
#include "solvers/wrappers/StreamedSaves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using ZCore::Z3DCore;
using ZTools::FitFrontParams;
using ZTools::List;

/// Notes the growth status calls.
struct NotedGrowthStatus : ZCore::Z3DCoreGrowthStatus {
    void SetStep(int step, int phase) override { calls.push_back("step " + std::to_string(step) + " " + std::to_string(phase)); }
    void Show() override { calls.push_back("show"); }
    bool Hide() override
    {
        calls.push_back("hide");
        return true;
    }
    void DisableStages() override {}
    std::vector<std::string> calls;
};

void ExpectCode(const std::function<void()>& call, int code)
{
    try {
        call();
        ADD_FAILURE() << "no error";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_EQ(error.code, code);
    }
}

TEST(GrowthDriver, WithoutAFlawNothingRuns)
{
    TempDirectory dir;
    Z3DCore core;
    CoreTest::PutBlock(core);
    CoreTest::DeckStore store;
    CoreTest::StandInWrapper wrapper(4, store);
    ZTools::AnalysisOptions options;
    NotedGrowthStatus status;
    EXPECT_EQ(core.RunGrowthSteps((dir / "w/blk").c_str(), "", wrapper, options, 0, 3, nullptr, &status, true), 0);
    EXPECT_TRUE(status.calls.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

/// A step's run that writes its deck and database and moves the results of
/// a run before aside, as a solver's wrapper does, and is then stopped while
/// its solver runs (a Cancel, or a signal to a batch run).
class StoppedStepWrapper : public CoreTest::StandInWrapper {
public:
    using StandInWrapper::StandInWrapper;
    std::unique_ptr<ZTools::FemResults> RunAnalysis(const ZTools::String& fileName, const ZTools::String&,
                                                    ZTools::AnalysisOptions&, bool stepRun, int step,
                                                    const ZTools::String&, const ZTools::String&, ZTools::FemModel*,
                                                    int*, ZCore::WrapperCore& core, int) override
    {
        const ZTools::String job = RunBaseName(fileName, stepRun, step);
        ZCore::SaveStreamed(job + ".inp", [](std::ostream& out) { out << "*HEADING\nthe stopped step\n"; });
        core.WriteZdbSections(job + ".zdb", ZTools::AnalysisMeta());
        MoveAsideOldResults(job + ".dtp");
        throw ZCore::RunCancelled("abaqus job=" + job);
    }
};

TEST(GrowthDriver, AStepStoppedWhileItsSolverRunsLeavesNoDatabaseWithoutResultsAndAnEarlierRunsStepWhole)
{
    TempDirectory dir;
    Z3DCore core;
    CoreTest::PutBlock(core);
    CoreTest::DeckStore store;
    StoppedStepWrapper wrapper(4, store);
    ZTools::AnalysisOptions options;
    const std::string base = dir / "blk";
    // Step 2 was run before; step 3 is new.
    WriteTextFile(base + "_STEP_002.inp", "*HEADING\nstep 2 of the run before\n");
    WriteTextFile(base + "_STEP_002.zdb", "the database of step 2\n");
    WriteTextFile(base + "_STEP_002.dtp", "the results of step 2\n");
    for (const int step : {2, 3}) {
        SCOPED_TRACE(step);
        EXPECT_THROW(core.AnalyseGrowthStep(base.c_str(), "", wrapper, options, step, 0, nullptr, 2),
                     ZCore::RunCancelled);
    }
    EXPECT_EQ(ReadTextFile(base + "_STEP_002.inp"), "*HEADING\nstep 2 of the run before\n");
    EXPECT_EQ(ReadTextFile(base + "_STEP_002.zdb"), "the database of step 2\n");
    EXPECT_EQ(ReadTextFile(base + "_STEP_002.dtp"), "the results of step 2\n");
    EXPECT_FALSE(std::filesystem::exists(base + "_STEP_002.dtp.old"));
    EXPECT_FALSE(std::filesystem::exists(base + "_STEP_003.zdb"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"blk_STEP_002.dtp", "blk_STEP_002.inp", "blk_STEP_002.zdb",
                                               "blk_STEP_003.inp"}));
}

TEST(AutoGrowth, RefusalsAreRecordedFirst)
{
    Z3DCore core;
    std::ostringstream* log = CoreTest::RecordInto(core);
    ZTools::AnalysisOptions options;
    ZTools::WarningCapture warnings;
    ExpectCode(
        [&] {
            core.AutoGrowth(4, 0, "w/blk", ZTools::SifCompParams(), ZTools::GrowthPlan(), ZTools::TemplateParams(),
                            List<FitFrontParams::FitData>(), options, nullptr, nullptr, true);
        },
        182);
    EXPECT_NE(log->str().find("AutoGrowth(\n    model_type=ABAQUS,\n    cur_step=0,"), std::string::npos)
        << log->str();
    core.growthParams = std::make_unique<ZTools::GrowthParams>();
    ExpectCode(
        [&] {
            core.AutoGrowth(0, 0, "w/blk", ZTools::SifCompParams(), ZTools::GrowthPlan(), ZTools::TemplateParams(),
                            List<FitFrontParams::FitData>(), options, nullptr, nullptr, true);
        },
        141);
    EXPECT_EQ(core.growthStopReasons, 0);
}

TEST(GrowCrack, TemplatesAndStateAreCheckedAndTheCallRecorded)
{
    ZTools::SifCompParams sif;
    ZTools::GrowthVariables variables;
    List<FitFrontParams::FitData> fits;
    struct Case {
        const char* name;
        bool useTemplates;
        double radius;
        int flags;
        int code;
        bool recorded;
    };
    const Case cases[] = {
        {"templates off", false, 0.5, Z3DCore::MeshData | Z3DCore::Results, 188, false},
        {"radius 0", true, 0.0, Z3DCore::MeshData | Z3DCore::Results, 188, false},
        {"no model", true, 0.5, 0, 151, true},
        {"no results", true, 0.5, Z3DCore::MeshData, 152, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Z3DCore core;
        std::ostringstream* log = CoreTest::RecordInto(core);
        core.stateFlags = c.flags;
        ZTools::TemplateParams templates;
        templates.UseTemplates = c.useTemplates;
        templates.Radii = List<double>{c.radius};
        ExpectCode([&] { core.GrowCrack(sif, variables, templates, fits, "", nullptr, false); }, c.code);
        EXPECT_EQ(log->str().find("GrowCrack(") != std::string::npos, c.recorded) << log->str();
        if (c.recorded) {
            EXPECT_NE(log->str().find("check_fit=false"), std::string::npos);
        }
    }

    // Merging needs fronts to merge.
    Z3DCore core;
    core.stateFlags = Z3DCore::MeshData | Z3DCore::Results;
    core.growthParams = std::make_unique<ZTools::GrowthParams>();
    ZTools::TemplateParams templates;
    templates.Radii = List<double>{0.5};
    ZCore::FrontMergeDescription merge;
    ExpectCode([&] { core.GrowMergeCrack(sif, variables, templates, fits, "", merge, nullptr); }, 178);
    core.growthParams.reset();
    ExpectCode([&] { core.GrowCrack(sif, variables, templates, fits, "", nullptr, true); }, 182);
}

TEST(GrowCrack, ANewDistanceStepOfZeroKeepsThePreviousOne)
{
    Z3DCore core;
    CoreTest::PutBlock(core);
    core.femResults = std::make_unique<ZTools::FemResults>();
    core.stateFlags = Z3DCore::MeshData | Z3DCore::Results;
    core.growthParams = std::make_unique<ZTools::GrowthParams>();
    core.growthVariables = std::make_unique<ZTools::GrowthVariables>();
    core.growthVariables->distStep = 0.4;
    core.growthVariables->cyclesStep = 1000.0;
    ZTools::SifCompParams sif;
    ZTools::GrowthVariables variables;
    variables.distStep = 0.0;
    variables.cyclesStep = 500.0;
    ZTools::TemplateParams templates;
    templates.Radii = List<double>{0.5};
    List<FitFrontParams::FitData> fits;
    // The SIF computation that follows fails on a model without a crack;
    // the variables are taken before it.
    EXPECT_THROW(core.GrowCrack(sif, variables, templates, fits, "", nullptr, true), ZTools::ExceptBase);
    ASSERT_TRUE(core.growthVariables);
    EXPECT_DOUBLE_EQ(core.growthVariables->distStep, 0.4);
    EXPECT_DOUBLE_EQ(core.growthVariables->cyclesStep, 500.0);
    EXPECT_TRUE(core.stateFlags & Z3DCore::GrowthParamsSet);
}

/// A solver stand-in whose analysis is the plane-strain mode-I field of
/// K = 100 about the crack front it finds in the written model (the node set
/// "front_nodes_1"), the crack in z = 0 growing along +y: so every step's
/// SIFs are known exactly. A node in the crack plane takes the field of the
/// crack face its elements lie on: its z is 0 only to rounding or to the
/// small kink of a grown step, and the sign of either would give a
/// lower-face node the upper face's opening.
class ModeIWrapper : public CoreTest::StandInWrapper {
public:
    using StandInWrapper::StandInWrapper;
    std::unique_ptr<ZTools::FemResults> RunAnalysis(const ZTools::String&, const ZTools::String&,
                                                    ZTools::AnalysisOptions&, bool, int, const ZTools::String&,
                                                    const ZTools::String&, ZTools::FemModel* model, int* flags,
                                                    ZCore::WrapperCore&, int) override
    {
        double frontY = 0.0;
        const List<int> front = CoreTest::WrittenFrontNodes(*model);
        for (const int id : front)
            frontY += model->nodes.Get(id).position.y;
        frontY = front.Count() > 0 ? frontY / front.Count() : 0.0;
        auto results = std::make_unique<ZTools::FemResults>();
        const double E = 2.0e5, nu = 0.3, K = 100.0;
        const double mu = E / (2.0 * (1.0 + nu)), kappa = 3.0 - 4.0 * nu;
        const double pi = std::acos(-1.0);
        const ZTools::Dict<int, int> sides = CoreTest::ElementSides(*model, 0.0);
        for (const auto entry : model->nodes) {
            const ZTools::Trivex& p = entry.value.position;
            double z = p.z;
            const int* side = sides.Find(entry.key);
            // A node of one side only is a crack-face node: it takes its
            // elements' side even where grown faces left the plane a little,
            // or the face would open the wrong way.
            if (side && *side != 3)
                z = *side == 1 ? std::fabs(z) : -std::fabs(z);
            const double y = p.y - frontY;
            const double r = std::hypot(y, z);
            const double theta = std::atan2(z, y);
            const double a = K / (2.0 * mu) * std::sqrt(r / (2.0 * pi));
            const ZTools::Trivex u(0.0, a * std::cos(theta / 2.0) * (kappa - 1.0 + 2.0 * std::pow(std::sin(theta / 2.0), 2)),
                                   a * std::sin(theta / 2.0) * (kappa + 1.0 - 2.0 * std::pow(std::cos(theta / 2.0), 2)));
            results->AddValue(entry.key, 0, ZTools::FemResults::ResultsType::Displacement, u, ZTools::ResultsId{1, 1});
        }
        if (flags)
            *flags |= Z3DCore::Results;
        return results;
    }
};

/// A through crack (depth 3) inserted in the hex20 block, the solver the
/// mode-I stand-in, and quasi-static planar growth by steps of 0.25 over the
/// first load step (none when loads is false), or with paris set Paris growth.
void PutQuasiStaticThroughCrack(Z3DCore& core, CoreTest::DeckStore& store, bool loads = true, bool paris = false)
{
    core.wrapperFactory = [&store](int code) -> std::unique_ptr<ZCore::CodeWrapper> {
        return std::make_unique<ModeIWrapper>(code, store);
    };
    std::unique_ptr<ZTools::FemModel> block = CoreTest::Block();
    block->AddLoadStep();
    core.OpenMeshMemModel(std::move(block), "block", 0, List<int>());
    ZTools::TemplateParams params;
    params.SetDefaults();
    std::unique_ptr<ZTools::FlawGeometry> built = ZTools::createCrackFlaw(1, List<double>{3.5, 3.5, 3.5, 11.0}, params);
    auto* crack = dynamic_cast<ZTools::ParametricFlaw*>(built.get());
    ASSERT_TRUE(crack);
    crack->templateParams.Radii = List<double>{0.5};
    ZTools::FlawOrient placement;
    placement.translation = ZTools::Trivex(-5.5, -5.5, 0.0);
    core.InsertParamFlaw(*crack, placement, 1, nullptr);

    ZTools::GrowthParams growth;
    growth.growthType = ZTools::GrowthParams::QUASI_STATIC;
    growth.kinkAngle = 5;
    growth.quasiStaticN = 2.0;
    if (loads)
        growth.quasiStaticLoads.items.Append(
            ZTools::LoadStepList::LoadStepItem(1, ZTools::LoadStepList::SUB_NONE, 1.0, 1.0, 0.0));
    ZTools::GrowthVariables variables;
    variables.distStep = 0.25;
    core.SetGrowthParams(paris ? *CoreTest::ParisGrowth(5) : growth, variables, "");
}

/// A plan of the number of constant steps of 0.25, stopping at its count.
ZTools::GrowthPlan ConstantSteps(int steps)
{
    ZTools::GrowthPlan plan;
    plan.numSteps = steps;
    plan.maxSteps = steps;
    plan.stepType = ZTools::GrowthPlan::CONST_STEPS;
    plan.constStepSize = 0.25;
    plan.stopCriteria = ZTools::GrowthPlan::MAX_STEPS;
    return plan;
}

/// Automatic growth of the through crack, planar (quasi-static, or Paris
/// under the uniform K of the stand-in), by the plan's constant step of 0.25
/// for the number of steps: every step's database is saved, every front lies
/// 0.25 further on, the last one ends on both faces of the block it crosses,
/// and the run ends at its step count.
void ExpectThroughCrackGrows(int steps, bool paris = false)
{
    TempDirectory dir;
    const WorkingDirectory in(dir.path);
    std::filesystem::create_directory("w");
    Z3DCore core;
    CoreTest::DeckStore store;
    PutQuasiStaticThroughCrack(core, store, true, paris);
    const ZTools::GrowthPlan plan = ConstantSteps(steps);
    ZTools::AnalysisOptions options;
    // The start step's job, which every step replaces by its own.
    options.command = "abaqus job=blk_STEP_000 -interactive";
    core.AutoGrowth(4, 0, "w/blk", ZTools::SifCompParams(), plan, *core.templateParams,
                    List<FitFrontParams::FitData>(), options, nullptr, nullptr, false);

    for (int i = 1; i <= steps; ++i) {
        const std::string name = "w/blk_STEP_00" + std::to_string(i) + ".zdb";
        EXPECT_TRUE(std::filesystem::exists(name)) << name;
    }
    EXPECT_TRUE(core.growthStopReasons & 0x40);
    ASSERT_TRUE(core.growthData);
    ASSERT_EQ(core.growthData->steps.Count(), steps + 1);
    for (int i = 1; i <= steps; ++i) {
        SCOPED_TRACE(i);
        double before = 0.0, after = 0.0;
        for (const ZTools::FrontPoint& p : core.growthData->steps[i - 1].fronts[0].points)
            before += p.Coord.y / core.growthData->steps[i - 1].fronts[0].points.Count();
        for (const ZTools::FrontPoint& p : core.growthData->steps[i].fronts[0].points)
            after += p.Coord.y / core.growthData->steps[i].fronts[0].points.Count();
        EXPECT_NEAR(after - before, 0.25, 0.02 * 0.25);
    }
    // The grown front of the remeshed model: from face x = -5 to x = 5 of the
    // block (within 1e-6 of its size), at y = -2 + steps times 0.25.
    List<List<int>> fronts;
    core.femModel->FrontNodeLists(fronts);
    ASSERT_EQ(fronts.Count(), 1);
    ASSERT_GT(fronts[0].Count(), 2);
    const ZTools::Trivex first = core.femModel->nodes.Get(fronts[0][0]).position;
    const ZTools::Trivex last = core.femModel->nodes.Get(fronts[0][-1]).position;
    EXPECT_NEAR(std::min(first.x, last.x), -5.0, 20e-6);
    EXPECT_NEAR(std::max(first.x, last.x), 5.0, 20e-6);
    for (const int id : fronts[0])
        EXPECT_NEAR(core.femModel->nodes.Get(id).position.y, -2.0 + 0.25 * steps, 0.02 * 0.25 * steps) << id;
    core.SetStatusFile("status.txt");
    core.Exit();
    EXPECT_EQ(ReadTextFile("status.txt"), "SUCCESS\nMAX_STEPS\n");
}

TEST(AutoGrowth, AThroughCrackGrowsTwoQuasiStaticPlanarSteps)
{
    ExpectThroughCrackGrows(2);
}

TEST(AutoGrowth, AThroughCrackGrowsFiveQuasiStaticPlanarSteps)
{
    ExpectThroughCrackGrows(5);
}

TEST(AutoGrowth, AThroughCrackGrowsFiveParisPlanarSteps)
{
    ExpectThroughCrackGrows(5, true);
}

// The growth meets the body's surface where the cracked model has it: the
// tree holds the outer patches of the cracked mesh itself, reconstructed with
// its template elements, but none of its crack faces, which border the
// outside too but are no part of the surface a grown front must end on.
TEST(GrowthSurfaceTree, IsTheCrackedModelsOwnSurfaceWithoutItsCrackFaces)
{
    TempDirectory dir;
    const WorkingDirectory in(dir.path);
    Z3DCore core;
    CoreTest::DeckStore store;
    PutQuasiStaticThroughCrack(core, store);
    ASSERT_TRUE(core.femModel);
    ASSERT_GT(core.femModel->crackFaces.Count(), 0);
    ASSERT_NO_THROW(core.RebuildGeomRecon());
    ASSERT_TRUE(core.geomRecon && core.geomRecon->recon);

    // The cracked model's outer facets off its crack faces (not every corner
    // a crack-face node).
    const ZTools::RegionPatchSet outer =
        ZTools::MakeRegionPatchSet(-1, *core.geomRecon->recon, core.geomRecon->facet_patches);
    int ownFacets = 0;
    for (const auto entry : outer.facet_patch) {
        const ZTools::List<int>* corners = core.geomRecon->recon->facet_nodes.Find(entry.key);
        ASSERT_TRUE(corners);
        bool onCrack = true;
        for (const int node : *corners)
            onCrack = onCrack && core.femModel->crackFacesOfNode.Contains(node);
        ownFacets += onCrack ? 0 : 1;
    }
    ASSERT_LT(ownFacets, outer.facet_patch.Count());

    // Those facets, every one on a face of the block [-5, 5] x [-5, 5] x
    // [-10, 10], which they cover whole: no crack face, no gap at the mouth.
    const std::unique_ptr<ZTools::SearchTreeSpline> tree = core.GrowthSurfaceTree();
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->ids.Count(), ownFacets);
    double area = 0.0;
    for (const int id : tree->ids) {
        SCOPED_TRACE(id);
        const ZTools::CubicBezSurf& patch = tree->patches.Get(id);
        const ZTools::Trivex a = patch.Evaluate(0.0, 0.0), b = patch.Evaluate(1.0, 0.0), c = patch.Evaluate(0.0, 1.0);
        area += 0.5 * (b - a).Cross(c - a).Length();
        const ZTools::Trivex centre = patch.Evaluate(1.0 / 3.0, 1.0 / 3.0);
        const double gap = std::min({5.0 - std::fabs(centre.x), 5.0 - std::fabs(centre.y),
                                     10.0 - std::fabs(centre.z)});
        EXPECT_LT(gap, 1e-6) << centre.x << ", " << centre.y << ", " << centre.z;
    }
    EXPECT_NEAR(area, 2.0 * 10.0 * 10.0 + 4.0 * 10.0 * 20.0, 1e-6);
}

// A solver command that names no step's job would solve another deck in full
// and leave the step without results: refused before any analysis, naming
// the command, the job it must name and why. (The through-crack growth runs
// with a command that names the start step's job.)
TEST(AutoGrowth, ACommandThatDoesNotNameTheStepIsRefusedBeforeAnyAnalysis)
{
    TempDirectory dir;
    const WorkingDirectory in(dir.path);
    std::filesystem::create_directory("w");
    Z3DCore core;
    CoreTest::DeckStore store;
    PutQuasiStaticThroughCrack(core, store);
    for (const bool results : {false, true}) {
        SCOPED_TRACE(results ? "results present" : "initial analysis");
        if (results) {
            core.stateFlags |= Z3DCore::Results;
            core.femResults = std::make_unique<ZTools::FemResults>();
            core.resultsOfEarlierMesh = false;   // the results of the cracked mesh
        }
        const ZTools::FemResults* before = core.femResults.get();
        ZTools::AnalysisOptions options;
        options.command = "abaqus job=blk";
        try {
            core.AutoGrowth(4, 0, "w/blk", ZTools::SifCompParams(), ConstantSteps(1), *core.templateParams,
                            List<FitFrontParams::FitData>(), options, nullptr, nullptr, false);
            ADD_FAILURE() << "no error";
        } catch (const ZCore::ExceptionBase& error) {
            EXPECT_EQ(error.code, 212);
            const std::string detail = error.detail.CStr();
            const std::string job = results ? "blk_STEP_001" : "blk_STEP_000";
            EXPECT_NE(detail.find("command 'abaqus job=blk' must name " + job), std::string::npos) << detail;
            EXPECT_NE(detail.find("_STEP_000 replaced"), std::string::npos) << detail;
        }
        EXPECT_EQ(core.femResults.get(), before) << "no analysis ran";
        EXPECT_TRUE(std::filesystem::is_empty("w"));
    }
}

// A refused run changes nothing: the growth, SIF and plan records it would
// replace are the core's own still, and no file is written.
TEST(AutoGrowth, ARefusedRunKeepsTheCoresRecords)
{
    TempDirectory dir;
    const WorkingDirectory in(dir.path);
    std::filesystem::create_directory("w");
    struct Refusal {
        const char* name;
        const char* command;
        const char* neededFile;   // a file the run needs, where a step writes
        int code;
    };
    const Refusal refusals[] = {
        {"a command that names no step's job", "abaqus job=blk", nullptr, 212},
        {"a step's deck is a file the run needs", "abaqus job=blk_STEP_000", "w/blk_STEP_001.inp", 210},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        Z3DCore core;
        CoreTest::DeckStore store;
        PutQuasiStaticThroughCrack(core, store);
        if (refusal.neededFile)
            core.KeepNeededFile("schedule", refusal.neededFile, "the load schedule", false);
        core.sifCompParams = std::make_unique<ZTools::SifCompParams>();
        core.sifCompParams->method = ZTools::SifCompParams::VCCT;
        core.growthPlan = std::make_unique<ZTools::GrowthPlan>(ConstantSteps(7));
        const double radius = core.templateParams->Radii[0];
        core.fitFrontData = std::make_unique<List<FitFrontParams::FitData>>();
        const int flags = core.stateFlags;

        ZTools::TemplateParams templates = *core.templateParams;
        templates.Radii = List<double>{2.0 * radius};
        ZTools::AnalysisOptions options;
        options.command = refusal.command;
        ExpectCode(
            [&] {
                core.AutoGrowth(4, 0, "w/blk", ZTools::SifCompParams(), ConstantSteps(1), templates,
                                List<FitFrontParams::FitData>{FitFrontParams::FitData()}, options, nullptr, nullptr,
                                false);
            },
            refusal.code);
        ASSERT_TRUE(core.sifCompParams && core.growthPlan && core.templateParams && core.fitFrontData);
        EXPECT_EQ(core.sifCompParams->method, ZTools::SifCompParams::VCCT);
        EXPECT_EQ(core.growthPlan->numSteps, 7);
        EXPECT_EQ(core.templateParams->Radii[0], radius);
        EXPECT_EQ(core.fitFrontData->Count(), 0);
        EXPECT_EQ(core.stateFlags, flags);
        EXPECT_TRUE(std::filesystem::is_empty("w"));
    }
}

// A step's flaw file carries the model's base name like the step's other
// files: one left by a failed step is never a nameless "_STEP_002.crk".
TEST(GrowthDriver, AStepsFlawFileIsNamedLikeTheStep)
{
    Z3DCore core;
    EXPECT_STREQ(core.GrowthFlawFile("w/blk", 2).CStr(), "w/blk_STEP_002");
    EXPECT_STREQ(core.GrowthFlawFile("auto.inp", 12).CStr(), "./auto_STEP_012");
    core.workingDirectory = "w";
    EXPECT_STREQ(core.GrowthFlawFile("w/blk", 3).CStr(), "./blk_STEP_003");
}

TEST(AutoGrowth, QuasiStaticGrowthWithoutLoadsIsRefusedBeforeAnyAnalysis)
{
    TempDirectory dir;
    const WorkingDirectory in(dir.path);
    std::filesystem::create_directory("w");
    Z3DCore core;
    CoreTest::DeckStore store;
    PutQuasiStaticThroughCrack(core, store, false);
    const ZTools::GrowthPlan plan = ConstantSteps(1);
    ZTools::AnalysisOptions options;
    const std::string named =
        "WARNING Quasi-static growth needs its load list (quasi_static_loads): no load step is given";
    {
        ZTools::WarningCapture warnings;
        ExpectCode(
            [&] {
                core.AutoGrowth(4, 0, "w/blk", ZTools::SifCompParams(), plan, *core.templateParams,
                                List<FitFrontParams::FitData>(), options, nullptr, nullptr, false);
            },
            208);
        EXPECT_EQ(warnings.Messages(), std::vector<std::string>{named});
    }
    EXPECT_TRUE(std::filesystem::is_empty("w"));

    // The single-step operations refuse it before their SIFs too.
    core.stateFlags |= Z3DCore::Results;
    core.femResults = std::make_unique<ZTools::FemResults>();
    core.resultsOfEarlierMesh = false;   // the results of the cracked mesh
    ZTools::SifCompParams sif;
    ZTools::GrowthParams growth = *core.growthParams;
    ZTools::GrowthVariables variables;
    variables.distStep = 0.25;
    List<FitFrontParams::FitData> fits;
    ZTools::WarningCapture warnings;
    ExpectCode([&] { core.GrowCrack(sif, variables, *core.templateParams, fits, "", nullptr, false); }, 208);
    ExpectCode([&] { core.ComputeGrowthParams(sif, growth, variables, false); }, 208);
    EXPECT_EQ(warnings.Messages(), (std::vector<std::string>{named, named}));
}

} // namespace
