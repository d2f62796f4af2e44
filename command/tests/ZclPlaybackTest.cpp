#include "command/ZclPlayback.h"

#include "base/tests/TestFiles.h"
#include "core/Z3DCore.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

using ZTools::List;
using ZTools::String;

/// Records its calls; "Echo" needs count, "Fail" throws what its mode says,
/// "Include" plays another script through the current engine.
class PlayedCommand : public ZclCommand {
    ZCore::Z3DCore& core;

public:
    // Takes the core by pointer but dereferences it at once, so it must not be null. The bindings
    // made here hold addresses of this object's own members, so the object must stay where it was
    // built; the command table keeps it behind a unique_ptr.
    PlayedCommand(const char* name, ZCore::Z3DCore* core, std::ostream* log, std::vector<std::string>& calls)
        : ZclCommand(name, log), core(*core), calls(calls)
    {
        // Required for Echo alone, so that Fail() and Include(...) can be written without count
        // and other. The name is compared as a std::string because comparing the char pointers
        // would not compare the text.
        Declare(ZclParamDesc::Int("count", std::string(name) == "Echo", 0), 1, &count);
        Declare(ZclParamDesc::Int("other", std::string(name) == "Echo", 0), 1, &other);
        Declare(ZclParamDesc::ListOf("words", ZclStringList, false, ZclMemberPathList, nullptr), 9, &words);
        Declare(ZclParamDesc::Text("file_name", ZclSingleQuotedString, false, ZclMemberPath, ""), 4, &fileName);
        Declare(ZclParamDesc::Text("mode", ZclString, false, ZclMemberPath, ""), 4, &mode);
        BuildParamIndex();
    }
    void Execute() override
    {
        // Recorded before anything can throw, so a failing command still appears. An entry holds
        // the name, count and number of words, as in "Echo 1 2"; other is left out.
        calls.push_back(std::string(name.CStr()) + " " + std::to_string(count) + " " + std::to_string(words.Count()));
        // Each of the four modes throws a different exception type or constructor form, since the
        // engine has to turn all of them into exit code 5 with a readable message. With an empty
        // mode the command succeeds.
        if (mode == "core")
            throw ZCore::BadFilename("x.inp");
        if (mode == "other")
            throw std::runtime_error("went wrong");
        if (mode == "record")
            throw ZTools::ExceptBase(0, "bad keyword FOO");
        if (mode == "refusal")
            throw ZCore::ExceptionBase(171, "volume meshing: face 7 at (0, 0, 1)");
        // Runs the nested script while the outer Run is still inside this Execute, so the depth
        // grows by one per include and a failure in the inner script unwinds through here.
        if (name == "Include") {
            std::ifstream in(fileName.CStr());
            ZclPlayback::Current()->Run(in, fileName);
        }
    }
    void Print(std::ostream& out) override
    {
        // Ends with a single line break. The blank line that follows a successful command in the
        // expected logs is not written here.
        out << "executing a " << name.CStr() << " command\n    count : " << count << '\n';
    }
    // Empties the list so that words from an earlier command do not count for a later one: an Echo
    // with two words followed by one without must record "Echo 1 2" and then "Echo 2 0".
    void ResetParams() override { words.Clear(); }

private:
    // Registers a parameter under one name in two places: its description in params and the
    // address its value goes to in bindings. Both are needed for a parameter to be checked and
    // stored.
    void Declare(const ZclParamDesc& desc, int kind, void* target)
    {
        params.Append(desc);
        bindings.Set(desc.name, ZCore::ZclBinding{kind, target});
    }
    // Refers to the engine's vector, shared by all its commands, so the entries show the order of
    // calls across commands.
    std::vector<std::string>& calls;
    int count = 0;
    int other = 0;
    List<String> words;
    String fileName;
    String mode;
};

