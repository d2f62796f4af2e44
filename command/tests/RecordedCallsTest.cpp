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
        {"real", "0.333333333333333", ZclNumberValue},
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

// A word list with an empty text (the default surface interaction of a
// contact) is recorded, and plays back into a word-list parameter as the
// same items.
TEST(RecordedCalls, WordListsWithEmptyTextsPlayBackAsTheSameList)
{
    struct Words : ZclCommand {
        Words() : ZclCommand("Words", nullptr)
        {
            params.Append(ZclParamDesc::ListOf("items", ZclStringList, true, ZclMemberTextList, &items));
            bindings.Set("items", ZCore::ZclBinding{9, &items});
            BuildParamIndex();
        }
        void Execute() override {}
        void Print(std::ostream&) override {}
        List<String> items;
    };
    const List<String> cases[] = {
        {"SURF_A", ""},
        {""},
        {"", "", "a b", "x,y"},
        {String(std::string(40, 'w').c_str()), "", String(std::string(40, 'v').c_str())},
    };
    for (const List<String>& items : cases) {
        ZCore::Recorder recorder;
        auto stream = std::make_unique<std::ostringstream>();
        std::ostringstream* log = stream.get();
        recorder.AttachSessionLog(std::move(stream));
        recorder.Begin("Words");
        recorder.AddStringList("items", items);
        recorder.Write();
        SCOPED_TRACE(log->str());

        std::istringstream in(log->str());
        ZclParser parser(in);
        ASSERT_EQ(parser.ParseStatement(), ZclCommandCall);
        Words command;
        ZclPlayback::BindParams(parser.commandName, parser.parameterNames, parser.valueTypes, parser.values, command);
        ZclPlayback::ApplyDefaults(parser.parameterNames, parser.values, command);
        ASSERT_EQ(command.items.Count(), items.Count());
        for (int i = 0; i < items.Count(); ++i)
            EXPECT_STREQ(command.items[i], items[i]);
    }
}

} // namespace
