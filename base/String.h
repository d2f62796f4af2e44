#pragma once
#include "base/List.h"

#include <compare>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ZTools {

/// The program's string: a mutable, owning, NUL-terminated byte text. Texts of
/// up to 13 characters live in the object itself, longer ones in a heap block
/// sized exactly to the text (appending does not grow geometrically).
class String {
public:
    /// The native path separator.
    static constexpr char PathSeparator = '/';

    /// Empty text, inline.
    String();
    /// Copy of a NUL-terminated text; a null pointer gives the empty text.
    String(const char* text);
    /// Copy of the first length characters of text.
    String(const char* text, int length);
    String(const char* text, std::size_t length);
    /// A one-character text.
    String(char c);
    /// The decimal text of the value ("%d", "%u").
    String(int value);
    String(unsigned value);
    /// "%12.6e" for a nonzero value of magnitude 1e6 or more or 1e-6 or less (and
    /// for NaN and infinities), else "%12.6f"; independent of the locale.
    String(double value);
    String(const String& other);
    /// Takes over the other's heap block or copies its inline text; the other is
    /// left empty and inline.
    String(String&& other) noexcept;
    /// Reuses the present storage when the new text fits, else allocates exactly.
    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;
    ~String();
    /// Makes the text the first length characters of source, in the present
    /// storage when they fit (as operator= does), else in a block of exactly length + 1.
    void Assign(const char* source, std::size_t length);
    /// The same for a source of which 16 bytes can be read whatever the
    /// length (a field inside a padded line buffer): a short text goes into
    /// the inline storage in one 16-byte move.
    void AssignFromPadded(const char* source, std::size_t length)
    {
        if (length < static_cast<std::size_t>(InlineSize) && IsInline()) {
            std::memcpy(inlineBuffer, source, sizeof inlineBuffer);
            inlineBuffer[length] = '\0';
            return;
        }
        Assign(source, length);
    }

    /// The text pointer, valid until the string is changed or destroyed.
    operator const char*() const { return text; }
    /// The text pointer (same as the conversion).
    const char* CStr() const { return text; }
    /// Number of characters up to the terminator.
    int Length() const;
    /// True for the empty text.
    bool IsEmpty() const { return text[0] == '\0'; }
    /// Usable storage in bytes, terminator included (14 while inline).
    std::int64_t Capacity() const { return capacity; }

    /// Appends in place; a text that no longer fits moves to a heap block of
    /// exactly the new size. Appending the string to itself is allowed.
    String& operator+=(const String& other);
    String& operator+=(const char* other);

    /// Whether the text begins with the prefix (byte-wise, case-sensitive); an
    /// empty prefix begins every text.
    bool StartsWith(const char* prefix) const;
    /// Whether the text's first characters, upper-cased as ToUpper does, are
    /// the prefix: an upper-case word found whatever the text's letter case
    /// (a prefix with lower-case letters begins no text).
    bool StartsWithUpper(const char* prefix) const;
    /// Index of the first occurrence (byte-wise, case-sensitive), or -1.
    int Find(const String& what) const;
    int Find(char c) const;
    /// The characters from start up to, not including, end; an end below 0 means
    /// the end of the text. Indices past the text are shortened to it.
    String Substring(int start, int end = -1) const;
    /// Replaces every character from by to, in place.
    void Replace(char from, char to);
    /// Removes every blank character (' '), in place.
    void RemoveBlanks();

    /// Case conversion in place, with the run-time library's tolower/toupper
    /// (ToUpper converts ASCII letters itself, as that does in the C locale).
    void ToLower();
    void ToUpper();
    /// Case-converted copies; the string itself is unchanged.
    String Lower() const;
    String Upper() const;

    /// The fields between separators, empty fields included; an empty text gives none.
    List<String> Split(char separator) const;
    /// The words between runs of blanks, tabs and line feeds (a carriage return
    /// stays inside a word).
    List<String> SplitWhitespace() const;
    /// The items with one separator between neighbours.
    static String Join(const List<String>& items, char separator);

    /// printf-style text, cut without error at length(format) + 1022 characters.
    static String Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static String FormatV(const char* format, va_list args);
    /// printf-style text of any length (paths, command lines).
    static String FormatUnbounded(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static String FormatUnboundedV(const char* format, va_list args);

    // Path operations: '/' and '\\' are both separators; a letter followed by
    // ':' at the start is a drive prefix. Each gives an empty text for an empty text.

    /// The text after the last separator (or after the drive prefix).
    String PathFileName() const;
    /// The text before the last separator; a root separator stays ("/model" gives "/").
    String PathDirectory() const;
    /// The file name's extension without its dot; a leading dot starts no extension.
    String PathExtension() const;
    /// The file name without extension and dot.
    String PathBaseName() const;
    /// The whole text without extension and dot.
    String PathWithoutExtension() const;
    /// Turns every '/' into a backslash, in place.
    void ToBackslashes();

private:
    static constexpr int InlineSize = 14;

    bool IsInline() const { return text == inlineBuffer; }
    void ReleaseHeap();

    char* text;
    std::int64_t capacity;
    char inlineBuffer[16];
};

// The constructors, moves and destructor are inline: strings are made, moved
// and dropped by the million where decks are split into fields.

inline String::String() : text(inlineBuffer), capacity(InlineSize)
{
    inlineBuffer[0] = '\0';
}

inline String::String(String&& other) noexcept : String()
{
    *this = static_cast<String&&>(other);
}

inline String& String::operator=(String&& other) noexcept
{
    if (this == &other)
        return *this;
    ReleaseHeap();
    if (other.IsInline()) {
        std::memcpy(inlineBuffer, other.inlineBuffer, InlineSize);
    } else {
        text = other.text;
        capacity = other.capacity;
        other.text = other.inlineBuffer;
        other.capacity = InlineSize;
    }
    other.inlineBuffer[0] = '\0';
    return *this;
}

inline String::~String()
{
    if (!IsInline())
        delete[] text;
}

inline void String::ReleaseHeap()
{
    if (!IsInline())
        delete[] text;
    text = inlineBuffer;
    capacity = InlineSize;
    inlineBuffer[0] = '\0';
}

/// Byte-wise, case-sensitive comparison of the texts.
bool operator==(const String& a, const String& b);
bool operator==(const String& a, const char* b);
std::strong_ordering operator<=>(const String& a, const String& b);
std::strong_ordering operator<=>(const String& a, const char* b);

/// Concatenations into a new string.
String operator+(const String& a, const String& b);
String operator+(const String& a, const char* b);
String operator+(const char* a, const String& b);

/// A file name: a string with the same representation and value behaviour.
class FileName : public String {
public:
    using String::String;
    FileName() = default;
    FileName(const String& text) : String(text) {}
    FileName(String&& text) : String(static_cast<String&&>(text)) {}
};

} // namespace ZTools
