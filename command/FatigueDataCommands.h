#pragma once
#include "base/List.h"
#include "base/String.h"
#include "command/GrowthParamMixin.h"
#include "command/SifHistParamMixin.h"
#include "command/ZclCommand.h"

#include <ostream>

namespace ZCore {
class Z3DCore;
}

// The commands that integrate the fatigue life over the growth history and
// write the growth and fatigue tables of the core's history.

/// "IntegrateStep": integrates the fatigue life up to a crack step.
class PCmdIntegrateStep : public ZclCommand {
public:
    PCmdIntegrateStep(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    int step = -1;   ///< negative: every step
};

/// "WriteFatigueData": the fatigue life table along a path through the
/// crack steps.
class PCmdWriteFatigueData : public ZclCommand, public GrowthParamMixin, public SifPathParamMixin {
public:
    PCmdWriteFatigueData(ZCore::Z3DCore* core, std::ostream* log);
    /// An unknown flag word (error 133) ends the statement before anything
    /// else is read.
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties flags and puts both records back to their defaults.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
    int step = -1;
    int front = 0;
    int point = 0;
    ZTools::List<ZTools::String> flags;
};

/// "WriteGrowthData": the load cycles of one load event at every point of a
/// front.
class PCmdWriteGrowthData : public ZclCommand, public GrowthParamMixin {
public:
    PCmdWriteGrowthData(ZCore::Z3DCore* core, std::ostream* log);
    /// An unknown flag word (error 134) ends the statement first.
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties flags and puts the growth record back to its defaults.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
    int step = -1;
    int front = 0;
    int event = 1;
    ZTools::List<ZTools::String> flags;
};

/// "WriteGrowthRateFIle" (the table key keeps that spelling): the growth
/// rate table of a crack step.
class PCmdWriteGrowthRateFile : public ZclCommand {
public:
    PCmdWriteGrowthRateFile(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
    int step = -1;
};

/// "DebugDumpGrowthData": a plain dump of the growth parameters and the
/// SIFs and temperatures of one front point. It leaves nothing in the
/// playback log.
class PCmdDebugDumpGrowthData : public ZclCommand {
public:
    PCmdDebugDumpGrowthData(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
    int step = -1;   ///< -1: the latest
    int front = 0;
    int point = 0;
};
