#include "Drivers/tests/ProgramSandbox.h"

#include "Drivers/BuildInfo.h"
#include "base/Timers.h"
#include "core/RunLock.h"
#include "core/tests/CoreTestFixtures.h"
#include "records/AbaqusOutOptions.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/ErrorMessageTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

using testing::HasSubstr;

struct ScriptExit {
    const char* name;
    std::string statement;   // after SetStatusFile
    int code;
    const char* status;      // the status file's first line
};

TEST(BatchRunDeathTest, TheRunEndsWithTheCodeOfItsStatusWord)
{
    const ScriptExit cases[] = {
        {"played to its end", "SetUnits(model_length=INCH)", 0, "SUCCESS"},
        {"unknown command", "NoSuchCommand()", 4, "ERROR_PARSE"},
        {"unknown parameter", "CloseModel(file_name='x')", 3, "ERROR_PARAMETER"},
        {"lower-case unit word", "SetUnits(model_length=inch)", 3, "ERROR_PARAMETER"},
        {"Include of a missing file", "Include(file_name='none.txt')", 1, "ERROR_FILE_NAME"},
    };
    for (const ScriptExit& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramSandbox box;
        WriteTextFile(box.work + "/s.txt", "SetStatusFile(file_name='status.txt')\n" + c.statement + "\n");
        EXPECT_EXIT(box.Run({"-batch", "s.txt"}), testing::ExitedWithCode(c.code), "");
        const std::string status = ReadTextFile(box.work + "/status.txt");
        EXPECT_EQ(status.substr(0, status.find('\n')), c.status);
        EXPECT_THAT(ReadTextFile(box.work + "/playback.log"), HasSubstr("executing a SetStatusFile command"));
    }
}

// A word its parameter does not take, or a parameter written twice, ends the
// run at that statement (exit code 3) with a frame that names the parameter
// and, for a word, the words it takes; the script and the file it names are
// left as they were.
TEST(BatchRunDeathTest, AWordOutsideItsParameterOrARepeatedParameterEndsTheRun)
{
    struct Refusal {
        const char* name;
        std::string statement;
        std::vector<std::string> frame;   // lines the error output holds
    };
    const Refusal cases[] = {
        {"unit word", "SetDisplayUnits(model_length=INCHES)",
         {"Invalid Parameter Word for: (model_length)", "    Got     : INCHES",
          "    Expected: one of UNKNOWN, INCH, IN, M, MM, OTHER"}},
        {"word of a list", "SetGrowthParams(fcg_model_flags=[PARIS, PARSI], fcg_model_props=[1, 2, 3, 4])",
         {"Invalid Parameter Word for: (fcg_model_flags)", "    Got     : PARSI",
          "    Expected: one of PARIS, BILINEAR_PARIS, SIGMOIDAL, SINH, NASGROV3, NASGROV4, WALKER, CLOSURE"}},
        {"word of a record's table", "SetGrowthParams(kink_angle_strategy=MTSS)",
         {"Invalid Parameter Word for: (kink_angle_strategy)", "    Got     : MTSS"}},
        {"word of a path group", "WriteSifPath(file_name='keep.txt', path_type=CONST_NORM_DISTT)",
         {"Invalid Parameter Word for: (path_type)", "    Got     : CONST_NORM_DISTT",
          "    Expected: one of CONST_N, CLOSEST, PLANE"}},
        {"request text", "WriteInternal(request=MATERIAL_MATRIX, file_name='keep.txt')",
         {"Invalid Parameter Word for: (request)", "    Got     : MATERIAL_MATRIX",
          "    Expected: one of material matrices, each may be followed by a temperature"}},
        {"core flag table", "WriteSif(file_name='keep.txt', flags=[KI, kii])",
         {"Invalid Parameter Word for: (flags)", "    Got     : kii"}},
        {"model type in other capitals", "OpenMeshModel(model_type=Abaqus, file_name='keep.txt')",
         {"Invalid Parameter Word for: (model_type)", "    Got     : Abaqus"}},
        {"field of a units text", "WriteSif(file_name='keep.txt', fem_units=\"MM|MPA|CELSIUS\")",
         {"Invalid Parameter Word for: (fem_units)", "    Got     : CELSIUS (the temperature)",
          "    Expected: one of UNKNOWN, F, C, K, OTHER"}},
        {"repeated parameter", "SetUnits(model_length=MM, model_stress=MPA, model_length=IN)",
         {"Repeated Parameter Error: (model_length)"}},
        {"repeated list parameter", "WriteSif(file_name='keep.txt', flags=[KI], flags=[KII])",
         {"Repeated Parameter Error: (flags)"}},
    };
    const std::string kept = "a file of the user's\n";
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramSandbox box;
        const std::string script = "SetStatusFile(file_name='status.txt')\n" + c.statement + "\nCloseModel()\n";
        WriteTextFile(box.work + "/s.txt", script);
        WriteTextFile(box.work + "/keep.txt", kept);
        EXPECT_EXIT(box.Run({"-batch", "s.txt"}), testing::ExitedWithCode(3), "");
        std::string frame;
        for (const std::string& line : c.frame)
            frame += line + "\n";
        EXPECT_THAT(box.Errors(), HasSubstr(frame));
        const std::string status = ReadTextFile(box.work + "/status.txt");
        EXPECT_EQ(status.substr(0, status.find('\n')), "ERROR_PARAMETER");
        // Nothing of the statement ran, nor anything after it.
        const std::string log = ReadTextFile(box.work + "/playback.log");
        EXPECT_THAT(log, HasSubstr(frame));
        EXPECT_THAT(log, testing::Not(HasSubstr("CloseModel command")));
        EXPECT_EQ(ReadTextFile(box.work + "/keep.txt"), kept);
        EXPECT_EQ(ReadTextFile(box.work + "/s.txt"), script);
        EXPECT_EQ(ProgramSandbox::Names(box.work),
                  (std::vector<std::string>{"keep.txt", "playback.log", "s.txt", "status.txt"}));
    }
}

