#pragma once
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/String.h"
#include "records/HouseFormat.h"
#include "records/LoadStepList.h"

#include <ostream>

namespace ZTools {

/// The lines of an event block as the event readers see them, over either of
/// the two forms of a schedule: the section form in a file and the lines form
/// of the command language. One grammar, two sources.
class EventLineReader {
public:
    virtual ~EventLineReader() = default;

    /// Steps to the next line; false when the input has ended.
    virtual bool Next() = 0;
    /// Makes the current line come again with the next Next.
    virtual void PushBack() = 0;
    /// Number of fields of the current line (0 at the end of the input).
    virtual int Count() = 0;
    /// Field i of the current line; empty when the line has no such field.
    virtual ZTools::String Field(int i) = 0;
    /// The current line is exactly the text (the section form ignores indentation).
    virtual bool IsExactly(const char* text) = 0;
    /// Reads a load-step list from the lines after the current one, leaving
    /// the reader on the last line used.
    virtual void ReadList(LoadStepList& list) = 0;
    /// Sets the place of the current line on an error.
    virtual void Locate(HouseFormat::SectionError& error) = 0;
    /// True for the lines form.
    virtual bool IsLinesForm() const = 0;

    /// The fields from `from` on, joined with one blank.
    ZTools::String Joined(int from);
    /// The fields of the current line.
    ZTools::List<ZTools::String> Fields();
    /// Field i, throwing FileIterator::NumValuesExc in the section form when
    /// the line has no such field.
    virtual ZTools::String FieldOrThrow(int i) { return Field(i); }
    /// Field 0 is the keyword.
    bool Is(const char* keyword) { return Count() > 0 && Field(0) == keyword; }

    /// Throws Error placed at the current line, saying what was wrong.
    template <class Error>
    [[noreturn]] void Fail(const char* reason)
    {
        Error error;
        Locate(error);
        if (IsLinesForm())
            error.LocateText(error.lineNumber, error.lineText);
        error.Explain(reason);
        throw error;
    }
    /// Containers open around the current line; the readers bound it so that
    /// a hostile file cannot exhaust the stack.
    int depth = 0;

    /// Throws Error unless the current line holds at least `values` values after its keyword.
    template <class Error>
    void Need(int values)
    {
        if (Count() < values + 1)
            Fail<Error>("too few values on the line");
    }
};

/// The section form: a file read through a line iterator.
class SectionLineReader : public EventLineReader {
public:
    explicit SectionLineReader(ZTools::FileIterator& in) : in(in) {}

    bool Next() override;
    void PushBack() override { in.PushBackLine(); }
    int Count() override;
    ZTools::String Field(int i) override;
    bool IsExactly(const char* text) override;
    ZTools::String FieldOrThrow(int i) override { return in.Field(i); }
    void ReadList(LoadStepList& list) override;
    void Locate(HouseFormat::SectionError& error) override { error.LocateAt(in); }
    bool IsLinesForm() const override { return false; }

    ZTools::FileIterator& in;
};

/// The lines form: a list of lines, each split at single blanks; `cursor` is
/// the index of the current line.
class TextLineReader : public EventLineReader {
public:
    TextLineReader(const ZTools::List<ZTools::String>& lines, int cursor);

    bool Next() override;
    void PushBack() override;
    int Count() override { return fields.Count(); }
    ZTools::String Field(int i) override;
    bool IsExactly(const char* text) override;
    void ReadList(LoadStepList& list) override;
    void Locate(HouseFormat::SectionError& error) override;
    bool IsLinesForm() const override { return true; }

    const ZTools::List<ZTools::String>& lines;
    int cursor;

private:
    void SplitCurrent();

    ZTools::List<ZTools::String> fields;
};

/// Where the event writers put their lines: a stream (section form) or a list
/// of lines without indentation (lines form). Reals are written with 15
/// significant digits in both, so that a saved or recorded schedule keeps its
/// values.
class EventLineWriter {
public:
    virtual ~EventLineWriter() = default;

    /// Writes one line behind the indentation (the lines form drops it).
    virtual void Line(const ZTools::String& indent, const ZTools::String& text) = 0;
    /// True for the section form.
    virtual bool IsSectionForm() const = 0;

    /// The lines of a load-step list, each behind the indentation.
    void List(const ZTools::String& indent, const LoadStepList& list);
    /// A list keyword: the section form ends it with a blank.
    ZTools::String ListKeyword(const char* keyword) const;
    /// A real with 15 significant digits, independent of the locale.
    static ZTools::String Real(double value);
};

/// Writes the section form to a stream.
class StreamLineWriter : public EventLineWriter {
public:
    explicit StreamLineWriter(std::ostream& out) : out(out) {}

    void Line(const ZTools::String& indent, const ZTools::String& text) override;
    bool IsSectionForm() const override { return true; }

    std::ostream& out;
};

/// Appends the lines form to a list.
class TextLineWriter : public EventLineWriter {
public:
    explicit TextLineWriter(ZTools::List<ZTools::String>& lines) : lines(lines) {}

    void Line(const ZTools::String& indent, const ZTools::String& text) override;
    bool IsSectionForm() const override { return false; }

    ZTools::List<ZTools::String>& lines;
};

} // namespace ZTools
