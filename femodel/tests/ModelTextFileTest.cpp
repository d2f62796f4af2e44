#include "base/FileIterator.h"
#include "femodel/FemModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace ZTools;
using Set = FemModel::Set;

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Written(const FemModel& model)
{
    std::ostringstream out;
    model.Write(out);
    return out.str();
}

FemModel ReadText(const std::string& text)
{
    FemModel model;
    std::istringstream in(text);
    model.Read(in);
    return model;
}

// A model with one record of every kind the file carries and sets of every form.
FemModel RichModel()
{
    FemModel model;
    model.AddNode(1, Trivex(0.1, -2.5e-7, 3.0), 0);
    model.AddNode(2, Trivex(1.0 / 3.0, 0.0, 1e300), 0);
    model.AddNode(7, Trivex(-1.0, 2.0, 0.0), 0);
    model.AddElem(4, 3, 9, List<int>{1, 2, 7});
    Set& valued = model.AddNodeSet(3, "pairs");
    valued.AddMember(1, 7);
    valued.AddMember(2, -1);
    Set& ordered = model.AddNodeSet(4, "front");
    ordered.AddMembers(List<int>{7, 1, 2}, true);
    ordered.distributions.Append(Dict<int, double>());
    ordered.distributions[0].Set(7, 0.1);
    ordered.distributions[0].Set(1, -4.0);
    Set& nested = model.AddNodeSet(5, "both");
    nested.flags |= Set::Nested;
    nested.list = List<int>{3, 4};
    nested.AddMember(2, -1);
    nested.flags |= Set::Nested;
    Set& compressed = model.AddElemSet(2, "range");
    compressed.AddRange(10, 40, 10);
    Set& faces = model.AddSurfSet(6, "faces");
    faces.AddMember(41, 42);
    model.AddSurface(2, "skin", 2).AddSetIds(List<int>{6, 6});
    FemModel::BoundCond& fixed = model.MakeBcName(2, 1, 4);
    fixed.value = 0.1;
    fixed.direction = Trivex(0.0, 1.0 / 3.0, -1.0);
    FemModel::BoundCond& pressure = model.MakeBcName(5, 3, 6);
    pressure.tableName = "amp_1";
    pressure.fromSetValues = 1;
    pressure.setValueList = 0;
    model.fromLinear = true;
    return model;
}

void ExpectSameSet(const Set& expected, const Set& actual)
{
    SCOPED_TRACE(expected.name.CStr());
    EXPECT_EQ(expected.name, actual.name);
    EXPECT_EQ(expected.flags, actual.flags);
    EXPECT_EQ(expected.members.Count(), actual.members.Count());
    for (auto entry : expected.members) {
        ASSERT_TRUE(actual.members.Contains(entry.key));
        EXPECT_EQ(entry.value, actual.members.Get(entry.key));
    }
    EXPECT_EQ(std::vector<int>(expected.list.begin(), expected.list.end()),
              std::vector<int>(actual.list.begin(), actual.list.end()));
    ASSERT_EQ(expected.distributions.Count(), actual.distributions.Count());
    for (int i = 0; i < expected.distributions.Count(); ++i) {
        EXPECT_EQ(expected.distributions[i].Count(), actual.distributions[i].Count());
        for (auto entry : expected.distributions[i])
            EXPECT_EQ(entry.value, actual.distributions[i].Get(entry.key));
    }
    EXPECT_EQ(&actual, &actual.owner->nodeSets.Get(actual.id)) << "owner";
}

} // namespace

