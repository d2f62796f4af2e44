/*
 * Checks which model the factory makes from its six codes: rate type, equation, ratio,
 * temperature, and the two cap flags. The expected classes, keywords, parameter names and formulas
 * are spelled out as literals, so a change to the catalogue has to be repeated here.
 * MakeGrowthModelData is called directly, while GrowthModelData::Make reaches the same models only
 * after the factory has been installed. The last test is separate and checks how two rate results
 * are blended by a weight between 0 and 1.
 */
#include "growth/rates/GrowthCatalogue.h"
#include "growth/rates/GrowthEquations.h"
#include "growth/rates/GrowthModels.h"
#include "growth/rates/RatioModels.h"
#include "records/GrowthModelErrors.h"
#include "records/UserAPI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

using namespace ZTools;

namespace {

// Joining the names lets one comparison check their number, order and spelling together.
String Joined(const List<String>& words)
{
    return String::Join(words, ' ');
}

} // namespace

TEST(GrowthCatalogue, FactoryExamples)
{
    auto paris = MakeGrowthModelData(0, 0, 1, 0, 0, 0);
    EXPECT_EQ(typeid(*paris), typeid(GrowthParamParamNoTemp));
    EXPECT_STREQ(paris->equationKeyword, "PARIS");
    EXPECT_STREQ(paris->ratioKeyword, "WALKER");
    EXPECT_STREQ(Joined(paris->parameterNames), "C n DKth Kc");
    EXPECT_STREQ(Joined(paris->ratioParameterNames), "m_pos m_neg");
    EXPECT_STREQ(paris->equationFormula, R"($$da/dN = C \left( \Delta K_{\rm eff} \right)^n$$)");
    EXPECT_STREQ(paris->equationName, "Paris growth model");
    EXPECT_STREQ(paris->ratioModelName, "Walker stress ratio model");
    // Fatal, because the next line dereferences the pointer.
    ASSERT_TRUE(paris->ratioModel);
    EXPECT_EQ(paris->ratioModel->Kind(), 1);
    EXPECT_EQ(paris->RatioCode(), 1);
    EXPECT_EQ(paris->EquationKind(), 0);

    auto table = MakeGrowthModelData(0, 9, 3, 1, 1, 1);
    EXPECT_EQ(typeid(*table), typeid(GrowthTableTableTemp));
    EXPECT_EQ(table->ratioCapped, 1);
    EXPECT_EQ(table->temperatureCapped, 1);
    EXPECT_STREQ(table->ratioKeyword, "TABLE");
    EXPECT_STREQ(table->ratioModelName, "Stress ratio model");
    // A tabulated ratio has a keyword and a name but no model object and no parameter names.
    // RatioCode still reports 3, so a null ratioModel does not mean that there is no ratio data.
    EXPECT_FALSE(table->ratioModel);
    EXPECT_EQ(table->ratioParameterNames.Count(), 0);
    EXPECT_EQ(table->RatioCode(), 3);
    EXPECT_EQ(table->ModelForm(), 2);

    auto power = MakeGrowthModelData(1, 7, 0, 0, 0, 0);
    EXPECT_EQ(typeid(*power), typeid(GrowthParamNoneNoTemp));
    EXPECT_EQ(power->rateType, 1);
    EXPECT_STREQ(power->equationKeyword, "POWER_LAW");
    EXPECT_STREQ(power->ratioKeyword, "NONE");
    EXPECT_FALSE(power->ratioModel);
    EXPECT_STREQ(power->equationFormula, "$$da/dt = A K^m$$");
    // A new model has no temperature sets; the caller appends them.
    EXPECT_EQ(power->temperatureSets.Count(), 0);
}

