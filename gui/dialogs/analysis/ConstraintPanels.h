#pragma once
// The dialog panels that edit one constraint of a solver: the tie or the
// constraint equations of the local/global connection or of an extra
// connection. Each panel edits its own copy of the element record; the page
// that opens it loads the copy first and stores it back only on Accept.
// Nothing is refused: every value the fields take is a usable option.
#include "gui/dialogs/analysis/AnalysisOptsData.h"
#include "gui/framework/DialogBox.h"

#include <fx.h>

/// An ABAQUS tie constraint: the adjust flag and the position tolerance.
class AbaqusConstraintPanel : public Z3DDialogPanel {
    FXDECLARE(AbaqusConstraintPanel)
protected:
    AbaqusConstraintPanel() = default;

public:
    AbaqusConstraintPanel(FX::FXComposite* parent, Z3DDialogBox* owner);
    ~AbaqusConstraintPanel() override;

    /// Every field of the panel's record from the given one.
    void LoadValues(const AbaqusConstraint& record);
    /// Every field of the given record from the panel's.
    void StoreValues(AbaqusConstraint& record) const;

    AbaqusConstraint values;
};

/// ANSYS constraint equations: the coupled degrees of freedom and the two tolerances.
class AnsysConstraintPanel : public Z3DDialogPanel {
    FXDECLARE(AnsysConstraintPanel)
protected:
    AnsysConstraintPanel() = default;

public:
    AnsysConstraintPanel(FX::FXComposite* parent, Z3DDialogBox* owner);
    ~AnsysConstraintPanel() override;

    void LoadValues(const AnsysConstraint& record);
    void StoreValues(AnsysConstraint& record) const;

    AnsysConstraint values;
};

/// A NASTRAN glue set: its id, search distance and extension factor.
class NastranConstraintPanel : public Z3DDialogPanel {
    FXDECLARE(NastranConstraintPanel)
protected:
    NastranConstraintPanel() = default;

public:
    NastranConstraintPanel(FX::FXComposite* parent, Z3DDialogBox* owner);
    ~NastranConstraintPanel() override;

    void LoadValues(const NastranConstraint& record);
    void StoreValues(NastranConstraint& record) const;

    NastranConstraint values;
};
