/*
 * Runs the crack-front energy release calculations on synthetic wedge templates whose nodes carry
 * closed-form near-tip fields, and compares the stored G, K and J with the exact values. LayerCase
 * ties the template and its results to the parameters and the growth data; a test adjusts them,
 * calls Vcct or Vce, and reads the stored points back through Points. PotentialCase follows the
 * same path for nodal voltages and Run. Both constructors prepare the load-step map before a
 * driver runs. The refusal tests check return codes and look for stored fronts.
 */
#include "base/tests/TestFiles.h"
#include "fracture/drivers/EnergyReleaseDrivers.h"
#include "fracture/drivers/SifFrame.h"
#include "fracture/fields/ZSymCTFields.h"
#include "fracture/tests/WilliamsFixture.h"
#include "records/LoadStepMap.h"
#include "records/tests/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

using TemplateTest::WilliamsLoad;
using TemplateTest::WilliamsTemplate;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::NO_DBL_VALUE;
using ZTools::Trivex;

namespace {

const ZTools::Dict<int, ZTools::ColTensor> kNoNodalTensors;

/// A wedge template of 16 elements around, two rings and shared corner
/// planes, carrying Williams fields, with its crack-growth data.
struct LayerCase {
    WilliamsTemplate w;
    ZTools::CrackGrowthData growth;
    ZTools::SifCompParams params;

    // The load-step map gets one step per load. A case built without loads starts with a map of no
    // steps, so its test has to call EnsureSteps again once it has added a load.
    LayerCase(int layers, const std::vector<WilliamsLoad>& loads, bool symmetric = false)
        : w(16, 2, layers, symmetric, loads)
    {
        // Counts planes of nodes, not element layers: corner and mid planes alternate along the
        // front, so 3 layers give 2 * 3 + 1 = 7 planes. A count that the node list cannot fill
        // makes the drivers refuse.
        w.t.front.num_layers = 2 * layers + 1;
        w.t.front.stride = 1;
        growth.EnsureLoadStepMap(-1).EnsureSteps(static_cast<int>(loads.size()));
    }
    int Vcct()
    {
        return ZTools::ComputeFrontVcct(w.t.model, w.results, w.t.front, params, growth, 0, kNoNodalTensors,
                                        kNoNodalTensors, -1, true);
    }
    int Vce()
    {
        return ZTools::ComputeFrontVce(w.t.model, w.results, w.t.front, params, growth, 0, -1, true);
    }
    bool Written() const { return growth.steps.Count() > 0 && growth.steps[-1].fronts.Count() > 0; }
    // Refers into the growth data, whose points a later run replaces; a test that compares two
    // runs copies the values it needs before running again.
    const List<FrontPoint>& Points() const { return growth.steps[-1].fronts[0].points; }
    /// The plane-strain energy release rates of K, mode by mode.
    Trivex ExactG(const Trivex& K) const
    {
        // Each mode contributes K² times its own factor, (1 - ν²)/E for opening and sliding and (1
        // + ν)/E for tearing; with ν = 0.3 these are 0.91/E and 1.3/E. The squares lose the sign
        // of K, which is why signs are checked on Ks.
        const double nu = w.nu, E = w.E;
        return Trivex((1 - nu * nu) * K.x * K.x / E, (1 - nu * nu) * K.y * K.y / E, (1 + nu) * K.z * K.z / E);
    }
};

/// Each mode within the relative tolerance; a mode of 0 within 1e-4 of the largest.
void ExpectRelative(const Trivex& value, const Trivex& expected, double tolerance)
{
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        // A relative band around 0 would have no width, so a zero mode borrows the length of the
        // whole vector. For (60, 0, 0) and a tolerance of 0.01 the bands are 0.6, 0.006 and 0.006.
        const double scale = expected[mode] != 0.0 ? tolerance * std::fabs(expected[mode]) : 1e-4 * expected.Length();
        EXPECT_NEAR(value[mode], expected[mode], scale);
    }
}

