// The core's SIF history, SIF path and history files.
// Their work is not part of this build yet: each throws until it is built.
#include "core/Z3DCore.h"

#include "solvers/wrappers/CoreExceptions.h"

namespace ZCore {

void Z3DCore::SifHistory(const ZTools::List<Z3DCore::SifHistFlags>&, const ZTools::SifHistParams&,
    const ZTools::String&, const ZTools::List<ZTools::String>&, bool)
{
    ThrowNotAvailable("SifHistory");
}

void Z3DCore::WriteSifPath(const ZTools::String&, int, int, const ZTools::SifPathParams&,
    const ZTools::List<Z3DCore::WriteSifPathFlags>&, const ZTools::Units&, const ZTools::Units&)
{
    ThrowNotAvailable("WriteSifPath");
}

void Z3DCore::WriteResolvedSifPath(const ZTools::String&, int, int, const ZTools::SifPathParams&,
    const ZTools::List<Z3DCore::WriteResolvedFlags>&, const ZTools::Units&, const ZTools::Units&)
{
    ThrowNotAvailable("WriteResolvedSifPath");
}

void Z3DCore::WriteResolvedMaxDirPath(const ZTools::String&, int, int, const ZTools::SifPathParams&,
    const ZTools::List<Z3DCore::WriteResolvedFlags>&, const ZTools::Units&, const ZTools::Units&)
{
    ThrowNotAvailable("WriteResolvedMaxDirPath");
}

void Z3DCore::WriteSifHistory(
    const ZTools::String&, int, const ZTools::List<Z3DCore::WriteSifHistFlags>&, const ZTools::String&)
{
    ThrowNotAvailable("WriteSifHistory");
}

} // namespace ZCore
