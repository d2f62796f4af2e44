#include "core/Z3DCore.h"

#include "core/CoreRecords.h"
#include "core/tests/CoreTestFixtures.h"

#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "femodel/CrackSetNames.h"
#include "femodel/ElemFaces.h"
#include "femodel/FemModel.h"
#include "femodel/tests/MeshFixtures.h"
#include "flaws/DisplayTemplate.h"
#include "flaws/FlawFactories.h"
#include "flaws/FlawGeometry.h"
#include "flaws/FlawPlacement.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AnalysisMeta.h"
#include "records/CrackFrontIds.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthVariables.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "topology/GeomRecon.h"
#include "transforms/MeshTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using ZCore::Z3DCore;
using ZTools::FemModel;
using ZTools::List;
using ZTools::Trivex;

using CoreTest::PutBlock;

using CoreTest::PennyCrack;

/// The nodes of the one "front_nodes_" set of the model.
List<int> FrontNodes(const FemModel& model)
{
    List<int> nodes;
    int sets = 0;
    for (const auto entry : model.nodeSets) {
        if (std::strncmp(entry.value.name.CStr(), "front_nodes_", 12) != 0)
            continue;
        ++sets;
        entry.value.GetData(nodes, true);
    }
    EXPECT_EQ(sets, 1);
    return nodes;
}

/// Lets the last crack step's one front grow by the extension the function
/// gives at each point: the fitted old front is the front's points, closed,
/// and the new one lies that far out from the crack centre in the crack plane.
template <class Extension>
void Extend(Z3DCore& core, Extension extensionAt)
{
    ZTools::CrackFront& front = core.growthData->steps[-1].fronts[0];
    front.fitOld.Clear();
    front.fitFrt.Clear();
    front.fitExt.Clear();
    for (const ZTools::FrontPoint& point : front.points) {
        const Trivex p = point.Coord;
        const Trivex outward = Trivex(p.x, p.y, 0.0) / std::hypot(p.x, p.y);
        const double extension = extensionAt(p);
        front.fitOld.Append(p);
        front.fitFrt.Append(p + extension * outward);
        front.fitExt.Append(extension);
    }
    if (!(front.fitOld[0] == front.fitOld[-1])) {
        front.fitOld.Append(front.fitOld[0]);
        front.fitFrt.Append(front.fitFrt[0]);
        front.fitExt.Append(front.fitExt[0]);
    }
    front.presence |= ZTools::CrackFront::HAS_FIT_FRT | ZTools::CrackFront::HAS_FIT_OLD | ZTools::CrackFront::HAS_FIT_EXT;
}

void ExtendUniformly(Z3DCore& core, double extension)
{
    Extend(core, [extension](const Trivex&) { return extension; });
}

/// Every front node within the relative tolerance of the radius, in z = 0.
void ExpectFrontOnCircle(const FemModel& model, double radius, double tolerance)
{
    const List<int> front = FrontNodes(model);
    ASSERT_GT(front.Count(), 8);
    for (const int id : front) {
        const FemModel::Node& node = model.nodes.Get(id);
        EXPECT_NEAR(std::hypot(node.position.x, node.position.y), radius, tolerance * radius) << "node " << id;
        EXPECT_NEAR(node.position.z, 0.0, 1e-9) << "node " << id;
    }
}

/// The flaw with its one closed front cut into two open halves, as two
/// crack fronts that have grown towards each other would leave it.
std::unique_ptr<ZTools::FlawGeometry> SplitIntoHalves(const ZTools::FlawGeometry& flaw)
{
    auto halves = std::make_unique<ZTools::FlawGeometry>(flaw);
    const List<int> loop = flaw.fronts[0];
    const int half = loop.Count() / 2;
    halves->fronts.Clear();
    halves->frontGeometry.Clear();
    halves->fronts.AppendDefault();
    halves->fronts.AppendDefault();
    for (int i = 0; i + 1 < loop.Count(); ++i)
        halves->fronts[i < half ? 0 : 1].Append(loop[i]);
    return halves;
}

/// The description that joins the two halves into one front on the circle
/// of the radius about the z axis.
ZCore::FrontMergeDescription MergeOnCircle(double radius)
{
    ZCore::FrontMergeDescription merge;
    for (int i = 0; i <= 60; ++i)
        merge.mergeFitPoints.Append(
            Trivex(radius * std::cos(2 * M_PI * i / 60), radius * std::sin(2 * M_PI * i / 60), 0.0));
    merge.mergeFitPoints[-1] = merge.mergeFitPoints[0];
    merge.mergeFronts = List<int>{0, 1};
    merge.mergeOrder = List<bool>{true, true};
    return merge;
}

