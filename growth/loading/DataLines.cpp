/*
 * Turns column text into rows of text fields, and such rows into a load spectrum, load step pairs
 * or a table of factors. A stream is first cut into lines, the lines are split by delimiter code,
 * and fields stay text until BuildSpectrum, ParseStepRow or FactorRows converts them. Those three
 * take rows, not files, so a caller can inspect the lines or skip a heading in between. Reading
 * depends on the stream's end-of-file flag, which ReadDataLine sets itself and ReadDataLines uses
 * to stop.
 */
#include "growth/loading/DataLines.h"

#include "base/NumberText.h"
#include "growth/loading/LoadSpectrum.h"
#include "records/LoadStepMap.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <istream>

using ZTools::List;
using ZTools::String;
using ZTools::UPair;

namespace DataLines {

void ReadDataLine(std::istream& in, String& line, std::string& buffer)
{
    // Drops an end-of-file flag left by an earlier read, so that afterwards the flag describes
    // this call alone.
    in.clear();
    buffer.clear();
    std::streambuf* source = in.rdbuf();
    if (source == nullptr) {
        line = String();
        return;
    }
    using Traits = std::char_traits<char>;
    for (;;) {
        const Traits::int_type c = source->sbumpc();
        if (Traits::eq_int_type(c, Traits::eof())) {
            // Characters come straight from the stream buffer, which does not touch the stream's
            // state, so the flag must be set by hand; the loop in ReadDataLines ends on it.
            in.setstate(std::ios::eofbit);
            break;
        }
        if (c == '\n')
            break;
        // The character after a CR is only peeked at and is taken only if it is LF: "a\r\nb" and
        // "a\rb" both give "a" and then "b".
        if (c == '\r') {
            if (source->sgetc() == '\n')
                source->sbumpc();
            break;
        }
        buffer.push_back(Traits::to_char_type(c));
    }
    line.Assign(buffer.data(), buffer.size());
}

void ReadDataLine(std::istream& in, String& line)
{
    // The spectrum wizard's buffer lives on from file to file and only grows.
    static std::string buffer;
    ReadDataLine(in, line, buffer);
}

List<String> ReadDataLines(std::istream& in, std::string& buffer)
{
    List<String> lines;
    String line;
    ReadDataLine(in, line, buffer);
    // A line that ran into the end of the input is left to the test below the loop: "a\nb" appends
    // "a" here and "b" there, while "a\n" leaves an empty last line that is dropped.
    while (!in.eof()) {
        lines.Append(line);
        ReadDataLine(in, line, buffer);
    }
    if (!line.IsEmpty())
        lines.Append(line);
    return lines;
}

List<String> ReadDataFile(const String& path, std::string& buffer)
{
    // Binary mode hands the terminators over untranslated; ReadDataLine sorts them out.
    std::ifstream in(path.CStr(), std::ios::binary);
    if (!in.is_open())
        return List<String>();
    return ReadDataLines(in, buffer);
}

List<String> ReadDataFile(const String& path)
{
    static std::string buffer;
    return ReadDataFile(path, buffer);
}

void SplitCommaFields(const String& line, Row& values)
{
    values = line.Split(',');
}

Row SplitCommaFields(const String& line)
{
    return line.Split(',');
}

// A line holds no line feed (it ends the line), so the words between blanks,
// tabs and line feeds are the values between blanks and tabs.
void SplitBlankFields(const String& line, Row& values)
{
    values = line.SplitWhitespace();
}

Row SplitBlankFields(const String& line)
{
    return line.SplitWhitespace();
}

Rows SplitLines(const List<String>& lines, int delimiter, int first)
{
    Rows rows;
    // Row 0 of the result is line `first`, and every code other than COMMAS splits at blanks.
    for (int i = std::max(first, 0); i < lines.Count(); ++i)
        rows.Append(delimiter == COMMAS ? SplitCommaFields(lines[i]) : SplitBlankFields(lines[i]));
    return rows;
}

int DelimiterOf(const String& fileName)
{
    const String extension = fileName.PathExtension();
    return extension == String("csv") || extension == String("CSV") ? COMMAS : BLANKS;
}

bool IsHeaderLine(const String& line)
{
    // One foreign character decides: "1e5, -2.0" is data, "1.0;2.0" counts as a heading because of
    // the semicolon, and an empty line is data.
    for (const char* p = line.CStr(); *p; ++p) {
        if (std::strchr("0123456789+-.eE, \t", *p) == nullptr)
            return true;
    }
    return false;
}

bool BuildSpectrum(const Rows& rows, int first, const SpectrumColumns& columns, ZTools::LoadSpectrum& spectrum)
{
    spectrum = ZTools::LoadSpectrum();
    // The highest chosen position plus one: columns 0, 1 and 3 need four fields, and a count of -1
    // never raises the number.
    const int needed = std::max({columns.max, columns.min, columns.count}) + 1;
    const bool counted = columns.count >= 0;
    for (int i = std::max(first, 0); i < rows.Count(); ++i) {
        const Row& row = rows[i];
        // This has to come before the row is indexed. With no maximum or minimum column every row
        // is skipped, and the result is an empty spectrum and true.
        if (columns.max < 0 || columns.min < 0 || row.Count() < needed)
            continue;
        ZTools::LoadSpectrum::SpectrumItem range;
        range.maxScale = ZTools::LeadingDouble(row[columns.max].CStr());
        range.minScale = ZTools::LeadingDouble(row[columns.min].CStr());
        range.count = counted ? ZTools::LeadingInt(row[columns.count].CStr()) : 1;
        if (counted && range.maxScale == 0.0 && range.minScale == 0.0 && range.count == 0)
            continue;
        if (!spectrum.AppendRange(range))
            return false;
    }
    return true;
}

namespace {

// The digits from p on as a non-negative int; false for no digit or an
// overflow. p is left after the digits.
bool ReadNumber(const char*& p, int& value)
{
    if (*p < '0' || *p > '9')
        return false;
    // The value is at most INT_MAX before each multiplication, so the wider type cannot overflow:
    // 2147483647 passes, 2147483648 fails at its last digit with `value` untouched.
    long long number = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        number = number * 10 + (*p - '0');
        if (number > INT_MAX)
            return false;
    }
    value = static_cast<int>(number);
    return true;
}

} // namespace

