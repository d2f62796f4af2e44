/*
 * Stores, edits and takes apart the string's text. The text pointer leads either to the buffer
 * inside the object or to one owned heap block, and the capacity beside it counts usable bytes,
 * terminator included. Constructors first set up the empty inline state and then fill it, mostly
 * through Assign, which together with operator+= decides when a larger block is needed. No length
 * is stored, so operations measure up to the terminator. The path functions share the helpers that
 * find the drive prefix, the file name and the extension dot, so they agree on where a name
 * starts.
 */
#include "base/String.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace ZTools {

namespace {

// ASCII letters inline: readers upper-case every keyword and card name they
// meet, and the library call per character costs more than the rest.
char UpperChar(char ch)
{
    // The library function is defined only for unsigned char values and EOF, so a negative char
    // must not reach it.
    const auto c = static_cast<unsigned char>(ch);
    // One unsigned comparison tests both ends of the range: 'c' gives 99 - 97 = 2 and becomes 67,
    // 'C', while 'A' gives -32, which wraps to a huge number and stays as it is.
    if (c < 0x80)
        return static_cast<char>(static_cast<unsigned>(c - 'a') < 26u ? c - ('a' - 'A') : c);
    return static_cast<char>(std::toupper(c));
}

// Moves length bytes from source to target (the two may overlap). Texts of
// up to 32 bytes, such as the fields a deck line is split into by the
// million, move in two overlapping loads and stores, both loads first,
// without a call.
void MoveText(char* target, const char* source, std::size_t length)
{
    if (length > 32) {
        std::memmove(target, source, length);
        return;
    }
    // Head and tail together cover the text when size <= length <= 2 * size. With 20 bytes and a
    // size of 16, head takes bytes 0 to 15 and tail bytes 4 to 19; the shared bytes are written
    // twice with the same values.
    auto movePair = [target, source, length](auto head) {
        constexpr std::size_t size = sizeof head;
        decltype(head) tail;
        std::memcpy(&head, source, size);
        std::memcpy(&tail, source + length - size, size);
        std::memcpy(target, &head, size);
        std::memcpy(target + length - size, &tail, size);
    };
    struct Bytes16 {
        char bytes[16];
    };
    if (length >= 16)
        movePair(Bytes16{});
    else if (length >= 8)
        movePair(std::uint64_t{});
    else if (length >= 4)
        movePair(std::uint32_t{});
    else if (length > 0) {
        // The three indices cover lengths 1 to 3: length 1 uses 0, 0, 0, length 2 uses 0, 1, 1 and
        // length 3 uses 0, 1, 2. All reads come before the writes because the ranges may overlap.
        const char first = source[0];
        const char middle = source[length / 2];
        const char last = source[length - 1];
        target[0] = first;
        target[length / 2] = middle;
        target[length - 1] = last;
    }
}

bool IsPathSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Length of a drive prefix ("C:") at the start of the text: 2 or 0.
int DrivePrefixLength(const char* text)
{
    // For an empty text the first test fails on the terminator, so text[1] is not read.
    return std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' ? 2 : 0;
}

// Index where the file name starts: one past the last separator at or after
// the drive prefix, else the end of the drive prefix.
int FileNameStart(const char* text, int length)
{
    const int drive = DrivePrefixLength(text);
    // A path ending in a separator gives its own length, an empty file name; "C:model" has no
    // separator and gives 2.
    for (int i = length - 1; i >= drive; --i) {
        if (IsPathSeparator(text[i]))
            return i + 1;
    }
    return drive;
}

// Index of the extension dot, or -1. A dot that starts the file name is not one.
int ExtensionDot(const char* text, int length)
{
    const int nameStart = FileNameStart(text, length);
    // After a trailing separator this reads the terminator, which is still inside the text. For
    // ".profile" the search starts above index 0 and finds nothing; a dot in a directory name lies
    // below nameStart and is not reached either.
    const int lowest = text[nameStart] == '.' ? nameStart + 1 : nameStart;
    for (int i = length - 1; i >= lowest; --i) {
        if (text[i] == '.')
            return i;
    }
    return -1;
}

// Appends the text of a fixed or exponent conversion, padded to a width of 12.
String PaddedNumberText(const char* digits, std::size_t length)
{
    // The length is not checked against these 32 bytes. The caller's six decimals, with the fixed
    // form kept to small magnitudes, stay well below that.
    char padded[32];
    const std::size_t width = 12;
    std::size_t pad = length < width ? width - length : 0;
    std::memset(padded, ' ', pad);
    std::memcpy(padded + pad, digits, length);
    return String(padded, pad + length);
}

} // namespace

