#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "records/FatigueLoadScheduleBase.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(FatigueLoadScheduleSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) { FatigueLoadScheduleBase schedule; schedule.Read(in); });
    return 0;
}
