#include "solvers/nastran/NastranFileIterator.h"
#include "base/NumberText.h"

#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ZTools {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char* SkipDigits(const char* p, const char* end)
{
    while (p < end && IsDigit(*p))
        ++p;
    return p;
}

// Rewrites a NASTRAN real into the form the C conversion reads ("1.0-3" to
// "1.0e-3", "1.0D3" to "1.0e3"); false when the text is not a NASTRAN real.
bool ToCReal(const char* p, const char* end, std::string& out)
{
    out.clear();
    if (p < end && (*p == '+' || *p == '-')) {
        if (*p == '-')
            out += '-';
        ++p;
    }
    const char* digits = p;
    p = SkipDigits(p, end);
    bool hasDigit = p > digits;
    out.append(digits, p);
    if (p < end && *p == '.') {
        const char* fraction = ++p;
        p = SkipDigits(p, end);
        hasDigit = hasDigit || p > fraction;
        out += '.';
        out.append(fraction, p);
    }
    if (!hasDigit)
        return false;
    if (p == end)
        return true;
    if (*p == 'E' || *p == 'e' || *p == 'D' || *p == 'd')
        ++p;
    out += 'e';
    if (p < end && (*p == '+' || *p == '-')) {
        if (*p == '-')
            out += '-';
        ++p;
    }
    const char* exponent = p;
    p = SkipDigits(p, end);
    if (p == exponent || p != end)
        return false;
    out.append(exponent, p);
    return true;
}

bool IsBlank(char c)
{
    return c == ' ';
}

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether the first count characters of two texts are the same letters:
// a deck is read without regard to case, its continuation markers too.
bool SameLetters(const char* a, const char* b, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (UpperAscii(a[i]) != UpperAscii(b[i]))
            return false;
    }
    return true;
}

// Whether String::ToUpper may change the character: a small ASCII letter,
// or any byte past ASCII, which the run-time library converts.
bool NeedsUpperCase(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return static_cast<unsigned>(byte - 'a') < 26u || byte >= 0x80;
}

// ParseNastranReal of a text that is not a plain decimal number: rewritten
// into the C form first. Out of line, so that the plain case needs no frame.
[[gnu::noinline]] bool ParseRewrittenReal(const char* text, double& value)
{
    const char* end = text + std::strlen(text);
    std::string cText;
    if (!ToCReal(text, end, cText))
        return false;
    double parsed = 0.0;
    const auto result = std::from_chars(cText.data(), cText.data() + cText.size(), parsed);
    if (result.ec != std::errc() || result.ptr != cText.data() + cText.size())
        return false;
    value = parsed;
    return true;
}

} // namespace

bool ParseNastranReal(const char* text, double& value)
{
    // A real of the plain decimal form, with the letter before its exponent
    // (nearly every one), is read at once; the quick parse takes no other
    // form than the rewrite would, once the text starts with a digit or a
    // point after its sign.
    const char lead = *text == '+' || *text == '-' ? text[1] : text[0];
    if ((IsDigit(lead) || lead == '.') && ParseDouble(text, value))
        return true;
    return ParseRewrittenReal(text, value);
}

double ParseReal(const String& text)
{
    const char* p = text.CStr();
    while (*p == ' ')
        ++p;
    const char* end = p + std::strlen(p);
    while (end > p && end[-1] == ' ')
        --end;
    if (p == end)
        return 0.0;
    const std::string trimmed(p, end);
    double value = 0.0;
    if (ParseNastranReal(trimmed.c_str(), value))
        return value;
    // Not a NASTRAN real: what the C conversion makes of its parts.
    bool negative = false;
    std::string rest = trimmed;
    if (rest[0] == '-') {
        negative = true;
        rest.erase(0, 1);
    }
    std::size_t sign = rest.find('+', 1);
    if (sign == std::string::npos)
        sign = rest.find('-', 1);
    if (sign == std::string::npos || rest.size() < 2) {
        value = LeadingDouble(rest.c_str());
    } else {
        const double mantissa = LeadingDouble(rest.substr(0, sign).c_str());
        const double exponent = LeadingDouble(rest.c_str() + sign);
        value = mantissa * std::pow(10.0, exponent);
    }
    return negative ? -value : value;
}

// ---------------------------------------------------------------------------

