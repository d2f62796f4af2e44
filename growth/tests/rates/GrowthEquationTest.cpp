/*
 * Checks growth equations against values worked out by hand: threshold and toughness points,
 * rates, completed parameter lists, and interpolation or shifting of parameter sets. Many calls go
 * straight to an equation object with a plain value list, whose order belongs to that equation;
 * others go through a whole model to cover unit conversion, status codes and temperature sets. K
 * and rate are outputs that successive point calls overwrite, so they are checked before the next
 * call. One test writes to the shared settings registry and has to remove its entries again.
 */
#include "growth/rates/GrowthCatalogue.h"
#include "growth/rates/GrowthEquations.h"
#include "growth/rates/GrowthModels.h"
#include "growth/rates/Nasgro4.h"
#include "growth/rates/RatioModels.h"
#include "base/SettingsRegistry.h"
#include "records/GrowthModelErrors.h"

#include "growth/tests/rates/NasgroTestRecords.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZTools;

namespace {

// A model of the catalogue with one completed parameter set.
std::unique_ptr<GrowthModelData> ModelWithParams(int rateType, int code, List<double> params, double R = 0.0)
{
    auto model = MakeGrowthModelData(rateType, code, 0, 0, 0, 0);
    // CompleteParams is called on the equation directly, not through the model, so the equation is
    // given the model's units first.
    model->equation->units = model->units;
    GrowthModelData::PerTempParams set;
    GrowthModelData::PerRParams rSet;
    rSet.R = R;
    rSet.kind = GrowthModelData::PerRParams::PARAMETERS;
    model->equation->CompleteParams(0.0, R, params);
    rSet.params = params;
    set.rSets.Append(rSet);
    model->temperatureSets.Append(set);
    return model;
}

// Picks the limit by a flag; K and rate are outputs, and the context stays null unless the
// conditions matter.
void Point(const GrowthBaseModel& equation, bool toughness, double R, const List<double>& p, double& K, double& rate,
           const RateContext* context = nullptr)
{
    if (toughness)
        equation.ToughnessPoint(R, p, context, K, rate);
    else
        equation.ThresholdPoint(R, p, context, K, rate);
}

} // namespace

TEST(GrowthEquations, ParisPointsRateAndDerivedValues)
{
    const ParisBaseModel paris;
    // The values are C, n, threshold and toughness. The threshold stays 5 at R = 0.5, with rate
    // 1e-10·5³ = 1.25e-8, while the toughness scales to (1 − 0.5)·60 = 30, with rate 1e-10·30³ =
    // 2.7e-6.
    List<double> p = {1e-10, 3, 5, 60};
    double K = 0, rate = 0;
    Point(paris, false, 0.5, p, K, rate);
    EXPECT_DOUBLE_EQ(K, 5);
    EXPECT_DOUBLE_EQ(rate, 1.25e-8);
    Point(paris, true, 0.5, p, K, rate);
    EXPECT_DOUBLE_EQ(K, 30);
    EXPECT_DOUBLE_EQ(rate, 2.7e-6);
    EXPECT_DOUBLE_EQ(paris.Rate(10, 0.5, p, nullptr, nullptr), 1e-7);
    paris.CompleteParams(20, 0.5, p);
    ASSERT_EQ(p.Count(), 6);
    EXPECT_DOUBLE_EQ(p[4], 1.25e-8);
    EXPECT_DOUBLE_EQ(p[5], 2.7e-6);
    EXPECT_THROW(paris.Rate(10, 0, List<double>{1e-10, 3}, nullptr, nullptr), GrowthModel::GrowthModelError);
}

