/*
 * Checks how growth models turn stored sets into answers: limits, status codes, unit conversion,
 * bracketing over temperature and stress ratio, rate tables, user models, and the two objects on
 * top, CrackGrowthRate and CyclesRateRun. Small helpers build models around a test power law and
 * write their public lists directly. A query converts the caller's dK into model units, picks or
 * blends sets, compares with threshold and toughness, and converts the answer back. Several tests
 * change a model between queries, since a limit point kept from an earlier query must not show up
 * in a later answer.
 */
#include "growth/rates/GrowthCatalogue.h"
#include "growth/rates/GrowthModels.h"
#include "growth/rates/RatioModels.h"
#include "records/GrowthModelErrors.h"
#include "records/UserAPI.h"

#include "growth/tests/GrowthTestEquation.h"

#include <gtest/gtest.h>

#include "base/FileIterator.h"

#include <cmath>
#include <bit>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

using namespace ZTools;

namespace {

// Stands for a limit that was not worked out or does not exist, and for the rate above the
// toughness.
constexpr double kHuge = RateResult::Huge;

// Builds a model of the wanted class without temperature sets; a query throws until one is added.
// The four names match the lists stored by the tests: C, n, threshold, toughness.
template <class Model>
std::unique_ptr<Model> PowerLawModel()
{
    auto model = std::make_unique<Model>();
    model->equation = std::make_unique<TestPowerLaw>();
    model->parameterNames = String("C n DKth Kc").SplitWhitespace();
    return model;
}

// Appends a temperature set holding one parameter set at R.
void AddParamSet(GrowthModelData& model, double temperature, double R, List<double> params)
{
    // Each call opens a new temperature set, so two calls give two temperatures, not two stress
    // ratios. The values are stored as given, without derived ones.
    GrowthModelData::PerTempParams set;
    set.temperature = temperature;
    GrowthModelData::PerRParams rSet;
    rSet.R = R;
    rSet.kind = GrowthModelData::PerRParams::PARAMETERS;
    rSet.params = params;
    set.rSets.Append(rSet);
    model.temperatureSets.Append(set);
}

// Appends a stress-ratio set holding a rate table to the last temperature set.
void AddTableSet(GrowthModelData& model, double R, double Kc, List<UPair<double>> table)
{
    GrowthModelData::PerRParams rSet;
    rSet.R = R;
    rSet.kind = GrowthModelData::PerRParams::TABLE;
    rSet.params.Append(Kc);
    rSet.table = table;
    // Index −1 is the last temperature set, so one has to be appended before this helper is
    // called.
    model.temperatureSets[-1].rSets.Append(rSet);
}

RateContext AtTemperature(double temperature)
{
    RateContext context;
    context.flags = RateContext::HAS_TEMPERATURE;
    context.temperature = temperature;
    return context;
}

void ExpectResult(const RateResult& actual, const RateResult& expected)
{
    EXPECT_DOUBLE_EQ(actual.rate, expected.rate);
    EXPECT_DOUBLE_EQ(actual.threshold, expected.threshold);
    EXPECT_DOUBLE_EQ(actual.toughness, expected.toughness);
    EXPECT_DOUBLE_EQ(actual.thresholdRate, expected.thresholdRate);
    EXPECT_DOUBLE_EQ(actual.toughnessRate, expected.toughnessRate);
    EXPECT_EQ(actual.status, expected.status);
}

// dK rises from row to row; the first dK serves as the threshold of a table model.
const List<UPair<double>> kRateTable = {{3, 1e-9}, {5, 4e-9}, {10, 3e-8}, {40, 5e-6}};

} // namespace

TEST(GrowthModelData, StatusOnlyStrictlyOutsideThresholdAndToughness)
{
    auto model = PowerLawModel<GrowthParamNoneNoTemp>();
    AddParamSet(*model, 0, 0, {1e-10, 3, 5, 60});
    struct Row { double dK; RateResult expected; };
    // An answer outside the range carries the limit it broke: below the threshold the toughness
    // stays Huge, above the toughness the threshold and its rate are 0. At R = 0.5 the toughness
    // is 30, while the threshold stays 5.
    const Row rows[] = {
        {4.999, {0, 5, kHuge, 1.25e-8, kHuge, RateResult::BELOW_THRESHOLD}},
        {5, {1.25e-8, 5, 30, 1.25e-8, 2.7e-6, RateResult::IN_RANGE}},
        {10, {1e-7, 5, 30, 1.25e-8, 2.7e-6, RateResult::IN_RANGE}},
        {30, {2.7e-6, 5, 30, 1.25e-8, 2.7e-6, RateResult::IN_RANGE}},
        {30.001, {kHuge, 0, 30, 0, 2.7e-6, RateResult::ABOVE_TOUGHNESS}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dK);
        ExpectResult(model->Rate(row.dK, 0.5, Units(), nullptr), row.expected);
    }
    EXPECT_DOUBLE_EQ(model->Threshold(0.5, Units(), nullptr), 5.0);
    EXPECT_DOUBLE_EQ(model->Toughness(0.5, Units(), nullptr), 30.0);
}

