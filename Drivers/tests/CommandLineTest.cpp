/*
 * Starts the program inside death tests and checks two things settled at its start: what the
 * command line leads to, and which directory ZORVA3D_PATH holds. Tables of cases feed the tests,
 * and each row gets its own ProgramSandbox, so files left by one run cannot affect the next. The
 * files a run needs are written first, then EXPECT_EXIT runs it in a child process and checks the
 * exit code. Afterwards the parent reads the captured error output and the files left in the
 * sandbox's work and home directories.
 */
#include "Drivers/tests/ProgramSandbox.h"

#include "base/SettingsRegistry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testing::HasSubstr;

// The sandbox has no display, so the window branch stops at it.
const char* const kNoGui = "Cannot open the display";

// A run that gets past the options moves the old settings file of the sandbox.
const char* const kMoved = "Preference file moved from";

// One command line and its outcome. The code does double duty: the test takes 0 to mean that the
// script was played, so a row whose script runs but fails would need a field of its own.
struct OptionCase {
    const char* name;
    std::vector<std::string> arguments;
    int code;
    std::string message;   // expected on standard error
};

TEST(ProgramOptionsDeathTest, EachOptionEndsWithItsCodeAndMessage)
{
    // The last two rows turn on how values are consumed. In "-lx -b -b s.txt" the first -b is the
    // language value, so the second one names the script. In the repeated case, playing
    // missing.txt would end with code 1, so code 0 shows that s.txt replaced it.
    const OptionCase cases[] = {
        {"batch without a value", {"-batch"}, 1, "No batch file name given"},
        {"language without a value", {"-batch", "s.txt", "-l"}, 1, "No language specified"},
        {"unknown option", {"-x"}, 1, "Unknown command line argument: -x"},
        {"a bare word", {"s.txt"}, 1, "Unknown command line argument: s.txt"},
        {"no arguments", {}, 1, kNoGui},
        {"OpenGL versions in the window branch", {"-glv4", "", "-glv1"}, 1, kNoGui},
        {"any word beginning with -b", {"-bogus", "s.txt"}, 0, kMoved},
        {"empty arguments and an OpenGL version in batch", {"", "-batch", "s.txt", "", "-glv1"}, 0, kMoved},
        {"any word beginning with -l, the value never an option", {"-lx", "-b", "-b", "s.txt"}, 0, kMoved},
        {"a repeated option takes the last value", {"-b", "missing.txt", "-b", "s.txt"}, 0, kMoved},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramSandbox box;
        WriteTextFile(box.work + "/s.txt", "GetBuildInfo()\n");
        // An old settings file that a start-up would move: the option scan
        // ends the run before the settings are touched.
        std::filesystem::create_directories(box.home + "/foxrc/Orbek");
        WriteTextFile(box.home + "/foxrc/Orbek/Zorva3D.ini", "[prog_defs]\nlanguage=english\n");
        EXPECT_EXIT(box.Run(c.arguments), testing::ExitedWithCode(c.code), "");
        EXPECT_THAT(box.Errors(), HasSubstr(c.message));
        const bool batchRan = c.code == 0;
        EXPECT_EQ(std::filesystem::exists(box.work + "/playback.log"), batchRan);
        if (batchRan) {
            // The log is opened before the script, so its existence alone does not show that a
            // statement ran; the build number does.
            EXPECT_THAT(ReadTextFile(box.work + "/playback.log"), HasSubstr("build number"));
        }
        // The scan ran before the settings: nothing was moved.
        const bool settingsLoaded = c.message == kNoGui || batchRan;
        // The window rows count as loaded too: they fail only at the display, after the settings
        // file has been moved. Strings are compared by content here, so a new row that gets past
        // the scan with another message must be added to this condition.
        EXPECT_EQ(std::filesystem::exists(box.home + "/zorva3d.ini"), settingsLoaded);
    }
}

