/*
 * Checks a parsed command call against the parameters its command declares, then moves the values
 * into the bound members. BindParams comes first: it matches the names, rewrites quoted texts and
 * their types in place to the declared form, and throws on an unknown, repeated, mistyped, refused
 * or missing parameter. It stores nothing in the members, so a call it refuses leaves them as they
 * were. ApplyDefaults then takes the rewritten texts and stores the converted value of each
 * written parameter and the default of the others. Both conversions are chosen by the member kind,
 * which must agree with the real type behind the untyped target.
 */
#include "command/ZclPlayback.h"

#include "base/CheckList.h"
#include "base/NumberText.h"
#include "base/Trivex.h"

#include <cmath>
#include <string>

namespace {

using ZTools::List;
using ZTools::String;

ZTools::String JoinNames(const List<String>& names)
{
    return String::Join(names, ',');
}

/// A list text written as double-quoted strings, turned into the form of a
/// word list: quotes dropped, a comma inside quotes escaped by a backslash.
String RewriteQuotedList(const String& text)
{
    // "a,b","c" becomes a\,b,c, which SplitEscaped later reads as the two items a,b and c.
    std::string result;
    bool inside = false;
    for (const char* c = text.CStr(); *c != '\0'; ++c) {
        // An escaped pair is copied whole, so a quote after a backslash does not end the quoted
        // part.
        if (*c == '\\' && c[1] != '\0') {
            result += c[0];
            result += c[1];
            ++c;
        } else if (*c == '"') {
            inside = !inside;
        } else if (*c == ',' && inside) {
            result += "\\,";
        } else {
            result += *c;
        }
    }
    return String(result.c_str(), result.size());
}

String WithoutChar(const String& text, char drop)
{
    std::string result;
    for (const char* c = text.CStr(); *c != '\0'; ++c)
        if (*c != drop)
            result += *c;
    return String(result.c_str(), result.size());
}

String WithoutEnds(const String& text)
{
    // Takes one character off each end, the quotes the value still carries. A text too short to
    // hold two quotes gives the empty text.
    return text.Length() >= 2 ? text.Substring(1, text.Length() - 1) : String();
}

/// A text written in single quotes, where nothing is escaped, in the form
/// of a double-quoted one: a backslash escaped, so that the member that
/// decodes escapes gets it back as written.
String AsDoubleQuotedText(const String& text)
{
    std::string result;
    for (const char* c = text.CStr(); *c != '\0'; ++c) {
        // 'C:\new' has to become C:\\new here, or DecodeEscapes would turn the \n into a line
        // break.
        if (*c == '\\')
            result += '\\';
        result += *c;
    }
    return String(result.c_str(), result.size());
}

/// A list text of single-quoted items in the form of a word list: quotes
/// dropped, a comma inside an item escaped by a backslash.
String RewriteSingleQuotedList(const String& text)
{
    std::string result;
    bool inside = false;
    // A backslash means nothing inside single quotes, so unlike in RewriteQuotedList it is copied
    // like any other character and each quote switches between inside and outside.
    for (const char* c = text.CStr(); *c != '\0'; ++c) {
        if (*c == '\'')
            inside = !inside;
        else if (inside && *c == ',')
            result += "\\,";
        else
            result += *c;
    }
    return String(result.c_str(), result.size());
}

ZTools::Trivex ToTrivex(const String& text)
{
    const List<String> fields = text.Split(',');
    // Parts that are not written stay 0 and those after the third are ignored: "1,2" gives (1, 2,
    // 0).
    double parts[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3 && i < fields.Count(); ++i)
        parts[i] = ZTools::LeadingDouble(fields[i]);
    return ZTools::Trivex(parts[0], parts[1], parts[2]);
}

bool ToBool(const String& text)
{
    // Whatever is not "true" in some mix of cases reads as false, the empty text included.
    return text.Upper() == "TRUE";
}

/// Split at each ',' not after a backslash; "\," gives a comma in the element.
List<String> SplitEscaped(const String& text)
{
    List<String> items;
    std::string current;
    for (const char* c = text.CStr(); *c != '\0'; ++c) {
        // Only an escaped comma is decoded. Before any other character the backslash stays in the
        // item, so a\n remains three characters long.
        if (*c == '\\' && c[1] == ',') {
            current += ',';
            ++c;
        } else if (*c == ',') {
            items.Append(String(current.c_str(), current.size()));
            current.clear();
        } else {
            current += *c;
        }
    }
    // The last item has no comma behind it and is added here. For this reason the empty text gives
    // one empty item, not an empty list.
    items.Append(String(current.c_str(), current.size()));
    return items;
}

/// A list of word lists as the parser joins it (items at ',', inner lists at
/// ':'). Double-quoted items, which a recorded call writes for empty texts
/// and other non-words, keep commas and colons and may be empty: "" is one
/// empty item, whereas an inner list with nothing in it has no item.
List<List<String>> SplitListOfLists(const String& text)
{
    List<List<String>> lists;
    if (text.IsEmpty())
        return lists;
    List<String> list;
    std::string current;
    // Tells an empty item from no item at all, which the collected text alone cannot do. For a,"":
    // the quotes set it, so the first list holds a and an empty text; nothing sets it after the
    // colon, so the second list is empty.
    bool item = false;
    bool inside = false;
    const auto endItem = [&] {
        if (item)
            list.Append(String(current.c_str(), current.size()));
        current.clear();
        item = false;
    };
    for (const char* c = text.CStr();; ++c) {
        // The terminator closes the last item and list just as a colon does, and only afterwards
        // ends the loop. A colon inside quotes does not get here and stays part of its item.
        if (*c == '\0' || (!inside && *c == ':')) {
            endItem();
            lists.Append(list);
            list.Clear();
            if (*c == '\0')
                return lists;
        } else if (*c == '"') {
            inside = !inside;
            item = true;
        } else if (inside && *c == '\\' && c[1] != '\0') {
            // an escaped quote does not end the item; escapes stay as written
            current += *c;
            current += *++c;
        } else if (!inside && *c == ',') {
            endItem();
        } else {
            current += *c;
            item = true;
        }
    }
}

/// Whether a list text holds a single-quoted item (a quote outside any
/// double-quoted one).
bool HasSingleQuotedItem(const String& text)
{
    // The parser gives inner items in single and in double quotes the same list type, but
    // SplitListOfLists knows only double quotes as item marks. BindParams therefore asks this
    // before it accepts such a value as a list of word lists.
    bool inside = false;
    for (const char* c = text.CStr(); *c != '\0'; ++c) {
        if (inside && *c == '\\' && c[1] != '\0')
            ++c;
        else if (*c == '"')
            inside = !inside;
        else if (!inside && *c == '\'')
            return true;
    }
    return false;
}

template <class T, class Convert>
List<T> ConvertFields(const String& text, char separator, Convert convert)
{
    List<T> values;
    for (const String& field : text.Split(separator))
        values.Append(convert(field));
    return values;
}

// T is deduced from the value, and the cast is right only if the member has exactly that type. The
// return type of each converter thus matters: a double stored for an int member would write past
// it.
template <class T>
void Store(void* target, const T& value)
{
    *static_cast<T*>(target) = value;
}

// The fallback may be the target itself. The assignment then leaves the member with what it holds,
// which is how an omitted list keeps its contents. A null fallback empties the member.
template <class T>
void StoreDefault(void* target, const void* fallback)
{
    if (fallback)
        *static_cast<T*>(target) = *static_cast<const T*>(fallback);
    else
        *static_cast<T*>(target) = T();
}

int ToInt(const String& text)
{
    // A whole number may be written as 2.0 or 1e6: read as a number, not
    // cut at its exponent (a fraction, which the engine refuses, is cut off).
    if (text.Find('e') >= 0 || text.Find('E') >= 0)
        return static_cast<int>(std::trunc(ZTools::LeadingDouble(text)));
    // 2.0 comes this way, as its leading digits already give 2, while 1.5e1 takes the branch above
    // and gives 15.
    return ZTools::LeadingInt(text);
}

double ToDouble(const String& text)
{
    return ZTools::LeadingDouble(text);
}

void StoreText(const ZclParamDesc& desc, const String& text, void* target)
{
    // The text must already have passed BindParams. Except for the list of word lists, the
    // converters know nothing of quotes and would store them as part of the value. A new member
    // kind needs a case here and in StoreFallback.
    switch (desc.memberKind) {
    case ZclMemberText: Store(target, ZclPlayback::DecodeEscapes(text)); break;
    case ZclMemberPath: Store(target, text); break;
    case ZclMemberInt: Store(target, ToInt(text)); break;
    case ZclMemberReal: Store(target, ToDouble(text)); break;
    case ZclMemberFlag: Store(target, ToBool(text)); break;
    case ZclMemberVector: Store(target, ToTrivex(text)); break;
    case ZclMemberTextList: Store(target, SplitEscaped(text)); break;
    case ZclMemberPathList: Store(target, text.Split(',')); break;
    case ZclMemberIntList: Store(target, ConvertFields<int>(text, ',', ToInt)); break;
    case ZclMemberRealList: Store(target, ConvertFields<double>(text, ',', ToDouble)); break;
    case ZclMemberFlagList: Store(target, ConvertFields<bool>(text, ',', ToBool)); break;
    case ZclMemberVectorList: Store(target, ConvertFields<ZTools::Trivex>(text, ':', ToTrivex)); break;
    case ZclMemberNothing: break;
    case ZclMemberCheckList: {
        ZTools::CheckList<double> pairs;
        // "1,2.5:0,3" gives 2.5 checked and 3 unchecked. A pair without a second field gets the
        // value 0, and the flag is compared as text, so only a plain 0 unchecks.
        for (const String& pair : text.Split(':')) {
            const List<String> fields = pair.Split(',');
            const bool checked = fields.Count() == 0 || fields[0] != "0";
            pairs.Append(fields.Count() > 1 ? ToDouble(fields[1]) : 0.0, checked);
        }
        Store(target, pairs);
        break;
    }
    case ZclMemberTextListList: Store(target, SplitListOfLists(text)); break;
    case ZclMemberIntListList:
        // The outer split at the colons runs first, then each part is split at its commas: "1,2:3"
        // gives a list of 1 and 2 and a list of 3.
        Store(target, ConvertFields<List<int>>(
                          text, ':', [](const String& inner) { return ConvertFields<int>(inner, ',', ToInt); }));
        break;
    case ZclMemberRealListList:
        Store(target, ConvertFields<List<double>>(
                          text, ':', [](const String& inner) { return ConvertFields<double>(inner, ',', ToDouble); }));
        break;
    }
}

void StoreFallback(const ZclParamDesc& desc, void* target)
{
    // Defaults are already values, not script text, so a default text is stored as it stands,
    // without the decoding that StoreText does.
    switch (desc.memberKind) {
    case ZclMemberText:
    case ZclMemberPath: Store(target, desc.defaultValue.text); break;
    case ZclMemberInt: Store(target, static_cast<int>(desc.defaultValue.numbers[0])); break;
    case ZclMemberReal: Store(target, desc.defaultValue.numbers[0]); break;
    case ZclMemberFlag: Store(target, desc.defaultValue.numbers[0] != 0.0); break;
    case ZclMemberVector: {
        const double* xyz = desc.defaultValue.numbers;
        Store(target, ZTools::Trivex(xyz[0], xyz[1], xyz[2]));
        break;
    }
    // From here on the default is an untyped pointer, and the type named in each call must be that
    // of the list the declaration points to.
    case ZclMemberTextList:
    case ZclMemberPathList: StoreDefault<List<String>>(target, desc.defaultValue.list); break;
    case ZclMemberIntList: StoreDefault<List<int>>(target, desc.defaultValue.list); break;
    case ZclMemberRealList: StoreDefault<List<double>>(target, desc.defaultValue.list); break;
    case ZclMemberFlagList: StoreDefault<List<bool>>(target, desc.defaultValue.list); break;
    case ZclMemberVectorList: StoreDefault<List<ZTools::Trivex>>(target, desc.defaultValue.list); break;
    case ZclMemberNothing: break;
    case ZclMemberCheckList: StoreDefault<ZTools::CheckList<double>>(target, desc.defaultValue.list); break;
    case ZclMemberTextListList: StoreDefault<List<List<String>>>(target, desc.defaultValue.list); break;
    case ZclMemberIntListList: StoreDefault<List<List<int>>>(target, desc.defaultValue.list); break;
    case ZclMemberRealListList: StoreDefault<List<List<double>>>(target, desc.defaultValue.list); break;
    }
}

} // namespace

