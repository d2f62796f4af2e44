#include "fuzz/FuzzTarget.h"

#include "solvers/wrappers/AnsysWrapper.h"

#include <sstream>

// An ANSYS listing scanned for the markers of a failed run.
ZORVA_FUZZ_TARGET(AnsysListingFailures)
{
    std::istringstream listing(ZTools::Fuzz::Text(data, size));
    ZCore::AnsysWrapper::ListingReportsFailure(listing);
    return 0;
}
