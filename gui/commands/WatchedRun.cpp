#include "gui/commands/WatchedRun.h"

#include "core/Z3DCore.h"
#include "femodel/FemResults.h"
#include "records/AnalysisMeta.h"
#include "records/CrackGrowthData.h"

namespace {

template <typename T>
std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& held)
{
    return held ? std::make_unique<T>(*held) : nullptr;
}

} // namespace

StateBeforeRun::StateBeforeRun(const ZCore::Z3DCore& core)
    : meta(CopyOf(core.analysisMeta)), nodeMap(CopyOf(core.submodelNodeMap)),
      elemMap(CopyOf(core.submodelElemMap)), history(core.historySummary), modelFileName(core.modelFileName),
      stateFlags(core.stateFlags), crackStep(core.currentCrackStep), hadGrowthData(core.growthData != nullptr)
{
}

StateBeforeRun::~StateBeforeRun() = default;

void StateBeforeRun::KeepResults(ZCore::Z3DCore& core)
{
    results = std::move(core.femResults);
    resultsKept = true;
}

void StateBeforeRun::Restore(ZCore::Z3DCore& core)
{
    if (resultsKept)
        core.femResults = std::move(results);
    core.analysisMeta = std::move(meta);
    core.submodelNodeMap = std::move(nodeMap);
    core.submodelElemMap = std::move(elemMap);
    core.historySummary = history;
    core.modelFileName = modelFileName;
    core.stateFlags = stateFlags;
    core.currentCrackStep = crackStep;
    if (!hadGrowthData)
        core.growthData.reset();
}