ZclPlayback::InvalidParameter::InvalidParameter(const String& commandName, const String& parameterName)
    : ZTools::ExceptBase(0, "Invalid Parameter Error: " + parameterName), command(commandName),
      parameter(parameterName)
{
}

ZclPlayback::InvalidParameterType::InvalidParameterType(const String& commandName, const String& parameterName,
                                                        const String& givenType, const String& expectedType)
    : ZTools::ExceptBase(0, "Invalid Parameter Type for: " + parameterName), command(commandName),
      parameter(parameterName), given(givenType), expected(expectedType)
{
}

ZclPlayback::MissingRequiredParameters::MissingRequiredParameters(const String& commandName,
                                                                  const List<String>& missingNames)
    : ZTools::ExceptBase(0, "Missing required parameters: " + JoinNames(missingNames)), command(commandName),
      missing(missingNames)
{
}

String ZclPlayback::TypeName(ZclValueType type)
{
    // The table in ZclValueTypeName ends before these four, so without them a type error would
    // show an empty name.
    switch (type) {
    case ZclStringListList: return "String List List";
    case ZclQuotedStringListList: return "Quoted String List List";
    case ZclNumberListList: return "Number List List";
    case ZclBoolListList: return "Bool List List";
    default: return ZclValueTypeName(type);
    }
}

