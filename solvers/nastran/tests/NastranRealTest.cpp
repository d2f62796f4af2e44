/*
 * Checks the real and integer field parsers by hand-written tables first and then by random texts
 * with std::from_chars as the reference. RandomReal writes one number in a NASTRAN spelling and in
 * a C spelling, ReferenceValue reads the C one, and the parser must agree both on acceptance and
 * on the bits of the result. The last test sends the same random spellings through
 * BulkDataIterator as whole decks, so that cutting a card into fields is covered along with the
 * conversion.
 */
#include "solvers/nastran/NastranFileIterator.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace ZTools {
namespace {

struct RealCase {
    const char* text;
    double value;
};

TEST(NastranParseReal, ImplicitAndExplicitExponents)
{
    // A sign after the mantissa starts an exponent even without a letter: "70.-1" is 70 times 10
    // to the -1, so 7.0. Empty text reads as 0.0.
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
    // An exponent mark with no digits after it is refused, as are a blank between digits and a
    // value past the range of double such as "1e999".
    const char* bad[] = {"abc", "1.0x", "1.0E", "1.0+", "--1", ".", "+", "1..0", "1.0E+3.5", "1e999", "1 0"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        double value = 0.0;
        EXPECT_FALSE(ParseNastranReal(text, value));
    }
    double value = 0.0;
    // The first minus belongs to the mantissa and the second starts the exponent, which gives
    // -1.5e-2.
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

// A NASTRAN real in one of its written forms and the same number in the C
// form, which from_chars reads as the reference.
struct RealText {
    std::string nastran;
    std::string c;
};

std::string Digits(std::mt19937& random, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>('0' + random() % 10);
    return text;
}

// Short and long mantissas (the long ones past what a double holds exactly),
// every sign and exponent form, exponents near and past the range of double.
RealText RandomReal(std::mt19937& random, int mostCharacters)
{
    for (;;) {
        RealText real;
        // A plus goes into the NASTRAN text alone, because from_chars accepts no leading plus.
        const unsigned sign = random() % 3;
        if (sign == 1)
            real.nastran += '+';
        if (sign == 2) {
            real.nastran += '-';
            real.c += '-';
        }
        // About one draw in four allows up to 21 digits, the others at most 5. Either count may be
        // 0.
        const int wholeDigits = static_cast<int>(random() % (random() % 4 == 0 ? 22 : 6));
        const int fractionDigits = static_cast<int>(random() % (random() % 4 == 0 ? 22 : 6));
        const std::string mantissa = Digits(random, wholeDigits);
        std::string fraction = Digits(random, fractionDigits);
        // A mantissa needs at least one digit, so with both parts empty the number becomes ".5".
        if (mantissa.empty() && fraction.empty())
            fraction = "5";
        std::string number = mantissa;
        if (!fraction.empty() || random() % 2 == 0)
            number += "." + fraction;
        real.nastran += number;
        real.c += number;
        // Form 0 has no exponent, forms 1 to 4 use a letter, and form 5 has the sign alone. With
        // mantissa "1.5", a minus and magnitude 3, form 5 gives "1.5-3" against "1.5e-3" in the C
        // text.
        const unsigned exponentForm = random() % 6;
        if (exponentForm > 0) {
            const char* const letters[] = {"", "E", "e", "D", "d", ""};
            const int magnitude = static_cast<int>(random() % (random() % 8 == 0 ? 400 : 30));
            const bool negative = random() % 2 == 0;
            // Without a letter the exponent's sign is what marks it.
            const bool withSign = exponentForm == 5 || random() % 2 == 0;
            real.nastran += letters[exponentForm];
            if (withSign)
                real.nastran += negative ? '-' : '+';
            // The NASTRAN text has no minus here while the C text would get one, so the two would
            // be different numbers. The whole draw is dropped and a new one started.
            if (!withSign && negative)
                continue;
            real.nastran += std::to_string(magnitude);
            real.c += 'e' + std::string(negative ? "-" : "") + std::to_string(magnitude);
        }
        // The limit counts the NASTRAN text only, since that is what has to fit a field. A text
        // that is too long is redrawn, not cut.
        if (static_cast<int>(real.nastran.size()) <= mostCharacters)
            return real;
    }
}

// The reference reading: false where the C form is no double in range.
bool ReferenceValue(const std::string& text, double& value)
{
    // from_chars stops quietly at the first character it can't use, so the end pointer must be
    // checked as well as the error code.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

TEST(NastranParseReal, EveryFormMatchesTheCReadingBitForBit)
{
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) {
        // The longest text RandomReal can build has 49 characters, so a limit of 60 rejects
        // nothing.
        const RealText real = RandomReal(random, 60);
        SCOPED_TRACE(real.nastran);
        double expected = 0.0;
        const bool expectedOk = ReferenceValue(real.c, expected);
        double value = 0.0;
        ASSERT_EQ(ParseNastranReal(real.nastran.c_str(), value), expectedOk);
        if (expectedOk) {
            // Comparing bits allows no rounding difference, unlike EXPECT_DOUBLE_EQ, and tells
            // -0.0 from 0.0.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected));
        }
    }
}

TEST(NastranParseReal, IntegersMatchTheCReadingExactly)
{
    const char* edges[] = {"0", "-0", "+0", "2147483647", "-2147483648", "2147483648", "-2147483649",
                           "0000000000012", "+-1", "-", "+", "", "1 ", "999999999", "1000000000"};
    std::vector<std::string> texts(std::begin(edges), std::end(edges));
    std::mt19937 random(11);
    for (int i = 0; i < 100000; ++i) {
        const char* const signs[] = {"", "+", "-"};
        texts.push_back(signs[random() % 3] + Digits(random, 1 + static_cast<int>(random() % 12)));
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // The plus is skipped for from_chars, but not before a minus: "+-1" would otherwise be
        // read as -1 by the reference instead of refused.
        const std::size_t skip = text.size() > 1 && text[0] == '+' && text[1] != '-' ? 1 : 0;
        int expected = 0;
        const auto result = std::from_chars(text.data() + skip, text.data() + text.size(), expected);
        const bool expectedOk =
            !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
        int value = 0;
        ASSERT_EQ(ParseNastranInt(text.c_str(), value), expectedOk);
        if (expectedOk) {
            ASSERT_EQ(value, expected);
        }
    }
}

// The same reals written as grid coordinates in each field format, names in
// any case: the reader cuts every field and converts it as the text alone
// converts.
TEST(NastranParseReal, GridCoordinatesOfEveryFieldFormatReadBack)
{
    std::mt19937 random(5);
    // Width 0 stands for comma-separated fields, 8 for small fields and 16 for large ones.
    for (const int width : {0, 8, 16}) {
        SCOPED_TRACE(width);
        std::string deck;
        std::vector<double> expected;
        const char* const names[] = {"GRID", "grid", "Grid", "gRiD"};
        for (int card = 0; card < 3000; ++card) {
            std::string name = names[random() % 4];
            std::string line;
            if (width == 0) {
                line = name + ",1,0";
            } else {
                name += width == 16 ? "*" : "";
                // The name is padded to the full 8 columns, star included, so that the fields
                // after it start in their columns.
                name.resize(8, ' ');
                line = name + std::string(width - 1, ' ') + "1" + std::string(width, ' ');
            }
            for (int axis = 0; axis < 3; ++axis) {
                // Seven characters in a small field keep a blank before the next.
                RealText real = RandomReal(random, width == 0 ? 30 : width - 1);
                double value = 0.0;
                // Numbers out of double's range are redrawn, because the read-back below requires
                // every coordinate to parse.
                while (!ReferenceValue(real.c, value))
                    real = RandomReal(random, width == 0 ? 30 : width - 1);
                expected.push_back(value);
                // A large-field line holds four fields after the name. The id, the blank field and
                // two coordinates fill it, so the third coordinate goes to a continuation line
                // that starts with a star.
                if (width == 0)
                    line += "," + real.nastran;
                else if (width == 16 && axis == 2)
                    line += "\n*       " + std::string(width - real.nastran.size(), ' ') + real.nastran;
                else
                    line += std::string(width - real.nastran.size(), ' ') + real.nastran;
            }
            deck += line + "\n";
        }
        std::istringstream in(deck);
        BulkDataIterator cards(in, "grids.bdf");
        String name;
        // Runs on across cards, in step with the order in which the coordinates were stored.
        std::size_t next = 0;
        for (cards.ReadCard(); cards.More(); cards.ReadCard()) {
            ASSERT_STREQ(cards.BaseCardName(name), "GRID");
            const List<String>& fields = cards.Fields(-1);
            // Field 0 is the id, field 1 the blank one and fields 2 to 4 the coordinates.
            ASSERT_GE(fields.Count(), 5);
            int id = 0;
            ASSERT_TRUE(ParseNastranInt(fields[0], id));
            ASSERT_EQ(id, 1);
            for (int axis = 0; axis < 3; ++axis, ++next) {
                SCOPED_TRACE(fields[2 + axis].CStr());
                double value = 0.0;
                ASSERT_TRUE(ParseNastranReal(fields[2 + axis], value));
                ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected[next]));
            }
        }
        // Without this check a reader that stopped early would pass, as the loop compares only the
        // cards it is given.
        EXPECT_EQ(next, expected.size());
    }
}

} // namespace
} // namespace ZTools
