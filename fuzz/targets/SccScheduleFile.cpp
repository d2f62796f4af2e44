#include "fuzz/FuzzTarget.h"

#include "growth/loading/FatigueLoadSchedule.h"
#include "gui/dialogs/loads/SccSchedule.h"
#include "records/LoadStepMap.h"

#include <sstream>

using namespace ZTools;

// A stress-corrosion schedule file as the simple schedule wizard reads it:
// its lines between the dash markers, split at blanks or commas, the twelve
// columns in file order and in a shuffled order, against a map whose last
// step waits for the next outside step; a row too short is refused as the
// import does, any other row becomes a hold with its outside step.
ZORVA_FUZZ_TARGET(SccScheduleFile)
{
    std::istringstream in(Fuzz::Text(data, size));
    const List<String> lines = ReadTextLines(in, String("fuzz"));
    List<int> inOrder;
    List<int> shuffled;
    for (int k = 0; k < SCC_COLUMN_COUNT; ++k) {
        inOrder.Append(k);
        shuffled.Append((k * 5 + 3) % SCC_COLUMN_COUNT);
    }
    for (int delimiter = 0; delimiter < 2; ++delimiter) {
        const TextRows raw = ParseTextRows(lines, delimiter, String("-"), String("-"), String("-999"));
        for (const List<int>* columns : {&inOrder, &shuffled}) {
            if (SccShortRow(raw, *columns) >= 0)
                continue;
            LoadStepMap map;
            map.EnsureSteps(2);
            map.SetPending(2);
            BuildSccSchedule(PickTextColumns(raw, *columns), 4, map)->IsComplete();
        }
    }
    return 0;
}
