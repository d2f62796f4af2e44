#pragma once
#include "base/Assert.h"
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/String.h"

#include <cstddef>
#include <cstring>
#include <fstream>
#include <istream>
#include <memory>
#include <string>

namespace ZTools {

/// Line and field reader under the program's text input. Reads a stream line
/// by line (LF, CR and CR LF end a line), skips lines without fields, splits
/// the current line into fields on first demand, and lets a reader push a line
/// back for the next reader. The stream is not owned and must outlive the iterator.
class FileIterator {
public:
    /// A reader asked for a field the current line does not have.
    class NumValuesExc : public ExceptBase {
    public:
        explicit NumValuesExc(const String& line)
            : ExceptBase(0, line, String::FormatUnbounded("a line lacks a field: %s", line.CStr())), line(line)
        {
        }
        /// The same, with the input's name (when not empty) and the line's
        /// number (from 1) in front, so the user can find the line.
        NumValuesExc(const String& line, const String& inputName, int lineNumber);
        /// The same for a line whose fields are there but do not hold what
        /// they must: the problem ("corner 3 given twice") is said in place
        /// of "a line lacks a field". A line number of 0 (unknown) and an
        /// empty line are left out, for a fault of the whole input.
        NumValuesExc(const String& line, const String& inputName, int lineNumber, const String& problem);
        String line;          ///< raw text of the line
        int lineNumber = 0;   ///< number of the line in its input; 0 when unknown
    };

    /// An iterator positioned before the first line; the name (as a rule the
    /// file's path) is only for error messages.
    explicit FileIterator(std::istream& stream, const String& name = String());
    FileIterator(const FileIterator&) = delete;
    FileIterator& operator=(const FileIterator&) = delete;
    virtual ~FileIterator();

    /// Makes the next line current: the most recently pushed-back line, else the
    /// next line of the stream that has a field.
    void Next();
    /// False only when the stream has ended and the current line is empty.
    bool More() const { return !(streamEnded && line[0] == '\0'); }
    /// Field index of the current line (negative counts from the end). A line
    /// without fields gets one empty field first. Throws NumValuesExc with the
    /// line's text when the line has no such field.
    String& Field(int index)
    {
        // Inline for a field of a line already split: readers ask for every
        // field of every line.
        if (fieldsReady) {
            const int count = fields.Count();
            const auto at = static_cast<unsigned>(index < 0 ? index + count : index);
            if (at < static_cast<unsigned>(count))
                return fields.begin()[at];
        }
        return SplitAndField(index);
    }
    /// Number of fields of the current line.
    int Peek();
    /// Pushes the current line back; the next Next makes it current again.
    void PushBackLine();
    /// Moves the stream back to its first byte, drops the pushed-back lines and
    /// stands before the first line again; false when the stream cannot be
    /// repositioned (the iterator then stands at the end of the input).
    bool Rewind();
    /// Moves forward, starting with the current line, to a line whose first
    /// field is the keyword; stops quietly at the end of the input.
    void SkipTo(const char* keyword);
    /// Passes over the stream's next lines while the first character of each
    /// that is no blank, tab or comma is a digit, a sign or a point (the
    /// records of a data block), as far as the read buffer holds them whole;
    /// the next Next reads the line after them, numbered as if each had been
    /// read. Nothing when lines are pushed back. For a pass that looks at the
    /// other lines only: they are found without copying the records.
    void SkipNumberLines();
    /// Copies up to `count` bytes of the stream, from the line after the
    /// current one on, into `text` without moving on; for a reader that cuts
    /// a long data block into parts to read them side by side. False, with
    /// `text` empty, when lines are pushed back or the stream cannot tell
    /// its place (a pipe): the lines are then read one by one.
    bool PeekAhead(std::string& text, std::size_t count);
    /// Moves on past the first `bytes` bytes PeekAhead gave, which are
    /// `lines` whole lines (their line ends included): the next Next reads the
    /// line after them, numbered as if each had been read.
    void SkipAhead(std::size_t bytes, int lines);
    /// Moves forward, starting with the current line, to a "VERSION:" line of
    /// at least two fields and reads its second field; false at the end of input.
    bool ReadVersion(double& value);
    /// The fields from index 1 on, joined with single blanks.
    String RestOfLine();
    /// The raw text of the current line, without its line end. Its buffer
    /// holds 16 readable bytes from any of its characters on, terminator
    /// included, for readers that move a field's bytes a block at a time.
    const char* Line() const { return line.get(); }
    /// Number of characters of Line() (its strlen, kept as the line is read).
    int LineLength() const
    {
        ZASSERT(static_cast<std::size_t>(lineLength) == std::strlen(line.get()));
        return lineLength;
    }
    /// Number (from 1) of the current line in the stream; 0 before the first line.
    int LineNumber() const { return lineNumber; }
    /// The name given at construction.
    const String& Name() const { return name; }

protected:
    /// Gives the fields of the current line text, in order, to AppendField
    /// (never to `fields` itself, which still holds the last line's strings
    /// for their storage): blank and tab separate, a run of them is one break,
    /// a 0xFF byte ends the line.
    virtual void SplitLine();
    /// Whether SplitLine finds a field in the current line. Next asks this of
    /// every line it reads, so that a line is split only when its fields are
    /// asked for; a class that overrides SplitLine overrides this to match
    /// (the test build checks the two agree on every split).
    virtual bool LineHasFields() const;
    /// Adds the first `length` characters of the text as the next field; for SplitLine.
    void AppendField(const char* text, std::size_t length);
    /// Makes the text the current line, as line `number` of the input; its
    /// fields are split again on demand. For readers that join or reshape lines.
    void ReplaceLine(const char* text, int number);
    /// Makes the next line current as it is, empty and blank lines included:
    /// the most recently pushed-back line, else the stream's next line (empty
    /// at the end). For readers whose lines are not blank-separated fields.
    void NextRawLine();
    /// Pushes a line of text back as if it had been read at the line number;
    /// the next Next or NextRawLine makes it current.
    void PushBackText(const String& text, int textLineNumber);

