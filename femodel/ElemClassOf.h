#pragma once
#include "femodel/ElemClass.h"
#include "femodel/SurfElemClass.h"
#include "femodel/FemModel.h"

namespace ZTools {
namespace Fem {

/// Element kinds returned by FemModel::ElemClassOf.
enum ElemKind : int { KindNone = 0, KindSolid = 1, KindSurface = 2, KindPlanar = 3 };

} // namespace Fem
} // namespace ZTools
