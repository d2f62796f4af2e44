#include "growth/loading/MissionFile.h"

#include "base/NumberText.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "records/LoadStepMap.h"

namespace ZTools {

namespace {

// Data lines count their fields from 1: a name, the scale, the temperature
// multiplier, the load step and, on step lines, the stress file.
constexpr int kLoadStepFields = 4;
constexpr int kStepFields = 5;
// Pairs name their load steps by number and every service step up to the
// largest is numbered, so a mistyped huge number would fill memory instead
// of being reported.
constexpr int kMaxLoadStep = 100000;

MissionLine DataLine(FileIterator& in)
{
    MissionLine line;
    line.scale = LeadingDouble(in.Field(1));
    line.tempMult = LeadingDouble(in.Field(2));
    line.step = LeadingInt(in.Field(3));
    return line;
}

// The stress file name loses one pair of enclosing quotes.
String WithoutQuotes(const String& name)
{
    if (name.IsEmpty() || (name[0] != '"' && name[0] != '\''))
        return name;
    if (name.Length() < 2)
        return String();
    return name.Substring(1, name.Length() - 1);
}

LoadStepList OneStepList(int step, const MissionLine& line)
{
    LoadStepList list;
    list.items.Append(LoadStepList::LoadStepItem(step, LoadStepList::SUB_NONE, line.scale, line.tempMult, 0.0));
    return list;
}

// Builds one non-proportional cycle per pair; outside steps go into the
// load-step map, one per event and step line.
class ScheduleMissionReader : public MissionReader {
public:
    explicit ScheduleMissionReader(LoadStepMap& map) : map(map) {}

    List<std::unique_ptr<NonPropCyclic>> events;

protected:
    void PairFirst(const MissionLine& line) override
    {
        events.Append(std::make_unique<NonPropCyclic>());
        events[-1]->kmax = OneStepList(line.step, line);
    }
    void PairSecond(const MissionLine& line) override { events[-1]->kmin = OneStepList(line.step, line); }
    void ResidualStep(const MissionLine& line) override
    {
        for (std::unique_ptr<NonPropCyclic>& event : events)
            event->staticCases = OneStepList(AddOutsideStep(line), line);
    }
    void HcfStep(const MissionLine& line) override
    {
        for (std::unique_ptr<NonPropCyclic>& event : events)
            event->missionSteps = OneStepList(AddOutsideStep(line), line);
    }
    [[noreturn]] void Fail(const FileIterator& in, const char* reason) override
    {
        FatigueLoadSchedule::FormatError error;
        error.LocateAt(in);
        error.Explain(reason);
        throw error;
    }

private:
    int AddOutsideStep(const MissionLine& line)
    {
        return map.AddCftLoadStep(0, line.stressFile, line.stressFile, line.step, -1, false, -1);
    }

    LoadStepMap& map;
};

} // namespace

std::unique_ptr<FatigueLoadSchedule> FatigueLoadSchedule::ReadMission(FileIterator& in, LoadStepMap& map)
{
    // The steps go into a copy of the map, which replaces it only when the
    // whole mission was read.
    LoadStepMap extended = map;
    ScheduleMissionReader reader(extended);
    reader.ReadMission(in);
    auto schedule = std::make_unique<FatigueLoadSchedule>();
    for (std::unique_ptr<NonPropCyclic>& event : reader.events)
        schedule->AddEvent(std::move(event));
    map = extended;
    return schedule;
}

bool MissionReader::NextLine(FileIterator& in)
{
    do {
        in.Next();
    } while (in.More() && in.Field(0)[0] == '!');
    return in.More();
}

bool MissionReader::IsEnd(FileIterator& in, const char* word)
{
    return in.Peek() >= 2 && in.Field(0) == "*END" && in.Field(1) == word;
}

void MissionReader::ReadMission(FileIterator& in)
{
    if (!NextLine(in) || in.Field(0) != "*MISSION")
        Fail(in, "a mission file begins with *MISSION");
    for (;;) {
        if (!NextLine(in))
            Fail(in, "the file ends before *END MISSION");
        const String keyword = in.Field(0);
        if (IsEnd(in, "MISSION"))
            return;
        if (keyword == "STRESS_FILE_TYPE" || keyword == "FEA_INPUT_FILE")
            continue;
        if (keyword == "*LOADSTEPS")
            ReadLoadSteps(in);
        else if (keyword == "*RESIDUAL")
            ReadOutsidePart(in, "RESIDUAL", false);
        else if (keyword == "*HCF")
            ReadOutsidePart(in, "HCF", true);
        else
            Fail(in, "not a line of a mission");
    }
}

void MissionReader::ReadLoadSteps(FileIterator& in)
{
    // Lines pair up within one part: the first, third, ... open a pair.
    bool opensPair = true;
    for (;;) {
        if (!NextLine(in))
            Fail(in, "the file ends inside a *LOADSTEPS part");
        if (IsEnd(in, "LOADSTEPS"))
            return;
        if (in.Peek() < kLoadStepFields)
            Fail(in, "a load-step line needs 4 fields");
        const MissionLine line = DataLine(in);
        if (line.step > kMaxLoadStep)
            Fail(in, "a load step number above 100000");
        // Load steps count from 1; a number below would name no step (and a
        // pair keeps the number less one).
        if (line.step < 1)
            Fail(in, "a load step number below 1");
        if (opensPair)
            PairFirst(line);
        else
            PairSecond(line);
        opensPair = !opensPair;
    }
}

void MissionReader::ReadOutsidePart(FileIterator& in, const char* word, bool highCycle)
{
    for (;;) {
        if (!NextLine(in))
            Fail(in, "the file ends inside a part");
        if (IsEnd(in, word))
            return;
        const String keyword = in.Field(0);
        if (keyword == "*STEPS")
            ReadSteps(in, highCycle);
        else if (highCycle && keyword == "HCF_UIF_FILE")
            in.Field(1);
        else
            Fail(in, "not a line of this part");
    }
}

void MissionReader::ReadSteps(FileIterator& in, bool highCycle)
{
    for (;;) {
        if (!NextLine(in))
            Fail(in, "the file ends inside a *STEPS block");
        if (IsEnd(in, "STEPS"))
            return;
        if (in.Peek() < kStepFields)
            Fail(in, "a step line needs 5 fields");
        MissionLine line = DataLine(in);
        line.stressFile = WithoutQuotes(in.Field(4));
        if (highCycle)
            HcfStep(line);
        else
            ResidualStep(line);
    }
}

} // namespace ZTools
