#include "solvers/wrappers/CodeWrapper.h"

#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "femodel/FemModel.h"
#include "records/AnalysisOptions.h"
#include "solvers/wrappers/CommandLine.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <gtest/gtest.h>

using ZCore::CodeWrapper;
using ZTools::String;

TEST(CodeWrapperFactory, MakesTheWrapperOfEachSolverCodeAndNoneOtherwise)
{
    for (int code : {2, 4, 8, 16, 32}) {
        SCOPED_TRACE(code);
        const std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(code);
        ASSERT_NE(wrapper, nullptr);
        EXPECT_EQ(wrapper->SolverCode(), code);
    }
    for (int code : {0, 1, 3, 64, -1}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(CodeWrapper::Create(code), nullptr);
    }
}

TEST(CodeWrapperFactory, SolverNamesAreExactAndCaseSensitive)
{
    EXPECT_STREQ(ZCore::SolverCodeName(0), "");
    EXPECT_STREQ(ZCore::SolverCodeName(4), "ABAQUS");
    EXPECT_STREQ(ZCore::SolverCodeName(32), "TARMEK");
    EXPECT_EQ(ZCore::SolverCodeFromName("abaqus"), 0);
    EXPECT_EQ(ZCore::SolverCodeFromName("SIERRA"), 16);
    EXPECT_EQ(ZCore::SolverCodeFromName("SIERRA "), 0);
    for (int code : {2, 4, 8, 16, 32})
        EXPECT_EQ(ZCore::SolverCodeFromName(ZCore::SolverCodeName(code)), code);
}

struct ReplaceCase {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* expected;
};
const ReplaceCase kReplacements[] = {
    {"run job_STEP_001", "_STEP_001", "_STEP_002", "run job_STEP_002"},   // pattern at the very end
    {"a-b-a", "a", "aa", "aa-b-aa"},                                      // replacement holds the pattern
    {"abab", "ab", "", ""},
    {"aaa", "aa", "b", "ba"},                                             // scan goes on after a match
    {"", "x", "y", ""},
    {"no match", "xyz", "q", "no match"},
    {"keep", "", "zz", "keep"},                                           // empty pattern: text unchanged
};

TEST(CodeWrapperText, ReplaceAllScansLeftToRightOnce)
{
    for (const ReplaceCase& c : kReplacements) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(CodeWrapper::ReplaceAll(c.text, c.pattern, c.replacement), c.expected);
    }
}

TEST(CodeWrapperText, TrimBlanksRemovesBlanksAndTabsAtBothEnds)
{
    EXPECT_STREQ(CodeWrapper::TrimBlanks(" \t ansys -b \t"), "ansys -b");
    EXPECT_STREQ(CodeWrapper::TrimBlanks(" \t "), "");
    EXPECT_STREQ(CodeWrapper::TrimBlanks("x"), "x");
}

TEST(CodeWrapperText, CommandLinesSplitAtBlanksOutsideDoubleQuotes)
{
    const ZTools::List<String> words =
        ZCore::SplitCommandLine("\"my prog\" -i \"a b.inp\"  x;y $(z) `w` \"\" C:\\dir\\f");
    const std::vector<std::string> expected = {"my prog", "-i", "a b.inp", "x;y", "$(z)", "`w`", "", "C:\\dir\\f"};
    ASSERT_EQ(words.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < words.Count(); ++i)
        EXPECT_EQ(std::string(words[i].CStr()), expected[i]) << i;
    EXPECT_STREQ(ZCore::QuotedProgram("\"prog\" -x"), "prog");
    EXPECT_STREQ(ZCore::QuotedProgram("\"prog -x"), "prog -x");
    EXPECT_STREQ(ZCore::QuotedProgram("prog -x"), "");
}

TEST(CodeWrapperModel, CrackTractionDeletionsGoOnTheLastLoadStep)
{
    ZTools::FemModel model;
    model.AddLoadStep();
    ZTools::FemModel::LoadStep& last = model.loadSteps[model.loadSteps.Count() - 1];
    ASSERT_FALSE(last.attrs);
    const std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(16);
    for (int call = 0; call < 2; ++call) {
        wrapper->AddCftLoadStepDeletions(model);
        ASSERT_TRUE(last.attrs);
        EXPECT_STREQ(last.attrs->GetString("delete_sfe"), "all,all,all");
        EXPECT_STREQ(last.attrs->GetString("delete_force"), "all,all,all");
        EXPECT_EQ(last.attrs->Count(), 2);
    }
    EXPECT_FALSE(model.loadSteps[0].attrs);
}

