/*
 * Reads the fuzz input as TemplateParams through a line iterator, with new parameters for every
 * input.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "mesher/frontend/TemplateParams.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(TemplateParamsSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) { TemplateParams params; params.Read(in); });
    return 0;
}
