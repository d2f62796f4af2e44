/*
 * Reads the input into an empty list of region numbers; format and version exceptions are caught
 * in the callback, so a refused section ends the run normally.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "core/NoCrackRegions.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(NoCrackRegionsSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadSection(text, [](std::istream& in) {
        List<int> regions;
        try {
            ZCore::ReadNoCrackRegions(regions, in);
        } catch (const ZCore::NCRFormatException&) {
        } catch (const ZCore::NCRVersionException&) {
        }
    });
    return 0;
}
