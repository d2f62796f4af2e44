/*
 * Reads the input into a fresh CrackFrontIds from a raw stream; ReadSection absorbs the declared
 * errors.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "records/CrackFrontIds.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(CrackFrontIdsSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadSection(text, [](std::istream& in) { CrackFrontIds ids; ids.ReadCrackFrontIdsSection(in); });
    return 0;
}
