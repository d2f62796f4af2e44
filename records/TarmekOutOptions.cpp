/*
 * Copies the options as their own concrete type and runs the shared writability check with ".h5"
 * as the input extension.
 */
#include "records/TarmekOutOptions.h"

namespace ZTools {

std::unique_ptr<AnalysisOptions> TarmekOutOptions::Clone() const
{
    return std::make_unique<TarmekOutOptions>(*this);
}

bool TarmekOutOptions::CheckAnalysisFiles(const String& fileName, AnalysisFileReporter& reporter)
{
    return CheckWritableRunFiles(fileName, ".h5", reporter);
}

} // namespace ZTools
