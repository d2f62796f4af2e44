/*
 * Reads the input into a fresh CrackFaceNodes from a raw stream; ReadSection absorbs the readers'
 * declared errors.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "records/CrackFaceNodes.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(CrackFaceNodesSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadSection(text, [](std::istream& in) { CrackFaceNodes nodes; nodes.ReadCrackFaceNodesSection(in); });
    return 0;
}
