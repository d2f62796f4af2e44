#include "fuzz/FuzzTarget.h"

#include "base/FileIterator.h"
#include "femodel/FemResults.h"
#include "solvers/results/AnsysListingReader.h"

#include <sstream>

// An ANSYS result listing read both ways: nodal tables, and the element
// stress lists of the solver's printed output.
ZORVA_FUZZ_TARGET(AnsysListing)
{
    const std::string text = ZTools::Fuzz::Text(data, size);
    for (bool perElement : {false, true}) {
        try {
            std::istringstream in(text);
            ZTools::FemResults results;
            if (perElement)
                ZTools::ReadAnsysResults(in, results, "fuzz.lis");
            else
                ZTools::ReadAnsysListing(in, results, "fuzz.lis");
        } catch (const ZTools::FileIterator::NumValuesExc&) {
        }
    }
    return 0;
}
