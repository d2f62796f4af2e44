#pragma once
#include "base/ExceptBase.h"
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/String.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace ZTools {

/// Line reader of one file of an ABAQUS input deck. Splits at commas with
/// double quotes protecting commas, joins a keyword line ending in a comma
/// with its continuation lines, hides comment lines ("**") while remembering
/// the last one, and shifts indented keyword lines left.
class AbaqusFileIterator : public FileIteratorCsv {
public:
    /// An iterator before the first line of the stream, which must outlive it;
    /// the name is for error messages.
    AbaqusFileIterator(std::istream& stream, const String& name);

    /// Reads the next line of the stream, with its continuation lines when it
    /// is a keyword line ending in a comma.
    void ReadJoinedLine();
    /// Makes the next line current: the last pushed-back line, else the next
    /// line of the stream that is not a comment.
    void NextLine();
    /// Goes back to the start of the file and makes its first line that is not
    /// a comment current; pushed-back lines are dropped.
    void Rewind();
    /// Pushes the current line back; NextLine returns it again (last in, first out).
    void PushBack();
    /// Passes over the stream's next lines that are data records, as
    /// FileIterator::SkipNumberLines does, when no line is pushed back; for a
    /// pass that looks at keyword lines only.
    void SkipRecordLines();
    /// Whether the file is at its end with no current line.
    bool AtEnd() const { return !More(); }
    /// Whether the current line has a field (Peek() > 0), found without splitting it.
    bool HasFields() const { return LineHasFields(); }
    /// The fields of the current line where they stand in its text, for data
    /// lines read by the million: the start of each field (its first byte that
    /// is no blank or tab; the comma or line end after an empty field) goes
    /// into `starts`, so that a number read from there stops at the field's
    /// end. Returns the number of fields, as Peek does; -1, with `starts`
    /// empty, for a line with a double quote, whose fields only Field gives.
    int FieldStarts(std::vector<const char*>& starts) const;
    /// FileIterator::PeekAhead, when no line is pushed back here either.
    bool PeekAhead(std::string& text, std::size_t count);

    /// Raw text of the most recent comment line ("" before any).
    String lastComment;

protected:
    void SplitLine() override;
    bool LineHasFields() const override;

private:
    /// Whether the current line holds a double quote.
    bool HasQuote() const;
    /// SplitLine of a line with a double quote.
    void SplitQuotedLine();
    /// When the line is a keyword line indented by blanks, drops the blanks.
    void ShiftKeywordLine();
    /// Whether the line begins with "**" after its leading blanks.
    bool IsCommentLine() const;

    List<String> pushedBackLines;
    List<int> pushedBackNumbers;
};

/// The open files of one ABAQUS deck: the deck first, then the files that
/// *INCLUDE lines opened, the file being read on top.
class AbaqusFileStack {
public:
    /// A file could not be opened (or is not a regular file, or is already open).
    class FileOpenError : public ExceptBase {
    public:
        explicit FileOpenError(const String& fileName);
        String fileName;
    };

    /// Deepest nesting of files; an *INCLUDE beyond it fails like a missing file.
    static constexpr int MaxDepth = 32;

    AbaqusFileStack() = default;
    AbaqusFileStack(const AbaqusFileStack&) = delete;
    AbaqusFileStack& operator=(const AbaqusFileStack&) = delete;
    ~AbaqusFileStack();

    /// Opens the file (as named, then beside the deck, then with '\' read as
    /// '/') and makes its first line current. Logs and throws FileOpenError.
    void Push(const String& fileName);
    /// Moves to the next line of the deck, across the ends of included files;
    /// a line "*INCLUDE, INPUT=name" is replaced by the lines of that file.
    /// Throws FileOpenError (naming the deck) when the included file cannot be opened.
    void Advance();
    /// Advance after passing over the data records that follow the current
    /// line in its file (SkipRecordLines), for a pass that looks at keyword
    /// lines only; the line numbers stay those Advance would give.
    void AdvanceOverRecords();
    /// PeekAhead of the file being read (false with no open file): the
    /// bytes of that file after the current line, where a long data block
    /// is read in parts side by side.
    bool PeekAhead(std::string& text, std::size_t count);
    /// SkipAhead of the file being read, over bytes PeekAhead gave.
    void SkipAhead(std::size_t bytes, int lines);
    /// The next Advance makes the current line current again; nothing without an open file.
    void PushBack();
    /// Number of fields of the current line; 0 with no open file.
    int FieldCount();
    /// Whether the whole deck has been read.
    bool AtEnd() const;
    /// Whether the current line has a field, found without splitting it; false with no open file.
    bool HasFields() const;
    /// Whether the current line's first field begins with '*' (a keyword or
    /// a comment); found without splitting the line.
    bool AtKeywordField() const;
    /// Whether the current line is an *INCLUDE that Advance expands when it
    /// comes back from PushBack.
    bool IsExpandableInclude();

    /// Field of the current line (trimmed); throws FileIterator::NumValuesExc.
    String& Field(int index);
    /// Raw text of the current line ("" with no open file).
    const char* Line() const;
    /// Name of the file being read ("" with no open file).
    String FileName() const;
    /// Number (from 1) of the current line in its file.
    int LineNumber() const;
    /// The iterator of the file being read; a file must be open.
    AbaqusFileIterator& Top();
    /// Number of open files.
    int Depth() const { return iterators.Count(); }

private:
    /// Opens path when it is a regular file not open yet; null otherwise.
    std::unique_ptr<std::ifstream> TryOpen(const String& path, String& canonical) const;
    /// Drops the top file.
    void Pop();
    /// The file name an *INCLUDE line names ("" when none).
    String IncludeName();

    List<String> fileNames;
    List<String> canonicalNames;
    List<std::unique_ptr<std::ifstream>> streams;
    List<std::unique_ptr<AbaqusFileIterator>> iterators;
};

/// The fields of the current data line of a deck as texts where they stand:
/// a line without quotes is cut in place, any other split into Field's
/// strings. Valid until the input moves on. Kept from line to line, it
/// reuses its storage.
class AbaqusLineFields {
public:
    /// Cuts the current line of the input, which must have an open file.
    void Cut(AbaqusFileStack& input);
    /// Cuts a line given as text as Cut cuts a current line of that text:
    /// `length` bytes, a NUL after them and 16 readable bytes from any of
    /// them on. False, with no fields, for a line with a double quote.
    bool CutText(const char* line, int length);
    /// Number of fields, as FieldCount gives it.
    int Count() const { return count; }
    /// The text of field index (0 <= index < Count()) from its first byte on;
    /// a number read from it ends with the field.
    const char* Text(int index) const
    {
        ZASSERT(index >= 0 && index < count);
        return starts[static_cast<std::size_t>(index)];
    }
    /// Whether field index is empty. A field cut in place starts at its comma
    /// or the line end when it is empty; a field string never begins with either.
    bool IsEmpty(int index) const
    {
        const char c = Text(index)[0];
        return c == ',' || c == '\0' || c == '\n' || c == '\r' || c == '\xff';
    }
    /// Whether the line has a second field and its last is empty (it ends in a comma).
    bool EndsWithComma() const { return count > 1 && IsEmpty(count - 1); }

private:
    std::vector<const char*> starts;
    int count = 0;
};

} // namespace ZTools