// All three modes are non-zero, so ExpectRelative holds each to its relative band. The expected G
// and K come from the first member alone; the other two add terms to the field that must not show
// in the results.
const WilliamsLoad kLayerLoad{Trivex(100.0, 40.0, 30.0), 50.0, Trivex(0.01, -0.02, 0.03)};

TEST(VcctDriver, WilliamsFieldGivesGAndK)
{
    LayerCase c(3, {kLayerLoad, WilliamsLoad{Trivex(60.0, 0.0, 0.0), -20.0, Trivex(0.1, 0.0, 0.0)}});
    ASSERT_EQ(c.Vcct(), ZTools::SifStored);
    ASSERT_EQ(c.Points().Count(), 3);
    // One point is stored per element layer, at its mid plane: with three layers NPos is 1/6, 1/2
    // and 5/6.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const FrontPoint& point = c.Points()[k];
        EXPECT_EQ(point.presence, 2658u | FrontPoint::HAS_NPOS);
        EXPECT_NEAR(point.NPos, (k + 0.5) / 3.0, 1e-12);
        EXPECT_EQ(point.NodeId, c.w.t.midPlanes[k][0]);
        EXPECT_EQ(point.Coord, c.w.t.model.nodes.Get(c.w.t.midPlanes[k][0]).position);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(point.Axes[i][j], c.w.t.axes[i][j], 1e-12);
        ASSERT_EQ(point.Gs.Count(), 2);
        ASSERT_EQ(point.Ks.Count(), 2);
        EXPECT_EQ(point.Temp.Count(), 0);
        ExpectRelative(point.Gs[0], c.ExactG(kLayerLoad.K), 0.02);
        ExpectRelative(point.Ks[0], kLayerLoad.K, 0.01);
        ExpectRelative(point.Ks[1], Trivex(60.0, 0.0, 0.0), 0.01);
        EXPECT_NEAR(point.Gs[1].y, 0.0, 1e-6 * point.Gs[1].x);
        EXPECT_NEAR(point.Gs[1].z, 0.0, 1e-6 * point.Gs[1].x);
    }
    const ZTools::CrackFront& header = c.growth.steps[-1].fronts[0];
    EXPECT_TRUE(header.presence & ZTools::CrackFront::HAS_START);
    EXPECT_FALSE(header.presence & ZTools::CrackFront::HAS_SYMMETRY);

    // A second run replaces the points.
    ASSERT_EQ(c.Vcct(), ZTools::SifStored);
    EXPECT_EQ(c.Points().Count(), 3);
}

TEST(VcctDriver, SignsFollowTheOpenings)
{
    // G grows with K² and cannot tell 30 from -30, so the signs of K have to come from the
    // openings; negative sliding and tearing values show that they survive.
    LayerCase c(1, {WilliamsLoad{Trivex(80.0, -30.0, -20.0), 0.0, Trivex()}});
    ASSERT_EQ(c.Vcct(), ZTools::SifStored);
    ExpectRelative(c.Points()[0].Ks[0], Trivex(80.0, -30.0, -20.0), 0.01);
}

TEST(VcctDriver, ThermalTermsAndCrackFacePressure)
{
    // A stress-free thermal expansion adds nothing with thermal terms on.
    WilliamsLoad warm = kLayerLoad;
    warm.thermalGradient = 40.0;
    LayerCase thermal(2, {warm});
    thermal.params.thermalTerms = true;
    thermal.params.refTemperature = thermal.w.referenceTemperature;
    ASSERT_EQ(thermal.Vcct(), ZTools::SifStored);
    for (const FrontPoint& point : thermal.Points()) {
        EXPECT_EQ(point.presence, 2674u | FrontPoint::HAS_NPOS);
        ASSERT_EQ(point.Temp.Count(), 1);
        EXPECT_NEAR(point.Temp[0], thermal.w.referenceTemperature, 1e-9);
        ExpectRelative(point.Gs[0], thermal.ExactG(kLayerLoad.K), 0.02);
    }

    // A crack-face pressure balanced by a uniform σyy: its work comes off.
    WilliamsLoad pressed{Trivex(50.0, 0.0, 0.0), 0.0, Trivex(), 30.0};
    LayerCase pressure(2, {pressed});
    pressure.w.AddCrackFacePressure(1, 30.0);
    ASSERT_EQ(pressure.Vcct(), ZTools::SifStored);
    const double without = pressure.Points()[0].Gs[0].x;
    pressure.params.pressureTerms = true;
    ASSERT_EQ(pressure.Vcct(), ZTools::SifStored);
    for (const FrontPoint& point : pressure.Points())
        EXPECT_NEAR(point.Gs[0].x, pressure.ExactG(pressed.K).x, 0.02 * pressure.ExactG(pressed.K).x);
    EXPECT_GT(std::fabs(without - pressure.Points()[0].Gs[0].x), 0.01 * without);
}