/// An engine with the commands Echo, Fail and Include, its log in a file.
struct Engine {
    // Replaces whatever playback was current, so one Engine at a time can be in use. The commands
    // and the playback are handed the engine's own members, which are all constructed before this
    // body runs.
    explicit Engine(const std::string& logPath) : log(logPath)
    {
        for (const char* name : {"Echo", "Fail", "Include"})
            commands.Set(name, std::make_unique<PlayedCommand>(name, &core, &log, calls));
        ZclPlayback::Current() = std::make_unique<ZclPlayback>(commands, log, core);
    }
    // The playback goes first, before the table, log and core it was built with are destroyed.
    ~Engine() { ZclPlayback::Current().reset(); }
    // Gives Run no script name, so errors from scripts played this way have no file to point to.
    bool Play(const std::string& script)
    {
        std::istringstream in(script);
        return ZclPlayback::Current()->Run(in);
    }

    ZCore::Z3DCore core;
    std::ofstream log;
    ZclCommandTable commands;
    std::vector<std::string> calls;
};

TEST(ZclPlayback, ScriptsPlayToTheirEndAndTheLogHoldsEachCommand)
{
    TempDirectory dir;
    {
        // The engine has a block of its own: leaving it closes the log stream, so the buffered
        // text is in the file before it is read below.
        Engine engine(dir / "playback.log");
        testing::internal::CaptureStdout();
        EXPECT_TRUE(engine.Play("# only comments\nx = \"a\"\nEcho(count=1, other=2, words=[a, b])\n"
                                "Echo(other=3, count=2)  Fail()\n"));
        // An assignment is echoed to standard output and leaves nothing in the log, while the
        // comment shows up in neither.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "ASSIGN : x \"a\"\n");
        EXPECT_EQ(engine.calls, (std::vector<std::string>{"Echo 1 2", "Echo 2 0", "Fail 0 0"}));
        EXPECT_TRUE(engine.Play(""));
    }
    EXPECT_EQ(ReadTextFile(dir / "playback.log"), "executing a Echo command\n    count : 1\n\n"
                                                  "executing a Echo command\n    count : 2\n\n"
                                                  "executing a Fail command\n    count : 0\n\n");
}

TEST(ZclPlayback, IncludedScriptsNestAndPlaybackGoesOnAfterThem)
{
    TempDirectory dir;
    WriteTextFile(dir / "third.txt", "Echo(count=3, other=0)\n");
    // The slash binds tighter than the plus, so each path is complete before it is joined into the
    // script text.
    WriteTextFile(dir / "second.txt", "Echo(count=2, other=0)\nInclude(file_name='" + dir / "third.txt" +
                                          "')\nEcho(count=22, other=0)\n");
    Engine engine(dir / "playback.log");
    EXPECT_TRUE(engine.Play("Include(file_name='" + dir / "second.txt" + "')\nEcho(count=1, other=0)\n"));
    // Include records itself before its file plays, so the order is: Include, 2 from the second
    // script, Include, 3 from the third, then 22 back in the second and 1 back in the outermost.
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"Include 0 0", "Echo 2 0", "Include 0 0", "Echo 3 0",
                                                      "Echo 22 0", "Echo 1 0"}));
    EXPECT_EQ(ZclPlayback::Current()->Depth(), 0);
}

