/*
 * Checks the crack growth rate models that need no temperature or yield stress, along with the
 * stress ratio corrections Closure and WalkerEquation. Models are built in inch and ksi, then
 * asked for rate, threshold and toughness in the caller's units, so conversions are tested
 * together with the formulas. Text blocks go out through Write and come back through Read on a
 * FileIterator, and the parameter lists are compared exactly. Malformed blocks and short parameter
 * lists must throw. The units and the empty conditions are shared constants that no test changes.
 */
#include "growth/rates/RateModels.h"

#include "records/GrowthModelErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

using namespace ZTools;

namespace {

// Temperature is fixed at kelvin and time defaults to seconds, so the two constants below differ
// in length and stress only.
Units MakeUnits(int length, int stress, int time = Units::TIME_SEC)
{
    Units units;
    units.Set(Units::LengthField, length);
    units.Set(Units::StressField, stress);
    units.Set(Units::TimeField, time);
    units.Set(Units::TemperatureField, Units::TEMP_K);
    return units;
}

const Units kInchKsi = MakeUnits(Units::LEN_INCH, Units::STR_KSI);
const Units kMmMpa = MakeUnits(Units::LEN_MM, Units::STR_MPA);
const RateContext kNoConditions;

// Copies the parameters into a std::vector, so one EXPECT_EQ compares length and every value
// exactly, without a tolerance.
std::vector<double> FixedParamsOf(const FCGModel& model)
{
    List<double> params;
    model.GetParams(params);
    return std::vector<double>(params.begin(), params.end());
}

// Reads the block back in kInchKsi, so the model passed in must have been built in kInchKsi too.
// The PARIS line carries no unit names, and a model in other units would come back with the same
// numbers but a different meaning.
template <class Model>
std::unique_ptr<Model> WriteAndRead(const Model& model)
{
    std::stringstream text;
    model.Write(text);
    FileIterator in(text, "block");
    return Model::Read(in, kInchKsi);
}

} // namespace

// A negative threshold or toughness means unset. Threshold then reports 0 and Toughness reports
// 1e50, the same plain number in any caller's units. With no cut, 0.5 still grows at 1e-10 · 0.5^3
// = 1.25e-11.
TEST(FixedRateModels, ParisUnsetThresholdAndToughness)
{
    const ParisModel paris(kInchKsi, 1e-10, 3.0, -1.0, -1.0);
    EXPECT_DOUBLE_EQ(paris.Rate(0.5, kInchKsi, kNoConditions), 1e-10 * 0.125);
    EXPECT_EQ(paris.Threshold(kInchKsi, kNoConditions), 0.0);
    EXPECT_EQ(paris.Toughness(kMmMpa, kNoConditions), 1e50);

    const ParisModel cut(kInchKsi, 1e-10, 3.0, 5.0, 60.0);
    EXPECT_EQ(cut.Rate(4.999, kInchKsi, kNoConditions), 0.0);
    EXPECT_DOUBLE_EQ(cut.Rate(5.0, kInchKsi, kNoConditions), 1e-10 * 125.0);   // strict cut
    // Units: ΔK in MPa√mm in, rate in mm out.
    const double kMm = kInchKsi.ConvertK(10.0, kMmMpa);
    // The unit table's factors are rounded to about six digits.
    EXPECT_NEAR(cut.Rate(kMm, kMmMpa, kNoConditions), 1e-10 * 1000.0 * 25.4, 1e-6 * 2.54e-6);
    EXPECT_NEAR(cut.Threshold(kMmMpa, kNoConditions), kInchKsi.ConvertK(5.0, kMmMpa), 1e-9);
}