bool ParseStepLabel(const String& text, UPair<int>& step)
{
    const String lower = text.Lower();
    // Tested before the digits are read, because ReadNumber accepts no sign.
    if (lower == String("unused") || lower == String("-1") || lower == String("-1:-1")) {
        step = {-1, -1};
        return true;
    }
    const char* p = lower.CStr();
    int number = 0;
    if (!ReadNumber(p, number))
        return false;
    if (*p == '\0') {
        step = {number, -1};
        return true;
    }
    if (*p++ != ':')
        return false;
    // A final sub-step is stored as -1, just as if none were given: "3:Final" and "3" both give
    // (3, -1).
    if (std::strcmp(p, "-1") == 0 || std::strcmp(p, "f") == 0 || std::strcmp(p, "final") == 0) {
        step = {number, -1};
        return true;
    }
    int subStep = 0;
    // Text left after the digits rejects the label, as in "3:2x"; `step` is written only on
    // success.
    if (!ReadNumber(p, subStep) || *p != '\0')
        return false;
    step = {number, subStep};
    return true;
}

bool ParseStepRow(const Row& row, const ZTools::LoadStepMap& map, List<UPair<int>>& steps)
{
    steps.Clear();
    const int stepCount = map.NumLoadSteps();
    for (const String& value : row) {
        UPair<int> step;
        bool fits = ParseStepLabel(value, step);
        // Steps count from 1. With five steps in the map, "5" passes here, while "0" and "6" go to
        // the branch below and fail, since only the unused pair (-1, -1) is accepted there.
        if (fits && step.first >= 1 && step.first <= stepCount) {
            if (step.second != -1) {
                // Both ends of the range are allowed; a sub-step of -1 needs no such check.
                const UPair<int> range = map.SubStepRange(step.first);
                fits = step.second >= range.first && step.second <= range.second;
            }
        } else if (fits) {
            fits = step == UPair<int>{-1, -1};
        }
        if (!fits) {
            steps.Clear();
            return false;
        }
        steps.Append(step);
    }
    // A row without values is no label line, but one holding only unused labels is.
    return steps.Count() > 0;
}

List<List<double>> FactorRows(const Rows& rows, int first, int columns)
{
    List<List<double>> values;
    for (int i = std::max(first, 0); i < rows.Count(); ++i) {
        List<double> row;
        // Fields beyond `columns` are ignored: with three columns, "1.5 2" gives 1.5, 2, 0 and "1
        // 2 3 4" gives 1, 2, 3.
        for (int j = 0; j < columns; ++j)
            row.Append(j < rows[i].Count() ? ZTools::LeadingDouble(rows[i][j].CStr()) : 0.0);
        values.Append(row);
    }
    return values;
}

} // namespace DataLines