    /// The fields of the current line, filled by SplitLine.
    List<String> fields;

private:
    String& SplitAndField(int index);
    void ReadRawLine();
    void ReadRawLineSlowly();
    void Reserve(int needed);
    void StoreChar(int position, char c);
    void EnsureFields();
    bool CurrentLineHasFields();
    void ChooseLineTest();
    void KeepCurrentPushedBack();
    bool HasPushedBack() const { return currentPushedBack || pushedBack.Count() > 0; }

    std::istream& stream;
    /// The stream's state and buffer: a virtual base of it, whose place
    /// would otherwise be looked up in the stream for every line.
    std::ios& streamState;
    String name;
    std::unique_ptr<char[]> line;
    int lineCapacity;
    int lineLength = 0;
    List<String> pushedBack;
    /// The current line was pushed back after every line of pushedBack: the
    /// next line is the line buffer as it stands. A reader that looks one
    /// line ahead pushes back a line per record, and this spares the copy
    /// out and back; anything that changes the line buffer first moves it
    /// into pushedBack (KeepCurrentPushedBack).
    bool currentPushedBack = false;
    bool fieldsReady;
    bool streamEnded;
    int lineNumber;
    int streamLineNumber;
    List<int> pushedBackNumbers;
    /// Fields given to AppendField in the split under way.
    int fieldsSplit = 0;
    /// How Next tests a line for fields: with the base class's own rule
    /// inline, or with the virtual call; chosen at the first line read.
    enum class LineTest : unsigned char { Unknown, Inline, Virtual };
    LineTest lineTest = LineTest::Unknown;
};

/// The read buffer of a BufferedInputFile, a base of it so that it is made
/// before the stream and released after the stream has closed its file.
struct BufferedInputFileStorage {
    std::unique_ptr<char[]> bytes;
};

/// A file opened for reading with a read buffer of many lines: std::filebuf
/// reads 8 KB a system call, and on a deck read line by line the calls cost
/// about a sixth of the reading. Otherwise an std::ifstream like any other;
/// what a FileIterator has not taken stays in the stream, as with any buffer.
class BufferedInputFile : private BufferedInputFileStorage, public std::ifstream {
public:
    /// Bytes of the read buffer.
    static constexpr std::size_t BufferSize = std::size_t(1) << 17;

    /// A stream with no file open yet; open() opens one.
    BufferedInputFile();
    /// Opens the file as std::ifstream does (failbit set when it cannot).
    explicit BufferedInputFile(const char* path, std::ios_base::openmode mode = std::ios_base::in);
};

/// Splits at commas; blanks and tabs around a field are dropped, an empty field
/// between commas is an empty string, a blank-only line has no fields.
class FileIteratorCsv : public FileIterator {
public:
    using FileIterator::FileIterator;

protected:
    void SplitLine() override;
    bool LineHasFields() const override;
};

/// Splits at blanks, tabs and commas alike; a run of them is one break.
class FileIteratorCS : public FileIterator {
public:
    using FileIterator::FileIterator;

protected:
    void SplitLine() override;
    bool LineHasFields() const override;
};

} // namespace ZTools
