// The core's model close and exit status.
// Their work is not part of this build yet: each throws until it is built.
#include "core/Z3DCore.h"

#include "solvers/wrappers/CoreExceptions.h"

namespace ZCore {

void Z3DCore::CloseModel()
{
    ThrowNotAvailable("CloseModel");
}

void Z3DCore::ExitWithStatus(int, const ZTools::List<ZTools::String>&)
{
    ThrowNotAvailable("ExitWithStatus");
}

void Z3DCore::Exit()
{
    ThrowNotAvailable("Exit");
}

} // namespace ZCore
