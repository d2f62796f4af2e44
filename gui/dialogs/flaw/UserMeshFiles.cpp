#include "gui/dialogs/flaw/UserMeshFiles.h"

#include "femodel/FemModel.h"
#include "flaws/UserMeshFlaws.h"
#include "solvers/ansys/AnsysFileIterator.h"

#include <exception>
#include <fstream>

namespace ZTools {

List<MeshFileType> UserMeshFileTypes(const String& feInput, bool crackPage)
{
    const MeshFileType abaqus{"inp", "Abaqus"};
    const MeshFileType ansys{"cdb", "Ansys"};
    const MeshFileType nastran{"bdf,*.nas,*.dat", "Nastran"};
    const MeshFileType stl{"stl", "ASCII stl"};

    // Sierra meshes are not offered: no reader of that format is built, and a
    // type that is listed but never read would leave the page incomplete.
    List<MeshFileType> types;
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
    return types;
}

UserMeshReadResult ReadUserFlawMesh(const String& path, FemModel& mesh)
{
    mesh.Clear();
    const String extension = path.PathExtension().Lower();
    const bool known = extension == "cdb" || extension == "inp" || extension == "bdf" || extension == "nas" ||
                       extension == "dat" || extension == "stl";
    // The same readers as the flaw builders' (registered at start-up), so
    // that the page checks the mesh the insertion will read.
    const UserMeshReader* reader = known ? UserMeshReaders::ForFile(path) : nullptr;
    if (!reader)
        return {};
    UserMeshReadResult result;
    try {
        if (extension == "cdb") {
            std::ifstream in(path.CStr(), std::ios::in | std::ios::binary);
            if (!in)
                return {UserMeshRead::Failed, String("Cannot open ") + path};
            if (!AnsysHasValidElementType(in))
                return {UserMeshRead::NoElementType, String("No valid ET type defined in cdb file")};
        }
        (*reader)(path, mesh);
        result.status = UserMeshRead::Read;
    } catch (const std::exception& error) {
        result = {UserMeshRead::Failed, String(error.what())};
    }
    if (result.status != UserMeshRead::Read)
        mesh.Clear();
    return result;
}

UserMeshUse CheckUserMesh(const FemModel& mesh, bool crack)
{
    // Surface and contact elements of a deck count as elements too; the crack
    // builder takes them as facets.
    if (mesh.nodes.Count() == 0 || mesh.elems.Count() + mesh.nativeElems.Count() == 0)
        return UserMeshUse::NoMesh;
    for (const auto& entry : mesh.elems) {
        const int type = entry.value.type;
        const bool fits = crack ? type >= Fem::ElemSurfTri3 && type <= Fem::ElemSurfQuad8
                                : type >= Fem::ElemTet4 && type <= Fem::ElemBrick20;
        if (fits)
            return UserMeshUse::Usable;
    }
    return crack && mesh.nativeElems.Count() > 0 ? UserMeshUse::Usable : UserMeshUse::Unusable;
}

} // namespace ZTools