// A symmetric crack lies on the symmetry face: its face nodes must not take
// the symmetry condition (the crack would stay shut), its front nodes must.
TEST(Remesh, ASymmetryCracksFaceNodesTakeNoSymmetryCondition)
{
    // The block [-5, 5] × [-5, 5] × [0, 10] of 4 × 4 × 2 bricks, its face z = 0
    // held in z; the crack covers the half x < 0 of that face, its front is
    // the line x = 0.
    FemModel block;
    ZTools::MeshTest::BrickGrid grid;
    grid.nx = 4;
    grid.ny = 4;
    grid.nz = 2;
    grid.quadratic = true;
    grid.Build(block);
    FemModel::Set& symmetry = block.AddNodeSet(1, "SYM");
    for (auto entry : block.nodes) {
        Trivex& p = entry.value.position;
        p = Trivex(2.5 * p.x - 5.0, 2.5 * p.y - 5.0, 5.0 * p.z);
        if (p.z == 0.0)
            symmetry.AddMember(entry.key);
    }
    block.AddMatProps("STEEL");
    block.AddSection(block.matIds.Get("STEEL"), 0);
    block.MakeBcName(1, ZTools::Fem::BoundCond::NodeSetTarget, 1).components = ZTools::Fem::BoundCond::Z;

    const auto inCrack = [](const Trivex& p) { return p.z == 0.0 && p.x <= 0.0; };
    for (const bool symmetric : {false, true}) {
        SCOPED_TRACE(symmetric);
        Z3DCore core;
        core.origModel = std::make_unique<FemModel>(block);
        core.origMeshTools = std::make_unique<ZTools::MeshTools>(*core.origModel);
        core.femModel = std::make_unique<FemModel>(block);
        FemModel& cracked = *core.femModel;
        cracked.DeleteNodeSet("SYM");
        cracked.boundConds.Clear();
        FemModel::Set& faces = cracked.AddSurfSet(ZTools::Fem::AllCrackFacesName);
        for (auto entry : cracked.elems) {
            for (int face = 0; face < 6; ++face) {
                const int* positions = ZTools::Fem::ElemFaceNodes(entry.value.type, face);
                bool all = true;
                for (int k = 0; k < 8; ++k)
                    all = all && inCrack(cracked.nodes.Get(entry.value.nodes[positions[k]]).position);
                if (all)
                    faces.AddMember(ZTools::Fem::FaceCode(entry.key, face), -1);
            }
        }
        ASSERT_EQ(faces.Size(), 8);
        List<int> front;
        for (auto entry : cracked.nodes)
            if (inCrack(entry.value.position) && entry.value.position.x == 0.0)
                front.Append(entry.key);
        cracked.NodeSet(ZTools::Fem::AllFrontNodesName).AddMembers(front, false);
        cracked.NodeSet("front_nodes_0").AddMembers(front, true);

        core.TransferBoundaryConditions(symmetric);
        const FemModel::Set& mapped = cracked.nodeSets.Get(cracked.nodeSetIds.Get("SYM"));
        for (auto entry : cracked.nodes) {
            const Trivex& p = entry.value.position;
            if (p.z != 0.0)
                continue;
            const bool open = inCrack(p) && p.x < 0.0;
            EXPECT_EQ(mapped.Contains(entry.key), !(symmetric && open))
                << "node " << entry.key << " at " << p.x << ", " << p.y;
        }
    }
}

