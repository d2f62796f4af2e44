#pragma once
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/String.h"
#include "solvers/ansys/AnsysFileIterator.h"

#include <fstream>
#include <memory>
#include <string>

namespace ZTools {

/// The open files of one pass over an ANSYS deck: the main deck and the files
/// it pulls in with /INPUT, each with its own line iterator. The top file's
/// current line is the deck's current line; an /INPUT line is never current:
/// advancing onto one opens its file at once, and a finished file gives way to
/// the line after its /INPUT line.
class AnsysFileStack {
public:
    /// A deck file that could not be opened, or an /INPUT that would nest too
    /// deep or include a file already open on the stack.
    class FileOpenError : public ExceptBase {
    public:
        FileOpenError(const String& name, const String& reason);
        String name;   ///< the file name as the caller or the deck gave it
    };

    /// Deepest nesting of open files (the main deck counts as one).
    static constexpr int MaxDepth = 32;

    AnsysFileStack();
    AnsysFileStack(const AnsysFileStack&) = delete;
    AnsysFileStack& operator=(const AnsysFileStack&) = delete;
    ~AnsysFileStack();

    /// Opens a file on top of the stack and makes its first line current. The
    /// name is tried as written, then beside the file on top of the stack,
    /// then with every '\' turned into '/'. Logs "Error reading file: %s" and
    /// throws FileOpenError (the stack unchanged) when none opens, when the
    /// stack is MaxDepth deep or when the file is already open on the stack.
    void PushFile(const String& name);
    /// Moves to the next line of the deck; nothing on an empty stack.
    void Advance();
    /// The same, passing over the lines led by a digit, a sign or a point on
    /// the way (the records of data blocks, which no command starts with):
    /// the next line current is another, or the first line of a file
    /// the records come to an end in.
    void AdvanceOverRecords();
    /// Has the next Advance return the current line again; nothing on an empty stack.
    void PushBack();
    /// Number of fields of the current line; 0 on an empty stack.
    int FieldCount();
    /// Drops the top file.
    void PopFile();

    /// True once the last line of the main deck has been passed.
    bool Empty() const { return iterators.Count() == 0; }
    /// Number of open files.
    int Depth() const { return iterators.Count(); }
    /// The top file's iterator; the stack must not be empty.
    AnsysFileIterator& Top();
    /// Field of the current line (throws FileIterator::NumValuesExc, naming
    /// the file and line, when the line has no such field).
    String& Field(int index) { return Top().Field(index); }
    /// Raw text of the current line.
    const char* Line() { return Top().Line(); }

private:
    struct Level;
    /// Opens the file and appends its level with the iterator before its first line.
    void Open(const String& name);
    /// Drops finished files and opens the files of /INPUT lines until the
    /// current line is an ordinary line or the stack is empty.
    void Settle();
    /// The file name of the current line when it is an /INPUT line with a name.
    bool IncludeName(String& name);

    List<std::unique_ptr<Level>> levels;
    List<AnsysFileIterator*> iterators;   // borrowed from levels, for quick access to the top
};

} // namespace ZTools