// The test power law with a toughness one higher, and higher still by the
// temperature of the query: points that depend on the class and on the
// conditions.
class WarmerTougherPowerLaw : public TestPowerLaw {
public:
    // Without its own Clone, a copied model would get a plain TestPowerLaw back.
    std::unique_ptr<GrowthBaseModel> Clone() const override
    {
        return std::make_unique<WarmerTougherPowerLaw>(*this);
    }
    void ToughnessPoint(double R, const List<double>& p, const RateContext* context, double& K,
                        double& rate) const override
    {
        // A null context adds nothing: with Kc 50 and R = 0.5 the result is 25 + 1 = 26, and at 10
        // degrees it is 36.
        K = (1.0 - R) * p[3] + 1.0 + (context != nullptr ? context->temperature : 0.0);
        rate = p[0] * std::pow(K, p[1]);
    }
};

// Queries repeated with the same set are answered from the points of the last
// one; every change of what the points are made of must show in the next answer.
TEST(GrowthModelData, LimitsFollowEveryChangeOfWhatTheyAreMadeOf)
{
    auto model = PowerLawModel<GrowthParamNoneNoTemp>();
    AddParamSet(*model, 0, 0, {1e-10, 3, 5, 60});
    // A direct reference into the model, so the steps change values without any call that could
    // tell the model its kept points are stale.
    List<double>& params = model->temperatureSets[0].rSets[0].params;
    const RateContext cold = AtTemperature(10.0);
    const RateContext warm = AtTemperature(20.0);
    // The contexts are held by pointer, so cold and warm have to outlive the table of steps.
    struct Step {
        const char* change;
        std::function<void()> apply;
        double R;
        const RateContext* context;
        double threshold;
        double toughness;
    };
    // The steps build on one another and cannot be reordered: threshold 4 and toughness value 50
    // stay in force once set, which gives 0.5·50 + 1 + 20 = 46 in the last row.
    const Step steps[] = {
        {"first query", [] {}, 0.0, nullptr, 5.0, 60.0},
        {"same query", [] {}, 0.0, nullptr, 5.0, 60.0},
        {"ratio", [] {}, 0.5, nullptr, 5.0, 30.0},
        {"threshold value in place", [&] { params[2] = 4.0; }, 0.5, nullptr, 4.0, 30.0},
        {"toughness value in place", [&] { params[3] = 50.0; }, 0.5, nullptr, 4.0, 25.0},
        {"equation of another class", [&] { model->equation = std::make_unique<WarmerTougherPowerLaw>(); }, 0.5,
         nullptr, 4.0, 26.0},
        {"conditions given", [] {}, 0.5, &cold, 4.0, 36.0},
        {"conditions changed", [] {}, 0.5, &warm, 4.0, 46.0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        // 12 lies inside the band in all steps, so both limits are worked out and reported.
        const RateResult result = model->Rate(12.0, step.R, Units(), step.context);
        ExpectResult(result, {1e-10 * std::pow(12.0, 3), step.threshold, step.toughness,
                              1e-10 * std::pow(step.threshold, 3), 1e-10 * std::pow(step.toughness, 3),
                              RateResult::IN_RANGE});
        // Below the threshold the toughness is not asked for; the next query still gets it.
        EXPECT_EQ(model->Rate(1.0, step.R, Units(), step.context).status, RateResult::BELOW_THRESHOLD);
    }

    // Units of the caller, of the model and of the rate type.
    model->units.SetKind(Units::KIND_KSI_IN);
    // The units are changed on the filled model, so the limits 4 and 46 keep their numbers and now
    // count as ksi√in.
    model->units.Set(Units::TimeField, Units::TIME_HOUR);
    Units caller;
    caller.SetKind(Units::KIND_MPA_M);
    caller.Set(Units::TimeField, Units::TIME_SEC);
    const RateResult converted = model->Rate(12.0, 0.5, caller, &warm);
    EXPECT_DOUBLE_EQ(converted.threshold, model->units.ConvertK(4.0, caller));
    EXPECT_DOUBLE_EQ(converted.toughness, model->units.ConvertK(46.0, caller));
    // The model is per hour and the caller per second, but a cycles model has no time in its rate:
    // 1e-10·4³ is converted as a length alone.
    EXPECT_DOUBLE_EQ(converted.thresholdRate, model->units.ConvertLength(1e-10 * 64.0, caller));
    EXPECT_DOUBLE_EQ(model->Rate(12.0, 0.5, model->units, &warm).threshold, 4.0);
    Units metric = caller;
    metric.Set(Units::TimeField, Units::TIME_HOUR);
    model->units = metric;
    EXPECT_DOUBLE_EQ(model->Rate(12.0, 0.5, caller, &warm).threshold, 4.0);
    const double perHour = model->Rate(12.0, 0.5, caller, &warm).thresholdRate;
    // Changing the rate type alone, with the same query, brings the factor 3600 into the threshold
    // rate.
    model->rateType = GrowthModelData::TIME;
    EXPECT_DOUBLE_EQ(model->Rate(12.0, 0.5, caller, &warm).thresholdRate * 3600.0, perHour);
}

TEST(GrowthModelData, ConvertsAtItsBoundary)
{
    auto model = PowerLawModel<GrowthParamNoneNoTemp>();
    model->units.SetKind(Units::KIND_KSI_IN);
    AddParamSet(*model, 0, 0, {1e-10, 3, 5, 60});
    Units caller;
    caller.SetKind(Units::KIND_MPA_M);
    const double dK = 20.0;
    const RateResult result = model->Rate(dK, 0.0, caller, nullptr);
    // 20 MPa√m is about 18.2 ksi√in. The power law runs on that value, and its result is then
    // converted from inches to metres.
    const double modelK = caller.ConvertK(dK, model->units);
    EXPECT_DOUBLE_EQ(result.rate, model->units.ConvertLength(1e-10 * std::pow(modelK, 3), caller));
    EXPECT_DOUBLE_EQ(result.threshold, model->units.ConvertK(5.0, caller));
    EXPECT_DOUBLE_EQ(result.toughness, model->units.ConvertK(60.0, caller));
    EXPECT_EQ(result.status, RateResult::IN_RANGE);

    // A da/dt model stored per hour answers per second 3600 times slower.
    model->rateType = GrowthModelData::TIME;
    model->units.Set(Units::TimeField, Units::TIME_HOUR);
    Units perSecond = model->units;
    perSecond.Set(Units::TimeField, Units::TIME_SEC);
    const double perHour = model->Rate(20.0, 0.0, model->units, nullptr).rate;
    EXPECT_DOUBLE_EQ(model->Rate(20.0, 0.0, perSecond, nullptr).rate * 3600.0, perHour);
}

TEST(GrowthModelData, MissingDataIsAnErrorNotARead)
{
    struct Case { const char* name; std::unique_ptr<GrowthModelData> model; };
    Case cases[7];
    cases[0] = {"no temperature set", PowerLawModel<GrowthParamNoneNoTemp>()};
    cases[1] = {"short parameter list", PowerLawModel<GrowthParamNoneNoTemp>()};
    AddParamSet(*cases[1].model, 0, 0, {1e-10, 3});
    cases[2] = {"no stress-ratio set", PowerLawModel<GrowthParamNoneNoTemp>()};
    cases[2].model->temperatureSets.AppendDefault();
    cases[3] = {"no equation", std::make_unique<GrowthParamNoneNoTemp>()};
    AddParamSet(*cases[3].model, 0, 0, {1e-10, 3, 5, 60});
    cases[4] = {"empty rate table", PowerLawModel<GrowthTableNoneNoTemp>()};
    cases[4].model->parameterNames = String("Kc").SplitWhitespace();
    cases[4].model->temperatureSets.AppendDefault();
    AddTableSet(*cases[4].model, 0, 60, List<UPair<double>>());
    cases[5] = {"no ratio-model values", PowerLawModel<GrowthParamParamNoTemp>()};
    cases[5].model->ratioModel = std::make_unique<WalkerRatioModel>();
    cases[5].model->ratioParameterNames = String("m_pos m_neg").SplitWhitespace();
    // The ratio model is present, but the temperature set has no ratioParams for it.
    AddParamSet(*cases[5].model, 0, 0, {1e-10, 3, 5, 60});
    cases[6] = {"temperature model without sets", PowerLawModel<GrowthParamNoneTemp>()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The threshold query has to fail like the rate query, although it is given no dK.
        EXPECT_THROW(c.model->Rate(10, 0, Units(), nullptr), GrowthModel::GrowthModelError);
        EXPECT_THROW(c.model->Threshold(0, Units(), nullptr), GrowthModel::GrowthModelError);
    }
}

TEST(GrowthModelData, TemperatureBrackets)
{
    // lo and hi are neighbouring set indices and w is the weight of hi, so 0 means lo alone and 1
    // means hi alone; the codes that pick one set answer in this form too.
    struct Row { int code; int capped; double T; int lo; int hi; double w; bool clamped; };
    // The sets lie at 100, 200 and 300. Interpolating at 250 gives (250 − 200)/100 = 0.5;
    // uncapped, 50 and 400 extrapolate to (50 − 100)/100 = −0.5 and (400 − 200)/100 = 2; capped,
    // the weight stops at 0 or 1 and clamped is set. Past the last set, NEXT_HIGHEST falls back to
    // it.
    const Row rows[] = {
        {GrowthModelData::CLOSEST, 0, 150, 0, 1, 0, false},        // tie: the lower set
        {GrowthModelData::CLOSEST, 0, 190, 1, 2, 0, false},
        {GrowthModelData::CLOSEST, 0, 260, 1, 2, 1, false},        // the last set
        {GrowthModelData::NEXT_HIGHEST, 0, 50, 0, 1, 0, false},
        {GrowthModelData::NEXT_HIGHEST, 0, 100, 0, 1, 0, false},
        {GrowthModelData::NEXT_HIGHEST, 0, 150, 0, 1, 1, false},
        {GrowthModelData::NEXT_HIGHEST, 0, 200, 1, 2, 0, false},
        {GrowthModelData::NEXT_HIGHEST, 0, 350, 1, 2, 1, false},
        {GrowthModelData::INTERPOLATE, 1, 50, 0, 1, 0, true},
        {GrowthModelData::INTERPOLATE, 1, 350, 1, 2, 1, true},
        {GrowthModelData::INTERPOLATE, 1, 250, 1, 2, 0.5, false},
        {GrowthModelData::INTERPOLATE, 0, 50, 0, 1, -0.5, false},
        {GrowthModelData::INTERPOLATE, 0, 400, 1, 2, 2, false},
    };
    auto model = PowerLawModel<GrowthParamNoneTemp>();
    for (double T : {100.0, 200.0, 300.0})
        AddParamSet(*model, T, 0, {1e-10, 3, 5, 60});
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "code " << row.code << " capped " << row.capped << " T " << row.T);
        model->temperatureCode = row.code;
        const GrowthModelData::Bracket b = model->BracketTemperature(row.T, row.capped == 1, Units());
        EXPECT_EQ(b.lo, row.lo);
        EXPECT_EQ(b.hi, row.hi);
        EXPECT_DOUBLE_EQ(b.w, row.w);
        EXPECT_EQ(b.clamped, row.clamped);
    }
    // The caller's temperature is converted into the model's unit first.
    model->temperatureCode = GrowthModelData::INTERPOLATE;
    model->units.Set(Units::TemperatureField, Units::TEMP_C);
    Units fahrenheit;
    fahrenheit.Set(Units::TemperatureField, Units::TEMP_F);
    // 392 °F is 200 °C, the second set, hence lo 1 with weight 0; rounding in the conversion is
    // why the weight is compared with a tolerance.
    const GrowthModelData::Bracket b = model->BracketTemperature(392.0, false, fahrenheit);
    EXPECT_EQ(b.lo, 1);
    EXPECT_NEAR(b.w, 0.0, 1e-5);
}

