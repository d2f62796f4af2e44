#include "fuzz/FuzzTarget.h"

#include "core/Z3DCore.h"
#include "solvers/wrappers/CoreExceptions.h"

using namespace ZTools;

// A model database opened as the batch command opens it: the sections, then
// the cracked mesh it names, which is absent here, so that every path ends in
// one of the open's own errors.
ZORVA_FUZZ_TARGET(ZdbOpen)
{
    const std::string path = Fuzz::WriteInputFile(data, size, ".zdb");
    const std::string mesh = Fuzz::InputDirectory() + "/absent_mesh.inp";
    ZCore::Z3DCore core;
    try {
        core.OpenZdbModel(path.c_str(), "", List<String>(), mesh.c_str(), "", "");
    } catch (const ZCore::ExceptionBase&) {
        // Every fault of the database ends in one of the core's errors.
    }
    return 0;
}
