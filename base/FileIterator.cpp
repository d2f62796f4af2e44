#include "base/FileIterator.h"
#include "base/NumberText.h"

#include <charconv>
#include <cstring>

namespace ZTools {

namespace {

constexpr int InitialLineCapacity = 255;

bool IsBlankOrTab(char c)
{
    return c == ' ' || c == '\t';
}

bool IsLineStop(char c, bool stopAtFF)
{
    return c == '\0' || (stopAtFF && static_cast<unsigned char>(c) == 0xFF);
}

// Appends the non-empty runs between separators; a run of separators is one break.
void SplitIntoRuns(const char* text, const char* separators, bool stopAtFF, List<String>& out)
{
    const char* p = text;
    for (;;) {
        while (!IsLineStop(*p, stopAtFF) && std::strchr(separators, *p))
            ++p;
        if (IsLineStop(*p, stopAtFF))
            return;
        const char* start = p;
        while (!IsLineStop(*p, stopAtFF) && !std::strchr(separators, *p))
            ++p;
        out.Append(String(start, static_cast<std::size_t>(p - start)));
    }
}

} // namespace

FileIterator::FileIterator(std::istream& stream, const String& name)
    : stream(stream),
      name(name),
      line(new char[InitialLineCapacity + 1]),
      lineCapacity(InitialLineCapacity),
      fieldsReady(false),
      streamEnded(false),
      lineNumber(0),
      streamLineNumber(0)
{
    line[0] = '\0';
}

FileIterator::~FileIterator() = default;

// Stores c at position, doubling the line array (2c + 2 bytes) when it is full.
void FileIterator::StoreChar(int position, char c)
{
    if (position >= lineCapacity) {
        const int newCapacity = 2 * lineCapacity + 1;
        std::unique_ptr<char[]> larger(new char[newCapacity + 1]);
        std::memcpy(larger.get(), line.get(), static_cast<std::size_t>(position));
        line = std::move(larger);
        lineCapacity = newCapacity;
    }
    line[position] = c;
}

// Reads up to LF, CR or CR LF (not stored) or the end of the stream. A stream
// that failed to open or fails while reading counts as ended.
void FileIterator::ReadRawLine()
{
    stream.clear();
    streamEnded = false;
    std::streambuf* buffer = stream.rdbuf();
    int position = 0;
    if (!buffer || buffer->sgetc() == std::char_traits<char>::eof()) {
        streamEnded = true;
        line[0] = '\0';
        return;
    }
    ++streamLineNumber;
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            streamEnded = true;
            break;
        }
        if (c == '\n')
            break;
        if (c == '\r') {
            if (buffer->sgetc() == '\n')
                buffer->sbumpc();
            break;
        }
        StoreChar(position++, static_cast<char>(c));
    }
    StoreChar(position, '\0');
}

void FileIterator::EnsureFields()
{
    if (fieldsReady)
        return;
    fields.Clear();
    SplitLine();
    fieldsReady = true;
}

void FileIterator::Next()
{
    if (pushedBack.Count() > 0) {
        NextRawLine();
        return;
    }
    for (;;) {
        ReadRawLine();
        lineNumber = streamLineNumber;
        fieldsReady = false;
        EnsureFields();
        if (fields.Count() > 0)
            return;
        if (streamEnded) {
            // A last line without fields (blanks before the end of the file)
            // is no line: the input has ended.
            line[0] = '\0';
            return;
        }
    }
}

void FileIterator::NextRawLine()
{
    fieldsReady = false;
    if (pushedBack.Count() > 0) {
        const String& text = pushedBack[-1];
        const int length = text.Length();
        for (int i = 0; i <= length; ++i)
            StoreChar(i, text.CStr()[i]);
        lineNumber = pushedBackNumbers[-1];
        pushedBack.RemoveLast();
        pushedBackNumbers.RemoveLast();
        return;
    }
    ReadRawLine();
    lineNumber = streamLineNumber;
}

bool FileIterator::More() const
{
    return !(streamEnded && line[0] == '\0');
}

FileIterator::NumValuesExc::NumValuesExc(const String& line, const String& inputName, int lineNumber)
    : ExceptBase(0, line,
                 inputName.IsEmpty()
                     ? String::FormatUnbounded("line %d: a line lacks a field: %s", lineNumber, line.CStr()).CStr()
                     : String::FormatUnbounded("%s, line %d: a line lacks a field: %s", inputName.CStr(), lineNumber,
                                               line.CStr()).CStr()),
      line(line), lineNumber(lineNumber)
{
}

String& FileIterator::Field(int index)
{
    EnsureFields();
    if (fields.Count() == 0)
        fields.Append(String());
    const int count = fields.Count();
    const int at = index < 0 ? index + count : index;
    if (at < 0 || at >= count)
        throw NumValuesExc(String(line.get()), name, lineNumber);
    return fields[at];
}

int FileIterator::Peek()
{
    EnsureFields();
    return fields.Count();
}

void FileIterator::PushBackLine()
{
    PushBackText(String(line.get()), lineNumber);
}

void FileIterator::PushBackText(const String& text, int textLineNumber)
{
    pushedBack.Append(text);
    pushedBackNumbers.Append(textLineNumber);
}

bool FileIterator::Rewind()
{
    pushedBack.Clear();
    pushedBackNumbers.Clear();
    lineNumber = 0;
    streamLineNumber = 0;
    fieldsReady = false;
    line[0] = '\0';
    stream.clear();
    stream.seekg(0);
    if (stream.fail()) {
        streamEnded = true;
        return false;
    }
    streamEnded = false;
    return true;
}

void FileIterator::SkipTo(const char* keyword)
{
    while (More()) {
        if (Peek() > 0 && fields[0] == keyword)
            return;
        Next();
    }
}

bool FileIterator::ReadVersion(double& value)
{
    while (More()) {
        if (Peek() >= 2 && fields[0] == "VERSION:") {
            value = LeadingDouble(fields[1]);
            return true;
        }
        Next();
    }
    return false;
}

String FileIterator::RestOfLine()
{
    EnsureFields();
    String rest;
    for (int i = 1; i < fields.Count(); ++i) {
        if (i > 1)
            rest += " ";
        rest += fields[i];
    }
    return rest;
}

void FileIterator::SplitLine()
{
    SplitIntoRuns(line.get(), " \t", true, fields);
}

void FileIteratorCsv::SplitLine()
{
    const char* text = Line();
    const char* lineEnd = text;
    while (!IsLineStop(*lineEnd, true))
        ++lineEnd;
    const char* p = text;
    while (p < lineEnd && IsBlankOrTab(*p))
        ++p;
    if (p == lineEnd)
        return;   // empty or blank-only: no fields
    const char* start = text;
    for (;;) {
        const char* stop = start;
        while (stop < lineEnd && *stop != ',')
            ++stop;
        const char* first = start;
        const char* last = stop;
        while (first < last && IsBlankOrTab(*first))
            ++first;
        while (last > first && IsBlankOrTab(last[-1]))
            --last;
        fields.Append(String(first, static_cast<std::size_t>(last - first)));
        if (stop == lineEnd)
            return;
        start = stop + 1;
    }
}

void FileIteratorCS::SplitLine()
{
    SplitIntoRuns(Line(), " \t,", false, fields);
}

} // namespace ZTools
