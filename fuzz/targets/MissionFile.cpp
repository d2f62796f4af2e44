#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadSchedule.h"
#include "records/LoadStepMap.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

// A mission file read both ways the program reads one: into a schedule of
// load-step pairs (its outside steps added to a load-step map) and into the
// load-pair schedule.
ZORVA_FUZZ_TARGET(MissionFile)
{
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) {
        LoadStepMap map;
        (void)FatigueLoadSchedule::ReadMission(in, map);
    });
    ReadSection(text, [](std::istream& in) {
        LoadSchedule schedule;
        schedule.ReadMission(in, "mission.txt");
    });
    return 0;
}
