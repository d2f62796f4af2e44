#pragma once
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/String.h"
#include "command/ZclLexer.h"

#include <istream>

/// The type of a value as written in a script.
enum ZclValueType {
    ZclString = 0,
    ZclQuotedString = 1,
    ZclSingleQuotedString = 2,
    ZclNumberValue = 3,
    ZclBool = 4,
    ZclNoneValue = 5,
    ZclList = 6,
    ZclStringList = 7,
    ZclQuotedStringList = 8,
    ZclSingleQuotedStringList = 9,
    ZclNumberList = 10,
    ZclBoolList = 11,
    ZclStringListList = 12,
    ZclQuotedStringListList = 13,
    ZclNumberListList = 14,
    ZclBoolListList = 15,
};

/// The name of a value type in messages ("String", "Number List", ...).
const char* ZclValueTypeName(ZclValueType type);

/// What one statement of a script is.
enum ZclStatementKind {
    ZclAssignment = 0,
    ZclCommandCall = 1,
    ZclEndOfScript = 2,
    ZclCommentStatement = 4,
};

/// A syntax error of a script: the message with the token at fault, the
/// line of that token and the source lines of the faulty statement.
class ZclError : public ZTools::ExceptBase {
public:
    ZclError(const ZTools::String& message, const ZTools::List<ZTools::String>& context, int line = 0);

    ZTools::String message;
    ZTools::List<ZTools::String> context;
    /// The line (from 1) of the token at fault.
    int line = 0;
};

/// Reads a script one statement at a time: a command call
/// Name(param=value, ...), an assignment name = value, a comment or the end
/// of the input. Values are handed on as texts with the type they were
/// written in; lists as their element texts joined by ",", lists of lists
/// with the inner lists joined by ":".
class ZclParser {
public:
    /// Reads the stream, which must outlive the parser.
    explicit ZclParser(std::istream& in);

    /// Reads exactly one statement and fills the fields below; throws
    /// ZclError on a syntax error, after skipping past the fault.
    ZclStatementKind ParseStatement();

    /// First word of the last statement (for a comment: its text).
    ZTools::String statementName;
    /// The statement name again when the statement is a command call.
    ZTools::String commandName;
    /// Parameter names in the order written (empty for an assignment).
    ZTools::List<ZTools::String> parameterNames;
    /// One value text per name (an assignment has one).
    ZTools::List<ZTools::String> values;
    ZTools::List<ZclValueType> valueTypes;
    /// The line (from 1) the last statement starts on, and its source lines
    /// (for a syntax error: the line of the fault and the lines read of the
    /// faulty statement).
    int statementLine = 0;
    ZTools::List<ZTools::String> statementSource;

private:
    ZclStatementKind ParseOne();
    enum class Skip { Line, ParenOnce, ParenTwice };
    [[noreturn]] void Fail(const char* message, Skip skip, bool withToken = true);
    ZclStatementKind ParseCall();
    ZclStatementKind ParseAssignmentList();
    /// The bracketed list of a parameter after its "[".
    void ParseList();
    /// The inner lists of a list of lists after the second "[".
    void ParseListOfLists();
    /// Reads ", element" pairs after a list's first element up to `close`, appending
    /// each element to the current value; every element must have the first one's type.
    void AppendListElements(int type, int (*typeOf)(ZclTokenKind), ZclTokenKind close, Skip skip);
    void AppendValue(const ZTools::String& text, ZclValueType type);

    ZclLexer lexer;
};
