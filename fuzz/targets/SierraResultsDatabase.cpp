#include "fuzz/FuzzTarget.h"

#include "solvers/wrappers/SierraWrapper.h"

// A Sierra input file searched for the results database it names.
ZORVA_FUZZ_TARGET(SierraResultsDatabase)
{
    const std::string path = ZTools::Fuzz::WriteInputFile(data, size, ".i");
    ZCore::SierraWrapper wrapper;
    wrapper.ResultsDatabaseName(path.c_str());
    return 0;
}
