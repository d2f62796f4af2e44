#include "solvers/wrappers/Recorder.h"

#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"

#include <cctype>
#include <exception>

namespace ZCore {

namespace {

const char* const kIndent = "    ";

bool IsWordStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '/' || c == ':';
}

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '/' ||
           c == ':' || c == '|';
}

/// Whether the text reads back as one word of the command language.
bool IsWord(const ZTools::String& text)
{
    const char* c = text.CStr();
    if (!IsWordStart(*c))
        return false;
    for (++c; *c != '\0'; ++c)
        if (!IsWordChar(*c))
            return false;
    return true;
}

/// Whether the text is one complete single-quoted string.
bool IsSingleQuoted(const ZTools::String& text)
{
    const int length = text.Length();
    if (length < 2 || text.CStr()[0] != '\'' || text.CStr()[length - 1] != '\'')
        return false;
    for (int i = 1; i < length - 1; ++i) {
        const char c = text.CStr()[i];
        if (c == '\'' || c == '\n' || c == '\r')
            return false;
    }
    return true;
}

/// Whether the text can stand between double quotes and read back unchanged.
bool FitsDoubleQuotes(const ZTools::String& text)
{
    for (const char* c = text.CStr(); *c != '\0'; ++c)
        if (*c == '"' || *c == '\\' || *c == '\n' || *c == '\r')
            return false;
    return true;
}

template <class T, class Format>
ZTools::String ListText(const ZTools::List<T>& values, Format format)
{
    ZTools::String text("[");
    for (int i = 0; i < values.Count(); ++i) {
        if (i > 0)
            text += ",";
        text += format(values[i]);
    }
    text += "]";
    return text;
}

/// Fifteen digits where they carry the value, so that typed values read as
/// typed; otherwise the seventeen that always read back to the same double:
/// a replayed statement must hand the core exactly what the recorded call had.
ZTools::String DoubleText(double value)
{
    const ZTools::String text = ZTools::GeneralText(value, 15);
    double back = 0.0;
    if (!ZTools::ParseDouble(text.CStr(), back) || back == value)
        return text;
    return ZTools::GeneralText(value, 17);
}

ZTools::String PointText(const ZTools::Trivex& p)
{
    return "[" + DoubleText(p.x) + "," + DoubleText(p.y) + "," + DoubleText(p.z) + "]";
}

/// The length of the well-formed UTF-8 sequence that starts at c, else 0
/// (overlong forms and surrogates are not well-formed, as Python reads them).
int Utf8SequenceLength(const unsigned char* c)
{
    const auto follows = [](unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xbf) {
        return byte >= low && byte <= high;
    };
    if (c[0] < 0x80)
        return 1;
    if (c[0] >= 0xc2 && c[0] <= 0xdf)
        return follows(c[1]) ? 2 : 0;
    if (c[0] >= 0xe0 && c[0] <= 0xef) {
        const unsigned char low = c[0] == 0xe0 ? 0xa0 : 0x80;
        const unsigned char high = c[0] == 0xed ? 0x9f : 0xbf;
        return follows(c[1], low, high) && follows(c[2]) ? 3 : 0;
    }
    if (c[0] >= 0xf0 && c[0] <= 0xf4) {
        const unsigned char low = c[0] == 0xf0 ? 0x90 : 0x80;
        const unsigned char high = c[0] == 0xf4 ? 0x8f : 0xbf;
        return follows(c[1], low, high) && follows(c[2]) && follows(c[3]) ? 4 : 0;
    }
    return 0;
}

/// Appends the bytes [begin, end) as a Python string literal between the
/// quote character: backslashes, quotes and control characters escaped. A
/// byte that is no part of well-formed UTF-8 becomes the lone surrogate by
/// which Python itself names an undecodable byte of a file name, so that the
/// file still parses and the name maps back to its bytes.
void AppendPythonString(std::string& out, const char* begin, const char* end, char quote)
{
    out += quote;
    for (const char* c = begin; c < end;) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte == '\\' || byte == static_cast<unsigned char>(quote)) {
            out += '\\';
            out += *c++;
        } else if (byte == '\t') {
            out += "\\t";
            ++c;
        } else if (byte == '\n') {
            out += "\\n";
            ++c;
        } else if (byte == '\r') {
            out += "\\r";
            ++c;
        } else if (byte < 0x20 || byte == 0x7f) {
            out += ZTools::String::Format("\\x%02x", byte).CStr();
            ++c;
        } else if (const int length = Utf8SequenceLength(reinterpret_cast<const unsigned char*>(c));
                   length > 0 && c + length <= end) {
            out.append(c, length);
            c += length;
        } else {
            out += ZTools::String::Format("\\udc%02x", byte).CStr();
            ++c;
        }
    }
    out += quote;
}