TEST(GrowthCatalogue, ClassOfEveryCodeCombination)
{
    // type_info cannot be copied, so the row keeps a reference. The objects that typeid refers to
    // live until the program ends.
    struct Row { int equation; int ratio; int temperature; const std::type_info& type; };
    // Ratio 0 selects None, 3 selects Table, and the other values Param, even the unknown 7 in the
    // last row. Any nonzero temperature code shown selects the Temp class. Equations 13 and 14
    // give the user model whatever the other codes are.
    const Row rows[] = {
        {0, 0, 0, typeid(GrowthParamNoneNoTemp)},  {0, 0, 2, typeid(GrowthParamNoneTemp)},
        {6, 2, 0, typeid(GrowthParamParamNoTemp)}, {6, 2, 3, typeid(GrowthParamParamTemp)},
        {1, 3, 0, typeid(GrowthParamTableNoTemp)}, {1, 3, 1, typeid(GrowthParamTableTemp)},
        {9, 0, 0, typeid(GrowthTableNoneNoTemp)},  {9, 0, 1, typeid(GrowthTableNoneTemp)},
        {9, 1, 0, typeid(GrowthTableParamNoTemp)}, {9, 2, 2, typeid(GrowthTableParamTemp)},
        {9, 3, 0, typeid(GrowthTableTableNoTemp)}, {13, 1, 1, typeid(GrowthUserModel)},
        {14, 3, 0, typeid(GrowthUserModel)},       {0, 7, 0, typeid(GrowthParamParamNoTemp)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.equation << " " << row.ratio << " " << row.temperature);
        auto model = MakeGrowthModelData(0, row.equation, row.ratio, row.temperature, 0, 0);
        EXPECT_EQ(typeid(*model), row.type);
        // The copy is made through the base class, so its dynamic type shows whether each class
        // clones itself.
        const auto copy = model->Clone();
        EXPECT_EQ(typeid(*copy), row.type);
        EXPECT_EQ(copy->EquationKind(), row.equation);
    }
}

TEST(GrowthCatalogue, KeywordsNamesAndCounts)
{
    const char* const keywords[] = {"PARIS", "BILINEAR_PARIS", "SIGMOIDAL", "SINH", "SX_ACC_PARIS",
                                    "NASGROV3", "NASGROV4", "POWER_LAW", "TERACHI", "TABLE",
                                    "WTKR", "MHS", "COMET", "USER", "TUSER"};
    // Indexed by equation code like the keywords above. The two user codes at the end have no
    // named parameters.
    const int nameCounts[] = {4, 6, 6, 6, 6, 17, 29, 4, 7, 1, 9, 4, 6, 0, 0};
    for (int code = 0; code < 15; ++code) {
        SCOPED_TRACE(code);
        EXPECT_STREQ(GrowthEquationKeyword(code), keywords[code]);
        // Codes 7, 8, 12 and 14 are made as time models, the rest as cycles models.
        auto model = MakeGrowthModelData(code == 7 || code == 8 || code == 12 || code == 14 ? 1 : 0, code, 0, 0, 0, 0);
        EXPECT_STREQ(model->equationKeyword, keywords[code]);
        EXPECT_EQ(model->parameterNames.Count(), nameCounts[code]);
        EXPECT_EQ(model->formulaLines.Count(), code == 10 ? 9 : 0);
        EXPECT_GT(model->equationFormula.Length(), 0);
    }
    EXPECT_STREQ(GrowthEquationKeyword(15), "");
    EXPECT_STREQ(GrowthEquationKeyword(-1), "");
    // The bar belongs to the stored name. It is the last of the seven names of code 8.
    EXPECT_STREQ(MakeGrowthModelData(0, 8, 0, 0, 0, 0)->parameterNames[6], "|YS");
    EXPECT_STREQ(MakeGrowthModelData(0, 6, 0, 0, 0, 0)->parameterNames[22], "Kco");
}

