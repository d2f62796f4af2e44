#include "fuzz/FuzzTarget.h"

#include "base/FileIterator.h"
#include "femodel/FemModel.h"
#include "solvers/ansys/AnsysFileStack.h"
#include "solvers/ansys/AnsysTranslation.h"

#include <sstream>

using namespace ZTools;

// A whole ANSYS deck through the translation entry point, in the import,
// analysis and mesh-only modes.
ZORVA_FUZZ_TARGET(AnsysDeck)
{
    const std::string path = Fuzz::WriteInputFile(data, size, ".cdb");
    std::istringstream unused;
    for (int mode : {0, 4, 7}) {
        try {
            FemModel model;
            TranslateAnsysDeck(unused, model, String(path.c_str()), mode, 0, false);
        } catch (const FileIterator::NumValuesExc&) {
        } catch (const AnsysFileStack::FileOpenError&) {
        }
    }
    return 0;
}
