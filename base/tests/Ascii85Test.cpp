/*
 * Checks the Ascii85 text form of words, doubles, ints and points, mostly by encoding, decoding
 * and comparing. The decoders take a cursor by reference and advance it past what they read, so
 * many tests also check where it stops. That matters because the encoding has no fixed length: a
 * zero word takes one character, the other words tested take five.
 */
#include "base/Ascii85.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

using namespace ZTools;

TEST(Ascii85, Words)
{
    // Digits are base 85, most significant first, counted from '!': 85 is 0, 0, 0, 1, 0 and so
    // reads !!!"!.
    const std::pair<uint32_t, const char*> cases[] = {
        {0u, "z"},
        {1u, "!!!!\""},
        {85u, "!!!\"!"},
        {0xffffffffu, "s8W-!"},
        {0x3ff00000u, "5O\\XQ"},
    };
    for (const auto& [word, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_STREQ(Ascii85::EncodeWord(word), text);
        const char* cursor = text;
        EXPECT_EQ(Ascii85::DecodeWord(cursor), word);
        EXPECT_EQ(cursor, text + std::strlen(text));
    }
}

TEST(Ascii85, DoublesAreLowWordThenHighWord)
{
    // Both 32-bit halves of 0.0 are zero, hence two z. For 1.0 only the low half is zero, so its z
    // comes first.
    EXPECT_STREQ(Ascii85::EncodeDouble(0.0), "zz");
    EXPECT_EQ(std::string(Ascii85::EncodeDouble(1.0)), "z" + std::string(Ascii85::EncodeWord(0x3ff00000u)));
}

TEST(Ascii85, EveryDoubleReadsBackBitForBit)
{
    // Includes values that == can't verify: -0.0 equals 0.0 and a NaN differs from itself. The
    // comparisons therefore use the bit patterns, which also cover NaN payloads.
    const double values[] = {
        0.0,
        -0.0,
        1.0,
        -1.5,
        0.1,
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
        std::bit_cast<double>(uint64_t(0xfff8000000000123)),
        std::bit_cast<double>(uint64_t(0x7ff0000000000001)),
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::max(),
    };
    const int count = static_cast<int>(std::size(values));
    String text = Ascii85::EncodeDoubles(count, values);
    double back[std::size(values)] = {};
    const char* cursor = text;
    Ascii85::DecodeDoubles(cursor, count, back);
    // Reaching the terminator shows that the decoder consumed exactly what the encoder wrote.
    EXPECT_EQ(*cursor, '\0');
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::bit_cast<uint64_t>(back[i]), std::bit_cast<uint64_t>(values[i]));
        // The named String keeps the text alive while `at` walks through it.
        const String single = Ascii85::EncodeDouble(values[i]);
        const char* at = single;
        EXPECT_EQ(std::bit_cast<uint64_t>(Ascii85::DecodeDouble(at)), std::bit_cast<uint64_t>(values[i]));
        EXPECT_EQ(*at, '\0');
    }
}

TEST(Ascii85, IntsAndPoints)
{
    const int ints[] = {0, -1, 7, INT_MIN, INT_MAX};
    String intText = Ascii85::EncodeInts(5, ints);
    int intsBack[5] = {};
    const char* cursor = intText;
    Ascii85::DecodeInts(cursor, 5, intsBack);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(intsBack[i], ints[i]);

    const Trivex points[] = {{1.0, -2.0, 0.0}, {0.5, 1e300, -0.0}};
    String text = Ascii85::EncodeTrivexList(2, points);
    // A list must be the plain concatenation of its points, each x, y, z, with no count or
    // separator.
    std::string expected;
    for (const Trivex& p : points) {
        std::string point;
        for (double v : {p.x, p.y, p.z})
            point += static_cast<const char*>(Ascii85::EncodeDouble(v));
        EXPECT_STREQ(Ascii85::EncodeTrivex(p), point.c_str());
        expected += point;
    }
    EXPECT_EQ(std::string(text), expected);
    Trivex back[2];
    cursor = text;
    Ascii85::DecodeTrivexList(cursor, 2, back);
    EXPECT_EQ(*cursor, '\0');
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(std::bit_cast<uint64_t>(back[i].x), std::bit_cast<uint64_t>(points[i].x));
        EXPECT_EQ(std::bit_cast<uint64_t>(back[i].y), std::bit_cast<uint64_t>(points[i].y));
        EXPECT_EQ(std::bit_cast<uint64_t>(back[i].z), std::bit_cast<uint64_t>(points[i].z));
    }
    const String pointText = Ascii85::EncodeTrivex(points[1]);
    cursor = pointText;
    Trivex one = Ascii85::DecodeTrivex(cursor);
    EXPECT_EQ(one.y, 1e300);
}

TEST(Ascii85, TextCutShortStopsAtItsEnd)
{
    // Two characters of a five-character word: the cursor must stop on the terminator and not run
    // past it. The decoded value is left unchecked.
    const char* text = "s8";
    const char* cursor = text;
    Ascii85::DecodeWord(cursor);
    EXPECT_EQ(cursor, text + 2);
}