// Words are taken as they stand in the tables, each parameter once; the
// empty word of a parameter whose default is empty means that default.
TEST(BatchRunDeathTest, WordsOfTheTablesAreTakenAsWritten)
{
    ProgramSandbox box;
    WriteTextFile(box.work + "/s.txt", "SetStatusFile(file_name='status.txt')\n"
                                       "SetDisplayUnits(model_length=IN, model_stress=KSI, temperature=F)\n"
                                       "SetUnits(model_length=MM, model_stress=MPA, temperature=C, DARWIN_units=SI)\n"
                                       "SetGrowthParams(kink_angle_strategy=MTS, load_sequence_alg=\"\", "
                                       "SERR_equiv_sign=ALWAYS_POS, fcg_model_flags=[PARIS, WALKER], "
                                       "fcg_model_props=[1e-10, 3, 0, 100, 0.5, 1], fcg_model_units=MPA_MM)\n");
    EXPECT_EXIT(box.Run({"-batch", "s.txt"}), testing::ExitedWithCode(0), "");
    const std::string status = ReadTextFile(box.work + "/status.txt");
    EXPECT_EQ(status.substr(0, status.find('\n')), "SUCCESS") << box.Errors();
}

TEST(BatchRunDeathTest, AScriptOrLogThatCannotBeOpenedEndsWithCodeOne)
{
    {
        SCOPED_TRACE("missing script");
        ProgramSandbox box;
        EXPECT_EXIT(box.Run({"-batch", "s.txt"}), testing::ExitedWithCode(1), "");
        EXPECT_THAT(box.Errors(), HasSubstr("File Error: cannot open s.txt"));
        // The log was opened (emptied) before the script.
        EXPECT_TRUE(std::filesystem::exists(box.work + "/playback.log"));
        EXPECT_EQ(ReadTextFile(box.work + "/playback.log"), "");
        EXPECT_EQ(ProgramSandbox::Names(box.work), std::vector<std::string>{"playback.log"});
    }
    {
        // A directory reads as an empty stream: it must not play as a script
        // that succeeded.
        SCOPED_TRACE("a directory named as the script");
        ProgramSandbox box;
        std::filesystem::create_directory(box.work + "/s.txt");
        EXPECT_EXIT(box.Run({"-batch", "s.txt"}), testing::ExitedWithCode(1), "");
        EXPECT_THAT(box.Errors(), HasSubstr("File Error: cannot open s.txt"));
    }
    {
        SCOPED_TRACE("playback.log cannot be written");
        ProgramSandbox box;
        WriteTextFile(box.work + "/s.txt", "SetStatusFile(file_name='status.txt')\n");
        std::filesystem::create_directory(box.work + "/playback.log");
        EXPECT_EXIT(box.Run({"-batch", "s.txt"}), testing::ExitedWithCode(1), "");
        EXPECT_THAT(box.Errors(), HasSubstr("File Error: cannot open playback.log"));
        EXPECT_FALSE(std::filesystem::exists(box.work + "/status.txt"));
    }
}

