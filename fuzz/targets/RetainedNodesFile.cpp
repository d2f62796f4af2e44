/*
 * Reads the input from memory into an empty RetainedFileContent; an exception from the reader is
 * not caught here.
 */
#include "fuzz/FuzzTarget.h"

#include "gui/dialogs/model/RetainedFile.h"

#include <sstream>

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(RetainedNodesFile)
{
    std::istringstream stream(Fuzz::Text(data, size));
    RetainedFileContent content;
    ReadRetainedFile(stream, "fuzz", content);
    return 0;
}
