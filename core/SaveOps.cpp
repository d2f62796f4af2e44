// The core's model save and model database open.
// Their work is not part of this build yet: each throws until it is built.
#include "core/Z3DCore.h"

#include "solvers/wrappers/CoreExceptions.h"

namespace ZCore {

void Z3DCore::SaveZdbModel(const ZTools::String&, const ZTools::String&, const ZTools::String&, const ZTools::String&,
    int, ZTools::List<Z3DCore::AnalysisFlags>)
{
    ThrowNotAvailable("SaveZdbModel");
}

void Z3DCore::SaveMeshModel(const ZTools::String&, int, ZTools::List<Z3DCore::AnalysisFlags>)
{
    ThrowNotAvailable("SaveMeshModel");
}

void Z3DCore::SaveGrowthParams(const ZTools::String&)
{
    ThrowNotAvailable("SaveGrowthParams");
}

void Z3DCore::OpenZdbModel(const ZTools::String&, const ZTools::String&, const ZTools::List<ZTools::String>&,
    const ZTools::String&, const ZTools::String&, const ZTools::String&)
{
    ThrowNotAvailable("OpenZdbModel");
}

} // namespace ZCore
