// The core's fretting operations.
// Their work is not part of this build yet: each throws until it is built.
#include "core/Z3DCore.h"

#include "solvers/wrappers/CoreExceptions.h"

namespace ZCore {

void Z3DCore::FretModelImport(int, const ZTools::String&, const ZTools::List<ZTools::String>&,
    const ZTools::List<ZTools::Pair<int, int>>&, const ZTools::List<ZTools::String>&, int)
{
    ThrowNotAvailable("FretModelImport");
}

void Z3DCore::FretNucleationCycles(int&, const ZTools::FrettingParams&, int, const ZTools::String&, bool,
    const ZTools::InterpFunc&, const ZTools::String&, const ZTools::Pair<int, int>&, const ZTools::Pair<int, int>&)
{
    ThrowNotAvailable("FretNucleationCycles");
}

void Z3DCore::FretNucleationDataImport(const ZTools::String&, int, int)
{
    ThrowNotAvailable("FretNucleationDataImport");
}

} // namespace ZCore
