#include "fuzz/FuzzTarget.h"

#include "base/FileIterator.h"
#include "femodel/FemModel.h"
#include "solvers/stl/StlSurfaceReader.h"

#include <fstream>

// An STL file of either form, told apart and read as the callers do.
ZORVA_FUZZ_TARGET(StlBinaryFile)
{
    const std::string path = ZTools::Fuzz::WriteInputFile(data, size, ".stl");
    ZTools::FemModel model;
    try {
        if (ZTools::DetectStlFormat(path.c_str())) {
            std::ifstream in(path);
            ZTools::ReadStlFile(in, model, path.c_str());
        } else {
            std::ifstream in(path, std::ios::binary);
            ZTools::ReadStlBinaryFile(in, model, path.c_str());
        }
    } catch (const ZTools::FileIterator::NumValuesExc&) {
    }
    return 0;
}
