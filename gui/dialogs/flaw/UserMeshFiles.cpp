#include "gui/dialogs/flaw/UserMeshFiles.h"

#include "femodel/FemModel.h"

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
