#pragma once
#include "base/List.h"
#include "base/String.h"
#include "command/GrowthParamMixin.h"
#include "command/GrowthVariablesMixin.h"
#include "command/SifCompParamsMixin.h"
#include "command/ZclCommand.h"

#include <ostream>

namespace ZCore {
class Z3DCore;
}

// The commands that set, compute, read, save and write the crack-growth
// parameters the growth commands use, and the growth history and load
// schedule they grow with.

/// "ComputeGrowthParams": stores the SIF, growth and step parameters in the
/// core and computes the next step's growth. A failure of that computation
/// ends the batch run: a script must not end successfully without a result.
class PCmdComputeGrowthParams : public ZclCommand,
                                public SifCompParamsMixin,
                                public GrowthParamMixin,
                                public GrowthVariablesMixin {
public:
    PCmdComputeGrowthParams(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;
    /// The groups' lists carry over to the next statement.
    void ResetParams() override {}

    ZCore::Z3DCore* core;
};

/// "SetGrowthParams": the growth parameters from the statement, or from a
/// parameter file when one is named (the statement's growth parameters are
/// then ignored); the step variables always from the statement.
class PCmdSetGrowthParams : public ZclCommand, public GrowthParamMixin, public GrowthVariablesMixin {
public:
    PCmdSetGrowthParams(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;
    /// The groups' lists carry over to the next statement.
    void ResetParams() override {}

    ZCore::Z3DCore* core;
    ZTools::String fileName;
};

/// "ReadGrowthParams": replaces the core's growth parameters by a file's.
class PCmdReadGrowthParams : public ZclCommand {
public:
    PCmdReadGrowthParams(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
};

/// "SaveGrowthParams": writes the core's growth parameters to a file. Without
/// growth parameters nothing is written and the statement fails (182).
class PCmdSaveGrowthParams : public ZclCommand {
public:
    PCmdSaveGrowthParams(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
};

/// "WriteGrowthParams": the per-point growth table of a crack step and front.
class PCmdWriteGrowthParams : public ZclCommand {
public:
    PCmdWriteGrowthParams(ZCore::Z3DCore* core, std::ostream* log);
    /// An unknown flag word fails (134) before the file is touched.
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties flags.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
    int step = -1;
    int frontId = 0;
    ZTools::List<ZTools::String> flags;
};

/// "ReadFullGrowthHist": replaces the crack growth history by a file's.
class PCmdReadFullGrowthHist : public ZclCommand {
public:
    PCmdReadFullGrowthHist(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
};

/// "SetLoadSchedule": replaces the load schedule by a mission file's.
class PCmdSetLoadSchedule : public ZclCommand {
public:
    PCmdSetLoadSchedule(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
};
