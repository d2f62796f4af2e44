#include "fuzz/FuzzTarget.h"

#include "base/FileIterator.h"
#include "femodel/FemModel.h"
#include "solvers/ansys/AnsysDeckTranslator.h"
#include "solvers/ansys/AnsysFileStack.h"

using namespace ZTools;

// Load and material commands of an ANSYS deck read onto a fixed brick of
// eight nodes, in the solution: D, F and their blocks, MP, MPTEMP and MPDATA
// runs, load deletions and the text kept for the deck written again.
ZORVA_FUZZ_TARGET(AnsysLoads)
{
    const std::string path = Fuzz::WriteInputFile(data, size, ".cdb");
    try {
        FemModel model;
        for (int id = 1; id <= 8; ++id)
            model.AddNode(id, Trivex(id & 1, (id >> 1) & 1, (id >> 2) & 1), 0);
        model.AddElem(1, 0, FemModel::ElemBrick8, {1, 2, 4, 3, 5, 6, 8, 7});
        model.NodeSet("all_front_nodes").AddMembers(List<int>{1, 2}, false);
        AnsysFileStack input;
        input.PushFile(String(path.c_str()));
        AnsysDeckTranslator translator(model, input, 0, false);
        translator.stage = 2;
        translator.MainPass(AnsysDeckTranslator::Import);
        translator.CheckMaterials();
    } catch (const FileIterator::NumValuesExc&) {
    } catch (const AnsysFileStack::FileOpenError&) {
    }
    return 0;
}
