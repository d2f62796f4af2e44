/*
 * Compares the rate equations of Nasgro4 and Nasgro3 with formulas written out again here and with
 * fixed numbers, then checks their input limits, Kc options and text and list forms.
 * OpeningFunction computes f and A0 without calling the records, so the expected rates do not
 * depend on the code under test. GridRecord is the usual starting set, and LatchRecord is the same
 * with another Cth option. The last argument of DadN and Threshold is the crack length: -1
 * switches the small-crack correction off, and successive calls with real lengths drive the latch.
 */
#include "growth/rates/Nasgro3.h"
#include "growth/rates/Nasgro4.h"
#include "records/GrowthModelErrors.h"

#include "records/tests/LogCapture.h"

#include "growth/tests/rates/NasgroTestRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

using namespace ZTools;

namespace {

// The crack-opening function, written out here: f and A0 at R for constraint
// factor alpha and maximum-to-flow stress ratio S.
void OpeningFunction(double R, double alpha, double S, double& f, double& A0)
{
    const double pi = 3.14159265358979323846;
    A0 = (0.825 - 0.34 * alpha + 0.05 * alpha * alpha) * std::pow(std::cos(pi / 2.0 * S), 1.0 / alpha);
    const double A1 = (0.415 - 0.071 * alpha) * S;
    // A2 and A3 are chosen so that the polynomial meets the line f = R at R = 1 with the same
    // slope. For alpha 2 and S 0.3 the terms are about 0.3257, 0.0819, 0.8592 and -0.2668, which
    // add up to 1.
    const double A3 = 2.0 * A0 + A1 - 1.0;
    const double A2 = 1.0 - A0 - A1 - A3;
    // The maximum with R keeps f from falling below R, and so keeps (1 - f) / (1 - R) from rising
    // above 1. Below R = 0 only the linear part is used.
    f = R >= 0.0 ? std::max(R, A0 + A1 * R + A2 * R * R + A3 * R * R * R) : A0 + A1 * R;
}

Nasgro4 GridRecord()
{
    // The 2.5 is the alpha that the grid test uses for the threshold's opening function; the rate
    // itself uses 2.0.
    return ActiveNasgro4(2.5);
}

Nasgro4 LatchRecord()
{
    Nasgro4 record = GridRecord();
    record.Cth_opt = Nasgro4::Cth_0_INIT;
    return record;
}

std::string Written(const Nasgro4& record)
{
    std::ostringstream out;
    record.WriteParams(out);
    return out.str();
}

} // namespace

TEST(Nasgro4, OpeningFunctionAtAlpha2)
{
    Nasgro4 record;
    struct Row { double R; double f; };
    // At R = 0 f is A0 itself. At -0.5 it is 0.32566 - 0.0819 · 0.5 = 0.28471.
    const Row rows[] = {{0.0, 0.32565633963047674}, {0.3, 0.4203538702702937}, {0.7, 0.712501469360183},
                        {-0.5, 0.28470633963047676}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.R);
        double f = 0.0;
        double A0 = 0.0;
        const double U = record.ClosureTerm(row.R, 2.0, 0.3, f, A0);
        EXPECT_NEAR(f, row.f, 1e-14);
        EXPECT_NEAR(A0, 0.32565633963047674, 1e-14);
        EXPECT_NEAR(U, (1.0 - row.f) / (1.0 - row.R), 1e-14);
    }
    // C2 scales the linear term below R = 0.
    record.C2 = 2.0;
    double f = 0.0;
    double A0 = 0.0;
    record.ClosureTerm(-0.5, 2.0, 0.3, f, A0);
    // The 0.0819 is A1 = (0.415 - 0.071 · 2) · 0.3. With C2 at 2 the drop is 0.0819 instead of
    // 0.04095.
    EXPECT_NEAR(f, 0.32565633963047674 - 2.0 * 0.0819 * 0.5, 1e-14);
}