struct ExitCase {
    const char* script;
    int code;
    // Used as a regular expression by EXPECT_EXIT, hence the escaped parentheses; it may match
    // anywhere in the output. The status text is compared literally and whole.
    const char* frame;    // a line of the frame on standard error
    const char* status;   // the status file
};
// The code tells the stage that failed: 3 for a wrong, mistyped or missing parameter, 4 for a
// syntax error or unknown command, 5 for an exception thrown by the command itself. The test
// without exiting runs the same rows.
const ExitCase kExits[] = {
    {"Echo(count=1, other=1, colour=2)", 3, "Invalid Parameter Error: \\(colour\\)",
     "ERROR_PARAMETER\nInvalid Parameter Error: (colour)\n"},
    {"Echo(count=1, other=1, words=5)", 3, "    Expected: String List",
     "ERROR_PARAMETER\nInvalid Parameter Type for: (words)\n    Expected: String List\n    Got     : Number\n"},
    {"Echo(words=[a])", 3, "The following required parameters are missing: ",
     "ERROR_PARAMETER\nThe following required parameters are missing: \n    count\n    other\n"},
    {"Echo(count=1 other=1)", 4, "Parse Error: ", "ERROR_PARSE\nParse Error: \n    Expecting \",\" or \")\" : other\n"},
    {"Nope()", 4, "Invalid Command Error: \\(Nope\\)", "ERROR_PARSE\nInvalid Command Error: (Nope)\n"},
    {"Fail(mode=core)", 5, "Cannot open file \\(x.inp\\)", "ERROR_STATUS\nError: \nCannot open file (x.inp)\n"},
    {"Fail(mode=other)", 5, "went wrong", "ERROR_STATUS\nError: \nwent wrong\n"},
    {"Fail(mode=record)", 5, "bad keyword FOO", "ERROR_STATUS\nError: \nbad keyword FOO\n"},
    // A message with no place for the detail has it on a line of its own.
    {"Fail(mode=refusal)", 5, "    volume meshing: face 7 at \\(0, 0, 1\\)",
     "ERROR_STATUS\nError: \nMaximum number of volume meshing restarts exceeded\n    volume meshing: face 7 at (0, 0, 1)\n"},
};

TEST(ZclPlaybackDeathTest, ErrorsEndTheRunWithTheirCodeFrameAndStatus)
{
    for (const ExitCase& c : kExits) {
        SCOPED_TRACE(c.script);
        TempDirectory dir;
        // The block runs in a child process, so its recorded calls are lost to this one. What can
        // be checked afterwards is the exit code, standard error and the files in the directory,
        // which the parent owns.
        EXPECT_EXIT(
            {
                Engine engine(dir / "playback.log");
                engine.core.statusFileName = (dir / "status.txt").c_str();
                engine.Play(std::string("Echo(count=9, other=0)\n") + c.script + "\nEcho(count=8, other=0)\n");
            },
            testing::ExitedWithCode(c.code), c.frame);
        EXPECT_EQ(ReadTextFile(dir / "status.txt"), c.status);
        const std::string log = ReadTextFile(dir / "playback.log");
        // Searching backwards from position 0 can match at the very start alone, so this tests
        // that the log begins with the first Echo's block.
        EXPECT_EQ(log.rfind("executing a Echo command\n    count : 9\n\n", 0), 0u) << log;
        EXPECT_NE(log.find(std::string(77, '=')), std::string::npos);
        // The Echo after the failing statement must not have run.
        EXPECT_EQ(log.find("count : 8"), std::string::npos);
    }
}

TEST(ZclPlaybackDeathTest, AFailingCommandLeavesItsBlockThenTheFrame)
{
    TempDirectory dir;
    EXPECT_EXIT(
        {
            Engine engine(dir / "playback.log");
            engine.Play("Fail(mode=core, count=4)\n");
        },
        testing::ExitedWithCode(5), "");
    const std::string rule(77, '=');
    // The frame's rule follows the command's block directly, without the blank line that a
    // successful command gets.
    EXPECT_EQ(ReadTextFile(dir / "playback.log"), "executing a Fail command\n    count : 4\n" + rule +
                                                      "\nError: \nCannot open file (x.inp)\n" + rule + "\n\n");
}

TEST(ZclPlaybackDeathTest, AScriptCannotPlayInsideItself)
{
    TempDirectory dir;
    // The file includes itself by the same path that is passed to Run below, so the script is
    // already playing when its Include executes.
    WriteTextFile(dir / "loop.txt", "Include(file_name='" + dir / "loop.txt" + "')\n");
    EXPECT_EXIT(
        {
            Engine engine(dir / "playback.log");
            engine.core.statusFileName = (dir / "status.txt").c_str();
            std::ifstream in(dir / "loop.txt");
            ZclPlayback::Current()->Run(in, (dir / "loop.txt").c_str());
        },
        testing::ExitedWithCode(1), "IncludeFile Error: ");
    // Sixteen characters are exactly the first line, "ERROR_FILE_NAME" plus its line break; the
    // text after it is not compared.
    EXPECT_EQ(ReadTextFile(dir / "status.txt").substr(0, 16), "ERROR_FILE_NAME\n");
}

