// The core's model open operations.
// Their work is not part of this build yet: each throws until it is built.
#include "core/Z3DCore.h"

#include "solvers/wrappers/CoreExceptions.h"

namespace ZCore {

void Z3DCore::OpenMeshModel(int, const ZTools::String&, const ZTools::String&, const ZTools::List<ZTools::String>&,
    const ZTools::List<int>&, const ZTools::String&, bool, ZTools::FemModel*, ZTools::FemModel*, bool, bool, int)
{
    ThrowNotAvailable("OpenMeshModel");
}

void Z3DCore::OpenMeshMemModel(std::unique_ptr<ZTools::FemModel>, const ZTools::String&, int, const ZTools::List<int>&)
{
    ThrowNotAvailable("OpenMeshMemModel");
}

} // namespace ZCore