TEST(GrowthModelData, StressRatioBracketsCapIncludingTheEnds)
{
    auto model = PowerLawModel<GrowthParamTableNoTemp>();
    AddParamSet(*model, 0, 0.1, {1e-10, 3, 5, 60});
    model->temperatureSets[0].rSets.Append(model->temperatureSets[0].rSets[0]);
    // The appended copy becomes the set at R = 0.5; AddParamSet would have opened a second
    // temperature instead.
    model->temperatureSets[0].rSets[1].R = 0.5;
    // R = 0.1 is itself the lowest ratio, and capping already marks it as clamped; uncapped it is
    // not.
    const GrowthModelData::Bracket capped = model->BracketR(0.1, 0, true);
    EXPECT_TRUE(capped.clamped);
    EXPECT_EQ(capped.w, 0.0);
    const GrowthModelData::Bracket open = model->BracketR(0.1, 0, false);
    EXPECT_FALSE(open.clamped);
    // (0.2 − 0.1)/0.4 = 0.25 and (−0.3 − 0.1)/0.4 = −1: uncapped weights may leave the range 0 to
    // 1.
    EXPECT_DOUBLE_EQ(model->BracketR(0.2, 0, false).w, 0.25);
    EXPECT_DOUBLE_EQ(model->BracketR(-0.3, 0, false).w, -1.0);
    EXPECT_THROW(model->BracketR(0.2, 1, false), GrowthModel::GrowthModelError);
}

