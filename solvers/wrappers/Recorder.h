#pragma once
#include "base/Dict.h"
#include "base/InterpFunc.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "base/Trivex.h"

#include <memory>
#include <ostream>

namespace ZCore {

/// A session log's stream buffer that holds the statement written last until
/// the operation that wrote it has ended, so that a refusal of that operation
/// can still turn the statement into a comment.
class HeldStatementBuffer {
public:
    virtual ~HeldStatementBuffer() = default;
    /// The operation that wrote the held statement returned without error:
    /// the statement stands, whatever is refused later.
    virtual void OperationSucceeded() = 0;
};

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

    /// Spans one core operation that records statements. When the outermost
    /// one ends without an exception in flight, a session log that holds its
    /// last statement back is told that the statement stands: an error shown
    /// after the operation returned (a later check, a later operation that
    /// refuses before it records) belongs to no statement it wrote.
    class Operation {
    public:
        explicit Operation(Recorder& recorder);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;

    private:
        Recorder& recorder;
        int exceptionsAtStart;
    };

    /// Level 0, no streams, empty command, lists and directory prefix.
    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    /// Starts a call: sets the command name and empties the argument lists.
    void Begin(const ZTools::String& name);
    /// A keyword or name; the empty text and a text that is no word of the
    /// command language are written between double quotes, a text already
    /// between single quotes as it is.
    void AddText(const ZTools::String& name, const ZTools::String& text);
    void AddInt(const ZTools::String& name, int value);
    /// Written "%.15g".
    void AddDouble(const ZTools::String& name, double value);
    void AddBool(const ZTools::String& name, bool value);
    /// Written "[%.15g,%.15g,%.15g]".
    void AddPoint(const ZTools::String& name, const ZTools::Trivex& point);
    /// A file name between single quotes, without its directory when that is
    /// the working-directory prefix.
    void AddString(const ZTools::String& name, const ZTools::String& fileName);
    void AddIntList(const ZTools::String& name, const ZTools::List<int>& values);
    void AddDoubleList(const ZTools::String& name, const ZTools::List<double>& values);
    /// A list of bare words; written as AddQuotedStringList when an item is
    /// empty or no word.
    void AddStringList(const ZTools::String& name, const ZTools::List<ZTools::String>& words);
    /// Texts as the user gave them: a list of bare words when every one is a
    /// word, else every text between double quotes, so that a text holding
    /// commas or blanks reads back as the one text it was.
    void AddTextList(const ZTools::String& name, const ZTools::List<ZTools::String>& texts);
    void AddBoolList(const ZTools::String& name, const ZTools::List<bool>& values);
    /// Double-quoted texts: on one line while short, else one per line
    /// joined by continuations.
    void AddQuotedStringList(const ZTools::String& name, const ZTools::List<ZTools::String>& items);
    /// File names between single quotes, each shortened as by AddString.
    void AddFileNameList(const ZTools::String& name, const ZTools::List<ZTools::String>& fileNames);
    /// Lists of bare words; every item between double quotes when an item is
    /// empty, no word or holds a ':'.
    void AddStringListList(const ZTools::String& name, const ZTools::List<ZTools::List<ZTools::String>>& lists);
    void AddIntListList(const ZTools::String& name, const ZTools::List<ZTools::List<int>>& lists);
    void AddDoubleListList(const ZTools::String& name, const ZTools::List<ZTools::List<double>>& lists);
    /// Points as bracketed triples; four or more take a line each.
    void AddPointList(const ZTools::String& name, const ZTools::List<ZTools::Trivex>& points);
    /// The curve's (x, y) points, and under the scale name its axis scales
    /// when either axis is logarithmic.
    void AddCurve(const ZTools::String& curveName, const ZTools::String& scaleName, const ZTools::InterpFunc& curve);
    /// A two-axis table: the column values, the row values, and one list per
    /// row of its values by (row, column) index (0 where none is stored).
    void AddTable(const ZTools::String& tableName, const ZTools::String& columnName, const ZTools::String& rowName,
                  const ZTools::List<double>& columns, const ZTools::List<double>& rows,
                  const ZTools::Dict<ZTools::Pair<int, int>, double>& values);
    /// Writes the call to the session log and, when attached, to the Python
    /// stream, each flushed. A call holding a value the command language
    /// cannot carry is written as the comment "# <name> not recorded" instead,
    /// with a warning.
    void Write();

    /// Takes over the session log (the shell has written its first line).
    void AttachSessionLog(std::unique_ptr<std::ostream> log);
    /// Takes over the Python re-run stream.
    void AttachPythonStream(std::unique_ptr<std::ostream> stream);
    /// Gives the streams back, closing nothing.
    std::unique_ptr<std::ostream> DetachSessionLog() { return std::move(sessionLog); }
    std::unique_ptr<std::ostream> DetachPythonStream() { return std::move(pythonStream); }
    /// Stores the prefix with which file names are shortened; returns true.
    bool SetWorkingDirectory(const ZTools::String& directory);
    /// The import and application lines that open a Python re-run file.
    void WritePythonHeader();
    /// The line end that closes a Python re-run file.
    void FinishPythonFile();

    /// The items of a list text ("[a,[b,c],d]" gives a, [b,c] and d); none
    /// for a text without its closing bracket.
    static ZTools::List<ZTools::String> SplitListText(const ZTools::String& text);

    /// Whether a session log is attached.
    bool HasSessionLog() const { return sessionLog != nullptr; }
    /// Whether a Python re-run stream is attached.
    bool HasPythonStream() const { return pythonStream != nullptr; }
    /// Number of arguments of the call being recorded.
    int ArgumentCount() const { return argumentNames.Count(); }

private:
    void Add(const ZTools::String& name, const ZTools::String& text, ValueType type);
    /// A file name as AddString writes it.
    ZTools::String QuotedFileName(const ZTools::String& fileName);
    /// Writes one value in its Python form: a Python literal of the same
    /// value, or None (with a warning) for a kind that has no Python form.
    void PythonValue(std::ostream& out, const ZTools::String& text, ValueType type) const;
    void WriteCall(std::ostream& out, bool python) const;

    /// Set when a value cannot be written so that it reads back as given.
    bool unrecordable = false;
    int indentLevel = 0;
    /// How many Operation scopes are open (operations call one another).
    int openOperations = 0;
    std::unique_ptr<std::ostream> sessionLog;
    ZTools::String commandName;
    ZTools::List<ZTools::String> argumentNames;
    ZTools::List<ZTools::String> argumentTexts;
    ZTools::List<ValueType> valueTypes;
    ZTools::String workingDirectory;
    std::unique_ptr<std::ostream> pythonStream;
};

} // namespace ZCore
