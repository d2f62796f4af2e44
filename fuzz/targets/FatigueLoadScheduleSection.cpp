#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "growth/loading/FatigueLoadSchedule.h"

#include <sstream>

using namespace ZTools;
using namespace ZTools::Fuzz;

// The schedule's section form as the growth parameters read it, and the same
// bytes as its lines form, one list entry per line.
ZORVA_FUZZ_TARGET(FatigueLoadScheduleSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) { FatigueLoadSchedule schedule; schedule.Read(in); });
    ReadSection(text, [](std::istream& in) {
        List<String> lines;
        std::string line;
        while (std::getline(in, line))
            lines.Append(String(line.c_str()));
        FatigueLoadSchedule schedule;
        schedule.ReadLines(lines);
    });
    return 0;
}
