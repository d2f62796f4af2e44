/*
 * Parses single Test(...) calls and checks what reaches the members of the command they are bound
 * to. RunCall takes a script through the parser, then BindParams for the written values, then
 * ApplyDefaults for the omitted ones; Execute is never involved. TestCommand ties each parameter
 * to one of its own fields, so the tests look at plain members afterwards. The accepted cases
 * cover conversion, quoting and defaults, and the refused ones cover which error is thrown and
 * that count stays untouched.
 */
#include "command/ZclPlayback.h"

#include "base/CheckList.h"
#include "base/Trivex.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using ZTools::List;
using ZTools::String;

/// A command with a parameter of every storage kind, bound to its members.
struct TestCommand : ZclCommand {
    // The number passed with each target goes with the type of that member: 4 with each String, 1
    // with the int, 9 with each List<String>. The targets travel as void*, so the compiler cannot
    // catch a mismatch, and a new parameter must pair the two by hand. BuildParamIndex follows the
    // last Declare so that the index covers all of them.
    TestCommand() : ZclCommand("Test", nullptr)
    {
        Declare(ZclParamDesc::Text("text", ZclString, false, ZclMemberText, "none"), 4, &text);
        Declare(ZclParamDesc::Text("raw", ZclString, false, ZclMemberPath, ""), 4, &raw);
        Declare(ZclParamDesc::Text("file_name", ZclSingleQuotedString, false, ZclMemberPath, ""), 4, &fileName);
        Declare(ZclParamDesc::Int("count", true, 7), 1, &count);
        Declare(ZclParamDesc::Double("scale", false, 1.5), 2, &scale);
        Declare(ZclParamDesc::Bool("flag", false, true), 3, &flag);
        Declare(ZclParamDesc::Vector("point", false, 1, 2, 3), 5, &point);
        Declare(ZclParamDesc::ListOf("names", ZclStringList, false, ZclMemberTextList, &names), 9, &names);
        Declare(ZclParamDesc::ListOf("ids", ZclNumberList, false, ZclMemberIntList, &ids), 6, &ids);
        Declare(ZclParamDesc::ListOf("checks", ZclNumberListList, false, ZclMemberCheckList, &checks), 17, &checks);
        Declare(ZclParamDesc::ListOf("table", ZclNumberListList, false, ZclMemberRealListList, &table), 15, &table);
        Declare(ZclParamDesc::Text("shape", ZclString, false, ZclMemberText, "").Taking({"ROUND", "SQUARE"}, "round"),
                4, &shape);
        Declare(ZclParamDesc::ListOf("marks", ZclStringList, false, ZclMemberTextList, &marks).Taking({"A", "B"}), 9,
                &marks);
        Declare(ZclParamDesc::ListOf("files", ZclSingleQuotedStringList, false, ZclMemberPathList, &files), 9, &files);
        BuildParamIndex();
    }
    // Adds the declaration to the base class and files the target's address under the same name.
    // The qualified call reaches the base version that this overload hides. Bindings hold raw
    // addresses into this object, so it must stay in place while they are used.
    void Declare(const ZclParamDesc& desc, int kind, void* target)
    {
        ZclCommand::Declare(desc);
        bindings.Set(desc.name, ZCore::ZclBinding{kind, target});
    }
    void Execute() override {}
    void Print(std::ostream&) override {}

    String text, raw, fileName;
    int count = 0;
    double scale = 0.0;
    bool flag = false;
    ZTools::Trivex point;
    List<String> names;
    List<int> ids;
    ZTools::CheckList<double> checks;
    List<List<double>> table;
    String shape;
    List<String> marks;
    List<String> files;
};

/// Parses one call of the script and binds it to the command.
void RunCall(const char* script, TestCommand& command)
{
    std::istringstream in(script);
    ZclParser parser(in);
    parser.ParseStatement();
    ZclPlayback::BindParams(parser.commandName, parser.parameterNames, parser.valueTypes, parser.values, command);
    ZclPlayback::ApplyDefaults(parser.parameterNames, parser.values, command);
}

