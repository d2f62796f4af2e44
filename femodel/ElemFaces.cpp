/*
 * Answers questions about element faces from the type code: which nodes a face has and which
 * surface class fits it. The lookups go through FemModel::ElemClassOf and check the face index
 * before they touch a face table. A failed lookup of a surface class comes back as null, while a
 * request for the nodes of a face that the class lacks throws LookupError.
 */
#include "femodel/ElemFaces.h"

#include "base/ExceptBase.h"
#include "base/String.h"
#include "femodel/ElemClassOf.h"
#include "femodel/ElemType.h"
#include "femodel/FemModel.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace ZTools {
namespace Fem {

namespace {

[[noreturn]] void ThrowNoSuchFace(int type, int localFace)
{
    throw LookupError(String::Format("element type %d has no face %d", type, localFace));
}

/// The solid or planar class of the type when it has the face, else null.
const ElemClass* ClassWithFace(Fem::ElemType type, int localFace)
{
    const ElemClass* elemClass = SolidElemClassOf(type);
    if (!elemClass || localFace < 0 || localFace >= elemClass->FaceCount())
        return nullptr;
    return elemClass;
}

} // namespace

// Both outputs start as null because ElemClassOf may leave the surface one unwritten.
const ElemClass* SolidElemClassOf(Fem::ElemType type)
{
    const ElemClass* solidClass = nullptr;
    const SurfElemClass* surfaceClass = nullptr;
    FemModel::ElemClassOf(type, solidClass, surfaceClass);
    return solidClass;
}

bool WithinNodeBox(const ElemClass* elemClass)
{
    // Filled on the first call. Comparing addresses is enough, as ElemClassOf returns the same
    // object for a type each time; a null class gives false.
    static const ElemClass* const linear[] = {SolidElemClassOf(Fem::ElemBrick8), SolidElemClassOf(Fem::ElemTet4),
                                              SolidElemClassOf(Fem::ElemWedge6)};
    return elemClass != nullptr && std::find(std::begin(linear), std::end(linear), elemClass) != std::end(linear);
}

const SurfElemClass* FaceSurfClassOf(Fem::ElemType type, int localFace)
{
    const ElemClass* elemClass = ClassWithFace(type, localFace);
    return elemClass ? SurfClassOfFaceNodeCount(elemClass->FaceNodeCount(localFace)) : nullptr;
}

// Asks ElemClassOf for the matching surface code, so a face gets the very object that a surface
// element of that shape uses. Six nodes, as on a face of ElemTet10, select ElemSurfTri6.
const SurfElemClass* SurfClassOfFaceNodeCount(int count)
{
    int faceType = -1;
    switch (count) {
    case 3: faceType = ElemSurfTri3; break;
    case 4: faceType = ElemSurfQuad4; break;
    case 6: faceType = ElemSurfTri6; break;
    case 8: faceType = ElemSurfQuad8; break;
    default: return nullptr;
    }
    const ElemClass* none = nullptr;
    const SurfElemClass* surfaceClass = nullptr;
    FemModel::ElemClassOf(static_cast<Fem::ElemType>(faceType), none, surfaceClass);
    return surfaceClass;
}

const int* ElemFaceNodes(Fem::ElemType type, int localFace)
{
    const ElemClass* elemClass = ClassWithFace(type, localFace);
    if (!elemClass)
        ThrowNoSuchFace(type, localFace);
    return elemClass->FaceNodes(localFace);
}

// When the result is 0, positions is left as it was, so the caller must test the count before
// reading it. A type without a class returns 0 for any face index instead of throwing.
int LocalFaceNodes(Fem::ElemType type, int localFace, const int*& positions)
{
    const ElemClass* elemClass = nullptr;
    const SurfElemClass* surfaceClass = nullptr;
    FemModel::ElemClassOf(type, elemClass, surfaceClass);
    if (elemClass) {
        if (localFace < 0 || localFace >= elemClass->FaceCount())
            ThrowNoSuchFace(type, localFace);
        positions = elemClass->FaceNodes(localFace);
        return elemClass->FaceNodeCount(localFace);
    }
    // A facet is its own (single) face; the three-node line has none.
    if (!surfaceClass || surfaceClass->SideCount() == 0)
        return 0;
    // The facet's node table covers the whole element, hence 0 is the one index that has a
    // meaning.
    if (localFace != 0)
        ThrowNoSuchFace(type, localFace);
    positions = surfaceClass->FaceNodes();
    return surfaceClass->NodeCount();
}

} // namespace Fem
} // namespace ZTools
