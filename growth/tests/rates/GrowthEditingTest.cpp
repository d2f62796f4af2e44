/*
 * Checks the editing calls and the plotting calls of growth models, built from the catalogue or
 * around a test power law. The editing test runs one model through a single sequence, so a later
 * step depends on the sets that earlier ones added, cut or overwrote, until Clear empties it. The
 * plot tests ask PlotRange for two corners, pairs of dK and a rate rounded to decades, and
 * PlotCurve takes such corners and fills a list with the points of the curve.
 */
#include "growth/rates/GrowthCatalogue.h"
#include "growth/rates/GrowthModels.h"
#include "records/GrowthModelErrors.h"

#include "growth/tests/GrowthTestEquation.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZTools;

TEST(GrowthModelEditing, SetsGrowAsTheEditorsSay)
{
    auto model = MakeGrowthModelData(0, 0, 0, 1, 0, 0);
    model->ResetTemperatures({20, 300});
    ASSERT_EQ(model->temperatureSets.Count(), 2);
    EXPECT_EQ(model->temperatureSets[1].rSets.Count(), 1);

    // Index −1 appends a temperature set, here the third, while stress-ratio index 2 grows its
    // list to three. The first set filled in before it gets kind 1 but no values, so HasParams(2,
    // 0) stays false.
    model->SetParams(-1, 2, {1e-10, 3, 5, 60});
    ASSERT_EQ(model->temperatureSets.Count(), 3);
    const GrowthModelData::PerTempParams& added = model->temperatureSets[2];
    EXPECT_EQ(added.temperature, 0.0);
    ASSERT_EQ(added.rSets.Count(), 3);
    EXPECT_EQ(added.rSets[0].kind, 1);
    EXPECT_EQ(added.rSets[0].params.Count(), 0);
    EXPECT_EQ(added.rSets[2].params.Count(), 6);   // completed by the equation
    EXPECT_TRUE(model->HasParams(2, 2));
    EXPECT_FALSE(model->HasParams(2, 0));
    EXPECT_FALSE(model->HasParams(3, 0));

    // Kinds decide, not the filled lists.
    model->SetTable(2, 2, {{3, 1e-9}, {10, 1e-7}});
    EXPECT_FALSE(model->HasParams(2, 2));
    EXPECT_TRUE(model->HasTable(2, 2));
    model->temperatureSets[2].rSets[2].kind = 1;
    EXPECT_FALSE(model->HasTable(2, 2));

    // TableAt adds the missing stress-ratio sets as kind 2, taking this list from one to three,
    // yet it throws for a temperature index that does not exist.
    model->TableAt(0, 2).Append({1, 2});
    EXPECT_EQ(model->temperatureSets[0].rSets[2].kind, 2);
    EXPECT_EQ(model->temperatureSets[0].rSets[1].kind, 2);
    // Lengthening the table from one point to three pads it with {0, 0}. Unlike TableAt, this call
    // throws for a missing stress-ratio index.
    model->SetTableLength(0, 2, 3);
    EXPECT_EQ(model->temperatureSets[0].rSets[2].table.Count(), 3);
    EXPECT_TRUE(model->temperatureSets[0].rSets[2].table[2] == (UPair<double>{0, 0}));
    EXPECT_THROW(model->SetTableLength(0, 5, 3), GrowthModel::GrowthModelError);
    EXPECT_THROW(model->TableAt(7, 0), GrowthModel::GrowthModelError);

    // Setting the ratios of index 4 grows the temperature list from three to five; the set skipped
    // at index 3 gets ratioDataKind 2 as well.
    model->SetRList(4, {0.1, 0.5});
    ASSERT_EQ(model->temperatureSets.Count(), 5);
    EXPECT_EQ(model->temperatureSets[3].ratioDataKind, 2);
    EXPECT_EQ(model->RValues(4).Count(), 2);
    // A shorter list overwrites from the front; a list with more values than there are sets
    // throws. Shrinking the list is left to SetRCount.
    model->SetRValues(4, {0.2});
    EXPECT_EQ(model->RValues(4)[0], 0.2);
    EXPECT_THROW(model->SetRValues(4, {0, 1, 2}), GrowthModel::GrowthModelError);
    model->SetRCount(4, 1);
    EXPECT_EQ(model->RValues(4).Count(), 1);
    model->SetTemperatures({-10, 20});
    EXPECT_EQ(model->Temperatures()[0], -10.0);
    EXPECT_THROW(model->SetTemperatures({1, 2, 3, 4, 5, 6}), GrowthModel::GrowthModelError);
    model->SetTempCount(2);
    EXPECT_EQ(model->temperatureSets.Count(), 2);

    model->Clear();
    EXPECT_EQ(model->temperatureSets.Count(), 0);
    EXPECT_EQ(model->parameterNames.Count(), 0);
    EXPECT_STREQ(model->equationKeyword, "");
    EXPECT_TRUE(model->equation);
    EXPECT_EQ(model->temperatureCode, 1);
}

namespace {

// A test power law with C = 1 and n = 1: the threshold rate is DKth and the
// toughness rate (1 − R)·Kc, so the corners' rates can be chosen freely.
std::unique_ptr<GrowthParamNoneNoTemp> CornerModel(double lowerRate, double upperRate)
{
    auto model = std::make_unique<GrowthParamNoneNoTemp>();
    model->equation = std::make_unique<TestPowerLaw>();
    model->SetParams(0, 0, {1, 1, lowerRate, upperRate});
    return model;
}

} // namespace

