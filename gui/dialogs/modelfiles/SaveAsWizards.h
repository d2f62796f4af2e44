#pragma once
// The options of saving an analysis: the element order of the local
// elements, renumbering, condition transfer and the solution info, with or
// without the analysis code before them. The caller reads the choices by
// name from the wizard's data items.
#include "base/ObsValue.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

#include <memory>

class StaticAnalysisCodePanel;

/// "SaveAs": the data items "output_et" (1 all linear, 2 all quadratic),
/// "transfer_bc", "renumber", "start_node", "start_elem" and "step_info"
/// (0 write solution info, 1 suppress it).
class SaveAsPanel : public Z3DWizardPanel {
    FXDECLARE(SaveAsPanel)
protected:
    SaveAsPanel() = default;

public:
    SaveAsPanel(FX::FXComposite* pageContainer, Z3DWizard* wizard);
    ~SaveAsPanel() override;

    ZTools::ObsValue<int> output_et{2};
    ZTools::ObsValue<bool> transfer_bc{true};
    ZTools::ObsValue<bool> renumber{true};
    ZTools::ObsValue<int> start_node{1};
    ZTools::ObsValue<int> start_elem{1};
    ZTools::ObsValue<int> step_info{0};
    std::unique_ptr<Z3DEnableGroupObs> renumberGroup;
};

/// The analysis code ("Code", "analysis_code"), then the save options.
class ZdbSaveAsWizard : public Z3DWizard {
    FXDECLARE(ZdbSaveAsWizard)
protected:
    ZdbSaveAsWizard() = default;

public:
    ZdbSaveAsWizard(FX::FXWindow* owner, const FX::FXString& title, int solverSet, int analysisCode);
    ~ZdbSaveAsWizard() override;

    StaticAnalysisCodePanel* codePanel = nullptr;
    SaveAsPanel* saveAsPanel = nullptr;
};

/// The save options alone.
class AnalysisSaveAsWizard : public Z3DWizard {
    FXDECLARE(AnalysisSaveAsWizard)
protected:
    AnalysisSaveAsWizard() = default;

public:
    AnalysisSaveAsWizard(FX::FXWindow* owner, const FX::FXString& title);
    ~AnalysisSaveAsWizard() override;

    SaveAsPanel* saveAsPanel = nullptr;
};
