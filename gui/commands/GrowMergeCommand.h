#pragma once
// "Grow/Merge Cracks...": grows the fronts of the current cracked model by
// one step and merges the fronts that grow into each other, through the
// grow-and-merge wizard and the core's grow-and-merge operation.
#include "gui/commands/GrowthCommandStages.h"

#include <memory>

/// Runs the grow-and-merge step; no undo state.
class CmdMergeCrackWizard : public GrowthCommand {
public:
    explicit CmdMergeCrackWizard(Zorva3DObjectBase* application)
        : GrowthCommand("CmdMergeCrackWizard", application)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
};
