/*
 * Builds the declarations of command parameters and judges written value texts against them. The
 * factory functions go through Text, which sets the name, value type, required mark and member
 * kind, and then fill the part of the default that their kind uses. The Taking functions return a
 * narrowed copy and leave the declaration they start from as it was. On the checking side, Holds
 * asks the number rule, EntryCount counts list entries and CheckWords throws ZclParamRefused.
 * These work on the texts the parser joins, with commas between items and colons between inner
 * lists.
 */
#include "command/ZclParamDesc.h"

ZclParamDesc ZclParamDesc::Text(const char* name, ZclValueType type, bool required, ZclMemberKind kind,
                                const ZTools::String& fallback)
{
    ZclParamDesc desc;
    desc.name = name;
    desc.valueType = type;
    desc.required = required;
    desc.memberKind = kind;
    // Only the text of the default is set here. The numbers stay 0 and the list stays null from
    // the struct's own initializers, so a caller overwrites just what its kind needs.
    desc.defaultValue.text = fallback;
    return desc;
}

ZclParamDesc ZclParamDesc::Path(const char* name, bool required)
{
    return Text(name, ZclSingleQuotedString, required, ZclMemberPath, ZTools::String());
}

ZclParamDesc ZclParamDesc::Int(const char* name, bool required, int fallback)
{
    ZclParamDesc desc = Text(name, ZclNumberValue, required, ZclMemberInt, ZTools::String());
    // The int travels as a double, which holds a 32-bit value exactly, and StoreFallback casts it
    // back.
    desc.defaultValue.numbers[0] = fallback;
    return desc;
}

ZclParamDesc ZclParamDesc::Double(const char* name, bool required, double fallback)
{
    ZclParamDesc desc = Text(name, ZclNumberValue, required, ZclMemberReal, ZTools::String());
    desc.defaultValue.numbers[0] = fallback;
    return desc;
}

ZclParamDesc ZclParamDesc::Bool(const char* name, bool required, bool fallback)
{
    ZclParamDesc desc = Text(name, ZclBool, required, ZclMemberFlag, ZTools::String());
    desc.defaultValue.numbers[0] = fallback ? 1.0 : 0.0;
    return desc;
}

ZclParamDesc ZclParamDesc::Vector(const char* name, bool required, double x, double y, double z)
{
    ZclParamDesc desc = Text(name, ZclNumberList, required, ZclMemberVector, ZTools::String());
    desc.defaultValue.numbers[0] = x;
    desc.defaultValue.numbers[1] = y;
    desc.defaultValue.numbers[2] = z;
    return desc;
}

ZclParamDesc ZclParamDesc::ListOf(const char* name, ZclValueType type, bool required, ZclMemberKind kind,
                                  const void* fallback)
{
    ZclParamDesc desc = Text(name, type, required, kind, ZTools::String());
    // Only the pointer is kept. The list must still exist when the defaults are applied, and must
    // have exactly the type that StoreFallback casts to for this member kind; null gives an empty
    // list.
    desc.defaultValue.list = fallback;
    return desc;
}

namespace {

bool IsVector(ZclMemberKind kind)
{
    return kind == ZclMemberVector || kind == ZclMemberVectorList;
}

/// The numbers of one vector's text: 0 for the empty text.
int FieldCount(const ZTools::String& text)
{
    return text.IsEmpty() ? 0 : text.Split(',').Count();
}

} // namespace

bool ZclParamDesc::Holds(const ZTools::String& text) const
{
    // The count comes first, so "1,2" is refused whatever the rule says. The false means that the
    // parts of a vector need not be whole numbers.
    if (memberKind == ZclMemberVector)
        return FieldCount(text) == 3 && rule.Holds(text, false);
    if (memberKind == ZclMemberVectorList) {
        // An empty list of vectors passes under any rule, while an empty single vector has 0
        // fields and fails above.
        if (text.IsEmpty())
            return true;
        // In "0,0,1:1,2" the first vector has its three numbers but the second has two, so the
        // whole text is refused.
        for (const ZTools::String& vector : text.Split(':'))
            if (FieldCount(vector) != 3 || !rule.Holds(vector, false))
                return false;
        return true;
    }
    return rule.Holds(text, WholeNumbers());
}

ZTools::String ZclParamDesc::NumbersTaken() const
{
    if (!IsVector(memberKind))
        return rule.Describe(WholeNumbers());
    ZTools::String vector = "three numbers (x, y, z)";
    // This rule's words describe the vector as a whole, so they replace the phrase. The other
    // rules describe one number and therefore follow "each".
    if (rule.kind == ZclValueRule::NonZeroVector)
        vector = rule.Describe();
    else if (rule.kind != ZclValueRule::Any)
        vector = "three numbers, each " + rule.Describe();
    return memberKind == ZclMemberVectorList ? "a list of vectors, each " + vector : vector;
}

bool ZclParamDesc::TakesSomeNumbers() const
{
    // Even without a rule, a whole-number member or a vector asks for more than "a number". A
    // plain Double parameter without a rule gives false, an Int parameter true.
    return TakesNumbers() && (rule.kind != ZclValueRule::Any || WholeNumbers() || IsVector(memberKind));
}

