/*
 * Reads the fuzz input as a SifCompParams record, line by line, into an object made afresh inside
 * the callback.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "records/SifCompParams.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(SifCompParamsSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) { SifCompParams params; params.Read(in); });
    return 0;
}
