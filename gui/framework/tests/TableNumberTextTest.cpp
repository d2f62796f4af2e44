/*
 * Compares number texts character by character, padding included. One test formats cells by
 * keyword into a caller's buffer, and the other first derives a code from a value and then turns
 * value and code into text.
 */
#include "gui/framework/TableNumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZTools;

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
} // namespace

TEST(CellFormatters, KeywordsAndTexts)
{
    struct Case {
        const char* keyword;
        double value;
        const char* text;
    };
    // WHOLE acts like adding 0.5 and cutting the fraction: -2.7 becomes -2.2 and then "-2". FIXED0
    // rounds the tie 2.5 to the even "2" instead. FLAG gives "1" for whatever does not equal 0,
    // which includes NaN.
    const Case cases[] = {
        {"", 999999.0, "999999.000000"},
        {"", 1000000.0, "1.000000e+06"},
        {"", 0.0, "    0.000000"},
        {"", 1234567.0, "1.234567e+06"},
        {"", 0.0000001, "1.000000e-07"},
        {"", 0.00002, "    0.000020"},
        {"", kNaN, "         nan"},
        {"fixed2", 1.5, "    1.500000"},   // keywords are case-sensitive
        {"FIXED0", 2.5, "2"},
        {"FIXED2", 1.005, "1.00"},
        {"FIXED4", -1.5, "-1.5000"},
        {"FLOAT4", 1234567.0, " 1.235e+06"},
        {"FLAG", -0.5, "1"},
        {"FLAG", kNaN, "1"},
        {"FLAG", 0.0, "0"},
        {"FLAG", -0.0, "0"},
        {"WHOLE", 2.5, "3"},
        {"WHOLE", -2.7, "-2"},
        {"WHOLE", 1e12, "1000000000000"},
        {"WHOLE", kNaN, "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keyword << " " << c.value);
        char buffer[22];
        MakeCellFormatter(String(c.keyword))->Format(c.value, sizeof buffer, buffer);
        EXPECT_STREQ(buffer, c.text);
    }
    // Five bytes hold four characters and the terminator, and the padded text "    1.500000"
    // starts with four blanks.
    char small[5];
    DefaultFormatter().Format(1.5, sizeof small, small);
    EXPECT_STREQ(small, "    ") << "cut to the buffer";
}

TEST(MixedNumberText, DecimalsCodesAndTexts)
{
    struct Case {
        double value;
        int code;
        const char* text;
    };
    // Codes from 3 up stand for code - 3 decimals, so 2.25 needs 5. Code 12 selects the exponent
    // form, for values that six decimals or the plain form do not suit.
    const Case cases[] = {
        {1.5, 4, "1.5"},
        {2.25, 5, "2.25"},
        {0.0, 3, "0"},
        {1e-9, 12, "0.100000E-08"},
        {1e7, 12, "0.100000E+08"},
        {0.05, 5, "0.05"},
        {kNaN, 12, "nan"},
        {-kInf, 12, "-inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const int code = MixedDecimalsCode(c.value, 6);
        EXPECT_EQ(code, c.code);
        EXPECT_STREQ(MixedNumberText(c.value, code, 6), c.text);
    }
    struct Text {
        double value;
        int code;
        const char* text;
    };
    // The mantissa lies between 0.1 and 1 with six digits. 99.99996 would round to 1.000000E+02,
    // so it moves on to 0.100000E+03. A negative number drops the zero before the point.
    const Text texts[] = {
        {99.99996, 12, "0.100000E+03"},
        {-1234.5, 12, "-.123450E+04"},
        {0.0, 12, "0.000000E+00"},
        {1.0, 12, "0.100000E+01"},
        {0.5, 12, "0.500000E+00"},
        {0.05, 12, "0.500000E-01"},
        {kInf, 12, "inf"},
        {1.5, 5, "1.50"},
        {1.5, 0, "1.500000"},   // a code below 3: six decimals
        {1.5, -7, "1.500000"},
        {4.9e-324, 12, "0.494066E-323"},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.value);
        EXPECT_STREQ(MixedNumberText(t.value, t.code, 6), t.text);
    }
}
