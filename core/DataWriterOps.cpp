// The core's growth, fatigue, model and geometry writers.
// Their work is not part of this build yet: each throws until it is built.
#include "core/Z3DCore.h"

#include "solvers/wrappers/CoreExceptions.h"

namespace ZCore {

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