// One test runs the insertion, the growth and the merging growth after it:
// each re-meshes the whole block.
TEST(Remesh, APennyCrackIsMeshedGrownAndMergedThroughTheBlock)
{
    const ScratchDirectory dir;
    Z3DCore core;
    PutBlock(core);
    core.stateFlags = Z3DCore::Results;
    const std::unique_ptr<ZTools::FlawGeometry> crack = PennyCrack(2.0);
    ASSERT_TRUE(crack);
    ASSERT_TRUE(core.InsertAndMesh(*crack, nullptr));
    EXPECT_EQ(core.stateFlags & (Z3DCore::UnsavedChanges | Z3DCore::InsertedFlaw), 0x5);
    EXPECT_EQ(core.stateFlags & Z3DCore::Results, 0);
    ExpectFrontOnCircle(*core.femModel, 2.0, 0.005);
    for (const int id : FrontNodes(*core.femModel)) {
        const FemModel::Node& node = core.femModel->nodes.Get(id);
        ASSERT_TRUE(node.attrs && node.attrs->Has("Front_node")) << "node " << id;
    }
    ASSERT_TRUE(core.growthData);
    EXPECT_EQ(core.currentCrackStep, 0);
    ASSERT_EQ(core.growthData->steps.Count(), 1);
    ASSERT_EQ(core.growthData->steps[0].fronts.Count(), 1);
    ASSERT_TRUE(core.flawGeometry);
    ASSERT_TRUE(core.templateParams);
    // The surface of the cracked model can be reconstructed, as every
    // insertion does.
    EXPECT_NO_THROW(core.RebuildGeomRecon());
    ASSERT_TRUE(core.geomRecon && core.geomRecon->recon);
    // The display template holds the crack surface as the mesher inserted it.
    ASSERT_TRUE(core.displayTemplate);
    EXPECT_EQ(core.displayTemplate->flawKind, ZTools::DisplayTemplate::CrackFlaw);
    ASSERT_GT(core.displayTemplate->surfacePatches.Count(), 0);
    for (const ZTools::DisplayTemplate::SurfacePatch& patch : core.displayTemplate->surfacePatches) {
        for (const Trivex& corner : {patch.surface.Evaluate(0.0, 0.0), patch.surface.Evaluate(1.0, 0.0),
                                     patch.surface.Evaluate(0.0, 1.0)}) {
            EXPECT_NEAR(corner.z, 0.0, 1e-9);
            EXPECT_LE(std::hypot(corner.x, corner.y), 2.0 + 1e-9);
        }
    }

    CoreTest::ExpectFixedFaceHeld(*core.femModel);
    EXPECT_TRUE(std::filesystem::exists("debug.tst"));

    ExtendUniformly(core, 0.5);
    const ZTools::CrackFrontIds* insertedIds = core.crackFrontIds.get();
    core.GrowAndRemesh(false, nullptr, "grown.inp");
    EXPECT_NE(core.stateFlags & Z3DCore::GrowStepDone, 0);
    EXPECT_EQ(core.currentCrackStep, 1);
    // The grown mesh numbers its fronts afresh.
    ASSERT_TRUE(core.crackFrontIds);
    EXPECT_NE(core.crackFrontIds.get(), insertedIds);
    EXPECT_TRUE(std::filesystem::exists("grown.crk"));
    ExpectFrontOnCircle(*core.femModel, 2.5, 0.02);

    // Two fronts growing into each other: the grown crack's front cut in two
    // halves that merge on a wider circle.
    core.flawGeometry = SplitIntoHalves(*core.flawGeometry);
    ZCore::FrontMergeDescription merge = MergeOnCircle(3.0);
    core.GrowMergeAndRemesh(nullptr, merge, List<double>(), "merged.inp");
    EXPECT_NE(core.stateFlags & Z3DCore::GrowStepDone, 0);
    EXPECT_EQ(core.currentCrackStep, 2);
    EXPECT_TRUE(std::filesystem::exists("merged.crk"));
    ASSERT_TRUE(core.flawGeometry);
    EXPECT_EQ(core.flawGeometry->fronts.Count(), 1);
    ExpectFrontOnCircle(*core.femModel, 3.0, 0.02);
}

/// A parametric penny crack of the radius, with the template radius its
/// shape suggests (a tenth of it).
std::unique_ptr<ZTools::ParametricFlaw> Penny(double radius)
{
    ZTools::TemplateParams params;
    params.SetDefaults();
    std::unique_ptr<ZTools::FlawGeometry> built = ZTools::createCrackFlaw(3, List<double>{radius, radius}, params);
    if (!dynamic_cast<ZTools::ParametricFlaw*>(built.get()))
        return nullptr;
    return std::unique_ptr<ZTools::ParametricFlaw>(static_cast<ZTools::ParametricFlaw*>(built.release()));
}