/// The text with every digit replaced by '9'.
std::string Shape(std::string text)
{
    for (char& c : text)
        if (c >= '0' && c <= '9')
            c = '9';
    return text;
}

/// The value after a label line's " : " up to the end of its line.
std::string LineValue(const std::string& text, const std::string& label)
{
    const std::size_t at = text.find(label);
    if (at == std::string::npos)
        return "(missing)";
    const std::size_t start = at + label.size();
    return text.substr(start, text.find('\n', start) - start);
}

TEST(BatchRunDeathTest, GetBuildInfoWritesTheBuildNumberAndDate)
{
    ProgramSandbox box;
    WriteTextFile(box.work + "/s.txt", "GetBuildInfo()\n");
    const std::string output = box.dir / "stdout.txt";
    EXPECT_EXIT(box.Run({"-batch", "s.txt"}, ProgramSandbox::OutputTo(output)), testing::ExitedWithCode(0), "");
    const std::string log = ReadTextFile(box.work + "/playback.log");
    // The user who asks for the build reads it where the run writes to the user.
    const std::string shown = ReadTextFile(output);
    EXPECT_EQ(LineValue(shown, "    build number : "), LineValue(log, "    build number : ")) << shown;
    EXPECT_EQ(LineValue(shown, "    build date   : "), LineValue(log, "    build date   : ")) << shown;
    const std::string number = LineValue(log, "    build number : ");
    const std::size_t digits = number.find_first_not_of(' ');
    EXPECT_EQ(number.size(), 6u) << log;
    EXPECT_TRUE(digits != std::string::npos && Shape(number.substr(digits)) == std::string(6 - digits, '9')) << log;

    const std::string date = LineValue(log, "    build date   : ");
    ASSERT_EQ(date.size(), 25u) << log;
    EXPECT_NE(std::string("Mon Tue Wed Thu Fri Sat Sun ").find(date.substr(1, 3) + " "), std::string::npos) << log;
    EXPECT_NE(std::string("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec ").find(date.substr(5, 4)),
              std::string::npos) << log;
    const std::string rest = Shape(date.substr(9));
    EXPECT_TRUE(rest == "99 99:99:99 9999" || rest == " 9 99:99:99 9999") << log;
    EXPECT_EQ(date.substr(0, 1) + date.substr(4, 1), "  ") << log;
}

