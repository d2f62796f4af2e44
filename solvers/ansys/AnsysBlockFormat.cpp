#include "solvers/ansys/AnsysBlockFormat.h"

#include "base/NumberText.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace ZTools {

namespace {

constexpr int MaxDigits = 29;

bool IsFortranLetter(char c)
{
    return c == 'a' || c == 'e' || c == 'f' || c == 'g' || c == 'i';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A run of decimal digits, refused once it is longer than MaxDigits or its
// value exceeds AnsysBlockFormat::MaxCount.
struct DigitRun {
    long long value = 0;
    int digits = 0;

    void Reset()
    {
        value = 0;
        digits = 0;
    }
    bool Add(char c)
    {
        if (++digits > MaxDigits)
            return false;
        value = value * 10 + (c - '0');
        return value <= AnsysBlockFormat::MaxCount;
    }
};

} // namespace

AnsysBlockFormat AnsysBlockFormat::Parse(const char* text)
{
    enum class State { BeforeParen, ItemStart, RepeatCount, AfterLetter, Width, Decimals };
    List<int> counts;
    List<int> letters;
    List<int> widths;
    State state = State::BeforeParen;
    DigitRun count;
    DigitRun width;
    char letter = 'i';
    long long itemFields = 0;

    auto storeItem = [&]() {
        counts.Append(static_cast<int>(count.value));
        letters.Append(letter);
        widths.Append(static_cast<int>(width.value));
        itemFields += count.value;
        return itemFields <= MaxFields;
    };
    auto startItem = [&](char c) {
        letter = c;
        width.Reset();
        state = State::AfterLetter;
    };

    AnsysBlockFormat format;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        switch (state) {
        case State::BeforeParen:
            if (c == '(')
                state = State::ItemStart;
            break;
        case State::ItemStart:
            if (IsDigit(c)) {
                count.Reset();
                if (!count.Add(c))
                    return AnsysBlockFormat();
                state = State::RepeatCount;
            } else if (IsFortranLetter(c)) {
                count.Reset();
                count.value = 1;
                startItem(c);
            }
            break;
        case State::RepeatCount:
            if (IsDigit(c)) {
                if (!count.Add(c))
                    return AnsysBlockFormat();
            } else if (IsFortranLetter(c)) {
                startItem(c);
            }
            break;
        case State::AfterLetter:
            if (IsDigit(c)) {
                if (!width.Add(c))
                    return AnsysBlockFormat();
                state = State::Width;
            }
            break;
        case State::Width:
            if (IsDigit(c)) {
                if (!width.Add(c))
                    return AnsysBlockFormat();
            } else if (c == ',' || c == '.') {
                if (!storeItem())
                    return AnsysBlockFormat();
                state = c == ',' ? State::ItemStart : State::Decimals;
            } else if (c == ')') {
                if (letter == 'a') {
                    // A closing text item is one field over all its repeats:
                    // the key options of an ETBLOCK record are read as one text.
                    width.value *= count.value;
                    count.value = 1;
                    if (width.value > MaxCount)
                        return AnsysBlockFormat();
                }
                if (!storeItem() || !format.AddItems(counts, letters, widths))
                    return AnsysBlockFormat();
                return format;
            }
            break;
        case State::Decimals:
            if (c == ',') {
                state = State::ItemStart;
            } else if (c == ')') {
                if (!format.AddItems(counts, letters, widths))
                    return AnsysBlockFormat();
                return format;
            }
            break;
        }
    }
    return AnsysBlockFormat();
}

bool AnsysBlockFormat::AddItems(const List<int>& counts, const List<int>& letters, const List<int>& widths)
{
    long long total = FieldCount();
    for (int count : counts)
        total += count;
    if (total > MaxFields)
        return false;
    int column = FieldCount() ? ends[-1] : 0;
    for (int item = 0; item < counts.Count(); ++item) {
        const char letter = static_cast<char>(letters[item]);
        const int kind = letter == 'a' ? 's' : letter == 'i' ? 'i' : 'd';
        for (int copy = 0; copy < counts[item]; ++copy) {
            starts.Append(column);
            ends.Append(column + widths[item]);
            kinds.Append(kind);
            column += widths[item];
        }
    }
    return true;
}

int AnsysBlockFormat::CutCount(int length) const
{
    int cut = 0;
    for (int field = 0; field < FieldCount(); ++field) {
        const int start = starts[field];
        cut += length >= ends[field] || (start < length && length - start > 1);
    }
    return cut;
}

