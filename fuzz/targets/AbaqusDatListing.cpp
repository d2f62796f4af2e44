#include "fuzz/FuzzTarget.h"

#include "base/FileIterator.h"
#include "solvers/wrappers/AbaqusWrapper.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <sstream>
#include <string>

// The listing of an ABAQUS job, scanned for its error and completion lines.
ZORVA_FUZZ_TARGET(AbaqusDatListing)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        ZCore::AbaqusWrapper::CheckDatListing(in, "job.dat");
    } catch (const ZCore::ExceptionBase&) {
    } catch (const ZTools::FileIterator::NumValuesExc&) {
    }
    return 0;
}
