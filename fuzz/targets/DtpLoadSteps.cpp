#include "fuzz/FuzzTarget.h"

#include "base/FileIterator.h"
#include "base/List.h"
#include "femodel/FemResults.h"
#include "solvers/results/DtpResultsReader.h"

#include <fstream>
#include <string>

// The load-step list of a neutral results file on disk, with an include file beside it.
ZORVA_FUZZ_TARGET(DtpLoadSteps)
{
    const std::string path = ZTools::Fuzz::WriteInputFile(data, size, ".dtp");
    {
        std::ofstream include(ZTools::Fuzz::InputDirectory() + "/steps2.dtp");
        include << "LOADSTEP 4\nSUBSTEP 2\nDISPLACEMENT\n1 0 0 0\n";
    }
    ZTools::List<ZTools::ResultsId> steps;
    steps.Append(ZTools::ResultsId{0, -1});
    try {
        ZTools::ListDtpLoadSteps(path.c_str(), steps);
    } catch (const ZTools::DtpFileStack::FileOpenError&) {
    } catch (const ZTools::FileIterator::NumValuesExc&) {
    }
    return 0;
}