namespace {

constexpr int FieldBufferSize = 64;

// A field's text copied with its terminator into a buffer on the stack (field 1
// without its blanks, as SplitRecord gives it), then converted: first by the
// quick whole-text parse, which gives the same value whenever it succeeds,
// else by the Leading form, which takes the longest number in front.
template <class Number, class Quick, class Leading>
Number ConvertField(const char* text, int length, bool dropBlanks, Quick quick, Leading leading)
{
    if (length >= FieldBufferSize) {
        String copy(text, static_cast<std::size_t>(length));
        if (dropBlanks)
            copy.RemoveBlanks();
        return leading(copy.CStr());
    }
    char buffer[FieldBufferSize];
    int used = 0;
    if (dropBlanks) {
        for (int i = 0; i < length; ++i) {
            if (text[i] != ' ')
                buffer[used++] = text[i];
        }
    } else {
        std::memcpy(buffer, text, static_cast<std::size_t>(length));
        used = length;
    }
    buffer[used] = '\0';
    const char* p = buffer;
    while (*p == ' ' || *p == '\t')
        ++p;
    Number value{};
    return quick(p, value) ? value : leading(p);
}

// The integer of a field of the plain form: blanks, an optional sign, one to
// nine digits, then anything; false for any other text, which the general
// conversion takes. LeadingInt gives the same value for these.
// A field of eight or nine characters of blanks, then one to eight digits to
// its end (nine characters with a blank first), the form of every number of a
// written deck's integer fields: its last eight characters converted at once,
// a byte each, as PlainIntField would convert them one by one. False for any
// other text, which is then read one character at a time.
bool EightDigitField(const char* text, int length, int& value)
{
    if (length != 8 && (length != 9 || text[0] != ' '))
        return false;
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x80 * ones;
    std::uint64_t word = 0;
    std::memcpy(&word, text + length - 8, 8);
    if (std::endian::native != std::endian::little || (word & highs) != 0)
        return false;
    // Every byte is below 0x80, so no sum below carries into the next byte.
    const std::uint64_t digits = (word + (0x80 - '0') * ones) & ~(word + (0x80 - '9' - 1) * ones) & highs;
    const std::uint64_t notBlank = word ^ (' ' * ones);
    const std::uint64_t blanks = ~(((notBlank & ~highs) + ~highs) | notBlank) & highs;
    // The first character is the lowest byte: the digits must be the high
    // bytes from the lowest digit on, the blanks all below it.
    const std::uint64_t lowest = digits & (~digits + 1);
    if (digits == 0 || digits != (highs & ~(lowest - 1)) || blanks != (highs & (lowest - 1)))
        return false;
    // Blanks have a low half of zero; each step joins neighbouring numbers.
    std::uint64_t number = word & (0x0F * ones);
    number = (number * 10 + (number >> 8)) & 0x00FF00FF00FF00FFull;
    number = (number * 100 + (number >> 16)) & 0x0000FFFF0000FFFFull;
    number = (number * 10000 + (number >> 32)) & 0x00000000FFFFFFFFull;
    value = static_cast<int>(number);
    return true;
}

bool PlainIntField(const char* text, int length, int& value)
{
    const char* p = text;
    const char* end = text + length;
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    // Nine digits always fit an int; a tenth leaves the text to LeadingInt.
    constexpr std::ptrdiff_t MostDigits = 9;
    const char* digits = p;
    int whole = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        if (p - digits == MostDigits)
            return false;
        whole = 10 * whole + (*p - '0');
    }
    if (p == digits)
        return false;
    value = negative ? -whole : whole;
    return true;
}

} // namespace

int AnsysBlockFormat::IntField(const char* record, int length, int field) const
{
    const char* text = nullptr;
    int textLength = 0;
    if (!FieldText(record, length, field, text, textLength))
        return 0;
    int value = 0;
    if (field != 1 && (EightDigitField(text, textLength, value) || PlainIntField(text, textLength, value)))
        return value;
    return ConvertField<int>(text, textLength, field == 1, [](const char* p, int& v) { return ParseInt(p, v); },
                             [](const char* p) { return LeadingInt(p); });
}

double AnsysBlockFormat::RealField(const char* record, int length, int field) const
{
    const char* text = nullptr;
    int textLength = 0;
    if (!FieldText(record, length, field, text, textLength))
        return 0.0;
    return ConvertField<double>(text, textLength, field == 1,
                                [](const char* p, double& v) { return ParseDouble(p, v); },
                                [](const char* p) { return LeadingDouble(p); });
}

int AnsysBlockFormat::SplitRecord(const char* record, List<String>& fields) const
{
    fields.Clear();
    const int length = static_cast<int>(std::strlen(record));
    int cut = 0;
    for (int field = 0; field < FieldCount(); ++field) {
        const char* text = nullptr;
        int textLength = 0;
        if (FieldText(record, length, field, text, textLength)) {
            fields.Append(String(text, static_cast<std::size_t>(textLength)));
            ++cut;
        } else {
            fields.Append(String("0"));
        }
    }
    if (fields.Count() >= 2)
        fields[1].RemoveBlanks();
    return cut;
}

} // namespace ZTools
