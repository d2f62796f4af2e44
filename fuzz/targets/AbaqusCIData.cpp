/*
 * Streams the input into ReadAbaqusCIData and discards the names and values it collects. A
 * NumValuesExc ends the run normally, while other exceptions leave the target.
 */
#include "fuzz/FuzzTarget.h"

#include "base/FileIterator.h"
#include "base/List.h"
#include "solvers/results/ContourIntegralReaders.h"

#include <sstream>

// The contour-integral tables of a solver's printed output.
ZORVA_FUZZ_TARGET(AbaqusCIData)
{
    std::istringstream in(ZTools::Fuzz::Text(data, size));
    ZTools::List<ZTools::List<double>> values;
    try {
        ZTools::List<ZTools::String> names;
        ZTools::ReadAbaqusCIData(in, names, values, "fuzz.dat");
    } catch (const ZTools::FileIterator::NumValuesExc&) {
    }
    return 0;
}
