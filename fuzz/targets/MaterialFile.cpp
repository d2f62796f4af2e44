/*
 * Reads the input as materials for an empty FE model, which is declared before the ModelMaterials
 * built on it and so outlives it.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "femodel/FemModel.h"
#include "transforms/ModelMaterials.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(MaterialFile)
{
    const std::string text = Fuzz::Text(data, size);
    ReadSection(text, [](std::istream& in) { FemModel model; ModelMaterials materials(model); materials.ReadMaterials(in); });
    return 0;
}
