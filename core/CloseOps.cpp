// Closing the model: the core returns to the state of a new one.
#include "core/Z3DCore.h"

#include "base/Logger.h"

namespace ZCore {

void Z3DCore::CloseModel()
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("CloseModel");
    if (recording) {
        recorder.Begin("CloseModel");
        recorder.Write();
    }
    ResetAnalysisState();
}

} // namespace ZCore
