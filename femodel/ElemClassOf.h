#pragma once
#include "femodel/ElemClass.h"
#include "femodel/SurfElemClass.h"
#include "femodel/FemModel.h"

namespace ZTools {
namespace Fem {

} // namespace Fem
} // namespace ZTools