namespace {

/// Opens the run-file helpers to the tests.
struct RunFiles : CodeWrapper {
    using CodeWrapper::CheckUnquotedJob;
    using CodeWrapper::MoveAsideOld;
    using CodeWrapper::RunCommandLine;
};

} // namespace

TEST(CodeWrapperRunFiles, AnOldResultsFileIsMovedAsideBeforeTheRun)
{
    TempDirectory dir;
    const std::string results = dir / "job.dtp";
    WriteTextFile(results, "last run");
    WriteTextFile(results + ".old", "run before");
    RunFiles::MoveAsideOld(results.c_str());
    EXPECT_FALSE(std::filesystem::exists(results));
    EXPECT_EQ(ReadTextFile(results + ".old"), "last run");
    RunFiles::MoveAsideOld(results.c_str());   // nothing to move
    EXPECT_EQ(ReadTextFile(results + ".old"), "last run");

    // A name that cannot be moved (its ".old" is a non-empty directory).
    const std::string blocked = dir / "blocked.dat";
    WriteTextFile(blocked, "x");
    std::filesystem::create_directories(blocked + ".old/inside");
    EXPECT_THROW(RunFiles::MoveAsideOld(blocked.c_str()), ZCore::BadFilename);
    EXPECT_TRUE(std::filesystem::exists(blocked));
}

TEST(CodeWrapperRunFiles, JobsThatAnUnquotedCommandWouldSplitAreRefused)
{
    for (const char* job : {"dir/my job", "job\"x", "job'x", "job\nrm", "a\tb", "$(touch x)"}) {
        SCOPED_TRACE(job);
        try {
            RunFiles::CheckUnquotedJob(job);
            FAIL() << "accepted";
        } catch (const ZCore::BadFilename& error) {
            EXPECT_STREQ(error.detail, job);
        }
    }
    EXPECT_NO_THROW(RunFiles::CheckUnquotedJob("/data/run_1/model-A.v2"));
}

TEST(CodeWrapperRunFiles, StepRunsPutTheStepIntoTheCommand)
{
    ZTools::WarningCapture warnings;
    EXPECT_STREQ(RunFiles::RunCommandLine("abaqus job=m_STEP_001", false, "m_STEP_001", "m_STEP_007"),
                 "abaqus job=m_STEP_001");
    EXPECT_STREQ(RunFiles::RunCommandLine("abaqus job=m_STEP_001", true, "m_STEP_001", "m_STEP_007"),
                 "abaqus job=m_STEP_007");
    EXPECT_TRUE(warnings.Messages().empty());
    EXPECT_STREQ(RunFiles::RunCommandLine("abaqus job=other", true, "m_STEP_001", "m_STEP_007"),
                 "abaqus job=other");
    EXPECT_EQ(warnings.Messages().size(), 1u);
}

namespace {

struct RunFrame : CodeWrapper {
    using CodeWrapper::CheckGlobalModelFile;
    using CodeWrapper::MergesGlobal;
    using CodeWrapper::RunBaseName;
};

} // namespace

TEST(CodeWrapperRunFiles, RunsMergeOnlyWithAGlobalDeckOfTheSolversOwnKind)
{
    ZTools::AnalysisOptions options;
    const ZTools::List<String> abaqus{"inp"};
    EXPECT_TRUE(RunFrame::MergesGlobal(options, "/g/full.INP", abaqus));
    EXPECT_FALSE(RunFrame::MergesGlobal(options, "/g/full.cdb", abaqus));
    EXPECT_FALSE(RunFrame::MergesGlobal(options, "", abaqus));
    EXPECT_FALSE(RunFrame::MergesGlobal(options, "/g.inp/full", abaqus));
    options.connection_type = 4;
    EXPECT_FALSE(RunFrame::MergesGlobal(options, "/g/full.inp", abaqus));
}

TEST(CodeWrapperRunFiles, StepRunsNameTheirFilesByTheStep)
{
    EXPECT_STREQ(RunFrame::RunBaseName("/runs/model.inp", false, 7), "/runs/model");
    EXPECT_STREQ(RunFrame::RunBaseName("/runs/model.inp", true, 7), "/runs/model_STEP_007");
    EXPECT_STREQ(RunFrame::RunBaseName("part.in.h5", true, 1234), "part.in_STEP_1234");
    TempDirectory dir;
    EXPECT_NO_THROW(RunFrame::CheckGlobalModelFile(""));
    try {
        RunFrame::CheckGlobalModelFile((dir / "absent.inp").c_str());
        FAIL() << "accepted";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_EQ(error.code, 101);
    }
}
