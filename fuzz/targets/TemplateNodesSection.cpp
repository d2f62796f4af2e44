/*
 * Tries one text as two records: TemplateNodes through a line iterator, then TemplateNodeCoords
 * through a stream, each into its own object.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "records/TemplateNodes.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(TemplateNodesSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) { TemplateNodes nodes; nodes.Read(in); });
    ReadSection(text, [](std::istream& in) { TemplateNodeCoords coords; coords.Read(in); });
    return 0;
}
