#include "fuzz/FuzzTarget.h"

#include "base/String.h"
#include "records/LoadStepList.h"

using namespace ZTools;

// The lines form of a load-step list, as the command language passes it.
ZORVA_FUZZ_TARGET(LoadStepListLines)
{
    const String text(Fuzz::Text(data, size).c_str());
    const List<String> lines = text.Split('\n');
    LoadStepList list;
    int index = 0;
    try {
        list.ReadLines(lines, index);
    } catch (const LoadStepList::FormatError&) {
    }
    return 0;
}
