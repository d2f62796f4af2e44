// The core's analysis run and result reading.
// Their work is not part of this build yet: each throws until it is built.
#include "core/Z3DCore.h"

#include "solvers/wrappers/CoreExceptions.h"

namespace ZCore {

void Z3DCore::RunAnalysis(int, const ZTools::String&, const ZTools::AnalysisOptions&)
{
    ThrowNotAvailable("RunAnalysis");
}

void Z3DCore::SetPrevMeshTool(const ZTools::FemModel&, const ZTools::FemResults*)
{
    ThrowNotAvailable("SetPrevMeshTool");
}

void Z3DCore::ReadResponse(const ZTools::String&, bool)
{
    ThrowNotAvailable("ReadResponse");
}

void Z3DCore::ReadModalResponse(const ZTools::String&, const ZTools::String&, bool)
{
    ThrowNotAvailable("ReadModalResponse");
}

void Z3DCore::ReadCIData(
    const ZTools::String&, ZTools::List<ZTools::Trivex>&, ZTools::List<ZTools::List<double>>&, bool)
{
    ThrowNotAvailable("ReadCIData");
}

bool Z3DCore::ReadMemResponse(std::unique_ptr<ZTools::FemResults>)
{
    ThrowNotAvailable("ReadMemResponse");
}

void Z3DCore::ReadFullGrowthHist(const ZTools::String&)
{
    ThrowNotAvailable("ReadFullGrowthHist");
}

void Z3DCore::ReadGrowthParams(const ZTools::String&)
{
    ThrowNotAvailable("ReadGrowthParams");
}

} // namespace ZCore
