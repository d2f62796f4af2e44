#include "solvers/ansys/AnsysBlockFormat.h"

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

int AnsysBlockFormat::SplitRecord(const char* record, List<String>& fields) const
{
    fields.Clear();
    const int length = static_cast<int>(std::strlen(record));
    int cut = 0;
    for (int field = 0; field < FieldCount(); ++field) {
        const int start = starts[field];
        const int end = ends[field];
        if (length >= end) {
            fields.Append(String(record + start, static_cast<std::size_t>(end - start)));
            ++cut;
        } else if (start >= length || length - start <= 1) {
            fields.Append(String("0"));
        } else {
            fields.Append(String(record + start, static_cast<std::size_t>(length - start)));
            ++cut;
        }
    }
    if (fields.Count() >= 2)
        fields[1].RemoveBlanks();
    return cut;
}

} // namespace ZTools
