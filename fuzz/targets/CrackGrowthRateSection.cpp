#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "growth/GrowthCatalogue.h"
#include "records/CrackGrowthRate.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(CrackGrowthRateSection)
{
    // The program installs the growth models at start-up; the reader makes every part through them.
    static const bool installed = (InstallGrowthModels(), true);
    (void)installed;
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) { (void)CrackGrowthRate::ReadList(in); });
    return 0;
}
