#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "records/CrackGrowthRate.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(CrackGrowthRateSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) { (void)CrackGrowthRate::ReadList(in); });
    return 0;
}
