#pragma once
#include "base/List.h"
#include "base/String.h"

#include <memory>
#include <ostream>

namespace ZCore {

/// Writes each recording operation of the core as one command-language call
/// to the session log and, when a Python re-run file is attached, as a call on
/// the re-run script's application object. The core owns exactly one.
class Recorder {
public:
    /// How an argument's text is written in the Python form; never written
    /// out itself.
    enum ValueType {
        Word = 0,
        DoubleQuoted = 1,
        SingleQuoted = 2,
        Number = 3,
        Bool = 4,
        WordList = 5,
        DoubleQuotedList = 6,
        SingleQuotedList = 7,
        NumberList = 8,
        BoolList = 9,
        WordListList = 10,
        NumberListList = 12,
    };

    /// Level 0, no streams, empty command, lists and directory prefix.
    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    /// Whether a session log is attached.
    bool HasSessionLog() const { return sessionLog != nullptr; }
    /// Whether a Python re-run stream is attached.
    bool HasPythonStream() const { return pythonStream != nullptr; }
    /// Number of arguments of the call being recorded.
    int ArgumentCount() const { return argumentNames.Count(); }

private:
    int indentLevel = 0;
    std::unique_ptr<std::ostream> sessionLog;
    ZTools::String commandName;
    ZTools::List<ZTools::String> argumentNames;
    ZTools::List<ZTools::String> argumentTexts;
    ZTools::List<ValueType> valueTypes;
    ZTools::String workingDirectory;
    std::unique_ptr<std::ostream> pythonStream;
};

} // namespace ZCore
