/*
 * Checks the models that take ΔK and the stress ratio R together, by comparing their rates,
 * thresholds and plot limits with values worked out from the parameters. Models and callers share
 * one unit system, so no conversion enters the expected numbers. Parameters are also passed out
 * and back in, as lists or as text, to show what survives the trip and that refused input leaves
 * the old values in place. A rate of 1e50 marks an unstable crack.
 */
#include "growth/rates/FullRateModels.h"

#include "records/GrowthModelErrors.h"

#include "growth/tests/rates/NasgroTestRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

using namespace ZTools;

namespace {

Units InchKsi()
{
    Units units;
    units.Set(Units::LengthField, Units::LEN_INCH);
    units.Set(Units::StressField, Units::STR_KSI);
    return units;
}

const Units kFullUnits = InchKsi();

// Starts from an empty list because GetParams can append to what the list already holds; a vector
// lets EXPECT_EQ compare all values at once.
std::vector<double> FullParamsOf(const GrowthRateModel& model)
{
    List<double> params;
    model.GetParams(params);
    return std::vector<double>(params.begin(), params.end());
}

// A da/dN model that counts its rate queries.
class CountingParis : public ParisModel {
public:
    // The threshold of -1 means none. The counter belongs to the caller and must outlive the model
    // and its clones.
    CountingParis(double Kc, int& calls) : ParisModel(kFullUnits, 1e-10, 3.0, -1.0, Kc), calls(calls) {}
    double Rate(double dK, Units caller, const RateContext& context) const override
    {
        ++calls;
        return ParisModel::Rate(dK, caller, context);
    }
    // A clone shares the counter, so its queries are added to the same total.
    std::unique_ptr<FCGModel> Clone() const override { return std::make_unique<CountingParis>(Kc, calls); }
    int& calls;
};

// The entries differ in C, threshold and toughness but share the exponent 3, so a blend of their
// rates is a blend of C alone.
std::unique_ptr<RTableModel> TwoEntryTable()
{
    RTableModel::EntryList entries;
    entries.Append({0.0, std::make_unique<ParisModel>(kFullUnits, 1e-10, 3.0, 2.0, 60.0)});
    entries.Append({0.5, std::make_unique<ParisModel>(kFullUnits, 4e-10, 3.0, 1.0, 40.0)});
    return std::make_unique<RTableModel>(kFullUnits, std::move(entries));
}

} // namespace

TEST(FullRateModels, ModHartmanSchijve)
{
    const ModHartmanSchijveModel set(kFullUnits, 1e-8, 2.0, 3.0, 50.0);
    EXPECT_EQ(set.Rate(2.9, 0.1, kFullUnits, nullptr), 0.0);
    // Kmax = 10 / 0.9 = 11.11, so s = 1 - 11.11 / 50 = 0.778. The numerator is ΔK less the
    // threshold, 10 - 3 = 7, and the rate is 1e-8 * 49 / 0.778 = 6.3e-7.
    const double s = 1.0 - (10.0 / 0.9) / 50.0;
    EXPECT_DOUBLE_EQ(set.Rate(10.0, 0.1, kFullUnits, nullptr), 1e-8 * std::pow(7.0 / std::sqrt(s), 2.0));

    // Negative values mean unset: the threshold then reads as 0 and the toughness as 1e50.
    const ModHartmanSchijveModel unset(kFullUnits, 1e-8, 2.0, -1.0, -1.0);
    EXPECT_EQ(unset.Threshold(0.3, kFullUnits, nullptr), 0.0);
    EXPECT_EQ(unset.Toughness(kFullUnits, nullptr), 1e50);
    // No cut, and the unset threshold still enters the numerator: ΔK + 1 (s = 1.5 with KCrit −1).
    EXPECT_DOUBLE_EQ(unset.Rate(0.5, 0.0, kFullUnits, nullptr), 1e-8 * std::pow(1.5 / std::sqrt(1.5), 2.0));

    // The list already holds one value, so a count of five shows that GetParams appends its four.
    List<double> params{7.0};
    set.GetParams(params);
    ASSERT_EQ(params.Count(), 5);
    ModHartmanSchijveModel rebuilt(kFullUnits, 0.0, 0.0, 0.0, 0.0);
    EXPECT_THROW(rebuilt.SetParams(List<double>{1.0, 2.0}), CrackGrowthRate::DataError);
    rebuilt.SetParams(List<double>{1e-8, 2.0, 3.0, 50.0});
    EXPECT_EQ(FullParamsOf(rebuilt), FullParamsOf(set));

    std::stringstream text;
    set.Write(text);
    FileIterator in(text, "mhs");
    EXPECT_EQ(FullParamsOf(*ModHartmanSchijveModel::Read(in, kFullUnits)), FullParamsOf(set));

    List<RatePoint> points;
    RatePoint lower, upper;
    set.PlotCurve(0.1, kFullUnits, nullptr, lower, upper, points);
    // The points stay just inside the valid range, from 3.003 to 44.955. At R = 0.1 the upper
    // limit is 50 * 0.9 = 45, where s would reach 0 and the rate would divide by it.
    ASSERT_EQ(points.Count(), 101);
    EXPECT_DOUBLE_EQ(points[0].first, 1.001 * 3.0);
    EXPECT_DOUBLE_EQ(points[100].first, 0.999 * 50.0 * 0.9);
}