NastranFileIterator::NastranFileIterator(std::istream& stream, const String& name) : FileIterator(stream, name) {}

NastranFileIterator::~NastranFileIterator() = default;

String& NastranFileIterator::BaseCardName(String& out) const
{
    CardName(out);
    const int size = out.Length();
    if (size > 0 && out.CStr()[size - 1] == '*')
        out.Assign(out.CStr(), static_cast<std::size_t>(size - 1));
    return out;
}

String& NastranFileIterator::LastComment(String& out) const
{
    out = lastComment;
    return out;
}

List<String>& NastranFileIterator::AlignedFields(int minCount)
{
    List<String>& fields = Fields(-1);
    const int lines = lineFirstFields.Count();
    // Nearly every card has one line, or full lines only: its fields stand
    // in their places already.
    bool placed = true;
    for (int line = 0; line + 1 < lines && placed; ++line)
        placed = lineFirstFields[line + 1] - lineFirstFields[line] == lineFieldCounts[line];
    if (!placed) {
        // A line's first field can lie past the fields the card kept (a
        // free-field line of more fields than its place, continued): the
        // places between stand empty.
        List<String> aligned;
        for (int line = 0; line < lines; ++line) {
            const int first = lineFirstFields[line];
            const int end = line + 1 < lines ? lineFirstFields[line + 1] : fields.Count();
            for (int i = first; i < end; ++i)
                aligned.Append(i < fields.Count() ? fields[i] : String());
            if (line + 1 < lines) {
                for (int i = end - first; i < lineFieldCounts[line]; ++i)
                    aligned.Append(String());
            }
        }
        fields = aligned;
    }
    while (fields.Count() < minCount)
        fields.Append(String());
    return fields;
}

void NastranFileIterator::PushBack(const String& line)
{
    PushBackText(line, LineNumber());
}

void NastranFileIterator::KeepCommentOfThisCard(bool commentRead)
{
    // A comment names the card right after it (or the card it ends), not
    // every card that follows. A card read again after a push-back keeps
    // its comment: its line number is the same.
    if (commentRead)
        commentCardLine = cardLineNumber;
    else if (commentCardLine != cardLineNumber && !lastComment.IsEmpty())
        lastComment.Assign("", 0);
}

const List<String>& NastranFileIterator::CardLines() const
{
    while (cardLines.Count() > cardLineCount)
        cardLines.RemoveLast();
    return cardLines;
}

void NastranFileIterator::ClearCardLines()
{
    cardLineCount = 0;
}

void NastranFileIterator::KeepCardLine()
{
    if (cardLineCount < cardLines.Count())
        cardLines.begin()[cardLineCount].Assign(text, static_cast<std::size_t>(length));
    else
        cardLines.Append(String(text, length));
    ++cardLineCount;
}

void NastranFileIterator::ReadNextLine()
{
    NextRawLine();
    text = Line();
    length = LineLength();
    position = 0;
    if (expandTabs && std::memchr(text, '\t', static_cast<std::size_t>(length)) && !IsFreeFieldLine())
        ExpandTabs();
}

bool NastranFileIterator::IsFreeFieldLine() const
{
    // A comma before any comment: its fields are not cut by columns.
    for (int i = 0; i < length && text[i] != '$'; ++i) {
        if (text[i] == ',')
            return true;
    }
    return false;
}

void NastranFileIterator::ExpandTabs()
{
    // In a fixed-field line a tab moves to the next column that is a
    // multiple of 8, as an editor shows it: the fields are cut from what the
    // engineer saw. The
    // buffer stays padded with NULs, as the line buffer is.
    expanded.clear();
    for (int i = 0; i < length; ++i) {
        if (text[i] != '\t') {
            expanded.push_back(text[i]);
            continue;
        }
        do
            expanded.push_back(' ');
        while (expanded.size() % 8 != 0);
    }
    const int size = static_cast<int>(expanded.size());
    expanded.resize(expanded.size() + 96, '\0');
    text = expanded.data();
    length = size;
}

bool NastranFileIterator::ReadLineAfterComments()
{
    // The comments of the card are taken or handed back before the next
    // card's lines are read, so none are kept here.
    if (length == 0 || text[0] != '$')
        return false;
    while (length > 0 && text[0] == '$') {
        cardComments.Append(String(text, length));
        cardCommentLines.Append(LineNumber());
        ReadNextLine();
    }
    return cardComments.Count() > 0;
}

