/*
 * Calls the static node id reader on the input stream, without building a core, and ignores its
 * result.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "core/Z3DCore.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(ResidualNodeFile)
{
    const std::string text = Fuzz::Text(data, size);
    ReadSection(text, [](std::istream& in) { ZCore::Z3DCore::ReadResidualNodeIds(in); });
    return 0;
}