TEST(GrowthModelData, TemperatureLimitsLogForParametersLinearForShiftedParameters)
{
    auto plain = PowerLawModel<GrowthParamNoneTemp>();
    plain->temperatureCode = GrowthModelData::INTERPOLATE;
    AddParamSet(*plain, 100, 0, {1e-10, 3, 2, 60});
    AddParamSet(*plain, 300, 0, {1e-10, 3, 8, 60});
    const RateContext at200 = AtTemperature(200);
    // Weight 0.5 between thresholds 2 and 8 blends in logs, √(2·8) = 4; the shifted model further
    // down blends linearly to 5.
    EXPECT_DOUBLE_EQ(plain->Threshold(0, Units(), &at200), 4.0);

    auto shifted = PowerLawModel<GrowthParamParamTemp>();
    shifted->temperatureCode = GrowthModelData::INTERPOLATE;
    shifted->ratioModel = std::make_unique<WalkerRatioModel>();
    shifted->ratioParameterNames = String("m_pos m_neg").SplitWhitespace();
    AddParamSet(*shifted, 100, 0, {1e-10, 3, 2, 60});
    AddParamSet(*shifted, 300, 0, {1e-10, 3, 8, 60});
    for (int i = 0; i < 2; ++i)
        shifted->temperatureSets[i].ratioParams = {1.0, 1.0};
    EXPECT_DOUBLE_EQ(shifted->Threshold(0, Units(), &at200), 5.0);
    // Walker exponent 0.5 at R = 0.5 scales dK by √2: the stored threshold 2 is reached at 2/√2.
    shifted->temperatureSets.RemoveLast();
    // With one set left there is nothing to interpolate, so the 200 in the context no longer
    // matters and the ratio shift is seen by itself.
    shifted->temperatureSets[0].ratioParams = {0.5, 1.0};
    EXPECT_NEAR(shifted->Threshold(0.5, Units(), &at200), 2.0 / std::sqrt(2.0), 1e-12);
}

TEST(GrowthModelData, NasgroTemperatureSetsGoToTheEquationWhole)
{
    auto model = PowerLawModel<GrowthParamNoneTemp>();
    // With this flag on, the model hands both bracketing sets to the equation in one call instead
    // of blending them itself.
    static_cast<TestPowerLaw&>(*model->equation).nasgro = true;
    model->temperatureCode = GrowthModelData::INTERPOLATE;
    model->units.SetKind(Units::KIND_MPA_M);
    AddParamSet(*model, 100, 0, {1e-10, 3, 2, 60});
    AddParamSet(*model, 300, 0, {1e-10, 3, 8, 60});
    const RateContext at150 = AtTemperature(150);
    const RateResult result = model->Rate(10, 0, Units(), &at150);
    // Status 7 and rate 10.25, which is dK 10 plus the weight (150 − 100)/200 = 0.25, come back as
    // the equation gave them.
    EXPECT_EQ(result.status, 7);
    EXPECT_DOUBLE_EQ(result.rate, 10.25);
    // The equation was created before the model's units were set, so the query itself has to pass
    // them on.
    EXPECT_EQ(model->equation->units, model->units);
}

