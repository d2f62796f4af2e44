#include "solvers/wrappers/Recorder.h"

#include "base/tests/WarningCapture.h"
#include "records/AnalysisOptions.h"
#include "solvers/wrappers/CodeWrapper.h"

#include <gtest/gtest.h>

#include <sstream>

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
