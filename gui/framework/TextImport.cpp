/*
 * Turns a text file into table cells in stages: lines are read from a stream, rows are cut out
 * between two markers and split into fields, and chosen columns are then picked from those rows.
 * Each stage takes the previous one's result and keeps no state. The stages share one convention:
 * "-" stands for a missing value, written by the splitters when a flag is given and turned into an
 * empty string by PickTextColumns.
 */
#include "gui/framework/TextImport.h"

#include "base/FileIterator.h"

#include <cstring>
#include <fstream>
#include <string>

using ZTools::List;
using ZTools::String;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

/// Whether the line begins with the marker (a shorter line never does).
bool BeginsWith(const String& line, const String& marker)
{
    // An empty marker would match every line, so ParseTextRows tests the marker's length before it
    // calls this.
    return line.Length() >= marker.Length() && std::strncmp(line.CStr(), marker.CStr(), marker.Length()) == 0;
}

} // namespace

List<String> ReadTextLines(std::istream& in, const String& name)
{
    List<String> lines;
    ZTools::FileIterator lineReader(in, name);
    // Next skips the lines without a field, that is the blank ones.
    for (lineReader.Next(); lineReader.More(); lineReader.Next())
        lines.Append(String(lineReader.Line()));
    return lines;
}

List<String> ReadTextFileLines(const String& path)
{
    std::ifstream in(path.CStr(), std::ios::binary);
    if (!in)
        return List<String>();
    return ReadTextLines(in, path);
}

TextRow SplitBlankFields(const String& line, const String& missingFlag)
{
    TextRow fields;
    const char* text = line.CStr();
    const int length = line.Length();
    for (int i = 0; i < length;) {
        while (i < length && IsBlank(text[i]))
            ++i;
        const int start = i;
        while (i < length && !IsBlank(text[i]))
            ++i;
        // Trailing blanks leave i equal to start, so "a b " gives two fields and no empty third.
        if (i > start)
            fields.Append(String(std::string(text + start, static_cast<std::size_t>(i - start)).c_str()));
    }
    if (missingFlag.Length() > 0) {
        for (String& field : fields) {
            if (field == missingFlag)
                field = String("-");
        }
    }
    return fields;
}

TextRow SplitCommaFields(const String& line, const String& missingFlag)
{
    TextRow fields;
    const char* text = line.CStr();
    const int length = line.Length();
    int start = 0;
    // Running to i == length treats the line's end as a last comma. For "a,,b" the cuts fall at 1,
    // 2 and 4, giving "a", "" and "b"; an empty line gives one empty field.
    for (int i = 0; i <= length; ++i) {
        if (i < length && text[i] != ',')
            continue;
        int first = start, last = i;
        while (first < last && IsBlank(text[first]))
            ++first;
        while (last > first && IsBlank(text[last - 1]))
            --last;
        String field(std::string(text + first, static_cast<std::size_t>(last - first)).c_str());
        if (missingFlag.Length() > 0 && (field.Length() == 0 || field == missingFlag))
            field = String("-");
        fields.Append(field);
        start = i + 1;
    }
    return fields;
}

TextRows ParseTextRows(const List<String>& lines, int delimiter, const String& startMarker, const String& endMarker,
                       const String& missingFlag)
{
    TextRows rows;
    int first = 0;
    if (startMarker.Length() > 0) {
        // Stays at the count when no line matches, so the row loop below does not run.
        first = lines.Count();
        for (int i = 0; i < lines.Count(); ++i) {
            if (BeginsWith(lines[i], startMarker)) {
                first = i + 1;
                break;
            }
        }
    }
    for (int i = first; i < lines.Count(); ++i) {
        const String& line = lines[i];
        // A line equal to the marker ends the data too. The search starts after the start marker,
        // so an end marker above it has no effect.
        if (endMarker.Length() > 0 && BeginsWith(line, endMarker))
            break;
        rows.Append(delimiter == 1 ? SplitCommaFields(line, missingFlag) : SplitBlankFields(line, missingFlag));
    }
    return rows;
}

TextRows PickTextColumns(const TextRows& rows, const List<int>& columns)
{
    TextRows out;
    for (const TextRow& row : rows) {
        TextRow picked;
        for (const int column : columns) {
            // The range tests come first so that row[column] is read only for an existing field.
            // Row {"4", "-"} with columns {1, -1, 0} gives "", "" and "4".
            if (column < 0 || column >= row.Count() || row[column] == "-")
                picked.Append(String());
            else
                picked.Append(row[column]);
        }
        out.Append(picked);
    }
    return out;
}