void NastranFileIterator::TakeCardComments()
{
    // Comment lines inside a card: the last one is the card's comment.
    if (cardComments.Count() == 0)
        return;
    lastComment = cardComments[-1];
    commentCardLine = cardLineNumber;
    cardComments.Clear();
    cardCommentLines.Clear();
}

void NastranFileIterator::PushBackAfterComments()
{
    // The line that ends the card goes back, and the comment lines before it
    // too, so that they stay the comment of the card they stand before.
    PushBackLine();
    if (cardComments.Count() == 0)
        return;
    for (int i = cardComments.Count() - 1; i >= 0; --i)
        PushBackText(cardComments[i], cardCommentLines[i]);
    cardComments.Clear();
    cardCommentLines.Clear();
}

// ---------------------------------------------------------------------------

BulkDataIterator::BulkDataIterator(std::istream& stream, const String& name) : NastranFileIterator(stream, name)
{
    expandTabs = true;
}

void BulkDataIterator::ReadCard()
{
    upperLength = 0;
    ClearCardLines();
    ReadNextLine();
    bool commented = false;
    while (length > 0 && text[0] == '$') {
        lastComment = String(text, length);
        commented = true;
        ReadNextLine();
    }
    cardLineNumber = DeckLineNumber();
    KeepCommentOfThisCard(commented);
    if (length == 0)
        return;
    KeepCardLine();
    // The name is column 1, whatever it holds, and columns 2 to 8 up to a
    // separator; the position stays on the character that ended it.
    // Names are nearly always written in capitals already: whether one is
    // not is seen on the way, and only such a name is converted.
    bool convert = NeedsUpperCase(text[0]);
    int end = 1;
    while (end < 8 && end < length) {
        const char c = text[end];
        if (c == '\t' || c == ' ' || c == '$' || c == ',')
            break;
        convert = convert || NeedsUpperCase(c);
        ++end;
    }
    // The name as CardName gives it, made once: readers ask for it several
    // times a card. A blank first column is no part of it.
    const int skip = text[0] == ' ' ? 1 : 0;
    upperName.AssignFromPadded(text + skip, static_cast<std::size_t>(end - skip));
    if (convert)
        upperName.ToUpper();
    upperLength = end - skip;
    position = end < length ? end : length;
    if (end == 8)
        position = 7;
}

String& BulkDataIterator::CardName(String& out) const
{
    out.Assign(upperName.CStr(), static_cast<std::size_t>(upperLength));
    return out;
}

String& BulkDataIterator::BaseCardName(String& out) const
{
    const bool large = upperLength > 0 && upperName.CStr()[upperLength - 1] == '*';
    out.Assign(upperName.CStr(), static_cast<std::size_t>(large ? upperLength - 1 : upperLength));
    return out;
}

bool BulkDataIterator::IsIncludeCard() const
{
    return upperLength == 7 && upperName == "INCLUDE";
}

bool BulkDataIterator::IsLargeField() const
{
    return upperLength > 0 && upperName.CStr()[upperLength - 1] == '*';
}

bool BulkDataIterator::RestHasComma() const
{
    // A free-field card's name ends at its first comma.
    return position < length && (text[position] == ',' ||
                                 std::memchr(text + position, ',', static_cast<std::size_t>(length - position)));
}

String& BulkDataIterator::PeekFirstField(String& out)
{
    savedPosition = position;
    out = String();
    if (RestHasComma()) {
        int p = position;
        while (p < length && text[p] != ',')
            ++p;
        if (p < length)
            ++p;
        const int start = p;
        while (p < length && text[p] != ',')
            ++p;
        out = String(text + start, p - start);
        return out;
    }
    const int first = 8;
    const int last = IsLargeField() ? 24 : 16;
    if (first < length)
        out = String(text + first, (last < length ? last : length) - first);
    return out;
}

void BulkDataIterator::RestorePosition()
{
    position = savedPosition;
}

List<String>& BulkDataIterator::Fields(int minCount)
{
    fieldCount = 0;
    lineFirstFields.Clear();
    lineFieldCounts.Clear();
    bool padded = true;
    if (RestHasComma()) {
        ReadFreeFormat();
    } else if (IsIncludeCard()) {
        ReadIncludeName();
        padded = false;
    } else {
        ReadFixedFormat();
    }
    // The strings of fields beyond this card's go; those of its fields were
    // written over in place.
    while (cardFields.Count() > fieldCount)
        cardFields.RemoveLast();
    if (!padded)
        return cardFields;
    while (cardFields.Count() < minCount)
        cardFields.Append(String());
    return cardFields;
}

