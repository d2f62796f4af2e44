#include "solvers/wrappers/Recorder.h"

#include "base/NumberText.h"
#include "base/tests/WarningCapture.h"
#include "records/AnalysisOptions.h"
#include "base/tests/TestFiles.h"
#include "solvers/wrappers/CodeWrapper.h"
#include "solvers/wrappers/tests/LaunchingWrapper.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace {

using ZCore::Recorder;
using ZTools::List;
using ZTools::String;

/// A recorder writing into two strings.
struct RecordedCalls {
    RecordedCalls()
    {
        auto logStream = std::make_unique<std::ostringstream>();
        auto pythonOut = std::make_unique<std::ostringstream>();
        log = logStream.get();
        python = pythonOut.get();
        recorder.AttachSessionLog(std::move(logStream));
        recorder.AttachPythonStream(std::move(pythonOut));
    }
    Recorder recorder;
    std::ostringstream* log;
    std::ostringstream* python;
};

// A replayed statement must hand the core the very doubles of the recorded
// call: a computed centre carries round-off that fifteen digits drop. Values
// fifteen digits do carry keep their short form.
TEST(Recorder, RealsReadBackToTheSameDouble)
{
    const double centre = 5.0 + 2.7e-15;
    const double third = 1.0 / 3.0;
    RecordedCalls calls;
    calls.recorder.Begin("C");
    calls.recorder.AddDouble("centre", centre);
    calls.recorder.AddDouble("typed", 0.1);
    calls.recorder.AddPoint("point", ZTools::Trivex(centre, 0.1, third));
    calls.recorder.AddDoubleList("list", List<double>{2.5, third});
    calls.recorder.AddPointList("points", List<ZTools::Trivex>{{third, 1.0, -centre}});
    calls.recorder.Write();
    EXPECT_EQ(calls.log->str(), "\nC(\n"
                                "    centre=5.0000000000000027,\n"
                                "    typed=0.1,\n"
                                "    point=[5.0000000000000027,0.1,0.33333333333333331],\n"
                                "    list=[2.5,0.33333333333333331],\n"
                                "    points=[[0.33333333333333331,1,-5.0000000000000027]])\n");
    for (const char* text : {"5.0000000000000027", "0.33333333333333331"}) {
        double back = 0.0;
        ASSERT_TRUE(ZTools::ParseDouble(text, back));
        EXPECT_TRUE(back == centre || back == third) << text;
    }
}

TEST(Recorder, CallsAreLaidOutOneArgumentPerLine)
{
    RecordedCalls calls;
    calls.recorder.Begin("CloseModel");
    calls.recorder.Write();
    calls.recorder.Begin("WriteSif");
    calls.recorder.SetWorkingDirectory("/runs");
    calls.recorder.AddString("file_name", "/runs/out.sif");
    calls.recorder.AddInt("load_step", 2);
    calls.recorder.AddBool("flag", true);
    calls.recorder.Write();
    EXPECT_EQ(calls.log->str(), "\nCloseModel()\n"
                                "\nWriteSif(\n"
                                "    file_name='out.sif',\n"
                                "    load_step=2,\n"
                                "    flag=true)\n");
    EXPECT_EQ(calls.python->str(), "\nz3d.CloseModel()\n"
                                   "\nz3d.WriteSif(\n"
                                   "    file_name='out.sif',\n"
                                   "    load_step=2,\n"
                                   "    flag=1)\n");
}

