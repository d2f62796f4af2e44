#include "fuzz/FuzzTarget.h"

#include "base/List.h"
#include "core/crop/CropModel.h"
#include "femodel/FemModel.h"

#include <cstddef>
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
    // The ranges as the crop page's "Browse" reads them: each well formed,
    // sorted.
    std::istringstream ranges(Fuzz::Text(data, size));
    const auto read = ZCore::ReadElemSelection(ranges, "fuzz.txt");
    for (std::size_t k = 0; k < read.size(); ++k)
        if (read[k].first > read[k].second || (k > 0 && read[k - 1] > read[k]))
            std::abort();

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
