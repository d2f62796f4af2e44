/*
 * Reads the fuzz input as a Units record, line by line, starting from a default-constructed
 * object.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "records/Units.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(UnitsSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) { Units units; units.Read(in); });
    return 0;
}
