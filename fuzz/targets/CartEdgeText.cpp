/*
 * Reads the input into a fresh CartEdge through ReadLines, which absorbs the readers' declared
 * errors.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "mesher/solid/CartEdge.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(CartEdgeText)
{
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) { Msh3D::CartEdge side; side.Read(in); });
    return 0;
}
