#pragma once
#include "command/UnitsMixin.h"
#include "command/ZclCommand.h"

#include <ostream>

namespace ZCore {
class Z3DCore;
}

// The commands that set a unit system of the run from the four unit words
// of UnitsMixin; an omitted word is "UNKNOWN" at every statement.

/// "SetFemUnits": the units of the FE model's numbers.
class PCmdSetFemUnits : public ZclCommand, public UnitsMixin {
public:
    PCmdSetFemUnits(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
};

/// "SetDisplayUnits": the display units the core keeps beside the FE units.
class PCmdSetDisplayUnits : public ZclCommand, public UnitsMixin {
public:
    PCmdSetDisplayUnits(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
};

/// "SetUnits": a second name for setting the FE model's units.
class PCmdSetUnits : public ZclCommand, public UnitsMixin {
public:
    PCmdSetUnits(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
};
