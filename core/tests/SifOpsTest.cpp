#include "core/Z3DCore.h"

#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "core/tests/CoreTestFixtures.h"
#include "core/tests/CrackedBlock.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "flaws/FlawGeometry.h"
#include "flaws/FlawPlacement.h"
#include "flaws/ParametricFlaw.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"
#include "records/SifCompParams.h"
#include "records/AbaqusOutOptions.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/ErrorMessageTable.h"
#include "solvers/wrappers/tests/AbaqusStandIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace SifOpsTests {
namespace {

using ZCore::Z3DCore;
using ZTools::SifCompParams;
using ZTools::Trivex;

const std::string kNoLoadWarning =
    "WARNING Crack front 1: every K is 0: no load reaches the crack front (is the model loaded and supported?)";

double Sign(double value)
{
    return value < 0.0 ? -1.0 : 1.0;
}

/// Computes the SIFs of the cracked model by the M-integral and expects the
/// imposed K at every front point the window takes. K_II's sign follows the
/// stored crack normal against the field's, K_III's also the stored front
/// tangent's.
void ExpectImposedK(const CoreTest::CrackedBlockState& state,
                    const std::function<bool(const ZTools::FrontPoint&)>& window,
                    const std::function<void(const Trivex&, Trivex&, Trivex&, Trivex&)>& frame, double kIITolerance)
{
    Z3DCore core;
    CoreTest::PutCracked(core, state);
    SifCompParams params;
    ZTools::WarningCapture log;
    core.ComputeSif(params, true);
    const std::vector<std::string> messages = log.Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), kNoLoadWarning), 0);

    EXPECT_EQ(core.stateFlags & 0x400, 0x400);
    ASSERT_TRUE(core.growthData);
    ASSERT_EQ(core.growthData->steps.Count(), 1);
    const ZTools::CrackStep& step = core.growthData->steps[0];
    EXPECT_EQ(step.sifCompFlags, ZTools::CrackStep::M_INTEGRAL);
    ASSERT_EQ(step.fronts.Count(), 1);
    int checked = 0;
    for (const ZTools::FrontPoint& point : step.fronts[0].points) {
        if (!window(point))
            continue;
        SCOPED_TRACE(point.NPos);
        ASSERT_TRUE(point.presence & ZTools::FrontPoint::HAS_KS);
        ASSERT_EQ(point.Ks.Count(), 1);
        Trivex e1, e2, e3;
        frame(point.Coord, e1, e2, e3);
        const double s2 = Sign(point.Axes[1].Dot(e2));
        const double s3 = Sign(point.Axes[2].Dot(e3));
        const Trivex& imposed = CoreTest::kImposedK;
        const Trivex K = point.Ks[0];
        EXPECT_NEAR(K.x, imposed.x, 0.02 * imposed.x);
        EXPECT_NEAR(K.y, s2 * imposed.y, kIITolerance * imposed.y);
        EXPECT_NEAR(K.z, s2 * s3 * imposed.z, 0.02 * imposed.z);
        ++checked;
    }
    EXPECT_GT(checked, 4);
    ASSERT_TRUE(core.sifCompParams);
    EXPECT_FALSE(core.sifCompParams->jRings);
}

// The imposed field is that of a straight front in the frame of the nearest
// front point; along a curved front it departs from equilibrium by terms of
// the order of the template radius over the radius of curvature, which show
// most in K_II (about 2.5 % here, 2.0 % with a template radius of 0.2, 8.6 %
// for a penny crack of twice the template radius over its radius). Where the
// ellipse is flat (|x| <= 1.2, radius of curvature above 9.5, 32 template
// radii) K_I and K_III are within 2 % and K_II within 3 %; the through crack
// below checks all three at 2 % once it can be inserted.
TEST(ComputeSif, MIntegralGivesBackTheImposedMixedModeField)
{
    ExpectImposedK(
        CoreTest::CrackedBlock(), [](const ZTools::FrontPoint& point) { return std::fabs(point.Coord.x) <= 1.2; },
        CoreTest::CrackedBlockFrame, 0.03);

    // The same model with no displacement anywhere (a local model analysed
    // without its global one, say): every K is 0, and the computation, which
    // succeeds, says that no load reaches the front.
    Z3DCore still;
    CoreTest::PutCracked(still, CoreTest::CrackedBlock());
    auto zero = std::make_unique<ZTools::FemResults>();
    for (const auto node : still.femModel->nodes)
        zero->AddValue(node.key, 0, ZTools::FemResults::ResultsType(0), Trivex(), ZTools::ResultsId{1, 0});
    still.femResults = std::move(zero);
    ZTools::WarningCapture log;
    SifCompParams params;
    still.ComputeSif(params, true);
    const std::vector<std::string> messages = log.Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), kNoLoadWarning), 1) << ::testing::PrintToString(messages);
}

