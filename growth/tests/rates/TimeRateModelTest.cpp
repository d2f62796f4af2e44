/*
 * Checks the models that give crack growth per unit of time from K, temperature and yield stress.
 * Rates are requested per second and per hour, and the cuts, the temperature branches and the plot
 * ranges are compared with values worked out by hand. Text blocks are written and read back from a
 * given field of a line the iterator already holds. Malformed blocks must throw the exception type
 * that belongs to their case.
 */
#include "growth/rates/TimeRateModels.h"

#include "records/GrowthModelErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

using namespace ZTools;

namespace {

// Only the time unit varies, so thresholds and toughnesses must match exactly between the two
// constants below, while rates differ by the factor 3600.
Units TimeUnits(int time)
{
    Units units;
    units.Set(Units::LengthField, Units::LEN_M);
    units.Set(Units::StressField, Units::STR_MPA);
    units.Set(Units::TemperatureField, Units::TEMP_K);
    units.Set(Units::TimeField, time);
    return units;
}

const Units kPerSecond = TimeUnits(Units::TIME_SEC);
const Units kPerHour = TimeUnits(Units::TIME_HOUR);

// The flags mark which values of the context are filled in, so they have to be set along with the
// values.
RateContext Conditions(double temperature, double yieldStress)
{
    RateContext context;
    context.flags = RateContext::HAS_TEMPERATURE | RateContext::HAS_YIELD_STRESS;
    context.temperature = temperature;
    context.yieldStress = yieldStress;
    return context;
}

std::vector<double> TimeParamsOf(const TimeRateModel& model)
{
    List<double> params;
    model.GetParams(params);
    return std::vector<double>(params.begin(), params.end());
}

// Writes the block behind a leading field, as a caller's line would hold it,
// and reads it back from field 1.
template <class Model>
std::unique_ptr<Model> WriteAndReadBack(const Model& model)
{
    std::stringstream text;
    text << "LEAD ";
    model.Write(text);
    text << '\n';
    FileIterator in(text, "time block");
    // Read starts on the current line, so that line has to be loaded first. The rate models
    // without time dependence are read from a fresh iterator instead.
    in.Next();
    return Model::Read(in, kPerSecond, 1);
}

} // namespace

TEST(TimeRateModels, RatePerHourIsRatePerSecondTimes3600)
{
    // Chosen so that all four models give a real rate at K = 20: 600 K lies above the Comet limit
    // of 500 + 50, and 20 lies between the table rows 5 and 50.
    const RateContext context = Conditions(600.0, 400.0);
    const PowerLawTimeModel power(kPerSecond, 1e-12, 2.5, 3.0, 80.0);
    const TerachiTimeModel terachi(kPerSecond, 1e-10, 1.2, 2.0, 30000.0, 5.0, 90.0, 300.0);
    const CometTimeModel comet(kPerSecond, 2.0, 1e-3, 5000.0, 500.0, 50.0, 90.0);
    const TimeTableModel table(kPerSecond, 60.0, {5.0, 50.0}, {1e-10, 1e-8});
    const TimeRateModel* models[] = {&power, &terachi, &comet, &table};
    for (const TimeRateModel* model : models) {
        const double perSecond = model->Rate(20.0, kPerSecond, context);
        // Without this check a model that returned 0 in both units would pass the comparison
        // below.
        EXPECT_GT(perSecond, 0.0);
        // The unit table's hour factor is rounded to six digits.
        EXPECT_NEAR(model->Rate(20.0, kPerHour, context), 3600.0 * perSecond, 1e-6 * 3600.0 * perSecond);
        EXPECT_EQ(model->Threshold(kPerHour), model->Threshold(kPerSecond));
        EXPECT_EQ(model->Toughness(kPerHour), model->Toughness(kPerSecond));
    }
}

