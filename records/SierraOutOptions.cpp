/*
 * Copies the options behind a base pointer and checks that the run's files can be written.
 */
#include "records/SierraOutOptions.h"

namespace ZTools {

std::unique_ptr<AnalysisOptions> SierraOutOptions::Clone() const
{
    return std::make_unique<SierraOutOptions>(*this);
}

bool SierraOutOptions::CheckAnalysisFiles(const String& fileName, AnalysisFileReporter& reporter)
{
    return CheckWritableRunFiles(fileName, ".i", reporter);
}

} // namespace ZTools
