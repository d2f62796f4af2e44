// The core's growth, fatigue, model and geometry writers.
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

void Z3DCore::WriteMeshModel(int, const ZTools::String&)
{
    ThrowNotAvailable("WriteMeshModel");
}

void Z3DCore::WriteCrackGeometry(const ZTools::String&)
{
    ThrowNotAvailable("WriteCrackGeometry");
}

void Z3DCore::WriteKDerivData(const ZTools::String&)
{
    ThrowNotAvailable("WriteKDerivData");
}

void Z3DCore::WriteStdTempData(const ZTools::String&)
{
    ThrowNotAvailable("WriteStdTempData");
}

} // namespace ZCore
