#include "command/CommandReference.h"

#include "base/CheckList.h"
#include "base/List.h"
#include "base/NumberText.h"
#include "base/Trivex.h"
#include "command/ZclParser.h"

#include <cstdio>
#include <set>
#include <string>

namespace {

using ZTools::List;
using ZTools::String;

#include "command/CommandReferenceText.inc"

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

template <class T, class Format>
std::string ListText(const void* list, Format format)
{
    if (list == nullptr)
        return "empty";
    const List<T>& values = *static_cast<const List<T>*>(list);
    if (values.Count() == 0)
        return "empty";
    std::string text = "[";
    for (int i = 0; i < values.Count(); ++i)
        text += (i > 0 ? ", " : "") + format(values[i]);
    return text + "]";
}

std::string Quoted(const String& text)
{
    return std::string("\"") + text.CStr() + "\"";
}

std::string PointText(const ZTools::Trivex& point)
{
    return "[" + Number(point.x) + ", " + Number(point.y) + ", " + Number(point.z) + "]";
}

std::string WrittenWord(const String& word)
{
    return ZclLexer::IsBareWord(word) || word.IsEmpty() ? word.CStr() : Quoted(word);
}

/// What a parameter takes, as the page shows it: the words of a word
/// parameter, the numbers of a number parameter with a rule (in the words of
/// its refusal), whole numbers or a range; empty for free text and for a
/// parameter that takes any number.
std::string TakesText(const ZclParamDesc& param)
{
    const std::string counted =
        param.countedBy.IsEmpty() ? "" : std::string("one entry per item of `") + param.countedBy.CStr() + "`";
    if (param.TakesSomeNumbers())
        return param.NumbersTaken().CStr() + (counted.empty() ? "" : "; " + counted);
    std::string text;
    if (param.fieldWords.Count() > 0) {
        text = "fields separated by a vertical bar:";
        for (int f = 0; f < param.fieldWords.Count(); ++f) {
            text += std::string(f > 0 ? ";" : "") + " " + param.fieldNames[f].CStr();
            for (int i = 0; i < param.fieldWords[f].Count(); ++i)
                text += std::string(i > 0 ? ", `" : " `") + param.fieldWords[f][i].CStr() + "`";
        }
        return text;
    }
    // A word that does not read as one bare word is shown as it is written: in quotes.
    for (int i = 0; i < param.words.Count(); ++i)
        text += std::string(i > 0 ? ", " : "") + "`" + WrittenWord(param.words[i]) + "`";
    if (!param.followedBy.IsEmpty())
        text += std::string(", each may be followed by ") + param.followedBy.CStr();
    if (!counted.empty())
        text += (text.empty() ? "" : "; ") + counted;
    return text;
}

/// The default as a statement that leaves the parameter out receives it.
std::string DefaultText(const ZclParamDesc& param)
{
    const ZclDefaultValue& value = param.defaultValue;
    switch (param.memberKind) {
    case ZclMemberText:
    case ZclMemberPath:
        if (value.text.IsEmpty())
            return param.emptyMeans.IsEmpty() ? "empty" : std::string("empty: ") + param.emptyMeans.CStr();
        return Quoted(value.text);
    case ZclMemberInt:
    case ZclMemberReal: {
        const double number = param.memberKind == ZclMemberInt ? static_cast<int>(value.numbers[0]) : value.numbers[0];
        return Number(number) + (param.emptyMeans.IsEmpty() ? "" : std::string(": ") + param.emptyMeans.CStr());
    }
    case ZclMemberFlag: return value.numbers[0] != 0.0 ? "true" : "false";
    case ZclMemberVector:
        return "[" + Number(value.numbers[0]) + ", " + Number(value.numbers[1]) + ", " + Number(value.numbers[2]) +
               "]";
    case ZclMemberTextList:
    case ZclMemberPathList: return ListText<String>(value.list, Quoted);
    case ZclMemberIntList: return ListText<int>(value.list, [](int v) { return Number(v); });
    case ZclMemberRealList: return ListText<double>(value.list, Number);
    case ZclMemberFlagList: return ListText<bool>(value.list, [](bool v) { return std::string(v ? "true" : "false"); });
    case ZclMemberVectorList: return ListText<ZTools::Trivex>(value.list, PointText);
    case ZclMemberCheckList: {
        const auto* checks = static_cast<const ZTools::CheckList<double>*>(value.list);
        return checks == nullptr || checks->Count() == 0 ? "empty" : "as the command holds it";
    }
    case ZclMemberTextListList:
    case ZclMemberIntListList:
    case ZclMemberRealListList:
    case ZclMemberNothing: break;
    }
    return value.list == nullptr ? "none" : "empty";
}

std::string TypeText(const ZclParamDesc& param)
{
    const char* name = ZclValueTypeName(param.valueType);
    if (*name != '\0')
        return name;
    switch (param.valueType) {
    case ZclStringListList: return "String List List";
    case ZclQuotedStringListList: return "Quoted String List List";
    case ZclNumberListList: return "Number List List";
    case ZclBoolListList: return "Bool List List";
    default: return "";
    }
}

void WriteCommand(const ZclCommand& command, const CommandDoc* doc, std::ostream& out)
{
    out << "### " << command.name.CStr() << "\n\n";
    if (doc != nullptr)
        out << doc->summary << "\n\n";
    if (command.params.Count() == 0) {
        out << "No parameters.\n\n";
    } else {
        out << "| parameter | value type | required | default | takes |\n|---|---|---|---|---|\n";
        // A name declared twice is one parameter: its last declaration holds.
        std::set<std::string> written;
        for (int i = 0; i < command.params.Count(); ++i) {
            const ZclParamDesc& param = command.params[i];
            const int* last = command.paramIndex.Find(param.name);
            if (last != nullptr && *last != i)
                continue;
            if (!written.insert(param.name.CStr()).second)
                continue;
            out << "| `" << param.name.CStr() << "` | " << TypeText(param) << " | " << (param.required ? "yes" : "no")
                << " | " << DefaultText(param) << " | " << TakesText(param) << " |\n";
        }
        out << "\n";
    }
    if (doc != nullptr)
        out << "```\n" << doc->example << "\n```\n\n";
}

} // namespace

