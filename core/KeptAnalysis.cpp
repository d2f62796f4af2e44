#include "core/KeptAnalysis.h"

#include "core/Z3DCore.h"

namespace ZCore {

KeptAnalysis::KeptAnalysis(Z3DCore& core)
    : core(core),
      meta(core.analysisMeta ? std::make_unique<ZTools::AnalysisMeta>(*core.analysisMeta) : nullptr),
      modelFileName(core.modelFileName),
      databaseFile(core.databaseFile)
{
}

KeptAnalysis::~KeptAnalysis()
{
    // The files go back when `files` ends, right after this.
    if (committed)
        return;
    core.analysisMeta = std::move(meta);
    core.modelFileName = modelFileName;
    core.databaseFile = databaseFile;
}

void KeptAnalysis::Commit()
{
    files.Commit();
    committed = true;
}

} // namespace ZCore
