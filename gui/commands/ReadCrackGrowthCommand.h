#pragma once
// The command that grows the inserted crack by one step to new front points
// the user supplies in files.
#include "gui/commands/GrowthCommandStages.h"

/// Runs the read crack growth wizard over the current crack and hands the
/// chosen files, fit settings, template and meshing parameters to the core's
/// grow-from-file operation; a growth that grew no crack puts the model and
/// the flaw of before back. No SIFs are computed and no growth parameters asked.
class CmdReadCrackGrowthWizard : public GrowthCommand {
public:
    explicit CmdReadCrackGrowthWizard(Zorva3DObjectBase* application)
        : GrowthCommand("CmdReadCrackGrowthWizard", application)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
};
