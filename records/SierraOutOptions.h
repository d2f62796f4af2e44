#pragma once
#include "records/AnalysisOptions.h"

namespace ZTools {

/// The options of a Sierra analysis run.
class SierraOutOptions : public AnalysisOptions {
public:
    /// Element flag bits.
    enum ElementFlags {
        COMPOSITE_TETS = 0x1,
        STRONG_OBJ = 0x2,
        CUB_DEG_3 = 0x4,
        VOLUME_AVG_OFF = 0x8,
        JAC_ANALYTIC = 0x10,
        INITIAL_DEF_GRAD = 0x20,
        COHESIVE_ELEMS = 0x40,
        EXTRAPOLATE_STRESS = 0x100,
    };

    std::unique_ptr<AnalysisOptions> Clone() const override;

    /// Checks without changing them that the ".i" input file and the ".zdb"
    /// file of the run can be written; reports a failure through the reporter
    /// and returns false.
    bool CheckAnalysisFiles(const String& fileName, AnalysisFileReporter& reporter);

    int num_procs = 1;
    int element_flags = COMPOSITE_TETS | EXTRAPOLATE_STRESS;
    String translate_program;
};

} // namespace ZTools
