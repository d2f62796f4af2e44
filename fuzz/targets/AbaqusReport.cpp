/*
 * Passes the input as a stream to ReadAbaqusReport and drops the results; only a NumValuesExc is
 * absorbed as a normal outcome.
 */
#include "fuzz/FuzzTarget.h"

#include "base/FileIterator.h"
#include "femodel/FemResults.h"
#include "solvers/results/AbaqusReportReader.h"

#include <sstream>

// An ABAQUS field-output report.
ZORVA_FUZZ_TARGET(AbaqusReport)
{
    std::istringstream in(ZTools::Fuzz::Text(data, size));
    ZTools::FemResults results;
    try {
        ZTools::ReadAbaqusReport(in, results, 1, "fuzz.rpt");
    } catch (const ZTools::FileIterator::NumValuesExc&) {
    }
    return 0;
}
