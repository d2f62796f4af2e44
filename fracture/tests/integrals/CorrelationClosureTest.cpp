/*
 * Recovers K and G from finite element displacements and nodal forces on a crack-tip template and
 * compares them with the values that went in. The fixture writes a known crack-tip field into the
 * results, then EvaluateDisplacementCorrelation, EvaluateCrackClosure or EvaluateCrackOpening
 * returns one entry per layer, holding one value per load set. Options say whether one section
 * surrounds the front and whether the model is a symmetric half. Sets without results keep their
 * place and carry a marker, so indices into the output match those into the entries.
 */
#include "base/Logger.h"
#include "fracture/drivers/SifFrame.h"
#include "fracture/integrals/TemplateRoutines.h"
#include "fracture/tests/WilliamsFixture.h"
#include "records/CrackGrowthData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TemplateTest::WilliamsLoad;
using TemplateTest::WilliamsTemplate;
using ZTools::List;
using ZTools::NO_DBL_VALUE;
using ZTools::Trivex;
namespace FP = ZTools::FractureParams;

namespace {

// Compared with exact equality below, so a set or layer without a value must hold the marker
// itself in all three modes.
const Trivex kNoValue(NO_DBL_VALUE, NO_DBL_VALUE, NO_DBL_VALUE);

/// Mixed-mode field with a T-stress and a rigid translation, which cancel
/// out of the openings across the crack.
const WilliamsLoad kCorrelationLoad{Trivex(90.0, -35.0, 25.0), 40.0, Trivex(0.02, 0.01, -0.03)};

TEST(DisplacementCorrelation, WilliamsFieldGivesBackKExactly)
{
    // The fixture takes the elements around the front, the rings, the layers, whether it is a half
    // template, and the loads. Three layers here mean three output points.
    WilliamsTemplate w(8, 2, 3, false, {kCorrelationLoad, kCorrelationLoad});
    // The second set holds the same load as the first, so the markers expected for it can only
    // come from this flag.
    w.entries[1].noResults = true;
    List<FP::CrackParams> out;
    ZTools::EvaluateDisplacementCorrelation(out, w.t.model, w.results, w.templateParams, w.t.front, w.entries, 0.0,
                                            ZTools::SifOptions::SingleSection);
    ASSERT_EQ(out.Count(), 3);
    for (const FP::CrackParams& point : out) {
        ASSERT_EQ(point.ks.Count(), 2);
        for (int mode = 0; mode < 3; ++mode)
            EXPECT_NEAR(point.ks[0][mode], kCorrelationLoad.K[mode], 1e-8 * std::fabs(kCorrelationLoad.K[mode]));
        EXPECT_EQ(point.ks[1], kNoValue);
        // Counts cannot be negative, so a zero sum means that each of these lists is empty: this
        // routine fills K alone.
        EXPECT_EQ(point.gs.Count() + point.js.Count() + point.ts.Count() + point.temperatures.Count(), 0);
        EXPECT_EQ(point.sectionIds[0], point.sectionIds[1]);
    }
}

TEST(DisplacementCorrelation, IsotropicClosedFormWithStoredConstants)
{
    // A half template of radius 0.01 whose crack-face nodes at that radius
    // move by half the opening: the opening is twice the measuring node's
    // displacement relative to the front node.
    struct Case {
        Trivex opening;
        Trivex K;
    };
    // The stored K agree with sqrt(2π / 0.01) * 0.001 / 8 ≈ 0.00313329 times a modulus: 200000 /
    // 0.91 for the opening mode gives 688.634, and 200000 / 1.3 for mode III gives 482.044.
    // Changing the radius, the opening or the elastic constants calls for new numbers.
    const Case cases[] = {{Trivex(0, 0.001, 0), Trivex(688.634141427, 0, 0)},
                          {Trivex(0, 0, 0.001), Trivex(0, 0, 482.043898999)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.K.x);
        WilliamsTemplate w(4, 2, 2, true, {}, true, 0.01);
        for (std::size_t index = 0; index < w.t.localPositions.size(); ++index) {
            const Trivex& local = w.t.localPositions[index];
            // Picks the nodes behind the front on the crack face at the radius 0.01. The local z
            // is left out of the test, so such nodes are found in every layer.
            const bool measuring = std::fabs(local.y) < 1e-12 && std::fabs(local.x + 0.01) < 1e-12;
            const Trivex d = measuring ? c.opening * 0.5 : Trivex();
            // Node ids start at 1, the list of positions at 0. The displacement is given in the
            // local axes and turned into model axes as a sum of the axes weighted by its
            // components.
            w.results.AddValue(static_cast<int>(index) + 1, 0, ZTools::FemResults::Displacement,
                               w.t.axes[0] * d.x + w.t.axes[1] * d.y + w.t.axes[2] * d.z, ZTools::ResultsId{1, 0});
        }
        // The template was built without loads, so its one entry is added by hand. Its step must
        // be the one the displacements above were stored under.
        w.entries.AppendDefault();
        w.entries[-1].loadStep = 1;
        List<FP::CrackParams> out;
        ZTools::EvaluateDisplacementCorrelation(out, w.t.model, w.results, w.templateParams, w.t.front, w.entries, 0.0,
                                                ZTools::SifOptions::SingleSection | ZTools::SifOptions::Symmetric);
        ASSERT_EQ(out.Count(), 2);
        for (const FP::CrackParams& point : out)
            for (int mode = 0; mode < 3; ++mode)
                EXPECT_NEAR(point.ks[0][mode], c.K[mode], 1e-9);

        List<FP::CODParams> openings;
        ZTools::EvaluateCrackOpening(openings, w.t.model, w.results, w.templateParams, w.t.front, w.entries, 0.0,
                                     ZTools::SifOptions::Symmetric);
        ASSERT_EQ(openings.Count(), 2);
        // The openings are ordered by mode, not by axis: the component normal to the crack (local
        // y) comes first, then x, then z. An opening of (0, 0.001, 0) is therefore expected as
        // (0.001, 0, 0).
        EXPECT_NEAR((openings[0].cods[0] - Trivex(c.opening.y, c.opening.x, c.opening.z)).Length(), 0.0, 1e-15);
        // The measuring node: on the crack face at the first ring's radius, in the layer's mid plane.
        EXPECT_NEAR((openings[1].dcPoint - w.t.Place(Trivex(-0.01, 0, 1.5 * w.t.layerLength))).Length(), 0.0, 1e-12);
    }
}

/// Collects the messages of the log while it lives.
class LogCapture : public ZTools::LogHandler {
public:
    // The handler is handed over to the logger, so the messages go to a list of the caller's,
    // which can be read after the handler is gone. That list must outlive the handler.
    explicit LogCapture(std::vector<std::string>& messages) : LogHandler(ZTools::LogDebug), messages_(messages) {}
    // Pushing the C string makes a copy of the text, so nothing kept here points into the record.
    void Handle(const ZTools::LogRecord& record) override { messages_.push_back(record.message.CStr()); }
    void Close() override {}
    void Write(const ZTools::String&) override {}

private:
    std::vector<std::string>& messages_;
};

TEST(DisplacementCorrelation, ZeroMeasuringDistanceStoresNoValueWithOneWarning)
{
    WilliamsTemplate w(8, 2, 4, false, {kCorrelationLoad});
    // The outer nodes of layers 1 and 2 on the first crack face fall onto the front.
    for (int layer : {1, 2}) {
        const int measuring = w.t.midPlanes[layer][w.t.MidRow(1, 0)];
        // Index 0 of a mid plane is its front node. Copying that position makes the measuring
        // distance exactly zero, where a correlation that scales with 1 / sqrt(r) has no finite
        // value.
        w.t.model.nodes.Get(measuring).position = w.t.model.nodes.Get(w.t.midPlanes[layer][0]).position;
    }
    std::vector<std::string> warnings;
    ZTools::Logger::Shutdown();
    ZTools::Logger::Instance().AddHandler(std::make_unique<LogCapture>(warnings));
    List<FP::CrackParams> out;
    ZTools::EvaluateDisplacementCorrelation(out, w.t.model, w.results, w.templateParams, w.t.front, w.entries, 0.0,
                                            ZTools::SifOptions::SingleSection);
    ZTools::Logger::Shutdown();
    ASSERT_EQ(out.Count(), 4);
    EXPECT_EQ(out[1].ks[0], kNoValue);
    EXPECT_EQ(out[2].ks[0], kNoValue);
    // The layers on either side of the two bad ones must still give the exact K: one bad layer may
    // not spoil the rest.
    for (int layer : {0, 3})
        EXPECT_NEAR(out[layer].ks[0].x, kCorrelationLoad.K.x, 1e-8 * kCorrelationLoad.K.x);
    // Two layers fail but a single message is expected, so the warning may not be repeated for
    // each layer.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("No finite result at front node"), std::string::npos);
}

TEST(DisplacementCorrelation, InterfaceCrackUsesTheBimaterialField)
{
    // Starts without loads: K can come back only if the displacements belong to the two-material
    // field, so the load is added after the second material. AddLoadStep comes first to provide
    // the step 1 that AddLoad fills.
    WilliamsTemplate w(8, 2, 2, false, {});
    w.MakeInterface(70000.0, 0.33);
    w.t.model.AddLoadStep();
    const WilliamsLoad load{Trivex(80.0, 20.0, 10.0), 0.0, Trivex(0.01, 0.0, 0.0)};
    w.AddLoad(1, load);
    List<FP::CrackParams> out;
    ZTools::EvaluateDisplacementCorrelation(out, w.t.model, w.results, w.templateParams, w.t.front, w.entries, 0.0,
                                            0);
    ASSERT_EQ(out.Count(), 2);
    for (const FP::CrackParams& point : out) {
        EXPECT_EQ(point.sectionIds[0], 2);   // the element of the first crack face
        EXPECT_EQ(point.sectionIds[1], 1);
        // The bound is on the length of the whole error vector, 1e-8 of |K| ≈ 83.1, and not on
        // each mode by itself.
        EXPECT_NEAR((point.ks[0] - load.K).Length(), 0.0, 1e-8 * load.K.Length());
    }
}

TEST(DisplacementCorrelation, AnisotropicMaterialInTheLayerAxes)
{
    WilliamsTemplate w(8, 2, 2, false, {});
    // The three triples are the moduli, the Poisson ratios and the shear moduli. As with the
    // interface, the material is in place before the load is added.
    w.MakeOrthotropic({150000.0, 10000.0, 12000.0}, {0.3, 0.28, 0.4}, {5000.0, 3600.0, 4400.0});
    w.t.model.AddLoadStep();
    const WilliamsLoad load{Trivex(80.0, 20.0, 10.0), 0.0, Trivex(0.01, 0.0, 0.0)};
    w.AddLoad(1, load);
    List<FP::CrackParams> out;
    ZTools::EvaluateDisplacementCorrelation(out, w.t.model, w.results, w.templateParams, w.t.front, w.entries, 0.0,
                                            ZTools::SifOptions::SingleSection);
    ASSERT_EQ(out.Count(), 2);
    for (const FP::CrackParams& point : out)
        EXPECT_NEAR((point.ks[0] - load.K).Length(), 0.0, 1e-8 * load.K.Length());
}

TEST(CrackClosure, QuarterPointWeightsGiveBackGAndK)
{
    const WilliamsLoad load{Trivex(100.0, 40.0, 30.0), 0.0, Trivex(0.01, -0.02, 0.03)};
    WilliamsTemplate w(16, 3, 5, false, {load});
    List<FP::CrackParams> out;
    ZTools::EvaluateCrackClosure(out, w.t.model, w.results, w.templateParams, w.t.front, w.entries, 0.0,
                                 ZTools::SifOptions::SingleSection);
    ASSERT_EQ(out.Count(), 5);
    // Plane-strain relation between K and G, with (1 - ν²) / E for the first two modes and (1 + ν)
    // / E for the third. Since G goes with K², the 2% allowed for G below corresponds to about 1%
    // in K.
    const Trivex G((1 - w.nu * w.nu) * load.K.x * load.K.x / w.E, (1 - w.nu * w.nu) * load.K.y * load.K.y / w.E,
                   (1 + w.nu) * load.K.z * load.K.z / w.E);
    for (const FP::CrackParams& point : out) {
        ASSERT_EQ(point.gs.Count(), 1);
        for (int mode = 0; mode < 3; ++mode) {
            EXPECT_NEAR(point.gs[0][mode], G[mode], 0.02 * G[mode]);
            EXPECT_NEAR(point.ks[0][mode], load.K[mode], 0.01 * load.K[mode]);
        }
        EXPECT_EQ(point.js.Count() + point.ts.Count() + point.temperatures.Count(), 0);
    }
}

TEST(CrackClosure, CrackFacePressureWorkIsTakenOff)
{
    const WilliamsLoad load{Trivex(100.0, 40.0, 30.0), 0.0, Trivex(), 80.0};
    WilliamsTemplate w(16, 3, 2, false, {load});
    w.AddCrackFacePressure(1, load.pressure);
    const Trivex G((1 - w.nu * w.nu) * load.K.x * load.K.x / w.E, (1 - w.nu * w.nu) * load.K.y * load.K.y / w.E,
                   (1 + w.nu) * load.K.z * load.K.z / w.E);
    // Model and results stay the same in both passes; just the factor on the crack-face traction
    // changes. With 0 the error must exceed 5%, which shows that the pressure is large enough for
    // the second pass to prove something.
    for (double factor : {0.0, 1.0}) {
        SCOPED_TRACE(factor);
        w.entries[0].tractionFactor = factor;
        List<FP::CrackParams> out;
        ZTools::EvaluateCrackClosure(out, w.t.model, w.results, w.templateParams, w.t.front, w.entries, 0.0,
                                     ZTools::SifOptions::SingleSection);
        ASSERT_EQ(out.Count(), 2);
        const double error = std::fabs(out[0].gs[0].x - G.x) / G.x;
        if (factor == 0.0)
            EXPECT_GT(error, 0.05);
        else
            EXPECT_LT(error, 0.02);
    }
}

TEST(CrackClosure, SymmetricFrontHasOpeningModeOnly)
{
    const WilliamsLoad load{Trivex(100.0, 0.0, 0.0), 0.0, Trivex()};
    WilliamsTemplate w(8, 2, 2, true, {load, load});
    // The set without results is the first one, so the values of the second must not slip into its
    // place.
    w.entries[0].noResults = true;
    List<FP::CrackParams> out;
    ZTools::EvaluateCrackClosure(out, w.t.model, w.results, w.templateParams, w.t.front, w.entries, 0.0,
                                 ZTools::SifOptions::SingleSection | ZTools::SifOptions::Symmetric);
    ASSERT_EQ(out.Count(), 2);
    const double GI = (1 - w.nu * w.nu) * load.K.x * load.K.x / w.E;
    for (const FP::CrackParams& point : out) {
        EXPECT_EQ(point.gs[0], kNoValue);
        EXPECT_EQ(point.ks[0], kNoValue);
        EXPECT_NEAR(point.gs[1].x, GI, 0.02 * GI);
        // Exact zeros, since a symmetric half carries no sliding or tearing; a small numerical
        // remainder would fail.
        EXPECT_EQ(point.gs[1].y, 0.0);
        EXPECT_EQ(point.gs[1].z, 0.0);
        EXPECT_EQ(point.ks[1].y, 0.0);
        EXPECT_EQ(point.ks[1].z, 0.0);
    }
}

} // namespace
