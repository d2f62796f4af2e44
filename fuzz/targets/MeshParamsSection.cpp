/*
 * Reads the input stream into the volume mesher's MeshParams, starting from default values on
 * every run.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "mesher/frontend/MeshParams.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(MeshParamsSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadSection(text, [](std::istream& in) { Msh3D::MeshParams params; params.Read(in); });
    return 0;
}