TEST(VcctDriver, InitialStressesComeOffTheStress)
{
    // A uniform σyy that no crack-face load balances changes G; the same
    // stress given as every node's initial stress takes it off again, and a
    // map without the nodes contributes nothing.
    WilliamsLoad stressed{Trivex(50.0, 10.0, 0.0), 0.0, Trivex(), 25.0};
    LayerCase c(1, {stressed});
    ASSERT_EQ(c.Vcct(), ZTools::SifStored);
    const Trivex plain = c.Points()[0].Gs[0];
    // The uncorrected G has to miss the exact value by more than 3 percent, because the last check
    // allows 2 percent: with a smaller miss it could pass even if the initial stress were ignored.
    EXPECT_GT(std::fabs(plain.x - c.ExactG(stressed.K).x), 0.03 * c.ExactG(stressed.K).x);

    c.params.initStress.present = true;
    ASSERT_EQ(c.Vcct(), ZTools::SifStored);
    EXPECT_EQ(c.Points()[0].Gs[0], plain);

    const Trivex& n = c.w.t.axes[1];
    const double p = stressed.pressure;
    // A tension p along the template's second axis n, written in model axes as p n_i n_j in the
    // order xx, yy, zz, xy, yz, xz. With n = (0, 1, 0) and p = 25 the yy entry would be 25 and the
    // others 0.
    const ZTools::ColTensor modelStress(p * n.x * n.x, p * n.y * n.y, p * n.z * n.z, p * n.x * n.y, p * n.y * n.z,
                                       p * n.x * n.z);
    ZTools::Dict<int, ZTools::ColTensor> initial;
    for (int id : c.w.t.front.nodes)
        initial.Set(id, modelStress);
    ASSERT_EQ(ZTools::ComputeFrontVcct(c.w.t.model, c.w.results, c.w.t.front, c.params, c.growth, 0, initial,
                                       kNoNodalTensors, -1, true),
              ZTools::SifStored);
    ExpectRelative(c.Points()[0].Gs[0], c.ExactG(stressed.K), 0.02);
}

TEST(VcctDriver, InterfaceLayerUsesBothMaterials)
{
    // Starts without loads, because MakeInterface has to change the materials before AddLoad lays
    // the field over the nodes. The load step and its place in the growth map are then added by
    // hand.
    LayerCase c(1, {});
    c.w.MakeInterface(70000.0, 0.33);
    c.w.t.model.AddLoadStep();
    c.w.AddLoad(1, WilliamsLoad{Trivex(40.0, 15.0, 10.0), 0.0, Trivex()});
    c.growth.EnsureLoadStepMap(-1).EnsureSteps(1);
    ASSERT_EQ(c.Vcct(), ZTools::SifStored);
    const FrontPoint& point = c.Points()[0];
    ZTools::FieldMatrix B;
    c.w.customField->EnergyMatrix(B);
    const Trivex K(40.0, 15.0, 10.0);
    // Total energy release as the quadratic form K·B·K, with B stored by rows so that entry (i, j)
    // is B[3 * i + j]. The diagonal entries are weighted by 1600, 225 and 100 here. The sum over
    // the modes is compared with it, not the split between them.
    double exact = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            exact += K[i] * B[3 * i + j] * K[j];
    const Trivex& G = point.Gs[0];
    EXPECT_NEAR(G.x + G.y + G.z, exact, 0.03 * exact);
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_GT(point.Ks[0][mode], 0.0);
}

