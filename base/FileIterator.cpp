#include "base/FileIterator.h"
#include "base/Assert.h"
#include "base/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <streambuf>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ZTools {

namespace {

constexpr int InitialLineCapacity = 255;
// Bytes the line buffer holds beyond the terminator's place, for the
// splitters and the line copy, which read and write 16 bytes at a time.
constexpr int LinePadding = 16;
// Storage a reused field string may have beyond its text and terminator.
constexpr std::int64_t kFieldSlack = 16;

bool IsBlankOrTab(char c)
{
    return c == ' ' || c == '\t';
}

bool IsLineStop(char c, bool stopAtFF)
{
    return c == '\0' || (stopAtFF && static_cast<unsigned char>(c) == 0xFF);
}

// The bytes that separate runs and the bytes that end the line, for the
// splitters that break a line into runs of text. Unused places repeat a byte.
struct RunBytes {
    char separators[3];
    char stops[2];

    constexpr bool IsStop(char c) const { return c == stops[0] || c == stops[1]; }
    constexpr bool IsSeparator(char c) const { return c == separators[0] || c == separators[1] || c == separators[2]; }
};

// Blanks and tabs separate, a 0xFF byte ends the line.
constexpr RunBytes kBlankRuns{{' ', '\t', ' '}, {'\0', '\xff'}};
// Blanks, tabs and commas separate; only the terminator ends the line.
constexpr RunBytes kBlankOrCommaRuns{{' ', '\t', ','}, {'\0', '\0'}};

// Every byte of a deck passes the splitters, so they classify sixteen bytes at
// a time where the processor can, and find the runs of a line with bit masks:
// a byte at a time, the branch at the end of each run is mispredicted more
// often than not. They read up to 15 bytes past the terminator, which the line
// buffer holds as padding.

// Bit i set where byte i of a block of bytes is a separator, and where it ends the line.
template <class Mask>
struct ByteMasks {
    Mask separators = 0;
    Mask stops = 0;
};

#if defined(__SSE2__)

template <char A, char B, char C>
unsigned Matches(__m128i block)
{
    const __m128i ab = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(A)), _mm_cmpeq_epi8(block, _mm_set1_epi8(B)));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(ab, _mm_cmpeq_epi8(block, _mm_set1_epi8(C)))));
}

template <const RunBytes& Bytes>
ByteMasks<unsigned> Classify16(const char* p)
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return {Matches<Bytes.separators[0], Bytes.separators[1], Bytes.separators[2]>(block),
            Matches<Bytes.stops[0], Bytes.stops[1], Bytes.stops[1]>(block)};
}

// The separators' mask of Classify16 alone.
template <const RunBytes& Bytes>
unsigned Separators16(const char* p)
{
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return Matches<Bytes.separators[0], Bytes.separators[1], Bytes.separators[2]>(block);
}

#else

template <const RunBytes& Bytes>
ByteMasks<unsigned> Classify16(const char* p)
{
    ByteMasks<unsigned> masks;
    for (int i = 0; i < 16; ++i) {
        masks.separators |= static_cast<unsigned>(Bytes.IsSeparator(p[i])) << i;
        masks.stops |= static_cast<unsigned>(Bytes.IsStop(p[i])) << i;
    }
    return masks;
}

template <const RunBytes& Bytes>
unsigned Separators16(const char* p)
{
    return Classify16<Bytes>(p).separators;
}

#endif

// Whether a run of text stands before the end of the line: whether the first
// byte that is no separator is no stop either. Only that byte is tested for
// a stop, which takes a load and a compare instead of a second mask.
template <const RunBytes& Bytes>
[[gnu::always_inline]] inline bool HasRun(const char* text)
{
    for (const char* p = text;; p += 16) {
        const unsigned others = ~Separators16<Bytes>(p) & 0xFFFFu;
        if (others != 0)
            return !Bytes.IsStop(p[__builtin_ctz(others)]);
    }
}

// Adds the masks of block `Block` of a 64-byte chunk to those of the chunk.
template <const RunBytes& Bytes, int Block>
[[gnu::always_inline]] inline void AddBlockMasks(const char* chunk, ByteMasks<std::uint64_t>& masks)
{
    const ByteMasks<unsigned> part = Classify16<Bytes>(chunk + 16 * Block);
    masks.separators |= static_cast<std::uint64_t>(part.separators) << (16 * Block);
    masks.stops |= static_cast<std::uint64_t>(part.stops) << (16 * Block);
}

