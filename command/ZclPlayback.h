#pragma once
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/String.h"
#include "command/ZclCommand.h"
#include "command/ZclCommandTable.h"
#include "command/ZclParamDesc.h"
#include "command/ZclParser.h"

#include <istream>
#include <memory>
#include <ostream>

namespace ZCore {
class Z3DCore;
}

/// The playback engine of the command language: reads a script statement by
/// statement, finds each command in the command table, binds its parameters,
/// writes it to the playback log, executes and resets it. Every error ends
/// the process: a framed report on standard error and in the log, the status
/// file through the core, and exit code 3 (parameters), 4 (syntax, unknown
/// command) or 5 (a failing command).
class ZclPlayback {
public:
    /// Scripts may nest this deep (the outermost one included).
    static constexpr int MaxNesting = 32;

    /// What a failing statement throws instead of ending the process while
    /// the playing engine's exitOnError is off: the exit code the batch run
    /// would end with and the lines of the error frame.
    struct PlaybackFailed {
        int code = 0;
        ZTools::List<ZTools::String> lines;
    };

    /// Plays with the creator's command table, log and core.
    ZclPlayback(ZclCommandTable& commands, std::ostream& log, ZCore::Z3DCore& core);
    ~ZclPlayback();

    /// The engine that is playing, for the include command.
    static std::unique_ptr<ZclPlayback>& Current();

    /// Plays the stream to its end and returns true; errors end the process.
    /// The script's name (a path) keeps a script from playing inside itself.
    bool Run(std::istream& in, const ZTools::String& scriptName = ZTools::String());
    /// Runs one command call from the parser's statement; returns true.
    bool Dispatch(const ZTools::String& name, ZclParser& parser);
    /// Number of scripts being played (the include nesting).
    int Depth() const { return parsers.Count(); }

    /// A batch run ends the process on the first failing statement; a
    /// playback inside the window turns this off, so that the failure ends
    /// the playback (PlaybackFailed) and the user keeps the session.
    bool exitOnError = true;

    /// A block between two lines of "=", to standard error and to the log
    /// when it is open.
    static void PrintErrorFrame(const ZTools::List<ZTools::String>& lines, std::ostream& log);
    /// A parse error: the message lines, then the script lines read so far.
    static void PrintParseError(const ZTools::List<ZTools::String>& messageLines,
                                const ZTools::List<ZTools::String>& context, std::ostream& log);
    /// The frame to standard error and the engine's log.
    void ReportError(const ZTools::List<ZTools::String>& lines);
    /// The frame to standard error and the playing engine's log; without an
    /// engine to standard error alone.
    static void ReportErrorToCurrent(const ZTools::List<ZTools::String>& lines);
    /// Has the core write the status file, then ends the process with the
    /// code; throws PlaybackFailed instead (no status file) while the current
    /// engine does not exit on errors.
    [[noreturn]] void ErrorExit(int code, const ZTools::List<ZTools::String>& lines);
    /// Ends the run as a failed include: the frame "IncludeFile Error: " with
    /// the reason line, status 2 in the status file, exit code 1 (or
    /// PlaybackFailed, as ErrorExit).
    [[noreturn]] void IncludeFailed(const ZTools::String& reason);
    /// Throws PlaybackFailed when the current engine does not exit on errors;
    /// returns otherwise.
    static void ThrowIfNotExiting(int code, const ZTools::List<ZTools::String>& lines);
    /// Whether a stream is a log to write to: a file stream only when open.
    static bool IsOpen(const std::ostream& log);
    /// The lines of an error with the place of the statement being played
    /// after them: "    in <script>, line <n>: <statement>", then for each
    /// script that includes it "    included from <script>, line <n>".
    /// Lines that hold the place already, and errors outside a named script's
    /// statement, are returned as they are.
    static ZTools::List<ZTools::String> Placed(const ZTools::List<ZTools::String>& lines);

    /// A name the command does not declare.
    struct InvalidParameter : ZTools::ExceptBase {
        InvalidParameter(const ZTools::String& command, const ZTools::String& parameter);
        ZTools::String command;
        ZTools::String parameter;
    };

    /// A value written in another type than the declared one.
    struct InvalidParameterType : ZTools::ExceptBase {
        InvalidParameterType(const ZTools::String& command, const ZTools::String& parameter,
                             const ZTools::String& given, const ZTools::String& expected);
        ZTools::String command;
        ZTools::String parameter;
        ZTools::String given;
        ZTools::String expected;
    };

    /// Required parameters the call leaves out, in declaration order.
    struct MissingRequiredParameters : ZTools::ExceptBase {
        MissingRequiredParameters(const ZTools::String& command, const ZTools::List<ZTools::String>& missing);
        ZTools::String command;
        ZTools::List<ZTools::String> missing;
    };

    /// Matches the written names and types against the declarations, taking
    /// the quotes off where the declaration wants the bare text; may rewrite
    /// texts and types in place. Throws the three errors above, and
    /// ZclParamRefused for a parameter written twice or a word its
    /// parameter does not take.
    static void BindParams(const ZTools::String& command, const ZTools::List<ZTools::String>& names,
                           ZTools::List<ZclValueType>& types, ZTools::List<ZTools::String>& texts,
                           const ZclCommand& block);
    /// Writes every declared member: the written value converted by its
    /// storage kind, or the default; the command keeps the written names.
    static void ApplyDefaults(const ZTools::List<ZTools::String>& names, const ZTools::List<ZTools::String>& texts,
                              ZclCommand& block);
    /// The text with its backslash escapes decoded (storage kind 0).
    static ZTools::String DecodeEscapes(const ZTools::String& text);
    /// The name of a value type in messages; the nameless list-of-list types
    /// get a name of their own.
    static ZTools::String TypeName(ZclValueType type);

private:
    /// The frame of a failing command's exception, its cause (when given) on
    /// a line of its own beneath the message, then exit code 5.
    [[noreturn]] void CommandFailed(const ZTools::String& text, const ZTools::String& cause = ZTools::String());
    /// Ends the playback of an interrupted run (a signal, or a Cancel that
    /// stopped the solver, whose command line `stopped` is) as a failed
    /// statement: "interrupted" and the statement, exit code 5.
    [[noreturn]] void Interrupted(const ZTools::String& stopped);

    ZclCommandTable& commands;
    std::ostream& log;
    ZCore::Z3DCore& core;
    ZTools::List<std::unique_ptr<ZclParser>> parsers;
    /// The canonical paths of the named scripts being played, by depth.
    ZTools::List<ZTools::String> playing;
    /// The same scripts as they were named (for messages).
    ZTools::List<ZTools::String> names;
};