List<String>& BulkDataIterator::FieldList()
{
    cardFields.Clear();
    return cardFields;
}

void BulkDataIterator::SkipCard()
{
    Fields(-1);
}

// Field `fieldCount` of the card, written into the string of that field of
// an earlier card where there is one: a deck's cards are mostly of a few
// kinds, and making and dropping the strings of every card costs more than
// the splitting itself.
[[gnu::always_inline]] inline void BulkDataIterator::AddField(const char* fieldText, int size)
{
    if (fieldCount < cardFields.Count())
        cardFields.begin()[fieldCount].Assign(fieldText, static_cast<std::size_t>(size));
    else
        cardFields.Append(String(fieldText, size));
    ++fieldCount;
}

// The same for a field cut from the current line, whose buffer is padded.
[[gnu::always_inline]] inline void BulkDataIterator::AddLineField(const char* fieldText, int size)
{
    if (fieldCount < cardFields.Count())
        cardFields.begin()[fieldCount].AssignFromPadded(fieldText, static_cast<std::size_t>(size));
    else
        cardFields.Append(String(fieldText, size));
    ++fieldCount;
}

void BulkDataIterator::ReadIncludeName()
{
    int p = position + 1;
    while (p < length && text[p] != '\'' && text[p] != '"')
        ++p;
    String name;
    for (; p < length; ++p) {
        if (text[p] != '\'' && text[p] != '"')
            name += String(text[p]);
    }
    AddField(name.CStr(), name.Length());
}

namespace {

// The end of the free field that starts at `start` of a line of `length`
// characters: the first comma or '$' from there on, else the line's end;
// blanksOrNuls tells whether a blank or a NUL comes before it. Sixteen bytes
// a step where the processor can: the line's buffer is padded for that.
int FreeFieldEnd(const char* text, int start, int length, bool& blanksOrNuls)
{
#if defined(__SSE2__)
    for (int p = start;; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + p));
        const unsigned inLine = length - p >= 16 ? 0xFFFFu : (1u << (length - p)) - 1u;
        const auto stops = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(',')), _mm_cmpeq_epi8(block, _mm_set1_epi8('$')))));
        const auto blanks = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(block, _mm_setzero_si128()))));
        const unsigned stopsInLine = stops & inLine;
        if (stopsInLine != 0) {
            blanksOrNuls = blanksOrNuls || (blanks & ((stopsInLine & -stopsInLine) - 1u)) != 0;
            return p + __builtin_ctz(stopsInLine);
        }
        blanksOrNuls = blanksOrNuls || (blanks & inLine) != 0;
        if (length - p <= 16)
            return length;
    }
#else
    int p = start;
    for (; p < length; ++p) {
        const char c = text[p];
        if (c == ',' || c == '$')
            break;
        blanksOrNuls |= (c == ' ') | (c == '\0');
    }
    return p;
#endif
}

// The non-blank bytes of a whole field of Width (8 or 16) columns when they
// stand in one run, as a number aligned in its field nearly always does:
// where the run starts and how long it is (0 for a blank field). False when
// blanks split the field. The field is tested at once, a bit a column.
template <int Width>
bool BlankFreeRun(const char* field, int& first, int& size)
{
    static_assert(Width == 8 || Width == 16);
#if defined(__SSE2__)
    const __m128i block = Width == 16 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(field))
                                      : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(field));
    constexpr unsigned kColumns = (1u << Width) - 1u;
    const unsigned nonBlank =
        ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(' ')))) & kColumns;
#else
    unsigned nonBlank = 0;
    for (int i = 0; i < Width; ++i)
        nonBlank |= static_cast<unsigned>(!IsBlank(field[i])) << i;
#endif
    if (nonBlank == 0) {
        first = 0;
        size = 0;
        return true;
    }
    // One run: adding its lowest bit carries through the whole of it.
    const unsigned lowest = nonBlank & (0u - nonBlank);
    first = std::countr_zero(nonBlank);
    size = 32 - std::countl_zero(nonBlank) - first;
    return ((nonBlank + lowest) & nonBlank) == 0;
}

} // namespace

