#include "command/ZclPlayback.h"

#include "base/CheckList.h"
#include "base/NumberText.h"
#include "base/Trivex.h"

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
    std::string result;
    bool inside = false;
    for (const char* c = text.CStr(); *c != '\0'; ++c) {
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
    return text.Length() >= 2 ? text.Substring(1, text.Length() - 1) : String();
}

ZTools::Trivex ToTrivex(const String& text)
{
    const List<String> fields = text.Split(',');
    double parts[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3 && i < fields.Count(); ++i)
        parts[i] = ZTools::LeadingDouble(fields[i]);
    return ZTools::Trivex(parts[0], parts[1], parts[2]);
}

bool ToBool(const String& text)
{
    return text.Upper() == "TRUE";
}

/// Split at each ',' not after a backslash; "\," gives a comma in the element.
List<String> SplitEscaped(const String& text)
{
    List<String> items;
    std::string current;
    for (const char* c = text.CStr(); *c != '\0'; ++c) {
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
    items.Append(String(current.c_str(), current.size()));
    return items;
}

template <class T, class Convert>
List<T> ConvertFields(const String& text, char separator, Convert convert)
{
    List<T> values;
    for (const String& field : text.Split(separator))
        values.Append(convert(field));
    return values;
}

template <class T>
void Store(void* target, const T& value)
{
    *static_cast<T*>(target) = value;
}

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
    return ZTools::LeadingInt(text);
}

double ToDouble(const String& text)
{
    return ZTools::LeadingDouble(text);
}

void StoreText(const ZclParamDesc& desc, const String& text, void* target)
{
    switch (desc.storage) {
    case ZclStoreDecodedString: Store(target, ZclPlayback::DecodeEscapes(text)); break;
    case ZclStoreString: Store(target, text); break;
    case ZclStoreInt: Store(target, ToInt(text)); break;
    case ZclStoreDouble: Store(target, ToDouble(text)); break;
    case ZclStoreBool: Store(target, ToBool(text)); break;
    case ZclStoreTrivex: Store(target, ToTrivex(text)); break;
    case ZclStoreEscapedStringList: Store(target, SplitEscaped(text)); break;
    case ZclStoreStringList: Store(target, text.Split(',')); break;
    case ZclStoreIntList: Store(target, ConvertFields<int>(text, ',', ToInt)); break;
    case ZclStoreDoubleList: Store(target, ConvertFields<double>(text, ',', ToDouble)); break;
    case ZclStoreBoolList: Store(target, ConvertFields<bool>(text, ',', ToBool)); break;
    case ZclStoreTrivexList: Store(target, ConvertFields<ZTools::Trivex>(text, ':', ToTrivex)); break;
    case ZclStoreNothing: break;
    case ZclStoreCheckList: {
        ZTools::CheckList<double> pairs;
        for (const String& pair : text.Split(':')) {
            const List<String> fields = pair.Split(',');
            const bool checked = fields.Count() == 0 || fields[0] != "0";
            pairs.Append(fields.Count() > 1 ? ToDouble(fields[1]) : 0.0, checked);
        }
        Store(target, pairs);
        break;
    }
    case ZclStoreStringListList:
        Store(target, ConvertFields<List<String>>(text, ':', [](const String& inner) { return inner.Split(','); }));
        break;
    case ZclStoreIntListList:
        Store(target, ConvertFields<List<int>>(
                          text, ':', [](const String& inner) { return ConvertFields<int>(inner, ',', ToInt); }));
        break;
    case ZclStoreDoubleListList:
        Store(target, ConvertFields<List<double>>(
                          text, ':', [](const String& inner) { return ConvertFields<double>(inner, ',', ToDouble); }));
        break;
    }
}

void StoreFallback(const ZclParamDesc& desc, void* target)
{
    switch (desc.storage) {
    case ZclStoreDecodedString:
    case ZclStoreString: Store(target, desc.text); break;
    case ZclStoreInt: Store(target, static_cast<int>(desc.numbers[0])); break;
    case ZclStoreDouble: Store(target, desc.numbers[0]); break;
    case ZclStoreBool: Store(target, desc.numbers[0] != 0.0); break;
    case ZclStoreTrivex: Store(target, ZTools::Trivex(desc.numbers[0], desc.numbers[1], desc.numbers[2])); break;
    case ZclStoreEscapedStringList:
    case ZclStoreStringList: StoreDefault<List<String>>(target, desc.listDefault); break;
    case ZclStoreIntList: StoreDefault<List<int>>(target, desc.listDefault); break;
    case ZclStoreDoubleList: StoreDefault<List<double>>(target, desc.listDefault); break;
    case ZclStoreBoolList: StoreDefault<List<bool>>(target, desc.listDefault); break;
    case ZclStoreTrivexList: StoreDefault<List<ZTools::Trivex>>(target, desc.listDefault); break;
    case ZclStoreNothing: break;
    case ZclStoreCheckList: StoreDefault<ZTools::CheckList<double>>(target, desc.listDefault); break;
    case ZclStoreStringListList: StoreDefault<List<List<String>>>(target, desc.listDefault); break;
    case ZclStoreIntListList: StoreDefault<List<List<int>>>(target, desc.listDefault); break;
    case ZclStoreDoubleListList: StoreDefault<List<List<double>>>(target, desc.listDefault); break;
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
        if (*c != '\\' || c[1] == '\0') {
            result += *c;
            continue;
        }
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

void ZclPlayback::BindParams(const String& command, const List<String>& names, List<ZclValueType>& types,
                             List<String>& texts, const ZclDirective& block)
{
    List<bool> written(block.declared.Count());
    for (int i = 0; i < block.declared.Count(); ++i)
        written.Append(false);
    for (int i = 0; i < names.Count(); ++i) {
        const int* position = block.nameIndex.Find(names[i]);
        if (!position)
            throw InvalidParameter(command, names[i]);
        const ZclParamDesc& desc = block.declared[*position];
        if (types[i] == ZclQuotedString && desc.type == ZclString) {
            texts[i] = WithoutEnds(texts[i]);
            types[i] = ZclString;
        } else if (types[i] == ZclSingleQuotedString && desc.type == ZclSingleQuotedString) {
            texts[i] = WithoutEnds(texts[i]);
        } else if (types[i] == ZclQuotedStringList && desc.type == ZclStringList) {
            texts[i] = RewriteQuotedList(texts[i]);
            types[i] = ZclStringList;
        } else if (types[i] == ZclSingleQuotedStringList && desc.type == ZclSingleQuotedStringList) {
            texts[i] = WithoutChar(texts[i], '\'');
        }
        if (types[i] != desc.type)
            throw InvalidParameterType(command, names[i], TypeName(types[i]), TypeName(desc.type));
        written[*position] = true;
    }
    List<String> missing;
    for (int i = 0; i < block.declared.Count(); ++i)
        if (block.declared[i].required && !written[i])
            missing.Append(block.declared[i].name);
    if (missing.Count() > 0)
        throw MissingRequiredParameters(command, missing);
}

void ZclPlayback::ApplyDefaults(const List<String>& names, const List<String>& texts, const ZclDirective& block)
{
    ZTools::Dict<String, int> positions;
    for (int i = 0; i < names.Count(); ++i)
        positions.Set(names[i], i);
    for (const ZclParamDesc& desc : block.declared) {
        void* target = block.bindings.Get(desc.name).target;
        if (const int* position = positions.Find(desc.name))
            StoreText(desc, texts[*position], target);
        else
            StoreFallback(desc, target);
    }
}
