/*
 * Throws a default-built object of each listed error class and checks that it can be caught as
 * std::runtime_error, is also a ZTools::ExceptBase and carries a message. Catch does the throwing
 * and returns what it saw as plain data, so the test can go through the results in one table.
 */
#include "base/ExceptBase.h"
#include "geometry/MeshTopo3D.h"
#include "mesher/generate/BaseSurfaceMesher.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/solid/TrimmedFace.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

struct ThrownError {
    bool asRuntimeError = false;
    bool asExceptBase = false;
    std::string what;
};

template <class Error>
ThrownError Catch()
{
    ThrownError seen;
    try {
        // A type not derived from std::runtime_error ends in the catch-all with both flags still
        // false, so the test reports it by name instead of being broken off by a stray exception.
        throw Error();
    } catch (const std::runtime_error& error) {
        seen.asRuntimeError = true;
        // Catching by reference keeps the object's full type, which is what lets the cast find
        // ExceptBase.
        seen.asExceptBase = dynamic_cast<const ZTools::ExceptBase*>(&error) != nullptr;
        seen.what = error.what();
    } catch (...) {
    }
    return seen;
}

} // namespace

// The models' own error classes reach a caller that only knows the standard
// exceptions, each with a message of its own.
TEST(MesherErrors, ModelErrorsShareTheRoot)
{
    struct Case {
        const char* name;
        ThrownError seen;
    };
    const Case cases[] = {
        {"TopoFaceError", Catch<Msh3D::SolidModel::TopoFaceError>()},
        {"TopoFaceRegionError", Catch<Msh3D::SolidModel::TopoFaceRegionError>()},
        {"TopoUpdateError", Catch<Msh3D::SolidModel::TopoUpdateError>()},
        {"TopoOrientError", Catch<Msh3D::SolidModel::TopoOrientError>()},
        {"NotInsideError", Catch<Msh3D::SolidModel::NotInsideError>()},
        {"WatertightMeshError", Catch<Msh3D::TrimmedFace::WatertightMeshError>()},
        {"MeshTopologyError", Catch<ZTools::MeshTopo3D::MeshTopologyError>()},
        {"BSpline3D::OutOfRangeError", Catch<ZTools::BSpline3D::OutOfRangeError>()},
        {"UnknownMeshError", Catch<Msh3D::BaseSurfaceMesher::UnknownMeshError>()},
        {"ReUsedEdgeError", Catch<Msh3D::BaseSurfaceMesher::ReUsedEdgeError>()},
        {"MaxElementsExceeded", Catch<Msh3D::BaseSurfaceMesher::MaxElementsExceeded>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.seen.asRuntimeError);
        EXPECT_TRUE(c.seen.asExceptBase);
        EXPECT_FALSE(c.seen.what.empty());
    }
}
