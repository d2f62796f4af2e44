/*
 * Reads the same text as a one-table and as a 2D interpolation function, in separate ReadSection
 * calls so that each parser gets the whole input.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "base/InterpFunc.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(InterpTableText)
{
    const std::string text = Fuzz::Text(data, size);
    ReadSection(text, [](std::istream& in) {
        InterpFunc table;
        in >> table;
    });
    ReadSection(text, [](std::istream& in) {
        InterpFunc2D table;
        in >> table;
    });
    return 0;
}