template <int Width>
void BulkDataIterator::ParseFixedLine()
{
    constexpr int fieldWidth = Width;
    constexpr int fieldCount = Width == 8 ? 8 : 4;
    for (int field = 0; field < fieldCount; ++field) {
        const int start = 8 + field * fieldWidth;
        if (start >= length)
            return;
        const int stop = start + fieldWidth < length ? start + fieldWidth : length;
        int first = 0;
        int run = 0;
        if (stop - start == fieldWidth && BlankFreeRun<Width>(text + start, first, run)) {
            AddLineField(text + start + first, run);
            if (stop == length)
                return;
            continue;
        }
        char buffer[32];
        int size = 0;
        for (int i = start; i < stop; ++i) {
            if (!IsBlank(text[i]))
                buffer[size++] = text[i];
        }
        AddField(buffer, size);
        if (stop == length)
            return;
    }
}

void BulkDataIterator::TakeMarker()
{
    char buffer[8];
    int size = 0;
    for (int i = 72; i < 80 && i < length; ++i) {
        const char c = text[i];
        if (c == ' ' && (i == 79 || i + 1 >= length || text[i + 1] == ' ' || text[i + 1] == '\r' ||
                         text[i + 1] == '\n'))
            break;
        buffer[size++] = c;
    }
    if (size > 0 || !marker.IsEmpty())
        marker.Assign(buffer, static_cast<std::size_t>(size));
}

bool BulkDataIterator::IsFixedContinuation() const
{
    if (length == 0)
        return false;
    if (text[0] == ' ') {
        for (int i = 1; i < 8; ++i) {
            if (i < length && text[i] != ' ')
                return false;
        }
        return true;
    }
    if (text[0] == '*' && (length == 1 || text[1] == ' '))
        return true;
    if (text[0] == '+' && (length == 1 || text[1] == ' '))
        return true;
    // A marker line ("+G1", "*G1") continues the card whose marker it
    // repeats, in any letter case; the first character of either takes no
    // part, so "+ORD1" continues a line that ends in "CORD1".
    const int size = marker.Length();
    if (size == 0 || length < size || !SameLetters(text + 1, marker.CStr() + 1, static_cast<std::size_t>(size - 1)))
        return false;
    return size >= 8 || size == length || text[size] == ' ';
}

void BulkDataIterator::ReadFixedFormat()
{
    lineFirstFields.Append(0);
    lineFieldCounts.Append(IsLargeField() ? 4 : 8);
    if (IsLargeField())
        ParseFixedLine<16>();
    else
        ParseFixedLine<8>();
    ReadContinuationLines(false, 0, 0);
}

void BulkDataIterator::ReadContinuationLines(bool freeLine, int lineStart, int markerIndex)
{
    for (;;) {
        if (freeLine) {
            char lastChar = length > 0 ? text[length - 1] : '\0';
            ReadNextLine();
            // A comma that ends the card's last line joins no line after
            // comment lines: the card goes on only in a line that is a
            // continuation of its own (a leading comma, its marker, a '*').
            if (ReadLineAfterComments())
                lastChar = '\0';
            bool goesOn = false;
            // A '*' or marker line of data is a fixed-format line even after
            // a comma: read as free field, its fields would run together or
            // be taken for a marker.
            if (FixedLineContinuesFree(lineStart, markerIndex) && (lastChar != ',' || MarkerLineHoldsData())) {
                // The free-field line's marker is no datum.
                if (EndsInMarkerField(lineStart, markerIndex))
                    --fieldCount;
            } else if (IsFreeContinuation(lastChar, lineStart, markerIndex, goesOn)) {
                TakeCardComments();
                KeepCardLine();
                // A line that ends in a comma short of its marker place goes
                // on in the next, whose fields follow its own and whose marker
                // place stays the line's; any other continuation starts a line
                // of the card.
                if (!goesOn) {
                    lineFirstFields.Append(fieldCount);
                    lineFieldCounts.Append(text[0] == '*' ? 4 : 8);
                    markerIndex += text[0] == '*' ? 4 : 8;
                }
                lineStart = fieldCount;
                ParseFreeLine();
                continue;
            } else {
                break;
            }
        } else {
            TakeMarker();
            ReadNextLine();
            ReadLineAfterComments();
            if (!IsFixedContinuation()) {
                // Nearly always the next card, told apart on its first
                // character before the line is searched for a comma.
                if (!StartsLikeFreeContinuation() || !IsFreeFieldLine() || !FreeLineContinuesFixed())
                    break;
                TakeCardComments();
                KeepCardLine();
                const int count = text[0] == '*' ? 4 : 8;
                lineFirstFields.Append(fieldCount);
                lineFieldCounts.Append(count);
                lineStart = fieldCount;
                markerIndex = fieldCount + count;
                ParseFreeLine();
                freeLine = true;
                continue;
            }
        }
        TakeCardComments();
        KeepCardLine();
        lineFirstFields.Append(fieldCount);
        lineFieldCounts.Append(text[0] == '*' ? 4 : 8);
        if (text[0] == '*')
            ParseFixedLine<16>();
        else
            ParseFixedLine<8>();
        freeLine = false;
    }
    PushBackAfterComments();
}

