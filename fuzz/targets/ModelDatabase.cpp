#include "fuzz/FuzzTarget.h"

#include "core/Z3DCore.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <sstream>

using namespace ZTools;

// The sections of a model database read into a fresh core, as an open does
// before it reads the meshes the database names.
ZORVA_FUZZ_TARGET(ModelDatabase)
{
    std::istringstream in(Fuzz::Text(data, size));
    ZCore::Z3DCore core;
    try {
        core.ReadZdbSections(in, "fuzz.zdb");
    } catch (const ZCore::ExceptionBase&) {
        // Every fault of the database ends in one of the core's errors.
    }
    return 0;
}
