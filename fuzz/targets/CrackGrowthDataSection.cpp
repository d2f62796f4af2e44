/*
 * Fills a fresh CrackGrowthData through the free function ReadCrackGrowthDataSection; ReadSection
 * supplies the stream and absorbs declared errors.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "records/CrackGrowthData.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(CrackGrowthDataSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadSection(text, [](std::istream& in) { CrackGrowthData history; ReadCrackGrowthDataSection(history, in); });
    return 0;
}