TEST(FullRateModels, Nasgro4ParameterForms)
{
    Nasgro4 record = ActiveNasgro4(2.0);
    record.Label = "alloy";
    record.Kcut = 55.0;
    Nasgro4Wrapper wrapper(record, kFullUnits);
    List<double> params;
    wrapper.GetParams(params);
    ASSERT_EQ(params.Count(), 29);
    EXPECT_EQ(params[0], -8.0);
    wrapper.SetParams(params);
    List<double> again;
    wrapper.GetParams(again);
    EXPECT_EQ(std::vector<double>(again.begin(), again.end()), std::vector<double>(params.begin(), params.end()));
    EXPECT_EQ(wrapper.Record().Label, "");
    // Kcut is not among the 29 values, so the 55 set above is lost, and KcLimit then equals
    // CriticalK.
    EXPECT_EQ(wrapper.Record().Kcut, -1.0);
    EXPECT_EQ(wrapper.Record().KcLimit(), wrapper.Record().CriticalK());

    // The first value selects the form: -8.9 still counts as the long form, so the new C is taken.
    params[0] = -8.9;
    params[9] = 2e-9;   // C
    wrapper.SetParams(params);
    EXPECT_EQ(wrapper.Record().C, 2e-9);
    // At -9.0 the list is ignored without an exception, and C keeps its earlier 2e-9.
    params[0] = -9.0;
    params[9] = 3e-9;
    wrapper.SetParams(params);
    EXPECT_EQ(wrapper.Record().C, 2e-9);

    // Short form: 19 values, the others derived.
    List<double> shortForm{3.0, 70.0, 0.0, 60.0, -1.0, -1.0, 0.01, -1.0, 1e-9, 3.0, 0.5, 1.0, 3.0, 1.5, 2.0, 0.3,
                           1.0, 2.0, 0.0};
    // This form has no leading selector; its first value is UTS itself. Cth_m = 0.1 occurs nowhere
    // in the list, so it cannot be a plain copy of an entry.
    wrapper.SetParams(shortForm);
    const Nasgro4& r = wrapper.Record();
    EXPECT_EQ(r.UTS, 3.0);
    EXPECT_EQ(r.Cth_m, 0.1);
    EXPECT_EQ(r.alpha_th, 2.0);
    EXPECT_EQ(r.SmaxRatio_th, 0.3);
    EXPECT_EQ(r.Fth_p, 1.5);
    EXPECT_EQ(r.DK1f, 3.0);
    EXPECT_EQ(r.C2, 1.0);
    EXPECT_EQ(r.Kc_opt, 1);
    EXPECT_EQ(r.Cth_opt, 2);
    // A list of the wrong length must throw before the record is touched, so UTS is still 3
    // afterwards.
    EXPECT_THROW(wrapper.SetParams(List<double>{1.0, 2.0}), CrackGrowthRate::DataError);
    EXPECT_EQ(wrapper.Record().UTS, 3.0);
}

