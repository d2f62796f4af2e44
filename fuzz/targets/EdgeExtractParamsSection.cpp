/*
 * Turns the input bytes into text and reads them through ReadSection into an EdgeExtractParams
 * built for that read.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "records/EdgeExtractParams.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(EdgeExtractParamsSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadSection(text, [](std::istream& in) { EdgeExtractParams params; params.Read(in); });
    return 0;
}