const CommandDoc* CommandDocs(int& count)
{
    count = static_cast<int>(sizeof kDocs / sizeof kDocs[0]);
    return kDocs;
}

void WriteCommandReference(const ZclCommandTable& table, std::ostream& out)
{
    out << "# Batch command reference\n\n"
           "Every command of the command language, with its parameters as the program declares them. A script is a "
           "sequence of statements `Name(parameter=value, ...)`; a list is written in square brackets, a word "
           "(`ABAQUS`, `ELLIPSE`) bare, and a text (a file name, a label, a command line) in single or double "
           "quotes: `'block.inp'` and `\"block.inp\"` are the same value. Every parameter that takes a text or a "
           "word (value types String, Single Quoted String and their lists) takes both quotes; inside double quotes "
           "`\\\"` stands for a double quote, while single quotes take every character as it stands. A word "
           "that is not one bare word (`\"psi*sqrt(inch)\"`) is shown, and written, in quotes. The column "
           "\"takes\" gives the words of a word parameter and the numbers of a number parameter that takes only "
           "some (whole numbers, a range). A "
           "parameter with words takes one "
           "of them, written as shown (case matters), and a list of words takes each item from them; a list of "
           "numbers takes each number from its range, a direction or a from-to pair is judged whole, and a point "
           "or a direction is three numbers; a list \"one entry per item of\" another holds as many entries as "
           "that one has items. Any other "
           "word or number is refused at its statement, naming the parameter and what it takes, and so is a "
           "parameter written twice in one statement; a number parameter without an entry takes any number. "
           "\"empty: ...\" says what "
           "leaving a word parameter out means. \"keeps the list\" defaults: a list that a statement "
           "leaves out keeps what the command last held. This page is generated from the command table "
           "(`command/CommandReference.cpp`); a test fails when it and the table differ.\n\n";
    std::set<std::string> described;
    int count = 0;
    const CommandDoc* docs = CommandDocs(count);
    for (int i = 0; i < count; ++i) {
        const std::unique_ptr<ZclCommand>* command = table.Find(String(docs[i].name));
        if (command == nullptr)
            continue;
        described.insert(docs[i].name);
        WriteCommand(**command, &docs[i], out);
    }
    std::set<std::string> rest;
    for (const auto& entry : table)
        if (described.count(entry.key.CStr()) == 0)
            rest.insert(entry.key.CStr());
    if (rest.empty())
        return;
    out << "## Commands without a description\n\n";
    for (const std::string& name : rest)
        WriteCommand(**table.Find(String(name.c_str())), nullptr, out);
}
