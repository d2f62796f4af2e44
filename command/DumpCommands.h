#pragma once
#include "base/List.h"
#include "base/String.h"
#include "command/ZclCommand.h"

#include <ostream>

namespace ZCore {
class Z3DCore;
}

// Commands that write internal data of the current model to files for
// inspection.

/// "TestDumpFemModel": chosen tables of the FE model to "test_model.mdl".
class PCmdTestDumpFemModel : public ZclCommand {
public:
    PCmdTestDumpFemModel(ZCore::Z3DCore* core, std::ostream* log);
    /// Every word is checked first (error -1, which has no message of its
    /// own); without a current model error 144.
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties flags.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    ZTools::List<ZTools::String> flags;
};

/// "TestDumpReconGroups": the surface reconstruction's groups to "test_grp.grp".
class PCmdTestDumpReconGroups : public ZclCommand {
public:
    PCmdTestDumpReconGroups(ZCore::Z3DCore* core, std::ostream* log);
    /// Without a current model and its reconstruction error 144.
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
};

/// "WriteInternal": derived internal quantities (the material matrices) on request.
class PCmdWriteInternal : public ZclCommand {
public:
    PCmdWriteInternal(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    ZTools::String request;
    ZTools::String fileName;
};
