#include "fuzz/FuzzTarget.h"

#include "growth/step/StepSifFiles.h"

using namespace ZTools;

// A step SIF file as the SIF history opens it, under each of its three
// extensions: the reader answers false for what it refuses and never throws.
ZORVA_FUZZ_TARGET(StepSifFile)
{
    for (const char* extension : {".cgp", ".sif", ".osif"}) {
        const std::string path = ZTools::Fuzz::WriteInputFile(data, size, extension);
        CrackGrowthData history;
        (void)ReadStepSifFiles(path.c_str(), history);
    }
    return 0;
}