/// The Python form of a value text of the command language: each quoted text
/// a Python string of the same value, the "\+" line continuations dropped (an
/// open bracket carries a Python line on), everything else unchanged.
std::string PythonText(const ZTools::String& text)
{
    std::string out;
    const char* c = text.CStr();
    const char* const end = c + text.Length();
    while (c < end) {
        if (*c == '\'' || *c == '"') {
            // The recorder's quoted texts hold no quote of their own kind.
            const char* close = c + 1;
            while (close < end && *close != *c)
                ++close;
            AppendPythonString(out, c + 1, close, *c);
            c = close < end ? close + 1 : end;
        } else if (*c == '\\' && c + 1 < end && c[1] == '+') {
            c += 2;
        } else {
            out += *c++;
        }
    }
    return out;
}

/// A number text of the command language in a form Python evaluates: the
/// words "nan" and "inf" that a value that is not finite is written as (a
/// sign before them stays) become float('nan') and float('inf'); the rest,
/// exponents included, is left as it is.
std::string PythonNumbers(const std::string& text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        if (!std::isalpha(static_cast<unsigned char>(text[at]))) {
            out += text[at++];
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])))
            ++end;
        std::string word = text.substr(at, end - at);
        for (char& c : word)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (word == "nan" || word == "inf")
            out += "float('" + word + "')";
        else
            out += text.substr(at, end - at);
        at = end;
    }
    return out;
}

/// A bare text as a Python string between double quotes.
std::string PythonString(const ZTools::String& text)
{
    std::string out;
    AppendPythonString(out, text.CStr(), text.CStr() + text.Length(), '"');
    return out;
}

} // namespace

Recorder::Recorder() = default;

Recorder::~Recorder() = default;

void Recorder::Begin(const ZTools::String& name)
{
    commandName = name;
    argumentNames.Clear();
    argumentTexts.Clear();
    valueTypes.Clear();
    unrecordable = false;
}

void Recorder::Add(const ZTools::String& name, const ZTools::String& text, ValueType type)
{
    argumentNames.Append(name);
    argumentTexts.Append(text);
    valueTypes.Append(type);
}

void Recorder::AddText(const ZTools::String& name, const ZTools::String& text)
{
    if (IsWord(text) || IsSingleQuoted(text)) {
        Add(name, text, Word);
        return;
    }
    if (!FitsDoubleQuotes(text))
        unrecordable = true;
    Add(name, "\"" + text + "\"", Word);
}

void Recorder::AddInt(const ZTools::String& name, int value)
{
    Add(name, ZTools::String::Format("%d", value), Number);
}

void Recorder::AddDouble(const ZTools::String& name, double value)
{
    Add(name, DoubleText(value), Number);
}

void Recorder::AddBool(const ZTools::String& name, bool value)
{
    Add(name, value ? "true" : "false", Bool);
}

void Recorder::AddPoint(const ZTools::String& name, const ZTools::Trivex& point)
{
    Add(name, PointText(point), NumberList);
}

ZTools::String Recorder::QuotedFileName(const ZTools::String& fileName)
{
    const ZTools::String shown = fileName.PathDirectory() == workingDirectory ? fileName.PathFileName() : fileName;
    const ZTools::String quoted = "'" + shown + "'";
    if (!IsSingleQuoted(quoted))
        unrecordable = true;
    return quoted;
}

void Recorder::AddString(const ZTools::String& name, const ZTools::String& fileName)
{
    Add(name, QuotedFileName(fileName), SingleQuoted);
}

void Recorder::AddQuotedStringList(const ZTools::String& name, const ZTools::List<ZTools::String>& items)
{
    int total = 0;
    for (const ZTools::String& item : items) {
        total += item.Length();
        if (!FitsDoubleQuotes(item))
            unrecordable = true;
    }
    if (items.Count() <= 1 || total < 70) {
        Add(name, ListText(items, [](const ZTools::String& item) { return "\"" + item + "\""; }), DoubleQuotedList);
        return;
    }
    ZTools::String text("[\\+\n");
    for (int i = 0; i < items.Count(); ++i)
        text += "    \"" + items[i] + (i + 1 < items.Count() ? "\",\\+\n" : "\"]");
    Add(name, text, DoubleQuotedList);
}

void Recorder::AddFileNameList(const ZTools::String& name, const ZTools::List<ZTools::String>& fileNames)
{
    ZTools::List<ZTools::String> quoted;
    for (const ZTools::String& fileName : fileNames)
        quoted.Append(QuotedFileName(fileName));
    Add(name, ListText(quoted, [](const ZTools::String& item) { return item; }), SingleQuotedList);
}

