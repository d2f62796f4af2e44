#include "solvers/abaqus/AbaqusFileStack.h"

#include "base/Assert.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"

#include <array>
#include <cstring>
#include <filesystem>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ZTools {

namespace {

bool IsLineEnd(char c)
{
    return c == '\0' || c == '\n' || c == '\r' || static_cast<unsigned char>(c) == 0xFF;
}

bool IsBlankOrTab(char c)
{
    return c == ' ' || c == '\t';
}

// Whether the first field of the line begins with '*': its first byte that is
// no blank or tab. Data lines fail this at their first bytes, so the keyword
// tests below need not split them.
bool FirstFieldIsStarred(const char* text)
{
    while (IsBlankOrTab(*text))
        ++text;
    return *text == '*';
}

// Whether the text begins with "**" after its leading blanks (tabs do not count).
bool BeginsWithComment(const char* text)
{
    while (*text == ' ')
        ++text;
    return text[0] == '*' && text[1] == '*';
}

// The byte classes of the split of a line without quotes.
enum class ByteClass : unsigned char { Text, Blank, Comma, End };

constexpr std::array<ByteClass, 256> MakeByteClasses()
{
    std::array<ByteClass, 256> classes {};
    classes[static_cast<unsigned char>(' ')] = ByteClass::Blank;
    classes[static_cast<unsigned char>('\t')] = ByteClass::Blank;
    classes[static_cast<unsigned char>(',')] = ByteClass::Comma;
    for (const char c : {'\0', '\n', '\r', '\xff'})
        classes[static_cast<unsigned char>(c)] = ByteClass::End;
    return classes;
}
constexpr std::array<ByteClass, 256> kByteClasses = MakeByteClasses();

ByteClass ClassOf(char c)
{
    return kByteClasses[static_cast<unsigned char>(c)];
}

// Hands each field of a line without quotes to field(start, length): the
// line is split at its commas with each field's blanks dropped at both ends,
// one table look-up a byte. An empty field starts at the comma or line end
// after it.
template <class Field>
void ForEachPlainField(const char* text, Field field)
{
    const char* p = text;
    while (ClassOf(*p) == ByteClass::Blank)
        ++p;
    if (ClassOf(*p) == ByteClass::End)
        return;   // blank: no fields
    for (;;) {
        while (ClassOf(*p) == ByteClass::Blank)
            ++p;
        const char* start = p;
        const char* last = p;   // past the field's last byte that is no blank
        ByteClass c;
        while ((c = ClassOf(*p)) == ByteClass::Text || c == ByteClass::Blank) {
            ++p;
            if (c == ByteClass::Text)
                last = p;
        }
        field(start, static_cast<std::size_t>(last - start));
        if (c == ByteClass::End)
            return;
        ++p;   // the comma
    }
}

} // namespace

// ---------------------------------------------------------------------------
// AbaqusFileIterator

AbaqusFileIterator::AbaqusFileIterator(std::istream& stream, const String& name)
    : FileIteratorCsv(stream, name)
{
}

bool AbaqusFileIterator::HasQuote() const
{
    return std::memchr(Line(), '"', static_cast<std::size_t>(LineLength())) != nullptr;
}

// A line without quotes, nearly every line of a deck, is split in one pass;
// a line with quotes goes through the states that protect its commas.
void AbaqusFileIterator::SplitLine()
{
    if (HasQuote()) {
        SplitQuotedLine();
        return;
    }
    ForEachPlainField(Line(), [this](const char* start, std::size_t length) { AppendField(start, length); });
}

#if defined(__SSE2__)
namespace {

// Sixteen bytes of a line classified at once: bit i of each mask for byte i.
struct BlockClasses {
    unsigned end;   // line ends
    unsigned comma;
    unsigned blank; // blanks and tabs
    unsigned quote;
};

BlockClasses ClassifyBlock(const char* p)
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto is = [&block](char c) { return _mm_cmpeq_epi8(block, _mm_set1_epi8(c)); };
    const __m128i end = _mm_or_si128(_mm_or_si128(is('\0'), is('\n')), _mm_or_si128(is('\r'), is('\xff')));
    const auto bits = [](__m128i mask) { return static_cast<unsigned>(_mm_movemask_epi8(mask)); };
    return {bits(end), bits(is(',')), bits(_mm_or_si128(is(' '), is('\t'))), bits(is('"'))};
}

} // namespace
#endif

