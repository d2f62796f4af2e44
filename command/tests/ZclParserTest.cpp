/*
 * Pins down what ZclParser makes of script text: each ParseStatement call returns the kind of one
 * statement and leaves its name, values, value types and source lines in the parser's public
 * members. Two tables drive the single-statement tests, one of accepted texts and one of rejected
 * texts with their exact messages. The later tests keep one parser over a longer script, where the
 * stream position and the recovery after a ZclError carry over from call to call.
 */
#include "command/ZclParser.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

/// One statement read from a script text: its kind, name, and per parameter
/// "name=value:type".
struct Parsed {
    ZclStatementKind kind;
    std::string name;
    std::vector<std::string> values;
};

// Reads just the first statement of the script and copies the results out as std::string, since
// the parser and its stream end with this function. A ZclError is not caught here and would fail
// the calling test.
Parsed ParseOne(const std::string& script)
{
    std::istringstream in(script);
    ZclParser parser(in);
    Parsed parsed;
    parsed.kind = parser.ParseStatement();
    parsed.name = parser.statementName.CStr();
    for (int i = 0; i < parser.values.Count(); ++i) {
        // An assignment has a value but no parameter name to go with it, so the index is checked
        // first: "x = 5" comes out as "=5:3", with nothing before the equals sign.
        const std::string name = i < parser.parameterNames.Count() ? parser.parameterNames[i].CStr() : "";
        parsed.values.push_back(name + "=" + parser.values[i].CStr() + ":" + std::to_string(parser.valueTypes[i]));
    }
    return parsed;
}

struct StatementCase {
    const char* script;
    ZclStatementKind kind;
    const char* name;
    // The number after the colon is the raw value of the parser's type, so renumbering the value
    // types breaks these rows.
    std::vector<std::string> values;
};
// List elements are joined with commas and inner lists with colons: [[1, 2], [3]] becomes "1,2:3",
// and an empty first inner list leaves ":1". Inner lists may differ in type from each other, as in
// [[1], ["a"]], while a mixture within one list is an error in the table below. Spelling matters
// for truth values: TRUE has type 4, but tRUE has type 0, like any bare word. A backslash, plus
// sign and line break vanish even inside a name.
const StatementCase kStatements[] = {
    {"Foo()", ZclCommandCall, "Foo", {}},
    {"Foo( )", ZclCommandCall, "Foo", {}},
    {"Foo(a=1,)", ZclCommandCall, "Foo", {"a=1:3"}},
    {"x = 5", ZclAssignment, "x", {"=5:3"}},
    {"x = (1, 2, 3)", ZclAssignment, "x", {"=1,2,3:10"}},
    {"x = ()", ZclAssignment, "x", {"=:6"}},
    {"Foo(p=[1, 2.5, -3e+2])", ZclCommandCall, "Foo", {"p=1,2.5,-3e+2:10"}},
    {"Foo(p=[True, false])", ZclCommandCall, "Foo", {"p=True,false:11"}},
    {"Foo(p=[[1, 2], [3]])", ZclCommandCall, "Foo", {"p=1,2:3:14"}},
    {"Foo(p=[[], [1]])", ZclCommandCall, "Foo", {"p=:1:14"}},
    {"Foo(p=[[1], [\"a\"]])", ZclCommandCall, "Foo", {"p=1:\"a\":13"}},
    {"Foo(p=[])", ZclCommandCall, "Foo", {"p=:6"}},
    {"Foo(f='C:/a/b.txt')", ZclCommandCall, "Foo", {"f='C:/a/b.txt':2"}},
    {"Foo(s=\"a\\tb\")", ZclCommandCall, "Foo", {"s=\"a\tb\":1"}},
    {"Foo(s=\"say \\\"hi\\\"\")", ZclCommandCall, "Foo", {"s=\"say \\\"hi\\\"\":1"}},
    {"Foo(n=1e--5)", ZclCommandCall, "Foo", {"n=1e--5:3"}},
    {"Foo(a=TRUE, b=tRUE, c=None)", ZclCommandCall, "Foo", {"a=TRUE:4", "b=tRUE:0", "c=None:5"}},
    {"Foo(w=FitFrontParameters.smooth_type)", ZclCommandCall, "Foo", {"w=FitFrontParameters.smooth_type:0"}},
    {"Fo\\+\no(a=1)", ZclCommandCall, "Foo", {"a=1:3"}},
    {"# a comment\nFoo()", ZclCommentStatement, "# a comment\n", {}},
    {"", ZclEndOfScript, "", {}},
};

TEST(ZclParser, StatementsGiveTheirNamesValuesAndTypes)
{
    for (const StatementCase& c : kStatements) {
        SCOPED_TRACE(c.script);
        const Parsed parsed = ParseOne(c.script);
        EXPECT_EQ(parsed.kind, c.kind);
        EXPECT_EQ(parsed.name, c.name);
        EXPECT_EQ(parsed.values, c.values);
    }
}

