/*
 * Parses one text twice, for results and for subcase ids, with a new stream each time because the
 * first pass consumes its own.
 */
#include "fuzz/FuzzTarget.h"

#include "base/FileIterator.h"
#include "femodel/FemResults.h"
#include "solvers/results/NastranPunchReader.h"

#include <sstream>

// A NASTRAN punch or F06 file: every block read, then the subcase list.
ZORVA_FUZZ_TARGET(NastranPunchFile)
{
    const std::string text = ZTools::Fuzz::Text(data, size);
    try {
        std::istringstream in(text);
        ZTools::FemResults results;
        ZTools::ReadNastranPunch(in, results, "fuzz.pch");
    } catch (const ZTools::FileIterator::NumValuesExc&) {
    }
    // Runs even after the results read threw, since each try block handles its own NumValuesExc.
    try {
        std::istringstream in(text);
        ZTools::List<ZTools::ResultsId> subcases;
        ZTools::ListNastranPunchSubcases(in, subcases, "fuzz.pch");
    } catch (const ZTools::FileIterator::NumValuesExc&) {
    }
    return 0;
}
