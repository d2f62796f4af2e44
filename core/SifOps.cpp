// The core's SIF computations and SIF result files.
// Their work is not part of this build yet: each throws until it is built.
#include "core/Z3DCore.h"

#include "solvers/wrappers/CoreExceptions.h"

namespace ZCore {

void Z3DCore::ComputeSif(ZTools::SifCompParams&, bool)
{
    ThrowNotAvailable("ComputeSif");
}

void Z3DCore::ComputeJRings(ZTools::SifCompParams&, bool)
{
    ThrowNotAvailable("ComputeJRings");
}

void Z3DCore::ComputeCOD(double, bool)
{
    ThrowNotAvailable("ComputeCOD");
}

void Z3DCore::ComputeSERR(int, ZTools::SifCompParams&)
{
    ThrowNotAvailable("ComputeSERR");
}

void Z3DCore::ComputeElectrostaticERR()
{
    ThrowNotAvailable("ComputeElectrostaticERR");
}

void Z3DCore::ComputeGrowthParams(ZTools::SifCompParams&, ZTools::GrowthParams&, ZTools::GrowthVariables&, bool)
{
    ThrowNotAvailable("ComputeGrowthParams");
}

void Z3DCore::WriteSif(const ZTools::String&, int, int, int, int, const ZTools::List<Z3DCore::WriteSifFlags>&,
    const ZTools::SifCompParams&, const ZTools::Units&, const ZTools::Units&)
{
    ThrowNotAvailable("WriteSif");
}

void Z3DCore::WriteSERR(const ZTools::String&, int, int, int, int, const ZTools::List<Z3DCore::WriteSifFlags>&,
    const ZTools::Units&, const ZTools::Units&)
{
    ThrowNotAvailable("WriteSERR");
}

void Z3DCore::WriteCOD(const ZTools::String&, int, int, int, int, const ZTools::List<Z3DCore::WriteSifFlags>&,
    const ZTools::Units&, const ZTools::Units&)
{
    ThrowNotAvailable("WriteCOD");
}

void Z3DCore::WriteEPJ(const ZTools::String&, int, int, int, int, const ZTools::List<Z3DCore::WriteSifFlags>&,
    const ZTools::Units&, const ZTools::Units&)
{
    ThrowNotAvailable("WriteEPJ");
}

void Z3DCore::WriteElectrostaticERR(const ZTools::String&, int, int, int, int,
    const ZTools::List<Z3DCore::WriteSifFlags>&, const ZTools::Units&, const ZTools::Units&)
{
    ThrowNotAvailable("WriteElectrostaticERR");
}

void Z3DCore::WriteResolvedSif(const ZTools::String&, int, int, int, int,
    const ZTools::List<Z3DCore::WriteResolvedFlags>&, const ZTools::SifCompParams&, const ZTools::Units&,
    const ZTools::Units&)
{
    ThrowNotAvailable("WriteResolvedSif");
}

void Z3DCore::WriteResolvedMaxDir(const ZTools::String&, int, int, int, int,
    const ZTools::List<Z3DCore::WriteResolvedFlags>&, const ZTools::SifCompParams&, const ZTools::Units&,
    const ZTools::Units&)
{
    ThrowNotAvailable("WriteResolvedMaxDir");
}

} // namespace ZCore
