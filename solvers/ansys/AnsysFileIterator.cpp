/*
 * Splits the current line of an ANSYS deck by commas alone, for handlers that read arguments by
 * their position. The split is a small state machine that walks the raw text once and writes its
 * results over the field list held by the iterator, so later field accesses on the same line see
 * these fields.
 */
#include "solvers/ansys/AnsysFileIterator.h"

namespace ZTools {

namespace {

// The cast matters where char is signed: there 0xFF reads as -1 and would not compare equal
// without it.
bool EndsLine(char c)
{
    return c == '\0' || c == '\r' || c == '\n' || static_cast<unsigned char>(c) == 0xFF;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

void CommaSplitLine(AnsysFileIterator& iterator)
{
    // Settle the base's own split first, so that a later field access does
    // not split the line again over the fields written here.
    iterator.Peek();
    List<String>& fields = iterator.fields;
    fields.Clear();

    enum class State { Start, InField, BlanksAfterField, AfterComma };
    State state = State::Start;
    const char* text = iterator.Line();
    const char* fieldStart = text;
    const char* fieldEnd = text;   // end of the field before its trailing blanks
    // The loop has no bound of its own; it returns from the state that meets the end of the line.
    for (const char* p = text;; ++p) {
        const char c = *p;
        const bool end = EndsLine(c);
        switch (state) {
        case State::Start:
            if (end)
                return;
            if (IsBlank(c))
                break;
            if (c == ',') {
                fields.Append(String());
                state = State::AfterComma;
                break;
            }
            fieldStart = p;
            state = State::InField;
            break;
        case State::InField:
            if (end) {
                fields.Append(String(fieldStart, static_cast<std::size_t>(p - fieldStart)));
                return;
            }
            if (c == ',') {
                fields.Append(String(fieldStart, static_cast<std::size_t>(p - fieldStart)));
                state = State::AfterComma;
            } else if (IsBlank(c)) {
                // Remembered in case these blanks turn out to be trailing. In "A B ,C" the first
                // blank is given up when B follows, the second one stands, and the field is "A B".
                fieldEnd = p;
                state = State::BlanksAfterField;
            }
            break;
        case State::BlanksAfterField:
            if (end || c == ',') {
                fields.Append(String(fieldStart, static_cast<std::size_t>(fieldEnd - fieldStart)));
                if (end)
                    return;
                state = State::AfterComma;
            } else if (!IsBlank(c)) {
                state = State::InField;   // the blanks belong inside the field
            }
            break;
        case State::AfterComma:
            if (end) {
                // A comma at the end of the line is followed by one more, empty argument: "A,"
                // gives two fields.
                fields.Append(String());
                return;
            }
            if (IsBlank(c))
                break;
            if (c == ',') {
                fields.Append(String());
                break;
            }
            fieldStart = p;
            state = State::InField;
            break;
        }
    }
}

} // namespace ZTools
