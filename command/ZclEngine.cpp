// The playback engine's control flow: statements, dispatch, error frames and
// the error exits of a batch run.
#include "command/ZclPlayback.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "command/BatchRegistration.h"
#include "command/KeywordTables.h"
#include "core/Z3DCore.h"
#include "solvers/wrappers/ErrorMessageTable.h"
#include "solvers/wrappers/RunWatcher.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

using ZTools::List;
using ZTools::String;

const std::string kRule(77, '=');
const std::string kDashes(77, '-');

void WriteFrame(std::ostream& out, const List<String>& unplaced)
{
    const List<String> lines = ZclPlayback::Placed(unplaced);
    out << kRule << '\n';
    for (const String& line : lines)
        out << line.CStr() << '\n';
    out << kRule << '\n' << '\n' << std::flush;
}

void WriteParseFrame(std::ostream& out, const List<String>& unplaced, const List<String>& context)
{
    const List<String> messageLines = ZclPlayback::Placed(unplaced);
    out << kRule << '\n';
    for (const String& line : messageLines)
        out << line.CStr() << '\n';
    out << '\n' << kDashes << '\n';
    for (const String& line : context)
        out << line.CStr() << '\n';
    out << kRule << '\n' << '\n' << std::flush;
}

const char* Translated(const char* text)
{
    return ZTools::TextCatalog::Instance().TranslateC(text);
}

/// A statement's source lines as one line: continuation lines joined by a
/// blank, the whole cut short when it would fill the screen.
String OneLine(const List<String>& source)
{
    constexpr std::size_t kLongest = 240;
    std::string text;
    for (const String& line : source) {
        const char* start = line.CStr();
        while (*start == ' ' || *start == '\t')
            ++start;
        if (*start == '\0')
            continue;
        if (!text.empty())
            text += ' ';
        text += start;
    }
    if (text.size() > kLongest)
        text = text.substr(0, kLongest) + " ...";
    return String(text.c_str(), text.size());
}

/// The kind of target a written file parameter is to the core's rule.
ZCore::Z3DCore::FileTarget::Kind TargetKind(ZclFileUse use)
{
    using Target = ZCore::Z3DCore::FileTarget;
    switch (use) {
    case ZclFileWrittenDeck:
        return Target::ModelDeck;
    case ZclFileWrittenResults:
        return Target::Results;
    case ZclFileWrittenDatabase:
        return Target::Database;
    default:
        return Target::Other;
    }
}

/// Refuses the statement before it runs when a file one of its parameters
/// names for writing is a file the run still needs: the declarations say
/// which parameters are written, so every command is held to the same rule.
void RefuseWrittenFiles(const ZCore::Z3DCore& core, const ZclCommand& command)
{
    using Target = ZCore::Z3DCore::FileTarget;
    List<Target> targets;
    List<Target> replacingModel;
    for (int i = 0; i < command.params.Count(); ++i) {
        const ZclParamDesc& desc = command.params[i];
        const int* index = command.paramIndex.Find(desc.name);
        const ZCore::ZclBinding* binding = command.bindings.Find(desc.name);
        // A name two groups declare counts once, as the statement sets it once.
        if (desc.fileUse == ZclFileNotWritten || !index || *index != i || !binding || binding->kind != 4)
            continue;
        const Target target {desc.name.CStr(), *static_cast<const String*>(binding->target), TargetKind(desc.fileUse)};
        (desc.fileUse == ZclFileWrittenNewModel ? replacingModel : targets).Append(target);
    }
    core.RefuseFileTargets(targets);
    core.RefuseFileTargets(replacingModel, List<Target>(), false);
}

} // namespace

ZclCommand::ZclCommand(const String& commandName, std::ostream* logStream)
    : params(6), name(commandName), log(logStream)
{
}

void ZclCommand::BuildParamIndex()
{
    for (int i = 0; i < params.Count(); ++i)
        paramIndex.Set(params[i].name, i);
}

bool ZclCommand::Wrote(const char* parameter) const
{
    for (const String& writtenName : written)
        if (writtenName == parameter)
            return true;
    return false;
}

const ZclCommand*& ZclCommand::Running()
{
    static const ZclCommand* running = nullptr;
    return running;
}

void ZclCommand::PrintErrorFrame(const List<String>& lines, std::ostream* log)
{
    WriteFrame(std::cerr, lines);
    if (log && ZclPlayback::IsOpen(*log))
        WriteFrame(*log, lines);
}

