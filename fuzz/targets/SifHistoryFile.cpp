/*
 * Runs the SIF history reader over the input's lines and discards the result.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/rates/GrowthCatalogue.h"
#include "gui/dialogs/life/SifHistoryFile.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(SifHistoryFile)
{
    // The static initialiser runs both installs once per process, before the first read.
    static const bool installed = (InstallGrowthModels(), InstallLoadSchedule(), true);
    (void)installed;
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) { (void)ReadSifHistory(in); });
    return 0;
}
