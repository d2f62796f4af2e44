#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "core/Z3DCore.h"
#include "solvers/wrappers/CoreExceptions.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

// The sections of a model database read into a fresh core, as an open does
// before it reads the meshes the database names.
ZORVA_FUZZ_TARGET(ModelDatabase)
{
    const std::string text = Fuzz::Text(data, size);
    ReadSection(text, [](std::istream& in) {
        ZCore::Z3DCore core;
        try {
            core.ReadZdbSections(in, "fuzz.zdb");
        } catch (const ZCore::ExceptionBase&) {
        }
    });
    return 0;
}