// Two surface cracks side by side on the face y = -5, each a penny of radius
// 1.5 half outside the block, their near tips 0.4 apart: as inserted, each
// front is a loop of its template that the face cuts open. One merging step,
// with the growth's default relative radius, joins them into a half ellipse.
TEST(Remesh, TwoSurfaceCracksGrowIntoOneHalfEllipse)
{
    const ScratchDirectory dir;
    Z3DCore core;
    PutBlock(core);
    core.stateFlags = Z3DCore::Results;
    std::unique_ptr<ZTools::ParametricFlaw> left = Penny(1.5);
    std::unique_ptr<ZTools::ParametricFlaw> right = Penny(1.5);
    ASSERT_TRUE(left && right);
    List<ZTools::ParametricFlaw*> flaws{left.get(), right.get()};
    List<ZTools::FlawOrient> places;
    for (const double x : {-0.45, 2.95}) {
        places.AppendDefault();
        places[-1].translation = Trivex(x, -5.0, 0.0);
    }
    core.InsertMultParamFlaw(flaws, places, List<int>{1, 1}, nullptr);
    ASSERT_TRUE(core.flawGeometry);
    ASSERT_EQ(core.flawGeometry->fronts.Count(), 2);
    for (const List<int>& front : core.flawGeometry->fronts)
        ASSERT_EQ(front[0], front[-1]);

    // The growth command's template radius when none is given: 75 % of the
    // extension.
    core.templateParams->RadiusType = ZTools::TemplateParams::RelativeRadius;
    core.templateParams->Radii = List<double>{75.0};
    // Front 1 (the right crack's) and then front 0, each running from its
    // tip at larger x through the depth, as the model's fronts run, and the
    // new front a half ellipse about x = 1.25 from x = 4.75 round to x = -2.25,
    // 2 deep.
    ZCore::FrontMergeDescription merge;
    for (int i = 0; i <= 24; ++i) {
        const double t = (-5.0 + 190.0 * i / 24) * M_PI / 180.0;
        merge.mergeFitPoints.Append(Trivex(1.25 + 3.5 * std::cos(t), -5.0 + 2.0 * std::sin(t), 0.0));
    }
    merge.mergeFronts = List<int>{1, 0};
    merge.mergeOrder = List<bool>{true, true};
    core.GrowMergeAndRemesh(nullptr, merge, core.templateParams->Radii, "merged.inp");
    EXPECT_NE(core.stateFlags & Z3DCore::GrowStepDone, 0);
    ASSERT_EQ(core.flawGeometry->fronts.Count(), 1);
    EXPECT_NE(core.flawGeometry->fronts[0][0], core.flawGeometry->fronts[0][-1]);
    // The merged front keeps the radius it was meshed with.
    ASSERT_EQ(core.flawGeometry->templateParams.Radii.Count(), 1);
    EXPECT_DOUBLE_EQ(core.flawGeometry->templateParams.Radii[0], 0.15);
    const List<int> front = FrontNodes(*core.femModel);
    ASSERT_GT(front.Count(), 8);
    for (const int id : front) {
        const Trivex p = core.femModel->nodes.Get(id).position;
        EXPECT_NEAR(std::hypot((p.x - 1.25) / 3.5, (p.y + 5.0) / 2.0), 1.0, 0.02) << "node " << id;
        EXPECT_NEAR(p.z, 0.0, 1e-9) << "node " << id;
    }
}