TEST(GrowthModelData, TableValueIsLogLog)
{
    // Below the first row the table's first rate is held, not extrapolated.
    EXPECT_DOUBLE_EQ(GrowthModelData::TableValue(1.0, kRateTable), 1e-9);      // below the table
    EXPECT_DOUBLE_EQ(GrowthModelData::TableValue(5.0, kRateTable), 4e-9);      // exact point
    // √50 is the midpoint of 5 and 10 in logs, so the rate is √(4e-9·3e-8) ≈ 1.1e-8.
    const double between = std::pow(10.0, 0.5 * std::log10(4e-9) + 0.5 * std::log10(3e-8));
    EXPECT_NEAR(GrowthModelData::TableValue(std::sqrt(50.0), kRateTable), between, 1e-20);
    // Beyond the last point: along the line of the last two points.
    const double slope = std::log10(5e-6 / 3e-8) / std::log10(4.0);
    // 80 is twice the last dK, so the last rate grows by 2 to the power of the slope.
    EXPECT_NEAR(GrowthModelData::TableValue(80.0, kRateTable), 5e-6 * std::pow(2.0, slope), 1e-15);
    EXPECT_THROW(GrowthModelData::TableValue(1.0, List<UPair<double>>()), GrowthModel::GrowthModelError);
}

TEST(GrowthModelData, TableModelLimits)
{
    auto model = PowerLawModel<GrowthTableNoneNoTemp>();
    model->parameterNames = String("Kc").SplitWhitespace();
    model->temperatureSets.AppendDefault();
    AddTableSet(*model, 0, 60, kRateTable);
    // The test equation's toughness reads Kc at index 3: give it a four-entry list.
    model->temperatureSets[0].rSets[0].params = {0, 0, 0, 60};
    const RateResult below = model->Rate(2, 0, Units(), nullptr);
    EXPECT_EQ(below.status, RateResult::BELOW_THRESHOLD);
    // The threshold of a table is its first dK, 3, not a parameter, and the threshold rate is the
    // rate in that row.
    EXPECT_EQ(below.threshold, 3.0);
    EXPECT_EQ(below.thresholdRate, 1e-9);
    // 50 is past the last row at 40 but below the toughness of 60, so it is answered from the
    // extended table and is still in range.
    const RateResult beyond = model->Rate(50, 0, Units(), nullptr);
    EXPECT_EQ(beyond.status, RateResult::IN_RANGE);
    EXPECT_DOUBLE_EQ(beyond.rate, GrowthModelData::TableValue(50, kRateTable));
    EXPECT_EQ(model->Rate(61, 0, Units(), nullptr).status, RateResult::ABOVE_TOUGHNESS);
    EXPECT_DOUBLE_EQ(model->Threshold(0, Units(), nullptr), 3.0);
    EXPECT_DOUBLE_EQ(model->Toughness(0.5, Units(), nullptr), 30.0);
}

TEST(GrowthModelData, StressRatioTablesEvaluateAtTheirOwnRatio)
{
    auto model = PowerLawModel<GrowthTableTableNoTemp>();
    model->temperatureSets.AppendDefault();
    AddTableSet(*model, 0.1, 60, kRateTable);
    AddTableSet(*model, 0.5, 60, {{4, 2e-9}, {20, 1e-6}});
    for (int j = 0; j < 2; ++j)
        model->temperatureSets[0].rSets[j].params = {0, 0, 0, 60};

    // Makes a model holding one of the two tables, to be asked at that table's own ratio.
    auto single = [](double R, const List<UPair<double>>& table) {
        auto one = PowerLawModel<GrowthTableNoneNoTemp>();
        one->temperatureSets.AppendDefault();
        AddTableSet(*one, R, 60, table);
        one->temperatureSets[0].rSets[0].params = {0, 0, 0, 60};
        return one;
    };
    // The tables have to be evaluated at 0.1 and 0.5, not at 0.3: the toughnesses are 0.9·60 = 54
    // and 0.5·60 = 30, and blending starts from these results.
    const auto atLow = single(0.1, kRateTable)->Rate(12, 0.1, Units(), nullptr);
    const auto atHigh = single(0.5, {{4, 2e-9}, {20, 1e-6}})->Rate(12, 0.5, Units(), nullptr);
    EXPECT_DOUBLE_EQ(atLow.toughness, 54.0);
    EXPECT_DOUBLE_EQ(atHigh.toughness, 30.0);
    const double w = model->BracketR(0.3, 0, false).w;
    EXPECT_NEAR(w, 0.5, 1e-15);
    ExpectResult(model->Rate(12, 0.3, Units(), nullptr), BlendRateResults(12, atLow, atHigh, w));
    // Halfway between the first rows at 3 and 4.
    EXPECT_DOUBLE_EQ(model->Threshold(0.3, Units(), nullptr), 3.5);
}

namespace {

// A user equation stand-in: no threshold, no toughness, rate dK·R.
class TestUserEquation : public TestPowerLaw {
public:
    std::unique_ptr<GrowthBaseModel> Clone() const override { return std::make_unique<TestUserEquation>(*this); }
    void ThresholdPoint(double, const List<double>&, const RateContext*, double& K, double& rate) const override
    {
        // This value is what makes dK 0.5 come back as below the threshold, while the rate there
        // stays 0.
        K = 1.0;
        rate = 0.0;
    }
    void ToughnessPoint(double, const List<double>&, const RateContext*, double& K, double& rate) const override
    {
        K = kHuge;
        rate = kHuge;
    }
    double Rate(double K, double R, const List<double>&, const Units*, const RateContext*) const override
    {
        return K * R;
    }
};

} // namespace

