#include "fuzz/FuzzTarget.h"

#include "growth/loading/DataLines.h"
#include "records/LoadStepMap.h"

#include <sstream>

using namespace ZTools;

// A load factor file as the load factor file wizard reads it: lines, both
// delimiters, a few numbers of lines to ignore, the label line against a
// map of five steps (step 2 with sub-steps 1 to 4) and the factor rows.
ZORVA_FUZZ_TARGET(LoadFactorFile)
{
    std::istringstream in(Fuzz::Text(data, size));
    std::string buffer;
    const List<String> lines = DataLines::ReadDataLines(in, buffer);
    LoadStepMap map;
    map.EnsureSteps(5);
    map.AddSubStep(2, 1);
    map.AddSubStep(2, 4);
    for (int delimiter = 0; delimiter < 2; ++delimiter) {
        for (int ignore : {-1, 0, 2}) {
            const DataLines::Rows rows = DataLines::SplitLines(lines, delimiter, ignore);
            List<UPair<int>> steps;
            const bool labelled = rows.Count() > 0 && DataLines::ParseStepRow(rows[0], map, steps);
            const int columns = rows.Count() > 0 ? rows[0].Count() : 0;
            DataLines::FactorRows(rows, labelled ? 1 : 0, columns);
        }
    }
    return 0;
}
