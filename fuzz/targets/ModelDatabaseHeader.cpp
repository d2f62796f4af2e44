/*
 * Reads the input as a database header, then cuts the mesh suffix on a copy of its file name,
 * whatever the read returned.
 */
#include "fuzz/FuzzTarget.h"

#include "gui/commands/ModelDatabaseHeader.h"

#include <sstream>

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(ModelDatabaseHeader)
{
    std::istringstream stream(Fuzz::Text(data, size));
    ModelDatabaseHeader header;
    ReadModelDatabaseHeader(stream, "fuzz", header);
    String mesh = header.meshFile;
    CutFullMeshSuffix(mesh);
    return 0;
}
