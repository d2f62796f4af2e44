// The one place where the program starts another process: the solvers, their
// scripts and a Python interpreter. Children are started with posix_spawn and
// an argument vector, never through a shell, so no text of a command line is
// ever interpreted; the child's working directory is set by a spawn file
// action, so this process's own directory never changes.
#include "solvers/wrappers/CodeWrapper.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "solvers/wrappers/CommandLine.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ZCore {

namespace fs = std::filesystem;

/// What one child is started with.
struct CodeWrapper::Launch {
    /// The command line as the user sees it in messages.
    ZTools::String commandLine;
    /// The argument vector; argv[0] names the program.
    ZTools::List<ZTools::String> arguments;
    /// The program to execute: a path when found by the quoted-program
    /// check, else empty (argv[0] is then looked up along PATH).
    ZTools::String program;
    /// Detail of the error when the start fails: the quoted program, or the
    /// whole command line.
    ZTools::String failureDetail;
    ZTools::String outputFile;
    /// The child's working directory; empty for this process's.
    ZTools::String directory;
};

namespace {

bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

/// A path as the child sees it: relative paths count from its directory.
fs::path InChildDirectory(const ZTools::String& path, const ZTools::String& directory)
{
    const fs::path given(path.CStr());
    if (directory.IsEmpty() || given.is_absolute())
        return given;
    return fs::path(directory.CStr()) / given;
}

/// The quoted program of a command line resolved as the child will run it:
/// a name without a directory is looked up along PATH (split at ':'); the
/// result must exist. Throws ExceptionBase 101 with the program otherwise.
ZTools::String ResolveQuotedProgram(const ZTools::String& program, const ZTools::String& directory)
{
    if (program.Find('/') < 0 && program.Find('\\') < 0) {
        const char* path = std::getenv("PATH");
        const ZTools::List<ZTools::String> entries = ZTools::String(path ? path : "").Split(':');
        for (const ZTools::String& entry : entries) {
            const ZTools::String folder = entry.IsEmpty() ? ZTools::String(".") : entry;
            const fs::path candidate = InChildDirectory(folder, directory) / program.CStr();
            if (Exists(candidate)) {
                const ZTools::String found(fs::absolute(candidate).string().c_str());
                ZTools::Logger::Instance().Info(ZTools::TextCatalog::Instance().TranslateC("executing: %s"),
                                                found.CStr());
                return found;
            }
        }
    }
    const fs::path asWritten = InChildDirectory(program, directory);
    if (!Exists(asWritten))
        throw ExceptionBase(101, program);
    // Absolute, since the child changes into its directory before the exec.
    return ZTools::String(fs::absolute(asWritten).string().c_str());
}

/// Closes the descriptor and frees the spawn records however the start ends.
struct SpawnResources {
    int outputDescriptor = -1;
    bool actionsMade = false;
    posix_spawn_file_actions_t actions;
    ~SpawnResources()
    {
        if (actionsMade)
            posix_spawn_file_actions_destroy(&actions);
        if (outputDescriptor >= 0)
            close(outputDescriptor);
    }
};

int WaitForChild(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

bool CodeWrapper::Run(const Launch& launch, int* exitStatus)
{
    ZTools::TextCatalog& catalog = ZTools::TextCatalog::Instance();
    if (launch.arguments.Count() == 0) {
        ZTools::Logger::Instance().Warning(catalog.TranslateC("Failed trying to execute: %s"),
                                           launch.commandLine.CStr());
        throw ExceptionBase(101, launch.failureDetail);
    }

    SpawnResources resources;
    if (posix_spawn_file_actions_init(&resources.actions) != 0)
        throw ExceptionBase(101, launch.failureDetail);
    resources.actionsMade = true;

    if (!launch.outputFile.IsEmpty()) {
        const fs::path output = InChildDirectory(launch.outputFile, launch.directory);
        resources.outputDescriptor = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (resources.outputDescriptor < 0)
            throw BadFilename(launch.outputFile);
        posix_spawn_file_actions_adddup2(&resources.actions, resources.outputDescriptor, STDOUT_FILENO);
    }
    if (!launch.directory.IsEmpty())
        posix_spawn_file_actions_addchdir_np(&resources.actions, launch.directory.CStr());

    std::vector<char*> argv;
    for (const ZTools::String& argument : launch.arguments)
        argv.push_back(const_cast<char*>(argument.CStr()));
    argv.push_back(nullptr);

    pid_t child = 0;
    const int error = launch.program.IsEmpty()
                          ? posix_spawnp(&child, argv[0], &resources.actions, nullptr, argv.data(), environ)
                          : posix_spawn(&child, launch.program.CStr(), &resources.actions, nullptr,
                                        argv.data(), environ);
    if (error != 0) {
        ZTools::Logger::Instance().Warning(catalog.TranslateC("Failed trying to execute: %s"),
                                           launch.commandLine.CStr());
        throw ExceptionBase(101, launch.failureDetail);
    }

    const int status = WaitForChild(child);
    if (exitStatus)
        *exitStatus = status;
    if (status != 0)
        ZTools::Logger::Instance().Warning(catalog.TranslateC("Exit status %d from: %s"), status,
                                           launch.commandLine.CStr());
    return true;
}

bool CodeWrapper::RunCommandIn(const ZTools::String& directory, const ZTools::String& command,
                               const ZTools::List<ZTools::String>& wholeArguments,
                               const ZTools::String& outputFile, int* exitStatus)
{
    Launch launch;
    launch.commandLine = command;
    launch.arguments = SplitCommandLine(command);
    for (const ZTools::String& argument : wholeArguments) {
        launch.arguments.Append(argument);
        launch.commandLine += ZTools::String::FormatUnbounded(" \"%s\"", argument.CStr());
    }
    launch.outputFile = outputFile;
    launch.directory = directory;
    launch.failureDetail = launch.commandLine;
    if (!command.IsEmpty() && command.CStr()[0] == '"') {
        const ZTools::String quoted = QuotedProgram(command);
        launch.program = ResolveQuotedProgram(quoted, directory);
        launch.failureDetail = quoted;
    }
    return Run(launch, exitStatus);
}

bool CodeWrapper::RunCommand(const ZTools::String& command, const ZTools::String& outputFile, int* exitStatus)
{
    return RunCommandIn(ZTools::String(), command, ZTools::List<ZTools::String>(), outputFile, exitStatus);
}

bool CodeWrapper::RunCommandInDir(const ZTools::String& fileName, const ZTools::String& command,
                                  const ZTools::String& outputFile, int* exitStatus)
{
    return RunCommandIn(fileName.PathDirectory(), command, ZTools::List<ZTools::String>(), outputFile, exitStatus);
}

bool CodeWrapper::RunProgramInDir(const ZTools::String& fileName, const ZTools::String& programLine,
                                  const ZTools::List<ZTools::String>& arguments, const ZTools::String& outputFile,
                                  int* exitStatus)
{
    return RunCommandIn(fileName.PathDirectory(), programLine, arguments, outputFile, exitStatus);
}

bool CodeWrapper::RunPythonScript(const ZTools::String& program, const ZTools::String& script,
                                  const ZTools::String& argument)
{
    Launch launch;
    launch.commandLine = ZTools::String::FormatUnbounded("%s \"%s\" \"%s\"", program.CStr(), script.CStr(),
                                                         argument.CStr());
    launch.arguments.Append(program);
    launch.arguments.Append(script);
    launch.arguments.Append(argument);
    launch.failureDetail = launch.commandLine;
    int status = 0;
    Run(launch, &status);
    return status == 0;
}

bool CodeWrapper::RunPython(const ZTools::String& script, const ZTools::String& argument)
{
    return RunPythonScript("python", script, argument);
}

bool CodeWrapper::RunSolverPython(const ZTools::String& solverProgram, const ZTools::String& script)
{
    Launch launch;
    launch.commandLine =
        ZTools::String::FormatUnbounded("%s python %s", solverProgram.CStr(), script.CStr());
    launch.arguments.Append(solverProgram);
    launch.arguments.Append("python");
    launch.arguments.Append(script);
    launch.failureDetail = launch.commandLine;
    return Run(launch, nullptr);
}

void CodeWrapper::WriteCommandFile(const ZTools::String& baseName, const ZTools::String& command)
{
    const ZTools::String name = baseName.PathWithoutExtension() + ".txt";
    std::ofstream out(name.CStr(), std::ios::out | std::ios::trunc);
    if (!out)
        return;
    out << command.CStr() << '\n';
}

} // namespace ZCore