TEST(ModelTextFile, WorkedExampleLineForLine)
{
    FemModel model;
    model.AddNode(1, Trivex(0, 0, 0), 0);
    model.AddNode(2, Trivex(1, 0, 0), 0);
    model.AddNode(3, Trivex(0, 1, 0), 0);
    model.AddNode(4, Trivex(0, 0, 0.1), 0);
    model.AddElem(1, 1, 0, List<int>{1, 2, 3, 4});
    model.AddNodeSet(1, "fix").AddMembers(List<int>{1, 2}, true);
    // Adding a named node set makes the whole-model set first; the example has none.
    model.DeleteNodeSet("all_nodes");

    std::ostringstream out;
    model.Write(out);
    const std::vector<std::string> expected = {
        "BEGIN NODES: 4",   "4 0 0 0.10000000000000001",
        "3 0 1 0",          "2 1 0 0",
        "1 0 0 0",          "END NODES",
        "BEGIN ELEMS: 1",   "1 1 0 4",
        "    1 2 3 4",      "END NODES",
        "BEGIN NODESETS: 1", "1 fix 65",
        "Slist:",           " 1 2",
        "END NODESETS",     "BEGIN ELEMSETS: 0",
        "END ELEMSETS",     "BEGIN SURFSETS: 0",
        "END SURFSETS",     "BEGIN SURFACES: 0",
        "END SURFACES",     "BEGIN BC: 0",
        "END BC",           "BEGIN FLAGS:",
        "    FROM_LINEAR 0", "END FLAGS",
    };
    EXPECT_EQ(expected, Lines(out.str()));
    EXPECT_EQ(6, out.precision()) << "the writer leaves the stream's precision alone";
}

TEST(ModelTextFile, RoundTripOfEveryRecordKind)
{
    const FemModel model = RichModel();
    const std::string text = Written(model);
    EXPECT_NE(std::string::npos, text.find(" 0.10000000000000001 ")) << "reals keep 17 digits in the BC line";
    const FemModel read = ReadText(text);

    ASSERT_EQ(model.nodes.Count(), read.nodes.Count());
    for (auto entry : model.nodes)
        EXPECT_EQ(entry.value.position, read.nodes.Get(entry.key).position) << entry.key;
    const FemModel::Elem& elem = read.elems.Get(4);
    EXPECT_EQ(3, elem.propId);
    EXPECT_EQ(9, elem.type);
    EXPECT_EQ((std::vector<int>{1, 2, 7}), std::vector<int>(elem.nodes.begin(), elem.nodes.end()));
    const Dict<int, Set>* tables[] = {&model.nodeSets, &model.elemSets, &model.surfSets};
    const Dict<int, Set>* readTables[] = {&read.nodeSets, &read.elemSets, &read.surfSets};
    for (int t = 0; t < 3; ++t) {
        ASSERT_EQ(tables[t]->Count(), readTables[t]->Count());
        for (auto entry : *tables[t]) {
            const Set& readSet = readTables[t]->Get(entry.key);
            EXPECT_EQ(readSet.owner, &read);
            Set copy = readSet;
            copy.owner = const_cast<FemModel*>(&model);
            EXPECT_EQ(entry.value.flags, readSet.flags);
            EXPECT_EQ(entry.value.name, readSet.name);
            EXPECT_EQ(entry.value.members.Count(), readSet.members.Count());
            EXPECT_EQ(entry.value.list.Count(), readSet.list.Count());
        }
    }
    for (int id : {3, 4, 5})
        ExpectSameSet(model.nodeSets.Get(id), read.nodeSets.Get(id));
    EXPECT_EQ(std::vector<int>({10, 40, 10}),
              std::vector<int>(read.elemSets.Get(2).list.begin(), read.elemSets.Get(2).list.end()));
    EXPECT_EQ(42, read.surfSets.Get(6).members.Get(41));
    EXPECT_EQ(2, read.surfaceIds.Get("skin"));
    EXPECT_EQ(1, read.surfaces.Get(2).setIds.Count());
    ASSERT_EQ(2, read.boundConds.Count());
    for (auto entry : model.boundConds) {
        const FemModel::BoundCond& expected = entry.value;
        const FemModel::BoundCond& actual = read.boundConds.Get(entry.key);
        SCOPED_TRACE(expected.name.CStr());
        EXPECT_EQ(entry.key, read.bcIds.Get(expected.name));
        EXPECT_EQ(expected.type, actual.type);
        EXPECT_EQ(expected.value, actual.value);
        EXPECT_EQ(expected.direction, actual.direction);
        EXPECT_EQ(expected.tableName, actual.tableName);
        EXPECT_EQ(expected.components, actual.components);
        EXPECT_EQ(expected.targetKind, actual.targetKind);
        EXPECT_EQ(expected.targetId, actual.targetId);
        EXPECT_EQ(expected.fromSetValues, actual.fromSetValues);
        EXPECT_EQ(expected.setValueList, actual.setValueList);
        EXPECT_EQ(&read, actual.owner);
    }
    EXPECT_TRUE(read.fromLinear);
}

