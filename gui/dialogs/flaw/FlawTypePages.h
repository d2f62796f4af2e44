#pragma once
// The first pages of the flaw wizard: the kind of flaw with its options, and
// the three pages on which the user picks a crack, notch or void shape by
// its picture. They only edit the wizard's record and choose the next page.
#include "gui/framework/Wizard.h"

#include <fx.h>

struct FlawWizardData;

class FlawTypePanel : public Z3DWizardPanel {
    FXDECLARE(FlawTypePanel)
protected:
    FlawTypePanel() = default;

public:
    FlawTypePanel(FX::FXComposite* parent, FlawWizardData* record, bool showFileOption);
    /// A symmetry surface flaw is a crack and never bi-material.
    bool IsComplete() override;
    /// 3 ("SymSurf") for a symmetry surface crack, else the flaw kind; sets
    /// the template choice the kind implies.
    int SuccessorIndex() override;

    FlawWizardData* data = nullptr;
};

class CrackTypePanel : public Z3DWizardPanel {
    FXDECLARE(CrackTypePanel)
protected:
    CrackTypePanel() = default;

public:
    CrackTypePanel(FX::FXComposite* parent, FlawWizardData* record);
    int SuccessorIndex() override;
    /// The shape built so far belongs to the page being left behind.
    void OnBack() override;

    FlawWizardData* data = nullptr;
};

class NotchTypePanel : public Z3DWizardPanel {
    FXDECLARE(NotchTypePanel)
protected:
    NotchTypePanel() = default;

public:
    NotchTypePanel(FX::FXComposite* parent, FlawWizardData* record);
    int SuccessorIndex() override;

    FlawWizardData* data = nullptr;
};

class VoidTypePanel : public Z3DWizardPanel {
    FXDECLARE(VoidTypePanel)
protected:
    VoidTypePanel() = default;

public:
    VoidTypePanel(FX::FXComposite* parent, FlawWizardData* record);
    int SuccessorIndex() override;

    FlawWizardData* data = nullptr;
};