String::String(const char* source) : String()
{
    if (source)
        Assign(source, std::strlen(source));
}

String::String(const char* source, int length) : String()
{
    // A negative length counts as 0, and then no byte of source is read.
    Assign(source, length > 0 ? static_cast<std::size_t>(length) : 0);
}

String::String(const char* source, std::size_t length) : String()
{
    Assign(source, length);
}

String::String(char c) : String()
{
    inlineBuffer[0] = c;
    inlineBuffer[1] = '\0';
}

String::String(int value) : String()
{
    // The longest int text, "-2147483648", has 11 characters. to_chars writes no terminator, so
    // the length comes from the returned pointer.
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    Assign(digits, static_cast<std::size_t>(result.ptr - digits));
}

String::String(unsigned value) : String()
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    Assign(digits, static_cast<std::size_t>(result.ptr - digits));
}

String::String(double value) : String()
{
    // The exponent form takes over when the integer part of log10|value|, plus
    // 5, lies outside 0..10 as an unsigned number; NaN and infinities too.
    bool exponent = false;
    // Zero has no finite logarithm and would end up in the exponent form; skipping it gives
    // "0.000000" with four blanks in front.
    if (value != 0.0) {
        const double magnitude = std::log10(std::fabs(value));
        // The finite test must come first, since converting NaN or infinity to int is undefined.
        // The cast drops the fraction: 123456 gives 5 + 5 = 10 and stays fixed, 2500000 gives 6 +
        // 5 = 11 and takes the exponent, and 1e-7 gives -2, which wraps to a large unsigned number
        // and takes it too.
        exponent = !std::isfinite(magnitude)
                   || static_cast<unsigned>(static_cast<int>(magnitude) + 5) > 10u;
    }
    char digits[400];
    const auto format = exponent ? std::chars_format::scientific : std::chars_format::fixed;
    const auto result = std::to_chars(digits, digits + sizeof digits, value, format, 6);
    *this = PaddedNumberText(digits, static_cast<std::size_t>(result.ptr - digits));
}

String::String(const String& other) : String()
{
    // Only the bytes are copied, not the pointer: text already points to this object's own buffer
    // and must not point into the other's.
    if (other.IsInline()) {
        std::memcpy(inlineBuffer, other.inlineBuffer, sizeof inlineBuffer);
        return;
    }
    // The copy gets the other's full capacity, including room its present text does not use.
    text = new char[other.capacity];
    capacity = other.capacity;
    std::strcpy(text, other.text);
}

String& String::operator=(const String& other)
{
    if (this != &other)
        Assign(other.text, std::strlen(other.text));
    return *this;
}

// Keeps the present storage when the text fits, else allocates exactly
// length + 1 bytes (inline when that is 14 or less and nothing is allocated yet).
void String::Assign(const char* source, std::size_t length)
{
    const std::size_t size = length + 1;
    if (size > static_cast<std::size_t>(capacity)) {
        // The new block is filled before the old one is released because source may point into the
        // old text. If the allocation throws, the string is still unchanged.
        char* block = new char[size];
        std::memcpy(block, source, length);
        ReleaseHeap();
        text = block;
        capacity = static_cast<std::int64_t>(size);
    } else {
        MoveText(text, source, length);
    }
    // The terminator goes in after the move, since source may lie inside this text. Assigning 3
    // characters from index 2 of "abcdef" would otherwise overwrite the 'd' before it is moved.
    text[length] = '\0';
}

int String::Length() const
{
    // Counts up to the first zero byte, even if Assign was given more, and walks the text on each
    // call; loops should keep the result in a local.
    return static_cast<int>(std::strlen(text));
}