TEST(GrowthEquations, ParisModelInOtherUnits)
{
    auto model = ModelWithParams(0, 0, {1e-10, 3, 5, 60});
    // The kind changes after the values are stored and converts none of them, so 1e-10 and 3 now
    // count as values for ksi√in and inches.
    model->units.SetKind(Units::KIND_KSI_IN);
    Units caller;
    caller.SetKind(Units::KIND_MPA_M);
    for (double dK : {8.0, 20.0, 50.0}) {
        SCOPED_TRACE(dK);
        const RateResult result = model->Rate(dK, 0.0, caller, nullptr);
        const double modelRate = 1e-10 * std::pow(caller.ConvertK(dK, model->units), 3);
        EXPECT_DOUBLE_EQ(result.rate, model->units.ConvertLength(modelRate, caller));
        // An independent check with 0.0254 m per inch and 1.0988428 MPa√m per ksi√in: a dK of 20
        // becomes about 18.2 in the model. The rounded factor is why the tolerance is 1e-5.
        const double byHand = 0.0254 * 1e-10 * std::pow(dK / 1.0988428, 3);
        EXPECT_NEAR(result.rate / byHand, 1.0, 1e-5);
    }
    // da/dt per hour asked per second: 3600 times slower.
    auto time = ModelWithParams(1, 7, {1e-12, 2, 10, 100});
    time->units.Set(Units::TimeField, Units::TIME_HOUR);
    Units seconds = time->units;
    seconds.Set(Units::TimeField, Units::TIME_SEC);
    EXPECT_NEAR(time->Rate(50, 0, seconds, nullptr).rate * 3600.0, time->Rate(50, 0, time->units, nullptr).rate,
                1e-20);
}

TEST(GrowthEquations, StatusesOfACatalogueModel)
{
    auto model = ModelWithParams(0, 0, {1e-10, 3, 5, 60}, 0.5);
    struct Row { double dK; int status; };
    // The toughness at R = 0.5 is 30. Both limits belong to the valid range, so 5 and 30 answer 0,
    // just below gives 2 and just above gives 1.
    const Row rows[] = {{4.99, 2}, {5, 0}, {30, 0}, {30.01, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dK);
        EXPECT_EQ(model->Rate(row.dK, 0.5, Units(), nullptr).status, row.status);
    }
}

TEST(GrowthEquations, BilinearParisTransition)
{
    const BiParisBaseModel bilinear;
    // Two power laws, 1e-10·x⁴ and 1e-8·x², then threshold and toughness. They meet where x² =
    // 1e-8/1e-10 = 100, so dK 5 uses the first and dK 20 the second; Rate manages this with the
    // six values, without completion.
    List<double> p = {1e-10, 4, 1e-8, 2, 3, 80};
    List<double> completed = p;
    bilinear.CompleteParams(0, 0, completed);
    ASSERT_EQ(completed.Count(), 10);
    EXPECT_NEAR(completed[6], 10.0, 1e-12);   // C1·x^4 = C2·x^2 at x = 10
    EXPECT_DOUBLE_EQ(bilinear.Rate(5, 0, p, nullptr, nullptr), 1e-10 * 625);
    EXPECT_DOUBLE_EQ(bilinear.Rate(20, 0, p, nullptr, nullptr), 1e-8 * 400);
    // Parallel lines never cross, and an exponent difference of zero cannot be divided by, so the
    // transition falls back to the threshold 4 and dK 5 already lies on the second line.
    List<double> parallel = {1e-10, 3, 2e-10, 3, 4, 80};
    bilinear.CompleteParams(0, 0, parallel);
    EXPECT_EQ(parallel[6], 4.0);   // equal exponents: the threshold
    EXPECT_DOUBLE_EQ(bilinear.Rate(5, 0, parallel, nullptr, nullptr), 2e-10 * 125);

    // The settings override: the stress-ratio exponents per segment.
    SettingsRegistry& settings = SettingsRegistry::Instance();
    settings.WriteString("bi_lin_walker", "MN1", "0.5");
    settings.WriteString("bi_lin_walker", "MP1", "1");
    settings.WriteString("bi_lin_walker", "MP2", "1");
    // LastWalkerRatio is state outside the equation, so it is set to a known value before the
    // query. At R = 0 the override has to leave the rate unchanged.
    LastWalkerRatio = 0.0;
    EXPECT_NEAR(bilinear.Rate(20, 0, p, nullptr, nullptr), 1e-8 * 400, 1e-12);
    // The registry is shared by the whole process; entries left behind would still be in force for
    // later tests.
    for (const char* key : {"MN1", "MP1", "MP2"})
        settings.DeleteEntry("bi_lin_walker", key);
    EXPECT_NEAR(SolveBilinearTransition(1e-10, 4, 1e-8, 2, 1, 1, 80), 10.0, 0.01);
}