int ZclParamDesc::EntryCount(const ZTools::String& text) const
{
    if (text.IsEmpty())
        return 0;
    // For these types an entry is an inner list, so "1,2:3" counts as 2, not 3.
    const bool nested = valueType == ZclNumberListList || valueType == ZclStringListList
                        || valueType == ZclQuotedStringListList || valueType == ZclBoolListList;
    if (nested)
        return text.Split(':').Count();
    // An escaped comma belongs to its item.
    int count = 1;
    for (const char* c = text.CStr(); *c != '\0'; ++c) {
        // In "a\,b,c" the backslash steps over the first comma and the result is 2. A backslash at
        // the very end is treated as an ordinary character, or the loop would step past the
        // terminator.
        if (*c == '\\' && c[1] != '\0')
            ++c;
        else if (*c == ',')
            ++count;
    }
    return count;
}

ZTools::String WordsText(const ZTools::List<ZTools::String>& words)
{
    ZTools::String text;
    for (int i = 0; i < words.Count(); ++i)
        text += (i > 0 ? ", " : "") + (words[i].IsEmpty() ? ZTools::String("\"\"") : words[i]);
    return text;
}

void TakeWords(ZTools::List<ZclParamDesc>& params, const char* name, const ZTools::List<ZTools::String>& words)
{
    // The search goes on after a match, and a name that no parameter bears changes nothing.
    for (ZclParamDesc& desc : params)
        if (desc.name == name)
            desc.words = words;
}

ZclParamRefused::ZclParamRefused(const ZTools::String& parameterName, const ZTools::List<ZTools::String>& reportLines)
    : ZTools::ExceptBase(0, reportLines.Count() > 0 ? reportLines[0] : parameterName), parameter(parameterName),
      lines(reportLines)
{
}

ZclParamDesc ZclParamDesc::Taking(const ZTools::List<ZTools::String>& accepted, const char* whenEmpty) const
{
    ZclParamDesc desc = *this;
    // An empty list of words here switches the word check off, since CheckWords returns at once
    // when there are none.
    desc.words = accepted;
    desc.emptyMeans = whenEmpty;
    return desc;
}

ZclParamDesc ZclParamDesc::Taking(const ZclKeyword* table, const char* whenEmpty) const
{
    return Taking(WordsOf(table), whenEmpty);
}

void ZclParamDesc::CheckWords(const ZTools::String& text) const
{
    const ZTools::String refused = "Invalid Parameter Word for: (" + name + ")";
    // Field words take precedence: when they are declared, words and followedBy are not looked at.
    if (fieldWords.Count() > 0) {
        const ZTools::List<ZTools::String> fields = text.IsEmpty() ? ZTools::List<ZTools::String>() : text.Split('|');
        // This bound protects the loop below, which uses the field number as index into both
        // fieldWords and fieldNames. The two lists must therefore run in parallel.
        if (fields.Count() > fieldWords.Count())
            throw ZclParamRefused(name, {refused, "    Got     : " + text,
                                         ZTools::String::Format("    Expected: at most %d fields separated by |",
                                                                fieldWords.Count())});
        for (int f = 0; f < fields.Count(); ++f) {
            bool known = fields[f].IsEmpty();
            for (const ZTools::String& accepted : fieldWords[f])
                known = known || fields[f] == accepted;
            if (!known)
                throw ZclParamRefused(name, {refused, "    Got     : " + fields[f] + " (the " + fieldNames[f] + ")",
                                             "    Expected: one of " + WordsText(fieldWords[f])});
        }
        return;
    }
    if (words.Count() == 0)
        return;
    const bool list = valueType == ZclStringList;
    // Where the default is a real word, the empty text goes on to the check and passes only if the
    // empty word is among those accepted.
    if (!list && text.IsEmpty() && defaultValue.text.IsEmpty())
        return;
    // A written list holds an item at least: the empty text is one empty word.
    ZTools::List<ZTools::String> items = list ? text.Split(',') : ZTools::List<ZTools::String>{text};
    if (items.Count() == 0)
        items.Append(ZTools::String());
    for (const ZTools::String& word : items) {
        bool known = false;
        for (const ZTools::String& accepted : words) {
            // With "TEMP" accepted, "TEMP 300" passes and "TEMPS" does not, because the character
            // after the word must be a blank. The length test comes first so that this character
            // exists. What follows the blank is not examined.
            const bool followed = !followedBy.IsEmpty() && word.Length() > accepted.Length()
                                  && word.Substring(0, accepted.Length()) == accepted
                                  && word.CStr()[accepted.Length()] == ' ';
            known = known || word == accepted || followed;
        }
        if (known)
            continue;
        throw ZclParamRefused(name, {refused,
                                     "    Got     : " + (word.IsEmpty() ? ZTools::String("the empty word") : word),
                                     "    Expected: one of " + WordsText(words)
                                         + (followedBy.IsEmpty() ? ZTools::String()
                                                                 : ", each may be followed by " + followedBy)});
    }
}
