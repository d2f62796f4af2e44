/*
 * Walks the input through a FileIterator into a new GrowthParams, so one input cannot affect the
 * next.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "records/GrowthParams.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(GrowthParamsSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) { GrowthParams params; params.Read(in); });
    return 0;
}
