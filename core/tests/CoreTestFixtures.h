#pragma once
// Fixtures the core's tests share: a small hex20 block and a stand-in solver
// wrapper that reads and writes decks from memory.
#include "core/Z3DCore.h"

#include "femodel/FemModel.h"
#include "femodel/tests/MeshFixtures.h"
#include "flaws/FlawFactories.h"
#include "flaws/FlawGeometry.h"
#include "flaws/ParametricFlaw.h"
#include "mesher/frontend/TemplateParams.h"
#include "solvers/wrappers/CodeWrapper.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "transforms/MeshTools.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace CoreTest {

/// Six ten-node tetrahedra round the main diagonal of every cell of the grid
/// (ids from 1), matching on every cell face; the nodes on the grid's half
/// steps as the bricks' are, with the face and cell centres the diagonals need.
inline void BuildTetGrid(const ZTools::MeshTest::BrickGrid& grid, ZTools::FemModel& model)
{
    using ZTools::Trivex;
    const ZTools::ElemClass& kind = *ZTools::Fem::SolidElemClassOf(ZTools::FemModel::ElemTet10);
    const ZTools::ElemClass& linear = *ZTools::Fem::SolidElemClassOf(ZTools::FemModel::ElemTet4);
    const auto node = [&](const std::array<int, 3>& at) {
        const int id = grid.GridId(at[0], at[1], at[2]);
        if (!model.nodes.Contains(id))
            model.AddNode(id, Trivex(0.5 * at[0], 0.5 * at[1], 0.5 * at[2]), 0);
        return id;
    };
    const int paths[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    int elemId = 1;
    for (int k = 0; k < grid.nz; ++k)
        for (int j = 0; j < grid.ny; ++j)
            for (int i = 0; i < grid.nx; ++i)
                for (const auto& path : paths) {
                    std::array<int, 3> at = {2 * i, 2 * j, 2 * k};
                    std::array<std::array<int, 3>, 4> corners = {at, at, at, at};
                    for (int c = 0; c < 3; ++c) {
                        at[path[c]] += 2;
                        corners[c + 1] = at;
                    }
                    // det J > 0 at the centroid, or the first two corners swap.
                    Trivex dN[4];
                    linear.ShapeDerivatives(Trivex(0.25, 0.25, 0.25), dN);
                    double J[3][3] = {};
                    for (int c = 0; c < 4; ++c)
                        for (int r = 0; r < 3; ++r) {
                            J[r][0] += dN[c].x * corners[c][r];
                            J[r][1] += dN[c].y * corners[c][r];
                            J[r][2] += dN[c].z * corners[c][r];
                        }
                    const double det = J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1])
                                       - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0])
                                       + J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
                    if (det < 0.0)
                        std::swap(corners[0], corners[1]);
                    int ids[10] = {};
                    for (int c = 0; c < 4; ++c)
                        ids[c] = node(corners[c]);
                    for (int e = 0; e < kind.EdgeCount(); ++e) {
                        const int* edge = kind.EdgeNodes(e);
                        const auto& a = corners[edge[0]];
                        const auto& b = corners[edge[1]];
                        ids[edge[2]] = node({(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2});
                    }
                    model.AddElem(elemId++, 1, ZTools::FemModel::ElemTet10, ZTools::List<int>(ids, 10));
                }
}