// DKStar is the ΔK where the two power laws give the same rate, and Rate changes segment there. It
// is derived from the other parameters, so it must follow them whenever they change.
TEST(FixedRateModels, BilinearTransition)
{
    // Equal exponents give parallel lines in log-log space, which have no single crossing, and a
    // second coefficient of 0 gives none either. Both cases fall back to the threshold, here 4.
    BilinearParisModel equal(kInchKsi, 1e-9, 3.0, 1e-8, 3.0, 4.0, 50.0);
    EXPECT_EQ(equal.DKStar, 4.0);
    const BilinearParisModel noSecond(kInchKsi, 1e-9, 3.0, 0.0, 2.0, 4.0, 50.0);
    EXPECT_EQ(noSecond.DKStar, 4.0);

    // C1·k^4 = C2·k^2 meets at k = 10 for C1 = 1e-10, C2 = 1e-8.
    BilinearParisModel model(kInchKsi, 1e-10, 4.0, 1e-8, 2.0, 1.0, 50.0);
    EXPECT_NEAR(model.DKStar, 10.0, 1e-12);
    EXPECT_DOUBLE_EQ(model.Rate(model.DKStar, kInchKsi, kNoConditions), 1e-10 * std::pow(model.DKStar, 4.0));
    // Above the crossing the second segment applies: 1e-8 · 20^2 = 4e-6, where the first would
    // give 1.6e-5.
    EXPECT_DOUBLE_EQ(model.Rate(20.0, kInchKsi, kNoConditions), 1e-8 * 400.0);

    // New segments meeting at k = 100: the rate changes segment there.
    model.SetParams({1e-12, 4.0, 1e-8, 2.0, 1.0, 500.0});
    EXPECT_NEAR(model.DKStar, 100.0, 1e-10);
    // Proves that SetParams recomputes DKStar. With the former crossing at 10, a ΔK of 50 would
    // fall in the second segment and give 2.5e-5 instead of 6.25e-6.
    EXPECT_DOUBLE_EQ(model.Rate(50.0, kInchKsi, kNoConditions), 1e-12 * std::pow(50.0, 4.0));
    EXPECT_DOUBLE_EQ(model.Rate(200.0, kInchKsi, kNoConditions), 1e-8 * 40000.0);
}

// The rows are passed out of order, 10, 2, 20, and the table must sort them before it can find its
// ends or interpolate. The smallest ΔK serves as the threshold.
TEST(FixedRateModels, TableBelowAtAndAboveRows)
{
    const TableModel table(kInchKsi, 40.0, {10.0, 2.0, 20.0}, {1e-5, 1e-7, 1e-4});
    for (Units caller : {kInchKsi, kMmMpa}) {
        // One ksi√in in the caller's units. Scaling the inputs with it puts both passes of the
        // loop at the same physical points of the table.
        const double scale = kInchKsi.ConvertK(1.0, caller);
        EXPECT_EQ(table.Rate(1.9 * scale, caller, kNoConditions), 0.0);
        // Beyond the last row the rate is the marker 1e50, compared exactly: it is not converted
        // with the length unit as a real rate is.
        EXPECT_EQ(table.Rate(21.0 * scale, caller, kNoConditions), 1e50);
        EXPECT_NEAR(table.Rate(10.0 * scale, caller, kNoConditions), kInchKsi.ConvertLength(1e-5, caller),
                    1e-6 * kInchKsi.ConvertLength(1e-5, caller));
        EXPECT_NEAR(table.Threshold(caller, kNoConditions), 2.0 * scale, 1e-9);
    }
    // The log-log midpoint of the rows at 10 and 20.
    EXPECT_NEAR(table.Rate(std::sqrt(200.0), kInchKsi, kNoConditions), std::sqrt(1e-5 * 1e-4), 1e-12);

    // An empty table can be constructed. The error comes only when a rate is asked for.
    const TableModel empty(kInchKsi, 40.0, List<double>(), List<double>());
    EXPECT_THROW(empty.Rate(5.0, kInchKsi, kNoConditions), GrowthModel::GrowthModelError);
}

TEST(FixedRateModels, TableExchangeWithEditorTable)
{
    TableModel table(kInchKsi, 40.0, {2.0, 10.0}, {1e-7, 1e-5});
    MixedTable cells;
    table.FillTable(cells);
    ASSERT_EQ(cells.Rows(), 2);
    EXPECT_EQ(cells.Real(1, 0), 10.0);
    // The new row goes in last, out of order, so its ΔK of 5 must end up between 2 and 10 after
    // ReadTable.
    cells.Resize(3, 2);
    cells.SetReal(2, 0, 5.0);
    cells.SetReal(2, 1, 1e-6);
    table.ReadTable(cells);
    ASSERT_EQ(table.Table().Count(), 3);
    EXPECT_EQ(table.Table().Points()[1].first, 5.0);   // sorted insertion
}

