#include "fuzz/FuzzTarget.h"

#include "core/Z3DCore.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <cstdlib>
#include <fstream>

using namespace ZTools;

namespace {

// The cracked mesh the database is opened with: one brick, so that a
// database of an ABAQUS analysis goes on past the mesh into everything the
// open applies to the model (crack-face nodes, template records, the
// analysis record's fields).
const std::string& BrickMesh()
{
    static const std::string path = [] {
        const std::string name = Fuzz::InputDirectory() + "/brick.inp";
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out << "*Node\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n4, 0., 1., 0.\n"
               "5, 0., 0., 1.\n6, 1., 0., 1.\n7, 1., 1., 1.\n8, 0., 1., 1.\n"
               "*Element, type=C3D8, elset=BLOCK\n1, 1, 2, 3, 4, 5, 6, 7, 8\n";
        out.close();
        if (!out)
            std::abort();
        return name;
    }();
    return path;
}

} // namespace

// A model database opened as the batch command opens it: the sections, then
// the cracked mesh, once absent (every path ends in one of the open's own
// errors) and once a real deck; then with that deck as its global model too,
// which first looks through the database for its submodel node map.
ZORVA_FUZZ_TARGET(ZdbOpen)
{
    const std::string path = Fuzz::WriteInputFile(data, size, ".zdb");
    const std::string absent = Fuzz::InputDirectory() + "/absent_mesh.inp";
    struct Open {
        std::string mesh;
        std::string global;
    };
    for (const Open& open : {Open {absent, ""}, Open {BrickMesh(), ""}, Open {BrickMesh(), BrickMesh()}}) {
        ZCore::Z3DCore core;
        try {
            core.OpenZdbModel(path.c_str(), "", List<String>(), open.mesh.c_str(), "", open.global.c_str());
        } catch (const ZCore::ExceptionBase&) {
            // Every fault of the database ends in one of the core's errors.
        }
    }
    return 0;
}