TEST(GrowthModelPlots, RangeRatesRoundToDecades)
{
    struct Row { double lower; double upper; double lowerRounded; double upperRounded; };
    // An exact power of ten still moves a full decade as the lower rate, 1e-12 to 1e-13, but stays
    // put as the upper rate.
    const Row rows[] = {
        {3.2e-9, 4.5e-3, 1e-9, 1e-2},
        {2.5, 2.5, 1, 10},
        {0.5, 20, 1, 100},
        {1e-12, 1e-12, 1e-13, 1e-12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lower);
        UPair<double> lower, upper;
        CornerModel(row.lower, row.upper)->PlotRange(Units(), nullptr, 0.0, lower, upper);
        EXPECT_EQ(lower.first, row.lower);
        EXPECT_DOUBLE_EQ(lower.second, row.lowerRounded);
        EXPECT_DOUBLE_EQ(upper.second, row.upperRounded);
    }
}

TEST(GrowthModelPlots, ParametricCurves)
{
    auto paris = MakeGrowthModelData(0, 0, 0, 0, 0, 0);
    paris->SetParams(0, 0, {1e-10, 3, 5, 60});
    UPair<double> lower, upper;
    paris->PlotRange(Units(), nullptr, 0.5, lower, upper);
    EXPECT_EQ(lower.first, 5.0);
    EXPECT_EQ(upper.first, 30.0);
    List<UPair<double>> curve;
    paris->PlotCurve(Units(), nullptr, 0.5, lower, upper, curve);
    // The 103 points are the two corners plus 101 evaluated ones evenly spaced in log dK, so index
    // 51 is the halfway point, √(5·30) ≈ 12.25. The corners carry the rounded rates, the points
    // between them the computed ones.
    ASSERT_EQ(curve.Count(), 103);
    EXPECT_TRUE(curve[0] == (UPair<double>{5.0, lower.second}));
    EXPECT_DOUBLE_EQ(curve[1].second, 1.25e-8);
    EXPECT_NEAR(curve[51].first, std::pow(10.0, std::log10(5.0) + 0.5 * std::log10(6.0)), 1e-12);
    EXPECT_DOUBLE_EQ(curve[51].second, 1e-10 * std::pow(curve[51].first, 3));
    EXPECT_TRUE(curve[-1] == (UPair<double>{30.0, upper.second}));

    // Without a threshold the curve starts at a thousandth of the toughness.
    paris->SetParams(0, 0, {1e-10, 3, 0, 60});
    // A logarithmic axis needs a start above zero, hence 60/1000 = 0.06 when the stored threshold
    // is 0.
    paris->PlotRange(Units(), nullptr, 0.0, lower, upper);
    EXPECT_DOUBLE_EQ(lower.first, 0.06);

    // Hartman-Schijve: the range lies inside the band, the curve's ends do not.
    auto mhs = MakeGrowthModelData(0, 11, 0, 0, 0, 0);
    mhs->SetParams(0, 0, {1e-9, 2, 4, 44});
    mhs->PlotRange(Units(), nullptr, 0.0, lower, upper);
    EXPECT_DOUBLE_EQ(lower.first, 4.004);
    EXPECT_DOUBLE_EQ(upper.first, 43.56);
    mhs->PlotCurve(Units(), nullptr, 0.0, lower, upper, curve);
    EXPECT_EQ(curve[0].first, 4.0);
    EXPECT_EQ(curve[-1].first, 44.0);
}

TEST(GrowthModelPlots, TableCurvesAndStressRatioTables)
{
    auto table = MakeGrowthModelData(0, 9, 3, 0, 0, 0);
    table->SetRList(0, {0.1, 0.5});
    for (int j = 0; j < 2; ++j) {
        table->SetTable(0, j, {{3, 1e-9}, {10, 3e-8}, {40, 5e-6}});
        table->temperatureSets[0].rSets[j].params = {60};
    }
    // R outside the listed ratios draws the nearest table, capped or not.
    UPair<double> lower, upper;
    table->PlotRange(Units(), nullptr, 0.9, lower, upper);
    // The nearest listed ratio to 0.9 is 0.5, so the toughness is (1 − 0.5)·60 = 30 and not (1 −
    // 0.9)·60 = 6.
    EXPECT_DOUBLE_EQ(upper.first, 30.0);
    table->ratioCapped = 0;
    UPair<double> lowerOpen, upperOpen;
    table->PlotRange(Units(), nullptr, 0.9, lowerOpen, upperOpen);
    EXPECT_EQ(upperOpen.first, upper.first);
    List<UPair<double>> curve;
    table->PlotCurve(Units(), nullptr, 0.3, lower, upper, curve);
    EXPECT_EQ(curve.Count(), 103);
    EXPECT_EQ(curve[0].second, lower.second);

    auto user = MakeGrowthModelData(0, 13, 0, 0, 0, 0);
    user->PlotCurve(Units(), nullptr, 0, lower, upper, curve);
    // The list still held 103 points, so a count of two shows that PlotCurve replaces its content.
    ASSERT_EQ(curve.Count(), 2);
    EXPECT_TRUE(curve[1] == (UPair<double>{1, 1}));
}