// An initial stress field asked for and not found: SIFs without it would be
// taken for SIFs with it, so the computation stops naming the file.
TEST(ComputeSif, AMissingInitialStressFileIsRefusedNamingIt)
{
    TempDirectory dir;
    Z3DCore core;
    CoreTest::PutCracked(core, CoreTest::CrackedBlock());
    auto zero = std::make_unique<ZTools::FemResults>();
    for (const auto node : core.femModel->nodes)
        zero->AddValue(node.key, 0, ZTools::FemResults::ResultsType(0), Trivex(), ZTools::ResultsId{1, 0});
    core.femResults = std::move(zero);
    WriteTextFile(dir / "pre.inp", "*HEADING\n");
    SifCompParams params;
    params.initStress.present = true;
    params.initStress.modelType = 4;
    params.initStress.meshFile = (dir / "pre.inp").c_str();
    params.initStress.resultsFile = (dir / "nope.dtp").c_str();
    try {
        core.ComputeSif(params, true);
        ADD_FAILURE() << "computed without the initial stresses";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_EQ(error.code, 101);
        EXPECT_EQ(std::string(error.detail.CStr()), dir / "nope.dtp" + " (initial_stress_file): no such file");
    }
}

// A crack of depth 3 entering the face y = -3 across the block in the plane z = 0, its
// straight front along x at y = 0.
TEST(ComputeSif, MIntegralGivesBackTheImposedFieldOfAThroughCrack)
{
    const double depth = 3.0, overhang = 0.5;
    const double a = depth + overhang;
    std::unique_ptr<ZTools::ParametricFlaw> crack =
        CoreTest::ParametricCrack(1, ZTools::List<double>{a, a, a, 8.0 + 2.0 * overhang}, 0.5);
    ASSERT_TRUE(crack);
    ZTools::FlawOrient placement;
    placement.translation = Trivex(-4.0 - overhang, -3.0 - overhang, 0.0);
    const CoreTest::CrackedBlockState state =
        CoreTest::BuildCracked(CoreTest::Block(4, 3, 2, 2.0), *crack, placement, CoreTest::ImposedField("line,0,0,0,1,0,0,0,0,1"));
    ASSERT_TRUE(state.model);
    const auto window = [](const ZTools::FrontPoint& point) { return point.NPos >= 0.15 && point.NPos <= 0.85; };
    ExpectImposedK(state, window, [](const Trivex&, Trivex& e1, Trivex& e2, Trivex& e3) {
        e1 = Trivex(0.0, 1.0, 0.0);
        e2 = Trivex(0.0, 0.0, 1.0);
        e3 = e1.Cross(e2);
    }, 0.02);
}

// Results of an analysis that loaded the crack faces, taken without the
// pressure terms, leave that load out of K: the computation says so, and
// only then. The warning comes before the integrals, so an uncracked block
// with results of no values shows it (the integrals then fail at once).
TEST(ComputeSif, CrackFaceLoadLeftOutOfKIsWarned)
{
    const std::string warning =
        "WARNING The results carry crack-face tractions but do_press_terms is off: K leaves out the crack-face load; "
        "give ComputeSif do_press_terms=true to take it into K";
    struct Row {
        bool facePressures;  // the results hold the face pressures of the analysis
        bool tractions;      // the core holds crack-face tractions
        bool pressureTerms;  // the script asks for the pressure terms
        int warnings;
    };
    for (const Row row : {Row{true, true, false, 1}, Row{true, true, true, 0}, Row{true, false, false, 0},
                          Row{false, true, false, 0}}) {
        SCOPED_TRACE(::testing::Message() << "face pressures " << row.facePressures << ", tractions "
                                          << row.tractions << ", pressure terms " << row.pressureTerms);
        Z3DCore core;
        CoreTest::PutBlock(core);
        while (core.femModel->loadSteps.Count() < 2)
            core.femModel->AddLoadStep();
        core.femResults = std::make_unique<ZTools::FemResults>();
        core.stateFlags = Z3DCore::MeshData | Z3DCore::InsertedFlaw | Z3DCore::Results;
        if (row.facePressures)
            core.stateFlags |= Z3DCore::FacePressures;
        if (row.tractions)
            core.femModel->attrs.SetInt("crack_face_traction", 1);
        ZTools::WarningCapture log;
        SifCompParams params;
        params.pressureTerms = row.pressureTerms;
        core.ComputeSif(params, false);
        const std::vector<std::string> messages = log.Messages();
        EXPECT_EQ(std::count(messages.begin(), messages.end(), warning), row.warnings)
            << ::testing::PrintToString(messages);
    }
}