TEST(Recorder, ValuesTakeTheirCommandLanguageForm)
{
    RecordedCalls calls;
    calls.recorder.Begin("C");
    calls.recorder.AddText("empty", "");
    calls.recorder.AddText("word", "MERGE");
    calls.recorder.AddText("phrase", "two words");
    calls.recorder.AddDouble("real", 0.1);
    calls.recorder.AddPoint("point", ZTools::Trivex(1.5, -2, 0));
    calls.recorder.AddIntList("ints", List<int>{1, 2});
    calls.recorder.AddStringList("words", List<String>());
    calls.recorder.AddBoolList("bools", List<bool>{true, false});
    calls.recorder.AddTextList("plain_texts", List<String>{"f04"});
    calls.recorder.AddTextList("given_texts", List<String>{" f04 , log"});
    calls.recorder.AddString("other_dir", "/elsewhere/a.inp");
    calls.recorder.Write();
    EXPECT_EQ(calls.log->str(), "\nC(\n"
                                "    empty=\"\",\n"
                                "    word=MERGE,\n"
                                "    phrase=\"two words\",\n"
                                "    real=0.1,\n"
                                "    point=[1.5,-2,0],\n"
                                "    ints=[1,2],\n"
                                "    words=[],\n"
                                "    bools=[true,false],\n"
                                "    plain_texts=[f04],\n"
                                "    given_texts=[\" f04 , log\"],\n"
                                "    other_dir='/elsewhere/a.inp')\n");
    EXPECT_EQ(calls.python->str(), "\nz3d.C(\n"
                                   "    empty=\"\",\n"
                                   "    word=\"MERGE\",\n"
                                   "    phrase=\"two words\",\n"
                                   "    real=0.1,\n"
                                   "    point=[1.5,-2,0],\n"
                                   "    ints=[1,2],\n"
                                   "    words=[],\n"
                                   "    bools=[1,0],\n"
                                   "    plain_texts=[\"f04\"],\n"
                                   "    given_texts=[\" f04 , log\"],\n"
                                   "    other_dir='/elsewhere/a.inp')\n");
}

TEST(Recorder, AValueThatCannotReadBackLeavesTheCallOut)
{
    ZTools::WarningCapture warnings;
    RecordedCalls calls;
    calls.recorder.Begin("OpenMeshModel");
    calls.recorder.AddString("file_name", "it's.inp");
    calls.recorder.Write();
    EXPECT_EQ(calls.log->str(), "\n# OpenMeshModel not recorded\n");
    EXPECT_EQ(calls.python->str(), "");
    EXPECT_EQ(warnings.Messages().size(), 1u);
}

TEST(Recorder, ListTextsSplitIntoTheirItems)
{
    const List<String> items = Recorder::SplitListText("[a,[b,c],d]");
    ASSERT_EQ(items.Count(), 3);
    EXPECT_STREQ(items[1], "[b,c]");
    EXPECT_EQ(Recorder::SplitListText("[]").Count(), 0);
    EXPECT_EQ(Recorder::SplitListText("[a,b").Count(), 0);
}

struct RecordingWrapper : ZCore::CodeWrapper {
    using CodeWrapper::RecordCommonOptions;
};

TEST(Recorder, CommonRunOptionsRecordOnlyWhatIsSet)
{
    {
        RecordedCalls calls;
        ZTools::AnalysisOptions options;
        List<String> words;
        calls.recorder.Begin("RunAnalysis");
        RecordingWrapper::RecordCommonOptions(options, words, calls.recorder);
        calls.recorder.Write();
        EXPECT_EQ(calls.log->str(), "\nRunAnalysis(\n    command='')\n");
    }
    RecordedCalls calls;
    ZTools::AnalysisOptions options;
    options.global_is_master = false;
    options.cface_tract = true;
    options.front_elem_type = 1;
    options.constrained = false;
    options.command = "\"abaqus\" job=m";
    options.global_model = "/g/full.inp";
    options.connection_type = 2;
    options.merge_surf_labels = List<String>{"S1", "S2"};
    options.merge_surf_selected = List<bool>{false, true};
    List<String> words{"OWN"};
    calls.recorder.Begin("RunAnalysis");
    RecordingWrapper::RecordCommonOptions(options, words, calls.recorder);
    calls.recorder.Write();
    EXPECT_EQ(calls.log->str(), "\nRunAnalysis(\n"
                                "    flags=[OWN,CFACE_TRACT,BRICK,UNCONSTRAINED],\n"
                                "    merge_tol=0.0001,\n"
                                "    global_is_master=false,\n"
                                "    connection_type=CONTACT,\n"
                                "    command='\"abaqus\" job=m',\n"
                                "    global_model='/g/full.inp',\n"
                                "    merge_surf_labels=[S2])\n");
}

} // namespace