TEST(VcctDriver, RefusalsWriteNothing)
{
    // A missing value is reported in debug_sif.txt in the working directory.
    const ScratchDirectory scratch;
    {
        SCOPED_TRACE("half template");
        LayerCase c(2, {kLayerLoad}, true);
        ::LogCapture log;
        EXPECT_EQ(c.Vcct(), ZTools::SifNotApplicable);
        EXPECT_EQ(c.Vce(), ZTools::SifNotApplicable);
        EXPECT_FALSE(c.Written());
        EXPECT_EQ(log.messages.size(), 2u);
    }
    {
        SCOPED_TRACE("short node list");
        LayerCase c(2, {kLayerLoad});
        // Two layers have 2 * 2 + 1 = 5 planes of nodes, so a count of 7 asks for more nodes than
        // the list holds.
        c.w.t.front.num_layers = 7;
        EXPECT_EQ(c.Vcct(), ZTools::SifNotApplicable);
        EXPECT_EQ(c.Vce(), ZTools::SifNotApplicable);
        EXPECT_FALSE(c.Written());
    }
    {
        SCOPED_TRACE("missing displacement");
        LayerCase c(1, {kLayerLoad});
        // The extra node stands in the front's list and in the model, so what it lacks is a
        // displacement value, and the return code can be tied to that.
        c.w.t.front.nodes.Append(123456);
        c.w.t.model.AddNode(123456, Trivex(), 0);
        EXPECT_EQ(c.Vcct(), ZTools::SifNoDisplacement);
        EXPECT_EQ(c.Vce(), ZTools::SifNoDisplacement);
        EXPECT_FALSE(c.Written());
    }
}

TEST(VcctDriver, ModalStepNote)
{
    LayerCase c(2, {kLayerLoad, kLayerLoad});
    ZTools::FemModel::LoadStep& step = c.w.t.model.loadSteps[2];
    step.attrs = std::make_unique<ZTools::Fem::AttrTable>();
    step.attrs->SetInt("modal_step", 1);
    testing::internal::CaptureStdout();
    ASSERT_EQ(c.Vcct(), ZTools::SifStored);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // A modal step naming its partner: the note once per layer, values unchanged.
    step.attrs->SetInt("modal_first_step", 1);
    testing::internal::CaptureStdout();
    ASSERT_EQ(c.Vcct(), ZTools::SifStored);
    const std::string note = "Modal load step VCCT SIF might not reflect true amplitude \n";
    // Two layers times one modal step give two notes; the first load step has no such attributes.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), note + note);
    ExpectRelative(c.Points()[1].Ks[1], kLayerLoad.K, 0.01);
}

TEST(VcctDriver, SetWithoutDisplacementsGetsTheMarker)
{
    LayerCase c(1, {kLayerLoad, kLayerLoad, kLayerLoad});
    // Load step 2 is represented by its sub-step 1, which is then listed as pending and has no
    // displacements. It takes the place of the step and does not add a fourth set, as the count of
    // 3 below shows.
    c.growth.EnsureLoadStepMap(-1).AddSubStep(2, 1);
    c.w.results.pendingSubSteps.Set(ZTools::ResultsId{2, 1}, 0.0);
    ASSERT_EQ(c.Vcct(), ZTools::SifStored);
    const FrontPoint& point = c.Points()[0];
    ASSERT_EQ(point.Gs.Count(), 3);
    // The marker keeps the slot filled, so entry i still belongs to result set i and the sets on
    // both sides keep their values.
    EXPECT_EQ(point.Gs[1], Trivex(NO_DBL_VALUE, NO_DBL_VALUE, NO_DBL_VALUE));
    EXPECT_EQ(point.Ks[1], Trivex(NO_DBL_VALUE, NO_DBL_VALUE, NO_DBL_VALUE));
    ExpectRelative(point.Ks[0], kLayerLoad.K, 0.01);
    ExpectRelative(point.Ks[2], kLayerLoad.K, 0.01);
}

