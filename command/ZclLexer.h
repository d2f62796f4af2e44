#pragma once
#include "base/List.h"
#include "base/String.h"

#include <istream>

/// The kinds of token of the command language.
enum ZclTokenKind {
    ZclWord = 0,
    ZclSingleQuoted = 1,
    ZclDoubleQuoted = 2,
    ZclNumber = 3,
    ZclTrue = 4,
    ZclFalse = 5,
    ZclNone = 6,
    ZclOpenParen = 7,
    ZclCloseParen = 8,
    ZclComma = 9,
    ZclEquals = 10,
    ZclEndOfInput = 11,
    ZclOpenBracket = 12,
    ZclCloseBracket = 13,
    ZclBadToken = 14,
    ZclComment = 15,
};

/// Reads a script character by character, keeping the line numbers and the
/// source text of the current statement (for error reports), and cuts it into
/// tokens. A backslash directly followed by "+" continues a line on the next.
class ZclLexer {
public:
    /// What Get returns at the end of the input.
    static constexpr int EndOfInput = -1;

    /// Reads the stream, which must outlive the lexer.
    explicit ZclLexer(std::istream& in);

    /// Whether the text reads as one bare word (not true, false or None);
    /// any other text is written in quotes.
    static bool IsBareWord(const ZTools::String& text);

    /// The next token; its text is left in token.
    ZclTokenKind NextToken();
    /// The next character (0 to 255), EndOfInput at the end.
    int Get();
    /// Gives back the character last read; the next Get returns it again.
    void Unget(int c);
    /// Unless a line end was just read, reads up to and including the next
    /// line end or the end of the input.
    void SkipLine();
    /// Reads up to and including the next ")" or the end of the input.
    void SkipToCloseParen();
    /// Marks the last token as the first of a statement: the statement's
    /// text starts with it, on its line.
    void BeginStatement();
    /// The source lines of the statement from its first token up to the last
    /// character read (a line ended by a continuation keeps its "\\+").
    ZTools::List<ZTools::String> StatementLines() const;

    /// The text of the last token.
    ZTools::String token;
    /// The line (from 1) the last token starts on.
    int tokenLine = 1;
    /// The line (from 1) of the statement's first token.
    int statementLine = 1;

private:
    /// What of the line being read belongs to the statement.
    std::string OfStatement() const;
    /// A character straight from the stream, with the line bookkeeping.
    int ReadRaw();
    ZclTokenKind ReadWord();
    ZclTokenKind ReadDoubleQuoted();
    ZclTokenKind ReadSingleQuoted();
    ZclTokenKind ReadNumber(int first);
    ZclTokenKind ReadComment();
    /// Appends a character to the token text.
    void Keep(int c);

    std::istream& in;
    int pushedBack = EndOfInput;
    bool hasPushedBack = false;
    bool lineEndPending = false;
    /// The number of the line being read, and what of it has been read.
    int line = 1;
    std::string currentLine;
    /// Where the last token and the statement start in their lines.
    std::size_t tokenColumn = 0;
    std::size_t statementColumn = 0;
    std::string text;
    /// The statement's lines closed so far.
    ZTools::List<ZTools::String> statementLines;
};