TEST(BatchRunDeathTest, TheTimingReportGoesToTheStartDirectoryWhenAsked)
{
    // A timer that ran before the script stands for the script's own.
    const auto timed = [] { ZTools::Timers::Instance().Stop(ZTools::Timers::Instance().Start("meshing", 0)); };
    const struct {
        const char* settings;
        const char* report;   // below the sandbox, or null: no report
    } cases[] = {
        {"[prog_defs]\nfile_timing_info=true\n[SETTINGS]\ndirectory=%s/reports\n", "/reports"},
        // An empty start directory is the current one, not the root.
        {"[prog_defs]\nfile_timing_info=true\n", "/work"},
        {"[SETTINGS]\ndirectory=%s/reports\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        ProgramSandbox box;
        const std::string root = std::filesystem::path(box.work).parent_path().string();
        std::filesystem::create_directories(root + "/reports");
        char settings[512];
        std::snprintf(settings, sizeof settings, c.settings, root.c_str());
        WriteTextFile(box.home + "/zorva3d.ini", settings);
        WriteTextFile(box.work + "/s.txt", "GetBuildInfo()\n");
        EXPECT_EXIT(box.Run({"-batch", "s.txt"}, timed), testing::ExitedWithCode(0), "");
        for (const char* directory : {"/reports", "/work"}) {
            const std::string file = root + directory + "/z3d_timing_batch.txt";
            const bool expected = c.report && std::string(c.report) == directory;
            ASSERT_EQ(std::filesystem::exists(file), expected) << file;
            if (expected) {
                const std::string text = ReadTextFile(file);
                EXPECT_EQ(text.rfind("Batch wall-clock timings:\nmeshing", 0), 0u) << text;
            }
        }
    }
}

TEST(BuildInfo, TheDateTextNamesTheWeekdayOfTheCompilerDate)
{
    EXPECT_EQ(BuildInfo::DateTextOf("Dec 18 2026", "11:40:35"), " Fri Dec 18 11:40:35 2026");
    EXPECT_EQ(BuildInfo::DateTextOf("Jan  1 2000", "00:00:00"), " Sat Jan  1 00:00:00 2000");
    EXPECT_EQ(BuildInfo::DateTextOf("Feb 29 2024", "23:59:59"), " Thu Feb 29 23:59:59 2024");
    EXPECT_EQ(BuildInfo::DateTextOf("Mar  1 2100", "12:00:00"), " Mon Mar  1 12:00:00 2100");
    EXPECT_EQ(BuildInfo::DateTextOf("Dec 31 1999", "12:00:00"), " Fri Dec 31 12:00:00 1999");
    EXPECT_EQ(BuildInfo::DateTextOf("Foo 31 1999", "12:00:00"), "");
    EXPECT_EQ(BuildInfo::NumberText().Length(), 6);
}

struct GuardCase {
    const char* name;
    bool started;
    std::function<int()> body;
    int code;
    std::string errors;
};

TEST(ProgramGuard, AnEscapingExceptionIsReportedWithCodeOneBeforeTheScriptAndFiveAfter)
{
    const GuardCase cases[] = {
        {"a body that returns", false, [] { return 3; }, 3, ""},
        {"a standard exception at start-up", false, []() -> int { throw std::runtime_error("no core"); }, 1,
         "Error: no core\n"},
        {"a core exception after the script started", true,
         []() -> int { throw ZCore::BadFilename("x.log"); }, 5, "Error: Cannot open file (x.log)\n"},
        {"something not an exception", false, []() -> int { throw 7; }, 1, "Error: unknown exception\n"},
    };
    // As the core's constructor does in a run.
    ZCore::ErrorMessageTable::Instance().RegisterCoreMessages();
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        const int code = RunGuarded(c.body, c.started);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.errors);
        EXPECT_EQ(code, c.code);
    }
}

/// A flat disc as a text STL surface: a fan of triangles about the centre,
/// facing +z.
std::string StlDisc(double x, double y, double z, double radius, int sides)
{
    const double pi = std::acos(-1.0);
    auto vertex = [](double vx, double vy, double vz) {
        return "      vertex " + std::to_string(vx) + " " + std::to_string(vy) + " " + std::to_string(vz) + "\n";
    };
    std::string text = "solid disc\n";
    for (int i = 0; i < sides; ++i) {
        const double a = 2.0 * pi * i / sides;
        const double b = 2.0 * pi * (i + 1) / sides;
        text += "  facet normal 0 0 1\n    outer loop\n" + vertex(x, y, z) +
                vertex(x + radius * std::cos(a), y + radius * std::sin(a), z) +
                vertex(x + radius * std::cos(b), y + radius * std::sin(b), z) + "    endloop\n  endfacet\n";
    }
    return text + "endsolid disc\n";
}

TEST(BatchRunDeathTest, AUserMeshCrackReadFromAnStlSurfaceInserts)
{
    ProgramSandbox box;
    {
        std::unique_ptr<ZTools::FemModel> block = CoreTest::Block(4, 4, 4, 2.5);   // [-5, 5]^3
        std::ofstream deck(box.work + "/block.inp");
        ASSERT_TRUE(ZTools::WriteAbaqusDeck(deck, *block, ZTools::AbaqusOutOptions(), 2));
    }
    WriteTextFile(box.work + "/crack.stl", StlDisc(0.3, -0.2, 0.3, 1.0, 16));
    WriteTextFile(box.work + "/s.txt", "OpenMeshModel(model_type=ABAQUS, file_name='block.inp')\n"
                                       "InsertUserMeshFlaw(mesh_file='crack.stl', radius=0.1)\n"
                                       "SaveMeshModel(file_name='cracked.inp', model_type=ABAQUS)\n");
    EXPECT_EXIT(box.Run({"-batch", "s.txt"}), testing::ExitedWithCode(0), "");
    EXPECT_THAT(box.Errors(), testing::Not(HasSubstr("No mesh reader")));
    // The crack went in: the saved model has its front.
    ASSERT_TRUE(std::filesystem::exists(box.work + "/cracked.inp")) << box.Errors();
    std::string deck = ReadTextFile(box.work + "/cracked.inp");
    for (char& c : deck)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_THAT(deck, HasSubstr("nset=front_nodes_0"));
}