TEST(VceDriver, WilliamsFieldGivesModeSeparatedG)
{
    const WilliamsLoad opening{Trivex(70.0, 0.0, 0.0), 30.0, Trivex(0.05, 0.02, -0.01)};
    LayerCase c(2, {kLayerLoad, opening});
    // Vce prints while it runs. With 2 layers and 2 result sets the captured text must hold 2 * 2
    // = 4 lines.
    testing::internal::CaptureStdout();
    ASSERT_EQ(c.Vce(), ZTools::SifStored);
    const std::string printed = testing::internal::GetCapturedStdout();
    // One line of three coupling sums per layer and result set.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 4);
    ASSERT_EQ(c.Points().Count(), 2);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const FrontPoint& point = c.Points()[k];
        EXPECT_EQ(point.presence, 2658u | FrontPoint::HAS_NPOS);
        EXPECT_NEAR(point.NPos, (k + 0.5) / 2.0, 1e-12);
        EXPECT_EQ(point.NodeId, c.w.t.midPlanes[k][0]);
        ASSERT_EQ(point.Gs.Count(), 2);
        ExpectRelative(point.Gs[0], c.ExactG(kLayerLoad.K), 0.01);
        ExpectRelative(point.Ks[0], kLayerLoad.K, 0.01);
        // Pure opening: no sliding or tearing energy, K_II = K_III = 0.
        const Trivex& G = point.Gs[1];
        EXPECT_NEAR(G.x, c.ExactG(opening.K).x, 0.01 * c.ExactG(opening.K).x);
        EXPECT_NEAR(G.y, 0.0, 1e-10 * G.x);
        EXPECT_NEAR(G.z, 0.0, 1e-10 * G.x);
        EXPECT_NEAR(point.Ks[1].x, 70.0, 0.7);
        // K goes with the square root of G: a G of 1e-10 times G.x would already mean a K of 1e-5
        // times 70, or 7e-4, so this band is stricter than the one on G.
        EXPECT_NEAR(point.Ks[1].y, 0.0, 1e-4);
        EXPECT_NEAR(point.Ks[1].z, 0.0, 1e-4);
    }
}

TEST(VceDriver, ThermalTermsAndLayerWidth)
{
    // A uniform rise: the thermal load derivative holds the expansion at a
    // point, so a temperature gradient ahead of the front is beyond it.
    WilliamsLoad warm = kLayerLoad;
    warm.thermalRise = 60.0;
    LayerCase c(1, {warm});
    c.params.thermalTerms = true;
    c.params.refTemperature = c.w.referenceTemperature;
    testing::internal::CaptureStdout();
    ASSERT_EQ(c.Vce(), ZTools::SifStored);
    // A copy, not a reference: the runs below replace the stored points while this one is still
    // compared with them.
    const FrontPoint point = c.Points()[0];
    EXPECT_EQ(point.presence, 2674u | FrontPoint::HAS_NPOS);
    ExpectRelative(point.Gs[0], c.ExactG(kLayerLoad.K), 0.01);
    // Without the thermal load derivative the expansion shows in G.
    c.params.thermalTerms = false;
    ASSERT_EQ(c.Vce(), ZTools::SifStored);
    EXPECT_GT(std::fabs(c.Points()[0].Gs[0].x - point.Gs[0].x), 0.01 * point.Gs[0].x);
    EXPECT_EQ(c.Points()[0].presence, 2658u | FrontPoint::HAS_NPOS);

    // A straight front has the same width at ring 2 as at the front: the
    // layer-width weight is 1 everywhere.
    c.params.thermalTerms = true;
    c.params.pressureTermsRunTime = true;
    ASSERT_EQ(c.Vce(), ZTools::SifStored);
    ExpectRelative(c.Points()[0].Gs[0], point.Gs[0], 1e-9);
    testing::internal::GetCapturedStdout();
}