/// A block of nx × ny × nz twenty-node bricks of the edge length (or six
/// ten-node tetrahedra in each such cell), centred on the origin, of elastic
/// steel (E 2e5, ν 0.3), its lowest face in z held by a displacement
/// condition on the node set "FIXED". By default the block
/// [-5, 5] × [-5, 5] × [-10, 10] of 2 × 2 × 4 bricks.
inline std::unique_ptr<ZTools::FemModel> Block(int nx = 2, int ny = 2, int nz = 4, double edge = 5.0,
                                               bool tets = false)
{
    using ZTools::FemModel;
    using ZTools::Trivex;
    auto model = std::make_unique<FemModel>();
    ZTools::MeshTest::BrickGrid grid;
    grid.nx = nx;
    grid.ny = ny;
    grid.nz = nz;
    grid.quadratic = true;
    if (tets)
        BuildTetGrid(grid, *model);
    else
        grid.Build(*model);
    FemModel::Set& fixed = model->AddNodeSet(1, "FIXED");
    const Trivex low(-0.5 * edge * nx, -0.5 * edge * ny, -0.5 * edge * nz);
    for (auto entry : model->nodes) {
        Trivex& p = entry.value.position;
        p = low + p * edge;
        if (p.z < low.z + 1e-3)
            fixed.AddMember(entry.key);
    }
    FemModel::MatProps& steel = model->AddMatProps("STEEL");
    steel.SetValue(1, 0, 2.0e5, 20.0);
    steel.SetValue(2, 0, 0.3, 20.0);
    model->AddSection(model->matIds.Get("STEEL"), 0);
    // Held as a deck's model data holds it: a uniform zero displacement of
    // the model-level step, which every analysis step keeps.
    ZTools::Fem::BoundCond& bc = model->MakeBcName(2, ZTools::Fem::BoundCond::NodeSetTarget, 1);
    bc.components = ZTools::Fem::BoundCond::X | ZTools::Fem::BoundCond::Y | ZTools::Fem::BoundCond::Z;
    model->loadSteps[0].bcIds.Append(bc.id);
    model->loadSteps[0].factors.Append(1.0);
    return model;
}

/// The block's condition moved onto a new mesh: "FIXED" holds nodes of the
/// face z = -10 only, and a condition names it.
inline void ExpectFixedFaceHeld(const ZTools::FemModel& model)
{
    const int* fixedId = model.nodeSetIds.Find("FIXED");
    ASSERT_TRUE(fixedId);
    ZTools::List<int> fixed;
    model.nodeSets.Get(*fixedId).GetData(fixed, true);
    ASSERT_GT(fixed.Count(), 0);
    for (const int id : fixed)
        EXPECT_NEAR(model.nodes.Get(id).position.z, -10.0, 1e-9);
    bool conditionFound = false;
    for (const auto entry : model.boundConds)
        conditionFound = conditionFound || entry.value.targetId == *fixedId;
    EXPECT_TRUE(conditionFound);
}

/// A core holding the block as its current and its uncracked model.
inline void PutBlock(ZCore::Z3DCore& core)
{
    core.femModel = Block();
    core.origModel = std::make_unique<ZTools::FemModel>(*core.femModel);
    core.origMeshTools = std::make_unique<ZTools::MeshTools>(*core.origModel);
}

/// Caches under the name, as an outside temperature analysis the core has
/// read, a copy of the model whose load step 1 holds the uniform temperature.
inline void CacheTemperatureModel(ZCore::Z3DCore& core, const ZTools::FemModel& model, const char* name,
                                  double temperature)
{
    auto source = std::make_unique<ZTools::FemModel>(model);
    while (source->loadSteps.Count() < 2)
        source->AddLoadStep();
    ZTools::FemModel::BoundCond& uniform = source->MakeBcName(16, ZTools::FemModel::BoundCond::NodeSetTarget, 0);
    uniform.value = temperature;
    source->loadSteps[1].bcIds.Append(uniform.id);
    source->loadSteps[1].factors.Append(1.0);
    core.extModels.Set(name, std::move(source));
}

/// Makes the load step a crack-face traction step whose temperatures come
/// from the cached temperature model of the name.
inline void MarkMeshFileTemperatureStep(ZTools::FemModel& model, int step, const char* name)
{
    while (model.loadSteps.Count() <= step)
        model.AddLoadStep();
    auto& attrs = model.loadSteps[step].attrs;
    if (!attrs)
        attrs = std::make_unique<ZTools::FemModel::AttrTable>();
    attrs->SetString("CFT_new_load_step", "constant");
    attrs->SetString("CFT_temp_source", "MESH_FILE");
    attrs->SetString("CFT_file_temp", name);
}

/// Whether the load step holds a condition of the type with the value.
inline bool HoldsCondition(const ZTools::FemModel& model, int step, int type, double value)
{
    for (int id : model.loadSteps[step].bcIds)
        if (model.boundConds.Get(id).type == type && model.boundConds.Get(id).value == value)
            return true;
    return false;
}