// A run after CloseModel does what a fresh run does, and so does a model
// opened over the first one without a close: the first model's retained
// nodes, template record, growth parameters, tractions and the mesher's
// jitter leave nothing behind, and the second deck is the fresh run's byte for byte (its nodes and
// its front points with it).
TEST(BatchRunDeathTest, ARunAfterCloseModelWritesTheDeckOfAFreshRun)
{
    const std::string open = "OpenMeshModel(model_type=ABAQUS, file_name='block.inp')\n";
    const std::string insert = "InsertParamFlaw(flaw_type=CRACK, crack_type=ELLIPSE, flaw_params=[1, 1], "
                               "translation=[0.3, -0.2, 0.3], radius=0.2, num_rings=2, num_circ=6)\n";
    // The first open's retained nodes are the open command's own: they would
    // carry over to a later open that leaves them out.
    const std::string first =
        "OpenMeshModel(model_type=ABAQUS, file_name='block.inp', retained_nodes=[1])\n"
        "SetGrowthParams(fcg_model_flags=[PARIS], fcg_model_props=[3.16e-13, 3, 30, 3000], fcg_model_units=METRIC, "
        "median_step=0.2)\n"
        "InsertParamFlaw(flaw_type=CRACK, crack_type=ELLIPSE, flaw_params=[1, 1], translation=[0.3, -0.2, 0.3], "
        "radius=0.25, num_rings=3, num_circ=8, progression_ratio=1.2)\n"
        "CrackTractConst(index=0, pressure=100, load_case=1)\n"
        "SaveMeshModel(file_name='first.inp', model_type=ABAQUS)\n";
    const auto run = [&](const std::string& script, const std::string& deck) {
        ProgramSandbox box;
        {
            std::unique_ptr<ZTools::FemModel> block = CoreTest::Block(4, 4, 4, 2.5);   // [-5, 5]^3
            std::ofstream out(box.work + "/block.inp");
            EXPECT_TRUE(ZTools::WriteAbaqusDeck(out, *block, ZTools::AbaqusOutOptions(), 2));
        }
        WriteTextFile(box.work + "/s.txt", script + open + insert +
                                               "SaveMeshModel(file_name='" + deck + "', model_type=ABAQUS)\n");
        EXPECT_EXIT(box.Run({"-batch", "s.txt"}), testing::ExitedWithCode(0), "");
        return std::make_pair(ReadTextFile(box.work + "/" + deck), ReadTextFile(box.work + "/first.inp"));
    };
    const std::string fresh = run("", "fresh.inp").first;
    ASSERT_THAT(fresh, HasSubstr("front_nodes_0"));
    const struct {
        const char* name;
        std::string between;   ///< after the first model's statements
    } cases[] = {
        {"after CloseModel", "CloseModel()\n"},
        {"opened over the first model", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [second, firstDeck] = run(first + c.between, "second.inp");
        ASSERT_NE(firstDeck, fresh) << "the first model must differ for the test to show anything";
        EXPECT_TRUE(second == fresh) << "the second deck differs from a fresh run's";
    }
}

/// A batch run in a process of its own whose script is a named pipe: once
/// the test has opened the pipe the run is past its start (it opens its
/// script after its lock and its playback log), and it plays what the test
/// then writes into the pipe. Lets a test start a second run while the first
/// runs, without waiting on the clock.
class RunningBatch {
public:
    RunningBatch(ProgramSandbox& box, const std::string& script) : pipePath(box.work + "/" + script)
    {
        if (mkfifo(pipePath.c_str(), 0600) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            box.errors = box.dir / "first-stderr.txt";
            box.Run({"-batch", script});
        }
        // Bounded, so that a run that never opens its script fails the test
        // instead of hanging it.
        struct sigaction wake {};
        wake.sa_handler = [](int) {};
        struct sigaction saved {};
        sigaction(SIGALRM, &wake, &saved);
        alarm(120);
        pipe = open(pipePath.c_str(), O_WRONLY);
        alarm(0);
        sigaction(SIGALRM, &saved, nullptr);
    }
    RunningBatch(const RunningBatch&) = delete;
    RunningBatch& operator=(const RunningBatch&) = delete;
    ~RunningBatch() { Kill(); }

    /// Whether the run opened its script.
    bool Started() const { return pipe >= 0; }
    /// Plays the text as the rest of the script; the run's exit code.
    int Finish(const std::string& text)
    {
        if (pipe < 0 || write(pipe, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            return -1;
        close(pipe);
        pipe = -1;
        int status = 0;
        const bool ended = waitpid(pid, &status, 0) == pid;
        pid = -1;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    /// Ends the run as a kill does, with no chance to clean up.
    void Kill()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
        if (pipe >= 0)
            close(pipe);
        pipe = -1;
    }

    pid_t pid = -1;

private:
    std::string pipePath;
    int pipe = -1;
};

// Runs started together in one directory would write the same playback log,
// extraction script and mesher journal. The second is refused at once,
// before it writes anything of its own there, naming the running one and
// saying what to do, in its status file too; the first is not disturbed.
TEST(BatchRunDeathTest, ASecondRunInTheDirectoryOfARunningOneIsRefusedBeforeItWrites)
{
    ProgramSandbox box;
    WriteTextFile(box.work + "/second.txt", "SetStatusFile(file_name='second.status')\nGetBuildInfo()\n");
    RunningBatch first(box, "first.fifo");
    ASSERT_TRUE(first.Started());
    const std::vector<std::string> before = ProgramSandbox::Names(box.work);
    const std::string playback = ReadTextFile(box.work + "/playback.log");

    EXPECT_EXIT(box.Run({"-batch", "second.txt"}), testing::ExitedWithCode(1), "");
    const std::string reason = "Another run (process " + std::to_string(first.pid) +
                               ") is using the run files of the directory " +
                               std::filesystem::canonical(box.work).string() +
                               " (playback.log, writeDtpFile.py, debug.tst); run each case in a directory of its own";
    EXPECT_THAT(box.Errors(), HasSubstr(reason));
    EXPECT_EQ(ReadTextFile(box.work + "/second.status"), "ERROR_FILE_NAME\n" + reason + "\n");
    std::vector<std::string> after = ProgramSandbox::Names(box.work);
    after.erase(std::remove(after.begin(), after.end(), "second.status"), after.end());
    EXPECT_EQ(after, before);
    EXPECT_EQ(ReadTextFile(box.work + "/playback.log"), playback);
    // Nor is a status file taken that is the refused run's own script.
    const std::string selfStatus = "SetStatusFile(file_name='./third.txt')\nGetBuildInfo()\n";
    WriteTextFile(box.work + "/third.txt", selfStatus);
    EXPECT_EXIT(box.Run({"-batch", "third.txt"}), testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadTextFile(box.work + "/third.txt"), selfStatus);

    EXPECT_EQ(first.Finish("SetStatusFile(file_name='first.status')\nGetBuildInfo()\n"), 0);
    EXPECT_EQ(ReadTextFile(box.work + "/first.status"), "SUCCESS\n");
    const std::string log = ReadTextFile(box.work + "/playback.log");
    EXPECT_THAT(log, HasSubstr("executing a SetStatusFile command"));
    EXPECT_THAT(log, testing::Not(HasSubstr("second.status")));
    EXPECT_FALSE(std::filesystem::exists(box.work + "/" + ZCore::RunLock::FileName));
}

// A run killed in the middle leaves its lock file; the system has freed its
// lock, and the next run takes it over.
TEST(BatchRunDeathTest, TheLockOfAKilledRunDoesNotBlockTheNext)
{
    ProgramSandbox box;
    const std::string lockFile = box.work + "/" + ZCore::RunLock::FileName;
    {
        RunningBatch killed(box, "first.fifo");
        ASSERT_TRUE(killed.Started());
        const int killedPid = killed.pid;
        killed.Kill();
        ASSERT_TRUE(std::filesystem::exists(lockFile));
        EXPECT_EQ(ReadTextFile(lockFile), std::to_string(killedPid) + "\n");
    }
    WriteTextFile(box.work + "/s.txt", "SetStatusFile(file_name='next.status')\nGetBuildInfo()\n");
    EXPECT_EXIT(box.Run({"-batch", "s.txt"}), testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadTextFile(box.work + "/next.status"), "SUCCESS\n");
    EXPECT_FALSE(std::filesystem::exists(lockFile));
}

} // namespace
