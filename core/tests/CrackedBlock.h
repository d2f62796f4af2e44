#pragma once
// A cracked model with results for the core's fracture tests: an elliptical
// crack inserted into the hex20 block and analysed through RunAnalysis (ABAQUS)
// with the stand-in solver imposing a mixed-mode near-front field. Inserting
// and running take a while, so they are done once per test program and each
// test gets copies.
#include "base/tests/TestFiles.h"
#include "core/Z3DCore.h"
#include "core/tests/CoreTestFixtures.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "flaws/FlawFactories.h"
#include "flaws/FlawGeometry.h"
#include "flaws/FlawPlacement.h"
#include "flaws/ParametricFlaw.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AbaqusOutOptions.h"
#include "solvers/wrappers/tests/AbaqusStandIn.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace CoreTest {

/// The ids of the nodes of every front node set ("front_nodes_…") of the
/// written model: where a solver stand-in finds the crack front.
inline ZTools::List<int> WrittenFrontNodes(const ZTools::FemModel& model)
{
    ZTools::List<int> all;
    for (const auto entry : model.nodeSets) {
        if (std::strncmp(entry.value.name.CStr(), "front_nodes_", 12) != 0)
            continue;
        ZTools::List<int> nodes;
        entry.value.GetData(nodes, true);
        for (const int id : nodes)
            all.Append(id);
    }
    return all;
}

/// Per node, the sides of the plane z = planeZ its elements lie on (by
/// centroid): 1 above, 2 below, 3 both. A node of one side only that lies
/// near the plane is a crack-face node.
inline ZTools::Dict<int, int> ElementSides(const ZTools::FemModel& model, double planeZ)
{
    ZTools::Dict<int, int> sides;
    for (const auto entry : model.elems) {
        double centroidZ = 0.0;
        for (const int id : entry.value.nodes)
            if (id > 0)
                centroidZ += model.nodes.Get(id).position.z - planeZ;
        const int side = centroidZ > 0.0 ? 1 : 2;
        for (const int id : entry.value.nodes) {
            if (id <= 0)
                continue;
            if (int* found = sides.Find(id))
                *found |= side;
            else
                sides.Set(id, side);
        }
    }
    return sides;
}

/// K_I, K_II, K_III of the field the stand-in imposes.
inline const ZTools::Trivex kImposedK(100.0, 40.0, 30.0);
/// The crack: the ellipse of these semi-axes along x and y about the origin
/// in the plane z = 0. Its flat sides (radius of curvature a² / b at the
/// vertices on y) keep the front nearly straight over many template layers.
constexpr double kEllipseA = 4.0;
constexpr double kEllipseB = 1.5;
/// The crack-front template's radius.
constexpr double kTemplateRadius = 0.3;

/// The field's frame at a front point: e1 the ellipse's outward normal in
/// its plane, e2 the crack normal +z, e3 = e1 × e2 (as the stand-in makes it).
inline void CrackedBlockFrame(const ZTools::Trivex& p, ZTools::Trivex& e1, ZTools::Trivex& e2, ZTools::Trivex& e3)
{
    e1 = ZTools::Trivex(p.x / (kEllipseA * kEllipseA), p.y / (kEllipseB * kEllipseB), 0.0).Normalized();
    e2 = ZTools::Trivex(0.0, 0.0, 1.0);
    e3 = e1.Cross(e2);
}

struct CrackedBlockState {
    std::unique_ptr<ZTools::FemModel> model;
    std::unique_ptr<ZTools::FemModel> origModel;
    std::unique_ptr<ZTools::FemResults> results;
    std::unique_ptr<ZTools::TemplateParams> templateParams;
    std::unique_ptr<ZTools::FlawGeometry> flaw;
};

/// The text of the stand-in's mixed-mode field of kImposedK in the block's
/// steel about the front ("line,..." or "circle,...").
inline std::string ImposedField(const std::string& front)
{
    return std::to_string(kImposedK.x) + "," + std::to_string(kImposedK.y) + "," + std::to_string(kImposedK.z) +
           ",200000,0.3;" + front;
}