// Hands each non-empty run between separators to append(start, length); a
// run of separators is one break. Runs start and end where a byte's being
// text differs from the byte's before it, found 64 bytes at a time: with
// narrower steps the number of runs that start or end in a step changes with
// the width of the numbers before, and the loop over them is mispredicted.
// Blocks past the one that ends the line are not classified.
template <const RunBytes& Bytes, class Append>
void SplitIntoRuns(const char* text, Append append)
{
    const char* runStart = text;
    bool inRun = false;
    for (const char* chunk = text;; chunk += 64) {
        // The four blocks written out: the shifts are constants, and no count.
        ByteMasks<std::uint64_t> masks;
        AddBlockMasks<Bytes, 0>(chunk, masks);
        if (masks.stops == 0) {
            AddBlockMasks<Bytes, 1>(chunk, masks);
            if (masks.stops == 0) {
                AddBlockMasks<Bytes, 2>(chunk, masks);
                if (masks.stops == 0)
                    AddBlockMasks<Bytes, 3>(chunk, masks);
            }
        }
        const std::uint64_t beforeStop = masks.stops != 0 ? (masks.stops & -masks.stops) - 1 : ~std::uint64_t(0);
        const std::uint64_t textBytes = ~(masks.separators | masks.stops) & beforeStop;
        std::uint64_t changes = textBytes ^ ((textBytes << 1) | static_cast<std::uint64_t>(inRun));
        for (; changes != 0; changes &= changes - 1) {
            const char* at = chunk + __builtin_ctzll(changes);
            if (inRun)
                append(runStart, static_cast<std::size_t>(at - runStart));
            else
                runStart = at;
            inRun = !inRun;
        }
        if (masks.stops != 0)
            return;
    }
}

// The rare turns of the field handling, out of line so that the common ones
// need no stack frame.
[[gnu::noinline]] void AppendNewField(List<String>& fields, const char* text, std::size_t length)
{
    fields.Append(String(text, length));
}

[[gnu::noinline]] void ReplaceField(String& field, const char* text, std::size_t length)
{
    field = String(text, length);
}

[[noreturn, gnu::noinline]] void ThrowMissingField(const char* line, const String& name, int lineNumber)
{
    throw FileIterator::NumValuesExc(String(line), name, lineNumber);
}

#if defined(__SSE2__)
// 0xFF in the bytes of the block that are LF or CR, 0 in the others.
__m128i LineEndBytes(__m128i block)
{
    return _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\r')));
}

// Bit i set where byte i of the block is LF or CR.
unsigned LineEnds16(__m128i block)
{
    return static_cast<unsigned>(_mm_movemask_epi8(LineEndBytes(block)));
}

// Bit i set where byte i of the block is NUL.
unsigned NulBytes16(__m128i block)
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_setzero_si128())));
}

// Whether a bit of `bits` stands below the lowest bit of `limit` (not 0).
bool BeforeFirst(unsigned bits, unsigned limit)
{
    return (bits & ((limit & -limit) - 1)) != 0;
}

// Stores the block with zeros from its first line end on (ends: LineEnds16 of
// it, not 0) and returns the line end's place in it.
[[gnu::always_inline]] inline int StoreEndingBlock(char* target, __m128i block, unsigned ends)
{
    // Sixteen bytes from place 16 - end on keep the first `end` bytes: one
    // load, where building the mask from the place takes five steps.
    alignas(32) static constexpr unsigned char kKeepFirst[32] = {
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const int end = __builtin_ctz(ends);
    const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeepFirst + 16 - end));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm_and_si128(block, keep));
    return end;
}
#endif

// The first LF or CR among the count bytes at text; null when there is none.
// One pass for both: a line is searched whole once, where two searches (LF,
// then CR before it) each pay a call and a start-up per line.
const char* FindLineEnd(const char* text, std::size_t count)
{
    const char* end = text + count;
    const char* p = text;
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16) {
        if (const unsigned ends = LineEnds16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))))
            return p + __builtin_ctz(ends);
    }
#endif
    for (; p < end; ++p) {
        if (*p == '\n' || *p == '\r')
            return p;
    }
    return nullptr;
}

