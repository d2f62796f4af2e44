#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "femodel/FemModel.h"
#include "mesher/generate/VolumeMesh.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

// The volume mesher's region file, read as the mesher reads it when asked to
// take its boundary from the file.
ZORVA_FUZZ_TARGET(RegionFile)
{
    const std::string path = WriteInputFile(data, size, ".rgn");
    ReadSection("", [&path](std::istream&) {
        Msh3D::VolumeMesh mesh;
        mesh.readRegionFile = true;
        mesh.regionFileName = path.c_str();
        mesh.LoadRegion(FemModel());
    });
    return 0;
}