TEST(GrowthEquations, SmallerCycleEquations)
{
    // WTKR: F(R) = 1 + 1.11·R³ for R ≥ 0, 1 below.
    const WTKRBaseModel wtkr;
    const List<double> w = {1e-10, 3, 1e-10, 3, 7, 8, 9, 2, 60};
    EXPECT_DOUBLE_EQ(wtkr.Rate(10, -0.5, w, nullptr, nullptr), 1e-7);
    // F(0.5) is 1 + 1.11·0.125 = 1.13875.
    EXPECT_DOUBLE_EQ(wtkr.Rate(10, 0.5, w, nullptr, nullptr), 1e-7 * 1.13875);

    // Sigmoidal at the threshold uses x = 1.001.
    const SigmoidalBaseModel sigmoidal;
    const List<double> s = {-20, 2, 0.5, -0.3, 4, 60};
    double K = 0, rate = 0;
    Point(sigmoidal, false, 0.0, s, K, rate);
    EXPECT_EQ(K, 4.0);
    // ln(x) is 0 at x = 1 and would make the rate vanish, hence the small offset; ln(15) comes
    // from 60/4. K itself still reports the exact threshold.
    EXPECT_DOUBLE_EQ(rate, std::exp(-20) * std::pow(1.001, 2) * std::pow(std::log(1.001), 0.5) *
                               std::pow(std::log(15.0), -0.3));

    // Hyperbolic sine.
    const SinhBaseModel sinh;
    // log10(100) is 2, so the argument of sinh is 2·(2 − 1) = 2.
    EXPECT_DOUBLE_EQ(sinh.Rate(100, 0, List<double>{0.5, 2, -1, -7, 1, 60}, nullptr, nullptr),
                     std::pow(10.0, 0.5 * std::sinh(2.0) - 7));

    // Modified Hartman-Schijve: the points lie a ten-thousandth inside the range.
    const ModHartmanSchijveBaseModel mhs;
    const List<double> h = {1e-9, 2, 4, 44};
    Point(mhs, true, 0.0, h, K, rate);
    EXPECT_EQ(K, 44.0);
    // The offset is (44 − 4)/10000 = 0.004, while K reports the exact end.
    EXPECT_DOUBLE_EQ(rate, mhs.Rate(44 - 0.004, 0, h, nullptr, nullptr));
    Point(mhs, false, 0.0, h, K, rate);
    EXPECT_EQ(K, 4.0);
    EXPECT_DOUBLE_EQ(rate, mhs.Rate(4.004, 0, h, nullptr, nullptr));

    // Table kind: no rate of its own, toughness (1 − R)·Kc.
    const TableBaseModel table;
    EXPECT_EQ(table.Rate(10, 0, List<double>{60}, nullptr, nullptr), 0.0);
    Point(table, true, 0.25, List<double>{60}, K, rate);
    EXPECT_EQ(K, 45.0);
    EXPECT_EQ(rate, 0.0);
}

TEST(GrowthEquations, CrystallographicPlanes)
{
    const SxAccParisBaseModel sx;
    const List<double> p = {1e-10, 3, 1e-9, 2, 2, 60};
    // Entries 0 to 3 and 4 to 7 act as the low and high values of planes 0 to 3, so a plane's
    // range is values[4 + i] − values[i], at first 0.5.
    SlipPlaneData planes;
    for (int i = 0; i < 4; ++i) {
        planes.values[i] = 1.0;
        planes.values[4 + i] = 1.5;
    }
    // Plane terms far below the Paris rate: the Paris rate.
    EXPECT_DOUBLE_EQ(sx.RateEx(10, 0, &planes, p, nullptr, nullptr), 1e-7);
    planes.values[6] = 40.0;   // plane 2: range 39
    // The larger term wins: 1e-9·39² = 1.521e-6 exceeds the Paris rate 1e-7.
    EXPECT_DOUBLE_EQ(sx.RateEx(10, 0, &planes, p, nullptr, nullptr), 1e-9 * 39 * 39);
    double K = 0, rate = 0;
    // At the threshold the smaller term counts instead: min(1e-10·2³, 1e-9·2²·0.5) is min(8e-10,
    // 2e-9) = 8e-10.
    planes.values[18] = std::acos(0.5);
    sx.ThresholdPointEx(0, &planes, p, nullptr, K, rate);
    EXPECT_DOUBLE_EQ(rate, std::min(1e-10 * 8, 1e-9 * 4 * 0.5));
    EXPECT_TRUE(sx.UsesSlipPlanes());
}