TEST(GrowthModelData, UserModelHasNoToughnessTest)
{
    GrowthUserModel model("model.py");
    model.equation = std::make_unique<TestUserEquation>();
    model.units.SetKind(Units::KIND_KSI_IN);
    Units caller;
    caller.SetKind(Units::KIND_MPA_M);
    // The model is in ksi√in and the caller in MPa√m, yet nothing is converted: the rate is
    // 1e300·0.5 and the threshold stays 1.
    ExpectResult(model.Rate(1e300, 0.5, caller, nullptr),
                 {5e299, 1.0, kHuge, 0.0, kHuge, RateResult::IN_RANGE});
    EXPECT_EQ(model.Rate(0.5, 0.5, caller, nullptr).status, RateResult::BELOW_THRESHOLD);
    EXPECT_EQ(model.Toughness(0, caller, nullptr), kHuge);
    const auto copy = model.Clone();
    EXPECT_STREQ(static_cast<const GrowthUserModel&>(*copy).userFile, "model.py");
}

// A user model whose file is not chosen yet is written so that it reads
// back, in both the stream and the lines forms, with no file name.
TEST(GrowthModelData, UserModelWithoutFileRoundTrips)
{
    const GrowthUserModel written;
    std::ostringstream out;
    written.WriteBody(out, "");
    std::istringstream in(out.str());
    FileIterator stream(in);
    // Starting with another name proves that reading replaces it.
    GrowthUserModel read("old.py");
    read.ReadBody(stream);
    EXPECT_STREQ(read.userFile, "");

    List<String> lines;
    written.WriteBodyLines(lines);
    GrowthUserModel fromLines("old.py");
    int index = -1;
    fromLines.ReadBodyLines(index, lines);
    EXPECT_STREQ(fromLines.userFile, "");
}

// A user model naming a file that does not exist: both forms keep the name,
// fail with the user-model error and print nothing to standard error (the
// embedded interpreter is not started for a file that is not there).
TEST(GrowthModelData, UserModelWithMissingFileFailsQuietly)
{
    const String missing = "/nonexistent-zorva3d-dir/hooks.py";
    List<String> lines;
    lines.Append("FILE: " + missing);
    // Capturing has to start before the first read, or output from that read would escape the
    // check at the end.
    testing::internal::CaptureStderr();

    std::istringstream in(("FILE: " + missing + "\n").CStr());
    FileIterator stream(in);
    GrowthUserModel read;
    EXPECT_THROW(read.ReadBody(stream), GrowthModel::UserModelError);
    EXPECT_STREQ(read.userFile, missing);

    GrowthUserModel fromLines;
    int index = -1;
    EXPECT_THROW(fromLines.ReadBodyLines(index, lines), GrowthModel::UserModelError);
    EXPECT_STREQ(fromLines.userFile, missing);

    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // UserAPI is one instance for the process, so this holds as long as no earlier test has
    // started the interpreter.
    EXPECT_FALSE(UserAPI::Instance().InterpreterStarted());
}

TEST(CrackGrowthRate, EmptyObjectAnswersNothing)
{
    // With neither part set, the limit queries answer 0 and the yes-or-no queries false, but
    // asking for a rate or for the temperatures throws.
    const CrackGrowthRate rate;
    EXPECT_EQ(rate.CyclesThreshold(0.1, Units(), nullptr), 0.0);
    EXPECT_EQ(rate.CyclesToughness(0.1, Units(), nullptr), 0.0);
    EXPECT_EQ(rate.TimeThreshold(Units(), nullptr), 0.0);
    EXPECT_EQ(rate.TimeToughness(Units(), nullptr), 0.0);
    EXPECT_FALSE(rate.UsesSlipPlanes());
    EXPECT_FALSE(rate.IsTemperatureDependent());
    EXPECT_FALSE(rate.UsesYieldStress());
    EXPECT_EQ(rate.YieldStressProfile().Count(), 0);
    EXPECT_THROW(rate.CyclesRate(10, 0, Units(), nullptr), GrowthModel::GrowthModelError);
    List<double> temperatures;
    EXPECT_THROW(rate.TimeTemperatures(Units(), temperatures), GrowthModel::GrowthModelError);
}