/// Inserts the flaw into the model (given a first load step) and runs the
/// analysis through the ABAQUS stand-in with the field imposed; the state
/// the core is left in.
inline CrackedBlockState BuildCracked(std::unique_ptr<ZTools::FemModel> block, ZTools::ParametricFlaw& flaw,
                                      const ZTools::FlawOrient& placement, const std::string& field)
{
    namespace fs = std::filesystem;
    TempDirectory dir;
    const WorkingDirectory inside(dir.path);
    CrackedBlockState state;
    try {
        ZCore::Z3DCore core;
        block->AddLoadStep();
        core.OpenMeshMemModel(std::move(block), "block", 4, ZTools::List<int>());
        core.InsertParamFlaw(flaw, placement, 1, nullptr);

        WrapperTest::AbaqusStandIn standIn(fs::path(dir.path) / "bin");
        WrapperTest::AbaqusStandIn::SetKField(field);
        ZTools::AbaqusOutOptions options;
        options.executable = "abaqus";
        fs::create_directories(dir / "run");
        core.RunAnalysis(4, (dir / "run/model.inp").c_str(), options);

        state.model = std::move(core.femModel);
        state.origModel = std::move(core.origModel);
        state.results = std::move(core.femResults);
        state.templateParams = std::move(core.templateParams);
        state.flaw = std::move(core.flawGeometry);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "the cracked model could not be made: " << error.what();
    }
    return state;
}

/// A parametric crack of the type and shape values with the template radius.
inline std::unique_ptr<ZTools::ParametricFlaw> ParametricCrack(int type, const ZTools::List<double>& shape,
                                                               double templateRadius)
{
    ZTools::TemplateParams params;
    params.SetDefaults();
    std::unique_ptr<ZTools::FlawGeometry> built = ZTools::createCrackFlaw(type, shape, params);
    std::unique_ptr<ZTools::ParametricFlaw> crack(dynamic_cast<ZTools::ParametricFlaw*>(built.get()));
    if (!crack)
        return nullptr;
    built.release();
    crack->templateParams.Radii = ZTools::List<double>{templateRadius};
    return crack;
}

inline CrackedBlockState BuildCrackedBlock()
{
    std::unique_ptr<ZTools::ParametricFlaw> crack =
        ParametricCrack(3, ZTools::List<double>{kEllipseA, kEllipseB}, kTemplateRadius);
    if (!crack) {
        ADD_FAILURE() << "no parametric elliptical crack";
        return CrackedBlockState();
    }
    return BuildCracked(Block(), *crack, ZTools::FlawOrient(),
                        ImposedField("ellipse,0,0,0," + std::to_string(kEllipseA) + "," + std::to_string(kEllipseB)));
}

/// The cracked block, built on first use.
inline const CrackedBlockState& CrackedBlock()
{
    static const CrackedBlockState state = BuildCrackedBlock();
    return state;
}

/// A core holding copies of a cracked model, its results and template
/// parameters: mesh data, an inserted flaw and results present.
inline void PutCracked(ZCore::Z3DCore& core, const CrackedBlockState& state)
{
    ASSERT_TRUE(state.model && state.results && state.templateParams);
    core.femModel = std::make_unique<ZTools::FemModel>(*state.model);
    core.origModel = std::make_unique<ZTools::FemModel>(*state.origModel);
    core.femResults = std::make_unique<ZTools::FemResults>(*state.results);
    core.templateParams = std::make_unique<ZTools::TemplateParams>(*state.templateParams);
    if (state.flaw)
        core.flawGeometry = std::make_unique<ZTools::FlawGeometry>(*state.flaw);
    core.modelType = 4;
    core.stateFlags = 0x2 | 0x4 | 0x10;
}

inline void PutCrackedBlock(ZCore::Z3DCore& core)
{
    PutCracked(core, CrackedBlock());
}

/// Adds the amount to the number of elements around the front that the
/// model's template sets name; false without a template set.
inline bool ChangeElementsAround(ZCore::Z3DCore& core, int amount)
{
    bool changed = false;
    for (auto entry : core.femModel->nodeSets) {
        ZTools::FemModel::Set& set = entry.value;
        if (std::strncmp(set.name.CStr(), "front_temp_nodes_", 17) != 0 || !set.attrs)
            continue;
        if (!set.attrs->Has("corner_stride")) {
            set.attrs->SetInt("corner_stride", set.attrs->GetInt("num_rings") * (set.attrs->GetInt("num_circ") * 3 - 1) + 1);
            set.attrs->SetInt("mid_stride", set.attrs->GetInt("num_rings") * set.attrs->GetInt("num_circ") + 1);
        }
        set.attrs->SetInt("num_circ", set.attrs->GetInt("num_circ") + amount);
        changed = true;
    }
    return changed;
}

} // namespace CoreTest