String ZclPlayback::DecodeEscapes(const String& text)
{
    std::string result;
    for (const char* c = text.CStr(); *c != '\0'; ++c) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (*c != '\\' || c[1] == '\0') {
            result += *c;
            continue;
        }
        // The pair is consumed as one, so two backslashes followed by n give a backslash and the
        // letter n, not a line break.
        ++c;
        switch (*c) {
        case 'n': result += '\n'; break;
        case 'r': result += '\r'; break;
        case 't': result += '\t'; break;
        default: result += *c; break;   // a quote, a backslash, or the escaped character itself
        }
    }
    return String(result.c_str(), result.size());
}

// Names, types and texts run in parallel. Run this once per statement: a single-quoted path keeps
// its type after its quotes are taken off, so a second run would take off two more characters. A
// throw part way leaves the earlier texts rewritten.
void ZclPlayback::BindParams(const String& command, const List<String>& names, List<ZclValueType>& types,
                             List<String>& texts, const ZclCommand& block)
{
    // One mark for each declared parameter, by its position in the block. The same marks find a
    // repeated parameter in the loop and the missing ones after it.
    List<bool> written(block.params.Count());
    for (int i = 0; i < block.params.Count(); ++i)
        written.Append(false);
    for (int i = 0; i < names.Count(); ++i) {
        const int* position = block.paramIndex.Find(names[i]);
        if (!position)
            throw InvalidParameter(command, names[i]);
        // The last of two values would win without a word: neither is taken.
        if (written[*position])
            throw ZclParamRefused(names[i], {"Repeated Parameter Error: (" + names[i] + ")",
                                             "    The statement gives the parameter more than once."});
        const ZclParamDesc& desc = block.params[*position];
        // A text takes either quote: the value is what stands between them.
        if (types[i] == ZclQuotedString && desc.valueType == ZclString) {
            // The quotes must go before CheckWords, which compares the text with the accepted
            // words exactly.
            texts[i] = WithoutEnds(texts[i]);
            types[i] = ZclString;
        } else if (types[i] == ZclSingleQuotedString && desc.valueType == ZclString) {
            texts[i] = WithoutEnds(texts[i]);
            // Only a text member is decoded when it is stored. Any other kind would keep the
            // doubled backslashes.
            if (desc.memberKind == ZclMemberText)
                texts[i] = AsDoubleQuotedText(texts[i]);
            types[i] = ZclString;
        } else if (types[i] == ZclSingleQuotedString && desc.valueType == ZclSingleQuotedString) {
            texts[i] = WithoutEnds(texts[i]);
        } else if (types[i] == ZclQuotedString && desc.valueType == ZclSingleQuotedString) {
            texts[i] = WithoutEnds(texts[i]);
            // StoreText does not decode a path, so the escapes of a double-quoted one are resolved
            // here. A text member is left out because it is decoded there, and decoding twice
            // would turn a\\t first into a\t and then into a tab.
            if (desc.memberKind != ZclMemberText)
                texts[i] = DecodeEscapes(texts[i]);
            types[i] = ZclSingleQuotedString;
        } else if (types[i] == ZclQuotedStringList && desc.valueType == ZclStringList) {
            // The commas inside quotes are escaped as the quotes go, since otherwise one item
            // would later be split into two.
            texts[i] = RewriteQuotedList(texts[i]);
            types[i] = ZclStringList;
        } else if (types[i] == ZclSingleQuotedStringList && desc.valueType == ZclStringList) {
            texts[i] = RewriteSingleQuotedList(texts[i]);
            types[i] = ZclStringList;
        } else if (types[i] == ZclSingleQuotedStringList && desc.valueType == ZclSingleQuotedStringList) {
            texts[i] = WithoutChar(texts[i], '\'');
        } else if (types[i] == ZclQuotedStringList && desc.valueType == ZclSingleQuotedStringList) {
            texts[i] = WithoutChar(texts[i], '"');
            types[i] = ZclSingleQuotedStringList;
        } else if (types[i] == ZclQuotedStringListList && desc.valueType == ZclStringListList
                   && !HasSingleQuotedItem(texts[i])) {
            // The quotes stay: they mark where each item ends.
            types[i] = ZclStringListList;
        }
        // The rewriting above leaves the declared type behind. A pair of types it does not cover,
        // such as a number for a word, is still unequal here and is refused.
        if (types[i] != desc.valueType)
            throw InvalidParameterType(command, names[i], TypeName(types[i]), TypeName(desc.valueType));
        // This comes after the type test because the check reads the text in the form of the
        // declared type.
        desc.CheckWords(texts[i]);
        written[*position] = true;
    }
    // The names are collected first and thrown together, so one error lists all the missing
    // parameters.
    List<String> missing;
    for (int i = 0; i < block.params.Count(); ++i)
        if (block.params[i].required && !written[i])
            missing.Append(block.params[i].name);
    if (missing.Count() > 0)
        throw MissingRequiredParameters(command, missing);
}

// Takes the names and texts as BindParams left them. It tests nothing itself, so an unknown name
// would simply be passed over.
void ZclPlayback::ApplyDefaults(const List<String>& names, const List<String>& texts, ZclCommand& block)
{
    // Keeps the names the statement gave, so the block can still tell a written value from a
    // default that happens to be equal.
    block.written = names;
    ZTools::Dict<String, int> positions;
    // BindParams has refused repeated names, so each name has just one position.
    for (int i = 0; i < names.Count(); ++i)
        positions.Set(names[i], i);
    // The loop runs over the declarations, not over the written names, so that an omitted
    // parameter gets its default and does not keep the value of an earlier call. A list whose
    // default is the member itself is the exception.
    for (const ZclParamDesc& desc : block.params) {
        void* target = block.bindings.Get(desc.name).target;
        if (const int* position = positions.Find(desc.name))
            StoreText(desc, texts[*position], target);
        else
            StoreFallback(desc, target);
    }
}