TEST(ProgramOptionsDeathTest, HelpPrintsTheUsageAndEndsWithZero)
{
    for (const char* option : {"-h", "--help"}) {
        SCOPED_TRACE(option);
        ProgramSandbox box;
        const std::string out = box.dir / "stdout.txt";
        // Help writes its usage to standard output, which box.Errors() does not hold, so the
        // child's output is sent to a file. The unknown word below gets its usage line on standard
        // error instead.
        const auto toFile = ProgramSandbox::OutputTo(out);
        // Help wins over the options around it: no script runs.
        WriteTextFile(box.work + "/s.txt", "GetBuildInfo()\n");
        EXPECT_EXIT(box.Run({"-batch", "s.txt", option}, toFile), testing::ExitedWithCode(0), "");
        const std::string text = ReadTextFile(out);
        EXPECT_THAT(text, HasSubstr("Usage: zorva3d [-batch <script>]"));
        EXPECT_THAT(text, HasSubstr("-batch, -b <script>"));
        EXPECT_THAT(text, HasSubstr("-glv1"));
        EXPECT_FALSE(std::filesystem::exists(box.work + "/playback.log"));
    }
    // An unknown word keeps its warning and adds the usage line.
    ProgramSandbox box;
    // Help is matched as a whole word, unlike -b and -l, which accept any word that begins with
    // them.
    EXPECT_EXIT(box.Run({"--helpme"}), testing::ExitedWithCode(1), "");
    EXPECT_THAT(box.Errors(), HasSubstr("Unknown command line argument: --helpme"));
    EXPECT_THAT(box.Errors(), HasSubstr("Usage: zorva3d"));
}

struct PathCase {
    const char* name;
    const char* programPath;
    const char* preset;   // null: ZORVA3D_PATH unset
    std::string expected;
};

// Runs in the child, so the test process keeps its own environment. The variable is removed
// explicitly because the child inherits whatever value the tests were started with.
void PresetInstallationDirectory(const char* preset)
{
    if (preset)
        setenv("ZORVA3D_PATH", preset, 1);
    else
        unsetenv("ZORVA3D_PATH");
}

// Runs in the child once the program has settled the variable, since the parent cannot see a
// change made there. A null pointer must not reach %s, hence the substitute text.
void PrintInstallationDirectory()
{
    const char* path = std::getenv("ZORVA3D_PATH");
    std::fprintf(stderr, "ZORVA3D_PATH=[%s]\n", path ? path : "(unset)");
}

TEST(ProgramEnvironmentDeathTest, InstallationDirectoryComesFromTheProgramPathWhenUnset)
{
    // The child runs the same test executable, so the link read here in the parent gives the
    // directory the child finds for itself.
    const std::string executableDirectory =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    const PathCase cases[] = {
        {"unset: the program's directory", "/opt/zorva3d/bin/zorva3d", nullptr, "/opt/zorva3d/bin"},
        {"set: kept, even naming another directory", "/opt/zorva3d/bin/zorva3d", "/elsewhere/z3d", "/elsewhere/z3d"},
        {"started through PATH: the running executable's directory", "zorva3d", nullptr, executableDirectory},
        {"a program in the root directory", "/zorva3d", nullptr, "/"},
        {"a relative program path: made absolute against the starting directory", "./bin/zorva3d", nullptr,
         "<work>/bin"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramSandbox box;
        box.programPath = c.programPath;
        WriteTextFile(box.work + "/s.txt", "");
        EXPECT_EXIT(box.Run({"-batch", "s.txt"}, [&c] { PresetInstallationDirectory(c.preset); },
                            PrintInstallationDirectory),
                    testing::ExitedWithCode(0), "");
        std::string expected = c.expected;
        // The sandbox path is known only at run time, so the row carries a six-character
        // placeholder: with a work directory of /tmp/a/work, "<work>/bin" becomes
        // "/tmp/a/work/bin".
        if (expected.rfind("<work>", 0) == 0)
            expected = std::filesystem::path(box.work).lexically_normal().string() + expected.substr(6);
        // The whole error output is compared, so any other message from the run fails the row as
        // well.
        EXPECT_EQ(box.Errors(), "ZORVA3D_PATH=[" + expected + "]\n");
    }
}

// An installed program (P/bin/zorva3d) keeps its run-time files in
// P/share/zorva3d; a program in a bin folder without it (a build tree, a
// copy) keeps looking beside itself.
TEST(ProgramEnvironmentDeathTest, AnInstalledProgramFindsItsFilesInTheShareDirectory)
{
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "installed" : "a bin folder alone");
        ProgramSandbox box;
        const std::string prefix = std::filesystem::path(box.work).lexically_normal().string() + "/prefix";
        std::filesystem::create_directories(prefix + "/bin");
        // The share directory is the only difference between the two runs. No program file is
        // created in bin; the path given as programPath is enough.
        if (installed)
            std::filesystem::create_directories(prefix + "/share/zorva3d");
        const std::string program = prefix + "/bin/zorva3d";
        box.programPath = program;
        WriteTextFile(box.work + "/s.txt", "");
        EXPECT_EXIT(box.Run({"-batch", "s.txt"}, [] { PresetInstallationDirectory(nullptr); },
                            PrintInstallationDirectory),
                    testing::ExitedWithCode(0), "");
        EXPECT_EQ(box.Errors(), "ZORVA3D_PATH=[" + prefix + (installed ? "/share/zorva3d" : "/bin") + "]\n");
    }
}

} // namespace