namespace {

TEST(Recorder, LongListsTakeALinePerItemJoinedByContinuations)
{
    RecordedCalls calls;
    const String forty(std::string(40, 'a').c_str());
    const String eighty(std::string(80, 'b').c_str());
    calls.recorder.Begin("L");
    calls.recorder.AddQuotedStringList("two", List<String>{forty, forty});
    calls.recorder.AddQuotedStringList("one", List<String>{eighty});
    calls.recorder.AddPointList("three", List<ZTools::Trivex>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    calls.recorder.AddPointList("four", List<ZTools::Trivex>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    ZTools::InterpFunc linear(List<ZTools::UPair<double>>{{0.0, 1.0}});
    calls.recorder.AddCurve("dist", "scale", linear);
    calls.recorder.AddInt("after", 1);
    calls.recorder.Write();
    const std::string a(40, 'a');
    EXPECT_EQ(calls.log->str(), "\nL(\n"
                                "    two=[\\+\n"
                                "    \"" + a + "\",\\+\n"
                                "    \"" + a + "\"],\n"
                                "    one=[\"" + std::string(80, 'b') + "\"],\n"
                                "    three=[[0,0,0],[1,0,0],[2,0,0]],\n"
                                "    four=[[0,0,0],\\+\n"
                                "        [1,0,0],\\+\n"
                                "        [2,0,0],\\+\n"
                                "        [3,0,0]],\n"
                                "    dist=[[0,1]],\n"
                                "    after=1)\n");
}

TEST(Recorder, OnlyTheWorkingDirectoryAsWrittenShortensAFileName)
{
    RecordedCalls calls;
    calls.recorder.Begin("F");
    calls.recorder.AddString("bare", "a.inp");   // empty prefix: stays bare
    calls.recorder.SetWorkingDirectory("/Runs/job");
    calls.recorder.AddString("inside", "/Runs/job/a.inp");
    calls.recorder.AddString("other_case", "/runs/job/a.inp");
    calls.recorder.AddString("trailing", "/Runs/job//a.inp");
    calls.recorder.Write();
    EXPECT_EQ(calls.log->str(), "\nF(\n"
                                "    bare='a.inp',\n"
                                "    inside='a.inp',\n"
                                "    other_case='/runs/job/a.inp',\n"
                                "    trailing='/Runs/job//a.inp')\n");
}

} // namespace

namespace {

// Parses a Python re-run file as Python does and writes beside it, one line
// per argument, the name and the value it reads back, each text as the hex
// of its bytes as a file name (so that no byte is lost to an encoding).
const char* kPythonReader = R"PY(import ast, os, sys
def shown(value):
    if isinstance(value, str):
        return "'" + os.fsencode(value).hex() + "'"
    if isinstance(value, list):
        return "[" + ",".join(shown(item) for item in value) + "]"
    return repr(value)
tree = ast.parse(open(sys.argv[1], "rb").read())
with open(sys.argv[1] + ".values", "w") as out:
    for node in ast.walk(tree):
        if isinstance(node, ast.Call):
            for keyword in node.keywords:
                out.write(keyword.arg + "=" + shown(ast.literal_eval(keyword.value)) + "\n")
)PY";

std::string Hex(const std::string& bytes)
{
    static const char* const digits = "0123456789abcdef";
    std::string text("'");
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text + "'";
}

TEST(Recorder, PythonFileReadsBackEveryValueAsRecorded)
{
    ZTools::WarningCapture warnings;
    TempDirectory dir;
    const std::string file = dir / "rerun.py";
    const std::string script = dir / "reader.py";
    WriteTextFile(script, kPythonReader);
    const std::string listItem = "a, b " + std::string(40, 'c');

    Recorder recorder;
    recorder.AttachPythonStream(std::make_unique<std::ofstream>(file, std::ios::binary));
    recorder.WritePythonHeader();
    recorder.Begin("C");
    recorder.AddString("backslash", "dir/a\\b c.crk");
    recorder.AddString("latin1", "caf\xe9.crk");
    recorder.AddString("utf8", "caf\xc3\xa9.crk");
    recorder.AddString("control", "bell\x07");
    recorder.AddText("tab", "a\tb");
    recorder.AddText("given_quoted", "'x\\y'");
    recorder.AddText("empty", "");
    recorder.AddText("word", "MERGE");
    recorder.AddBool("flag", true);
    recorder.AddStringList("words", List<String>{"a.b", "c"});
    recorder.AddQuotedStringList("long", List<String>{listItem.c_str(), listItem.c_str()});
    recorder.AddPointList("points", List<ZTools::Trivex>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0.5, 0}});
    recorder.AddFileNameList("files", List<String>{"a.crk"});
    recorder.Write();
    recorder.FinishPythonFile();
    recorder.DetachPythonStream();

