#pragma once
// The content of the "Specify an anchor node" dialog: one node number,
// accepted only when it is one of the given nodes (the nodes of the chosen
// symmetry surface), so that a flaw can be moved onto it.
#include "base/List.h"
#include "base/ObsValue.h"
#include "gui/framework/DialogBox.h"

#include <fx.h>

class Z3DIntFieldObs;

class AnchorAtNodePanel : public Z3DDialogPanel {
    FXDECLARE(AnchorAtNodePanel)
protected:
    AnchorAtNodePanel() = default;

public:
    /// The accepted ids are the caller's and must outlive the panel.
    AnchorAtNodePanel(FX::FXComposite* parent, Z3DDialogBox* owner, const ZTools::List<int>* acceptedNodes);
    ~AnchorAtNodePanel() override;

    /// True as soon as anything is typed.
    bool IsComplete() override;
    /// True for an accepted node; otherwise warns and keeps the dialog open.
    bool CanAccept() override;

    ZTools::ObsValue<int> nodeNumber;
    const ZTools::List<int>* acceptedNodes = nullptr;
    Z3DIntFieldObs* nodeField = nullptr;
};