// Negative limits mean unset, as the 0 and 1e50 show. PowerLawTimeModel and TimeTableModel return
// 0 below their lower limit.
TEST(TimeRateModels, ThresholdsAndCuts)
{
    const RateContext context = Conditions(600.0, 400.0);
    const PowerLawTimeModel unset(kPerSecond, 1e-12, 2.0, -1.0, -1.0);
    EXPECT_EQ(unset.Threshold(kPerSecond), 0.0);
    EXPECT_EQ(unset.Toughness(kPerSecond), 1e50);
    EXPECT_DOUBLE_EQ(unset.Rate(0.5, kPerSecond, context), 1e-12 * 0.25);
    const PowerLawTimeModel cut(kPerSecond, 1e-12, 2.0, 3.0, 80.0);
    EXPECT_EQ(cut.Rate(2.9, kPerSecond, context), 0.0);

    // Terachi reports its threshold but does not cut below it.
    const TerachiTimeModel terachi(kPerSecond, 1e-10, 1.2, 2.0, 30000.0, 5.0, 90.0, 300.0);
    EXPECT_EQ(terachi.Threshold(kPerSecond), 5.0);
    // K = 2 lies below the threshold of 5 and still gives a rate, with 2^2 = 4 as the K term. The
    // yield stress is the 400 of the conditions, not the 300 stored in the model. The exponent
    // comes to about -25.16.
    const double expected = 1e-10 * std::pow(400.0, 1.2) * 4.0 * std::exp(-30000.0 / (1.9872036 * 600.0));
    EXPECT_DOUBLE_EQ(terachi.Rate(2.0, kPerSecond, context), expected);

    const TimeTableModel table(kPerSecond, 60.0, {5.0, 50.0}, {1e-10, 1e-8});
    // The marker 1e50 is not multiplied by 3600 when the caller works in hours.
    EXPECT_EQ(table.Rate(51.0, kPerHour, context), 1e50);
    EXPECT_EQ(table.Rate(4.0, kPerHour, context), 0.0);
    const TimeTableModel empty(kPerSecond, 60.0, List<double>(), List<double>());
    EXPECT_THROW(empty.Rate(5.0, kPerSecond, context), GrowthModel::GrowthModelError);
}

// Below Tth = 500 the rate is 0. From there to Tth + Tb = 550 the coefficient follows E · (T -
// Tth)^F, and from 550 on it follows A · exp(-B / T). E and F are derived so that the branches
// join without a jump.
TEST(TimeRateModels, CometTemperatureBranches)
{
    const CometTimeModel comet(kPerSecond, 2.0, 1e-3, 5000.0, 500.0, 50.0, 90.0);
    EXPECT_EQ(comet.Threshold(kPerSecond), 0.0);
    EXPECT_EQ(comet.Rate(10.0, kPerSecond, Conditions(499.999, 0.0)), 0.0);
    // Both branches meet at Tth + Tb with equal value.
    const double arrhenius = 1e-3 * std::exp(-5000.0 / 550.0);
    EXPECT_NEAR(comet.E * std::pow(50.0, comet.F), arrhenius, 1e-6 * arrhenius);
    // Approaches the joint from just below, which runs the lower branch inside Coefficient itself
    // and not only its constants.
    EXPECT_NEAR(comet.Coefficient(550.0 - 1e-9), comet.Coefficient(550.0), 1e-6 * arrhenius);
    // The temperature of the conditions is taken to kelvin.
    Units celsius = kPerSecond;
    celsius.Set(Units::TemperatureField, Units::TEMP_C);
    // 326.85 °C is 600 K. Used without conversion, 326.85 would fall below Tth and give a rate of
    // 0.
    EXPECT_DOUBLE_EQ(comet.Rate(10.0, celsius, Conditions(600.0 - 273.15, 0.0)),
                     comet.Rate(10.0, kPerSecond, Conditions(600.0, 0.0)));
}

TEST(TimeRateModels, PlotsStartAtKcOver1000ForZeroThreshold)
{
    const RateContext context = Conditions(600.0, 400.0);
    const PowerLawTimeModel power(kPerSecond, 1e-12, 2.0, 0.0, 80.0);
    RatePoint lower, upper;
    // A threshold of 0 has no place on a logarithmic axis, so the range starts at 80 / 1000 =
    // 0.08. The upper end is Kc itself.
    power.PlotRange(kPerSecond, context, lower, upper);
    EXPECT_DOUBLE_EQ(lower.first, 0.08);
    EXPECT_EQ(upper.first, 80.0);
    List<RatePoint> points;
    power.PlotCurve(kPerSecond, context, lower, upper, points);
    ASSERT_EQ(points.Count(), 103);   // start, 101 points, top corner
    EXPECT_DOUBLE_EQ(points[0].first, 0.1);
    EXPECT_EQ(points[102].second, upper.second);
}