TEST(GrowthEquations, TimeEquations)
{
    const PowerLawBaseModel power;
    const List<double> p = {1e-12, 2, 10, 100};
    double K = 0, rate = 0;
    // This equation ignores R: neither limit moves at R = 0.5.
    for (double R : {0.0, 0.5}) {
        Point(power, false, R, p, K, rate);
        EXPECT_EQ(K, 10.0);
        EXPECT_DOUBLE_EQ(rate, 1e-10);
        Point(power, true, R, p, K, rate);
        EXPECT_EQ(K, 100.0);
        EXPECT_DOUBLE_EQ(rate, 1e-8);
    }

    // Terachi: the same physical temperature in Celsius or kelvin gives the same rate.
    TerachiBaseModel terachi;
    terachi.units.Set(Units::TemperatureField, Units::TEMP_K);
    const List<double> t = {1e-8, 0.5, 2, 5000, 1, 60, 300};
    RateContext context;
    context.flags = RateContext::HAS_TEMPERATURE | RateContext::HAS_YIELD_STRESS;
    context.temperature = 300.0;
    context.yieldStress = 400.0;
    Units kelvin = terachi.units;
    Units celsius;
    celsius.Set(Units::TemperatureField, Units::TEMP_C);
    const double inKelvin = terachi.Rate(20, 0, t, &kelvin, &context);
    // 1.9872036 is the gas constant in cal/(mol·K), so the activation energy 5000 is in cal/mol
    // and the temperature must be absolute.
    EXPECT_DOUBLE_EQ(inKelvin, 1e-8 * 20.0 * 400.0 * std::exp(-5000 / (1.9872036 * 300.0)));
    context.temperature = 300.0 - 273.15;
    EXPECT_NEAR(terachi.Rate(20, 0, t, &celsius, &context), inKelvin, inKelvin * 1e-12);
    List<double> noActivation = t;
    noActivation[3] = 0.0;
    // Without activation energy the exponential is 1 and the temperature drops out, leaving 8e-5.
    EXPECT_DOUBLE_EQ(terachi.Rate(20, 0, noActivation, &celsius, &context), 1e-8 * 20.0 * 400.0);
    EXPECT_TRUE(terachi.UsesTemperature() && terachi.UsesYieldStress() && terachi.HasYieldStressParam());
}

TEST(GrowthEquations, CometBlendMeetsArrhenius)
{
    CometBaseModel comet;
    comet.units.Set(Units::TemperatureField, Units::TEMP_C);
    // Completion adds a prefactor E and an exponent F for the blend E·(T − 100)^F, which starts at
    // 100 and has to meet the Arrhenius curve 50 degrees higher in both value and slope.
    List<double> p = {2, 1e-3, 4000, 100, 50, 60};
    comet.CompleteParams(0, 0, p);
    ASSERT_EQ(p.Count(), 8);
    const double E = p[6];
    const double F = p[7];
    const double theta = 373.15;
    const double arrhenius = 1e-3 * std::exp(-4000 / (theta + 50));
    EXPECT_NEAR(E * std::pow(50.0, F), arrhenius, arrhenius * 1e-6);
    const double slope = arrhenius * 4000 / ((theta + 50) * (theta + 50));
    EXPECT_NEAR(F * E * std::pow(50.0, F - 1), slope, slope * 1e-6);

    RateContext context;
    context.flags = RateContext::HAS_TEMPERATURE;
    struct Row { double T; double D; };
    // No growth up to 100, the blend at 120, the Arrhenius curve from 150 on. K = 3 with exponent
    // 2 gives the factor 9 below.
    const Row rows[] = {{90, 0.0}, {100, 0.0}, {120, E * std::pow(20.0, F)}, {150, arrhenius},
                        {200, 1e-3 * std::exp(-4000 / 473.15)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.T);
        context.temperature = row.T;
        EXPECT_NEAR(comet.Rate(3, 0, p, &comet.units, &context), row.D * 9, row.D * 9 * 1e-12 + 1e-300);
    }
    // A caller in kelvin sees the same rates.
    Units kelvin;
    kelvin.Set(Units::TemperatureField, Units::TEMP_K);
    context.temperature = 120 + 273.15;
    EXPECT_NEAR(comet.Rate(3, 0, p, &kelvin, &context), E * std::pow(20.0, F) * 9, 1e-12 * E * 9 * 400);
}

