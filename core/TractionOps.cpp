// The core's crack-face tractions.
// Their work is not part of this build yet: each throws until it is built.
#include "core/Z3DCore.h"

#include "solvers/wrappers/CoreExceptions.h"

namespace ZCore {

void Z3DCore::CrackTractConst(int, double, int, const ZTools::CftTemperature&, const ZTools::String&)
{
    ThrowNotAvailable("CrackTractConst");
}

void Z3DCore::CrackTractDelete(int)
{
    ThrowNotAvailable("CrackTractDelete");
}

void Z3DCore::CrackTractExternalDist(int, int, const ZTools::String&, const ZTools::String&, int, int, double, int,
    const ZTools::CftTemperature&, const ZTools::String&, bool, int)
{
    ThrowNotAvailable("CrackTractExternalDist");
}

void Z3DCore::CrackTractSurface(
    int, const ZTools::InterpFunc&, int, const ZTools::String&, const ZTools::CftTemperature&, const ZTools::String&)
{
    ThrowNotAvailable("CrackTractSurface");
}

void Z3DCore::CrackTract1DPoly(int, const ZTools::Trivex&, const ZTools::Trivex&, const ZTools::Trivex&,
    const ZTools::List<double>&, int, const ZTools::CftTemperature&, const ZTools::String&)
{
    ThrowNotAvailable("CrackTract1DPoly");
}

void Z3DCore::CrackTract1DRad(int, int, const ZTools::Trivex&, const ZTools::InterpFunc&, int,
    const ZTools::CftTemperature&, const ZTools::String&)
{
    ThrowNotAvailable("CrackTract1DRad");
}

void Z3DCore::CrackTract2DRad(
    int, int, const ZTools::InterpFunc2D&, int, const ZTools::CftTemperature&, const ZTools::String&)
{
    ThrowNotAvailable("CrackTract2DRad");
}

} // namespace ZCore
