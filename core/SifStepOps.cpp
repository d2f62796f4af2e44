// The SIF computation of a crack step and the growth-step computation.
// Their work is not part of this build yet: each throws until it is built.
#include "core/Z3DCore.h"

#include "solvers/wrappers/CoreExceptions.h"

namespace ZCore {

void Z3DCore::ComputeSifs(ZTools::FemModel&, const ZTools::FemResults&, ZTools::SifCompParams&)
{
    ThrowNotAvailable("ComputeSifs");
}

int Z3DCore::ComputeGrowthStep(ZTools::FemModel&, const ZTools::FemResults&, ZTools::SifCompParams&,
                               ZTools::GrowthParams&, ZTools::GrowthVariables&, int)
{
    ThrowNotAvailable("ComputeGrowthStep");
}

} // namespace ZCore
