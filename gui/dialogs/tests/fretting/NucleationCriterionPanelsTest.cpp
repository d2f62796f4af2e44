#include "gui/dialogs/fretting/NucleationCriterionPanels.h"

#include "gui/dialogs/tests/fretting/FrettingTesting.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace FX;
using ZTools::Dict;
using ZTools::List;
using ZTools::String;

namespace criterion_panels_test {

using fretting_testing::CriterionPages;
using Params = std::vector<std::pair<const char*, double>>;

const double kSwtA = 376.6 * 376.6 / 126100;
const double kSwtB = 2 * 0.000178;
const double kSwtC = 32.4 * 376.6;
const double kSwtD = 0.000178 - 0.767;

TEST_F(CriterionPages, DefaultsUnderTheirParameterKeys)
{
    const Params swtParams = {{"a", kSwtA}, {"b", kSwtB}, {"c", kSwtC}, {"d", kSwtD}, {"E", 126100},
                              {"sf", 376.6}, {"ef", 32.4}, {"B", 0.000178}, {"C", -0.767}};
    Params mswtParams = swtParams;
    for (const auto& extra : Params{{"td_th", 1.36}, {"td_C", 1}, {"td_m", 3.7}, {"td_n", 0.25}})
        mswtParams.push_back(extra);
    const std::vector<std::pair<NucleationCriterionPanel*, Params>> cases = {
        {seq, {{"a", 52476}, {"b", -0.6471}, {"c", 450.85}, {"d", -0.03582}, {"w", 0.43}, {"alpha", 35},
               {"fs1", -0.161}}},
        {gcrit, {{"a", 6.46}, {"b", -0.686}, {"c", 0.00465}, {"d", 0.0122}, {"G", 46982}, {"m", 0.45}}},
        {swt, swtParams},
        {ruiz, {{"a", 10}, {"b", -0.1}, {"c", 0.1}, {"d", -0.01}}},
        {mswt, mswtParams},
    };
    for (const auto& [page, expected] : cases) {
        SCOPED_TRACE(page->getClassName());
        EXPECT_EQ(page->terms.value, NucleationCriterionPanel::USER_DEFINED);
        Dict<String, double> params;
        params.Set(String("scale"), 0.5);   // what was there stays, a key again is overwritten
        params.Set(String("a"), -1.0);
        page->GetParams(params);
        EXPECT_EQ(params.Count(), static_cast<int>(expected.size()) + 1);
        for (const auto& [key, value] : expected) {
            const double* got = params.Find(String(key));
            ASSERT_NE(got, nullptr) << key;
            EXPECT_DOUBLE_EQ(*got, value) << key;
        }
        EXPECT_EQ(*params.Find(String("scale")), 0.5);
    }
}

TEST_F(CriterionPages, CurveFitTakesTheFourFittedCoefficients)
{
    FitTwoTermPowerLaw({100, -0.2, 3, -0.01});
    Show();
    Run([&] {
        for (NucleationCriterionPanel* page : Pages()) {
            SCOPED_TRACE(page->getClassName());
            page->OnEnter();
            EXPECT_TRUE(page->curveFitButton->isEnabled());
            page->terms.Set(NucleationCriterionPanel::CURVE_FIT);
            EXPECT_EQ(page->terms.value, NucleationCriterionPanel::CURVE_FIT);
            EXPECT_EQ(page->a.value, 100);
            EXPECT_EQ(page->b.value, -0.2);
            EXPECT_EQ(page->c.value, 3);
            EXPECT_EQ(page->d.value, -0.01);
            for (Z3DFloatFieldObs* field : page->coefficientFields)
                EXPECT_FALSE(field->isEditable());
            if (page->updateButton) {
                EXPECT_FALSE(page->updateButton->isEnabled());
            }

            page->terms.Set(NucleationCriterionPanel::USER_DEFINED);
            EXPECT_EQ(page->a.value, 100) << "the fitted values stay";
            for (Z3DFloatFieldObs* field : page->coefficientFields)
                EXPECT_TRUE(field->isEditable());
            if (page->updateButton) {
                EXPECT_TRUE(page->updateButton->isEnabled());
            }
        }
        EXPECT_NE(swt->updateButton, nullptr);
        EXPECT_NE(mswt->updateButton, nullptr);
    });
}

// Fits that "curve-fit" cannot take, each with the page's entry state.
struct OtherFit {
    int type;
    int id;
    int count;
    bool enabledOnEntry;
};

TEST_F(CriterionPages, AnyOtherFitRefusesCurveFit)
{
    const OtherFit fits[] = {{1, 2, 3, true}, {1, 1, 3, false}, {0, 2, 4, false}, {0, 0, 0, false}};
    Show();
    Run([&] {
        for (const OtherFit& fit : fits) {
            life.fitType = fit.type;
            life.fitId = fit.id;
            life.coefficients.Clear();
            for (int k = 0; k < fit.count; ++k)
                life.coefficients.Append(k + 1.0);
            for (NucleationCriterionPanel* page : {static_cast<NucleationCriterionPanel*>(gcrit),
                                                   static_cast<NucleationCriterionPanel*>(mswt)}) {
                SCOPED_TRACE(std::string(page->getClassName()) + " " + std::to_string(fit.type) + "/" +
                             std::to_string(fit.id) + "/" + std::to_string(fit.count));
                page->OnEnter();
                EXPECT_EQ(page->curveFitButton->isEnabled(), fit.enabledOnEntry);
                const double a = page->a.value;
                growth_testing::Message seen;
                growth_testing::AnswerMessage(&seen);
                page->terms.Set(NucleationCriterionPanel::CURVE_FIT);
                EXPECT_EQ(seen.caption, "Set coefficients");
                EXPECT_EQ(seen.text, page == mswt ? "Can only set values from 4-term power law"
                                                  : "Can only set values from 4-term power law.");
                EXPECT_EQ(page->terms.value, NucleationCriterionPanel::USER_DEFINED);
                EXPECT_FALSE(page->curveFitButton->isEnabled());
                EXPECT_EQ(page->a.value, a);
                for (Z3DFloatFieldObs* field : page->coefficientFields)
                    EXPECT_TRUE(field->isEditable());
            }
        }
    });
}

TEST_F(CriterionPages, SuccessorFollowsResidualThenAveraging)
{
    struct Case {
        bool residual;
        int averaging;
        int index;
    };
    const Case cases[] = {{true, 0, 1}, {true, 1, 1}, {true, 2, 1}, {false, 2, 2}, {false, 1, 0}, {false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.residual) + " " + std::to_string(c.averaging));
        addResidual.Set(c.residual);
        doAveraging.Set(c.averaging);
        for (NucleationCriterionPanel* page : {static_cast<NucleationCriterionPanel*>(seq),
                                               static_cast<NucleationCriterionPanel*>(gcrit),
                                               static_cast<NucleationCriterionPanel*>(swt),
                                               static_cast<NucleationCriterionPanel*>(mswt)})
            EXPECT_EQ(page->SuccessorIndex(), c.index) << page->getClassName();
        EXPECT_EQ(ruiz->SuccessorIndex(), 0);
    }
}

