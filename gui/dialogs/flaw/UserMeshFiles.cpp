#include "gui/dialogs/flaw/UserMeshFiles.h"

#include "femodel/FemModel.h"
#include "solvers/ansys/AnsysFileIterator.h"
#include "solvers/stl/StlSurfaceReader.h"
#include "solvers/wrappers/CodeWrapper.h"

#include <exception>
#include <fstream>

namespace ZTools {

List<MeshFileType> UserMeshFileTypes(const String& feInput, bool crackPage)
{
    const MeshFileType abaqus{"inp", "Abaqus"};
    const MeshFileType ansys{"cdb", "Ansys"};
    const MeshFileType nastran{"bdf,*.nas,*.dat", "Nastran"};
    const MeshFileType stl{"stl", "ASCII stl"};
    const MeshFileType sierra{"g", "Sierra"};

    List<MeshFileType> types;
    const bool known = feInput == "ABAQUS" || feInput == "ANSYS" || (crackPage && feInput == "NASTRAN");
    if (crackPage && !known)
        types.Append(sierra);
    if (feInput == "ABAQUS") {
        types.Append(abaqus);
        types.Append(ansys);
        types.Append(nastran);
    } else if (feInput == "ANSYS") {
        types.Append(ansys);
        types.Append(abaqus);
        types.Append(nastran);
    } else if (feInput == "NASTRAN" || !crackPage) {
        types.Append(nastran);
        types.Append(abaqus);
        types.Append(ansys);
    } else {
        types.Append(abaqus);
        types.Append(ansys);
        types.Append(nastran);
    }
    types.Append(stl);
    if (crackPage && known)
        types.Append(sierra);
    return types;
}

namespace {

/// Solver codes of the mesh-only readers.
constexpr int kAnsys = 2;
constexpr int kAbaqus = 4;
constexpr int kNastran = 8;

/// The mesh-only reader of a solver deck; false when it gave no model.
bool ReadDeckMesh(int solverCode, const String& path, std::istream& in, FemModel& mesh)
{
    std::unique_ptr<FemModel> read = ZCore::CodeWrapper::Create(solverCode)->ReadMeshOnly(path, in);
    if (!read)
        return false;
    mesh = *read;
    return true;
}

} // namespace

UserMeshReadResult ReadUserFlawMesh(const String& path, FemModel& mesh)
{
    mesh.Clear();
    const String extension = path.PathExtension().Lower();
    const bool deck = extension == "cdb" || extension == "inp" || extension == "bdf" || extension == "nas" ||
                      extension == "dat";
    if (!deck && extension != "stl")
        return {};
    UserMeshReadResult result;
    try {
        std::ifstream in(path.CStr(), std::ios::in | std::ios::binary);
        if (!in)
            return {UserMeshRead::Failed, String("Cannot open ") + path};
        bool read = false;
        if (extension == "cdb") {
            if (!AnsysHasValidElementType(in))
                return {UserMeshRead::NoElementType, String("No valid ET type defined in cdb file")};
            in.clear();
            in.seekg(0);
            read = ReadDeckMesh(kAnsys, path, in, mesh);
        } else if (extension == "inp") {
            read = ReadDeckMesh(kAbaqus, path, in, mesh);
        } else if (deck) {
            read = ReadDeckMesh(kNastran, path, in, mesh);
        } else if (DetectStlFormat(path)) {
            read = ReadStlFile(in, mesh, path);
        } else {
            read = ReadStlBinaryFile(in, mesh, path);
        }
        result.status = read ? UserMeshRead::Read : UserMeshRead::Failed;
        if (!read)
            result.message = String("Cannot read the mesh of ") + path;
    } catch (const std::exception& error) {
        result = {UserMeshRead::Failed, String(error.what())};
    }
    if (result.status != UserMeshRead::Read)
        mesh.Clear();
    return result;
}

UserMeshUse CheckUserMesh(const FemModel& mesh, bool crack)
{
    if (mesh.nodes.Count() == 0 || mesh.elems.Count() == 0)
        return UserMeshUse::NoMesh;
    for (const auto& entry : mesh.elems) {
        const int type = entry.value.type;
        const bool fits = crack ? type >= Fem::ElemSurfTri3 && type <= Fem::ElemSurfQuad8
                                : type >= Fem::ElemTet4 && type <= Fem::ElemBrick20;
        if (fits)
            return UserMeshUse::Usable;
    }
    return UserMeshUse::Unusable;
}

} // namespace ZTools
