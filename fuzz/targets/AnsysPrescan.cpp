#include "fuzz/FuzzTarget.h"

#include "base/FileIterator.h"
#include "femodel/FemModel.h"
#include "solvers/ansys/AnsysDeckTranslator.h"
#include "solvers/ansys/AnsysFileStack.h"

using namespace ZTools;

// A full translation of an ANSYS deck: the pre-scan (analysis type, DELTIM,
// *DIM tables with their *SET and *PREAD values, the tables the load runs
// and blocks name), then the main pass and its end step.
ZORVA_FUZZ_TARGET(AnsysPrescan)
{
    const std::string path = Fuzz::WriteInputFile(data, size, ".cdb");
    try {
        FemModel model;
        AnsysFileStack input;
        input.PushFile(String(path.c_str()));
        AnsysDeckTranslator translator(model, input, 0, false);
        translator.Prescan(String(path.c_str()));
        translator.MainPass(AnsysDeckTranslator::Import);
    } catch (const FileIterator::NumValuesExc&) {
    } catch (const AnsysFileStack::FileOpenError&) {
    }
    return 0;
}