namespace {

// Only the starts are wanted. The line is classified sixteen bytes at a time
// where the processor can (the line buffer holds sixteen readable bytes from
// any of its characters on, and no block after the line end is read): each
// field's start is then the first byte that is no blank, and its end the
// first comma or line end after that, found in the block's masks without a
// look at each byte. Quotes are found in the same pass.
int FieldStartsOf(const char* const line, const int lineLength, std::vector<const char*>& starts)
{
    starts.clear();
#if defined(__SSE2__)
    // Whether the bytes up to here began a field whose comma or line end is
    // still to come; else the next byte that is no blank starts a field.
    bool inField = false;
    for (const char* block = line;; block += 16) {
        const BlockClasses classes = ClassifyBlock(block);
        const unsigned beforeEnd = classes.end != 0 ? (classes.end & (0u - classes.end)) - 1 : 0xffffu;
        if ((classes.quote & beforeEnd) != 0) {
            starts.clear();
            return -1;
        }
        unsigned from = 0xffffu;   // the bytes of the block from where the search goes on
        for (;;) {
            const unsigned found = from & (inField ? classes.comma | classes.end : ~classes.blank);
            if (found == 0)
                break;
            const int at = __builtin_ctz(found);
            const unsigned bit = 1u << at;
            from = (~0u << (at + 1)) & 0xffffu;
            if (inField && (classes.comma & bit) != 0) {
                inField = false;
                continue;
            }
            if ((classes.end & bit) != 0) {
                // The line end: after a comma it ends an empty last field; a
                // line of blanks has none. A quote after a byte that ends the
                // line early still sends the line to Field.
                const char* end = block + at;
                const char* last = line + lineLength;
                if (end < last && std::memchr(end, '"', static_cast<std::size_t>(last - end)) != nullptr) {
                    starts.clear();
                    return -1;
                }
                if (!inField && !starts.empty())
                    starts.push_back(end);
                return static_cast<int>(starts.size());
            }
            // The first byte of a field that is no blank: an empty field's
            // comma, or its text.
            starts.push_back(block + at);
            inField = (classes.comma & bit) == 0;
        }
    }
#else
    if (std::memchr(line, '"', static_cast<std::size_t>(lineLength)) != nullptr)
        return -1;
    const char* p = line;
    while (ClassOf(*p) == ByteClass::Blank)
        ++p;
    if (ClassOf(*p) == ByteClass::End)
        return 0;   // blank: no fields
    for (;;) {
        while (ClassOf(*p) == ByteClass::Blank)
            ++p;
        starts.push_back(p);
        while (ClassOf(*p) == ByteClass::Text || ClassOf(*p) == ByteClass::Blank)
            ++p;
        if (*p != ',')
            return static_cast<int>(starts.size());
        ++p;
    }
#endif
}

} // namespace

int AbaqusFileIterator::FieldStarts(std::vector<const char*>& starts) const
{
    return FieldStartsOf(Line(), LineLength(), starts);
}

bool AbaqusFileIterator::PeekAhead(std::string& text, std::size_t count)
{
    if (pushedBackLines.Count() > 0) {
        text.clear();
        return false;
    }
    return FileIterator::PeekAhead(text, count);
}

// One pass over the line in five states: start, in a field, after a comma,
// blanks after field text (which may still turn out to be inside the field),
// inside quotes. A line ending inside quotes closes its field at the line end.
void AbaqusFileIterator::SplitQuotedLine()
{
    enum State { Start, InField, AfterComma, BlanksAfterField, InQuotes };
    const char* text = Line();
    State state = Start;
    int start = 0;
    int end = 0;
    auto append = [&](int from, int to) { AppendField(text + from, static_cast<std::size_t>(to - from)); };
    for (int i = 0;; ++i) {
        const char c = text[i];
        const bool lineEnd = IsLineEnd(c);
        switch (state) {
        case Start:
        case AfterComma:
            if (lineEnd) {
                if (state == AfterComma)
                    AppendField(text + i, 0);
                return;
            }
            if (IsBlankOrTab(c))
                break;
            if (c == ',') {
                AppendField(text + i, 0);
                state = AfterComma;
            } else {
                start = i;
                state = c == '"' ? InQuotes : InField;
            }
            break;
        case InField:
            if (lineEnd) {
                append(start, i);
                return;
            }
            if (IsBlankOrTab(c)) {
                end = i;
                state = BlanksAfterField;
            } else if (c == '"') {
                state = InQuotes;
            } else if (c == ',') {
                append(start, i);
                state = AfterComma;
            }
            break;
        case BlanksAfterField:
            if (lineEnd) {
                append(start, end);
                return;
            }
            if (c == ',') {
                append(start, end);
                state = AfterComma;
            } else if (c == '"') {
                state = InQuotes;
            } else if (!IsBlankOrTab(c)) {
                state = InField;
            }
            break;
        case InQuotes:
            if (lineEnd) {
                append(start, i);
                return;
            }
            if (c == '"') {
                end = i + 1;
                state = BlanksAfterField;
            }
            break;
        }
    }
}

