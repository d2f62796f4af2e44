/*
 * Defines the constructor and destructors where the types the header only declares, held there by
 * unique_ptr, are complete.
 */
#include "solvers/wrappers/WrapperCore.h"

#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "flaws/FlawGeometry.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AnalysisMeta.h"
#include "records/CrackGrowthData.h"

namespace ZCore {

WrapperState::WrapperState() = default;
WrapperState::~WrapperState() = default;

WrapperCore::~WrapperCore() = default;

} // namespace ZCore