// ΔK enters as its ratio to the threshold, 30 / 3 = 10. At the toughness the last logarithm would
// be ln(1) = 0, and 0 to the power -0.5 is infinite, so the model uses ln(1.001) there. Above the
// toughness the rate must stay finite as well, while below the threshold it is 0.
TEST(FixedRateModels, SigmoidalAtAndAboveToughness)
{
    const SigmoidalModel model(kInchKsi, -20.0, 2.0, 0.5, -0.5, 3.0, 30.0);
    const double expected = std::exp(-20.0) * std::pow(10.0, 2.0) * std::pow(std::log(10.0), 0.5) *
                            std::pow(std::log(1.001), -0.5);
    EXPECT_DOUBLE_EQ(model.Rate(30.0, kInchKsi, kNoConditions), expected);
    EXPECT_TRUE(std::isfinite(model.Rate(45.0, kInchKsi, kNoConditions)));
    EXPECT_EQ(model.Rate(2.0, kInchKsi, kNoConditions), 0.0);
}

TEST(FixedRateModels, SinhRateAndCurve)
{
    // At ΔK = 10 the argument of the sinh is 2 · (log10(10) - 1) = 0, so only the offset remains
    // and the rate is 10^-6.
    const SinhModel model(kInchKsi, 0.5, 2.0, -1.0, -6.0, 3.0, 40.0);
    EXPECT_DOUBLE_EQ(model.Rate(10.0, kInchKsi, kNoConditions), std::pow(10.0, -6.0));
    List<RatePoint> points;
    model.PlotCurve(40.0, kInchKsi, kNoConditions, {}, {}, points);
    // 100 steps with both ends included, running from the threshold 3 to the toughness 40.
    ASSERT_EQ(points.Count(), 101);
    EXPECT_DOUBLE_EQ(points[0].first, 3.0);
    EXPECT_DOUBLE_EQ(points[100].first, 40.0);
}

// The closure level may not drop below R, and EffectiveDK must agree with EffectiveFactor at each
// ratio. Walker uses (1 - R)^(m - 1), with m_neg for a negative R and m_pos otherwise.
TEST(FixedRateModels, ClosureAndWalker)
{
    const Closure closure(2.0, 0.3);
    for (double R : {0.0, 0.2, 0.5, 0.8, 0.95}) {
        SCOPED_TRACE(R);
        EXPECT_GE(closure.ClosureLevel(R), R);
        EXPECT_DOUBLE_EQ(closure.EffectiveDK(10.0, R), 10.0 * closure.EffectiveFactor(R));
    }
    // Below 0 only the linear part: A0 + A1·R.
    const double A0 = closure.ClosureLevel(0.0);
    // With alpha 2 and flow ratio 0.3 this is 0.273 · 0.3 = 0.0819, so at R = -0.5 the level lies
    // 0.04095 below A0.
    const double A1 = (0.415 - 0.071 * 2.0) * 0.3;
    EXPECT_NEAR(closure.ClosureLevel(-0.5), A0 - 0.5 * A1, 1e-15);

    WalkerEquation walker(0.5, 0.2);
    EXPECT_DOUBLE_EQ(walker.EffectiveFactor(-0.5), std::pow(1.5, 0.2 - 1.0));
    EXPECT_DOUBLE_EQ(walker.EffectiveFactor(0.5), std::pow(0.5, 0.5 - 1.0));
    // A one-value list is accepted here and replaces m_pos alone, unlike the lists of Closure and
    // ParisModel, which must be complete.
    walker.SetParams({0.7});
    EXPECT_EQ(walker.m_pos, 0.7);
    EXPECT_EQ(walker.m_neg, 0.2);
    // The base class applies no correction: ΔK passes through unchanged and the factor is 1 at R =
    // 0.5.
    const SRModel identity;
    EXPECT_EQ(identity.EffectiveDK(7.0, 0.5), 7.0);
    EXPECT_EQ(identity.EffectiveFactor(0.5), 1.0);
}