/// K by the energy matrix of an orthotropic material, turned off the template
/// axes (anisotropic in the layer axes) or along them (z-symmetric).
void CheckOrthotropic(bool alongTemplate, bool extension)
{
    const WilliamsLoad load{Trivex(80.0, 20.0, 10.0), 0.0, Trivex(0.01, 0.0, 0.0)};
    LayerCase c(1, {});
    c.w.MakeOrthotropic({150000.0, 10000.0, 12000.0}, {0.3, 0.28, 0.4}, {5000.0, 3600.0, 4400.0});
    if (alongTemplate) {
        // With section 1 pointing at a system along the template axes, the material has a symmetry
        // plane normal to the front, the condition for the z-symmetric kind.
        ZTools::Fem::CoordSys& system = c.w.t.model.AddCoordSys(5, "template");
        system.firstVector = c.w.t.axes[0];
        system.secondVector = c.w.t.axes[1];
        c.w.t.model.sections.Get(1).coordSysId = 5;
        ZTools::ModelMaterials materials(c.w.t.model);
        ZTools::FullTensor orientation;
        for (int i = 0; i < 9; ++i)
            orientation[i] = c.w.t.axes[i / 3][i % 3];
        materials.SetOrientation(orientation);
        const ZTools::Matrix6x6 S = materials.Compliance(1, Trivex(), 0.0);
        ASSERT_EQ(ZTools::ClassifyCompliance(S), ZTools::ZSymmetricKind);
        // The nodal field has to come from the same compliance that the driver will find, so it is
        // replaced before AddLoad uses it.
        c.w.customField = std::make_unique<ZTools::ZSymCTFields>(S);
    }
    c.w.t.model.AddLoadStep();
    c.w.AddLoad(1, load);
    c.growth.EnsureLoadStepMap(-1).EnsureSteps(1);
    testing::internal::CaptureStdout();
    const int code = extension ? c.Vce() : c.Vcct();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, ZTools::SifStored);
    const FrontPoint& point = c.Points()[0];
    // The band follows the length of K, sqrt(6900) = 83.1, and is 0.83 for each mode, which is 8
    // percent of the tearing value of 10.
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_NEAR(point.Ks[0][mode], load.K[mode], 0.01 * load.K.Length());
}

TEST(EnergyReleaseDrivers, OrthotropicMaterialConvertsGByItsEnergyMatrix)
{
    // The symmetry split of the extension assumes modes that do not couple,
    // so the anisotropic case is the closure's only.
    {
        SCOPED_TRACE("anisotropic, closure");
        CheckOrthotropic(false, false);
    }
    {
        SCOPED_TRACE("z-symmetric, closure");
        CheckOrthotropic(true, false);
    }
    {
        SCOPED_TRACE("z-symmetric, extension");
        CheckOrthotropic(true, true);
    }
}

/// A template whose nodes carry the potential φ = c √r sin(θ/2) + offset in
/// every load step (one per constant), as the voltages of load step 1, 2, ...
struct PotentialCase {
    TemplateTest::SyntheticTemplate t;
    ZTools::FemResults results;
    ZTools::CrackGrowthData growth;