/// A penny crack of the radius in the plane z = 0 about the z axis, with the
/// default template.
inline std::unique_ptr<ZTools::FlawGeometry> PennyCrack(double radius)
{
    ZTools::TemplateParams params;
    params.SetDefaults();
    return ZTools::createCrackFlaw(3, ZTools::List<double>{radius, radius}, params);
}

/// A parametric penny crack of radius 2 in the plane z = 0 about the origin,
/// with the template radius given and templates on or off.
inline std::unique_ptr<ZTools::ParametricFlaw> PennyFlaw(double templateRadius, bool templates)
{
    ZTools::TemplateParams params;
    params.SetDefaults();
    params.UseTemplates = templates;
    std::unique_ptr<ZTools::FlawGeometry> built = ZTools::createCrackFlaw(3, ZTools::List<double>{2.0, 2.0}, params);
    auto* penny = dynamic_cast<ZTools::ParametricFlaw*>(built.get());
    if (!penny)
        return nullptr;
    built.release();
    std::unique_ptr<ZTools::ParametricFlaw> flaw(penny);
    flaw->templateParams.Radii = ZTools::List<double>{templateRadius};
    return flaw;
}

/// Decks by file name: what the stand-in wrapper reads and writes.
struct DeckStore {
    std::map<std::string, ZTools::FemModel> decks;
    int reads = 0;
};

/// A solver wrapper whose decks are models held in a store: a deck reads as
/// the stored model of its name (none when the store lacks it), and writing
/// a deck stores the model and writes its element ids to the stream.
class StandInWrapper : public ZCore::CodeWrapper {
public:
    StandInWrapper(int code, DeckStore& store) : CodeWrapper(code), store(store) {}

    std::unique_ptr<ZTools::FemModel> TranslateDeck(const ZTools::String& fileName, std::istream&,
                                                    ZTools::List<ZTools::FileName>*, int, int) override
    {
        ++store.reads;
        const auto found = store.decks.find(fileName.CStr());
        if (found == store.decks.end())
            return nullptr;
        return std::make_unique<ZTools::FemModel>(found->second);
    }
    std::unique_ptr<ZTools::FemModel> TranslateLoadStepDeck(const ZTools::String& fileName, std::istream& in,
                                                            ZTools::List<ZTools::FileName>* extra) override
    {
        return TranslateDeck(fileName, in, extra, 0, 0);
    }
    void WriteModel(const ZTools::String& fileName, std::ostream& out, ZTools::FemModel* model,
                    ZTools::FemResults*, ZCore::WrapperCore&, int) override
    {
        store.decks[fileName.CStr()] = *model;
        for (const auto entry : model->elems)
            out << entry.key << "\n";
    }
    std::unique_ptr<ZTools::FemResults> RunAnalysis(const ZTools::String&, const ZTools::String&,
                                                    ZTools::AnalysisOptions&, bool, int, const ZTools::String&,
                                                    const ZTools::String&, ZTools::FemModel*, int*, ZCore::WrapperCore&,
                                                    int) override
    {
        return nullptr;
    }
    void RecordAnalysisOptions(const ZTools::AnalysisOptions&, ZCore::Recorder&) override {}
    bool RunSolver(const ZTools::String&, const ZTools::String&, const ZTools::String&, bool, bool, ZTools::String,
                   bool, bool) override
    {
        return false;
    }

private:
    DeckStore& store;
};

/// Makes the core's wrappers stand-ins over the store, for the codes that
/// have a solver.
inline void UseStandInWrappers(ZCore::Z3DCore& core, DeckStore& store)
{
    core.wrapperFactory = [&store](int code) -> std::unique_ptr<ZCore::CodeWrapper> {
        if (!ZCore::CodeWrapper::Create(code))
            return nullptr;
        return std::make_unique<StandInWrapper>(code, store);
    };
}

/// Attaches a session log to the core's recorder and turns recording on;
/// returns the log's text stream (owned by the recorder).
inline std::ostringstream* RecordInto(ZCore::Z3DCore& core)
{
    auto log = std::make_unique<std::ostringstream>();
    std::ostringstream* text = log.get();
    core.recorder.AttachSessionLog(std::move(log));
    core.recording = true;
    return text;
}

/// The code of the core error the call throws; 0 when it returns.
inline int ErrorCodeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ZCore::ExceptionBase& error) {
        return error.code;
    }
    return 0;
}

} // namespace CoreTest
