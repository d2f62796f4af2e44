/*
 * Reads the fuzz input as StdTemplateData straight from a stream, not through a line iterator, and
 * keeps nothing afterwards.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "records/StdTemplateData.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(StdTemplateDataSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadSection(text, [](std::istream& in) { StdTemplateData templateData; templateData.Read(in); });
    return 0;
}
