// Closing the model: the core returns to the state of a new one.
#include "core/Z3DCore.h"

#include "base/Logger.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "geometry/PlanarMesh.h"
#include "growth/loading/LoadSchedule.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/GrowthVariables.h"
#include "records/SierraOutOptions.h"

#include <algorithm>
#include <iterator>

namespace ZCore {

void Z3DCore::CloseModel()
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("CloseModel");
    if (recording) {
        recorder.Begin("CloseModel");
        recorder.Write();
    }
    ForgetModel();
}

void Z3DCore::ForgetModel()
{
    ResetAnalysisState();
    // A run after the close does what a fresh run does: nothing computed on
    // the closed model or set for it stays. The run's settings stay (units,
    // working directory, status file, user extensions, the session log).
    femResults.reset();
    templateParams.reset();
    growthVariables.reset();
    defStepSize.reset();
    loadSchedule.reset();
    sierraOptions.reset();
    extModels.Clear();
    extResults.Clear();
    growthStatus = 0;
    growthStopReasons = 0;
    lastIntegrationStatus = 0;
    std::fill(std::begin(lastIntegrationResults), std::end(lastIntegrationResults), 0.0);
    // The surface meshes' interior points follow the process-wide jitter
    // generator: it starts again as in a new process.
    ZTools::PlanarMesh::RestoreJitterState(ZTools::PlanarMesh::kJitterStart);
}

void Z3DCore::ClearForOpen()
{
    // A model opened over an open one starts as one opened after
    // CloseModel; the first open of a run keeps what the statements before
    // it set for it.
    if (HasModel())
        ForgetModel();
    else
        ResetAnalysisState();
}

} // namespace ZCore
