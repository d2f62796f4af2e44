#include "fuzz/FuzzTarget.h"

#include "base/List.h"
#include "core/crop/CropModel.h"
#include "femodel/FemModel.h"

#include <cstdlib>
#include <sstream>

using namespace ZTools;

namespace {

/// Tetrahedra with small, scattered and huge ids on four shared nodes.
const FemModel& SelectionModel()
{
    static const FemModel model = [] {
        FemModel built;
        built.AddNode(1, Trivex(0, 0, 0), 0);
        built.AddNode(2, Trivex(1, 0, 0), 0);
        built.AddNode(3, Trivex(0, 1, 0), 0);
        built.AddNode(4, Trivex(0, 0, 1), 0);
        const List<int> nodes{1, 2, 3, 4};
        for (int id = 1; id <= 40; ++id)
            built.AddElem(id, 1, FemModel::ElemTet4, nodes);
        for (int id : {100, 101, 1000000, 2000000000, 2147483646, 2147483647})
            built.AddElem(id, 1, FemModel::ElemTet4, nodes);
        return built;
    }();
    return model;
}

} // namespace

// The element selection file as the submodeler reads it back; whatever was
// read must survive a write and a second read unchanged.
ZORVA_FUZZ_TARGET(ElemSelectionFile)
{
    ZCore::CropModel crop(&SelectionModel());
    std::istringstream in(Fuzz::Text(data, size));
    crop.ReadElemFile(in, "fuzz.txt");
    std::stringstream written;
    if (!crop.WriteElemFile(written))
        std::abort();
    ZCore::CropModel again(&SelectionModel());
    again.ReadElemFile(written, "written.txt");
    for (const auto entry : crop.RetainedFlags()) {
        if (again.IsRetained(entry.key) != entry.value)
            std::abort();
    }
    return 0;
}