TEST(CrackGrowthRate, ForwardsToItsParts)
{
    CrackGrowthRate rate;
    auto cycles = PowerLawModel<GrowthParamNoneNoTemp>();
    AddParamSet(*cycles, 0, 0, {1e-10, 3, 5, 60});
    rate.cyclesPart = std::move(cycles);
    auto time = PowerLawModel<GrowthParamNoneTemp>();
    time->rateType = GrowthModelData::TIME;
    time->temperatureCode = GrowthModelData::INTERPOLATE;
    time->units.Set(Units::TemperatureField, Units::TEMP_C);
    AddParamSet(*time, 20, 0, {1e-8, 2, 1, 40});
    AddParamSet(*time, 300, 0, {1e-8, 2, 1, 40});
    rate.timePart = std::move(time);

    EXPECT_DOUBLE_EQ(rate.CyclesRate(10, 0.5, Units(), nullptr).rate, 1e-7);
    EXPECT_DOUBLE_EQ(rate.Rate(10, 0.5, nullptr, Units(), nullptr).rate, 1e-7);
    EXPECT_DOUBLE_EQ(rate.CyclesToughness(0.5, Units(), nullptr), 30.0);
    // The time part is always asked at R = 0: its toughness stays 40.
    EXPECT_DOUBLE_EQ(rate.TimeToughness(Units(), nullptr), 40.0);
    // 39.5 would lie above the toughness if R = 0.5 were applied. Both temperature sets hold the
    // same values, so the missing temperature makes no difference.
    EXPECT_NEAR(rate.TimeRate(39.5, Units(), nullptr).rate, 1e-8 * 39.5 * 39.5, 1e-18);
    EXPECT_TRUE(rate.IsTemperatureDependent());

    Units kelvin;
    kelvin.Set(Units::TemperatureField, Units::TEMP_K);
    // The old entry has to disappear: the list is replaced, not extended.
    List<double> temperatures = {99.0};
    rate.TimeTemperatures(kelvin, temperatures);
    ASSERT_EQ(temperatures.Count(), 2);
    EXPECT_DOUBLE_EQ(temperatures[0], 293.15);

    // The threshold switch only silences the threshold query.
    rate.thresholdSwitch = false;
    EXPECT_EQ(rate.CyclesThreshold(0.5, Units(), nullptr), 0.0);
    const RateResult below = rate.CyclesRate(4, 0.5, Units(), nullptr);
    EXPECT_EQ(below.status, RateResult::BELOW_THRESHOLD);
    EXPECT_EQ(below.threshold, 5.0);
}

TEST(CrackGrowthRate, CopiesAreDeep)
{
    CrackGrowthRate source;
    auto time = PowerLawModel<GrowthParamNoneNoTemp>();
    time->rateType = GrowthModelData::TIME;
    AddParamSet(*time, 0, 0, {1e-8, 2, 1, 40});
    source.timePart = std::move(time);
    source.thresholdSwitch = false;

    CrackGrowthRate copy;
    copy = source;
    // An absent part has to stay absent in the copy.
    EXPECT_FALSE(copy.cyclesPart);
    ASSERT_TRUE(copy.timePart);
    EXPECT_FALSE(copy.thresholdSwitch);
    EXPECT_NE(copy.timePart.get(), source.timePart.get());
    EXPECT_NE(copy.timePart->equation.get(), source.timePart->equation.get());
    // The copy has to keep the concrete class of the part, not just its base data, because the
    // class decides how sets are evaluated.
    EXPECT_TRUE(dynamic_cast<GrowthParamNoneNoTemp*>(copy.timePart.get()) != nullptr);

    // Changes deep in the copy must not reach the source, as they would if the lists were shared.
    copy.timePart->temperatureSets[0].rSets[0].params[0] = 5.0;
    copy.timePart->title = "changed";
    EXPECT_EQ(source.timePart->temperatureSets[0].rSets[0].params[0], 1e-8);
    EXPECT_STREQ(source.timePart->title, "");
    const CrackGrowthRate constructed(source);
    EXPECT_DOUBLE_EQ(constructed.TimeRate(2, Units(), nullptr).rate, 4e-8);
}

namespace {

// The power law with a temperature-dependent toughness that also applies R
// itself: its rate is C·(K/(1 − R))^n.
class RatioWarmPowerLaw : public WarmerTougherPowerLaw {
public:
    std::unique_ptr<GrowthBaseModel> Clone() const override { return std::make_unique<RatioWarmPowerLaw>(*this); }
    bool UsesStressRatio() const override { return true; }
    double Rate(double K, double R, const List<double>& p, const Units*, const RateContext*) const override
    {
        // At R = 0.5 a dK of 12 acts like 24, so an answer worked out with a stale R would show in
        // the rate itself.
        return p[0] * std::pow(K / (1.0 - R), p[1]);
    }
};

// Every field of an answer bit for bit, or the error it raised.
std::string Answer(const std::function<RateResult()>& query)
{
    try {
        const RateResult r = query();
        std::ostringstream text;
        text << std::hex;
        // Comparing bit patterns is stricter than ==: it tells 0.0 from −0.0, and it lets a NaN
        // match itself.
        for (double value : {r.rate, r.threshold, r.toughness, r.thresholdRate, r.toughnessRate})
            text << std::bit_cast<std::uint64_t>(value) << ' ';
        text << "status " << r.status;
        return text.str();
    } catch (const GrowthModel::GrowthModelError& error) {
        // An error becomes text, so a query that throws can be compared like one that answers;
        // exceptions outside this type pass through and fail the test.
        return std::string("error: ") + error.what();
    }
}

} // namespace

