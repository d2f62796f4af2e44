#pragma once
// The mesh file types the user crack and void mesh pages offer, in the order
// of the file dialog's type list, and the check that a mesh read from such a
// file can serve as the flaw. Needs no toolkit.
#include "base/List.h"
#include "base/String.h"

namespace ZTools {

class FemModel;

/// One entry of the file dialog's type list: the extension entry and the
/// type name.
struct MeshFileType {
    const char* pattern;
    const char* name;
};

/// The types for the default FE input format (the "fe_input" setting): that
/// format first. For an unknown format the crack page lists Abaqus first and
/// the void page Nastran.
List<MeshFileType> UserMeshFileTypes(const String& feInput, bool crackPage);

enum class UserMeshUse {
    NoMesh,    ///< no nodes or no elements: nothing to show
    Unusable,  ///< a mesh, but not of the kind the flaw needs
    Usable,
};
enum class UserMeshRead {
    Read,
    NotRead,         ///< an extension the pages do not read ("g", none, ...)
    NoElementType,   ///< an ANSYS deck without a supported element type
    Failed,          ///< the reader threw or gave nothing; `message` says why
};
struct UserMeshReadResult {
    UserMeshRead status = UserMeshRead::NotRead;
    String message;
};
/// Empties the model and reads the mesh of a flaw file into it by the file's
/// extension in lower case ("cdb", "inp", "bdf", "nas", "dat", "stl") through
/// the user mesh readers the flaw builders use (InstallUserMeshReaders); an
/// ANSYS deck must name a supported element type. A failed read leaves the
/// model empty.
UserMeshReadResult ReadUserFlawMesh(const String& path, FemModel& mesh);

/// Whether the mesh can be a crack (some surface element, or else some
/// element of the deck's surface and contact table) or a void (some solid
/// element). A mesh of shells is no void and a solid mesh no crack.
UserMeshUse CheckUserMesh(const FemModel& mesh, bool crack);

} // namespace ZTools
