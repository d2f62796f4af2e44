#include "solvers/nastran/NastranFileIterator.h"

#include <gtest/gtest.h>

namespace ZTools {
namespace {

struct RealCase {
    const char* text;
    double value;
};

TEST(NastranParseReal, ImplicitAndExplicitExponents)
{
    const RealCase cases[] = {
        {"7.0", 7.0},    {".7E1", 7.0},  {"0.7+1", 7.0}, {".70+1", 7.0},    {"7.E+0", 7.0},
        {"70.-1", 7.0},  {"1.-3", 0.001}, {"-2.5+2", -250.0}, {"+1.5", 1.5}, {"7.", 7.0},
        {"", 0.0},       {"1.0D3", 1000.0}, {"1.0d-3", 0.001}, {"  -4.5", -4.5}, {"1.0E-3", 0.001},
        {"1.0-3", 0.001}, {"12", 12.0},  {"-.5", -0.5},
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(ParseReal(c.text), c.value);
    }
}

TEST(NastranParseReal, StrictFormRefusesText)
{
    const char* bad[] = {"abc", "1.0x", "1.0E", "1.0+", "--1", ".", "+", "1..0", "1.0E+3.5", "1e999", "1 0"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        double value = 0.0;
        EXPECT_FALSE(ParseNastranReal(text, value));
    }
    double value = 0.0;
    EXPECT_TRUE(ParseNastranReal("-1.5-2", value));
    EXPECT_DOUBLE_EQ(value, -0.015);
    int id = 0;
    EXPECT_TRUE(ParseNastranInt("+42", id));
    EXPECT_EQ(id, 42);
    EXPECT_FALSE(ParseNastranInt("1.0", id));
    EXPECT_FALSE(ParseNastranInt("99999999999", id));
    // The lenient form reads what it can of text that is no number.
    EXPECT_DOUBLE_EQ(ParseReal("abc"), 0.0);
}

} // namespace
} // namespace ZTools
