// The core's parameter setting operations.
// Their work is not part of this build yet: each throws until it is built.
#include "core/Z3DCore.h"

#include "solvers/wrappers/CoreExceptions.h"

namespace ZCore {

void Z3DCore::SetDisplayUnits(const ZTools::Units&)
{
    ThrowNotAvailable("SetDisplayUnits");
}

void Z3DCore::SetFemUnits(const ZTools::Units&)
{
    ThrowNotAvailable("SetFemUnits");
}

void Z3DCore::SetUnits(const ZTools::Units&)
{
    ThrowNotAvailable("SetUnits");
}

void Z3DCore::SetEdgeParameters(double, bool, double, int, const ZTools::List<ZTools::Trivex>&,
    const ZTools::List<bool>&, const ZTools::List<double>&)
{
    ThrowNotAvailable("SetEdgeParameters");
}

void Z3DCore::SetGrowthParams(const ZTools::GrowthParams&, const ZTools::GrowthVariables&, const ZTools::String&)
{
    ThrowNotAvailable("SetGrowthParams");
}

void Z3DCore::SetLoadSchedule(const ZTools::String&)
{
    ThrowNotAvailable("SetLoadSchedule");
}

void Z3DCore::SetMeshingParameters(const Msh3D::MeshParams&)
{
    ThrowNotAvailable("SetMeshingParameters");
}

void Z3DCore::SetStatusFile(const ZTools::String&)
{
    ThrowNotAvailable("SetStatusFile");
}

void Z3DCore::SetTemplateParams(const ZTools::TemplateParams&)
{
    ThrowNotAvailable("SetTemplateParams");
}

void Z3DCore::SetTrimRegions(const ZTools::List<int>&)
{
    ThrowNotAvailable("SetTrimRegions");
}

void Z3DCore::SetUserExtensionsFile(const ZTools::String&, const ZTools::List<Z3DCore::UserExtFlags>&, bool)
{
    ThrowNotAvailable("SetUserExtensionsFile");
}

bool Z3DCore::SetWorkingDirectory(const ZTools::String&)
{
    ThrowNotAvailable("SetWorkingDirectory");
}

} // namespace ZCore
