#include "fuzz/FuzzTarget.h"

#include "base/FileIterator.h"
#include "femodel/FemModel.h"
#include "solvers/ansys/AnsysDeckTranslator.h"
#include "solvers/ansys/AnsysFileStack.h"

using namespace ZTools;

// An ANSYS deck read through the file stack and the keyword handlers of the
// translator: node, element and element-type blocks, LOCAL lines and /INPUT.
ZORVA_FUZZ_TARGET(AnsysBlocks)
{
    const std::string path = Fuzz::WriteInputFile(data, size, ".cdb");
    try {
        FemModel model;
        AnsysFileStack input;
        input.PushFile(String(path.c_str()));
        AnsysDeckTranslator translator(model, input, 0, false);
        translator.MainPass(AnsysDeckTranslator::Import);
    } catch (const FileIterator::NumValuesExc&) {
    } catch (const AnsysFileStack::FileOpenError&) {
    }
    return 0;
}