TEST(GrowthCatalogue, FormulaChoiceAndTitles)
{
    auto v4 = MakeGrowthModelData(0, 6, 0, 0, 0, 0);
    auto v3 = MakeGrowthModelData(0, 5, 2, 0, 0, 0);
    EXPECT_STREQ(v4->title, "NASGRO v4");
    EXPECT_STREQ(v3->title, "NASGRO v3");
    // Codes 5 and 6 share one formula, even though one has a ratio model here and the other has
    // none.
    EXPECT_STREQ(v4->equationFormula, v3->equationFormula);
    // With a ratio model, code 4 shows the same formula as code 0. Without one it has a formula of
    // its own, as the next check shows.
    EXPECT_STREQ(MakeGrowthModelData(0, 4, 1, 0, 0, 0)->equationFormula,
                 MakeGrowthModelData(0, 0, 2, 0, 0, 0)->equationFormula);
    EXPECT_STRNE(MakeGrowthModelData(0, 4, 0, 0, 0, 0)->equationFormula,
                 MakeGrowthModelData(0, 4, 1, 0, 0, 0)->equationFormula);
    EXPECT_STREQ(MakeGrowthModelData(0, 0, 0, 0, 0, 0)->title, "");
    auto wtkr = MakeGrowthModelData(0, 10, 0, 0, 0, 0);
    EXPECT_STREQ(wtkr->formulaLines[0], R"($$\frac{da}{dN} = C F(R) C_{env,eff} \Delta K^n$$)");
    EXPECT_STREQ(wtkr->formulaLines[8], R"($$q(T\,) = A T^2 + BT + D$$)");
    EXPECT_STREQ(MakeGrowthModelData(1, 14, 0, 0, 0, 0)->equationFormula, R"(${\rm User \ defined \ growth \ rate})");
}

TEST(GrowthCatalogue, UserModelsAndOutOfRangeCodes)
{
    for (int code : {13, 14}) {
        SCOPED_TRACE(code);
        auto model = MakeGrowthModelData(code == 13 ? 0 : 1, code, 2, 1, 1, 1);
        // The cast gives null for any other class, and the fatal check below stops the test before
        // it is used.
        auto* user = dynamic_cast<GrowthUserModel*>(model.get());
        ASSERT_NE(user, nullptr);
        EXPECT_STREQ(user->userFile, UserAPI::Instance().UserFile());
        EXPECT_EQ(model->ModelForm(), 3);
        // Ratio code 2 was passed in, yet a user model reports ratio form 0.
        EXPECT_EQ(model->RatioForm(), 0);
        // Differs from the value taken from UserAPI, so the check on the copy proves that Clone
        // carries over the current file name and does not fetch the default again.
        user->userFile = "hooks.py";
        const auto copy = model->Clone();
        EXPECT_STREQ(static_cast<const GrowthUserModel&>(*copy).userFile, "hooks.py");
    }
    // A time model never carries a stress-ratio model, but keeps its ratio keyword.
    auto time = MakeGrowthModelData(1, 7, 1, 0, 0, 0);
    EXPECT_FALSE(time->ratioModel);
    // The keyword therefore does not tell whether a ratio model exists: here it says WALKER while
    // the pointer is null.
    EXPECT_STREQ(time->ratioKeyword, "WALKER");
    EXPECT_EQ(time->ratioParameterNames.Count(), 0);

    auto unknown = MakeGrowthModelData(0, 15, 0, 0, 0, 0);
    EXPECT_EQ(typeid(*unknown), typeid(GrowthParamNoneNoTemp));
    // An unknown equation code still gives a model, with a null equation and empty keyword. The
    // failure comes later, as an exception when a rate is asked for.
    EXPECT_FALSE(unknown->equation);
    EXPECT_STREQ(unknown->equationKeyword, "");
    EXPECT_EQ(unknown->parameterNames.Count(), 0);
    EXPECT_THROW(unknown->Rate(1, 0, Units(), nullptr), GrowthModel::GrowthModelError);

    auto badRatio = MakeGrowthModelData(0, 0, 5, 0, 0, 0);
    EXPECT_FALSE(badRatio->ratioModel);
    EXPECT_STREQ(badRatio->ratioKeyword, "");
    EXPECT_STREQ(badRatio->ratioModelName, "");
}

TEST(GrowthCatalogue, FactoryInstalledIntoRecords)
{
    GrowthModelData::InstallFactory(nullptr);
    EXPECT_THROW(GrowthModelData::Make(0, 0, 0, 0, 0, 0), LookupError);
    // Puts the factory back after the null installed above, both for the call below and for later
    // tests in the process.
    InstallGrowthModels();
    auto model = GrowthModelData::Make(0, 9, 3, 0, 1, 0);
    ASSERT_TRUE(model);
    EXPECT_EQ(typeid(*model), typeid(GrowthTableTableNoTemp));
    EXPECT_EQ(model->ratioCapped, 1);
}

