/*
 * Passes the input as a FileIterator to GrowthVariables::Read, on an object that starts from its
 * defaults each time.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "records/GrowthVariables.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(GrowthVariablesSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) { GrowthVariables variables; variables.Read(in); });
    return 0;
}
