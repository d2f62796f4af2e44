/*
 * Reads the input as a growth history and drops the result, after a one-time installation of the
 * models and schedule.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/rates/GrowthCatalogue.h"
#include "records/GrowthHistoryFile.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(GrowthHistoryFile)
{
    // A static local is initialised once, so both installers run at the first input only.
    static const bool installed = (InstallGrowthModels(), InstallLoadSchedule(), true);
    (void)installed;
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) { (void)ReadGrowthHistory(in); });
    return 0;
}
