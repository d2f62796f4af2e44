/*
 * Converts 32-bit words, doubles, vectors and arrays of them to Ascii85 text and back. Everything
 * is built on one word encoder and one word decoder; a double is two words, low half first, and a
 * vector is its x, y and z. The text carries no types or counts, so a reader must ask for the same
 * items in the order they were written, passing on the cursor that each call advances.
 */
#include "base/Ascii85.h"

#include <bit>
#include <string>

namespace ZTools::Ascii85 {

namespace {

void AppendAscii85Word(std::string& text, uint32_t word)
{
    // Digits run from '!' to 'u', so 'z' cannot be mistaken for one.
    if (word == 0) {
        text += 'z';
        return;
    }
    char digits[5];
    // Remainders come lowest digit first, so the array is filled from the end: 100 is 1 * 85 + 15
    // and gives !!!"0. Five digits are enough because 85^5 exceeds 2^32.
    for (int k = 4; k >= 0; --k) {
        digits[k] = static_cast<char>(word % 85 + 33);
        word /= 85;
    }
    text.append(digits, 5);
}

void AppendAscii85Double(std::string& text, double value)
{
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    AppendAscii85Word(text, static_cast<uint32_t>(bits));
    AppendAscii85Word(text, static_cast<uint32_t>(bits >> 32));
}

} // namespace

String EncodeWord(uint32_t word)
{
    std::string text;
    AppendAscii85Word(text, word);
    return String(text.c_str());
}

String EncodeDouble(double value)
{
    std::string text;
    AppendAscii85Double(text, value);
    return String(text.c_str());
}

String EncodeTrivex(const Trivex& point)
{
    std::string text;
    AppendAscii85Double(text, point.x);
    AppendAscii85Double(text, point.y);
    AppendAscii85Double(text, point.z);
    return String(text.c_str());
}

String EncodeInts(int count, const int* values)
{
    std::string text;
    // Negative values wrap to unsigned, so -1 is written as 4294967295, and the cast in DecodeInts
    // restores it.
    for (int i = 0; i < count; ++i)
        AppendAscii85Word(text, static_cast<uint32_t>(values[i]));
    return String(text.c_str());
}

String EncodeDoubles(int count, const double* values)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        AppendAscii85Double(text, values[i]);
    return String(text.c_str());
}

String EncodeTrivexList(int count, const Trivex* points)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        AppendAscii85Double(text, points[i].x);
        AppendAscii85Double(text, points[i].y);
        AppendAscii85Double(text, points[i].z);
    }
    return String(text.c_str());
}

uint32_t DecodeWord(const char*& cursor)
{
    if (*cursor == 'z') {
        ++cursor;
        return 0;
    }
    // A text cut short ends at its terminator: the missing digits count as
    // zero and the cursor stays on the terminator instead of running past it.
    uint32_t word = 0;
    for (int k = 0; k < 5; ++k) {
        uint32_t digit = 0;
        if (*cursor != '\0')
            digit = static_cast<uint32_t>(static_cast<unsigned char>(*cursor++)) - 33u;
        // The highest digit comes first, so each step shifts the earlier ones up by 85: !!!"0
        // gives 1 * 85 + 15 = 100.
        word = word * 85u + digit;
    }
    return word;
}

double DecodeDouble(const char*& cursor)
{
    // Two statements fix the reading order; within a single expression the two calls could run in
    // either order and swap the halves.
    const uint64_t low = DecodeWord(cursor);
    const uint64_t high = DecodeWord(cursor);
    return std::bit_cast<double>(low | (high << 32));
}

Trivex DecodeTrivex(const char*& cursor)
{
    Trivex point;
    point.x = DecodeDouble(cursor);
    point.y = DecodeDouble(cursor);
    point.z = DecodeDouble(cursor);
    return point;
}

void DecodeInts(const char*& cursor, int count, int* values)
{
    for (int i = 0; i < count; ++i)
        values[i] = static_cast<int>(DecodeWord(cursor));
}

void DecodeDoubles(const char*& cursor, int count, double* values)
{
    for (int i = 0; i < count; ++i)
        values[i] = DecodeDouble(cursor);
}

void DecodeTrivexList(const char*& cursor, int count, Trivex* points)
{
    for (int i = 0; i < count; ++i)
        points[i] = DecodeTrivex(cursor);
}

} // namespace ZTools::Ascii85
