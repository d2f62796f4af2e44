#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "growth/step/CrackPropagationData.h"

using namespace ZTools;

// A front file as the fitting reads it from its path: a propagation file, a
// file of CRACK_FRONT blocks or plain point lines.
ZORVA_FUZZ_TARGET(CrackPropagationFile)
{
    const std::string path = ZTools::Fuzz::WriteInputFile(data, size, ".frt");
    try {
        CrackPropagationData fronts;
        (void)fronts.ReadFile(String(path.c_str()), 1);
    } catch (const FileIterator::NumValuesExc&) {
    }
    return 0;
}
