/*
 * Feeds the input through a FileIterator to a LoadStepMap that starts from its default state.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "records/LoadStepMap.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(LoadStepMapSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) { LoadStepMap map; map.Read(in); });
    return 0;
}
