/*
 * Splits the fields of a keyword line into names and values and keeps those the caller has
 * declared. Abbreviated names are expanded through the reserved words before the declared ones are
 * searched, so a name declared in a short form would not be found. Each parse replaces the results
 * of the one before, and the returned reference points at them.
 */
#include "solvers/abaqus/KeywordParams.h"

#include "solvers/abaqus/AbaqusFileStack.h"
#include "solvers/abaqus/ReservedMap.h"

namespace ZTools {

namespace {

bool IsParameterBlank(char c)
{
    return c == ' ' || c == '\t';
}

void AppendField(String& text, const String& field)
{
    if (!text.IsEmpty())
        text += ",";
    text += field;
}

} // namespace

KeywordParams::KeywordParams(const ReservedMap& reserved) : reserved(reserved) {}

void KeywordParams::Declare(const char* const* names, const bool* normalise, int count)
{
    declared.Clear();
    for (int i = 0; i < count; ++i)
        declared.Set(String(names[i]).Upper(), normalise[i]);
}

void KeywordParams::DeclareAll(const char* const* names, int count)
{
    declared.Clear();
    for (int i = 0; i < count; ++i)
        declared.Set(String(names[i]).Upper(), true);
}

String KeywordParams::Value(const char* name) const
{
    // An absent parameter and one given without "=" both yield ""; Has tells them apart.
    const String* value = values.Find(String(name));
    return value ? *value : String();
}

const Dict<String, String>& KeywordParams::Parse(AbaqusFileStack& input, bool normalise)
{
    values.Clear();
    knownText = "";
    unknownText = "";
    const int count = input.FieldCount();
    for (int i = 1; i < count; ++i) {
        const String& field = input.Field(i);
        const int equals = field.Find('=');
        String name = equals < 0 ? field : field.Substring(0, equals);
        String value;
        if (equals >= 0) {
            const char* text = field.CStr() + equals + 1;
            while (IsParameterBlank(*text))
                ++text;
            value = text;
        }
        // Blanks before "=" belong to neither part: "OP = NEW" has its "=" at 3, and "OP " is cut
        // to "OP".
        int end = name.Length();
        while (end > 0 && IsParameterBlank(name.CStr()[end - 1]))
            --end;
        name = name.Substring(0, end);
        if (name.IsEmpty())
            continue;
        // An ambiguous name throws out of the loop here, leaving the parameters before it in
        // values.
        name = reserved.Lookup(name.Upper());
        const bool* flag = declared.Find(name);
        if (!flag) {
            AppendField(unknownText, field);
            continue;
        }
        if (normalise) {
            if (*flag)
                value = reserved.LookupValue(value);
            AppendField(knownText, field);
        }
        values.Set(name, value);
    }
    return values;
}

} // namespace ZTools