TEST(ComputeSif, RefusalsAreRecordedBeforeTheyThrow)
{
    struct Row {
        const char* name;
        int flags;
        bool baseStepOnly;
        int frontType;
        int method;
        int code;
    };
    const Row rows[] = {
        {"no mesh", 0x10, false, ZTools::TemplateParams::WedgeFront, SifCompParams::M_INTEGRAL, 151},
        {"no results", 0x2, false, ZTools::TemplateParams::WedgeFront, SifCompParams::M_INTEGRAL, 152},
        {"tet template, M-integral", 0x12, false, ZTools::TemplateParams::TetFront, SifCompParams::M_INTEGRAL, 160},
        {"tet template, closure", 0x12, false, ZTools::TemplateParams::TetFront, SifCompParams::VCCT, 160},
        {"collapsed bricks, closure", 0x12, false, ZTools::TemplateParams::CollapsedBrickFront,
         SifCompParams::VCCT, 161},
        {"base step only", 0x12, true, ZTools::TemplateParams::WedgeFront, SifCompParams::M_INTEGRAL, 158},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Z3DCore core;
        CoreTest::PutCrackedBlock(core);
        core.stateFlags = row.flags;
        core.templateParams->FrontElemType = row.frontType;
        if (row.baseStepOnly)
            while (core.femModel->loadSteps.Count() > 1)
                core.femModel->loadSteps.RemoveLast();
        std::ostringstream* log = CoreTest::RecordInto(core);
        SifCompParams params;
        params.method = row.method;
        EXPECT_EQ(CoreTest::ErrorCodeOf([&] { core.ComputeSif(params, false); }), row.code);
        EXPECT_NE(log->str().find("ComputeSif("), std::string::npos) << log->str();
        EXPECT_EQ(core.stateFlags & 0x400, 0);
        EXPECT_FALSE(core.growthData);
    }
}

TEST(ComputeSif, WithoutThrowErrorsAFailureIsLoggedAndLeavesTheSifsUnset)
{
    // The SIF driver notes the missing value in the working directory.
    const ScratchDirectory scratch;
    Z3DCore core;
    CoreTest::PutCrackedBlock(core);
    core.femResults = std::make_unique<ZTools::FemResults>();
    SifCompParams params;
    {
        ZTools::WarningCapture log;
        EXPECT_EQ(CoreTest::ErrorCodeOf([&] { core.ComputeSif(params, false); }), 0);
        const std::vector<std::string> messages = log.Messages();
        ASSERT_GE(messages.size(), 3u);
        EXPECT_EQ(messages[0].rfind("WARNING No displacement at template node ", 0), 0u) << messages[0];
        EXPECT_EQ(messages[1], "WARNING Corresponds with .dtp node -1");
        EXPECT_EQ(messages.back().rfind("ERROR ", 0), 0u) << messages.back();
        EXPECT_NE(messages.back().find("displacement"), std::string::npos) << messages.back();
    }
    EXPECT_EQ(core.stateFlags & 0x400, 0);
    // The caller of the GUI gets the error itself.
    EXPECT_EQ(CoreTest::ErrorCodeOf([&] { core.ComputeSif(params, true); }), 152);
}

TEST(ComputeSif, AFrontWithAnEvenNumberOfElementsAroundIsRefusedByTheMIntegral)
{
    Z3DCore core;
    CoreTest::PutCrackedBlock(core);
    // The template's elements around the front, one more: the parity check
    // reads it from the template set's attribute.
    ASSERT_TRUE(CoreTest::ChangeElementsAround(core, 1));
    SifCompParams params;
    EXPECT_EQ(CoreTest::ErrorCodeOf([&] { core.ComputeSif(params, true); }), 155);
    EXPECT_EQ(core.stateFlags & 0x400, 0);
}