bool BulkDataIterator::StartsLikeFreeContinuation() const
{
    if (length == 0)
        return false;
    if (text[0] == '+' || text[0] == '*' || text[0] == ',')
        return true;
    int first = 0;
    while (first < length && (text[first] == ' ' || text[first] == '\t'))
        ++first;
    return first > 0 && first < length && text[first] == ',';
}

bool BulkDataIterator::FreeLineContinuesFixed()
{
    int end = 0;
    const String word = FirstFreeWord(end);
    const int size = word.Length();
    const char first = word.CStr()[0];
    // The first character of a marker takes no part in the match, as in a
    // fixed-format line.
    const bool sameMarker = size > 1 && size == marker.Length() &&
                            SameLetters(word.CStr() + 1, marker.CStr() + 1, static_cast<std::size_t>(size - 1));
    const bool continues = size == 0 || ((first == '+' || first == '*') && (size == 1 || sameMarker));
    if (continues)
        position = end < length ? end + 1 : end;
    return continues;
}

bool BulkDataIterator::MarkerLineHoldsData() const
{
    // A comma-less line whose first word starts as a marker does and is
    // followed by more text: a fixed-format line with data after its name
    // field, not a free-field marker, whose data would be dropped with it.
    if (IsFreeFieldLine())
        return false;
    int p = 0;
    while (p < length && (text[p] == ' ' || text[p] == '\0'))
        ++p;
    if (p == length || (text[p] != '+' && text[p] != '*'))
        return false;
    while (p < length && text[p] != ' ' && text[p] != '\0' && text[p] != '$')
        ++p;
    for (; p < length && text[p] != '$'; ++p) {
        if (text[p] != ' ' && text[p] != '\0')
            return true;
    }
    return false;
}

bool BulkDataIterator::FixedLineContinuesFree(int lineStart, int markerIndex) const
{
    // As in a fixed-format card, a line whose name field is blank continues
    // any card; read as a free-field line it would make a card of its own.
    // A blank line stays no card.
    if (length > 8 && text[0] == ' ' && !IsFreeFieldLine() && IsFixedContinuation()) {
        for (int i = 8; i < length && text[i] != '$'; ++i) {
            if (text[i] != ' ' && text[i] != '\0')
                return true;
        }
        return false;
    }
    // As in a fixed-format card, a marker starts in column 1.
    if (length == 0 || (text[0] != '+' && text[0] != '*') || IsFreeFieldLine())
        return false;
    char name[8];
    int size = 0;
    for (int i = 0; i < 8 && i < length; ++i) {
        if (text[i] != ' ')
            name[size++] = text[i];
    }
    if (name[0] == '*')
        return true;
    return EndsInMarkerField(lineStart, markerIndex) &&
           SameMarker(cardFields[markerIndex], String(name, size));
}