// Any byte but a blank or a tab before the line end starts a field.
bool AbaqusFileIterator::LineHasFields() const
{
    const char* p = Line();
    while (IsBlankOrTab(*p))
        ++p;
    return !IsLineEnd(*p);
}

void AbaqusFileIterator::ReadJoinedLine()
{
    Next();
    if (!More() || !FirstFieldIsStarred(Line()) || Peek() < 2)
        return;
    const String& first = Field(0);
    if (first.Length() >= 2 && first.CStr()[0] == '*' && first.CStr()[1] == '*')
        return;
    if (first.CStr()[0] != '*' || !Field(-1).IsEmpty())
        return;
    // A keyword line ending in a comma continues on the next lines; each
    // appended line that itself ends in a comma (with a second field) goes on.
    const int firstNumber = LineNumber();
    String joined(Line());
    for (;;) {
        Next();
        if (!More())
            break;
        joined += Line();
        if (Peek() < 2 || !Field(-1).IsEmpty())
            break;
    }
    ReplaceLine(joined.CStr(), firstNumber);
}

bool AbaqusFileIterator::IsCommentLine() const
{
    return BeginsWithComment(Line());
}

void AbaqusFileIterator::ShiftKeywordLine()
{
    const char* text = Line();
    int blanks = 0;
    while (text[blanks] == ' ')
        ++blanks;
    if (blanks > 0 && text[blanks] == '*' && text[blanks + 1] != '*')
        ReplaceLine(text + blanks, LineNumber());
}

void AbaqusFileIterator::NextLine()
{
    if (pushedBackLines.Count() > 0) {
        ReplaceLine(pushedBackLines[-1].CStr(), pushedBackNumbers[-1]);
        pushedBackLines.RemoveLast();
        pushedBackNumbers.RemoveLast();
        return;
    }
    for (;;) {
        ReadJoinedLine();
        if (!More())
            return;
        if (!IsCommentLine())
            break;
        lastComment = Line();
    }
    ShiftKeywordLine();
}

void AbaqusFileIterator::Rewind()
{
    pushedBackLines.Clear();
    pushedBackNumbers.Clear();
    FileIterator::Rewind();
    ReadJoinedLine();
    while (More() && IsCommentLine()) {
        lastComment = Line();
        ReadJoinedLine();
    }
    ShiftKeywordLine();
}

void AbaqusFileIterator::SkipRecordLines()
{
    if (pushedBackLines.Count() == 0)
        SkipNumberLines();
}

void AbaqusFileIterator::PushBack()
{
    pushedBackLines.Append(String(Line()));
    pushedBackNumbers.Append(LineNumber());
}

// ---------------------------------------------------------------------------
// AbaqusFileStack

AbaqusFileStack::FileOpenError::FileOpenError(const String& fileName)
    : ExceptBase(0, fileName, String::FormatUnbounded("cannot open file: %s", fileName.CStr()).CStr()),
      fileName(fileName)
{
}

AbaqusFileStack::~AbaqusFileStack()
{
    // Iterators hold references to their streams: drop them first.
    iterators.Clear();
    streams.Clear();
}

std::unique_ptr<std::ifstream> AbaqusFileStack::TryOpen(const String& path, String& canonical) const
{
    namespace fs = std::filesystem;
    if (path.IsEmpty())
        return nullptr;
    std::error_code error;
    // Only regular files: a device or a pipe could be read for ever, and a
    // directory holds no deck.
    if (!fs::is_regular_file(fs::path(path.CStr()), error) || error)
        return nullptr;
    const fs::path real = fs::canonical(fs::path(path.CStr()), error);
    if (error)
        return nullptr;
    canonical = String(real.string().c_str());
    // A file that is already open would include itself for ever.
    for (int i = 0; i < canonicalNames.Count(); ++i) {
        if (canonicalNames[i] == canonical)
            return nullptr;
    }
    auto stream = std::make_unique<BufferedInputFile>(path.CStr(), std::ios::binary);
    if (!stream->is_open())
        return nullptr;
    return stream;
}

void AbaqusFileStack::Push(const String& fileName)
{
    String name = fileName;
    String canonical;
    std::unique_ptr<std::ifstream> stream;
    if (iterators.Count() >= MaxDepth) {
        Logger::Instance().Warning(TextCatalog::Instance().TranslateC("More than %d nested *INCLUDE files: %s"),
                                   MaxDepth, fileName.CStr());
    } else {
        stream = TryOpen(name, canonical);
        const String directory = fileNames.Count() > 0 ? fileNames[0].PathDirectory() : String();
        if (!stream && !directory.IsEmpty()) {
            name = directory + "/" + fileName;
            stream = TryOpen(name, canonical);
        }
        if (!stream) {
            // Decks written on Windows name their includes with backslashes.
            String slashed = fileName;
            slashed.Replace('\\', '/');
            name = slashed;
            stream = TryOpen(name, canonical);
            if (!stream && !directory.IsEmpty() && slashed.CStr()[0] != '/') {
                name = directory + "/" + slashed;
                stream = TryOpen(name, canonical);
            }
        }
    }
    if (!stream) {
        Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Error reading file: %s"), fileName.CStr());
        throw FileOpenError(fileName);
    }
    std::istream& in = *stream;
    fileNames.Append(name);
    canonicalNames.Append(canonical);
    streams.Append(std::move(stream));
    iterators.Append(std::make_unique<AbaqusFileIterator>(in, name));
    iterators[-1]->Rewind();
}

