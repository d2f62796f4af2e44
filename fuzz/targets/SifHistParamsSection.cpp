/*
 * Gives the same whole text to two stream parsers in turn, SifHistParams and then SifPathParams,
 * with no object shared between them.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "growth/step/SifHistParams.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(SifHistParamsSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadSection(text, [](std::istream& in) { SifHistParams params; params.Read(in); });
    ReadSection(text, [](std::istream& in) { SifPathParams params; params.Read(in); });
    return 0;
}
