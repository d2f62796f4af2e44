/*
 * Reads the input into a fresh LoadStepList; a FormatError is caught inside the callback, so a
 * malformed list is an expected outcome.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "records/LoadStepList.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(LoadStepListSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) {
        LoadStepList list;
        try {
            list.Read(in);
        } catch (const LoadStepList::FormatError&) {
        }
    });
    return 0;
}
