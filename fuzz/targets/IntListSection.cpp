/*
 * Parses the input through a FileIterator into a list of 32-bit integers that is empty before the
 * read.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "records/IntList.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(IntListSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) { List<std::int32_t> list; IntList::Read(list, in); });
    return 0;
}