TEST(ZclPlaybackDeathTest, ScriptsNestAtMostThirtyTwoDeep)
{
    TempDirectory dir;
    // Builds a chain in which s1 to s32 each include the next and s33 holds an Echo. With s1 as
    // the first level, s33 would be level 33, one too many.
    for (int level = 1; level <= 33; ++level)
        WriteTextFile(dir / ("s" + std::to_string(level) + ".txt"),
                      level < 33 ? "Include(file_name='" + dir / ("s" + std::to_string(level + 1) + ".txt") + "')\n"
                                 : "Echo(count=33, other=0)\n");
    EXPECT_EXIT(
        {
            Engine engine(dir / "playback.log");
            std::ifstream in(dir / "s1.txt");
            ZclPlayback::Current()->Run(in, (dir / "s1.txt").c_str());
        },
        testing::ExitedWithCode(1), "IncludeFile Error: ");
    // 32 levels play.
    WriteTextFile(dir / "s32.txt", "Echo(count=32, other=0)\n");
    // This engine runs in the test's own process, where the chain now stops at s32 because that
    // file was just overwritten with an Echo.
    Engine engine(dir / "playback.log");
    std::ifstream in(dir / "s1.txt");
    EXPECT_TRUE(ZclPlayback::Current()->Run(in, (dir / "s1.txt").c_str()));
    EXPECT_EQ(engine.calls.back(), "Echo 32 0");
}

} // namespace

TEST(ZclPlayback, WithoutExitingAFailureEndsThePlaybackAndTheEngineCanPlayAgain)
{
    TempDirectory dir;
    WriteTextFile(dir / "inner.txt", "Echo(count=7, other=0)\nFail(mode=core)\n");
    struct Case {
        std::string script;
        int code;
        // Left empty where the first line of the failure is not checked.
        const char* firstLine;
    };
    std::vector<Case> cases;
    for (const ExitCase& c : kExits)
        cases.push_back({c.script, c.code, ""});
    // A failure inside an included script ends the whole playback with its own frame.
    cases.push_back({"Include(file_name='" + dir / "inner.txt" + "')", 5, "Error: "});
    // One engine serves all the cases, so state left behind by one failure would disturb the next.
    Engine engine(dir / "playback.log");
    engine.core.statusFileName = (dir / "status.txt").c_str();
    ZclPlayback::Current()->exitOnError = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        engine.calls.clear();
        testing::internal::CaptureStderr();
        try {
            engine.Play("Echo(count=9, other=0)\n" + c.script + "\nEcho(count=8, other=0)\n");
            ADD_FAILURE() << "the failure was not reported";
        } catch (const ZclPlayback::PlaybackFailed& failure) {
            EXPECT_EQ(failure.code, c.code);
            // Guards the access to lines[0] below.
            ASSERT_GT(failure.lines.Count(), 0);
            if (*c.firstLine) {
                EXPECT_STREQ(failure.lines[0].CStr(), c.firstLine);
            }
        }
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find(std::string(77, '=')), std::string::npos) << "the frame is still shown";
        // The statement after the failure is skipped here as well, although the process lives on.
        EXPECT_EQ(std::find(engine.calls.begin(), engine.calls.end(), "Echo 8 0"), engine.calls.end());
        // The status file belongs to the exiting mode: its name is set above, yet nothing may be
        // written.
        EXPECT_FALSE(std::filesystem::exists(dir / "status.txt"));
        // Every level must be left on the way out, including the inner one of the Include case; a
        // leftover level would count towards the nesting limit of later scripts.
        EXPECT_EQ(ZclPlayback::Current()->Depth(), 0);
        // The engine plays on after the failure.
        engine.calls.clear();
        EXPECT_TRUE(engine.Play("Echo(count=1, other=0)\n"));
        EXPECT_EQ(engine.calls, (std::vector<std::string>{"Echo 1 0"}));
    }
}

