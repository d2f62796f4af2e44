/*
 * Reads the input as STL text into a new model.
 */
#include "fuzz/FuzzTarget.h"

#include "base/FileIterator.h"
#include "femodel/FemModel.h"
#include "solvers/stl/StlSurfaceReader.h"

#include <sstream>

// An ASCII STL surface read from a stream.
ZORVA_FUZZ_TARGET(StlAsciiFile)
{
    std::istringstream in(ZTools::Fuzz::Text(data, size));
    ZTools::FemModel model;
    // NumValuesExc counts as an ordinary refusal of the input; any other exception leaves the
    // target.
    try {
        ZTools::ReadStlFile(in, model, "fuzz.stl");
    } catch (const ZTools::FileIterator::NumValuesExc&) {
    }
    return 0;
}
