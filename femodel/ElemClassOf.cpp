/*
 * Turns an element type code into the shared object that computes its shapes and into the kind of
 * element it is. FemModel::ElemClassOf tries the solid and planar classes first and the surface
 * classes second, and a code found in neither switch yields KindNone. The objects live as long as
 * the program, so callers keep plain pointers, never delete them and may compare classes by
 * address.
 */
#include "femodel/ElemClassOf.h"

#include "femodel/ElemType.h"

namespace ZTools {
namespace Fem {

namespace {

// The shared class objects: stateless and constant-initialised, so they exist
// before any other static initialiser could ask for them.
const ECTetrahedral4 kTetrahedral4;
const ECTetrahedral10 kTetrahedral10;
const ECPyramid5 kPyramid5;
const ECPyramid13 kPyramid13;
const ECWedge6 kWedge6;
const ECWedge15 kWedge15;
const ECBrick8 kBrick8;
const ECBrick20 kBrick20;
const ECTriangle3 kPlanarTriangle3;
const ECTriangle6 kPlanarTriangle6;
const ECQuadrilateral4 kPlanarQuadrilateral4;
const ECQuadrilateral8 kPlanarQuadrilateral8;
const SECTriangle3 kSurfaceTriangle3;
const SECTriangle6 kSurfaceTriangle6;
const SECQuadrilateral4 kSurfaceQuadrilateral4;
const SECQuadrilateral8 kSurfaceQuadrilateral8;
const SECLine3 kSurfaceLine3;

const ElemClass* SolidOrPlanarClass(int type)
{
    switch (type) {
    case ElemTet4: return &kTetrahedral4;
    case ElemTet10: return &kTetrahedral10;
    case ElemPyramid5: return &kPyramid5;
    case ElemPyramid13: return &kPyramid13;
    case ElemWedge6: return &kWedge6;
    case ElemWedge15: return &kWedge15;
    case ElemBrick8: return &kBrick8;
    case ElemBrick20: return &kBrick20;
    case ElemTri3: return &kPlanarTriangle3;
    case ElemTri6: return &kPlanarTriangle6;
    case ElemQuad4: return &kPlanarQuadrilateral4;
    case ElemQuad8: return &kPlanarQuadrilateral8;
    default: return nullptr;
    }
}

// Flat and surface shapes have separate codes: 8 leads to ECTriangle3, 12 to SECTriangle3. Codes
// 17 to 21 end in null here too.
const SurfElemClass* SurfaceClass(int type)
{
    switch (type) {
    case ElemSurfTri3: return &kSurfaceTriangle3;
    case ElemSurfTri6: return &kSurfaceTriangle6;
    case ElemSurfQuad4: return &kSurfaceQuadrilateral4;
    case ElemSurfQuad8: return &kSurfaceQuadrilateral8;
    case ElemLine3: return &kSurfaceLine3;
    default: return nullptr;
    }
}

} // namespace

} // namespace Fem

// solidClass is written on every call, but surfaceClass keeps its old value when a solid or planar
// class is found, so callers set it to null beforehand.
Fem::ElemKind FemModel::ElemClassOf(Fem::ElemType type, const ElemClass*& solidClass,
                                    const SurfElemClass*& surfaceClass)
{
    // One comparison splits the kinds because solids hold codes 0 to 7: ElemBrick20 (7) gives
    // KindSolid, ElemTri3 (8) KindPlanar.
    solidClass = Fem::SolidOrPlanarClass(type);
    if (solidClass != nullptr)
        return type <= Fem::ElemBrick20 ? Fem::KindSolid : Fem::KindPlanar;
    surfaceClass = Fem::SurfaceClass(type);
    return surfaceClass != nullptr ? Fem::KindSurface : Fem::KindNone;
}

} // namespace ZTools
