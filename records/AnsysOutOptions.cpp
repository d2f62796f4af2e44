#include "records/AnsysOutOptions.h"

namespace ZTools {

std::unique_ptr<AnalysisOptions> AnsysOutOptions::Clone() const
{
    return std::make_unique<AnsysOutOptions>(*this);
}

void AnsysOutOptions::SetDefaults()
{
    // A fresh record supplies the defaults; the base part is put back so that
    // only the ANSYS members change.
    const AnalysisOptions common = *this;
    *this = AnsysOutOptions();
    static_cast<AnalysisOptions&>(*this) = common;
}

bool AnsysOutOptions::CheckAnalysisFiles(const String& fileName, AnalysisFileReporter& reporter)
{
    return CheckWritableRunFiles(fileName, ".cdb", reporter) && CheckGlobalModelAndTractions(reporter);
}

} // namespace ZTools
