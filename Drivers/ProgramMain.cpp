#include "Drivers/ProgramMain.h"

#include "Drivers/BuildInfo.h"
#include "solvers/wrappers/UserMeshReaders.h"
#include "base/Logger.h"
#include "base/SettingsRegistry.h"
#include "base/String.h"
#include "base/TextCatalog.h"
#include "command/BatchRegistration.h"
#include "command/ZclCommandTable.h"
#include "command/RunControlCommands.h"
#include "command/ZclParser.h"
#include "command/ZclPlayback.h"
#include "core/RunLock.h"
#include "core/Z3DCore.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/rates/GrowthCatalogue.h"
#include "gui/framework/MainWindow.h"
#include "gui/shell/StartGui.h"
#include "gui/shell/Zorva3DObject.h"
#include "solvers/wrappers/ErrorMessageTable.h"
#include "solvers/wrappers/RunWatcher.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string_view>

namespace {

using ZTools::Logger;
using ZTools::SettingsRegistry;
using ZTools::String;

const char* const kRuntimeSection = "runtime_only";
const char* const kPlaybackLog = "playback.log";

const char* Translated(const char* text)
{
    return ZTools::TextCatalog::Instance().TranslateC(text);
}

/// What the command line asks for.
struct CommandLine {
    String script;
    String language;
    bool gui = true;
    /// 1 or 4 when "-glv1" or "-glv4" was given; only the GUI chooses its
    /// OpenGL back-end by it.
    int glVersion = 0;
    /// "-h" or "--help": print the usage and end.
    bool help = false;
};

const char* const kUsageLine = "Usage: zorva3d [-batch <script>] [-language <name>] [-glv1 | -glv4] [-h]";

/// The usage line and what each option means.
void PrintUsage(std::ostream& out)
{
    out << Translated(kUsageLine) << '\n'
        << Translated("Without -batch the main window opens (it needs an X display).") << '\n'
        << Translated("  -batch, -b <script>    run the command-language script without a window") << '\n'
        << Translated("  -language, -l <name>   user-interface language (the <name>.mo catalogue in ZORVA3D_PATH)")
        << '\n'
        << Translated("  -glv1                  draw the 3-D view with the OpenGL 1.1 back-end") << '\n'
        << Translated("  -glv4                  draw the 3-D view with the OpenGL 4.5 back-end") << '\n'
        << Translated("  -h, --help             print this text and exit") << '\n'
        << Translated("Exit codes of a batch run: 0 success; 1 a command-line, start-up or script file error; "
                      "2 a load schedule file that cannot be opened; 3 a parameter error; 4 a parse error; "
                      "5 a command failed or the run was interrupted (SIGINT, SIGTERM, SIGHUP).")
        << '\n';
}

/// Reads the options after the program path; false after reporting the first
/// error. An option is recognised by its beginning ("-bogus" is "-batch").
bool ScanOptions(int argc, char** argv, CommandLine& line)
{
    Logger& log = Logger::Instance();
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i] != nullptr ? argv[i] : "";
        if (argument.empty())
            continue;
        if (argument == "--help" || argument.starts_with("-h")) {
            line.help = true;
            return true;
        }
        if (argument.starts_with("-b")) {
            if (i + 1 >= argc || argv[i + 1] == nullptr) {
                log.Error("%s", Translated("No batch file name given"));
                return false;
            }
            line.script = String(argv[++i]);
            line.gui = false;
        } else if (argument.starts_with("-l")) {
            if (i + 1 >= argc || argv[i + 1] == nullptr) {
                log.Error("%s", Translated("No language specified"));
                return false;
            }
            line.language = String(argv[++i]);
        } else if (argument.starts_with("-glv1")) {
            line.glVersion = 1;
        } else if (argument.starts_with("-glv4")) {
            line.glVersion = 4;
        } else {
            log.Warning(Translated("Unknown command line argument: %s"), argv[i]);
            std::cerr << Translated(kUsageLine) << '\n' << std::flush;
            return false;
        }
    }
    return true;
}

/// The directory of the run-time files of a program in `directory`: for an
/// installed program (`cmake --install`: P/bin/zorva3d beside
/// P/share/zorva3d) the share directory, else (the build tree) the
/// program's own directory.
String RunTimeFilesDirectory(const String& directory)
{
    const std::filesystem::path program(directory.CStr());
    if (program.filename() != "bin")
        return directory;
    const std::filesystem::path installed = program.parent_path() / "share" / "zorva3d";
    std::error_code error;
    return std::filesystem::is_directory(installed, error) ? String(installed.string().c_str()) : directory;
}

