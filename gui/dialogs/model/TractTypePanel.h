#pragma once
// The first page of the crack-face traction wizard: the kind of traction and,
// behind "Advanced", whether it gets a load step of its own or joins an
// existing one and (ABAQUS) whether it follows an amplitude function.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

#include <memory>

class Z3DIntListBoxObs;
class Z3DRadioButtonObs;

namespace ZTools {
class FemModel;
}

/// The contents of the "Advanced options" dialog.
class AdvancedPanel : public Z3DDialogPanel {
    FXDECLARE(AdvancedPanel)
protected:
    AdvancedPanel() = default;

public:
    /// What the dialog chose: -1 for a new load step, else the existing
    /// step's number; the amplitude's name, empty for a constant traction.
    struct Selection {
        int loadStep = -1;
        ZTools::String amplitude;
    };

    AdvancedPanel(FX::FXComposite* parent, Z3DDialogBox* box, const ZTools::FemModel* model, int analysisCode);
    ~AdvancedPanel() override;

    Selection GetSelection() const;

    /// The offered amplitude functions: those with at least one point, by id.
    ZTools::List<ZTools::String> functionNames;
    /// 0 "Create new load step", 1 "Add to existing load step".
    ZTools::ObsValue<int> stepChoice{0};
    ZTools::ObsValue<int> stepIndex{0};
    ZTools::ObsValue<bool> functionsAvailable{false};
    /// 0 "Constant traction", 1 "Vary with amplitude function".
    ZTools::ObsValue<int> variation{0};
    ZTools::ObsValue<int> functionIndex{0};
    Z3DIntListBoxObs* stepList = nullptr;
    /// Null unless the model is an ABAQUS model.
    Z3DIntListBoxObs* functionList = nullptr;
    Z3DRadioButtonObs* varyButton = nullptr;

private:
    std::unique_ptr<Z3DEnableGroupBase> listGroup;
};

class TractTypePanel : public Z3DWizardPanel {
    FXDECLARE(TractTypePanel)
protected:
    TractTypePanel() = default;

public:
    enum { ID_ADVANCED = FX::FXHorizontalFrame::ID_LAST, ID_LAST };

    /// Registers tract_type, load_step and amplitude in the wizard's record.
    TractTypePanel(FX::FXComposite* parent, Z3DVsWizard* wizard, const ZTools::FemModel* model, int analysisCode);
    ~TractTypePanel() override;

    /// The kind's page: tract_type - 1.
    int SuccessorIndex() override;
    /// "Advanced": a fresh dialog; its choice replaces load_step and amplitude when accepted.
    long OnAdvanced(FX::FXObject* sender, FX::FXSelector selector, void* data);

    Z3DVsWizard* wizard = nullptr;
    const ZTools::FemModel* model = nullptr;
    int analysisCode = 0;
    /// The kind, 1 to 6.
    ZTools::ObsValue<int> tractType{1};
    int loadStep = -1;
    ZTools::String amplitude;
    FX::FXButton* advancedButton = nullptr;
};