TEST(ModelTextFile, ReadingRaisesTheCountersAndAddsToTheModel)
{
    FemModel read = ReadText(Written(RichModel()));
    EXPECT_EQ(7, read.lastNodeId);
    EXPECT_EQ(4, read.lastElemId);
    EXPECT_EQ(5, read.lastNodeSetId);
    EXPECT_EQ(2, read.lastElemSetId);
    EXPECT_EQ(6, read.lastSurfSetId);
    EXPECT_EQ(2, read.lastSurfaceId);
    EXPECT_EQ(2, read.lastBcId);
    EXPECT_EQ(6, read.AddNodeSet().id);
    EXPECT_FALSE(read.nodeElemMapValid);
}

TEST(ModelTextFile, EmptyModelCrLfAndBlankLines)
{
    const std::string text = Written(FemModel());
    EXPECT_EQ(17u, Lines(text).size());
    const FemModel empty = ReadText(text);
    EXPECT_EQ(0, empty.nodes.Count());
    EXPECT_FALSE(empty.fromLinear);

    // Carriage returns before the line ends, blank lines between records.
    std::string loose;
    for (const std::string& line : Lines(Written(RichModel())))
        loose += line + "\r\n\r\n  \t\r\n";
    const FemModel read = ReadText(loose);
    EXPECT_EQ(3, read.nodes.Count());
    EXPECT_EQ(4, read.nodeSets.Count());
    EXPECT_EQ(42, read.surfSets.Get(6).members.Get(41));
    EXPECT_TRUE(read.fromLinear);
}

