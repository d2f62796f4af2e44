/*
 * Reads the fuzz input as a SifPath through a line iterator, into a path made per call.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "records/SifPath.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(SifPathSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) { SifPath path; path.ReadFrom(in); });
    return 0;
}
