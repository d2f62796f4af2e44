/*
 * Streams the input into ReadAnsysCIData, which takes integer nodes where the Abaqus target passes
 * names. The output is discarded and a NumValuesExc ends the run normally.
 */
#include "fuzz/FuzzTarget.h"

#include "base/FileIterator.h"
#include "base/List.h"
#include "solvers/results/ContourIntegralReaders.h"

#include <sstream>

// The contour-integral tables of a solver's printed output.
ZORVA_FUZZ_TARGET(AnsysCIData)
{
    std::istringstream in(ZTools::Fuzz::Text(data, size));
    ZTools::List<ZTools::List<double>> values;
    try {
        ZTools::List<int> nodes;
        ZTools::ReadAnsysCIData(in, nodes, values, "fuzz.out");
    } catch (const ZTools::FileIterator::NumValuesExc&) {
    }
    return 0;
}
