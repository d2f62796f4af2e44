#pragma once
#include "records/AnalysisOptions.h"

namespace ZTools {

/// The options of a Tarmek analysis run; nothing beyond the common options.
class TarmekOutOptions : public AnalysisOptions {
public:
    std::unique_ptr<AnalysisOptions> Clone() const override;

    /// Checks without changing them that the ".h5" input file and the ".zdb"
    /// file of the run can be written; reports a failure through the reporter
    /// and returns false.
    bool CheckAnalysisFiles(const String& fileName, AnalysisFileReporter& reporter);
};

} // namespace ZTools
