#include "solvers/wrappers/UserMeshReaders.h"

#include "femodel/FemModel.h"
#include "flaws/UserMeshFlaws.h"
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/ansys/AnsysTranslation.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/stl/StlSurfaceReader.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <fstream>
#include <functional>

namespace {

using ZTools::FemModel;
using ZTools::String;

/// A reader of the stream opened on the path; false when it failed.
using StreamReader = std::function<bool(std::istream& in, FemModel& model, const String& path)>;

/// The user mesh reader that opens the file (in binary mode when asked) and
/// hands it to the stream reader.
ZTools::UserMeshReader OpeningReader(StreamReader read, bool binary = false)
{
    return [read = std::move(read), binary](const String& path, FemModel& model) {
        std::ifstream in(path.CStr(), binary ? std::ios::in | std::ios::binary : std::ios::in);
        if (!in)
            throw ZCore::BadFilename(path);
        if (!read(in, model, path))
            throw ZCore::FileReadError(path);
    };
}

} // namespace

void InstallUserMeshReaders()
{
    using ZTools::UserMeshReaders;
    UserMeshReaders::Register("cdb", OpeningReader(ZTools::ReadAnsysMesh));
    // The deck translators open the named deck and its includes themselves.
    UserMeshReaders::Register("inp", OpeningReader([](std::istream&, FemModel& model, const String& path) {
        return ZTools::ReadAbaqusMesh(model, path);
    }));
    const ZTools::UserMeshReader nastran =
        OpeningReader([](std::istream&, FemModel& model, const String& path) { return ZTools::ReadNastranMesh(model, path); });
    for (const char* extension : {"bdf", "nas", "dat"})
        UserMeshReaders::Register(extension, nastran);
    UserMeshReaders::Register("stl", [](const String& path, FemModel& model) {
        if (ZTools::DetectStlFormat(path))
            OpeningReader(ZTools::ReadStlFile)(path, model);
        else
            OpeningReader(ZTools::ReadStlBinaryFile, true)(path, model);
    });
}