void AbaqusFileStack::Pop()
{
    iterators.RemoveLast();
    streams.RemoveLast();
    fileNames.RemoveLast();
    canonicalNames.RemoveLast();
}

String AbaqusFileStack::IncludeName()
{
    const String& value = Field(1);
    const String upper = value.Upper();
    String name;
    if (upper.Length() >= 5 && upper.Substring(0, 5) == "INPUT")
        name = value.Substring(5);
    else if (upper.Length() >= 3 && upper.Substring(0, 3) == "INP")
        name = value.Substring(3);
    const char* text = name.CStr();
    while (*text == ' ' || *text == '\t' || *text == '=')
        ++text;
    return String(text);
}

bool AbaqusFileStack::HasFields() const
{
    return iterators.Count() > 0 && iterators[-1]->HasFields();
}

bool AbaqusFileStack::AtKeywordField() const
{
    return iterators.Count() > 0 && FirstFieldIsStarred(iterators[-1]->Line());
}

bool AbaqusFileStack::IsExpandableInclude()
{
    if (!AtKeywordField() || FieldCount() < 2)
        return false;
    const String& keyword = Field(0);
    return keyword.Length() >= 8 && keyword.CStr()[0] == '*' && keyword.Substring(1, 8).Upper() == "INCLUDE";
}

void AbaqusFileStack::Advance()
{
    if (iterators.Count() == 0)
        return;
    iterators[-1]->NextLine();
    for (;;) {
        while (iterators.Count() > 0 && iterators[-1]->AtEnd()) {
            Pop();
            if (iterators.Count() > 0)
                iterators[-1]->NextLine();
        }
        if (!IsExpandableInclude())
            return;
        const String name = IncludeName();
        try {
            Push(name);
        } catch (const FileOpenError&) {
            throw FileOpenError(fileNames[0]);
        }
        // An empty included file ends at once; reading goes on below it.
    }
}

void AbaqusFileStack::AdvanceOverRecords()
{
    if (iterators.Count() > 0)
        iterators[-1]->SkipRecordLines();
    Advance();
}

bool AbaqusFileStack::PeekAhead(std::string& text, std::size_t count)
{
    if (iterators.Count() == 0) {
        text.clear();
        return false;
    }
    return iterators[-1]->PeekAhead(text, count);
}

void AbaqusFileStack::SkipAhead(std::size_t bytes, int lines)
{
    if (iterators.Count() > 0)
        iterators[-1]->SkipAhead(bytes, lines);
}

void AbaqusFileStack::PushBack()
{
    if (iterators.Count() > 0)
        iterators[-1]->PushBack();
}

int AbaqusFileStack::FieldCount()
{
    return iterators.Count() > 0 ? iterators[-1]->Peek() : 0;
}

bool AbaqusFileStack::AtEnd() const
{
    return iterators.Count() == 0 || iterators[-1]->AtEnd();
}

String& AbaqusFileStack::Field(int index)
{
    if (iterators.Count() == 0)
        throw FileIterator::NumValuesExc(String());
    return iterators[-1]->Field(index);
}

const char* AbaqusFileStack::Line() const
{
    return iterators.Count() > 0 ? iterators[-1]->Line() : "";
}

String AbaqusFileStack::FileName() const
{
    return iterators.Count() > 0 ? fileNames[-1] : String();
}

int AbaqusFileStack::LineNumber() const
{
    return iterators.Count() > 0 ? iterators[-1]->LineNumber() : 0;
}

AbaqusFileIterator& AbaqusFileStack::Top()
{
    ZASSERT(iterators.Count() > 0);
    return *iterators[-1];
}

// ---------------------------------------------------------------------------
// AbaqusLineFields

void AbaqusLineFields::Cut(AbaqusFileStack& input)
{
    count = input.Top().FieldStarts(starts);
    if (count >= 0)
        return;
    count = input.FieldCount();
    for (int i = 0; i < count; ++i)
        starts.push_back(input.Field(i).CStr());
}

bool AbaqusLineFields::CutText(const char* line, int length)
{
    count = FieldStartsOf(line, length, starts);
    if (count >= 0)
        return true;
    count = 0;
    return false;
}

} // namespace ZTools