TEST(FullRateModels, NasgroWrappersAboveTheirLimit)
{
    Nasgro4Wrapper nasgro4(ActiveNasgro4(2.0), kFullUnits);
    // Kmax = 50 / 0.7 = 71.4 is above the limit.
    EXPECT_EQ(nasgro4.Rate(50.0, 0.3, kFullUnits, nullptr), 1e50);
    EXPECT_GT(nasgro4.Rate(20.0, 0.3, kFullUnits, nullptr), 0.0);
    // An R this close to 1 raises an error instead of giving 1e50, although Kmax = 1 / 0.005 = 200
    // is far above the limit.
    EXPECT_ANY_THROW(nasgro4.Rate(1.0, 0.995, kFullUnits, nullptr));
    EXPECT_EQ(nasgro4.Toughness(kFullUnits, nullptr), nasgro4.Record().KcLimit());

    const Nasgro3Wrapper nasgro3(ActiveNasgro3(), kFullUnits);
    EXPECT_EQ(nasgro3.Rate(50.0, 0.3, kFullUnits, nullptr), 1e50);
    EXPECT_EQ(nasgro3.Toughness(kFullUnits, nullptr), nasgro3.Record().CriticalK());
    List<double> params;
    nasgro3.GetParams(params);
    ASSERT_EQ(params.Count(), 17);
    Nasgro3Wrapper copy(kFullUnits);
    copy.SetParams(params);
    EXPECT_EQ(FullParamsOf(copy), FullParamsOf(nasgro3));
}

TEST(FullRateModels, NasgroCrackLengthOnlyWithItsFlag)
{
    const Nasgro3Wrapper nasgro3(ActiveNasgro3(), kFullUnits);
    RateContext context;
    context.crackLength = 0.02;
    // Without the flag there is no small-crack term (−1), not a crack of length 0.
    EXPECT_EQ(nasgro3.Threshold(0.1, kFullUnits, &context), nasgro3.Record().Threshold(0.1, -1.0));
    // The length is unchanged; setting the flag alone makes the wrapper pass 0.02 to the record in
    // place of -1.
    context.flags = RateContext::HAS_CRACK_LENGTH;
    EXPECT_EQ(nasgro3.Threshold(0.1, kFullUnits, &context), nasgro3.Record().Threshold(0.1, 0.02));
}

TEST(FullRateModels, PairedModel)
{
    int calls = 0;
    PairedModel paired(std::make_unique<CountingParis>(40.0, calls), std::make_unique<SRModel>());
    EXPECT_EQ(paired.Rate(20.0, 0.5, kFullUnits, nullptr), 1e50);   // Kmax = 40 reaches the toughness
    // Equality with the toughness already counts as unstable, and this is decided before the rate
    // model is asked, so the counter stays at 0.
    EXPECT_EQ(calls, 0);
    // Kmax is now 20, below 40, and SRModel leaves ΔK at 10.
    EXPECT_DOUBLE_EQ(paired.Rate(10.0, 0.5, kFullUnits, nullptr), 1e-10 * 1000.0);
    EXPECT_EQ(paired.Threshold(0.5, kFullUnits, nullptr), 0.0);   // rate model without threshold

    PairedModel walker(std::make_unique<ParisModel>(kFullUnits, 1e-10, 3.0, 4.0, 60.0),
                       std::make_unique<WalkerEquation>(0.5, 0.2));
    // The threshold is converted back from the corrected ΔK to the caller's by dividing by (1 -
    // R)^(m - 1). For R = 0.5, m = 0.5 gives 2.83; a negative R takes the second exponent, and 4 /
    // 1.5^-0.8 gives 5.53.
    EXPECT_DOUBLE_EQ(walker.Threshold(0.5, kFullUnits, nullptr), 4.0 / std::pow(0.5, -0.5));
    EXPECT_DOUBLE_EQ(walker.Threshold(-0.5, kFullUnits, nullptr), 4.0 / std::pow(1.5, -0.8));
    // A shorter list is accepted here: one value replaces m_pos and m_neg keeps 0.2. The combined
    // list puts the rate parameters before those of the ratio model.
    walker.SetRatioProps(List<double>{0.6});
    EXPECT_EQ(FullParamsOf(walker), (std::vector<double>{1e-10, 3.0, 4.0, 60.0, 0.6, 0.2}));
    const auto clone = walker.Clone();
    EXPECT_EQ(FullParamsOf(*clone), FullParamsOf(walker));
    std::ostringstream text;
    walker.Write(text);
    EXPECT_EQ(text.str(), "PARIS: C: 1e-10 n: 3 DKth: 4 Kc: 60\nWALKER:  m_pos: 0.6 m_neg: 0.2\n");
}

