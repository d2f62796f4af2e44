#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "femodel/FemModel.h"
#include "flaws/UserMeshFlaws.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

// A user mesh crack and a user mesh void built from a mesh as a reader hands
// it over: any nodes, element types, node lists and node sets. The first byte
// picks the crack's options (reversal, front points, scaling).
ZORVA_FUZZ_TARGET(UserMeshFlaw)
{
    if (size == 0) return 0;
    const std::uint8_t options = data[0];
    const std::string text = Fuzz::Text(data + 1, size - 1);
    ReadSection(text, [options](std::istream& in) {
        FemModel model;
        model.Read(in);
        FemModel copy = model;
        UserMeshCrack crack{TemplateParams()};
        crack.doReverse = (options & 1) != 0;
        if ((options & 2) != 0) crack.frontPoints = List<Trivex>{Trivex(0, 0, 0), Trivex(1, 0, 0)};
        if ((options & 4) != 0) crack.frontGroups = List<String>{"crack_front", "missing"};
        if ((options & 8) != 0) crack.scaling = 2.0;
        crack.BuildFromModel(model);
        UserMeshVoid hole;
        hole.BuildFromModel(copy);
    });
    return 0;
}
