#pragma once

namespace ZTools {
namespace Fem {

/// Element type codes: solids 0 to 7, planar 8 to 11, surface facets 12 to 15,
/// the three-node line 16, an element kept in the solver's own form 17 and the
/// interface elements between crack faces 18 to 21. Among codes 0 to 15 the
/// quadratic code of a shape is its linear code plus one.
enum ElemType : int {
    ElemTet4 = 0,
    ElemTet10 = 1,
    ElemPyramid5 = 2,
    ElemPyramid13 = 3,
    ElemWedge6 = 4,
    ElemWedge15 = 5,
    ElemBrick8 = 6,
    ElemBrick20 = 7,
    ElemTri3 = 8,
    ElemTri6 = 9,
    ElemQuad4 = 10,
    ElemQuad8 = 11,
    ElemSurfTri3 = 12,
    ElemSurfTri6 = 13,
    ElemSurfQuad4 = 14,
    ElemSurfQuad8 = 15,
    ElemLine3 = 16,
    ElemNative = 17,
    ElemInterface6 = 18,
    ElemInterface8 = 19,
    ElemInterface12 = 20,
    ElemInterface16 = 21,
};

/// Element kinds returned by FemModel::ElemClassOf.
enum ElemKind : int { KindNone = 0, KindSolid = 1, KindSurface = 2, KindPlanar = 3 };

} // namespace Fem
} // namespace ZTools
