/*
 * Reads the input into a fresh CubicBezSurf through ReadLines; the result of Read is deliberately
 * ignored.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "geometry/CubicBezSurf.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(BezSurfBlock)
{
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) { CubicBezSurf surface; (void)surface.Read(in); });
    return 0;
}
