#pragma once
#include "base/List.h"
#include "base/String.h"
#include "command/SifCompParamsMixin.h"
#include "command/SifHistParamMixin.h"
#include "command/ZclCommand.h"

#include <ostream>

namespace ZCore {
class Z3DCore;
}

/// "ComputeSif": stress-intensity factors of every front by the group's
/// method. A computation that fails ends the run (exit 5): a batch run must
/// not end as a success without the values its script asked for.
class PCmdComputeSif : public ZclCommand, public SifCompParamsMixin {
public:
    PCmdComputeSif(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
};

/// "ComputeJRings": J per contour ring of every front; fails as ComputeSif.
class PCmdComputeJRings : public ZclCommand, public SifCompParamsMixin {
public:
    PCmdComputeJRings(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
};

/// "ComputeCOD": stress-intensity factors from crack-opening displacements.
class PCmdComputeCOD : public ZclCommand {
public:
    PCmdComputeCOD(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    double distance = 0.0;
    bool atNodes = true;
};

/// "SifHistory": stress-intensity factors along a path through the steps of
/// a crack growth history.
class PCmdSifHistory : public ZclCommand, public SifHistParamMixin {
public:
    PCmdSifHistory(ZCore::Z3DCore* core, std::ostream* log);
    /// An unknown flag word gives error 124 before anything else.
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties flags and sif_files.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    ZTools::List<ZTools::String> flags;
    ZTools::String growthDataFile;
    ZTools::List<ZTools::String> sifFiles;
};
