// The core's growth and fatigue writers.
// Their work is not part of this build yet: each throws until it is built.
#include "core/Z3DCore.h"

#include "solvers/wrappers/CoreExceptions.h"

namespace ZCore {

void Z3DCore::WriteCrackData(const ZTools::String&)
{
    ThrowNotAvailable("WriteCrackData");
}

void Z3DCore::WriteFatigueData(const ZTools::String&, const ZTools::List<Z3DCore::WriteFatigueFlags>&, int, int, int,
    const ZTools::GrowthParams&, const ZTools::SifPathParams&)
{
    ThrowNotAvailable("WriteFatigueData");
}

void Z3DCore::WriteGrowthData(
    const ZTools::String&, int, int, int, const ZTools::List<Z3DCore::WriteGrowthFlags>&, const ZTools::GrowthParams&)
{
    ThrowNotAvailable("WriteGrowthData");
}

void Z3DCore::WriteGrowthParams(const ZTools::String&, int, int, const ZTools::List<Z3DCore::WriteSifFlags>&)
{
    ThrowNotAvailable("WriteGrowthParams");
}

void Z3DCore::WriteGrowthRateFile(const ZTools::String&, int)
{
    ThrowNotAvailable("WriteGrowthRateFile");
}

} // namespace ZCore