TEST(ModelTextFile, BadFilesThrowNamingTheLineAndChangeNothing)
{
    const std::string good = Written(RichModel());
    struct Case {
        const char* what;
        std::string text;
        const char* cause;      // said after "line <n>: "
        const char* lineText;   // the line shown after the cause; empty at the end of the input
    };
    const std::string noEnd = good.substr(0, good.rfind("END FLAGS"));
    std::string bareFlag = noEnd;
    bareFlag.replace(bareFlag.find("FROM_LINEAR 1"), 13, "FROM_LINEAR");
    std::string badReal = good;
    badReal.replace(badReal.find("-1 2 0"), 6, "-1 two 0");
    std::string oddPairs = good;
    oddPairs.replace(oddPairs.find("Sdict:\n") + 7, 0, "9 ");
    const std::string shortNode = "BEGIN NODES: 2\n1 0 0 0\n2 0 0\nEND NODES\n";
    const Case cases[] = {
        {"missing END", noEnd, "unexpected end of input", ""},
        {"bare FROM_LINEAR", bareFlag, "2 fields needed", "    FROM_LINEAR"},
        {"word for a number", badReal, "field 3 is not a number", "-1 two 0"},
        {"odd member pairs", oddPairs, "an id without its value", "9 "},
        {"short node line", shortNode, "4 fields needed", "2 0 0"},
        {"counts beyond the file", "BEGIN NODES: 5\n1 0 0 0\n", "unexpected end of input", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model;
        model.AddNode(1, Trivex(5, 5, 5), 0);
        std::istringstream in(c.text);
        try {
            model.Read(in);
            ADD_FAILURE() << "no exception";
        } catch (const FileIterator::NumValuesExc& error) {
            EXPECT_GT(error.lineNumber, 0);
            EXPECT_NE(std::string::npos, std::string(error.line.CStr()).find(c.lineText)) << error.line.CStr();
            std::string expected = "line " + std::to_string(error.lineNumber) + ": " + c.cause;
            if (!error.line.IsEmpty())
                expected += std::string(": ") + error.line.CStr();
            EXPECT_EQ(expected, error.what());
        }
        EXPECT_EQ(1, model.nodes.Count());
        EXPECT_EQ(Trivex(5, 5, 5), model.nodes.Get(1).position);
        EXPECT_EQ(0, model.nodeSets.Count());
        EXPECT_EQ(0, model.boundConds.Count());
    }
}

TEST(ModelTextFile, FlagsSectionAndNoneTableName)
{
    const std::string head = Written(FemModel()).substr(0, Written(FemModel()).find("BEGIN FLAGS:"));
    for (const auto& [flags, expected] : std::vector<std::pair<std::string, bool>>{
             {"    FROM_LINEAR 1\n", true}, {"    FROM_LINEAR 2\n", false}, {"OTHER x\n    FROM_LINEAR 1\n", true}}) {
        SCOPED_TRACE(flags);
        FemModel model;
        model.fromLinear = !expected;
        std::istringstream in(head + "BEGIN FLAGS:\n" + flags + "END FLAGS\n");
        model.Read(in);
        EXPECT_EQ(expected, model.fromLinear);
    }
    // A table literally named NONE reads back empty, as an absent one.
    FemModel model;
    model.MakeBcName(2, 5, 1).tableName = "NONE";
    EXPECT_EQ(String(), ReadText(Written(model)).boundConds.Get(1).tableName);
}

TEST(ModelTextFile, WriterRefusesWhatCannotBeReadBack)
{
    struct Case {
        const char* what;
        void (*edit)(FemModel&);
    };
    const Case cases[] = {
        {"blank in a set name", [](FemModel& m) { m.AddElemSet(1, "two words"); }},
        {"empty surface", [](FemModel& m) { m.AddSurface(1, "skin", 2); }},
        {"element without nodes", [](FemModel& m) { m.AddElem(1, 1, 0, List<int>()); }},
        {"empty distribution", [](FemModel& m) { m.AddSurfSet(1, "s").distributions.Append(Dict<int, double>()); }},
        {"tab in a table name", [](FemModel& m) { m.MakeBcName(2, 5, 1).tableName = "a\tb"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model;
        c.edit(model);
        std::ostringstream out;
        EXPECT_THROW(model.Write(out), ZTools::ArgumentError);
        EXPECT_TRUE(out.str().empty());
    }
}

TEST(ModelTextFile, FilesAreReplacedWholeAndErrorsNameThem)
{
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("model_text_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(directory);
    const std::string path = (directory / "mesh.txt").string();
    const FemModel model = RichModel();
    ASSERT_TRUE(model.WriteFile(path.c_str()));
    FemModel read;
    ASSERT_TRUE(read.ReadFile(path.c_str()));
    EXPECT_EQ(3, read.nodes.Count());
    EXPECT_EQ(1u, std::distance(std::filesystem::directory_iterator(directory), {})) << "no temporary left";
    EXPECT_FALSE(model.WriteFile((directory / "missing" / "mesh.txt").string().c_str()));
    EXPECT_FALSE(read.ReadFile((directory / "absent.txt").string().c_str()));

    std::ofstream(path) << "BEGIN NODES: 1\n1 0 zero 0\n";
    try {
        FemModel bad;
        bad.ReadFile(path.c_str());
        ADD_FAILURE() << "no exception";
    } catch (const FileIterator::NumValuesExc& error) {
        EXPECT_EQ(path + ", line 2: field 3 is not a number: 1 0 zero 0", error.what());
    }
    std::filesystem::remove_all(directory);
}