TEST(FullRateModels, RatioTableBlend)
{
    const auto table = TwoEntryTable();
    const double first = 1e-10 * 1000.0;
    const double second = 4e-10 * 1000.0;
    struct Case { double R; double rate; };
    // Outside the tabulated ratios the nearest entry is used; between them the weights are linear
    // in R, so R = 0.25 gives 0.5 * 1e-7 + 0.5 * 4e-7 = 2.5e-7. The highest Kmax, 10 / 0.3 = 33.3,
    // stays below both toughnesses, so no row turns unstable.
    const Case cases[] = {{-0.2, first}, {0.0, first}, {0.25, 0.5 * first + 0.5 * second}, {0.5, second},
                          {0.7, second}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.R);
        EXPECT_DOUBLE_EQ(table->Rate(10.0, c.R, kFullUnits, nullptr), c.rate);
        // Toughness takes no ratio, so the table has a single value: 60, not the second entry's
        // 40.
        EXPECT_EQ(table->Toughness(kFullUnits, nullptr), 60.0);
    }
    EXPECT_DOUBLE_EQ(table->Threshold(0.25, kFullUnits, nullptr), 1.5);

    RTableModel empty(kFullUnits);
    EXPECT_THROW(empty.Rate(10.0, 0.1, kFullUnits, nullptr), GrowthModel::GrowthModelError);
    // Kind 5 creates no model, so the table now has an entry but still nothing to evaluate.
    empty.SetNumEntries(1, 5);
    EXPECT_THROW(empty.Rate(10.0, 0.1, kFullUnits, nullptr), GrowthModel::GrowthModelError);
}

TEST(FullRateModels, RatioTableEntries)
{
    RTableModel table(kFullUnits);
    table.SetNumEntries(3, 1);
    ASSERT_EQ(table.NumEntries(), 3);
    List<double> params;
    table.GetEntryParams(params, 2);
    // An entry lists its model's parameters first and its ratio last: four Paris zeros, then R = 1
    // for the third new entry.
    EXPECT_EQ(std::vector<double>(params.begin(), params.end()), (std::vector<double>{0.0, 0.0, 0.0, 0.0, 1.0}));
    table.SetEntryParams(List<double>{1e-10, 3.0, 2.0, 60.0, 0.3}, 0);
    EXPECT_EQ(table.Entries()[0].first, 0.3);
    // A Paris entry needs five values. The throw must come before anything is stored, so R stays
    // 0.3 instead of becoming 0.4.
    EXPECT_THROW(table.SetEntryParams(List<double>{1e-9, 3.0, 2.0, 0.4}, 0), CrackGrowthRate::DataError);
    EXPECT_EQ(table.Entries()[0].first, 0.3);
    // Shrinking drops entries from the end, so the first keeps the C set above.
    table.SetNumEntries(1, 1);
    ASSERT_EQ(table.NumEntries(), 1);
    params.Clear();
    table.GetEntryParams(params, 0);
    EXPECT_EQ(params[0], 1e-10);
    table.SetNumEntries(3, 5);
    EXPECT_EQ(table.Entries()[2].second, nullptr);
    // A negative count empties the table.
    table.SetNumEntries(-1, 1);
    EXPECT_EQ(table.NumEntries(), 0);

    // The editor table: R, then the entry's parameters.
    const auto paris = TwoEntryTable();
    MixedTable cells;
    paris->FillTable(cells);
    ASSERT_EQ(cells.Rows(), 2);
    ASSERT_EQ(cells.Columns(), 5);
    EXPECT_EQ(cells.Real(1, 0), 0.5);
    EXPECT_EQ(cells.Real(1, 1), 4e-10);
}