void BulkDataIterator::ParseFreeLine()
{
    // Blanks inside a field are dropped and a NUL byte adds nothing, as it
    // would to a text. A field is taken whole from the line where it stands
    // when it holds neither (nearly every one), else gathered character by
    // character.
    for (;;) {
        const int start = position;
        bool blanksOrNuls = false;
        const int p = FreeFieldEnd(text, start, length, blanksOrNuls);
        const bool atComma = p < length && text[p] == ',';
        if (!blanksOrNuls) {
            if (atComma || p > start)
                AddLineField(text + start, p - start);
        } else {
            std::string& field = freeField;
            field.clear();
            bool anyText = false;
            for (int i = start; i < p; ++i) {
                anyText = anyText || text[i] != ' ';
                if (text[i] != ' ' && text[i] != '\0')
                    field.push_back(text[i]);
            }
            if (atComma || anyText)
                AddField(field.data(), static_cast<int>(field.size()));
        }
        if (atComma) {
            position = p + 1;
            continue;
        }
        if (p < length) {
            lastComment = String(text + p, length - p);
            commentCardLine = cardLineNumber;
        }
        position = length;
        return;
    }
}

bool BulkDataIterator::IsFreeContinuation(char lastChar, int lineStart, int markerIndex, bool& goesOn)
{
    goesOn = false;
    if (length == 0)
        return false;
    int lead = 0;
    while (lead < length && (text[lead] == ' ' || text[lead] == '\t'))
        ++lead;
    // A replication line ("=", "==", "=(3)") makes cards of its own from the
    // card before it; joined to a card that ended in a comma, its "=" and
    // "*(1)" would be read as that card's data.
    if (lead < length && text[lead] == '=')
        return false;
    // A comma-less line that starts as a marker and holds data after it is
    // no free-field continuation: taken as one, its data would be dropped
    // with its first word or run into one field. Where no other reading
    // takes it, it comes up as a line of no card and is refused. (Asked only
    // of a line that would be taken: the next card is told apart first.)
    if (lastChar == ',' && !RepeatsMarkerField(lineStart, markerIndex)) {
        if (fieldCount != markerIndex) {
            if (text[lead] == '*' && MarkerLineHoldsData())
                return false;
            goesOn = true;
            return true;
        }
        // After a full line ("CTETRA,9,1,1,2,3,4,5,6,") the next line's
        // first field is the marker place: blank ("," or "   ,") or a
        // marker of its own ("+", "*A"), which is no datum.
        int end = 0;
        const String word = FirstFreeWord(end);
        const char first = word.CStr()[0];
        double number = 0.0;
        if (first == '\0' || ((first == '+' || first == '*') && !ParseNastranReal(word, number))) {
            if (MarkerLineHoldsData())
                return false;
            position = end < length ? end + 1 : end;
        }
        return true;
    }
    // A leading comma, blanks before it or not, leaves the name field of a
    // continuation line blank: it continues the card whatever marker the
    // last line ends in, and that marker is no datum.
    if (lead < length && text[lead] == ',') {
        if (EndsInMarkerField(lineStart, markerIndex))
            --fieldCount;
        position = lead + 1;
        return true;
    }
    // A line that does not repeat the marker continues the card only when its
    // first character that counts starts with '*'; the common next card is
    // told apart on that one character.
    const bool markerField = EndsInMarkerField(lineStart, markerIndex);
    if (!markerField) {
        int first = 0;
        while (first < length && text[first] != ',' && (text[first] == ' ' || text[first] == '\0'))
            ++first;
        if (first == length || text[first] != '*')
            return false;
    }
    int p = 0;
    const String word = FirstFreeWord(p);
    const bool hasMarker = markerField && SameMarker(cardFields[markerIndex], word);
    if ((word.CStr()[0] != '*' && !hasMarker) || MarkerLineHoldsData())
        return false;
    position = p < length ? p + 1 : p;
    // The parent line's marker is no data; the fields of a line without one
    // are all kept.
    if (markerField)
        --fieldCount;
    return true;
}

bool BulkDataIterator::EndsInMarkerField(int lineStart, int markerIndex) const
{
    // Only the line's own last field, in its marker place, can be a marker:
    // the fields of a line that runs past its place are data, and so is a
    // field that no marker form starts, however short.
    if (fieldCount != markerIndex + 1 || lineStart > markerIndex)
        return false;
    const char first = cardFields[markerIndex].CStr()[0];
    return first == '\0' || first == '+' || first == '*';
}

String BulkDataIterator::FirstFreeWord(int& end)
{
    std::string& gathered = freeField;
    gathered.clear();
    int p = 0;
    for (; p < length && text[p] != ','; ++p) {
        if (text[p] != ' ' && text[p] != '\0')
            gathered.push_back(text[p]);
    }
    end = p;
    return String(gathered.data(), gathered.size());
}