TEST(GrowthEquations, UserEquationsWithoutAFile)
{
    const UserBaseModel cycles;
    const UserTimeBaseModel time;
    EXPECT_EQ(cycles.Rate(10, 0.1, List<double>(), nullptr, nullptr), 0.0);
    EXPECT_EQ(time.Rate(10, 0, List<double>(), nullptr, nullptr), 0.0);
    // Starting from 1 shows that the points are written and not left alone.
    double K = 1, rate = 1;
    cycles.ThresholdPoint(0, List<double>(), nullptr, K, rate);
    EXPECT_EQ(K, 0.0);
    EXPECT_EQ(rate, 0.0);
    time.ToughnessPoint(0, List<double>(), nullptr, K, rate);
    EXPECT_EQ(K, RateResult::Huge);
    EXPECT_EQ(rate, RateResult::Huge);
}

TEST(GrowthEquations, NasgroEquationsThroughTheirRecords)
{
    const Nasgro4 record = ActiveNasgro4(2.0);
    const List<double> p = record.ToParamList();
    const NasgroV4BaseModel v4;
    double K = 0, rate = 0;
    v4.ThresholdPoint(0.1, p, nullptr, K, rate);
    EXPECT_DOUBLE_EQ(K, record.Threshold(0.1, -1));
    EXPECT_GT(rate, 0.0);
    v4.ToughnessPoint(0.1, p, nullptr, K, rate);
    EXPECT_DOUBLE_EQ(K, 54.0);
    EXPECT_DOUBLE_EQ(v4.Rate(20, 0.1, p, nullptr, nullptr), Nasgro4::FromParamList(p).DadN(20, 0.1, -1));
    // 59 lies above the toughness of 54 at this R, and the equation answers Huge instead of
    // raising an error; R = 0.995 does raise one.
    EXPECT_EQ(v4.Rate(59, 0.1, p, nullptr, nullptr), RateResult::Huge);
    EXPECT_THROW(v4.Rate(20, 0.995, p, nullptr, nullptr), Nasgro4::InvalidInput);
    List<double> negative = p;
    negative[9] = -1;
    EXPECT_THROW(v4.ThresholdPoint(0.1, negative, nullptr, K, rate), GrowthModel::GrowthModelError);
    EXPECT_EQ(rate, RateResult::Huge);

    // Between two temperature sets with equal data: the band of one set.
    const RateResult between = v4.InterpolateTemp(20, 0.1, Units(), 0.5, p, p);
    EXPECT_EQ(between.status, RateResult::IN_RANGE);
    EXPECT_NEAR(between.threshold, record.Threshold(0.1, -1), 1e-12);
    EXPECT_NEAR(between.toughness, 54.0, 1e-12);
    EXPECT_NEAR(between.rate, Nasgro4::FromParamList(p).DadN(20, 0.1, -1), between.rate * 1e-9);
    // Here the exact threshold counts as below it, unlike the Paris model, where it is in range.
    const RateResult atThreshold = v4.InterpolateTemp(between.threshold, 0.1, Units(), 0.5, p, p);
    EXPECT_EQ(atThreshold.status, RateResult::BELOW_THRESHOLD);
    EXPECT_GT(atThreshold.thresholdRate, 0.0);
}

