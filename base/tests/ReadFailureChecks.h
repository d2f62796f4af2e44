#pragma once
#include "base/ExceptBase.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

// A reader of outside input is all or nothing: a record it fills must be left
// exactly as it was when the read fails part way. The checks compare records
// by the text their writer gives, which holds everything the file keeps.

/// The first `count` lines of the text, each with its line end.
inline std::string FirstLines(const std::string& text, int count)
{
    std::size_t end = 0;
    for (int i = 0; i < count && end < text.size(); ++i) {
        const std::size_t lineEnd = text.find('\n', end);
        end = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
    }
    return text.substr(0, end);
}

/// The number of lines of the text (a last line without line end counts).
inline int LineCount(const std::string& text)
{
    int count = 0;
    for (char c : text)
        count += c == '\n' ? 1 : 0;
    return count + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

/// The record's text as its writer gives it.
template <class Record>
std::string WrittenText(const Record& record)
{
    std::ostringstream out;
    record.Write(out);
    return out.str();
}

/// Fills a record from `good`, then reads into it every shorter line prefix of
/// `good` and of `other` (a second good text whose values differ, so that a
/// field set early by a failing read shows); every read that throws must leave
/// the record's written text as it was. At least one prefix must be refused.
/// read(record, text) reads the text the way the program does; write(record)
/// gives the text compared.
template <class Record, class Read, class Write>
void ExpectFailedReadsLeaveRecord(const std::string& good, const std::string& other, Read read, Write write)
{
    std::vector<std::string> inputs;
    for (const std::string* text : {&good, &other}) {
        for (int count = 0; count < LineCount(*text); ++count)
            inputs.push_back(FirstLines(*text, count));
    }
    int refused = 0;
    for (const std::string& input : inputs) {
        Record record;
        read(record, good);
        const std::string before = write(record);
        try {
            read(record, input);
        } catch (const ZTools::ExceptBase&) {
            ++refused;
            EXPECT_EQ(write(record), before) << "after the refused input:\n" << input;
        }
    }
    EXPECT_GT(refused, 0);
}

/// The same with the record's own Write(std::ostream&).
template <class Record, class Read>
void ExpectFailedReadsLeaveRecord(const std::string& good, const std::string& other, Read read)
{
    ExpectFailedReadsLeaveRecord<Record>(good, other, read, WrittenText<Record>);
}