/// The installation directory when ZORVA3D_PATH is not set: the run-time
/// files' directory of the program path's directory, or, for a program
/// started through PATH (a bare name), of the running executable's, so that
/// the installation's files are never looked for in the working directory.
/// A relative directory is made absolute now: the script may change the
/// working directory later.
void SetInstallationDirectory(const char* programPath)
{
    String directory = programPath != nullptr ? String(programPath).PathDirectory() : String();
    if (!directory.IsEmpty() && std::filesystem::path(directory.CStr()).is_relative()) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(directory.CStr(), error);
        directory = error ? String() : String(absolute.lexically_normal().string().c_str());
    }
    if (directory.IsEmpty()) {
        std::error_code error;
        const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
        if (!error)
            directory = String(executable.parent_path().string().c_str());
    }
    if (!directory.IsEmpty())
        directory = RunTimeFilesDirectory(directory);
    if (directory.IsEmpty() || setenv("ZORVA3D_PATH", directory.CStr(), 1) != 0)
        Logger::Instance().Warning("%s", Translated("Failed to get/set ZORVA3D_PATH env"));
}

/// Loads the settings file, or moves the one of earlier versions to its
/// place, and settles the language of the command line against the saved one.
void LoadSettings(const String& commandLineLanguage)
{
    SettingsRegistry& settings = SettingsRegistry::Instance();
    settings.SetName("zorva3d");
    // The store marks the start without a settings file itself only when the
    // former file was moved; it counts as well when there was none at all.
    if (!settings.LoadProfile("Orbek", "Zorva3D"))
        settings.WriteString(kRuntimeSection, "new_registry_file", "true");

    const String saved = settings.ReadString("prog_defs", "language", "english");
    if (!commandLineLanguage.IsEmpty() && commandLineLanguage != saved)
        settings.WriteString(kRuntimeSection, "cmd line language", commandLineLanguage.CStr());
}

/// Empties the process's engine slot when the batch run ends, also by an
/// exception, so that no engine outlives the command table it plays from.
struct CurrentEngineRelease {
    ~CurrentEngineRelease() { ZclPlayback::Current().reset(); }
};

/// The status file the script names before its first other statement, set
/// in the core; nothing when it names none there or cannot be read.
void SetStatusFileOfScript(ZCore::Z3DCore& core, const String& script)
{
    std::error_code error;
    if (std::filesystem::is_directory(script.CStr(), error))
        return;
    std::ifstream in(script.CStr());
    if (!in)
        return;
    ZclParser parser(in);
    PCmdSetStatusFile command(&core, nullptr);
    try {
        for (;;) {
            const ZclStatementKind kind = parser.ParseStatement();
            if (kind == ZclCommentStatement)
                continue;
            if (kind != ZclCommandCall || parser.commandName != "SetStatusFile")
                return;
            ZTools::List<ZclValueType> types = parser.valueTypes;
            ZTools::List<String> texts = parser.values;
            ZclPlayback::BindParams(parser.commandName, parser.parameterNames, types, texts, command);
            ZclPlayback::ApplyDefaults(parser.parameterNames, texts, command);
            // Not the command's Execute: a name it refuses would end the run
            // as a parameter error, where this run is refused already. A
            // status file that is the script itself is not taken.
            core.KeepNeededFile("script", script, "the script this run plays", false);
            core.RefuseFileTargets({ZCore::Z3DCore::FileTarget {"file_name", command.fileName}});
            core.SetStatusFile(command.fileName);
        }
    } catch (const std::exception&) {
        // A statement the run would refuse: the status file stays as named so far.
    }
}

/// Takes the lock of the working directory's run files for the whole run;
/// false, after saying why on standard error and in the status file the
/// script names, when another run holds it.
bool LockRunFiles(ZCore::Z3DCore& core, const String& script)
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    const String directory = error ? String(".") : String(current.string().c_str());
    int holder = 0;
    if (ZCore::ProcessRunLock().Take(directory, holder))
        return true;
    const String refusal = ZCore::RunLockRefusal(directory, holder);
    Logger::Instance().Error("%s", refusal.CStr());
    SetStatusFileOfScript(core, script);
    ZTools::List<String> lines;
    lines.Append(refusal);
    core.WriteStatusFile(ZCore::Z3DCore::StatusWord(2), lines);
    return false;
}