// The mesher's own failures reach the caller as the core's error codes, and
// the core keeps its uncracked model and takes no flaw.
TEST(Remesh, MesherFailuresBecomeCoreErrorsAndChangeNothing)
{
    const ScratchDirectory dir;
    const std::unique_ptr<ZTools::FlawGeometry> penny = PennyCrack(2.0);
    ASSERT_TRUE(penny);
    ZTools::FlawTransform away;
    away.translation = Trivex(100.0, 0.0, 0.0);
    std::unique_ptr<ZTools::FlawGeometry> shortFront = std::make_unique<ZTools::FlawGeometry>(*penny);
    shortFront->fronts[0] = List<int>{shortFront->fronts[0][0]};
    shortFront->frontGeometry.Clear();
    std::unique_ptr<ZTools::FlawGeometry> noPatches = std::make_unique<ZTools::FlawGeometry>(*penny);
    noPatches->patches.Clear();
    // A node of the model far up the ints leaves too few ids for the crack's.
    const int farNode = INT_MAX - 2;
    const std::string noIds = "the model's node ids reach " + std::to_string(farNode)
                            + ": too few ids are left above it for the "
                            + std::to_string(penny->vertices.Count()) + " new nodes; renumber the model's nodes";
    struct Case {
        const char* name;
        std::unique_ptr<ZTools::FlawGeometry> flaw;
        int code;
        const char* detail;
        int extraNode;
    };
    Case cases[] = {
        {"outside the body", penny->Transformed(away), 186, nullptr, 0},
        {"front of one vertex", std::move(shortFront), 167, nullptr, 0},
        {"no patches", std::move(noPatches), 167, "flaw check: the flaw has no surface facets", 0},
        {"node ids near the ints' end", std::make_unique<ZTools::FlawGeometry>(*penny), 165, noIds.c_str(), farNode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Z3DCore core;
        PutBlock(core);
        if (c.extraNode > 0)
            core.femModel->AddNode(c.extraNode, Trivex(5.0, 5.0, 5.0), 0);
        core.stateFlags = Z3DCore::Results;
        const int nodes = core.femModel->nodes.Count();
        try {
            core.InsertAndMesh(*c.flaw, nullptr);
            ADD_FAILURE() << "no error";
        } catch (const ZCore::ExceptionBase& error) {
            EXPECT_EQ(error.code, c.code);
            if (c.detail) {
                EXPECT_STREQ(error.detail.CStr(), c.detail);
            }
        }
        EXPECT_EQ(core.stateFlags, Z3DCore::Results);
        EXPECT_FALSE(core.flawGeometry);
        EXPECT_FALSE(core.growthData);
        ASSERT_TRUE(core.femModel);
        EXPECT_EQ(core.femModel->nodes.Count(), nodes);
    }
}

// The mesher refines near the crack whenever it refines surfaces, and an
// inclusion material the model lacks gives no section; both are settled
// before meshing, which here fails at once.
TEST(Remesh, TheMesherSeesProximityRefinementWithSurfaceRefinement)
{
    const ScratchDirectory dir;
    ZTools::FlawTransform away;
    away.translation = Trivex(100.0, 0.0, 0.0);
    const std::unique_ptr<ZTools::FlawGeometry> outside = PennyCrack(2.0)->Transformed(away);
    for (const bool surfaceRefine : {false, true}) {
        SCOPED_TRACE(surfaceRefine);
        Z3DCore core;
        PutBlock(core);
        core.meshParams.DoSurfaceRefine = surfaceRefine;
        core.meshParams.DoCrackProximityRefine = false;
        core.meshParams.InclusionMatName = "NO_SUCH_MATERIAL";
        const int sections = core.femModel->sections.Count();
        EXPECT_THROW(core.InsertAndMesh(*outside, nullptr), ZCore::ExceptionBase);
        std::ifstream journal("debug.tst");
        std::string line;
        std::string proximity;
        while (std::getline(journal, line))
            if (line.find("DoCrackProximityRefine:") != std::string::npos)
                proximity = line;
        EXPECT_NE(proximity.find(surfaceRefine ? "1" : "0"), std::string::npos) << proximity;
        EXPECT_FALSE(core.meshParams.DoCrackProximityRefine);
        EXPECT_EQ(core.femModel->sections.Count(), sections);
    }
}

/// A core with the block, the penny crack as its flaw and a crack step whose
/// front runs along the crack's front vertices; no mesh is made.
struct GrowthFixture : testing::Test {
    void SetUp() override
    {
        PutBlock(core);
        std::unique_ptr<ZTools::FlawGeometry> crack = PennyCrack(2.0);
        core.templateParams = std::make_unique<ZTools::TemplateParams>(crack->templateParams);
        core.growthData = std::make_unique<ZTools::CrackGrowthData>();
        core.growthData->steps.AppendDefault();
        core.growthData->steps[0].fronts.AppendDefault();
        ZTools::CrackFront& front = core.growthData->steps[0].fronts[0];
        for (const int vertex : crack->fronts[0]) {
            ZTools::FrontPoint point;
            point.presence = ZTools::FrontPoint::HAS_COORD;
            point.Coord = crack->vertices.Get(vertex);
            if (front.points.Count() == 0 || !(point.Coord == front.points[0].Coord))
                front.points.Append(point);
        }
        core.flawGeometry = std::move(crack);
    }
    Z3DCore core;
};

TEST_F(GrowthFixture, RelativeRadiiBecomeAbsolute)
{
    core.templateParams->RadiusType = ZTools::TemplateParams::RelativeRadius;
    core.templateParams->Radii = List<double>{10.0};
    ExtendUniformly(core, 0.2);
    const std::unique_ptr<ZTools::FlawGeometry> grown = core.PropagateFronts(*core.flawGeometry);
    ASSERT_TRUE(grown);
    ASSERT_GE(grown->templateParams.Radii.Count(), 1);
    EXPECT_NEAR(grown->templateParams.Radii[0], 0.02, 1e-12);
    EXPECT_EQ(grown->templateParams.RadiusType, ZTools::TemplateParams::AbsoluteRadius);
    ASSERT_EQ(grown->fronts.Count(), 1);
    for (const int vertex : grown->fronts[0]) {
        const Trivex& p = grown->vertices.Get(vertex);
        EXPECT_NEAR(std::hypot(p.x, p.y), 2.2, 0.02 * 2.2);
    }
}

// A radius relative to a small step can end far below the crack's own, and
// the mesh of the finer front far larger: the growth says so, naming both.
TEST_F(GrowthFixture, RelativeRadiusBelowTheCracksOwnIsAWarning)
{
    const double before = core.flawGeometry->templateParams.Radii[0];
    ASSERT_GT(before, 0.0);
    for (const double factor : {0.5, 2.0}) {
        SCOPED_TRACE(factor);
        core.templateParams->RadiusType = ZTools::TemplateParams::RelativeRadius;
        core.templateParams->Radii = List<double>{factor * before / 0.2 * 100.0};
        ExtendUniformly(core, 0.2);
        ZTools::WarningCapture warnings;
        ASSERT_TRUE(core.PropagateFronts(*core.flawGeometry));
        const std::string shrinks = ZTools::String::Format(
            "WARNING Template radius of front 1 shrinks from %g to %g (%g %% of the mean extension 0.2)", before,
            factor * before, factor * before / 0.2 * 100.0).CStr();
        const auto& messages = warnings.Messages();
        EXPECT_EQ(std::count(messages.begin(), messages.end(), shrinks), factor < 1.0 ? 1 : 0);
        if (factor > 1.0) {
            for (const auto& message : messages)
                EXPECT_EQ(message.find("shrinks"), std::string::npos) << message;
        }
    }
}

TEST_F(GrowthFixture, NoTemplateRadiusIsAPropagationError)
{
    core.templateParams->Radii.Clear();
    ExtendUniformly(core, 0.5);
    // The model keeps its crack-front ids through the failed growth, so a
    // later save still writes them.
    core.crackFrontIds = std::make_unique<ZTools::CrackFrontIds>();
    const ZTools::CrackFrontIds* ids = core.crackFrontIds.get();
    ZTools::WarningCapture warnings;
    try {
        core.GrowAndRemesh(false, nullptr, "");
        FAIL() << "no error";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_EQ(error.code, 178);
    }
    ASSERT_EQ(warnings.Messages().size(), 1u);
    EXPECT_EQ(warnings.Messages()[0], "WARNING Cannot propagate without a template radius");
    EXPECT_EQ(core.stateFlags & Z3DCore::GrowStepDone, 0);
    EXPECT_EQ(core.crackFrontIds.get(), ids);
}

// The grown flaw is saved before the remesh: a name that cannot be written
// ends the growth with the file's error, the model untouched, instead of a
// growth that reports success without the file asked for.
TEST_F(GrowthFixture, AGrownFlawThatCannotBeSavedStopsTheGrowth)
{
    const TempDirectory dir;
    ExtendUniformly(core, 0.5);
    const ZTools::FemModel* model = core.femModel.get();
    const std::string name = dir / "missing/grown.inp";
    try {
        core.GrowAndRemesh(false, nullptr, name.c_str());
        FAIL() << "no error";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_EQ(error.code, ZCore::BadFilename::Code);
        EXPECT_EQ(std::string(error.detail.CStr()), dir / "missing/grown.crk");
    }
    EXPECT_EQ(core.femModel.get(), model);
    EXPECT_EQ(core.stateFlags & Z3DCore::GrowStepDone, 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

TEST_F(GrowthFixture, NoFrontGrowingStopsTheGrowth)
{
    ExtendUniformly(core, 0.0);
    core.growthVariables = std::make_unique<ZTools::GrowthVariables>();
    core.growthVariables->frontMult = List<double>{1.0};
    ZTools::WarningCapture warnings;
    try {
        core.GrowAndRemesh(false, nullptr, "");
        FAIL() << "no error";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_EQ(error.code, 181);
    }
    EXPECT_EQ(core.growthData->steps[-1].stopReason, 9);
    ASSERT_GE(warnings.Messages().size(), 1u);
    EXPECT_EQ(warnings.Messages()[0], "WARNING No crack growth for front 1");
}

TEST_F(GrowthFixture, EveryCrackStepFrontGetsARadius)
{
    ExtendUniformly(core, 0.5);
    core.growthData->steps[0].fronts.Append(core.growthData->steps[0].fronts[0]);
    try {
        core.PropagateFronts(*core.flawGeometry);
    } catch (const ZCore::ExceptionBase&) {
        // Both crack-step fronts lie on the one flaw front; whether they grow
        // does not matter here.
    }
    ASSERT_EQ(core.templateParams->Radii.Count(), 2);
    EXPECT_EQ(core.templateParams->Radii[1], core.templateParams->Radii[0]);
}

TEST_F(GrowthFixture, AFrontOnNoFlawFrontIsAPropagationError)
{
    ExtendUniformly(core, 0.5);
    core.growthData->steps[0].fronts.Append(core.growthData->steps[0].fronts[0]);
    core.flawGeometry->fronts.Clear();
    core.flawGeometry->frontGeometry.Clear();
    ZTools::WarningCapture warnings;
    EXPECT_FALSE(core.PropagateFronts(*core.flawGeometry));
    ASSERT_EQ(warnings.Messages().size(), 1u);
    EXPECT_EQ(warnings.Messages()[0], "WARNING Front match not found for crack front 1");
}

TEST_F(GrowthFixture, ReadGrowthNeedsAsManyModelFrontsAsFlawFronts)
{
    core.femModel->NodeSet("front_nodes_0").AddMembers(List<int>{1, 2}, true);
    core.femModel->NodeSet("front_nodes_1").AddMembers(List<int>{3, 4}, true);
    ZTools::WarningCapture warnings;
    try {
        core.GrowAndRemesh(true, nullptr, "");
        FAIL() << "no error";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_EQ(error.code, 179);
    }
    ASSERT_EQ(warnings.Messages().size(), 1u);
    EXPECT_EQ(warnings.Messages()[0], "WARNING Crack fronts split or merged; cannot do read growth");
}

TEST_F(GrowthFixture, TwoHalvesOfTheFrontMergeIntoOneClosedFront)
{
    const std::unique_ptr<ZTools::FlawGeometry> halves = SplitIntoHalves(*core.flawGeometry);
    ZCore::FrontMergeDescription merge = MergeOnCircle(2.5);
    const std::unique_ptr<ZTools::FlawGeometry> grown =
        core.PropagateAndMergeFronts(*halves, merge, List<double>{0.3});
    ASSERT_TRUE(grown);
    ASSERT_EQ(merge.frontRenumbering.Count(), 2);
    EXPECT_EQ(merge.frontRenumbering.Get(0), 0);
    EXPECT_EQ(merge.frontRenumbering.Get(1), 0);
    ASSERT_EQ(grown->fronts.Count(), 1);
    EXPECT_EQ(grown->fronts[0][0], grown->fronts[0][-1]);
    for (const int vertex : grown->fronts[0]) {
        const Trivex& p = grown->vertices.Get(vertex);
        EXPECT_NEAR(std::hypot(p.x, p.y), 2.5, 1e-6) << "vertex " << vertex;
        EXPECT_NEAR(p.z, 0.0, 1e-9) << "vertex " << vertex;
    }
    ASSERT_EQ(grown->templateParams.Radii.Count(), 1);
    EXPECT_EQ(grown->templateParams.Radii[0], 0.3);
}

TEST_F(GrowthFixture, AMergeDescriptionNamingNoFlawFrontFailsBeforeRenumbering)
{
    const std::unique_ptr<ZTools::FlawGeometry> halves = SplitIntoHalves(*core.flawGeometry);
    struct Case {
        const char* name;
        List<int> merged;
        List<int> unmerged;
        List<int> skipped;
    };
    const Case cases[] = {
        {"merged front beyond the flaw", List<int>{0, 5}, List<int>(), List<int>()},
        {"negative merged front", List<int>{-1, 1}, List<int>(), List<int>()},
        {"negative unmerged front", List<int>{0, 1}, List<int>{-1}, List<int>()},
        {"skipped front beyond the flaw", List<int>{0, 1}, List<int>(), List<int>{2}},
        {"nothing merged", List<int>(), List<int>{0}, List<int>{1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZCore::FrontMergeDescription merge = MergeOnCircle(2.5);
        merge.mergeFronts = c.merged;
        merge.mergeOrder = List<bool>{true, true};
        merge.unmergedFronts = c.unmerged;
        merge.skippedFronts = c.skipped;
        ZTools::WarningCapture warnings;
        try {
            core.PropagateAndMergeFronts(*halves, merge, List<double>());
            ADD_FAILURE() << "no error";
        } catch (const ZCore::ExceptionBase& error) {
            EXPECT_EQ(error.code, 181);
        }
        EXPECT_EQ(merge.frontRenumbering.Count(), 0);
        ASSERT_GE(warnings.Messages().size(), 1u);
        EXPECT_EQ(warnings.Messages()[0], "WARNING Invalid front index in the merge description");
    }
}

// A front whose new surface cannot be triangulated falls back to the simple
// growth, starting again from the new flaw as it was before that front: the
// front grown before it is kept.
TEST_F(GrowthFixture, AnUntriangulableFrontFallsBackToTheSimpleGrowth)
{
    // Two penny cracks, in the planes z = 0 and z = 5.
    ZTools::FlawTransform up;
    up.translation = Trivex(0.0, 0.0, 5.0);
    core.flawGeometry->Merge(*core.flawGeometry->Transformed(up));
    ASSERT_EQ(core.flawGeometry->fronts.Count(), 2);
    ZTools::CrackStep& step = core.growthData->steps[0];
    step.fronts.Clear();
    for (const List<int>& loop : core.flawGeometry->fronts) {
        step.fronts.AppendDefault();
        ZTools::CrackFront& front = step.fronts[-1];
        for (const int vertex : loop) {
            ZTools::FrontPoint point;
            point.presence = ZTools::FrontPoint::HAS_COORD;
            point.Coord = core.flawGeometry->vertices.Get(vertex);
            front.points.Append(point);
            const Trivex outward = Trivex(point.Coord.x, point.Coord.y, 0.0) / 2.0;
            front.fitOld.Append(point.Coord);
            front.fitFrt.Append(point.Coord + 0.5 * outward);
            front.fitExt.Append(0.5);
        }
    }
    // The second front's new points zigzag: the ring to them crosses itself.
    List<Trivex>& zigzag = step.fronts[1].fitFrt;
    for (int i = 1; i + 2 < zigzag.Count(); i += 2)
        std::swap(zigzag[i], zigzag[i + 1]);
    core.templateParams->Radii = List<double>{0.3};
    ZTools::WarningCapture warnings;
    const std::unique_ptr<ZTools::FlawGeometry> grown = core.PropagateFronts(*core.flawGeometry);
    ASSERT_TRUE(grown);
    const std::vector<std::string> messages = warnings.Messages();
    const std::vector<std::string> fallback = {"WARNING Failed to create new surface geometry",
                                               "WARNING Now attempting a simple surface geometry"};
    EXPECT_NE(std::search(messages.begin(), messages.end(), fallback.begin(), fallback.end()), messages.end());
    ASSERT_EQ(grown->fronts.Count(), 2);
    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(f);
        ASSERT_GT(grown->fronts[f].Count(), 2);
        for (const int vertex : grown->fronts[f]) {
            const Trivex& p = grown->vertices.Get(vertex);
            const double radius = std::hypot(p.x, p.y);
            if (f == 0) {
                EXPECT_NEAR(radius, 2.5, 0.02);
            } else {
                // The simple growth follows the zigzag's chords, inside the
                // circle but well beyond the old front.
                EXPECT_GT(radius, 2.25);
                EXPECT_LT(radius, 2.5 + 1e-9);
            }
            EXPECT_NEAR(p.z, 5.0 * f, 1e-9);
        }
    }
}

TEST_F(GrowthFixture, ReadGrowthGrowsTheModelFrontByItsOwnExtensions)
{
    // The extension varies round the front, so a front grown with the
    // extensions of other points shows.
    const auto extensionAt = [](const Trivex& p) { return 0.4 + 0.1 * p.x; };
    Extend(core, extensionAt);
    // The model's front: nodes on the flaw's front vertices.
    List<int> frontNodes;
    int id = 10000;
    for (const ZTools::FrontPoint& point : core.growthData->steps[0].fronts[0].points) {
        core.femModel->AddNode(++id, point.Coord, 0);
        frontNodes.Append(id);
    }
    core.femModel->NodeSet("front_nodes_0").AddMembers(frontNodes, true);
    const std::unique_ptr<ZTools::FlawGeometry> grown = core.ReadGrowthFronts(*core.flawGeometry);
    ASSERT_TRUE(grown);
    ASSERT_EQ(grown->fronts.Count(), 1);
    ASSERT_GT(grown->fronts[0].Count(), 8);
    for (const int vertex : grown->fronts[0]) {
        const Trivex& p = grown->vertices.Get(vertex);
        const double angle = std::atan2(p.y, p.x);
        const Trivex old(2.0 * std::cos(angle), 2.0 * std::sin(angle), 0.0);
        EXPECT_NEAR(std::hypot(p.x, p.y), 2.0 + extensionAt(old), 0.02) << "vertex " << vertex;
        EXPECT_NEAR(p.z, 0.0, 1e-9) << "vertex " << vertex;
    }
}

} // namespace
