// The FATIGUE_LOAD_SCHEDULE section and the lines form of a whole schedule.
#include "growth/loading/FatigueLoadSchedule.h"

#include "base/NumberText.h"
#include "growth/loading/LoadEventKinds.h"

namespace ZTools {

namespace {

constexpr int kNewestScheduleVersion = 2;

// Runs an event reader, reporting its format errors and those of its
// load-step lists as the schedule's own, at the same place.
template <class Read>
void ReadAsSchedule(Read&& read)
{
    try {
        read();
    } catch (const LoadEvent::FormatError& error) {
        FatigueLoadSchedule::FormatError scheduleError;
        scheduleError.TakePlace(error);
        throw scheduleError;
    } catch (const LoadStepList::FormatError& error) {
        FatigueLoadSchedule::FormatError scheduleError;
        scheduleError.TakePlace(error);
        throw scheduleError;
    }
}

template <class Error>
[[noreturn]] void FailSection(const FileIterator& in, const char* reason)
{
    Error error;
    error.LocateAt(in);
    error.Explain(reason);
    throw error;
}

template <class Error>
[[noreturn]] void FailLine(const List<String>& lines, int index, const char* reason)
{
    Error error;
    error.LocateText(index + 1, index < lines.Count() ? lines[index] : String());
    error.Explain(reason);
    throw error;
}

} // namespace

void FatigueLoadSchedule::Read(FileIterator& in)
{
    in.Next();
    if (!in.More() || in.Field(0) != "FATIGUE_LOAD_SCHEDULE")
        FailSection<FormatError>(in, "expected FATIGUE_LOAD_SCHEDULE");
    in.Next();   // "("
    in.Next();
    if (!in.More() || in.Field(0) != "VERSION:")
        FailSection<FormatError>(in, "expected VERSION:");
    const int version = LeadingInt(in.Field(1));
    if (version > kNewestScheduleVersion)
        FailSection<VersionError>(in, "a schedule version newer than this program reads");
    // A section without events, as a schedule without an event tree writes
    // it, holds an empty schedule.
    in.Next();
    if (in.More() && in.Peek() == 1 && in.Field(0) == ")")
        return;
    in.PushBackLine();
    // The events are read into a copy of the root, which replaces the root
    // only when the whole section was read.
    std::unique_ptr<LoadEvent> read = root->Clone();
    ReadAsSchedule([&] { read->Read(in, version); });
    in.Next();
    if (!in.More() || in.Peek() != 1 || in.Field(0) != ")")
        FailSection<FormatError>(in, "expected the closing line \")\" of the section");
    root = std::move(read);
}

void FatigueLoadSchedule::Write(std::ostream& out, const String& prefix) const
{
    out << prefix.CStr() << "FATIGUE_LOAD_SCHEDULE\n";
    out << prefix.CStr() << "(\n";
    out << prefix.CStr() << String::Format("    VERSION: %d\n", kNewestScheduleVersion).CStr();
    root->Write(out, prefix + "    ");
    out << prefix.CStr() << ")\n";
}

void FatigueLoadSchedule::ReadLines(const List<String>& lines)
{
    const List<String> fields = lines.Count() > 0 ? lines[0].Split(' ') : List<String>();
    if (fields.Count() < 2 || fields[0] != "VERSION:")
        FailLine<FormatError>(lines, 0, "expected VERSION: with a number");
    const int version = LeadingInt(fields[1]);
    if (version > kNewestScheduleVersion)
        FailLine<VersionError>(lines, 0, "a schedule version newer than this program reads");
    std::unique_ptr<LoadEvent> read = root->Clone();
    int cursor = 0;
    ReadAsSchedule([&] { read->ReadLines(cursor, lines, version); });
    root = std::move(read);
}

List<String> FatigueLoadSchedule::FormatText() const
{
    List<String> lines;
    lines.Append(String::Format("VERSION: %d", kNewestScheduleVersion));
    root->FormatText(lines);
    return lines;
}

} // namespace ZTools
