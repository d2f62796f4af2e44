#include "base/FileIterator.h"
#include "base/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <streambuf>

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
template <class IsSeparator>
void SplitIntoRuns(const char* text, IsSeparator isSeparator, bool stopAtFF, List<String>& out)
{
    const char* p = text;
    for (;;) {
        while (!IsLineStop(*p, stopAtFF) && isSeparator(*p))
            ++p;
        if (IsLineStop(*p, stopAtFF))
            return;
        const char* start = p;
        while (!IsLineStop(*p, stopAtFF) && !isSeparator(*p))
            ++p;
        out.Append(String(start, static_cast<std::size_t>(p - start)));
    }
}

// The bytes a stream buffer holds ahead of its read position. The get-area
// members are protected; member pointers taken in a derived class are the
// lawful way to reach them on another buffer. A line is then found with
// memchr over the buffered bytes instead of a call per character.
struct GetArea : std::streambuf {
    static char* Next(std::streambuf& buffer) { return (buffer.*&GetArea::gptr)(); }
    static char* End(std::streambuf& buffer) { return (buffer.*&GetArea::egptr)(); }
    static void Skip(std::streambuf& buffer, int count) { (buffer.*&GetArea::gbump)(count); }
};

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

// Makes room for `needed` characters before the terminating zero, doubling
// the line array (2c + 1 characters) as often as it takes.
void FileIterator::Reserve(int needed)
{
    if (needed <= lineCapacity)
        return;
    int newCapacity = lineCapacity;
    while (newCapacity < needed)
        newCapacity = 2 * newCapacity + 1;
    std::unique_ptr<char[]> larger(new char[newCapacity + 1]);
    std::memcpy(larger.get(), line.get(), static_cast<std::size_t>(lineCapacity));
    line = std::move(larger);
    lineCapacity = newCapacity;
}

// Stores c at position, growing the line array when it is full.
void FileIterator::StoreChar(int position, char c)
{
    if (position >= lineCapacity)
        Reserve(position + 1);
    line[position] = c;
}

// Reads up to LF, CR or CR LF (not stored) or the end of the stream. A stream
// that failed to open or fails while reading counts as ended. Nothing past
// the line end is taken from the stream.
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
    constexpr std::ptrdiff_t kLargestChunk = 1 << 30;
    for (;;) {
        const char* begin = GetArea::Next(*buffer);
        const std::ptrdiff_t held = std::min(GetArea::End(*buffer) - begin, kLargestChunk);
        if (held > 0) {
            const auto size = static_cast<std::size_t>(held);
            const char* stop = static_cast<const char*>(std::memchr(begin, '\n', size));
            const std::size_t before = stop ? static_cast<std::size_t>(stop - begin) : size;
            if (const char* cr = static_cast<const char*>(std::memchr(begin, '\r', before)))
                stop = cr;
            const int length = static_cast<int>(stop ? stop - begin : held);
            Reserve(position + length);
            std::memcpy(line.get() + position, begin, static_cast<std::size_t>(length));
            position += length;
            if (!stop) {
                GetArea::Skip(*buffer, length);
                continue;
            }
            GetArea::Skip(*buffer, length + 1);
            if (*stop == '\r' && buffer->sgetc() == '\n')
                buffer->sbumpc();
            break;
        }
        // Nothing buffered (a refill is due, or the buffer keeps none): one
        // character the plain way.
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

void FileIterator::ReplaceLine(const char* text, int number)
{
    // The text may be a part of the current line itself (a shifted line), so
    // it is copied out before the buffer is written.
    const String copy(text);
    const int length = copy.Length();
    for (int i = 0; i <= length; ++i)
        StoreChar(i, copy.CStr()[i]);
    lineNumber = number;
    fieldsReady = false;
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
    SplitIntoRuns(line.get(), IsBlankOrTab, true, fields);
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
    SplitIntoRuns(Line(), [](char c) { return IsBlankOrTab(c) || c == ','; }, false, fields);
}

} // namespace ZTools
