/*
 * Gives the event readers one view of the current line and its fields over two sources, a file
 * iterator and a list of strings, and gives the writers the two matching outputs. Next, PushBack
 * and ReadList move the current line; Count, Field and IsExactly answer for where it stands. The
 * list-based reader keeps its split fields in step by splitting again after each of those moves.
 */
#include "growth/loading/EventLines.h"

#include "base/NumberText.h"

namespace ZTools {

namespace {

constexpr int kScheduleDigits = 15;

} // namespace

String EventLineReader::Joined(int from)
{
    String text;
    for (int i = from; i < Count(); ++i) {
        if (i > from)
            text = text + " ";
        text = text + Field(i);
    }
    return text;
}

ZTools::List<String> EventLineReader::Fields()
{
    ZTools::List<String> values;
    for (int i = 0; i < Count(); ++i)
        values.Append(Field(i));
    return values;
}

bool SectionLineReader::Next()
{
    in.Next();
    return in.More();
}

int SectionLineReader::Count()
{
    return in.More() ? in.Peek() : 0;
}

String SectionLineReader::Field(int i)
{
    // Count is 0 once the input has ended, so the iterator is not asked for a field there.
    return i < Count() ? in.Field(i) : String();
}

bool SectionLineReader::IsExactly(const char* text)
{
    return Count() == 1 && in.Field(0) == text;
}

void SectionLineReader::ReadList(LoadStepList& list)
{
    try {
        list.Read(in);
    } catch (LoadStepList::FormatError& error) {
        // An item of too few values is refused without a place: it is the
        // line the iterator stands on.
        if (error.lineNumber == 0)
            error.LocateAt(in);
        throw;
    }
}

TextLineReader::TextLineReader(const ZTools::List<String>& lines, int cursor) : lines(lines), cursor(cursor)
{
    SplitCurrent();
}

void TextLineReader::SplitCurrent()
{
    // Clearing first leaves a cursor of -1, or one past the last line, with zero fields.
    fields.Clear();
    if (cursor >= 0 && cursor < lines.Count())
        fields = lines[cursor].Split(' ');
}

bool TextLineReader::Next()
{
    // The cursor stops at lines.Count(), so after repeated calls at the end one PushBack still
    // returns to the last line.
    if (cursor < lines.Count())
        ++cursor;
    SplitCurrent();
    return cursor < lines.Count();
}

void TextLineReader::PushBack()
{
    --cursor;
    SplitCurrent();
}

String TextLineReader::Field(int i)
{
    return i >= 0 && i < fields.Count() ? fields[i] : String();
}

bool TextLineReader::IsExactly(const char* text)
{
    return cursor >= 0 && cursor < lines.Count() && lines[cursor] == text;
}

void TextLineReader::ReadList(LoadStepList& list)
{
    int index = cursor + 1;
    list.ReadLines(lines, index);
    cursor = index;
    SplitCurrent();
}

void TextLineReader::Locate(HouseFormat::SectionError& error)
{
    error.Locate(String(), cursor + 1);
    if (cursor >= 0 && cursor < lines.Count())
        error.lineText = lines[cursor];
}

void EventLineWriter::List(const String& indent, const LoadStepList& list)
{
    const ZTools::List<String> text = list.FormatLines();
    for (const String& line : text)
        Line(indent, line);
}

String EventLineWriter::ListKeyword(const char* keyword) const
{
    return IsSectionForm() ? String(keyword) + " " : String(keyword);
}

String EventLineWriter::Real(double value)
{
    return GeneralText(value, kScheduleDigits);
}

void StreamLineWriter::Line(const String& indent, const String& text)
{
    out << indent.CStr() << text.CStr() << '\n';
}

void TextLineWriter::Line(const String&, const String& text)
{
    lines.Append(text);
}

} // namespace ZTools
