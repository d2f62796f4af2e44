/*
 * Runs two readers over the same bytes, ReadAbaqusFil for the results and ListAbaqusFilSteps for
 * the steps, and discards what they fill.
 */
#include "fuzz/FuzzTarget.h"

#include "base/FileIterator.h"
#include "base/List.h"
#include "femodel/FemResults.h"
#include "solvers/results/AbaqusFilReader.h"

#include <sstream>

// An ABAQUS ASCII results file: read whole, then its step list.
ZORVA_FUZZ_TARGET(AbaqusFil)
{
    const std::string text = ZTools::Fuzz::Text(data, size);
    try {
        std::istringstream in(text);
        ZTools::FemResults results;
        ZTools::ReadAbaqusFil(in, results, "fuzz.fil");
    } catch (const ZTools::FileIterator::NumValuesExc&) {
    }
    // A separate try and a fresh stream let the step listing start from the first byte even when
    // the full read threw.
    try {
        std::istringstream in(text);
        ZTools::List<ZTools::ResultsId> steps;
        ZTools::ListAbaqusFilSteps(in, steps, "fuzz.fil");
    } catch (const ZTools::FileIterator::NumValuesExc&) {
    }
    return 0;
}