TEST(ComputeSif, WithoutFrontTemplatesOnlyWarns)
{
    Z3DCore core;
    CoreTest::PutBlock(core);
    core.femModel->AddLoadStep();
    core.femResults = std::make_unique<ZTools::FemResults>();
    core.stateFlags = 0x12;
    SifCompParams params;
    ZTools::WarningCapture log;
    core.ComputeSif(params, true);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"WARNING Cracks without templates no longer supported"});
    EXPECT_EQ(core.stateFlags & 0x400, 0);
}

TEST(ComputeJRings, StoresRingValuesAndKeepsTheJRingsMode)
{
    Z3DCore core;
    CoreTest::PutCrackedBlock(core);
    SifCompParams params;
    core.ComputeJRings(params, true);
    ASSERT_TRUE(core.sifCompParams);
    EXPECT_TRUE(core.sifCompParams->jRings);
    const ZTools::FrontPoint& point = core.growthData->steps[-1].fronts[0].points[0];
    EXPECT_TRUE(point.presence & ZTools::FrontPoint::HAS_EPJS);
    EXPECT_EQ(core.stateFlags & 0x400, 0x400);
}

TEST(FrontComputations, StateChecksComeAfterTheRecording)
{
    struct Row {
        const char* name;
        int flags;
        std::function<void(Z3DCore&)> call;
        int code;
    };
    SifCompParams params;
    const Row rows[] = {
        {"ComputeCOD", 0x10, [](Z3DCore& core) { core.ComputeCOD(0.1, false); }, 151},
        {"ComputeCOD", 0x2, [](Z3DCore& core) { core.ComputeCOD(0.1, true); }, 152},
        {"ComputeSERR", 0x10, [&](Z3DCore& core) { core.ComputeSERR(0, params); }, 151},
        {"ComputeSERR", 0x2, [&](Z3DCore& core) { core.ComputeSERR(1, params); }, 152},
        {"ComputeElectrostaticERR", 0x10, [](Z3DCore& core) { core.ComputeElectrostaticERR(); }, 162},
        {"ComputeElectrostaticERR", 0x12, [](Z3DCore& core) { core.ComputeElectrostaticERR(); }, 163},
        {"ComputeGrowthParams", 0x2,
         [&](Z3DCore& core) {
             ZTools::GrowthParams growth;
             ZTools::GrowthVariables variables;
             core.ComputeGrowthParams(params, growth, variables, false);
         },
         152},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Z3DCore core;
        CoreTest::PutCrackedBlock(core);
        core.stateFlags = row.flags;
        std::ostringstream* log = CoreTest::RecordInto(core);
        EXPECT_EQ(CoreTest::ErrorCodeOf([&] { row.call(core); }), row.code);
        EXPECT_NE(log->str().find(std::string(row.name) + "("), std::string::npos) << log->str();
        EXPECT_FALSE(core.growthData);
    }
}

TEST(ComputeCOD, StoresOpeningDisplacementsOnEveryFrontPoint)
{
    Z3DCore core;
    CoreTest::PutCrackedBlock(core);
    std::ostringstream* log = CoreTest::RecordInto(core);
    core.ComputeCOD(0.25, false);
    EXPECT_NE(log->str().find("ComputeCOD(\n    distance=0.25,\n    at_nodes=false"), std::string::npos)
        << log->str();
    ASSERT_TRUE(core.growthData);
    const ZTools::CrackFront& front = core.growthData->steps[-1].fronts[0];
    ASSERT_GT(front.points.Count(), 8);
    for (const ZTools::FrontPoint& point : front.points)
        EXPECT_TRUE(point.presence & ZTools::FrontPoint::HAS_CODS);
}

TEST(ComputeSERR, AnUnknownMethodIsRecordedWithoutItAndComputesNothing)
{
    Z3DCore core;
    CoreTest::PutCrackedBlock(core);
    std::ostringstream* log = CoreTest::RecordInto(core);
    SifCompParams params;
    params.method = SifCompParams::VCE;
    core.ComputeSERR(2, params);
    EXPECT_EQ(log->str().find("method"), std::string::npos) << log->str();
    ASSERT_TRUE(core.sifCompParams);
    EXPECT_EQ(core.sifCompParams->method, SifCompParams::VCE);
    ASSERT_TRUE(core.growthData);
    EXPECT_EQ(core.growthData->steps.Count(), 0);
}