TEST(ZclBinding, WrittenValuesAreConvertedAndOmittedOnesTakeTheirDefaults)
{
    TestCommand command;
    command.names.Append("kept");
    RunCall("Test(count=2.7, text=\"a \\\"b\\\"\", raw=\"x\\\"y\", file_name='C:/x.crk', flag=TRUE, point=[1, 2],"
        " checks=[[1, 0.5], [0, 2.0]], table=[[1, 2], [3]])",
        command);
    // A fraction bound to an int is cut off, not rounded: 2.7 gives 2.
    EXPECT_EQ(command.count, 2);
    EXPECT_STREQ(command.text, "a \"b\"");
    // The script holds x\"y between double quotes. Unlike text above, raw keeps the backslash.
    EXPECT_STREQ(command.raw, "x\\\"y");
    EXPECT_STREQ(command.fileName, "C:/x.crk");
    EXPECT_TRUE(command.flag);
    EXPECT_EQ(command.point.x, 1.0);
    EXPECT_EQ(command.point.y, 2.0);
    // A short vector is filled up with 0, not with the declared default, which would give 3 here.
    EXPECT_EQ(command.point.z, 0.0);
    ASSERT_EQ(command.checks.Count(), 2);
    // Each inner pair is a switch and a value: [1, 0.5] is on with 0.5, and [0, 2.0] is off but
    // still keeps its 2.0.
    EXPECT_TRUE(command.checks.checks[0]);
    EXPECT_FALSE(command.checks.checks[1]);
    EXPECT_EQ(command.checks.values[1], 2.0);
    ASSERT_EQ(command.table.Count(), 2);
    EXPECT_EQ(command.table[1][0], 3.0);
    EXPECT_EQ(command.scale, 1.5);                  // defaults
    ASSERT_EQ(command.names.Count(), 1);            // an omitted list keeps its member
    EXPECT_STREQ(command.names[0], "kept");

    // The same command is used again, so the calls from here on also show what happens to values
    // left by earlier ones.
    RunCall("Test(count=3, scale=-2e1, flag=false, names=[\"a,b\", \"\"], ids=[4, 5], shape=SQUARE, marks=[B, A])",
            command);
    EXPECT_EQ(command.count, 3);
    EXPECT_STREQ(command.shape, "SQUARE");
    ASSERT_EQ(command.marks.Count(), 2);
    EXPECT_STREQ(command.marks[0], "B");
    RunCall("Test(count=1, shape=\"\", marks=[\"A\"])", command);   // the empty word is the default
    EXPECT_STREQ(command.shape, "");
    // The list is replaced, not extended: an append would have left the earlier B in front.
    EXPECT_STREQ(command.marks[0], "A");
    RunCall("Test(count=3, scale=-2e1, flag=false, names=[\"a,b\", \"\"], ids=[4, 5])", command);
    EXPECT_EQ(command.scale, -20.0);
    EXPECT_FALSE(command.flag);
    // Names was bound with two items in the second call as well, and the count is still 2. The
    // comma inside the quotes does not split the first item.
    ASSERT_EQ(command.names.Count(), 2);
    EXPECT_STREQ(command.names[0], "a,b");
    EXPECT_STREQ(command.names[1], "");
    EXPECT_EQ(command.ids[1], 5);
    // The first call had stored other values in text and in point.z. Omitting both parameters
    // brings back the declared defaults, none and 3, whereas an omitted list would have kept its
    // content.
    EXPECT_STREQ(command.text, "none");
    EXPECT_EQ(command.point.z, 3.0);
}

