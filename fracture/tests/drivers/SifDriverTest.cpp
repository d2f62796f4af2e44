/*
 * Runs the front drivers on a synthetic Williams template and compares what they store with the
 * loads that went in. A DriverCase owns the template, its results and the growth record; Run hands
 * them to ComputeFrontSifs for front 0, and Points reads that front back from the last step. The
 * growth record outlives a Run, so a later driver call on the same case shows what is merged, kept
 * or replaced. Changes to the parameters, the attributes or the load-step map have to come before
 * the Run they should affect.
 */
#include "fracture/drivers/SifDrivers.h"
#include "fracture/drivers/SifFrame.h"
#include "fracture/tests/WilliamsFixture.h"
#include "records/LoadStepMap.h"

#include <gtest/gtest.h>

using TemplateTest::WilliamsLoad;
using TemplateTest::WilliamsTemplate;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::NO_DBL_VALUE;
using ZTools::Trivex;

namespace {

const ZTools::Dict<int, ZTools::ColTensor> kNoInitial;
// The three components of K differ and none is zero, so swapped modes fail the comparison and the
// relative tolerances below stay above zero.
const WilliamsLoad kDriverLoad{Trivex(100.0, 40.0, 30.0), 50.0, Trivex(0.01, -0.02, 0.03)};

/// A Williams template with its crack-growth data; the map lists the
/// template's load steps (sub-step 0) unless the test sets its own.
struct DriverCase {
    WilliamsTemplate w;
    ZTools::CrackGrowthData growth;
    ZTools::SifCompParams params;

    // The map gets one step per load. An empty load list leaves it without steps, and the test
    // must then add the load step, the results and the map entries itself, as the modal test does.
    DriverCase(int around, int layers, const std::vector<WilliamsLoad>& loads, bool symmetric = false)
        : w(around, 3, layers, symmetric, loads)
    {
        growth.EnsureLoadStepMap(-1).EnsureSteps(static_cast<int>(loads.size()));
    }
    int Run()
    {
        return ZTools::ComputeFrontSifs(w.t.symmetric, w.t.model, w.results, w.templateParams, w.t.front, params,
                                        growth, 0, kNoInitial);
    }
    // The reference points into growth, so fetch it again after another driver call, which may
    // replace the points.
    const List<FrontPoint>& Points() { return growth.steps[-1].fronts[0].points; }
};

/// The attributes of the model's load step 1.
ZTools::Fem::AttrTable& FemModelAttrs(ZTools::FemModel& model)
{
    // The table is created on first use because attrs may be null; later calls return the same
    // table with its earlier settings kept.
    ZTools::FemModel::LoadStep& step = model.loadSteps[1];
    if (!step.attrs)
        step.attrs = std::make_unique<ZTools::Fem::AttrTable>();
    return *step.attrs;
}

// The M-integral run stores Ks, Js and Ts; the correlation run then overwrites Ks and must leave
// the stored J alone.
TEST(SifDriver, MIntegralThenCorrelationMergeOnTheSamePoints)
{
    DriverCase d(16, 5, {kDriverLoad});
    ASSERT_EQ(d.Run(), ZTools::SifStored);
    ASSERT_EQ(d.Points().Count(), 5);
    List<double> js;
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const FrontPoint& point = d.Points()[k];
        // The whole flag word is compared, so an unexpected extra field fails as well as a missing
        // one.
        EXPECT_EQ(point.presence, 0x661u | FrontPoint::HAS_TEMP | FrontPoint::HAS_KS | FrontPoint::HAS_JS
                                      | FrontPoint::HAS_TS);
        // Points sit at the layer middles: with five layers, k = 0 gives 0.1 and k = 4 gives 0.9.
        EXPECT_NEAR(point.NPos, (k + 0.5) / 5.0, 1e-12);
        for (int mode = 0; mode < 3; ++mode)
            EXPECT_NEAR(point.Ks[0][mode], kDriverLoad.K[mode], 0.01 * kDriverLoad.K[mode]);
        EXPECT_NEAR(point.Ts[0], kDriverLoad.T, 0.03 * kDriverLoad.T);
        js.Append(point.Js[0]);
    }
    const ZTools::CrackFront& header = d.growth.steps[-1].fronts[0];
    EXPECT_TRUE(header.presence & ZTools::CrackFront::HAS_START);

    d.params.method = ZTools::SifCompParams::DISP_CORR;
    ASSERT_EQ(d.Run(), ZTools::SifStored);
    for (int k = 0; k < 5; ++k) {
        const FrontPoint& point = d.Points()[k];
        // Exact equality holds because the value is carried over from the first run, not computed
        // again.
        EXPECT_EQ(point.Js[0], js[k]);
        EXPECT_EQ(point.Ts.Count(), 1);
        for (int mode = 0; mode < 3; ++mode)
            EXPECT_NEAR(point.Ks[0][mode], kDriverLoad.K[mode], 1e-8 * kDriverLoad.K[mode]);
    }
}

