#pragma once
// "Grow Crack...": grows the cracks of the current cracked model by one step
// with the grow crack wizard, then has the core extend, fit, write and
// re-mesh; a growth that grows no crack puts the model back as it was.
#include "base/String.h"
#include "gui/commands/GrowthCommandStages.h"
#include "gui/dialogs/growth/GrowthWizardApplication.h"

#include <memory>

namespace ZCore {
class Z3DCore;
}
namespace ZTools {
class GrowthParams;
class GrowthVariables;
}

/// Warns (the status line shows it) of an extension by distance longer than
/// the step the page proposes at most, a fifth of the crack's size: so long
/// a step outruns the front's computed points.
void WarnLargeExtension(const ZTools::GrowthParams& params, const ZTools::GrowthVariables& variables,
                        double crackSize);

/// Writes the SIF file of one front of the last crack step through the core;
/// a refusal of the core is shown in the error box.
class CmdGrowthCallback : public GrowthDialogWriteCallback {
public:
    CmdGrowthCallback(ZCore::Z3DCore* core, Zorva3DObjectBase* application) : core(core), application(application) {}
    void Write(const ZTools::String& fileName, int frontId) override;

    ZCore::Z3DCore* core = nullptr;
    Zorva3DObjectBase* application = nullptr;
};

class CmdGrowCrackWizard : public GrowthCommand {
public:
    explicit CmdGrowCrackWizard(Zorva3DObjectBase* application) : GrowthCommand("CmdGrowCrackWizard", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
};