// The length has to be checked before the first assignment. Otherwise a failed call would leave a
// model with a mix of old and new parameters, here a C of 1.0.
TEST(FixedRateModels, ShortParameterListsChangeNothing)
{
    ParisModel paris(kInchKsi, 1e-10, 3.0, 2.0, 60.0);
    EXPECT_THROW(paris.SetParams({1.0, 2.0, 3.0}), CrackGrowthRate::DataError);
    EXPECT_EQ(paris.C, 1e-10);
    Closure closure(2.0, 0.3);
    EXPECT_THROW(closure.SetParams({1.0}), CrackGrowthRate::DataError);
    EXPECT_EQ(closure.Alpha, 2.0);
}

// The unset threshold is written as the stored -1, not as the 0 that Threshold reports, so a block
// read back stays unset. Write must also leave the caller's stream precision as it found it.
TEST(FixedRateModels, ParisLineText)
{
    const ParisModel paris(kInchKsi, 1e-10, 3.0, -1.0, 60.0);
    std::ostringstream text;
    text.precision(3);
    paris.Write(text);
    EXPECT_EQ(text.str(), "PARIS: C: 1e-10 n: 3 DKth: -1 Kc: 60\n");
    EXPECT_EQ(text.precision(), 3);
}

TEST(FixedRateModels, BlocksReadBack)
{
    // Ten significant digits: at the default stream precision of 6 the value would come back as
    // 1.23457e-10 and the exact comparison would fail.
    const ParisModel paris(kInchKsi, 1.234567891e-10, 3.1, 2.5, 60.0);
    EXPECT_EQ(FixedParamsOf(*WriteAndRead(paris)), FixedParamsOf(paris));
    const SxAccParisModel sx(kInchKsi, 1e-10, 3.0, 2e-9, 2.5, -1.0, 70.0);
    EXPECT_EQ(FixedParamsOf(*WriteAndRead(sx)), FixedParamsOf(sx));
    const BilinearParisModel bilinear(kInchKsi, 1e-10, 4.0, 1e-8, 2.0, 1.0, 50.0);
    const auto bilinearBack = WriteAndRead(bilinear);
    EXPECT_EQ(FixedParamsOf(*bilinearBack), FixedParamsOf(bilinear));
    // DKStar is derived, so it is compared separately to show that Read sets it up as the
    // constructor does.
    EXPECT_EQ(bilinearBack->DKStar, bilinear.DKStar);
    const SigmoidalModel sigmoidal(kInchKsi, -20.0, 2.0, 0.5, -0.5, 3.0, 30.0);
    EXPECT_EQ(FixedParamsOf(*WriteAndRead(sigmoidal)), FixedParamsOf(sigmoidal));
    const SinhModel sinh(kInchKsi, 0.5, 2.0, -1.0, -6.0, 3.0, 40.0);
    EXPECT_EQ(FixedParamsOf(*WriteAndRead(sinh)), FixedParamsOf(sinh));
    const TableModel table(kInchKsi, 40.0, {2.0, 10.0, 20.0}, {1e-7, 1.1e-5, 1e-4});
    const auto tableBack = WriteAndRead(table);
    EXPECT_EQ(tableBack->KCrit, 40.0);
    EXPECT_EQ(tableBack->Table(), table.Table());

    // Two blocks share one stream. Closure::Read must stop at the end of its own block, or
    // WalkerEquation::Read would not find its line.
    std::stringstream text;
    Closure(2.0, 0.3).Write(text);
    WalkerEquation(0.5, 0.25).Write(text);
    FileIterator in(text, "ratio");
    const auto closure = Closure::Read(in);
    EXPECT_EQ(closure->Alpha, 2.0);
    EXPECT_EQ(closure->FlowRatio, 0.3);
    const auto walker = WalkerEquation::Read(in);
    EXPECT_EQ(walker->m_pos, 0.5);
    EXPECT_EQ(walker->m_neg, 0.25);
}

