#pragma once
// The Analysis menu's static crack analysis: the analysis options wizard,
// one run of the chosen outside solver, and on request the SIFs of the run
// written back into the model database the run wrote.
#include "gui/framework/ZuiCommand.h"
#include "records/SifCompParams.h"

#include <memory>

class Zorva3DObjectBase;

/// The SIF parameters of the computation after a static run: the core's own
/// when it has computed SIFs, else parameters made from the model's loads and
/// front template, shown in the "Compute SIFs" dialog. The dialog's values are
/// taken when it is accepted; closed otherwise, the prepared values stand.
ZTools::SifCompParams PrepareStaticSifParams(Zorva3DObjectBase& application);

/// Runs one static FE analysis of the current model with an outside solver;
/// no undo state. Enabled while the core holds mesh data and no automatic
/// growth analysis has failed on the model.
class CmdStaticAnalysis : public Zui::ZuiCommand {
public:
    explicit CmdStaticAnalysis(Zorva3DObjectBase* application)
        : ZuiCommand("CmdStaticAnalysis", false), application(application)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    bool IsEnabled() override;

    Zorva3DObjectBase* application = nullptr;
};
