/*
 * Cuts a character stream into tokens with one character of lookahead: NextToken picks a reader by
 * the first character, and the reader gathers the text and gives back the character that ends a
 * word or number. Characters come through Get from ReadRaw, which also joins continued lines and
 * records the source lines. BeginStatement belongs right after the NextToken call that read a
 * statement's first token, since it takes over that token's line and column; StatementLines then
 * gives the source from there on.
 */
#include "command/ZclLexer.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsLetter(int c)
{
    // std::isalpha takes only unsigned char values and EOF; the range check also turns EndOfInput
    // away.
    return c >= 0 && c < 256 && std::isalpha(c);
}

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

// Digits, '-' and '.' must stay out: NextToken asks this before it looks for a number, so "-5"
// would become a word.
bool IsWordStart(int c)
{
    return IsLetter(c) || c == '_' || c == '/' || c == ':';
}

bool IsWordChar(int c)
{
    return IsLetter(c) || IsDigit(c) || c == '_' || c == '-' || c == '.' || c == '/' || c == ':' || c == '|';
}

} // namespace

ZclLexer::ZclLexer(std::istream& input) : in(input) {}

// Mirrors ReadWord, reserved spellings included, so the two must change together. Empty text fails
// at its terminating null, before the loop steps past it.
bool ZclLexer::IsBareWord(const ZTools::String& text)
{
    const char* c = text.CStr();
    if (!IsWordStart(static_cast<unsigned char>(*c)))
        return false;
    while (*++c != '\0')
        if (!IsWordChar(static_cast<unsigned char>(*c)))
            return false;
    for (const char* reserved : {"true", "True", "TRUE", "false", "False", "FALSE", "None"})
        if (text == reserved)
            return false;
    return true;
}

// A line is closed on the read after its '\n', not with it, so a token or error at the line's end
// still sees that line's number and text.
int ZclLexer::ReadRaw()
{
    if (lineEndPending) {
        // Taken before the clear and the count below, because OfStatement depends on both
        // currentLine and line.
        const std::string closed = OfStatement();
        statementLines.Append(ZTools::String(closed.c_str(), closed.size()));
        currentLine.clear();
        lineEndPending = false;
        ++line;
    }
    const int c = in.get();
    if (c == std::char_traits<char>::eof())
        return EndOfInput;
    if (c == '\n') {
        lineEndPending = true;
        return c;
    }
    if (c == '\\' && in.peek() == '+') {
        // A continuation: the rest of the line goes, reading goes on with
        // the next line.
        in.get();
        currentLine += "\\+";
        for (int skipped = in.get(); skipped != std::char_traits<char>::eof() && skipped != '\n';
             skipped = in.get())
            currentLine += static_cast<char>(skipped);
        // The recursive call closes this line and returns the next one's first character, so a
        // token can run on: "ab\+" followed by a line "cd" reads as the word abcd.
        lineEndPending = true;
        return ReadRaw();
    }
    currentLine += static_cast<char>(c);
    return c;
}

int ZclLexer::Get()
{
    if (hasPushedBack) {
        hasPushedBack = false;
        return pushedBack;
    }
    return ReadRaw();
}

// There is one slot: a second Unget before a Get would overwrite the first. The separate flag lets
// EndOfInput be given back too.
void ZclLexer::Unget(int c)
{
    pushedBack = c;
    hasPushedBack = true;
}

void ZclLexer::SkipLine()
{
    // A line end that was given back is still to be read, so the loop takes it; one already
    // consumed must stop here, or the whole next line would be lost.
    if (lineEndPending && !hasPushedBack)
        return;
    for (int c = Get(); c != EndOfInput && c != '\n'; c = Get()) {
    }
}

// Works on characters, not tokens: a ")" inside quotes ends the skip as well.
void ZclLexer::SkipToCloseParen()
{
    for (int c = Get(); c != EndOfInput && c != ')'; c = Get()) {
    }
}

std::string ZclLexer::OfStatement() const
{
    // Only the statement's first line is cut at its column; the min keeps substr from throwing
    // when that column lies past the text.
    return line == statementLine ? currentLine.substr(std::min(statementColumn, currentLine.size())) : currentLine;
}

void ZclLexer::BeginStatement()
{
    statementLines.Clear();
    statementLine = tokenLine;
    statementColumn = tokenColumn;
}

ZTools::List<ZTools::String> ZclLexer::StatementLines() const
{
    const auto trimmed = [](std::string source) {
        while (!source.empty() && (source.back() == '\r' || source.back() == ' ' || source.back() == '\t'))
            source.pop_back();
        return ZTools::String(source.c_str(), source.size());
    };
    ZTools::List<ZTools::String> lines;
    for (const ZTools::String& closed : statementLines)
        lines.Append(trimmed(closed.CStr()));
    const std::string open = OfStatement();
    // With no closed lines the open part is added even when empty, so the result holds at least
    // one line.
    if (!open.empty() || lines.Count() == 0)
        lines.Append(trimmed(open));
    return lines;
}

void ZclLexer::Keep(int c)
{
    text += static_cast<char>(c);
}

