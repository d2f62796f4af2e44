#pragma once
#include "base/String.h"
#include "base/Trivex.h"

#include <cstdint>

namespace ZTools {

/// Exact, compact number text: every 32-bit word becomes five characters
/// '!'..'u' (base 85, most significant first), or "z" when it is zero.
/// Doubles travel as their bit patterns, low word first, so they read back
/// bit for bit. The text has no separators: the reader knows the counts.
namespace Ascii85 {

/// The text of one word.
String EncodeWord(uint32_t word);
/// The low and the high word of the double's bit pattern.
String EncodeDouble(double value);
/// The doubles x, y and z.
String EncodeTrivex(const Trivex& point);
/// The texts of count values, one after the other.
String EncodeInts(int count, const int* values);
String EncodeDoubles(int count, const double* values);
String EncodeTrivexList(int count, const Trivex* points);

/// Reads one word and moves the cursor past it. The characters are not
/// checked; the caller provides enough of them.
uint32_t DecodeWord(const char*& cursor);
/// Reads a double (low word, then high word).
double DecodeDouble(const char*& cursor);
/// Reads x, y and z.
Trivex DecodeTrivex(const char*& cursor);
/// Reads count values into the array.
void DecodeInts(const char*& cursor, int count, int* values);
void DecodeDoubles(const char*& cursor, int count, double* values);
void DecodeTrivexList(const char*& cursor, int count, Trivex* points);

} // namespace Ascii85

} // namespace ZTools
