/*
 * Evaluates the M-integral and the ring J-integrals on crack-tip templates filled with known
 * fields, and compares K, J and T with the exact values. The tests vary one influence at a time:
 * mesh, symmetry, material, crack-face pressure, temperature, and stresses taken from the solver.
 * For pressure and temperature the evaluation is repeated with the correction switched off, where
 * the result must be clearly wrong. Output is ordered by layer, then by load set, and for the
 * rings by domain from the smallest outwards. Another test runs load sets together and alone to
 * show that nothing carries over between them.
 */
#include "femodel/ElemClass.h"
#include "fracture/drivers/SifFrame.h"
#include "fracture/integrals/ElementIntegration.h"
#include "fracture/iterators/TemplateIterators.h"
#include "fracture/integrals/TemplateRoutines.h"
#include "fracture/tests/WilliamsFixture.h"
#include "records/CrackGrowthData.h"

#include <gtest/gtest.h>

#include <vector>

using TemplateTest::WilliamsLoad;
using TemplateTest::WilliamsTemplate;
using ZTools::List;
using ZTools::NO_DBL_VALUE;
using ZTools::Trivex;
namespace FP = ZTools::FractureParams;

namespace {

// Shared by all evaluations here, so none of them has an initial field to take into account.
const ZTools::Dict<int, ZTools::ColTensor> kNoInitialFields;

/// Mixed-mode load with a T-stress and a rigid translation.
const WilliamsLoad kMixedLoad{Trivex(100.0, 40.0, 30.0), 50.0, Trivex(0.01, -0.02, 0.03)};

void ExpectRelative(double value, double expected, double tolerance)
{
    // The bound scales with the expected value: 40 at 0.01 allows ±0.4. With an expected value of
    // 0 it would allow no deviation, so quantities that should vanish need EXPECT_EQ or an
    // absolute bound.
    EXPECT_NEAR(value, expected, tolerance * std::fabs(expected));
}

// Pairs a mesh with the error it may have: halving the elements around the front from 16 to 8
// doubles the allowance for K from 1% to 2%.
struct MCase {
    int around;
    double kTolerance;
};

TEST(MIntegral, WilliamsFieldGivesBackKJAndT)
{
    for (const MCase& c : {MCase{16, 0.01}, MCase{8, 0.02}}) {
        SCOPED_TRACE(c.around);
        WilliamsTemplate w(c.around, 3, 5, false, {kMixedLoad});
        List<FP::CrackParams> out;
        ZTools::EvaluateMIntegral(out, w.t.model, w.results, w.templateParams, w.t.front, w.entries,
                                  kNoInitialFields, 0.0, ZTools::SifOptions::SingleSection);
        ASSERT_EQ(out.Count(), 5);
        for (const FP::CrackParams& point : out) {
            ASSERT_EQ(point.ks.Count(), 1);
            ASSERT_EQ(point.ts.Count(), 1);
            for (int mode = 0; mode < 3; ++mode)
                ExpectRelative(point.ks[0][mode], kMixedLoad.K[mode], c.kTolerance);
            // J keeps its 1% on both meshes, while T is allowed 3% on both.
            ExpectRelative(point.js[0], w.ExactJ(kMixedLoad.K), 0.01);
            ExpectRelative(point.ts[0], kMixedLoad.T, 0.03);
            EXPECT_EQ(point.temperatures.Count(), 1);
            EXPECT_EQ(point.sectionIds[0], point.sectionIds[1]);
            EXPECT_EQ(point.gs.Count(), 0);
        }
    }
}

TEST(MIntegral, SymmetricHalfGivesModeIOnly)
{
    const WilliamsLoad opening{Trivex(120.0, 0.0, 0.0), 20.0, Trivex(0.0, 0.0, 0.01)};
    WilliamsTemplate w(8, 2, 3, true, {opening});
    List<FP::CrackParams> out;
    ZTools::EvaluateMIntegral(out, w.t.model, w.results, w.templateParams, w.t.front, w.entries, kNoInitialFields,
                              0.0, ZTools::SifOptions::SingleSection | ZTools::SifOptions::Symmetric);
    ASSERT_EQ(out.Count(), 3);
    for (const FP::CrackParams& point : out) {
        ExpectRelative(point.ks[0].x, opening.K.x, 0.01);
        // The modes that symmetry rules out must be exactly zero, not merely small.
        EXPECT_EQ(point.ks[0].y, 0.0);
        EXPECT_EQ(point.ks[0].z, 0.0);
        ExpectRelative(point.js[0], w.ExactJ(opening.K), 0.01);
    }
}

TEST(MIntegral, InterfaceCrackWithoutT)
{
    WilliamsTemplate w(16, 2, 2, false, {});
    w.MakeInterface(70000.0, 0.33);
    w.t.model.AddLoadStep();
    // T is zero in this load, and the output is expected to have no T entry for an interface
    // crack, while J is still there.
    const WilliamsLoad load{Trivex(80.0, 20.0, 10.0), 0.0, Trivex(0.01, 0.0, 0.0)};
    w.AddLoad(1, load);
    List<FP::CrackParams> out;
    ZTools::EvaluateMIntegral(out, w.t.model, w.results, w.templateParams, w.t.front, w.entries, kNoInitialFields, 0.0,
                              0);
    ASSERT_EQ(out.Count(), 2);
    for (const FP::CrackParams& point : out) {
        EXPECT_EQ(point.sectionIds[0], 2);
        EXPECT_EQ(point.sectionIds[1], 1);
        // The bound comes from the length of K, 0.02 * 83.1 ≈ 1.66, and is the same for all modes.
        // For K.z = 10 that is a much wider margin than 2% of the mode itself.
        for (int mode = 0; mode < 3; ++mode)
            EXPECT_NEAR(point.ks[0][mode], load.K[mode], 0.02 * load.K.Length());
        EXPECT_EQ(point.ts.Count(), 0);
        EXPECT_EQ(point.js.Count(), 1);
    }
}

TEST(DomainIntegrals, CrackFacePressureOnAHalfTemplate)
{
    // The half template's crack face faces the other way than the first
    // crack face of a full one: J still takes the face's own traction.
    const WilliamsLoad load{Trivex(100.0, 0.0, 0.0), 0.0, Trivex(), 80.0};
    WilliamsTemplate w(8, 3, 2, true, {load});
    w.AddCrackFacePressure(1, load.pressure);
    // The traction factor brings the stored face pressure into the integrals; at 0 it would be
    // left out, as a later test shows.
    w.entries[0].tractionFactor = 1.0;
    const int options = ZTools::SifOptions::SingleSection | ZTools::SifOptions::Symmetric;
    List<FP::CrackParams> m;
    ZTools::EvaluateMIntegral(m, w.t.model, w.results, w.templateParams, w.t.front, w.entries, kNoInitialFields, 0.0,
                              options);
    List<FP::JOnlyParams> rings;
    ZTools::EvaluateJRings(rings, w.t.model, w.results, w.templateParams, w.t.front, w.entries, kNoInitialFields, 0.0,
                           options);
    ASSERT_EQ(m.Count(), 2);
    ASSERT_EQ(rings.Count(), 2);
    const double exact = w.ExactJ(load.K);
    for (int k = 0; k < 2; ++k) {
        ExpectRelative(m[k].ks[0].x, load.K.x, 0.01);
        ExpectRelative(m[k].js[0], exact, 0.01);
        // Three rings give two domains, and J must hold for both, not just for the smaller one.
        for (double J : rings[k].ringJs[0])
            ExpectRelative(J, exact, 0.01);
    }
}

TEST(DomainIntegrals, ThermalStrainsTakenOff)
{
    // A free expansion of a temperature linear in x adds strain but no stress.
    WilliamsLoad load = kMixedLoad;
    // The gradient makes the temperature vary along x and leaves the front itself at the reference
    // temperature, which is why the front temperature is compared with that value below.
    load.thermalGradient = 100.0;
    WilliamsTemplate w(16, 3, 2, false, {load});
    const double exact = w.ExactJ(load.K);
    for (bool thermal : {true, false}) {
        SCOPED_TRACE(thermal);
        // The results keep their thermal expansion in both passes. The flag decides whether it is
        // taken off the strains before the integrals are formed.
        w.entries[0].thermal = thermal;
        List<FP::CrackParams> m;
        ZTools::EvaluateMIntegral(m, w.t.model, w.results, w.templateParams, w.t.front, w.entries, kNoInitialFields,
                                  w.referenceTemperature, ZTools::SifOptions::SingleSection);
        List<FP::JOnlyParams> rings;
        ZTools::EvaluateJRings(rings, w.t.model, w.results, w.templateParams, w.t.front, w.entries, kNoInitialFields,
                               w.referenceTemperature, ZTools::SifOptions::SingleSection);
        ASSERT_EQ(m.Count(), 2);
        ASSERT_EQ(rings.Count(), 2);
        // Without the correction J must be off by more than 5%. This proves that the gradient is
        // strong enough to matter, and the exact comparisons below do not apply to this pass.
        if (!thermal) {
            EXPECT_GT(std::fabs(m[0].js[0] - exact), 0.05 * exact);
            continue;
        }
        for (int k = 0; k < 2; ++k) {
            for (int mode = 0; mode < 3; ++mode)
                ExpectRelative(m[k].ks[0][mode], load.K[mode], 0.01);
            ExpectRelative(m[k].js[0], exact, 0.01);
            ExpectRelative(m[k].ts[0], load.T, 0.03);
            EXPECT_DOUBLE_EQ(m[k].temperatures[0], w.referenceTemperature);
            for (double J : rings[k].ringJs[0])
                ExpectRelative(J, exact, 0.01);
        }
    }
}

TEST(MIntegral, AnisotropicMaterialWithoutT)
{
    WilliamsTemplate w(16, 2, 2, false, {});
    // The load is added after this call, so that the field it stores belongs to the orthotropic
    // material; K could not come back otherwise.
    w.MakeOrthotropic({150000.0, 10000.0, 12000.0}, {0.3, 0.28, 0.4}, {5000.0, 3600.0, 4400.0});
    w.t.model.AddLoadStep();
    const WilliamsLoad load{Trivex(80.0, 20.0, 10.0), 0.0, Trivex(0.01, 0.0, 0.0)};
    w.AddLoad(1, load);
    List<FP::CrackParams> out;
    ZTools::EvaluateMIntegral(out, w.t.model, w.results, w.templateParams, w.t.front, w.entries, kNoInitialFields, 0.0,
                              ZTools::SifOptions::SingleSection);
    ASSERT_EQ(out.Count(), 2);
    for (const FP::CrackParams& point : out) {
        for (int mode = 0; mode < 3; ++mode)
            EXPECT_NEAR(point.ks[0][mode], load.K[mode], 0.02 * load.K.Length());
        // No T is reported for this material, so a reader of the output has to check the count
        // before using ts.
        EXPECT_EQ(point.ts.Count(), 0);
        EXPECT_EQ(point.js.Count(), 1);
    }
}

TEST(JRings, RingsAgreeAndEntriesWithoutResultsGetMarkers)
{
    WilliamsTemplate w(16, 4, 3, false, {kMixedLoad, kMixedLoad});
    // Adds a third set, at step 3 and substep 1, that is known to the results just as a pending
    // substep. The index -1 addresses the last entry, which is the one just appended.
    w.entries.AppendDefault();
    w.entries[-1].loadStep = 3;
    w.entries[-1].subStep = 1;
    w.entries[-1].noResults = true;
    w.results.pendingSubSteps.Set(ZTools::ResultsId{3, 1}, 0.0);
    // The order is now: results, no results, results. Indices 0 and 2 below are the sets with
    // values, so a routine that skipped the middle set would put the last one in the wrong place.
    std::swap(w.entries[1], w.entries[2]);   // the set without results in the middle
    List<FP::JOnlyParams> out;
    ZTools::EvaluateJRings(out, w.t.model, w.results, w.templateParams, w.t.front, w.entries, kNoInitialFields, 0.0,
                           ZTools::SifOptions::SingleSection);
    ASSERT_EQ(out.Count(), 3);
    const double exact = w.ExactJ(kMixedLoad.K);
    for (const FP::JOnlyParams& point : out) {
        ASSERT_EQ(point.ringJs.Count(), 3);
        ASSERT_EQ(point.temperatures.Count(), 3);
        EXPECT_EQ(point.temperatures[1], NO_DBL_VALUE);
        for (int entry : {0, 2}) {
            const List<double>& js = point.ringJs[entry];
            // Four rings make three domains, one fewer than there are rings.
            ASSERT_EQ(js.Count(), 3);
            for (double J : js) {
                ExpectRelative(J, exact, 0.01);
                // J should not depend on the domain, so the rings must agree with the first one to
                // 0.5%, closer than the 1% allowed against the exact value.
                ExpectRelative(J, js[0], 0.005);
            }
        }
        for (double J : point.ringJs[1])
            EXPECT_EQ(J, NO_DBL_VALUE);
        // The set without results still has one marker per domain, so that its list is as long as
        // those of the other sets. The loop above would also pass on an empty list.
        EXPECT_EQ(point.ringJs[1].Count(), 3);
        EXPECT_EQ(point.sectionIds[0], 0);
    }

    // The M-integral's J is that of the smallest ring domain.
    List<FP::CrackParams> m;
    ZTools::EvaluateMIntegral(m, w.t.model, w.results, w.templateParams, w.t.front, w.entries, kNoInitialFields, 0.0,
                              ZTools::SifOptions::SingleSection);
    ASSERT_EQ(m.Count(), 3);
    // Far tighter than the 1% against the exact J: both routines must integrate over the same
    // domain, so their values agree up to rounding.
    EXPECT_NEAR(m[1].js[0], out[1].ringJs[0][0], 1e-9 * exact);
    EXPECT_EQ(m[1].ks[1], Trivex(NO_DBL_VALUE, NO_DBL_VALUE, NO_DBL_VALUE));
    EXPECT_EQ(m[1].ts[1], NO_DBL_VALUE);
}

/// The load's exact plane-strain stresses at the rule points of every
/// template element, stored as the solver's integration-point stresses (model
/// axes) of the model element that holds its nodes.
void AddPointStresses(WilliamsTemplate& w, const WilliamsLoad& load, const ZTools::ResultsId& set)
{
    // Walks layers, rings and elements, and each inner iterator is made from the current position
    // of the outer one. At each rule point the K field plus the T-stress is evaluated in the
    // layer's frame and then turned into model axes. Pressure and thermal parts of the load are
    // not added, so the stresses fit only loads without them.
    const ZTools::IsotropicCTFields fields(w.E, w.nu);
    std::unique_ptr<ZTools::LayerIterator> layers = ZTools::MakeTemplateIterator(
        true, w.templateParams, w.t.front, w.t.model, w.results, w.entries, kNoInitialFields, 0, true);
    ASSERT_TRUE(layers);
    for (layers->First(); layers->More(); layers->Next()) {
        const Trivex(&A)[3] = layers->Axes();
        std::unique_ptr<ZTools::RingIterator> ring = layers->MakeRingIterator();
        for (ring->First(); ring->More(); ring->Next()) {
            std::unique_ptr<ZTools::ElementIterator> elements = ring->MakeElementIterator();
            for (elements->First(); elements->More(); elements->Next()) {
                Trivex x[20];
                const int n = elements->NodeCoords(x);
                const ZTools::ElemClass* solid = nullptr;
                const ZTools::SurfElemClass* surface = nullptr;
                // The node count tells the shapes apart: 20 nodes are a brick and anything else is
                // treated as a 15-node wedge. The choice of rule below uses the same test, so both
                // must change together.
                ZTools::FemModel::ElemClassOf(n == 20 ? ZTools::FemModel::ElemBrick20 : ZTools::FemModel::ElemWedge15,
                                              solid, surface);
                // The stresses are stored as a plain list in the order of the rule points, with no
                // positions. The evaluation can pair them with its own points only if it uses the
                // same rule, 27 points for a brick and 28 for a wedge.
                const ZTools::IntegrationRule& rule
                    = *ZTools::FindRule(n == 20 ? ZTools::BrickShape : ZTools::WedgeShape, n == 20 ? 27 : 28);
                List<ZTools::ColTensor> stresses;
                for (int p = 0; p < rule.count; ++p) {
                    double N[20];
                    solid->ShapeFunctions(rule.points[p], N);
                    Trivex X;
                    // Interpolates the node coordinates to get the position of the rule point.
                    // They are relative to the front, with z along it, so x and y alone give the
                    // radius and angle.
                    for (int k = 0; k < n; ++k)
                        X += x[k] * N[k];
                    ZTools::FieldStress local;
                    fields.StressAt(std::hypot(X.x, X.y), std::atan2(X.y, X.x), load.K, local);
                    // The T-stress acts along x. Plane strain prevents the strain along the front,
                    // which adds ν T to σzz: with T = 50 and ν = 0.3, for example, that would be
                    // 15.
                    local[0] += load.T;
                    local[2] += w.nu * load.T;
                    // The six values are stored as xx, yy, zz, xy, yz, xz. The full symmetric
                    // matrix is built because the change of axes needs both indices.
                    const double L[3][3] = {{local[0], local[3], local[5]},
                                            {local[3], local[1], local[4]},
                                            {local[5], local[4], local[2]}};
                    // Forms Aᵀ L A. The rows of A are the local axes in model components, so
                    // A[a][i] takes the local index a to the model index i.
                    double G[3][3] = {};
                    for (int i = 0; i < 3; ++i)
                        for (int j = 0; j < 3; ++j)
                            for (int a = 0; a < 3; ++a)
                                for (int b = 0; b < 3; ++b)
                                    G[i][j] += A[a][i] * L[a][b] * A[b][j];
                    ZTools::ColTensor global;
                    // Back to the same order of six values, now in model axes.
                    const double values[6] = {G[0][0], G[1][1], G[2][2], G[0][1], G[1][2], G[0][2]};
                    for (int i = 0; i < 6; ++i)
                        global[i] = values[i];
                    stresses.Append(global);
                }
                // The template iterator has no model element id, so the element is found by its
                // nodes and the stresses are stored under that id.
                w.results.AddValue(w.t.model.ElementWithNodes(elements->NodeIds()), 1, ZTools::FemResults::ElemStress,
                                   stresses, set);
            }
        }
    }
}

TEST(JRings, ElasticPlasticFormWithTheSolversStresses)
{
    WilliamsTemplate w(16, 3, 2, false, {kMixedLoad});
    AddPointStresses(w, kMixedLoad, ZTools::ResultsId{1, 0});
    const double exact = w.ExactJ(kMixedLoad.K);
    // Runs with small and with finite strains. The stresses are those of the elastic field, so the
    // elastic-plastic form must return the elastic J either way.
    for (int finite : {0, static_cast<int>(ZTools::SifOptions::FiniteStrains)}) {
        SCOPED_TRACE(finite);
        List<FP::JOnlyParams> out;
        ZTools::EvaluateJRings(out, w.t.model, w.results, w.templateParams, w.t.front, w.entries, kNoInitialFields,
                               0.0, ZTools::SifOptions::SingleSection | ZTools::SifOptions::Epj | finite);
        ASSERT_EQ(out.Count(), 2);
        for (const FP::JOnlyParams& point : out)
            for (double J : point.ringJs[0])
                ExpectRelative(J, exact, 0.01);
    }
}

TEST(DomainIntegrals, CrackFacePressureTermsKeepKAndJ)
{
    // A uniform σyy = p balanced by a pressure p on the crack faces adds no
    // K: only with the crack-face terms do the integrals give back the K field.
    WilliamsLoad load = kMixedLoad;
    // T is cleared so that the T expected below is 0. The field is then the K field plus the
    // uniform σyy that the pressure balances.
    load.T = 0.0;
    load.pressure = 80.0;
    WilliamsTemplate w(16, 3, 2, false, {load});
    w.AddCrackFacePressure(1, load.pressure);
    w.entries[0].tractionFactor = 1.0;
    const double exact = w.ExactJ(load.K);
    List<FP::CrackParams> m;
    ZTools::EvaluateMIntegral(m, w.t.model, w.results, w.templateParams, w.t.front, w.entries, kNoInitialFields, 0.0,
                              ZTools::SifOptions::SingleSection);
    ASSERT_EQ(m.Count(), 2);
    for (const FP::CrackParams& point : m) {
        for (int mode = 0; mode < 3; ++mode)
            ExpectRelative(point.ks[0][mode], load.K[mode], 0.01);
        ExpectRelative(point.js[0], exact, 0.01);
        // The expected T is 0, so the bound is absolute, 3% of the pressure: 0.03 * 80 = 2.4.
        EXPECT_NEAR(point.ts[0], 0.0, 0.03 * load.pressure);
    }
    List<FP::JOnlyParams> rings;
    ZTools::EvaluateJRings(rings, w.t.model, w.results, w.templateParams, w.t.front, w.entries, kNoInitialFields, 0.0,
                           ZTools::SifOptions::SingleSection);
    ASSERT_EQ(rings.Count(), 2);
    for (const FP::JOnlyParams& point : rings)
        for (double J : point.ringJs[0])
            ExpectRelative(J, exact, 0.01);

    // Without the face terms the pressure's work is missing.
    w.entries[0].tractionFactor = 0.0;
    List<FP::CrackParams> without;
    ZTools::EvaluateMIntegral(without, w.t.model, w.results, w.templateParams, w.t.front, w.entries, kNoInitialFields,
                              0.0, ZTools::SifOptions::SingleSection);
    ASSERT_EQ(without.Count(), 2);
    // More than 5% off in both J and K.x shows that the face terms carry a real share, so the
    // close agreement above is not trivial.
    EXPECT_GT(std::fabs(without[0].js[0] - exact), 0.05 * exact);
    EXPECT_GT(std::fabs(without[0].ks[0].x - load.K.x), 0.05 * load.K.x);
}

/// K (three per layer), J and T of set `set` from the interaction integral,
/// then the ring Js, layer by layer, over the entries given.
std::vector<double> ValuesOfSet(WilliamsTemplate& w, const List<FP::LoadStepData>& entries, int set, int options)
{
    // Flattens the output into one list so that two runs can be compared in a single step. The
    // argument set is an index into the entries given, not into those of the fixture: a set run
    // alone has the index 0.
    std::vector<double> values;
    List<FP::CrackParams> m;
    ZTools::EvaluateMIntegral(m, w.t.model, w.results, w.templateParams, w.t.front, entries, kNoInitialFields,
                              w.referenceTemperature, options);
    for (const FP::CrackParams& point : m) {
        values.insert(values.end(), {point.ks[set].x, point.ks[set].y, point.ks[set].z, point.js[set]});
        // T is missing for interface cracks, so each layer adds five values or just four, followed
        // later by the ring Js.
        if (point.ts.Count() > 0)
            values.push_back(point.ts[set]);
    }
    List<FP::JOnlyParams> rings;
    ZTools::EvaluateJRings(rings, w.t.model, w.results, w.templateParams, w.t.front, entries, kNoInitialFields,
                           w.referenceTemperature, options);
    for (const FP::JOnlyParams& point : rings)
        for (double J : point.ringJs[set])
            values.push_back(J);
    return values;
}

TEST(DomainIntegrals, EverySetGivesTheSameBitsAloneAsAmongOthers)
{
    // The sets differ in front temperature, and the modulus with it, so the
    // crack-tip fields change from set to set: what the routines keep between
    // the sets of a layer must follow.
    std::vector<WilliamsLoad> loads;
    for (int set = 0; set < 3; ++set) {
        // The three sets have K = (100, 40, 30), (90, 45, 30) and (80, 50, 30) with temperature
        // rises of 0, 90 and 180, so both the load and the material values differ from set to set.
        WilliamsLoad load{Trivex(100.0 - 10.0 * set, 40.0 + 5.0 * set, 30.0), 50.0, Trivex(0.01, -0.02, 0.03)};
        load.thermalGradient = 100.0;
        load.thermalRise = 90.0 * set;
        loads.push_back(load);
    }
    struct SetCase {
        const char* name;
        bool interface;
        int options;
    };
    const SetCase cases[] = {
        {"isotropic", false, ZTools::SifOptions::SingleSection},
        {"interface", true, 0},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        WilliamsTemplate w(16, 3, 3, false, loads);
        if (c.interface)
            w.MakeInterface(70000.0, 0.33);
        // Adds a second temperature point to the material of section 1, without which the rise
        // would not change the crack-tip fields. The two runs are compared with each other and not
        // with the exact K.
        ZTools::Fem::MatProps& steel = w.t.model.materials.Get(w.t.model.sections.Get(1).matId);
        steel.SetValue(ZTools::Fem::MatProps::ElasticModulus, 0, 150000.0, 200.0);
        steel.SetValue(ZTools::Fem::MatProps::MajorPoisson, 0, 0.25, 200.0);
        for (int set = 0; set < w.entries.Count(); ++set) {
            SCOPED_TRACE(set);
            List<FP::LoadStepData> alone;
            alone.Append(w.entries[set]);
            const std::vector<double> among = ValuesOfSet(w, w.entries, set, c.options);
            // Three layers with two ring domains each: 3 * (5 + 2) = 21 values for the isotropic
            // case and 3 * (4 + 2) = 18 for the interface, which has no T. The check also keeps
            // two empty lists from passing as equal.
            ASSERT_EQ(among.size(), c.interface ? 3 * (4 + 2) : 3 * (5 + 2));
            // The vectors are compared with ==, without a tolerance. Anything left over from a
            // neighbouring set, even in the last digit, would fail.
            EXPECT_EQ(among, ValuesOfSet(w, alone, 0, c.options));
            // The sets must differ for the comparison to mean anything.
            if (set > 0) {
                EXPECT_NE(among[0], ValuesOfSet(w, w.entries, 0, c.options)[0]);
            }
        }
    }
}

TEST(JRings, SingleRingGivesEmptyDomainLists)
{
    WilliamsTemplate w(8, 1, 2, false, {kMixedLoad});
    List<FP::JOnlyParams> out;
    ZTools::EvaluateJRings(out, w.t.model, w.results, w.templateParams, w.t.front, w.entries, kNoInitialFields, 0.0,
                           ZTools::SifOptions::SingleSection);
    ASSERT_EQ(out.Count(), 2);
    // One ring has no neighbour to form a domain with, so the count is 1 - 1 = 0. The points and
    // the entry per load set are still there, only the list of Js in them is empty.
    EXPECT_EQ(out[0].ringJs.Count(), 1);
    EXPECT_EQ(out[0].ringJs[0].Count(), 0);
    // The interaction integral needs two rings: nothing to walk.
    List<FP::CrackParams> m;
    ZTools::EvaluateMIntegral(m, w.t.model, w.results, w.templateParams, w.t.front, w.entries, kNoInitialFields, 0.0,
                              ZTools::SifOptions::SingleSection);
    // Unlike the ring routine, which returns a point for each layer, this one returns no points at
    // all, so a caller cannot index the output by layer here.
    EXPECT_EQ(m.Count(), 0);
}

} // namespace