// Each stream holds the same model twice, first on one line and then with one keyword per line,
// and each Read takes one block. C++ leaves open which argument of EXPECT_EQ is evaluated first,
// but that does not matter because the two results must be equal.
TEST(FixedRateModels, KeywordLineFormsMatchOneLineForms)
{
    std::stringstream paris("PARIS: C: 1e-10 n: 3 DKth: 2 Kc: 60\nC: 1e-10\nn: 3\nDKThresh: 2\nKCrit: 60\n");
    FileIterator parisIn(paris);
    EXPECT_EQ(FixedParamsOf(*ParisModel::Read(parisIn, kInchKsi)), FixedParamsOf(*ParisModel::Read(parisIn, kInchKsi)));

    std::stringstream sx("PARIS: C: 1e-10 n: 3 CSX: 2 nSX: 4 DKth: 2 Kc: 60\n"
                         "C: 1e-10\nn: 3\nCSX: 2\nnSX: 4\nDKThresh: 2\nKCrit: 60\n");
    FileIterator sxIn(sx);
    EXPECT_EQ(FixedParamsOf(*SxAccParisModel::Read(sxIn, kInchKsi)), FixedParamsOf(*SxAccParisModel::Read(sxIn, kInchKsi)));

    std::stringstream walker("WALKER: m_pos: 0.5 m_neg: 0.3\nm_pos: 0.5\nm_neg: 0.3\n");
    FileIterator walkerIn(walker);
    const auto first = WalkerEquation::Read(walkerIn);
    const auto second = WalkerEquation::Read(walkerIn);
    EXPECT_EQ(first->m_pos, second->m_pos);
    EXPECT_EQ(first->m_neg, second->m_neg);
}

// The exception type depends on the model. A PARIS line that ends early is a FormatError for
// ParisModel but a NumValuesExc for SxAccParisModel, so a caller that handles one type does not
// catch the other here.
TEST(FixedRateModels, BadBlocks)
{
    const char* parisErrors[] = {
        "PARIS: C: 1e-10 n: 3 CSX: 2 nSX: 4 DKth: 2 Kc: 60\n",   // crystallographic line
        "PARIS: C: 1e-10 n: 3 DKth: 2 Kc:\n",                   // too few fields
        "BILINEAR: 1\n",
        "C: 1e-10\nn: 3\nDKth: 2\nKCrit: 60\n",                   // keyword line form uses DKThresh:
        "",
    };
    for (const char* text : parisErrors) {
        SCOPED_TRACE(text);
        std::stringstream stream(text);
        FileIterator in(stream);
        EXPECT_THROW(ParisModel::Read(in, kInchKsi), CrackGrowthRate::FormatError);
    }
    std::stringstream shortSx("PARIS: C: 1e-10 n: 3 CSX: 2 nSX: 4 DKth:\n");
    FileIterator sxIn(shortSx);
    EXPECT_THROW(SxAccParisModel::Read(sxIn, kInchKsi), FileIterator::NumValuesExc);
    // NUM: announces two rows, but the second has a ΔK without a rate.
    std::stringstream shortRow("KCrit: 40\nNUM: 2\n 2 1e-7\n 10\n");
    FileIterator tableIn(shortRow);
    EXPECT_THROW(TableModel::Read(tableIn, kInchKsi), CrackGrowthRate::FormatError);
    std::stringstream walker("WALKER: m_pos: 0.5 m_neg:\n");
    FileIterator walkerIn(walker);
    EXPECT_THROW(WalkerEquation::Read(walkerIn), CrackGrowthRate::FormatError);
}

// The corners round outward to whole decades so the curve fits inside the plot. At ΔK = 5 the rate
// is 1e-10 · 125, at 60 it is 1e-10 · 216000.
TEST(FixedRateModels, PlotCorners)
{
    const ParisModel paris(kInchKsi, 1e-10, 3.0, 5.0, 60.0);
    RatePoint lower, upper;
    const double top = paris.PlotRange(60.0, kInchKsi, kNoConditions, lower, upper);
    EXPECT_EQ(lower.first, 5.0);
    EXPECT_DOUBLE_EQ(lower.second, 1e-8);   // from 1.25e-8
    EXPECT_DOUBLE_EQ(top, 1e-4);            // from 2.16e-5
    List<RatePoint> points;
    paris.PlotCurve(60.0, kInchKsi, kNoConditions, lower, upper, points);
    ASSERT_EQ(points.Count(), 4);
    // The curve ends on the upper corner, so PlotRange has to fill the corners before PlotCurve
    // uses them.
    EXPECT_EQ(points[3].second, upper.second);
    EXPECT_DOUBLE_EQ(DecadeBelow(0.5), 1.0);
    EXPECT_DOUBLE_EQ(DecadeAbove(250.0), 1000.0);
}