// A text, a word and their lists take both quotes: single quotes take every
// character as it stands, double quotes their escapes.
TEST(ZclBinding, EveryTextTakesEitherQuote)
{
    struct Case {
        const char* arguments;
        // A pointer to member lets each row pick the field to check.
        String TestCommand::*member;
        const char* expected;
    };
    // file_name and raw are both declared with ZclMemberPath but differ in value type: file_name
    // resolves the escaped quotes of a double-quoted value, while raw keeps its backslashes.
    const Case cases[] = {
        {"text='a\\n \"b\"'", &TestCommand::text, "a\\n \"b\""},
        {"text=\"a \\\"b\\\"\"", &TestCommand::text, "a \"b\""},
        {"raw='x\\y'", &TestCommand::raw, "x\\y"},
        {"file_name='C:/x.crk'", &TestCommand::fileName, "C:/x.crk"},
        {"file_name=\"C:/x \\\"y\\\".crk\"", &TestCommand::fileName, "C:/x \"y\".crk"},
        {"shape='ROUND'", &TestCommand::shape, "ROUND"},
        {"shape=\"SQUARE\"", &TestCommand::shape, "SQUARE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // A fresh command for each row keeps one row's result from passing for another's. The call
        // always includes count because it is the one required parameter.
        TestCommand command;
        RunCall((std::string("Test(count=1, ") + c.arguments + ")").c_str(), command);
        EXPECT_STREQ(command.*c.member, c.expected);
    }
    const struct {
        const char* arguments;
        List<String> TestCommand::*member;
        std::vector<std::string> expected;
    } lists[] = {
        {"names=['a,b', 'c']", &TestCommand::names, {"a,b", "c"}},
        {"marks=['A', 'B']", &TestCommand::marks, {"A", "B"}},
        {"files=['a.crk', 'b.crk']", &TestCommand::files, {"a.crk", "b.crk"}},
        {"files=[\"a.crk\", \"b.crk\"]", &TestCommand::files, {"a.crk", "b.crk"}},
    };
    for (const auto& c : lists) {
        SCOPED_TRACE(c.arguments);
        TestCommand command;
        // A thrown error becomes a test failure with its text. FAIL also returns from the test, so
        // the remaining list rows are not run.
        try {
            RunCall((std::string("Test(count=1, ") + c.arguments + ")").c_str(), command);
        } catch (const ZTools::ExceptBase& error) {
            FAIL() << error.what();
        }
        std::vector<std::string> items;
        for (const String& item : command.*c.member)
            items.push_back(item.CStr());
        EXPECT_EQ(items, c.expected);
    }
}

struct BindErrorCase {
    const char* script;
    const char* error;   // "parameter" "type" "missing" or "refused" (a word or a repeat)
    const char* detail;  // the parameter; for types "given/expected"; for missing the names
};
// Most scripts put a valid count=1 ahead of the bad part, so a value stored too early would be
// noticed. Expected types read given first: count=abc is a String where a Number was declared,
// written String/Number.
const BindErrorCase kBindErrors[] = {
    {"Test(count=1, colour=red)", "parameter", "colour"},
    {"Test(colour=red)", "parameter", "colour"},   // reported before the missing count
    {"Test(count=abc)", "type", "String/Number"},
    {"Test(count=1, text=[a])", "type", "String List/String"},
    {"Test(count=1, file_name=a)", "type", "String/Single Quoted String"},
    {"Test(count=1, flag=\"yes\")", "type", "Quoted String/Bool"},
    {"Test(count=1, ids=[])", "type", "List/Number List"},
    {"Test(count=1, names=[[a]])", "type", "String List List/String List"},
    {"Test(flag=true)", "missing", "count"},
    {"Test(count=1, count=3)", "refused", "count"},   // the last would win unseen
    {"Test(count=1, flag=true, flag=false)", "refused", "flag"},
    {"Test(count=1, shape=round)", "refused", "shape"},   // case matters
    {"Test(count=1, shape=ROUNDED)", "refused", "shape"},
    {"Test(count=1, shape=\"ROUND \")", "refused", "shape"},
    {"Test(count=1, marks=[A, C])", "refused", "marks"},
    {"Test(count=1, marks=[\"\"])", "refused", "marks"},
    {"Test(shape=SQAURE)", "refused", "shape"},   // reported before the missing count
};

// The handler that catches the exception shows which kind of error it was, and its first check
// compares that kind with the row's. An exception of some other type escapes the loop and fails
// the test.
TEST(ZclBinding, NamesTypesAndRequiredParametersAreChecked)
{
    for (const BindErrorCase& c : kBindErrors) {
        SCOPED_TRACE(c.script);
        TestCommand command;
        try {
            RunCall(c.script, command);
            ADD_FAILURE() << "accepted";
        } catch (const ZclPlayback::InvalidParameter& error) {
            EXPECT_STREQ(c.error, "parameter");
            EXPECT_STREQ(error.parameter, c.detail);
            EXPECT_STREQ(error.command, "Test");
        } catch (const ZclPlayback::InvalidParameterType& error) {
            EXPECT_STREQ(c.error, "type");
            EXPECT_EQ(std::string(error.given.CStr()) + "/" + error.expected.CStr(), c.detail);
        } catch (const ZclPlayback::MissingRequiredParameters& error) {
            EXPECT_STREQ(c.error, "missing");
            // The missing names are joined with commas; count is the only required parameter, so
            // here the text is just its name.
            EXPECT_STREQ(String::Join(error.missing, ','), c.detail);
        } catch (const ZclParamRefused& error) {
            EXPECT_STREQ(c.error, "refused");
            EXPECT_STREQ(error.parameter, c.detail);
            // Stops the test on an empty message, because the next check reads the first line.
            // That line must hold the parameter's name in parentheses, such as (shape).
            ASSERT_FALSE(error.lines.Count() == 0);
            EXPECT_NE(std::string(error.lines[0].CStr()).find(std::string("(") + c.detail + ")"), std::string::npos);
        }
        // Count starts at 0 and must still be 0 after an error. In Test(count=1, marks=[A, C]) the
        // good count comes before the bad word, so this holds only if the whole statement is
        // checked before count is stored.
        EXPECT_EQ(command.count, 0) << "a refused statement stored a value";
    }
}

} // namespace