struct ErrorCase {
    const char* script;
    const char* message;
};
// Most messages end with the token at fault, and at the end of the input that token is empty, as
// for "Foo(a=1". The uniform-type message names no token. Square brackets are refused in an
// assignment, which takes its list in parentheses, and a comment is refused between the parameters
// of a command.
const ErrorCase kErrors[] = {
    {"(x)", "Expecting a command or a configuration variable name: ("},
    {"Foo bar", "Expecting \"=\" or \"(\": bar"},
    {"x = [1, 2]", "Expecting a configuration value: ["},
    {"Foo(1)", "Expecting a parmeter name: 1"},
    {"Foo(a 1)", "Expecting an \"=\" sign: 1"},
    {"Foo(a=)", "Expecting a parameter value: )"},
    {"Foo(a=1", "Expecting \",\" or \")\" : "},
    {"Foo(a=1 2)", "Expecting \",\" or \")\" : 2"},
    {"Foo(p=[1, \"a\"])", "Arrays must have uniform types: "},
    {"Foo(p=[[1], [2, \"a\"]])", "Arrays must have uniform types: "},
    {"Foo(s=\"a\\qb\")", "Expecting a parameter value: \"a\\q"},
    {"Foo(n=1.5.2)", "Expecting a parameter value: 1.5."},
    {"Foo(a=1, # note\n)", "Expecting a parmeter name: # note\n"},
    {"Foo(a=1-2)", "Expecting \",\" or \")\" : -2"},
    {"Foo(s='open", "Expecting a parameter value: 'open"},
    {"x = (1, a)", "Arrays must have uniform types: "},
    {"Foo(p=[[[1]]])", "Expecting a parameter value: ["},
};

TEST(ZclParser, SyntaxErrorsNameTheTokenAtFault)
{
    for (const ErrorCase& c : kErrors) {
        SCOPED_TRACE(c.script);
        std::istringstream in(c.script);
        ZclParser parser(in);
        try {
            parser.ParseStatement();
            // Reached when no exception came. ADD_FAILURE records the failure without throwing, so
            // the loop goes on to the remaining cases.
            ADD_FAILURE() << "accepted";
        } catch (const ZclError& error) {
            EXPECT_STREQ(error.message, c.message);
        }
    }
}

TEST(ZclParser, StatementsSpanLinesAndShareThem)
{
    // Line breaks inside parentheses and brackets do not end a statement, and Bar() starts on the
    // line where Foo ends, so statements are bounded by their syntax and not by lines.
    std::istringstream in("# first\nFoo(a=1,\n    b=[x,\n y]) Bar()\nx = 'p'\n");
    ZclParser parser(in);
    EXPECT_EQ(parser.ParseStatement(), ZclCommentStatement);
    EXPECT_EQ(parser.ParseStatement(), ZclCommandCall);
    EXPECT_STREQ(parser.commandName, "Foo");
    // Fatal on a mismatch, because values[1] is read next.
    ASSERT_EQ(parser.values.Count(), 2);
    EXPECT_STREQ(parser.values[1], "x,y");
    EXPECT_EQ(parser.ParseStatement(), ZclCommandCall);
    EXPECT_STREQ(parser.commandName, "Bar");
    EXPECT_EQ(parser.ParseStatement(), ZclAssignment);
    EXPECT_STREQ(parser.statementName, "x");
    EXPECT_EQ(parser.ParseStatement(), ZclEndOfScript);
}

TEST(ZclParser, AnErrorCarriesTheLinesOfItsOwnStatementAndTheLineOfTheFault)
{
    // Neither the statement before nor a comment between belongs to the
    // faulty statement; the fault may lie on a later line than its start.
    const struct {
        const char* script;
        // Comments count as statements here: the first case skips two, Good() and "# why".
        int statements;   // before the faulty one
        const char* message;
        int line;
        // Holds the statement's lines up to its closing parenthesis, past the fault, but without a
        // neighbour on the same line: the third case drops "Good()".
        std::vector<std::string> context;
    } cases[] = {
        {"Good()\n# why\nBad(a=1\n  b=2)\nNext()\n", 2, "Expecting \",\" or \")\" : b", 4, {"Bad(a=1", "  b=2)"}},
        {"Open(file_name='m.inp')\n\nInsert(shape=A, \\+\n flaw_params=[1, one], x=2)\nNext()\n", 1,
         "Arrays must have uniform types: ", 4, {"Insert(shape=A, \\+", " flaw_params=[1, one], x=2)"}},
        {"Good()  Bad(a=[1, one])\nNext()\n", 1, "Arrays must have uniform types: ", 1, {"Bad(a=[1, one])"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::istringstream in(c.script);
        ZclParser parser(in);
        for (int i = 0; i < c.statements; ++i)
            parser.ParseStatement();
        try {
            parser.ParseStatement();
            ADD_FAILURE() << "accepted";
        } catch (const ZclError& error) {
            EXPECT_STREQ(error.message, c.message);
            EXPECT_EQ(error.line, c.line);
            std::vector<std::string> context;
            for (const ZTools::String& line : error.context)
                context.push_back(line.CStr());
            EXPECT_EQ(context, c.context);
        }
        // After the error the parser has passed the rest of the faulty statement, such as "],
        // x=2)" in the second case, so the next call starts cleanly at Next() with fresh source
        // lines.
        EXPECT_EQ(parser.ParseStatement(), ZclCommandCall);
        EXPECT_STREQ(parser.commandName, "Next");
        EXPECT_EQ(parser.statementSource.Count(), 1);
        EXPECT_STREQ(parser.statementSource[0], "Next()");
    }
}

TEST(ZclParser, ValueTypesHaveTheirNames)
{
    EXPECT_STREQ(ZclValueTypeName(ZclSingleQuotedStringList), "Single Quoted String List");
    EXPECT_STREQ(ZclValueTypeName(ZclBoolList), "Bool List");
    // A type without a display name gives an empty string, not a null pointer.
    EXPECT_STREQ(ZclValueTypeName(ZclNumberListList), "");
}

} // namespace