void Recorder::AddStringListList(const ZTools::String& name, const ZTools::List<ZTools::List<ZTools::String>>& lists)
{
    // As in AddStringList: one empty text or other non-word puts every item
    // between double quotes, which the playback reads back into a list of
    // word lists as the same items. A word may hold ':', but bare words of
    // such a list reach the playback with their inner lists joined at ':',
    // so a word with a colon is quoted too.
    bool words = true;
    for (const auto& list : lists)
        for (const ZTools::String& text : list) {
            words = words && IsWord(text) && text.Find(':') < 0;
            if (!FitsDoubleQuotes(text))
                unrecordable = true;
        }
    const auto item = [words](const ZTools::String& text) { return words ? text : "\"" + text + "\""; };
    Add(name, ListText(lists, [&item](const ZTools::List<ZTools::String>& list) { return ListText(list, item); }),
        WordListList);
}

void Recorder::AddIntListList(const ZTools::String& name, const ZTools::List<ZTools::List<int>>& lists)
{
    Add(name, ListText(lists, [](const ZTools::List<int>& list) {
            return ListText(list, [](int value) { return ZTools::String::Format("%d", value); });
        }),
        NumberListList);
}

void Recorder::AddDoubleListList(const ZTools::String& name, const ZTools::List<ZTools::List<double>>& lists)
{
    Add(name, ListText(lists, [](const ZTools::List<double>& list) { return ListText(list, DoubleText); }),
        NumberListList);
}

void Recorder::AddPointList(const ZTools::String& name, const ZTools::List<ZTools::Trivex>& points)
{
    const auto pointText = PointText;
    if (points.Count() <= 3) {
        Add(name, ListText(points, pointText), NumberListList);
        return;
    }
    ZTools::String text("[");
    for (int i = 0; i < points.Count(); ++i) {
        if (i > 0)
            text += "        ";
        text += pointText(points[i]);
        text += i + 1 < points.Count() ? ",\\+\n" : "]";
    }
    Add(name, text, NumberListList);
}

void Recorder::AddCurve(const ZTools::String& curveName, const ZTools::String& scaleName,
                        const ZTools::InterpFunc& curve)
{
    Add(curveName, ListText(curve.Points(), [](const ZTools::UPair<double>& point) {
            return "[" + DoubleText(point.first) + "," + DoubleText(point.second) + "]";
        }),
        NumberListList);
    if (!curve.LogX() && !curve.LogY())
        return;
    ZTools::String scales("[");
    scales += curve.LogX() ? "LOGARITHMIC," : "LINEAR,";
    scales += curve.LogY() ? "LOGARITHMIC]" : "LINEAR]";
    Add(scaleName, scales, WordList);
}

void Recorder::AddTable(const ZTools::String& tableName, const ZTools::String& columnName,
                        const ZTools::String& rowName, const ZTools::List<double>& columns,
                        const ZTools::List<double>& rows, const ZTools::Dict<ZTools::Pair<int, int>, double>& values)
{
    Add(columnName, ListText(columns, DoubleText), NumberList);
    Add(rowName, ListText(rows, DoubleText), NumberList);
    ZTools::String text("[");
    for (int row = 0; row < rows.Count(); ++row) {
        if (row > 0)
            text += ",";
        ZTools::List<double> rowValues;
        for (int column = 0; column < columns.Count(); ++column) {
            const double* value = values.Find(ZTools::Pair<int, int>{row, column});
            rowValues.Append(value ? *value : 0.0);
        }
        text += ListText(rowValues, DoubleText);
    }
    text += "]";
    Add(tableName, text, NumberListList);
}

void Recorder::AddIntList(const ZTools::String& name, const ZTools::List<int>& values)
{
    Add(name, ListText(values, [](int value) { return ZTools::String::Format("%d", value); }), NumberList);
}

void Recorder::AddDoubleList(const ZTools::String& name, const ZTools::List<double>& values)
{
    Add(name, ListText(values, DoubleText), NumberList);
}

void Recorder::AddStringList(const ZTools::String& name, const ZTools::List<ZTools::String>& words)
{
    // A list item must be of one kind throughout, so one empty text or other
    // non-word puts every item between double quotes; a text list reads back
    // into a word-list parameter as the same items.
    for (const ZTools::String& word : words) {
        if (!IsWord(word)) {
            AddQuotedStringList(name, words);
            return;
        }
    }
    Add(name, ListText(words, [](const ZTools::String& word) { return word; }), WordList);
}

void Recorder::AddTextList(const ZTools::String& name, const ZTools::List<ZTools::String>& texts)
{
    for (const ZTools::String& text : texts) {
        if (!IsWord(text)) {
            AddQuotedStringList(name, texts);
            return;
        }
    }
    AddStringList(name, texts);
}

void Recorder::AddBoolList(const ZTools::String& name, const ZTools::List<bool>& values)
{
    Add(name, ListText(values, [](bool value) { return ZTools::String(value ? "true" : "false"); }), BoolList);
}

