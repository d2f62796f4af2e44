/*
 * Puts the input on disk as a .dtp file, reads results and steps from it, then lists the steps
 * into the same list, which still holds whatever the first read left there.
 */
#include "fuzz/FuzzTarget.h"

#include "base/FileIterator.h"
#include "femodel/FemResults.h"
#include "solvers/results/DtpResultsReader.h"

#include <fstream>
#include <string>

// A neutral results file read from disk, with an include file beside it.
ZORVA_FUZZ_TARGET(DtpResultsFile)
{
    const std::string path = ZTools::Fuzz::WriteInputFile(data, size, ".dtp");
    {
        // The inner scope closes the stream, so the include text is flushed before a reader can
        // open it.
        std::ofstream include(ZTools::Fuzz::InputDirectory() + "/step2.dtp");
        include << "LOADSTEP 2\nDISPLACEMENT\n1 2 2 2\nTEMPERATURE\nREF LOADSTEP 1\n";
    }
    ZTools::FemResults results;
    ZTools::List<ZTools::ResultsId> steps;
    try {
        ZTools::ReadDtpResultsAndSteps(results, steps, path.c_str());
    } catch (const ZTools::DtpFileStack::FileOpenError&) {
    } catch (const ZTools::FileIterator::NumValuesExc&) {
    }
    // A separate try block, so the steps are listed even when the full read threw.
    try {
        ZTools::ListDtpSteps(steps, path.c_str());
    } catch (const ZTools::DtpFileStack::FileOpenError&) {
    } catch (const ZTools::FileIterator::NumValuesExc&) {
    }
    return 0;
}