// Copies the bytes at source up to the first LF or CR to target, zeros in
// place of the line end and the rest of its 16-byte block, and returns the
// line's length; -1 when no line end comes within the first `readable` bytes
// at source or the first `room` bytes of target, counted in whole blocks, or
// when a NUL comes before it (target then holds a part of the line). The search and the copy are one
// pass, and the splitters, which read the line 16 bytes at a time right
// after, find each block in a single store: a load that has to gather its
// bytes from several stores (as after memcpy's overlapping moves and a
// separate terminator) waits for them to reach the cache first.
[[gnu::always_inline]] inline std::ptrdiff_t CopyLineInBlocks(char* target, std::size_t room, const char* source,
                                                             std::size_t readable)
{
#if defined(__SSE2__)
    // Two blocks a step with one test for both: a line of a deck is most
    // often several blocks long, and each test is a branch and a mask move.
    const std::size_t limit = std::min(room, readable);
    std::size_t at = 0;
    for (; at + 32 <= limit; at += 32) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + at));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + at + 16));
        // No byte of the two at most CR's value: neither holds a line end.
        // The one test for both blocks is about half the work of the exact one.
        const __m128i lowest = _mm_subs_epu8(_mm_min_epu8(low, high), _mm_set1_epi8('\r'));
        const __m128i lowEnds = LineEndBytes(low);
        const __m128i highEnds = LineEndBytes(high);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(lowest, _mm_setzero_si128())) == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + at), low);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + at + 16), high);
            continue;
        }
        // A line end, a tab or a NUL. A NUL before the line end leaves the
        // line to the slow way, so that the length returned is always the
        // line's strlen.
        const unsigned lowNuls = NulBytes16(low);
        const unsigned highNuls = NulBytes16(high);
        const auto lowEndMask = static_cast<unsigned>(_mm_movemask_epi8(lowEnds));
        const auto highEndMask = static_cast<unsigned>(_mm_movemask_epi8(highEnds));
        if ((lowEndMask | highEndMask) == 0) {
            if ((lowNuls | highNuls) != 0)
                return -1;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + at), low);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + at + 16), high);
            continue;
        }
        if (lowEndMask != 0) {
            if (BeforeFirst(lowNuls, lowEndMask))
                return -1;
            return static_cast<std::ptrdiff_t>(at) + StoreEndingBlock(target + at, low, lowEndMask);
        }
        if (lowNuls != 0 || BeforeFirst(highNuls, highEndMask))
            return -1;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + at), low);
        return static_cast<std::ptrdiff_t>(at + 16) + StoreEndingBlock(target + at + 16, high, highEndMask);
    }
    // At most one whole block is left within the limit.
    if (at + 16 <= limit) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + at));
        const unsigned nuls = NulBytes16(block);
        if (const unsigned ends = LineEnds16(block)) {
            if (BeforeFirst(nuls, ends))
                return -1;
            return static_cast<std::ptrdiff_t>(at) + StoreEndingBlock(target + at, block, ends);
        }
        if (nuls != 0)
            return -1;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + at), block);
    }
#else
    (void)target, (void)room, (void)source, (void)readable;
#endif
    return -1;
}

// The bytes a stream buffer holds ahead of its read position. The get-area
// members are protected; member pointers taken in a derived class are the
// lawful way to reach them on another buffer. A line is then found and
// copied 16 buffered bytes at a time instead of a call per character.
struct GetArea : std::streambuf {
    static char* Next(std::streambuf& buffer) { return (buffer.*&GetArea::gptr)(); }
    static char* End(std::streambuf& buffer) { return (buffer.*&GetArea::egptr)(); }
    static void Skip(std::streambuf& buffer, int count) { (buffer.*&GetArea::gbump)(count); }
};

// Copies a line that the buffer holds whole, line end included, to the line
// array (room for `capacity` characters and the terminator) in one pass,
// takes it and its line end out of the buffer and returns its length; -1,
// with nothing taken, when the buffer holds no such line.
[[gnu::always_inline]] inline std::ptrdiff_t TakeBufferedLine(std::streambuf& buffer, char* line, int capacity)
{
    const char* begin = GetArea::Next(buffer);
    const std::ptrdiff_t held = GetArea::End(buffer) - begin;
    if (held <= 0)
        return -1;
    const std::ptrdiff_t length =
        CopyLineInBlocks(line, static_cast<std::size_t>(capacity) + 1, begin, static_cast<std::size_t>(held));
    if (length < 0)
        return -1;
    const bool endsWithCr = begin[length] == '\r';
    GetArea::Skip(buffer, static_cast<int>(length) + 1);
    if (endsWithCr && buffer.sgetc() == '\n')
        buffer.sbumpc();
    return length;
}

} // namespace