TEST(Nasgro4, RateGridAgainstTheEquationWrittenApart)
{
    const double ranges[] = {1, 2, 3, 5, 10, 20, 40};
    const double ratios[] = {-1, -0.3, 0, 0.1, 0.5, 0.8};
    // Count how often the two special branches are reached. Without the checks at the end, a grid
    // that missed a branch would pass without testing it.
    int zeros = 0;
    int unstable = 0;
    for (double R : ratios) {
        for (double dK : ranges) {
            SCOPED_TRACE(testing::Message() << "R " << R << " dK " << dK);
            // DadN keeps state between calls, so each point gets a record of its own.
            Nasgro4 record = GridRecord();
            double f = 0.0, A0 = 0.0, fth = 0.0, A0th = 0.0;
            OpeningFunction(R, 2.0, 0.3, f, A0);
            OpeningFunction(R, 2.5, 0.3, fth, A0th);
            // Below R = 0 the coefficient 0.1 takes the place of 1.5 in the exponents. At R = 0
            // both forms give the same value, so the threshold has no jump there.
            const double threshold =
                R >= 0.0 ? 3.0 * std::pow((1 - R) / (1 - fth), 1 + 1.5 * R) / std::pow(1 - A0th, (1 - R) * 1.5)
                         : 3.0 * std::pow((1 - R) / (1 - fth), 1 + 0.1 * R) / std::pow(1 - A0th, 1.5 - 0.1 * R);
            // With R = 0.5 and a range of 40, Kmax is 80. That is above the critical 60, so the
            // rate must throw rather than return a negative number.
            const double Kmax = dK / (1 - R);
            if (dK < threshold) {
                ++zeros;
                EXPECT_EQ(record.DadN(dK, R, -1.0), 0.0);
            } else if (Kmax > 60.0) {
                ++unstable;
                EXPECT_THROW(record.DadN(dK, R, -1.0), Nasgro4::UnstableGrowth);
            } else {
                const double expected = 1e-9 * std::pow((1 - f) / (1 - R) * dK, 3) *
                                        std::pow(1 - threshold / dK, 0.5) / (1 - Kmax / 60.0);
                // The rates span many powers of ten, so the tolerance is relative.
                EXPECT_NEAR(record.DadN(dK, R, -1.0), expected, expected * 1e-12);
            }
            EXPECT_NEAR(record.Threshold(R, -1.0), threshold, threshold * 1e-12);
        }
    }
    EXPECT_GT(zeros, 0);
    EXPECT_GT(unstable, 0);
}

TEST(Nasgro4, SuppressedClosure)
{
    Nasgro4 record;
    record.SuppressClosure = true;
    struct Row { double R; double U; double tolerance; };
    // At R = 0.5 f equals R, so U is exactly 1 and the tolerance can be 0. At R = 0 U stays just
    // below 1: the cosine of pi/2 in doubles is about 6e-17 rather than 0, and the power 1/5.845
    // lifts that to about 0.0017, leaving an A0 near 0.0009.
    const Row rows[] = {{0.5, 1.0, 0.0}, {0.0, 0.99908, 5e-6}, {-1.0, 0.4995, 5e-5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.R);
        double f = 0.0, A0 = 0.0;
        // The arguments are replaced by alpha 5.845 and S = 1.
        EXPECT_NEAR(record.ClosureTerm(row.R, 1.0, 0.3, f, A0), row.U, row.tolerance);
    }
}

