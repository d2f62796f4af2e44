/*
 * Stores a log of model databases, one record per step, as a keyword section of text and reads it
 * back. Writing runs from the summary down to each item, with the record lines put together by the
 * Line builder. Reading mirrors it: the summary and its items step one shared FileIterator, so the
 * order of the lines is part of the format. The public reads hand the line-by-line work to a
 * ReadInPlace method through ReadAllOrNothing.
 */
#include "records/HistorySummary.h"

#include "base/NumberText.h"
#include "base/ReadAllOrNothing.h"

#include <ctime>

using ZTools::HouseFormat::Fail;
using ZTools::HouseFormat::Line;
using ZTools::HouseFormat::NextLine;
using ZTools::FileIterator;
using ZTools::String;

namespace ZTools {

namespace {

// The local time as ctime writes it, without the line end.
String CurrentLocalTime()
{
    const std::time_t now = std::time(nullptr);
    // ctime_r writes 26 bytes, line end and terminator included, so 32 are enough.
    char text[32] = "";
    if (ctime_r(&now, text) == nullptr)
        return String();
    String stamp(text);
    const int end = stamp.Find('\n');
    return end >= 0 ? stamp.Substring(0, end) : stamp;
}

// Steps to the item's next line and checks its keyword.
void NextItemLine(FileIterator& in, const char* keyword)
{
    NextLine<HistoryItem::FormatException>(in);
    if (in.Field(0) != keyword)
        Fail<HistoryItem::FormatException>(in);
}

} // namespace

HistoryItem::HistoryItem(int step, const String& file, int kind, double value)
    : step(step), fileName(file), dateTime(CurrentLocalTime()), kind(kind), value(value)
{
}

void HistoryItem::Write(std::ostream& out) const
{
    Line("STEP_NUM:").Add(step).WriteTo(out);
    Line("FILE_NAME:").Add(fileName).WriteTo(out);
    Line("DATE_TIME:").Add(dateTime).WriteTo(out);
    Line line("EXTENSION:");
    switch (kind) {
    case MEDIAN:
        line.Add("Median_Extension").AddReal(value);
        break;
    case CYCLES:
        line.Add("Cycles_Extension").AddReal(value);
        break;
    case USER:
        // A bare blank stands where the other kinds have their number; the reader asks for no
        // value after this word.
        line.Add("User_Extension").Append(" ");
        break;
    default:
        line.Add("No_Extension").Append(" ");
        break;
    }
    line.WriteTo(out);
}

void HistoryItem::Read(FileIterator& in)
{
    ZTools::ReadAllOrNothing(*this, [&in](HistoryItem& read) { read.ReadInPlace(in); });
}

void HistoryItem::ReadInPlace(FileIterator& in)
{
    NextItemLine(in, "STEP_NUM:");
    step = ZTools::LeadingInt(in.Field(1));
    NextItemLine(in, "FILE_NAME:");
    in.Field(1);   // the value is required
    fileName = in.RestOfLine();
    NextItemLine(in, "DATE_TIME:");
    in.Field(1);
    // The stamp itself holds blanks, as in "Thu Jan  1 00:00:00 1970", so a single field would cut
    // it short.
    dateTime = in.RestOfLine();
    NextItemLine(in, "EXTENSION:");
    const String word = in.Field(1);
    if (word == "Median_Extension" || word == "Cycles_Extension") {
        kind = word == "Median_Extension" ? MEDIAN : CYCLES;
        value = ZTools::LeadingDouble(in.Field(2));
    } else {
        // An unrecognised word reads as NONE instead of failing.
        kind = word == "User_Extension" ? USER : NONE;
        value = 0.0;
    }
}

void HistorySummary::Record(int step, const String& file, int kind, double value)
{
    // Looks at the last item alone: recording steps 1, 2, 2 leaves two items, the second with a
    // new time stamp, while 1, 2, 1 leaves three. The count is tested first because an empty list
    // has no last item.
    if (items.Count() > 0 && items[-1].step == step)
        items[-1] = HistoryItem(step, file, kind, value);
    else
        items.Append(HistoryItem(step, file, kind, value));
}

void HistorySummary::Write(std::ostream& out) const
{
    if (items.Count() == 0)
        return;
    HouseFormat::WriteLine(out, "HISTORY_SUMMARY");
    HouseFormat::WriteLine(out, "(");
    HouseFormat::WriteLine(out, "VERSION: 1");
    Line("NUM_STEPS:").Add(items.Count()).WriteTo(out);
    for (const HistoryItem& item : items)
        item.Write(out);
    HouseFormat::WriteLine(out, ")");
}

void HistorySummary::Read(std::istream& stream)
{
    ZTools::ReadAllOrNothing(*this, [&stream](HistorySummary& read) { read.ReadInPlace(stream); });
}

void HistorySummary::ReadInPlace(std::istream& stream)
{
    items.Clear();
    FileIterator in(stream);
    NextLine<FormatException>(in);
    // With the name line present, this extra step lands on "("; without it, the line already read
    // is the "(". Either way the next step reaches "VERSION:".
    if (in.Field(0) == "HISTORY_SUMMARY")
        NextLine<FormatException>(in);   // stands where "(" stands
    NextLine<FormatException>(in);
    if (in.Field(0) != "VERSION:")
        Fail<FormatException>(in);
    if (ZTools::LeadingDouble(in.Field(1)) != 1.0)
        Fail<VersionException>(in);
    NextLine<FormatException>(in);
    if (in.Field(0) != "NUM_STEPS:")
        Fail<FormatException>(in);
    // A count of zero or less reads no items, and the closing line must follow at once.
    const int count = ZTools::LeadingInt(in.Field(1));
    for (int i = 0; i < count; ++i) {
        items.AppendDefault();
        items[-1].Read(in);
    }
    NextLine<FormatException>(in);
    if (in.Field(0) != ")")
        Fail<FormatException>(in);
}

} // namespace ZTools