String& String::operator+=(const char* other)
{
    if (!other)
        return *this;
    const std::size_t length = std::strlen(text);
    const std::size_t otherLength = std::strlen(other);
    const std::size_t size = length + otherLength + 1;
    if (size <= static_cast<std::size_t>(capacity)) {
        // When the string is appended to itself, the first byte moved overwrites the terminator of
        // the source. That is why both lengths are measured beforehand and the new terminator is
        // written separately.
        std::memmove(text + length, other, otherLength);
        text[length + otherLength] = '\0';
        return *this;
    }
    // Copy both parts before the old block goes: other may point into it.
    char* block = new char[size + 1];
    std::memcpy(block, text, length);
    std::memcpy(block + length, other, otherLength);
    block[length + otherLength] = '\0';
    if (!IsInline())
        delete[] text;
    text = block;
    capacity = static_cast<std::int64_t>(size);
    return *this;
}

String& String::operator+=(const String& other)
{
    return *this += other.text;
}

bool String::StartsWith(const char* prefix) const
{
    // The comparison ends at the text's terminator, so a text shorter than the prefix is not read
    // past its end.
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool String::StartsWithUpper(const char* prefix) const
{
    // The text's terminator upper-cases to itself and ends the match.
    const char* p = text;
    for (; *prefix; ++p, ++prefix) {
        if (UpperChar(*p) != *prefix)
            return false;
    }
    return true;
}

int String::Find(const String& what) const
{
    // An empty search text is found at index 0.
    const char* hit = std::strstr(text, what.text);
    return hit ? static_cast<int>(hit - text) : -1;
}

int String::Find(char c) const
{
    // strchr would find the terminator and report the length as a hit.
    if (c == '\0')
        return -1;
    const char* hit = std::strchr(text, c);
    return hit ? static_cast<int>(hit - text) : -1;
}

String String::Substring(int start, int end) const
{
    const int length = Length();
    // End is settled first so that the clamp below has a valid range 0..end. On "model", (3, 99)
    // becomes 3..5 and gives "el"; (4, 2) moves start down to 2 and gives the empty text.
    if (end < 0 || end > length)
        end = length;
    start = std::clamp(start, 0, end);
    return String(text + start, end - start);
}

void String::Replace(char from, char to)
{
    // Replacing by '\0' cuts the text at the first match.
    for (char* p = text; *p; ++p) {
        if (*p == from)
            *p = to;
    }
}

void String::RemoveBlanks()
{
    // The write position never passes the read position, so no unread character is overwritten.
    char* out = text;
    for (const char* p = text; *p; ++p) {
        if (*p != ' ')
            *out++ = *p;
    }
    *out = '\0';
}

void String::ToLower()
{
    for (char* p = text; *p; ++p)
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
}

void String::ToUpper()
{
    for (char* p = text; *p; ++p)
        *p = UpperChar(*p);
}

String String::Lower() const
{
    String copy(*this);
    copy.ToLower();
    return copy;
}

String String::Upper() const
{
    String copy(*this);
    copy.ToUpper();
    return copy;
}

List<String> String::Split(char separator) const
{
    List<String> fields;
    // Without this test the loop would give one empty field for an empty text.
    if (text[0] == '\0')
        return fields;
    const char* start = text;
    for (const char* p = text;; ++p) {
        // The terminator closes the last field just as a separator does, so n separators give n +
        // 1 fields: "a,,b," gives "a", "", "b" and "".
        if (*p == separator || *p == '\0') {
            fields.Append(String(start, static_cast<std::size_t>(p - start)));
            if (*p == '\0')
                break;
            start = p + 1;
        }
    }
    return fields;
}

List<String> String::SplitWhitespace() const
{
    List<String> words;
    const char* p = text;
    while (*p) {
        while (*p == ' ' || *p == '\t' || *p == '\n')
            ++p;
        const char* start = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\n')
            ++p;
        // Trailing blanks leave start at the terminator, which must not add an empty word.
        if (p > start)
            words.Append(String(start, static_cast<std::size_t>(p - start)));
    }
    return words;
}

String String::Join(const List<String>& items, char separator)
{
    String joined;
    const char separatorText[2] = {separator, '\0'};
    for (int i = 0; i < items.Count(); ++i) {
        // An empty list and a list of one empty item both give the empty text, so Split cannot
        // tell them apart afterwards.
        if (i > 0)
            joined += separatorText;
        joined += items[i];
    }
    return joined;
}

String String::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    String result = FormatV(format, args);
    va_end(args);
    return result;
}

