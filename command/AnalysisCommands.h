#pragma once
#include "base/String.h"
#include "command/AnOptParamMixin.h"
#include "command/ZclCommand.h"

#include <ostream>

namespace ZCore {
class Z3DCore;
}

/// "RunAnalysis": writes the solver input of the current cracked model, runs
/// the solver with the analysis-option group's settings and reads its results.
class PCmdRunAnalysis : public ZclCommand, public AnOptParamMixin {
public:
    PCmdRunAnalysis(ZCore::Z3DCore* core, std::ostream* log);
    /// A global model without merge_tol ends the run with a parameter error
    /// (exit 3) before anything else.
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties the group's list parameters.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    ZTools::String modelType;
    ZTools::String fileName;
};

/// "ReadResponse": reads a results file produced earlier.
class PCmdReadResponse : public ZclCommand {
public:
    PCmdReadResponse(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
};

/// "ReadCIData": reads the solver's own contour-integral table.
class PCmdReadCIData : public ZclCommand {
public:
    PCmdReadCIData(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
};
