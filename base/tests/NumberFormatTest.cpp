/*
 * Pins down the exact text that numbers get in fixed and exponent form. A format is chosen from a
 * value, the wanted digits and the width available, and the formats of several values can be
 * merged so that a whole column shares one. The fixed and exponent functions take their decimals
 * from the caller instead, and fill the width with # when the text does not fit.
 */
#include "base/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZTools;

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
} // namespace

TEST(NumberFormat, SignificantDigits)
{
    struct Case {
        double x;
        int digits;
        int width;
        const char* text;
    };
    // The fixed form is kept as long as it fits: "1234567890." has 11 characters, so it stands at
    // width 11 and turns into 1.23e+9 at width 10. Rounding may add a place, as 99.96 with three
    // digits becomes "100.". NaN and Inf ignore the width, and Inf is written without its sign.
    const Case cases[] = {
        {3.14159, 5, 11, "3.1416"},
        {-0.00123456, 3, 11, "-0.00123"},
        {123456789.0, 5, 11, "123456789."},
        {1.5e12, 3, 11, "1.50e+12"},
        {1234567890.0, 3, 11, "1234567890."},
        {1234567890.0, 3, 10, "1.23e+9"},
        {0.5, 2, 11, "0.50"},
        {99.96, 3, 11, "100."},
        {-2.5e-20, 2, 11, "-2.5e-20"},
        {0.0, 3, 11, "0.00"},
        {kNaN, 5, 1, "NaN"},
        {-kInf, 5, 11, "Inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(formatSignificant(c.x, c.digits, c.width), c.text);
    }
}

TEST(NumberFormat, SignificantDigitsWithExponentDigits)
{
    // The third argument is the least number of exponent digits: with 2, the exponent 9 becomes
    // 09, and with 3, 20 becomes 020.
    EXPECT_STREQ(formatSignificant(1.5e12, 3, 2, 11), "1.50e+12");
    EXPECT_STREQ(formatSignificant(1234567890.0, 3, 2, 10), "1.23e+09");
    EXPECT_STREQ(formatSignificant(-2.5e-20, 2, 3, 11), "-2.5e-020");
    // The fixed form has no exponent to widen.
    EXPECT_STREQ(formatSignificant(3.14159, 5, 2, 11), "3.1416");
}

TEST(NumberFormat, FixedForm)
{
    struct Case {
        double x;
        int decimals;
        int width;
        const char* text;
    };
    // -12.50 needs six characters, so width 4 gives four # and width 0 an empty text. Ties round
    // away from zero: 0.125 gives 0.13 and 2.5 gives "3.", with the point kept even without
    // decimals.
    const Case cases[] = {
        {-12.5, 2, 4, "####"},
        {-12.5, 2, 6, "-12.50"},
        {0.05, 2, 11, "0.05"},
        {0.0, 3, 11, "0.000"},
        {0.125, 2, 11, "0.13"},
        {2.5, 0, 11, "3."},
        {0.0004, 2, 11, "0.00"},
        {0.3, 0, 11, "0."},
        {1e300, 2, 11, "###########"},
        {5.0, 1, 0, ""},
        {kInf, 2, 1, "Inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(FormatFixed(c.x, c.decimals, c.width), c.text);
    }
}

TEST(NumberFormat, ExponentForm)
{
    struct Case {
        double x;
        int decimals;
        int expDigits;
        int width;
        const char* text;
    };
    // 9.996 rounds to 10.00, which must be shifted to 1.00 with the exponent raised by one. The
    // exponent digits are a minimum, so 1e-310 keeps all three. The last case needs ten characters
    // and has nine.
    const Case cases[] = {
        {9.996, 2, 2, 20, "1.00e+01"},
        {-1.5e-7, 1, 1, 20, "-1.5e-7"},
        {1.5e-7, 1, 3, 20, "1.5e-007"},
        {123456.0, 0, 1, 20, "1.e+5"},
        {1.0, 2, 2, 20, "1.00e+00"},
        {0.0, 2, 1, 20, "0.00e+0"},
        {1e-310, 2, 1, 20, "1.00e-310"},
        {-1.0e10, 3, 2, 9, "#########"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(FormatExponent(c.x, c.decimals, c.expDigits, c.width), c.text);
    }
}

TEST(NumberFormat, ColumnSharesOneFormat)
{
    // Five digits of 0.001 take seven decimals, and 1000 with seven decimals needs 12 characters,
    // one more than the width. The whole column therefore goes to exponent form, with 5 - 1 = 4
    // decimals.
    List<double> values = {0.001, 1000.0};
    NumberFormat format = NumberFormat::ForList(values, 5, 11);
    EXPECT_FALSE(format.fixed);
    EXPECT_EQ(format.decimals, 4);
    EXPECT_EQ(format.expDigits, 1);
    List<String> texts = FormatSignificantList(values, 5, 11);
    ASSERT_EQ(texts.Count(), 2);
    EXPECT_STREQ(texts[0], "1.0000e-3");
    EXPECT_STREQ(texts[1], "1.0000e+3");

    // 1.5 needs three decimals for four digits and -20.25 only two; the larger count is used for
    // all.
    List<String> aligned = FormatSignificantList({1.5, -20.25, 0.0}, 4, 11);
    ASSERT_EQ(aligned.Count(), 3);
    EXPECT_STREQ(aligned[0], "1.500");
    EXPECT_STREQ(aligned[1], "-20.250");
    EXPECT_STREQ(aligned[2], "0.000");

    List<String> zeros = FormatSignificantList({0.0, 0.0}, 3, 11);
    EXPECT_STREQ(zeros[0], "0.000");
    EXPECT_EQ(FormatSignificantList(List<double>(), 3, 11).Count(), 0);
}

TEST(NumberFormat, MergeRules)
{
    NumberFormat fixed = NumberFormat::ForValue(12.5, 3, 11);
    NumberFormat exponent = NumberFormat::ForValue(1.5e12, 3, 11);
    EXPECT_TRUE(fixed.fixed);
    EXPECT_FALSE(exponent.fixed);
    // Exponent form wins in either order, since the value that needs it would not fit the fixed
    // form.
    EXPECT_EQ(NumberFormat::Merge(fixed, exponent, 11), exponent);
    EXPECT_EQ(NumberFormat::Merge(exponent, fixed, 11), exponent);
    EXPECT_EQ(NumberFormat::Merge(fixed, fixed, 11), fixed);
    NumberFormat small = NumberFormat::ForValue(2e-30, 2, 11);
    // Three digits need two decimals and two digits need one; the merged format keeps the larger
    // number.
    NumberFormat both = NumberFormat::Merge(exponent, small, 11);
    EXPECT_FALSE(both.fixed);
    EXPECT_EQ(both.decimals, 2);
    EXPECT_EQ(both.expDigits, 2);

    // A value that is not finite counts as fixed, and a flag of its own marks it.
    NumberFormat nonFinite = NumberFormat::ForValue(kNaN, 3, 11);
    EXPECT_TRUE(nonFinite.fixed);
    EXPECT_TRUE(nonFinite.nonFinite);
    EXPECT_STREQ(FormatNumber(kNaN, nonFinite, 11), "NaN");
}

TEST(NumberFormat, ListForms)
{
    // Decimals are given here, not derived from the values, so each element is rounded to one
    // place.
    List<double> values = {1.26, -3.0};
    List<String> fixed = FormatFixedList(values, 1, 11);
    List<String> exponent = FormatExponentList(values, 1, 2, 11);
    ASSERT_EQ(fixed.Count(), 2);
    EXPECT_STREQ(fixed[0], "1.3");
    EXPECT_STREQ(fixed[1], "-3.0");
    EXPECT_STREQ(exponent[0], "1.3e+00");
    EXPECT_STREQ(exponent[1], "-3.0e+00");
}
