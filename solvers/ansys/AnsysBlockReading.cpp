#include "solvers/ansys/AnsysBlockReading.h"

#include "femodel/FemWarning.h"

namespace ZTools {

namespace {

bool IsWholeNumber(const char* text)
{
    if (*text == '-' || *text == '+')
        ++text;
    if (!*text)
        return false;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9')
            return false;
    }
    return true;
}

} // namespace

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
    return input.FieldCount() > 0 && IsWholeNumber(input.Field(0));
}

bool IsBlockRecord(AnsysFileStack& input, const char* blockName)
{
    if (StartsWithWholeNumber(input))
        return true;
    AnsysFileIterator& top = input.Top();
    FemWarning("%s, line %d: %s ends without its terminator before: %s", top.Name().CStr(), top.LineNumber(),
               blockName, top.Line());
    input.PushBack();
    return false;
}

} // namespace ZTools