TEST(Nasgro4, InputLimits)
{
    Nasgro4 record = GridRecord();
    EXPECT_NO_THROW(record.DadN(0.5, 0.99, -1.0));
    {
        // The inner block ends this capture before the second one below begins.
        LogCapture log;
        EXPECT_THROW(record.DadN(0.5, 0.991, -1.0), Nasgro4::InvalidInput);
        ASSERT_EQ(log.messages.size(), 2u);
        EXPECT_EQ(log.messages[1], "R is greater than 0.99");
    }
    // A negative range returns 0 before R is looked at, so the R of 2.0 is not refused.
    EXPECT_EQ(record.DadN(-1.0, 2.0, -1.0), 0.0);
    record.n = -1.0;
    // The parameters are tested even before the range: the same negative range that gave 0 above
    // now throws.
    EXPECT_THROW(record.DadN(-1.0, 0.5, -1.0), Nasgro4::InvalidParameters);
    // Small-crack factor: off for a negative length, zero threshold at length 0.
    Nasgro4 small = GridRecord();
    small.a0 = 0.01;
    EXPECT_DOUBLE_EQ(small.Threshold(0.1, -1.0), GridRecord().Threshold(0.1, -1.0));
    EXPECT_EQ(small.Threshold(0.1, 0.0), 0.0);
    // A closure term that is not a number is a warning and U = 0.
    LogCapture log;
    double f = 0.0, A0 = 0.0;
    // With S = 1.5 the cosine is negative, and its power 1/2 is not a number.
    EXPECT_EQ(record.ClosureTerm(0.1, 2.0, 1.5, f, A0), 0.0);
    EXPECT_EQ(log.messages.size(), 1u);
}

TEST(Nasgro4, KcCutOffAndThickness)
{
    Nasgro4 record = GridRecord();
    record.Kcut = 50.0;
    // ToParamList writes -1 at index 28 whatever Kcut holds, so the cut-off has to be put into the
    // list by hand.
    record = Nasgro4::FromParamList([&] {
        List<double> list = record.ToParamList();
        list[28] = 50.0;
        return list;
    }());
    EXPECT_EQ(record.KcLimit(), 50.0);
    // 55 is below the critical 60 but above the cut-off, and the cut-off decides.
    EXPECT_THROW(record.DadN(55.0, 0.0, -1.0), Nasgro4::UnstableGrowth);
    const double rate = record.DadN(45.0, 0.0, -1.0);
    double f = 0.0, A0 = 0.0;
    const double U = record.ClosureTerm(0.0, 2.0, 0.3, f, A0);
    const double threshold = record.Threshold(0.0, -1.0);
    // The cut-off limits Kmax but does not enter the equation: the denominator still uses 60, here
    // 1 - 45/60 = 0.25.
    EXPECT_NEAR(rate, 1e-9 * std::pow(U * 45.0, 3) * std::sqrt(1 - threshold / 45.0) / (1 - 45.0 / 60.0), 1e-18);
    EXPECT_EQ(GridRecord().KcLimit(), 60.0);

    Nasgro4 thick;
    thick.Kc_opt = Nasgro4::USE_KIc_THICK;
    thick.K1c = 40.0;
    // Until a thickness is set, the thickness option gives K1c unchanged.
    EXPECT_EQ(thick.CriticalK(), 40.0);
    thick.Thickness = 2.0;
    thick.Yield = 80.0;
    thick.Ak = 1.0;
    thick.Bk = 0.5;
    // K1c / Yield is 40/80, squared 0.25, so x = 2 / 0.625 = 3.2. Nasgro4 uses exp(-x) here, while
    // the Nasgro3 test below expects the square of x in the exponent.
    const double x = 2.0 / (2.5 * 0.25);
    EXPECT_DOUBLE_EQ(thick.CriticalK(), 40.0 * (1 + 0.5 * std::exp(-x)));
}