TEST(ZclPlayback, AnErrorNamesTheScriptTheLineAndTheStatementOfEachLevel)
{
    TempDirectory dir;
    const std::string inner = dir / "inner.txt";
    WriteTextFile(inner, "Echo(count=7, other=0)\n\nFail(mode=core,\n     count=2)\n");
    const std::string outer = dir / "outer.txt";
    WriteTextFile(outer, "# first\nInclude(file_name='" + inner + "')\n");
    const std::string parse = dir / "parse.txt";
    WriteTextFile(parse, "Echo(count=1, other=0)\n\nEcho(count=1, words=[a, 2])\n");
    const struct {
        std::string script;
        int code;
        std::vector<std::string> place;
    } cases[] = {
        {outer, 5,
         {"    in " + inner + ", line 3: Fail(mode=core, count=2)", "    included from " + outer + ", line 2"}},
        {parse, 4, {"    in " + parse + ", line 3: Echo(count=1, words=[a, 2])"}},
    };
    Engine engine(dir / "playback.log");
    ZclPlayback::Current()->exitOnError = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        testing::internal::CaptureStderr();
        try {
            std::ifstream in(c.script);
            ZclPlayback::Current()->Run(in, c.script.c_str());
            ADD_FAILURE() << "the failure was not reported";
        } catch (const ZclPlayback::PlaybackFailed& failure) {
            EXPECT_EQ(failure.code, c.code);
            std::vector<std::string> tail;
            // Starts as many lines before the end as are expected. With fewer lines than that, i
            // begins below zero and empty strings fill the gap, so the comparison fails instead of
            // reading out of range.
            for (int i = failure.lines.Count() - static_cast<int>(c.place.size()); i < failure.lines.Count(); ++i)
                tail.push_back(i >= 0 ? failure.lines[i].CStr() : "");
            EXPECT_EQ(tail, c.place);
        }
        const std::string errors = testing::internal::GetCapturedStderr();
        for (const std::string& line : c.place)
            EXPECT_NE(errors.find(line + "\n"), std::string::npos) << errors;
    }
}

TEST(ZclPlayback, AWholeNumberMayHaveAPointOrExponentButNoFraction)
{
    TempDirectory dir;
    Engine engine(dir / "playback.log");
    ZclPlayback::Current()->exitOnError = false;
    // Both values are written as real numbers but are whole, so they fit an integer parameter: 1e6
    // arrives as 1000000.
    EXPECT_TRUE(engine.Play("Echo(count=1e6, other=2.0)\n"));
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"Echo 1000000 0"}));
    // The first value has a fraction. The second is whole, but 1e12 is beyond a 32-bit int, whose
    // largest value is 2147483647, and is refused with the same message.
    for (const char* statement : {"Echo(count=1.5, other=0)\n", "Echo(count=1e12, other=0)\n"}) {
        SCOPED_TRACE(statement);
        testing::internal::CaptureStderr();
        try {
            engine.Play(statement);
            ADD_FAILURE() << "accepted";
        } catch (const ZclPlayback::PlaybackFailed& failure) {
            EXPECT_EQ(failure.code, 3);
            // Exactly two lines, heading and detail: the script was played without a name, so no
            // line tells its place.
            ASSERT_EQ(failure.lines.Count(), 2);
            EXPECT_STREQ(failure.lines[0], "Parameter Error: ");
            EXPECT_NE(std::string(failure.lines[1].CStr()).find("count takes a whole number"), std::string::npos)
                << failure.lines[1].CStr();
        }
        // Ends the capture and drops the text. Google Test allows one capture of standard error at
        // a time, so the next round could not start its own otherwise.
        testing::internal::GetCapturedStderr();
    }
}