ZclTokenKind ZclLexer::NextToken()
{
    // Just the fail bit is cleared; the end-of-file bit stays, so a further call at the end gives
    // ZclEndOfInput again.
    in.clear(in.rdstate() & ~std::ios::failbit);
    text.clear();
    int c = Get();
    while (c == ' ' || c == '\t' || c == '\r' || c == '\n')
        c = Get();
    // The character just read is the last one of the line so far.
    tokenLine = line;
    tokenColumn = currentLine.empty() ? 0 : currentLine.size() - 1;
    ZclTokenKind kind = ZclBadToken;
    if (c == EndOfInput) {
        kind = ZclEndOfInput;
    } else if (c == '#') {
        Keep(c);
        kind = ReadComment();
    } else if (IsWordStart(c)) {
        Keep(c);
        kind = ReadWord();
    } else if (c == '"') {
        Keep(c);
        kind = ReadDoubleQuoted();
    } else if (c == '\'') {
        Keep(c);
        kind = ReadSingleQuoted();
    } else if (IsDigit(c) || c == '-' || c == '.') {
        kind = ReadNumber(c);
    } else {
        switch (c) {
        case '(': kind = ZclOpenParen; break;
        case ')': kind = ZclCloseParen; break;
        case ',': kind = ZclComma; break;
        case '=': kind = ZclEquals; break;
        case '[': kind = ZclOpenBracket; break;
        case ']': kind = ZclCloseBracket; break;
        default: break;
        }
        if (kind != ZclBadToken)
            Keep(c);
    }
    // A bad character starts no token: the text of the one before stays.
    if (kind != ZclBadToken || !text.empty())
        token = ZTools::String(text.c_str(), text.size());
    return kind;
}

// The line end is consumed and kept in the text. A comment cut off by the end of the input gives
// ZclEndOfInput instead of ZclComment.
ZclTokenKind ZclLexer::ReadComment()
{
    for (int c = Get();; c = Get()) {
        if (c == EndOfInput)
            return ZclEndOfInput;
        Keep(c);
        if (c == '\r' || c == '\n')
            return ZclComment;
    }
}

ZclTokenKind ZclLexer::ReadWord()
{
    int c = Get();
    while (IsWordChar(c)) {
        Keep(c);
        c = Get();
    }
    Unget(c);
    if (text == "true" || text == "True" || text == "TRUE")
        return ZclTrue;
    if (text == "false" || text == "False" || text == "FALSE")
        return ZclFalse;
    if (text == "None")
        return ZclNone;
    return ZclWord;
}

// The text keeps its quotes and drops bare line breaks. \n, \r and \t become the characters they
// name, while \" and \' keep their backslash. Any other escape stops the token at once: "C:\dir"
// is bad after its d.
ZclTokenKind ZclLexer::ReadDoubleQuoted()
{
    for (int c = Get();; c = Get()) {
        if (c == EndOfInput)
            return ZclBadToken;
        if (c == '\r' || c == '\n')
            continue;
        if (c == '"') {
            Keep(c);
            return ZclDoubleQuoted;
        }
        if (c != '\\') {
            Keep(c);
            continue;
        }
        const int escaped = Get();
        if (escaped == '"' || escaped == '\'') {
            Keep('\\');
            Keep(escaped);
        } else if (escaped == 'n') {
            Keep('\n');
        } else if (escaped == 'r') {
            Keep('\r');
        } else if (escaped == 't') {
            Keep('\t');
        } else {
            Keep('\\');
            if (escaped != EndOfInput)
                Keep(escaped);
            return ZclBadToken;
        }
    }
}

// Has no escapes: a backslash is kept as it stands, and the next single quote ends the text.
ZclTokenKind ZclLexer::ReadSingleQuoted()
{
    // Paths keep their '/': it is the separator here.
    for (int c = Get();; c = Get()) {
        if (c == EndOfInput)
            return ZclBadToken;
        if (c == '\r' || c == '\n')
            continue;
        Keep(c);
        if (c == '\'')
            return ZclSingleQuoted;
    }
}

// Needs a digit before or after the point: "5." and ".5" are numbers, "." and "-" are bad tokens.
// The text keeps what was read up to the failure.
ZclTokenKind ZclLexer::ReadNumber(int first)
{
    int c = first;
    bool anyDigit = false;
    if (c == '-') {
        Keep(c);
        c = Get();
        if (!IsDigit(c) && c != '.') {
            Unget(c);
            return ZclBadToken;
        }
    }
    while (IsDigit(c)) {
        anyDigit = true;
        Keep(c);
        c = Get();
    }
    bool fraction = false;
    if (c == '.') {
        fraction = true;
        Keep(c);
        c = Get();
        while (IsDigit(c)) {
            anyDigit = true;
            Keep(c);
            c = Get();
        }
    }
    if (!anyDigit) {
        Unget(c);
        return ZclBadToken;
    }
    if (c == 'E' || c == 'e') {
        Keep(c);
        c = Get();
        while (c == '+' || c == '-') {
            Keep(c);
            c = Get();
        }
        if (!IsDigit(c)) {
            Unget(c);
            return ZclBadToken;
        }
        while (IsDigit(c)) {
            Keep(c);
            c = Get();
        }
        if (c == '-' || c == '.' || c == 'E' || c == 'e') {
            Keep(c);
            return ZclBadToken;
        }
        Unget(c);
        return ZclNumber;
    }
    // Only a number with a point is refused here: "1.2.3" is bad with the text "1.2.", whereas
    // "1-2" gives the number 1 and then -2.
    if (fraction && (c == '-' || c == '.')) {
        Keep(c);
        return ZclBadToken;
    }
    Unget(c);
    return ZclNumber;
}