TEST(ComputeGrowthParams, SetsTheGrowthBitAndStoresTheParameters)
{
    // The SIF driver notes the missing value in the working directory.
    const ScratchDirectory scratch;
    Z3DCore core;
    CoreTest::PutCrackedBlock(core);
    core.femResults = std::make_unique<ZTools::FemResults>();
    SifCompParams params;
    params.method = SifCompParams::DISP_CORR;
    ZTools::GrowthParams growth;
    ZTools::GrowthVariables variables;
    EXPECT_EQ(CoreTest::ErrorCodeOf([&] { core.ComputeGrowthParams(params, growth, variables, false); }), 0);
    EXPECT_EQ(core.stateFlags & 0x800, 0x800);
    ASSERT_TRUE(core.sifCompParams);
    EXPECT_EQ(core.sifCompParams->method, SifCompParams::DISP_CORR);
    EXPECT_TRUE(core.growthParams);
    EXPECT_TRUE(core.growthVariables);
}


// A model whose only load step is its base step leaves the load-step map
// without a result set. The operations that reach the SIF computation without
// ComputeSif's own check (growth parameters, crack growth) must refuse it with
// the missing load step named, not store fronts without points for the front
// fit to fail on later.
TEST(ComputeSifs, WithoutALoadStepAfterTheBaseStepTheComputationIsRefused)
{
    struct Row {
        const char* name;
        std::function<void(Z3DCore&)> call;
    };
    const Row rows[] = {
        {"ComputeGrowthParams",
         [](Z3DCore& core) {
             SifCompParams params;
             ZTools::GrowthParams growth;
             ZTools::GrowthVariables variables;
             core.ComputeGrowthParams(params, growth, variables, true);
         }},
        {"GrowCrack",
         [](Z3DCore& core) {
             core.growthParams = std::make_unique<ZTools::GrowthParams>();
             SifCompParams params;
             ZTools::GrowthVariables variables;
             variables.distStep = 0.1;
             ZTools::TemplateParams templates = *core.templateParams;
             ZTools::List<ZTools::FitFrontParams::FitData> fits;
             core.GrowCrack(params, variables, templates, fits, "", nullptr, true);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Z3DCore core;
        CoreTest::PutCrackedBlock(core);
        while (core.femModel->loadSteps.Count() > 1)
            core.femModel->loadSteps.RemoveLast();
        ZTools::WarningCapture log;
        EXPECT_EQ(CoreTest::ErrorCodeOf([&] { row.call(core); }), 158);
        const std::vector<std::string> messages = log.Messages();
        EXPECT_NE(std::find(messages.begin(), messages.end(),
                            "ERROR No results for load step 1: the model has no load step after its base step"),
                  messages.end());
        EXPECT_EQ(core.stateFlags & 0x400, 0);
        ASSERT_TRUE(core.growthData);
        ASSERT_GT(core.growthData->steps.Count(), 0);
        for (const ZTools::CrackFront& front : core.growthData->steps[-1].fronts)
            EXPECT_GT(front.points.Count(), 0);
    }
}

// An insertion after an analysis leaves the core holding the results of the
// mesh before it. Every computation and writer that reads them refuses, and
// writes nothing, until the new mesh is analysed; then they work again.
TEST(ResultsOfTheMeshBefore, AreRefusedUntilTheNewMeshIsAnalysed)
{
    namespace fs = std::filesystem;
    TempDirectory dir;
    const WorkingDirectory inside(dir.path);
    std::unique_ptr<ZTools::ParametricFlaw> crack = CoreTest::ParametricCrack(
        3, ZTools::List<double>{CoreTest::kEllipseA, CoreTest::kEllipseB}, CoreTest::kTemplateRadius);
    ASSERT_TRUE(crack);
    Z3DCore core;
    std::unique_ptr<ZTools::FemModel> block = CoreTest::Block();
    block->AddLoadStep();
    core.OpenMeshMemModel(std::move(block), "block", 4, ZTools::List<int>());
    WrapperTest::AbaqusStandIn standIn(fs::path(dir.path) / "bin");
    WrapperTest::AbaqusStandIn::SetKField(CoreTest::ImposedField(
        "ellipse,0,0,0," + std::to_string(CoreTest::kEllipseA) + "," + std::to_string(CoreTest::kEllipseB)));
    ZTools::AbaqusOutOptions options;
    options.executable = "abaqus";
    core.RunAnalysis(4, (dir / "uncracked.inp").c_str(), options);
    ASSERT_NE(core.stateFlags & Z3DCore::Results, 0);

    core.InsertParamFlaw(*crack, ZTools::FlawOrient(), 1, nullptr);
    ASSERT_TRUE(core.resultsOfEarlierMesh);
    SifCompParams params;
    SifCompParams closure;
    closure.method = SifCompParams::VCCT;
    struct Reader {
        const char* name;
        const char* file;   // written by the call, or nullptr
        std::function<void()> call;
    };
    const Reader computations[] = {
        {"ComputeSif", nullptr, [&] { core.ComputeSif(params, true); }},
        {"ComputeJRings", nullptr, [&] { core.ComputeJRings(params, true); }},
        {"ComputeCOD", nullptr, [&] { core.ComputeCOD(0.1, true); }},
        {"ComputeSERR", nullptr, [&] { core.ComputeSERR(0, params); }},
        {"ComputeGrowthParams", nullptr,
         [&] {
             ZTools::GrowthParams growth;
             ZTools::GrowthVariables variables;
             core.ComputeGrowthParams(params, growth, variables, true);
         }},
    };
    const Reader writers[] = {
        {"WriteSif by another method", "k.sif",
         [&] {
             core.WriteSif("k.sif", -1, 0, 1, -1, ZTools::List<Z3DCore::WriteSifFlags>(), closure, ZTools::Units(),
                           ZTools::Units());
         }},
        {"WriteKDerivData", "k.deriv", [&] { core.WriteKDerivData("k.deriv"); }},
        {"WriteStdTempData", "t.txt", [&] { core.WriteStdTempData("t.txt"); }},
    };
    // The refusal names what the results are: dropped by the remesh, or
    // still held when the meshing of a new flaw into the uncracked model failed.
    const auto expectRefused = [&](const Reader& reader, const std::string& why) {
        SCOPED_TRACE(reader.name);
        try {
            reader.call();
            ADD_FAILURE() << "not refused";
        } catch (const ZCore::ExceptionBase& error) {
            EXPECT_EQ(error.code, 213);
            EXPECT_EQ(std::string(ZCore::ErrorMessageTable::Instance().Describe(error).CStr()),
                      "No results of the open model's mesh (" + why + "): run the analysis of the new mesh first");
        }
        if (reader.file) {
            EXPECT_FALSE(fs::exists(dir / reader.file));
        }
    };
    const std::string remeshed = "the last flaw insertion or growth step remeshed the model";
    for (const Reader& reader : computations)
        expectRefused(reader, remeshed);
    expectRefused(writers[1], remeshed);

    core.RunAnalysis(4, (dir / "cracked.inp").c_str(), options);
    EXPECT_FALSE(core.resultsOfEarlierMesh);
    core.ComputeSif(params, true);
    for (const Reader& reader : writers) {
        SCOPED_TRACE(reader.name);
        EXPECT_NO_THROW(reader.call());
        EXPECT_TRUE(fs::exists(dir / reader.file));
        fs::remove(dir / reader.file);
    }
    core.ComputeSif(params, true);   // the table's method became the current one

    // The crack again, placed outside the block: its meshing into the
    // uncracked model fails, and the core holds the cracked mesh's results.
    {
        std::ofstream out(dir / "crack.crk");
        core.flawGeometry->Write(out);
    }
    ZTools::FlawOrient away;
    away.translation = ZTools::Trivex(100.0, 0.0, 0.0);
    EXPECT_THROW(core.InsertFileFlaw((dir / "crack.crk").c_str(), away, *core.templateParams, false, "", 0, 0, nullptr),
                 ZTools::ExceptBase);
    ASSERT_TRUE(core.femResults);
    const std::string held = dir / "cracked.dtp" + " are of the mesh before the last flaw insertion or growth step";
    for (const Reader& reader : computations)
        expectRefused(reader, held);
    for (const Reader& reader : writers)
        expectRefused(reader, held);
    // The SIFs computed before are a record of that crack step: they stay writable.
    core.WriteSif("k.sif", -1, 0, 1, -1, ZTools::List<Z3DCore::WriteSifFlags>(), params, ZTools::Units(),
                  ZTools::Units());
    EXPECT_TRUE(fs::exists(dir / "k.sif"));
}
} // namespace
} // namespace SifOpsTests