TEST(Nasgro4, ThresholdCoefficientLatch)
{
    // Kmax falls from 10 to 4 over 0.5 in crack length: gradient −1.71.
    Nasgro4 record = LatchRecord();
    const double before = record.Threshold(0.5, -1.0);
    // The latch needs two calls in order, since each DadN compares its Kmax with the one stored by
    // the call before. Here 9.0 / 0.9 = 10 and 3.6 / 0.9 = 4.
    record.DadN(9.0, 0.1, 1.0);
    record.DadN(3.6, 0.1, 1.5);
    EXPECT_TRUE(record.cthLatched);
    EXPECT_GT(record.Threshold(0.5, -1.0), before);

    Nasgro4 negative = LatchRecord();
    // The same fall of Kmax, 13 / 1.3 = 10 to 5.2 / 1.3 = 4, but at a negative R, where the latch
    // must not close.
    negative.DadN(13.0, -0.3, 1.0);
    negative.DadN(5.2, -0.3, 1.5);
    EXPECT_FALSE(negative.cthLatched);

    Nasgro4 sameLength = LatchRecord();
    sameLength.DadN(9.0, 0.1, 1.0);
    // Kmax falls from 10 to about 8.9 with no growth in between, so a gradient would divide by
    // zero; the fall alone closes the latch.
    sameLength.DadN(8.0, 0.1, 1.0);
    EXPECT_TRUE(sameLength.cthLatched);

    Nasgro4 rising = LatchRecord();
    rising.DadN(3.6, 0.1, 1.0);
    rising.DadN(9.0, 0.1, 1.5);
    EXPECT_FALSE(rising.cthLatched);
    // The stored Kmax follows every call, even one that does not latch.
    EXPECT_EQ(rising.previousKmax, 10.0);
}

TEST(Nasgro4, ParameterFileRoundTrip)
{
    Nasgro4 record = GridRecord();
    record.Label = "Alloy 7050-T7451  plate";
    // One third has no short decimal form, so it reads back equal only if enough digits are
    // written.
    record.C = 1.0 / 3.0 * 1e-9;
    record.ThreshFanOption = Nasgro4::FAN_Fth;
    record.Fth_p = 0.123456789012345;
    record.SuppressClosure = true;
    record.Thickness = 0.25;
    record.C2 = 1.7;
    std::ostringstream out;
    // WriteParams must neither be cut to the caller's three digits nor leave its own precision
    // behind in the stream.
    out.precision(3);
    record.WriteParams(out);
    EXPECT_EQ(out.precision(), 3);
    const std::string text = out.str();
    EXPECT_NE(text.find("ThreshFanOption:      Fth\n"), std::string::npos);
    EXPECT_NE(text.find("Kc_opt:        USE_KIc\n"), std::string::npos);

    Nasgro4 read;
    std::istringstream in(text);
    read.ReadParams(in);
    EXPECT_EQ(read.C, record.C);
    EXPECT_EQ(read.Fth_p, record.Fth_p);
    // The label is read word by word, so the two blanks come back as one.
    EXPECT_STREQ(read.Label, "Alloy 7050-T7451 plate");
    // Comparing the written text checks the remaining fields at once, after allowing for the
    // changed blank in the label.
    EXPECT_EQ(Written(read), Written([&] {
                  Nasgro4 expected = record;
                  expected.Label = "Alloy 7050-T7451 plate";
                  return expected;
              }()));
    EXPECT_EQ(read.KcLimit(), 60.0);

    Nasgro4 unlabeled;
    unlabeled.Label = "";
    // An empty label writes no line at all, because a bare "Label:" line is refused on reading, as
    // the next test shows.
    EXPECT_EQ(Written(unlabeled).find("Label:"), std::string::npos);
}