// With jRings on, the results go to EPJs and Ks stays empty, whatever method is set.
TEST(SifDriver, JRingsSwitchStoresOnlyRingJs)
{
    DriverCase d(8, 2, {kDriverLoad});
    d.params.method = ZTools::SifCompParams::DISP_CORR;   // ignored with the switch
    d.params.jRings = true;
    ASSERT_EQ(d.Run(), ZTools::SifStored);
    ASSERT_EQ(d.Points().Count(), 2);
    for (const FrontPoint& point : d.Points()) {
        EXPECT_EQ(point.presence, 0x661u | FrontPoint::HAS_TEMP | FrontPoint::HAS_EPJS);
        ASSERT_EQ(point.EPJs.Count(), 1);
        EXPECT_EQ(point.EPJs[0].Count(), 2);
        EXPECT_EQ(point.Ks.Count(), 0);
    }
}

TEST(SifDriver, SetWithoutDisplacementsGetsMarkersInItsOwnSlot)
{
    DriverCase d(8, 2, {kDriverLoad, kDriverLoad, kDriverLoad});
    ZTools::LoadStepMap& map = d.growth.EnsureLoadStepMap(-1);
    // Adding sub-step 1 takes the place of the implied sub-step 0, so the sets are (1,0), (2,1)
    // and (3,0), and index 1 is the one without displacements.
    map.AddSubStep(2, 1);
    // The pending entry excuses the set. Without it the missing displacements would make the run
    // fail with SifNoDisplacement.
    d.w.results.pendingSubSteps.Set(ZTools::ResultsId{2, 1}, 0.0);
    ASSERT_EQ(d.Run(), ZTools::SifStored);
    for (const FrontPoint& point : d.Points()) {
        ASSERT_EQ(point.Ks.Count(), 3);
        // Markers fill the slot instead of the set being dropped, so index 2 still belongs to load
        // step 3.
        EXPECT_EQ(point.Ks[1], Trivex(NO_DBL_VALUE, NO_DBL_VALUE, NO_DBL_VALUE));
        EXPECT_EQ(point.Js[1], NO_DBL_VALUE);
        EXPECT_EQ(point.Ts[1], NO_DBL_VALUE);
        for (int set : {0, 2}) {
            EXPECT_NEAR(point.Ks[set].x, kDriverLoad.K.x, 0.02 * kDriverLoad.K.x);
            EXPECT_LT(point.Js[set], 1.0);
        }
    }
}

TEST(SifDriver, ModalPairsCombineIntoAmplitudes)
{
    Trivex K;
    double J = 0.0, T = 0.0;
    // The first components give sqrt(9 + 16) = 5 and so the weights 3/5 and 4/5. The others follow
    // as 0.6 * 1 + 0.8 * 0 = 0.6 and 0.6 * 0 + 0.8 * 1 = 0.8, and T as 0.6 * 0.3 + 0.8 * 0.4 =
    // 0.5.
    ZTools::CombineModalPair(Trivex(3, 1, 0), 2.0, 0.3, Trivex(4, 0, 1), 0.0, 0.4, true, K, J, T);
    EXPECT_NEAR((K - Trivex(5, 0.6, 0.8)).Length(), 0.0, 1e-11);
    EXPECT_DOUBLE_EQ(J, 2.0);
    EXPECT_DOUBLE_EQ(T, 0.5);

    // Load step 1 is modal with sub-steps 1 and 2; the correlation gives back
    // the two K exactly, which the driver turns into ±amplitude.
    DriverCase d(8, 2, {});
    d.w.t.model.AddLoadStep();
    d.w.AddLoad(ZTools::ResultsId{1, 1}, WilliamsLoad{Trivex(3, 1, 0), 0.0, Trivex()});
    d.w.AddLoad(ZTools::ResultsId{1, 2}, WilliamsLoad{Trivex(4, 0, 1), 0.0, Trivex()});
    ZTools::LoadStepMap& map = d.growth.EnsureLoadStepMap(-1);
    map.EnsureSteps(1);
    map.AddSubStep(1, 1);
    map.AddSubStep(1, 2);
    FemModelAttrs(d.w.t.model).SetInt("modal_step", 1);
    d.params.method = ZTools::SifCompParams::DISP_CORR;
    ASSERT_EQ(d.Run(), ZTools::SifStored);
    for (const FrontPoint& point : d.Points()) {
        EXPECT_NEAR((point.Ks[0] - Trivex(5, 0.6, 0.8)).Length(), 0.0, 1e-7);
        // The second set holds the negated amplitude, so adding the expected vector must give
        // zero.
        EXPECT_NEAR((point.Ks[1] + Trivex(5, 0.6, 0.8)).Length(), 0.0, 1e-7);
    }
}

