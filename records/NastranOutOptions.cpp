/*
 * Copies the options behind a base pointer and checks the run files first, going on to the global
 * model only if they pass.
 */
#include "records/NastranOutOptions.h"

namespace ZTools {

std::unique_ptr<AnalysisOptions> NastranOutOptions::Clone() const
{
    return std::make_unique<NastranOutOptions>(*this);
}

bool NastranOutOptions::CheckAnalysisFiles(const String& fileName, AnalysisFileReporter& reporter)
{
    return CheckWritableRunFiles(fileName, ".bdf", reporter) && CheckGlobalModelAndTractions(reporter);
}

} // namespace ZTools