TEST(BlendRateResults, EndWeightsAndMixedStatuses)
{
    // The values are, in order, the rate, the threshold, the toughness, the rate at the threshold,
    // the rate at the toughness, and the status.
    const RateResult first{1e-7, 2, 50, 1e-9, 1e-4, RateResult::IN_RANGE};
    const RateResult second{4e-7, 3, 40, 2e-9, 2e-4, RateResult::IN_RANGE};
    const RateResult atFirst = BlendRateResults(10, first, second, 0.0);
    EXPECT_DOUBLE_EQ(atFirst.rate, 1e-7);
    EXPECT_EQ(atFirst.toughness, 50.0);
    const RateResult middle = BlendRateResults(10, first, second, 0.5);
    // Rate and threshold are averaged as logarithms: sqrt(1e-7 * 4e-7) = 2e-7 and sqrt(2 * 3).
    // Toughness is averaged linearly: (50 + 40) / 2 = 45.
    EXPECT_DOUBLE_EQ(middle.rate, 2e-7);
    EXPECT_DOUBLE_EQ(middle.threshold, std::sqrt(6.0));
    EXPECT_DOUBLE_EQ(middle.toughness, 45.0);
    EXPECT_EQ(middle.status, RateResult::IN_RANGE);

    // One side below its threshold: the other curve, rescaled to the blended threshold.
    const RateResult below{0, 12, RateResult::Huge, 1e-8, RateResult::Huge, RateResult::BELOW_THRESHOLD};
    const RateResult inRange{1e-6, 4, 60, 1e-8, 1e-3, RateResult::IN_RANGE};
    const RateResult blended = BlendRateResults(20, below, inRange, 0.5);
    EXPECT_EQ(blended.status, RateResult::IN_RANGE);
    const double T = std::sqrt(48.0);
    EXPECT_DOUBLE_EQ(blended.threshold, T);
    // The blended threshold is sqrt(12 * 4), about 6.93. On a log scale it lies about 0.34 of the
    // way from 4 to 20, so the log rate keeps about 0.66 of its two decades above 1e-8, which
    // gives about 2.1e-7.
    const double fraction = (std::log10(T) - std::log10(4.0)) / (std::log10(20.0) - std::log10(4.0));
    EXPECT_NEAR(blended.rate, std::pow(10.0, (1 - fraction) * (std::log10(1e-6) - std::log10(1e-8)) - 8.0), 1e-18);
    // Taken from the side in range alone, since the other side holds Huge and would swamp an
    // average.
    EXPECT_EQ(blended.toughness, 60.0);
    // 5 is above the threshold 4 of the curve in range but under the blended 6.93, and the blended
    // one decides.
    EXPECT_EQ(BlendRateResults(5, below, inRange, 0.5).status, RateResult::BELOW_THRESHOLD);

    // Both above the toughness: linear toughness, log toughness rate.
    const RateResult high1{RateResult::Huge, 0, 30, 0, 1e-4, RateResult::ABOVE_TOUGHNESS};
    const RateResult high2{RateResult::Huge, 0, 50, 0, 4e-4, RateResult::ABOVE_TOUGHNESS};
    const RateResult high = BlendRateResults(60, high1, high2, 0.5);
    EXPECT_EQ(high.status, RateResult::ABOVE_TOUGHNESS);
    EXPECT_DOUBLE_EQ(high.toughness, 40.0);
    EXPECT_DOUBLE_EQ(high.toughnessRate, 2e-4);
    // One above: the other rescaled to the blended toughness, unstable beyond it.
    EXPECT_EQ(BlendRateResults(45, high2, first, 0.5).status, RateResult::IN_RANGE);
    // Both toughness values are 50, so the blend is 50 as well: 45 stays in range and 51 is beyond
    // it.
    EXPECT_EQ(BlendRateResults(51, high2, first, 0.5).status, RateResult::ABOVE_TOUGHNESS);
}