int RunBatch(ZCore::Z3DCore& core, const String& script, int argc, char** argv, bool& scriptStarted)
{
    Logger& logger = Logger::Instance();
    // Before anything of the run is written: the run files of a directory
    // are shared by every run there.
    if (!LockRunFiles(core, script))
        return 1;
    ZclCommandTable table;
    std::ofstream log(kPlaybackLog, std::ios::out | std::ios::trunc);
    if (!log) {
        logger.Warning(Translated("File Error: cannot open %s"), kPlaybackLog);
        return 1;
    }
    RegisterBatchCommands(&core, &log, table, argc, argv);

    // A directory opens as a stream that reads nothing: it would play as an
    // empty script and report success.
    std::error_code error;
    std::ifstream in;
    if (!std::filesystem::is_directory(script.CStr(), error))
        in.open(script.CStr());
    if (!in.is_open()) {
        logger.Warning(Translated("File Error: cannot open %s"), script.CStr());
        return 1;
    }

    ZclPlayback::Current() = std::make_unique<ZclPlayback>(table, log, core);
    CurrentEngineRelease release;
    // An interrupted run ends as a failed statement: the solver it started
    // is stopped (its whole process group), the files it was writing are put
    // back, the status file says so and the lock goes with the process.
    ZCore::CatchInterruptSignals();
    ZCore::InterruptWatcher interruptWatcher;
    const ZCore::ScopedRunWatcher watched(interruptWatcher);
    scriptStarted = true;
    // Errors in the script end the process inside the engine.
    if (ZclPlayback::Current()->Run(in, script))
        core.Exit();
    WriteBatchTimingReport();
    return 0;
}

/// The window branch: the main window until the user quits or closes it.
int RunGui(ZCore::Z3DCore& core, int argc, char** argv)
{
    // The toolkit ends the process when it cannot reach the display; the
    // user gets a plain message and the command-line error code instead.
    if (!DisplayReachable()) {
        const char* display = std::getenv("DISPLAY");
        Logger::Instance().Error(Translated("Cannot open the display \"%s\": the window needs an X display "
                                            "(batch scripts run with zorva3d -batch <script>)"),
                                 display ? display : "");
        return 1;
    }
    FX::FXApp app("Zorva3D", "Orbek");
    std::unique_ptr<Zorva3DObject> application;
    StartGui(argc, argv, &core, &app, application, BuildInfo::VersionText());
    const int code = app.run();
    WriteGuiTimingReport();
    // The window shows the application's display: it goes first.
    delete application->mainWindow;
    application.reset();
    return code;
}

int RunProgram(int argc, char** argv, bool& scriptStarted)
{
    const bool pathGiven = std::getenv("ZORVA3D_PATH") != nullptr;
    Logger::Instance().AddStdErrHandler(ZTools::LogWarning);
    if (!pathGiven)
        SetInstallationDirectory(argc > 0 ? argv[0] : nullptr);

    CommandLine line;
    if (!ScanOptions(argc, argv, line))
        return 1;
    if (line.help) {
        PrintUsage(std::cout);
        std::cout << std::flush;
        return 0;
    }

    // The growth records find their rate models and load schedules through
    // these catalogues; without them every growth command fails.
    ZTools::InstallGrowthModels();
    ZTools::InstallLoadSchedule();
    // The user mesh cracks and voids, of a script or of the GUI's pages,
    // read their files through these.
    InstallUserMeshReaders();

    // The core outlives everything else of the run.
    auto core = std::make_unique<ZCore::Z3DCore>();
    core->buildNumber = BuildInfo::NumberText();
    core->buildDate = BuildInfo::DateText();

    LoadSettings(line.language);

    if (!line.gui)
        return RunBatch(*core, line.script, argc, argv, scriptStarted);
    return RunGui(*core, argc, argv);
}

} // namespace

int RunGuarded(const std::function<int()>& body, const bool& scriptStarted)
{
    String text;
    try {
        return body();
    } catch (const ZTools::ExceptBase& error) {
        text = ZCore::ErrorMessageTable::Instance().Describe(error);
    } catch (const std::exception& error) {
        text = String(error.what());
    } catch (...) {
        text = String("unknown exception");
    }
    std::cerr << "Error: " << text.CStr() << '\n' << std::flush;
    return scriptStarted ? 5 : 1;
}

int ProgramMain(int argc, char** argv)
{
    bool scriptStarted = false;
    return RunGuarded([&] { return RunProgram(argc, argv, scriptStarted); }, scriptStarted);
}
