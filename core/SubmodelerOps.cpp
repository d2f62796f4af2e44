// The core's the submodeler.
// Their work is not part of this build yet: each throws until it is built.
#include "core/Z3DCore.h"

#include "solvers/wrappers/CoreExceptions.h"

namespace ZCore {

void Z3DCore::Submodeler(const ZTools::List<Z3DCore::SubmodelerFlags>&, int, const ZTools::String&,
    const ZTools::String&, const ZTools::String&, const ZTools::String&, const ZTools::List<ZTools::FileName>&,
    const ZTools::List<ZTools::String>&, const ZTools::List<ZTools::List<double>>&, SubmodelSelector*,
    std::unique_ptr<ZTools::FemModel>)
{
    ThrowNotAvailable("Submodeler");
}

} // namespace ZCore