TEST_F(CriterionPages, SharedChoicesShowOnEveryPage)
{
    Show();
    Run([&] {
        doAveraging.Set(2);
        // Ruiz-Chen has no "averaged at node": none of its radios is checked.
        std::vector<Z3DRadioButtonObs*> ruizRadios;
        std::function<void(FXWindow*)> collect = [&](FXWindow* window) {
            for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
                if (auto* radio = dynamic_cast<Z3DRadioButtonObs*>(child); radio && radio->value == &doAveraging)
                    ruizRadios.push_back(radio);
                collect(child);
            }
        };
        collect(ruiz);
        ASSERT_EQ(ruizRadios.size(), 2u);
        for (Z3DRadioButtonObs* radio : ruizRadios)
            EXPECT_FALSE(radio->getCheck());
    });
}

TEST_F(CriterionPages, UpdateRecomputesTheStrainLifeCoefficients)
{
    Show();
    Run([&] {
        for (NucleationCriterionPanel* page : {static_cast<NucleationCriterionPanel*>(swt),
                                               static_cast<NucleationCriterionPanel*>(mswt)}) {
            page->a.Set(1);
            page->d.Set(1);
            page->handle(page->updateButton, FXSEL(SEL_COMMAND, NucleationCriterionPanel::ID_UPDATE), nullptr);
            EXPECT_DOUBLE_EQ(page->a.value, kSwtA);
            EXPECT_DOUBLE_EQ(page->b.value, kSwtB);
            EXPECT_DOUBLE_EQ(page->c.value, kSwtC);
            EXPECT_DOUBLE_EQ(page->d.value, kSwtD);
            EXPECT_EQ(std::string(page->coefficientFields[0]->getText().text()), "1.12472");
        }
        swt->elastic_modulus.Set(200000);
        swt->handle(swt->updateButton, FXSEL(SEL_COMMAND, NucleationCriterionPanel::ID_UPDATE), nullptr);
        EXPECT_DOUBLE_EQ(swt->a.value, 376.6 * 376.6 / 200000);
    });
}

TEST(LifeCurve, DoublesTheCyclesWhileThePositiveCurveLasts)
{
    const auto points = LifeCurvePoints(kSwtA, kSwtB, kSwtC, kSwtD);
    ASSERT_EQ(points.Count(), 30);
    EXPECT_EQ(points[0].first, 1.0);
    EXPECT_EQ(points[29].first, std::ldexp(1.0, 29));
    for (const auto& point : points)
        EXPECT_GT(point.second, 0.0);
    EXPECT_DOUBLE_EQ(points[3].second, kSwtA * std::pow(8.0, kSwtB) + kSwtC * std::pow(8.0, kSwtD));

    const auto ended = LifeCurvePoints(-1, 0.5, 0.5, 0.1);
    ASSERT_EQ(ended.Count(), 1) << "a first value of 0 or less is kept and ends the curve";
    EXPECT_EQ(ended[0].second, -0.5);
    // A curve that falls through 0 later keeps its first value at or below 0.
    const auto falling = LifeCurvePoints(10, -0.5, -1, 0.0);
    ASSERT_GT(falling.Count(), 1);
    EXPECT_LE(falling[falling.Count() - 1].second, 0.0);
    EXPECT_GT(falling[falling.Count() - 2].second, 0.0);
}

TEST_F(CriterionPages, ThePlotShowsTheLifeCurve)
{
    Show();
    Run([&] {
        std::string title;
        GuiTest::AnswerModal([&](FXWindow* modal) {
            title = static_cast<FXTopWindow*>(modal)->getTitle().text();
            modal->handle(modal, FXSEL(SEL_CLOSE, 0), nullptr);
        });
        mswt->handle(mswt, FXSEL(SEL_COMMAND, NucleationCriterionPanel::ID_PLOT), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(title, "XY Plot");
    });
}

} // namespace criterion_panels_test