    WrapperTest::LaunchingWrapper launcher;
    ASSERT_TRUE(launcher.RunPythonScript("python3", script.c_str(), file.c_str())) << ReadTextFile(file);
    const std::string expected = "backslash=" + Hex("dir/a\\b c.crk") + "\n"
                                 "latin1=" + Hex("caf\xe9.crk") + "\n"
                                 "utf8=" + Hex("caf\xc3\xa9.crk") + "\n"
                                 "control=" + Hex("bell\x07") + "\n"
                                 "tab=" + Hex("a\tb") + "\n"
                                 "given_quoted=" + Hex("x\\y") + "\n"
                                 "empty=" + Hex("") + "\n"
                                 "word=" + Hex("MERGE") + "\n"
                                 "flag=1\n"
                                 "words=[" + Hex("a.b") + "," + Hex("c") + "]\n"
                                 "long=[" + Hex(listItem) + "," + Hex(listItem) + "]\n"
                                 "points=[[0,0,0],[1,0,0],[2,0,0],[3,0.5,0]]\n"
                                 "files=None\n";
    EXPECT_EQ(ReadTextFile(file + ".values"), expected);
    EXPECT_EQ(warnings.Messages().size(), 1u);   // the file list has no Python form
}

} // namespace

namespace {

// Stands in for the module a re-run file imports: every call on the
// application object writes its arguments, as Python evaluated them, to a
// file beside the module.
const char* kPyZ3DStandIn = R"PY(import os
class Z3DApp(object):
    def __getattr__(self, name):
        def call(**arguments):
            with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "calls.txt"), "a") as out:
                for key, value in arguments.items():
                    out.write(key + "=" + repr(value) + "\n")
        return call
)PY";

// Values that are not finite run in the re-run file as Python numbers; the
// session log keeps the command language's words, which its reader takes.
TEST(Recorder, NumbersThatAreNotFiniteEvaluateInThePythonFile)
{
    TempDirectory dir;
    const std::string file = dir / "rerun.py";
    WriteTextFile(dir / "PyZ3D.py", kPyZ3DStandIn);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    Recorder recorder;
    auto log = std::make_unique<std::ostringstream>();
    std::ostringstream* logText = log.get();
    recorder.AttachSessionLog(std::move(log));
    recorder.AttachPythonStream(std::make_unique<std::ofstream>(file, std::ios::binary));
    recorder.WritePythonHeader();
    recorder.Begin("C");
    recorder.AddDouble("missing", nan);
    recorder.AddDouble("unbounded", -inf);
    recorder.AddDouble("small", 1.5e-5);
    recorder.AddDoubleList("list", List<double>{1.0, inf, nan});
    recorder.AddPoint("point", ZTools::Trivex(inf, 0.0, -2.0));
    recorder.AddText("word", "info");
    recorder.Write();
    recorder.FinishPythonFile();
    recorder.DetachPythonStream();

    WrapperTest::LaunchingWrapper launcher;
    ASSERT_TRUE(launcher.RunPythonScript("python3", file.c_str(), "")) << ReadTextFile(file);
    EXPECT_EQ(ReadTextFile(dir / "calls.txt"), "missing=nan\n"
                                               "unbounded=-inf\n"
                                               "small=1.5e-05\n"
                                               "list=[1, inf, nan]\n"
                                               "point=[inf, 0, -2]\n"
                                               "word='info'\n")
        << ReadTextFile(file);
    const std::string text = logText->str();
    EXPECT_NE(text.find("missing=nan,"), std::string::npos) << text;
    EXPECT_NE(text.find("list=[1,inf,nan],"), std::string::npos) << text;
}

} // namespace