bool BulkDataIterator::SameMarker(const String& parent, const String& word)
{
    // A marker is '+' or '*' and a name, in any letter case; that first
    // character takes no part in the match, so "*c1" repeats "+C1".
    const auto isMarker = [](const String& text) {
        return text.Length() > 0 && (text.CStr()[0] == '+' || text.CStr()[0] == '*');
    };
    return isMarker(parent) && isMarker(word) && parent.Length() == word.Length() &&
           SameLetters(parent.CStr() + 1, word.CStr() + 1, static_cast<std::size_t>(parent.Length() - 1));
}

bool BulkDataIterator::RepeatsMarkerField(int lineStart, int markerIndex)
{
    // A line that ends in a comma after its own marker ("..., 1.0, +C1,") is
    // continued by the line that repeats the marker, not by a line of data.
    if (!EndsInMarkerField(lineStart, markerIndex) || (text[0] != '+' && text[0] != '*'))
        return false;
    int end = 0;
    return SameMarker(cardFields[markerIndex], FirstFreeWord(end));
}

void BulkDataIterator::ReadFreeFormat()
{
    while (position < length && text[position] != ',')
        ++position;
    if (position < length)
        ++position;
    lineFirstFields.Append(0);
    lineFieldCounts.Append(IsLargeField() ? 4 : 8);
    ParseFreeLine();
    ReadContinuationLines(true, 0, IsLargeField() ? 4 : 8);
}

// ---------------------------------------------------------------------------

ControlDataIterator::ControlDataIterator(std::istream& stream, const String& name)
    : NastranFileIterator(stream, name)
{
}

void ControlDataIterator::ReadCard()
{
    cardName = String();
    ClearCardLines();
    ReadNextLine();
    bool commented = false;
    while (length > 0 && text[0] == '$') {
        lastComment = String(text, length);
        commented = true;
        ReadNextLine();
    }
    cardLineNumber = DeckLineNumber();
    KeepCommentOfThisCard(commented);
    KeepCardLine();
    int p = 0;
    while (p < length && text[p] == ' ')
        ++p;
    const int start = p;
    while (p < length && text[p] != '\t' && text[p] != ' ' && text[p] != ',' && text[p] != '=')
        ++p;
    cardName = String(text + start, p - start);
    position = p;
}

String& ControlDataIterator::CardName(String& out) const
{
    out = cardName.Upper();
    return out;
}

String& ControlDataIterator::PeekFirstField(String& out)
{
    out = String();
    return out;
}

void ControlDataIterator::RestorePosition() {}

// Commas are taken like blanks: the callers expect blank-separated words
// with "=" as a word of its own.
void ControlDataIterator::ScanWords(String& word)
{
    for (; position < length; ++position) {
        const char c = text[position];
        if (c != ' ' && c != ',' && c != '=') {
            word += String(c);
            continue;
        }
        if (!word.IsEmpty())
            cardFields.Append(word);
        word = String();
        if (c == '=')
            cardFields.Append(String("="));
    }
}

List<String>& ControlDataIterator::Fields(int /*minCount*/)
{
    cardFields.Clear();
    String word;
    ScanWords(word);
    cardFields.Append(word);
    return cardFields;
}

bool ControlDataIterator::EndsWithComma() const
{
    int end = length;
    while (end > 0 && text[end - 1] == ' ')
        --end;
    return end > 0 && text[end - 1] == ',';
}

List<String>& ControlDataIterator::FieldList()
{
    cardFields.Clear();
    String word;
    for (;;) {
        ScanWords(word);
        if (!EndsWithComma() || !More())
            break;
        ReadNextLine();
        KeepCardLine();
        if (length == 0)
            break;
    }
    cardFields.Append(word);
    return cardFields;
}

void ControlDataIterator::SkipCard()
{
    while (EndsWithComma()) {
        ReadNextLine();
        if (length == 0)
            break;
    }
}

std::unique_ptr<NastranFileIterator> MakeBulkDataIterator(std::istream& stream, const String& name)
{
    return std::make_unique<BulkDataIterator>(stream, name);
}

std::unique_ptr<NastranFileIterator> MakeControlDataIterator(std::istream& stream, const String& name)
{
    return std::make_unique<ControlDataIterator>(stream, name);
}

} // namespace ZTools
