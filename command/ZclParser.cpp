/*
 * Turns the tokens of a script into one statement per call of ParseStatement, by recursive
 * descent. ParseOne clears the values of the previous statement, reads the first word and lets the
 * second token decide between a command call and an assignment. The list routines write into the
 * last entry of values and valueTypes, reached by index -1, so AppendValue must have made that
 * entry before they run. Syntax errors go through Fail, which moves the lexer on and throws
 * ZclError, so that the caller can go on with a later statement.
 */
#include "command/ZclParser.h"

namespace {

const char* const kE1 = "Expecting a command or a configuration variable name: ";
const char* const kE2 = "Expecting \"=\" or \"(\": ";
const char* const kE3 = "Expecting a configuration value: ";
const char* const kE4 = "Expecting a parmeter name: ";
const char* const kE5 = "Expecting an \"=\" sign: ";
const char* const kE6 = "Expecting a parameter value: ";
const char* const kE7 = "Expecting \",\" or \")\" : ";
const char* const kE8 = "Arrays must have uniform types: ";

/// The value type of a single value token; -1 for a token that is no value.
int ScalarType(ZclTokenKind kind)
{
    // The result is an int because -1 has to lie outside ZclValueType, whose values start at 0;
    // callers test for it before they cast.
    switch (kind) {
    case ZclWord: return ZclString;
    case ZclSingleQuoted: return ZclSingleQuotedString;
    case ZclDoubleQuoted: return ZclQuotedString;
    case ZclNumber: return ZclNumberValue;
    case ZclTrue:
    case ZclFalse: return ZclBool;
    case ZclNone: return ZclNoneValue;
    default: return -1;
    }
}

/// The list type a first element gives; -1 for a token that is no element.
int ListType(ZclTokenKind kind)
{
    // There is no case for ZclNone, so it may stand alone as a value but is refused as a list
    // element.
    switch (kind) {
    case ZclWord: return ZclStringList;
    case ZclSingleQuoted: return ZclSingleQuotedStringList;
    case ZclDoubleQuoted: return ZclQuotedStringList;
    case ZclNumber: return ZclNumberList;
    case ZclTrue:
    case ZclFalse: return ZclBoolList;
    default: return -1;
    }
}

/// The type of a list of lists whose inner list starts with the token.
int ListListType(ZclTokenKind kind)
{
    // Both kinds of quotes give the same type here, so they may be mixed in an inner list. In a
    // flat list they are different types, and mixing them fails with kE8.
    switch (kind) {
    case ZclWord: return ZclStringListList;
    case ZclSingleQuoted:
    case ZclDoubleQuoted: return ZclQuotedStringListList;
    case ZclNumber: return ZclNumberListList;
    case ZclTrue:
    case ZclFalse: return ZclBoolListList;
    default: return -1;
    }
}

} // namespace

const char* ZclValueTypeName(ZclValueType type)
{
    // The table is indexed by the enum value, so its order must follow ZclValueType.
    static const char* const names[] = {"String", "Quoted String", "Single Quoted String", "Number", "Bool",
                                        "None", "List", "String List", "Quoted String List",
                                        "Single Quoted String List", "Number List", "Bool List"};
    // The lists of lists, 12 to 15, have no entry and give the empty text; ZclPlayback::TypeName
    // names them itself.
    return type >= 0 && type < 12 ? names[type] : "";
}

ZclError::ZclError(const ZTools::String& text, const ZTools::List<ZTools::String>& lines, int faultLine)
    : ZTools::ExceptBase(0, text), message(text), context(lines), line(faultLine)
{
}

ZclParser::ZclParser(std::istream& in) : lexer(in) {}

void ZclParser::Fail(const char* text, Skip skip, bool withToken)
{
    // Taken before the skip, which moves the lexer on from the faulty token.
    const int faultLine = lexer.tokenLine;
    switch (skip) {
    case Skip::Line: lexer.SkipLine(); break;
    case Skip::ParenTwice: lexer.SkipToCloseParen(); [[fallthrough]];
    case Skip::ParenOnce: lexer.SkipToCloseParen(); break;
    }
    ZTools::String message(text);
    if (withToken)
        message += lexer.token;
    // The statement is placed where it starts: a fault found on a later line
    // (a parenthesis left open reads on into the next statement) is the
    // error's own line.
    statementLine = lexer.statementLine;
    // Both fields are filled before the throw, because the assignments in ParseStatement that
    // follow ParseOne are not reached on an error.
    statementSource = lexer.StatementLines();
    throw ZclError(message, statementSource, faultLine);
}

void ZclParser::AppendValue(const ZTools::String& text, ZclValueType type)
{
    values.Append(text);
    valueTypes.Append(type);
}

ZclStatementKind ZclParser::ParseStatement()
{
    const ZclStatementKind kind = ParseOne();
    statementLine = lexer.statementLine;
    statementSource = lexer.StatementLines();
    return kind;
}