TEST(GrowthEquations, ParisInterpolationAndShift)
{
    const ParisBaseModel paris;
    List<double> a = {1e-10, 3, 2, 50};
    List<double> b = {1e-9, 3, 2, 50};
    paris.CompleteParams(0, 0, a);
    paris.CompleteParams(0, 0, b);
    // C is interpolated in logs: halfway between 1e-10 and 1e-9 lies √(1e-19) ≈ 3.16e-10.
    const List<double> mid = paris.InterpolateParams(0, 0.5, false, a, b);
    ASSERT_EQ(mid.Count(), 6);
    EXPECT_NEAR(mid[0], std::sqrt(1e-19), 1e-22);
    EXPECT_NEAR(mid[1], 3.0, 1e-12);
    EXPECT_NEAR(mid[2], 2.0, 1e-12);
    EXPECT_NEAR(mid[3], 50.0, 1e-12);

    // A zero threshold has no logarithm, so the interpolation turns linear, n = 4 + 0.25·(3 − 4) =
    // 3.75. The threshold stays 0 instead of moving towards the 2 of the other set.
    List<double> noThreshold = {1e-10, 4, 0, 50};
    paris.CompleteParams(0, 0, noThreshold);
    const List<double> linear = paris.InterpolateParams(0, 0.25, false, noThreshold, b);
    EXPECT_EQ(linear[2], 0.0);
    EXPECT_EQ(linear[4], 0.0);
    EXPECT_DOUBLE_EQ(linear[1], 3.75);

    // A shift by 0.5 halves dK for the equation, so 20 behaves like 10 and the threshold moves to
    // 2/0.5 = 4.
    const List<double> shifted = paris.RShiftParams(0.5, 0.0, a);
    EXPECT_DOUBLE_EQ(paris.Rate(20, 0, shifted, nullptr, nullptr), paris.Rate(10, 0, a, nullptr, nullptr));
    EXPECT_DOUBLE_EQ(shifted[2], 4.0);

    const TableBaseModel table;
    // For a table the factor divides the dK column and leaves the rates alone.
    const List<UPair<double>> halved = table.RShiftTable(2.0, 0, List<UPair<double>>{{4, 1e-9}, {10, 1e-7}});
    ASSERT_EQ(halved.Count(), 2);
    EXPECT_EQ(halved[1].first, 5.0);
    EXPECT_EQ(halved[1].second, 1e-7);

    // Equations without interpolation of their own refuse to evaluate between two sets.
    auto model = MakeGrowthModelData(0, 11, 0, 1, 0, 0);
    for (double T : {100.0, 200.0}) {
        GrowthModelData::PerTempParams set;
        set.temperature = T;
        set.rSets.AppendDefault();
        set.rSets[0].kind = 1;
        set.rSets[0].params = {1e-9, 2, 4, 44};
        model->temperatureSets.Append(set);
    }
    RateContext context;
    context.temperature = 150;
    EXPECT_THROW(model->Rate(10, 0, Units(), &context), GrowthModel::GrowthModelError);
}

TEST(GrowthEquations, TemperatureSetsOfParisModels)
{
    // The two models differ in the third argument. For thresholds 2 and 8 at weight 0.5, one
    // blends in logs, √(2·8) = 4, the other linearly, (2 + 8)/2 = 5.
    auto logModel = MakeGrowthModelData(0, 0, 0, 1, 0, 0);
    auto linearModel = MakeGrowthModelData(0, 0, 1, 1, 0, 0);
    for (auto* model : {logModel.get(), linearModel.get()}) {
        for (int i = 0; i < 2; ++i) {
            List<double> p = {1e-10, 3, i == 0 ? 2.0 : 8.0, 60};
            model->equation->CompleteParams(0, 0, p);
            GrowthModelData::PerTempParams set;
            set.temperature = i == 0 ? 100 : 300;
            set.ratioParams = {1, 1};
            set.rSets.AppendDefault();
            set.rSets[0].kind = 1;
            set.rSets[0].params = p;
            model->temperatureSets.Append(set);
        }
    }
    RateContext context;
    context.temperature = 200;
    EXPECT_NEAR(logModel->Threshold(0, Units(), &context), 4.0, 1e-12);
    EXPECT_NEAR(linearModel->Threshold(0, Units(), &context), 5.0, 1e-12);
}