    PotentialCase(bool half, const std::vector<Trivex>& fields) : t(16, 2, 2, false, half)
    {
        t.front.num_layers = 5;
        t.front.stride = 1;
        for (int k = 0; k <= 2; ++k) {
            t.front.front_nodes.Append(t.cornerPlanes[k][0]);
            if (k < 2)
                t.front.front_nodes.Append(t.midPlanes[k][0]);
        }
        for (std::size_t step = 0; step < fields.size(); ++step) {
            t.model.AddLoadStep();
            const double c = fields[step].x;
            const double offset = fields[step].y;
            const ZTools::ResultsId set{static_cast<int>(step) + 1, 0};
            for (std::size_t i = 0; i < t.localPositions.size(); ++i) {
                const Trivex& p = t.localPositions[i];
                // atan2 gives θ up to π on either side, so in a full template sin(θ/2) reaches 1
                // on one crack face and -1 on the other, and the potential jumps by 2c√r across
                // the crack.
                const double phi = c * std::sqrt(std::hypot(p.x, p.y)) * std::sin(0.5 * std::atan2(p.y, p.x)) + offset;
                results.AddValue(static_cast<int>(i) + 1, 0, ZTools::FemResults::Voltage, phi, set);
            }
            results.AddValue(999999, 0, ZTools::FemResults::Voltage, offset, set);
        }
        growth.EnsureLoadStepMap(-1).EnsureSteps(static_cast<int>(fields.size()));
    }
    int Run() { return ZTools::ComputeFrontErr(t.model, results, t.front, growth, 0, -1, true); }
};

TEST(ElectrostaticDriver, SquareRootPotential)
{
    for (const bool half : {false, true}) {
        SCOPED_TRACE(half ? "half template" : "full template");
        // The second potential is a constant 5 and has no gradient; the third combines a negative
        // factor with an offset, and neither the sign nor the offset may change J.
        PotentialCase c(half, {Trivex(2.0, 0.0, 0.0), Trivex(0.0, 5.0, 0.0), Trivex(-3.0, 7.0, 0.0)});
        ASSERT_EQ(c.Run(), ZTools::SifStored);
        const List<FrontPoint>& points = c.growth.steps[-1].fronts[0].points;
        ASSERT_EQ(points.Count(), 2);
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            const FrontPoint& point = points[k];
            EXPECT_EQ(point.presence, 0x664u | FrontPoint::HAS_NPOS);
            EXPECT_NEAR(point.NPos, (k + 0.5) / 2.0, 1e-12);
            EXPECT_EQ(point.NodeId, c.t.midPlanes[k][0]);
            EXPECT_EQ(point.SectId[0], 1);
            EXPECT_EQ(point.SectId[1], -1);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    EXPECT_NEAR(point.Axes[i][j], c.t.axes[i][j], 1e-12);
            ASSERT_EQ(point.Js.Count(), 3);
            // J = πc²/4: π for c = 2, 0 for the constant potential, and 9π/4 = 7.07 for c = -3.
            // Half and full templates must give the same numbers.
            EXPECT_NEAR(point.Js[0], M_PI * 4.0 / 4.0, 0.01 * M_PI);
            EXPECT_NEAR(point.Js[1], 0.0, 1e-12);
            EXPECT_NEAR(point.Js[2], M_PI * 9.0 / 4.0, 0.01 * M_PI * 9.0 / 4.0);
        }
        const ZTools::CrackFront& header = c.growth.steps[-1].fronts[0];
        EXPECT_FALSE(header.presence & ZTools::CrackFront::HAS_SYMMETRY);
    }
}

TEST(ElectrostaticDriver, RefusalsWriteNothing)
{
    // A missing value is reported in debug_sif.txt in the working directory.
    const ScratchDirectory scratch;
    {
        SCOPED_TRACE("missing voltage");
        PotentialCase c(false, {Trivex(1.0, 0.0, 0.0)});
        c.t.model.AddNode(123456, Trivex(), 0);
        c.t.front.nodes.Append(123456);
        EXPECT_EQ(c.Run(), ZTools::SifNoVoltage);
        EXPECT_TRUE(std::filesystem::exists("debug_sif.txt"));
        EXPECT_EQ(c.growth.steps.Count() > 0 && c.growth.steps[-1].fronts.Count() > 0, false);
    }
    {
        SCOPED_TRACE("one ring");
        PotentialCase c(false, {Trivex(1.0, 0.0, 0.0)});
        c.t.front.num_rings = 1;
        EXPECT_EQ(c.Run(), ZTools::SifNotApplicable);
    }
}

} // namespace
