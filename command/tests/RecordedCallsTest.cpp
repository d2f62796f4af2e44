// Every call the core records must read back through the parser as the
// values it was recorded with.
#include "command/ZclParser.h"
#include "command/ZclPlayback.h"
#include "solvers/wrappers/Recorder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using ZTools::List;
using ZTools::String;

TEST(RecordedCalls, EveryValueKindParsesBackToItsText)
{
    ZCore::Recorder recorder;
    auto stream = std::make_unique<std::ostringstream>();
    std::ostringstream* log = stream.get();
    recorder.AttachSessionLog(std::move(stream));
    recorder.SetWorkingDirectory("/runs");

    ZTools::InterpFunc curve(List<ZTools::UPair<double>>{{0.0, 1.0}, {2.5, 3.0}});
    curve.SetLogY(true);
    ZTools::Dict<ZTools::Pair<int, int>, double> table;
    table.Set({0, 0}, 1.0);
    table.Set({1, 1}, 4.0);
    recorder.Begin("Everything");
    recorder.AddText("word", "ABAQUS");
    recorder.AddText("empty", "");
    recorder.AddText("phrase", "a b");
    recorder.AddText("quoted_command", "'\"abaqus\" job=m'");
    recorder.AddInt("int", -3);
    recorder.AddDouble("real", 1.0 / 3.0);
    recorder.AddBool("flag", false);
    recorder.AddPoint("point", ZTools::Trivex(1, 2, 3));
    recorder.AddString("file", "/runs/a.inp");
    recorder.AddIntList("ints", List<int>{1, 2, 3});
    recorder.AddDoubleList("reals", List<double>());
    recorder.AddStringList("words", List<String>{"A", "B"});
    recorder.AddBoolList("bools", List<bool>{true, false});
    recorder.AddQuotedStringList("long_texts", List<String>{String(std::string(40, 'x').c_str()),
                                                            String(std::string(40, 'y').c_str())});
    recorder.AddFileNameList("files", List<String>{"/runs/a.inp", "/other/b.inp"});
    recorder.AddStringListList("groups", List<List<String>>{{"a", "b"}, List<String>(), {"c"}});
    recorder.AddIntListList("int_lists", List<List<int>>{{1, 2}, {3}});
    recorder.AddPointList("points", List<ZTools::Trivex>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    recorder.AddCurve("dist", "scale", curve);
    recorder.AddTable("values", "axial", "radial", List<double>{0.0, 1.0}, List<double>{5.0, 6.0}, table);
    recorder.Write();

    std::istringstream in(log->str());
    ZclParser parser(in);
    ASSERT_EQ(parser.ParseStatement(), ZclCommandCall) << log->str();
    struct Expected {
        const char* name;
        const char* text;
        ZclValueType type;
    };
    const std::string longX(40, 'x');
    const std::string longY(40, 'y');
    const std::string longTexts = "\"" + longX + "\",\"" + longY + "\"";
    const Expected expected[] = {
        {"word", "ABAQUS", ZclString},
        {"empty", "\"\"", ZclQuotedString},
        {"phrase", "\"a b\"", ZclQuotedString},
        {"quoted_command", "'\"abaqus\" job=m'", ZclSingleQuotedString},
        {"int", "-3", ZclNumberValue},
        {"real", "0.33333333333333331", ZclNumberValue},
        {"flag", "false", ZclBool},
        {"point", "1,2,3", ZclNumberList},
        {"file", "'a.inp'", ZclSingleQuotedString},
        {"ints", "1,2,3", ZclNumberList},
        {"reals", "", ZclList},
        {"words", "A,B", ZclStringList},
        {"bools", "true,false", ZclBoolList},
        {"long_texts", longTexts.c_str(), ZclQuotedStringList},
        {"files", "'a.inp','/other/b.inp'", ZclSingleQuotedStringList},
        {"groups", "a,b::c", ZclStringListList},
        {"int_lists", "1,2:3", ZclNumberListList},
        {"points", "0,0,0:1,0,0:1,1,0:0,1,0", ZclNumberListList},
        {"dist", "0,1:2.5,3", ZclNumberListList},
        {"scale", "LINEAR,LOGARITHMIC", ZclStringList},
        {"axial", "0,1", ZclNumberList},
        {"radial", "5,6", ZclNumberList},
        {"values", "1,0:0,4", ZclNumberListList},
    };
    ASSERT_EQ(parser.parameterNames.Count(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < parser.parameterNames.Count(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(parser.parameterNames[i], expected[i].name);
        EXPECT_STREQ(parser.values[i], expected[i].text);
        EXPECT_EQ(parser.valueTypes[i], expected[i].type);
    }
    EXPECT_EQ(parser.ParseStatement(), ZclEndOfScript);
}

/// A command with one required list parameter "items".
template <class Items>
struct ListCommand : ZclCommand {
    ListCommand(ZclValueType type, ZclMemberKind kind) : ZclCommand("Lists", nullptr)
    {
        params.Append(ZclParamDesc::ListOf("items", type, true, kind, &items));
        bindings.Set("items", ZCore::ZclBinding{0, &items});
        BuildParamIndex();
    }
    void Execute() override {}
    void Print(std::ostream&) override {}
    Items items;
};

/// Records one call whose arguments `add` gives, parses the session log's
/// text and plays it into the command; returns the log text.
template <class Add>
std::string RecordAndPlayBack(Add add, ZclCommand& command)
{
    ZCore::Recorder recorder;
    auto stream = std::make_unique<std::ostringstream>();
    std::ostringstream* log = stream.get();
    recorder.AttachSessionLog(std::move(stream));
    recorder.Begin("Lists");
    add(recorder);
    recorder.Write();
    std::istringstream in(log->str());
    ZclParser parser(in);
    EXPECT_EQ(parser.ParseStatement(), ZclCommandCall) << log->str();
    ZclPlayback::BindParams(parser.commandName, parser.parameterNames, parser.valueTypes, parser.values, command);
    ZclPlayback::ApplyDefaults(parser.parameterNames, parser.values, command);
    return log->str();
}

// A word list with an empty text (the default surface interaction of a
// contact) is recorded, and plays back into a word-list parameter as the
// same items.
TEST(RecordedCalls, WordListsWithEmptyTextsPlayBackAsTheSameList)
{
    const List<String> cases[] = {
        {"SURF_A", ""},
        {""},
        {"", "", "a b", "x,y"},
        {String(std::string(40, 'w').c_str()), "", String(std::string(40, 'v').c_str())},
    };
    for (const List<String>& items : cases) {
        ListCommand<List<String>> command(ZclStringList, ZclMemberTextList);
        SCOPED_TRACE(RecordAndPlayBack([&](ZCore::Recorder& r) { r.AddStringList("items", items); }, command));
        ASSERT_EQ(command.items.Count(), items.Count());
        for (int i = 0; i < items.Count(); ++i)
            EXPECT_STREQ(command.items[i], items[i]);
    }
}

// The same for a list of word lists (the contact and constraint surfaces of
// an analysis): an empty or otherwise unwordlike text keeps the call in the
// session log, and the call plays back as the same lists. Words with a colon
// are words too, yet must not split their inner list.
TEST(RecordedCalls, WordListListsWithEmptyTextsPlayBackAsTheSameLists)
{
    const List<List<String>> cases[] = {
        {{"SURF_A", ""}},
        {{""}},
        {{"a"}, List<String>(), {"", "b c"}},
        {{"x,y", "p:q"}, {"w"}},
        {{"a", "b"}, List<String>(), {"c"}},
        {{"A:B"}},
        {{"PART-1:SURF", "S2"}, {"w"}},
        {{":"}, {"a:"}},
    };
    for (const List<List<String>>& lists : cases) {
        ListCommand<List<List<String>>> command(ZclStringListList, ZclMemberTextListList);
        SCOPED_TRACE(RecordAndPlayBack([&](ZCore::Recorder& r) { r.AddStringListList("items", lists); }, command));
        ASSERT_EQ(command.items.Count(), lists.Count());
        for (int i = 0; i < lists.Count(); ++i) {
            ASSERT_EQ(command.items[i].Count(), lists[i].Count()) << "list " << i;
            for (int j = 0; j < lists[i].Count(); ++j)
                EXPECT_STREQ(command.items[i][j], lists[i][j]);
        }
    }
}

} // namespace