// A run of cycle queries answers as its rate object does, bit for bit: for
// the models it evaluates through their one set (the set alone, and its
// temperature form with one set) and for those it leaves to the object (sets
// picked, shifted or combined, a table, missing data). Its points follow each
// change of R and of the conditions, and are not the ones that another
// model's queries leave behind between two of its own.
TEST(CyclesRateRun, AnswersAsTheRateObjectBitForBit)
{
    struct Case {
        const char* name;
        std::unique_ptr<GrowthModelData> model;
        // True when SingleParams is expected to give the model's one set, the case the run
        // evaluates by itself.
        bool oneSet;
    };
    Case cases[10];
    cases[0] = {"one set, R and temperature in the equation", PowerLawModel<GrowthParamNoneNoTemp>(), true};
    cases[0].model->equation = std::make_unique<RatioWarmPowerLaw>();
    AddParamSet(*cases[0].model, 0, 0, {1e-10, 3, 5, 60});
    cases[1] = {"one set in units of its own", PowerLawModel<GrowthParamNoneNoTemp>(), true};
    cases[1].model->units.SetKind(Units::KIND_KSI_IN);
    AddParamSet(*cases[1].model, 0, 0, {1e-10, 3, 5, 60});
    cases[2] = {"temperature form with one set", PowerLawModel<GrowthParamNoneTemp>(), true};
    cases[2].model->equation = std::make_unique<WarmerTougherPowerLaw>();
    AddParamSet(*cases[2].model, 20, 0, {1e-10, 3, 5, 60});
    // From this case on the run has to leave the work to the rate object, so errors have to come
    // out with the same text too.
    cases[3] = {"temperature form with two sets", PowerLawModel<GrowthParamNoneTemp>(), false};
    cases[3].model->temperatureCode = GrowthModelData::INTERPOLATE;
    AddParamSet(*cases[3].model, 0, 0, {1e-10, 3, 2, 60});
    AddParamSet(*cases[3].model, 30, 0, {2e-10, 3, 8, 50});
    cases[4] = {"shifted by a ratio model", PowerLawModel<GrowthParamParamNoTemp>(), false};
    cases[4].model->ratioModel = std::make_unique<WalkerRatioModel>();
    cases[4].model->ratioParameterNames = String("m_pos m_neg").SplitWhitespace();
    AddParamSet(*cases[4].model, 0, 0, {1e-10, 3, 5, 60});
    cases[4].model->temperatureSets[0].ratioParams = {0.5, 1.0};
    cases[5] = {"rate table", PowerLawModel<GrowthTableNoneNoTemp>(), false};
    cases[5].model->parameterNames = String("Kc").SplitWhitespace();
    cases[5].model->temperatureSets.AppendDefault();
    AddTableSet(*cases[5].model, 0, 60, kRateTable);
    cases[5].model->temperatureSets[0].rSets[0].params = {0, 0, 0, 60};
    cases[6] = {"short parameter list", PowerLawModel<GrowthParamNoneNoTemp>(), false};
    AddParamSet(*cases[6].model, 0, 0, {1e-10, 3});
    cases[7] = {"no equation", std::make_unique<GrowthParamNoneNoTemp>(), false};
    AddParamSet(*cases[7].model, 0, 0, {1e-10, 3, 5, 60});
    cases[8] = {"no stress-ratio set", PowerLawModel<GrowthParamNoneNoTemp>(), false};
    cases[8].model->temperatureSets.AppendDefault();
    cases[9] = {"no cycles part", nullptr, false};

    // Another model of the same class asked between the run's queries: the
    // points it keeps are not the run's.
    CrackGrowthRate other;
    other.cyclesPart = PowerLawModel<GrowthParamNoneNoTemp>();
    // The limits 7 and 45 differ from those of the cases, so points mixed up between models would
    // change an answer.
    AddParamSet(*other.cyclesPart, 0, 0, {3e-10, 2, 7, 45});

    const RateContext cold = AtTemperature(10.0);
    const RateContext warm = AtTemperature(20.0);
    // Same temperature as warm but with a crack depth, a change of conditions that the temperature
    // alone would not reveal.
    RateContext warmDeep = warm;
    warmDeep.flags |= RateContext::HAS_CRACK_DEPTH;
    warmDeep.crackDepth = 0.25;
    struct Query {
        double dK;
        double R;
        const RateContext* context;
    };
    // Order matters: repeats can reuse kept points, dK 1 stops at the threshold before a full
    // query follows, and −0.0 equals 0 but has other bits. 40.5 and 41.5 lie on either side of
    // 0.5·60 + 1 + 10 = 41, the toughness of the first case in the cold.
    const Query queries[] = {
        {12, 0, nullptr},   {12, 0, nullptr},   {1, 0, nullptr},     {12, 0, nullptr},   {59.5, 0, nullptr},
        {61, 0, nullptr},   {12, -0.0, nullptr}, {12, 0.5, nullptr}, {12, 0.5, &cold},   {12, 0.5, &cold},
        {40.5, 0.5, &cold}, {41.5, 0.5, &cold}, {12, 0.5, &warm},    {12, 0.5, &warmDeep}, {4, 0.5, &warmDeep},
        {12, 0.5, nullptr}, {12, 0, nullptr},
    };
    Units caller;
    caller.SetKind(Units::KIND_MPA_M);
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrackGrowthRate rate;
        rate.cyclesPart = std::move(c.model);
        // The null check comes first for the case without a model.
        EXPECT_EQ(rate.cyclesPart != nullptr && rate.cyclesPart->SingleParams() != nullptr, c.oneSet);
        for (const Units& units : {Units(), caller}) {
            // The run is given the address of rate, which is declared before it and so outlives
            // it.
            CyclesRateRun run(&rate, units);
            EXPECT_FALSE(run.UsesSlipPlanes());
            for (const Query& q : queries) {
                SCOPED_TRACE(::testing::Message() << "dK " << q.dK << " R " << q.R << " temperature "
                                                  << (q.context ? q.context->temperature : -1.0));
                // The object's answer is taken first; then another model is asked, so that the run
                // comes back after foreign points have been worked out.
                const std::string expected = Answer([&] { return rate.CyclesRate(q.dK, q.R, units, q.context); });
                other.CyclesRate(q.dK + 1.0, q.R, units, q.context);
                EXPECT_EQ(Answer([&] { return run.CyclesRate(q.dK, q.R, q.context); }), expected);
            }
        }
    }
}
