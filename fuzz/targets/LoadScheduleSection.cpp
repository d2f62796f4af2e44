/*
 * Reads the input through a FileIterator into a LoadSchedule made inside the callback, so each
 * read starts without earlier entries.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "growth/loading/LoadSchedule.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(LoadScheduleSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) {
        LoadSchedule schedule;
        schedule.Read(in);
    });
    return 0;
}
