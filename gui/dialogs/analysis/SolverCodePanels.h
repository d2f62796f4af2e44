#pragma once
// The wizard pages on which the engineer chooses the outside solver of an
// analysis among the available ones. The choice is the wizard's named value
// "analysis_code" and decides which run-options page follows.
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/framework/Wizard.h"
#include "gui/framework/Zorva3DObjectBase.h"

#include <fx.h>

class Z3DForm;
class Z3DRadioButtonObs;

// Solver codes are the application's (Zorva3DObjectBase::Solver): used as
// values and as bits of the set of available solvers.

/// The solver buttons both choice pages share: a group box "Analysis Code"
/// with one radio button per available solver bound to `code`.
class SolverCodeChoicePanel : public Z3DWizardPanel {
    FXDECLARE(SolverCodeChoicePanel)
protected:
    SolverCodeChoicePanel() = default;
    SolverCodeChoicePanel(FX::FXComposite* parent, Z3DWizard* wizard, int availableCodes);

public:
    /// The buttons go before `code`, which they observe.
    ~SolverCodeChoicePanel() override;

    /// Chooses the model's solver and, when it is one of the available
    /// solvers, disables the buttons of all others.
    void SetModelCode(int modelCode);
    /// The run-options page to follow: 0 ANSYS (and any unknown code), 1
    /// ABAQUS, 2 NASTRAN, 3 Sierra, 4 Tarmek.
    int SuccessorIndex() override;

    /// The button of a solver code, null when that solver is not available.
    Z3DRadioButtonObs* Button(int solverCode) const;

    Z3DWizard* wizard = nullptr;
    int available_codes = 0;
    /// The chosen solver code.
    ZTools::ObsValue<int> code{0};
    /// One per solver in the order ANSYS, ABAQUS, NASTRAN, Sierra, Tarmek; null when not available.
    Z3DRadioButtonObs* buttons[5] = {};

protected:
    /// The form of the group box, for the rows a page adds below the buttons.
    Z3DForm* form = nullptr;
};

/// The growth analysis's first page: solver, base file name and current
/// crack growth step ("base_name", "current_step", "analysis_code").
class AnalysisCodePanel : public SolverCodeChoicePanel {
    FXDECLARE(AnalysisCodePanel)
protected:
    AnalysisCodePanel() = default;

public:
    AnalysisCodePanel(FX::FXComposite* parent, Z3DWizard* wizard, int availableCodes);
    ~AnalysisCodePanel() override;

    /// Complete with a base name whose file name has no blank and a step of 0 or more.
    bool IsComplete() override;

    ZTools::ObsValue<ZTools::String> base_name;
    ZTools::ObsValue<int> current_step{1};
};

/// The solver choice of a static analysis (and of the database save-as wizard).
class StaticAnalysisCodePanel : public SolverCodeChoicePanel {
    FXDECLARE(StaticAnalysisCodePanel)
protected:
    StaticAnalysisCodePanel() = default;

public:
    /// An initial code of -1 becomes ANSYS.
    StaticAnalysisCodePanel(FX::FXComposite* parent, Z3DWizard* wizard, int availableCodes, int initialCode);

    /// Complete while the code lies between 2 and 32.
    bool IsComplete() override;
};
