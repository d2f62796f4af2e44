/*
 * Lists the steps of a punch file from an in-memory stream, treating NumValuesExc as an expected
 * outcome.
 */
#include "fuzz/FuzzTarget.h"

#include "base/FileIterator.h"
#include "base/List.h"
#include "femodel/FemResults.h"
#include "solvers/results/NastranPunchReader.h"

#include <sstream>

// The subcase list of a NASTRAN punch file.
ZORVA_FUZZ_TARGET(NastranPunchSteps)
{
    std::istringstream in(ZTools::Fuzz::Text(data, size));
    ZTools::List<ZTools::ResultsId> steps;
    // Gives the lister a list that already holds an entry.
    steps.Append(ZTools::ResultsId{0, -1});
    try {
        ZTools::ListNastranPunchSteps(in, steps, "fuzz.pch");
    } catch (const ZTools::FileIterator::NumValuesExc&) {
    }
    return 0;
}