FileIterator::FileIterator(std::istream& stream, const String& name)
    : stream(stream),
      streamState(stream),
      name(name),
      line(new char[InitialLineCapacity + 1 + LinePadding]()),
      lineCapacity(InitialLineCapacity),
      fieldsReady(false),
      streamEnded(false),
      lineNumber(0),
      streamLineNumber(0)
{
    line[0] = '\0';
}

FileIterator::~FileIterator() = default;

// Makes room for `needed` characters before the terminating zero (and the
// padding after it), doubling the line array (2c + 1 characters) as often as
// it takes.
void FileIterator::Reserve(int needed)
{
    if (needed <= lineCapacity)
        return;
    int newCapacity = lineCapacity;
    while (newCapacity < needed)
        newCapacity = 2 * newCapacity + 1;
    std::unique_ptr<char[]> larger(new char[newCapacity + 1 + LinePadding]());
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
[[gnu::always_inline]] inline void FileIterator::ReadRawLine()
{
    // The common case, with as little around it as can be: a stream in good
    // order whose buffer holds the whole line and its line end. It is inline
    // in Next, and every other case out of line, so that it saves no registers.
    std::streambuf* buffer = streamState.rdbuf();
    std::ptrdiff_t length = -1;
    if (streamState.rdstate() == std::ios_base::goodbit && buffer
        && (length = TakeBufferedLine(*buffer, line.get(), lineCapacity)) >= 0) {
        lineLength = static_cast<int>(length);
        ++streamLineNumber;
        streamEnded = false;
        return;
    }
    ReadRawLineSlowly();
}

[[gnu::noinline]] void FileIterator::ReadRawLineSlowly()
{
    // Every other case: a line across refills of the buffer or longer than
    // the line array, a stream at its end or in a failed state (which only
    // needs clearing then; clear() itself would cost a call per line).
    if (stream.rdstate() != std::ios_base::goodbit)
        stream.clear();
    streamEnded = false;
    std::streambuf* buffer = stream.rdbuf();
    int position = 0;
    if (!buffer || buffer->sgetc() == std::char_traits<char>::eof()) {
        streamEnded = true;
        line[0] = '\0';
        lineLength = 0;
        return;
    }
    ++streamLineNumber;
    constexpr std::ptrdiff_t kLargestChunk = 1 << 30;
    for (;;) {
        const char* begin = GetArea::Next(*buffer);
        const std::ptrdiff_t held = std::min(GetArea::End(*buffer) - begin, kLargestChunk);
        if (held > 0) {
            // A line whole in the buffer after a refill.
            if (position == 0) {
                const std::ptrdiff_t whole = TakeBufferedLine(*buffer, line.get(), lineCapacity);
                if (whole >= 0) {
                    lineLength = static_cast<int>(whole);
                    return;
                }
            }
            const char* stop = FindLineEnd(begin, static_cast<std::size_t>(held));
            const int length = static_cast<int>(stop ? stop - begin : held);
            if (position + length > lineCapacity)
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
    // The line may hold a NUL, which ends it for every reader.
    lineLength = static_cast<int>(std::strlen(line.get()));
}

void FileIterator::EnsureFields()
{
    if (fieldsReady)
        return;
    // The strings of the last line's fields stay for AppendField to write
    // over; those the new line does not need go afterwards.
    [[maybe_unused]] const int earlierCount = fields.Count();
    fieldsSplit = 0;
    SplitLine();
    ZASSERT(fields.Count() == std::max(earlierCount, fieldsSplit));
    while (fields.Count() > fieldsSplit)
        fields.RemoveLast();
    ZASSERT((fields.Count() > 0) == LineHasFields());
    fieldsReady = true;
}

// LineHasFields of the current line. The base class's own test is made
// inline when the iterator is of the base class itself: the call costs about
// as much as the test. Any derived class keeps the virtual call, whether it
// overrides the test or not.
[[gnu::always_inline]] inline bool FileIterator::CurrentLineHasFields()
{
    if (lineTest == LineTest::Inline)
        return HasRun<kBlankRuns>(line.get());
    if (lineTest == LineTest::Unknown)
        ChooseLineTest();
    return LineHasFields();
}

[[gnu::noinline]] void FileIterator::ChooseLineTest()
{
    // Within a constructor of a derived class that reads a line, the
    // object's type is that class, never this one: such an iterator keeps
    // the virtual call.
    lineTest = typeid(*this) == typeid(FileIterator) ? LineTest::Inline : LineTest::Virtual;
}

void FileIterator::Next()
{
    if (HasPushedBack()) {
        NextRawLine();
        return;
    }
    for (;;) {
        ReadRawLine();
        lineNumber = streamLineNumber;
        fieldsReady = false;
        if (CurrentLineHasFields())
            return;
        if (streamEnded) {
            // A last line without fields (blanks before the end of the file)
            // is no line: the input has ended.
            line[0] = '\0';
            lineLength = 0;
            return;
        }
    }
}

void FileIterator::ReplaceLine(const char* text, int number)
{
    KeepCurrentPushedBack();
    // The text may be a part of the current line itself (a shifted line), so
    // it is copied out before the buffer is written.
    const String copy(text);
    const int length = copy.Length();
    for (int i = 0; i <= length; ++i)
        StoreChar(i, copy.CStr()[i]);
    lineLength = length;
    lineNumber = number;
    fieldsReady = false;
}

void FileIterator::NextRawLine()
{
    fieldsReady = false;
    if (currentPushedBack) {
        // The line buffer and the line number are still those of the line pushed back.
        currentPushedBack = false;
        return;
    }
    if (pushedBack.Count() > 0) {
        const String& text = pushedBack[-1];
        const int length = text.Length();
        Reserve(length + 1);
        std::memcpy(line.get(), text.CStr(), static_cast<std::size_t>(length) + 1);
        lineLength = length;
        lineNumber = pushedBackNumbers[-1];
        pushedBack.RemoveLast();
        pushedBackNumbers.RemoveLast();
        return;
    }
    ReadRawLine();
    lineNumber = streamLineNumber;
}

FileIterator::NumValuesExc::NumValuesExc(const String& line, const String& inputName, int lineNumber)
    : NumValuesExc(line, inputName, lineNumber, "a line lacks a field")
{
}

namespace {

// "<input>, line <n>: <problem>: <line>", leaving out what is not known: a
// fault of the whole input (a binary file cut short) has no line.
String FaultMessage(const String& line, const String& inputName, int lineNumber, const String& problem)
{
    String message = inputName;
    if (lineNumber > 0)
        message = message.IsEmpty() ? String::FormatUnbounded("line %d", lineNumber)
                                    : String::FormatUnbounded("%s, line %d", inputName.CStr(), lineNumber);
    message = message.IsEmpty() ? problem : String::FormatUnbounded("%s: %s", message.CStr(), problem.CStr());
    return line.IsEmpty() ? message : String::FormatUnbounded("%s: %s", message.CStr(), line.CStr());
}

} // namespace

FileIterator::NumValuesExc::NumValuesExc(const String& line, const String& inputName, int lineNumber,
                                         const String& problem)
    : ExceptBase(0, line, FaultMessage(line, inputName, lineNumber, problem).CStr()), line(line),
      lineNumber(lineNumber)
{
}

String& FileIterator::SplitAndField(int index)
{
    EnsureFields();
    const int count = fields.Count();
    const int at = index < 0 ? index + count : index;
    // Checked here: readers ask for every field of every line.
    if (count > 0 && at >= 0 && at < count)
        return fields.begin()[at];
    if (count == 0) {
        AppendNewField(fields, "", 0);
        return SplitAndField(index);
    }
    ThrowMissingField(line.get(), name, lineNumber);
}

int FileIterator::Peek()
{
    EnsureFields();
    return fields.Count();
}

void FileIterator::PushBackLine()
{
    // The line stays where it is; only a second push-back of it before it is
    // read again needs the earlier one copied out.
    KeepCurrentPushedBack();
    currentPushedBack = true;
}

// Moves a pushed-back current line into pushedBack, before the line buffer
// changes or another line is pushed back on top of it.
void FileIterator::KeepCurrentPushedBack()
{
    if (!currentPushedBack)
        return;
    pushedBack.Append(String(line.get()));
    pushedBackNumbers.Append(lineNumber);
    currentPushedBack = false;
}

void FileIterator::PushBackText(const String& text, int textLineNumber)
{
    KeepCurrentPushedBack();
    pushedBack.Append(text);
    pushedBackNumbers.Append(textLineNumber);
}

bool FileIterator::Rewind()
{
    pushedBack.Clear();
    pushedBackNumbers.Clear();
    currentPushedBack = false;
    lineNumber = 0;
    streamLineNumber = 0;
    fieldsReady = false;
    line[0] = '\0';
    lineLength = 0;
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

void FileIterator::SkipNumberLines()
{
    std::streambuf* buffer = streamState.rdbuf();
    if (HasPushedBack() || streamState.rdstate() != std::ios_base::goodbit || !buffer)
        return;
    for (;;) {
        const char* begin = GetArea::Next(*buffer);
        const char* end = GetArea::End(*buffer);
        const char* p = begin;
        while (p < end && (*p == ' ' || *p == '\t' || *p == ','))
            ++p;
        if (p == end || !((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.'))
            return;
        // The line, its end and the byte after it must be in the buffer: a CR
        // and an LF after it end one line. Anything else is left to Next.
        const char* stop = FindLineEnd(p, static_cast<std::size_t>(end - p));
        if (!stop || end - stop < 2)
            return;
        const bool crLf = *stop == '\r' && stop[1] == '\n';
        GetArea::Skip(*buffer, static_cast<int>(stop + 1 + crLf - begin));
        ++streamLineNumber;
    }
}

bool FileIterator::PeekAhead(std::string& text, std::size_t count)
{
    text.clear();
    std::streambuf* buffer = streamState.rdbuf();
    if (HasPushedBack() || streamState.rdstate() != std::ios_base::goodbit || !buffer)
        return false;
    const std::streampos at = buffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (at == std::streampos(std::streamoff(-1)))
        return false;
    text.resize(count);
    const std::streamsize got = buffer->sgetn(text.data(), static_cast<std::streamsize>(count));
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(got, 0)));
    if (buffer->pubseekpos(at, std::ios_base::in) != at) {
        // The place is lost: reading on would give wrong lines.
        text.clear();
        streamState.setstate(std::ios_base::badbit);
        return false;
    }
    return true;
}

void FileIterator::SkipAhead(std::size_t bytes, int lines)
{
    std::streambuf* buffer = streamState.rdbuf();
    if (bytes == 0 || !buffer)
        return;
    if (buffer->pubseekoff(static_cast<std::streamoff>(bytes), std::ios_base::cur, std::ios_base::in)
        == std::streampos(std::streamoff(-1))) {
        streamState.setstate(std::ios_base::badbit);
        return;
    }
    streamLineNumber += lines;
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

// Field i of a line is written into the string of field i of the line before
// when that string's storage fits the text closely, which spares an allocation
// and a release for every long field of a deck. Closely, because a copy of a
// string takes its storage size along: a short text keeps to the string's own
// storage, a long one to a block at most kFieldSlack bytes larger than it needs.
void FileIterator::AppendField(const char* text, std::size_t length)
{
    if (fieldsSplit >= fields.Count()) {
        AppendNewField(fields, text, length);
        ++fieldsSplit;
        return;
    }
    // Below the count, as just checked.
    String& field = fields.begin()[fieldsSplit++];
    const auto size = static_cast<std::int64_t>(length) + 1;
    const std::int64_t capacity = field.Capacity();
    // No heap block has the size of a string's own storage.
    const std::int64_t inlineSize = String().Capacity();
    const bool fits = capacity >= size && capacity - size < kFieldSlack
                      && (size > inlineSize || capacity == inlineSize);
    if (fits)
        field.Assign(text, length);
    else
        ReplaceField(field, text, length);
}

void FileIterator::SplitLine()
{
    SplitIntoRuns<kBlankRuns>(Line(), [this](const char* start, std::size_t length) { AppendField(start, length); });
}

bool FileIterator::LineHasFields() const
{
    return HasRun<kBlankRuns>(Line());
}

// std::filebuf takes a buffer only before it opens a file.
BufferedInputFile::BufferedInputFile() : BufferedInputFileStorage{std::unique_ptr<char[]>(new char[BufferSize])}
{
    rdbuf()->pubsetbuf(bytes.get(), static_cast<std::streamsize>(BufferSize));
}

BufferedInputFile::BufferedInputFile(const char* path, std::ios_base::openmode mode) : BufferedInputFile()
{
    open(path, mode);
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
        AppendField(first, static_cast<std::size_t>(last - first));
        if (stop == lineEnd)
            return;
        start = stop + 1;
    }
}

// Any byte but a blank or a tab before the line end makes a field, a comma an empty one.
bool FileIteratorCsv::LineHasFields() const
{
    return HasRun<kBlankRuns>(Line());
}

void FileIteratorCS::SplitLine()
{
    SplitIntoRuns<kBlankOrCommaRuns>(Line(),
                  [this](const char* start, std::size_t length) { AppendField(start, length); });
}

bool FileIteratorCS::LineHasFields() const
{
    return HasRun<kBlankOrCommaRuns>(Line());
}

} // namespace ZTools