TEST(FullRateModels, RatioTableOfTablesReadsBack)
{
    RTableModel::EntryList entries;
    entries.Append({0.0, std::make_unique<TableModel>(kFullUnits, 60.0, List<double>{2.0, 20.0},
                                                      List<double>{1e-8, 1e-5})});
    entries.Append({0.7, std::make_unique<TableModel>(kFullUnits, 55.5, List<double>{1.5, 30.0},
                                                      List<double>{2e-8, 1e-4})});
    const RTableModel table(kFullUnits, std::move(entries));
    std::stringstream text;
    table.Write(text);
    FileIterator in(text, "rtable");
    const auto back = RTableModel::Read(in, kFullUnits);
    ASSERT_EQ(back->NumEntries(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(back->Entries()[i].first, table.Entries()[i].first);
        // The casts are unchecked and rely on both tables holding TableModel entries.
        const auto& written = static_cast<const TableModel&>(*table.Entries()[i].second);
        const auto& read = static_cast<const TableModel&>(*back->Entries()[i].second);
        EXPECT_EQ(read.Table(), written.Table());
        EXPECT_EQ(read.KCrit, written.KCrit);
    }
    MixedTable cells;
    table.FillTable(cells);
    ASSERT_EQ(cells.Columns(), 3);   // R, the rows, KCrit
    ASSERT_NE(cells.Table(1, 1), nullptr);
    // A whole curve sits in one cell as a nested table; its second row starts with the second
    // entry's last ΔK, 30.
    EXPECT_EQ(cells.Table(1, 1)->Real(1, 0), 30.0);

    std::stringstream parisText;
    TwoEntryTable()->Write(parisText);
    FileIterator parisIn(parisText, "rtable");
    // Paris entries can be written but are refused on reading, unlike the table entries above.
    EXPECT_THROW(RTableModel::Read(parisIn, kFullUnits), CrackGrowthRate::FormatError);
}

TEST(FullRateModels, PlotEndsInCallerRange)
{
    // The paired plot ends at Kmax = Kc, whatever the correction does to ΔK.
    PairedModel walker(std::make_unique<ParisModel>(kFullUnits, 1e-10, 3.0, 4.0, 60.0),
                       std::make_unique<WalkerEquation>(0.5, 0.2));
    RatePoint lower, upper;
    walker.PlotRange(0.5, kFullUnits, nullptr, lower, upper);
    // 60 * (1 - 0.5) = 30.
    EXPECT_DOUBLE_EQ(upper.first, 30.0);
    EXPECT_DOUBLE_EQ(lower.first, walker.Threshold(0.5, kFullUnits, nullptr));

    // Between two ratios both corners are blended.
    const auto table = TwoEntryTable();
    table->PlotRange(0.25, kFullUnits, nullptr, lower, upper);
    EXPECT_DOUBLE_EQ(lower.first, 1.5);
    // 60 * (1 - 0.25) = 45, the ΔK at which Kmax reaches the table's toughness.
    EXPECT_DOUBLE_EQ(upper.first, 45.0);
    List<RatePoint> points;
    table->PlotCurve(0.25, kFullUnits, nullptr, lower, upper, points);
    ASSERT_EQ(points.Count(), 4);
    EXPECT_DOUBLE_EQ(points[2].first, 45.0);
    // The corner rate is the plain mean of both Paris laws at ΔK = 45, about 2.28e-5. Kmax = 60
    // there exceeds the second entry's toughness of 40, yet no 1e50 enters the blend.
    EXPECT_DOUBLE_EQ(points[2].second, 0.5 * (1e-10 + 4e-10) * std::pow(45.0, 3.0));
}
