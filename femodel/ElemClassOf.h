#pragma once
#include "femodel/ElemClass.h"
#include "femodel/SurfElemClass.h"

namespace ZTools {
namespace Fem {

/// Element kinds returned by ElemClassOf.
enum ElemKind : int { KindNone = 0, KindSolid = 1, KindSurface = 2, KindPlanar = 3 };

/// The class object of an element type code, one static object per class for
/// the whole run (no caller owns or frees it). Codes 0 to 7 write the solid
/// class into solidClass and return 1; codes 8 to 11 write the planar class
/// there and return 3; both leave surfaceClass unchanged. Any other code writes
/// null into solidClass; codes 12 to 16 then write the surface class into
/// surfaceClass and return 2, every other code writes null there and returns 0.
int ElemClassOf(int type, const ElemClass*& solidClass, const SurfElemClass*& surfaceClass);

} // namespace Fem
} // namespace ZTools