TEST(Nasgro4, ParameterFileFormats)
{
    // Names only four values; the others keep what a new record has, such as the Cth_m of 0.1
    // checked below. Both NasgroEnd and the brace are needed to end it.
    const std::string body = "VERSION: 2\nC: 2e-9\nn: 3\nSuppressClosure: yes\nKc_opt: USE_KIc_THICK\nNasgroEnd\n}\n";
    struct Row { const char* name; std::string text; int outcome; };   // 0 reads, 1 format, 2 version, 3 too few
    const Row rows[] = {
        {"titled", "NASGRO4_PARAMS\n{\n" + body, 0},
        {"untitled", "{\n" + body, 0},
        {"version 3", "{\nVERSION: 3\nNasgroEnd\n}\n", 2},
        {"no version", "{\nC: 2e-9\nNasgroEnd\n}\n", 1},
        {"version without number", "{\nVERSION:\nNasgroEnd\n}\n", 3},
        {"empty label", "{\nVERSION: 2\nLabel:\nNasgroEnd\n}\n", 1},
        {"unknown keyword", "{\nVERSION: 2\nColour: red\nNasgroEnd\n}\n", 1},
        {"no closing brace", "{\nVERSION: 2\nC: 1\nNasgroEnd\n", 1},
        {"no end keyword", "{\nVERSION: 2\nC: 1\n}\n", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Nasgro4 record;
        // A value that occurs in none of the texts, so that a partly applied read would show.
        record.C = 7.0;
        std::istringstream in(row.text);
        switch (row.outcome) {
        case 0:
            record.ReadParams(in);
            EXPECT_EQ(record.C, 2e-9);
            EXPECT_TRUE(record.SuppressClosure);
            EXPECT_EQ(record.Kc_opt, Nasgro4::USE_KIc_THICK);
            EXPECT_EQ(record.Cth_m, 0.1);
            break;
        case 1:
            EXPECT_THROW(record.ReadParams(in), Nasgro4::FormatException);
            break;
        case 2:
            EXPECT_THROW(record.ReadParams(in), Nasgro4::VersionException);
            break;
        default:
            EXPECT_THROW(record.ReadParams(in), FileIterator::NumValuesExc);
            break;
        }
        if (row.outcome != 0) {
            EXPECT_EQ(record.C, 7.0);   // a failed read leaves the record as it was
        }
    }
}

TEST(Nasgro4, ParameterListForm)
{
    Nasgro4 record = GridRecord();
    record.C2 = 2.0;
    record.Kcut = 40.0;
    const List<double> list = record.ToParamList();
    ASSERT_EQ(list.Count(), 29);
    // The list does not carry C2 or Kcut: the record holds 2.0 and 40.0, and the list still has
    // 1.0 and -1.0.
    EXPECT_EQ(list[27], 1.0);
    EXPECT_EQ(list[28], -1.0);
    EXPECT_EQ(list[22], 1.0);
    EXPECT_EQ(list[23], 2.0);
    EXPECT_EQ(list[13], 1.5);
    EXPECT_EQ(list[14], 0.1);
    List<double> shortList = list;
    shortList.RemoveLast();
    EXPECT_THROW(Nasgro4::FromParamList(shortList), GrowthModel::GrowthModelError);
    List<double> nanOption = list;
    nanOption[22] = NAN;
    // Not a number is unequal to zero, so as a flag it counts as true.
    nanOption[25] = NAN;
    const Nasgro4 odd = Nasgro4::FromParamList(nanOption);
    EXPECT_TRUE(odd.SuppressClosure);
    EXPECT_EQ(odd.CriticalK(), 60.0);   // an unknown Kc option acts as the thickness option
}

TEST(Nasgro3, RateAndLimits)
{
    Nasgro3 record = ActiveNasgro3();
    // Nasgro3 allows R right up to 1, where Nasgro4 stops at 0.99.
    EXPECT_NO_THROW(record.DadN(0.1, 0.995, -1.0));
    EXPECT_THROW(record.DadN(0.1, 1.0, -1.0), Nasgro3::InvalidInput);
    // A length of 0 switches the small-crack correction off here, whereas in Nasgro4 it makes the
    // threshold zero.
    EXPECT_EQ(record.Threshold(0.1, 0.0), record.Threshold(0.1, -1.0));
    EXPECT_LT(record.Threshold(0.1, 0.02), record.Threshold(0.1, -1.0));

    const double R = 0.3;
    double f = 0.0, A0 = 0.0;
    OpeningFunction(R, 2.0, 0.3, f, A0);
    // One alpha serves both the rate and the threshold, so f and A0 are used twice; Nasgro4 has a
    // separate pair for the threshold.
    const double threshold = 3.0 / std::pow((1 - f) / ((1 - R) * (1 - A0)), 1 + 1.5 * R);
    EXPECT_NEAR(record.Threshold(R, -1.0), threshold, 1e-12);
    const double expected = 1e-9 * std::pow((1 - f) / (1 - R) * 20.0, 3) * std::sqrt(1 - threshold / 20.0) /
                            (1 - 20.0 / 0.7 / 60.0);
    EXPECT_NEAR(record.DadN(20.0, R, -1.0), expected, expected * 1e-12);
    // 50 / 0.7 is about 71, above the critical 60; the range of 20 before it gave only 28.6.
    EXPECT_THROW(record.DadN(50.0, R, -1.0), Nasgro3::UnstableGrowth);

    Nasgro3 thick;
    thick.Kc_opt = Nasgro3::USE_KIc_THICK;
    thick.K1c = 40.0;
    thick.Yield = 80.0;
    thick.Ak = 1.0;
    thick.Bk = 0.5;
    thick.Thickness = 1.25;   // x = 1.25 / (2.5 · 0.25) = 2
    EXPECT_DOUBLE_EQ(thick.CriticalK(), 40.0 * (1 + 0.5 * std::exp(-4.0)));
}

TEST(Nasgro3, ParameterFile)
{
    Nasgro3 record = ActiveNasgro3();
    record.C = 1e-9 / 3.0;
    record.Thickness = 0.3;
    record.Label = "7075 sheet";
    std::ostringstream out;
    record.WriteParams(out);
    Nasgro3 read;
    std::istringstream in(out.str());
    read.ReadParams(in);
    EXPECT_EQ(read.C, record.C);
    EXPECT_EQ(read.Thickness, 0.3);
    EXPECT_STREQ(read.Label, "7075 sheet");
    std::ostringstream again;
    read.WriteParams(again);
    // Writing what was read must give the same text again, which covers the fields not compared
    // above.
    EXPECT_EQ(again.str(), out.str());

    // These lines must come in this order, and the Kc option closes them; there is no end keyword
    // as in the Nasgro4 file.
    const std::string fields = "UTS: 1\nYield: 2\nK1e: 3\nK1c: 4\nAk: 1\nBk: 1\na0: 0\nC: 1e-9\nn: 3\np: 0.5\n"
                               "q: 1\nDK0: 3\nCth: 1\nalpha: 2\nSmax/Flow: 0.3\n";
    struct Row { const char* name; std::string text; bool reads; };
    // Unlike Nasgro4, a bare "Label:" line is accepted and gives an empty label. The thickness
    // line may be left out too.
    const Row rows[] = {
        {"without thickness", "{\nVERSION: 2\nLabel:\n" + fields + "Kc_opt: USE_KIe\n}\n", true},
        {"out of order", "{\nVERSION: 2\nYield: 2\nUTS: 1\nKc_opt: USE_KIe\n}\n", false},
        {"unknown Kc option", "{\nVERSION: 2\n" + fields + "Kc_opt: USE_KIX\n}\n", false},
        {"no closing brace", "{\nVERSION: 2\n" + fields + "Kc_opt: USE_KIe\n", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Nasgro3 target = ActiveNasgro3();
        // Tells the two outcomes apart: a successful read without a thickness line sets 0, while a
        // failed one leaves the 9.
        target.Thickness = 9.0;
        std::istringstream text(row.text);
        if (row.reads) {
            target.ReadParams(text);
            EXPECT_EQ(target.Thickness, 0.0);
            EXPECT_STREQ(target.Label, "");
            EXPECT_EQ(target.K1c, 4.0);
        } else {
            EXPECT_THROW(target.ReadParams(text), Nasgro3::FormatException);
            EXPECT_EQ(target.Thickness, 9.0);
        }
    }
    // A Kc option outside the three words writes no line and does not read back.
    Nasgro3 odd = ActiveNasgro3();
    odd.Kc_opt = 5;
    std::ostringstream oddText;
    odd.WriteParams(oddText);
    EXPECT_EQ(oddText.str().find("Kc_opt:"), std::string::npos);
    std::istringstream oddIn(oddText.str());
    // Unlike the thickness, the Kc option line is required, so its absence is a format error.
    EXPECT_THROW(Nasgro3().ReadParams(oddIn), Nasgro3::FormatException);
}