// Parameters are compared exactly, so Write has to keep enough digits. Tables are compared on
// their own, next to the parameter lists.
TEST(TimeRateModels, BlocksReadBack)
{
    const PowerLawTimeModel power(kPerSecond, 1.234567e-12, 2.5, 3.0, 80.0);
    EXPECT_EQ(TimeParamsOf(*WriteAndReadBack(power)), TimeParamsOf(power));
    const TerachiTimeModel terachi(kPerSecond, 1e-10, 1.2, 2.0, 30000.0, 5.0, 90.0, 300.0);
    EXPECT_EQ(TimeParamsOf(*WriteAndReadBack(terachi)), TimeParamsOf(terachi));
    // This constructor takes yield stress as a table over temperature, 400 at 300 and 350 at 600,
    // in place of one number.
    const TerachiTimeModel withTable(kPerSecond, 1e-10, 1.2, 2.0, 30000.0, 5.0, 90.0, {300.0, 600.0},
                                     {400.0, 350.0});
    const auto withTableBack = WriteAndReadBack(withTable);
    EXPECT_EQ(TimeParamsOf(*withTableBack), TimeParamsOf(withTable));
    EXPECT_EQ(withTableBack->YieldTable(), withTable.YieldTable());
    const CometTimeModel comet(kPerSecond, 2.0, 1e-3, 5000.0, 500.0, 50.0, 90.0);
    EXPECT_EQ(TimeParamsOf(*WriteAndReadBack(comet)), TimeParamsOf(comet));
    List<double> K, rates;
    // The rows split into lines of 5, 5 and 2, so Read has to continue across lines and accept a
    // last line that is not full.
    for (int i = 1; i <= 12; ++i) {   // more than one line of five rows
        K.Append(i * 5.0);
        rates.Append(i * 1e-9);
    }
    const TimeTableModel table(kPerSecond, 60.0, K, rates);
    const auto tableBack = WriteAndReadBack(table);
    EXPECT_EQ(tableBack->Kc, 60.0);
    EXPECT_EQ(tableBack->Table(), table.Table());
}

// The flag numValues selects the expected exception. Terachi and Comet lines that end early raise
// NumValuesExc, while a POWER line cut the same way is a FormatError. In a table, a K without its
// rate on the row line raises NumValuesExc, but fewer rows than num: announces is a FormatError.
TEST(TimeRateModels, BadBlocks)
{
    struct Case { const char* text; bool numValues; };
    const Case cases[] = {
        {"POWER: A: 1 m: 2 Kth: 3 Kc:\n", false},
        {"POWER: A: 1 m: 2 Kt: 3 Kc: 4\n", false},
        {"TERACHI: A: 1 m: 2 n: 3 Q: 4 Kth: 5 Kc: 6 YS:\n", true},
        {"TERACHI: A: 1 m: 2 n: 3 Q: 4 Kth: 5 Kc: 6 YS: -1\nNUM: 1\n", false},
        {"TERACHI: A: 1 m: 2 n: 3 Q: 4 Kth: 5 Kc: 6 YS: -1\nNUMYS: 2\n 1 2\n 3\n", false},
        {"COMET: n: 1 A: 2 B: 3 Tth: 4 Tb: 5 Kc:\n", true},
        {"T_TABLE: Kc: 60 num: 2\n 5 1e-9 50\n", true},
        {"T_TABLE: Kc: 60 num: 3\n 5 1e-9\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::stringstream stream(c.text);
        FileIterator in(stream);
        in.Next();
        // The keyword includes its colon and selects the reader. Text that matches none of the
        // three names goes to TimeTableModel.
        const String first = in.Field(0);
        // Wrapping the call lets both EXPECT_THROW branches share it. Only one branch runs for
        // each case, so the iterator is read once.
        auto read = [&]() {
            if (first == "POWER:")
                PowerLawTimeModel::Read(in, kPerSecond, 0);
            else if (first == "TERACHI:")
                TerachiTimeModel::Read(in, kPerSecond, 0);
            else if (first == "COMET:")
                CometTimeModel::Read(in, kPerSecond, 0);
            else
                TimeTableModel::Read(in, kPerSecond, 0);
        };
        if (c.numValues)
            EXPECT_THROW(read(), FileIterator::NumValuesExc);
        else
            EXPECT_THROW(read(), CrackGrowthRate::FormatError);
    }
}
