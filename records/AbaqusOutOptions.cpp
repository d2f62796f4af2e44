#include "records/AbaqusOutOptions.h"

namespace ZTools {

std::unique_ptr<AnalysisOptions> AbaqusOutOptions::Clone() const
{
    return std::make_unique<AbaqusOutOptions>(*this);
}

bool AbaqusOutOptions::CheckAnalysisFiles(const String& fileName, AnalysisFileReporter& reporter)
{
    return CheckWritableRunFiles(fileName, ".inp", reporter) && CheckGlobalModelAndTractions(reporter);
}

} // namespace ZTools