ZclPlayback::ZclPlayback(ZclCommandTable& commandTable, std::ostream& logStream, ZCore::Z3DCore& coreObject)
    : commands(commandTable), log(logStream), core(coreObject)
{
}

ZclPlayback::~ZclPlayback() = default;

std::unique_ptr<ZclPlayback>& ZclPlayback::Current()
{
    static std::unique_ptr<ZclPlayback> current;
    return current;
}

bool ZclPlayback::IsOpen(const std::ostream& log)
{
    if (const auto* file = dynamic_cast<const std::ofstream*>(&log))
        return file->is_open();
    return true;
}

List<String> ZclPlayback::Placed(const List<String>& lines)
{
    const ZclPlayback* engine = Current().get();
    if (!engine || engine->parsers.Count() == 0 || engine->names[-1].IsEmpty())
        return lines;
    const ZclParser& innermost = *engine->parsers[-1];
    const String place = String::FormatUnbounded("    in %s, line %d: ", engine->names[-1].CStr(),
                                                 innermost.statementLine)
                         + OneLine(innermost.statementSource);
    for (const String& line : lines)
        if (line == place)
            return lines;
    List<String> placed = lines;
    placed.Append(place);
    for (int level = engine->parsers.Count() - 2; level >= 0; --level)
        if (!engine->names[level].IsEmpty())
            placed.Append(String::FormatUnbounded("    included from %s, line %d", engine->names[level].CStr(),
                                                  engine->parsers[level]->statementLine));
    return placed;
}

void ZclPlayback::PrintErrorFrame(const List<String>& lines, std::ostream& log)
{
    WriteFrame(std::cerr, lines);
    if (IsOpen(log))
        WriteFrame(log, lines);
}

void ZclPlayback::PrintParseError(const List<String>& messageLines, const List<String>& context, std::ostream& log)
{
    WriteParseFrame(std::cerr, messageLines, context);
    if (IsOpen(log))
        WriteParseFrame(log, messageLines, context);
}

void ZclPlayback::ReportError(const List<String>& lines)
{
    PrintErrorFrame(lines, log);
}

void ZclPlayback::ReportErrorToCurrent(const List<String>& lines)
{
    if (Current())
        Current()->ReportError(lines);
    else
        WriteFrame(std::cerr, lines);
}

void ZclPlayback::ThrowIfNotExiting(int code, const List<String>& lines)
{
    if (Current() && !Current()->exitOnError)
        throw PlaybackFailed{code, Placed(lines)};
}

void ZclPlayback::ErrorExit(int code, const List<String>& lines)
{
    ParamErrorExit(core, code, lines);
}

void ZclPlayback::IncludeFailed(const String& reason)
{
    const List<String> lines{"IncludeFile Error: ", "   " + reason};
    ReportError(lines);
    ThrowIfNotExiting(1, lines);
    core.ExitWithStatus(2, Placed(lines));
    std::exit(1);
}

bool ZclPlayback::Run(std::istream& in, const String& scriptName)
{
    String canonical;
    if (!scriptName.IsEmpty()) {
        std::error_code error;
        const std::filesystem::path path = std::filesystem::weakly_canonical(scriptName.CStr(), error);
        canonical = error ? scriptName : String(path.string().c_str());
        for (const String& other : playing)
            if (other == canonical)
                IncludeFailed("Script already playing (" + scriptName + ")");
    }
    if (parsers.Count() >= MaxNesting)
        IncludeFailed(String::Format("Scripts nested more than %d deep (", MaxNesting) + scriptName + ")");

    parsers.Append(std::make_unique<ZclParser>(in));
    playing.Append(canonical);
    names.Append(scriptName);
    // A script is read statement by statement while it plays: no statement
    // of the run may write over it, nor over one it included.
    if (!scriptName.IsEmpty())
        core.KeepNeededFile("script " + canonical, scriptName,
                            parsers.Count() == 1 ? "the script this run plays" : "a script this run includes", false);
    // A failure that ends the playback without ending the process leaves the
    // engine as it was before this script, so that it can play again.
    struct ScriptLevel {
        ZclPlayback& engine;
        int depth;
        ~ScriptLevel()
        {
            while (engine.parsers.Count() > depth) {
                engine.parsers.RemoveAt(engine.parsers.Count() - 1);
                engine.playing.RemoveAt(engine.playing.Count() - 1);
                engine.names.RemoveAt(engine.names.Count() - 1);
            }
        }
    } level{*this, parsers.Count() - 1};
    for (;;) {
        ZclParser& parser = *parsers[parsers.Count() - 1];
        ZclStatementKind kind;
        try {
            kind = parser.ParseStatement();
        } catch (const ZclError& error) {
            List<String> lines{"Parse Error: ", "    " + error.message};
            if (error.line != parser.statementLine)
                lines.Append(String::Format("    found on line %d, in the statement that starts on line %d", error.line,
                                            parser.statementLine));
            PrintParseError(lines, error.context, log);
            ErrorExit(4, lines);
        }
        switch (kind) {
        case ZclAssignment:
            // Configuration variables are read by no command: they are echoed only.
            std::cout << "ASSIGN : " << parser.statementName.CStr() << ' ' << parser.values[0].CStr() << '\n';
            break;
        case ZclCommandCall:
            Dispatch(parser.commandName, parser);
            break;
        case ZclEndOfScript:
            return true;
        case ZclCommentStatement:
            break;
        }
    }
}

