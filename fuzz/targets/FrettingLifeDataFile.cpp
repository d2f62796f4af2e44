#include "fuzz/FuzzTarget.h"

#include "growth/fretting/FrettingLifeData.h"

using namespace ZTools;

// A fretting life data file as the life-data import reads and fits it: any
// text is data (lenient numbers), so the reader never throws, and the fits
// must cope with whatever points it gave.
ZORVA_FUZZ_TARGET(FrettingLifeDataFile)
{
    const std::string path = ZTools::Fuzz::WriteInputFile(data, size, ".txt");
    FrettingLifeData lifeData;
    lifeData.ReadFile(path.c_str());
    lifeData.fitType = 2;
    lifeData.Fit();
    return 0;
}