TEST(SifDriver, NotchOrTetTemplatesAreRefusedWithTheHeaderKept)
{
    for (int method : {ZTools::SifCompParams::DISP_CORR, ZTools::SifCompParams::VCCT}) {
        DriverCase d(8, 2, {kDriverLoad});
        d.w.templateParams.TemplateType = ZTools::TemplateParams::NotchTemplate;
        d.params.method = method;
        EXPECT_EQ(d.Run(), ZTools::SifNotApplicable);
        // The header is written even though the run is refused. A new DriverCase per method makes
        // sure it comes from this run.
        EXPECT_TRUE(d.growth.steps[-1].fronts[0].presence & ZTools::CrackFront::HAS_STOP);
        EXPECT_EQ(d.Points().Count(), 0);
    }
    // The refused methods depend on the template: this list has M_INTEGRAL where the notch list
    // has DISP_CORR.
    for (int method : {ZTools::SifCompParams::M_INTEGRAL, ZTools::SifCompParams::VCCT}) {
        DriverCase d(8, 2, {kDriverLoad});
        d.w.templateParams.TetElems = true;
        d.params.method = method;
        EXPECT_EQ(d.Run(), ZTools::SifNotApplicable);
    }
}

TEST(SifDriver, CrackOpeningsAndFrontGeometry)
{
    DriverCase d(8, 3, {kDriverLoad});
    ASSERT_EQ(d.Run(), ZTools::SifStored);
    ASSERT_EQ(ZTools::ComputeFrontCods(false, d.w.t.model, d.w.results, d.w.templateParams, d.w.t.front, d.params,
                                       d.growth, 0),
              ZTools::SifStored);
    const ZTools::IsotropicCTFields fields(d.w.E, d.w.nu);
    for (int k = 0; k < 3; ++k) {
        const FrontPoint& point = d.Points()[k];
        EXPECT_TRUE(point.presence & FrontPoint::HAS_KS);   // kept from the SIF run
        ASSERT_EQ(point.CODs.Count(), 1);
        // Opening across the crack at the outer node of the first ring, in mode order.
        const Trivex lower = d.w.LocalDisplacement(kDriverLoad, Trivex(-0.5, -1e-300, 0));
        // The offset of 1e-300 is too small to move the point, but its sign selects the upper or
        // the lower crack face, where the displacement jumps.
        const Trivex upper = d.w.LocalDisplacement(kDriverLoad, Trivex(-0.5, 1e-300, 0));
        const Trivex delta = upper - lower;
        // Mode order puts the opening y first, then x, then z.
        EXPECT_NEAR((point.CODs[0] - Trivex(delta.y, delta.x, delta.z)).Length(), 0.0, 1e-12);
        const Trivex measuring = d.w.t.Place(Trivex(-0.5, 0.0, (k + 0.5) * d.w.t.layerLength));
        EXPECT_NEAR((point.Extras().DcPoint - measuring).Length(), 0.0, 1e-12);
    }

    // The geometry record replaces the points by layer middles, positions and axes only.
    ZTools::RecordFrontGeometry(false, d.w.t.model, d.w.templateParams, d.w.t.front, d.growth, 0);
    ASSERT_EQ(d.Points().Count(), 3);
    const double expected[3] = {1.0 / 6, 0.5, 5.0 / 6};
    for (int k = 0; k < 3; ++k) {
        const FrontPoint& point = d.Points()[k];
        // The flags are compared exactly, so Ks and CODs left over from the earlier runs would
        // fail here.
        EXPECT_EQ(point.presence, 0x61u);
        EXPECT_NEAR(point.NPos, expected[k], 1e-12);
        EXPECT_NEAR((point.Coord - d.w.t.Place(Trivex(0, 0, (k + 0.5) * d.w.t.layerLength))).Length(), 0.0, 1e-12);
        EXPECT_NEAR((point.Axes[1] - d.w.t.axes[1]).Length(), 0.0, 1e-12);
    }

    // A template kind without iterators: no points, the header all the same.
    ZTools::CrackGrowthData fresh;
    ZTools::TemplateParams unknown = d.w.templateParams;
    unknown.TemplateType = 7;
    ZTools::RecordFrontGeometry(false, d.w.t.model, unknown, d.w.t.front, fresh, 1);
    ASSERT_EQ(fresh.steps.Count(), 1);
    // Writing front 1 into an empty record grows the list to two, with front 0 as a placeholder.
    ASSERT_EQ(fresh.steps[0].fronts.Count(), 2);
    EXPECT_EQ(fresh.steps[0].fronts[1].points.Count(), 0);
    EXPECT_TRUE(fresh.steps[0].fronts[1].presence & ZTools::CrackFront::HAS_START);
}

} // namespace