ZclStatementKind ZclParser::ParseOne()
{
    // Clearing comes first, so a comment, the end of input or an early error leaves no values from
    // the statement before. The statementName is not cleared and at the end of input still holds
    // the earlier one.
    parameterNames.Clear();
    values.Clear();
    valueTypes.Clear();
    commandName = ZTools::String();

    const ZclTokenKind first = lexer.NextToken();
    lexer.BeginStatement();
    if (first == ZclComment) {
        statementName = lexer.token;
        return ZclCommentStatement;
    }
    if (first == ZclEndOfInput)
        return ZclEndOfScript;
    if (first != ZclWord)
        Fail(kE1, Skip::Line);
    statementName = lexer.token;

    const ZclTokenKind second = lexer.NextToken();
    if (second == ZclOpenParen) {
        commandName = statementName;
        return ParseCall();
    }
    if (second != ZclEquals)
        Fail(kE2, Skip::Line);

    const ZclTokenKind value = lexer.NextToken();
    if (value == ZclOpenParen) {
        // The entry starts as an empty text of type ZclList. "a = ()" leaves it so, and otherwise
        // the first element overwrites both text and type.
        AppendValue(ZTools::String(), ZclList);
        return ParseAssignmentList();
    }
    const int type = ScalarType(value);
    if (type < 0)
        Fail(kE3, Skip::Line);
    AppendValue(lexer.token, static_cast<ZclValueType>(type));
    return ZclAssignment;
}

ZclStatementKind ZclParser::ParseAssignmentList()
{
    ZclTokenKind kind = lexer.NextToken();
    if (kind == ZclCloseParen) {
        return ZclAssignment;
    }
    const int type = ListType(kind);
    if (type < 0)
        Fail(kE6, Skip::ParenOnce);
    values[-1] = lexer.token;
    valueTypes[-1] = static_cast<ZclValueType>(type);
    // For "a = (1, 2)" the value is "1" at this point, with the type ZclNumberList, and becomes
    // "1,2" in the call.
    AppendListElements(type, ListType, ZclCloseParen, Skip::ParenOnce);
    return ZclAssignment;
}

void ZclParser::AppendListElements(int type, int (*typeOf)(ZclTokenKind), ZclTokenKind close, Skip skip)
{
    for (;;) {
        ZclTokenKind kind = lexer.NextToken();
        if (kind == close)
            return;
        if (kind != ZclComma)
            Fail(kE7, skip);
        // After a comma an element must follow, so "[1, 2, ]" fails on the bracket. ParseCall is
        // more lenient with its parameters.
        kind = lexer.NextToken();
        const int next = typeOf(kind);
        if (next < 0)
            Fail(kE6, skip);
        // List types are compared, not token kinds, which lets true and false stand in one list.
        if (next != type)
            Fail(kE8, Skip::ParenOnce, false);
        values[-1] += ",";
        values[-1] += lexer.token;
    }
}

ZclStatementKind ZclParser::ParseCall()
{
    ZclTokenKind kind = lexer.NextToken();
    if (kind == ZclCloseParen) {
        return ZclCommandCall;
    }
    // Each turn adds one name, one value and one type, so the three lists stay in step and an
    // index into one fits the others. ZclPlayback relies on this when it pairs names with texts.
    for (;;) {
        if (kind != ZclWord)
            Fail(kE4, Skip::ParenOnce);
        parameterNames.Append(lexer.token);
        if (lexer.NextToken() != ZclEquals)
            Fail(kE5, Skip::ParenOnce);
        kind = lexer.NextToken();
        if (kind == ZclOpenBracket) {
            // ParseList needs this entry in place, since it has no other way to know which value
            // it fills.
            AppendValue(ZTools::String(), ZclList);
            ParseList();
        } else {
            const int type = ScalarType(kind);
            if (type < 0)
                Fail(kE6, Skip::ParenOnce);
            AppendValue(lexer.token, static_cast<ZclValueType>(type));
        }
        kind = lexer.NextToken();
        if (kind == ZclCloseParen) {
            return ZclCommandCall;
        }
        if (kind != ZclComma)
            Fail(kE7, Skip::ParenOnce);
        kind = lexer.NextToken();
        // A comma before the closing parenthesis is accepted, so "Cmd(a=1,)" is the same call as
        // "Cmd(a=1)".
        if (kind == ZclCloseParen) {
            return ZclCommandCall;
        }
    }
}

void ZclParser::ParseList()
{
    ZclTokenKind kind = lexer.NextToken();
    if (kind == ZclCloseBracket)
        return;
    // The first element decides: a second bracket makes the whole value a list of lists, so a
    // plain element cannot come before an inner list.
    if (kind == ZclOpenBracket) {
        ParseListOfLists();
        return;
    }
    const int type = ListType(kind);
    if (type < 0)
        Fail(kE6, Skip::ParenTwice);
    values[-1] = lexer.token;
    valueTypes[-1] = static_cast<ZclValueType>(type);
    AppendListElements(type, ListType, ZclCloseBracket, Skip::ParenTwice);
}

void ZclParser::ParseListOfLists()
{
    // Here the first inner list has just been opened.
    for (;;) {
        ZclTokenKind kind = lexer.NextToken();
        if (kind != ZclCloseBracket) {
            const int type = ListListType(kind);
            if (type < 0)
                Fail(kE6, Skip::ParenTwice);
            // The element is added, not assigned, because the inner lists before it are already in
            // the text. "[[1,2],[],[3]]" grows from "1,2" to "1,2:", then "1,2::" and at last
            // "1,2::3", where the empty inner list shows as nothing between two colons.
            values[-1] += lexer.token;
            valueTypes[-1] = static_cast<ZclValueType>(type);
            AppendListElements(type, ListListType, ZclCloseBracket, Skip::ParenTwice);
        }
        kind = lexer.NextToken();
        if (kind == ZclCloseBracket)
            return;
        if (kind != ZclComma)
            Fail(kE7, Skip::ParenTwice);
        // The colon is written as soon as the comma is read, so the next inner list starts right
        // behind it even when it is empty.
        values[-1] += ":";
        if (lexer.NextToken() != ZclOpenBracket)
            Fail(kE7, Skip::ParenTwice);
    }
}