void ZclPlayback::Interrupted(const String& stopped)
{
    const int signal = ZCore::InterruptSignal();
    List<String> lines{"Error: ", signal != 0 ? String("    interrupted by ") + ZCore::InterruptSignalName(signal)
                                              : String("    interrupted: the run was cancelled")};
    if (!stopped.IsEmpty())
        lines.Append("    the solver was stopped: " + stopped);
    ZTools::Logger::Instance().Error("%s", lines[1].CStr());
    ReportError(lines);
    ErrorExit(5, lines);
}

void ZclPlayback::CommandFailed(const String& text, const String& cause)
{
    List<String> lines{"Error: ", text};
    if (!cause.IsEmpty())
        lines.Append("    " + cause);
    ReportError(lines);
    ErrorExit(5, lines);
}

bool ZclPlayback::Dispatch(const String& name, ZclParser& parser)
{
    ZTools::Logger& logger = ZTools::Logger::Instance();
    std::unique_ptr<ZclCommand>* found = commands.Find(name);
    if (!found) {
        logger.Error(Translated("Invalid Command Error: %s"), name.CStr());
        const List<String> lines{"Invalid Command Error: (" + name + ")"};
        ReportError(lines);
        ErrorExit(4, lines);
    }
    // A model opened over an open one is opened by the commands of a fresh
    // run, as after CloseModel: the statement is bound to its fresh command,
    // and the table takes the fresh commands once the statement is taken.
    ZclCommandTable fresh;
    const bool renewing = (*found)->RenewsCommandsOverModel() && core.HasModel();
    if (renewing) {
        BuildFreshCommands(&core, commands, fresh);
        if (std::unique_ptr<ZclCommand>* renewed = fresh.Find(name))
            found = renewed;
    }
    ZclCommand& command = **found;
    try {
        BindParams(name, parser.parameterNames, parser.valueTypes, parser.values, command);
    } catch (const InvalidParameter& error) {
        logger.Error(Translated("Invalid Parameter Error: %s"), error.parameter.CStr());
        const List<String> lines{"Invalid Parameter Error: (" + error.parameter + ")"};
        ReportError(lines);
        ErrorExit(3, lines);
    } catch (const InvalidParameterType& error) {
        logger.Error(Translated("Invalid Parameter Type for: %s"), error.parameter.CStr());
        const List<String> lines{"Invalid Parameter Type for: (" + error.parameter + ")",
                                 "    Expected: " + error.expected, "    Got     : " + error.given};
        ReportError(lines);
        ErrorExit(3, lines);
    } catch (const ZclParamRefused& error) {
        logger.Error("%s", error.lines[0].CStr());
        ReportError(error.lines);
        ErrorExit(3, error.lines);
    } catch (const MissingRequiredParameters& error) {
        logger.Error("%s", Translated("The following required parameters are missing"));
        List<String> lines{"The following required parameters are missing: "};
        for (const String& missing : error.missing) {
            logger.Error("    %s", missing.CStr());
            lines.Append("    " + missing);
        }
        ReportError(lines);
        ErrorExit(3, lines);
    }
    // A number outside what its parameter takes is refused before anything
    // of the statement reaches the command.
    for (int i = 0; i < parser.parameterNames.Count(); ++i) {
        const ZclParamDesc& desc = command.params[*command.paramIndex.Find(parser.parameterNames[i])];
        if (!desc.TakesNumbers() || desc.Holds(parser.values[i]))
            continue;
        const String written = desc.valueType == ZclNumberValue ? parser.values[i] : "[" + parser.values[i] + "]";
        logger.Error(Translated("Invalid Parameter Value for: %s"), desc.name.CStr());
        const List<String> lines{"Parameter Error: ", "    " + desc.name + "=" + written + ": " + desc.name
                                                          + " takes " + desc.NumbersTaken()};
        ReportError(lines);
        ErrorExit(3, lines);
    }
    // A list of one entry per item of another: an entry more or fewer would
    // be read past or left unread.
    for (int i = 0; i < parser.parameterNames.Count(); ++i) {
        const ZclParamDesc& desc = command.params[*command.paramIndex.Find(parser.parameterNames[i])];
        if (desc.countedBy.IsEmpty())
            continue;
        for (int lead = 0; lead < parser.parameterNames.Count(); ++lead) {
            if (!(parser.parameterNames[lead] == desc.countedBy))
                continue;
            const ZclParamDesc& leadDesc = command.params[*command.paramIndex.Find(desc.countedBy)];
            const int entries = desc.EntryCount(parser.values[i]);
            const int items = leadDesc.EntryCount(parser.values[lead]);
            if (entries == items)
                continue;
            logger.Error(Translated("Invalid Parameter Value for: %s"), desc.name.CStr());
            const List<String> lines{
                "Parameter Error: ",
                String::Format("    %s holds %d entr%s and %s %d: %s takes one entry per item of %s", desc.name.CStr(),
                               entries, entries == 1 ? "y" : "ies", desc.countedBy.CStr(), items, desc.name.CStr(),
                               desc.countedBy.CStr())};
            ReportError(lines);
            ErrorExit(3, lines);
        }
    }
    ApplyDefaults(parser.parameterNames, parser.values, command);
    if (renewing)
        PutFreshCommands(commands, fresh);

    // A command's Print may convert a word (a model type, say) and fail: that
    // is an error of the statement like one of its Execute. The empty line
    // closes a command's block; a command that prints no block (a diagnostic
    // dump) leaves no line at all.
    bool printed = false;
    // The command is the running one until its statement ends; an included
    // script's statements run inside it and give it back.
    struct RunningCommand {
        const ZclCommand* before;
        explicit RunningCommand(const ZclCommand& command) : before(ZclCommand::Running())
        {
            ZclCommand::Running() = &command;
        }
        ~RunningCommand() { ZclCommand::Running() = before; }
        RunningCommand(const RunningCommand&) = delete;
        RunningCommand& operator=(const RunningCommand&) = delete;
    } running(command);
    try {
        if (IsOpen(log)) {
            const std::streampos before = log.tellp();
            command.Print(log);
            printed = before == std::streampos(-1) || log.tellp() != before;
        }
        RefuseWrittenFiles(core, command);
        command.Execute();
    } catch (const PlaybackFailed&) {
        // A nested failure (an included script's, a parameter check's) is
        // already framed: it goes on to the one who started the playback.
        throw;
    } catch (const ZCore::RunCancelled& cancelled) {
        Interrupted(cancelled.commandLine);
    } catch (const ZTools::ExceptBase& error) {
        // Where a lookup failed helps whoever mends the program, not the user.
        if (const auto* lookup = dynamic_cast<const ZTools::LookupError*>(&error); lookup && !lookup->place.IsEmpty())
            logger.Debug("%s (at %s)", error.what(), lookup->place.CStr());
        const ZCore::ErrorMessageTable& table = ZCore::ErrorMessageTable::Instance();
        if (!table.Contains(error.code))
            CommandFailed(error.what());
        // A message with no place for the detail gets it on a line of its
        // own: the thrower's cause (which face, which point) is not lost.
        const bool placed = table.TakesDetail(error.code);
        CommandFailed(table.Format(error.code, error.detail), placed ? String() : error.detail);
    } catch (const std::exception& error) {
        CommandFailed(error.what());
    } catch (...) {
        CommandFailed("unknown exception");
    }

    if (printed)
        log << '\n' << std::flush;
    command.ResetParams();
    if (command.RenewsCommands())
        RenewBatchCommands(&core, commands);
    // A signal that came while the statement ran ends the run after it, as
    // whole as the statement left it.
    if (ZCore::InterruptSignal() != 0)
        Interrupted(String());
    return true;
}