String String::FormatV(const char* format, va_list args)
{
    // The historic limit: the result keeps at most length(format) + 1022 characters.
    const std::size_t limit = std::strlen(format) + 1022;
    std::unique_ptr<char[]> scratch(new char[limit + 2]);
    const int written = std::vsnprintf(scratch.get(), limit + 1, format, args);
    if (written < 0)
        return String();
    // vsnprintf returns the length the whole text would have had, not what it stored. With the
    // format "%s" the limit is 1024, so a 3000-character argument returns 3000 and the result is
    // cut to 1024.
    return String(scratch.get(), std::min(static_cast<std::size_t>(written), limit));
}

String String::FormatUnbounded(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    String result = FormatUnboundedV(format, args);
    va_end(args);
    return result;
}

String String::FormatUnboundedV(const char* format, va_list args)
{
    va_list measure;
    // Measuring uses up an argument list, so it works on a copy and leaves args for the second,
    // writing pass.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return String();
    std::unique_ptr<char[]> scratch(new char[static_cast<std::size_t>(length) + 1]);
    std::vsnprintf(scratch.get(), static_cast<std::size_t>(length) + 1, format, args);
    return String(scratch.get(), static_cast<std::size_t>(length));
}

String String::PathFileName() const
{
    const int length = Length();
    return String(text + FileNameStart(text, length));
}

String String::PathDirectory() const
{
    const int length = Length();
    const int drive = DrivePrefixLength(text);
    // The loop does not go below root, which keeps a leading separator in the result: "C:/a" gives
    // "C:/", "C:a" gives "C:" and "a/b/c" gives "a/b". A name without drive or separator gives the
    // empty text.
    const int root = IsPathSeparator(text[drive]) ? drive + 1 : drive;
    for (int i = length - 1; i >= root; --i) {
        if (IsPathSeparator(text[i]))
            return String(text, i);
    }
    return String(text, root);
}

String String::PathExtension() const
{
    const int length = Length();
    const int dot = ExtensionDot(text, length);
    return dot < 0 ? String() : String(text + dot + 1);
}

String String::PathBaseName() const
{
    const int length = Length();
    const int nameStart = FileNameStart(text, length);
    const int dot = ExtensionDot(text, length);
    // The dot is never below nameStart, so the length cannot be negative. In "dir/model.v2.inp"
    // the name starts at 4 and the last dot is at 12, giving the 8 characters "model.v2".
    return String(text + nameStart, (dot < 0 ? length : dot) - nameStart);
}

String String::PathWithoutExtension() const
{
    const int length = Length();
    const int dot = ExtensionDot(text, length);
    return String(text, dot < 0 ? length : dot);
}

void String::ToBackslashes()
{
    Replace('/', '\\');
}

bool operator==(const String& a, const String& b)
{
    return std::strcmp(a, b) == 0;
}

bool operator==(const String& a, const char* b)
{
    // A null pointer compares as the empty text; the ordering against a plain text below does the
    // same.
    return std::strcmp(a, b ? b : "") == 0;
}

std::strong_ordering operator<=>(const String& a, const String& b)
{
    // Only the sign of strcmp's result has a meaning, and comparing it with 0 turns it into an
    // ordering. Bytes compare as unsigned, so those from 0x80 up sort after ASCII.
    return std::strcmp(a, b) <=> 0;
}

std::strong_ordering operator<=>(const String& a, const char* b)
{
    return std::strcmp(a, b ? b : "") <=> 0;
}

String operator+(const String& a, const String& b)
{
    String result(a);
    result += b;
    return result;
}

String operator+(const String& a, const char* b)
{
    String result(a);
    result += b;
    return result;
}

String operator+(const char* a, const String& b)
{
    // A null left side becomes the empty text in the constructor, so the result is just b.
    String result(a);
    result += b;
    return result;
}

} // namespace ZTools