void Recorder::WriteCall(std::ostream& out, bool python) const
{
    out << '\n';
    for (int i = 0; i < indentLevel; ++i)
        out << kIndent;
    if (python)
        out << "z3d.";
    out << commandName.CStr();
    if (argumentNames.Count() == 0) {
        out << "()\n";
        return;
    }
    out << "(\n";
    for (int i = 0; i < argumentNames.Count(); ++i) {
        for (int level = 0; level <= indentLevel; ++level)
            out << kIndent;
        out << argumentNames[i].CStr() << '=';
        if (python)
            PythonValue(out, argumentTexts[i], valueTypes[i]);
        else
            out << argumentTexts[i].CStr();
        out << (i + 1 == argumentNames.Count() ? ")" : ",") << '\n';
    }
}

void Recorder::Write()
{
    if (unrecordable) {
        ZTools::Logger::Instance().Warning(ZTools::TextCatalog::Instance().TranslateC("%s not recorded"),
                                           commandName.CStr());
        if (sessionLog)
            *sessionLog << "\n# " << commandName.CStr() << " not recorded\n" << std::flush;
        return;
    }
    if (sessionLog) {
        WriteCall(*sessionLog, false);
        sessionLog->flush();
    }
    if (pythonStream) {
        WriteCall(*pythonStream, true);
        pythonStream->flush();
    }
}

void Recorder::PythonValue(std::ostream& out, const ZTools::String& text, ValueType type) const
{
    switch (type) {
    case Word:
        if (!text.IsEmpty() && (text.CStr()[0] == '\'' || text.CStr()[0] == '"'))
            out << PythonText(text);
        else
            out << PythonString(text);
        return;
    case Bool:
        out << (text.Upper() == "TRUE" ? '1' : '0');
        return;
    case WordList:
        out << ListText(SplitListText(text), [](const ZTools::String& item) {
                   const std::string quoted = PythonString(item);
                   return ZTools::String(quoted.c_str(), quoted.size());
               }).CStr();
        return;
    case BoolList:
        out << ListText(SplitListText(text),
                        [](const ZTools::String& item) { return ZTools::String(item.Upper() == "TRUE" ? "1" : "0"); })
                   .CStr();
        return;
    case SingleQuotedList:
    case WordListList:
        // These have no Python form; None keeps the call one that parses.
        ZTools::Logger::Instance().Warning("%s", ZTools::TextCatalog::Instance().TranslateC("Unhandled Python parameter"));
        out << "None";
        return;
    case Number:
    case NumberList:
    case NumberListList:
        out << PythonNumbers(PythonText(text));
        return;
    default:
        out << PythonText(text);
        return;
    }
}

ZTools::List<ZTools::String> Recorder::SplitListText(const ZTools::String& text)
{
    ZTools::List<ZTools::String> items;
    const char* c = text.CStr();
    if (*c == '\0')
        return items;
    std::string current;
    bool anything = false;
    for (++c; *c != '\0'; ++c) {
        if (*c == ']') {
            if (anything)
                items.Append(ZTools::String(current.c_str(), current.size()));
            return items;
        }
        anything = true;
        if (*c == ',') {
            items.Append(ZTools::String(current.c_str(), current.size()));
            current.clear();
        } else if (*c == '[') {
            current.assign(1, '[');
            for (++c; *c != '\0' && *c != ']'; ++c)
                current += *c;
            if (*c == '\0')
                return ZTools::List<ZTools::String>();
            current += ']';
        } else {
            current += *c;
        }
    }
    return ZTools::List<ZTools::String>();
}

Recorder::Operation::Operation(Recorder& recorder)
    : recorder(recorder), exceptionsAtStart(std::uncaught_exceptions())
{
    ++recorder.openOperations;
}

Recorder::Operation::~Operation()
{
    if (--recorder.openOperations > 0 || std::uncaught_exceptions() > exceptionsAtStart || !recorder.sessionLog)
        return;
    if (auto* held = dynamic_cast<HeldStatementBuffer*>(recorder.sessionLog->rdbuf()))
        held->OperationSucceeded();
}

void Recorder::AttachSessionLog(std::unique_ptr<std::ostream> log)
{
    sessionLog = std::move(log);
}

void Recorder::AttachPythonStream(std::unique_ptr<std::ostream> stream)
{
    pythonStream = std::move(stream);
}

bool Recorder::SetWorkingDirectory(const ZTools::String& directory)
{
    workingDirectory = directory;
    return true;
}

void Recorder::WritePythonHeader()
{
    if (pythonStream)
        *pythonStream << "\nimport PyZ3D\n\nz3d = PyZ3D.Z3DApp()\n" << std::flush;
}

void Recorder::FinishPythonFile()
{
    if (pythonStream)
        *pythonStream << '\n' << std::flush;
}

} // namespace ZCore
