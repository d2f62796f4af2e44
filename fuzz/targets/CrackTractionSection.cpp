/*
 * Reads the input into a fresh CrackTractionList from a raw stream; ReadSection absorbs the
 * declared errors.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "records/CrackTraction.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(CrackTractionSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadSection(text, [](std::istream& in) { CrackTractionList tractions; tractions.Read(in); });
    return 0;
}
