/*
 * Gives block readers their shared steps: cutting the leading fields out of a line in place,
 * testing them for whole numbers, parsing the format line, and ending a block at a line that is no
 * record. The views handed back point into the line's own text and hold only as long as it does. A
 * format with too few fields throws, while a line that is no record brings a warning and is pushed
 * back.
 */
#include "solvers/ansys/AnsysBlockReading.h"

#include "femodel/FemWarning.h"

namespace ZTools {

namespace {

bool IsFieldBreak(char c)
{
    return c == ' ' || c == '\t' || c == ',';
}

// The run of field characters at the text, after the breaks before it.
std::string_view NextRun(const char*& text)
{
    // Breaks are skipped as a run, so "1,,2" gives 1 and 2 with no empty field between them.
    while (IsFieldBreak(*text))
        ++text;
    const char* start = text;
    while (*text && !IsFieldBreak(*text))
        ++text;
    return std::string_view(start, static_cast<std::size_t>(text - start));
}

} // namespace

LeadingFields LeadingFieldsOf(const char* line)
{
    LeadingFields fields;
    fields.first = NextRun(line);
    // NextRun has moved the pointer past the first run; at the end of the line it stays on the
    // terminator and gives an empty view.
    fields.second = NextRun(line);
    return fields;
}

std::string_view FirstFieldOf(const char* line)
{
    return NextRun(line);
}

bool IsWholeNumber(std::string_view text)
{
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        text.remove_prefix(1);
    if (text.empty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

bool IsRunOfWholeNumbers(std::string_view text)
{
    if (text.empty())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A sign needs a digit right after it: "15-100" passes, "15-" and "1--2" do not.
        if (c == '-' || c == '+') {
            if (i + 1 == text.size() || text[i + 1] < '0' || text[i + 1] > '9')
                return false;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

void ThrowShortRecord(const String& line, const String& fileName, int lineNumber)
{
    throw FileIterator::NumValuesExc(line, fileName, lineNumber);
}

void ThrowShortRecord(AnsysFileStack& input)
{
    AnsysFileIterator& top = input.Top();
    ThrowShortRecord(String(top.Line()), top.Name(), top.LineNumber());
}

bool ReadBlockFormat(AnsysFileStack& input, int minFields, AnsysBlockFormat& format)
{
    input.Advance();
    if (input.Empty())
        return false;
    format = AnsysBlockFormat::Parse(input.Line());
    if (format.FieldCount() < minFields)
        ThrowShortRecord(input);
    return true;
}

bool StartsWithWholeNumber(AnsysFileStack& input)
{
    return !input.Empty() && IsWholeNumber(FirstFieldOf(input.Line()));
}

bool IsBlockRecord(AnsysFileStack& input, const char* blockName)
{
    return IsBlockRecord(input, blockName, StartsWithWholeNumber(input));
}

bool IsBlockRecord(AnsysFileStack& input, const char* blockName, bool startsWithWholeNumber)
{
    if (startsWithWholeNumber)
        return true;
    AnsysFileIterator& top = input.Top();
    FemWarning("%s, line %d: %s ends without its terminator before: %s", top.Name().CStr(), top.LineNumber(),
               blockName, top.Line());
    input.PushBack();
    return false;
}

} // namespace ZTools
