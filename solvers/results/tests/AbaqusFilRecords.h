#pragma once
// Builders of ABAQUS .fil text for tests: integer, real and text words,
// records of a key and words, the increment record and the 80-column wrap.

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace ZTools {
namespace AbaqusFilTest {

inline std::string I(long value)
{
    const std::string digits = std::to_string(value);
    char width[3];
    std::snprintf(width, sizeof width, "%2d", static_cast<int>(digits.size()));
    return "I" + std::string(width) + digits;
}

inline std::string D(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%22.15E", value);
    std::string word(text);
    word[word.find('E')] = 'D';
    return "D" + word;
}

inline std::string A(const char* text)
{
    char padded[16];
    std::snprintf(padded, sizeof padded, "%-8s", text);
    return std::string("A") + padded;
}

// A record of the key and the words; its length counts the two header words.
inline std::string Record(int key, std::initializer_list<std::string> words)
{
    std::string text = "*" + I(static_cast<long>(words.size()) + 2) + I(key);
    for (const std::string& word : words)
        text += word;
    return text;
}

// The increment record (key 2000) opening the values of (step, increment).
inline std::string Increment(int step, int increment)
{
    return Record(2000, {D(1.0), D(1.0), D(0.0), D(0.0), D(0.0), I(step), I(increment)});
}

// Records wrapped at 80 columns, as ABAQUS writes them: line ends fall
// inside words and numbers.
inline std::string Wrapped(const std::string& records)
{
    std::string text;
    for (std::size_t at = 0; at < records.size(); at += 80)
        text += records.substr(at, 80) + "\r\n";
    return text;
}

} // namespace AbaqusFilTest
} // namespace ZTools
